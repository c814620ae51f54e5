// A SIGINT or SIGTERM noted by the handler ends the run at the next routine
// entry, through the fatal-error path: files tidied by their actions, the
// message, exit status 1; never passed over, never thrown out of a deferred
// scope, and never lost when it comes as a good run begins its end; one that
// comes while a stop is under way adds nothing to it.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/registry.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "messages_fixture.h"
#include "platform/interrupts.h"
#include "run_capture.h"

namespace {

// A library routine: its entry is a safe point.
int routine_calls = 0;
void some_routine() {
    BRANTEL_CALLINFO("SOMEROUTINE");
    ++routine_calls;
}

class InterruptedRun : public messages_fixture::EndOfRunTest {
protected:
    std::string terminal;
    std::string errors;

    void SetUp() override {
        EndOfRunTest::SetUp();
        platform::take_pending_interrupt();
        routine_calls = 0;
    }
    void TearDown() override {
        platform::take_pending_interrupt();
        EndOfRunTest::TearDown();
    }
    void run(const std::function<void()>& action) { terminal = run_captured(action, &errors); }
};

TEST_F(InterruptedRun, EndsAtTheNextRoutineEntryAsAFatalError) {
    struct Case {
        int signal_number;
        const char* context;  // an active error-handling context, or ""
    };
    const Case cases[] = {
        {SIGTERM, ""},
        {SIGINT, ""},
        // The closure-only context passes every error over, but not this one.
        {SIGINT, "kyjwen1clos"},
    };
    for (const Case& c : cases) {
        const std::string name = platform::signal_name(c.signal_number);
        SCOPED_TRACE(name + " " + c.context);
        TearDown();
        SetUp();
        units.deleted.clear();
        units.kept.clear();
        open_file(61, "work.tmp", "delete");
        open_file(62, "results.har", "keep");
        std::optional<base::ErrorContext> context;
        if (*c.context != '\0') context.emplace(c.context);
        run([&] {
            some_routine();  // nothing pending: runs
            platform::simulate_interrupt(c.signal_number);
            some_routine();  // the stop comes before the routine runs
            some_routine();
        });
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exit_code, 1);
        EXPECT_EQ(end->message, "E-Run interrupted by signal " + name);
        EXPECT_EQ(routine_calls, 1);
        EXPECT_NE(terminal.find(" %% The run has been interrupted by " + name + "."), std::string::npos) << terminal;
        EXPECT_NE(terminal.find("(ERROR RETURN FROM ROUTINE:"), std::string::npos) << terminal;
        EXPECT_NE(terminal.find(" (The program terminated with an error.)"), std::string::npos) << terminal;
        EXPECT_EQ(units.deleted, std::vector<std::string>{"work.tmp"});
        EXPECT_EQ(units.kept, std::vector<std::string>{"results.har"});
        EXPECT_EQ(platform::pending_interrupt(), 0);
    }
}

TEST_F(InterruptedRun, WaitsWhileDeferredAndActsAtTheFirstEntryAfter) {
    run([&] {
        platform::simulate_interrupt(SIGTERM);
        {
            const base::interrupts_deferred deferred;
            some_routine();  // a destructor's call: no exception may leave it
            some_routine();
        }
        some_routine();
    });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exit_code, 1);
    EXPECT_EQ(routine_calls, 2);
}

// A signal when a good run begins its end: the tidy-up goes on to its end,
// and the run ends as interrupted, never as a success.
TEST_F(InterruptedRun, ASignalAtTheEndOfAGoodRunMakesItFail) {
    open_file(62, "results.har", "keep");
    run([&] {
        platform::simulate_interrupt(SIGINT);
        base::zvstop("");
    });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exit_code, 1);
    EXPECT_EQ(end->message, "E-Run interrupted by signal SIGINT");
    EXPECT_NE(terminal.find(" %% The run has been interrupted by SIGINT."), std::string::npos) << terminal;
    EXPECT_NE(terminal.find(" (The program terminated with an error.)"), std::string::npos) << terminal;
    EXPECT_EQ(units.kept, std::vector<std::string>{"results.har"});
}

// A signal that comes while a stop tidies up and prints its lines adds
// nothing: the stop's message and exit status stand, and nothing is written
// after its lines.
TEST_F(InterruptedRun, ASignalDuringAStopAddsNothing) {
    struct Case {
        int kind;
        int exit_code;
    };
    const Case cases[] = {{base::user_err_id, 1}, {base::prog_err_id, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        base::set_stop_tidy_hook([](std::string_view) { platform::simulate_interrupt(SIGTERM); });
        run([&] { base::error_stop("SOMEROUTINE", "E-Something went wrong", c.kind); });
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exit_code, c.exit_code);
        EXPECT_EQ(end->message, "E-Something went wrong");
        EXPECT_EQ(terminal.find("interrupted"), std::string::npos) << terminal;
        EXPECT_EQ(errors.find("interrupted"), std::string::npos) << errors;
        EXPECT_EQ(platform::pending_interrupt(), 0);
    }
}

// Whether the signal comes at a routine's entry or as the end of a good run
// begins, the stop says once, before its verdict, which outputs were
// complete when it came.
TEST_F(InterruptedRun, TheStopSaysOnceWhichOutputsWereComplete) {
    struct Case {
        const char* name;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"at a routine's entry", [] { some_routine(); }},
        {"as the end begins", [] { base::zvstop(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        base::file_layer_hooks hooks = units.hooks();
        int said = 0;
        hooks.say_complete_outputs = [&said] {
            ++said;
            base::say(" [complete outputs]");
        };
        base::set_file_layer_hooks(hooks);
        run([&] {
            platform::simulate_interrupt(SIGTERM);
            c.action();
        });
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exit_code, 1);
        EXPECT_EQ(said, 1);
        const std::size_t signal = terminal.find(" %% The run has been interrupted by SIGTERM.");
        const std::size_t outputs = terminal.find(" [complete outputs]");
        const std::size_t verdict = terminal.find(" (The program terminated with an error.)");
        ASSERT_NE(outputs, std::string::npos) << terminal;
        EXPECT_LT(signal, outputs) << terminal;
        EXPECT_LT(outputs, verdict) << terminal;
    }
}

}  // namespace
