// "report newton errors = final ;" end to end: the post-simulation job makes
// its extra pass (the equations and the Newton error terms on the updated
// data) only for a model that has the Newton variable $del_Newton. The
// toy's Newton variant has it; Brantel has not, and its run switches the
// report off at set-up, so its post-simulation job neither builds the
// equations again nor reports Newton errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace newton_report_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

const std::string final_report = "report newton errors = final ;\n";
const std::string postsim_start = " ---> Starting the Post-sim Job";
// Lines of the extra pass of the post-simulation job.
const std::string lhs_organised = "[Organising LHS into memory - are ";
const std::string final_newton_errors = " Final Newton error terms (based on updated data).";

// What the run printed from the start of its post-simulation job on, after
// checking that it ran without error and got there.
std::string postsim_part(const test_support::program_result& r) {
    EXPECT_TRUE(r.started) << r.failure;
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(has(r.out, e2e::run_completed)) << r.out;
    const std::size_t at = r.out.find(postsim_start);
    EXPECT_NE(at, std::string::npos) << r.out;
    return at == std::string::npos ? std::string() : r.out.substr(at);
}

class NewtonReportBrantel : public e2e::ProgramCopyTest {
protected:
    NewtonReportBrantel() : ProgramCopyTest("newton-report") {}
};

// Brantel has no $del_Newton: the job does what it does without the
// statement and no more.
TEST_F(NewtonReportBrantel, AModelWithoutTheNewtonVariableMakesNoExtraPass) {
    const std::string cmf = "auxiliary files = brantel_old ;\nmethod = johansen ;\n" + e2e::data_files_with_update;
    const std::string job = postsim_part(run_cmf("final.cmf", cmf + final_report));
    EXPECT_FALSE(has(job, lhs_organised)) << job;
    EXPECT_FALSE(has(job, final_newton_errors)) << job;
    EXPECT_FALSE(has(job, "Newton error")) << job;
}

// The toy's Newton variant has $del_Newton: the job's first pass builds the
// equations on the updated data and reports their Newton error terms.
TEST(NewtonReportToy, AModelWithTheNewtonVariableMakesTheExtraPass) {
    ASSERT_TRUE(fs::exists(toy_e2e::example("toynewtondata.har"))) << "build the target toy_examples";
    test_support::temp_dir dir("newton-report-toy");
    fs::copy_file(toy_e2e::example("toynewtondata.har"), dir.path() / "toynewtondata.har");
    dir.write("sim.cmf",
              "auxiliary files = toy_newton ;\nfile TOYDATA = toynewtondata.har ;\n"
              "updated file TOYDATA = toyupd.har ;\nverbal description = toy Newton ;\nmethod = euler ;\n"
              "steps = 2 ;\nexogenous p_X $del_Newton ;\nrest endogenous ;\nshock p_X = 20 -10 ;\n" +
                  final_report);
    const std::string job = postsim_part(
        test_support::run_program({toy_e2e::toy_built("toy_newton"), "-cmf", "sim.cmf"}, dir.path().string()));
    const std::size_t organised = job.find(lhs_organised);
    const std::size_t reported = job.find(final_newton_errors);
    EXPECT_NE(organised, std::string::npos) << job;
    EXPECT_NE(reported, std::string::npos) << job;
    EXPECT_LT(organised, reported) << job;
}

// The report at the end works on a work file of its own (the IWK file),
// which a one-step run needs for nothing else. A model without $del_Newton
// never makes that report, so its run opens no such file; the Newton variant
// of the toy does. Debug option 124 keeps the work files to show which were
// opened.
TEST(NewtonReportToy, OnlyAModelWithTheNewtonVariableOpensTheWorkFileOfTheReport) {
    struct model_case {
        std::string program;
        std::string data;
        std::string exogenous;
        bool iwk_file;
    };
    const std::vector<model_case> cases = {
        {"toy", "toydata.har", "p_X", false},
        {"toy_newton", "toynewtondata.har", "p_X $del_Newton", true},
    };
    for (const model_case& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_TRUE(fs::exists(toy_e2e::example(c.data))) << "build the target toy_examples";
        test_support::temp_dir dir("newton-report-iwk");
        fs::copy_file(toy_e2e::example(c.data), dir.path() / c.data);
        dir.write("sim.cmf", "auxiliary files = " + c.program + " ;\nfile TOYDATA = " + c.data +
                                 " ;\nupdated file TOYDATA = toyupd.har ;\nverbal description = toy ;\n"
                                 "method = johansen ;\nexogenous " + c.exogenous +
                                 " ;\nrest endogenous ;\nshock p_X = 3 4 ;\ndebug options = 124 ;\n" + final_report);
        const test_support::program_result r =
            test_support::run_program({toy_e2e::toy_built(c.program), "-cmf", "sim.cmf"}, dir.path().string());
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(fs::exists(dir.path() / "sim.sl4")) << r.out;
        EXPECT_EQ(fs::exists(dir.path() / "sim.iwk"), c.iwk_file) << r.out;
    }
}

}  // namespace newton_report_e2e_test
