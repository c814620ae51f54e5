// Launching, watching and stopping servants. Servants here are small stand-ins:
// this test program itself started again with SERVANT_WATCH_FAKE set (it then
// acts the part before any test runs), or system programs that end at once
// or never.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/units.h"
#include "multistep/mslave.h"
#include "multistep/servant_signals.h"
#include "platform/platform.h"
#include "tests/servants/servant_unit_fixture.h"
#include "tests/support/held_processes.h"

namespace {

namespace fs = std::filesystem;
using multistep::mslave;

// ---- the stand-in servant, run before main when SERVANT_WATCH_FAKE is set

void watch_fake_write(const fs::path& name, const std::string& text) {
    // The text goes into a ".part" file that is renamed afterwards. A rename within one directory
    // is atomic, so a master polling for the name finds either no file or the whole text, never
    // half of it. The unnamed stream is destroyed at the end of its statement, which closes the
    // file before the rename.
    const fs::path part = name.string() + ".part";
    std::ofstream(part, std::ios::binary) << text;
    fs::rename(part, name);
}

// The work is done in the constructor, which runs for a namespace-scope object before main. With
// the variable set, each act leaves by _exit or pauses for good, so the test framework does not
// start in the child. Without it the constructor returns at once and the program is an ordinary
// test run.
struct watch_fake_servant {
    watch_fake_servant() {
        const char* act = std::getenv("SERVANT_WATCH_FAKE");
        if (act == nullptr) return;
        // A constructor gets no argc or argv, so the words are read from the process's own command
        // line, where each word ends with a NUL. Splitting at NUL keeps a word such as "two words"
        // in one piece.
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::vector<std::string> words;
        std::string word;
        while (std::getline(in, word, '\0')) words.push_back(word);
        fs::path dir;
        std::string listed;
        // Starts at 1 to leave out the program's name. The words are listed one to a line in the
        // order given, which the launch test compares as a whole.
        for (std::size_t i = 1; i < words.size(); ++i) {
            listed += words[i] + "\n";
            // "-servant2=/tmp/x" gives the directory "/tmp/x". The test for '=' matters: without
            // it find would return npos, npos + 1 wraps to 0, and a word such as "-servant" would
            // be taken whole as the directory.
            if (words[i].rfind("-servant", 0) == 0 && words[i].find('=') != std::string::npos)
                dir = words[i].substr(words[i].find('=') + 1);
        }
        const std::string what = act;
        // Started without a work directory there is nowhere to write. Status 97 differs from the
        // 0, 1 and 3 that the acts end with, so this case can be told apart.
        if (dir.empty()) ::_exit(97);
        // The words are written before the Running file, so a master that has seen Running can
        // already read them. Finished comes last, once the log is complete.
        if (what == "run") {
            watch_fake_write(dir / "servant-words", listed);
            watch_fake_write(dir / "servant-running.ms0", "Running\n");
            watch_fake_write(dir / "servant-log.ms0", "servant at work\n");
            watch_fake_write(dir / "servant-finished.ms0", "Finished\n");
            ::_exit(0);
        }
        // No Running file is written here. The stop message goes out before Finished, so whoever
        // sees Finished also finds the reason.
        if (what == "fatal") {
            watch_fake_write(dir / "master-stop", "E-Servant could not start\n");
            watch_fake_write(dir / "servant-finished.ms0", "Finished\n");
            ::_exit(1);
        }
        if (what == "linger") {
            // A servant that has finished waits until its master has read
            // it (its Finished file gone), and writes its last file in its
            // work directory as it ends.
            watch_fake_write(dir / "servant-running.ms0", "Running\n");
            watch_fake_write(dir / "servant-finished.ms0", "Finished\n");
            // Ends when the master removes the Finished file. The count bounds the wait: 600000
            // turns of 1 ms are at least ten minutes, after which a forgotten process goes on to
            // its end by itself.
            for (int ms = 0; ms < 600000 && fs::exists(dir / "servant-finished.ms0"); ++ms) ::usleep(1000);
            watch_fake_write(dir / "servant-last", "last\n");
            ::_exit(0);
        }
        if (what == "hang") {
            // pause returns after a handled signal, hence the loop. The process reads no stop
            // file, so it takes a signal to end it.
            for (;;) ::pause();
        }
        ::_exit(3);
    }
};
const watch_fake_servant watch_fake_servant_instance;

// ---- fixture

class ServantWatch : public servant_unit::ServantUnitTest {
protected:
    // Makes this process a master with servants for the calculations ks and has the file names
    // worked out. It comes before running(), process() or name(), which rely on those names and on
    // mslave being set up; after each reset() it must be called again.
    void give(const std::vector<int>& ks) {
        mslave.ismaster = true;
        for (int k : ks) mslave.dokmstslbyslave[static_cast<std::size_t>(k)] = true;
        std::string errmes;
        multistep::masterslavefilenames("ky", "sim.sl4", errmes);
    }
    // Servant k has been launched and runs (no process behind it unless one
    // is started).
    void running(int k) {
        // The calculation number is itself the index. The arrays hold four elements, so k runs
        // from 1 to 3 and element 0 stays unused.
        const std::size_t i = static_cast<std::size_t>(k);
        mslave.doingkmstslbyslave[i] = true;
        write_file(mslave.slaverunningfile[i], "Running\n");
    }
    // Starts the program as servant k's process.
    void process(int k, const std::string& program, const std::vector<std::string>& arguments) {
        std::int32_t thread = 0, pid = 0;
        // An ASSERT leaves just this helper, not the calling test; on failure the two handles
        // below stay as they were.
        ASSERT_EQ(platform::zvlaunchjob(program, arguments, "", 7, thread, pid), 0);
        mslave.slavethreadhandle[static_cast<std::size_t>(k)] = thread;
        mslave.slaveprocesshandle[static_cast<std::size_t>(k)] = pid;
    }
    // Gives a copy, so a name taken early can still be used after mslave has changed, as dir2 and
    // dir3 are once the run has ended.
    static std::string name(const std::array<std::string, 4>& names, int k) {
        return names[static_cast<std::size_t>(k)];
    }
    // Runs kymwsf with the terminal captured and leaves its answers in the members below, where
    // the test reads them after the call. They keep what was set even if the run ended by an
    // exception.
    std::optional<base::RunEnd> wait(bool autac0 = true, bool elapsed = false) {
        return run([this, autac0, elapsed] {
            // A value captured by copy is const inside the lambda, so the flag is passed through a
            // local variable.
            bool rep = elapsed;
            std::string errmes;
            multistep::kymwsf(3, autac0, rep, muststop_, reason_, jump_, contsi_, rtsiok_, errmes);
        });
    }
    // These start at the values that mean "carry on", so a change shows that a stop was handed
    // back. reset() does not touch them: a test that loops over cases carries them from one case
    // to the next.
    bool muststop_ = false;
    // The texts start as blanks of a fixed length, so tests apply trim_right before comparing
    // them.
    std::string reason_ = std::string(70, ' ');
    std::string jump_ = std::string(10, ' ');
    bool contsi_ = true, rtsiok_ = true;
};

// ---- the servant's command words

TEST(ServantWatchWords, MastersWordsLessItsOwnFilesAndMasterWords) {
    struct words_case {
        std::vector<std::string> master;
        bool aa, tr;
        std::vector<std::string> servant;  // after the servant word
    };
    // In the third row "-cmf" and "-los" go together with the word after each, "-serv2" and
    // "-servwait=9" go alone, and the rest keeps its order, with "-aa" added at the end because aa
    // is true. In the fourth, "-AA" and "-Tr" are there already, in other letter case, so nothing
    // is added.
    const std::vector<words_case> cases = {
        {{}, false, false, {}},
        {{}, true, true, {"-aa", "-tr"}},
        {{"-cmf", "my run.cmf", "-deb=5", "-serv2", "-servwait=9", "-los", "x.log", "-steps=2 4 6"},
         true,
         false,
         {"-deb=5", "-steps=2 4 6", "-aa"}},
        {{"-sti", "in.sti", "-log", "a.log", "-lon", "b.log", "-serv1", "-AA", "-Tr"}, true, true, {"-AA", "-Tr"}},
        {{"-nosim", "$(touch x)", ";", "\"quoted\""}, false, true, {"-nosim", "$(touch x)", ";", "\"quoted\"", "-tr"}},
        // A file word at the end has no file after it.
        {{"-m28", "-cmf"}, false, false, {"-m28"}},
    };
    for (const words_case& c : cases) {
        // This test has no fixture to reset the module, and mslave is global, so each case clears
        // it first. The last reset below keeps the final case's words out of later tests.
        multistep::reset_servants();
        mslave.slaveworkdir[3] = "/tmp/sim-ms3-abcdef";
        mslave.mastercommandwords = c.master;
        std::vector<std::string> expected = {"-servant3=/tmp/sim-ms3-abcdef"};
        expected.insert(expected.end(), c.servant.begin(), c.servant.end());
        // Whole vectors are compared, so the order of the words counts as well as their presence.
        EXPECT_EQ(multistep::servant_argument_words(3, c.aa, c.tr), expected);
    }
    multistep::reset_servants();
}

// ---- launching

// The servant is launched in a work directory that still holds a stop file
// the servant of an earlier subinterval never read (it had finished, but not
// yet ended, when the master told it to stop): the file is gone before the
// new servant starts, which would otherwise stop at its first look.
TEST_F(ServantWatch, LaunchedServantGetsItsWordsUnchangedAndRuns) {
    give({2});
    write_file(name(mslave.slavestopfile, 2), "slave-stop\n");
    mslave.mastercommandwords = {"-cmf", "my run.cmf", "-deb=5", "two words", "$(touch injected)", ";", "-serv2"};
    base::kydebg.DEBG[204] = 1;  // option 205: the NumReTries line
    // The fixture's sleeper does not wait. A real child process needs time to start, so here each
    // sleep takes a true 50 ms; otherwise the master could use up its polls before the child had
    // written anything.
    on_sleep_ = [](std::int32_t) { ::usleep(50000); };
    test_support::scoped_env fake("SERVANT_WATCH_FAKE", "run");
    const auto end = run([] {
        std::string errmes;
        multistep::kystsl(2, 7, true, false, errmes);
    });
    // What is streamed after an assertion is evaluated on failure alone, so end->message is read
    // just when end holds a value.
    ASSERT_FALSE(end) << end->message << out_;
    EXPECT_TRUE(printed(" [Servant to do multi-step calculation 2 started ")) << out_;
    EXPECT_TRUE(printed("master stopped waiting ")) << out_;
    EXPECT_TRUE(printed(". (NumReTries=")) << out_;
    const std::string dir = name(mslave.slaveworkdir, 2);
    // "-cmf" with its file and "-serv2" are gone, and "-aa" has been added for the true argument
    // of kystsl. The words with blanks, "$(...)" and ";" must arrive exactly as they were given.
    EXPECT_EQ(read_file((fs::path(dir) / "servant-words").string()),
              "-servant2=" + dir + "\n-deb=5\ntwo words\n$(touch injected)\n;\n-aa\n");
    // A shell that ran the word would have made the file in its current directory, so both the
    // test's directory and the servant's are looked at.
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists(fs::path(dir) / "injected"));
    EXPECT_FALSE(fs::exists(name(mslave.slavestopfile, 2)));

    // Once its process has ended the master finds it finished at once.
    std::int32_t exitcode = -1;
    std::string errmes;
    // Waiting for the process first removes a race: kymwsf then surely meets a finished servant
    // and takes the "already finished" path instead of polling.
    ASSERT_EQ(platform::zvisjobdone(0, mslave.slaveprocesshandle[2], 60000, exitcode, errmes), 1);
    EXPECT_EQ(exitcode, 0);
    mslave.doingkmstslbyslave[2] = true;
    const auto waited = wait();
    ASSERT_FALSE(waited) << waited->message;
    EXPECT_TRUE(printed(" [Servant doing multi-step calculation 2 has already finished.]")) << out_;
    EXPECT_FALSE(mslave.doingkmstslbyslave[2]);
}

TEST_F(ServantWatch, ServantEndingBeforeItRunsIsReportedAtOnce) {
    struct early_case {
        std::string act;
        std::string message;
        std::string shown;
    };
    const std::vector<early_case> cases = {
        {"exit", "E-Servant did not start running", "exit status 3"},
        {"fatal", "E-Stopping because a servant has stopped with fatal error", "has had fatal error"},
    };
    for (const early_case& c : cases) {
        SCOPED_TRACE(c.act);
        // SetUp runs once for the whole test, so each case clears what the one before left behind,
        // including its ended run.
        reset();
        give({3});
        on_sleep_ = [](std::int32_t) { ::usleep(50000); };
        test_support::scoped_env fake("SERVANT_WATCH_FAKE", c.act);
        const auto end = run([] {
            std::string errmes;
            multistep::kystsl(3, 7, false, false, errmes);
        });
        ASSERT_TRUE(end);
        EXPECT_EQ(end->exit_code, 1);
        EXPECT_EQ(end->message, c.message);
        EXPECT_TRUE(printed(c.shown)) << out_;
        // Zero stands for no process. The master has already dealt with the end of this one, so
        // nothing is left for a later stop to wait for.
        EXPECT_EQ(mslave.slaveprocesshandle[3], 0);
    }
}

// on_sleep_ stays unset, so the sleeps take no time and the whole limit passes quickly. That works
// because the limit is counted in sleeps: 101 * 20 = 2020 of them.
TEST_F(ServantWatch, ServantThatNeverRunsIsGivenUpAndStopped) {
    give({2});
    test_support::scoped_env fake("SERVANT_WATCH_FAKE", "hang");
    const auto end = run([] {
        std::string errmes;
        multistep::kystsl(2, 7, false, false, errmes);
    });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->message, "E-Servant did not start running");
    EXPECT_TRUE(printed("did not start running.")) << out_;
    // About 101 seconds of tests of the Running file, one every 50 ms.
    EXPECT_EQ(sleeps_, 101 * 20);
    // Kept now because stopping the servants sets the handle to 0, and the process is asked about
    // by its number afterwards.
    const std::int32_t pid = mslave.slaveprocesshandle[2];
    ASSERT_NE(pid, 0);
    std::string errmes;
    multistep::stop_and_wait_for_servants(errmes);
    EXPECT_EQ(mslave.slaveprocesshandle[2], 0);
    EXPECT_EQ(read_file(name(mslave.slavestopfile, 2)), "slave-stop\n");
    std::int32_t exitcode = 0;
    EXPECT_EQ(platform::zvisjobdone(0, pid, 0, exitcode, errmes), 1);
    EXPECT_TRUE(exitcode == 128 + SIGTERM || exitcode == 128 + SIGKILL) << exitcode;
}

// ---- the master stop files

TEST_F(ServantWatch, MasterStopFilesDecideHowTheMasterGoesOn) {
    struct stop_case {
        std::string title;
        std::map<int, std::string> stopfiles;  // calculation -> contents
        bool autac0;
        std::string message;  // the run's end, "" when it goes on
        std::string reason;
        std::vector<int> told_to_stop;
    };
    // A stop file holding "outrange" lets the master go on to an orderly stop, whereas one with an
    // error message ends the run as fatal. When both turn up the reason ends as "fatal", whichever
    // servant is read first. In the case without automatic accuracy, servant 2 has already been
    // told to stop when the run ends.
    const std::vector<stop_case> cases = {
        {"none", {}, true, "", "", {}},
        {"outrange while another runs", {{2, "outrange\n"}}, true, "", "outrange", {3}},
        // Servant 3 is told to stop once 2's stop is seen, before its own
        // stop file is read in the same call.
        {"fatal and outrange", {{2, "E-Servant bad data\n"}, {3, "outrange\n"}}, true,
         "E-Stopping because a servant has stopped with fatal error", "fatal", {3}},
        {"outrange then fatal", {{2, "outrange\n"}, {3, "E-Servant bad data\n"}}, true,
         "E-Stopping because a servant has stopped with fatal error", "fatal", {3}},
        {"unexpected word", {{3, "hello\n"}}, true, "E-Unexpected word in stop file: hello", "", {}},
        {"outrange without automatic accuracy", {{3, "outrange\n"}}, false, "E-Expect AUTAC0 true here",
         "outrange", {2}},
        {"empty stop file", {{2, ""}}, true, "E-End of file reading Master Stop file", "", {}},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.title);
        reset();
        give({2, 3});
        running(2);
        running(3);
        for (const auto& [k, text] : c.stopfiles) write_file(name(mslave.masterstopfile, k), text);
        // Declared afresh for each case instead of using the fixture's members, so no answer
        // carries over from the case before.
        bool muststop = false;
        std::string reason(70, ' ');
        std::string jump(10, ' ');
        bool contsi = true, rtsiok = true;
        const bool autac0 = c.autac0;
        // Captured by reference, so values that kymsse set before it ended the run can still be
        // read; the reason is checked in those cases too.
        const auto end = run([&] {
            std::string errmes;
            multistep::kymsse(3, autac0, muststop, reason, jump, contsi, rtsiok, errmes);
        });
        if (c.message.empty()) {
            ASSERT_FALSE(end) << end->message;
        } else {
            ASSERT_TRUE(end);
            EXPECT_EQ(end->message, c.message);
        }
        EXPECT_EQ(std::string(base::trim_right(reason)), c.reason);
        if (c.message.empty() && !c.reason.empty()) {
            EXPECT_TRUE(muststop);
            EXPECT_EQ(std::string(base::trim_right(jump)), "8260");
            EXPECT_FALSE(contsi);
            EXPECT_FALSE(rtsiok);
            EXPECT_TRUE(printed("Coefficient out of range, so must stop.")) << out_;
        }
        if (c.stopfiles.empty()) {
            EXPECT_FALSE(muststop);
            EXPECT_TRUE(contsi);
            EXPECT_TRUE(mslave.doingkmstslbyslave[2] && mslave.doingkmstslbyslave[3]);
        }
        // Checked in both directions: a servant that should be told has its stop file and its line
        // on the terminal, and one that should not has neither.
        for (int k : {2, 3}) {
            const bool told = std::find(c.told_to_stop.begin(), c.told_to_stop.end(), k) != c.told_to_stop.end();
            EXPECT_EQ(fs::exists(name(mslave.slavestopfile, k)), told) << k;
            EXPECT_EQ(printed(" Master telling servant " + std::to_string(k) + " to stop ASAP"), told) << k;
        }
    }
    // After a reset this process is no longer a master, so the call must be refused before it
    // looks at any file.
    reset();
    const auto end = run([] {
        bool muststop = false, contsi = true, rtsiok = true;
        std::string reason, jump, errmes;
        multistep::kymsse(3, true, muststop, reason, jump, contsi, rtsiok, errmes);
    });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->message, "E-Non-master should not call this routine");
}

// ---- waiting

TEST_F(ServantWatch, WaitEndsWhenTheFinishedFileAppears) {
    struct finish_case {
        int finished_at_sleep;  // 0: before the wait
        bool elapsed;
    };
    for (const finish_case c : {finish_case{0, true}, finish_case{3, false}, finish_case{3, true}}) {
        SCOPED_TRACE(c.finished_at_sleep);
        reset();
        // reset() leaves the counter alone, so it is cleared by hand for each case.
        sleeps_ = 0;
        give({3});
        running(3);
        const std::string finished = name(mslave.slavefinishedfile, 3);
        if (c.finished_at_sleep == 0) write_file(finished, "Finished\n");
        on_sleep_ = [this, c, finished](std::int32_t) {
            // The sleeper raises the counter before calling this, so the first sleep sees 1. With
            // 3 the file appears during the third sleep and the next look finds it, leaving the
            // count at 3. With 0 this never matches, as the file was written before the wait.
            if (sleeps_ == c.finished_at_sleep) write_file(finished, "Finished\n");
        };
        const auto end = wait(true, c.elapsed);
        ASSERT_FALSE(end) << end->message;
        EXPECT_FALSE(mslave.doingkmstslbyslave[3]);
        EXPECT_FALSE(muststop_);
        const bool at_once = c.finished_at_sleep == 0;
        EXPECT_EQ(printed(" [Servant doing multi-step calculation 3 has already finished.]"), at_once) << out_;
        EXPECT_EQ(printed(" [Waiting for multi-step calculation 3 to finish.]"), !at_once) << out_;
        EXPECT_EQ(printed(" [Waiting finished "), !at_once) << out_;
        EXPECT_EQ(printed(" Elapsed time for this wait is:"), !at_once && c.elapsed) << out_;
        EXPECT_EQ(sleeps_, c.finished_at_sleep);
    }
}

// Servant 2 has both reported a stop and finished, while 3 still runs. The master must tell 3 to
// stop, wait until it has finished as well, and then hand the stop back through the arguments
// without ending the run.
TEST_F(ServantWatch, StopReportedWhileWaitingIsHandedBack) {
    give({2, 3});
    running(2);
    running(3);
    write_file(name(mslave.masterstopfile, 2), "outrange\n");
    write_file(name(mslave.slavefinishedfile, 2), "Finished\n");
    // Servant 3, told to stop, finishes after a while.
    const std::string finished3 = name(mslave.slavefinishedfile, 3);
    on_sleep_ = [this, finished3](std::int32_t) {
        if (sleeps_ == 2) write_file(finished3, "Finished\n");
    };
    const auto end = wait(true);
    ASSERT_FALSE(end) << end->message;
    EXPECT_TRUE(muststop_);
    EXPECT_EQ(std::string(base::trim_right(reason_)), "outrange");
    EXPECT_EQ(std::string(base::trim_right(jump_)), "8260");
    EXPECT_FALSE(contsi_);
    EXPECT_FALSE(rtsiok_);
    EXPECT_FALSE(mslave.doingkmstslbyslave[2]);
    EXPECT_FALSE(mslave.doingkmstslbyslave[3]);
    EXPECT_EQ(read_file(name(mslave.slavestopfile, 3)), "slave-stop\n");
}

TEST_F(ServantWatch, ServantThatEndsWithoutFinishingIsReportedWithItsStatus) {
    struct ended_case {
        std::string program;
        std::vector<std::string> arguments;
        bool kill_it;
        std::string status;
    };
    // /bin/true counts as abnormal although its status is 0: what decides is that the process
    // ended without a Finished file. For the killed one the signal is named in place of an exit
    // status.
    const std::vector<ended_case> cases = {
        {"/bin/false", {}, false, "exit status 1"},
        {"/bin/true", {}, false, "exit status 0"},
        {"/bin/sleep", {"600"}, true, "[The servant's process was killed by signal 9 (SIGKILL).]"},
    };
    for (const ended_case& c : cases) {
        SCOPED_TRACE(c.program);
        reset();
        sleeps_ = 0;
        give({2});
        running(2);
        process(2, c.program, c.arguments);
        const std::int32_t pid = mslave.slaveprocesshandle[2];
        on_sleep_ = [this, c, pid](std::int32_t) {
            // Waits until the second sleep, so the master has found the servant alive before it is
            // killed.
            if (c.kill_it && sleeps_ == 2) ::kill(pid, SIGKILL);
        };
        const auto end = wait();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->exit_code, 1);
        EXPECT_EQ(end->message, "E-Servant job has terminated abnormally");
        EXPECT_TRUE(printed("has terminated abnormally.")) << out_;
        EXPECT_TRUE(printed(c.status)) << out_;
    }
}

TEST_F(ServantWatch, ServantWithoutRunningFileDidNotActuallyRun) {
    give({2});
    // The flag is set directly instead of through running(), which would also write the Running
    // file whose absence is tested here.
    mslave.doingkmstslbyslave[2] = true;
    const auto end = wait();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->message, "E-Servant job did not actually run");
    EXPECT_TRUE(printed("actually run.")) << out_;
    // Ten seconds of polls (one every 50 ms) without the Running file are
    // borne; the next poll is not.
    EXPECT_EQ(sleeps_, 10 * 20);
}

TEST_F(ServantWatch, ServantWhoseLogStaysTheSameIsGivenUp) {
    struct quiet_case {
        bool log_grows;
    };
    for (const quiet_case c : {quiet_case{false}, quiet_case{true}}) {
        SCOPED_TRACE(c.log_grows);
        reset();
        sleeps_ = 0;
        give({3});
        running(3);
        // At one poll every 50 ms, five seconds make 100 polls.
        mslave.servantwaitseconds = 5;
        const std::string log = name(mslave.slavelogfile, 3);
        const std::string finished = name(mslave.slavefinishedfile, 3);
        write_file(log, "start\n");
        // Finishing at sleep 200 is twice the limit of 100 polls, so the growing case passes only
        // if each change of the LOG starts the count again. The stream is closed at the end of its
        // statement, which puts the new line on disk before the next poll.
        on_sleep_ = [this, c, log, finished](std::int32_t) {
            if (c.log_grows) std::ofstream(log, std::ios::app) << "step " << sleeps_ << "\n";
            if (sleeps_ == 200) write_file(finished, "Finished\n");
        };
        const auto end = wait();
        if (c.log_grows) {
            ASSERT_FALSE(end) << end->message;
            EXPECT_EQ(sleeps_, 200);
        } else {
            ASSERT_TRUE(end);
            EXPECT_EQ(end->exit_code, 1);
            EXPECT_EQ(end->message, "E-Servant stopped answering");
            EXPECT_TRUE(printed("has written nothing to its LOG file for 5 seconds")) << out_;
            // Five seconds of polls, one every 50 ms, find the LOG unchanged.
            EXPECT_EQ(sleeps_, 5 * 20 - 1);
        }
    }
}

// ---- the servant's log in the master's

TEST_F(ServantWatch, ServantLogIsAppendedToTheMastersLog) {
    give({2});
    // The empty line in the middle is deliberate: it is shown as a line holding one blank, as the
    // expected text has it.
    write_file(name(mslave.slavelogfile, 2), "servant line one\n\nservant line two\n");
    // No LOG file: the servant's log is shown on the terminal, each line as
    // it stands, between the begin and end lines.
    run([] {
        std::string errmes;
        multistep::kyaslf(2, errmes);
    });
    // The whole output is compared, so an extra or missing line fails as well as a changed one.
    EXPECT_EQ(out_,
              " \n  &&& SERVANT LOG && Begin servant log file for multi-step calculation number 2.\n  \n"
              "servant line one\n \nservant line two\n"
              " \n  &&& SERVANT LOG && End of servant log file for multi-step calculation number 2.\n  \n");
    // A servant that has written no LOG file: the lines alone.
    fs::remove(name(mslave.slavelogfile, 2));
    run([] {
        std::string errmes;
        multistep::kyaslf(2, errmes);
    });
    EXPECT_EQ(out_,
              " \n  &&& SERVANT LOG && Begin servant log file for multi-step calculation number 2.\n  \n"
              " \n  &&& SERVANT LOG && End of servant log file for multi-step calculation number 2.\n  \n");
    // Written again because the case before removed it.
    write_file(name(mslave.slavelogfile, 2), "servant line one\n\nservant line two\n");

    const std::string logname = temp_ / "master.log";
    std::string errmes;
    int unit = 0;
    std::string desc = "LOGUN ";
    files::zvuni2("new", unit, desc, errmes);
    bool openok = false;
    files::opflpn(unit, logname, "new", "formatted", openok, errmes);
    ASSERT_TRUE(openok);
    // The LOG has to be open on its unit before lines are directed to it. Afterwards the order is
    // reversed: output is turned away first, then the unit closed, so that no line goes to a
    // closed file and the text read back is complete.
    base::zvslog(true, unit, "l", errmes);
    run([] {
        std::string e;
        multistep::kyaslf(2, e);
    });
    // LOG file only: nothing on the terminal.
    EXPECT_FALSE(printed("servant line one")) << out_;
    base::zvslog(false, 0, " ", errmes);
    files::clfile(unit, "keep", errmes);
    const std::string text = read_file(logname);
    const std::vector<std::string> in_order = {
        "Appending servant log from KMSTSL=2 to master log file",
        " &&& SERVANT LOG && Begin servant log file for multi-step calculation number 2.",
        "servant line one\n \nservant line two\n",
        " &&& SERVANT LOG && End of servant log file for multi-step calculation number 2.",
    };
    std::size_t at = 0;
    // The search goes on from the end of the last piece found, so the pieces must stand in this
    // order and may not overlap.
    for (const std::string& line : in_order) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n---\n" << text;
        at = found + line.size();
    }

    // Nothing but the flag changes, the log file still being there, so the refusal comes from the
    // flag.
    mslave.ismaster = false;
    const auto end = run([] {
        std::string e;
        multistep::kyaslf(2, e);
    });
    ASSERT_TRUE(end);
    EXPECT_EQ(end->message, "E-Non-master should not call this routine");
}

// ---- stopping at the master's end

// A finished servant waits until its master has read it, and works in its
// work directory until its process ends: removing the directory, the master
// lets the servant go, waits until it has ended of itself, and only then
// removes the directory, with what the servant wrote there last.
TEST_F(ServantWatch, WorkDirectoryGoesOnlyOnceItsFinishedServantHasEnded) {
    give({3});
    on_sleep_ = [](std::int32_t) { ::usleep(50000); };
    {
        // The variable is needed just while the child is launched, which takes its own copy of the
        // environment; the block puts the old state back before the rest of the test.
        test_support::scoped_env fake("SERVANT_WATCH_FAKE", "linger");
        const auto launched = run([] {
            std::string errmes;
            multistep::kystsl(3, 7, false, false, errmes);
        });
        ASSERT_FALSE(launched) << launched->message << out_;
    }
    const std::string dir = name(mslave.slaveworkdir, 3);
    const std::int32_t pid = mslave.slaveprocesshandle[3];
    ASSERT_NE(pid, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!fs::exists(name(mslave.slavefinishedfile, 3)) && std::chrono::steady_clock::now() < until) ::usleep(1000);
    // Checked before the removal starts: the file still being there means that the servant is
    // still waiting for its master.
    ASSERT_TRUE(fs::exists(name(mslave.slavefinishedfile, 3))) << "the servant never finished";

    const auto end = run([] {
        std::string errmes;
        multistep::masterdeleteslaveworkfiles(3, errmes);
    });
    ASSERT_FALSE(end) << end->message << out_;
    EXPECT_EQ(mslave.slaveprocesshandle[3], 0);
    std::int32_t exitcode = -1;
    std::string errmes;
    EXPECT_EQ(platform::zvisjobdone(0, pid, 0, exitcode, errmes), 1);
    EXPECT_EQ(exitcode, 0) << "the servant did not end of itself, its last file written";
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_FALSE(fs::exists(dir + ".lock"));
    EXPECT_FALSE(printed("%%WARNING")) << out_;
}

TEST_F(ServantWatch, MastersFatalErrorStopsItsServantsAndRemovesTheirDirectories) {
    for (const bool keep_dirs : {false, true}) {
        SCOPED_TRACE(keep_dirs);
        reset();
        give({2, 3});
        running(2);
        running(3);
        // A program that knows nothing of stop files, so it still runs when the master fails and
        // has to be ended.
        process(2, "/bin/sleep", {"600"});
        // Servant 3 has finished and ended: it is not told to stop. (A
        // finished servant still waiting when its master ends keeping the
        // directories is told to go by its stop file.)
        process(3, "/bin/true", {});
        write_file(name(mslave.slavefinishedfile, 3), "Finished\n");
        const pid_t pid3 = mslave.slaveprocesshandle[3];
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        // The state is read without collecting the process: 'Z' is one that has ended but has not
        // been waited for, and 0 is taken as gone. The master is thus left to discover the end for
        // itself.
        char state = test_support::status_of_process(pid3).state;
        while (state != 'Z' && state != 0 && std::chrono::steady_clock::now() < until) {
            ::usleep(1000);
            state = test_support::status_of_process(pid3).state;
        }
        ASSERT_TRUE(state == 'Z' || state == 0) << "servant 3 (/bin/true, pid " << pid3
                                                << ") had not ended after 5 minutes; its state: " << state;
        if (keep_dirs) base::kydebg.DEBG[123] = 1;  // option 124
        const std::int32_t pid2 = mslave.slaveprocesshandle[2];
        // Both names and the process number are taken before the run ends, since the handles are
        // cleared by then.
        const std::string dir2 = name(mslave.slaveworkdir, 2);
        const std::string dir3 = name(mslave.slaveworkdir, 3);
        // The test itself stops no servant before the checks below; the stopping has to come from
        // the hooks registered here when error_stop ends the run.
        multistep::register_servant_hooks();
        const auto end = run([] { base::error_stop("KYTEST", "E-Master failed", base::user_err_id); });
        ASSERT_TRUE(end);
        EXPECT_EQ(end->message, "E-Master failed");
        EXPECT_EQ(mslave.slaveprocesshandle[2], 0);
        EXPECT_EQ(mslave.slaveprocesshandle[3], 0);
        EXPECT_FALSE(mslave.doingkmstslbyslave[2]);
        std::int32_t exitcode = 0;
        std::string errmes;
        EXPECT_EQ(platform::zvisjobdone(0, pid2, 0, exitcode, errmes), 1);
        EXPECT_EQ(fs::exists(dir2), keep_dirs);
        EXPECT_EQ(fs::exists(dir3), keep_dirs);
        if (keep_dirs) {
            // With the directories kept, the stop files can still be looked at: servant 2, which
            // was running, has one, and servant 3, which had finished, has none.
            EXPECT_EQ(read_file((fs::path(dir2) / "servant-stop").string()), "slave-stop\n");
            EXPECT_FALSE(fs::exists(fs::path(dir3) / "servant-stop"));
        }
        // Asked again: nothing is left to stop.
        multistep::stop_and_wait_for_servants(errmes);
    }
}

}  // namespace
