// The Command-file options that the step solver obeys reach it: each is run
// on the toy's three-step Euler simulation and shows its effect on what the
// run prints and writes. The step solver's own lines tell what it did: the
// default solver reuses the previous step's permutations from the second step
// on unless pivots are not reused ("NRP = yes ;"), it refines each solution
// iteratively (debug option 10 prints each iteration) unless refinement is off
// ("NIR = yes ;"), and it says when it factorises the transpose. The classic
// step solver ("ZelvaroLU = no ;") factorises with the MA48 routines, or the
// MA28 ones after "M28 = yes ;", and refactorises steps 2 and 3 with the
// pivots of step 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace step_solver_options_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

// A three-step Euler simulation of the toy: steps 2 and 3 may reuse the
// permutations of the step before.
const std::string toy_simulation =
    "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
    "verbal description = toy options ;\nmethod = euler ;\nsteps = 3 ;\n"
    "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n";

// Lines of the default step solver.
const std::string reused_permutations = " Reusing permutations for zero free diagonal";
const std::string refinement_iteration = "ITERATION number ";
const std::string transpose_formed = " [Have formed transpose of LHS matrix.]";
// Lines of the classic step solver.
const std::string classic_reused_pivots = "  (Calculating the LU decomposition reusing pivots.)";
const std::string classic_ma48_analysis = "  [Calling MA48AG with LHSNZ=";
const std::string classic_ma28_analysis = "  (After LU decomposition by MA28A, the total number of";

struct option_case {
    const char* name;
    std::string statements;
    int exit_status;
    std::vector<std::string> printed;
    std::vector<std::string> not_printed;
};

TEST(StepSolverOptionsE2E, EachOptionReachesTheStepSolver) {
    const std::vector<option_case> cases = {
        {"the default solver reuses permutations and refines",
         "debug options = 10 ;\n",
         0,
         {reused_permutations, refinement_iteration, e2e::cumulative_solution_line},
         {transpose_formed}},
        {"NRP: no reuse of pivots", "NRP = yes ;\n", 0, {e2e::cumulative_solution_line}, {reused_permutations}},
        {"NIR: no iterative refinement",
         "debug options = 10 ;\nNIR = yes ;\n",
         0,
         {e2e::cumulative_solution_line, reused_permutations},
         {refinement_iteration}},
        {"LU decompose transpose", "LU decompose transpose = yes ;\n", 0, {transpose_formed}, {}},
        {"ZelvaroLU = no: the classic solver with MA48",
         "ZelvaroLU = no ;\n",
         0,
         {classic_ma48_analysis, classic_reused_pivots, e2e::cumulative_solution_line, e2e::run_completed},
         {reused_permutations, classic_ma28_analysis}},
        {"ZelvaroLU = no with M28: the classic solver with MA28",
         "ZelvaroLU = no ;\nM28 = yes ;\n",
         0,
         {classic_ma28_analysis, classic_reused_pivots, e2e::cumulative_solution_line, e2e::run_completed},
         {reused_permutations, classic_ma48_analysis}},
        {"debug option 240: the time of each stage, with either solver",
         "debug options = 240 ;\nZelvaroLU = no ;\n",
         0,
         {" -- starting SIMULATION [kysim] at ", " -- starting UPDATE [kystsl]", e2e::run_completed},
         {}},
        {"debug option 54: the LHS kept before each reuse of pivots and checked when it is restored",
         "debug options = 54 ;\nZelvaroLU = no ;\n",
         0,
         {classic_reused_pivots, e2e::cumulative_solution_line, e2e::run_completed},
         {}},
    };
    ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
    for (const option_case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::temp_dir dir("step-options");
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        dir.write("sim.cmf", toy_simulation + c.statements);
        const test_support::program_result r =
            test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string());
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
        EXPECT_EQ(r.exit_status, c.exit_status) << r.out;
        for (const std::string& line : c.printed) EXPECT_TRUE(has(r.out, line)) << line << "\n" << r.out;
        for (const std::string& line : c.not_printed) EXPECT_FALSE(has(r.out, line)) << line << "\n" << r.out;
        // A run that stops leaves no Solution file (nor a half-written
        // updated data file); a run that solves writes both.
        const bool solved = c.exit_status == 0;
        EXPECT_EQ(fs::exists(dir.path() / "sim.sl4"), solved);
        EXPECT_EQ(fs::exists(dir.path() / "toyupd.har"), solved);
    }
}

}  // namespace step_solver_options_e2e_test
