// What a master killed with SIGKILL leaves, at each stage of its servants, and
// what a master that gives up a servant leaves: the toy with two servants
// (Euler 20, 400 and 600 steps), TEMP a folder of its own, the stages driven
// by the states that the files show, the processes held there by SIGSTOP;
// a servant is held from inside its open of a file at the point (see
// held_servants.h), so that none goes past it before the test lets it go:
//
// - its servants' work directories made, no servant running: the first
//   servant is held at its start, before it joins its work directory, and
//   killed with its master; the work directories and their lock files stay
//   (no process is left to remove them), and the next master in that TEMP
//   removes them and says so;
// - both servants at work in their calculations: each sees its master gone,
//   stops, and removes its work directory;
// - both servants finished, their results not yet read: each waits for its
//   master, sees it gone, and removes its work directory;
// - the master reading its servants' results: the same.
//
// In the run's folder the master leaves only what SIGKILL cannot avoid: the
// files named from its Command file and its outputs (sim.*, sim-*, toyupd.*,
// the LOG's temporary name zvxx1.log) and their claims' lock files
// (".<name>.lock"), which the next run of the Command file takes over and
// removes; nothing of a servant. After any of them, the next run of the same
// Command file ends with exit 0 and leaves its outputs and nothing else. The
// inputs are byte for byte as they were.
//
// A servant killed with SIGKILL at work ("(E-Servant job has terminated
// abnormally)"): nothing of the servant is left in the master's folder (no
// lock file of its temporary LOG) nor in TEMP.
//
// The faults: the master's file of the extra statements' actions (exs1.exs)
// stayed in TEMP after every kill; a servant that had finished ended at
// once, and its work directory stayed when its master was killed before it
// removed it; the work directories made before the servants started stayed
// for ever; a servant made its temporary LOG in its master's folder, and its
// claim's lock file stayed there when it was killed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/servants/held_servants.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace killed_master_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

const std::string km_cmf =
    "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
    "verbal description = toy with servants ;\nexogenous p_X ;\nrest endogenous ;\nshock p_X = 20 -10 ;\n"
    "method = euler ;\nsteps = 20 400 600 ;\nservants = 2 ;\nlog file = sim.log ;\n";

// Everything below dir, as paths relative to it (what goes meanwhile is no
// error).
std::set<std::string> km_everything_in(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().lexically_relative(dir).string());
    return names;
}

std::string km_list(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += " " + n;
    return text.empty() ? " (nothing)" : text;
}

// A file's text, or nothing: a process's file under /proc can fail to read
// (the stream throws) when the process ends between the open and the read.
std::string km_read(const fs::path& file) {
    try {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

// The servants' processes: those whose command line holds a word that names
// a directory below `temp`.
std::vector<pid_t> km_servants(const fs::path& temp) {
    std::vector<pid_t> pids;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (leaf.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string words = km_read(it->path() / "cmdline");
        if (has(words, "-servant") && has(words, temp.string())) pids.push_back(static_cast<pid_t>(std::stol(leaf)));
    }
    return pids;
}

// The number of files of the given leaf name in the work directories.
int km_count(const fs::path& temp, const std::string& leaf) {
    int n = 0;
    for (const std::string& name : km_everything_in(temp)) n += fs::path(name).filename() == leaf ? 1 : 0;
    return n;
}

// A name in the run's folder that a killed master may leave: a file named
// from the Command file (sim) or its outputs (toyupd), the temporary LOG's
// name, or a lock file of a claim on one of them (the first, named after
// the file, or the second, named by a hash of its full name).
bool km_unavoidable(std::string name) {
    if (std::regex_match(name, std::regex(R"(\.[0-9a-f]{16}\.lock)"))) return true;
    if (name.size() > 6 && name.front() == '.' && name.ends_with(".lock")) name = name.substr(1, name.size() - 6);
    return name.starts_with("sim.") || name.starts_with("sim-") || name.starts_with("toyupd.") || name == "zvxx1.log";
}

enum class km_stage { work_directories, servants_at_work, servants_finished, master_reading };

struct km_case {
    const char* name;
    km_stage stage;
};

void PrintTo(const km_case& c, std::ostream* os) { *os << c.name; }

class KilledMaster : public testing::TestWithParam<km_case> {
protected:
    test_support::temp_dir run_{"km-run"};
    test_support::temp_dir temp_{"km-temp"};
    std::map<std::string, std::string> inputs_;

    void SetUp() override {
        fs::copy_file(toy_e2e::example("toydata.har"), run_.path() / "toydata.har");
        run_.write("sim.cmf", km_cmf);
        for (const char* leaf : {"toydata.har", "sim.cmf"}) inputs_[leaf] = km_read(run_.path() / leaf);
    }

    // Waits until `reached` holds, polling every millisecond; false, with
    // what was seen, when it does not come within five minutes. The bound
    // only says when to give up: under the sanitizers, four of these tests at
    // once on two cores take over a minute for a servant to see its master
    // gone and end.
    template <typename Reached>
    bool wait_for(const char* what, Reached reached, test_support::running_program* master = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
        while (std::chrono::steady_clock::now() < deadline) {
            if (reached()) return true;
            if (master && has(master->out_so_far(), "(The program")) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "never reached: " << what << "\nTEMP holds" << km_list(km_everything_in(temp_.path()))
                      << (master ? "\n" + master->out_so_far() : std::string());
        return false;
    }

    void expect_inputs_unchanged() {
        for (const auto& [leaf, bytes] : inputs_) EXPECT_TRUE(km_read(run_.path() / leaf) == bytes) << leaf;
    }
};

TEST_P(KilledMaster, NothingOfTheRunIsLeftButWhatASigkillCannotAvoid) {
    const km_case& c = GetParam();
    const test_support::scoped_env temp("TEMP", temp_.path().string());
    const fs::path t = temp_.path();
    // The stage of work directories holds the first servant at its start;
    // the others hold both servants at work.
    std::optional<servants_test::held_servants> servants;
    if (c.stage == km_stage::work_directories)
        servants.emplace(t, servants_test::held_servants::point::lock_joined, 1);
    else
        servants.emplace(t, servants_test::held_servants::point::at_work, 2);
    ASSERT_EQ(servants->failure(), "");
    test_support::running_program master({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, run_.path().string());
    ASSERT_TRUE(master.started());
    const auto both = [&t](const std::string& leaf) { return [&t, leaf] { return km_count(t, leaf) == 2; }; };
    ASSERT_TRUE(servants->wait_held()) << servants->failure() << "\nTEMP holds" << km_list(km_everything_in(t))
                                       << "\n" << master.out_so_far();

    // The servants held at work: only those are let go again, once their
    // master is killed. A signal to go on that comes to a servant that is
    // ending undoes the stop that the leak checker of a sanitizer build asks
    // of it as it ends, and leaves it waiting for that stop for ever.
    bool release_after_kill = false;
    switch (c.stage) {
        case km_stage::work_directories: {
            // Both work directories with their lock files; the master waits
            // for its first servant to run, which never does.
            master.send(SIGSTOP);
            int dirs = 0, locks = 0;
            for (const std::string& name : km_everything_in(t)) {
                if (has(name, "/")) continue;
                dirs += has(name, "-ms") && fs::is_directory(t / name) ? 1 : 0;
                locks += has(name, "-ms") && name.ends_with(".lock") ? 1 : 0;
            }
            ASSERT_EQ(dirs, 2) << km_list(km_everything_in(t));
            ASSERT_EQ(locks, 2) << km_list(km_everything_in(t));
            ASSERT_EQ(km_count(t, "servant-running.ms0"), 0) << "the servants had started already";
            for (const pid_t pid : servants->pids()) ::kill(pid, SIGKILL);
            break;
        }
        case km_stage::servants_at_work: {
            ASSERT_EQ(km_count(t, "servant-running.ms0"), 2);
            ASSERT_EQ(km_count(t, "servant-finished.ms0"), 0) << "a servant had finished already";
            release_after_kill = true;
            break;
        }
        case km_stage::servants_finished: {
            master.send(SIGSTOP);
            servants->release_all();
            ASSERT_TRUE(wait_for("both servants finished", both("servant-finished.ms0")));
            break;
        }
        case km_stage::master_reading: {
            // Held while its servants finish, then let go until it opens the
            // second servant's output file to read it.
            master.send(SIGSTOP);
            servants->release_all();
            ASSERT_TRUE(wait_for("both servants finished", both("servant-finished.ms0")));
            fs::path third;
            for (const std::string& name : km_everything_in(t))
                if (has(name, "-ms3-") && fs::is_directory(t / name)) third = t / name;
            const int watch = ::inotify_init1(IN_CLOEXEC);
            ASSERT_GE(watch, 0);
            ASSERT_GE(::inotify_add_watch(watch, third.c_str(), IN_OPEN), 0);
            master.send(SIGCONT);
            alignas(inotify_event) char buffer[4096];
            bool opened = false;
            while (!opened) {
                const ssize_t n = ::read(watch, buffer, sizeof buffer);
                ASSERT_GT(n, 0);
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                    opened = opened || (e->len > 0 && std::string(e->name) == "servant-output");
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
            master.send(SIGSTOP);
            ::close(watch);
            break;
        }
    }
    master.send(SIGKILL);
    const test_support::program_result r = master.wait(std::chrono::seconds(60));
    ASSERT_EQ(r.signal, SIGKILL) << r.out;
    if (release_after_kill) servants->release_all();

    // A servant ends at its next look at its master; TEMP then holds what the
    // stage leaves.
    const std::set<std::string> left = c.stage == km_stage::work_directories ? km_everything_in(t)
                                                                              : std::set<std::string>{};
    EXPECT_TRUE(wait_for("no servant left, TEMP as the stage leaves it",
                         [&] { return km_servants(t).empty() && km_everything_in(t) == left; }));
    servants.reset();
    if (c.stage == km_stage::work_directories) {
        // The two work directories (with what the master had put in them)
        // and their lock files.
        int top = 0;
        for (const std::string& name : left) top += has(name, "/") ? 0 : 1;
        EXPECT_EQ(top, 4) << km_list(left);
    }
    for (const std::string& name : km_everything_in(run_.path())) {
        if (inputs_.contains(name)) continue;
        EXPECT_TRUE(km_unavoidable(name)) << name;
    }
    expect_inputs_unchanged();

    // The next run of the Command file clears what is left and ends well.
    const test_support::program_result next =
        test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, run_.path().string());
    ASSERT_TRUE(next.exited) << next.failure;
    EXPECT_EQ(next.exit_status, 0) << next.out;
    for (const std::string& name : left) {
        if (name.ends_with(".lock") || has(name, "/")) continue;
        EXPECT_TRUE(has(next.out, " [Removed '" + (t / name).string() + "':")) << name << "\n" << next.out;
    }
    EXPECT_EQ(km_everything_in(t), std::set<std::string>{});
    std::set<std::string> written;
    for (const std::string& name : km_everything_in(run_.path()))
        if (!inputs_.contains(name)) written.insert(name);
    EXPECT_EQ(written, (std::set<std::string>{"sim.log", "sim.sl4", "sim.slc", "toyupd.har"}));
    expect_inputs_unchanged();
}

INSTANTIATE_TEST_SUITE_P(Stages, KilledMaster,
                         testing::Values(km_case{"work_directories", km_stage::work_directories},
                                         km_case{"servants_at_work", km_stage::servants_at_work},
                                         km_case{"servants_finished", km_stage::servants_finished},
                                         km_case{"master_reading", km_stage::master_reading}),
                         [](const testing::TestParamInfo<km_case>& i) { return std::string(i.param.name); });

// A servant killed with SIGKILL at work: the master reports it and ends with
// a user error; nothing of the servant is left in TEMP or in the master's
// folder.
TEST_F(KilledMaster, AServantGivenUpLeavesNothing) {
    const test_support::scoped_env temp("TEMP", temp_.path().string());
    const std::set<std::string> before = km_everything_in(run_.path());
    const fs::path t = temp_.path();
    servants_test::held_servants servants(t, servants_test::held_servants::point::at_work, 2);
    ASSERT_EQ(servants.failure(), "");
    test_support::running_program master({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, run_.path().string());
    ASSERT_TRUE(master.started());
    ASSERT_TRUE(servants.wait_held()) << servants.failure() << "\nTEMP holds" << km_list(km_everything_in(t))
                                      << "\n" << master.out_so_far();
    const std::vector<pid_t> held = servants.pids();
    ASSERT_EQ(km_count(t, "servant-finished.ms0"), 0) << "a servant had finished already";
    ::kill(held[0], SIGKILL);
    servants.release(held[1]);
    const test_support::program_result r = master.wait(std::chrono::seconds(120));
    ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "(E-Servant job has terminated abnormally)")) << r.out;
    EXPECT_TRUE(km_servants(t).empty());
    EXPECT_EQ(km_everything_in(t), std::set<std::string>{});
    for (const std::string& name : km_everything_in(run_.path())) {
        if (before.contains(name)) continue;
        EXPECT_FALSE(has(name, "zvxx") || has(name, "servant") || name.ends_with(".lock")) << name;
    }
    expect_inputs_unchanged();
}

}  // namespace killed_master_e2e_test
