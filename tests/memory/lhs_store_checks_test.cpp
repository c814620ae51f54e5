// The capacity checks of the LHS store (kytzz1, fhinz) and the
// allocatable-memory probe, under an allocation ceiling and, in a child
// process, under a real address-space limit.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "memory/lhs_nonzeros.h"
#include "memory/work_array.h"
#include "tests/memory/memory_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define BRANTEL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRANTEL_TEST_ASAN 1
#endif
#endif

namespace {

using memory_test::printed;

class LhsChecksTest : public memory_test::MemoryTest {};

TEST_F(LhsChecksTest, ValueCapacityBelowRowCapacityStops) {
    std::string errmes;
    const auto quiet = run_capture::capture([&] { memory::kytzz1("ky", 500, 500, false, errmes); });
    EXPECT_FALSE(quiet.end);
    EXPECT_TRUE(quiet.terminal.empty());

    const auto out = run_capture::capture([&] { memory::kytzz1("ky", 400, 500, true, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-MMNZ1 less than MMNZ");
    EXPECT_TRUE(printed(out, " %% MMNZ should be at least as large as MMNZ.  But MMNZ=500 and MMNZ1=400."));
}

TEST_F(LhsChecksTest, TooManyNonzerosGiveTheAdviceForWhereTheCapacityIsDeclared) {
    std::string errmes;
    const auto fits =
        run_capture::capture([&] { memory::fhinz("eq", 0, false, 0, "jw", 100, "MMNZ", 100, false, errmes); });
    EXPECT_FALSE(fits.end);

    struct Case {
        const char* psect;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"jw",
         {"  declared in Kalvid Include file JWINC from", "    (Use a text editor to edit Include file JWINC.",
          "     Then recompile and relink Kalvid following"}},
        {"main",
         {"  declared in the main program you are now running from",
          "  Either use a text editor to edit this Myrax-generated program",
          "  (In either case you must then recompile and relink the program.)"}},
        {"kycmnz",
         {"  declared in subroutine 'kycmnz' (in the program you are now running) from",
          "    or rerun Myrax and choose Code option CDM."}},
    };
    for (const Case& c : cases) {
        const auto out =
            run_capture::capture([&] { memory::fhinz("eq", 0, false, 0, c.psect, 100, "MMNZ", 250, false, errmes); });
        ASSERT_TRUE(out.end) << c.psect;
        EXPECT_EQ(out.end->exit_code, 1);
        EXPECT_EQ(out.end->message, "E-Must increase MMNZ");
        for (const std::string& line :
             {std::string(" ** There are 250 nonzeros in the Equations file."),
              std::string(" To rectify this, you must change the PARAMETER 'MMNZ"),
              std::string("    its present value of 100 to at least 250."),
              std::string("   in the same part of the code. MMNZ1 must be at least as large as MMNZ.")})
            EXPECT_TRUE(printed(out, line)) << c.psect << ": " << line;
        for (const std::string& line : c.lines) EXPECT_TRUE(printed(out, line)) << c.psect << ": " << line;
    }

    const auto bad = run_capture::capture([&] { memory::fhinz("cs", 0, false, 0, "jw", 1, "MMNZ", 2, false, errmes); });
    ASSERT_TRUE(bad.end);
    EXPECT_EQ(bad.end->exit_code, 4);
    EXPECT_EQ(bad.end->message, "E-Unexpected type");
}

// The report line of the probe: "(Are approx <MB> Mb of allocatable memory
// available" and then the caller's text with ".)".
TEST_F(LhsChecksTest, ProbeUnderAnAllocationCeiling) {
    // A trial of t reals takes four blocks of t/4 reals, t bytes each: the
    // ceiling on one block decides which trials succeed. One megabyte of
    // reals is 262144.
    struct Case {
        std::int64_t ceiling;
        const char* shown;
        float mb;
    };
    const Case cases[] = {
        {300000, "1.0", 1.0f},    // 262144 fits, 524288 not, bisection 393216 fails
        {400000, "1.5", 1.5f},    // the bisection at 393216 fits
        {100000, "0.4", 0.375f},  // halving to 65536, bisection 98304 fits
    };
    for (const Case& c : cases) {
        memory::set_allocation_ceiling(c.ceiling);
        float mb = -1.0f;
        std::string errmes;
        const auto out = run_capture::capture([&] { memory::zvhmem("at the start   ", mb, errmes); });
        memory::set_allocation_ceiling(std::nullopt);
        ASSERT_FALSE(out.end) << c.ceiling;
        EXPECT_FLOAT_EQ(mb, c.mb) << c.ceiling;
        EXPECT_TRUE(printed(out, " (Are approx " + std::string(c.shown) + " Mb of allocatable memory available"))
            << c.ceiling;
        EXPECT_TRUE(printed(out, " at the start.)")) << c.ceiling;
    }

    // A larger ceiling: the answer is within 10 MB of the largest size that
    // fits and never above it.
    const std::int64_t ceiling = 50'000'000;
    memory::set_allocation_ceiling(ceiling);
    float mb = -1.0f;
    std::string errmes;
    const auto out = run_capture::capture([&] { memory::zvhmem("at the end", mb, errmes); });
    memory::set_allocation_ceiling(std::nullopt);
    ASSERT_FALSE(out.end);
    const double reals = static_cast<double>(mb) * (1 << 20) / 4.0;  // the largest trial that succeeded
    EXPECT_LE(reals, static_cast<double>(ceiling + 3));
    EXPECT_GE(reals, static_cast<double>(ceiling - 2621440 - 8));
}

// Runs `action` in a child process whose address space may grow by at most
// `headroom` bytes; the child's answer comes back through a pipe.
template <class Action>
std::string in_limited_child(std::int64_t headroom, Action action) {
    int fd[2];
    if (pipe(fd) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        // Memory that earlier tests freed stays in the heap, where the child
        // could take it without growing its address space: it goes back to
        // the system first, and large blocks are mapped afresh, so that the
        // child has the headroom and no more, whatever ran before.
        malloc_trim(0);
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                             static_cast<rlim_t>(headroom);
        const rlimit rl{limit, limit};
        std::string answer = "no limit";
        if (setrlimit(RLIMIT_AS, &rl) == 0) {
            try {
                answer = action();
            } catch (...) {
                answer = "stopped";
            }
        }
        if (write(fd[1], answer.data(), answer.size()) < 0) _exit(2);
        _exit(0);
    }
    close(fd[1]);
    std::string answer;
    char buf[256];
    ssize_t got = 0;
    while ((got = read(fd[0], buf, sizeof buf)) > 0) answer.append(buf, static_cast<std::size_t>(got));
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return answer;
}

TEST_F(LhsChecksTest, ProbeAndHeadroomUnderAnAddressSpaceLimit) {
#ifdef BRANTEL_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#endif
    // 64 MB more address space: the probe finds less than that, but not 10 MB
    // less (give a few MB for what the process maps besides).
    const std::string probe = in_limited_child(std::int64_t{64} << 20, [] {
        float mb = -1.0f;
        std::string errmes;
        testing::internal::CaptureStdout();
        memory::zvhmem("before reallocation of MMNZ,MMNZ1", mb, errmes);
        testing::internal::GetCapturedStdout();
        return std::to_string(mb);
    });
    const float mb = std::stof(probe);
    EXPECT_LE(mb, 64.0f) << probe;
    EXPECT_GE(mb, 48.0f) << probe;

    // 1.2 times the request does not fit, 1.1 times does: 1.05 times is kept.
    // Three arrays of 2.5 million elements take 30 MB; 1.1 times, 33 MB; 1.2
    // times, 36 MB; the limit leaves 34.5 MB.
    const std::string headroom = in_limited_child(std::int64_t{34'500'000}, [] {
        std::string errmes;
        testing::internal::CaptureStdout();
        memory::kymnz.reset();
        memory::kymnz.allmnz2("p", 1, 1, 1, errmes);
        memory::kymnz.allmnz2("e", 2'500'000, 2'500'000, 2'500'000, errmes);
        const std::string out = testing::internal::GetCapturedStdout();
        return std::to_string(memory::kymnz.mmnz) + " " + std::to_string(memory::kymnz.minmmnz) +
               (out.find("(ALLMNZ2 - TRY 1 did not work)") != std::string::npos ? " try 1 failed" : "");
    });
    EXPECT_EQ(headroom, "2625000 2625000 try 1 failed");
}

}  // namespace
