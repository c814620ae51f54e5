// Benchmark of whole simulations of the Brantel model on synthetic data (1000
// grid cells over 100 markets by default, or the size given as "cells
// markets" on the command line): a Johansen run and a 4-step Euler run of the
// Johansen example's Command file, and the Gragg example's run (2, 4 and 6
// steps, results and updated data extrapolated from the three).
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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/run_switches.h"
#include "driver/driver.h"
#include "driver/run_phases.h"
#include "models/brantel/groups.h"
#include "run_files/run_state.h"
#include "tools/model_description.h"
#include "models/brantel/synthetic_data.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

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
struct simulation {
    const char* name;
    const char* example;
    const char* method;
};
constexpr std::array<simulation, 3> simulations = {{
    {"johansen", "johansen.cmf", "method = johansen ;"},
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

std::array<double, phase_count> phase_seconds{};
std::array<double, part_count> part_seconds{};
double before_first_phase = 0.0;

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
    const auto close_current = [&](clock_type::time_point now) {
        const double s = std::chrono::duration<double>(now - since).count();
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
    times.close();
    std::_Exit(times ? code : 91);
}

// ---- the parent ---------------------------------------------------------------

struct run_record {
    int exit_status = -1;
    double wall = 0.0;
    long maxrss_kb = 0;
    std::vector<double> seconds;  // before the first phase, every phase, every part
};

constexpr std::size_t seconds_count = 1 + phase_count + part_count;

run_record run_simulation(const tools::ModelDescription& d, const model::brantel::SyntheticOptions& size,
                          const simulation& sim) {
    char pattern[] = "/tmp/brantel-sim-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a work directory");
    const fs::path dir = pattern;
    try {
        model::brantel::write_synthetic_data(d, dir, size);
        std::ofstream(dir / "bench.cmf") << command_file(sim);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(dir, ec);
        throw;
    }

    std::fflush(stdout);
    const clock_type::time_point start = clock_type::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0) child_run(dir);
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("cannot wait for the run");

    run_record r;
    r.wall = std::chrono::duration<double>(clock_type::now() - start).count();
    r.maxrss_kb = usage.ru_maxrss;
    r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    {
        std::ifstream in(dir / "phases.txt");
        for (double s = 0.0; in >> s;) r.seconds.push_back(s);
    }
    if (r.seconds.size() != seconds_count) {
        std::fprintf(stderr, "bench_simulation: %s: no phase times; the run's directory %s is kept\n", sim.name,
                     dir.c_str());
        r.seconds.assign(seconds_count, 0.0);
        return r;
    }
    if (r.exit_status != 0) {
        std::fprintf(stderr, "bench_simulation: %s ended with status %d; see %s/terminal.txt\n", sim.name,
                     r.exit_status, dir.c_str());
        return r;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        model::brantel::SyntheticOptions size{1000, 100};
        if (argc >= 3) {
            size = model::brantel::SyntheticOptions{std::stoll(argv[1]), std::stoll(argv[2])};
        } else if (argc != 1) {
            std::fprintf(stderr, "usage: bench_simulation [cells markets [run...]]\n");
            return 2;
        }
        // The runs named on the command line, or all of them.
        std::vector<const simulation*> chosen;
        for (int a = 3; a < argc; ++a) {
            const auto named = std::find_if(simulations.begin(), simulations.end(),
                                            [&](const simulation& sim) { return sim.name == std::string_view(argv[a]); });
            if (named == simulations.end()) {
                std::fprintf(stderr, "bench_simulation: no run named %s\n", argv[a]);
                return 2;
            }
            chosen.push_back(&*named);
        }
        if (chosen.empty()) {
            for (const simulation& sim : simulations) chosen.push_back(&sim);
        }
        // The data writer works quietly; the child's run sets its own echo.
        std::string errmes;
        base::zvseha("off", errmes);
        const tools::ModelDescription d =
            tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc");

        std::printf("run,cells,markets,exit_status,wall_s,maxrss_kb,start_up_s");
        for (int k = 0; k < phase_count; ++k) {
            std::printf(",%s_s", std::string(driver::phase_name(static_cast<driver::phase>(k))).c_str());
        }
        for (int k = 1; k <= max_calculations; ++k) std::printf(",calculation_%d_s", k);
        std::printf(",closing_pass_s,extrapolate_results_s,extrapolate_updated_data_s\n");
        for (const simulation* sim_at : chosen) {
            const simulation& sim = *sim_at;
            const run_record r = run_simulation(d, size, sim);
            std::printf("%s,%lld,%lld,%d,%.6f,%ld", sim.name, static_cast<long long>(size.cells),
                        static_cast<long long>(size.markets), r.exit_status, r.wall, r.maxrss_kb);
            for (const double s : r.seconds) std::printf(",%.6f", s);
            std::printf("\n");
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_simulation: %s\n", e.what());
        return 1;
    }
    return 0;
}
