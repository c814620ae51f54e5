// Benchmark of whole simulations of the Brantel model: a Johansen run and a
// 4-step Euler run of the example's Command file on synthetic data (1000 grid
// cells over 100 markets by default, or the size given as "cells markets" on
// the command line).
//
// Each run is made in a child process (the program's run in this process's
// copy, with its own working directory and standard output to terminal.txt).
// The child watches the run's phases through driver::phase_observer and
// writes how long each phase took (summed over its visits) to phases.txt; the
// parent takes the run's wall time and its peak resident memory (ru_maxrss of
// the child, in kilobytes) from wait4. One CSV line per run, after a header
// line naming the columns: the run, its exit status, the wall seconds, the
// peak memory, the seconds before the first phase (start-up: Command file,
// auxiliary files, closure set-up) and the seconds of every phase.
// Usage: bench_simulation [cells markets]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/run_switches.h"
#include "driver/driver.h"
#include "driver/run_phases.h"
#include "model/brantel/groups.h"
#include "tools/model_description.h"
#include "tools/synthetic_data.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int phase_count = static_cast<int>(driver::phase::finished) + 1;

// One simulation: its name and the method statements put in place of the
// example's "method = johansen ;".
struct simulation {
    const char* name;
    const char* method;
};
constexpr std::array<simulation, 2> simulations = {{
    {"johansen", "method = johansen ;"},
    {"euler_4", "method = euler ;\nsteps = 4 ;"},
}};

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The example's Command file with the simulation's method.
std::string command_file(const simulation& sim) {
    std::string text = read_text(fs::path(BRANTEL_SOURCE_DIR) / "examples" / "johansen.cmf");
    const std::string johansen = "method = johansen ;";
    const std::size_t at = text.find(johansen);
    if (at == std::string::npos) throw std::runtime_error("johansen.cmf names no method");
    text.replace(at, johansen.size(), sim.method);
    return text;
}

// ---- the child: the run with its phases timed ---------------------------------

std::array<double, phase_count> phase_seconds{};
double before_first_phase = 0.0;

[[noreturn]] void child_run(const fs::path& dir) {
    if (::chdir(dir.c_str()) != 0 || std::freopen("terminal.txt", "w", stdout) == nullptr) std::_Exit(90);
    const clock_type::time_point start = clock_type::now();
    clock_type::time_point since = start;
    int current = -1;  // the phase under way, -1 before the first
    const auto close_current = [&](clock_type::time_point now) {
        const double s = std::chrono::duration<double>(now - since).count();
        if (current < 0) {
            before_first_phase += s;
        } else {
            phase_seconds[static_cast<std::size_t>(current)] += s;
        }
        since = now;
    };
    driver::phase_observer = [&](driver::phase at, const driver::pass_loops&) {
        close_current(clock_type::now());
        current = static_cast<int>(at);
    };
    std::string program = "brantel_old", word1 = "-cmf", word2 = "bench.cmf";
    std::array<char*, 4> argv{program.data(), word1.data(), word2.data(), nullptr};
    const int code = driver::program_main(3, argv.data(), model::brantel::make_brantel_model);
    close_current(clock_type::now());
    std::fflush(stdout);
    std::ofstream times("phases.txt");
    times << before_first_phase << '\n';
    for (const double s : phase_seconds) times << s << '\n';
    times.close();
    std::_Exit(times ? code : 91);
}

// ---- the parent ---------------------------------------------------------------

struct run_record {
    int exit_status = -1;
    double wall = 0.0;
    long maxrss_kb = 0;
    std::vector<double> seconds;  // before the first phase, then every phase
};

run_record run_simulation(const tools::ModelDescription& d, const tools::SyntheticOptions& size,
                          const simulation& sim) {
    char pattern[] = "/tmp/brantel-sim-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a work directory");
    const fs::path dir = pattern;
    tools::write_synthetic_data(d, dir, size);
    std::ofstream(dir / "bench.cmf") << command_file(sim);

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
    if (r.seconds.size() != static_cast<std::size_t>(phase_count) + 1) {
        std::fprintf(stderr, "bench_simulation: %s: no phase times; the run's directory %s is kept\n", sim.name,
                     dir.c_str());
        r.seconds.assign(static_cast<std::size_t>(phase_count) + 1, 0.0);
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
        tools::SyntheticOptions size{1000, 100};
        if (argc == 3) {
            size = tools::SyntheticOptions{std::stoll(argv[1]), std::stoll(argv[2])};
        } else if (argc != 1) {
            std::fprintf(stderr, "usage: bench_simulation [cells markets]\n");
            return 2;
        }
        // The data writer works quietly; the child's run sets its own echo.
        std::string errmes;
        base::zvseha("off", errmes);
        const tools::ModelDescription d =
            tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/model/brantel.desc");

        std::printf("run,cells,markets,exit_status,wall_s,maxrss_kb,start_up_s");
        for (int k = 0; k < phase_count; ++k) {
            std::printf(",%s_s", std::string(driver::phase_name(static_cast<driver::phase>(k))).c_str());
        }
        std::printf("\n");
        for (const simulation& sim : simulations) {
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
