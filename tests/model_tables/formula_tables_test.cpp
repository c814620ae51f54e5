#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model_tables/formula_tables.h"
#include "tests/base/run_capture.h"

namespace {

using namespace model_tables;
using run_capture::capture;

bool mentions(const run_capture::Captured& out, std::string_view text) {
    return std::any_of(out.terminal.begin(), out.terminal.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class FormulaTables : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        reset_all();
    }
    void TearDown() override {
        reset_all();
        RunTest::TearDown();
    }
    static void reset_all() {
        reset_fm_group();
        reset_ud_group();
        reset_eq_group();
    }
};

TEST_F(FormulaTables, AllocatorsSizeTheirColumnsAndRefuseASecondCall) {
    struct Case {
        const char* routine;
        std::function<void()> allocate;
        std::function<int()> capacity;
        std::function<std::vector<int>()> sizes;
    };
    const std::vector<Case> cases = {
        {"ALLFM", [] { allfm(3, "E-fm"); }, [] { return fm.mmnfm; },
         [] {
             return std::vector<int>{fm.fmhasras.size(),    fm.fmsizelhsmapinfo.size(), fm.fminit.size(),
                                     fm.fmlscn.size(),      fm.fmtp.size(),             fm.fmhasrandom.size(),
                                     fm.fmloopcontrolloopindex.size(), fm.fmloopcontrolchecktype.size()};
         }},
        {"ALLUD", [] { allud(2, "E-ud"); }, [] { return ud.mmnud; },
         [] { return std::vector<int>{ud.udlscn.size(), ud.udncvi.size(), ud.udcvip.size(), ud.udtp.size()}; }},
        // A model without updates still gets one udcvi entry.
        {"ALLUDCVI", [] { alludcvi(1, "E-udcvi"); }, [] { return ud.dimudcvi; },
         [] { return std::vector<int>{ud.udcvi.size()}; }},
        // A run without the equation system gets one-entry equation columns.
        {"ALLEQ", [] { alleq(1, "E-eq"); }, [] { return eq.mmneq; },
         [] {
             return std::vector<int>{eq.eqnind.size(), eq.eqstnp.size(), eq.neq.size(),    eq.rowbf.size(),
                                     eq.eqpgch.size(),  eq.eqstat.size(), eq.eqlb.size(), eq.eqnam.size(),
                                     eq.eqnsubmat.size()};
         }},
        {"ALLEQS", [] { alleqs(1, "E-eqs"); }, [] { return eq.deqstn; },
         [] { return std::vector<int>{eq.eqstn.size()}; }},
    };
    for (const Case& c : cases) {
        auto out = capture(c.allocate);
        ASSERT_FALSE(out.end) << c.routine;
        const int n = c.capacity();
        for (int size : c.sizes()) EXPECT_EQ(size, n) << c.routine;

        out = capture(c.allocate);
        ASSERT_TRUE(out.end) << c.routine;
        EXPECT_EQ(out.end->exit_code, 1) << c.routine;
        EXPECT_TRUE(mentions(out, std::string("ROUTINE:") + c.routine)) << c.routine;
        run_capture::reset_run();
    }
    // Names are stored at their widths.
    EXPECT_EQ(eq.eqnam(1).size(), 20U);
    EXPECT_EQ(eq.eqlb(1).size(), 80U);
}

TEST_F(FormulaTables, FhalfmKeepsEveryKindOfColumnWithDAndNoneWithDnc) {
    auto out = capture([] { fhalfm("p", 2, 2, "E-fm"); });
    ASSERT_FALSE(out.end);
    base::assign_fixed(fm.fmlscs(2), "xpq");
    fm.fmlscn(2) = 17;
    fm.fmsm(1) = true;
    fm.fmtp(2) = 'e';
    base::assign_fixed(fm.fminitwrudvlongname(1), "long name");

    out = capture([] { fhalfm("d", 9, 4, "E-fm"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(fm.mmnfm, 9);
    EXPECT_EQ(fm.fmlscs(2), base::pad_to("xpq", 12));
    EXPECT_EQ(fm.fmlscn(2), 17);
    EXPECT_TRUE(fm.fmsm(1));
    EXPECT_EQ(fm.fmtp(2), 'e');
    EXPECT_EQ(fm.fminitwrudvlongname(1), base::pad_to("long name", 70));
    EXPECT_EQ(fm.fmlb(9).size(), 80U);
    EXPECT_EQ(fm.fminitwrudvheader(9).size(), 4U);
    EXPECT_EQ(fm.fmloopcontrolloopindex.size(), 9);

    out = capture([] { fhalfm("dnc", 10, 4, "E-fm"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(fm.fmlscn(2), 0);
    EXPECT_FALSE(fm.fmsm(1));
    EXPECT_EQ(fm.fmlscs(2), base::pad_to("", 12));
}

TEST_F(FormulaTables, ListGrowRoutinesKeepTheirEntries) {
    auto out = capture([] {
        fhacvu("p", 2, 2, "E-cvu");
        fhaest("p", 2, 2, "E-est");
    });
    ASSERT_FALSE(out.end);
    // One update using coefficient 3 and variable 5: the sign tells which.
    ud.udcvi.values() = {3, -5};
    eq.eqstn.values() = {1, 2};
    out = capture([] {
        fhacvu("d", 4, 3, "E-cvu");
        fhaest("d", 3, 3, "E-est");
    });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(ud.mmncvu, 4);
    EXPECT_EQ(eq.mmestn, 3);
    EXPECT_EQ(ud.udcvi.values(), (std::vector<std::int32_t>{3, -5, 0, 0}));
    EXPECT_EQ(eq.eqstn.values(), (std::vector<std::int32_t>{1, 2, 0}));
}

TEST_F(FormulaTables, TwoArgumentGrowRoutinesNeverKeepContents) {
    auto out = capture([] {
        fhalud("p", 2, "E-ud");
        fhaleq("p", 2, "E-eq");
    });
    ASSERT_FALSE(out.end);
    ud.udlscn(1) = 4;
    eq.eqign(2) = 8;
    base::assign_fixed(eq.eqnam(1), "E_one");

    out = capture([] {
        fhalud("d", 3, "E-ud");
        fhaleq("d", 3, "E-eq");
    });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(ud.mmnud, 3);
    EXPECT_EQ(eq.mmneq, 3);
    EXPECT_EQ(ud.udlscn(1), 0);
    EXPECT_EQ(eq.eqign(2), 0);
    EXPECT_EQ(eq.eqnam(1), base::pad_to("", 20));
    EXPECT_EQ(eq.eqorig(3).size(), 6U);
    EXPECT_EQ(ud.udlscs(3).size(), 12U);

    // "d" on columns never allocated stops as a failed release.
    reset_ud_group();
    out = capture([] { fhalud("d", 3, "E-ud"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-Trying to deallocate something not allocated");
}

}  // namespace
