// The end-of-run reports that end a run with an error: the shock/solution
// check failure (a program error, after every file is written) and the
// updated values out of range (a user error).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/termination.h"
#include "driver/driver.h"
#include "driver/end_phases.h"
#include "files/program_files.h"
#include "files/units.h"
#include "model/model_procedures.h"
#include "run_files/run_file_opening.h"
#include "model_tables/file_tables.h"
#include "multistep/shock_check.h"
#include "run_files/run_file_names.h"
#include "tests/base/run_capture.h"
#include "tests/support/layer_reset.h"

namespace run_end_reports_test {

class RunEndReports : public run_capture::RunTest {
protected:
    // A run with no file open: the stop closes nothing but its own.
    static void reset_all() {
        files::reset_units();
        files::reset_run_files();
        run_files::opened_run_files = {};
        test_support::reset_layers_below_the_tables();
        base::reset_termination();
        model_tables::reset_file_tables();
        run_files::reset_run_outputs();
        driver::reset_driver();
        multistep::shsolcheck1.reset();
        multistep::shsolcheck2.reset();
    }
    void SetUp() override {
        run_capture::RunTest::SetUp();
        reset_all();
    }
    void TearDown() override {
        reset_all();
        run_capture::RunTest::TearDown();
    }

    static void fail_check(int errors) {
        auto& c1 = multistep::shsolcheck1;
        c1.shsolcheckfatalerror = true;
        c1.shsolcheckerrorreal = 0.5F;
        c1.numshsolfatalerrors = errors;
        auto& lines = multistep::shsolcheck2.shsolcheckmess;
        lines[0].replace(0, 24, "  Shocked component p_X(");
        lines[2].replace(0, 10, "  differs.");
    }

    // A line of the message on the terminal, which writes each line after
    // one blank.
    static bool has_line(const run_capture::Captured& out, const std::string& line) {
        return std::find(out.terminal.begin(), out.terminal.end(), " " + line) != out.terminal.end();
    }
};

TEST_F(RunEndReports, NoFailedCheckNoReport) {
    const auto out = run_capture::capture([] { driver::shock_solution_report(); });
    EXPECT_FALSE(out.end.has_value());
    EXPECT_TRUE(out.terminal.empty());
}

struct check_case {
    int errors;
    bool suppress;  // debug option 30
    bool total_line;
};

TEST_F(RunEndReports, ShockSolutionCheckFailure) {
    const std::string total =
        "There were a total of 3 such errors during the run.The information above relates to the first of these.";
    for (const check_case c : {check_case{1, false, false}, check_case{3, false, true}, check_case{3, true, true}}) {
        multistep::shsolcheck1.reset();
        multistep::shsolcheck2.reset();
        base::kydebg.reset();
        fail_check(c.errors);
        if (c.suppress) base::kydebg.DEBG[29] = 1;
        const auto out = run_capture::capture([] { driver::shock_solution_report(); });

        // A blank line, then the non-blank lines of the description without
        // their trailing blanks (the blank one left out), then the size of
        // the error.
        ASSERT_GE(out.terminal.size(), 4u);
        EXPECT_EQ(out.terminal[0], " ");
        EXPECT_EQ(out.terminal[1], "   Shocked component p_X(");
        EXPECT_EQ(out.terminal[2], "   differs.");
        const std::string& size = out.terminal[3];
        EXPECT_EQ(size.rfind("  [Size of error is 0.5", 0), 0u) << size;
        EXPECT_EQ(size.substr(size.size() - 2), ".]") << size;
        EXPECT_EQ(has_line(out, total), c.total_line) << c.errors;
        EXPECT_TRUE(has_line(out, "Sorry, the above probably indicates a bug in this program.")) << c.errors;
        EXPECT_EQ(has_line(out, " [Suppress the associated fatal error.]"), c.suppress);
        if (c.suppress) {
            EXPECT_FALSE(out.end.has_value());
        } else {
            ASSERT_TRUE(out.end.has_value()) << c.errors;
            EXPECT_EQ(out.end->exit_code, 4);
            EXPECT_NE(out.end->message.find("E-Shock/Solution check problem"), std::string::npos)
                << out.end->message;
        }
    }
}

TEST_F(RunEndReports, UpdatedValueOutOfRangeIsAUserError) {
    const auto out = run_capture::capture([] { driver::updated_value_out_of_range(); });
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_NE(out.end->message.find("E-Updated value out of range"), std::string::npos) << out.end->message;
    EXPECT_TRUE(has_line(out, " Updated values of at least one coefficient are "));
    EXPECT_TRUE(has_line(out, "  not in the required range."));
    EXPECT_TRUE(has_line(out, " (See the earlier message(s) referring to \"test that updated value\".)"));
}

struct newton_case {
    char newtan;
    std::int32_t newtca_before;
    bool follows;
    std::int32_t newtca_after;
};

// The end of a step counts the Newton corrections down: a correction step
// ('n') uses one up; another follows while some remain.
TEST_F(RunEndReports, NewtonCorrectionsAreCountedDown) {
    const std::vector<newton_case> cases{
        {'c', 2, true, 2},   // an ordinary step that chose two corrections
        {'n', 2, true, 1},   // the first of them done
        {'n', 1, false, 0},  // the last one done
        {'u', 0, false, 0},  // no correction chosen
    };
    for (const auto& c : cases) {
        std::int32_t newtca = c.newtca_before;
        EXPECT_EQ(driver::newton_correction_follows(c.newtan, newtca), c.follows) << c.newtan << c.newtca_before;
        EXPECT_EQ(newtca, c.newtca_after) << c.newtan << c.newtca_before;
    }
}

TEST_F(RunEndReports, ACorrectionStepWithNoneLeftIsAProgramError) {
    const auto out = run_capture::capture([] {
        std::int32_t newtca = 0;
        driver::newton_correction_follows('n', newtca);
    });
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_NE(out.end->message.find("E-Expect NEWTCA > 0"), std::string::npos) << out.end->message;
}

// Memory that the system refuses anywhere in the run ends it as a user
// error that says so, not as an internal program error.
TEST_F(RunEndReports, MemoryTheSystemRefusesIsAUserError) {
    int code = -1;
    const auto out = run_capture::capture([&] {
        std::string name = "prog";
        char* argv[] = {name.data(), nullptr};
        code = driver::program_main(1, argv, []() -> std::unique_ptr<model::model_procedures> {
            throw std::bad_alloc();
        });
    });
    EXPECT_EQ(code, 1);
    const auto said = [&](const std::string& text) {
        return std::any_of(out.terminal.begin(), out.terminal.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // Nothing has run yet: no routine to name.
    EXPECT_TRUE(said("%% Unable to allocate sufficient memory."));
    EXPECT_TRUE(said("(E-Insufficient memory for this run)"));
    EXPECT_FALSE(said("Internal error"));
}

}  // namespace run_end_reports_test
