// Movement across subintervals: the running averages weighted by the length
// done before and the length just finished, the convergence problems
// reported, the redo that merges nothing, the stop of a run that asked to
// stop, and the closing list of problems.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "multistep/convergence.h"
#include "tests/data/component_fixture.h"
#include "tests/simulation/multistep_fixture.h"

namespace convergence_test {

using multistep_fixture::set_column;

// Backsolved variables w (scalar) and z over B = (p, q): entries w, z(p), z(q).
class Convergence : public data_test::ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        base::reset_warning_counts();
        auto& lists = memory::jwinc1;
        lists.numbvc = 2;
        set_column(lists.bvcnam, {base::pad_to("w", 15), base::pad_to("z", 15)});
        set_column(lists.bvcnin, {0, 1});
        set_column(lists.bvcncp, {1, 2});
        set_column(lists.bvcstn, {b});
        auto& jw = memory::jwinc5;
        jw.tbcol = 3;
        jw.dimmv = 3;
        set_column(jw.mvmaxp, {7.0F, 7.0F, 7.0F});
        set_column(jw.mvsint, {0, 0, 0});
    }
    void TearDown() override {
        base::reset_warning_counts();
        ComponentFixture::TearDown();
    }

    // The figures of the subinterval just finished and the earlier average.
    static void movements(const std::vector<float>& past, const std::vector<float>& largest,
                          const std::vector<float>& average, const std::vector<char>& marks) {
        auto& jw = memory::jwinc5;
        set_column(jw.mvmeap, past);
        set_column(jw.mvmaxc, largest);
        set_column(jw.mvmeac, average);
        set_column(jw.mvxtpc, marks);
    }
    static data_test::Outcome check(bool autacc, bool accok, bool accstp, std::int32_t ksint, double sidone_before,
                                    double silen_done) {
        return run([&] {
            std::string errmes;
            multistep::kycrmv(autacc, accok, accstp, 1, ksint, sidone_before, silen_done, errmes);
        });
    }
};

TEST_F(Convergence, AveragesWeightedByLengthsBeforeAndJustDone) {
    // w moved far but is not marked; z(p) moved exactly 20 times its average;
    // z(q) had an average of 0 and moved.
    movements({2.0F, 1.0F, 0.0F}, {1000.0F, 20.0F, 0.5F}, {5.0F, 4.0F, 1.5F}, {' ', 'b', 'b'});
    // 0.25 done before, 0.5 just done (kyacok has since moved on: sidone
    // 0.75 and the next length, which must not weigh).
    const data_test::Outcome o = check(true, true, false, 2, 0.25, 0.5);
    ASSERT_FALSE(o.stopped()) << o.message();
    const auto& jw = memory::jwinc5;
    // (2*0.25 + 5*0.5)/0.75 = 4, (1*0.25 + 4*0.5)/0.75 = 3, (0 + 1.5*0.5)/0.75 = 1.
    EXPECT_EQ(jw.mvmeap.values(), (std::vector<float>{4.0F, 3.0F, 1.0F}));
    EXPECT_EQ(jw.mvmaxp.values(), (std::vector<float>{1000.0F, 20.0F, 0.5F}));
    EXPECT_EQ(jw.mvsint.values(), (std::vector<std::int32_t>{0, 0, 2}));
    EXPECT_TRUE(o.has_line(" %%Convergence problem with z(q).")) << o.text();
    EXPECT_NE(o.text().find(" [This subinterval moved by 0.5000000. Previous average is "), std::string::npos);
    EXPECT_EQ(o.text().find("w."), std::string::npos);
    EXPECT_EQ(o.text().find("z(p)"), std::string::npos);
}

TEST_F(Convergence, LargestKeptOnlyWhenAboveThePastAverage) {
    movements({2.0F, 2.0F, 2.0F}, {1.0F, 2.0F, 3.0F}, {2.0F, 2.0F, 2.0F}, {' ', ' ', ' '});
    ASSERT_FALSE(check(false, false, false, 2, 0.5, 0.5).stopped());
    EXPECT_EQ(memory::jwinc5.mvmaxp.values(), (std::vector<float>{7.0F, 7.0F, 3.0F}));
}

TEST_F(Convergence, RedoneSubintervalMergesNothing) {
    movements({2.0F, 1.0F, 0.0F}, {1000.0F, 20.0F, 0.5F}, {5.0F, 4.0F, 1.5F}, {'b', 'b', 'b'});
    const data_test::Outcome o = check(true, false, false, 2, 0.25, 0.5);
    ASSERT_FALSE(o.stopped());
    const auto& jw = memory::jwinc5;
    EXPECT_EQ(jw.mvmeap.values(), (std::vector<float>{2.0F, 1.0F, 0.0F}));
    EXPECT_EQ(jw.mvmaxp.values(), (std::vector<float>{7.0F, 7.0F, 7.0F}));
    EXPECT_EQ(jw.mvsint.values(), (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_TRUE(o.lines.empty()) << o.text();
}

TEST_F(Convergence, FirstSubintervalCopiesThenAStopEndsTheRun) {
    movements({0.0F, 0.0F, 0.0F}, {1.0F, 2.0F, 3.0F}, {4.0F, 5.0F, 6.0F}, {'b', 'b', 'b'});
    const data_test::Outcome o = check(true, false, true, 1, 0.0, 0.25);
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(o.message(), "E-Insufficient accuracy");
    const auto& jw = memory::jwinc5;
    EXPECT_EQ(jw.mvmaxp.values(), (std::vector<float>{1.0F, 2.0F, 3.0F}));
    EXPECT_EQ(jw.mvmeap.values(), (std::vector<float>{4.0F, 5.0F, 6.0F}));
    EXPECT_EQ(jw.mvsint.values(), (std::vector<std::int32_t>{0, 0, 0}));
}

TEST_F(Convergence, StopAskedByTheAccuracyDecisionComesAfterTheMerge) {
    // A later subinterval that failed at the minimum length is merged (its
    // problems reported) before the run ends; only automatic accuracy ends
    // it. Averages as by hand above: (2, 1, 0) past, (5, 4, 1.5) now, 1/4
    // done before, 1/2 just done.
    for (const bool autacc : {true, false}) {
        SCOPED_TRACE(autacc);
        movements({2.0F, 1.0F, 0.0F}, {1000.0F, 20.0F, 0.5F}, {5.0F, 4.0F, 1.5F}, {'b', 'b', 'b'});
        set_column(memory::jwinc5.mvsint, {0, 0, 0});
        const data_test::Outcome o = check(autacc, false, true, 2, 0.25, 0.5);
        EXPECT_EQ(o.stopped(), autacc);
        if (autacc) { EXPECT_EQ(o.message(), "E-Insufficient accuracy"); }
        const auto& jw = memory::jwinc5;
        EXPECT_EQ(jw.mvmeap.values(), (std::vector<float>{4.0F, 3.0F, 1.0F}));
        EXPECT_EQ(jw.mvsint.values(), (std::vector<std::int32_t>{2, 0, 2}));
    }
}

TEST_F(Convergence, EntryBeyondTheVariablesIsAProgramError) {
    set_column(memory::jwinc1.bvcncp, {1, 1});
    movements({0.0F, 0.0F, 0.0F}, {1.0F, 1.0F, 1.0F}, {1.0F, 1.0F, 1.0F}, {' ', ' ', 'b'});
    const data_test::Outcome o = check(true, true, false, 2, 0.5, 0.5);
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-I,BVC problem");
}

TEST_F(Convergence, ClosingListOfProblems) {
    movements({0.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 0.0F}, {' ', ' ', ' '});
    const auto finish = [] {
        return run([] {
            std::string errmes;
            multistep::kywmve(errmes);
            base::zvstop(" ");
        });
    };
    const data_test::Outcome none = finish();
    EXPECT_EQ(none.text().find("%%"), std::string::npos);
    EXPECT_EQ(none.text().find("convergence warning"), std::string::npos) << none.text();

    set_column(memory::jwinc5.mvsint, {3, 0, 5});
    const data_test::Outcome two = finish();
    const std::string t = two.text();
    EXPECT_NE(t.find("%%WARNING. One or more convergence problems have been reported;"), std::string::npos) << t;
    EXPECT_NE(t.find("search for '%%Convergence problem' in your log file to see them."), std::string::npos);
    EXPECT_TRUE(two.has_line(" %% w in subinterval number 3.")) << t;
    EXPECT_TRUE(two.has_line(" %% z(q) in subinterval number 5.")) << t;
    EXPECT_EQ(t.find("%%WARNING", t.find("%%WARNING") + 1), std::string::npos);
    EXPECT_NE(t.find("(There was 1 convergence warning.)"), std::string::npos) << t;
}

}  // namespace convergence_test
