// Wall time of the checks of extra SET statements of 250,000 to 2,000,000
// elements (or the sizes given), run by the program itself on the Brantel
// model's synthetic data: a numbered range alone, and the range with a copy
// of it, a subset checked element by element against the copy and a list
// whose duplicate check covers every element. A statement with an error
// after them ends each run once the checks are done, so that a run times the
// start-up and the checks only; the same run without the large sets gives the
// start-up, which is taken off. Each run is made in a directory of its own
// with a TEMP directory of its own.
//
// Prints one line per size and form (the checks' time and the time per
// element) and the goal: the checks of a range of 2,000,000 elements in
// under 5 s. The goal is reported, not asserted; a run that does not end as
// expected ends the benchmark with status 1.
//
// Usage: bench_extra_sets [elements ...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "models/brantel/synthetic_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tools/model_description.h"

namespace {

namespace fs = std::filesystem;

// The Command file's statements before the extra ones: the data files, and
// a closure that the run never reaches.
const std::string kFiles =
    "auxiliary files = brantel_old ;\n"
    "file SETS = sets.har ;\nfile BASEDATA = basedata.har ;\nfile PARAMS = params.har ;\n"
    "file RESULTS = results.har ;\nfile TABLES = tables.csv ;\nfile SETLIST = markets.txt ;\n"
    "file GAMSDATA = prices.gms ;\nmethod = johansen ;\n"
    "exogenous s_QWATGRDgl p_QBIOFUEL f_QCRPBIOF p_INC_PC p_POP p_PNCRPFEED p_PNCRPFOOD p_P(NFOOD,REG) ;\n"
    "rest endogenous ;\nshock p_POP = uniform 1 ;\n";

// The statement whose error ends the run after the checks.
const std::string kStop = "xset STOPHERE SIZE 0 ;\n";

// The extra statements of one form for n elements.
std::string statements(const std::string& form, long long n) {
    const std::string range = "xset BIG (c1 - c" + std::to_string(n) + ") ;\n";
    if (form == "range") return range;
    return range + "xset BIG2 = BIG ;\nxsubset BIG is subset of BIG2 ;\nxset LIST (c1 - c" + std::to_string(n - 1) +
           ", x) ;\n";
}

// One run in a fresh directory beside a copy of the data; its wall time in
// seconds, or a negative number when it did not end after the checks with
// the one expected error.
double timed_run(const fs::path& data, const std::string& extra) {
    const test_support::temp_dir dir("bench-extra-sets-run");
    const test_support::temp_dir scratch("bench-extra-sets-temp");
    for (const char* leaf : {"sets.har", "basedata.har", "params.har"}) fs::copy_file(data / leaf, dir.path() / leaf);
    for (const char* leaf : {"brantel_old.axs", "brantel_old.axt"}) {
        fs::copy_file(fs::path(BRANTEL_PROGRAM).parent_path() / leaf, dir.path() / leaf);
    }
    fs::copy_file(BRANTEL_PROGRAM, dir.path() / "brantel_old");
    dir.write("sets.cmf", kFiles + extra + kStop);
    const test_support::scoped_env temp("TEMP", scratch.path().string());
    const auto start = std::chrono::steady_clock::now();
    const test_support::program_result r = test_support::run_program(
        {(dir.path() / "brantel_old").string(), "-cmf", "sets.cmf"}, dir.path().string(), {},
        std::chrono::seconds(3600));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool one_error = r.out.find(" At present, size zero is not allowed.") != std::string::npos &&
                           r.out.find(" error in Command file statement number ") ==
                               r.out.rfind(" error in Command file statement number ");
    if (!r.exited || r.exit_status != 1 || !one_error) {
        std::fprintf(stderr, "the run did not end after the checks (%s, exit %d, signal %d)\n%s\n",
                     r.failure.c_str(), r.exit_status, r.signal,
                     r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0).c_str());
        return -1.0;
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long long> sizes = {250'000, 500'000, 1'000'000, 2'000'000};
    if (argc > 1) {
        sizes.clear();
        for (int k = 1; k < argc; ++k) sizes.push_back(std::max(2LL, std::atoll(argv[k])));
    }
    try {
        const test_support::temp_dir data("bench-extra-sets-data");
        const tools::ModelDescription d =
            tools::load_model_description(std::string(BRANTEL_SOURCE_DIR) + "/models/brantel/brantel.desc",
                                          tools::statement_texts::as_written);
        model::brantel::write_synthetic_data(d, data.path());

        const double startup = timed_run(data.path(), "");
        if (startup < 0.0) return 1;
        std::printf("start-up and checks without large sets: %.3f s (taken off below)\n", startup);
        std::printf("%-46s %10s %12s\n", "extra statements", "checks (s)", "us/element");
        double goal_time = -1.0;
        for (const char* form : {"range", "range, copy, subset, list"}) {
            for (const long long n : sizes) {
                const double s = timed_run(data.path(), statements(form, n));
                if (s < 0.0) return 1;
                const double checks = std::max(0.0, s - startup);
                const std::string label = std::string(form) + ", " + std::to_string(n) + " elements";
                std::printf("%-46s %10.3f %12.3f\n", label.c_str(), checks, 1e6 * checks / static_cast<double>(n));
                if (std::string(form) == "range" && n == 2'000'000) goal_time = checks;
            }
        }
        if (goal_time >= 0.0) {
            std::printf("goal: the checks of a range of 2,000,000 elements in under 5 s: %s (%.3f s)\n",
                        goal_time < 5.0 ? "met" : "NOT met", goal_time);
        } else {
            std::printf("goal: the checks of a range of 2,000,000 elements in under 5 s (not judged at these sizes)\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_extra_sets: %s\n", e.what());
        return 1;
    }
    return 0;
}
