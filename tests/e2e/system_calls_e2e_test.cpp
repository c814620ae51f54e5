// The system calls of whole runs of the program, counted by tracing it: what
// a run costs for its outputs grows with the number of outputs, not with the
// product of its opens and its outputs, and a run over an earlier run's
// outputs asks about files by name a few times for each output only. The
// runs are the shipped examples, copied into a directory of the test's own;
// one thread and passive waiting keep the counts small and steady. Skipped
// where the kernel refuses tracing, and in a sanitizer build, whose runtime
// makes many calls of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/support/more_output_files.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/system_calls.h"
#include "tests/support/temp_dir.h"

namespace system_calls_e2e_test {
namespace {

namespace fs = std::filesystem;

// The names in a directory.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// The end of a run's output, where it says why it stopped.
std::string tail(const std::string& out) { return out.substr(out.size() > 3000 ? out.size() - 3000 : 0); }

class SystemCallsTest : public testing::Test {
protected:
    void SetUp() override {
        if (test_support::sanitizer_build) GTEST_SKIP() << "the sanitizer runtime makes many system calls of its own";
        if (!test_support::system_calls_countable) GTEST_SKIP() << "system calls are counted on x86-64 only";
        ASSERT_EQ(e2e::copy_example_files(dir.path(), {".cmf", ".har"}), "") << "build the target brantel_examples";
    }

    // Runs the program on `cmf` in the test's directory, traced.
    test_support::system_call_counts traced_run(const std::string& cmf) {
        return test_support::count_system_calls({e2e::built(), "-cmf", cmf}, dir.path().string(),
                                                {"OMP_WAIT_POLICY=passive", "OMP_NUM_THREADS=1"},
                                                std::chrono::seconds(300));
    }

    test_support::temp_dir dir{"system-calls"};
};

// Four times the outputs cost no more than about four times the calls: a
// cost that grew as the square would give some sixteen times.
TEST_F(SystemCallsTest, CallsGrowLinearlyWithTheOutputs) {
    const std::string extras = dir.read("extras.cmf");
    const std::set<std::string> inputs = names_in(dir.path());
    long long calls[2] = {0, 0};
    std::string figures[2];
    const int more[2] = {150, 600};
    for (int i = 0; i < 2; ++i) {
        // Each a fresh run: none of the outputs of the run before.
        for (const std::string& name : names_in(dir.path())) {
            if (!inputs.contains(name)) fs::remove_all(dir.path() / name);
        }
        dir.write("extras.cmf", test_support::with_more_output_files(extras, more[i]));
        const test_support::system_call_counts run = traced_run("extras.cmf");
        if (!run.refused.empty()) GTEST_SKIP() << "cannot trace the program: " << run.refused;
        ASSERT_TRUE(run.exited && run.exit_status == 0) << more[i] << " more files: " << run.failure << "\n"
                                                        << tail(run.out);
        ASSERT_TRUE(fs::exists(dir.path() / ("x" + std::to_string(more[i]) + ".har")));
        calls[i] = run.total;
        figures[i] = run.summary();
    }
    EXPECT_LE(static_cast<double>(calls[1]), 4.5 * static_cast<double>(calls[0]))
        << "system calls with 150 more files: " << calls[0] << "; with 600: " << calls[1] << "\n150: " << figures[0]
        << "\n600: " << figures[1];
}

// A fresh run of johansen.cmf and a rerun over its outputs call statx and
// readlink a few times for each output, besides what the start-up costs.
// Measured with its 8 outputs: statx 182 in both runs; readlink 762 fresh and
// 220 on the rerun. Each bound is about twice that, written as a cost per
// output and a constant; a look at every held output at every open, or a
// folder resolved at every lookup, goes past them many times over (the
// program before those were mended: statx 1415, readlink 3091 and 1650).
TEST_F(SystemCallsTest, CallsOnFilesByNameAreFewForEachOutput) {
    struct bound {
        const char* run;
        long long statx_per_output, statx_more, readlink_per_output, readlink_more;
    };
    const bound runs[] = {{"fresh", 40, 50, 180, 100}, {"rerun", 40, 50, 50, 40}};
    const std::set<std::string> inputs = names_in(dir.path());
    long long outputs = 0;
    for (const bound& b : runs) {
        const test_support::system_call_counts run = traced_run("johansen.cmf");
        if (!run.refused.empty()) GTEST_SKIP() << "cannot trace the program: " << run.refused;
        ASSERT_TRUE(run.exited && run.exit_status == 0) << b.run << ": " << run.failure << "\n" << tail(run.out);
        if (outputs == 0) {
            for (const std::string& name : names_in(dir.path())) outputs += inputs.contains(name) ? 0 : 1;
        }
        const std::string figures =
            std::string(b.run) + " run, " + std::to_string(outputs) + " outputs: " + run.summary();
        EXPECT_LE(run.of(SYS_statx), b.statx_per_output * outputs + b.statx_more) << figures;
        EXPECT_LE(run.readlinks(), b.readlink_per_output * outputs + b.readlink_more) << figures;
    }
}

}  // namespace
}  // namespace system_calls_e2e_test
