// Steps of the classic step solver through its real stages on small systems
// set up by the step harness. First, steps whose LHS gains entries after the
// first step: the first step leaves out two zero coefficients, the second files
// them with values. Each policy of the Command file ("pivots keep adding
// MA48", "pivots modify MA48") takes its own path through the reuse test,
// says so, and solves the step's system: the solutions are checked against a
// dense elimination in double written in this file.
//
// The system: four equations, four endogenous variables (columns 1-4) and one
// shocked exogenous variable (column 5, shock 1):
//     A = | 4 1 0 a |     b = B s = (1, 2, 1, 1) / 3 at each of 3 steps
//         | 1 3 1 0 |
//         | 0 1 5 1 |
//         | c 0 1 2 |
// with a = c = 0 at the first step (not filed) and a = 0.5, c = 0.25 later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/manref_lookup.h"
#include "classic/kysim.h"
#include "classic/kysim_state.h"
#include "equations/submatrix_filing.h"
#include "memory/lhs_nonzeros.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "files/units.h"
#include "lu/step_records.h"
#include "solver/kysim_zv.h"
#include "solver/step_harness.h"
#include "startup/command_file_options.h"
#include "tests/base/run_capture.h"
#include "tests/lu/lu_file_fixture.h"
#include "tests/support/manual_table.h"

namespace steps_pattern_test {

using Captured = run_capture::Captured;

constexpr std::size_t steps_new_a = 3;   // index of entry (1, 4)
constexpr std::size_t steps_new_c = 8;   // index of entry (4, 1)

solver::step_harness_input steps_input() {
    solver::step_harness_input in;
    in.rows = 4;
    in.columns = 5;
    in.entries = {{1, 1, 4.0F}, {1, 2, 1.0F}, {2, 1, 1.0F}, {1, 4, 0.0F}, {2, 2, 3.0F}, {2, 3, 1.0F},
                  {3, 2, 1.0F}, {3, 3, 5.0F}, {4, 1, 0.0F}, {3, 4, 1.0F}, {4, 3, 1.0F}, {4, 4, 2.0F},
                  {1, 5, 1.0F}, {2, 5, 2.0F}, {3, 5, 1.0F}, {4, 5, 1.0F}};
    in.closure = "nnnnx";
    in.shocks = {0.0F, 0.0F, 0.0F, 0.0F, 1.0F};
    in.rhs_mode = true;
    in.drop_zero_entries = true;
    in.multi_steps = {3};
    return in;
}

// x with A x = -b for the given entries (columns 1-4 form A, column 5 times
// the step's share of its shock forms b), by Gaussian elimination with partial pivoting in double.
std::vector<double> steps_dense_solution(const solver::step_harness_input& in, const std::vector<float>& values) {
    const int n = in.rows;
    std::vector<std::vector<double>> m(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n) + 1, 0.0));
    for (std::size_t k = 0; k < in.entries.size(); ++k) {
        const auto& e = in.entries[k];
        const auto r = static_cast<std::size_t>(e.row - 1);
        if (e.col <= n) {
            m[r][static_cast<std::size_t>(e.col - 1)] += values[k];
        } else {
            // each step of the calculation takes its share of the shock
            m[r][static_cast<std::size_t>(n)] -= static_cast<double>(values[k]) *
                                                 in.shocks[static_cast<std::size_t>(e.col - 1)] /
                                                 static_cast<double>(in.multi_steps.front());
        }
    }
    for (int c = 0; c < n; ++c) {
        int p = c;
        for (int r = c + 1; r < n; ++r)
            if (std::fabs(m[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) > std::fabs(m[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)])) p = r;
        std::swap(m[static_cast<std::size_t>(c)], m[static_cast<std::size_t>(p)]);
        for (int r = c + 1; r < n; ++r) {
            const double f = m[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] / m[static_cast<std::size_t>(c)][static_cast<std::size_t>(c)];
            for (int j = c; j <= n; ++j) m[static_cast<std::size_t>(r)][static_cast<std::size_t>(j)] -= f * m[static_cast<std::size_t>(c)][static_cast<std::size_t>(j)];
        }
    }
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    for (int r = n - 1; r >= 0; --r) {
        double s = m[static_cast<std::size_t>(r)][static_cast<std::size_t>(n)];
        for (int j = r + 1; j < n; ++j) s -= m[static_cast<std::size_t>(r)][static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
        x[static_cast<std::size_t>(r)] = s / m[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)];
    }
    return x;
}

std::string steps_text(const Captured& c) {
    std::string all;
    for (const std::string& l : c.terminal) all += l + "\n";
    return all + c.errors;
}

int steps_count(const Captured& c, const std::string& text) {
    return static_cast<int>(std::count_if(c.terminal.begin(), c.terminal.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

void steps_expect_solution(const std::vector<float>& x, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(x.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(x[i], want[i], 1e-5 * std::max(1.0, std::fabs(want[i]))) << what << " row " << i + 1;
}

class StepsPattern : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        test_support::install_manual_table();
        classic::reset_classic_solver();
    }
    void TearDown() override {
        if (files::kylg1.pwkop) {
            std::string errmes;
            files::clseq(files::kyun1.pwkun, "delete", errmes);
            files::kylg1.pwkop = false;
        }
        base::set_manual_table_loader({});
        startup::cmf_options.reset();
        classic::reset_classic_solver();
        solver::reset_step_solver();
        RunTest::TearDown();
    }
    // The pivot work file the run's file set-up opens when pivots are reused.
    void open_pivot_work_file(const solver::step_harness& h) {
        files::kyun1.pwkun = lu_file_fixture::open_unit((h.scratch() / "steps.pwk").string(), "new", "unformatted");
        files::kylg1.pwkop = true;
    }
    // Step k of a 3-step calculation through the classic solver.
    Captured step(solver::step_harness& h, std::int32_t k, const std::string& keepadding, const std::string& modify,
                  float& prevas, std::string& errmes) {
        auto a = h.arguments(k);
        a.npassa = 3;
        a.prevas = prevas;
        a.keepaddingrupivcmffile = keepadding;
        a.modifypivotinfocmffile = modify;
        a.scaleq = steps_scaleq_;
        a.ludecomposetranspose = steps_transpose_;
        auto p = h.pass_state(k);
        p.usezvlu = false;
        const Captured out = run_capture::capture([&] { classic::kysim(a, p, errmes); });
        prevas = a.prevas;
        return out;
    }
    bool steps_scaleq_ = false;
    bool steps_transpose_ = false;
};

struct steps_policy_case {
    const char* what;
    bool scaleq;
    bool transpose;
    bool rhs_mode;
    std::string keepadding;  // answer of "pivots keep adding MA48" (3 characters)
    std::string modify;      // answer of "pivots modify MA48" (5 characters)
    const char* step2_line;  // what step 2 says of the new entries
    const char* step3_line;  // what step 3, with step 2's pattern, says
};

class StepsPolicy : public StepsPattern, public testing::WithParamInterface<steps_policy_case> {};

TEST_P(StepsPolicy, NewEntriesTakeThePolicysPathAndTheStepsAreSolved) {
    const steps_policy_case& c = GetParam();
    solver::step_harness_input in = steps_input();
    in.rhs_mode = c.rhs_mode;
    steps_scaleq_ = c.scaleq;
    steps_transpose_ = c.transpose;
    solver::step_harness h(in);
    open_pivot_work_file(h);
    std::string errmes;
    float prevas = 0.0F;

    std::vector<float> values;
    for (const auto& e : in.entries) values.push_back(e.value);
    const Captured s1 = step(h, 1, c.keepadding, c.modify, prevas, errmes);
    ASSERT_FALSE(s1.end.has_value()) << steps_text(s1);
    steps_expect_solution(h.solution(1), steps_dense_solution(in, values), "step 1");

    values[steps_new_a] = 0.5F;
    values[steps_new_c] = 0.25F;
    h.refill_values(values);
    const Captured s2 = step(h, 2, c.keepadding, c.modify, prevas, errmes);
    ASSERT_FALSE(s2.end.has_value()) << steps_text(s2);
    EXPECT_EQ(steps_count(s2, c.step2_line), 1) << steps_text(s2);
    steps_expect_solution(h.solution(1), steps_dense_solution(in, values), "step 2");

    h.refill_values(values);
    const Captured s3 = step(h, 3, c.keepadding, c.modify, prevas, errmes);
    ASSERT_FALSE(s3.end.has_value()) << steps_text(s3);
    EXPECT_EQ(steps_count(s3, c.step3_line), 1) << steps_text(s3);
    steps_expect_solution(h.solution(1), steps_dense_solution(in, values), "step 3");
}

INSTANTIATE_TEST_SUITE_P(
    Policies, StepsPolicy,
    testing::Values(
        steps_policy_case{"neither keep adding nor modify", false, false, true, "no ", "no   ",
                          "(Unable to reuse pivots - more LHS entries this time)",
                          "(Calculating the LU decomposition reusing pivots.)"},
        steps_policy_case{"keep adding", false, false, true, "yes", "no   ",
                          "(Unable to reuse pivots - more LHS entries this time)",
                          "(Calculating the LU decomposition reusing pivots.)"},
        steps_policy_case{"modify the pivot information", false, false, true, "no ", "yes  ",
                          "[Calling MA48B with JOB=1 - partial reuse of pivots]",
                          "(Calculating the LU decomposition reusing pivots.)"},
        steps_policy_case{"keep adding scaled and transposed", true, true, true, "yes", "no   ",
                          "(Unable to reuse pivots - more LHS entries this time)",
                          "(Calculating the LU decomposition reusing pivots.)"},
        steps_policy_case{"modify in a store of every column", false, false, false, "no ", "yes  ",
                          "[Calling MA48B with JOB=1 - partial reuse of pivots]",
                          "(Calculating the LU decomposition reusing pivots.)"},
        steps_policy_case{"modify scaled", true, false, true, "no ", "yes  ",
                          "[Calling MA48B with JOB=1 - partial reuse of pivots]",
                          "(Calculating the LU decomposition reusing pivots.)"}),
    [](const testing::TestParamInfo<steps_policy_case>& i) {
        std::string name = i.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// ---- a store too small for the factors

// A dense system of order 8 (each row strongly diagonal, so that every
// kernel keeps the diagonal pivots and fills the whole matrix) in a store of
// twice its entries (MA28) or just below what the factors need (the
// published MA48 routines, which do not grow the store themselves): the
// factorisation runs short, the store grows, the step is redone from its top
// and solves the system.
solver::step_harness_input steps_dense_input() {
    solver::step_harness_input in;
    in.rows = 8;
    in.columns = 9;
    for (std::int32_t r = 1; r <= 8; ++r) {
        for (std::int32_t c = 1; c <= 8; ++c)
            in.entries.push_back({r, c, r == c ? 20.0F + static_cast<float>(r) : 1.0F / static_cast<float>(r + c)});
        in.entries.push_back({r, 9, static_cast<float>(r)});
    }
    in.closure = "nnnnnnnnx";
    in.shocks = std::vector<float>(9, 0.0F);
    in.shocks[8] = 1.0F;
    in.rhs_mode = true;
    return in;
}

struct steps_growth_case {
    const char* what;
    bool use48;
    bool use48orig;  // the published MA48 routines, which do not grow the store themselves
    std::int32_t capacity;
    bool scaleq = false;     // "scale equations = yes ;"
    bool transpose = false;  // "LU decompose transpose = yes ;"
    bool rhs_mode = true;    // the store holds only the endogenous columns
};

class StepsGrowth : public StepsPattern, public testing::WithParamInterface<steps_growth_case> {
protected:
    void TearDown() override {
        if (equations::e2wk.e2kop) {
            std::string errmes;
            files::clseq(equations::e2wk.e2kun, "delete", errmes);
        }
        equations::reset_e2wk();
        StepsPattern::TearDown();
    }
};

TEST_P(StepsGrowth, TheStepGrowsTheStoreRedoesAndSolves) {
    const steps_growth_case& c = GetParam();
    solver::step_harness_input in = steps_dense_input();
    in.capacity = c.capacity;
    in.rhs_mode = c.rhs_mode;
    solver::step_harness h(in);
    open_pivot_work_file(h);
    equations::e2wk.e2kun = lu_file_fixture::open_unit((h.scratch() / "steps.e2k").string(), "new", "unformatted");
    equations::e2wk.e2kop = true;
    equations::e2wk.use2un = true;
    startup::cmf_options.use48orig = c.use48orig;
    const std::int32_t before = memory::kymnz.mmnz;
    std::string errmes;
    auto a = h.arguments(1);
    a.use48 = c.use48;
    a.scaleq = c.scaleq;
    a.ludecomposetranspose = c.transpose;
    auto p = h.pass_state(1);
    p.usezvlu = false;
    const Captured out = run_capture::capture([&] { classic::kysim(a, p, errmes); });
    ASSERT_FALSE(out.end.has_value()) << steps_text(out);
    EXPECT_EQ(steps_count(out, "(Redoing simulation with MMNZ allocation number 1.)"), 1) << steps_text(out);
    EXPECT_GT(memory::kymnz.mmnz, before);
    EXPECT_EQ(memory::kymnz.numnwalnz, 1);
    std::vector<float> values;
    for (const auto& e : in.entries) values.push_back(e.value);
    steps_expect_solution(h.solution(1), steps_dense_solution(in, values), c.what);
}

INSTANTIATE_TEST_SUITE_P(Kernels, StepsGrowth,
                         testing::Values(steps_growth_case{"MA28", false, false, 2 * 64},
                                         steps_growth_case{"MA28_scaled", false, false, 2 * 64, true},
                                         steps_growth_case{"MA28_transposed", false, false, 2 * 64, false, true},
                                         steps_growth_case{"MA28_all_columns", false, false, 2 * 64, false, false, false},
                                         steps_growth_case{"published_MA48", true, true, 140},
                                         steps_growth_case{"published_MA48_scaled", true, true, 140, true},
                                         steps_growth_case{"published_MA48_transposed", true, true, 140, false, true},
                                         steps_growth_case{"published_MA48_all_columns", true, true, 140, false, false, false}),
                         [](const testing::TestParamInfo<steps_growth_case>& i) { return std::string(i.param.what); });

}  // namespace steps_pattern_test
