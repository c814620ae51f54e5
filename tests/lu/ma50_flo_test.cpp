// The own pivot search on small blocks whose pivot orders were worked out by
// hand: the Markowitz cost, the threshold test, the tie rules, the search
// depth, singular columns and the reuse of saved pivots with its messages.
#include "lu/m_ma50flo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cfenv>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/output.h"
#include "lu/ma50flo_methods.h"
#include "lu/mem_pool.h"
#include "tests/base/run_capture.h"

namespace ma50_flo_test {

using ints = std::vector<std::int32_t>;
// One column: (row, value) pairs, rows ascending.
using column = std::vector<std::pair<std::int32_t, float>>;

// The working lists of a square block, built the way the block interface
// builds them: column lists ascending by row, row lists ascending by column.
struct block_lists {
    std::vector<lu::ivec_p> rows;
    std::vector<lu::ivec_p> cols;
    std::vector<lu::rvec_p> vals;

    explicit block_lists(const std::vector<column>& a) {
        const auto n = static_cast<std::int32_t>(a.size());
        rows.resize(a.size());
        cols.resize(a.size());
        vals.resize(a.size());
        std::vector<std::int32_t> row_len(a.size(), 0);
        for (const column& c : a) {
            for (const auto& e : c) ++row_len[static_cast<std::size_t>(e.first - 1)];
        }
        for (std::int32_t j = 0; j < n; ++j) {
            const column& c = a[static_cast<std::size_t>(j)];
            lu::ivec_p& cl = cols[static_cast<std::size_t>(j)];
            lu::rvec_p& cv = vals[static_cast<std::size_t>(j)];
            cl.ipow = lu::size_class(static_cast<std::int64_t>(c.size()));
            lu::get_block(cl.block, cl.ipow);
            lu::get_block_r(cv.block, cl.ipow);
            cl.ivec = cl.block->ivec;
            cv.rvec = cv.block->rvec;
            for (std::size_t p = 0; p < c.size(); ++p) {
                cl.ivec[p] = c[p].first;
                cv.rvec[p] = c[p].second;
            }
            cl.nelement = cl.vec_len = static_cast<std::int32_t>(c.size());
        }
        for (std::int32_t i = 0; i < n; ++i) {
            lu::ivec_p& rl = rows[static_cast<std::size_t>(i)];
            rl.ipow = lu::size_class(row_len[static_cast<std::size_t>(i)]);
            lu::get_block(rl.block, rl.ipow);
            rl.ivec = rl.block->ivec;
        }
        for (std::int32_t j = 0; j < n; ++j) {
            for (const auto& e : a[static_cast<std::size_t>(j)]) {
                lu::ivec_p& rl = rows[static_cast<std::size_t>(e.first - 1)];
                rl.ivec[static_cast<std::size_t>(rl.vec_len)] = j + 1;
                ++rl.vec_len;
                ++rl.nelement;
            }
        }
    }
};

struct result {
    ints ip;
    ints iq;
    std::int32_t np = -1;
    std::int32_t nnum_sing = -1;
};

// Runs the search on block 1.
inline result run(const std::vector<column>& a, float u) {
    const auto n = static_cast<std::int32_t>(a.size());
    if (lu::m_ma50flo.pivs.empty()) lu::m_ma50flo.pivs.resize(1);
    block_lists l(a);
    result r;
    r.ip.assign(a.size(), -1);
    r.iq.assign(a.size(), -1);
    std::vector<std::int32_t> info(7, 0);
    lu::ma50_flo(l.rows, l.cols, l.vals, n, n, r.ip, r.iq, r.np, r.nnum_sing, 1, info, u);
    return r;
}

class Ma50FloTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        lu::m_ma50flo.reset();
    }
    void TearDown() override {
        lu::m_ma50flo.reset();
        run_capture::RunTest::TearDown();
    }
};

// det -8. k=1: chain 2 holds c1, c3; c1 row 1 (cost 1, ratio .25) is beaten
// by c3 row 3 (cost 1, ratio 1). The update zeroes c2's rows 2 and 3 and puts
// c2 at the head of chain 2; k=2 takes c2 row 1 (ratio 1 ends the search), k=3
// c1 row 2.
inline std::vector<column> h1() {
    return {{{1, 1.0f}, {2, 4.0f}}, {{1, 2.0f}, {2, 1.0f}, {3, 1.0f}}, {{2, 1.0f}, {3, 1.0f}}};
}

TEST_F(Ma50FloTest, HandWorkedBlockGivesItsPivotOrder) {
    const result r = run(h1(), 0.1f);
    EXPECT_EQ(r.ip, (ints{2, 3, 1}));
    EXPECT_EQ(r.iq, (ints{3, 2, 1}));
    EXPECT_EQ(r.np, 3);
    EXPECT_EQ(r.nnum_sing, 0);
    const lu::pivot_save& s = lu::m_ma50flo.pivs[0];
    EXPECT_EQ(s.nselect, 3);
    EXPECT_EQ((ints(s.ipiv.begin(), s.ipiv.end())), (ints{3, 1, 2}));
    EXPECT_EQ((ints(s.jpiv.begin(), s.jpiv.end())), (ints{3, 2, 1}));
    EXPECT_FLOAT_EQ(lu::m_ma50flo.lu_reuse_u, 0.1f);  // set by the first call
}

// c1 = {1: .5, 2: 1}, c2 = {2: 1, 3: 1}, c3 = {2: 2, 3: 1}; row 1 has one
// entry. u = .1: c1 row 1 costs 0 and wins with ratio .5 over cheaper-ratio
// rivals of cost 1 and 2. u = .6: row 1 fails the threshold; c1 row 2 (cost
// 2, ratio 1) is beaten by c2 row 3 (cost 1); c3 row 3 is below .6 * 2.
// Depth 1 (and 0, which acts as 1) stops after c1 with row 2.
struct first_pivot_case {
    const char* name;
    float u;
    std::int32_t depth;
    std::int32_t ipiv;
    std::int32_t jpiv;
};

TEST_F(Ma50FloTest, FirstPivotFollowsCostThresholdTiesAndDepth) {
    const std::vector<column> a = {{{1, 0.5f}, {2, 1.0f}}, {{2, 1.0f}, {3, 1.0f}}, {{2, 2.0f}, {3, 1.0f}}};
    const std::vector<first_pivot_case> cases = {
        {"lower cost beats larger ratio", 0.1f, 256, 1, 1},
        {"entry below u times maximum never chosen", 0.6f, 256, 3, 2},
        {"depth 1 stops after one column", 0.6f, 1, 2, 1},
        {"depth 0 acts as 1", 0.6f, 0, 2, 1},
        {"depth 2 reaches the second column", 0.6f, 2, 3, 2},
    };
    for (const first_pivot_case& c : cases) {
        lu::m_ma50flo.reset();
        lu::m_ma50flo.lu_max_search = c.depth;
        const result r = run(a, c.u);
        EXPECT_EQ(lu::m_ma50flo.pivs[0].ipiv[0], c.ipiv) << c.name;
        EXPECT_EQ(lu::m_ma50flo.pivs[0].jpiv[0], c.jpiv) << c.name;
        EXPECT_EQ(r.ip[static_cast<std::size_t>(c.ipiv - 1)], 1) << c.name;
        EXPECT_EQ(r.iq[0], c.jpiv) << c.name;
    }
}

// Two unit columns in chain 1 with cost 0 and ratio 1: the first met wins.
TEST_F(Ma50FloTest, EqualCostAndRatioTakesTheFirstColumnMet) {
    const result r = run({{{2, 1.0f}}, {{1, 1.0f}}}, 0.1f);
    EXPECT_EQ(r.iq, (ints{1, 2}));
    EXPECT_EQ(r.ip, (ints{2, 1}));
}

// c2 holds only exact zeros: it is examined after c1 gave a pivot and is
// found singular first (k = 1, no pivot before it); then c1 row 1 and c3
// row 2 are the sparse pivots.
TEST_F(Ma50FloTest, ZeroColumnIsSingular) {
    const result r = run({{{1, 1.0f}, {2, 1.0f}}, {{1, 0.0f}, {3, 0.0f}}, {{2, 1.0f}, {3, 1.0f}}}, 0.1f);
    EXPECT_EQ(r.nnum_sing, 1);
    EXPECT_EQ(r.np, 2);
    EXPECT_EQ(lu::m_ma50flo.singular_j, 2);
    EXPECT_EQ(lu::m_ma50flo.nto_sing, 0);
    const lu::pivot_save& s = lu::m_ma50flo.pivs[0];
    EXPECT_EQ(s.nselect, 2);
    EXPECT_EQ(s.jpiv[1], 1);
    EXPECT_EQ(s.ipiv[1], 1);
    EXPECT_EQ(s.jpiv[2], 3);
    EXPECT_EQ(s.ipiv[2], 2);
}

// An empty column sits in chain 0 and is singular without any division by
// its (zero) length.
TEST_F(Ma50FloTest, EmptyColumnIsSingular) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const result r = run({{{1, 1.0f}, {2, 1.0f}}, {}, {{2, 1.0f}, {3, 1.0f}}}, 0.1f);
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO));
    EXPECT_EQ(r.nnum_sing, 1);
    EXPECT_EQ(lu::m_ma50flo.singular_j, 2);
    EXPECT_EQ(lu::m_ma50flo.nto_sing, 0);
}

// With u = 0 an exact zero passes the threshold; it is still never a pivot.
// c1 = {1: 0, 2: 1}, c2 = {2: 1, 3: 1}, c3 = {2: 2, 3: 1}: the zero at row 1
// (cost 0) is passed over, c1 row 2 (cost 2) is beaten by c2 row 3 (cost 1).
TEST_F(Ma50FloTest, ExactZeroIsNeverAPivot) {
    std::feclearexcept(FE_ALL_EXCEPT);
    run({{{1, 0.0f}, {2, 1.0f}}, {{2, 1.0f}, {3, 1.0f}}, {{2, 2.0f}, {3, 1.0f}}}, 0.0f);
    EXPECT_EQ(lu::m_ma50flo.pivs[0].ipiv[0], 3);
    EXPECT_EQ(lu::m_ma50flo.pivs[0].jpiv[0], 2);
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO));
}

// find_piv_row_in_j over a column with fill (u = 0.1, cntl4 = 0; cost
// (row count - 1) x column count 3, column maximum 4 over both lists):
// - ratio 1 ends only the base list: base row 1 = 4 (rows count 3: cost 6,
//   ratio 1), then the fill's row 3 = 2 (count 1: cost 0) wins;
// - equal cost and ratio keep the first met: base row 1 = -4 and fill row 3
//   = 4, both rows of count 2 (cost 3, ratio 1): row 1, as the base list
//   comes first.
TEST_F(Ma50FloTest, PivotRowInAColumnWalksTheBaseListThenTheFill) {
    struct walk_case {
        const char* name;
        float base_row1;
        float fill_row3;
        ints row_counts;
        std::int32_t ipiv;
    };
    const std::vector<walk_case> cases = {{"ratio 1 ends the base list only", 4.0f, 2.0f, {3, 3, 1}, 3},
                                          {"the base list comes first", -4.0f, 4.0f, {2, 2, 2}, 1}};
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.name);
        ints base_rows = {1, 2};
        std::vector<float> base_values = {c.base_row1, 1.0f};
        ints fill_rows = {3};
        std::vector<float> fill_values = {c.fill_row3};
        std::vector<lu::ivec_p> rows(3);
        for (std::size_t i = 0; i < 3; ++i) rows[i].nelement = c.row_counts[i];
        std::vector<lu::ivec_p> cols(1);
        cols[0].ivec = base_rows;
        cols[0].vec_len = 2;
        cols[0].ivec_aug = fill_rows;
        cols[0].vec_len_aug = cols[0].nelement_aug = 1;
        cols[0].nelement = 3;
        std::vector<lu::rvec_p> vals(1);
        vals[0].rvec = base_values;
        vals[0].rvec_aug = fill_values;
        lu::ma50flo_types.used_row.assign(3, false);
        std::int32_t ipiv = -1;
        std::int32_t jpiv = -1;
        float maxent = -1.0f;
        lu::find_piv_row_in_j(1, rows, cols, vals, 0.0f, 0.1f, ipiv, jpiv, maxent);
        lu::ma50flo_types.used_row.clear();
        EXPECT_EQ(maxent, 4.0f);
        EXPECT_EQ(ipiv, c.ipiv);
        EXPECT_EQ(jpiv, 1);
    }
}

inline std::vector<std::string> terminal(const std::vector<std::string>& texts) {
    return run_capture::capture([&] {
               for (const std::string& t : texts) base::zv_to_out_1("t", 0, base::str(t));
           }).terminal;
}

TEST_F(Ma50FloTest, ReusedPivotsGiveTheSameOrderSilently) {
    run(h1(), 0.1f);
    lu::m_ma50flo.attempt_reuse = true;
    result r;
    const run_capture::Captured out = run_capture::capture([&] { r = run(h1(), 0.1f); });
    EXPECT_TRUE(out.terminal.empty());
    EXPECT_TRUE(lu::m_ma50flo.attempt_reuse);
    EXPECT_EQ(r.ip, (ints{2, 3, 1}));
    EXPECT_EQ(r.iq, (ints{3, 2, 1}));
}

// A saved pivot that fails: both messages, reuse off, the search takes over
// (c1 row 1: cost 1 and c3 row 3 is now below .1 of its column maximum).
TEST_F(Ma50FloTest, FailedReuseReportsAndSearches) {
    struct reuse_case {
        const char* name;
        std::int32_t saved_row;
        std::int32_t saved_col;
        std::vector<column> a;
        std::string reason;
        std::int32_t ipiv;
        std::int32_t jpiv;
    };
    std::vector<column> weak = h1();
    weak[2][1].second = 0.05f;
    const std::vector<reuse_case> cases = {
        {"stability", 3, 3, weak,
         "    The pivot elements stability of 0.05000 is less than ZVLUHarwellReuseU", 1, 1},
        {"entry gone", 1, 3, h1(), "    The pivot element is not part of the matrix anymore", 3, 3},
    };
    for (const reuse_case& c : cases) {
        lu::m_ma50flo.reset();
        lu::m_ma50flo.lu_reuse_u = 0.1f;
        lu::m_ma50flo.pivs.resize(1);
        lu::m_ma50flo.pivs[0] = {3, {c.saved_row, 1, 2}, {c.saved_col, 2, 1}};
        lu::m_ma50flo.attempt_reuse = true;
        const run_capture::Captured out = run_capture::capture([&] { run(c.a, 0.1f); });
        EXPECT_EQ(out.terminal, terminal({" Failed Reusing pivots in subblock 1 for pivot 1 out of 3", c.reason}))
            << c.name;
        EXPECT_FALSE(lu::m_ma50flo.attempt_reuse) << c.name;
        EXPECT_EQ(lu::m_ma50flo.pivs[0].ipiv[0], c.ipiv) << c.name;
        EXPECT_EQ(lu::m_ma50flo.pivs[0].jpiv[0], c.jpiv) << c.name;
    }
}

// Saved pivots for the first position only: it is reused, the rest searched
// with reuse still on.
TEST_F(Ma50FloTest, ShortSavedListIsContinuedBySearch) {
    lu::m_ma50flo.pivs.resize(1);
    lu::m_ma50flo.pivs[0] = {1, {3, 0, 0}, {3, 0, 0}};
    lu::m_ma50flo.attempt_reuse = true;
    const result r = run(h1(), 0.1f);
    EXPECT_TRUE(lu::m_ma50flo.attempt_reuse);
    EXPECT_EQ(r.ip, (ints{2, 3, 1}));
    EXPECT_EQ(r.iq, (ints{3, 2, 1}));
    EXPECT_EQ(lu::m_ma50flo.pivs[0].nselect, 3);
}


// Order n: c1..c(n-1) unit columns on the diagonal, cn full (n entries). The
// first pivot (1,1) leaves cn with n-1 live rows of n-1 remaining. n = 31: 30
// live rows, dense when 30/30 > eps_col (eps clamped to 0..1) unless no dense
// column is allowed; a dense cn takes position 31, row 31 is emptied to
// position 31 and the loop ends after 30 pivots, else cn is the 31st sparse
// pivot. n = 30: 29 live rows are never dense, whatever eps_col; cn is the
// 30th sparse pivot. Either way the order is the identity.
TEST_F(Ma50FloTest, FullColumnGoesToTheDensePart) {
    struct dense_case {
        const char* name;
        std::int32_t n;
        float eps;
        std::int32_t max_dense;
        std::int32_t np;
    };
    const std::vector<dense_case> cases = {
        {"30 live entries, default", 31, 0.05f, 45000, 30},
        {"30 live entries, no dense column allowed", 31, 0.05f, 0, 31},
        {"30 live entries, eps above 1 acts as 1", 31, 2.0f, 45000, 31},
        {"30 live entries, negative eps acts as 0", 31, -1.0f, 45000, 30},
        {"29 live entries, default", 30, 0.05f, 45000, 30},
        {"29 live entries, negative eps acts as 0", 30, -1.0f, 45000, 30},
    };
    for (const dense_case& c : cases) {
        std::vector<column> a(static_cast<std::size_t>(c.n));
        for (std::int32_t j = 1; j < c.n; ++j) a[static_cast<std::size_t>(j - 1)] = {{j, 1.0f}};
        for (std::int32_t i = 1; i <= c.n; ++i) a.back().emplace_back(i, 1.0f);
        ints order(static_cast<std::size_t>(c.n));
        for (std::int32_t k = 1; k <= c.n; ++k) order[static_cast<std::size_t>(k - 1)] = k;
        lu::m_ma50flo.reset();
        lu::m_ma50flo.lu_eps_col = c.eps;
        lu::m_ma50flo.lu_max_col_dense = c.max_dense;
        const result r = run(a, 0.1f);
        EXPECT_EQ(r.np, c.np) << c.name;
        EXPECT_EQ(r.ip, order) << c.name;
        EXPECT_EQ(r.iq, order) << c.name;
    }
}

// c1 = {1, 2}, c2 = {2, 3}, c3 = {1, 4}, c4 = {2, 4}, all values 1 (row
// counts 2, 3, 1, 2), its chains built for a single search: all four
// columns in chain 2.
struct chain_search {
    block_lists l{{{{1, 1.0f}, {2, 1.0f}}, {{2, 1.0f}, {3, 1.0f}}, {{1, 1.0f}, {4, 1.0f}}, {{2, 1.0f}, {4, 1.0f}}}};
    std::vector<lu::ilinked_list> nodes;
    std::vector<lu::ilinked_list_p> chains;

    chain_search() {
        lu::ma50flo_types.used_row.assign(4, false);
        lu::ma50flo_types.used_col.assign(4, false);
        lu::create_col_chains(l.rows, nodes, chains, l.cols, l.vals);
    }
    lu::pivot_search search() { return lu::find_best_pivot(l.rows, l.cols, l.vals, 4, 4, chains, 0.1f); }
    ints order() const {
        ints o;
        for (const lu::ilinked_list* p = chains[2].list; p != nullptr; p = p->next) o.push_back(p->val);
        return o;
    }
};

// The chain skip, on one search of chain 2 with row minima left from an
// earlier search: c2 5, c3 2, the others 0.
// maxc starts at 16/2; c1 gives (1, c1) with cost 1 and ratio 1, maxc = 2.
// c2 (5 > 2) is passed over and moved to the end, although its row 3 would
// cost 0; c3 (2 = maxc, ratio 1) is passed over in place; c4 is examined
// (row 2 costs 2, row 4 ties at cost 1 and ratio 1: the first one stays).
// Passed-over columns do not count towards the depth: depth 2 still examines
// c4. Depth 1 ends after c1 and leaves the chain as it was.
TEST_F(Ma50FloTest, ColumnsThatCannotWinArePassedOverAndMovedToTheEnd) {
    struct skip_case {
        const char* name;
        std::int32_t depth;
        ints order;      // chain 2 from its head after the search
        ints minc;       // stored row minima of c1..c4 after the search
        std::int32_t isearch;
    };
    const std::vector<skip_case> cases = {
        {"default depth", 256, {1, 3, 4, 2}, {2, 5, 2, 2}, 2},
        {"depth 2", 2, {1, 3, 4, 2}, {2, 5, 2, 2}, 2},
        {"depth 1", 1, {1, 2, 3, 4}, {2, 5, 2, 0}, 1},
    };
    for (const skip_case& c : cases) {
        lu::m_ma50flo.reset();
        lu::m_ma50flo.lu_max_search = c.depth;
        chain_search t;
        t.nodes[1].minc = 5;
        t.nodes[2].minc = 2;
        const lu::pivot_search s = t.search();
        EXPECT_EQ(s.ipiv, 1) << c.name;
        EXPECT_EQ(s.jpiv, 1) << c.name;
        EXPECT_EQ(s.isearch, c.isearch) << c.name;
        EXPECT_EQ(t.order(), c.order) << c.name;
        ASSERT_NE(t.chains[2].last, nullptr);
        EXPECT_EQ(t.chains[2].last->val, c.order.back()) << c.name;
        EXPECT_EQ(t.chains[2].minc, 2) << c.name;
        ints minc;
        for (const lu::ilinked_list& node : t.nodes) minc.push_back(node.minc);
        EXPECT_EQ(minc, c.minc) << c.name;
    }
}

// The same block, fresh nodes, but chain 2 carrying the estimate 5 from an
// earlier search. c1 row 1 (cost 1, ratio 1) becomes the pivot and the chain's
// minimum is now 2 <= 5: the search of the chain ends at once, although c2's
// row 3 (count 1) would cost 0. With the estimate 0 the walk goes on and
// takes (3, c2).
TEST_F(Ma50FloTest, RatioOneEndsTheChainWhenItsEstimateAllows) {
    for (const auto& [estimate, ipiv, jpiv] : {std::tuple{5, 1, 1}, std::tuple{0, 3, 2}}) {
        lu::m_ma50flo.reset();
        chain_search t;
        t.chains[2].minc = estimate;
        const lu::pivot_search s = t.search();
        EXPECT_EQ(s.ipiv, ipiv) << estimate;
        EXPECT_EQ(s.jpiv, jpiv) << estimate;
    }
}

// The same block with c1 and c2 parked at the head of chain 2 by an earlier
// search (stored minima 5 and 9). maxc starts at 8, above the run's smallest
// minimum, so the run is looked at node by node: c1 is examined and gives
// (1, c1) with maxc = 2, c2 (9 > 2) moves to the end and becomes the new run;
// c3 and c4 tie or cost more. Moving the old run whole would have met c3
// first and taken (1, c3).
TEST_F(Ma50FloTest, ParkedColumnsThatMayWinAreExamined) {
    chain_search t;
    t.nodes[0].minc = 5;
    t.nodes[1].minc = 9;
    lu::move_to_end(t.nodes[0], t.chains[2]);
    lu::move_to_end(t.nodes[1], t.chains[2]);
    lu::ilinked_list* const run[] = {&t.nodes[0], &t.nodes[1]};
    lu::park_tail(&t.nodes[0], run, t.chains[2]);
    lu::move_to_end(t.nodes[2], t.chains[2]);  // c3 and c4 move behind the run
    lu::move_to_end(t.nodes[3], t.chains[2]);
    const lu::pivot_search s = t.search();
    EXPECT_EQ(s.ipiv, 1);
    EXPECT_EQ(s.jpiv, 1);
    EXPECT_EQ(t.order(), (ints{1, 3, 4, 2}));
    EXPECT_EQ(t.chains[2].parked.count, 1);
    EXPECT_EQ(t.chains[2].parked.first, &t.nodes[1]);
    EXPECT_FALSE(t.nodes[0].parked);
}

// Random diagonally dominant blocks: sparse ones, denser larger ones (dense
// columns) and ones that may not send columns to the dense part (long fill
// lists, folded into the base lists): the order is a permutation of rows and columns,
// and each sparse pivot passes the threshold test against its column in the
// partly eliminated matrix (worked in double here, so a small tolerance).
TEST_F(Ma50FloTest, RandomBlocksGetPermutationsWithStablePivots) {
    std::uint32_t seed = 12345u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int trial = 0; trial < 40; ++trial) {
        const bool dense = trial >= 20;
        const bool all_sparse = trial >= 30;
        const std::int32_t n = dense ? 60 + static_cast<std::int32_t>(next() % 40)
                                     : 5 + static_cast<std::int32_t>(next() % 40);
        const std::uint32_t one_in = all_sparse ? 6u : dense ? 3u : 8u;
        std::vector<std::vector<double>> d(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
        std::vector<column> a(static_cast<std::size_t>(n));
        for (std::int32_t j = 0; j < n; ++j) {
            for (std::int32_t i = 0; i < n; ++i) {
                float v = 0.0f;
                if (i == j) {
                    v = 10.0f + static_cast<float>(next() % 5);
                } else if (next() % one_in == 0) {
                    v = static_cast<float>(static_cast<int>(next() % 7) - 3) / 4.0f;
                }
                if (i == j || v != 0.0f) {
                    a[static_cast<std::size_t>(j)].emplace_back(i + 1, v);
                    d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = v;
                }
            }
        }
        lu::m_ma50flo.reset();
        if (all_sparse) lu::m_ma50flo.lu_max_col_dense = 0;
        const float u = 0.1f;
        const result r = run(a, u);
        if (!dense || all_sparse) {
            ASSERT_EQ(r.np, n) << trial;
        }
        ASSERT_EQ(r.nnum_sing, 0) << trial;
        ints row_at(static_cast<std::size_t>(n), 0);
        std::vector<bool> col_seen(static_cast<std::size_t>(n), false);
        for (std::int32_t i = 1; i <= n; ++i) {
            const std::int32_t k = r.ip[static_cast<std::size_t>(i - 1)];
            ASSERT_TRUE(k >= 1 && k <= n && row_at[static_cast<std::size_t>(k - 1)] == 0) << trial;
            row_at[static_cast<std::size_t>(k - 1)] = i;
        }
        for (std::int32_t k = 1; k <= n; ++k) {
            const std::int32_t j = r.iq[static_cast<std::size_t>(k - 1)];
            ASSERT_TRUE(j >= 1 && j <= n && !col_seen[static_cast<std::size_t>(j - 1)]) << trial;
            col_seen[static_cast<std::size_t>(j - 1)] = true;
        }
        // eliminate in the chosen order
        std::vector<bool> done(static_cast<std::size_t>(n), false);
        for (std::int32_t k = 1; k <= r.np; ++k) {
            const auto pi = static_cast<std::size_t>(row_at[static_cast<std::size_t>(k - 1)] - 1);
            const auto pj = static_cast<std::size_t>(r.iq[static_cast<std::size_t>(k - 1)] - 1);
            double big = 0.0;
            for (std::size_t i = 0; i < d.size(); ++i) {
                if (!done[i]) big = std::max(big, std::fabs(d[i][pj]));
            }
            EXPECT_GE(std::fabs(d[pi][pj]), u * big * (1.0 - 1e-4)) << trial << " pivot " << k;
            for (std::size_t i = 0; i < d.size(); ++i) {
                if (done[i] || i == pi || d[i][pj] == 0.0) continue;
                const double f = d[i][pj] / d[pi][pj];
                for (std::size_t j = 0; j < d.size(); ++j) d[i][j] -= f * d[pi][j];
            }
            done[pi] = true;
        }
    }
}


// Matching the pivot column's rows against a column: base rows 2, 4, ..., 60
// with values 0; targets outside the base range, between base rows and on
// them, by the linear walk (5/30 > .1) and by binary search (2/30). The second
// form passes over targets that already have a position (row 6 here).
TEST_F(Ma50FloTest, IntersectListsMatchAndScale) {
    ints base;
    for (std::int32_t r = 2; r <= 60; r += 2) base.push_back(r);
    struct case_t {
        const char* name;
        bool second_form;
        ints target;
        ints preset;
        ints positions;
    };
    const std::vector<case_t> cases = {
        {"linear walk", false, {1, 4, 9, 20, 61}, {9, 9, 9, 9, 9}, {0, 2, 0, 10, 0}},
        {"binary search", false, {4, 20}, {9, 9}, {2, 10}},
        {"only unmatched targets", true, {4, 6, 20}, {0, 3, 0}, {2, 3, 10}},
        {"not found stays", true, {5, 21}, {0, 0}, {0, 0}},
    };
    for (const case_t& c : cases) {
        std::vector<float> rout(base.size(), 0.0f);
        std::vector<float> rin;
        for (const std::int32_t t : c.target) rin.push_back(static_cast<float>(t));
        ints pos = c.preset;
        const auto tar_size = static_cast<std::int32_t>(c.target.size());
        const auto bas_size = static_cast<std::int32_t>(base.size());
        if (c.second_form) {
            lu::intersect_lists_2_m(c.target, tar_size, base, bas_size, pos, rout, rin, -0.5f);
        } else {
            lu::intersect_lists_2_a(c.target, tar_size, base, bas_size, pos, rout, rin, -0.5f);
        }
        EXPECT_EQ(pos, c.positions) << c.name;
        std::vector<float> expect(base.size(), 0.0f);
        for (std::size_t i = 0; i < c.target.size(); ++i) {
            const bool matched_here = c.positions[i] > 0 && !(c.second_form && c.preset[i] > 0);
            if (matched_here) expect[static_cast<std::size_t>(c.positions[i] - 1)] = -0.5f * rin[i];
        }
        EXPECT_EQ(rout, expect) << c.name;
    }
}

// The search reads a column through its chain node: the node's record of the
// column (its base list and values, the stored lengths, the cached largest
// magnitude) must match the column's lists after the chains are made
// and after every elimination step. The block: c1 = {1: 2, 2: 1, 3: 1},
// c2 = {1: 1, 2: 3}, c3 = {1: 1, 3: 2}, c4 = {1: 1, 4: 1}; the pivot (1, 1)
// has multiplier -1/2 for c2, c3 and c4, which makes c2 = {2: 2.5, 3: -0.5},
// c3 = {2: -0.5, 3: 1.5}, c4 = {2: -0.5, 3: -0.5, 4: 1} (rows 2 and 3 fill
// in, the stale row 1 compacted away); the largest magnitudes of c2 and c3
// are then 2.5 and 1.5.
TEST_F(Ma50FloTest, ColumnRecordsOfTheChainNodesFollowTheirLists) {
    block_lists l({{{1, 2.0f}, {2, 1.0f}, {3, 1.0f}}, {{1, 1.0f}, {2, 3.0f}}, {{1, 1.0f}, {3, 2.0f}},
                   {{1, 1.0f}, {4, 1.0f}}});
    lu::ma50flo_types.used_row.assign(4, false);
    lu::ma50flo_types.used_col.assign(4, false);
    std::vector<lu::ilinked_list> nodes;
    std::vector<lu::ilinked_list_p> chains;
    lu::create_col_chains(l.rows, nodes, chains, l.cols, l.vals);
    const auto expect_in_step = [&](const char* when) {
        for (std::size_t c = 0; c < chains.size(); ++c) {
            for (const lu::ilinked_list* p = chains[c].list; p != nullptr; p = p->next) {
                const auto j = static_cast<std::size_t>(p->val - 1);
                ASSERT_EQ(p->len, l.cols[j].vec_len) << when << ", column " << p->val;
                const auto len = static_cast<std::size_t>(p->len);
                EXPECT_EQ(ints(p->list_rows(), p->list_rows() + len), ints(l.cols[j].ivec.first(len).begin(),
                                                                          l.cols[j].ivec.first(len).end()))
                    << when << ", column " << p->val;
                EXPECT_EQ(std::vector<float>(p->list_values(), p->list_values() + len),
                          std::vector<float>(l.vals[j].rvec.first(len).begin(), l.vals[j].rvec.first(len).end()))
                    << when << ", column " << p->val;
                EXPECT_EQ(p->len_aug, l.cols[j].vec_len_aug) << when << ", column " << p->val;
                EXPECT_EQ(p->max_known, l.vals[j].max_known) << when << ", column " << p->val;
                if (p->max_known) {
                    EXPECT_EQ(p->maxent, l.vals[j].maxent) << when << ", column " << p->val;
                }
            }
        }
    };
    expect_in_step("chains made");
    EXPECT_EQ(nodes[0].maxent, 2.0f);
    EXPECT_EQ(nodes[1].maxent, 3.0f);

    std::vector<float> fill_vec;
    ints ip(4, 0);
    ints iq(4, 0);
    std::int32_t ncol_dense = 0;
    std::int32_t nrow_dense = 0;
    lu::apply_pivot(1, 1, l.rows, l.cols, fill_vec, l.vals, 3, nodes, chains, ncol_dense, nrow_dense, 1.0f, ip, iq);
    expect_in_step("after the pivot");
    EXPECT_EQ(l.cols[1].vec_len, 2);
    EXPECT_EQ(l.cols[3].vec_len, 3);

    // a search caches the largest magnitudes it works out in the nodes and
    // the columns alike; it looks at c3 and c2, the columns of chain 2
    (void)lu::find_best_pivot(l.rows, l.cols, l.vals, 4, 4, chains, 0.1f);
    expect_in_step("after a search");
    const std::vector<float> largest = {2.5f, 1.5f};
    for (std::size_t j = 1; j < 3; ++j) {
        ASSERT_TRUE(nodes[j].max_known) << "column " << j + 1;
        EXPECT_EQ(nodes[j].maxent, largest[j - 1]) << "column " << j + 1;
    }
}

}  // namespace ma50_flo_test
