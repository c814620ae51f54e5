// The block-triangular analysis: a hand-worked upper triangular fixture with
// its full layout, reuse of the saved structure with its messages, structural
// singularity, argument errors, a stale saved matching, and random matrices
// that are analysed, factorised and solved.
#include "lu/ma48a_clean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/output.h"
#include "lu/m_ma50flo.h"
#include "lu/ma48mod.h"
#include "sparse/ma48g.h"
#include "tests/base/run_capture.h"
#include "tests/sparse/in_memory_lhs_store.h"
#include "tests/sparse/ma48_test_support.h"

namespace ma48a_clean_test {

using sparse_test::Coord;

// One analysis on arrays of length la = 3 ne, with default controls.
struct Analysis {
    Coord c;
    int la = 0;
    std::vector<float> a;
    std::vector<int> irn, jcn, keep;
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48_info info;
    float rinfo = -1.0f;
    std::optional<std::vector<int>> lindepj;

    explicit Analysis(const Coord& coord, int job = 1, int minblk = 0) : c(coord) {
        sparse::ma48i(cntl, icntl);
        if (minblk > 0) icntl(6) = minblk;
        la = 3 * c.ne() + 10;
        a.assign(static_cast<std::size_t>(la), 0.0f);
        irn.assign(static_cast<std::size_t>(la), 0);
        jcn.assign(static_cast<std::size_t>(la), 0);
        std::copy(c.a.begin(), c.a.end(), a.begin());
        std::copy(c.irn.begin(), c.irn.end(), irn.begin());
        std::copy(c.jcn.begin(), c.jcn.end(), jcn.begin());
        keep.assign(sparse::ma48_keep_length(c.m, c.n), -9);
        info.v.fill(-99);
        lu::ma48a_clean(c.m, c.n, c.ne(), job, la, a, irn, jcn, keep, cntl, icntl, info, rinfo, lindepj);
    }
    int K(int k) const { return keep[static_cast<std::size_t>(k - 1)]; }

    // Factorises with the growing factorisation and solves A x = b; returns
    // the relative residual.
    double solve_residual() const {
        const int ne = c.ne();
        sparse_test::InMemoryLhsStore store(a, irn, jcn, static_cast<std::size_t>(la));
        std::vector<int> kp = keep;
        sparse::ma48_info finfo;
        float frinfo = 0.0f;
        std::vector<float> w(static_cast<std::size_t>(c.m));
        std::vector<int> iw(static_cast<std::size_t>(2 * c.m + 2 * c.n));
        std::vector<int> debg(400, 0);
        std::string errmes;
        const std::vector<int> jc(jcn.begin(), jcn.begin() + ne);
        int job = 1;
        sparse::ma48bg(c.m, c.n, ne, job, store, jc, kp, cntl, icntl, w, iw, finfo, frinfo, 400, debg, errmes);
        EXPECT_GE(finfo(1), 0) << errmes;
        std::vector<float> b(static_cast<std::size_t>(c.m));
        for (int i = 0; i < c.m; ++i) b[static_cast<std::size_t>(i)] = 1.0f + 0.25f * static_cast<float>(i % 7);
        std::vector<float> x(static_cast<std::size_t>(c.n), -99.0f);
        std::vector<float> ws(static_cast<std::size_t>(5 * c.m));
        std::vector<int> iws(static_cast<std::size_t>(c.m));
        float err[3];
        sparse::ma48_info sinfo;
        const int lf = static_cast<int>(std::min(store.coef.size(), store.row.size()));
        sparse::ma48c(c.m, c.n, false, 1, lf, store.coef, store.row, kp, cntl, icntl, b, x,
                      std::span<float, 3>(err), ws, iws, sinfo);
        return sparse_test::rel_residual(c, x, b);
    }
};

inline std::vector<std::string> terminal(const std::vector<std::string>& texts) {
    return run_capture::capture([&] {
               for (const std::string& t : texts) base::zv_to_out_1("t", 0, base::str(t));
           }).terminal;
}

// U3 = [[4,1,2],[0,5,3],[0,0,6]], entries given column after column.
inline Coord u3() {
    Coord c;
    c.m = c.n = 3;
    c.add(1, 1, 4.0f);
    c.add(1, 2, 1.0f);
    c.add(2, 2, 5.0f);
    c.add(1, 3, 2.0f);
    c.add(2, 3, 3.0f);
    c.add(3, 3, 6.0f);
    return c;
}

// A random non-singular matrix: a permuted diagonal of weight 4 plus random
// entries in [-1, 1], some in repeated columns to make larger blocks.
inline Coord random_matrix(std::mt19937& gen, int n, int extra) {
    Coord c;
    c.m = c.n = n;
    std::vector<int> perm(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) perm[static_cast<std::size_t>(i)] = i + 1;
    std::shuffle(perm.begin(), perm.end(), gen);
    std::uniform_int_distribution<int> idx(1, n);
    std::uniform_real_distribution<float> val(-1.0f, 1.0f);
    std::vector<std::vector<bool>> used(static_cast<std::size_t>(n) + 1, std::vector<bool>(static_cast<std::size_t>(n) + 1));
    for (int i = 1; i <= n; ++i) {
        const int j = perm[static_cast<std::size_t>(i - 1)];
        used[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = true;
        c.add(i, j, (val(gen) < 0 ? -4.0f : 4.0f) + 0.5f * val(gen));
    }
    for (int e = 0; e < extra; ++e) {
        const int i = idx(gen), j = idx(gen);
        if (used[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) continue;
        used[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = true;
        c.add(i, j, val(gen));
    }
    return c;
}

class Ma48aCleanTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        lu::m_ma50flo.reset();
        lu::ma48mod.reset();
        lu::cplog9.reset();
    }
    void TearDown() override {
        lu::m_ma50flo.reset();
        lu::ma48mod.reset();
        lu::cplog9.reset();
        run_capture::RunTest::TearDown();
    }
};

TEST_F(Ma48aCleanTest, UpperTriangularFixtureLayout) {
    const Analysis r(u3());
    const int m = 3, n = 3;
    EXPECT_EQ(r.info(1), 0);
    EXPECT_EQ(r.info(3), 12);
    EXPECT_EQ(r.info(4), 6);
    EXPECT_EQ(r.info(5), 3);
    EXPECT_EQ(r.info(10), 3);
    EXPECT_EQ(r.rinfo, 0.0f);
    EXPECT_EQ(r.K(m + 5 * n + 5), 1);  // one block
    EXPECT_EQ(r.K(m + 5 * n + 3), 3);
    EXPECT_EQ(r.K(m + 5 * n + 4), -3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(r.K(i), i);
        EXPECT_EQ(r.K(m + i), i);
    }
    EXPECT_EQ(std::vector<int>(r.irn.begin(), r.irn.begin() + 6), (std::vector<int>{1, 2, 1, 3, 2, 1}));
    EXPECT_EQ(std::vector<int>(r.jcn.begin(), r.jcn.begin() + 6), (std::vector<int>{1, 3, 2, 6, 5, 4}));
    const std::vector<int> starts{1, 2, 4, 7};
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(r.K(m + 3 * n + j), starts[static_cast<std::size_t>(j - 1)]);
        EXPECT_EQ(r.K(m + 4 * n + 1 + j), 7);
    }
    EXPECT_EQ(sparse::kyma48a2.totnztriangblocks, 6);
    EXPECT_EQ(sparse::kyma48a2.totnzoffdiagonal, 0);
    EXPECT_TRUE(lu::m_ma50flo.attempt_reuse);
    EXPECT_LT(r.solve_residual(), 1e-5);
}

// [[3,1,1],[1,4,0],[0,0,2]]: a 2x2 block and a triangular 1x1 one.
inline Coord two_blocks() {
    Coord c;
    c.m = c.n = 3;
    c.add(1, 1, 3.0f);
    c.add(2, 1, 1.0f);
    c.add(1, 2, 1.0f);
    c.add(2, 2, 4.0f);
    c.add(1, 3, 1.0f);
    c.add(3, 3, 2.0f);
    return c;
}

// [[2,1],[0,3]], and the same with the entry (2,1) below the saved blocks.
inline Coord upper2() {
    Coord c;
    c.m = c.n = 2;
    c.add(1, 1, 2.0f);
    c.add(1, 2, 1.0f);
    c.add(2, 2, 3.0f);
    return c;
}
inline Coord upper2_with_entry_below() {
    Coord c = upper2();
    c.add(2, 1, 1.0f);
    return c;
}

// A second analysis after a first: what it reuses of the saved structure, and
// what it says of it.
struct ReanalysisCase {
    const char* name;
    Coord (*first)();
    Coord (*second)();
    bool solve_first;    // factorise and solve with the first analysis before the second
    bool state_changed;  // a complementarity state changed in the step before
    std::vector<std::string> messages;
    bool same_structure;  // the second gives the first's keep, irn and jcn
    // Else, when given, the blocks of the second: their number and the order
    // of the last, which is not triangular.
    std::optional<int> blocks, last_block_order;
};

// gtest names the failing case by its name.
void PrintTo(const ReanalysisCase& c, std::ostream* os) { *os << c.name; }

class Ma48aCleanReanalysis : public Ma48aCleanTest, public ::testing::WithParamInterface<ReanalysisCase> {};

TEST_P(Ma48aCleanReanalysis, ReusesWhatStillHolds) {
    const ReanalysisCase& p = GetParam();
    const Analysis first(p.first());
    EXPECT_EQ(first.info(1), 0);
    if (p.solve_first) {
        EXPECT_LT(first.solve_residual(), 1e-5);
    }
    if (p.state_changed) lu::cplog9.cpstatechprevstep = true;
    const Coord c = p.second();
    std::optional<Analysis> second;
    const run_capture::Captured out = run_capture::capture([&] { second.emplace(c); });
    EXPECT_EQ(out.terminal, terminal(p.messages));
    if (p.same_structure) {
        EXPECT_EQ(second->keep, first.keep);
        EXPECT_EQ(second->irn, first.irn);
        EXPECT_EQ(second->jcn, first.jcn);
    }
    if (p.blocks.has_value()) {
        const int m = c.m, n = c.n;
        EXPECT_EQ(second->info(1), 0);
        EXPECT_EQ(second->K(m + 5 * n + 5), *p.blocks);
        EXPECT_EQ(second->K(m + 5 * n + 3), *p.last_block_order);
        EXPECT_GE(second->K(m + 5 * n + 4), 0);
        EXPECT_LT(second->solve_residual(), 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ma48aCleanReanalysis,
    ::testing::Values(
        ReanalysisCase{"SecondCallReusesEverything", two_blocks, two_blocks, true, false,
                       {" Reusing permutations for zero free diagonal", " Reusing strong connect permutations",
                        " ReUse of pivots successful"},
                       true, std::nullopt, std::nullopt},
        // One block of order 2, not triangular.
        ReanalysisCase{"NewEntryBelowSavedBlockRecomputesBlocks", upper2, upper2_with_entry_below, false, false,
                       {" Reusing permutations for zero free diagonal",
                        " Failed reusing strong connect permutation: recomputing pivot structure"},
                       false, 1, 2},
        ReanalysisCase{"ComplementarityChangeStopsReuse", u3, u3, false, true, {}, false, std::nullopt,
                       std::nullopt}),
    [](const ::testing::TestParamInfo<ReanalysisCase>& info) { return std::string(info.param.name); });

TEST_F(Ma48aCleanTest, TwoEmptyRowsAreStructurallySingular) {
    Coord c;  // rows 2 and 4 empty
    c.m = c.n = 4;
    c.add(1, 1, 1.0f);
    c.add(3, 2, 1.0f);
    c.add(1, 3, 1.0f);
    c.add(3, 4, 1.0f);
    const Analysis r(c);
    EXPECT_EQ(r.info(1), -4);
    EXPECT_EQ(r.info(10), 2);
    EXPECT_EQ(r.K(1), 2);
    EXPECT_EQ(r.K(2), 4);
    // Columns 1/3 compete for row 1 and 2/4 for row 3: one of each pair free.
    EXPECT_NE(r.K(4 + 1), r.K(4 + 2));
    EXPECT_TRUE((r.K(5) == 1 || r.K(5) == 3) && (r.K(6) == 2 || r.K(6) == 4));
    EXPECT_FALSE(lu::m_ma50flo.attempt_reuse);
}

TEST_F(Ma48aCleanTest, DuplicateAndOutOfRangeEntries) {
    Coord c = u3();
    c.add(2, 3, 1.0f);  // duplicate of entry 5
    {
        const Analysis r(c);
        EXPECT_EQ(r.info(11), 1);
        EXPECT_EQ(r.info(1), 1);
        EXPECT_LT(r.jcn[0], 0);
        EXPECT_EQ(r.jcn[4], r.jcn[6]);
    }
    Coord d = u3();
    d.add(0, 2, 7.0f);
    const Analysis r(d);
    EXPECT_EQ(r.info(12), 1);
    EXPECT_EQ(r.info(1), 1);
    EXPECT_EQ(r.jcn[6], 7);
    EXPECT_LT(r.solve_residual(), 1e-5);
}

TEST_F(Ma48aCleanTest, ArgumentErrorsAndOneByOne) {
    Coord c;
    c.m = c.n = 1;
    c.add(1, 1, 2.0f);
    EXPECT_EQ(Analysis(c, 4).info(1), -6);
    const Analysis r(c);
    EXPECT_EQ(r.info(5), 1);
    EXPECT_EQ(r.K(1 + 5 + 4), -1);
    Coord z;
    z.m = z.n = 1;
    z.add(1, 1, 0.0f);
    lu::m_ma50flo.attempt_reuse = false;
    EXPECT_EQ(Analysis(z).info(5), 0);
    Coord e;
    e.m = e.n = 0;
    e.add(1, 1, 1.0f);
    EXPECT_EQ(Analysis(e).info(1), -1);
}

inline bool is_permutation_1n(const std::vector<int>& v) {
    std::vector<int> s = v;
    std::sort(s.begin(), s.end());
    for (std::size_t k = 0; k < s.size(); ++k)
        if (s[k] != static_cast<int>(k) + 1) return false;
    return true;
}

// [[1,1,5],[1,1,0],[0,0,2]] without merging: a numerically singular 2x2
// block first, then a 1x1 triangular block. The block's dependent columns
// come back as input columns and the orders stay permutations.
TEST_F(Ma48aCleanTest, NumericallySingularBlock) {
    Coord c;
    c.m = c.n = 3;
    c.add(1, 1, 1.0f);
    c.add(2, 1, 1.0f);
    c.add(1, 2, 1.0f);
    c.add(2, 2, 1.0f);
    c.add(1, 3, 5.0f);
    c.add(3, 3, 2.0f);
    const Analysis r(c, 1, 1);
    const int m = 3, n = 3;
    EXPECT_EQ(r.info(1), 2);
    EXPECT_EQ(r.info(5), 2);
    EXPECT_EQ(r.info(10), 3);
    EXPECT_EQ(r.info(7), 2);
    EXPECT_EQ(r.info(9), 4);
    EXPECT_EQ(r.rinfo, 1.0e7f);
    EXPECT_EQ(r.K(m + 5 * n + 5), 2);
    EXPECT_EQ(r.K(m + 5 * n + 3), 2);
    EXPECT_EQ(r.K(m + 5 * n + 6), 1);
    EXPECT_EQ(r.K(m + 5 * n + 7), -1);
    EXPECT_TRUE(is_permutation_1n(std::vector<int>(r.keep.begin(), r.keep.begin() + 3)));
    EXPECT_TRUE(is_permutation_1n(std::vector<int>(r.keep.begin() + 3, r.keep.begin() + 6)));
    EXPECT_EQ(r.K(m + 3), 3);
    ASSERT_TRUE(r.lindepj.has_value());
    std::vector<int> dep = *r.lindepj;
    std::sort(dep.begin(), dep.end());
    EXPECT_EQ(dep, (std::vector<int>{1, 2}));
    EXPECT_EQ(sparse::kyma48a1.maxnzbeforediag, 4);
    EXPECT_EQ(sparse::kyma48a1.maxnzbeforediagblocknumber, 1);
    EXPECT_EQ(sparse::kyma48a2.totnztriangblocks, 1);
    EXPECT_EQ(sparse::kyma48a2.totnzoffdiagonal, 1);
}

// Saved matching no longer valid: (2,2) gone. The matrix is structurally
// singular, which a fresh analysis reports with its lists.
TEST_F(Ma48aCleanTest, StaleMatchingIsReanalysed) {
    Coord full;
    full.m = full.n = 3;
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= j; ++i) full.add(i, j, static_cast<float>(i + j));
    const Analysis first(full);
    EXPECT_EQ(first.info(1), 0);
    Coord c;
    c.m = c.n = 3;
    c.add(1, 1, 1.0f);
    c.add(1, 1, 1.0f);
    c.add(1, 2, 1.0f);
    c.add(1, 3, 1.0f);
    c.add(2, 3, 1.0f);
    c.add(3, 3, 1.0f);
    const Analysis r(c);
    EXPECT_EQ(r.info(1), -4);
    EXPECT_EQ(r.info(10), 2);
    EXPECT_EQ(r.K(1), 2);
    EXPECT_EQ(r.K(3 + 1), 2);
}

TEST_F(Ma48aCleanTest, RandomMatricesSolveAndReuseGivesSameResult) {
    std::mt19937 gen(20261217u);
    int several_blocks = 0, searched = 0;  // cases with NB > 1, with a block pivot search
    for (int t = 0; t < 40; ++t) {
        const int n = 2 + static_cast<int>(gen() % 40);
        const Coord c = random_matrix(gen, n, static_cast<int>(gen() % (3 * n)));
        lu::m_ma50flo.reset();
        lu::ma48mod.reset();
        const int minblk = t % 2 == 0 ? 1 : 0;  // every other case: no merging of small blocks
        const Analysis first(c, 1, minblk);
        ASSERT_EQ(first.info(1), 0) << "case " << t;
        EXPECT_LT(first.solve_residual(), 1e-5) << "case " << t;
        if (first.K(5 * n + n + 5) > 1) ++several_blocks;
        if (first.rinfo > 0.0f) ++searched;
        std::optional<Analysis> second;
        run_capture::capture([&] { second.emplace(c, 1, minblk); });
        EXPECT_EQ(second->keep, first.keep) << "case " << t;
        EXPECT_EQ(second->irn, first.irn) << "case " << t;
        EXPECT_LT(second->solve_residual(), 1e-5) << "case " << t;
    }
    EXPECT_GT(several_blocks, 5);
    EXPECT_GT(searched, 5);
}

}  // namespace ma48a_clean_test
