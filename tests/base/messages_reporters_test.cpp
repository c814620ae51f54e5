/*
 * Checks the routines that put an error into words: allocation and memory failures, library status
 * texts, read errors, units without a file, coded error values and internal comparisons. Most of
 * them print to the terminal and fill the errmes buffer, and some also stop the run, so the tests
 * look at all three results. Facts about a unit come from file-layer hooks that a test installs
 * first and the fixture removes again. Where one test provokes several stops, it mostly resets the
 * run between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "run_capture.h"

namespace {

using run_capture::capture;
using run_capture::Captured;
using Lines = std::vector<std::string>;

class Reporters : public run_capture::RunTest {
protected:
    void TearDown() override {
        base::reset_file_layer_hooks();
        RunTest::TearDown();
    }
};

TEST_F(Reporters, AllocationStatusChoosesTheWording) {
    std::string errmes(70, ' ');
    Captured out = capture([&] { base::zvaerr(5014, errmes); });
    // Status 5014 has a wording of its own, while 41 below falls under the general text about
    // memory.
    EXPECT_EQ(out.terminal, (Lines{" ", "  %% Trying to allocate something already allocated.", "  (IOSTAT value is 5014.)"}));
    EXPECT_EQ(base::trim_right(errmes), "E-Trying to allocate something already allocated");

    out = capture([&] { base::zvaerr(41, errmes); });
    EXPECT_EQ(out.terminal[1], "  %% Unable to allocate sufficient memory.");
    EXPECT_EQ(base::trim_right(errmes), "E-Insufficient memory");

    out = capture([&] { base::zvderr(2, errmes); });
    // Status 2 only fills the message and lets the caller go on; status 1 below is taken as a
    // program error and stops the run with exit code 4.
    EXPECT_FALSE(out.end);
    EXPECT_EQ(base::trim_right(errmes), "E-Deallocation error");

    out = capture([&] { base::zvderr(1, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-Trying to deallocate something not allocated");
}

// Memory that ran out names what it was for and, when known, how much; the
// stop's explanation says so, and never takes the wording of an array
// already allocated.
TEST_F(Reporters, MemoryThatRanOutNamesWhatAndHowMuch) {
    struct Case {
        std::int64_t bytes;
        Lines lines;
    };
    // A negative size means that the amount is not known, so the line about megabytes is left out.
    // A megabyte is 1048576 bytes here: 7800000 / 1048576 = 7.438..., printed as 7.44.
    const Case cases[] = {
        {7'800'000, {" ", "  %% Not enough memory for the names:", "   it needs 7.44 megabytes."}},
        {-1, {" ", "  %% Not enough memory for the names."}},
    };
    for (const Case& c : cases) {
        const Captured out = capture([&] { base::memory_ran_out("KYST", "the names", c.bytes); });
        ASSERT_TRUE(out.end) << c.bytes;
        EXPECT_EQ(out.end->exit_code, 1) << c.bytes;
        EXPECT_EQ(out.end->message, "E-Insufficient memory for the names") << c.bytes;
        ASSERT_GE(out.terminal.size(), c.lines.size()) << c.bytes;
        // Only the opening lines are compared, because the report of the stop itself follows them.
        EXPECT_EQ(Lines(out.terminal.begin(), out.terminal.begin() + static_cast<std::ptrdiff_t>(c.lines.size())),
                  c.lines)
            << c.bytes;
        EXPECT_TRUE(std::find(out.terminal.begin(), out.terminal.end(), "  %% Unable to allocate sufficient memory.") !=
                    out.terminal.end())
            << c.bytes;
        for (const std::string& line : out.terminal) EXPECT_EQ(line.find("already allocated"), std::string::npos) << line;
    }
}

// Memory that ran out ends the run, exit status 1, also where an
// error-handling context would pass another stop over (a closure-only
// closure, a singular LHS) or take it for its own (the reading of a
// statement's token cells): the routine that did not get its memory cannot
// go on.
TEST_F(Reporters, MemoryThatRanOutEndsTheRunInEveryErrorContext) {
    for (const char* tag : {"kyjwen1clos", "kyjweqb1_sing", "kyiertokens"}) {
        run_capture::reset_run();
        Captured out;
        {
            const base::ErrorContext context(tag);
            // The capture has to run inside the block, while the context is still active;
            // otherwise the test would say nothing about contexts.
            out = capture([] { base::memory_ran_out("KYEN", "the LHS work lists", 2'000); });
        }
        ASSERT_TRUE(out.end) << tag;
        EXPECT_EQ(out.end->exit_code, 1) << tag;
        EXPECT_EQ(out.end->message, "E-Insufficient memory for the LHS work lists") << tag;
        // The stop must not be counted as an error that a context let through.
        EXPECT_EQ(base::errors_passed_over(), 0) << tag;
        for (const std::string& line : out.terminal) EXPECT_EQ(line.find("will ignore"), std::string::npos) << line;
        // Clears the state of the finished stop so that the next tag starts from a run that has
        // not ended.
        base::reset_termination();
    }
}

TEST_F(Reporters, LibraryMessageIsTheSavedTextOnceThenTheStatusText) {
    Captured out = capture([] { base::zvtios(-1); });
    EXPECT_EQ(out.terminal, (Lines{" ", " %% I/O library error message is:", " end-of-file condition occurred", " "}));
    // Status 99 has no text, and with no saved message either, nothing is printed, not even the
    // heading.
    out = capture([] { base::zvtios(99); });
    EXPECT_TRUE(out.terminal.empty());

    // The message of a failed open is shown for the next report only: a later,
    // unrelated failure does not repeat it.
    base::zvbas1_variables.iomsgstring = "Cannot open file 'x.har': No such file or directory";
    // Status 99 is used again because it has no text of its own: whatever is printed must come
    // from the saved message. The first report uses that message up, so the second is empty.
    out = capture([] { base::zvtios(99); });
    EXPECT_EQ(out.terminal.at(2), " Cannot open file 'x.har': No such file or directory");
    out = capture([] { base::zvtios(99); });
    EXPECT_TRUE(out.terminal.empty());
}

TEST_F(Reporters, ReadErrorNamesTheUnitAndItsFile) {
    base::file_layer_hooks hooks;
    // Each hook answers with an optional value, so a hook can also say that it does not know. Here
    // all three answer, and the report shows both the description and the full name.
    hooks.unit_connected = [](int) { return std::optional<bool>(true); };
    hooks.unit_description = [](int) { return std::optional<std::string>("CMDFUN"); };
    hooks.unit_full_name = [](int) { return std::optional<std::string>("/tmp/run/sj.cmf"); };
    base::set_file_layer_hooks(hooks);
    std::string errmes(70, ' ');
    const Captured out = capture([&] { base::zvrerr(12, 5001, errmes); });
    const Lines expected = {
        " ",
        "   **STOP since error during read from unit number 12.",
        "      (IOSTAT value is 5001.)",
        "   [Unit is CMDFUN]",
        "   File is: /tmp/run/sj.cmf",
        " ",
        " ",
        " %% I/O library error message is:",
        " Tried formatted or unf read from opposite file type",
        " ",
    };
    EXPECT_EQ(out.terminal, expected);
    EXPECT_EQ(base::trim_right(errmes), "E-Read error");
}

TEST_F(Reporters, NoFileOnAUnit) {
    base::file_layer_hooks hooks;
    hooks.unit_connected = [](int) { return std::optional<bool>(false); };
    base::set_file_layer_hooks(hooks);
    // Starts as true so that the false checked below must have been set by the call.
    bool attached = true;
    std::string errmes(70, ' ');

    // With the second argument false the call only answers whether a file is attached. With true
    // it also reports, and the third argument chooses the form: "internal" puts the routine's name
    // in front, "fatal" does not.
    Captured out = capture([&] { base::zvflatun(33, false, "internal", attached, errmes); });
    EXPECT_FALSE(attached);
    EXPECT_TRUE(out.terminal.empty());

    out = capture([&] { base::zvflatun(33, true, "fatal", attached, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.terminal.front(), " [ %% There is no file connected to unit 33]");

    // While the run is stopping: reported, no second stop.
    run_capture::reset_run();
    base::set_file_layer_hooks(hooks);
    // Marks the run as already stopping. The same missing file is then only printed, and errmes
    // stays blank.
    base::zvsstp(true);
    errmes.assign(70, ' ');
    out = capture([&] { base::zvflatun(33, true, "internal", attached, errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_EQ(out.terminal, (Lines{" [ZVFLATUN. %% There is no file connected to unit 33]"}));
    EXPECT_EQ(base::trim_right(errmes), "");
}

TEST_F(Reporters, DecodingErrorCodes) {
    struct Case {
        const char* errval;
        const char* decoded;
    };
    // The number of values after the letter chooses the form: two give type and position, one
    // gives the type alone, and none leaves the text as it is.
    const Case cases[] = {{"E 1 110", "E--TYPE: 1  POSITION: 110"}, {"E 3", "E- TYPE: 3"}, {"E", "E"}};
    for (const Case& c : cases) {
        std::string errmes(70, ' ');
        base::dcdev(c.errval, errmes);
        EXPECT_EQ(base::trim_right(errmes), c.decoded);
    }
    std::string errmes = "unchanged";
    base::dcdev("", errmes);
    EXPECT_EQ(errmes, "unchanged");
    // A buffer shorter than the message takes it whole.
    std::string short_errmes(5, ' ');
    base::dcdev("E 1 110", short_errmes);
    EXPECT_EQ(short_errmes, "E--TYPE: 1  POSITION: 110");
}

TEST_F(Reporters, InternalChecksStopOnlyWhenTheyFail) {
    std::string errmes(70, ' ');
    // Equal values pass, so the rule checked is first <= second; 6 against 5 is the nearest
    // failure.
    Captured out = capture([&] { base::tstlei(5, 5, "E 1 110", errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_TRUE(out.terminal.empty());

    out = capture([&] { base::tstlei(6, 5, "E 1 110", errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E--TYPE: 1  POSITION: 110");
    EXPECT_EQ(out.terminal.at(1), "  %% One integer with value 6  should not have been greater than 5.");

    run_capture::reset_run();
    errmes.assign(70, ' ');
    out = capture([&] { base::tsteqi(3, 4, "E 2 7", errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E--TYPE: 2  POSITION: 7");

    // Texts of different lengths: a warning, but equal once trailing blanks go.
    run_capture::reset_run();
    errmes.assign(70, ' ');
    // The lengths 2 and 4 differ, which gives the warning, but the comparison ignores trailing
    // blanks and so the run goes on.
    out = capture([&] { base::tsteqc("AB", "AB  ", "E 1 9", errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_EQ(out.terminal, (Lines{"  %%WARNING in subroutine 'TSTEQC'", "   Unequal lengths 2 and 4."}));
    EXPECT_EQ(base::trim_right(errmes), "W-Warning in TSTEQC");
}

TEST_F(Reporters, ParameterCheckAndProgramErrorNotice) {
    std::string errmes(70, ' ');
    // The first number is the least value needed and the second the current one: 10 of 10 is
    // enough, 9 is not.
    Captured out = capture([&] { base::incpar(10, 10, "MMNZ", errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_TRUE(out.terminal.empty());

    out = capture([&] { base::incpar(10, 9, "MMNZ", errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.terminal.at(1), "  (Parameter problem with 'MMNZ'.)");
    EXPECT_EQ(out.terminal.at(2), "  (Current value is 9 but should be at least 10.)");

    run_capture::reset_run();
    // The notice also sets the switch for an internal error in the run state, so the caller need
    // not do it.
    out = capture([&] { base::zvpger(0, errmes); });
    EXPECT_TRUE(base::zvbas1_variables.zvinternalerroroccurred);
    ASSERT_EQ(out.terminal.size(), 14u);
    EXPECT_EQ(out.terminal[1], "   " + std::string(56, '%'));
    EXPECT_EQ(out.terminal[2], "   A fatal error has occurred while running this program.");
}

}  // namespace
