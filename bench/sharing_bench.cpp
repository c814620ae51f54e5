// Runs that share the cores: the Brantel program's Gragg example (2, 4 and 6
// steps, extrapolated) on synthetic data, run by the program itself, each
// run in a directory of its own with its own copy of the example's Command
// file and the data, its output to terminal.txt. The program's environment
// is this process's: a user's OMP_WAIT_POLICY or OMP_NUM_THREADS reaches it.
//
// bench_sharing share RUNS CORES [cells markets]: RUNS runs, all on the first
// CORES cores this process may use (30,000 cells over 100 markets unless
// given), first one after another and then all started together. Prints the
// wall and user time of each run both ways, the time of all the runs one after
// another and together, their ratio, whether every run's output files are
// the same both ways, and the goal: together within 1.15 times the time one
// after another ("met" or "missed").
//
// bench_sharing lone --baseline PROGRAM [--threads N] [--repeats K]
// [cells markets]: one run at a time on the first N cores (8 unless given)
// with OMP_NUM_THREADS=N, of the baseline program (a brantel_old built from
// an earlier commit, with its auxiliary files beside it) and of this build's
// program in turn, K times each (3 unless given), at 100,000 cells over 100
// markets unless given; the baseline goes first in odd rounds, this program
// in even ones. Prints every wall time with the run's user time beside it
// (a user time near N times the wall time is the sign of threads spinning),
// the median wall time of each program and their ratio, whether the two
// programs' output files are the same, and the goal: this program no more
// than 5 % slower than the baseline.
//
// --program PROGRAM in either mode runs that program in place of this
// build's. A run that fails ends the benchmark with status 1.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_options.h"
#include "bench/quiet_synthetic_data.h"
#include "models/brantel/synthetic_data.h"
#include "tests/support/file_digest.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr double goal_shared_ratio = 1.15;
constexpr double goal_lone_ratio = 1.05;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cores this process may run on, in order.
std::vector<int> allowed_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) != 0) throw std::runtime_error("cannot read the process's cores");
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    }
    return cores;
}

// Keeps this process, and so every run it starts, to the first `count` of
// the cores it may use.
void keep_to_cores(const std::vector<int>& cores, int count) {
    if (count < 1 || static_cast<std::size_t>(count) > cores.size()) {
        throw std::invalid_argument("asked for " + std::to_string(count) + " cores; this process may use " +
                                    std::to_string(cores.size()));
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int k = 0; k < count; ++k) CPU_SET(cores[static_cast<std::size_t>(k)], &set);
    if (::sched_setaffinity(0, sizeof(set), &set) != 0) throw std::runtime_error("cannot keep to the cores");
}

// One run's directory: the data and the example's Command file, its outputs
// named after the run ("gragg" in the file names becomes "g<k>").
struct run_dir {
    test_support::temp_dir dir{"bench-sharing-run"};
    std::string cmf;
    std::set<std::string> inputs;

    run_dir(const fs::path& data, int k) {
        for (const char* leaf : {"sets.har", "basedata.har", "params.har"}) fs::copy_file(data / leaf, dir.path() / leaf);
        const std::string example = file_text(fs::path(BRANTEL_SOURCE_DIR) / "examples" / "gragg.cmf");
        const std::string name = std::string(1, 'g').append(std::to_string(k));
        const std::string key = "= gragg_";
        std::string text;
        std::size_t from = 0;
        for (std::size_t at = example.find(key); at != std::string::npos; at = example.find(key, from)) {
            text.append(example, from, at - from);
            text += "= " + name + "_";
            from = at + key.size();
        }
        text.append(example, from);
        cmf = name + ".cmf";
        dir.write(cmf, text);
        inputs.insert({"sets.har", "basedata.har", "params.har", cmf});
    }

    void clear_outputs() const {
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
            if (!inputs.contains(e.path().filename().string())) fs::remove_all(e.path());
        }
    }

    // One digest of every output file, time stamps and recorded paths made
    // constant, the terminal output left out.
    std::uint64_t outputs_digest(const std::string& program) const {
        const fs::path workdir = fs::canonical(dir.path());
        std::vector<std::string> paths = {fs::canonical(program).string(), fs::absolute(program).string(),
                                          workdir.string()};
        std::sort(paths.begin(), paths.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        std::string all;
        std::set<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(workdir)) names.insert(e.path().filename().string());
        for (const std::string& name : names) {
            if (inputs.contains(name) || name == "terminal.txt") continue;
            all += name + '=' + std::to_string(test_support::output_digest(workdir / name, paths)) + '\n';
        }
        return test_support::fnv1a64(all);
    }
};

// A run started: the program on the directory's Command file, with this
// process's environment (OMP_NUM_THREADS set to `threads` when it is not 0).
struct started_run {
    pid_t pid = -1;
    clock_type::time_point start;
};

started_run start_run(const std::string& program, const run_dir& d, int threads) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (threads > 0 && entry.starts_with("OMP_NUM_THREADS=")) continue;
        env.push_back(entry);
    }
    if (threads > 0) env.push_back("OMP_NUM_THREADS=" + std::to_string(threads));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program, word = "-cmf", cmf = d.cmf;
    std::vector<char*> argv = {path.data(), word.data(), cmf.data(), nullptr};
    const std::string out = (d.dir.path() / "terminal.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, d.dir.path().c_str());
    started_run r;
    r.start = clock_type::now();
    const int failed = ::posix_spawn(&r.pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + program);
    return r;
}

// The seconds a run took: wall, and user time over all its threads. A user
// time near threads x wall on a lone run is the sign of threads spinning.
struct run_times {
    double wall = 0.0;
    double user = 0.0;
};

// Waits for the runs; the times of each, in their order.
std::vector<run_times> wait_runs(const std::vector<started_run>& runs, const std::vector<const run_dir*>& dirs) {
    std::vector<run_times> seconds(runs.size());
    for (std::size_t left = runs.size(); left > 0; --left) {
        int status = 0;
        struct rusage usage {};
        const pid_t pid = ::wait4(-1, &status, 0, &usage);
        const clock_type::time_point now = clock_type::now();
        for (std::size_t k = 0; k < runs.size(); ++k) {
            if (runs[k].pid != pid) continue;
            seconds[k].wall = std::chrono::duration<double>(now - runs[k].start).count();
            seconds[k].user =
                static_cast<double>(usage.ru_utime.tv_sec) + 1e-6 * static_cast<double>(usage.ru_utime.tv_usec);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                throw std::runtime_error("run " + std::to_string(k + 1) + " failed; its output is in " +
                                         (dirs[k]->dir.path() / "terminal.txt").string());
            }
        }
    }
    return seconds;
}

run_times run_one(const std::string& program, const run_dir& d, int threads) {
    d.clear_outputs();
    return wait_runs({start_run(program, d, threads)}, {&d}).front();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

int share_main(const std::string& program, int runs, int cores, const model::brantel::SyntheticOptions& size) {
    keep_to_cores(allowed_cores(), cores);
    const test_support::temp_dir data("bench-sharing-data");
    bench::write_data(data.path(), size);
    std::vector<std::unique_ptr<run_dir>> dirs;
    std::vector<const run_dir*> views;
    for (int k = 1; k <= runs; ++k) {
        dirs.push_back(std::make_unique<run_dir>(data.path(), k));
        views.push_back(dirs.back().get());
    }
    std::printf("Brantel Gragg 2 4 6 steps, %lld cells over %lld markets: %d runs on %d cores, program %s\n",
                static_cast<long long>(size.cells), static_cast<long long>(size.markets), runs, cores,
                program.c_str());
    const char* policy = std::getenv("OMP_WAIT_POLICY");
    std::printf("OMP_WAIT_POLICY %s, OMP_NUM_THREADS %s\n", policy != nullptr ? policy : "(not set)",
                std::getenv("OMP_NUM_THREADS") != nullptr ? std::getenv("OMP_NUM_THREADS") : "(not set)");
    std::fflush(stdout);

    std::vector<run_times> alone;
    std::vector<std::uint64_t> digests;
    for (const run_dir* d : views) {
        alone.push_back(run_one(program, *d, 0));
        digests.push_back(d->outputs_digest(program));
    }
    for (const run_dir* d : views) d->clear_outputs();
    const clock_type::time_point start = clock_type::now();
    std::vector<started_run> started;
    for (const run_dir* d : views) started.push_back(start_run(program, *d, 0));
    const std::vector<run_times> together = wait_runs(started, views);
    const double together_all = std::chrono::duration<double>(clock_type::now() - start).count();
    bool same = true;
    for (std::size_t k = 0; k < views.size(); ++k) same = same && views[k]->outputs_digest(program) == digests[k];

    double alone_all = 0.0;
    for (std::size_t k = 0; k < alone.size(); ++k) {
        std::printf("run %zu: %.2f s alone (user %.2f s), %.2f s together (user %.2f s)\n", k + 1, alone[k].wall,
                    alone[k].user, together[k].wall, together[k].user);
        alone_all += alone[k].wall;
    }
    const double ratio = together_all / alone_all;
    std::printf("one after another: %.2f s; together: %.2f s; ratio %.3f\n", alone_all, together_all, ratio);
    std::printf("outputs the same both ways: %s\n", same ? "yes" : "NO");
    std::printf("goal: %d runs together on %d cores within %.2fx the time one after another: %s (%.3fx)\n", runs,
                cores, goal_shared_ratio, ratio <= goal_shared_ratio && same ? "met" : "missed", ratio);
    return 0;
}

int lone_main(const std::string& program, const std::string& baseline, int threads, int repeats,
              const model::brantel::SyntheticOptions& size) {
    keep_to_cores(allowed_cores(), threads);
    const test_support::temp_dir data("bench-sharing-data");
    bench::write_data(data.path(), size);
    const run_dir d(data.path(), 1);
    std::printf("Brantel Gragg 2 4 6 steps, %lld cells over %lld markets, one run at a time on %d cores with "
                "OMP_NUM_THREADS=%d\n",
                static_cast<long long>(size.cells), static_cast<long long>(size.markets), threads, threads);
    std::printf("baseline %s\nprogram  %s\n", baseline.c_str(), program.c_str());
    std::fflush(stdout);
    std::vector<double> base_times, times;
    std::uint64_t base_digest = 0, digest = 0;
    for (int r = 0; r < repeats; ++r) {
        // The two programs take turns at going first, so that neither is
        // always the one to meet a machine just left by the other.
        const bool baseline_first = r % 2 == 0;
        run_times base_run, run;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == baseline_first) {
                base_run = run_one(baseline, d, threads);
                base_digest = d.outputs_digest(baseline);
            } else {
                run = run_one(program, d, threads);
                digest = d.outputs_digest(program);
            }
        }
        base_times.push_back(base_run.wall);
        times.push_back(run.wall);
        std::printf("round %d (%s first): baseline %.2f s (user %.2f s), program %.2f s (user %.2f s)\n", r + 1,
                    baseline_first ? "baseline" : "program", base_run.wall, base_run.user, run.wall, run.user);
        std::fflush(stdout);
    }
    const double ratio = median(times) / median(base_times);
    std::printf("median: baseline %.2f s, program %.2f s; ratio %.3f\n", median(base_times), median(times), ratio);
    std::printf("outputs the same: %s\n", digest == base_digest ? "yes" : "NO");
    std::printf("goal: a lone run on %d threads no more than %.0f %% slower than the baseline: %s (%.3fx)\n", threads,
                (goal_lone_ratio - 1.0) * 100.0, ratio <= goal_lone_ratio ? "met" : "missed", ratio);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string program = BRANTEL_PROGRAM, baseline, threads_word = "8", repeats_word = "3";
        const std::vector<std::string> words = bench::take_options(
            argc, argv,
            {{"--program", &program}, {"--baseline", &baseline}, {"--threads", &threads_word},
             {"--repeats", &repeats_word}});
        const int threads = std::stoi(threads_word);
        const int repeats = std::max(1, std::stoi(repeats_word));
        program = fs::absolute(program).string();
        model::brantel::SyntheticOptions size;
        size.markets = 100;
        if (!words.empty() && words[0] == "share" && (words.size() == 3 || words.size() == 5)) {
            size.cells = 30000;
            if (words.size() == 5) {
                size.cells = std::stoll(words[3]);
                size.markets = std::stoll(words[4]);
            }
            return share_main(program, std::stoi(words[1]), std::stoi(words[2]), size);
        }
        if (!words.empty() && words[0] == "lone" && !baseline.empty() && (words.size() == 1 || words.size() == 3)) {
            size.cells = 100000;
            if (words.size() == 3) {
                size.cells = std::stoll(words[1]);
                size.markets = std::stoll(words[2]);
            }
            return lone_main(program, fs::absolute(baseline).string(), threads, repeats, size);
        }
        std::fprintf(stderr,
                     "usage: bench_sharing [--program P] share RUNS CORES [cells markets]\n"
                     "       bench_sharing [--program P] lone --baseline P [--threads N] [--repeats K] "
                     "[cells markets]\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sharing: %s\n", e.what());
        return 1;
    }
}
