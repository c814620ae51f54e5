// Background jobs: started with an argument vector (never a shell) and asked
// whether they have ended, with their exit status.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace {

// Long enough for any job of these tests to end; the query returns as soon as
// it has.
constexpr std::int32_t launch_bound_ms = 60000;

struct launch_case {
    const char* program;
    std::vector<std::string> arguments;
    std::int32_t exitcode;
};

TEST(LaunchJob, EndedJobsGiveTheirExitStatus) {
    const std::vector<launch_case> cases = {
        {"/bin/true", {}, 0},
        {"/bin/false", {}, 1},
        // Standard input is the null device: cat sees its end at once.
        {"/bin/cat", {}, 0},
        {"/bin/sleep", {"not-a-number"}, 1},
    };
    for (const launch_case& c : cases) {
        SCOPED_TRACE(c.program);
        std::int32_t thread = -5, process = 0;
        ASSERT_EQ(platform::zvlaunchjob(c.program, c.arguments, "", 7, thread, process), 0);
        EXPECT_EQ(thread, 0);
        EXPECT_GT(process, 0);
        std::int32_t exitcode = -7;
        std::string errmes;
        ASSERT_EQ(platform::zvisjobdone(thread, process, launch_bound_ms, exitcode, errmes), 1);
        EXPECT_EQ(exitcode, c.exitcode);
        // Reaped already: asked again, the same answer.
        exitcode = -7;
        EXPECT_EQ(platform::zvisjobdone(thread, process, 0, exitcode, errmes), 1);
        EXPECT_EQ(exitcode, c.exitcode);
    }
}

TEST(LaunchJob, KilledJobIsRunningUntilKilledThenEndedBySignal) {
    std::int32_t thread = 0, process = 0;
    ASSERT_EQ(platform::zvlaunchjob("/bin/sleep", {"600"}, "", 7, thread, process), 0);
    std::int32_t exitcode = -7;
    std::string errmes;
    EXPECT_EQ(platform::zvisjobdone(thread, process, 0, exitcode, errmes), 0);
    EXPECT_EQ(platform::zvisjobdone(thread, process, 50, exitcode, errmes), 0);
    ASSERT_EQ(::kill(process, SIGKILL), 0);
    ASSERT_EQ(platform::zvisjobdone(thread, process, launch_bound_ms, exitcode, errmes), 1);
    EXPECT_EQ(exitcode, 128 + SIGKILL);
}

TEST(LaunchJob, EndingAJobAsksThenForces) {
    struct end_case {
        bool force;
        std::int32_t exitcode;
    };
    for (const end_case c : {end_case{false, 128 + SIGTERM}, end_case{true, 128 + SIGKILL}}) {
        std::int32_t thread = 0, process = 0;
        ASSERT_EQ(platform::zvlaunchjob("/bin/sleep", {"600"}, "", 7, thread, process), 0);
        EXPECT_EQ(platform::zvendjob(process, c.force), 0);
        std::int32_t exitcode = -7;
        std::string errmes;
        ASSERT_EQ(platform::zvisjobdone(thread, process, launch_bound_ms, exitcode, errmes), 1);
        EXPECT_EQ(exitcode, c.exitcode);
        // Reaped: its id is no longer ours to signal.
        EXPECT_EQ(platform::zvendjob(process, true), -1);
    }
    EXPECT_EQ(platform::zvendjob(0, true), -1);
    EXPECT_EQ(platform::zvendjob(1, true), -1);
}

TEST(LaunchJob, ProgramThatCannotStartIsRefused) {
    test_support::temp_dir dir("launch-refused");
    const std::vector<std::string> programs = {dir / "no-such-program", "", "   ", dir.path().string()};
    for (const std::string& program : programs) {
        SCOPED_TRACE(program);
        std::int32_t thread = 3, process = 3;
        EXPECT_EQ(platform::zvlaunchjob(program, {}, "", 7, thread, process), -1);
        EXPECT_EQ(thread, 0);
        EXPECT_EQ(process, 0);
    }
}

TEST(LaunchJob, HandleOfNoJobCountsAsEnded) {
    std::string errmes;
    for (const std::int32_t handle : {0, -1, 1}) {
        std::int32_t exitcode = 0;
        EXPECT_EQ(platform::zvisjobdone(0, handle, 0, exitcode, errmes), 1);
        EXPECT_EQ(exitcode, -1);
    }
}

// Every argument reaches the program as one word, unchanged: nothing is
// split, quoted, substituted or run.
TEST(LaunchJob, ArgumentsArriveUnchangedAndWorkDirectoryIsTheJobs) {
    test_support::temp_dir dir("launch-words");
    const std::vector<std::string> leaves = {
        "two words", "quote\"inside", "single'quote", "semi;colon", "$(touch injected)", "`touch injected`",
        "star*", "back\\slash", "-dash-first"};
    std::vector<std::string> arguments = {"--"};
    for (const std::string& leaf : leaves) arguments.push_back(leaf);
    std::int32_t thread = 0, process = 0;
    ASSERT_EQ(platform::zvlaunchjob("/usr/bin/touch", arguments, dir.path().string(), 7, thread, process), 0);
    std::int32_t exitcode = -7;
    std::string errmes;
    ASSERT_EQ(platform::zvisjobdone(thread, process, launch_bound_ms, exitcode, errmes), 1);
    EXPECT_EQ(exitcode, 0);
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++count;
    }
    EXPECT_EQ(count, leaves.size());
    for (const std::string& leaf : leaves) EXPECT_TRUE(std::filesystem::exists(dir.path() / leaf)) << leaf;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "injected"));
}

// A job in a window of its own writes its standard output away from the
// caller's terminal; a job shown writes it to the caller's. Its standard
// error is the caller's either way.
TEST(LaunchJob, OnlyAShownJobWritesToTheCallersOutput) {
    struct window_case {
        std::int32_t visibility;
        bool shown;
    };
    for (const window_case c : {window_case{platform::job_window_minimised, false},
                                window_case{platform::job_window_shown, true}}) {
        SCOPED_TRACE(c.visibility);
        // cat copies the file that exists to its output and reports the one
        // that does not on its error stream.
        test_support::temp_dir dir("launch-window");
        dir.write("present", "to-output\n");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        std::int32_t thread = 0, process = 0;
        const std::int32_t launched = platform::zvlaunchjob("/bin/cat", {dir / "present", dir / "absent"}, "",
                                                            c.visibility, thread, process);
        std::int32_t exitcode = -7;
        std::string errmes;
        const std::int32_t done = platform::zvisjobdone(thread, process, launch_bound_ms, exitcode, errmes);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(launched, 0);
        ASSERT_EQ(done, 1);
        EXPECT_EQ(exitcode, 1);
        EXPECT_EQ(out, c.shown ? "to-output\n" : "");
        EXPECT_NE(err.find("absent"), std::string::npos) << err;
    }
}

TEST(LaunchJob, MissingWorkDirectoryIsNoJob) {
    test_support::temp_dir dir("launch-nodir");
    std::int32_t thread = 0, process = 0;
    EXPECT_EQ(platform::zvlaunchjob("/usr/bin/touch", {"made"}, dir / "no-such-dir", 7, thread, process), -1);
    EXPECT_EQ(process, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "made"));
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-dir"));
}

}  // namespace
