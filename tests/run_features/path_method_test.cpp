// The path method on the toy, end to end. The method statement offers "path"
// only under debug option 130 (here from the command line, "-deb=130", since
// the statement templates are built before the Command file's own debug
// options are read). Such a run settles one 1-step calculation, accepts
// several subintervals, writes the top of its Solution file and ends there
// without error: no step is solved, no update made and no result written.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "headers/classic_headers.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/message_text.h"
#include "tests/support/header_reading.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace path_method_test {

namespace fs = std::filesystem;
using e2e::has;

std::string path_cmf(const std::string& method) {
    return "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
           "verbal description = toy path ;\nmethod = " +
           method + " ;\nsubintervals = 3 ;\nsteps = 2 4 ;\nexogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n";
}

test_support::program_result path_run(const test_support::temp_dir& dir, const std::string& method,
                                      const std::vector<std::string>& words) {
    fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    dir.write("sim.cmf", path_cmf(method));
    std::vector<std::string> argv = {toy_e2e::toy_built(), "-cmf", "sim.cmf"};
    argv.insert(argv.end(), words.begin(), words.end());
    return test_support::run_program(argv, dir.path().string());
}

// Whether the Header Array file has the header.
bool path_has_header(int unit, const std::string& header) {
    bool found = false;
    std::int32_t ndata = 0;
    std::string errmes;
    headers::rhmdv2(unit, "ha", header, false, found, ndata, errmes);
    return found;
}

class PathMethod : public toy_e2e::FileLayerTest {};

TEST_F(PathMethod, UnderDebugOption130TheRunEndsAfterTheTopOfItsSolutionFile) {
    ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
    test_support::temp_dir dir("path-method");
    const test_support::program_result r = path_run(dir, "path", {"-deb=130"});
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(has(r.out, e2e::run_completed)) << r.out;

    // The settings: one 1-step calculation (the steps statement is not
    // read), and the subintervals accepted with a single calculation.
    for (const std::string line : {"[DEBG(130) set (from command line)]", "\n  (Method is path.)",
                                   " (Doing a single 1-step path solution.)", " (Number of subintervals is 3.)",
                                   " +++>  Beginning subinterval number 1.",
                                   "[Solution method is path. Steps = 1. 3 subintervals.]"}) {
        EXPECT_TRUE(has(r.out, line)) << line << "\n" << r.out;
    }
    // Nothing is solved, updated or written as results.
    const std::vector<std::string> absent = {"Beginning subinterval number 2.", e2e::lu_decomposition_line,
                                             "(Beginning the update after pass", e2e::cumulative_solution_line,
                                             "Beginning the backsolve", "%%"};
    for (const std::string& line : absent) {
        EXPECT_FALSE(has(r.out, line)) << line << "\n" << r.out;
    }

    // The Solution file is kept with its top: the variables, the closure and
    // the shocks, and a history naming the method; no cumulative solution.
    const fs::path sl4 = dir.path() / "sim.sl4";
    ASSERT_TRUE(fs::exists(sl4)) << r.out;
    EXPECT_TRUE(test_support::has_message(r.out, "(Solution file is '" + fs::canonical(sl4).string() + "'.)")) << r.out;
    constexpr int unit = 83;
    ASSERT_TRUE(test_support::open_header_file(unit, sl4));
    for (const std::string header : {"VCNM", "SHOC", "PSHK", "PCUM", "CINA"}) {
        EXPECT_TRUE(path_has_header(unit, header)) << header;
    }
    EXPECT_FALSE(path_has_header(unit, "CUMS"));
    const std::vector<std::string> history = test_support::names_of(unit, "XXHS");
    test_support::close_header_file(unit);
    ASSERT_GE(history.size(), 4U);
    EXPECT_EQ(history[0], "This Solution file was created");
    EXPECT_EQ(history[3], "A 1-step simulation using the path method.");
    // No update fills the updated data file: it is not left behind.
    EXPECT_FALSE(fs::exists(dir.path() / "toyupd.har")) << r.out;
    // The shocks are those of the Command file.
    ASSERT_TRUE(test_support::open_header_file(unit, sl4));
    const std::vector<float> shocks = test_support::reals_of(unit, "SHOC");
    test_support::close_header_file(unit);
    EXPECT_EQ(shocks, (std::vector<float>{3.0F, 4.0F}));
}

// Without the debug option the template has no word "path": the statement is
// an error of the Command file and the run ends before it starts.
TEST_F(PathMethod, WithoutDebugOption130TheWordPathIsACommandFileError) {
    ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
    test_support::temp_dir dir("path-refused");
    const test_support::program_result r = path_run(dir, "path", {});
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, " method = path ;")) << r.out;
    EXPECT_TRUE(has(r.out, "  %% Unexpected input 'path'")) << r.out;
    EXPECT_TRUE(has(r.out, "(E-Error in command file input)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.path() / "sim.sl4")) << r.out;
}

}  // namespace path_method_test
