#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model_tables/set_tables.h"
#include "tests/base/run_capture.h"

namespace {

using namespace model_tables;
using run_capture::capture;

class SetTables : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        reset_set_tables();
    }
    void TearDown() override {
        reset_set_tables();
        RunTest::TearDown();
    }
};

TEST_F(SetTables, FirstAllocationHasAtLeastOneEntryWithUnknownSize) {
    auto out = capture([] { allst("p", 0, "E-sets"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(st.mmnst, 1);
    EXPECT_EQ(st.numst, 0);
    EXPECT_EQ(st.ssz(1), -1);
    EXPECT_EQ(st.stnamedby(1), 'u');
    EXPECT_EQ(st.stnam(1), std::string(12, ' '));
    EXPECT_EQ(st.stlb(1).size(), 80u);
    EXPECT_EQ(st.stist.size(), 1);
    EXPECT_EQ(st.stelstorig.size(), 1);
}

TEST_F(SetTables, GrowingKeepsTheModelColumnsAndResetsTheRunTimeColumns) {
    ASSERT_FALSE(capture([] { allst("p", 10, "E-sets"); }).end);
    for (int i = 1; i <= 10; ++i) {
        st.stnam(i) = base::pad_to("SET" + std::to_string(i), 12);
        st.stszub(i) = 100 + i;
        st.stnamedby(i) = i % 2 ? 's' : 'u';
        st.stadd(i) = 7 * i;
        st.stiein(i) = -i;
        st.stlb(i) = base::pad_to("label " + std::to_string(i), 80);
        st.ssz(i) = i;
    }
    st.numst = 10;

    // The intersection-set builder's growth: twice the capacity plus one.
    ASSERT_FALSE(capture([] { fhalst("d", 2 * st.mmnst + 1, st.mmnst + 1, "E-sets"); }).end);
    EXPECT_EQ(st.mmnst, 21);
    EXPECT_EQ(st.numst, 10);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(st.stnam(i), base::pad_to("SET" + std::to_string(i), 12));
        EXPECT_EQ(st.stszub(i), 100 + i);
        EXPECT_EQ(st.stnamedby(i), i % 2 ? 's' : 'u');
        EXPECT_EQ(st.stadd(i), 7 * i);
        EXPECT_EQ(st.stiein(i), -i);
    }
    for (int i = 11; i <= 21; ++i) {
        EXPECT_EQ(st.stnamedby(i), 'u') << i;
        EXPECT_EQ(st.stnam(i), std::string(12, ' ')) << i;
    }
    // fhalst leaves the run-time columns alone (still 10 entries).
    EXPECT_EQ(st.ssz.size(), 10);
    EXPECT_EQ(st.ssz(3), 3);

    // A desval not above the capacity changes nothing in fhalst, but allst "d"
    // still makes the run-time columns afresh at the unchanged capacity.
    ASSERT_FALSE(capture([] { fhalst("d", 5, 5, "E-sets"); }).end);
    EXPECT_EQ(st.mmnst, 21);
    ASSERT_FALSE(capture([] { allst("d", 4, "E-sets"); }).end);
    EXPECT_EQ(st.mmnst, 21);
    EXPECT_EQ(st.ssz.values(), std::vector<std::int32_t>(21, -1));
    EXPECT_EQ(st.stszub(10), 110);

    // "dnc" discards the model columns and names every entry by the user.
    ASSERT_FALSE(capture([] { fhalst("dnc", 30, 30, "E-sets"); }).end);
    EXPECT_EQ(st.mmnst, 30);
    EXPECT_EQ(st.stszub(1), 0);
    EXPECT_EQ(st.stnamedby(1), 'u');
}

TEST_F(SetTables, SubsetTableStartsWithUnsetOffsetsAndOneMoreMapStart) {
    ASSERT_FALSE(capture([] { allss("p", 2, "E-subsets"); }).end);
    EXPECT_EQ(ss.mmnss, 2);
    EXPECT_EQ(ss.ssios.values(), (std::vector<std::int64_t>{-9653, -9653}));
    EXPECT_EQ(ss.ssmpst.values(), (std::vector<std::int64_t>{-9653, -9653, 0}));
    EXPECT_EQ(ss.ssenhd(2), "    ");

    ss.ssltsn(1) = 3;
    ss.ssbgsn(1) = 1;
    ss.sspostsim(2) = 'y';
    ss.ssmpst(1) = 5;
    ASSERT_FALSE(capture([] { fhalss("d", 2 * ss.mmnss + 1, ss.mmnss + 1, "E-subsets"); }).end);
    EXPECT_EQ(ss.mmnss, 5);
    EXPECT_EQ(ss.ssltsn(1), 3);
    EXPECT_EQ(ss.ssbgsn(1), 1);
    EXPECT_EQ(ss.sspostsim(2), 'y');
    EXPECT_EQ(ss.ssenhd(5), "    ");
    EXPECT_EQ(ss.ssmpst.size(), 3);  // fhalss does not touch the run-time columns

    ASSERT_FALSE(capture([] { allss("d", 1, "E-subsets"); }).end);
    EXPECT_EQ(ss.ssmpst.size(), 6);
    EXPECT_EQ(ss.ssmpst(1), -9653);
    EXPECT_EQ(ss.ssios.size(), 5);
}

TEST_F(SetTables, FailuresStopWithTheirKinds) {
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> action;
        int exit_code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"second first allocation", [] { allst("p", 3, "E-x"); }, [] { allst("p", 3, "E-sets again"); }, 1,
         "E-sets again"},
        {"growth of a table never allocated", [] {}, [] { allst("d", 3, "E-x"); }, 4,
         "E-Trying to deallocate something not allocated"},
        {"unknown action", [] { allst("p", 3, "E-x"); }, [] { allst("q", 2, "E-x"); }, 4, "E-Unexpected ACTION"},
        {"negative capacity", [] {}, [] { fhalss("p", -1, -1, "E-negative"); }, 1, "E-negative"},
    };
    for (const Case& c : cases) {
        reset_set_tables();
        run_capture::reset_run();
        ASSERT_FALSE(capture(c.before).end) << c.what;
        const auto out = capture(c.action);
        ASSERT_TRUE(out.end) << c.what;
        EXPECT_EQ(out.end->message, c.message) << c.what;
        EXPECT_EQ(out.end->exit_code, c.exit_code) << c.what;
    }
}

}  // namespace
