// The step solver end to end: a closure that leaves the LHS structurally
// singular is reported by name and ends the run, tuning mode recommends its
// settings and ends the run, and the Brantel run's LOG is the same whatever
// the number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace step_solver_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

// The toy model (models/toy/toy.desc) with p_X("AGR") and p_Z("AGR")
// exogenous. The endogenous components are p_X(MAN), p_Y(AGR), p_Y(MAN),
// p_Z(MAN) and c_T: five, as many as the equations, so the closure is valid.
// But of the endogenous components, E_Y(AGR) (Y p_Y - 2 X^2 p_X) holds only
// p_Y(AGR), and so does E_Z(AGR) (Z p_Z - X p_X - Y p_Y): two equations that
// only one variable can satisfy. The structural rank is 4, the deficiency 1;
// one of those two equations is left unused, and one of the four other
// endogenous components (the rest of the system has three equations for
// them) cannot be solved for.
// The same names come out when the transpose is factorised (its rows are
// the variables and its columns the equations), and in tuning mode, which
// stops at the first trial rather than recommend settings.
TEST(StepSolverE2E, AStructurallySingularClosureNamesTheVariableAndTheEquation) {
    for (const char* option : {"", "LU decompose transpose = yes ;\n", "ZVLUOptimize = yes ;\n"}) {
        SCOPED_TRACE(option);
        test_support::temp_dir dir("singular");
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        dir.write("sing.cmf",
                  "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
                  "verbal description = toy ;\n"
                  "method = johansen ;\nexogenous p_X(\"AGR\") p_Z(\"AGR\") ;\nrest endogenous ;\n"
                  "shock p_X(\"AGR\") = 1 ;\n" +
                      std::string(option));
        const test_support::program_result r =
            test_support::run_program({toy_e2e::toy_built(), "-cmf", "sing.cmf"}, dir.path().string());
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, e2e::lhs_singular_stop)) << r.out;
        EXPECT_FALSE(has(r.out, e2e::first_backsolve)) << r.out;
        // The solver's stop is passed back to the driver, which ends the run
        // with it after the solve.
        const std::size_t passed_back = r.out.find("(ERROR RETURN FROM ROUTINE:KYSIM)");
        const std::size_t driver_stop = r.out.find("(ERROR RETURN FROM ROUTINE:ZAZUVI)");
        EXPECT_NE(passed_back, std::string::npos) << r.out;
        EXPECT_NE(driver_stop, std::string::npos) << r.out;
        EXPECT_LT(passed_back, driver_stop) << r.out;
        EXPECT_NE(r.out.find(e2e::lhs_singular_stop, driver_stop), std::string::npos) << r.out;
        EXPECT_TRUE(has(r.out, "Structural rank is 4. Hence rank deficiency is 1.")) << r.out;
        EXPECT_FALSE(has(r.out, "Recommended input settings")) << r.out;

        // The variable, in the one-variable sentence, and the equation.
        const std::regex variable(R"re(to solve for variable "(p_X\("MAN"\)|p_Y\("MAN"\)|p_Z\("MAN"\)|c_T)")re");
        EXPECT_TRUE(std::regex_search(r.out, variable)) << r.out;
        const std::regex equation(R"re(Equation "(E_Y|E_Z)\("AGR"\)" would not be used\.)re");
        EXPECT_TRUE(std::regex_search(r.out, equation)) << r.out;
    }
}

// Tuning mode on the toy's first step: each search depth and filter value is
// tried, the settings are recommended, and the run ends there without an
// error and without solving the step. Having simulated nothing, it leaves no
// Solution, SLC or updated data file and none of its work files; a LOG file
// and an Equations file that it was asked for (written before the solve) are
// kept.
TEST(StepSolverE2E, TuningModeRecommendsSettingsAndEndsTheRun) {
    struct tuning_case {
        std::string statements;
        std::vector<std::string> left;  // the folder afterwards, sorted
    };
    const std::vector<tuning_case> cases = {
        {"", {"toydata.har", "tune.cmf"}},
        {"log file = tune.log ;\nequations file = tuneeq ;\n", {"toydata.har", "tune.cmf", "tune.log", "tuneeq.eq4"}},
    };
    for (const tuning_case& c : cases) {
        SCOPED_TRACE(c.statements);
        test_support::temp_dir dir("tuning");
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        dir.write("tune.cmf",
                  "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
                  "verbal description = toy ;\n"
                  "method = johansen ;\nexogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\nZVLUOptimize = yes ;\n" +
                      c.statements);
        const test_support::program_result r =
            test_support::run_program({toy_e2e::toy_built(), "-cmf", "tune.cmf"}, dir.path().string());
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        for (const char* depth : {"32", "64", "128", "256", "512", "1024", "2048"}) {
            EXPECT_TRUE(has(r.out, std::string(" Testing ZVLUSearchDepth value of ") + depth + "\n")) << depth;
        }
        for (const char* filter : {"0.005", "0.01", "0.02", "0.05", "0.1"}) {
            EXPECT_TRUE(has(r.out, std::string(" Testing ZVLUEpsColFilter value of ") + filter + "\n")) << filter;
        }
        EXPECT_TRUE(has(r.out, " Recommended input settings are:")) << r.out;
        const std::regex depth(R"( ZVLUSearchDepth  = (32|64|128|256|512|1024|2048);\n)");
        EXPECT_TRUE(std::regex_search(r.out, depth)) << r.out;
        const std::regex filter(R"( ZVLUEpsColFilter = (0\.005|0\.01|0\.02|0\.05|0\.1);\n)");
        EXPECT_TRUE(std::regex_search(r.out, filter)) << r.out;
        EXPECT_TRUE(has(r.out, " start with mmnz  = ")) << r.out;
        EXPECT_FALSE(has(r.out, e2e::cumulative_solution_line)) << r.out;
        EXPECT_FALSE(has(r.out, "(E-")) << r.out;
        EXPECT_TRUE(has(r.out, e2e::run_completed)) << r.out;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
    }
}

class StepSolverThreads : public e2e::ProgramCopyTest {
protected:
    StepSolverThreads() : ProgramCopyTest("threads") {}
};

// The transposed factorisation checks its residuals in parallel: one and
// four threads give the same run, apart from the times.
TEST_F(StepSolverThreads, TheTransposedRunIsTheSameWithOneAndFourThreads) {
    const std::string cmf = "auxiliary files = brantel_old ;\nmethod = johansen ;\n" + e2e::data_files_with_update +
                            "LU decompose transpose = yes ;\n";
    std::vector<std::string> logs;
    for (const char* threads : {"1", "4"}) {
        const test_support::scoped_env omp("OMP_NUM_THREADS", threads);
        const test_support::program_result r = run_cmf("threads.cmf", cmf);
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(has(r.out, " [Have formed transpose of LHS matrix.]")) << r.out;
        EXPECT_TRUE(has(r.out, e2e::cumulative_solution_line)) << r.out;
        EXPECT_TRUE(has(r.out, " " + e2e::first_backsolve)) << r.out;
        logs.push_back(e2e::without_times(r.out));
        // The next run's LOG file takes the same name again.
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
            if (e.path().extension() == ".log") fs::remove(e.path());
        }
    }
    EXPECT_EQ(logs[0], logs[1]);
}

}  // namespace step_solver_e2e_test
