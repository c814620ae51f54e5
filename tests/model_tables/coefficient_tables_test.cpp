/*
 * Checks how the global coefficient and variable tables are allocated, grown and refused. Action
 * "p" makes a first allocation and "d" replaces columns that exist already. Growing the
 * coefficient columns carries their contents over, while growing the variable columns clears them.
 * The run-time columns and the model compiler's columns belong to different routines, so a test
 * may find one group allocated or resized and the other not.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model_tables/coefficient_tables.h"
#include "tests/base/run_capture.h"

namespace {

using namespace model_tables;
using run_capture::capture;

class CoefficientTables : public run_capture::RunTest {
protected:
    // A second allocation of the same columns ends the run, so each test must start with empty
    // tables.
    void SetUp() override {
        RunTest::SetUp();
        reset_coefficient_tables();
    }
    void TearDown() override {
        reset_coefficient_tables();
        RunTest::TearDown();
    }
};

TEST_F(CoefficientTables, AllocationGivesUnallocatedCoefficientsOfUnknownSize) {
    ASSERT_FALSE(capture([] { allcs(0, "E-cs"); }).end);
    // A requested capacity of 0 is raised to 1, so entry 1 exists and can be examined below.
    EXPECT_EQ(cs.mmncs, 1);
    EXPECT_EQ(cs.cssize(1), -1);
    EXPECT_FALSE(cs.csisallocated(1));
    EXPECT_FALSE(cs.csucisallocated(1));
    EXPECT_FALSE(cs.csow(1));
    EXPECT_EQ(cs.cschwkst(1), 0);
    // Start columns such as this one have one entry more than the capacity, while csdim has
    // exactly the capacity. The variable table below shows the same split, with 4 against 3.
    EXPECT_EQ(cs.ucwkst.size(), 2);
    EXPECT_EQ(cs.csdim.size(), 1);
    EXPECT_FALSE(cs.jwsinglevectargetarr(1).allocated);
    EXPECT_FALSE(cs.jwucdoublevectargetarr(1).allocated);
    EXPECT_EQ(cs.csnam(1), std::string(12, ' '));
    EXPECT_FALSE(cs.cslsbn.allocated());  // model-compiler columns are not the solver's

    ASSERT_FALSE(capture([] { allvc(3, "E-vc"); }).end);
    EXPECT_EQ(vc.mmnvc, 3);
    EXPECT_EQ(vc.vcnind.size(), 4);
    EXPECT_EQ(vc.vcwkst.size(), 4);
    EXPECT_EQ(vc.vcstnp.size(), 3);
    EXPECT_EQ(vc.vcbseq.size(), 3);
    EXPECT_EQ(vc.vclevc(1), std::string(16, ' '));
    EXPECT_FALSE(vc.vclsbn.allocated());
}

TEST_F(CoefficientTables, GrowthKeepsTheSharedColumnsAndNewEntriesStartWithCsowFalse) {
    ASSERT_FALSE(capture([] { fhalcs("p", 5, "E-cs"); }).end);
    // A marker in a model-compiler column. It must outlast both growth steps, the first of which
    // is made by the solver's routine.
    cs.cslsbn(2) = 44;
    for (int i = 1; i <= 5; ++i) {
        cs.csnam(i) = base::pad_to("C" + std::to_string(i), 12);
        cs.csnind(i) = i % 3;
        cs.cstp(i) = 'r';
        cs.csow(i) = true;
        cs.csvpqtype(i) = 'v';
    }
    // The solver's routine keeps csow for the old entries, so 1 to 5 stay true and only the new
    // entries 6 to 9 start false.
    ASSERT_FALSE(capture([] { fhkyalcs("d", 9, "E-cs"); }).end);
    EXPECT_EQ(cs.mmncs, 9);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(cs.csnam(i), base::pad_to("C" + std::to_string(i), 12));
        EXPECT_EQ(cs.csnind(i), i % 3);
        EXPECT_TRUE(cs.csow(i));
        EXPECT_EQ(cs.csvpqtype(i), 'v');
    }
    for (int i = 6; i <= 9; ++i) {
        EXPECT_FALSE(cs.csow(i));
        EXPECT_EQ(cs.csnam(i), std::string(12, ' '));
    }

    // The model compiler's routine ends with every csow false.
    ASSERT_FALSE(capture([] { fhalcs("d", 12, "E-cs"); }).end);
    EXPECT_EQ(cs.mmncs, 12);
    EXPECT_EQ(cs.cslsbn.size(), 12);
    EXPECT_EQ(cs.csnind(4), 1);
    EXPECT_EQ(cs.cslsbn(2), 44);
    // Entries 1 to 5 were true until this call, so the routine clears csow even where it keeps the
    // other columns.
    for (int i = 1; i <= 12; ++i) EXPECT_FALSE(cs.csow(i));
}

TEST_F(CoefficientTables, VariableGrowthDiscardsTheContents) {
    ASSERT_FALSE(capture([] { allvc(2, "E-vc"); }).end);
    vc.vcnind(1) = 2;
    vc.vcstat(2) = 'c';
    ASSERT_FALSE(capture([] { fhkyalvc("d", 4, "E-vc"); }).end);
    EXPECT_EQ(vc.mmnvc, 4);
    EXPECT_EQ(vc.vcnind.size(), 5);
    // The 2 stored before the growth is gone: variable columns come back cleared, so a caller has
    // to fill them again.
    EXPECT_EQ(vc.vcnind(1), 0);
    EXPECT_EQ(vc.vcstat(2), '\0');
    // Still the 2 + 1 entries from allvc, because growing to 4 does not touch this column.
    EXPECT_EQ(vc.vcwkst.size(), 3);  // run-time columns are allvc's
}

TEST_F(CoefficientTables, FailuresStopWithTheirKinds) {
    struct Case {
        const char* what;
        // Brings the tables into the state the case needs and must not stop itself; only action
        // may end the run.
        std::function<void()> before;
        std::function<void()> action;
        int exit_code;
        std::string message;
    };
    // A repeated allocation or a negative capacity ends with code 1 and the caller's own message.
    // Misuse of the action ends with code 4 and a fixed message, so the "E-x" passed in must not
    // appear.
    const std::vector<Case> cases = {
        {"allcs twice", [] { allcs(2, "E-x"); }, [] { allcs(2, "E-cs twice"); }, 1, "E-cs twice"},
        {"allvc twice", [] { allvc(2, "E-x"); }, [] { allvc(2, "E-vc twice"); }, 1, "E-vc twice"},
        {"coefficient growth of columns never allocated", [] {}, [] { fhkyalcs("d", 3, "E-x"); }, 4,
         "E-Trying to deallocate something not allocated"},
        {"variable growth of columns never allocated", [] {}, [] { fhkyalvc("d", 3, "E-x"); }, 4,
         "E-Trying to deallocate something not allocated"},
        {"unknown action", [] { fhkyalcs("p", 2, "E-x"); }, [] { fhkyalcs("x", 3, "E-x"); }, 4,
         "E-Unexpected ACTION"},
        {"negative capacity", [] {}, [] { fhkyalvc("p", -4, "E-negative"); }, 1, "E-negative"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case allocated. Otherwise the cases that need columns never
        // allocated would find some.
        reset_coefficient_tables();
        run_capture::reset_run();
        ASSERT_FALSE(capture(c.before).end) << c.what;
        const auto out = capture(c.action);
        ASSERT_TRUE(out.end) << c.what;
        EXPECT_EQ(out.end->message, c.message) << c.what;
        EXPECT_EQ(out.end->exit_code, c.exit_code) << c.what;
    }
}

}  // namespace
