// Maximum matching of a sparsity pattern: the matchings the order rules pick on
// hand-traced patterns, the size of the matching against a plain augmenting-path
// count, a chain far deeper than the call stack, and the stops.
#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../base/stop_capture.h"
#include "lu/graphgenbp.h"
#include "lu/mc21a_interface.h"

namespace mc21a_interface_test {

// A pattern as one list of column numbers per row, and its row-by-row arrays.
using rows_t = std::vector<std::vector<int>>;

struct row_form {
    int n = 0;
    std::vector<int> icn;
    std::vector<int> ip;
    std::vector<int> lenr;
};

row_form to_row_form(const rows_t& rows) {
    row_form f;
    f.n = static_cast<int>(rows.size());
    for (const auto& r : rows) {
        f.ip.push_back(static_cast<int>(f.icn.size()) + 1);
        f.lenr.push_back(-99);  // never read
        f.icn.insert(f.icn.end(), r.begin(), r.end());
    }
    return f;
}

struct result {
    std::vector<int> iperm;
    int numnz = -1;
};

constexpr int untouched = -7;

result match(const rows_t& rows) {
    const row_form f = to_row_form(rows);
    result r;
    r.iperm.assign(rows.size(), untouched);
    lu::mc21a_interface(f.n, f.icn, static_cast<int>(f.icn.size()), f.ip, f.lenr, r.iperm, r.numnz);
    return r;
}

// Size of a maximum matching by one augmenting-path search per row.
int reference_rank(const rows_t& rows) {
    const int n = static_cast<int>(rows.size());
    std::vector<int> row_of_col(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> seen(static_cast<std::size_t>(n) + 1, 0);
    std::function<bool(int, int)> augment = [&](int r, int stamp) {
        for (const int c : rows[static_cast<std::size_t>(r - 1)]) {
            if (seen[c] == stamp) {
                continue;
            }
            seen[c] = stamp;
            if (row_of_col[c] == 0 || augment(row_of_col[c], stamp)) {
                row_of_col[c] = r;
                return true;
            }
        }
        return false;
    };
    int rank = 0;
    for (int r = 1; r <= n; ++r) {
        rank += augment(r, r) ? 1 : 0;
    }
    return rank;
}

struct fixture_case {
    const char* what;
    rows_t rows;
    std::vector<int> iperm;
    int numnz;
};

TEST(Mc21aInterface, HandTracedPatternsGiveTheMatchingOfTheOrderRules) {
    const int u = untouched;
    const std::vector<fixture_case> cases = {
        {"diagonal: all matched greedily", {{1}, {2}, {3}, {4}}, {1, 2, 3, 4}, 4},
        {"empty row stays free, its column keeps its value", {{1}, {}, {3}}, {1, u, 3}, 2},
        {"two rows on one column: the first wins", {{1}, {1}}, {1, u}, 1},
        {"no entries at all", {{}, {}}, {u, u}, 0},
        // greedy: r1-c1, then r2 (degree now 1) - c3, r3 left free; one
        // bottom-up step reaches c1 from r3 and c2 through r1 in the same sweep
        {"greedy miss mended by a bottom-up step", {{1, 2}, {1, 3}, {1, 3}}, {3, 1, 2}, 3},
        // same with two rows of one column: a top-down step from r3 reaches
        // r1 and r2, then a bottom-up step finds c2 through r1
        {"greedy miss mended top-down then bottom-up", {{1, 2}, {1, 3}, {1, 3}, {4}, {5}}, {3, 1, 2, 4, 5}, 5},
        // the degree-1 row r3 takes c2 first; r1 (degree now 1) follows with
        // c1 and r2 is left free (rows in plain order would match r1-c1, r2-c2)
        {"degree-1 rows first", {{1, 2}, {1, 2}, {2}}, {1, 3, u}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const result r = match(c.rows);
        EXPECT_EQ(r.numnz, c.numnz);
        EXPECT_EQ(r.iperm, c.iperm);
    }
}

TEST(Mc21aInterface, GreedyStartLeavesTheRowItCannotPlace) {
    // rows {c1,c2}, {c1,c3}, {c1,c3}: vertices 1..3 rows, 4..6 columns
    lu::graph g;
    g.nrows = 3;
    g.n = 6;
    g.m = 12;
    g.vtx_pointer = {0, 1, 3, 5, 7, 10, 11, 13};
    g.endv = {0, 4, 5, 4, 6, 4, 6, 1, 2, 3, 1, 2, 3};
    std::vector<int> unmatchedu;
    std::vector<int> mate;
    EXPECT_EQ(lu::karpsipserinits(g, unmatchedu, mate), 1);
    EXPECT_EQ(unmatchedu, (std::vector<int>{3}));
    EXPECT_EQ(mate, (std::vector<int>{0, 4, 6, 0, 1, 0, 2}));

    std::vector<int> final_mate;
    int matched = 0;
    lu::ms_bfs_graft(g, mate, final_mate, matched);
    EXPECT_EQ(matched, 3);
    EXPECT_EQ(final_mate, (std::vector<int>{0, 5, 6, 4, 3, 1, 2}));
}

// The graph of a pattern given as column lists per row: vertices 1..N rows,
// N+j column j; a row's neighbours in the order of its entries, a column's
// rows ascending.
lu::graph graph_of(const rows_t& rows) {
    const int n = static_cast<int>(rows.size());
    lu::graph g;
    g.nrows = n;
    g.n = 2 * n;
    std::vector<std::vector<int>> adj(static_cast<std::size_t>(2 * n) + 1);
    for (int r = 1; r <= n; ++r) {
        for (const int c : rows[static_cast<std::size_t>(r - 1)]) {
            adj[static_cast<std::size_t>(r)].push_back(n + c);
            adj[static_cast<std::size_t>(n + c)].push_back(r);
        }
    }
    g.vtx_pointer.assign(static_cast<std::size_t>(2 * n) + 2, 0);
    g.endv.assign(1, 0);
    g.vtx_pointer[1] = 1;
    for (int v = 1; v <= 2 * n; ++v) {
        const auto& a = adj[static_cast<std::size_t>(v)];
        g.endv.insert(g.endv.end(), a.begin(), a.end());
        g.vtx_pointer[static_cast<std::size_t>(v) + 1] = g.vtx_pointer[static_cast<std::size_t>(v)] +
                                                         static_cast<int>(a.size());
    }
    g.m = static_cast<int>(g.endv.size()) - 1;
    return g;
}

// r1 {c2, c3}, r2 {c1, c2}, r3 {c1}: the degree-1 row r3 takes c1; on the way
// r2's degree falls to 1 and r2 takes c2 at once, which brings r1 to degree 1
// and it takes c3. Nothing is left for the searches.
TEST(Mc21aInterface, GreedyStartFollowsRowsWhoseDegreeFallsToOne) {
    const lu::graph g = graph_of({{2, 3}, {1, 2}, {1}});
    std::vector<int> unmatchedu{-1};
    std::vector<int> mate;
    EXPECT_EQ(lu::karpsipserinits(g, unmatchedu, mate), 0);
    EXPECT_TRUE(unmatchedu.empty());
    EXPECT_EQ(mate, (std::vector<int>{0, 6, 5, 4, 3, 2, 1}));
}

// The searches from a given start matching, traced by hand.
// Bottom-up (frontier 1 > 3/5): r1 {c1, c3}, r2 {c2, c3}, r3 {c1, c2}, start
// r1-c1, r2-c2. The sweep over c1, c2, c3 puts c1 and c2 in r3's tree (their
// mates r1, r2 with it); c3 looks at its rows from the last: r2, which joined
// the tree earlier in the same sweep, is its parent. Flip: r2-c3, r3-c2.
// Top-down (frontier 2 of 20 unvisited): r1 {c1, c19, c20}, ri {ci} for i =
// 2..18, r19 {c1}, r20 {c2}, start ri-ci for i = 1..18. r19 reaches r1
// through c1, r20 reaches r2 through c2; r1 then meets the free c19 and
// passes over c20. Flip: r1-c19, r19-c1; r20 finds nothing in the next phase.
// Grafting: r1 {c1, c2}, r2 {c1, c2}, r3 {c1, c3}, start r2-c2. Phase 1
// (bottom-up): c1 goes to r3's tree and is free: its leaf; c2 goes to r1's
// tree (r2 with it); c3 finds no tree without a leaf. Flip r3-c1. Samples:
// row 1 is in a tree without a leaf (1 active), c1 in one with a leaf (1
// renewable): 1/5 <= 1, so graft: c1 looks at its rows from the last, r3 is
// in a finished tree, r2 in r1's: c1 joins it with its mate r3, the new
// frontier. Phase 2: c3 joins through r3 and is free. Flip c3-r3, c1-r2,
// c2-r1. (Starting the trees again would give r1-c1, r3-c3.)
TEST(Mc21aInterface, SearchesFromAGivenMatchingFollowTheOrderRules) {
    struct search_case {
        const char* what;
        rows_t rows;
        std::vector<std::pair<int, int>> start;  // (row, column)
        std::vector<int> column_of_row;           // 0: free
    };
    rows_t long_rows(20);
    long_rows[0] = {1, 19, 20};
    for (int i = 2; i <= 18; ++i) long_rows[static_cast<std::size_t>(i - 1)] = {i};
    long_rows[18] = {1};
    long_rows[19] = {2};
    std::vector<std::pair<int, int>> long_start;
    for (int i = 1; i <= 18; ++i) long_start.emplace_back(i, i);
    std::vector<int> long_result{19};
    for (int i = 2; i <= 18; ++i) long_result.push_back(i);
    long_result.push_back(1);
    long_result.push_back(0);
    const std::vector<search_case> cases = {
        {"bottom-up sweep, rows looked at from the last", {{1, 3}, {2, 3}, {1, 2}}, {{1, 1}, {2, 2}}, {1, 3, 2}},
        {"top-down step stops at the first free column", long_rows, long_start, long_result},
        {"finished trees grafted onto the growing one", {{1, 2}, {1, 2}, {1, 3}}, {{2, 2}}, {2, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const lu::graph g = graph_of(c.rows);
        const int n = g.nrows;
        std::vector<int> matei(static_cast<std::size_t>(2 * n) + 1, 0);
        for (const auto& [r, col] : c.start) {
            matei[static_cast<std::size_t>(r)] = n + col;
            matei[static_cast<std::size_t>(n + col)] = r;
        }
        std::vector<int> mate;
        int matched = -1;
        lu::ms_bfs_graft(g, matei, mate, matched);
        std::vector<int> column_of_row;
        int expect_matched = 0;
        for (int r = 1; r <= n; ++r) {
            const int v = mate[static_cast<std::size_t>(r)];
            column_of_row.push_back(v == 0 ? 0 : v - n);
            if (v != 0) {
                EXPECT_EQ(mate[static_cast<std::size_t>(v)], r);
            }
            expect_matched += c.column_of_row[static_cast<std::size_t>(r - 1)] != 0 ? 1 : 0;
        }
        EXPECT_EQ(column_of_row, c.column_of_row);
        EXPECT_EQ(matched, expect_matched);
    }
}

TEST(Mc21aInterface, LongChainOfDegreeTwoRowsIsMatchedWithoutDeepCalls) {
    // row i has columns i and i+1, the last row column n only: the greedy
    // start follows the whole chain from the last row back to the first
    const int n = 1000000;
    row_form f;
    f.n = n;
    for (int i = 1; i <= n; ++i) {
        f.ip.push_back(static_cast<int>(f.icn.size()) + 1);
        f.icn.push_back(i);
        if (i < n) {
            f.icn.push_back(i + 1);
        }
    }
    f.lenr.assign(static_cast<std::size_t>(n), 0);
    std::vector<int> iperm(static_cast<std::size_t>(n), 0);
    int numnz = 0;
    lu::mc21a_interface(n, f.icn, static_cast<int>(f.icn.size()), f.ip, f.lenr, iperm, numnz);
    EXPECT_EQ(numnz, n);
    int identity = 0;
    for (int j = 1; j <= n; ++j) {
        identity += iperm[static_cast<std::size_t>(j - 1)] == j ? 1 : 0;
    }
    EXPECT_EQ(identity, n);
}

TEST(Mc21aInterface, RandomPatternsGetAMaximumMatchingOfTheirEntries) {
    std::mt19937 rng(2212);
    for (int trial = 0; trial < 200; ++trial) {
        // sizes past the 100-vertex samples of the grafting decision; few
        // entries per row, so that many patterns are singular and the greedy
        // start leaves work for the searches
        const int n = 1 + static_cast<int>(rng() % (trial < 150 ? 40 : 700));
        const int per_row = 1 + static_cast<int>(rng() % 3);
        rows_t rows(static_cast<std::size_t>(n));
        for (auto& r : rows) {
            const int count = static_cast<int>(rng() % static_cast<unsigned>(per_row + 1));
            for (int k = 0; k < count; ++k) {
                const int c = 1 + static_cast<int>(rng() % static_cast<unsigned>(n));
                if (std::find(r.begin(), r.end(), c) == r.end()) {
                    r.push_back(c);
                }
            }
        }
        SCOPED_TRACE("trial " + std::to_string(trial));
        const result r = match(rows);
        ASSERT_EQ(r.numnz, reference_rank(rows));
        // every written entry is an entry of the pattern, no row twice
        std::vector<int> used(static_cast<std::size_t>(n) + 1, 0);
        int written = 0;
        for (int j = 1; j <= n; ++j) {
            const int i = r.iperm[static_cast<std::size_t>(j - 1)];
            if (i == untouched) {
                continue;
            }
            ++written;
            ASSERT_TRUE(i >= 1 && i <= n);
            const auto& row = rows[static_cast<std::size_t>(i - 1)];
            ASSERT_NE(std::find(row.begin(), row.end(), j), row.end());
            ASSERT_EQ(used[i]++, 0);
        }
        EXPECT_EQ(written, r.numnz);
    }
}

TEST(Mc21aInterface, SizesBeyondFourByteIntegersStopTheRun) {
    const std::vector<int> icn{1};
    const std::vector<int> ip{1};
    std::vector<int> iperm{0};
    int numnz = 0;
    const auto stop = stop_capture::stop_of(
        [&] { lu::mc21a_interface(1, icn, INT_MAX / 2 + 1, ip, ip, iperm, numnz); });
    EXPECT_EQ(stop.exit_code, 1);
    EXPECT_EQ(stop.message, "E-Insufficient memory for the graph of the matching");
    EXPECT_NE(stop.out.find("its size is too large to be held."), std::string::npos) << stop.out;
    EXPECT_NE(stop.out.find("Integer overflow when calculating the amount of memory to allocate"), std::string::npos)
        << stop.out;
    EXPECT_NE(stop.out.find("(ERROR RETURN FROM ROUTINE:MC21A_INTERFACE)"), std::string::npos);
}

TEST(Mc21aInterface, PatternOutOfItsLayoutIsAProgramError) {
    struct bad_case {
        const char* what;
        std::vector<int> icn;
        std::vector<int> ip;
    };
    const std::vector<bad_case> cases = {
        {"column number 0", {1, 0}, {1, 2}},
        {"column number beyond n", {1, 3}, {1, 2}},
        {"row starts out of order", {1, 2}, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> iperm{0, 0};
        int numnz = 0;
        const auto stop = stop_capture::stop_of(
            [&] { lu::mc21a_interface(2, c.icn, 2, c.ip, c.ip, iperm, numnz); });
        EXPECT_EQ(stop.exit_code, 4);
        EXPECT_EQ(iperm, (std::vector<int>{0, 0}));
    }
}

}  // namespace mc21a_interface_test
