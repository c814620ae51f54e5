// A step solved in a process of its own, with the number of threads given:
// a test of this program runs itself with a filter that picks one test and
// an environment variable naming the file that test writes. That test writes
// the step's solution, every bit of it, and the run's output without the
// lines that tell times or the test's directory; the parent compares what
// the runs wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "memory/solution_arrays.h"
#include "tests/data/set_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace step_dump {

// The environment variable that names the file a child writes.
inline constexpr const char* dump_variable = "BRANTEL_STEP_DUMP";

// The file this process is to write, when it runs as a child.
inline std::optional<std::string> dump_file() {
    const char* path = std::getenv(dump_variable);
    if (path == nullptr) return std::nullopt;
    return std::string(path);
}

// Writes columns 1..ncol of rows 1..nrow of the cumulative solution, as the
// bits of each value, and the lines of the run's output.
inline void write_dump(const std::string& path, const data_test::Outcome& out, int nrow, int ncol) {
    std::ofstream f(path, std::ios::binary);
    const auto& cumcol = memory::jwinc5.cumcol;
    for (int k = 1; k <= ncol; ++k) {
        for (int i = 1; i <= nrow; ++i) {
            const float v = cumcol(i, k);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            f << bits << "\n";
        }
    }
    const std::string here = std::filesystem::current_path().string();
    for (std::string line : out.lines) {
        // Times vary from run to run: the CPU and elapsed-time lines go, and
        // so does an elapsed time on a line of its own after its text.
        if (line.find("CPU") != std::string::npos || line.find("lapsed") != std::string::npos ||
            line.find(" second") != std::string::npos) {
            continue;
        }
        for (std::size_t at = line.find(here); at != std::string::npos; at = line.find(here)) {
            line.replace(at, here.size(), "<dir>");
        }
        f << line << "\n";
    }
}

// Runs the test `filter` of this program as a child with 1 and then 4
// threads and expects both to write the same, and something.
inline void expect_the_same_with_one_and_four_threads(const std::string& filter) {
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const test_support::temp_dir dir("stepthreads");
    std::vector<std::string> dumps;
    for (const char* threads : {"1", "4"}) {
        const std::string path = (dir.path() / (std::string("dump") + threads)).string();
        const test_support::scoped_env omp("OMP_NUM_THREADS", threads);
        const test_support::scoped_env to(dump_variable, path);
        // The child runs the one test its filter names: a shard this process
        // runs as must not carry over to it, or the test may fall outside the
        // child's shard and the child run nothing.
        const test_support::scoped_env whole_total("GTEST_TOTAL_SHARDS");
        const test_support::scoped_env whole_index("GTEST_SHARD_INDEX");
        const test_support::scoped_env whole_status("GTEST_SHARD_STATUS_FILE");
        const test_support::program_result r =
            test_support::run_program({self.string(), "--gtest_filter=" + filter}, dir.path().string());
        EXPECT_TRUE(r.exited && r.exit_status == 0) << r.out << r.err;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        dumps.push_back(text.str());
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace step_dump
