// Default controls, machine constants and the structural orderings.
#include <cfloat>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "base/termination.h"
#include "sparse/ma48.h"

namespace {

// Checks routines that need no numerical matrix by comparing their results with literal expected
// values. Control defaults and machine constants are read back directly, and the out-of-range
// paths are caught as exceptions with stdout captured. The two ordering routines take patterns
// that Lines packs into 1-based index arrays, and each runs over a table of small cases and then
// with order zero. The debug switches are global state, so the defaults test resets them before
// each setting and again at the end.
TEST(Ma48Controls, DefaultsAndDebugSwitch207) {
    for (int sw : {0, 1}) {
        base::kydebg.reset();
        base::kydebg.DEBG[206] = sw;
        sparse::ma48_cntl cntl;
        sparse::ma48_icntl icntl;
        // Filling with -7 first means a control that ma48i leaves unset fails the comparisons
        // below instead of passing by chance.
        cntl.v.fill(-7.0f);
        icntl.v.fill(-7);
        sparse::ma48i(cntl, icntl);
        EXPECT_FLOAT_EQ(cntl(1), sw ? 0.5f : 0.4f);
        EXPECT_EQ((std::array<float, 4>{cntl(2), cntl(3), cntl(4), cntl(5)}),
                  (std::array<float, 4>{0.1f, 0.0f, 0.0f, 0.5f}));
        EXPECT_EQ(icntl.v, (std::array<int, 9>{0, 0, 0, 3, 128, 1, 1, 0, 10}));
    }
    base::kydebg.reset();
}

TEST(Ma48Controls, MachineConstants) {
    EXPECT_EQ(sparse::fd05a(1), 1.19210E-07f);
    EXPECT_NE(sparse::fd05a(1), FLT_EPSILON);  // the rounded decimal, not 2**-23
    EXPECT_EQ(sparse::fd05a(2), 5.96047E-08f);
    const float tiny = sparse::fd05a(3);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &tiny, sizeof bits);
    // Bit pattern 1 is the smallest positive subnormal, 2**-149, far below the smallest normal
    // number that index 4 approximates.
    EXPECT_EQ(bits, 1u);
    EXPECT_EQ(sparse::fd05a(4), 1.1755E-38f);
    EXPECT_EQ(sparse::fd05a(5), 3.40281E+38f);
    EXPECT_LT(sparse::fd05a(5), FLT_MAX);
    EXPECT_EQ(sparse::fd05ad(1), 2.22044604925032E-16);
    EXPECT_EQ(sparse::fd05ad(5), 1.79769313486231E+308);
}

TEST(Ma48Controls, ConstantOutOfRangeEndsTheRun) {
    // 0 and 6 lie just outside the indices 1 to 5 used above.
    for (int inum : {0, 6}) {
        testing::internal::CaptureStdout();
        EXPECT_THROW(sparse::fd05a(inum), base::RunEnd);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(" INUM =" + std::string(inum == 0 ? "  0" : "  6") +
                           " OUT OF RANGE IN FD05A. EXECUTION TERMINATED."),
                  std::string::npos)
            << out;
    }
    testing::internal::CaptureStdout();
    EXPECT_THROW(sparse::fd05ad(7), base::RunEnd);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("OUT OF RANGE IN FD05AD."), std::string::npos);
}

// A pattern by lines: line j holds the indices lines[j-1].
struct Lines {
    // Starts in ip are 1-based: {{1, 2}, {}, {2}} gives icn = 1 2 2, ip = 1 3 3 and lenr = 2 0 1,
    // so an empty line shares its start with the next one.
    std::vector<int> icn, ip, lenr;
    explicit Lines(const std::vector<std::vector<int>>& lines) {
        for (const auto& l : lines) {
            ip.push_back(static_cast<int>(icn.size()) + 1);
            lenr.push_back(static_cast<int>(l.size()));
            icn.insert(icn.end(), l.begin(), l.end());
        }
        if (icn.empty()) icn.push_back(0);
    }
    int n() const { return static_cast<int>(ip.size()); }
};

std::vector<int> transversal(const Lines& p, int& numnz) {
    const int n = p.n();
    std::vector<int> iperm(static_cast<std::size_t>(n)), iw(static_cast<std::size_t>(4 * n));
    sparse::mc21a(n, p.icn, -1, p.ip, p.lenr, iperm, numnz, iw);
    return iperm;
}

TEST(Ma48Orderings, MaximumTransversal) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> lines;
        std::vector<int> iperm;
        int numnz;
    } cases[] = {
        {"diagonal", {{1}, {2}, {3}}, {1, 2, 3}, 3},
        {"augmenting path", {{1, 2}, {1}}, {2, 1}, 2},
        {"empty line completed", {{1, 2}, {}, {2}}, {1, 3, 2}, 2},
        {"two free indices", {{1}, {1}, {1}}, {1, 2, 3}, 1},
    };
    for (const Case& c : cases) {
        int numnz = -1;
        EXPECT_EQ(transversal(Lines(c.lines), numnz), c.iperm) << c.name;
        EXPECT_EQ(numnz, c.numnz) << c.name;
    }
    int numnz = -1;
    std::vector<int> none;
    sparse::mc21a(0, none, 0, none, none, none, numnz, none);
    EXPECT_EQ(numnz, 0);
}

// Line j holding index i acts as an edge from j to i. With 3 -> 1 -> 2 the order is 2, 1, 3, so a
// component comes after those it points to; ib gives each block's 1-based start in ior.
TEST(Ma48Orderings, StronglyConnectedComponents) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> lines;
        std::vector<int> ior, ib;
        int num;
    } cases[] = {
        {"diagonal", {{1}, {2}, {3}}, {1, 2, 3}, {1, 2, 3}, 3},
        {"cycle", {{1, 2}, {2, 3}, {3, 1}}, {3, 2, 1}, {1}, 1},
        {"sinks first", {{1, 2}, {2}, {3, 1}}, {2, 1, 3}, {1, 2, 3}, 3},
        {"block then singleton", {{1, 2}, {2, 1}, {3, 1}}, {2, 1, 3}, {1, 3}, 2},
    };
    for (const Case& c : cases) {
        const Lines p(c.lines);
        const int n = p.n();
        std::vector<int> ior(static_cast<std::size_t>(n)), ib(static_cast<std::size_t>(n), -5),
            iw(static_cast<std::size_t>(3 * n));
        int num = -1;
        sparse::mc13d(n, p.icn, 0, p.ip, p.lenr, ior, ib, num, iw);
        EXPECT_EQ(num, c.num) << c.name;
        EXPECT_EQ(ior, c.ior) << c.name;
        // Only the first num starts are compared, since a cycle of three fills one block and
        // leaves the other slots without meaning.
        EXPECT_EQ(std::vector<int>(ib.begin(), ib.begin() + num), c.ib) << c.name;
    }
    int num = -1;
    std::vector<int> none;
    sparse::mc13d(0, none, 0, none, none, none, none, num, none);
    EXPECT_EQ(num, 0);
}

}  // namespace
