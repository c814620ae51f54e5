// Runs whose memory the system cannot give, end to end: the program runs
// with a limit of its address space (RLIMIT_AS, as "ulimit -v" sets it) set
// in the child, or with one of its allocations refused on purpose, so that
// what it may take does not depend on the machine.
//
// Every such run ends: its arrays are held against the memory the system
// can still give before any is taken (and, with the stacks of the threads
// still to start, against the address space left under a limit), the BLAS
// takes its work buffer at the start (it would otherwise ask for it for ever
// at the first dense triangular solve, after the run had spent its memory),
// and an allocation that fails says that memory ran out, for what and how
// much. No such run changes a byte of what it read.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "models/brantel/synthetic_data.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace memory_limits_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

constexpr std::uint64_t kib = 1024;

using e2e::file_contents;

// Each file that was there is there with the same bytes.
void expect_unchanged(const std::map<std::string, std::string>& before, const test_support::temp_dir& dir,
                      const std::string& out) {
    const std::map<std::string, std::string> after = file_contents(dir);
    for (const auto& [leaf, bytes] : before) {
        const auto it = after.find(leaf);
        if (it == after.end()) {
            ADD_FAILURE() << leaf << " is gone\n" << out;
        } else {
            EXPECT_TRUE(it->second == bytes) << leaf << " has changed\n" << out;
        }
    }
}

// The lines of a run stopped because memory ran out for `what`.
void expect_memory_stop(const test_support::program_result& r, const std::string& what) {
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(has(r.out, " %% Not enough memory for " + what + ":\n")) << r.out;
    EXPECT_TRUE(has(r.out, " %% Unable to allocate sufficient memory.")) << r.out;
    EXPECT_TRUE(has(r.out, "(E-Insufficient memory for " + what + ")")) << r.out;
    EXPECT_FALSE(has(r.out, "already allocated")) << r.out;
    EXPECT_FALSE(has(r.out, "(E-)")) << r.out;
}

class MemoryLimits : public testing::Test {
protected:
    void SetUp() override {
        if (test_support::sanitizer_build) {
            GTEST_SKIP() << "the sanitizers' shadow memory does not run in a limited address space";
        }
    }
};

// Johansen on 100,000 cells and 100 markets, whose arrays come to about
// 436 megabytes (without a limit it ends in a few seconds, at about 750 MB
// resident):
// - in 400,000 KB of address space the arrays cannot fit: the run stops
//   before it takes them, naming what they need and what the system can
//   give;
// - in 800,000 KB they fit, and the run goes on until its memory is spent
//   (without the BLAS's work buffer taken at the start, it reached the LU
//   decomposition and then waited for ever in the first triangular solve of
//   the dense factors for that buffer); the run ends, either with its
//   results or with the memory message of what it could not have.
TEST_F(MemoryLimits, ARunWithoutTheMemoryItNeedsEndsWithTheMemoryMessage) {
    test_support::temp_dir dir("memlimits");
    for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
        fs::copy_file(e2e::built(f), dir.path() / f);
    }
    model::brantel::SyntheticOptions options;
    options.cells = 100'000;
    options.markets = 100;
    model::brantel::write_synthetic_data(e2e::brantel_description(), dir.path(), options);
    ASSERT_TRUE(fs::exists(toy_e2e::example("johansen.cmf"))) << "build the target brantel_examples";
    fs::copy_file(toy_e2e::example("johansen.cmf"), dir.path() / "johansen.cmf");
    const std::map<std::string, std::string> inputs = file_contents(dir);
    const std::vector<std::string> args = {(dir.path() / "brantel_old").string(), "-cmf", "johansen.cmf"};
    // The stacks of the parallel loops' threads take address space too: a
    // fixed number of them, so that what is left does not depend on the
    // machine's processors.
    const test_support::scoped_env threads("OMP_NUM_THREADS", "2");

    {
        SCOPED_TRACE("400000 KB");
        const test_support::program_result r = test_support::run_program_in_address_space(
            args, dir.path().string(), 400'000 * kib, std::chrono::seconds(300));
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal << "\n" << r.out;
        ASSERT_NO_FATAL_FAILURE(expect_memory_stop(r, "the arrays of this run"));
        EXPECT_TRUE(has(r.out, "   it needs ")) << r.out;
        EXPECT_TRUE(has(r.out, "   Of these, 435.94 are for the arrays, 0.57 for the LHS store at its first size")) << r.out;
        EXPECT_TRUE(has(r.out, "\n   The system can give it only ")) << r.out;
        EXPECT_FALSE(has(r.out, "(Calculating the LU decomposition.)")) << r.out;
        expect_unchanged(inputs, dir, r.out);
    }
    {
        SCOPED_TRACE("800000 KB");
        const test_support::program_result r = test_support::run_program_in_address_space(
            args, dir.path().string(), 800'000 * kib, std::chrono::seconds(300));
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_FALSE(r.timed_out) << "the run did not end: " << r.failure << "\n" << r.out;
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
        EXPECT_FALSE(has(r.err, "libgomp")) << r.err;
        if (r.exit_status != 0) {
            // Named by the allocation that failed, or, for memory a routine
            // took without a name, by the routine.
            EXPECT_TRUE(has(r.out, " %% Unable to allocate sufficient memory")) << r.out;
            EXPECT_TRUE(has(r.out, "(E-Insufficient memory for ") || has(r.out, "(E-Insufficient memory in ")) << r.out;
            EXPECT_FALSE(has(r.out, "already allocated")) << r.out;
            EXPECT_FALSE(has(r.out, "(E-)")) << r.out;
            EXPECT_EQ(r.exit_status, 1) << r.out;
        }
        expect_unchanged(inputs, dir, r.out);
    }
}

// In an address space that cannot hold the BLAS's work buffer besides the
// program, the toy stops at once with the memory message, before it reads
// anything; with room for it, the same run ends with its results.
TEST_F(MemoryLimits, NoRoomForTheBlasWorkBufferStopsTheRunAtItsStart) {
    test_support::temp_dir dir("memblas");
    ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
    fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    dir.write("sim.cmf",
              "auxiliary files = toy ;\nverbal description = x ;\nfile TOYDATA = toydata.har ;\n"
              "updated file TOYDATA = upd.har ;\nmethod = johansen ;\nexogenous p_X ;\nrest endogenous ;\n"
              "shock p_X = 10 20 ;\n");
    const std::map<std::string, std::string> inputs = file_contents(dir);
    const std::vector<std::string> args = {toy_e2e::toy_built(), "-cmf", "sim.cmf"};
    {
        const test_support::program_result r =
            test_support::run_program_in_address_space(args, dir.path().string(), 150 * kib * kib,
                                                       std::chrono::seconds(60));
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal << "\n" << r.out;
        ASSERT_NO_FATAL_FAILURE(expect_memory_stop(r, "the work buffer of the BLAS"));
        EXPECT_TRUE(has(r.out, "   it needs 128.00 megabytes.")) << r.out;
        EXPECT_FALSE(fs::exists(dir.path() / "upd.har")) << r.out;
        expect_unchanged(inputs, dir, r.out);
    }
    {
        const test_support::program_result r =
            test_support::run_program_in_address_space(args, dir.path().string(), 400 * kib * kib,
                                                       std::chrono::seconds(60));
        ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal << "\n" << r.out;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(fs::exists(dir.path() / "upd.har")) << r.out;
        expect_unchanged(inputs, dir, r.out);
    }
}

// The line that explains the stop: the one after the last trace line of the
// routine that stopped the run; empty when there is none.
std::string stop_explanation(const std::string& out) {
    const std::string trace = "(ERROR RETURN FROM ROUTINE:";
    const std::size_t at = out.rfind(trace);
    if (at == std::string::npos) return {};
    const std::size_t start = out.find('\n', at);
    if (start == std::string::npos) return {};
    const std::size_t end = out.find('\n', start + 1);
    std::string line = out.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

// Whether the explanation of a memory stop names an array of the model's
// coefficients, updated values or variables. Such an array is named as the
// model names it (one of the names in its description), never by the number
// of its array in the program ("c00003", "u00146", "v00037").
bool names_an_array_of_the_model(const std::string& explanation) {
    static const std::set<std::string> coefficients = [] {
        std::set<std::string> names;
        for (const tools::DescCoef& c : e2e::brantel_description().coefs) names.insert(c.name);
        return names;
    }();
    static const std::set<std::string> variables = [] {
        std::set<std::string> names;
        for (const tools::DescVar& v : e2e::brantel_description().vars) names.insert(v.name);
        return names;
    }();
    const struct {
        std::string start;
        const std::set<std::string>& names;
    } kinds[] = {{"(E-Insufficient memory for coefficient ", coefficients},
                 {"(E-Insufficient memory for updated coefficient ", coefficients},
                 {"(E-Insufficient memory for variable ", variables}};
    for (const auto& kind : kinds) {
        if (explanation.rfind(kind.start, 0) != 0 || explanation.back() != ')') continue;
        const std::string name = explanation.substr(kind.start.size(), explanation.size() - kind.start.size() - 1);
        EXPECT_TRUE(kind.names.contains(name)) << "not a name of the model: " << explanation;
        return true;
    }
    return false;
}

// Gragg on 30,000 cells and 100 markets, two threads, in address spaces
// from one too small for the BLAS's work buffer to one past the memory
// check of the arrays: wherever the memory runs out (at the start, while
// the sets' element names are read, in the check of the arrays, or in a
// routine past the check), the run ends with exit status 1, says that
// memory ran out and for what, and its last line explains it
// ("(E-Insufficient memory ...)"); never an array "already allocated", an
// empty explanation or a signal. The band from 194,000 to 208,000 KB is
// where the sets are read. Every run stops within seconds: the whole run
// needs about 460,000 KB.
TEST_F(MemoryLimits, EveryStopForWantOfAddressSpaceSaysMemoryAndExplainsIt) {
    test_support::temp_dir dir("memtable");
    e2e::copy_program_with_data(dir.path(), 30'000, 100);
    ASSERT_TRUE(fs::exists(toy_e2e::example("gragg.cmf"))) << "build the target brantel_examples";
    fs::copy_file(toy_e2e::example("gragg.cmf"), dir.path() / "gragg.cmf");
    const std::map<std::string, std::string> inputs = file_contents(dir);
    const std::vector<std::string> args = {(dir.path() / "brantel_old").string(), "-cmf", "gragg.cmf"};
    const test_support::scoped_env threads("OMP_NUM_THREADS", "2");

    const std::uint64_t limits_kib[] = {150'000, 175'000, 194'000, 196'000, 198'000, 200'000, 202'000, 204'000,
                                        206'000, 208'000, 230'000, 260'000, 300'000, 340'000, 380'000, 420'000};
    for (const std::uint64_t limit : limits_kib) {
        SCOPED_TRACE(std::to_string(limit) + " KB");
        const test_support::program_result r = test_support::run_program_in_address_space(
            args, dir.path().string(), limit * kib, std::chrono::seconds(300));
        ASSERT_TRUE(r.started) << r.failure;
        ASSERT_FALSE(r.timed_out) << "the run did not end\n" << r.out;
        ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out << r.err;
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(has(r.out, " %% Not enough memory for ")) << r.out;
        EXPECT_TRUE(has(r.out, " %% Unable to allocate sufficient memory.")) << r.out;
        const std::string explanation = stop_explanation(r.out);
        EXPECT_EQ(explanation.rfind("(E-Insufficient memory for ", 0), 0U) << explanation << "\n" << r.out;
        EXPECT_GT(explanation.size(), std::string("(E-Insufficient memory for )").size()) << r.out;
        EXPECT_FALSE(has(r.out, "already allocated")) << r.out;
        EXPECT_FALSE(has(r.out, "(E-)")) << r.out;
        expect_unchanged(inputs, dir, r.out);
    }
}

// The stack of a thread is address space set aside, of which the thread
// touches only what it uses: johansen.cmf (1.2 MB of arrays) on 14 threads
// with stacks of 2 GB each, asked for through OMP_STACKSIZE or through the
// stack limit of the process (RLIMIT_STACK, as "ulimit -s" sets it, which a
// new thread's stack takes by default), runs to its end. Only where the
// address space is limited do the stacks count, against that limit.
TEST_F(MemoryLimits, ThreadStacksCountOnlyAgainstALimitedAddressSpace) {
    test_support::temp_dir dir("memstacks");
    for (const char* f : {"brantel_old", "brantel_old.axs", "brantel_old.axt"}) {
        fs::copy_file(e2e::built(f), dir.path() / f);
    }
    ASSERT_EQ(e2e::copy_example_files(dir.path(), {".har", ".cmf"}), "") << "build the target brantel_examples";
    const std::vector<std::string> args = {(dir.path() / "brantel_old").string(), "-cmf", "johansen.cmf"};
    const test_support::scoped_env threads("OMP_NUM_THREADS", "14");
    const auto expect_completed = [](const test_support::program_result& r) {
        ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal << "\n" << r.out << r.err;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(has(r.out, " (The program has completed without error.)")) << r.out;
        EXPECT_FALSE(has(r.out, "Not enough memory")) << r.out;
    };
    {
        SCOPED_TRACE("OMP_STACKSIZE=2G");
        const test_support::scoped_env stacks("OMP_STACKSIZE", "2G");
        expect_completed(test_support::run_program(args, dir.path().string(), {}, std::chrono::seconds(300)));
        // 13 stacks of 2 GB cannot be had in 4 GB of address space: the run
        // stops before it takes its arrays, and says why.
        const test_support::program_result r = test_support::run_program_in_address_space(
            args, dir.path().string(), 4'000'000 * kib, std::chrono::seconds(300));
        ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal << "\n" << r.out << r.err;
        ASSERT_NO_FATAL_FAILURE(expect_memory_stop(r, "the arrays of this run"));
        EXPECT_TRUE(has(r.out, ", 26624.00 for the stacks of 13 threads still to start.")) << r.out;
        EXPECT_TRUE(has(r.out, " megabytes: the rest of the address space that its limit allows.")) << r.out;
    }
    {
        SCOPED_TRACE("RLIMIT_STACK of 2,000,000 KB");
        const test_support::scoped_env stacks("OMP_STACKSIZE");
        struct rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_STACK, &old), 0);
        const rlim_t wanted = 2'000'000 * kib;
        if (old.rlim_max != RLIM_INFINITY && old.rlim_max < wanted) GTEST_SKIP() << "the hard stack limit is lower";
        // The children inherit the limit; this process's own threads took
        // their stack size when it started.
        struct rlimit raised = old;
        raised.rlim_cur = wanted;
        ASSERT_EQ(::setrlimit(RLIMIT_STACK, &raised), 0);
        const test_support::program_result r =
            test_support::run_program(args, dir.path().string(), {}, std::chrono::seconds(300));
        ASSERT_EQ(::setrlimit(RLIMIT_STACK, &old), 0);
        expect_completed(r);
    }
}

// The threads' allocations share one arena where the address space is
// limited: Gragg on 30,000 cells and 100 markets on 8 threads, which needs
// about 500 MB of address space so (and about 960 MB when each thread may
// make an arena of its own, each reserving 64 MB), ends with its results in
// 600,000 KB and in 931,000 KB, where it passed the check of its arrays and
// then ran out part-way.
TEST_F(MemoryLimits, TheThreadsOfARunInALimitedAddressSpaceShareOneArena) {
    test_support::temp_dir dir("memarenas");
    e2e::copy_program_with_data(dir.path(), 30'000, 100);
    ASSERT_TRUE(fs::exists(toy_e2e::example("gragg.cmf"))) << "build the target brantel_examples";
    fs::copy_file(toy_e2e::example("gragg.cmf"), dir.path() / "gragg.cmf");
    const std::vector<std::string> args = {(dir.path() / "brantel_old").string(), "-cmf", "gragg.cmf"};
    const test_support::scoped_env threads("OMP_NUM_THREADS", "8");
    for (const std::uint64_t limit : {600'000, 931'000}) {
        SCOPED_TRACE(std::to_string(limit) + " KB");
        const test_support::program_result r = test_support::run_program_in_address_space(
            args, dir.path().string(), limit * kib, std::chrono::seconds(300));
        ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal << "\n" << r.out << r.err;
        EXPECT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(has(r.out, " (The program has completed without error.)")) << r.out;
    }
}

// The allocations of every_output.cmf's run (every output: the Solution,
// SLC, UDC and AVC files, the updated data, the Display file, the dump, the
// LOG file and the model's own files) on 2,000 cells and 20 markets, two
// threads, refused one at a time (tests/e2e/refuse_allocation, loaded with
// LD_PRELOAD): each of those of exactly one 8-byte value per cell (the
// arrays over the cells), and every 150th of those of at least that (the
// rest of the run's large arrays, the work arrays of its files). The run
// ends, with its results where it can do without that memory, else with
// exit status 1, saying that memory ran out and for what; never as an
// internal error (status 4, the banner that asks to notify the suppliers),
// never an array "already allocated", and never by a signal; an array of
// the model's coefficients or variables is named as the model names it.
// The first run of each refuses none and counts them.
TEST_F(MemoryLimits, EveryRefusedAllocationOfARunWithEveryOutputStopsSayingMemory) {
    constexpr int cells = 2'000;
    const std::string one_per_cell = std::to_string(8 * cells);
    // Absolute: the program runs in the test's own folder.
    const std::string shim =
        fs::absolute(e2e::binary_dir() / "tests" / "e2e" / "refuse_allocation" / "refuse_allocation.so").string();
    ASSERT_TRUE(fs::exists(shim)) << "build the target refuse_allocation";
    test_support::temp_dir dir("memrefuse");
    e2e::copy_program_with_data(dir.path(), cells, 20);
    ASSERT_TRUE(fs::exists(toy_e2e::example("every_output.cmf"))) << "build the target brantel_examples";
    fs::copy_file(toy_e2e::example("every_output.cmf"), dir.path() / "every_output.cmf");
    const std::map<std::string, std::string> inputs = file_contents(dir);
    const std::vector<std::string> args = {(dir.path() / "brantel_old").string(), "-cmf", "every_output.cmf"};
    const test_support::scoped_env threads("OMP_NUM_THREADS", "2");
    const test_support::scoped_env preload("LD_PRELOAD", shim);
    const fs::path count_file = dir.path() / "allocations.count";

    struct Case {
        std::string sizes;   // "MIN MAX" or "MIN": the bytes of the allocations counted
        std::int64_t every;  // every how many of them is refused
    };
    const Case cases[] = {{one_per_cell + " " + one_per_cell, 1}, {one_per_cell, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE("allocations of " + c.sizes + " bytes");
        std::int64_t count = 0;
        {
            const test_support::scoped_env counting("BRANTEL_COUNT_ALLOCATIONS", count_file.string());
            const test_support::scoped_env none("BRANTEL_REFUSE_ALLOCATION", "0 " + c.sizes);
            const test_support::program_result r =
                test_support::run_program(args, dir.path().string(), {}, std::chrono::seconds(300));
            ASSERT_TRUE(r.exited) << r.failure << " signal " << r.signal << "\n" << r.out;
            ASSERT_EQ(r.exit_status, 0) << r.out;
            std::ifstream in(count_file);
            ASSERT_TRUE(in >> count) << "the allocations were not counted";
        }
        // Enough of them that every part of the run has some refused.
        ASSERT_GT(count / c.every, 20);

        int stops = 0;
        int model_arrays = 0;  // stops for an array of the model's
        for (std::int64_t n = 1; n <= count; n += c.every) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(count));
            const test_support::scoped_env refuse("BRANTEL_REFUSE_ALLOCATION", std::to_string(n) + " " + c.sizes);
            const test_support::program_result r =
                test_support::run_program(args, dir.path().string(), {}, std::chrono::seconds(300));
            ASSERT_TRUE(r.started) << r.failure;
            ASSERT_FALSE(r.timed_out) << "the run did not end\n" << r.out;
            ASSERT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out << r.err;
            EXPECT_FALSE(has(r.out, "Please notify the suppliers")) << r.out;
            EXPECT_FALSE(has(r.out, "already allocated")) << r.out;
            EXPECT_FALSE(has(r.out, "IOSTAT value is 5014")) << r.out;
            if (r.exit_status == 0) continue;
            ++stops;
            EXPECT_EQ(r.exit_status, 1) << r.out;
            EXPECT_TRUE(has(r.out, " %% Unable to allocate sufficient memory.")) << r.out;
            const std::string explanation = stop_explanation(r.out);
            EXPECT_EQ(explanation.rfind("(E-Insufficient memory for ", 0), 0U) << explanation << "\n" << r.out;
            EXPECT_GT(explanation.size(), std::string("(E-Insufficient memory for )").size()) << r.out;
            if (names_an_array_of_the_model(explanation)) ++model_arrays;
        }
        EXPECT_GT(stops, count / c.every / 2);
        if (c.every == 1) {
            EXPECT_GT(model_arrays, 0) << "no array of the model's was refused";
        }
    }
    expect_unchanged(inputs, dir, "");
}

}  // namespace memory_limits_e2e_test
