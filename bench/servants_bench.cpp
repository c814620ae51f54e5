// Wall time of the Brantel model's Gragg simulation (2, 4 and 6 steps, the
// results and updated data extrapolated from the three) on synthetic data of
// 1000 grid cells over 100 markets, or the size given as "cells markets",
// run by the program itself: once as an ordinary run and once as a master
// with two servants ("servants = 2 ;"), which do the 4- and 6-step
// calculations beside the master's 2-step one. Each run is made in a
// directory of its own (the example's Command file and the data copied
// there) with a TEMP directory of its own, its output to terminal.txt.
//
// Prints one line per run (its wall time, the least of `repeats` runs, 1
// unless a third argument says), the ratio of the two times, the number of
// processors, and the goal: with servants at least 1.6 times faster than
// without on 3 or more processors. The goal is reported, not asserted; a run
// that fails, or a master run that started no servant, ends the benchmark
// with status 1.
//
// Usage: bench_servants [cells markets [repeats]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "models/brantel/synthetic_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"

namespace {

namespace fs = std::filesystem;

struct servants_run {
    const char* name;
    const char* statement;  // added to the example's Command file
};

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One run of the program in a fresh directory beside a copy of the data;
// its wall time in seconds, or a negative number when it failed.
double timed_run(const fs::path& data, const std::string& cmf, const servants_run& run) {
    const test_support::temp_dir dir("bench-servants-run");
    const test_support::temp_dir scratch("bench-servants-temp");
    for (const char* leaf : {"sets.har", "basedata.har", "params.har"}) fs::copy_file(data / leaf, dir.path() / leaf);
    dir.write("gragg.cmf", cmf + run.statement);
    const test_support::scoped_env temp("TEMP", scratch.path().string());
    const auto start = std::chrono::steady_clock::now();
    const test_support::program_result r = test_support::run_program({BRANTEL_PROGRAM, "-cmf", "gragg.cmf"},
                                                                     dir.path().string(), {},
                                                                     std::chrono::seconds(3600));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!r.exited || r.exit_status != 0) {
        std::fprintf(stderr, "%s: the run failed (%s, exit %d, signal %d)\n%s\n", run.name, r.failure.c_str(),
                     r.exit_status, r.signal, r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0).c_str());
        return -1.0;
    }
    if (*run.statement != '\0' && r.out.find("[Servant to do multi-step calculation 3 started ") == std::string::npos) {
        std::fprintf(stderr, "%s: the master started no servant\n", run.name);
        return -1.0;
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    model::brantel::SyntheticOptions size;
    size.cells = 1000;
    size.markets = 100;
    int repeats = 1;
    if (argc >= 3) {
        size.cells = std::atoll(argv[1]);
        size.markets = std::atoll(argv[2]);
    }
    if (argc >= 4) repeats = std::max(1, std::atoi(argv[3]));

    try {
        const test_support::temp_dir data("bench-servants-data");
        const tools::ModelDescription d =
            tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                          tools::statement_texts::as_written);
        model::brantel::write_synthetic_data(d, data.path(), size);
        const std::string cmf = file_text(std::string(BRANTEL_SOURCE_DIR) + "/examples/gragg.cmf");

        const servants_run runs[] = {{"without servants", ""}, {"with 2 servants", "servants = 2 ;\n"}};
        double best[2] = {0.0, 0.0};
        for (int r = 0; r < repeats; ++r) {
            for (int k = 0; k < 2; ++k) {
                const double s = timed_run(data.path(), cmf, runs[k]);
                if (s < 0.0) return 1;
                best[k] = r == 0 ? s : std::min(best[k], s);
            }
        }
        const unsigned processors = std::thread::hardware_concurrency();
        std::printf("Brantel Gragg 2 4 6 steps, %lld cells over %lld markets, least of %d run(s)\n",
                    static_cast<long long>(size.cells), static_cast<long long>(size.markets), repeats);
        for (int k = 0; k < 2; ++k) std::printf("%-17s %9.3f s\n", runs[k].name, best[k]);
        const double ratio = best[0] / best[1];
        std::printf("ratio (without / with): %.3f on %u processors\n", ratio, processors);
        if (processors >= 3) {
            std::printf("goal: at least 1.6 times faster with servants: %s\n", ratio >= 1.6 ? "met" : "NOT met");
        } else {
            std::printf("goal: at least 1.6 times faster with servants on 3 or more processors (not judged here)\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_servants: %s\n", e.what());
        return 1;
    }
    return 0;
}
