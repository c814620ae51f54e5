// Wall time of the Brantel model's Johansen example (johansen.cmf on the
// synthetic data of the shipped examples, 102 grid cells over 34 markets)
// run by the program itself in a folder that holds only its inputs, and in
// one that also holds many other files (100,000 empty files unless given).
// What the run does for each output (making its new file, setting the
// earlier one aside, finding a copy that a run which did not end left) costs
// a few system calls per output, whatever else the folder holds, so the two
// times should be close. Each run is made in the same folder, the outputs of
// the run before it in place (as a user's reruns find them).
//
// Prints the least of `repeats` wall times (5 unless given) in each folder,
// their ratio, and the goal: the crowded folder within 1.1 times the empty
// one ("met" or "NOT met"). The goal is reported, not asserted; a run that
// fails ends the benchmark with status 1.
//
// Usage: bench_crowded_folder [files [repeats]] [--program PROGRAM]
// (--program runs that program, with its auxiliary files beside it, in place
// of this build's).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "models/brantel/synthetic_data.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"

namespace {

namespace fs = std::filesystem;

constexpr double goal_ratio = 1.1;

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The least wall time in seconds of `repeats` runs of johansen.cmf in
// `folder`, or a negative number when a run failed.
double least_time(const std::string& program, const fs::path& folder, int repeats) {
    double best = -1.0;
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const test_support::program_result run =
            test_support::run_program({program, "-cmf", "johansen.cmf"}, folder.string(), {}, std::chrono::seconds(600));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!run.exited || run.exit_status != 0) {
            std::fprintf(stderr, "the run in %s failed (%s, exit %d, signal %d)\n%s\n", folder.c_str(),
                         run.failure.c_str(), run.exit_status, run.signal,
                         run.out.substr(run.out.size() > 4000 ? run.out.size() - 4000 : 0).c_str());
            return -1.0;
        }
        best = r == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    long long files = 100'000;
    int repeats = 5;
    std::string program = BRANTEL_PROGRAM;
    std::vector<std::string> numbers;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--program" && i + 1 < argc) {
            program = argv[++i];
        } else {
            numbers.push_back(arg);
        }
    }
    if (!numbers.empty()) files = std::atoll(numbers[0].c_str());
    if (numbers.size() > 1) repeats = std::max(1, std::atoi(numbers[1].c_str()));

    try {
        const tools::ModelDescription d =
            tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                          tools::statement_texts::as_written);
        const std::string cmf = file_text(std::string(BRANTEL_SOURCE_DIR) + "/examples/johansen.cmf");
        const test_support::temp_dir empty("bench-crowded-empty");
        const test_support::temp_dir crowded("bench-crowded-full");
        for (const test_support::temp_dir* dir : {&empty, &crowded}) {
            model::brantel::write_synthetic_data(d, dir->path(), model::brantel::SyntheticOptions{});
            dir->write("johansen.cmf", cmf);
        }
        for (long long k = 0; k < files; ++k) {
            std::ofstream(crowded.path() / ("other-" + std::to_string(k) + ".dat"));
        }

        const double alone = least_time(program, empty.path(), repeats);
        if (alone < 0.0) return 1;
        const double among = least_time(program, crowded.path(), repeats);
        if (among < 0.0) return 1;
        const double ratio = among / alone;
        std::printf("Brantel Johansen, 102 cells over 34 markets, least of %d run(s)\n", repeats);
        std::printf("folder of its inputs only       %9.3f s\n", alone);
        std::printf("folder with %lld other files %9.3f s\n", files, among);
        std::printf("ratio (crowded / empty): %.3f\n", ratio);
        std::printf("goal: the crowded folder within %.1f times the empty one: %s\n", goal_ratio,
                    ratio <= goal_ratio ? "met" : "NOT met");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_crowded_folder: %s\n", e.what());
        return 1;
    }
    return 0;
}
