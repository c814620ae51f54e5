#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "run_capture.h"

namespace {

using run_capture::capture;
using run_capture::Captured;
using Lines = std::vector<std::string>;

// The last line of every run of these tests, which take no start stamp.
const std::string elapsed = "  Total elapsed time is: less than one second.";

class Termination : public run_capture::RunTest {};

TEST_F(Termination, ErrorStopPrintsTraceAndEndsWithError) {
    const Captured out = capture([] { base::error_stop("KYTEST", "Bad data", base::user_err_id); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-Bad data");
    const Lines expected = {
        " ",
        " (ERROR RETURN FROM ROUTINE:KYTEST)",
        " (E-Bad data)",
        " ",
        "  (The program terminated with an error.)",
        elapsed,
    };
    EXPECT_EQ(out.terminal, expected);
    bool stopping = false;
    base::zvistp(stopping);
    EXPECT_TRUE(stopping);
}

TEST_F(Termination, ErrorStopExitStatusFollowsKindAndMessage) {
    struct Case {
        const char* message;
        int kind;
        int status;
        const char* final_message;
    };
    const Case cases[] = {
        {"E-Unexpected value", base::prog_err_id, 4, "E-Unexpected value"},
        {"E2 Bad data", base::user_err_id, 2, "E2 Bad data"},
        {"E-Bad data", base::user_err_id, 1, "E-Bad data"},
        {"No E at the start", base::user_err_id, 1, "E-No E at the start"},
        {"  E-indented", base::user_err_id, 1, "E-E-indented"},
        {"W-warning level", base::read_err_id, 1, "E-W-warning level"},
        {"E-Insufficient memory", base::alloc_err_id, 1, "E-Insufficient memory"},
    };
    for (const Case& c : cases) {
        run_capture::reset_run();
        const Captured out = capture([&] { base::error_stop("TEST", c.message, c.kind); });
        ASSERT_TRUE(out.end) << c.message;
        EXPECT_EQ(out.end->exit_code, c.status) << c.message;
        EXPECT_EQ(out.end->message, c.final_message) << c.message;
    }
}

TEST_F(Termination, NonRecoverableInputReturnsOnlyInRecoveryMode) {
    Captured out = capture([] { base::error_stop("KYIN", "E-Bad answer", base::inp_non_recov_err_id); });
    EXPECT_FALSE(out.end);
    EXPECT_TRUE(out.terminal.empty());
    // The caller asks again, and a later error is reported as usual.
    bool stopping = true;
    base::zvistp(stopping);
    EXPECT_FALSE(stopping);

    base::zvsrec(false);
    out = capture([] { base::error_stop("KYIN", "E-Bad answer", base::inp_non_recov_err_id); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-Unexpected input in non-recovery mode");
}

TEST_F(Termination, RecoverableInputReturnsInRecoveryModeElseEndsWithTheCallersMessage) {
    struct Case {
        const char* name;
        int kind;
        bool recovery;
        bool closure_only;
        int status;                 // 0: error_stop returned
        const char* final_message;  // when the run ended
    };
    const Case cases[] = {
        {"recoverable, recovery mode", base::inp_recov_err_id, true, false, 0, ""},
        {"recoverable, batch", base::inp_recov_err_id, false, false, 1, "E-Closure not valid"},
        {"recoverable, batch, closure only", base::inp_recov_err_id, false, true, 0, ""},
        {"non-recoverable, batch", base::inp_non_recov_err_id, false, false, 1,
         "E-Unexpected input in non-recovery mode"},
    };
    for (const Case& c : cases) {
        run_capture::reset_run();
        base::zvsrec(c.recovery);
        Captured out;
        {
            std::optional<base::ErrorContext> closure_only;
            if (c.closure_only) closure_only.emplace("kyjwen1clos");
            out = capture([&] { base::error_stop("ENINI", "E-Closure not valid", c.kind); });
        }
        bool stopping = true;
        base::zvistp(stopping);
        if (c.status == 0) {
            EXPECT_FALSE(out.end) << c.name;
            EXPECT_FALSE(stopping) << c.name;
        } else {
            ASSERT_TRUE(out.end) << c.name;
            EXPECT_EQ(out.end->exit_code, c.status) << c.name;
            EXPECT_EQ(out.end->message, c.final_message) << c.name;
        }
        // An error passed over would make every later run of this process fail.
        base::reset_termination();
    }
}

TEST_F(Termination, ZvstopExitStatus) {
    struct Case {
        const char* message;
        bool internal_error;
        int status;
    };
    const Case cases[] = {
        {"", false, 0},          {"W-Something", false, 0}, {"E-Failed", false, 1},
        {"E2 Bad input", false, 2}, {"e-lower case", false, 0}, {"", true, 4},
        {"E2 Bad input", true, 4},
    };
    for (const Case& c : cases) {
        run_capture::reset_run();
        base::zvbas1_variables.zvinternalerroroccurred = c.internal_error;
        const Captured out = capture([&] { base::zvstop(c.message); });
        ASSERT_TRUE(out.end) << c.message;
        EXPECT_EQ(out.end->exit_code, c.status) << c.message;
    }
}

TEST_F(Termination, WarningSummary) {
    struct Case {
        const char* what;
        void (*count)();
        const char* message;
        Lines lines;
    };
    const Case cases[] = {
        {"no warning dictionary", [] {}, "",
         {" ", "  (The program has completed without error.)", elapsed}},
        {"only general, count 0", [] { base::zvwrn("st", 0); }, "",
         {" ", "  (The program has completed without error.)",
          "  (The program has completed without warnings.)", "  ", elapsed}},
        // A stop has not completed, with or without warnings.
        {"only general, count 0, error message", [] { base::zvwrn("st", 0); }, "E-Failed",
         {" ", "  (The program terminated with an error.)", elapsed}},
        {"counted warnings and a W- message",
         [] {
             base::zvwrn("st", 0);
             base::zvwrn("in", 1, "input");
             base::zvwrn("in", 1, "input");
         },
         "W-Something odd",
         {" ", "  (The program has completed without error.)", "  (There were 2 input warnings.)",
          "  (If you have a LOG file, search for '%%W' to see them.)", "  (The last was:",
          "   'Something odd')", elapsed}},
        {"one warning, error message",
         [] {
             base::zvwrn("st", 5);
             base::zvwrn("st", 1);
         },
         "E-Failed",
         {" ", "  (The program terminated with an error.)", "  (There was 1 general warning.)",
          "  (If you have a LOG file, search for '%%W' to see them.)", elapsed}},
    };
    for (const Case& c : cases) {
        run_capture::reset_run();
        c.count();
        const Captured out = capture([&] { base::zvstop(c.message); });
        EXPECT_EQ(out.terminal, c.lines) << c.what;
    }
}

TEST_F(Termination, LastWarningLineIsCutTo75Characters) {
    base::zvwrn("in", 1);
    const std::string message = std::string("W-").append(100, 'x');
    const Captured out = capture([&] { base::zvstop(message); });
    ASSERT_GE(out.terminal.size(), 2u);
    // One leading blank of the terminal and 75 characters of the line.
    EXPECT_EQ(out.terminal[out.terminal.size() - 2], std::string("   '").append(72, 'x'));
}

TEST_F(Termination, CountedArithmeticProblems) {
    struct Case {
        int found;
        bool fatal;
        Lines hint;
    };
    const Case cases[] = {
        {20, false,
         {" ", "  %%WARNING. There have been 20 arithmetic problems.",
          "  Search for \"arithmetic problem\" in your LOG file to see them."}},
        {21, false,
         {" ", "  %%WARNING. There have been 21 arithmetic problems.",
          "  Search for \"arithmetic problem\" in your LOG file", "   to see the first 20 of these."}},
        {5, true, {}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        run_capture::reset_run();
        base::zvbas1_variables.numberarithmeticproblemsfound = c.found;
        base::zvbas1_variables.arithmeticproblemfatal = c.fatal;
        const Captured out = capture([] { base::zvstop(""); });
        ASSERT_TRUE(out.end);
        const Lines head(out.terminal.begin(),
                         out.terminal.begin() + static_cast<long>(std::min(out.terminal.size(), c.hint.size())));
        EXPECT_EQ(head, c.hint) << c.found;
        const bool counted = !c.hint.empty();
        EXPECT_EQ(out.end->message, counted ? "W-Have been arithmetic problems" : "") << c.found;
        EXPECT_EQ(out.end->exit_code, 0);
        if (counted) {
            EXPECT_NE(std::find(out.terminal.begin(), out.terminal.end(), "  (There was 1 general warning.)"),
                      out.terminal.end());
        }
    }
}

TEST_F(Termination, ArithmeticProblemsDoNotTurnAnErrorIntoAWarning) {
    base::zvbas1_variables.numberarithmeticproblemsfound = 3;
    const Captured out = capture([] { base::zvstop("E-Failed"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Failed");
    EXPECT_EQ(out.end->exit_code, 1);
}

TEST_F(Termination, DuplicateHeadersWarnedAtTheEnd) {
    std::string errmes(70, ' ');
    char policy = 'w';
    char occurred = 'y';
    int unit = 0;
    base::zvdphs('s', policy, occurred, unit, errmes);
    const Captured out = capture([] { base::zvstop(""); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 0);
    EXPECT_EQ(out.end->message, "W-Have been duplicate headers");
    const Lines head(out.terminal.begin(), out.terminal.begin() + 4);
    EXPECT_EQ(head, Lines({" ", " %%WARNING. There have been duplicate headers on at least one file.",
                           " See the LOG file (if is one) for details.", " "}));
}

TEST_F(Termination, LogOnlyRunShowsSummaryOnTerminalUnlessSilent) {
    std::string errmes(70, ' ');
    base::zvslog(true, 9, "l", errmes);
    Captured out = capture([] { base::zvstop(""); });
    EXPECT_EQ(out.terminal, Lines({" ", "  (The program has completed without error.)", elapsed}));
    // The LOG file gets the summary and its last lines, then is switched off.
    ASSERT_EQ(out.units.size(), 5U);
    EXPECT_EQ(out.units[3], run_capture::UnitLine(9, ""));
    EXPECT_EQ(out.units[4].second.rfind(" This run ended at ", 0), 0U);
    EXPECT_EQ(base::zvrun.zvrcon[18], 'n');

    run_capture::reset_run();
    base::zvslog(true, 9, "l", errmes);
    base::zvssil(true);
    out = capture([] { base::zvstop(""); });
    EXPECT_TRUE(out.terminal.empty());
    EXPECT_EQ(out.units.size(), 5U);
}

TEST_F(Termination, UnknownWarningActionIsAnInternalError) {
    const Captured out = capture([] { base::zvwrn("xx", 1); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    ASSERT_FALSE(out.terminal.empty());
    EXPECT_EQ(out.terminal.front(), " Unknown argumnet in ZVWRN for action: xx");
}

TEST_F(Termination, ErrorReturnTraceLines) {
    const std::string name48(48, 'N');
    const std::string name49(49, 'N');
    struct Case {
        const char* what;
        std::function<void()> action;
        Lines lines;
    };
    const Case cases[] = {
        {"peret fills the record", [&] { base::peret(name48); },
         {"   (ERROR RETURN FROM ROUTINE: " + name48 + ")"}},
        {"peret too long", [&] { base::peret(name49); }, {"  **ERROR during internal write in PERET."}},
        {"peretm with a message", [] { base::peretm("ZVREC", "E-Bad   "); },
         {" ", "   (ERROR RETURN FROM ROUTINE: ZVREC)", "   (E-Bad)"}},
        {"peretm with a blank message", [] { base::peretm("ZVREC", "    "); },
         {" ", "   (ERROR RETURN FROM ROUTINE: ZVREC)", "   ( )"}},
        {"peretm name too long", [&] { base::peretm(name49, "E-x"); },
         {" ", "  **ERROR during internal write in PERETM."}},
        {"peretm message too long", [] { base::peretm("ZVREC", std::string(80, 'E')); },
         {" ", "   (ERROR RETURN FROM ROUTINE: ZVREC)", "  **ERROR during internal write in PERETM."}},
    };
    for (const Case& c : cases) {
        const Captured out = capture(c.action);
        EXPECT_EQ(out.terminal, c.lines) << c.what;
    }
}

}  // namespace
