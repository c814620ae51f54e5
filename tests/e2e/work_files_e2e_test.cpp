// The work files of a run that cannot be made: a folder at a work file's
// name, or a file system short of inodes. Each is the user's folder or
// machine, never a fault of the program: the run ends as a user error (exit
// status 1, no internal-error banner), and where a folder stands at the name,
// the report names the file and gives the system's reason.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/stopped_runs.h"
#include "tests/support/temp_dir.h"

namespace work_files_e2e_test {

namespace fs = std::filesystem;

const std::string internal_banner = "This is probably the result of an internal program error.";
const std::vector<std::string> data_files = {"sets.har", "basedata.har", "params.har"};
// A run that meets no fault takes seconds; one that hangs is killed.
constexpr std::chrono::seconds run_limit(300);

// The shipped data and the example Command file `cmf` copied into `into`;
// the first file missing, or an empty string.
std::string copy_inputs(const fs::path& into, const std::string& cmf) {
    std::vector<std::string> leaves = data_files;
    leaves.push_back(cmf);
    for (const std::string& leaf : leaves) {
        if (!fs::exists(toy_e2e::example(leaf))) return leaf;
        fs::copy_file(toy_e2e::example(leaf), into / leaf);
    }
    return {};
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The end of each child that start(value) starts for each of `values`, at
// most a few at a time: its exit status, or 128 and the signal that ended
// it, by value. Most of the runs spend their time in the program's pauses
// between two tries of a file it cannot make, so more of them go at once
// than there are cores.
std::map<int, int> ends_of_children(const std::vector<int>& values, const std::function<pid_t(int)>& start) {
    constexpr std::size_t at_once = 8;
    std::map<int, int> status_of;
    std::deque<std::pair<pid_t, int>> running;
    const auto wait_oldest = [&] {
        const auto [pid, value] = running.front();
        running.pop_front();
        const test_support::child_end end = test_support::end_of(test_support::wait_for_child(pid));
        status_of[value] = end.exited ? end.exit_status : 128 + end.signal;
    };
    for (const int value : values) {
        const pid_t pid = start(value);
        if (pid <= 0) {
            status_of[value] = -1;
            continue;
        }
        running.emplace_back(pid, value);
        if (running.size() >= at_once) wait_oldest();
    }
    while (!running.empty()) wait_oldest();
    return status_of;
}

// The values from `first` to `last`, every `step`.
std::vector<int> values_from(int first, int last, int step) {
    std::vector<int> values;
    for (int v = first; v <= last; v += step) values.push_back(v);
    return values;
}

// Runs the program with `args` in `folder` (in a child), its output and why
// it could not be run into the file `out`: its exit status, 124 where it had
// to be killed, or 128 and the signal that ended it.
int run_into_file(const std::vector<std::string>& args, const fs::path& folder, const fs::path& out) {
    const test_support::program_result r = test_support::run_program(args, folder.string(), {}, run_limit);
    std::ofstream(out) << r.out << r.failure;
    if (r.timed_out) return 124;
    return r.exited ? r.exit_status : 128 + r.signal;
}

// A folder at the name of each work file that the example runs make, one
// run for each: the opening of that file fails, and the run says which file
// and why, and stops with the verdict of that file. The program tries such a
// file a few times, a second apart, before it gives up, so the runs go side
// by side.
TEST(WorkFilesBrantel, AFolderAtAWorkFilesNameIsAUserErrorNamingTheFile) {
    struct folder_case {
        const char* cmf;
        const char* leaf;
        const char* verdict;
    };
    const std::vector<folder_case> cases = {
        {"johansen.cmf", "johansen.swk", "(E-Unable to open SWK file)"},
        {"johansen.cmf", "johansen.pwk", "(E-Unable to open PWK file)"},
        {"johansen.cmf", "johansen.rdt", "(E-Unable to open RDT file)"},
        {"johansen.cmf", "johansen-assert-arith-fail.har", "(E-Unable to open Assert Fail file)"},
        {"johansen.cmf", "johansen.e2k", "(E-E2K file not opened)"},
        {"johansen.cmf", "johansen.cdk", "(E-Unable to open CND Work file)"},
        {"johansen.cmf", "johansen-1-1.uc5", "(E-Error opening UC567 file: johansen-1-1.uc5)"},
        {"johansen.cmf", "johansen-1.uc8", "(E-Error opening UC8 file: johansen-1.uc8)"},
        {"gragg.cmf", "gragg.dwk", "(E-Unable to open DWK file)"},
        {"gragg.cmf", "gragg_basedata.ud5", "(E-File not opened)"},
        {"gragg.cmf", "gragg-1-2.uc6", "(E-Error opening UC567 file: gragg-1-2.uc6)"},
        {"gragg.cmf", "gragg-1-3.uc7", "(E-Error opening UC567 file: gragg-1-3.uc7)"},
    };
    test_support::temp_dir dir("workfolder");
    const std::string program = fs::absolute(e2e::built()).string();
    const std::vector<int> numbers = values_from(0, static_cast<int>(cases.size()) - 1, 1);
    const std::map<int, int> status_of = ends_of_children(numbers, [&](int k) -> pid_t {
        const folder_case& c = cases[static_cast<std::size_t>(k)];
        const fs::path folder = dir.path() / ("case" + std::to_string(k));
        fs::create_directory(folder);
        if (!copy_inputs(folder, c.cmf).empty()) return -1;
        fs::create_directory(folder / c.leaf);
        const fs::path out = dir.path() / ("out" + std::to_string(k) + ".txt");
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(run_into_file({program, "-cmf", c.cmf}, folder, out));
        return pid;
    });
    const std::string is_a_directory = std::strerror(EISDIR);
    for (const auto& [k, status] : status_of) {
        const folder_case& c = cases[static_cast<std::size_t>(k)];
        SCOPED_TRACE(c.leaf);
        ASSERT_NE(status, -1) << "build the target brantel_examples";
        const std::string out = read_file(dir.path() / ("out" + std::to_string(k) + ".txt"));
        EXPECT_EQ(status, 1) << out;
        EXPECT_FALSE(e2e::has(out, internal_banner)) << out;
        EXPECT_TRUE(e2e::has(out, "The name is that of a directory: '" + std::string(c.leaf) + "' (" +
                                      is_a_directory + ")"))
            << out;
        EXPECT_TRUE(e2e::has(out, std::string(c.verdict) + "\n")) << out;
    }
}

// johansen.cmf on a file system of 20 MB with from 30 to 100 inodes that
// holds a good run's outputs: wherever the inodes run out (a work file, an
// output, a copy of an earlier output set aside), the run either completes
// or ends as a user error, never as an internal error.
TEST(WorkFilesBrantel, ARunShortOfInodesEndsAsAUserError) {
    test_support::temp_dir dir("workinodes");
    const fs::path good = dir.path() / "good";
    fs::create_directory(good);
    const std::string missing = copy_inputs(good, "johansen.cmf");
    ASSERT_TRUE(missing.empty()) << missing << ": build the target brantel_examples";
    const std::vector<std::string> args = {fs::absolute(e2e::built()).string(), "-cmf", "johansen.cmf"};
    const test_support::program_result first = test_support::run_program(args, good.string(), {}, run_limit);
    ASSERT_TRUE(first.exited && first.exit_status == 0) << first.failure << "\n" << first.out;

    // Each count of inodes in a child of its own.
    constexpr int fewest = 30;
    const std::map<int, int> status_of = ends_of_children(values_from(fewest, 100, 1), [&](int inodes) {
        const fs::path folder = dir.path() / ("n" + std::to_string(inodes));
        const fs::path out = dir.path() / ("out" + std::to_string(inodes) + ".txt");
        fs::create_directory(folder);
        return test_support::start_in_own_filesystem(
            folder, "size=20m,nr_inodes=" + std::to_string(inodes), [&]() -> int {
                std::error_code ec;
                for (const auto& e : fs::directory_iterator(good, ec)) {
                    fs::copy_file(e.path(), folder / e.path().filename(), ec);
                }
                for (const std::string& leaf : data_files) {
                    if (!fs::exists(folder / leaf)) return 125;
                }
                if (!fs::exists(folder / "johansen.cmf")) return 125;
                return run_into_file(args, folder, out);
            });
    });

    if (status_of.at(fewest) == test_support::no_own_filesystem) {
        GTEST_SKIP() << "no filesystem of its own can be mounted here";
    }
    for (const auto& [inodes, status] : status_of) {
        SCOPED_TRACE("nr_inodes=" + std::to_string(inodes));
        const std::string out = read_file(dir.path() / ("out" + std::to_string(inodes) + ".txt"));
        ASSERT_NE(status, -1) << "cannot fork";
        ASSERT_NE(status, 125) << "the inputs do not fit";
        EXPECT_TRUE(status == 0 || status == 1) << "exit status " << status << "\n" << out;
        EXPECT_FALSE(e2e::has(out, internal_banner)) << out;
    }
}

// johansen.cmf under a limit of open files (ulimit -n) from 20 to 100: a
// file that the run opens past the limit, a work file or another, ends the
// run as a user error that says which limit was reached; never as an
// internal error.
TEST(WorkFilesBrantel, TheLimitOfOpenFilesIsAUserErrorThatSaysWhichLimit) {
    test_support::temp_dir dir("worknofile");
    const std::vector<std::string> args = {fs::absolute(e2e::built()).string(), "-cmf", "johansen.cmf"};
    const std::map<int, int> status_of = ends_of_children(values_from(20, 100, 2), [&](int most) -> pid_t {
        const fs::path folder = dir.path() / ("n" + std::to_string(most));
        fs::create_directory(folder);
        const std::string missing = copy_inputs(folder, "johansen.cmf");
        if (!missing.empty()) return -1;
        const fs::path out = dir.path() / ("out" + std::to_string(most) + ".txt");
        const pid_t pid = ::fork();
        if (pid == 0) {
            const struct rlimit limit = {static_cast<rlim_t>(most), static_cast<rlim_t>(most)};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
            ::_exit(run_into_file(args, folder, out));
        }
        return pid;
    });
    int refused = 0;
    for (const auto& [most, status] : status_of) {
        SCOPED_TRACE("ulimit -n " + std::to_string(most));
        ASSERT_NE(status, -1) << "build the target brantel_examples";
        const std::string out = read_file(dir.path() / ("out" + std::to_string(most) + ".txt"));
        EXPECT_TRUE(status == 0 || status == 1) << "exit status " << status << "\n" << out;
        EXPECT_FALSE(e2e::has(out, internal_banner)) << out;
        if (status != 1) continue;
        ++refused;
        // Under the sanitizers their runtime needs descriptors of its own
        // (its report, the process's maps), and a limit this low can stop
        // the run through it, before the program says why.
        if (test_support::sanitizer_build) continue;
        EXPECT_TRUE(e2e::has(out, "the limit of open files of a process (ulimit -n) is reached")) << out;
    }
    EXPECT_GT(refused, 0) << "no limit was low enough to refuse a file";
}

}  // namespace work_files_e2e_test
