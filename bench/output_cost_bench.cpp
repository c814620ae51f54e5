// What a run's outputs cost, this build's program beside a baseline's: whole
// runs of the shipped examples (johansen.cmf, gragg.cmf, extras.cmf, and
// every_output.cmf without its dump of the current values) on the synthetic
// data of the examples (102 grid cells over 34 markets), each fresh (no
// earlier outputs) and rerun (over the outputs of the run before it), and
// extras.cmf with 150 and with 600 more Header Array files, each given a
// header of the base data. Each program runs in a folder of its own, so
// that a rerun finds its own outputs.
//
// The two programs take turns: in odd rounds the baseline runs first, in
// even rounds this build's program, so that neither is always the one to
// meet a machine just left by the other. Prints for each row the median wall
// time of each program over the rounds, the ratio of the medians (program /
// baseline), and, where this machine lets a run be traced, the system calls
// of one more run of each (with OMP_WAIT_POLICY=passive and OMP_NUM_THREADS=1,
// which keep the count steady). The timed runs have this process's
// environment and its descriptor limit raised to the hard limit.
//
// Usage: bench_output_cost --baseline PROGRAM [--repeats K] [--program PROGRAM]
// (K rounds, 5 unless given; the baseline is a brantel_old built from an
// earlier commit, with its auxiliary files beside it; --program runs that
// program in place of this build's). A run that fails ends the benchmark
// with status 1.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_options.h"
#include "bench/quiet_synthetic_data.h"
#include "tests/support/more_output_files.h"
#include "tests/support/system_calls.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// One row: an example's Command file as run, and whether each run finds the
// outputs of the run before it.
struct row {
    std::string name;
    std::string cmf_text;
    bool rerun = false;
};

// The example's Command file without the lines that hold `part`.
std::string without_lines(const std::string& text, const std::string& part) {
    std::string kept;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(from, end - from);
        if (line.find(part) == std::string::npos) kept += line;
        from = end;
    }
    return kept;
}

// The wall time of a run of `program` on run.cmf in `dir`, its output to
// terminal.txt there: the end is waited for with SIGCHLD (not by polling),
// so that the time is that of the run; a run still going after `limit` is
// killed. Negative when the run failed.
double timed_run(const std::string& program, const fs::path& dir, std::chrono::seconds limit) {
    std::string path = program, word = "-cmf", cmf = "run.cmf";
    std::vector<char*> argv = {path.data(), word.data(), cmf.data(), nullptr};
    const std::string out = (dir / "terminal.txt").string();
    sigset_t child_ended, before;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    ::pthread_sigmask(SIG_BLOCK, &child_ended, &before);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The program starts with the signal mask this process had.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &before);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    const int failed = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    double seconds = -1.0;
    int status = 0;
    if (failed == 0) {
        const auto deadline = start + limit;
        pid_t ended = 0;
        while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            struct timespec wait_for {};
            wait_for.tv_sec = static_cast<time_t>(std::max<long long>(0, left.count()) / 1'000'000'000);
            wait_for.tv_nsec = static_cast<long>(std::max<long long>(0, left.count()) % 1'000'000'000);
            if (::sigtimedwait(&child_ended, nullptr, &wait_for) < 0 && errno == EAGAIN) {
                ::kill(pid, SIGKILL);
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                status = -1;
                break;
            }
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) seconds = wall;
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return seconds;
}

// A program's folder: the synthetic data and the row's Command file.
struct run_folder {
    std::string program;
    test_support::temp_dir dir{"bench-output-cost"};
    std::set<std::string> inputs;

    run_folder(std::string program_path, const fs::path& data) : program(std::move(program_path)) {
        for (const fs::directory_entry& e : fs::directory_iterator(data)) {
            fs::copy_file(e.path(), dir.path() / e.path().filename());
            inputs.insert(e.path().filename().string());
        }
        inputs.insert({"run.cmf", "terminal.txt"});
    }

    void clear_outputs() const {
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
            if (!inputs.contains(e.path().filename().string())) fs::remove_all(e.path());
        }
    }

    // Lays the folder for the row: its Command file, and either no outputs
    // or those of a run before.
    void prepare(const row& r) const {
        clear_outputs();
        dir.write("run.cmf", r.cmf_text);
        if (r.rerun) run_once(r);
    }

    // The wall time of one run of the row, outputs cleared first for a
    // fresh row.
    double run_once(const row& r) const {
        if (!r.rerun) clear_outputs();
        const double seconds = timed_run(program, dir.path(), std::chrono::seconds(1200));
        if (seconds < 0.0) {
            const std::string out = dir.read("terminal.txt");
            throw std::runtime_error(r.name + ": the run of " + program + " in " + dir.path().string() + " failed\n" +
                                     out.substr(out.size() > 3000 ? out.size() - 3000 : 0));
        }
        return seconds;
    }

    // The system calls of one traced run of the row, or -1 where tracing
    // is refused.
    long long calls_of_one_run(const row& r) const {
        if (!test_support::system_calls_countable) return -1;
        if (!r.rerun) clear_outputs();
        const test_support::system_call_counts run = test_support::count_system_calls(
            {program, "-cmf", "run.cmf"}, dir.path().string(), {"OMP_WAIT_POLICY=passive", "OMP_NUM_THREADS=1"},
            std::chrono::seconds(1200));
        if (!run.refused.empty()) return -1;
        if (!run.exited || run.exit_status != 0) {
            throw std::runtime_error(r.name + ": the traced run of " + program + " failed (" + run.failure + ")");
        }
        return run.total;
    }
};

std::string calls_text(long long calls) { return calls < 0 ? std::string("-") : std::to_string(calls); }

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string program = BRANTEL_PROGRAM, baseline, repeats_word = "5";
        const std::vector<std::string> words = bench::take_options(
            argc, argv, {{"--program", &program}, {"--baseline", &baseline}, {"--repeats", &repeats_word}});
        const int repeats = std::max(1, std::stoi(repeats_word));
        if (baseline.empty() || !words.empty()) {
            std::fprintf(stderr, "usage: bench_output_cost --baseline PROGRAM [--repeats K] [--program PROGRAM]\n");
            return 2;
        }
        program = fs::absolute(program).string();
        baseline = fs::absolute(baseline).string();

        // Hundreds of outputs held at once need as many descriptors.
        struct rlimit files {};
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
            files.rlim_cur = files.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &files);
        }

        const fs::path examples = fs::path(BRANTEL_SOURCE_DIR) / "examples";
        const std::string extras = file_text(examples / "extras.cmf");
        std::vector<row> rows;
        for (const char* example : {"johansen", "gragg", "extras", "every_output"}) {
            std::string text = file_text(examples / (std::string(example) + ".cmf"));
            if (std::string(example) == "every_output") text = without_lines(text, "debug options");
            for (const bool rerun : {false, true}) {
                rows.push_back({std::string(example) + (rerun ? " rerun" : " fresh"), text, rerun});
            }
        }
        for (const int more : {150, 600}) {
            for (const bool rerun : {false, true}) {
                rows.push_back({"extras +" + std::to_string(more) + (rerun ? " rerun" : " fresh"),
                                test_support::with_more_output_files(extras, more), rerun});
            }
        }

        const test_support::temp_dir data("bench-output-cost-data");
        bench::write_data(data.path(), model::brantel::SyntheticOptions{});
        const run_folder base_folder(baseline, data.path());
        const run_folder folder(program, data.path());

        std::printf("Brantel examples, 102 cells over 34 markets: median wall time of %d alternated round(s)\n",
                    repeats);
        std::printf("baseline %s\nprogram  %s\n", baseline.c_str(), program.c_str());
        std::printf("%-20s %12s %12s %7s %15s %15s\n", "run", "baseline s", "program s", "ratio", "calls baseline",
                    "calls program");
        std::fflush(stdout);
        for (const row& r : rows) {
            base_folder.prepare(r);
            folder.prepare(r);
            std::vector<double> base_times, times;
            for (int round = 0; round < repeats; ++round) {
                const bool baseline_first = round % 2 == 0;
                for (int turn = 0; turn < 2; ++turn) {
                    if ((turn == 0) == baseline_first) {
                        base_times.push_back(base_folder.run_once(r));
                    } else {
                        times.push_back(folder.run_once(r));
                    }
                }
            }
            const long long base_calls = base_folder.calls_of_one_run(r);
            const long long calls = folder.calls_of_one_run(r);
            std::printf("%-20s %12.3f %12.3f %7.3f %15s %15s\n", r.name.c_str(), median(base_times), median(times),
                        median(times) / median(base_times), calls_text(base_calls).c_str(), calls_text(calls).c_str());
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_output_cost: %s\n", e.what());
        return 1;
    }
    return 0;
}
