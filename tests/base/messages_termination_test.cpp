/*
 * Checks how a run ends: which errors a context passes over, what happens to open files, which
 * reports are written, and the exit code and message that result. Each test prepares contexts,
 * hooks and fake units, then runs an action that calls error_stop or zvstop. The fixture keeps the
 * printed lines, and end holds the stop if there was one; an empty end means that control came
 * back to the caller. The fake units record what was kept, deleted and written, so the order of
 * closing can be checked without real files. Loops over cases reset the run first, since a stop
 * leaves global state behind.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfenv>
#include <cstdio>
#include <string>
#include <vector>

#include "base/arith.h"
#include "base/output.h"
#include "base/registry.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "messages_fixture.h"
#include "run_capture.h"

namespace {

using Lines = std::vector<std::string>;
using messages_fixture::FakeUnits;

// Adds the printed lines of the latest action to the base fixture. Each call of run replaces them,
// so printed answers for the last action only.
class EndOfRun : public messages_fixture::EndOfRunTest {
protected:
    Lines terminal;

    void run(const std::function<void()>& action) { terminal = run_capture::split_lines(run_captured(action)); }
    bool printed(const std::string& line) const {
        return std::find(terminal.begin(), terminal.end(), line) != terminal.end();
    }
};

TEST_F(EndOfRun, SingularLhsContextPassesOverOnlyUserErrorsAboutTheLhs) {
    struct Case {
        const char* message;
        int kind;
        bool passed_over;
        int status;
    };
    // Both the kind and the text count: the same message is passed over as a user error but stops
    // the run with status 4 as a program error, and a user error on another subject stops it with
    // status 1.
    const Case cases[] = {
        {"E-Singular LHS matrix", base::user_err_id, true, 0},
        {"E-Singular LHS matrix", base::prog_err_id, false, 4},
        {"E-Bad shock file", base::user_err_id, false, 1},
    };
    for (const Case& c : cases) {
        run_capture::reset_run();
        base::reset_termination();
        // The guard lives for one pass of the loop, so the tag is also active for the later error
        // below.
        base::ErrorContext guard("kyjweqb1_sing");
        run([&] { base::error_stop("KYLUSOLVE", c.message, c.kind); });
        EXPECT_EQ(!end, c.passed_over) << c.message << c.kind;
        if (c.passed_over) {
            // The routine named is KYSIM, to which control returns, and not KYLUSOLVE, which was
            // passed to error_stop.
            EXPECT_EQ(terminal, (Lines{" ", " (ERROR RETURN FROM ROUTINE:KYSIM)", " (E-Singular LHS matrix)"}));
            // The stop switch is clear again: a later error is reported.
            bool stopping = true;
            // Starts as true so that false can only come from the call.
            base::zvistp(stopping);
            EXPECT_FALSE(stopping);
            // The context is still active, but this message is not about the LHS, so it ends the
            // run.
            run([] { base::error_stop("KYNEXT", "E-Later error", base::user_err_id); });
            ASSERT_TRUE(end);
            EXPECT_EQ(end->message, "E-Later error");
        } else {
            ASSERT_TRUE(end);
            EXPECT_EQ(end->exit_code, c.status);
        }
    }
}

TEST_F(EndOfRun, ServantReportsToItsMasterAndStillPassesOverAnLhsError) {
    Lines stop_file;
    base::servant_hooks hooks;
    hooks.isslave = [] { return true; };
    hooks.kycmsf = [&stop_file](std::string_view reason, std::string_view message, std::string&) {
        stop_file = {std::string(reason), std::string(message)};
    };
    base::set_servant_hooks(hooks);
    // Both contexts are needed: the first makes the stop report to the master, the second passes
    // the error over afterwards.
    base::ErrorContext slave("IsSlave");
    base::ErrorContext sing("kyjweqb1_sing");
    run([] { base::error_stop("KYLUSOLVE", "Singular LHS", base::user_err_id); });
    EXPECT_FALSE(end);
    // The message was given without its prefix; the hook receives it with "E-" in front.
    EXPECT_EQ(stop_file, (Lines{"fatal", "E-Singular LHS"}));
}

TEST_F(EndOfRun, ClosureOnlyErrorsArePassedOverButTheRunFails) {
    {
        base::ErrorContext guard("kyjwen1clos");
        run([] { base::error_stop("KYCLOS", "E-Variable xq is exogenous twice", base::user_err_id); });
        EXPECT_FALSE(end);
        EXPECT_TRUE(printed("  %% Since you have \"simulation = closure-only ;\" in your Command file,"));
    }
    EXPECT_EQ(base::errors_passed_over(), 1);
    // An empty message normally means success, but the error counted above turns this end into
    // status 1.
    run([] { base::zvstop(""); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 1);
    EXPECT_TRUE(printed("  (The program terminated with an error.)"));
    EXPECT_FALSE(printed("  (The program has completed without error.)"));
}

TEST_F(EndOfRun, RegisteredFilesAreKeptOrDeletedByTheirAction) {
    std::string errmes(70, ' ');
    open_file(20, "work.w5k", "delete");
    open_file(21, "results.sl4", "keep");
    open_file(22, "run.log", "keep");
    // Makes unit 22 the LOG file. It is registered like the others, yet it must be closed after
    // them because the end of the run still writes to it.
    base::zvslog(true, 22, "b", errmes);
    run([] { base::error_stop("KYTEST", "E-Failed", base::user_err_id); });
    ASSERT_TRUE(end);
    EXPECT_EQ(units.deleted, (Lines{"work.w5k"}));
    // The LOG file is closed last, after its final lines.
    EXPECT_EQ(units.kept, (Lines{"results.sl4", "run.log"}));
    const Lines& log = units.closed_lines.at("run.log");
    ASSERT_GE(log.size(), 2u);
    // A blank line comes before the closing line. The time in that line varies, so only its
    // beginning is compared: rfind with position 0 finds the text only at the start.
    EXPECT_EQ(log[log.size() - 2], "");
    EXPECT_EQ(log.back().rfind(" This run ended at ", 0), 0u);
    EXPECT_TRUE(base::registered_files().empty());

    // At a normal end every registered file is kept.
    units.deleted.clear();
    units.kept.clear();
    run_capture::reset_run();
    open_file(30, "scratch.w5k", "delete");
    run([] { base::zvstop(""); });
    // The action "delete" applies at an error; at a normal end the same registration keeps the
    // file.
    EXPECT_EQ(units.kept, (Lines{"scratch.w5k"}));
    EXPECT_TRUE(units.deleted.empty());
}

TEST_F(EndOfRun, FilesToDeleteOnSuccessOrOnError) {
    struct Case {
        const char* message;
        Lines deleted;
        Lines kept;
    };
    // "so" asks for deletion on success and "se" on error. Each end therefore deletes one of the
    // two files and keeps the other.
    const Case cases[] = {{"", {"ok.del"}, {"err.del"}}, {"E-Failed", {"err.del"}, {"ok.del"}}};
    for (const Case& c : cases) {
        run_capture::reset_run();
        units.deleted.clear();
        units.kept.clear();
        std::string errmes(70, ' ');
        // The files are put straight into the fake units and not into the registry, so what
        // happens to them comes from zvdfro alone.
        units.open[40] = FakeUnits::File{"ok.del", {}, 0};
        units.open[41] = FakeUnits::File{"err.del", {}, 0};
        bool on = true;
        int u = 40;
        std::string name = "ok.del";
        base::zvdfro("so", on, u, name, errmes);
        u = 41;
        name = "err.del";
        base::zvdfro("se", on, u, name, errmes);
        run([&] { base::zvstop(c.message); });
        EXPECT_EQ(units.deleted, c.deleted) << c.message;
        EXPECT_EQ(units.kept, c.kept) << c.message;
    }
    // The printed lines are those of the last case, the one that ended with an error.
    EXPECT_TRUE(printed(" (Ran with error so deleting specified file)"));
}

TEST_F(EndOfRun, RunReportAndServantFinishedFile) {
    units.open[50] = FakeUnits::File{"run.rpt", {}, 0};
    base::zvsrpt(true, 50);
    base::zvbas1_variables.programfullpathnameknown = true;
    base::zvbas1_variables.programfullpathname = "/opt/brantel/brantel_old";
    base::servant_hooks hooks;
    hooks.isslave = [] { return true; };
    hooks.thisslavefinishedfile = [] { return std::string("/run/serv1/servant-finished.ms0"); };
    base::set_servant_hooks(hooks);
    run([] { base::zvstop("E-Failed"); });
    ASSERT_TRUE(end);
    // Facts that were not made known are reported as such: the current directory has only a "no"
    // and no line with a path.
    const Lines report = {
        "TotalElapsedSeconds = 0",
        "Full path name of EXE known = yes",
        "Full path name of EXE = /opt/brantel/brantel_old",
        "Current directory known = no",
        "Internal error = no",
        "Status = error",
        "Error = E-Failed",
    };
    EXPECT_EQ(units.closed_lines.at("run.rpt"), report);
    EXPECT_EQ(units.closed_lines.at("/run/serv1/servant-finished.ms0"), (Lines{"Finished"}));

    // A finished file that cannot be opened fails a run that had succeeded.
    run_capture::reset_run();
    // The hooks are set again after the reset, so that this second run is a servant as well.
    base::set_servant_hooks(hooks);
    units.refused.insert("/run/serv1/servant-finished.ms0");
    run([] { base::zvstop(""); });
    ASSERT_TRUE(end);
    // The message was empty, which would have been a success; the refused file alone makes the
    // status 1.
    EXPECT_EQ(end->exit_code, 1);
    EXPECT_EQ(end->message, "E-Could not open Servant Finished file");
}

// A master's servants are stopped at its fatal error while its files are
// still open; an error met there is reported and the end goes on.
TEST_F(EndOfRun, MasterStopHookRunsBeforeAnyFileCloses) {
    struct hook_case {
        bool hook_fails;
    };
    for (const hook_case c : {hook_case{false}, hook_case{true}}) {
        run_capture::reset_run();
        base::set_file_layer_hooks(units.hooks());
        units.open[60] = FakeUnits::File{"a.har", {}, 0};
        base::add_file_handle(60, "created", "keep", "a.har");
        std::vector<bool> open_at_call;
        // Notes whether unit 60 is still open at the moment of the call. In the second case the
        // hook then fails itself, which is an error inside a stop already under way: the first
        // message and status must survive it.
        base::set_master_stop_hook([&open_at_call, this, c] {
            open_at_call.push_back(units.open.count(60) != 0);
            if (c.hook_fails) base::error_stop("KYSTOP", "E-Could not stop a servant", base::user_err_id);
        });
        run([] { base::error_stop("KYTEST", "E-First error", base::user_err_id); });
        // The hook refers to open_at_call, so it has to be removed before that vector goes out of
        // scope at the end of this pass.
        base::set_master_stop_hook(nullptr);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->exit_code, 1);
        EXPECT_EQ(end->message, "E-First error");
        ASSERT_FALSE(open_at_call.empty());
        // The first call counts, as it must come before the file is closed.
        EXPECT_TRUE(open_at_call.front());
        EXPECT_EQ(units.open.count(60), 0U);
    }
}

TEST_F(EndOfRun, AnErrorWhileStoppingIsReportedOnceAndTheStopFinishes) {
    int closes = 0;
    base::file_layer_hooks h = units.hooks();
    // Closing fails each time, and the failure itself calls error_stop. Without a guard against
    // such nested stops, closing and stopping would call each other without end; the limit of 3
    // calls below shows that they do not.
    h.clfile = [&closes](int, std::string_view, std::string&) {
        ++closes;
        base::error_stop("CLFILE", "E-Cannot close the file", base::user_err_id);
    };
    base::set_file_layer_hooks(h);
    units.open[60] = FakeUnits::File{"a.har", {}, 0};
    base::add_file_handle(60, "created", "keep", "a.har");
    run([] { base::error_stop("KYTEST", "E-First error", base::user_err_id); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 1);
    EXPECT_LE(closes, 3);
    EXPECT_TRUE(printed(" (E-Cannot close the file)"));
}

TEST_F(EndOfRun, ReportsByErrorKind) {
    int infun = 70;
    units.open[infun] = FakeUnits::File{"sj.inf", {}, 0};
    // Gives the stop a second place for its report. The fatal-error notice of 14 lines must arrive
    // in that file as well as on the terminal.
    base::set_information_unit_source([infun] { return infun; });
    run([] { base::error_stop("KYTEST", "E-Unexpected state", base::prog_err_id); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 4);
    EXPECT_TRUE(printed("   A fatal error has occurred while running this program."));
    EXPECT_EQ(units.open.at(infun).lines.size(), 14u);

    run_capture::reset_run();
    // For a read error the last two arguments are the status and the unit. Both reach the text:
    // unit 12 by its number, status 5008 by its library wording.
    run([] { base::error_stop("KYREAD", "E-Read error", base::read_err_id, 5008, 12); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 1);
    EXPECT_TRUE(printed("   **STOP since error during read from unit number 12."));
    EXPECT_TRUE(printed(" Tried to read past end-of-file record"));
}

TEST_F(EndOfRun, PendingArithmeticProblem) {
    struct Case {
        bool fatal;
        const char* message;
        const char* final_message;
        int status;
    };
    // The switch decides between "E-" with status 1 and "W-" with status 0 when there was a
    // message. An empty message stays empty, with status 0, even where the switch is on; the
    // overflow is still printed.
    const Case cases[] = {
        {true, "W-Something", "E-Arithmetic problem", 1},
        {false, "W-Something", "W-Arithmetic problem", 0},
        {true, "", "", 0},
    };
    for (const Case& c : cases) {
        run_capture::reset_run();
        base::zvbas1_variables.arithmeticproblemfatal = c.fatal;
        // Sets the overflow flag of the floating-point environment directly, in place of a
        // calculation that overflows.
        std::feraiseexcept(FE_OVERFLOW);
        run([&] { base::zvstop(c.message); });
        ASSERT_TRUE(end);
        EXPECT_EQ(end->message, c.final_message);
        EXPECT_EQ(end->exit_code, c.status);
        EXPECT_TRUE(printed(" arithmetic overflow"));
        // The end of the run clears the flag, so one case cannot leak into the next.
        EXPECT_EQ(std::fetestexcept(FE_OVERFLOW), 0);
    }
}

// A temporary LOG that was never settled is kept at an end the user needs it
// for (an error, or a message that named it) and deleted at every other end.
TEST_F(EndOfRun, UnsettledTemporaryLogIsKeptOnlyWhenTheUserNeedsIt) {
    struct Case {
        const char* what;
        bool named;
        bool error;
        const char* message;
        bool kept;
    };
    // Either an error or a message that named the LOG is enough to keep it. A warning counts as a
    // success here, so the third case deletes the file.
    const Case cases[] = {
        {"error before the LOG was settled", false, true, "E-Error in command file input", true},
        {"success", false, false, "", false},
        {"success with a warning", false, false, "W-Have been arithmetic problems", false},
        {"success after a message named it", true, false, "", true},
        {"error after a message named it", true, true, "E-Error in command file input", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run_capture::reset_run();
        base::reset_termination();
        base::reset_tlog();
        // Starts with no open units and no records; the file has the same name in each case, so
        // old records could be taken for new ones.
        units = FakeUnits{};
        base::set_file_layer_hooks(units.hooks());
        std::string errmes(70, ' ');
        run([&] {
            base::zvtlog("P", errmes);
            // The line is written while the LOG is still temporary, and it must be found in the
            // kept file below.
            base::zv_to_out_1("t", 0, base::str(" %% Unknown keyword 'foo'"));
        });
        // Without a pending LOG the rest of the case would prove nothing, so the test stops here.
        ASSERT_TRUE(base::temporary_log_pending());
        if (c.named) base::note_file_named(base::temporary_log_unit());
        run([&] {
            if (c.error) {
                base::error_stop("KYRCMF", c.message, base::user_err_id);
            } else {
                base::zvstop(c.message);
            }
        });
        ASSERT_TRUE(end);
        EXPECT_TRUE(units.open.empty());
        EXPECT_FALSE(base::temporary_log_pending());
        if (c.kept) {
            // The lines are looked up by this name next, so a wrong list has to end the test
            // first.
            ASSERT_EQ(units.kept, (Lines{"zvxx1.log"}));
            EXPECT_TRUE(units.deleted.empty());
            const Lines& lines = units.closed_lines.at("zvxx1.log");
            EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.find("%% Unknown keyword 'foo'") != l.npos; }),
                      lines.end());
            // Finished like a real LOG file.
            EXPECT_EQ(lines.back().rfind(" This run ended ", 0), 0u) << lines.back();
        } else {
            EXPECT_EQ(units.deleted, (Lines{"zvxx1.log"}));
            EXPECT_TRUE(units.kept.empty());
        }
    }
}

// Another file named to the user does not keep the temporary LOG.
TEST_F(EndOfRun, NamingAnotherFileDoesNotKeepTheTemporaryLog) {
    std::string errmes(70, ' ');
    run([&] { base::zvtlog("P", errmes); });
    // The next unit number stands for some other file, so the check is on the unit and not on
    // whether any file was named.
    base::note_file_named(base::temporary_log_unit() + 1);
    run([] { base::zvstop(""); });
    EXPECT_EQ(units.deleted, (Lines{"zvxx1.log"}));
}

TEST_F(EndOfRun, FailedFileOperationsFailTheRun) {
    base::file_layer_hooks h = units.hooks();
    // The check answers with a message, and a message at a normal end takes the place of the empty
    // one and gives status 1.
    h.end_of_run_file_check = [] { return std::string("E-File operations failed"); };
    base::set_file_layer_hooks(h);
    run([] { base::zvstop(""); });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->exit_code, 1);
    EXPECT_EQ(end->message, "E-File operations failed");
}

// Standard output on a full device: the run must not end with status 0.
TEST_F(EndOfRun, FailedWriteToTheTerminalIsAnError) {
    // Text still in the buffer would be copied by fork and could then be written by both
    // processes.
    std::fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // On Linux each write to /dev/full fails for lack of space. Only the child's output is
        // redirected, so the test program can still report; 99 marks a failed setup and cannot be
        // confused with the expected 1.
        if (std::freopen("/dev/full", "w", stdout) == nullptr) _exit(99);
        // Without a buffer the write fails at once, inside the call that prints, and not at a
        // later flush.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        std::freopen("/dev/null", "w", stderr);
        int status = 0;
        try {
            base::zv_to_out_1("t", 0, base::str("hello"));
            base::zvstop("");
        } catch (const base::RunEnd& e) {
            status = e.exit_code;
        }
        // Leaves at once, so that the child does not go on into the remaining tests or run the
        // parent's exit handlers. If no stop was thrown, status is still 0 and the parent's check
        // fails.
        _exit(status);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // The exit status has a meaning only if the child exited by itself and was not ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 1);
}

}  // namespace
