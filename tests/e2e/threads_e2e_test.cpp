// The threads a run uses, end to end on the real program:
// - "threads = 1 ;" in the Command file holds every loop of the run to one
//   thread though the runtime gives it four: the run's CPU time (all its
//   threads, from wait4) is no more than its wall time, the start-up echo
//   of the thread count is said again with 1, and every output file is the
//   one the run without the statement writes;
// - a program whose user has not said how the OpenMP runtime's waiting
//   threads wait runs with threads that sleep as soon as they wait, and a
//   user's own OMP_WAIT_POLICY or GOMP_SPINCOUNT stands. The runtime's own
//   report of its settings (OMP_DISPLAY_ENV) shows what it took. So it is
//   for every program that uses the runtime, whatever of the libraries it
//   calls;
// - a program that starts itself again to choose how the threads wait keeps
//   the name the system gave it, by which ps, top, pgrep and killall find
//   it: a master, its servants, this test program;
// - a run under a tool that starts the program (valgrind, strace, gdb) ends
//   as it would without it: under valgrind, which runs the program inside a
//   process of its own, the program does not start itself again (it would
//   start the tool), and runs with the runtime's own default.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "models/brantel/synthetic_data.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/file_digest.h"
#include "tests/support/held_processes.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace threads_e2e_test {

namespace fs = std::filesystem;

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// The Gragg example on synthetic data large enough for every threaded loop
// to be cut into blocks, with `last_line` added to its Command file.
struct gragg_run {
    test_support::temp_dir dir{"threads-e2e"};
    std::set<std::string> inputs;
    test_support::program_result result;

    explicit gragg_run(const std::string& last_line) {
        model::brantel::write_synthetic_data(e2e::brantel_description(), dir.path(),
                                             model::brantel::SyntheticOptions{3000, 30});
        const std::string cmf = file_bytes(fs::path(BRANTEL_SOURCE_DIR) / "examples" / "gragg.cmf");
        std::ofstream(dir.path() / "gragg.cmf") << cmf << last_line << '\n';
        inputs = files_in(dir.path());
        result = test_support::run_program({e2e::built(), "-cmf", "gragg.cmf"}, fs::canonical(dir.path()).string());
    }

    std::vector<std::string> outputs() const {
        std::vector<std::string> names;
        for (const std::string& name : files_in(dir.path())) {
            if (!inputs.contains(name)) names.push_back(name);
        }
        return names;
    }

    // The digest of an output, time stamps and recorded paths made constant,
    // with `from` put in place of `to` first (texts of the same length).
    std::uint64_t digest(const std::string& name, const std::string& from = {}, const std::string& to = {}) const {
        const fs::path workdir = fs::canonical(dir.path());
        std::vector<std::string> paths = {fs::canonical(e2e::built()).string(), fs::absolute(e2e::built()).string(),
                                          workdir.string()};
        std::sort(paths.begin(), paths.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        if (from.empty()) return test_support::output_digest(workdir / name, paths);
        std::string bytes = file_bytes(workdir / name);
        for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
            bytes.replace(at, from.size(), to);
        }
        const test_support::temp_dir copy("threads-e2e-copy");
        copy.write(name, bytes);
        return test_support::output_digest(copy.path() / name, paths);
    }
};

TEST(ThreadsE2E, OneThreadStatementHoldsTheRunAndChangesNoFile) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "scaled data in a sanitizer build";
    const test_support::scoped_env omp("OMP_NUM_THREADS", "4");
    // The run without the statement has a comment of the same length in its
    // place, so that the Command file's text in the Solution file is the
    // same but for those bytes.
    const std::string statement = "threads = 1 ;";
    const std::string comment = "!hreads = 1 ;";
    const gragg_run held(statement);
    const gragg_run free_run(comment);
    for (const gragg_run* run : {&held, &free_run}) {
        ASSERT_TRUE(run->result.exited) << run->result.failure;
        ASSERT_EQ(run->result.exit_status, 0) << run->result.out;
    }

    EXPECT_TRUE(e2e::has(held.result.out, "  OPENMP number of threads: 4\n")) << held.result.out;
    EXPECT_TRUE(e2e::has(held.result.out, "  OPENMP number of threads: 1\n")) << held.result.out;
    EXPECT_FALSE(e2e::has(free_run.result.out, "  OPENMP number of threads: 1\n")) << free_run.result.out;

    // One thread spends no more CPU time than the time that passes; the
    // margin is for the clocks' granularity only.
    const double cpu = held.result.user_seconds + held.result.system_seconds;
    EXPECT_LE(cpu, held.result.wall_seconds * 1.05 + 0.05)
        << "user " << held.result.user_seconds << " s, system " << held.result.system_seconds << " s, wall "
        << held.result.wall_seconds << " s";

    ASSERT_EQ(held.outputs(), free_run.outputs());
    ASSERT_FALSE(held.outputs().empty());
    for (const std::string& name : held.outputs()) {
        EXPECT_EQ(held.digest(name, statement, comment), free_run.digest(name)) << name << " differs";
    }
}

// The line of the runtime's report of its settings that names `variable`.
std::string setting_line(const std::string& report, const std::string& variable) {
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (line.find(variable) != std::string::npos && line.find('=') != std::string::npos) return line;
    }
    return {};
}

TEST(ThreadsE2E, WaitingThreadsSleepUnlessTheUserSaysHowTheyWait) {
    struct wait_case {
        const char* name;
        const char* variable;  // set by the user (none: nullptr)
        const char* value;
        const char* policy;     // the wait policy the runtime reports
        const char* spincount;  // libgomp's spin count, which it reports beside it
    };
    const std::vector<wait_case> cases = {
        {"no choice", nullptr, nullptr, "PASSIVE", "'0'"},
        {"the user's active policy", "OMP_WAIT_POLICY", "active", "ACTIVE", "'30000000000'"},
        {"the user's spin count", "GOMP_SPINCOUNT", "5000", nullptr, "'5000'"},
    };
    const e2e::ProgramDir dir("threads-e2e-wait");
    for (const wait_case& c : cases) {
        std::list<test_support::scoped_env> cleared;
        for (const char* v : {"OMP_WAIT_POLICY", "GOMP_SPINCOUNT", "KMP_BLOCKTIME", "KMP_LIBRARY"}) cleared.emplace_back(v);
        std::list<test_support::scoped_env> given;
        given.emplace_back("OMP_DISPLAY_ENV", "verbose");
        if (c.variable != nullptr) given.emplace_back(c.variable, c.value);
        const test_support::program_result r = dir.run({"-cmf", "missing.cmf"});
        ASSERT_TRUE(r.exited) << c.name << ": " << r.failure;
        // The run itself goes as ever: it stops on the missing Command file.
        EXPECT_TRUE(e2e::has(r.out, "OPENMP number of threads:")) << c.name << "\n" << r.out;
        const std::string report = r.err + r.out;
        const std::string policy = setting_line(report, "OMP_WAIT_POLICY");
        ASSERT_FALSE(policy.empty()) << c.name << ": the runtime reported no wait policy\n" << report;
        if (c.policy != nullptr) {
            EXPECT_TRUE(e2e::has(policy, c.policy)) << c.name << ": " << policy;
        }
        const std::string spin = setting_line(report, "GOMP_SPINCOUNT");
        if (!spin.empty()) {
            EXPECT_TRUE(e2e::has(spin, c.spincount)) << c.name << ": " << spin;
        }
    }
}

// The variables by which a user says how the waiting threads wait, taken
// away for the scope.
struct no_wait_choice {
    std::list<test_support::scoped_env> cleared;
    no_wait_choice() {
        for (const char* v : {"OMP_WAIT_POLICY", "GOMP_SPINCOUNT", "KMP_BLOCKTIME", "KMP_LIBRARY"}) cleared.emplace_back(v);
    }
};

// The fixture program of tests/e2e/openmp_user, where the build put it.
std::string openmp_user_built() {
    return (e2e::binary_dir() / "tests" / "e2e" / "openmp_user" / "openmp_user").string();
}

// Every program that uses the runtime starts with waiting threads that
// sleep, the one that calls nothing of the per-cell loops of the foundation
// as well as the model programs.
TEST(ThreadsE2E, EveryProgramThatUsesTheRuntimeWaitsPassively) {
    struct program_case {
        const char* name;
        std::string program;
        std::vector<std::string> words;
    };
    const std::vector<program_case> cases = {
        {"the model's program", e2e::built(), {"-cmf", "missing.cmf"}},
        {"the toy's program", toy_e2e::toy_built(), {"-cmf", "missing.cmf"}},
        {"a program with none of the per-cell loops", openmp_user_built(), {}},
    };
    const no_wait_choice none;
    const test_support::scoped_env display("OMP_DISPLAY_ENV", "verbose");
    const test_support::temp_dir dir("threads-e2e-programs");
    for (const program_case& c : cases) {
        std::vector<std::string> args = c.words;
        args.insert(args.begin(), c.program);
        const test_support::program_result r = test_support::run_program(args, dir.path().string());
        ASSERT_TRUE(r.exited) << c.name << ": " << r.failure;
        const std::string report = r.err + r.out;
        // libgomp reports PASSIVE for its own default too: its spin count
        // tells them apart (0 only when the threads sleep at once).
        const std::string policy = setting_line(report, "OMP_WAIT_POLICY");
        ASSERT_FALSE(policy.empty()) << c.name << ": the runtime reported no wait policy\n" << report;
        EXPECT_TRUE(e2e::has(policy, "PASSIVE")) << c.name << ": " << policy;
        const std::string spin = setting_line(report, "GOMP_SPINCOUNT");
        if (!spin.empty()) {
            EXPECT_TRUE(e2e::has(spin, "'0'")) << c.name << ": " << spin;
        }
    }
}

// The text of a file of /proc, or "" when the process has gone.
std::string proc_text(pid_t pid, const char* leaf) {
    try {
        std::ifstream in("/proc/" + std::to_string(pid) + "/" + leaf, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

// The files named `leaf` anywhere below dir.
int files_named(const fs::path& dir, const std::string& leaf) {
    int n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        n += it->path().filename() == leaf ? 1 : 0;
    }
    return n;
}

// The servants of a master whose TEMP is `temp`: the processes whose command
// line says "-servant" with a directory below it.
std::vector<pid_t> servants_below(const fs::path& temp) {
    std::vector<pid_t> pids;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (leaf.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(leaf));
        const std::string words = proc_text(pid, "cmdline");
        if (e2e::has(words, "-servant") && e2e::has(words, temp.string())) pids.push_back(pid);
    }
    return pids;
}

// A master (the toy with two servants) started without a wait policy, by
// the program's path or through a link of another name (cut by the system
// to 15 characters), held with its servants once both servants are at
// work: each process was started again with the policy (its environment
// says so) and has the name the system gave it at its first start; the
// servants, which the master starts from the program's file, are named
// after it. Let go, the run ends well. This test program too has its name.
TEST(ThreadsE2E, AProgramStartedAgainKeepsItsName) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "servants are slow to start under the sanitizers";
    EXPECT_EQ(proc_text(::getpid(), "comm"), "test_e2e\n");
    struct name_case {
        const char* name;
        std::string link;  // the link the master is started through (none: "")
        std::string master;
    };
    const std::vector<name_case> cases = {
        {"started by its path", "", "toy"},
        {"started through a link", "toy_master_link_name", "toy_master_link"},
    };
    const no_wait_choice none;
    const std::string cmf =
        "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
        "verbal description = toy with servants ;\nexogenous p_X ;\nrest endogenous ;\nshock p_X = 20 -10 ;\n"
        "method = euler ;\nsteps = 20 400 600 ;\nservants = 2 ;\n";
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::temp_dir run_dir("threads-e2e-names");
        const test_support::temp_dir temp("threads-e2e-names-temp");
        const test_support::scoped_env temp_env("TEMP", temp.path().string());
        fs::copy_file(toy_e2e::example("toydata.har"), run_dir.path() / "toydata.har");
        run_dir.write("sim.cmf", cmf);
        std::string program = toy_e2e::toy_built();
        if (!c.link.empty()) {
            fs::create_symlink(fs::canonical(program), run_dir.path() / c.link);
            program = (run_dir.path() / c.link).string();
        }
        test_support::running_program master({program, "-cmf", "sim.cmf"}, run_dir.path().string());
        ASSERT_TRUE(master.started());
        test_support::held_processes held;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (files_named(temp.path(), "servant-running.ms0") < 2 && !master.ended() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(files_named(temp.path(), "servant-running.ms0"), 2) << master.out_so_far();
        // The master held, its servants stay (a finished one waits for it).
        ASSERT_TRUE(held.hold(master.pid())) << master.out_so_far();
        const std::vector<pid_t> servants = servants_below(temp.path());
        ASSERT_EQ(servants.size(), 2U);
        for (const pid_t pid : servants) ASSERT_TRUE(held.hold(pid));

        const auto expect_started_again_as = [](pid_t pid, const std::string& name) {
            const std::string environment = proc_text(pid, "environ");
            EXPECT_TRUE(e2e::has(environment, std::string("OMP_WAIT_POLICY=passive\0", 24))) << pid;
            EXPECT_EQ(proc_text(pid, "comm"), name + "\n") << pid;
        };
        expect_started_again_as(master.pid(), c.master);
        for (const pid_t pid : servants) expect_started_again_as(pid, "toy");

        held.release_all();
        const test_support::program_result r = master.wait(std::chrono::seconds(120));
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 0) << r.out;
    }
}

// The path of a program found on PATH, or "" when there is none.
std::string on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// The toy's simulation run under a tool that starts the program: it ends as
// without the tool, its Solution file written; under valgrind with the
// runtime's own default wait policy, under the others, which run it in its
// own process, with the policy it chose by starting itself again.
TEST(ThreadsE2E, ARunUnderAToolThatStartsTheProgramEndsWell) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "the sanitizers do not run under these tools";
    struct tool_case {
        const char* tool;
        std::vector<std::string> words;  // the tool's, before the program and its own
        bool passive;                    // whether the run waits passively
    };
    const std::vector<tool_case> cases = {
        {"valgrind", {"-q", "--tool=none"}, false},
        {"strace", {"-f", "-qq", "-o", "/dev/null"}, true},
        {"gdb", {"-q", "-batch", "-ex", "run", "--args"}, true},
    };
    const no_wait_choice none;
    const test_support::scoped_env display("OMP_DISPLAY_ENV", "verbose");
    const std::string cmf =
        "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
        "verbal description = toy under a tool ;\nexogenous p_X ;\nrest endogenous ;\n"
        "shock p_X = 20 -10 ;\nmethod = euler ;\nsteps = 2 ;\n";
    int ran = 0;
    for (const tool_case& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::string tool = on_path(c.tool);
        if (tool.empty()) continue;
        const test_support::temp_dir dir("threads-e2e-tool");
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        dir.write("sim.cmf", cmf);
        std::vector<std::string> args = c.words;
        args.insert(args.begin(), tool);
        for (const std::string& word : {fs::canonical(toy_e2e::toy_built()).string(), std::string("-cmf"),
                                         std::string("sim.cmf")}) {
            args.push_back(word);
        }
        const test_support::program_result r =
            test_support::run_program(args, dir.path().string(), {}, std::chrono::seconds(300));
        ASSERT_TRUE(r.exited) << r.failure;
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(e2e::has(r.out, "(The program has completed without error.)")) << r.out << r.err;
        EXPECT_TRUE(fs::exists(dir.path() / "sim.sl4")) << r.out;
        // libgomp's spin count: 0 only with the passive policy.
        const std::string spin = setting_line(r.err + r.out, "GOMP_SPINCOUNT");
        ASSERT_FALSE(spin.empty()) << r.out << r.err;
        EXPECT_EQ(e2e::has(spin, "'0'"), c.passive) << spin;
        ++ran;
    }
    if (ran == 0) GTEST_SKIP() << "none of valgrind, strace and gdb is installed";
}

}  // namespace threads_e2e_test
