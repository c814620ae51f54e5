// Tuning mode: every search depth and filter value is tried on the same LHS
// with a scripted clock, the fastest (earliest on ties) is recommended, and
// the run ends with exit 0; a singular LHS ends the run with its report.
#include "solver/lu_tuning_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "base/manref_lookup.h"
#include "base/registry.h"
#include "lu/m_ma50flo.h"
#include "memory/lhs_nonzeros.h"
#include "run_files/run_file_opening.h"
#include "solver/step_harness.h"
#include "sparse/ma48.h"
#include "tests/base/stop_capture.h"
#include "tests/support/manual_table.h"

namespace lu_tuning_mode_test {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A clock that returns the given counts in turn (and the last one after).
struct scripted_clock {
    std::vector<std::int64_t> counts;
    std::size_t next = 0;
    solver::tuning_clock clock() {
        return {[this] { return counts[std::min(next++, counts.size() - 1)]; }, 1};
    }
};

// Counts for trials of (analysis, factorisation) durations, each trial
// reading the clock four times.
std::vector<std::int64_t> script(const std::vector<std::pair<int, int>>& trials) {
    std::vector<std::int64_t> counts;
    std::int64_t now = 100;
    for (const auto& [ta, tf] : trials) {
        counts.push_back(now);
        now += ta;
        counts.push_back(now);
        counts.push_back(now);
        now += tf;
        counts.push_back(now);
    }
    return counts;
}

// A 3 by 3 LHS (all columns endogenous): [4 1 0; 1 4 1; 0 1 4].
solver::step_harness_input tridiagonal(std::int32_t capacity = 0) {
    solver::step_harness_input in;
    in.rows = in.columns = 3;
    in.entries = {{1, 1, 4.0F}, {1, 2, 1.0F}, {2, 1, 1.0F}, {2, 2, 4.0F},
                  {2, 3, 1.0F}, {3, 2, 1.0F}, {3, 3, 4.0F}};
    in.capacity = capacity;
    return in;
}

struct tuning_run {
    stop_capture::Stop stop;
    std::vector<std::string> lines;
    std::int32_t depth_after = 0;
};

tuning_run tune(const solver::step_harness& h, scripted_clock& sc, std::string* errmes_out = nullptr) {
    // The tuning run ends the run, closing the run's files it finds open:
    // none are, whatever an earlier test of the program left behind.
    run_files::opened_run_files = {};
    solver::kysim_state st;
    const auto args = h.arguments(1);
    const auto pass = h.pass_state(1);
    auto a = args;
    st.args = &a;
    st.pass = &pass;
    st.n = h.order();
    st.lhsnz = memory::kymnz.eqnz;
    sparse::ma48i(st.cntl, st.icntl);
    tuning_run r;
    const auto clock = sc.clock();
    r.stop = stop_capture::stop_of([&] {
        std::string errmes;
        solver::kysim_tune(st, clock, errmes);
        if (errmes_out != nullptr) *errmes_out = errmes;
    });
    r.lines = lines_of(r.stop.out);
    r.depth_after = lu::m_ma50flo.lu_max_search;
    return r;
}

struct manual_references {
    manual_references() { test_support::install_manual_table(); }
    ~manual_references() {
        base::reset_manref();
        base::set_manual_table_loader({});
    }
};

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Depths 32..2048 take totals 10, 7, 7, 18, 8, 20, 14: 64 wins the tie with
// 128. Filter values 0.005..0.1 take 12, 4, 4, 10, 16: 0.01 wins.
TEST(TuningMode, RecommendsTheFastestEarliestValues) {
    const solver::step_harness h(tridiagonal());
    scripted_clock sc;
    sc.counts = script({{5, 5}, {3, 4}, {4, 3}, {9, 9}, {2, 6}, {10, 10}, {7, 7},
                        {6, 6}, {2, 2}, {1, 3}, {5, 5}, {8, 8}});
    const tuning_run r = tune(h, sc);
    EXPECT_EQ(r.stop.exit_code, 0) << r.stop.out;
    EXPECT_EQ(sc.next, sc.counts.size());  // every trial timed once: no redo
    EXPECT_EQ(r.depth_after, 64);

    const auto& l = r.lines;
    EXPECT_TRUE(has_line(l, " ================ Starting ZVLUSearchDepth test ================"));
    EXPECT_TRUE(has_line(l, " ================ Starting ZVLUEpsColFilter test ================"));
    EXPECT_TRUE(has_line(l, "     Note it is recommended to run this test with iz1=yes;"));
    EXPECT_TRUE(has_line(l, "  Testing ZVLUSearchDepth value of 2048"));
    EXPECT_TRUE(has_line(l, "  Testing ZVLUEpsColFilter value of 0.005"));
    // the first depth: 5 + 5 seconds
    const std::vector<std::string> first = {"  Testing ZVLUSearchDepth value of 32", "     Analysis time      =  5.000000",
                                            "     Factorisation time =  5.000000", "     Total Time         =  10.00000"};
    EXPECT_NE(std::search(l.begin(), l.end(), first.begin(), first.end()), l.end()) << r.stop.out;
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.find("Testing ZV") != s.npos; }),
              12);
    EXPECT_TRUE(has_line(l, "  Finished all values for testing"));
    EXPECT_TRUE(has_line(l, "  Recommended input settings are:"));
    EXPECT_TRUE(has_line(l, "  ZVLUSearchDepth  = 64;"));
    EXPECT_TRUE(has_line(l, "  ZVLUEpsColFilter = 0.01;"));
    // the factors need at least the LHS's own entries
    const auto size_line =
        std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("  start with mmnz  = ", 0) == 0; });
    ASSERT_NE(size_line, l.end());
    EXPECT_GE(std::stoi(size_line->substr(21)), 7);
    EXPECT_NE(size_line->find("; ! or larger"), std::string::npos);
    EXPECT_EQ(memory::kymnz.mmnz, 4 * 7 + 4 * 3 + 100);  // the store's capacity is not rewritten
}

// A store too small for the factors grows during the first trial: that value
// is factorised again and the repeat is what counts.
TEST(TuningMode, GrowthRepeatsTheFactorisation) {
    const solver::step_harness h(tridiagonal(14));
    scripted_clock sc;
    // first trial: analysis 1, factorisation 50 (grew), repeat 2
    sc.counts = {0, 1, 1, 51, 51, 53};
    const auto rest = script(std::vector<std::pair<int, int>>(11, {1, 1}));
    sc.counts.insert(sc.counts.end(), rest.begin(), rest.end());
    const tuning_run r = tune(h, sc);
    EXPECT_EQ(r.stop.exit_code, 0) << r.stop.out;
    const auto& l = r.lines;
    EXPECT_EQ(std::count(l.begin(), l.end(), "  Redoing this value with new mmnz as reallocations were performed"), 1)
        << r.stop.out;
    const std::vector<std::string> first = {"     Analysis time      =  1.000000",
                                            "  Redoing this value with new mmnz as reallocations were performed",
                                            "     Factorisation time =  2.000000", "     Total Time         =  3.000000"};
    EXPECT_NE(std::search(l.begin(), l.end(), first.begin(), first.end()), l.end()) << r.stop.out;
    EXPECT_EQ(sc.next, sc.counts.size());
}

// A structurally singular LHS ends the run as an error, with no
// recommendation and no exit 0; where the run's singular-LHS handling takes
// the stop over, the report follows and the routine returns with the stop
// text for the caller to leave by.
TEST(TuningMode, SingularLhsStopsWithItsReport) {
    solver::step_harness_input in;
    in.rows = in.columns = 2;
    in.entries = {{1, 1, 1.0F}, {2, 1, 2.0F}};
    const solver::step_harness h(in);
    {
        scripted_clock sc;
        sc.counts = script(std::vector<std::pair<int, int>>(12, {1, 1}));
        const tuning_run r = tune(h, sc);
        EXPECT_EQ(r.stop.exit_code, 1) << r.stop.out;
        EXPECT_EQ(r.stop.message, "E-LHS structurally singular");
        EXPECT_EQ(r.stop.out.find("Recommended input settings"), std::string::npos);
    }
    {
        // the report names its manual sections
        const manual_references manual;
        const base::ErrorContext singular("kyjweqb1_sing");
        scripted_clock sc;
        sc.counts = script(std::vector<std::pair<int, int>>(12, {1, 1}));
        std::string errmes;
        const tuning_run r = tune(h, sc, &errmes);
        EXPECT_EQ(r.stop.exit_code, -1) << r.stop.out;  // returned to the caller
        EXPECT_EQ(errmes, "E-LHS structurally singular");
        EXPECT_NE(r.stop.out.find("Structural rank is 1. Hence rank deficiency is 1."), std::string::npos)
            << r.stop.out;
        EXPECT_EQ(r.stop.out.find("Recommended input settings"), std::string::npos);
        EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(),
                                [](const std::string& s) { return s.find("Testing ZV") != s.npos; }),
                  1);
    }
}

}  // namespace lu_tuning_mode_test
