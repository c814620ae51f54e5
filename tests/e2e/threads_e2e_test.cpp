// The threads a run uses, end to end on the real program:
// - "threads = 1 ;" in the Command file holds every loop of the run to one
//   thread though the runtime gives it four: the run's CPU time (all its
//   threads, from wait4) is no more than its wall time, the start-up echo
//   of the thread count is said again with 1, and every output file is the
//   one the run without the statement writes;
// - a program whose user has not said how the OpenMP runtime's waiting
//   threads wait runs with threads that sleep as soon as they wait, and a
//   user's own OMP_WAIT_POLICY or GOMP_SPINCOUNT stands. The runtime's own
//   report of its settings (OMP_DISPLAY_ENV) shows what it took.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "models/brantel/synthetic_data.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/file_digest.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace threads_e2e_test {

namespace fs = std::filesystem;

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// The Gragg example on synthetic data large enough for every threaded loop
// to be cut into blocks, with `last_line` added to its Command file.
struct gragg_run {
    test_support::temp_dir dir{"threads-e2e"};
    std::set<std::string> inputs;
    test_support::program_result result;

    explicit gragg_run(const std::string& last_line) {
        model::brantel::write_synthetic_data(e2e::brantel_description(), dir.path(),
                                             model::brantel::SyntheticOptions{3000, 30});
        const std::string cmf = file_bytes(fs::path(BRANTEL_SOURCE_DIR) / "examples" / "gragg.cmf");
        std::ofstream(dir.path() / "gragg.cmf") << cmf << last_line << '\n';
        inputs = files_in(dir.path());
        result = test_support::run_program({e2e::built(), "-cmf", "gragg.cmf"}, fs::canonical(dir.path()).string());
    }

    std::vector<std::string> outputs() const {
        std::vector<std::string> names;
        for (const std::string& name : files_in(dir.path())) {
            if (!inputs.contains(name)) names.push_back(name);
        }
        return names;
    }

    // The digest of an output, time stamps and recorded paths made constant,
    // with `from` put in place of `to` first (texts of the same length).
    std::uint64_t digest(const std::string& name, const std::string& from = {}, const std::string& to = {}) const {
        const fs::path workdir = fs::canonical(dir.path());
        std::vector<std::string> paths = {fs::canonical(e2e::built()).string(), fs::absolute(e2e::built()).string(),
                                          workdir.string()};
        std::sort(paths.begin(), paths.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        if (from.empty()) return test_support::output_digest(workdir / name, paths);
        std::string bytes = file_bytes(workdir / name);
        for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
            bytes.replace(at, from.size(), to);
        }
        const test_support::temp_dir copy("threads-e2e-copy");
        copy.write(name, bytes);
        return test_support::output_digest(copy.path() / name, paths);
    }
};

TEST(ThreadsE2E, OneThreadStatementHoldsTheRunAndChangesNoFile) {
    if (test_support::sanitizer_build) GTEST_SKIP() << "scaled data in a sanitizer build";
    const test_support::scoped_env omp("OMP_NUM_THREADS", "4");
    // The run without the statement has a comment of the same length in its
    // place, so that the Command file's text in the Solution file is the
    // same but for those bytes.
    const std::string statement = "threads = 1 ;";
    const std::string comment = "!hreads = 1 ;";
    const gragg_run held(statement);
    const gragg_run free_run(comment);
    for (const gragg_run* run : {&held, &free_run}) {
        ASSERT_TRUE(run->result.exited) << run->result.failure;
        ASSERT_EQ(run->result.exit_status, 0) << run->result.out;
    }

    EXPECT_TRUE(e2e::has(held.result.out, "  OPENMP number of threads: 4\n")) << held.result.out;
    EXPECT_TRUE(e2e::has(held.result.out, "  OPENMP number of threads: 1\n")) << held.result.out;
    EXPECT_FALSE(e2e::has(free_run.result.out, "  OPENMP number of threads: 1\n")) << free_run.result.out;

    // One thread spends no more CPU time than the time that passes; the
    // margin is for the clocks' granularity only.
    const double cpu = held.result.user_seconds + held.result.system_seconds;
    EXPECT_LE(cpu, held.result.wall_seconds * 1.05 + 0.05)
        << "user " << held.result.user_seconds << " s, system " << held.result.system_seconds << " s, wall "
        << held.result.wall_seconds << " s";

    ASSERT_EQ(held.outputs(), free_run.outputs());
    ASSERT_FALSE(held.outputs().empty());
    for (const std::string& name : held.outputs()) {
        EXPECT_EQ(held.digest(name, statement, comment), free_run.digest(name)) << name << " differs";
    }
}

// The line of the runtime's report of its settings that names `variable`.
std::string setting_line(const std::string& report, const std::string& variable) {
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (line.find(variable) != std::string::npos && line.find('=') != std::string::npos) return line;
    }
    return {};
}

TEST(ThreadsE2E, WaitingThreadsSleepUnlessTheUserSaysHowTheyWait) {
    struct wait_case {
        const char* name;
        const char* variable;  // set by the user (none: nullptr)
        const char* value;
        const char* policy;     // the wait policy the runtime reports
        const char* spincount;  // libgomp's spin count, which it reports beside it
    };
    const std::vector<wait_case> cases = {
        {"no choice", nullptr, nullptr, "PASSIVE", "'0'"},
        {"the user's active policy", "OMP_WAIT_POLICY", "active", "ACTIVE", "'30000000000'"},
        {"the user's spin count", "GOMP_SPINCOUNT", "5000", nullptr, "'5000'"},
    };
    const e2e::ProgramDir dir("threads-e2e-wait");
    for (const wait_case& c : cases) {
        std::list<test_support::scoped_env> cleared;
        for (const char* v : {"OMP_WAIT_POLICY", "GOMP_SPINCOUNT", "KMP_BLOCKTIME", "KMP_LIBRARY"}) cleared.emplace_back(v);
        std::list<test_support::scoped_env> given;
        given.emplace_back("OMP_DISPLAY_ENV", "verbose");
        if (c.variable != nullptr) given.emplace_back(c.variable, c.value);
        const test_support::program_result r = dir.run({"-cmf", "missing.cmf"});
        ASSERT_TRUE(r.exited) << c.name << ": " << r.failure;
        // The run itself goes as ever: it stops on the missing Command file.
        EXPECT_TRUE(e2e::has(r.out, "OPENMP number of threads:")) << c.name << "\n" << r.out;
        const std::string report = r.err + r.out;
        const std::string policy = setting_line(report, "OMP_WAIT_POLICY");
        ASSERT_FALSE(policy.empty()) << c.name << ": the runtime reported no wait policy\n" << report;
        if (c.policy != nullptr) {
            EXPECT_TRUE(e2e::has(policy, c.policy)) << c.name << ": " << policy;
        }
        const std::string spin = setting_line(report, "GOMP_SPINCOUNT");
        if (!spin.empty()) {
            EXPECT_TRUE(e2e::has(spin, c.spincount)) << c.name << ": " << spin;
        }
    }
}

}  // namespace threads_e2e_test
