// The pivots and factors of the step solver's analysis, fresh and reused,
// pinned on generated matrices of the LHS's shape: a step that reuses the
// saved structure on unchanged values must give exactly what a fresh
// analysis gives, and every step's permutations, block table, permuted
// layout and the bits of a solve with its factors must match the digest
// recorded for it. A changed pivot, tie-break or order of operations changes
// the digest, so a faster analysis that is not the same one fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "base/output.h"
#include "base/str.h"
#include "lu/m_ma50flo.h"
#include "lu/ma48a_clean.h"
#include "lu/ma48mod.h"
#include "lu/mem_pool.h"
#include "sparse/ma48g.h"
#include "tests/base/run_capture.h"
#include "tests/sparse/in_memory_lhs_store.h"
#include "tests/sparse/ma48_test_support.h"
#include "tests/support/word_digest.h"

namespace pivot_identity_test {

using sparse_test::Coord;

// A small linear congruential generator: the matrices must not depend on the
// standard library's distributions.
struct lcg {
    std::uint64_t s;
    std::uint32_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(s >> 33);
    }
    int pick(int n) { return 1 + static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    float unit() { return static_cast<float>(next() % 2000001U) / 1000000.0f - 1.0f; }  // -1 .. 1
};

// An n x n matrix in the shape of the LHS: a permuted diagonal, a band of
// short columns, a few long columns and rows (as the market-clearing
// equations and variables make them), and upper block triangular structure
// for `blocks` > 1 so that the block form has several diagonal blocks and
// triangular runs between them.
Coord lhs_like(std::uint64_t seed, int n, int per_col, int long_cols, int blocks) {
    lcg g{seed};
    Coord c;
    c.m = c.n = n;
    std::vector<int> perm(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) perm[static_cast<std::size_t>(i)] = i + 1;
    for (int i = n - 1; i > 0; --i) std::swap(perm[static_cast<std::size_t>(i)], perm[g.next() % (i + 1)]);
    const int bsize = std::max(1, n / blocks);
    const auto block_of = [&](int pos) { return (pos - 1) / bsize; };
    std::vector<std::vector<int>> rows_of(static_cast<std::size_t>(n) + 1);
    const auto put = [&](int i, int j, float v) {
        std::vector<int>& col = rows_of[static_cast<std::size_t>(j)];
        if (std::find(col.begin(), col.end(), i) != col.end()) return;
        // below its diagonal block an entry would join two blocks
        if (blocks > 1 && block_of(i) > block_of(perm[static_cast<std::size_t>(j - 1)])) return;
        col.push_back(i);
        c.add(i, j, v);
    };
    // Each draw is a statement of its own: the order in which a call's
    // arguments are evaluated differs between compilers, and the matrices must
    // be the same whichever builds the test. The value is drawn before the
    // position.
    for (int j = 1; j <= n; ++j) {
        const float sign = g.unit();
        const float v = g.unit();
        put(perm[static_cast<std::size_t>(j - 1)], j, (sign < 0 ? -3.0f : 3.0f) + v);
    }
    for (int j = 1; j <= n; ++j) {
        const int len = g.pick(per_col);
        for (int k = 0; k < len; ++k) {
            const float v = g.unit();
            put(g.pick(n), j, v);
        }
    }
    for (int l = 0; l < long_cols; ++l) {
        const int j = g.pick(n), i = g.pick(n);
        for (int k = 0; k < n / 3; ++k) {
            const float v = 0.5f * g.unit();
            put(g.pick(n), j, v);
            const float w = 0.5f * g.unit();
            put(i, g.pick(n), w);
        }
    }
    return c;
}

using digest = test_support::word_digest;

// One step of the step solver on the matrix with `values`: the analysis, the
// growing factorisation and a solve; what the step fixes, as a digest and in
// full, with the step's terminal lines.
struct step {
    std::vector<int> keep, irn, jcn;
    std::vector<float> x;
    std::vector<int> info;
    std::vector<std::string> terminal;
    std::uint64_t hash = 0;
};

step run_step(const Coord& c, const std::vector<float>& values, bool reuse) {
    const int ne = c.ne(), n = c.n;
    const int la = 3 * ne + 4 * n;
    std::vector<float> a(static_cast<std::size_t>(la), 0.0f);
    std::vector<int> irn(static_cast<std::size_t>(la), 0), jcn(static_cast<std::size_t>(la), 0);
    std::copy(values.begin(), values.end(), a.begin());
    std::copy(c.irn.begin(), c.irn.end(), irn.begin());
    std::copy(c.jcn.begin(), c.jcn.end(), jcn.begin());
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48i(cntl, icntl);
    cntl(2) = 0.1f;
    sparse::ma48_info info;
    float rinfo = 0.0f;
    std::optional<std::vector<int>> lindepj;
    step s;
    s.keep.assign(sparse::ma48_keep_length(n, n), 0);
    lu::m_ma50flo.attempt_reuse = reuse;
    s.terminal = run_capture::capture([&] {
                     lu::ma48a_clean(n, n, ne, 1, la, a, irn, jcn, s.keep, cntl, icntl, info, rinfo, lindepj);
                 }).terminal;
    EXPECT_EQ(info(1), 0);
    EXPECT_FALSE(lindepj.has_value());
    s.irn.assign(irn.begin(), irn.begin() + ne);
    s.jcn.assign(jcn.begin(), jcn.begin() + ne);
    s.info.assign(info.v.begin(), info.v.end());

    sparse_test::InMemoryLhsStore store(a, irn, jcn, static_cast<std::size_t>(la));
    std::vector<float> w(static_cast<std::size_t>(n));
    std::vector<int> iw(static_cast<std::size_t>(4 * n + 2));
    std::vector<int> debg(400, 0);
    std::string errmes;
    std::vector<int> kp = s.keep;
    sparse::ma48_info finfo;
    float frinfo = 0.0f;
    int job = 1;
    sparse::ma48bg(n, n, ne, job, store, std::vector<int>(jcn.begin(), jcn.begin() + ne), kp, cntl, icntl, w, iw,
                   finfo, frinfo, 400, debg, errmes);
    EXPECT_EQ(finfo(1), 0) << errmes;
    std::vector<float> b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = 1.0f + 0.125f * static_cast<float>(i % 9);
    s.x.assign(static_cast<std::size_t>(n), 0.0f);
    std::vector<float> ws(static_cast<std::size_t>(5 * n));
    std::vector<int> iws(static_cast<std::size_t>(n));
    float err[3];
    sparse::ma48_info sinfo;
    const int lf = static_cast<int>(std::min(store.coef.size(), store.row.size()));
    sparse::ma48c(n, n, false, 1, lf, store.coef, store.row, kp, cntl, icntl, b, s.x, std::span<float, 3>(err), ws,
                  iws, sinfo);
    EXPECT_GE(sinfo(1), 0);

    digest d;
    d.add(s.keep);
    d.add(s.irn);
    d.add(s.jcn);
    d.add(s.info);
    d.add(s.x);
    s.hash = d.h;
    return s;
}

// Whether the step wrote the line `text` to the terminal (as the output
// routines write it).
bool has_line(const step& s, const std::string& text) {
    const std::vector<std::string> line =
        run_capture::capture([&] { base::zv_to_out_1("t", 0, base::str(text)); }).terminal;
    return !line.empty() && std::find(s.terminal.begin(), s.terminal.end(), line.front()) != s.terminal.end();
}

// The values of a later step: the first step's scaled by 0.6 to 1.4, enough
// for a fresh search to choose other pivots while the saved ones stay stable
// enough; with `weaken`, every seventh entry is also made a thousand times
// smaller, so that some saved pivots lose their stability.
std::vector<float> later_values(const Coord& c, bool weaken) {
    std::vector<float> v = c.a;
    for (std::size_t k = 0; k < v.size(); ++k) {
        v[k] *= 0.6f + 0.2f * static_cast<float>(k % 5);
        if (weaken && k % 7 == 3) v[k] *= 1.0E-3f;
    }
    return v;
}

struct matrix_case {
    const char* name;
    std::uint64_t seed;
    int n, per_col, long_cols, blocks;
    bool later_kept;  // the second step keeps every saved pivot
    // digests of the fresh first step, the reused second step and a fresh
    // analysis of the second step's values; then the same for a second step
    // whose saved pivots partly fail; last a reused step on the pattern
    // without its last entry
    std::uint64_t fresh, reused, fresh_later, reused_weak, fresh_weak, reused_fewer;
};

void PrintTo(const matrix_case& mc, std::ostream* os) { *os << mc.name; }

class PivotIdentity : public testing::TestWithParam<matrix_case> {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        run_capture::reset_run();
        lu::m_ma50flo.reset();
        lu::ma48mod.reset();
        lu::cplog9.reset();
    }
};

TEST_P(PivotIdentity, FreshAndReusedStepsKeepTheirPivots) {
    const matrix_case& mc = GetParam();
    const Coord c = lhs_like(mc.seed, mc.n, mc.per_col, mc.long_cols, mc.blocks);

    const step first = run_step(c, c.a, false);
    // the same values again with everything saved reused: the same step
    const step same = run_step(c, c.a, true);
    EXPECT_TRUE(has_line(same, " Reusing strong connect permutations"));
    EXPECT_TRUE(has_line(same, " ReUse of pivots successful"));
    EXPECT_EQ(same.keep, first.keep);
    EXPECT_EQ(same.irn, first.irn);
    EXPECT_EQ(same.jcn, first.jcn);
    EXPECT_EQ(same.x, first.x);

    const std::vector<float> later = later_values(c, false);
    const step reused = run_step(c, later, true);
    EXPECT_EQ(has_line(reused, " ReUse of pivots successful"), mc.later_kept);
    EXPECT_EQ(has_line(reused, " Only part of previous pivots have been reused"), !mc.later_kept);
    if (mc.later_kept) {
        EXPECT_EQ(reused.keep, first.keep);
    }
    reset();
    const step fresh_later = run_step(c, later, false);

    reset();
    (void)run_step(c, c.a, false);
    const std::vector<float> weak = later_values(c, true);
    const step reused_weak = run_step(c, weak, true);
    EXPECT_TRUE(has_line(reused_weak, " Only part of previous pivots have been reused"));
    reset();
    const step fresh_weak = run_step(c, weak, false);

    // a pattern of one entry less still fits the saved block form
    Coord fewer = c;
    fewer.a.pop_back();
    fewer.irn.pop_back();
    fewer.jcn.pop_back();
    (void)run_step(c, c.a, false);
    const step reused_fewer = run_step(fewer, later_values(fewer, false), true);
    EXPECT_TRUE(has_line(reused_fewer, " Reusing strong connect permutations"));

    EXPECT_EQ(first.hash, mc.fresh) << std::hex << first.hash;
    EXPECT_EQ(reused.hash, mc.reused) << std::hex << reused.hash;
    EXPECT_EQ(fresh_later.hash, mc.fresh_later) << std::hex << fresh_later.hash;
    EXPECT_EQ(reused_weak.hash, mc.reused_weak) << std::hex << reused_weak.hash;
    EXPECT_EQ(fresh_weak.hash, mc.fresh_weak) << std::hex << fresh_weak.hash;
    EXPECT_EQ(reused_fewer.hash, mc.reused_fewer) << std::hex << reused_fewer.hash;
}

// The cases, each with the digests recorded for its steps.
const matrix_case cases[] = {
    {"one_block", 11, 300, 3, 2, 1, false, 0xec90dba4910ac0fcULL, 0xe6641430599abaf5ULL, 0x53b47fd9a9032934ULL,
     0xeff192ac2dc0d989ULL, 0xeff192ac2dc0d989ULL, 0x267ca6498009f83eULL},
    {"blocks", 23, 600, 4, 4, 3, true, 0xf0219c64cccc58cfULL, 0x7a05d441866aa865ULL, 0xf0cbf8eee0f436b5ULL,
     0x0cd0fd779f9aac02ULL, 0x0cd0fd779f9aac02ULL, 0xd80f68fd1e958d1dULL},
    {"dense_columns", 37, 500, 2, 12, 2, true, 0x8929535ea1e5c761ULL, 0xb31429fe71c0bd88ULL, 0xcc4cf155653c4763ULL,
     0xced14fcd8897734cULL, 0xced14fcd8897734cULL, 0x41c3ec849c6ee28fULL},
};

// The list pools keep their chunks from step to step, as many as the
// largest step needed, and give them back at a reset.
TEST_F(PivotIdentity, PoolsKeepTheirChunksAcrossStepsWithoutGrowing) {
    const auto chunks = [] {
        std::size_t count = 0;
        for (const auto& pool : lu::mem_pool.imem_pool) count += pool.chunks.size();
        for (const auto& pool : lu::mem_pool.rmem_pool) count += pool.chunks.size();
        return count;
    };
    const Coord c = lhs_like(23, 600, 4, 4, 3);
    (void)run_step(c, c.a, false);
    const std::size_t after_first = chunks();
    EXPECT_GT(after_first, 0u);
    for (int s = 0; s < 2; ++s) {
        (void)run_step(c, c.a, true);
        EXPECT_EQ(chunks(), after_first);
    }
    // a step that needs more takes more, and its repeats nothing further
    const std::vector<float> weak = later_values(c, true);
    (void)run_step(c, weak, true);
    const std::size_t after_weak = chunks();
    EXPECT_GE(after_weak, after_first);
    for (int s = 0; s < 2; ++s) {
        (void)run_step(c, weak, true);
        EXPECT_EQ(chunks(), after_weak);
    }
    lu::m_ma50flo.reset();
    EXPECT_EQ(chunks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Matrices, PivotIdentity, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<matrix_case>& info) { return std::string(info.param.name); });

}  // namespace pivot_identity_test
