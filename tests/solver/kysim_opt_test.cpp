// The default step solver through its real stages on small systems set up by
// the step harness, against solutions worked by hand.
//
// The system of most tests: three equations, three endogenous variables
// (columns 1-3) and two shocked exogenous ones (columns 4, 5):
//     A = | 2 1 0 |     B = | 1 0 |     shocks s = (1, 2)
//         | 1 1 0 |         | 0 2 |
//         | 0 1 1 |         | 1 1 |
// det A = 1 (rows 1-2 a 2x2 block, row 3 below it). The step solves
// A x = -B s = -(1, 4, 3):
//     2 x1 + x2 = -1, x1 + x2 = -4  ->  x1 = 3, x2 = -7;  x2 + x3 = -3 -> x3 = 4.
// Subtotal of the shock to column 4 alone, b = (1, 0, 1): x = (-1, 1, -2);
// of column 5 alone, b = (0, 4, 2): x = (4, -8, 6). They sum to (3, -7, 4).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/manref_lookup.h"
#include "base/str.h"
#include "base/registry.h"
#include "base/termination.h"
#include "lu/analysis_timing.h"
#include "lu/m_ma50flo.h"
#include "lu/ma48mod.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "lu/wqrsid.h"
#include "equations/equations_file.h"
#include "equations/submatrix_filing.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "files/file_hooks.h"
#include "headers/har_hooks.h"
#include "headers/xxnb_xxwt.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "run_files/run_file_opening.h"
#include "solver/kysim_zv.h"
#include "solver/step_harness.h"
#include "startup/command_file_options.h"
#include "tests/base/run_capture.h"
#include "tests/support/manual_table.h"

namespace kysim_opt_test {

using Captured = run_capture::Captured;

const std::vector<double> total = {3.0, -7.0, 4.0};
const std::vector<double> only4 = {-1.0, 1.0, -2.0};
const std::vector<double> only5 = {4.0, -8.0, 6.0};

// The system above; `dup` files A(1,1) = 2 as the two entries 1.5 and 0.5.
solver::step_harness_input toy_input(bool rhs_mode, bool dup = false) {
    solver::step_harness_input in;
    in.rows = 3;
    in.columns = 5;
    if (dup) {
        in.entries = {{1, 1, 1.5F}, {1, 1, 0.5F}};
    } else {
        in.entries = {{1, 1, 2.0F}};
    }
    const std::vector<solver::harness_entry> rest = {{1, 2, 1.0F}, {2, 1, 1.0F}, {2, 2, 1.0F}, {3, 2, 1.0F},
                                                     {3, 3, 1.0F}, {1, 4, 1.0F}, {2, 5, 2.0F}, {3, 4, 1.0F},
                                                     {3, 5, 1.0F}};
    in.entries.insert(in.entries.end(), rest.begin(), rest.end());
    in.closure = "nnnxx";
    in.shocks = {0.0F, 0.0F, 0.0F, 1.0F, 2.0F};
    in.subtotals = {{4}, {5}};
    in.rhs_mode = rhs_mode;
    return in;
}

int count_lines(const Captured& c, const std::string& text) {
    return static_cast<int>(std::count_if(c.terminal.begin(), c.terminal.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

void expect_solution(const std::vector<float>& x, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(x.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(x[i], want[i], 1e-5) << what << " row " << i + 1;
}

class KysimOpt : public run_capture::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        test_support::install_manual_table();
    }
    void TearDown() override {
        base::set_manual_table_loader({});
        startup::cmf_options.reset();
        solver::reset_step_solver();
        RunTest::TearDown();
    }
};

// ---- the solve against the closed form ------------------------------------

struct solve_case {
    bool rhs_mode, scaleq, transpose, itref, dup;
};

class KysimOptSolve : public KysimOpt, public testing::WithParamInterface<solve_case> {};

TEST_P(KysimOptSolve, TotalAndSubtotalsEqualTheClosedForm) {
    const solve_case c = GetParam();
    solver::step_harness h(toy_input(c.rhs_mode, c.dup));
    auto a = h.arguments(1);
    auto p = h.pass_state(1);
    a.scaleq = c.scaleq;
    a.ludecomposetranspose = c.transpose;
    p.itref = c.itref;
    std::string errmes;
    const Captured out = run_capture::capture([&] { solver::kysim_opt(a, p, errmes); });
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    EXPECT_NE(errmes.substr(0, 1), "E") << errmes;
    expect_solution(h.solution(1), total, "total");
    expect_solution(h.solution(2), only4, "subtotal 1");
    expect_solution(h.solution(3), only5, "subtotal 2");
    EXPECT_TRUE(a.use48);
    EXPECT_EQ(count_lines(out, "(Calculating the LU decomposition.)"), 1);
    EXPECT_EQ(count_lines(out, " [Calling MA48BG.]"), 1);
    EXPECT_EQ(count_lines(out, " [Have formed transpose of LHS matrix.]"), c.transpose ? 1 : 0);
    EXPECT_EQ(count_lines(out, " (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is "), 1);
    EXPECT_EQ(count_lines(out, "(Beginning a simulation.)"), 1);
    EXPECT_EQ(count_lines(out, " [KSTEPA=1, NPASSA=1]"), 1);
    // rcpu is off: no time lines.
    EXPECT_EQ(count_lines(out, "CPU time for"), 0);
    // prevas takes the sum of absolute values of the total, |3|+|-7|+|4|.
    EXPECT_FLOAT_EQ(a.prevas, 14.0F);
}

INSTANTIATE_TEST_SUITE_P(Cases, KysimOptSolve,
                         testing::Values(solve_case{true, false, false, true, false},
                                         solve_case{true, true, false, true, false},
                                         solve_case{true, false, true, true, false},
                                         solve_case{true, true, true, true, false},
                                         solve_case{true, true, true, false, false},
                                         solve_case{false, false, false, true, false},
                                         solve_case{false, true, true, false, false},
                                         solve_case{true, false, false, true, true}));

// The triples mode prints the counts of the LHS at the first step.
TEST_F(KysimOpt, TriplesModeCountLines) {
    solver::step_harness h(toy_input(true));
    auto a = h.arguments(1);
    const auto p = h.pass_state(1);
    std::string errmes;
    const Captured out = run_capture::capture([&] { solver::kysim_opt(a, p, errmes); });
    ASSERT_FALSE(out.end.has_value());
    EXPECT_EQ(count_lines(out, "  (Total number of endogenous variables is 3.)"), 1);
    EXPECT_EQ(count_lines(out, "   in the left hand side matrix is 6.)"), 1);
}

// ---- a second step ----------------------------------------------------------

// The same LHS again with the pivots of step 1 reused: bit for bit the same
// solution; no variation warning (the sums are equal).
TEST_F(KysimOpt, SecondStepReusesAndRepeatsTheSolution) {
    solver::step_harness h(toy_input(true));
    auto a = h.arguments(1);
    std::string errmes;
    run_capture::capture([&] { solver::kysim_opt(a, h.pass_state(1), errmes); });
    const std::vector<float> first = h.solution(1);
    h.refill();
    auto a2 = h.arguments(2);
    a2.npassa = 2;
    a2.prevas = a.prevas;
    const Captured out = run_capture::capture([&] { solver::kysim_opt(a2, h.pass_state(2), errmes); });
    ASSERT_FALSE(out.end.has_value());
    EXPECT_EQ(h.solution(1), first);
    EXPECT_EQ(count_lines(out, " (There are now 6 nonzeros in those parts of"), 1);
    EXPECT_EQ(count_lines(out, "(Beginning simulation for pass number 2 of a 2-pass simulation.)"), 1);
    EXPECT_EQ(count_lines(out, "WARNING. Variation"), 0);
}

// ---- the checks between passes ---------------------------------------------

struct pass_case {
    float prevas;
    std::vector<float> x;  // the total column
    bool warn;
};

class KysimPassChecks : public KysimOpt, public testing::WithParamInterface<pass_case> {
protected:
    void TearDown() override {
        memory::jwinc5.cumcol.release();
        KysimOpt::TearDown();
    }
    // The pass checks of pass `kstepa` on a total column x.
    Captured run(const std::vector<float>& x, equations::kyeqb_arguments& a, const equations::kyeqb_pass_state& p,
                 std::string& errmes) {
        memory::jwinc5.cumcol.release();
        memory::jwinc5.cumcol.allocate({static_cast<std::int64_t>(std::max<std::size_t>(x.size(), 1)), 1});
        for (std::size_t i = 0; i < x.size(); ++i) memory::jwinc5.cumcol(static_cast<std::int64_t>(i + 1), 1) = x[i];
        solver::kysim_state s;
        s.args = &a;
        s.pass = &p;
        s.n = static_cast<std::int32_t>(x.size());
        return run_capture::capture([&] { solver::kysim_pass_checks(s, a.prevas, errmes); });
    }
};

TEST_P(KysimPassChecks, VariationBeyondAFactorTwoWarns) {
    const pass_case c = GetParam();
    equations::kyeqb_arguments a;
    a.kstepa = 2;
    a.newtan = 'u';
    a.prevas = c.prevas;
    const equations::kyeqb_pass_state p;
    std::string errmes;
    const Captured out = run(c.x, a, p, errmes);
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    float sum = 0.0F;
    for (const float v : c.x) sum += std::fabs(v);
    EXPECT_EQ(a.prevas, sum);
    EXPECT_EQ(count_lines(out, " %%WARNING. Variation in endogenous values between this"), c.warn ? 1 : 0);
    EXPECT_EQ(count_lines(out, " Sum of absolute values of the endogenous variables on pass 2 is "), c.warn ? 1 : 0);
    EXPECT_EQ(errmes.rfind("W-Variation in solutions between passes", 0) == 0, c.warn);
}

INSTANTIATE_TEST_SUITE_P(Cases, KysimPassChecks,
                         testing::Values(pass_case{0.0F, {0.0F, 0.0F}, false}, pass_case{0.0F, {0.0F, 1.0F}, true},
                                         pass_case{1.0F, {0.25F, -0.25F}, false},
                                         pass_case{1.0F, {0.49F}, true}, pass_case{1.0F, {-2.0F}, false},
                                         pass_case{1.0F, {2.0F, 0.01F}, true}, pass_case{1.0F, {}, true}));

// A Newton-correction pass reports its sum and norm and never warns:
// x = (3, -4): sum 7, norm 5.
TEST_F(KysimPassChecks, NewtonPassReportsInsteadOfWarning) {
    equations::kyeqb_arguments a;
    a.kstepa = 3;
    a.newtan = 'n';
    a.newtcn = 2;
    a.prevas = 100.0F;
    equations::kyeqb_pass_state p;
    p.kstep = 4;
    std::string errmes;
    const Captured out = run({3.0F, -4.0F}, a, p, errmes);
    EXPECT_EQ(count_lines(out, " [After Newton correction number 2 after 4 Euler steps.]"), 1);
    EXPECT_EQ(count_lines(out, " Sum of absolute values of endogenous variables for Newton correction is 7"), 1);
    EXPECT_EQ(count_lines(out, " The norm of this Newton correction vector is 5"), 1);
    EXPECT_EQ(count_lines(out, "WARNING"), 0);
    EXPECT_EQ(a.prevas, 7.0F);
}

// During the approximate complementarity run a change of step length beyond
// the 1.0001 band, or a state change, silences the warning.
TEST_F(KysimPassChecks, ComplementarityStepChangesSilenceTheWarning) {
    struct cp_case {
        double previous;
        bool state_change;
        bool warn;
    };
    for (const cp_case c : {cp_case{0.5, false, true}, cp_case{0.50004, false, true}, cp_case{0.5001, false, false},
                            cp_case{0.4999, false, false}, cp_case{0.5, true, false}}) {
        equations::kyeqb_arguments a;
        a.kstepa = 2;
        a.newtan = 'u';
        a.prevas = 1.0F;
        equations::kyeqb_pass_state p;
        p.cpdoap = true;
        p.cpslen = 0.5;
        p.cpslenpreviousstep = c.previous;
        p.cpstatechprevstep = c.state_change;
        std::string errmes;
        const Captured out = run({5.0F}, a, p, errmes);
        EXPECT_EQ(count_lines(out, "WARNING. Variation"), c.warn ? 1 : 0) << c.previous << " " << c.state_change;
    }
}

// ---- singular LHS ----------------------------------------------------------

// A 3x3 LHS of the given entries (all columns endogenous).
solver::step_harness_input square3(const std::vector<solver::harness_entry>& entries) {
    solver::step_harness_input in;
    in.rows = 3;
    in.columns = 3;
    in.entries = entries;
    return in;
}

// The first step under the run's singular-LHS handling, which passes the
// singular-LHS stops over.
Captured solve_handled(const solver::step_harness& h, bool transpose, std::string& errmes) {
    auto a = h.arguments(1);
    a.ludecomposetranspose = transpose;
    return run_capture::capture([&] {
        base::ErrorContext sing("kyjweqb1_sing");
        solver::kysim_opt(a, h.pass_state(1), errmes);
    });
}

// Column 3 (x3) without entries (or with a zero entry only): the LHS must be
// singular. Alone the stop ends the run (user error); under the run's
// singular-LHS handling kysim_opt returns with the text in errmes and lhsing
// set, without factorising.
TEST_F(KysimOpt, EmptyColumnStopsOrReturns) {
    for (const bool zero_entry : {false, true}) {
        for (const bool handled : {false, true}) {
            solver::step_harness_input in =
                square3({{1, 1, 2.0F}, {1, 2, 1.0F}, {2, 1, 1.0F}, {2, 2, 1.0F}, {3, 2, 1.0F}});
            if (zero_entry) in.entries.push_back({3, 3, 0.0F});
            solver::step_harness h(in);
            auto a = h.arguments(1);
            std::string errmes;
            lu::kysin1.reset();
            const Captured out = run_capture::capture([&] {
                if (handled) {
                    base::ErrorContext sing("kyjweqb1_sing");
                    solver::kysim_opt(a, h.pass_state(1), errmes);
                } else {
                    solver::kysim_opt(a, h.pass_state(1), errmes);
                }
            });
            const std::string text = "E-One row or column of LHS Matrix has no entries";
            EXPECT_EQ(count_lines(out, "  The LHS Matrix must be singular because"), 1);
            EXPECT_EQ(count_lines(out, "   at least one row or column contains no entries."), 1);
            EXPECT_EQ(count_lines(out, "  and/or column(s) which show these problems."), 1);
            EXPECT_TRUE(lu::kysin1.lhsing);
            EXPECT_EQ(count_lines(out, "(Calculating the LU decomposition.)"), 0);
            EXPECT_EQ(errmes.rfind(text, 0), 0u) << errmes;
            if (handled) {
                EXPECT_FALSE(out.end.has_value());
            } else {
                ASSERT_TRUE(out.end.has_value());
                EXPECT_EQ(out.end->exit_code, 1);
            }
        }
    }
}

// Structurally singular: equations 1 and 2 both use x1 alone, and x3 and x4
// appear only in equation 3, so the structural rank is 3. The report names
// one of x3, x4 as the variable that cannot be solved for and one of e1, e2
// as the equation not used, also when the transpose was factorised (its
// unmatched rows are then variables). The two sets of numbers are apart, so
// a report naming equations as variables cannot pass.
TEST_F(KysimOpt, StructuralSingularityReportNamesVariablesAndEquations) {
    for (const bool transpose : {false, true}) {
        solver::step_harness_input in;
        in.rows = 4;
        in.columns = 4;
        in.entries = {{1, 1, 1.0F}, {2, 1, 2.0F}, {3, 3, 1.0F}, {3, 4, 1.0F}, {4, 2, 1.0F}};
        solver::step_harness h(in);
        const lu::lhs_names names = h.names();
        std::string errmes;
        const Captured out = solve_handled(h, transpose, errmes);
        ASSERT_FALSE(out.end.has_value());
        EXPECT_EQ(errmes.rfind("E-LHS structurally singular", 0), 0u) << errmes;
        EXPECT_EQ(count_lines(out, " Structural rank is 3. Hence rank deficiency is 1."), 1);
        EXPECT_EQ(count_lines(out, " [Calling MA48BG.]"), 0);
        const auto named = [&](const std::string& prefix, const std::string& name) {
            return count_lines(out, prefix + name + "\"") == 1;
        };
        const std::string var = "  to solve for variable \"";
        EXPECT_TRUE(named(var, names.column(3)) || named(var, names.column(4))) << transpose;
        const std::string eq = " Equation \"";
        EXPECT_TRUE(named(eq, names.row(1)) || named(eq, names.row(2))) << transpose;
    }
}

// Numerically singular: columns 1 and 2 equal. The dependent set is listed
// (as variables, or equations after a transposed factorisation), then the
// singular stop.
TEST_F(KysimOpt, NumericalSingularityListsTheDependentSet) {
    for (const bool transpose : {false, true}) {
        solver::step_harness h(square3({{1, 1, 1.0F}, {1, 2, 1.0F}, {2, 1, 2.0F}, {2, 2, 2.0F}, {3, 3, 1.0F}}));
        std::string errmes;
        const Captured out = solve_handled(h, transpose, errmes);
        ASSERT_FALSE(out.end.has_value());
        EXPECT_EQ(errmes.rfind("E-LHS numerically singular", 0), 0u) << errmes;
        EXPECT_TRUE(lu::kysin1.lhsing);
        EXPECT_EQ(count_lines(out, " (Cumulative solution obtained.)"), 0);
        EXPECT_EQ(count_lines(out, " [Calling MA48BG.]"), 0);
        // Columns 1 and 2 of the LHS are equal; rows 1 and 2 proportional.
        const lu::lhs_names names = h.names();
        EXPECT_EQ(count_lines(out, " A singluarity has been detected during analysis stage "), 1);
        EXPECT_EQ(count_lines(out, transpose ? " The set of linear dependent equations is:"
                                             : " The set of linear dependent variables is:"),
                  1);
        for (const std::int64_t k : {1, 2}) {
            const std::string name = "   " + (transpose ? names.row(k) : names.column(k));
            EXPECT_EQ(std::count(out.terminal.begin(), out.terminal.end(), " " + name), 1) << name;
        }
    }
}

// ---- storage --------------------------------------------------------------

// The kernels' arrays are the LHS store, which must hold twice the entries.
TEST_F(KysimOpt, StoreSmallerThanTwiceTheEntriesStops) {
    solver::step_harness_input in = toy_input(true);
    in.capacity = 8;  // 6 LHS entries need 12
    solver::step_harness h(in);
    auto a = h.arguments(1);
    std::string errmes;
    const Captured out = run_capture::capture([&] { solver::kysim_opt(a, h.pass_state(1), errmes); });
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(errmes.rfind("E-MMNZ,1,2/LHSNZ problem", 0), 0u) << errmes;
}

// ---- several multi-step calculations -----------------------------------------

// The first step of calculation 2 (of 2 steps) makes no decomposition: its
// columns were solved at the first step of calculation 1 with half the shock,
// x = (1.5, -3.5, 2).
TEST_F(KysimOpt, FirstStepOfALaterCalculationTakesItsStoredColumns) {
    solver::step_harness_input in = toy_input(false);
    in.multi_steps = {1, 2};
    solver::step_harness h(in);
    auto a = h.arguments(1);
    std::string errmes;
    const Captured first = run_capture::capture([&] { solver::kysim_opt(a, h.pass_state(1, 1), errmes); });
    ASSERT_FALSE(first.end.has_value());
    EXPECT_EQ(count_lines(first, " (Second cumulative solution obtained.)"), 1);
    // The right-hand sides of calculation 2 were formed last, yet the shock
    // array is left with calculation 1's share of its one step, (1, 2).
    EXPECT_FLOAT_EQ(memory::jwinc5.shock(1), 1.0F);
    EXPECT_FLOAT_EQ(memory::jwinc5.shock(2), 2.0F);
    auto a2 = h.arguments(1);
    const Captured out = run_capture::capture([&] { solver::kysim_opt(a2, h.pass_state(1, 2), errmes); });
    ASSERT_FALSE(out.end.has_value());
    EXPECT_EQ(count_lines(out, "(Calculating the LU decomposition.)"), 0);
    EXPECT_EQ(count_lines(out, "(Beginning"), 0);
    expect_solution(h.solution(1), {1.5, -3.5, 2.0}, "calculation 2");
    EXPECT_FLOAT_EQ(a2.prevas, 7.0F);
    // The shock array holds calculation 2's share of a step, half of (1, 2).
    EXPECT_EQ(memory::jwinc5.tshock, 2);
    EXPECT_FLOAT_EQ(memory::jwinc5.shock(1), 0.5F);
    EXPECT_FLOAT_EQ(memory::jwinc5.shock(2), 1.0F);
}

}  // namespace kysim_opt_test

namespace kysim_opt_test {

// A store only just large enough for the stage-15 check (twice the 16
// entries of a full 4x4 LHS) grows during the factorisation instead of
// failing. A = I + J (J all ones), one exogenous column of ones shocked by 5:
// b = 5 (1, 1, 1, 1), A^-1 = I - J / 5, so x = -A^-1 b = -(1, 1, 1, 1). The
// next step reports the extra reallocation.
TEST_F(KysimOpt, FactorisationGrowsAShortStore) {
    solver::step_harness_input in;
    in.rows = 4;
    in.columns = 5;
    for (std::int32_t i = 1; i <= 4; ++i) {
        for (std::int32_t j = 1; j <= 4; ++j) in.entries.push_back({i, j, i == j ? 2.0F : 1.0F});
        in.entries.push_back({i, 5, 1.0F});
    }
    in.closure = "nnnnx";
    in.shocks = {0.0F, 0.0F, 0.0F, 0.0F, 5.0F};
    in.capacity = 32;
    solver::step_harness h(in);
    auto a = h.arguments(1);
    std::string errmes;
    const Captured out = run_capture::capture([&] { solver::kysim_opt(a, h.pass_state(1), errmes); });
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    expect_solution(h.solution(1), {-1.0, -1.0, -1.0, -1.0}, "total");
    EXPECT_GT(memory::kymnz.mmnz, 32);
    EXPECT_GE(memory::kymnz.numnwalnz, 1);
    EXPECT_GE(lu::wqnz2.minnz, 16);
    EXPECT_EQ(lu::wqnz2.minnz2, lu::wqnz2.minnz1);
    EXPECT_EQ(count_lines(out, " (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is " +
                                   std::to_string(lu::wqnz2.minnz) + ".)"),
              1);

    h.refill();
    auto a2 = h.arguments(2);
    a2.npassa = 2;
    a2.prevas = a.prevas;
    const Captured out2 = run_capture::capture([&] { solver::kysim_opt(a2, h.pass_state(2), errmes); });
    ASSERT_FALSE(out2.end.has_value());
    EXPECT_EQ(count_lines(out2, " [Have been " + std::to_string(memory::kymnz.numnwalnz) +
                                    " extra reallocations of MMNZ,MMNZ1. This may be"),
              1);
    EXPECT_EQ(count_lines(out2, "   \"start with MMNZ = <value> ;\" statement"), 1);
    expect_solution(h.solution(1), {-1.0, -1.0, -1.0, -1.0}, "step 2");
}

// With "CPU = yes ;" the time lines of the analysis, the factorisation and the
// whole decomposition appear (their values are not checked).
TEST_F(KysimOpt, CpuLinesWhenAsked) {
    solver::step_harness h(toy_input(true));
    auto a = h.arguments(1);
    auto p = h.pass_state(1);
    p.rcpu = true;
    std::string errmes;
    const Captured out = run_capture::capture([&] { solver::kysim_opt(a, p, errmes); });
    ASSERT_FALSE(out.end.has_value());
    EXPECT_EQ(count_lines(out, "  [CPU time for ZVLU analysis is "), 1);
    EXPECT_EQ(count_lines(out, "  [CPU time for MA48B is "), 1);
    EXPECT_EQ(count_lines(out, " [CPU time for LU decomposition is "), 1);
    EXPECT_EQ(count_lines(out, "Elapsed time for  ZVLU analysis is:"), 1);
}

}  // namespace kysim_opt_test

namespace kysim_opt_test {

// The first step's LHS read back from the E work file (a redone first step):
// a short file, an entry outside the matrix and a count beyond the store stop
// the run with a clear message instead of reading or writing past the arrays.
TEST_F(KysimOpt, DamagedEWorkFileStops) {
    struct e_case {
        std::vector<equations::nonzero_record> records;
        std::int32_t strhnz;
        std::string message;
        int exit_code;
    };
    const std::vector<e_case> cases = {
        {{{2.0F, 1, 1}, {1.0F, 2, 1}}, 3, "E-Unexpected end of the E work file", 1},
        {{{2.0F, 1, 1}, {1.0F, 2, 6}}, 2, "E-Row or column out of range on the E work file", 1},
        {{{2.0F, 4, 1}}, 1, "E-Row or column out of range on the E work file", 1},
        {{}, 1000000, "E-STRHNZ exceeds MMNZ", 4},
    };
    for (const e_case& c : cases) {
        solver::step_harness h(toy_input(false));
        std::string errmes;
        int unit = 0;
        files::zvunit("new", unit, errmes);
        bool ok = false;
        run_capture::capture(
            [&] { files::opflpn(unit, (h.scratch() / "e.ewk").string(), "new", "unformatted", ok, errmes); });
        ASSERT_TRUE(ok) << errmes;
        for (const auto& r : c.records) ASSERT_EQ(equations::write_nonzero_record(unit, r), files::io_ok);
        files::kyun1.ewkun = unit;
        auto a = h.arguments(1);
        a.rustp1 = true;
        a.rhonew = true;
        a.strhnz = c.strhnz;
        const Captured out = run_capture::capture([&] { solver::kysim_opt(a, h.pass_state(1), errmes); });
        ASSERT_TRUE(out.end.has_value()) << c.message;
        EXPECT_EQ(out.end->exit_code, c.exit_code) << c.message;
        EXPECT_EQ(errmes.rfind(c.message, 0), 0u) << errmes;
        files::clseq(unit, "delete", errmes);
        files::zvunit("end", unit, errmes);
        files::kyun1.ewkun = 0;
    }
}

}  // namespace kysim_opt_test

namespace kysim_opt_test {

// Automatic accuracy: the first step saves its decomposition on the pivot
// work file; a redone first step reads its LHS back from the E work file and
// the decomposition from the pivot work file instead of factorising, and
// solves to the same closed form (refinement on, so the unfactorised LHS is
// rebuilt from the kept decomposition), also after a transposed
// factorisation.
TEST_F(KysimOpt, RedoneFirstStepSolvesWithThePivotWorkFile) {
    for (const bool transpose : {false, true}) {
        const solver::step_harness_input in = toy_input(false);
        solver::step_harness h(in);
        std::string errmes;
        int pwk = 0, ewk = 0;
        bool ok = false;
        run_capture::capture([&] {
            files::zvunit("new", pwk, errmes);
            files::opflpn(pwk, (h.scratch() / "p.pwk").string(), "new", "unformatted", ok, errmes);
            files::zvunit("new", ewk, errmes);
            files::opflpn(ewk, (h.scratch() / "e.ewk").string(), "new", "unformatted", ok, errmes);
        });
        ASSERT_TRUE(ok) << errmes;
        files::kyun1.pwkun = pwk;
        files::kyun1.ewkun = ewk;
        for (const auto& e : in.entries)
            ASSERT_EQ(equations::write_nonzero_record(ewk, {e.value, e.row, e.col}), files::io_ok);

        auto a = h.arguments(1);
        a.autacc = true;
        a.ludecomposetranspose = transpose;
        const Captured first = run_capture::capture([&] { solver::kysim_opt(a, h.pass_state(1), errmes); });
        ASSERT_FALSE(first.end.has_value()) << first.end->message;
        expect_solution(h.solution(1), total, "first attempt");

        auto r = h.arguments(1);
        r.autacc = true;
        r.ludecomposetranspose = transpose;
        r.rustp1 = true;
        r.rhonew = true;
        r.strhnz = static_cast<std::int32_t>(in.entries.size());
        const Captured redo = run_capture::capture([&] { solver::kysim_opt(r, h.pass_state(1), errmes); });
        ASSERT_FALSE(redo.end.has_value()) << redo.end->message;
        EXPECT_EQ(count_lines(redo, " (Read LU decomposition from PWK file.)"), 1);
        EXPECT_EQ(count_lines(redo, "(Calculating the LU decomposition.)"), 0);
        EXPECT_EQ(count_lines(redo, "WARNING"), 0);
        EXPECT_NE(errmes.substr(0, 1), "W") << errmes;
        expect_solution(h.solution(1), total, "redone attempt");
        expect_solution(h.solution(2), only4, "redone subtotal 1");

        for (int* unit : {&pwk, &ewk}) {
            files::clseq(*unit, "delete", errmes);
            files::zvunit("end", *unit, errmes);
        }
        files::kyun1.pwkun = 0;
        files::kyun1.ewkun = 0;
    }
}

}  // namespace kysim_opt_test

namespace kysim_opt_test {

// A second step whose LHS values doubled (B unchanged) solves to half the
// first solution, (1.5, -3.5, 2), with the pivots of step 1 reused or (as
// with "NRP = yes ;") not.
TEST_F(KysimOpt, SecondStepWithNewValuesWithAndWithoutReuse) {
    for (const bool rupiv : {true, false}) {
        solver::step_harness h(toy_input(true));
        auto a = h.arguments(1);
        auto p = h.pass_state(1);
        p.rupiv = rupiv;
        std::string errmes;
        run_capture::capture([&] { solver::kysim_opt(a, p, errmes); });
        h.refill({2.0F, 2.0F, 2.0F, 2.0F, 2.0F, 2.0F, 1.0F, 1.0F, 1.0F, 1.0F});
        auto a2 = h.arguments(2);
        a2.npassa = 2;
        a2.prevas = a.prevas;
        auto p2 = h.pass_state(2);
        p2.rupiv = rupiv;
        const Captured out = run_capture::capture([&] { solver::kysim_opt(a2, p2, errmes); });
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        expect_solution(h.solution(1), {1.5, -3.5, 2.0}, rupiv ? "reused" : "fresh");
        EXPECT_FLOAT_EQ(a2.prevas, 7.0F);
        EXPECT_EQ(count_lines(out, "WARNING. Variation"), 0);
    }
}

// "ZVLUOptimize = yes ;": the tuning report instead of a solution, and the
// run ends without an error. A run that stopped with its RDT work file open
// leaves the record of it set once its units are gone; the next harness
// starts from a clear record, so the tuning mode's end closes only what this
// run opened.
TEST_F(KysimOpt, TuningModeEndsTheRun) {
    for (const bool after_a_stopped_run : {false, true}) {
        SCOPED_TRACE(after_a_stopped_run ? "after a run that stopped with its files open" : "first run");
        if (after_a_stopped_run) {
            run_files::opened_run_files.rdtop = true;
            run_files::opened_run_files.rdtun = 76;
        }
        solver::step_harness h(toy_input(true));
        auto a = h.arguments(1);
        std::string errmes;
        startup::cmf_options.zvluoptimize = true;
        const Captured out = run_capture::capture([&] { solver::kysim_opt(a, h.pass_state(1), errmes); });
        ASSERT_TRUE(out.end.has_value());
        EXPECT_EQ(out.end->exit_code, 0) << out.end->message;
        EXPECT_EQ(count_lines(out, " Recommended input settings are:"), 1);
        EXPECT_EQ(count_lines(out, " (Cumulative solution obtained.)"), 0);
        base::reset_termination();
    }
}

}  // namespace kysim_opt_test

namespace kysim_opt_test {

// A unit on a file in the harness's scratch directory.
int open_file(const solver::step_harness& h, const std::string& name, const std::string& status,
              const std::string& kind) {
    std::string errmes;
    int unit = 0;
    files::zvunit("new", unit, errmes);
    bool ok = false;
    run_capture::capture([&] { files::opflpn(unit, (h.scratch() / name).string(), status, kind, ok, errmes); });
    EXPECT_TRUE(ok) << errmes;
    return unit;
}

void close_file(int& unit) {
    std::string errmes;
    files::clseq(unit, "keep", errmes);
    files::zvunit("end", unit, errmes);
    unit = 0;
}

// A run that uses an existing Equations file and an old LU file, with
// "NIR = yes ;" and no accuracy warnings: the step takes the system from the
// Equations file, forms no LHS, reads the decomposition (scaled) of the LU
// file that an earlier run saved, and solves to the closed form. The store is cleared
// before the second run, so its matrix can only come from the file.
TEST_F(KysimOpt, OldLuFileWithoutRefinementSolvesTheEquationsFilesSystem) {
    solver::step_harness h(toy_input(false));
    headers::register_header_array_layer();
    files::register_file_layer_with_base();

    // The toy system column by column (every column, the exogenous too).
    {
        int eq = open_file(h, "toy.eq4", "new", "header");
        std::string errmes, wt = "ha";
        headers::zvflwt("wr", eq, wt, errmes);
        const std::vector<std::string> var = {"x1", "x2", "x3", "x4", "x5"};
        const std::vector<std::int32_t> ncp(5, 1);
        const std::vector<float> a = {2, 1, 1, 1, 1, 1, 1, 1, 2, 1};
        const std::vector<std::int32_t> irn = {1, 2, 1, 2, 3, 3, 1, 3, 2, 3};
        const std::vector<std::int32_t> colptr = {1, 3, 6, 7, 9, 11};
        const Captured w = run_capture::capture([&] {
            equations::wreq4(eq, "ha", "TOY", 1, "toy system", 5, 5, var, ncp, 3, 10, 10, a, irn, 6, 5, colptr,
                             errmes);
        });
        ASSERT_FALSE(w.end.has_value()) << w.end->message;
        close_file(eq);
    }
    files::kyun1.eqsun = open_file(h, "toy.eq4", "old", "unformatted");

    // The earlier run: factorises and saves the new LU file.
    base::zvbas1_variables.programenvfilewritetype = "ha";
    int saved = open_file(h, "toy.lu", "new", "header");
    {
        std::string errmes, wt = "ha";
        headers::zvflwt("wr", saved, wt, errmes);
    }
    files::kyun1.saveun = saved;
    files::kylg1.savelu = true;
    std::string errmes;
    auto a1 = h.arguments(1);
    a1.scaleq = true;
    auto p1 = h.pass_state(1);
    p1.usoebc = true;
    const Captured first = run_capture::capture([&] { solver::kysim_opt(a1, p1, errmes); });
    ASSERT_FALSE(first.end.has_value()) << first.end->message;
    EXPECT_EQ(count_lines(first, "New LU file is"), 1);
    EXPECT_FALSE(files::kylg1.savelu);
    expect_solution(h.solution(1), total, "saving run");
    files::zvunit("end", saved, errmes);

    // The later run.
    solver::reset_step_solver();
    auto& store = memory::kymnz;
    std::fill(store.eqcoef().begin(), store.eqcoef().end(), -7.0F);
    std::fill(store.eqrow().begin(), store.eqrow().end(), -7);
    std::fill(store.eqcol().begin(), store.eqcol().end(), -7);
    files::kyun1.envun = open_file(h, "toy.lu", "old", "unformatted");
    files::kylg1.luop = true;
    auto a2 = h.arguments(1);
    auto p2 = h.pass_state(1);
    p2.usoebc = true;
    p2.itref = false;
    p2.wrnens = false;
    errmes.clear();
    const Captured later = run_capture::capture([&] { solver::kysim_opt(a2, p2, errmes); });
    ASSERT_FALSE(later.end.has_value()) << later.end->message;
    EXPECT_EQ(count_lines(later, "(Calculating the LU decomposition.)"), 0);
    EXPECT_EQ(count_lines(later, "LHSNZ"), 0);
    EXPECT_EQ(count_lines(later, "WARNING"), 0);
    EXPECT_FALSE(files::kylg1.luop);
    // The file holds scale factors: the later run scales as the earlier did.
    EXPECT_TRUE(a2.scaleq);
    expect_solution(h.solution(1), total, "old LU file");
    expect_solution(h.solution(2), only4, "old LU file, subtotal 1");
    expect_solution(h.solution(3), only5, "old LU file, subtotal 2");
    close_file(files::kyun1.eqsun);
}

}  // namespace kysim_opt_test

namespace kysim_opt_test {

// The first step of subinterval 2 of a run that was given an old LU file:
// under automatic accuracy the file is closed (kept) and no longer in use,
// without it the file stays open; the step's lines name the subinterval and,
// with the automatic-accuracy report on, the shares of the shock done before
// it (0.5) and covered by it (0.25) in percent; the Newton count restarts
// at 0 on a usual pass.
TEST_F(KysimOpt, FirstStepOfALaterSubinterval) {
    for (const bool autacc : {false, true}) {
        SCOPED_TRACE(autacc);
        solver::step_harness h(toy_input(true));
        files::kyun1.pwkun = open_file(h, "p.pwk", "new", "unformatted");
        files::kyun1.envun = open_file(h, "old.lu", "new", "unformatted");
        files::kylg1.luop = true;
        auto a = h.arguments(1);
        a.autacc = autacc;
        a.newtcn = 5;
        a.sidone = 0.5;
        a.silen = 0.25;
        auto p = h.pass_state(1);
        p.ksint = 2;
        p.nsint = 2;
        p.autac0 = true;
        std::string errmes;
        const Captured out = run_capture::capture([&] { solver::kysim_opt(a, p, errmes); });
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        EXPECT_EQ(files::kylg1.luop, !autacc);
        EXPECT_EQ(a.newtcn, 0);
        EXPECT_EQ(count_lines(out, " (Beginning simulation for pass number 1 of a 1-pass simulation,"), 1);
        EXPECT_EQ(count_lines(out, "   subinterval 2.)"), 1);
        // The count of endogenous variables is given in the first subinterval only.
        EXPECT_EQ(count_lines(out, "(Total number of endogenous variables is"), 0);
        EXPECT_EQ(count_lines(out, "   in the left hand side matrix is 6.)"), 1);
        const std::string completed = " [Completed " + base::str_from_re(50.0F).chars() +
                                      " percent of the whole sim. Subint 2 will do " +
                                      base::str_from_re(25.0F).chars() + ".]";
        EXPECT_EQ(count_lines(out, completed), 1) << completed;
        expect_solution(h.solution(1), total, "total");
        close_file(files::kyun1.pwkun);
        if (!autacc) close_file(files::kyun1.envun);
    }
}

}  // namespace kysim_opt_test

namespace kysim_opt_test {

// A first step of usual shocks plus a Newton correction: the shock array is
// left with the step's shares and the unit shock of the Newton variable
// (filed with the shock 2, the second shocked component) in place of its
// share.
TEST_F(KysimOpt, FirstStepWithANewtonCorrectionAddsTheNewtonShock) {
    solver::step_harness_input in = toy_input(false);
    in.variables = {{"x1"}, {"x2"}, {"x3"}, {"x4"}, {"$del_Newton"}};
    solver::step_harness h(in);
    auto a = h.arguments(1);
    a.newtan = 'c';
    std::string errmes;
    const Captured out = run_capture::capture([&] { solver::kysim_opt(a, h.pass_state(1), errmes); });
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    EXPECT_EQ(memory::jwinc5.tshock, 2);
    EXPECT_FLOAT_EQ(memory::jwinc5.shock(1), 1.0F);
    EXPECT_FLOAT_EQ(memory::jwinc5.shock(2), 1.0F);
}

}  // namespace kysim_opt_test

namespace kysim_opt_test {

// One reset puts every record the step solvers keep between steps back to
// its start, as a new run (and each test) needs: a run that ended on a
// singular LHS with saved permutations and pivots leaves nothing behind.
TEST_F(KysimOpt, OneResetClearsTheStepSolversState) {
    solver::kysim_zv.usezvlu = false;
    lu::kysin1.lhsing = true;
    lu::kypiv2lh2.piv2lh2valid = true;
    lu::wqnz2.minnz = lu::wqnz2.minnz1 = lu::wqnz2.minnz2 = 9;
    lu::m_ma50flo.attempt_reuse = true;
    lu::m_ma50flo.lu_reuse_u = 0.5F;
    lu::ma48mod.diag_perm = {2, 1};
    lu::ma48mod.nblock_save = 1;
    lu::cplog9.cpstatechprevstep = true;
    lu::wqwens.nwens = 3;
    solver::reset_step_solver();
    EXPECT_TRUE(solver::kysim_zv.usezvlu);
    EXPECT_FALSE(lu::kysin1.lhsing);
    EXPECT_FALSE(lu::kypiv2lh2.piv2lh2valid);
    EXPECT_EQ(lu::wqnz2.minnz + lu::wqnz2.minnz1 + lu::wqnz2.minnz2, 0);
    EXPECT_FALSE(lu::m_ma50flo.attempt_reuse);
    EXPECT_FLOAT_EQ(lu::m_ma50flo.lu_reuse_u, -1.0F);
    EXPECT_TRUE(lu::ma48mod.diag_perm.empty());
    EXPECT_EQ(lu::ma48mod.nblock_save, 0);
    EXPECT_FALSE(lu::cplog9.cpstatechprevstep);
    EXPECT_EQ(lu::wqwens.nwens, 0);
}

}  // namespace kysim_opt_test
