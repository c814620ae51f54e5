// The Newton error terms of the toy's Newton variant, end to end. Each
// report's terms come from the column of $del_Newton in the pass's LHS,
// which a pass holds when it files its whole LHS (here debug option 12);
// a pass that files only the endogenous columns says that they are not
// available.
//
// The yardstick is the toy's own error term of E_Y, 100 (Y - X^2), worked out
// apart from the program. X starts at 2 and 3 with Y = X^2; the shocks of 20
// and -10 percent over 2 Euler steps move X by dX = 0.2 and -0.15 a step.
// An Euler step from a point where Y = X^2 updates Y by its linear change
// 2 X dX, so that 100 (Y - X^2) becomes -100 dX^2 (-4 and -2.25) before the
// first correction after each step; a correction (p_X unshocked, $del_Newton
// shocked by one) sets Y to X^2, so the error is 0 (to float rounding) in
// every later report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace newton_error_terms_test {

namespace fs = std::filesystem;
using e2e::has;

// One report: its heading, the Euler steps before it when it opens the first
// correction after a step (0 otherwise) and its terms of E_Y.
struct newton_block {
    std::string heading;
    int first_correction_after = 0;
    double agr = 0.0, man = 0.0;
    bool unavailable = false;
};

double newton_value_of(const std::string& line) {
    const std::string key = " Newton error = ";
    return std::strtod(line.c_str() + line.find(key) + key.size(), nullptr);
}

std::vector<newton_block> newton_blocks(const std::string& out) {
    std::vector<newton_block> blocks;
    std::istringstream in(out);
    std::string line;
    int after = 0;
    while (std::getline(in, line)) {
        const std::string first = "Beginning Newton correction step number 1 after ";
        if (line.find("Beginning Newton correction step number") != std::string::npos) {
            after = line.find(first) != std::string::npos ? std::atoi(line.c_str() + line.find(first) + first.size())
                                                          : 0;
        } else if (line.find("Beginning pass number") != std::string::npos) {
            after = 0;
        } else if (line.find("Newton error terms (") != std::string::npos) {
            blocks.push_back({line, after});
            after = 0;
        } else if (!blocks.empty() && line.find(" Newton error = ") != std::string::npos) {
            if (line.find("E_Y(\"AGR\")") != std::string::npos) blocks.back().agr = newton_value_of(line);
            if (line.find("E_Y(\"MAN\")") != std::string::npos) blocks.back().man = newton_value_of(line);
        } else if (!blocks.empty() && line.find(" (Not available: ") != std::string::npos) {
            blocks.back().unavailable = true;
        }
    }
    return blocks;
}

test_support::program_result newton_run(const test_support::temp_dir& dir, const std::vector<std::string>& words) {
    fs::copy_file(toy_e2e::example("toynewtondata.har"), dir.path() / "toynewtondata.har");
    dir.write("sim.cmf",
              "auxiliary files = toy_newton ;\nfile TOYDATA = toynewtondata.har ;\n"
              "updated file TOYDATA = toyupd.har ;\nverbal description = toy Newton ;\nmethod = newton ;\n"
              "steps = 2 ;\nexogenous p_X $del_Newton ;\nrest endogenous ;\nshock p_X = 20 -10 ;\n"
              "report newton errors = all ;\n");
    std::vector<std::string> argv = {toy_e2e::toy_built("toy_newton"), "-cmf", "sim.cmf"};
    argv.insert(argv.end(), words.begin(), words.end());
    return test_support::run_program(argv, dir.path().string());
}

TEST(NewtonErrorTerms, AfterEachStepAndCorrectionTheyMatchTheClosedForm) {
    ASSERT_TRUE(fs::exists(toy_e2e::example("toynewtondata.har"))) << "build the target toy_examples";
    test_support::temp_dir dir("newton-terms");
    const test_support::program_result r = newton_run(dir, {"-deb=12"});
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
    ASSERT_EQ(r.exit_status, 0) << r.out;

    const std::vector<newton_block> blocks = newton_blocks(r.out);
    // The initial data, 2 corrections after step 1, step 2 and its 2 + 4
    // corrections.
    ASSERT_GE(blocks.size(), 10U) << r.out;
    EXPECT_TRUE(has(blocks[0].heading, "(based on initial data)")) << blocks[0].heading;
    int first_corrections = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const newton_block& b = blocks[k];
        SCOPED_TRACE(std::to_string(k) + ": " + b.heading);
        EXPECT_FALSE(b.unavailable);
        // Float rounding of 100 (Y - X^2) with Y below 10.
        constexpr double tolerance = 5.0E-4;
        if (b.first_correction_after > 0) {
            ++first_corrections;
            EXPECT_NEAR(b.agr, -100.0 * 0.2 * 0.2, tolerance);
            EXPECT_NEAR(b.man, -100.0 * 0.15 * 0.15, tolerance);
        } else {
            EXPECT_NEAR(b.agr, 0.0, tolerance);
            EXPECT_NEAR(b.man, 0.0, tolerance);
        }
    }
    EXPECT_EQ(first_corrections, 2);
    // The largest term of a report after a step is that of E_Y("AGR").
    EXPECT_TRUE(has(r.out, " Largest $del_Newton term is in equation E_Y(\"AGR\").")) << r.out;
}

// Filing its right-hand sides directly, a pass holds no Newton column: each
// report says so and shows no term.
TEST(NewtonErrorTerms, APassInRightHandSideModeSaysTheyAreNotAvailable) {
    ASSERT_TRUE(fs::exists(toy_e2e::example("toynewtondata.har"))) << "build the target toy_examples";
    test_support::temp_dir dir("newton-terms-rhs");
    const test_support::program_result r = newton_run(dir, {});
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
    ASSERT_EQ(r.exit_status, 0) << r.out;
    const std::vector<newton_block> blocks = newton_blocks(r.out);
    ASSERT_GE(blocks.size(), 10U) << r.out;
    for (const newton_block& b : blocks) EXPECT_TRUE(b.unavailable) << b.heading;
    EXPECT_FALSE(has(r.out, " Newton error = ")) << r.out;
    EXPECT_FALSE(has(r.out, "Sum of absolute values of the del_Newton terms")) << r.out;
}

}  // namespace newton_error_terms_test
