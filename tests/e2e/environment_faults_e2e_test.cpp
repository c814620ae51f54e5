// The program under faults of its environment, run on the toy model in a
// folder of its own: a file-size limit (ulimit -f) that cuts the Solution
// file short, a working folder where no file can be created, a shock
// statement that names a header its shock file does not have, start sizes of
// the LHS store beyond the memory there is, and a second run of a Command
// file while the first still runs. Each run must end
// through the termination routine as a user error (exit status 1, never
// a signal or an internal program error), name the file and the system's
// reason, leave no half-written file under its real name, and print nothing
// after the run's end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/message_text.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/stopped_runs.h"
#include "tests/support/temp_dir.h"

namespace environment_faults_e2e_test {

namespace fs = std::filesystem;

// Starts args in workdir, standard output and error going to descriptor
// `out` and standard input from /dev/null; the limit `limit_value` of
// `resource` (RLIMIT_FSIZE: bytes a file may have; RLIMIT_AS: bytes of
// address space; -1: no limit) is set in the child before the program
// starts, and then in_child, when given, which may change what the child
// sees before it goes to workdir (false: the child ends with status 127).
// Returns the child's process id, or -1.
pid_t start_program(const std::vector<std::string>& args, const std::string& workdir, int out, int resource,
                    rlim_t limit_value, const std::function<bool()>& in_child = {}) {
    // The program's path made absolute, so that it does not depend on workdir.
    std::vector<std::string> words = args;
    words.front() = fs::absolute(words.front()).string();
    std::vector<char*> argv;
    for (const std::string& a : words) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        struct rlimit limit {};
        limit.rlim_cur = limit_value;
        limit.rlim_max = limit_value;
        const int in = ::open("/dev/null", O_RDONLY);
        if ((resource >= 0 && ::setrlimit(resource, &limit) != 0) || (in_child && !in_child()) ||
            ::chdir(workdir.c_str()) != 0 || in < 0 ||
            ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) {
            ::_exit(127);
        }
        // The program starts with the default action of SIGXFSZ, as from a shell.
        ::signal(SIGXFSZ, SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Runs args in workdir with the limit `limit_value` of `resource` set in the
// child before the program starts; standard output and error go to one pipe
// (a pipe has no size limit), standard input is /dev/null; in_child as for
// start_program. The largest
// resident size the program reached, in kilobytes, goes to max_rss_kb.
test_support::program_result run_with_limit(const std::vector<std::string>& args, const std::string& workdir,
                                            int resource, rlim_t limit_value, long* max_rss_kb = nullptr,
                                            const std::function<bool()>& in_child = {}) {
    test_support::program_result result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.failure = std::strerror(errno);
        return result;
    }
    const pid_t pid = start_program(args, workdir, fds[1], resource, limit_value, in_child);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        result.failure = std::strerror(errno);
        return result;
    }
    result.started = true;
    char buffer[4096];
    for (;;) {
        // A program that hangs is killed after ten minutes, so the test ends.
        struct pollfd p {fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 600000);
        if (ready == 0) {
            ::kill(pid, SIGKILL);
            result.timed_out = true;
            break;
        }
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (max_rss_kb != nullptr) *max_rss_kb = usage.ru_maxrss;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

// The names of the work files in folder: the CND, IWK and UC files.
std::string work_files_left(const fs::path& folder) {
    std::string left;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".cdk" || ext == ".iwk" || (ext.size() == 4 && ext.substr(0, 3) == ".uc")) {
            left += e.path().filename().string() + " ";
        }
    }
    return left;
}

const std::string end_line = "(The program terminated with an error.)";
const std::string internal_error = "Please notify";

class EnvironmentFaults : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    }
    // A toy simulation with a Solution file sim.sl4, with `shock` as its shock.
    void write_cmf(const std::string& shock = "final_level p_X = 3 6 ;\n") const {
        dir.write("sim.cmf", "auxiliary files = toy ;\nverbal description = toy run ;\nfile TOYDATA = toydata.har ;\n"
                                 "updated file TOYDATA = toyupd.har ;\nmethod = euler ;\nsteps = 2 ;\n"
                                 "exogenous p_X ;\nrest endogenous ;\n" + shock);
    }
    test_support::temp_dir dir{"envfaults"};
};

// Whether a limit of the address space can be set on the program: a
// sanitizer reserves far more address space than any such limit, and
// without the limit a huge store would take the machine's memory.
constexpr bool address_space_limit_usable = !test_support::sanitizer_build;

// The Solution file cut short by a file-size limit: once while its results
// are being written (the failed write is seen by the record check), and once
// just short of its full size, where the last part fails only when the file
// is closed. The limit holds for every file, and the temporary LOG, whose
// every write is checked, meets it first where it is below what the LOG
// takes: both limits are beyond that.
TEST_F(EnvironmentFaults, AFileSizeLimitEndsTheRunWithTheWriteErrorAndNoPartialFile) {
    write_cmf();
    const test_support::program_result full =
        test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string());
    ASSERT_TRUE(full.exited && full.exit_status == 0) << full.out;
    const auto size = static_cast<rlim_t>(fs::file_size(dir.path() / "sim.sl4"));
    // The temporary LOG holds what the terminal shows, and a header.
    const auto log_size = static_cast<rlim_t>(full.out.size() + 1024);
    ASSERT_GT(size, log_size + 8192u);

    struct limit_case {
        const char* name;
        rlim_t limit;
    };
    for (const limit_case& c : {limit_case{"while writing", (size + log_size) / 2}, limit_case{"when closing", size - 1}}) {
        for (const char* leaf : {"sim.sl4", "sim.slc", "toyupd.har"}) fs::remove(dir.path() / leaf);
        const test_support::program_result r =
            run_with_limit({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string(), RLIMIT_FSIZE, c.limit);
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_TRUE(r.exited) << c.name << ": ended by signal " << r.signal << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 1) << c.name << "\n" << r.out;
        const std::string reason = "'sim.sl4' (" + std::string(std::strerror(EFBIG)) + ")";
        EXPECT_TRUE(e2e::has(r.out, reason)) << c.name << "\n" << r.out;
        EXPECT_TRUE(e2e::has(r.out, end_line)) << c.name << "\n" << r.out;
        EXPECT_FALSE(e2e::has(r.out, internal_error)) << c.name << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.path() / "sim.sl4")) << c.name << ": the half-written Solution file is left";
        // Nor are the run's work files, also when the failure comes at a close.
        EXPECT_EQ(work_files_left(dir.path()), "") << c.name;
        // The failed file is reported once, not again after the run's end.
        const std::size_t end = r.out.find(end_line);
        if (end != std::string::npos) {
            EXPECT_FALSE(e2e::has(r.out.substr(end), "sim.sl4")) << c.name << "\n" << r.out;
        }
    }
}

// A file-size limit met by a text output: the temporary LOG meets it with the
// first line beyond it, before the LOG file named is made, since each of its
// lines is checked as it is written. The report of the stop says, before the
// run's end, which file could not be written and why; the exit status is 1;
// the file written in part is gone, and so are the run's other outputs.
// (The Solution file, a Header Array output, meets the limit in the test
// above.)
TEST_F(EnvironmentFaults, AWriteRefusedByTheFileSizeLimitIsExplainedBeforeTheEnd) {
    dir.write("sim.cmf", "auxiliary files = toy ;\nverbal description = toy run ;\nfile TOYDATA = toydata.har ;\n"
                         "updated file TOYDATA = toyupd.har ;\nlog file = sim.log ;\nmethod = euler ;\nsteps = 2 ;\n"
                         "exogenous p_X ;\nrest endogenous ;\nfinal_level p_X = 3 6 ;\n");
    const test_support::program_result r =
        run_with_limit({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string(), RLIMIT_FSIZE, 1024);
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    const std::string reason = "write to file 'zvxx1.log' (" + std::string(std::strerror(EFBIG)) + ")";
    const std::size_t end = r.out.find(end_line);
    ASSERT_NE(end, std::string::npos) << r.out;
    EXPECT_LT(r.out.find(reason), end) << r.out;
    EXPECT_FALSE(e2e::has(r.out, internal_error)) << r.out;
    for (const char* leaf : {"zvxx1.log", "sim.sl4", "sim.slc", "toyupd.har"}) {
        EXPECT_FALSE(fs::exists(dir.path() / leaf)) << leaf << " is left\n" << r.out;
    }
    // The stop is that of a write, and the LOG file named, which nothing
    // could be copied into, is not left empty: neither it nor the temporary
    // LOG is promised to the user.
    EXPECT_LT(r.out.find("(E-Error in write)"), end) << r.out;
    EXPECT_FALSE(fs::exists(dir.path() / "sim.log")) << r.out;
    EXPECT_FALSE(e2e::has(r.out, "Output has also been written to log file")) << r.out;
}

// A LOG file that meets the file-size limit only with its last lines: the
// run's other outputs are complete, but the LOG is not what the run wrote.
// It is deleted, and the user is told so instead of being sent to it; the
// run does not end as a success.
TEST_F(EnvironmentFaults, ALogFileThatCannotBeWrittenInFullIsNotPromised) {
    dir.write("sim.cmf", "auxiliary files = toy ;\nverbal description = toy run ;\nfile TOYDATA = toydata.har ;\n"
                         "updated file TOYDATA = toyupd.har ;\nlog file = sim.log ;\nmethod = euler ;\nsteps = 60 ;\n"
                         "exogenous p_X ;\nrest endogenous ;\nfinal_level p_X = 3 6 ;\n"
                         // Without the CPU and elapsed-time lines of every
                         // step, the LOG of one run is as long as the next.
                         "cpu = no ;\n");
    const test_support::program_result full =
        test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string());
    ASSERT_TRUE(full.exited && full.exit_status == 0) << full.out;
    const auto log_size = static_cast<rlim_t>(fs::file_size(dir.path() / "sim.log"));
    // The LOG is the largest file the run writes.
    for (const char* leaf : {"sim.sl4", "sim.slc", "toyupd.har"}) {
        ASSERT_LT(fs::file_size(dir.path() / leaf) + 1000, log_size) << leaf;
    }
    for (const char* leaf : {"sim.log", "sim.sl4", "sim.slc", "toyupd.har"}) fs::remove(dir.path() / leaf);
    const std::string data = dir.read("toydata.har");

    // Room for all but the LOG's last line, which gives the time the run ended.
    const test_support::program_result r = run_with_limit({toy_e2e::toy_built(), "-cmf", "sim.cmf"},
                                                          dir.path().string(), RLIMIT_FSIZE, log_size - 25);
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(e2e::has(r.out, "(The program has completed without error.)")) << r.out;
    EXPECT_FALSE(e2e::has(r.out, "Output has also been written to log file")) << r.out;
    EXPECT_TRUE(e2e::has(r.out, "[Deleted '" + (dir / "sim.log") + "': it could not be written completely.]"))
        << r.out;
    EXPECT_TRUE(e2e::has(r.out, "STOP E-Writing to the LOG file failed")) << r.out;
    EXPECT_FALSE(e2e::has(r.out, internal_error)) << r.out;
    EXPECT_FALSE(fs::exists(dir.path() / "sim.log"));
    EXPECT_TRUE(fs::exists(dir.path() / "sim.sl4"));
    EXPECT_EQ(dir.read("toydata.har"), data);
}

// A run stopped by a signal in the middle of its steps, outside the run's own
// closing: every file it leaves, besides its inputs and its temporary LOG, is
// named after the stop (the complete SLC file as the end of a run names it).
TEST_F(EnvironmentFaults, AStopBySignalNamesEveryFileItLeaves) {
    dir.write("sim.cmf", "auxiliary files = toy ;\nverbal description = toy run ;\nfile TOYDATA = toydata.har ;\n"
                         "updated file TOYDATA = toyupd.har ;\nmethod = euler ;\nsteps = 200000 ;\n"
                         "exogenous p_X ;\nrest endogenous ;\nfinal_level p_X = 3 6 ;\n");
    const std::string data = dir.read("toydata.har");
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = start_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string(), fds[1], -1, 0);
    ::close(fds[1]);
    ASSERT_GT(pid, 0);
    // The signal comes once the third step has begun: the SLC file is
    // complete by then.
    const std::string third_step = "(Beginning the backsolve after pass 3 of this";
    std::string out;
    bool signalled = false;
    char buffer[4096];
    for (;;) {
        // Output that stops coming ends the wait (the run is killed below).
        const ssize_t n = test_support::read_within(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (!signalled && e2e::has(out, third_step)) {
            ::kill(pid, SIGTERM);
            signalled = true;
        }
    }
    ::close(fds[0]);
    const int status = test_support::wait_child_within(pid);
    ASSERT_TRUE(signalled) << out;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << out;
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    const std::size_t stop = out.find("%% The run has been interrupted by SIGTERM.");
    ASSERT_NE(stop, std::string::npos) << out;
    const std::string after_stop = test_support::as_one_line(out.substr(stop));
    EXPECT_NE(test_support::find_message(after_stop, "(SLC file is '" + (dir / "sim.slc") + "'.)"), std::string::npos)
        << out.substr(stop);
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string leaf = e.path().filename().string();
        if (leaf == "sim.cmf" || leaf == "toydata.har" || leaf.starts_with("zvxx")) continue;
        EXPECT_NE(after_stop.find(dir / leaf), std::string::npos) << leaf << " is left without a word\n" << out.substr(stop);
    }
    EXPECT_EQ(dir.read("toydata.har"), data);
}

// The Brantel model's Gragg example (three calculations and a post-simulation
// part) with its Solution file cut short while its results are written: the
// run has written its UC files, its CND work file and most of its SLC file,
// which the post-simulation part would finish. None of them is left, and
// neither is the Solution file.
TEST(EnvironmentFaultsBrantel, AFailedSolutionFileWriteLeavesNoWorkFileAndNoUnfinishedFile) {
    test_support::temp_dir dir("envfaultsb");
    for (const char* leaf : {"sets.har", "basedata.har", "params.har", "gragg.cmf"}) {
        ASSERT_TRUE(fs::exists(toy_e2e::example(leaf))) << "build the target brantel_examples";
        fs::copy_file(toy_e2e::example(leaf), dir.path() / leaf);
    }
    const test_support::program_result full =
        test_support::run_program({e2e::built(), "-cmf", "gragg.cmf"}, dir.path().string());
    ASSERT_TRUE(full.exited && full.exit_status == 0) << full.out;
    const auto sl4 = static_cast<rlim_t>(fs::file_size(dir.path() / "gragg.sl4"));
    ASSERT_GT(sl4, 100000u);
    std::vector<std::string> inputs;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string leaf = e.path().filename().string();
        if (leaf.rfind("gragg", 0) == 0 && leaf != "gragg.cmf") {
            fs::remove(e.path());
        } else {
            inputs.push_back(leaf);
        }
    }

    // The last tenth of the Solution file is its cumulative results.
    const test_support::program_result r =
        run_with_limit({e2e::built(), "-cmf", "gragg.cmf"}, dir.path().string(), RLIMIT_FSIZE, sl4 / 10 * 9);
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(e2e::has(r.out, "'gragg.sl4' (" + std::string(std::strerror(EFBIG)) + ")")) << r.out;
    EXPECT_FALSE(e2e::has(r.out, internal_error)) << r.out;
    // What is left is what the first pass finished before the stop: the
    // Display file, which a run always keeps, and the three files of the
    // model's WRITE statements.
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string leaf = e.path().filename().string();
        if (std::find(inputs.begin(), inputs.end(), leaf) == inputs.end()) left.insert(leaf);
    }
    EXPECT_EQ(left, (std::set<std::string>{"gragg.dis", "gragg_markets.txt", "gragg_prices.gms", "gragg_tables.csv"}))
        << r.out;
}

// The disk full before the run writes anything, so that the temporary LOG
// is the first file to meet it: its write is checked as it happens, and the
// report names that file and gives the system's reason, never another
// file's, and the stop has its message; nothing is left in TEMP. Once with a
// file-size limit of 2 KB, and once on a filesystem of its own that the
// inputs fill (skipped where no filesystem can be mounted).
TEST(EnvironmentFaultsBrantel, AFullDiskMetFirstByTheLogNamesTheFileThatFailed) {
    test_support::temp_dir dir("envfaultsd");
    const fs::path inputs = dir.path() / "inputs";
    const fs::path run = dir.path() / "run";
    const fs::path scratch = dir.path() / "scratch";
    for (const fs::path& p : {inputs, run, scratch}) fs::create_directory(p);
    std::uintmax_t pages = 0;
    for (const char* leaf : {"sets.har", "basedata.har", "params.har", "johansen.cmf"}) {
        ASSERT_TRUE(fs::exists(toy_e2e::example(leaf))) << "build the target brantel_examples";
        fs::copy_file(toy_e2e::example(leaf), inputs / leaf);
        pages += (fs::file_size(inputs / leaf) + 4095) / 4096;
    }
    const test_support::scoped_env temp("TEMP", scratch.string());

    // In the child: a mount table of its own, and on `run` a filesystem
    // exactly as large as the inputs copied onto it.
    const std::string run_dir = run.string();
    const std::string size = "size=" + std::to_string(pages * 4096);
    const std::function<bool()> full_filesystem = [&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", run_dir.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            ::_exit(126);
        }
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(inputs, ec)) fs::copy_file(e.path(), run / e.path().filename(), ec);
        return !ec;
    };
    struct disk_case {
        const char* name;
        std::string workdir;
        rlim_t file_size_limit;  // RLIM_INFINITY: none
        const std::function<bool()>* in_child;
        std::string refused;  // the report of the file that failed
        std::string stop;
    };
    const std::string too_large = std::strerror(EFBIG);
    const std::string no_space = std::strerror(ENOSPC);
    const std::string log_refused = " %% I/O library error message is:\n The system refused a write to file 'zvxx1.log' (";
    const disk_case cases[] = {
        {"a file-size limit", inputs.string(), 2048, nullptr, log_refused + too_large + ").", "(E-Error in write)"},
        {"a full filesystem", run_dir, RLIM_INFINITY, &full_filesystem, log_refused + no_space + ").",
         "(E-Error in write)"},
    };
    for (const disk_case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::program_result r =
            run_with_limit({e2e::built(), "-cmf", "johansen.cmf"}, c.workdir, RLIMIT_FSIZE, c.file_size_limit,
                           nullptr, c.in_child != nullptr ? *c.in_child : std::function<bool()>{});
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.out;
        if (c.in_child != nullptr && r.exit_status == 126) {
            GTEST_SKIP() << "no filesystem of its own can be mounted here";
        }
        EXPECT_EQ(r.exit_status, 1) << r.out;
        const std::size_t end = r.out.find(end_line);
        ASSERT_NE(end, std::string::npos) << r.out;
        const std::string report = r.out.substr(0, end);
        EXPECT_TRUE(e2e::has(report, c.refused)) << r.out;
        EXPECT_EQ(e2e::count_of(report, "The system refused a write to file '"), 1U) << r.out;
        EXPECT_TRUE(e2e::has(report, c.stop + "\n")) << r.out;
        EXPECT_FALSE(e2e::has(report, "(E-)")) << r.out;
        EXPECT_FALSE(e2e::has(r.out, internal_error)) << r.out;
        EXPECT_TRUE(fs::is_empty(scratch)) << "a temporary copy is left in TEMP";
    }
}

// The Command file in a folder of a full file system of its own, the run in a
// folder of a large one: the element file, named after the Command file, is
// the first file the run writes on the full disk, and the stream holds its
// records until the names are read back. That write is checked: the run
// stops there, naming the file and the system's reason, and leaves no
// element file (skipped where no filesystem can be mounted).
TEST(EnvironmentFaultsBrantel, AWriteOfTheElementFileThatAFullDiskRefusesStopsTheRun) {
    test_support::temp_dir dir("envfaultsel2");
    const fs::path small = dir.path() / "small";
    fs::create_directory(small);
    for (const char* leaf : {"sets.har", "basedata.har", "params.har"}) {
        ASSERT_TRUE(fs::exists(toy_e2e::example(leaf))) << "build the target brantel_examples";
        fs::copy_file(toy_e2e::example(leaf), dir.path() / leaf);
    }
    const std::vector<std::string> args = {fs::absolute(e2e::built()).string(), "-cmf", "small/johansen.cmf"};
    const fs::path out = dir.path() / "out.txt";
    const fs::path left = dir.path() / "left.txt";
    const int status = test_support::in_own_filesystem(small, 64, [&] {
        std::error_code ec;
        fs::copy_file(toy_e2e::example("johansen.cmf"), small / "johansen.cmf", ec);
        if (ec || !test_support::fill_all_but(small, 0)) return 125;
        const int run = test_support::run_and_wait_in(args, dir.path(), out.string());
        std::ofstream names(left);
        for (const auto& e : fs::directory_iterator(small, ec)) names << e.path().filename().string() << '\n';
        return run;
    });
    const test_support::child_end end = test_support::end_of(status);
    if (end.exited && end.exit_status == test_support::no_own_filesystem) {
        GTEST_SKIP() << "no filesystem of its own can be mounted here";
    }
    const std::string said = dir.read("out.txt");
    ASSERT_TRUE(end.exited) << "ended by signal " << end.signal;
    ASSERT_NE(end.exit_status, 125) << "the small file system could not be filled";
    EXPECT_EQ(end.exit_status, 1) << said;
    const std::size_t stop = said.find(end_line);
    ASSERT_NE(stop, std::string::npos) << said;
    const std::string report = said.substr(0, stop);
    EXPECT_TRUE(e2e::has(report, "The system refused a write to file 'small/johansen.el2' (" +
                                     std::string(std::strerror(ENOSPC)) + ")."))
        << said;
    EXPECT_TRUE(e2e::has(report, "(E-Error in write)\n")) << said;
    EXPECT_EQ(e2e::count_of(report, "The system refused a write to file '"), 1U) << said;
    EXPECT_FALSE(e2e::has(said, internal_error)) << said;
    std::set<std::string> names;
    std::ifstream in(left);
    for (std::string name; std::getline(in, name);) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"filler", "johansen.cmf"}));
}

// A working folder where no file can be created: the temporary name cannot
// be made, and the report says why. As root, permissions are not enforced,
// so the run goes to a folder of the system where nobody may create a file
// (/sys); the case is skipped only when neither way refuses a creation.
TEST_F(EnvironmentFaults, AFolderWhereNothingCanBeCreatedGivesTheSystemsReason) {
    write_cmf();
    std::string workdir = dir.path().string();
    const bool root = ::geteuid() == 0;
    if (root) {
        workdir = "/sys";
    } else {
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    const std::string probe = workdir + "/zvxxx-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const int refusal = fd < 0 ? errno : 0;
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
    }
    if (refusal != EACCES) {
        fs::permissions(dir.path(), fs::perms::owner_all);
        GTEST_SKIP() << "no folder here refuses the creation of a file with 'permission denied'";
    }
    const test_support::program_result r =
        test_support::run_program({toy_e2e::toy_built(), "-cmf", (dir.path() / "sim.cmf").string()}, workdir);
    fs::permissions(dir.path(), fs::perms::owner_all);
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(e2e::has(r.out, "E-No free temporary file name")) << r.out;
    EXPECT_TRUE(e2e::has(r.out, "(" + std::string(std::strerror(EACCES)) + ")")) << r.out;
}

// A shock read from a header that its shock file does not have: the run
// ends with that error, and nothing is printed after its end.
TEST_F(EnvironmentFaults, AShockHeaderNotOnItsFileEndsTheRunWithNothingAfterTheEnd) {
    write_cmf("shock p_X = file toydata.har header \"ZZZZ\" ;\n");
    const test_support::program_result r =
        test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string());
    ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(e2e::has(r.out, "(E - Header not found on shock file)")) << r.out;
    const std::size_t end = r.out.find(end_line);
    ASSERT_NE(end, std::string::npos) << r.out;
    EXPECT_FALSE(e2e::has(r.out, "ZVFLATUN")) << r.out;
    EXPECT_FALSE(e2e::has(r.out.substr(end), "There is no file connected")) << r.out;
}

// Bytes of memory the system can still give (its available memory and free
// swap), as /proc/meminfo tells; 0 when it does not say.
std::uint64_t free_memory_bytes() {
    std::ifstream in("/proc/meminfo");
    std::uint64_t total = 0;
    std::string key;
    std::uint64_t kb = 0;
    std::string unit;
    while (in >> key >> kb) {
        std::getline(in, unit);
        if (key == "MemAvailable:" || key == "SwapFree:") total += kb * 1024;
    }
    return total;
}

// Start sizes of the LHS store that cannot be had: a size that does not fit
// the store's 4-byte capacities is refused where it is read, naming the
// largest allowed; one whose memory is not there ends the run as a user
// error that names the store and its size, never as a crash or an internal
// error, and at once, without taking the memory first: with the address
// space limited to 4 GB, the store asking 24 GB, and with no limit at all on
// a machine that has less than 24 GB to give, where the store is held
// against the system's memory before it is filled.
TEST_F(EnvironmentFaults, StartSizesOfTheLHSStoreBeyondWhatThereIsAreClearUserErrors) {
    enum class memory { not_asked, address_space_limited, beyond_the_machine };
    struct Case {
        const char* statement;
        memory limit;
        std::vector<std::string> expected;
    };
    // The check before the run's arrays counts the store at its first size:
    // the run stops there, before any of the arrays is taken.
    const std::vector<std::string> store_refused = {
        " %% Not enough memory for the arrays of this run:", " 22888.18 for the LHS store at its first size",
        " %% Unable to allocate sufficient memory.", "(ERROR RETURN FROM ROUTINE:KYMEM)",
        "(E-Insufficient memory for the arrays of this run)"};
    const Case cases[] = {
        {"start with MMNZ = 2147483648 ;", memory::not_asked,
         {"After \"start with MMNZ =\", largest integer allowed is 2147483647.", "(E-Integer is too large)"}},
        {"start with MMNZ1 = 99999999999 ;", memory::not_asked,
         {"After \"start with MMNZ1 =\", largest integer allowed is 2147483647.", "(E-Integer is too large)"}},
        {"start with MMNZ = 2000000000 ;", memory::address_space_limited, store_refused},
        {"start with MMNZ = 2000000000 ;", memory::beyond_the_machine, store_refused},
    };
    // The store of 24 GB is beyond this machine when it has less to give,
    // with room to spare for the rest of the run.
    const bool store_beyond_the_machine = free_memory_bytes() + (std::uint64_t{1} << 30) < 24000000000u;
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.statement) + (c.limit == memory::beyond_the_machine ? " (no limit)" : ""));
        if ((c.limit == memory::address_space_limited && !address_space_limit_usable) ||
            (c.limit == memory::beyond_the_machine && !store_beyond_the_machine)) {
            skipped = true;
            continue;
        }
        write_cmf("final_level p_X = 3 6 ;\n" + std::string(c.statement) + "\n");
        const std::vector<std::string> args{toy_e2e::toy_built(), "-cmf", "sim.cmf"};
        long max_rss_kb = 0;
        const test_support::program_result r =
            c.limit == memory::address_space_limited
                ? run_with_limit(args, dir.path().string(), RLIMIT_AS, rlim_t{4000000000})
                : run_with_limit(args, dir.path().string(), -1, 0, &max_rss_kb);
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& line : c.expected) EXPECT_TRUE(e2e::has(r.out, line)) << line << "\n" << r.out;
        EXPECT_TRUE(e2e::has(r.out, end_line)) << r.out;
        EXPECT_FALSE(e2e::has(r.out, internal_error)) << r.out;
        // The statements refused where they are read, and the store beyond
        // the machine, take no memory to speak of (a toy run needs far less
        // than 1 GB).
        if (c.limit != memory::address_space_limited) {
            EXPECT_LT(max_rss_kb, 1L << 20) << r.out;
        }
    }
    if (skipped) {
        GTEST_SKIP() << "the store beyond the memory there is: a sanitizer build cannot run under a limit of the "
                        "address space, and a machine with 24 GB to give has room for the store";
    }
}

// The program started in workdir with standard output and error going to a
// pipe of one page that nobody reads: the run fills it and then waits in a
// write for ever, well after it has opened its Command file, until it is
// killed.
struct stalled_run {
    pid_t pid = -1;
    int out = -1;
};

stalled_run start_stalled(const std::vector<std::string>& args, const std::string& workdir) {
    stalled_run run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return run;
    ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
    const pid_t pid = start_program(args, workdir, fds[1], -1, 0);
    ::close(fds[1]);
    run.pid = pid;
    run.out = fds[0];
    return run;
}

// Whether some process holds the lock on `path`: this test's own attempt to
// take it is refused.
bool lock_is_held(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Whether the process waits in a write to a full pipe, as the system shows
// where a sleeping process waits.
bool waits_in_pipe_write(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    std::getline(in, where);
    return where.find("pipe_write") != std::string::npos;
}

// Whether `done` comes true within five minutes, looked at every 10 ms: the
// bound only keeps a run that never gets there from hanging the test.
template <class Condition>
bool within_five_minutes(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Whether `signal_number` waits to be taken by the process: it is in the
// process's or one of its threads' pending signals, as the system shows them.
bool signal_is_pending(pid_t pid, int signal_number) {
    const unsigned long long bit = 1ULL << (signal_number - 1);
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (fs::directory_iterator it(tasks, ec), end; !ec && it != end; it.increment(ec)) {
        std::ifstream in(it->path() / "status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) {
                if (std::stoull(line.substr(7), nullptr, 16) & bit) return true;
            }
        }
    }
    return false;
}

std::map<std::string, std::uintmax_t> files_in(const fs::path& dir) {
    std::map<std::string, std::uintmax_t> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file()) found[e.path().filename().string()] = e.file_size();
    }
    return found;
}

// A second run of a Command file while the first is still running is
// refused before it writes anything, and leaves the first run's files as they
// are; once the first is killed (SIGKILL, so it tidies nothing), the next run
// goes ahead.
TEST_F(EnvironmentFaults, ASecondRunOfACommandFileIsRefusedWhileTheFirstRuns) {
    write_cmf();
    // The runs make their scratch files in the test's own directory, which
    // goes with the test: the killed run cannot remove its own.
    const fs::path scratch = dir.path() / "scratch";
    fs::create_directory(scratch);
    const char* old_temp = std::getenv("TEMP");
    const std::string saved_temp = old_temp != nullptr ? old_temp : "";
    ::setenv("TEMP", scratch.c_str(), 1);
    struct restore_temp {
        bool had;
        std::string value;
        ~restore_temp() {
            if (had) {
                ::setenv("TEMP", value.c_str(), 1);
            } else {
                ::unsetenv("TEMP");
            }
        }
    } restore{old_temp != nullptr, saved_temp};
    stalled_run first = start_stalled({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string());
    ASSERT_GT(first.pid, 0) << std::strerror(errno);
    // The first run has taken its lock, filled its pipe, and waits in its
    // write to the pipe: its files no longer change.
    bool locked = false, stalled = false;
    const bool held = within_five_minutes([&] {
        locked = lock_is_held(dir.path() / "sim.cmf");
        stalled = waits_in_pipe_write(first.pid);
        return locked && stalled;
    });
    const std::map<std::string, std::uintmax_t> before = files_in(dir.path());
    test_support::program_result second;
    if (held) second = test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string());
    ::kill(first.pid, SIGKILL);
    int status = 0;
    while (::waitpid(first.pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(first.out);
    ASSERT_TRUE(held) << "the first run never took its lock and came to wait in its write: lock "
                      << (locked ? "held" : "not held") << ", " << (stalled ? "waiting in its write" : "not waiting");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the first run ended before it was killed";

    ASSERT_TRUE(second.exited) << "signal " << second.signal << "\n" << second.out;
    EXPECT_EQ(second.exit_status, 1) << second.out;
    EXPECT_TRUE(e2e::has(second.out, "(E-Command file in use by another run)")) << second.out;
    EXPECT_TRUE(e2e::has(second.out, "Another run of this program is running on the Command file")) << second.out;
    // Every file of the first run is still there, unchanged in size; the
    // refused run added only its own temporary LOG file.
    std::map<std::string, std::uintmax_t> after = files_in(dir.path());
    std::erase_if(after, [&](const auto& f) { return !before.contains(f.first) && f.first.starts_with("zvxx"); });
    EXPECT_EQ(after, before);

    const test_support::program_result third =
        test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string());
    ASSERT_TRUE(third.exited) << "signal " << third.signal << "\n" << third.out;
    EXPECT_EQ(third.exit_status, 0) << third.out;
    EXPECT_TRUE(fs::exists(dir.path() / "sim.sl4"));
}

// One SIGTERM sent twice at once, as `timeout` sends it (to the program and
// to its process group), is one request: the run, stalled in a write to its
// terminal when the signals come, goes on to its next safe point once the
// write is done and ends there through the termination routine, its files
// tidied; the repeat does not kill it outright.
TEST_F(EnvironmentFaults, ASignalSentTwiceAtOnceStillEndsTheRunTidily) {
    write_cmf();
    stalled_run run = start_stalled({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, dir.path().string());
    ASSERT_GT(run.pid, 0) << std::strerror(errno);
    const bool stalled = within_five_minutes([&] { return waits_in_pipe_write(run.pid); });
    // The repeat comes once the run has taken the first signal (its handler
    // has run), and is taken itself in the time the run treats as "at once".
    bool taken = false;
    std::chrono::milliseconds between{0};
    if (stalled) {
        const auto first = std::chrono::steady_clock::now();
        ::kill(run.pid, SIGTERM);
        taken = within_five_minutes([&] { return !signal_is_pending(run.pid, SIGTERM); });
        ::kill(run.pid, SIGTERM);
        taken = taken && within_five_minutes([&] { return !signal_is_pending(run.pid, SIGTERM); });
        between = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - first);
    }
    if (!taken) ::kill(run.pid, SIGKILL);
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = test_support::read_within(run.out, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(run.out);
    const int status = test_support::wait_child_within(run.pid);
    ASSERT_TRUE(stalled) << "the run never came to wait in its write";
    ASSERT_TRUE(taken) << "the run did not take the signals";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "; both signals were taken within "
                                   << between.count() << " ms of the first being sent\n" << out;
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    EXPECT_TRUE(e2e::has(out, "(E-Run interrupted by signal SIGTERM)")) << out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string leaf = e.path().filename().string();
        EXPECT_TRUE(leaf == "sim.cmf" || leaf == "toydata.har" || leaf.starts_with("zvxx")) << leaf << " is left";
    }
}

}  // namespace environment_faults_e2e_test
