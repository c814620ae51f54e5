// The first Johansen step of the toy model, solved by the default step solver
// in process, against the toy's equations worked by hand. The run is stopped
// where the backsolve begins; the step's solution is then in the cumulative
// solution array (one column for the total, one per subtotal), read before the
// fixture resets the modules.
//
// The hand derivation (models/toy/toy.desc). COM = (AGR, MAN), X = (2, 3),
// Y = X^2 = (4, 9), Z = X + Y = (6, 12). The linearised equations:
//   E_Y(c): Y p_Y - 2 X^2 p_X = 0            ->  p_Y = 2 p_X
//   E_Z(c): Z p_Z - X p_X - Y p_Y = 0        ->  p_Z = (X + 2 Y) p_X / Z
//   E_T:    100 c_T - sum_c Z p_Z = 0         ->  c_T = sum_c (X + 2 Y) p_X / 100
// With p_X exogenous and shocked by (a, m) = (3, 4):
//   p_Y = (6, 8);  p_Z = (10 * 3 / 6, 21 * 4 / 12) = (5, 7);
//   c_T = (10 * 3 + 21 * 4) / 100 = 1.14.
// A Johansen step solves the linear system once with the whole shock, so its
// solution is exactly this. The subtotal of the shock to p_X("AGR") alone is
// (6, 0, 5, 0, 0.30), that of p_X("MAN") alone (0, 8, 0, 7, 0.84); they sum
// to the total. The rows of the solution are the endogenous components in
// the order of the condensed system's columns: p_Y, p_Z, then c_T.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "memory/solution_arrays.h"
#include "solver/kysim_zv.h"
#include "tests/equations/toy_run_fixture.h"
#include "tests/solver/phase_stop.h"
#include "tests/solver/step_dump.h"

namespace toy_step_test {

namespace fs = std::filesystem;

// The stop of a run whose first step was solved.
const std::string& backsolve_stop = phase_stop::after_first_solve;

// The step's solution by hand, in the order of the endogenous columns
// p_Y(AGR), p_Y(MAN), p_Z(AGR), p_Z(MAN), c_T.
const std::vector<double> total = {6.0, 8.0, 5.0, 7.0, 1.14};
const std::vector<double> agr_only = {6.0, 0.0, 5.0, 0.0, 0.30};
const std::vector<double> man_only = {0.0, 8.0, 0.0, 7.0, 0.84};

class ToyStepTest : public toy_test::ToyRunFixture {
protected:
    // The step solver's records go back to their start too.
    void TearDown() override {
        solver::reset_step_solver();
        ToyRunFixture::TearDown();
    }

    // Runs the toy's Johansen simulation with p_X exogenous and shocked by
    // (3, 4), the statements given added, up to the backsolve of its first
    // step, and returns how it ended. With several multi-step calculations
    // the run's passes are walked from their entry, to look at the first
    // steps of every calculation.
    data_test::Outcome run_step(const std::string& statements, const std::string& method = "method = johansen ;\n",
                                bool several_calculations = false) {
        std::ofstream("step.cmf", std::ios::binary)
            << "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
            << "verbal description = toy step ;\n" << method
            << "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n" << statements;
        const phase_stop::stop_at stop(driver::phase::backsolve);
        if (several_calculations) return run_toy("step.cmf", [] { driver::run_passes(); });
        return run_toy("step.cmf");
    }

    // Column k (1 for the total) of the step's solution, rows 1..5.
    static std::vector<double> solution(int k) {
        std::vector<double> x;
        const auto& j5 = memory::jwinc5;
        if (!j5.cumcol.allocated() || j5.cumcol.extent(1) < 5 || j5.cumcol.extent(2) < k) return x;
        for (int i = 1; i <= 5; ++i) x.push_back(j5.cumcol(i, k));
        return x;
    }

    // Rows 1..5 of the first column of calculation m's first-step solution
    // (m = 2, 3).
    static std::vector<double> first_step_solution(int m) {
        std::vector<double> x;
        const auto& j5 = memory::jwinc5;
        if (!j5.mstsol.allocated() || j5.mstsol.extent(1) < 5 || j5.mstsol.extent(3) < m) return x;
        for (int i = 1; i <= 5; ++i) x.push_back(j5.mstsol(i, 1, m));
        return x;
    }

    static void expect_near(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << what << " row " << i + 1;
    }
};

struct step_case {
    const char* name;
    std::string statements;
};
void PrintTo(const step_case& c, std::ostream* os) { *os << c.name; }

// Plain mode (the Equations file saved, so the whole LHS is filed) and
// right-hand-side mode, with scaling, the transposed factorisation, both, and
// no iterative refinement.
const step_case step_cases[] = {
    {"rhs_mode", ""},
    {"scaled", "scale equations = yes ;\n"},
    {"transposed", "LU decompose transpose = yes ;\n"},
    {"scaled_and_transposed", "scale equations = yes ;\nLU decompose transpose = yes ;\n"},
    {"no_iterative_refinement", "NIR = yes ;\n"},
    {"plain_mode", "equations file = toyeq ;\n"},
    {"plain_mode_scaled_and_transposed",
     "equations file = toyeq ;\nscale equations = yes ;\nLU decompose transpose = yes ;\n"},
};

class ToyJohansenStep : public ToyStepTest, public testing::WithParamInterface<step_case> {};

TEST_P(ToyJohansenStep, EqualsTheHandSolutionWithItsSubtotals) {
    const std::string subtotals = "subtotal p_X(\"AGR\") = agr ;\nsubtotal p_X(\"MAN\") = man ;\n";
    const data_test::Outcome out = run_step(GetParam().statements + subtotals);
    ASSERT_TRUE(out.stopped()) << out.text();
    ASSERT_EQ(out.message(), backsolve_stop) << out.text();
    EXPECT_EQ(out.exit_code(), 1);
    EXPECT_TRUE(out.has_line(" (Cumulative solution obtained.)")) << out.text();

    const std::vector<double> x = solution(1), s1 = solution(2), s2 = solution(3);
    expect_near(x, total, "total");
    expect_near(s1, agr_only, "subtotal AGR");
    expect_near(s2, man_only, "subtotal MAN");
    if (x.size() == 5 && s1.size() == 5 && s2.size() == 5) {
        for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(s1[i] + s2[i], x[i], 1e-5) << "row " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, ToyJohansenStep, testing::ValuesIn(step_cases),
                         [](const testing::TestParamInfo<step_case>& i) { return std::string(i.param.name); });

// The first step of a multi-step calculation of N steps takes 1/N of each
// shock (of a percentage change too: the first of N steps that raise the
// levels value by equal amounts). The toy's first step is linear in the
// shock, so its solution is the Johansen solution divided by N: for Euler
// with 2 steps, total / 2; for Gragg with 2, 4 and 6 steps, the three
// calculations' first steps, total / 2, total / 4 and total / 6. In plain
// mode (the Equations file saved) the step solver forms those right-hand
// sides itself from the shock work file.
struct multi_step_case {
    const char* name;
    std::string method;
    std::vector<double> steps;  // of each calculation
};
void PrintTo(const multi_step_case& c, std::ostream* os) { *os << c.name; }

class ToyFirstStep : public ToyStepTest, public testing::WithParamInterface<multi_step_case> {};

TEST_P(ToyFirstStep, EachCalculationTakesItsShareOfTheShock) {
    const multi_step_case& c = GetParam();
    const data_test::Outcome out = run_step("", c.method, c.steps.size() > 1);
    ASSERT_EQ(out.message(), backsolve_stop) << out.text();
    for (std::size_t m = 1; m <= c.steps.size(); ++m) {
        std::vector<double> want;
        for (double v : total) want.push_back(v / c.steps[m - 1]);
        const std::vector<double> got = m == 1 ? solution(1) : first_step_solution(static_cast<int>(m));
        expect_near(got, want, "calculation " + std::to_string(m));
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, ToyFirstStep,
                         testing::Values(multi_step_case{"euler", "method = euler ;\nsteps = 2 ;\n", {2}},
                                         multi_step_case{"gragg", "method = gragg ;\nsteps = 2 4 6 ;\n", {2, 4, 6}},
                                         multi_step_case{"euler_plain_mode",
                                                         "method = euler ;\nsteps = 2 ;\nequations file = toyeq ;\n",
                                                         {2}},
                                         multi_step_case{"gragg_plain_mode",
                                                         "method = gragg ;\nsteps = 2 4 6 ;\n"
                                                         "equations file = toyeq ;\n",
                                                         {2, 4, 6}}),
                         [](const testing::TestParamInfo<multi_step_case>& i) { return std::string(i.param.name); });

// The transposed step, whose residual check runs in parallel, solved with
// one and with four threads: the same solution, bit for bit, and the same
// output. The test runs itself in a process of its own per thread count;
// there (the dump file named) it solves the step and writes what it got.
TEST_F(ToyStepTest, ThreadsGiveTheSameSolutionAndLog) {
    if (const std::optional<std::string> dump = step_dump::dump_file()) {
        const data_test::Outcome out = run_step("LU decompose transpose = yes ;\n"
                                                "subtotal p_X(\"AGR\") = agr ;\nsubtotal p_X(\"MAN\") = man ;\n");
        ASSERT_EQ(out.message(), backsolve_stop) << out.text();
        step_dump::write_dump(*dump, out, 5, 3);
        return;
    }
    step_dump::expect_the_same_with_one_and_four_threads("ToyStepTest.ThreadsGiveTheSameSolutionAndLog");
}

}  // namespace toy_step_test
