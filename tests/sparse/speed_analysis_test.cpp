// The fast MA48 analysis gives exactly what the reference one gives: on small
// hand fixtures, random matrices of several shapes and densities, block,
// bordered and banded matrices of moderate size, structurally singular and
// rectangular ones, with ample and with short storage (so that the files are
// compressed or the analysis gives up), and under several controls, the
// analysis of sparse/ and the reference copy of the analysis without its
// shortcuts (speed_reference_*.cpp) leave the same KEEP, A, IRN, JCN, INFO and
// RINFO, bit for bit; the factorisation and the solve that follow give the same
// factors and solution; the growing form on the LHS store grows the same way
// and ends the same; the transversal alone gives the same permutation,
// structurally singular patterns included.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/arith.h"
#include "base/run_state.h"
#include "in_memory_lhs_store.h"
#include "ma48_test_support.h"
#include "sparse/ma48.h"
#include "sparse/ma48a_core.h"
#include "sparse/ma48g.h"
#include "speed_reference_analysis.h"
#include "test_matrices.h"

namespace {

using sparse_test::Coord;

// ---------------------------------------------------------------------------
// Matrices.

// Entries of one matrix, each (row, column) at most once.
struct SpeedBuilder {
    Coord c;
    std::mt19937 gen;
    std::set<std::pair<int, int>> seen;
    SpeedBuilder(int m, int n, unsigned seed) : c{m, n, {}, {}, {}}, gen(seed) {}
    float value() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(gen); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
    void add(int i, int j, float v) {
        if (seen.insert({i, j}).second) c.add(i, j, v);
    }
};

// A sparse banded core with `width` dense border rows and columns.
Coord speed_bordered(int n, int width, unsigned seed) {
    SpeedBuilder b(n, n, seed);
    const int core = n - width;
    for (int i = 1; i <= core; ++i) {
        b.add(i, i, 4.0f + b.value());
        if (i > 1) b.add(i, i - 1, b.value());
        if (i < core) b.add(i, i + 1, b.value());
        b.add(i, b.pick(1, core), b.value());
    }
    for (int r = core + 1; r <= n; ++r) {
        for (int k = 1; k <= n; ++k) {
            b.add(r, k, b.value());
            b.add(k, r, b.value());
        }
        b.add(r, r, static_cast<float>(n));
    }
    return b.c;
}

// Diagonal blocks of `size` rows, sparse inside, in block upper triangular
// form, each with a dense coupling row over the next `reach` blocks' columns
// and a dense coupling column over the previous `reach` blocks' rows.
Coord speed_blocks(int n, int size, int reach, int density, unsigned seed) {
    SpeedBuilder b(n, n, seed);
    for (int first = 1; first <= n; first += size) {
        const int last = std::min(n, first + size - 1);
        for (int i = first; i <= last; ++i) {
            b.add(i, i, 4.0f + b.value());
            for (int k = 0; k < density; ++k) b.add(i, b.pick(first, last), b.value());
            if (last < n && b.pick(0, 3) == 0) b.add(i, b.pick(last + 1, n), b.value());
        }
        for (int j = last + 1; j <= std::min(n, last + reach * size); ++j) b.add(last, j, b.value());
        for (int i = std::max(1, first - reach * size); i < first; ++i) b.add(i, first, b.value());
    }
    return b.c;
}

// A band of half-width `half` with values that make pivots off the diagonal
// attractive now and then.
Coord speed_banded(int n, int half, unsigned seed) {
    SpeedBuilder b(n, n, seed);
    for (int i = 1; i <= n; ++i)
        for (int j = std::max(1, i - half); j <= std::min(n, i + half); ++j)
            b.add(i, j, (i == j ? 0.5f : 1.0f) * b.value() + (i == j && i % 3 == 0 ? 3.0f : 0.0f));
    return b.c;
}

// The unsymmetric 5-point operator of a k by k grid (the MA48 benchmark's).
Coord speed_grid(int k) {
    Coord c{k * k, k * k, {}, {}, {}};
    for (int y = 0; y < k; ++y)
        for (int x = 0; x < k; ++x) {
            const int j = y * k + x + 1;
            c.add(j, j, 4.5f);
            if (x > 0) c.add(j - 1, j, -1.2f);
            if (x < k - 1) c.add(j + 1, j, -0.8f);
            if (y > 0) c.add(j - k, j, -1.1f);
            if (y < k - 1) c.add(j + k, j, -0.9f);
        }
    return c;
}

// m by n with about `per_row` random entries per row (no diagonal help).
Coord speed_random_rect(int m, int n, int per_row, unsigned seed) {
    SpeedBuilder b(m, n, seed);
    for (int i = 1; i <= m; ++i)
        for (int k = 0; k < per_row; ++k) b.add(i, b.pick(1, n), b.value());
    return b.c;
}

// A square matrix whose columns `from`.. `from+dead-1` share only `dead-1`
// rows: structurally singular.
Coord speed_singular(int n, int dead, unsigned seed) {
    SpeedBuilder b(n, n, seed);
    const int from = n / 3;
    for (int j = 1; j <= n; ++j) {
        if (j >= from && j < from + dead) {
            for (int k = 0; k < 3; ++k) b.add(from + b.pick(0, dead - 2), j, b.value());
        } else {
            b.add(j, j, 3.0f + b.value());
            for (int k = 0; k < 3; ++k) b.add(b.pick(1, n), j, b.value());
        }
    }
    return b.c;
}

// Bits of a float array, so that equal means equal to the last bit.
std::vector<std::uint32_t> speed_bits(const std::vector<float>& v) {
    std::vector<std::uint32_t> out(v.size());
    std::transform(v.begin(), v.end(), out.begin(), [](float x) { return std::bit_cast<std::uint32_t>(x); });
    return out;
}

// ---------------------------------------------------------------------------
// One analysis, factorisation and solve, with the analysis of sparse/ or the
// reference one.

using speed_analysis_fn = void (*)(int, int, int, int, int, std::span<float>, std::span<int>, std::span<int>,
                                   std::span<int>, const sparse::ma48_cntl&, const sparse::ma48_icntl&,
                                   std::span<int>, sparse::ma48_info&, float&);

struct SpeedControls {
    const char* name;
    float u = 0.1f, droptol = 0.0f, density = -1.0f;
    int search = 3, minblk = 1;
};

struct SpeedOutcome {
    std::vector<int> keep, irn, jcn, info, factor_info, iw;
    std::vector<std::uint32_t> a, factors, x, rinfo;
    std::vector<int> stats;
};

SpeedOutcome speed_run(speed_analysis_fn analyse, const Coord& c, int la, const SpeedControls& ctl) {
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    cntl(2) = ctl.u;
    cntl(3) = ctl.droptol;
    if (ctl.density > 0.0f) cntl(1) = ctl.density;
    icntl(4) = ctl.search;
    icntl(6) = ctl.minblk;
    icntl(7) = 0;  // a structurally singular matrix is analysed, not refused
    sparse::ma48_info info;
    float rinfo = -1.0f;
    std::vector<float> a(static_cast<std::size_t>(la), 0.0f);
    std::vector<int> irn(static_cast<std::size_t>(la), 0), jcn(static_cast<std::size_t>(la), 0);
    std::vector<int> keep(sparse::ma48_keep_length(c.m, c.n), 7);
    std::vector<int> iw(static_cast<std::size_t>(6 * c.m + 3 * c.n), 1);
    std::copy(c.a.begin(), c.a.end(), a.begin());
    std::copy(c.irn.begin(), c.irn.end(), irn.begin());
    std::copy(c.jcn.begin(), c.jcn.end(), jcn.begin());
    sparse::kyma48a1.reset();
    sparse::kyma48a2.reset();
    analyse(c.m, c.n, c.ne(), 1, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo);

    SpeedOutcome r;
    r.keep = keep;
    r.irn = irn;
    r.jcn = jcn;
    r.a = speed_bits(a);
    r.iw = iw;
    for (int k = 1; k <= 12; ++k) r.info.push_back(info(k));
    r.rinfo.push_back(std::bit_cast<std::uint32_t>(rinfo));
    r.stats = {sparse::kyma48a1.maxnzbeforediag, sparse::kyma48a1.maxnzbeforediagblocknumber,
               sparse::kyma48a1.maxnzbeforediagblocksize, sparse::kyma48a2.totnztriangblocks,
               sparse::kyma48a2.totnzoffdiagonal};
    if (info(1) < 0) return r;

    // The factorisation and a solve of A x = A e.
    std::copy(c.a.begin(), c.a.end(), a.begin());
    std::vector<float> w(static_cast<std::size_t>(c.m));
    std::vector<int> iwb(static_cast<std::size_t>(2 * c.m + 2 * c.n));
    sparse::ma48b(c.m, c.n, c.ne(), 1, la, a, irn, std::span<const int>(jcn).first(c.ne()), keep, cntl, icntl, w,
                  iwb, info, rinfo);
    for (int k = 1; k <= 12; ++k) r.factor_info.push_back(info(k));
    r.rinfo.push_back(std::bit_cast<std::uint32_t>(rinfo));
    r.factors = speed_bits(a);
    if (info(1) < 0 || c.m != c.n || info(1) == 2) return r;
    const std::vector<double> ad = c.times(std::vector<float>(static_cast<std::size_t>(c.n), 1.0f));
    std::vector<float> b(ad.begin(), ad.end());
    std::vector<float> x(static_cast<std::size_t>(c.n), -99.0f);
    std::vector<float> ws(static_cast<std::size_t>(5 * c.n));
    std::vector<int> iws(static_cast<std::size_t>(c.n));
    float err[3] = {0.0f, 0.0f, 0.0f};
    sparse::ma48_info sinfo;
    sparse::ma48c(c.m, c.n, false, 1, la, a, irn, keep, cntl, icntl, b, x, std::span<float, 3>(err), ws, iws,
                  sinfo);
    r.x = speed_bits(x);
    return r;
}

void speed_expect_same(const Coord& c, int la, const SpeedControls& ctl, const std::string& what) {
    SCOPED_TRACE(what + " la=" + std::to_string(la) + " controls=" + ctl.name);
    const SpeedOutcome before = speed_run(&speed_reference::ma48a, c, la, ctl);
    const SpeedOutcome now = speed_run(&sparse::ma48a, c, la, ctl);
    EXPECT_EQ(now.info, before.info);
    EXPECT_EQ(now.rinfo, before.rinfo);
    EXPECT_EQ(now.keep, before.keep);
    EXPECT_EQ(now.irn, before.irn);
    EXPECT_EQ(now.jcn, before.jcn);
    EXPECT_EQ(now.a, before.a);
    EXPECT_EQ(now.stats, before.stats);
    EXPECT_EQ(now.factor_info, before.factor_info);
    EXPECT_EQ(now.factors, before.factors);
    EXPECT_EQ(now.x, before.x);
}

// The storage the analysis asked for, found with the reference analysis.
int speed_needed_la(const Coord& c, const SpeedControls& ctl) {
    int la = 2 * c.ne() + 8;
    for (int attempt = 0; attempt < 40; ++attempt) {
        const SpeedOutcome r = speed_run(&speed_reference::ma48a, c, la, ctl);
        if (r.info[0] != -3) return la;
        la = std::max(la + la / 4, r.info[2] + 1);
    }
    return la;
}

// The smallest storage with which the reference analysis succeeds (it then
// compresses its files as often as it can), found by bisection.
int speed_smallest_la(const Coord& c, const SpeedControls& ctl) {
    int hi = speed_needed_la(c, ctl);
    int lo = 2 * c.ne() - 1;  // fails: the analysis needs 2 NE at least
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (speed_run(&speed_reference::ma48a, c, mid, ctl).info[0] == -3) lo = mid;
        else hi = mid;
    }
    return hi;
}

struct SpeedCase {
    std::string name;
    Coord c;
};

std::vector<SpeedCase> speed_cases() {
    std::vector<SpeedCase> v;
    v.push_back({"fill 12", sparse_test::fill_matrix()});
    for (unsigned seed : {1u, 2u, 3u}) {
        v.push_back({"random 60 sparse " + std::to_string(seed), sparse_test::random_matrix(seed, 60, 2, false)});
        v.push_back({"random 80 dense " + std::to_string(seed), sparse_test::random_matrix(seed + 10, 80, 12, false)});
        v.push_back({"random 90 blocky " + std::to_string(seed), sparse_test::random_matrix(seed + 20, 90, 4, true)});
    }
    v.push_back({"blocks 1500", speed_blocks(1500, 50, 4, 3, 5u)});
    v.push_back({"blocks 400 small", speed_blocks(400, 7, 3, 2, 6u)});
    v.push_back({"bordered 600", speed_bordered(600, 5, 7u)});
    v.push_back({"bordered 300 wide", speed_bordered(300, 20, 8u)});
    v.push_back({"banded 400", speed_banded(400, 3, 9u)});
    v.push_back({"grid 24x24", speed_grid(24)});
    v.push_back({"singular 120", speed_singular(120, 6, 10u)});
    v.push_back({"singular 300", speed_singular(300, 25, 11u)});
    v.push_back({"rectangular 40x25", speed_random_rect(40, 25, 3, 12u)});
    v.push_back({"rectangular 25x40", speed_random_rect(25, 40, 4, 13u)});
    v.push_back({"random square no diagonal", speed_random_rect(150, 150, 3, 14u)});
    return v;
}

const SpeedControls speed_controls[] = {
    {"default"},
    {"full search", 0.1f, 0.0f, -1.0f, 0, 1},
    {"search 1, u 0.5", 0.5f, 0.0f, -1.0f, 1, 1},
    {"drop 0.05", 0.1f, 0.05f, -1.0f, 3, 1},
    {"late dense switch, blocks of 8", 0.1f, 0.0f, 1.0f, 3, 8},
};

TEST(SpeedAnalysis, SameResultsWithAmpleStorage) {
    for (const SpeedCase& k : speed_cases())
        for (const SpeedControls& ctl : speed_controls) {
            const int la = 3 * speed_needed_la(k.c, ctl);
            speed_expect_same(k.c, la, ctl, k.name);
        }
}

TEST(SpeedAnalysis, SameCompressionsAndFailuresWithShortStorage) {
    // Just enough storage (the files are compressed again and again), a little
    // more, and too little (the analysis gives up with INFO(1) = -3).
    for (const SpeedCase& k : speed_cases()) {
        const SpeedControls& ctl = speed_controls[0];
        const int need = speed_smallest_la(k.c, ctl);
        for (int la : {need, need + 1 + need / 10, std::max(2 * k.c.ne(), need - 1)})
            speed_expect_same(k.c, la, ctl, k.name);
    }
}

TEST(SpeedAnalysis, ShortStorageCompressesInTheFixtures) {
    // The short-storage comparisons above exercise the compressions: on the
    // bordered fixtures the analysis at the smallest storage it
    // accepts compresses its files at least once.
    for (const Coord& c : {speed_bordered(600, 5, 7u), speed_bordered(300, 20, 8u)}) {
        const int need = speed_smallest_la(c, speed_controls[0]);
        const SpeedOutcome r = speed_run(&sparse::ma48a, c, need, speed_controls[0]);
        EXPECT_EQ(r.info[0], 0);
        EXPECT_GT(r.info[1], 0);
    }
}

// ---------------------------------------------------------------------------
// The growing form on the LHS store.

struct SpeedGrow {
    sparse_test::InMemoryLhsStore store;
    std::vector<int> keep, iw;
    sparse::ma48_info info;
    float rinfo = 0.0f;
    std::vector<int> debg = std::vector<int>(400, 0);
    std::string errmes;
    int maxnz = -9, maxnzblock = -9, maxnzsize = -9, totnztriang = -9, totnzoff = -9;
    SpeedGrow(const Coord& c, std::size_t len)
        : store(c.a, c.irn, c.jcn, len),
          keep(sparse::ma48_keep_length(c.m, c.n), 0),
          iw(static_cast<std::size_t>(6 * c.m + 3 * c.n), 1) {}
};

// KEEP as its readers take it. An analysis that gives up on a structurally
// singular matrix (INFO(1) = -4) returns right after the transversal, whose
// work columns lie in KEEP(2M+1..2M+4N): the list of the unmatched indices
// (the fourth column) and the completed permutation are results, but the
// previous line on each path (the first column) and the pass of each
// index's last visit (the third) are the search's scratch, which the fast
// search leaves otherwise because it does not walk again through lines that
// cannot lead to a free index. Those two columns are left out there.
std::vector<int> speed_meaningful_keep(std::vector<int> keep, int m, int n, int info1) {
    if (info1 != -4) return keep;
    const auto first = static_cast<std::size_t>(2 * m);
    const auto nn = static_cast<std::size_t>(n);
    for (const std::size_t column : {std::size_t{0}, std::size_t{2}}) {
        for (std::size_t q = 0; q < nn && first + column * nn + q < keep.size(); ++q) keep[first + column * nn + q] = 0;
    }
    return keep;
}

TEST(SpeedAnalysis, GrowingFormGrowsAndEndsTheSame) {
    // The growing form checks the arithmetic flags before each block: none
    // is left from what ran before.
    base::zvbas1_variables.reset();
    base::reset_ieee();
    for (const SpeedCase& k : speed_cases()) {
        if (k.c.m != k.c.n || k.name.rfind("singular", 0) == 0) continue;
        SCOPED_TRACE(k.name);
        const std::size_t len = static_cast<std::size_t>(2 * k.c.ne() + 2);
        sparse::ma48_cntl cntl;
        sparse::ma48_icntl icntl;
        sparse::ma48i(cntl, icntl);
        SpeedGrow before(k.c, len), now(k.c, len);
        {
            sparse::ma48a_growth g{before.store,       before.debg,  before.maxnz,   before.maxnzblock,
                                   before.maxnzsize,   before.totnztriang, before.totnzoff, before.errmes};
            speed_reference::ma48a_core(k.c.m, k.c.n, k.c.ne(), 1, 0, {}, {}, {}, before.keep, cntl, icntl,
                                        before.iw, before.info, before.rinfo, &g);
        }
        sparse::ma48ag(k.c.m, k.c.n, k.c.ne(), 1, now.store, now.keep, cntl, icntl, now.iw, now.info, now.rinfo,
                       400, now.debg, now.maxnz, now.maxnzblock, now.maxnzsize, now.totnztriang, now.totnzoff,
                       now.errmes);
        for (int q = 1; q <= 12; ++q) EXPECT_EQ(now.info(q), before.info(q)) << "INFO(" << q << ")";
        EXPECT_EQ(std::bit_cast<std::uint32_t>(now.rinfo), std::bit_cast<std::uint32_t>(before.rinfo));
        EXPECT_EQ(speed_meaningful_keep(now.keep, k.c.m, k.c.n, now.info(1)),
                  speed_meaningful_keep(before.keep, k.c.m, k.c.n, before.info(1)));
        EXPECT_EQ(now.store.requests, before.store.requests);
        EXPECT_EQ(now.store.row, before.store.row);
        EXPECT_EQ(now.store.col, before.store.col);
        EXPECT_EQ(speed_bits(now.store.coef), speed_bits(before.store.coef));
        EXPECT_EQ((std::vector<int>{now.maxnz, now.maxnzblock, now.maxnzsize, now.totnztriang, now.totnzoff}),
                  (std::vector<int>{before.maxnz, before.maxnzblock, before.maxnzsize, before.totnztriang,
                                    before.totnzoff}));
    }
    base::zvbas1_variables.reset();
}

// ---------------------------------------------------------------------------
// The transversal alone.

TEST(SpeedAnalysis, TransversalGivesTheSamePermutation) {
    for (const SpeedCase& k : speed_cases()) {
        if (k.c.m != k.c.n) continue;
        SCOPED_TRACE(k.name);
        const int n = k.c.n;
        // The pattern by columns, entries of a column in input order.
        std::vector<std::vector<int>> cols(static_cast<std::size_t>(n + 1));
        for (int e = 0; e < k.c.ne(); ++e) cols[k.c.jcn[e]].push_back(k.c.irn[e]);
        std::vector<int> icn, ip, len;
        for (int j = 1; j <= n; ++j) {
            ip.push_back(static_cast<int>(icn.size()) + 1);
            len.push_back(static_cast<int>(cols[j].size()));
            icn.insert(icn.end(), cols[j].begin(), cols[j].end());
        }
        std::vector<int> perm_before(static_cast<std::size_t>(n), -5), perm_now(static_cast<std::size_t>(n), -5);
        std::vector<int> work_before(static_cast<std::size_t>(4 * n), 3), work_now(static_cast<std::size_t>(4 * n), 3);
        int rank_before = -1, rank_now = -1;
        speed_reference::mc21a(n, icn, static_cast<int>(icn.size()), ip, len, perm_before, rank_before, work_before);
        sparse::mc21a(n, icn, static_cast<int>(icn.size()), ip, len, perm_now, rank_now, work_now);
        EXPECT_EQ(rank_now, rank_before);
        EXPECT_EQ(perm_now, perm_before);
    }
}

}  // namespace
