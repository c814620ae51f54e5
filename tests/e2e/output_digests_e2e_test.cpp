// The output files of the shipped examples, and of the Gragg example on
// larger synthetic data, are byte for byte those that the program wrote when
// the digests below were recorded: the Solution and SLC files, the updated
// data and results files of the Brantel runs, and the Equations file and the
// two information files of the toy's run. Time stamps and the recorded paths
// (the program's and the working directory's) are made constant before the
// digest is taken (tests/support/file_digest.h); every other byte counts.
//
// Each run is made with OMP_NUM_THREADS set to each of several thread counts
// (3 does not divide the cells evenly): the per-cell loops cut their cells
// into one block per thread, and every count must give the recorded bytes.
//
// The Solution file carries the text of the Command file and of the model's
// description, so an edit of either changes its digest: record the new one
// only once the run's numbers are known to be unchanged.
//
// The sparse kernels call the BLAS in these runs only at order 1: the index
// of the largest of one value, a swap of single values, and triangular
// solves of order 1 (one division, or none on a unit diagonal), which give
// the same bits with every core type of the installed OpenBLAS; so the
// machine's choice of BLAS kernel does not reach these files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "models/brantel/synthetic_data.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/file_digest.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

enum class program_kind { brantel, toy };

struct recorded_file {
    const char* name;
    std::uint64_t digest;
};

// The digest of a file that the run must write, not empty, but whose bytes
// are not pinned here: the Display file and the text and GAMS files of the
// model's WRITE statements. Their layouts are the golden tests' of their
// writers, and the values they show are those before the simulation, which
// the pinned SLC file holds.
constexpr std::uint64_t not_pinned = 0;

// One run: the program, the example's Command file, the data (the examples'
// own, or synthetic data of the given size when cells > 0) and every file the
// run writes, with its recorded digest.
struct recorded_run {
    const char* name;
    program_kind program;
    const char* cmf;
    long long cells;
    long long markets;
    std::vector<recorded_file> files;
};

const std::vector<recorded_run> recorded_runs = {
    {"johansen", program_kind::brantel, "johansen.cmf", 0, 0,
     {{"johansen.dis", not_pinned},
      {"johansen_tables.csv", not_pinned},
      {"johansen_markets.txt", not_pinned},
      {"johansen_prices.gms", not_pinned},
      {"johansen.sl4", 0x27a9521566129876ULL},
      {"johansen.slc", 0xd3d47d977c237bdbULL},
      {"johansen_basedata.har", 0x46510c6d1a35b1e6ULL},
      {"johansen_results.har", 0xaaccf0e09d029a45ULL}}},
    {"gragg", program_kind::brantel, "gragg.cmf", 0, 0,
     {{"gragg.dis", not_pinned},
      {"gragg_tables.csv", not_pinned},
      {"gragg_markets.txt", not_pinned},
      {"gragg_prices.gms", not_pinned},
      {"gragg.sl4", 0x88eb89330939c5a6ULL},
      {"gragg.slc", 0xacfa7bb7e423538aULL},
      {"gragg_basedata.har", 0x635babe27828280fULL},
      {"gragg_results.har", 0xc9e56b5ac748d006ULL}}},
    {"gragg_3000x30", program_kind::brantel, "gragg.cmf", 3000, 30,
     {{"gragg.dis", not_pinned},
      {"gragg_tables.csv", not_pinned},
      {"gragg_markets.txt", not_pinned},
      {"gragg_prices.gms", not_pinned},
      {"gragg.sl4", 0xf3e822f38e81637bULL},
      {"gragg.slc", 0xc20894c177827684ULL},
      {"gragg_basedata.har", 0x6e8b8a44856e3d9eULL},
      {"gragg_results.har", 0xf3f2a56070e04efeULL}}},
    {"toy_equations", program_kind::toy, "toy_equations.cmf", 0, 0,
     {{"toy_equations.eq4", 0x5127484aeed7cb69ULL},
      {"toy_condensation.txt", 0xbbf56552a7c3a60cULL},
      {"toy_submatrices-CEQNZ.har", 0x494ed2cbfdf74780ULL}}},
};

// The thread counts every run is made with. The sanitizer build, many times
// slower, keeps one run, on three threads, whose blocks are of unequal size.
std::vector<int> thread_counts() {
    if (test_support::sanitizer_build) return {3};
    return {1, 2, 3, 8};
}

// A failing run is named in gtest's output by its name alone.
void PrintTo(const recorded_run& run, std::ostream* os) { *os << run.name; }

std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

std::string hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, v);
    return text;
}

class OutputDigestsE2E : public testing::TestWithParam<std::tuple<recorded_run, int>> {};

TEST_P(OutputDigestsE2E, OutputFilesAreAsRecorded) {
    const recorded_run& run = std::get<0>(GetParam());
    const int threads = std::get<1>(GetParam());
    // The bits are the release build's to check; a sanitizer build runs the
    // scaled data many times slower and finds nothing there that the
    // examples' runs do not reach.
    if (test_support::sanitizer_build && run.cells > 0) GTEST_SKIP() << "scaled data in a sanitizer build";
    const test_support::temp_dir dir("output-digests");
    const fs::path examples = e2e::binary_dir() / "examples";
    std::vector<std::string> inputs = {run.cmf};
    if (run.program == program_kind::toy) {
        inputs.emplace_back("toydata.har");
    } else if (run.cells == 0) {
        inputs.insert(inputs.end(), {"sets.har", "basedata.har", "params.har"});
    } else {
        model::brantel::write_synthetic_data(e2e::brantel_description(), dir.path(),
                                             model::brantel::SyntheticOptions{run.cells, run.markets});
    }
    for (const std::string& leaf : inputs) {
        ASSERT_TRUE(fs::exists(examples / leaf)) << (examples / leaf) << " is missing: build the examples";
        fs::copy_file(examples / leaf, dir.path() / leaf);
    }
    const std::set<std::string> before = files_in(dir.path());

    const std::string program = run.program == program_kind::toy ? toy_e2e::toy_built() : e2e::built();
    const fs::path workdir = fs::canonical(dir.path());
    const test_support::scoped_env omp("OMP_NUM_THREADS", std::to_string(threads));
    const test_support::program_result r = test_support::run_program({program, "-cmf", run.cmf}, workdir.string());
    ASSERT_TRUE(r.started) << r.failure;
    ASSERT_TRUE(r.exited) << run.name << ": signal " << r.signal;
    ASSERT_EQ(r.exit_status, 0) << run.name << "\n" << r.out;

    // Exactly the recorded files are written, nothing else is left.
    std::set<std::string> written;
    for (const std::string& leaf : files_in(dir.path())) {
        if (!before.contains(leaf)) written.insert(leaf);
    }
    std::set<std::string> expected;
    for (const recorded_file& f : run.files) expected.insert(f.name);
    EXPECT_EQ(written, expected) << run.name;

    // The program records its path as the system gives it (links resolved)
    // and its working directory; both are blanked, the longer first.
    std::vector<std::string> paths = {fs::canonical(program).string(), fs::absolute(program).string(),
                                      workdir.string()};
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const recorded_file& f : run.files) {
        if (!fs::exists(workdir / f.name)) continue;  // reported above
        if (f.digest == not_pinned) {
            EXPECT_GT(fs::file_size(workdir / f.name), 0u) << "run " << run.name << ": " << f.name << " is empty";
            continue;
        }
        const std::uint64_t digest = test_support::output_digest(workdir / f.name, paths);
        EXPECT_EQ(hex(digest), hex(f.digest)) << "run " << run.name << " on " << threads << " threads: " << f.name
                                              << " differs from the recorded output";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, OutputDigestsE2E, testing::Combine(testing::ValuesIn(recorded_runs),
                                                                   testing::ValuesIn(thread_counts())),
                         [](const testing::TestParamInfo<OutputDigestsE2E::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_threads" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
