// Benchmark of whole simulations of the Brantel model on synthetic data (1000
// grid cells over 100 markets by default, or the size given as "cells
// markets" on the command line): a Johansen run and a 4-step Euler run of the
// Johansen example's Command file, the Johansen run of the text-data example
// (its base data and shock read from text data files), and the Gragg
// example's run (2, 4 and 6 steps, results and updated data extrapolated from
// the three).
//
// Each run is made in a child process (the program's run in this process's
// copy, with its own working directory and standard output to terminal.txt).
// The child watches the run's phases through driver::phase_observer and
// writes how long each phase took (summed over its visits) to phases.txt; the
// parent takes the run's wall time and its peak resident memory (ru_maxrss of
// the child, in kilobytes) from wait4. One CSV line per run, after a header
// line naming the columns: the run, its exit status, the wall seconds, the
// peak memory, the seconds before the first phase (start-up: Command file,
// auxiliary files, closure set-up), the seconds of every phase, and the
// seconds of the run's parts as the calculation counter of the loops shows
// them:
// - calculation_<k>_s: multi-step calculation k, from its pass head to its
//   end (calculation 1 holds the preliminary pass);
// - closing_pass_s: the closing calculation after the multi-step ones (the
//   results extrapolated, or taken from the one calculation);
// - extrapolate_results_s: its backsolve phase, where the results are
//   extrapolated turn by turn (the Solution file of the whole simulation is
//   written in the last turn);
// - extrapolate_updated_data_s: the end-of-subinterval phase, where the
//   updated data are extrapolated and written, and their accuracy reported.
// All are summed over the subintervals; the post-simulation job is left out
// of them (its phases are in the phase columns).
// Usage: bench_simulation [cells markets [run...]], the runs by name (all of
// them when none is named).
//
// bench_simulation --floor [cells markets]... runs the Gragg example at each
// size given (10,000, 30,000 and 100,000 cells over 100 markets and 20,000
// cells over 2,000 markets when none is) and measures beside it the floor of
// that size, what any run of it must do, in a child process of its own:
// - the LU: the first step's LHS (bench/brantel_lhs_source.h) given one fresh
//   analysis and factorisation with the step solver's kernels, then 15
//   times its values filed again, refactorised with the same pivots (JOB 2)
//   and solved (bench/lu_kernels.h);
// - the arrays: 15 sweeps over as many values as the model's coefficient
//   arrays held at most in the run, each reading and writing every value
//   once (the memory touched beforehand, so that page faults are not timed).
// Its CSV lines have the columns above and then: the most bytes that the
// model's coefficient, updated-value and variable arrays held (sampled at
// every phase change) and the most that all three held at once;
// maxrss_over_model_arrays, the peak memory over that; the LHS's rows and
// entries (the endogenous square matrix); the seconds of the floor's fresh
// analysis and factorisation, of its 15 refactorisations and solves, of its
// sweeps, and their sum floor_s; wall_over_floor; and the backward error of
// the floor's last solve. After the CSV, lines starting with "#" give the
// wall time beside the floor of each size, the growth exponent of the wall
// time in cells at 100 markets (least-squares slope of log wall over log
// cells), and the peak memory against the model's own arrays, each against
// its goal (exponent at most 1.1; wall within 20 times the floor at 100,000
// cells over 100 markets). The goals are reported, not asserted.
//
// bench_simulation [--threads N,...] --compare [--baseline PROGRAM]
// [--baseline-label TEXT] [--baseline-threads N,...] [--reverse]
// [cells markets]... runs the Gragg example at each
// size given (the sizes of --floor when none is; smaller ones for a quick
// look) with a baseline program on one thread and then with this program on
// each thread count (1, and 8 where at least 8 cores are available, when
// --threads gives none), in the same run on the same machine. The baseline is
// a bench_simulation built from an earlier commit with this file in place of
// its own (bench/build_baseline.cmake; by default bf0ba5d's, where that
// script leaves it), so that both are measured by the same code; it is named
// by the commit the script built it from (bench_simulation --commit prints
// it), or by --baseline-label. One CSV line
// per run: the program and thread count, the columns of a plain run, then the
// simulation's passes, the wall microseconds per cell and pass, the most
// bytes of the coefficients, updated values, variables, the three at once
// and the LHS store, and the digest of all the run's output files. After the
// CSV, lines starting with "#" give each run's wall time, phase split, time
// per cell and pass, peak memory with its main consumers and digest, the
// speed against the baseline and against one thread, the least-squares fit
// T(n) = S + P/n over the thread counts run (S the serial seconds, P the
// seconds the threads share) of the wall time and of every phase column, so
// that a change shows which phase it moved, whether the digests of
// every output agree (the files that differ are named), and each goal met or
// missed: one thread at least 2x faster than the baseline at 100,000 x 100;
// 8 threads at least 3.5x faster than one at 100,000 x 100, and 1,000,000 x 100
// in under 180 s on 8 threads (with at least 8 cores); every output's digest
// equal for every thread count and to the baseline's. A goal whose size was
// not run is reported as not measured, with the ratio at the largest size run
// at 100 markets. --baseline-threads runs the baseline on each count given
// (1 when not given; the first is the one the goals and speeds are set
// against), and --reverse makes a size's runs in the opposite order (this
// program's counts last to first, then the baseline's), so that alternated
// calls cancel a drift of the machine's speed. Each run's line is followed by
// the time its main thread ran alone, outside the parallel regions, before
// the first phase and in each phase, with the regions started in each (the
// regions are timed through the runtime's entry that starts them, which this
// program defines; see the child below) and the page faults the main thread
// took.
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/run_switches.h"
#include "bench/brantel_lhs_source.h"
#include "bench/lu_kernels.h"
#include "driver/driver.h"
#include "driver/run_phases.h"
// The baseline tree of --compare is an earlier commit, in which this header
// and the run-state header below still had their former names.
#if __has_include("files/program_files.h")
#include "files/program_files.h"
#else
#include "files/run_files.h"
#endif
#include "lu/m_ma50flo.h"
#include "memory/lhs_nonzeros.h"
#include "model/model_procedures.h"
#include "model/table_storage.h"
#include "model_tables/coefficient_tables.h"
#include "models/brantel/groups.h"
#if __has_include("run_files/pass_state.h")
#include "run_files/pass_state.h"
#else
#include "run_files/run_state.h"
#endif
#include "tests/support/file_digest.h"
#include "tools/model_description.h"
// A baseline build records the commit it was built from
// (bench/build_baseline.cmake writes this header into its scratch tree).
#if __has_include("bench/baseline_commit.h")
#include "bench/baseline_commit.h"
#endif
#include "models/brantel/synthetic_data.h"

namespace {

namespace fs = std::filesystem;
using bench::clock_type;

constexpr int phase_count = static_cast<int>(driver::phase::finished) + 1;

// The parts of a run timed beside its phases: the multi-step calculations
// (as many as the runs below make at most), the closing calculation, the
// extrapolation of the results and of the updated data.
constexpr int max_calculations = 3;
constexpr int closing_part = max_calculations;
constexpr int extrapolate_results_part = max_calculations + 1;
constexpr int extrapolate_updated_data_part = max_calculations + 2;
constexpr int part_count = max_calculations + 3;

// One simulation: its name, the example's Command file it runs, and the
// method statements put in place of the example's "method = johansen ;"
// (none: the file as it stands).
// A run on text data reads the base data and its shock from text data files,
// beside the Header Array run of the same simulation.
struct simulation {
    const char* name;
    const char* example;
    const char* method;
    bool text_data = false;
};
constexpr std::array<simulation, 4> simulations = {{
    {"johansen", "johansen.cmf", "method = johansen ;"},
    {"johansen_text", "johansen_text.cmf", nullptr, true},
    {"euler_4", "johansen.cmf", "method = euler ;\nsteps = 4 ;"},
    {"gragg", "gragg.cmf", nullptr},
}};

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The example's Command file with the simulation's method.
std::string command_file(const simulation& sim) {
    std::string text = read_text(fs::path(BRANTEL_SOURCE_DIR) / "examples" / sim.example);
    if (sim.method == nullptr) return text;
    const std::string johansen = "method = johansen ;";
    const std::size_t at = text.find(johansen);
    if (at == std::string::npos) throw std::runtime_error(std::string(sim.example) + " names no method");
    text.replace(at, johansen.size(), sim.method);
    return text;
}

// ---- the child: the run with its phases timed ---------------------------------

// The parallel regions of the run, timed on the main thread. The run's code
// starts every parallel region through the OpenMP runtime's entry
// GOMP_parallel; this program defines that entry itself, so that the run's
// code, linked into it, calls this definition, which hands each call to the
// runtime's own and adds the call's time and count when it comes from the
// main thread outside any region. A phase's time less its regions' time is
// the time the main thread ran alone in it: its serial work, and the gaps
// between regions. The library itself is not touched: the timing is in this
// program only.
double region_seconds = 0.0;
std::int64_t region_count = 0;
thread_local int region_depth = 0;

}  // namespace

extern "C" void GOMP_parallel(void (*fn)(void*), void* data, unsigned num_threads, unsigned flags) {
    using entry = void (*)(void (*)(void*), void*, unsigned, unsigned);
    static const entry runtime = [] {
        void* found = ::dlsym(RTLD_NEXT, "GOMP_parallel");
        if (found == nullptr) {
            std::fprintf(stderr, "bench_simulation: the runtime's GOMP_parallel is not found\n");
            std::_Exit(93);
        }
        return reinterpret_cast<entry>(found);
    }();
    if (region_depth > 0) {
        runtime(fn, data, num_threads, flags);
        return;
    }
    ++region_depth;
    const bench::clock_type::time_point t0 = bench::clock_type::now();
    runtime(fn, data, num_threads, flags);
    region_seconds += std::chrono::duration<double>(bench::clock_type::now() - t0).count();
    ++region_count;
    --region_depth;
}

namespace {

std::array<double, phase_count> phase_seconds{};
std::array<double, part_count> part_seconds{};
double before_first_phase = 0.0;
// The seconds inside parallel regions and their number, before the first
// phase (element 0) and in every phase.
std::array<double, 1 + phase_count> phase_region_seconds{};
std::array<std::int64_t, 1 + phase_count> phase_region_count{};
// The page faults the main thread took, the same way.
std::array<std::int64_t, 1 + phase_count> phase_page_faults{};

std::int64_t main_thread_page_faults() {
    struct rusage usage {};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The bytes of the model's own arrays: coefficients, updated values,
// variables, and all three at once; then the LHS store (its three arrays and
// the threads' copies).
constexpr int array_kinds = 5;
using array_bytes = std::array<std::int64_t, array_kinds>;

std::int64_t family_bytes(model::array_family& family, int count) {
    std::int64_t bytes = 0;
    for (int k = 1; k <= count; ++k) {
        if (!family.allocated(k)) continue;
        const model::model_array& a = family.at(k);
        bytes += a.size() * static_cast<std::int64_t>(a.type() == model::element_type::real ? sizeof(float)
                                                                                            : sizeof(std::int32_t));
    }
    return bytes;
}

std::int64_t lhs_store_bytes() {
    const memory::kymnz_module& store = memory::kymnz;
    std::int64_t bytes = 0;
    if (store.allocated()) {
        bytes += static_cast<std::int64_t>(store.mmnz) * static_cast<std::int64_t>(sizeof(int)) +
                 static_cast<std::int64_t>(store.mmnz1) * static_cast<std::int64_t>(sizeof(float)) +
                 static_cast<std::int64_t>(store.mmnz2) * static_cast<std::int64_t>(sizeof(int));
    }
    for (const memory::lhs_thread_store& copy : store.threads) {
        if (!copy.allocated) continue;
        bytes += static_cast<std::int64_t>(copy.eqrow.size() * sizeof(int) + copy.eqcol.size() * sizeof(int) +
                                           copy.eqcoef.size() * sizeof(float));
    }
    return bytes;
}

// What the model's arrays and the LHS store hold now.
array_bytes model_array_bytes() {
    auto* storage = dynamic_cast<model::table_storage*>(&model::registered_model_procedures());
    if (storage == nullptr) return {};
    array_bytes b{family_bytes(storage->coefficients(), model_tables::cs.numcs),
                  family_bytes(storage->updated_values(), model_tables::cs.numcs),
                  family_bytes(storage->variables(), model_tables::vc.numvc), 0, lhs_store_bytes()};
    b[3] = b[0] + b[1] + b[2];
    return b;
}

// The most that each kind held at a phase change.
array_bytes most_array_bytes{};

// The passes of the simulation (the preliminary pass among them; the
// post-simulation job's left out).
std::int64_t simulation_passes = 0;

// The parts of the run a phase's time goes to, from the loops as they stand
// when the phase begins (-1: none). The calculation counter is moved on by
// the calculation head itself, so that phase belongs to no calculation.
struct phase_parts {
    int calculation = -1;  // a multi-step calculation or the closing one
    int extrapolation = -1;
};

phase_parts parts_of(driver::phase at, const driver::pass_loops& p) {
    using driver::phase;
    phase_parts parts;
    if (run_files::psimmod1.postsimjob) return parts;
    if (at == phase::end_of_subinterval) {
        parts.extrapolation = extrapolate_updated_data_part;
        return parts;
    }
    if (at < phase::pass_head || at > phase::end_of_calculation) return parts;
    // In a simulation the loop ends with the closing calculation, which
    // extrapolates the multi-step calculations' results (or takes the one
    // calculation's).
    const bool closing = p.nmstps > 1 && p.kmstsl == p.nmstps;
    if (closing) {
        parts.calculation = closing_part;
        if (at == phase::backsolve) parts.extrapolation = extrapolate_results_part;
    } else if (p.kmstsl >= 1 && p.kmstsl <= max_calculations) {
        parts.calculation = p.kmstsl - 1;
    } else {
        std::fprintf(stderr, "bench_simulation: calculation %d has no column\n", static_cast<int>(p.kmstsl));
        std::_Exit(92);
    }
    return parts;
}

[[noreturn]] void child_run(const fs::path& dir) {
    if (::chdir(dir.c_str()) != 0 || std::freopen("terminal.txt", "w", stdout) == nullptr) std::_Exit(90);
    const clock_type::time_point start = clock_type::now();
    clock_type::time_point since = start;
    int current = -1;  // the phase under way, -1 before the first
    phase_parts current_parts;
    double regions_since = 0.0;
    std::int64_t count_since = 0;
    std::int64_t faults_since = 0;
    const auto close_current = [&](clock_type::time_point now) {
        const double s = std::chrono::duration<double>(now - since).count();
        const std::int64_t faults = main_thread_page_faults();
        phase_region_seconds[static_cast<std::size_t>(current + 1)] += region_seconds - regions_since;
        phase_region_count[static_cast<std::size_t>(current + 1)] += region_count - count_since;
        phase_page_faults[static_cast<std::size_t>(current + 1)] += faults - faults_since;
        regions_since = region_seconds;
        count_since = region_count;
        faults_since = faults;
        if (current < 0) {
            before_first_phase += s;
        } else {
            phase_seconds[static_cast<std::size_t>(current)] += s;
        }
        for (const int part : {current_parts.calculation, current_parts.extrapolation}) {
            if (part >= 0) part_seconds[static_cast<std::size_t>(part)] += s;
        }
        since = now;
    };
    driver::phase_observer = [&](driver::phase at, const driver::pass_loops& p) {
        close_current(clock_type::now());
        current = static_cast<int>(at);
        current_parts = parts_of(at, p);
        if (at == driver::phase::pass_head && !run_files::psimmod1.postsimjob) ++simulation_passes;
        const array_bytes now = model_array_bytes();
        for (std::size_t k = 0; k < now.size(); ++k) most_array_bytes[k] = std::max(most_array_bytes[k], now[k]);
    };
    std::string program = "brantel_old", word1 = "-cmf", word2 = "bench.cmf";
    std::array<char*, 4> argv{program.data(), word1.data(), word2.data(), nullptr};
    const int code = driver::program_main(3, argv.data(), model::brantel::make_brantel_model);
    close_current(clock_type::now());
    std::fflush(stdout);
    std::ofstream times("phases.txt");
    times << before_first_phase << '\n';
    for (const double s : phase_seconds) times << s << '\n';
    for (const double s : part_seconds) times << s << '\n';
    for (const std::int64_t b : most_array_bytes) times << b << '\n';
    times << simulation_passes << '\n';
    for (std::size_t k = 0; k < phase_region_seconds.size(); ++k) {
        times << phase_region_seconds[k] << ' ' << phase_region_count[k] << ' ' << phase_page_faults[k] << '\n';
    }
    times.close();
    std::_Exit(times ? code : 91);
}

// ---- the parent ---------------------------------------------------------------

struct run_record {
    int exit_status = -1;
    double wall = 0.0;
    long maxrss_kb = 0;
    std::vector<double> seconds;  // before the first phase, every phase, every part
    array_bytes arrays{};         // the most the model's arrays and the LHS store held
    std::int64_t passes = 0;      // the simulation's passes
    // Before the first phase and in every phase: the seconds inside parallel
    // regions and their number.
    std::vector<double> region_seconds;
    std::vector<std::int64_t> region_counts;
    std::vector<std::int64_t> page_faults;  // the main thread's, the same way
    // The digest of every file the run wrote (its terminal output and the
    // phase times left out), by name, and one digest of them all.
    std::map<std::string, std::uint64_t> file_digests;
    std::uint64_t digest = 0;
};

constexpr std::size_t seconds_count = 1 + phase_count + part_count;

// The program that makes a run: a bench_simulation (this one, or one built
// from another commit's sources), started as "PROGRAM --run DIR" with
// OMP_NUM_THREADS set to `threads` (0: the variable as this process has it).
// A fresh process, not a fork of this one, so that the thread count is read
// by a runtime that starts with it.
struct run_program {
    fs::path path;
    std::string label;
    int threads = 0;
};

run_program this_program(int threads) {
    return {fs::canonical("/proc/self/exe"), "this", threads};
}

// The environment of the run: this process's, with OMP_NUM_THREADS as the
// program asks.
std::vector<std::string> run_environment(const run_program& program) {
    std::vector<std::string> env;
    constexpr std::string_view threads_variable = "OMP_NUM_THREADS=";
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (program.threads > 0 && entry.starts_with(threads_variable)) continue;
        env.emplace_back(entry);
    }
    if (program.threads > 0) env.push_back(std::string(threads_variable) + std::to_string(program.threads));
    return env;
}

// The files in dir, by name.
std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// The digests of the files the run wrote, with the time stamps made constant
// and the paths that the files record (the program's and the working
// directory's) blanked, the longer first.
void digest_outputs(const run_program& program, const fs::path& dir, const std::set<std::string>& before,
                    run_record& r) {
    std::vector<std::string> paths = {program.path.string(), fs::absolute(program.path).string(), dir.string(),
                                      fs::canonical(dir).string()};
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // The child ends without the exit handlers that remove the run's empty
    // lock files (".<name>.lock", the claims on its outputs): they are left
    // out, as is every file the run read.
    const auto lock_file = [](const std::string& name) { return name.starts_with('.') && name.ends_with(".lock"); };
    std::string all;
    for (const std::string& name : files_in(dir)) {
        if (before.contains(name) || name == "terminal.txt" || name == "phases.txt" || lock_file(name)) continue;
        const std::uint64_t digest = test_support::output_digest(dir / name, paths);
        r.file_digests[name] = digest;
        all += name + '=' + std::to_string(digest) + '\n';
    }
    r.digest = test_support::fnv1a64(all);
}

run_record run_simulation(const run_program& program, const tools::ModelDescription& d,
                          const model::brantel::SyntheticOptions& size, const simulation& sim) {
    char pattern[] = "/tmp/brantel-sim-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a work directory");
    const fs::path dir = pattern;
    try {
        model::brantel::SyntheticOptions options = size;
        if (sim.text_data) {
            options.text_files = {"basedata"};
            fs::copy_file(fs::path(BRANTEL_SOURCE_DIR) / "examples" / "pop_shock.txt", dir / "pop_shock.txt");
        }
        model::brantel::write_synthetic_data(d, dir, options);
        std::ofstream(dir / "bench.cmf") << command_file(sim);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(dir, ec);
        throw;
    }
    const std::set<std::string> before = files_in(dir);

    std::string path = program.path.string(), run_word = "--run", dir_word = dir.string();
    std::array<char*, 4> argv{path.data(), run_word.data(), dir_word.data(), nullptr};
    std::vector<std::string> env = run_environment(program);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::fflush(stdout);
    const clock_type::time_point start = clock_type::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        throw std::runtime_error("cannot start " + path);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("cannot wait for the run");

    run_record r;
    r.wall = std::chrono::duration<double>(clock_type::now() - start).count();
    r.maxrss_kb = usage.ru_maxrss;
    r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    bool complete = false;
    {
        std::ifstream in(dir / "phases.txt");
        for (double s = 0.0; r.seconds.size() < seconds_count && in >> s;) r.seconds.push_back(s);
        for (std::int64_t& b : r.arrays) in >> b;
        in >> r.passes;
        complete = static_cast<bool>(in);
        double t = 0.0;
        std::int64_t count = 0, faults = 0;
        while (r.region_seconds.size() < 1 + phase_count && in >> t >> count >> faults) {
            r.region_seconds.push_back(t);
            r.region_counts.push_back(count);
            r.page_faults.push_back(faults);
        }
        if (r.region_seconds.size() != 1 + phase_count) {
            r.region_seconds.clear();
            r.region_counts.clear();
            r.page_faults.clear();
        }
    }
    if (!complete || r.seconds.size() != seconds_count) {
        std::fprintf(stderr, "bench_simulation: %s (%s): no phase times; the run's directory %s is kept\n", sim.name,
                     program.label.c_str(), dir.c_str());
        r.seconds.assign(seconds_count, 0.0);
        r.arrays = {};
        return r;
    }
    if (r.exit_status != 0) {
        std::fprintf(stderr, "bench_simulation: %s (%s) ended with status %d; see %s/terminal.txt\n", sim.name,
                     program.label.c_str(), r.exit_status, dir.c_str());
        return r;
    }
    digest_outputs(program, dir, before, r);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

// ---- the floor of a size ------------------------------------------------------

// How often the floor refactorises and solves, and sweeps the arrays: as many
// times as the Gragg run solves a step and more.
constexpr int floor_repeats = 15;

struct floor_record {
    bool measured = false;
    int lhs_rows = 0;
    long long lhs_entries = 0;
    double analysis_factorise = 0.0;  // one fresh analysis and factorisation
    double refactorise_solve = 0.0;   // floor_repeats refactorisations and solves
    double sweeps = 0.0;              // floor_repeats sweeps over the arrays
    double backward_error = 0.0;      // of the last solve
    double total() const { return analysis_factorise + refactorise_solve + sweeps; }
};

// The LU part of the floor on the first step's LHS.
void time_lu_floor(const bench::Matrix& mat, floor_record& f) {
    bench::fresh_lhs_store(mat);
    bench::lu_step step(mat);
    step.file(mat, mat.a);
    lu::m_ma50flo.attempt_reuse = false;
    f.analysis_factorise = step.analyse();
    f.analysis_factorise += step.factorise();
    const std::vector<float> b = bench::row_sums(mat, mat.a);
    std::vector<float> rhs, x(static_cast<std::size_t>(mat.n), 0.0F);
    for (int k = 0; k < floor_repeats; ++k) {
        rhs = b;
        const clock_type::time_point t0 = clock_type::now();
        step.refile_values(mat.a);
        f.refactorise_solve += bench::seconds_since(t0);
        f.refactorise_solve += step.refactorise();
        f.refactorise_solve += step.solve(rhs, x);
    }
    f.backward_error = bench::backward_error(mat, mat.a, x, b);
    memory::reset_lhs_nonzeros();
}

// The arrays part of the floor: sweeps over `bytes` of 4-byte reals, each
// reading and writing every value once.
double time_sweeps(std::int64_t bytes) {
    std::vector<float> values(static_cast<std::size_t>(bytes) / sizeof(float), 1.0F);
    if (values.empty()) return 0.0;
    const clock_type::time_point t0 = clock_type::now();
    for (int k = 0; k < floor_repeats; ++k) {
        for (float& v : values) v = v * 0.5F + 0.25F;
        // Every sweep reaches memory: none is merged with the next.
        asm volatile("" : : "r"(values.data()) : "memory");
    }
    const double t = bench::seconds_since(t0);
    volatile float kept = values[values.size() / 2];
    (void)kept;
    return t;
}

[[noreturn]] void floor_child(const tools::ModelDescription& d, const model::brantel::SyntheticOptions& size,
                              std::int64_t coefficient_bytes, const fs::path& dir) {
    // The library's terminal lines go nowhere; the LHS store grows through
    // work files in dir.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::_Exit(90);
    files::scratch_directory.progscratchdir = dir.string();
    try {
        floor_record f;
        bench::Matrix mat;
        {
            bench::brantel_run run;
            bench::run_brantel(d, size, model::brantel::make_brantel_model, {}, run);
            const bench::brantel_lhs lhs = bench::endogenous_lhs(d, run);
            f.lhs_rows = lhs.rows;
            f.lhs_entries = static_cast<long long>(lhs.endogenous.ne());
            mat = lhs.endogenous;
        }
        time_lu_floor(mat, f);
        f.sweeps = time_sweeps(coefficient_bytes);
        std::ofstream out(dir / "floor.txt");
        out.precision(17);
        out << f.lhs_rows << ' ' << f.lhs_entries << ' ' << f.analysis_factorise << ' ' << f.refactorise_solve << ' '
            << f.sweeps << ' ' << f.backward_error << '\n';
        out.close();
        std::_Exit(out ? 0 : 91);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_simulation: the floor of %lld x %lld: %s\n", static_cast<long long>(size.cells),
                     static_cast<long long>(size.markets), e.what());
        std::_Exit(92);
    }
}

// The floor of a size, measured in a child process so that its memory is
// its own and the runs after it start from the same parent.
floor_record measure_floor(const tools::ModelDescription& d, const model::brantel::SyntheticOptions& size,
                           std::int64_t coefficient_bytes) {
    char pattern[] = "/tmp/brantel-floor-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a work directory");
    const fs::path dir = pattern;
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0) floor_child(d, size, coefficient_bytes, dir);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) throw std::runtime_error("cannot wait for the floor");
    floor_record f;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::ifstream in(dir / "floor.txt");
        in >> f.lhs_rows >> f.lhs_entries >> f.analysis_factorise >> f.refactorise_solve >> f.sweeps >>
            f.backward_error;
        f.measured = static_cast<bool>(in);
    }
    if (!f.measured) std::fprintf(stderr, "bench_simulation: no floor for %lld x %lld\n",
                                  static_cast<long long>(size.cells), static_cast<long long>(size.markets));
    std::error_code ec;
    fs::remove_all(dir, ec);
    return f;
}

// ---- output ---------------------------------------------------------------------

// The names of the columns of run_record::seconds.
std::vector<std::string> seconds_columns() {
    std::vector<std::string> names{"start_up_s"};
    for (int k = 0; k < phase_count; ++k) {
        names.push_back(std::string(driver::phase_name(static_cast<driver::phase>(k))) + "_s");
    }
    for (int k = 1; k <= max_calculations; ++k) names.push_back("calculation_" + std::to_string(k) + "_s");
    for (const char* part : {"closing_pass_s", "extrapolate_results_s", "extrapolate_updated_data_s"}) {
        names.emplace_back(part);
    }
    return names;
}

void print_header(bool with_floor, bool compared = false) {
    std::printf("run,cells,markets,exit_status,wall_s,maxrss_kb");
    for (const std::string& name : seconds_columns()) std::printf(",%s", name.c_str());
    if (with_floor) {
        std::printf(",coefficient_bytes,updated_value_bytes,variable_bytes,model_arrays_bytes,"
                    "maxrss_over_model_arrays,lhs_rows,lhs_entries,floor_analysis_factorise_s,"
                    "floor_refactorise_solve_s,floor_sweeps_s,floor_s,wall_over_floor,floor_backward_error");
    }
    if (compared) {
        std::printf(",passes,us_per_cell_pass,coefficient_bytes,updated_value_bytes,variable_bytes,"
                    "model_arrays_bytes,lhs_store_bytes,digest");
    }
    std::printf("\n");
}

void print_run(const simulation& sim, const model::brantel::SyntheticOptions& size, const run_record& r) {
    std::printf("%s,%lld,%lld,%d,%.6f,%ld", sim.name, static_cast<long long>(size.cells),
                static_cast<long long>(size.markets), r.exit_status, r.wall, r.maxrss_kb);
    for (const double s : r.seconds) std::printf(",%.6f", s);
}

double peak_bytes(const run_record& r) { return 1024.0 * static_cast<double>(r.maxrss_kb); }

void print_floor(const run_record& r, const floor_record& f) {
    std::printf(",%lld,%lld,%lld,%lld", static_cast<long long>(r.arrays[0]), static_cast<long long>(r.arrays[1]),
                static_cast<long long>(r.arrays[2]), static_cast<long long>(r.arrays[3]));
    if (r.arrays[3] > 0) {
        std::printf(",%.3f", peak_bytes(r) / static_cast<double>(r.arrays[3]));
    } else {
        std::printf(",");
    }
    if (!f.measured) {
        std::printf(",,,,,,,,");
        return;
    }
    std::printf(",%d,%lld,%.6f,%.6f,%.6f,%.6f,%.2f,%.3e", f.lhs_rows, f.lhs_entries, f.analysis_factorise,
                f.refactorise_solve, f.sweeps, f.total(), r.wall / f.total(), f.backward_error);
}

const simulation& simulation_named(std::string_view name) {
    const auto named = std::find_if(simulations.begin(), simulations.end(),
                                    [&](const simulation& sim) { return sim.name == name; });
    if (named == simulations.end()) throw std::invalid_argument("no run named " + std::string(name));
    return *named;
}

// The goals a run is set against.
constexpr double goal_exponent = 1.1;
constexpr double goal_wall_over_floor = 20.0;
constexpr long long goal_cells = 100000, goal_markets = 100, exponent_markets = 100;

struct measured_size {
    model::brantel::SyntheticOptions size;
    run_record run;
    floor_record floor;
};

// The least-squares slope of log y over log x; NaN with fewer than two
// distinct x.
double log_log_slope(const std::vector<std::pair<double, double>>& points) {
    double sx = 0.0, sy = 0.0;
    for (const auto& [x, y] : points) {
        sx += std::log(x);
        sy += std::log(y);
    }
    const double n = static_cast<double>(points.size());
    double sxx = 0.0, sxy = 0.0;
    for (const auto& [x, y] : points) {
        const double dx = std::log(x) - sx / n;
        sxx += dx * dx;
        sxy += dx * (std::log(y) - sy / n);
    }
    return points.size() >= 2 && sxx > 0.0 ? sxy / sxx : std::nan("");
}

void print_summary(const std::vector<measured_size>& sizes) {
    const auto mb = [](double bytes) { return bytes / (1024.0 * 1024.0); };
    for (const measured_size& m : sizes) {
        const long long c = m.size.cells, k = m.size.markets;
        if (m.floor.measured) {
            std::printf("# %lld x %lld: wall %.3f s, floor %.3f s (LU %.3f s, sweeps %.3f s): wall/floor %.1f\n", c, k,
                        m.run.wall, m.floor.total(), m.floor.analysis_factorise + m.floor.refactorise_solve,
                        m.floor.sweeps, m.run.wall / m.floor.total());
        } else {
            std::printf("# %lld x %lld: wall %.3f s, no floor measured\n", c, k, m.run.wall);
        }
        const double arrays = static_cast<double>(m.run.arrays[3]);
        if (arrays <= 0.0) continue;
        const double share = arrays / peak_bytes(m.run);
        std::printf("# %lld x %lld: peak memory %.1f MB; the model's own arrays %.1f MB (coefficients %.1f, updated "
                    "values %.1f, variables %.1f) are %.0f %% of it: %s\n",
                    c, k, mb(peak_bytes(m.run)), mb(arrays), mb(static_cast<double>(m.run.arrays[0])),
                    mb(static_cast<double>(m.run.arrays[1])), mb(static_cast<double>(m.run.arrays[2])), 100.0 * share,
                    share >= 0.5 ? "the model's own arrays are the floor of the peak"
                                 : "most of the peak is above the model's own arrays");
    }
    std::vector<std::pair<double, double>> points;
    std::string cells_list;
    for (const measured_size& m : sizes) {
        if (m.size.markets != exponent_markets || m.run.exit_status != 0) continue;
        points.emplace_back(static_cast<double>(m.size.cells), m.run.wall);
        cells_list += (cells_list.empty() ? "" : ", ") + std::to_string(m.size.cells);
    }
    const double exponent = log_log_slope(points);
    if (std::isnan(exponent)) {
        std::printf("# growth exponent of wall time in cells at %lld markets: fewer than two sizes (goal <= %.1f)\n",
                    exponent_markets, goal_exponent);
    } else {
        std::printf("# growth exponent of wall time in cells at %lld markets (cells %s): %.2f (goal <= %.1f: %s)\n",
                    exponent_markets, cells_list.c_str(), exponent, goal_exponent,
                    exponent <= goal_exponent ? "met" : "missed");
    }
    const auto goal = std::find_if(sizes.begin(), sizes.end(), [](const measured_size& m) {
        return m.size.cells == goal_cells && m.size.markets == goal_markets;
    });
    if (goal == sizes.end() || !goal->floor.measured) {
        std::printf("# wall/floor at %lld x %lld: not measured (goal <= %.0f)\n", goal_cells, goal_markets,
                    goal_wall_over_floor);
    } else {
        const double ratio = goal->run.wall / goal->floor.total();
        std::printf("# wall/floor at %lld x %lld: %.1f (goal <= %.0f: %s)\n", goal_cells, goal_markets, ratio,
                    goal_wall_over_floor, ratio <= goal_wall_over_floor ? "met" : "missed");
    }
}

// bench_simulation --floor [cells markets]...
int floor_main(const std::vector<std::string>& args, int threads, const tools::ModelDescription& d) {
    std::vector<model::brantel::SyntheticOptions> sizes;
    if ((args.size() - 2) % 2 != 0) throw std::invalid_argument("--floor takes pairs of cells and markets");
    for (std::size_t a = 2; a + 1 < args.size(); a += 2) {
        sizes.push_back(model::brantel::SyntheticOptions{std::stoll(args[a]), std::stoll(args[a + 1]), {}});
    }
    if (sizes.empty()) {
        sizes = {{10000, 100, {}}, {30000, 100, {}}, {100000, 100, {}}, {20000, 2000, {}}};
    }
    const simulation& gragg = simulation_named("gragg");
    print_header(true);
    std::fflush(stdout);
    std::vector<measured_size> measured;
    for (const model::brantel::SyntheticOptions& size : sizes) {
        measured_size m{size, run_simulation(this_program(threads), d, size, gragg), {}};
        m.floor = measure_floor(d, size, m.run.arrays[0]);
        print_run(gragg, size, m.run);
        print_floor(m.run, m.floor);
        std::printf("\n");
        std::fflush(stdout);
        measured.push_back(m);
    }
    print_summary(measured);
    return 0;
}

// ---- the side-by-side comparison with a baseline ------------------------------

// Where bench/build_baseline.cmake leaves its program by default, and the
// label of a baseline that does not say its commit.
constexpr const char* default_baseline_program = "/tmp/brantel-baseline-bf0ba5d/src/build/bench/bench_simulation";
constexpr const char* unknown_baseline_label = "baseline";

// The commit a baseline program was built from, as "PROGRAM --commit" prints
// it; empty where it does not (a program built otherwise, or from a version
// of this file before the option).
std::string baseline_commit(const fs::path& program) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string path = program.string(), word = "--commit";
    std::array<char*, 3> argv{path.data(), word.data(), nullptr};
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    if (failed == 0) {
        std::array<char, 256> buffer{};
        for (ssize_t got = 0; (got = ::read(out[0], buffer.data(), buffer.size())) > 0;) {
            text.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }
    ::close(out[0]);
    int status = 0;
    if (failed != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.find_first_of(" \n") == std::string::npos ? text : std::string();
}

// The goals of the comparison.
constexpr double goal_one_thread_speedup = 2.0;     // over the baseline at 100,000 x 100
constexpr double goal_eight_thread_speedup = 3.5;   // over one thread at 100,000 x 100
constexpr int goal_threads = 8;
constexpr long long goal_large_cells = 1000000;     // at 100 markets, on eight threads
constexpr double goal_large_seconds = 180.0;

struct compared_size {
    model::brantel::SyntheticOptions size;
    int baseline_threads = 1;
    run_record baseline;                                    // on baseline_threads
    std::vector<std::pair<int, run_record>> baseline_more;  // the baseline's on its other counts
    std::vector<std::pair<int, run_record>> runs;           // this program's, by thread count
};

int available_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
    return CPU_COUNT(&set);
}

// "1,8" as thread counts, each at least 1.
std::vector<int> parse_threads(std::string_view list) {
    std::vector<int> threads;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string word(list.substr(0, comma));
        std::size_t used = 0;
        const int n = std::stoi(word, &used);
        if (used != word.size() || n < 1) throw std::invalid_argument("--threads takes counts of at least 1: " + word);
        threads.push_back(n);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    if (threads.empty()) throw std::invalid_argument("--threads takes at least one count");
    return threads;
}

void print_compared(const std::string& label, int threads, const simulation& sim,
                    const model::brantel::SyntheticOptions& size, const run_record& r) {
    std::printf("%s,%d,", label.c_str(), threads);
    print_run(sim, size, r);
    const double cell_passes = static_cast<double>(size.cells) * static_cast<double>(r.passes);
    std::printf(",%lld", static_cast<long long>(r.passes));
    if (cell_passes > 0.0) {
        std::printf(",%.4f", 1e6 * r.wall / cell_passes);
    } else {
        std::printf(",");
    }
    for (const std::int64_t b : r.arrays) std::printf(",%lld", static_cast<long long>(b));
    std::printf(",%016llx\n", static_cast<unsigned long long>(r.digest));
    std::fflush(stdout);
}

double phase_time(const run_record& r, driver::phase at) {
    return r.seconds[1 + static_cast<std::size_t>(at)];
}

// The phases a run's summary names; the others are summed as "other".
constexpr std::array<std::pair<driver::phase, const char*>, 6> named_phases = {
    {{driver::phase::data_part, "data part"},
     {driver::phase::equations, "equations"},
     {driver::phase::solve, "solve"},
     {driver::phase::backsolve, "backsolve"},
     {driver::phase::update, "update"},
     {driver::phase::end_of_subinterval, "end of subinterval"}}};

// One run's figures in a line: wall, phase split, time per cell and pass,
// peak memory and its main consumers, digest.
void summarise_run(const compared_size& m, const std::string& who, const run_record& r) {
    const auto mb = [](std::int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    std::printf("# %lld x %lld, %s: wall %.3f s (start-up %.3f", static_cast<long long>(m.size.cells),
                static_cast<long long>(m.size.markets), who.c_str(), r.wall, r.seconds[0]);
    double other = 0.0;
    for (int k = 0; k < phase_count; ++k) other += r.seconds[1 + static_cast<std::size_t>(k)];
    for (const auto& [at, name] : named_phases) {
        std::printf(", %s %.3f", name, phase_time(r, at));
        other -= phase_time(r, at);
    }
    const double cell_passes = static_cast<double>(m.size.cells) * static_cast<double>(r.passes);
    std::printf(", other %.3f); %lld passes, %.3f us per cell and pass; peak %.1f MB (coefficients %.1f, updated "
                "values %.1f, variables %.1f, LHS store %.1f MB); digest %016llx",
                other, static_cast<long long>(r.passes), cell_passes > 0.0 ? 1e6 * r.wall / cell_passes : 0.0,
                static_cast<double>(r.maxrss_kb) / 1024.0, mb(r.arrays[0]), mb(r.arrays[1]), mb(r.arrays[2]),
                mb(r.arrays[4]), static_cast<unsigned long long>(r.digest));
}

// The time the main thread ran alone (outside parallel regions) in the run,
// before the first phase and in the phases of the line above, with the
// regions started in each and the page faults the main thread took.
void summarise_alone(const compared_size& m, const std::string& who, const run_record& r) {
    if (r.region_seconds.empty()) return;
    const auto alone = [&](std::size_t k) { return r.seconds[k] - r.region_seconds[k]; };
    double total = 0.0, other = 0.0;
    std::int64_t regions = 0, other_regions = 0, faults = 0, other_faults = 0;
    for (std::size_t k = 0; k < r.region_seconds.size(); ++k) {
        total += alone(k);
        regions += r.region_counts[k];
        faults += r.page_faults[k];
        if (k > 0) {
            other += alone(k);
            other_regions += r.region_counts[k];
            other_faults += r.page_faults[k];
        }
    }
    const auto part = [](const char* name, double seconds, std::int64_t count, std::int64_t page_faults) {
        std::printf("%s %.3f in %lld, %lld faults", name, seconds, static_cast<long long>(count),
                    static_cast<long long>(page_faults));
    };
    std::printf("# %lld x %lld, %s: main thread alone %.3f s, %lld parallel regions, %lld page faults (",
                static_cast<long long>(m.size.cells), static_cast<long long>(m.size.markets), who.c_str(), total,
                static_cast<long long>(regions), static_cast<long long>(faults));
    part("start-up", alone(0), r.region_counts[0], r.page_faults[0]);
    for (const auto& [at, name] : named_phases) {
        const std::size_t k = 1 + static_cast<std::size_t>(at);
        std::printf("; ");
        part(name, alone(k), r.region_counts[k], r.page_faults[k]);
        other -= alone(k);
        other_regions -= r.region_counts[k];
        other_faults -= r.page_faults[k];
    }
    std::printf("; ");
    part("other", other, other_regions, other_faults);
    std::printf(")\n");
}

std::string threads_text(int threads) { return std::to_string(threads) + (threads == 1 ? " thread" : " threads"); }

const run_record* run_at(const compared_size& m, int threads) {
    for (const auto& [n, r] : m.runs) {
        if (n == threads) return &r;
    }
    return nullptr;
}

// The least-squares fit of T(n) = S + P/n to the seconds T taken on n
// threads: S the seconds the threads do not shorten, P those they share.
// NaN with fewer than two distinct thread counts.
struct serial_parallel_fit {
    double serial = std::nan("");
    double parallel = std::nan("");
};

serial_parallel_fit fit_serial_parallel(const std::vector<std::pair<int, double>>& points) {
    double sx = 0.0, sy = 0.0;
    for (const auto& [n, t] : points) {
        sx += 1.0 / n;
        sy += t;
    }
    const double count = static_cast<double>(points.size());
    double sxx = 0.0, sxy = 0.0;
    for (const auto& [n, t] : points) {
        const double dx = 1.0 / n - sx / count;
        sxx += dx * dx;
        sxy += dx * (t - sy / count);
    }
    if (points.size() < 2 || sxx <= 0.0) return {};
    const double parallel = sxy / sxx;
    return {sy / count - parallel * sx / count, parallel};
}

// The fit of the wall time and of every phase column (start-up the first)
// over this program's runs of the size that ended well, a "#" line each; a
// phase column under half a millisecond in every run is left out.
void print_fits(const compared_size& m) {
    std::vector<const std::pair<int, run_record>*> good;
    std::string counts;
    for (const auto& run : m.runs) {
        if (run.second.exit_status != 0) continue;
        good.push_back(&run);
        counts += (counts.empty() ? "" : ", ") + std::to_string(run.first);
    }
    const std::vector<std::string> columns = seconds_columns();
    const auto fit_line = [&](const std::string& column, const auto& seconds_of) {
        std::vector<std::pair<int, double>> points;
        bool any = false;
        for (const auto* run : good) {
            const double t = seconds_of(run->second);
            points.emplace_back(run->first, t);
            any = any || t >= 0.0005;
        }
        if (!any && column != "wall_s") return true;
        const serial_parallel_fit fit = fit_serial_parallel(points);
        if (std::isnan(fit.serial)) {
            std::printf("# %lld x %lld: T(n) = S + P/n not fitted: fewer than two thread counts ran to the end\n",
                        static_cast<long long>(m.size.cells), static_cast<long long>(m.size.markets));
            return false;
        }
        std::printf("# %lld x %lld: %s fitted as S + P/n over %s threads: S %.3f s, P %.3f s\n",
                    static_cast<long long>(m.size.cells), static_cast<long long>(m.size.markets), column.c_str(),
                    counts.c_str(), fit.serial, fit.parallel);
        return true;
    };
    if (!fit_line("wall_s", [](const run_record& r) { return r.wall; })) return;
    for (std::size_t k = 0; k <= static_cast<std::size_t>(phase_count); ++k) {
        fit_line(columns[k], [k](const run_record& r) { return r.seconds[k]; });
    }
}

// Whether every run of the size wrote the same files with the same bytes as
// the baseline; the files that differ are named.
bool digests_agree(const compared_size& m, const std::string& baseline_label) {
    bool agree = m.baseline.exit_status == 0 && !m.baseline.file_digests.empty();
    std::string differences;
    std::vector<std::pair<std::string, const run_record*>> others;
    for (const auto& [threads, r] : m.baseline_more) others.emplace_back(baseline_label + ", " + threads_text(threads), &r);
    for (const auto& [threads, r] : m.runs) others.emplace_back(threads_text(threads), &r);
    for (const auto& [who, run] : others) {
        const run_record& r = *run;
        if (r.exit_status != 0) agree = false;
        for (const auto& [name, digest] : m.baseline.file_digests) {
            const auto found = r.file_digests.find(name);
            if (found == r.file_digests.end() || found->second != digest) {
                agree = false;
                differences += " " + name + " (" + who + ")";
            }
        }
        for (const auto& [name, digest] : r.file_digests) {
            if (!m.baseline.file_digests.contains(name)) {
                agree = false;
                differences += " " + name + " (only " + who + ")";
            }
        }
    }
    std::printf("# %lld x %lld: digests of every output %s", static_cast<long long>(m.size.cells),
                static_cast<long long>(m.size.markets),
                agree ? "equal for every thread count and to " : "differ from ");
    std::printf("%s's%s%s\n", baseline_label.c_str(), differences.empty() ? "" : ":", differences.c_str());
    std::printf("# %lld x %lld: %s's files:", static_cast<long long>(m.size.cells),
                static_cast<long long>(m.size.markets), baseline_label.c_str());
    for (const auto& [name, digest] : m.baseline.file_digests) {
        std::printf(" %s %016llx", name.c_str(), static_cast<unsigned long long>(digest));
    }
    std::printf("\n");
    return agree;
}

void print_comparison(const std::vector<compared_size>& sizes, const std::string& baseline_label) {
    bool all_agree = !sizes.empty();
    for (const compared_size& m : sizes) {
        const std::string first = baseline_label + ", " + threads_text(m.baseline_threads);
        summarise_run(m, first, m.baseline);
        std::printf("\n");
        summarise_alone(m, first, m.baseline);
        for (const auto& [threads, r] : m.baseline_more) {
            const std::string who = baseline_label + ", " + threads_text(threads);
            summarise_run(m, who, r);
            if (r.wall > 0.0) std::printf("; %.2fx %s's", m.baseline.wall / r.wall, first.c_str());
            std::printf("\n");
            summarise_alone(m, who, r);
        }
        const run_record* one = run_at(m, 1);
        for (const auto& [threads, r] : m.runs) {
            const std::string who = "this program, " + threads_text(threads);
            summarise_run(m, who, r);
            if (r.wall > 0.0) std::printf("; %.2fx %s's speed", m.baseline.wall / r.wall, first.c_str());
            if (one != nullptr && threads != 1 && r.wall > 0.0) std::printf(", %.2fx one thread's", one->wall / r.wall);
            std::printf("\n");
            summarise_alone(m, who, r);
        }
        print_fits(m);
        all_agree = digests_agree(m, baseline_label) && all_agree;
    }

    const auto find = [&](long long cells, long long markets) -> const compared_size* {
        for (const compared_size& m : sizes) {
            if (m.size.cells == cells && m.size.markets == markets) return &m;
        }
        return nullptr;
    };
    // A goal set at a size not run: the largest size run at the same number
    // of markets shows the ratio for information.
    const auto largest_at = [&](long long markets) -> const compared_size* {
        const compared_size* best = nullptr;
        for (const compared_size& m : sizes) {
            if (m.size.markets == markets && (best == nullptr || m.size.cells > best->size.cells)) best = &m;
        }
        return best;
    };
    const auto verdict = [](bool met) { return met ? "met" : "missed"; };
    // A speed-up goal at the goal's size: the ratio there, met or missed;
    // where that size was not run, the ratio at the largest size run at the
    // same number of markets, for information.
    const auto speedup_goal = [&](const auto& ratio_of, double goal, const std::string& none) {
        if (const compared_size* m = find(goal_cells, goal_markets); m != nullptr && !std::isnan(ratio_of(*m))) {
            const double ratio = ratio_of(*m);
            std::printf("%.2fx: %s\n", ratio, verdict(ratio >= goal));
        } else if (const compared_size* l = largest_at(goal_markets); l != nullptr && !std::isnan(ratio_of(*l))) {
            std::printf("not measured at that size (%.2fx at %lld x %lld)\n", ratio_of(*l),
                        static_cast<long long>(l->size.cells), static_cast<long long>(l->size.markets));
        } else {
            std::printf("not measured (%s)\n", none.c_str());
        }
    };

    // One thread against the baseline.
    const auto one_thread_ratio = [](const compared_size& m) {
        const run_record* one = run_at(m, 1);
        return one != nullptr && one->exit_status == 0 && m.baseline_threads == 1 && m.baseline.exit_status == 0 &&
                       one->wall > 0.0
                   ? m.baseline.wall / one->wall
                   : std::nan("");
    };
    std::printf("# goal: one thread at least %.0fx faster than %s at %lld x %lld: ", goal_one_thread_speedup,
                baseline_label.c_str(), goal_cells, goal_markets);
    speedup_goal(one_thread_ratio, goal_one_thread_speedup,
                 "no one-thread run at " + std::to_string(goal_markets) + " markets");

    // Eight threads against one.
    const int cores = available_cores();
    const auto eight_thread_ratio = [](const compared_size& m) {
        const run_record* one = run_at(m, 1);
        const run_record* eight = run_at(m, goal_threads);
        return one != nullptr && eight != nullptr && one->exit_status == 0 && eight->exit_status == 0 &&
                       eight->wall > 0.0
                   ? one->wall / eight->wall
                   : std::nan("");
    };
    std::printf("# goal: %d threads at least %.1fx faster than one thread at %lld x %lld: ", goal_threads,
                goal_eight_thread_speedup, goal_cells, goal_markets);
    if (cores < goal_threads) {
        std::printf("not measured (%d cores available, the goal needs %d)\n", cores, goal_threads);
    } else {
        speedup_goal(eight_thread_ratio, goal_eight_thread_speedup,
                     "no runs on 1 and " + std::to_string(goal_threads) + " threads at " +
                         std::to_string(goal_markets) + " markets");
    }

    // The largest size on eight threads.
    std::printf("# goal: %lld x %lld in under %.0f s on %d threads: ", goal_large_cells, goal_markets,
                goal_large_seconds, goal_threads);
    const compared_size* large = find(goal_large_cells, goal_markets);
    const run_record* large_run = large != nullptr ? run_at(*large, goal_threads) : nullptr;
    if (cores < goal_threads) {
        std::printf("not measured (%d cores available, the goal needs %d)\n", cores, goal_threads);
    } else if (large_run != nullptr && large_run->exit_status == 0) {
        std::printf("%.1f s: %s\n", large_run->wall, verdict(large_run->wall < goal_large_seconds));
    } else {
        std::printf("not measured (no run at that size on %d threads)\n", goal_threads);
    }

    std::printf("# goal: the step solver's fresh analysis and factorisation, and a reused step, each within 2x of "
                "the external solver's: not measured here (lu_step_bench, built with BRANTEL_BENCH_EXTERNAL_LU=ON)\n");
    std::printf("# goal: the digests of every output equal for every thread count and to %s's: %s\n",
                baseline_label.c_str(), sizes.empty() ? "not measured" : verdict(all_agree));
}

// bench_simulation --compare [--baseline PROGRAM] [--baseline-label TEXT] [cells markets]...
int compare_main(const std::vector<std::string>& args, const std::vector<int>& thread_counts,
                 const tools::ModelDescription& d) {
    run_program baseline{default_baseline_program, {}, 1};
    std::vector<model::brantel::SyntheticOptions> sizes;
    std::vector<int> baseline_threads = {1};
    bool reverse = false;
    for (std::size_t a = 2; a < args.size(); ++a) {
        if (args[a] == "--reverse") {
            reverse = true;
        } else if (args[a] == "--baseline-threads" && a + 1 < args.size()) {
            baseline_threads = parse_threads(args[a + 1]);
            ++a;
        } else if ((args[a] == "--baseline" || args[a] == "--baseline-label") && a + 1 < args.size()) {
            if (args[a] == "--baseline") {
                baseline.path = args[a + 1];
            } else {
                baseline.label = args[a + 1];
            }
            ++a;
        } else if (a + 1 < args.size()) {
            sizes.push_back(model::brantel::SyntheticOptions{std::stoll(args[a]), std::stoll(args[a + 1]), {}});
            ++a;
        } else {
            throw std::invalid_argument("--compare takes pairs of cells and markets");
        }
    }
    if (sizes.empty()) sizes = {{10000, 100, {}}, {30000, 100, {}}, {100000, 100, {}}, {20000, 2000, {}}};
    if (!fs::exists(baseline.path)) {
        throw std::invalid_argument("no baseline program " + baseline.path.string() +
                                    "; build it with: cmake -P bench/build_baseline.cmake");
    }
    baseline.path = fs::canonical(baseline.path);
    if (baseline.label.empty()) baseline.label = baseline_commit(baseline.path);
    if (baseline.label.empty()) baseline.label = unknown_baseline_label;
    std::vector<int> threads = thread_counts;
    if (threads.empty()) {
        threads = {1};
        if (available_cores() >= goal_threads) threads.push_back(goal_threads);
    }

    const simulation& gragg = simulation_named("gragg");
    std::printf("program,threads,");
    print_header(false, true);
    std::fflush(stdout);
    std::vector<compared_size> compared;
    // The runs of a size: the baseline's on each of its counts, then this
    // program's, or all of them the other way round.
    std::vector<std::pair<bool, int>> order;  // (the baseline's, threads)
    for (const int n : baseline_threads) order.emplace_back(true, n);
    for (const int n : threads) order.emplace_back(false, n);
    if (reverse) std::reverse(order.begin(), order.end());
    for (const model::brantel::SyntheticOptions& size : sizes) {
        compared_size m{size, baseline_threads.front(), {}, {}, {}};
        std::vector<std::pair<int, run_record>> baseline_runs, runs;
        for (const auto& [of_baseline, n] : order) {
            run_program program = of_baseline ? baseline : this_program(n);
            program.threads = n;
            run_record r = run_simulation(program, d, size, gragg);
            print_compared(of_baseline ? baseline.label : "this", n, gragg, size, r);
            (of_baseline ? baseline_runs : runs).emplace_back(n, std::move(r));
        }
        // Kept in the order of the counts given, whichever order they ran in.
        if (reverse) {
            std::reverse(baseline_runs.begin(), baseline_runs.end());
            std::reverse(runs.begin(), runs.end());
        }
        m.baseline = std::move(baseline_runs.front().second);
        m.baseline_more.assign(std::make_move_iterator(baseline_runs.begin() + 1),
                               std::make_move_iterator(baseline_runs.end()));
        m.runs = std::move(runs);
        compared.push_back(std::move(m));
    }
    print_comparison(compared, baseline.label);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // The data writer works quietly; the child's run sets its own echo.
        std::string errmes;
        base::zvseha("off", errmes);
        std::vector<std::string> args(argv, argv + argc);
        if (args.size() == 3 && args[1] == "--run") child_run(args[2]);
        // The commit a baseline build records; none in a build of the tree.
        if (args.size() == 2 && args[1] == "--commit") {
#ifdef BRANTEL_BENCH_COMMIT
            std::printf("%s\n", BRANTEL_BENCH_COMMIT);
            return 0;
#else
            std::fprintf(stderr, "bench_simulation: this build records no commit\n");
            return 1;
#endif
        }

        // --threads LIST, anywhere: the runs' thread counts (the first alone
        // outside --compare).
        std::vector<int> thread_counts;
        for (auto at = args.begin() + 1; at != args.end();) {
            if (*at != "--threads") {
                ++at;
                continue;
            }
            if (at + 1 == args.end()) throw std::invalid_argument("--threads takes a list of counts");
            thread_counts = parse_threads(*(at + 1));
            at = args.erase(at, at + 2);
        }
        const int threads = thread_counts.empty() ? 0 : thread_counts.front();

        const bool floor_mode = args.size() >= 2 && args[1] == "--floor";
        const bool compare_mode = args.size() >= 2 && args[1] == "--compare";
        model::brantel::SyntheticOptions size{1000, 100, {}};
        if (!floor_mode && !compare_mode) {
            if (args.size() >= 3) {
                size = model::brantel::SyntheticOptions{std::stoll(args[1]), std::stoll(args[2]), {}};
            } else if (args.size() != 1) {
                std::fprintf(stderr, "usage: bench_simulation [--threads N] [cells markets [run...]]\n"
                                     "       bench_simulation [--threads N] --floor [cells markets]...\n"
                                     "       bench_simulation [--threads N,...] --compare [--baseline PROGRAM] "
                                     "[--baseline-label TEXT] [--baseline-threads N,...] [--reverse] [cells markets]...\n"
                                     "       bench_simulation --commit\n");
                return 2;
            }
        }
        // The runs named on the command line, or all of them.
        std::vector<const simulation*> chosen;
        for (std::size_t a = 3; !floor_mode && !compare_mode && a < args.size(); ++a) {
            chosen.push_back(&simulation_named(args[a]));
        }
        if (chosen.empty()) {
            for (const simulation& sim : simulations) chosen.push_back(&sim);
        }
        const tools::ModelDescription d =
            tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                       tools::statement_texts::as_written);
        if (floor_mode) return floor_main(args, threads, d);
        if (compare_mode) return compare_main(args, thread_counts, d);

        print_header(false);
        for (const simulation* sim_at : chosen) {
            const simulation& sim = *sim_at;
            const run_record r = run_simulation(this_program(threads), d, size, sim);
            print_run(sim, size, r);
            std::printf("\n");
            std::fflush(stdout);
        }
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "bench_simulation: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_simulation: %s\n", e.what());
        return 1;
    }
    return 0;
}
