// Grouping of coordinate entries (MC20), in-place permutation (MC22), block
// triangular form (MC23) and the growth estimate (MC24).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sparse/ma28.h"

namespace {

using Triple = std::tuple<int, int, float>;  // row, column, value

TEST(Mc20a, GroupsEntriesInPlaceInCyclePlacementOrder) {
    struct Case {
        const char* name;
        std::vector<int> key;
        std::vector<float> a;
        int jdisp;
        int nc;
        std::vector<float> a_out;
        std::vector<int> jptr_out;
    };
    const Case cases[] = {
        // 10 starts a cycle through group 2's slots and brings 40 to slot 1
        {"mixed", {2, 1, 2, 1}, {10, 20, 30, 40}, 0, 2, {40, 20, 10, 30}, {1, 3}},
        {"already grouped", {1, 1, 2, 3}, {1, 2, 3, 4}, 0, 3, {1, 2, 3, 4}, {1, 3, 4}},
        {"one group, others empty", {2, 2, 2}, {5, 6, 7}, 0, 3, {5, 6, 7}, {1, 1, 4}},
        {"keys shifted by jdisp", {0, -1}, {1, 2}, 2, 2, {2, 1}, {1, 2}},
        {"no entries", {}, {}, 0, 2, {}, {1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<int> key = c.key;
        std::vector<float> a = c.a;
        std::vector<int> inum(a.size());
        for (size_t k = 0; k < inum.size(); ++k) inum[k] = static_cast<int>(100 + k);
        const std::vector<float> a_in = a;
        std::vector<int> jptr(static_cast<size_t>(c.nc), -5);
        sparse::mc20a(c.nc, static_cast<int>(a.size()), a, inum, jptr, key, c.jdisp);
        EXPECT_EQ(a, c.a_out) << c.name;
        EXPECT_EQ(jptr, c.jptr_out) << c.name;
        for (int k : key) EXPECT_EQ(k, -c.jdisp) << c.name;
        for (size_t k = 0; k < a.size(); ++k) {  // the companion moved with its value
            const auto from = std::find(a_in.begin(), a_in.end(), a[k]) - a_in.begin();
            EXPECT_EQ(inum[k], 100 + from) << c.name;
        }
    }
}

TEST(Mc22a, PermutesRowsAndRenumbersColumnsInPlace) {
    // rows: 1: (1,11) (3,13); 2: (2,22); 3: (1,31) (3,33)
    std::vector<int> icn{1, 3, 2, 1, 3};
    std::vector<float> a{11, 13, 22, 31, 33};
    std::vector<int> len{2, 1, 2};
    const std::vector<int> ip{-3, 1, 2};  // signs are ignored
    const std::vector<int> iq{2, -3, 1};  // column 2 to position 1, 3 to 2, 1 to 3
    std::vector<int> iw(6), iw1(5);
    sparse::mc22a(3, icn, a, 5, len, ip, iq, iw, iw1);
    EXPECT_EQ(icn, (std::vector<int>{3, 2, 3, 2, 1}));
    EXPECT_EQ(a, (std::vector<float>{31, 33, 11, 13, 22}));
    EXPECT_EQ(len, (std::vector<int>{2, 2, 1}));

    // identity: nothing changes; NZ = 0: nothing is touched
    std::vector<int> icn2 = icn, len2 = len;
    std::vector<float> a2 = a;
    const std::vector<int> id{1, 2, 3};
    sparse::mc22a(3, icn2, a2, 5, len2, id, id, iw, iw1);
    EXPECT_EQ(icn2, icn);
    EXPECT_EQ(a2, a);
    sparse::mc22a(3, icn2, a2, 0, len2, ip, iq, iw, iw1);
    EXPECT_EQ(len2, len);
}

TEST(Mc24a, GrowthIsLargestUTimesLargestLRowSum) {
    // row 1: pivot 2, U (2: 3); row 2: L (1: -0.5), pivot 4, U (3: -6);
    // row 3: L (1: 1) (2: 2), pivot 5
    const std::vector<int> icn{1, 2, 1, 2, 3, 1, 2, 3};
    const std::vector<float> a{2, 3, -0.5f, 4, -6, 1, 2, 5};
    const std::vector<int> lenr{2, 3, 3}, lenrl{0, 1, 2};
    std::vector<float> w(3, -1.0f);
    sparse::mc24a(3, icn, a, 8, lenr, lenrl, w);
    EXPECT_EQ(w, (std::vector<float>{18.0f, 3.0f, 6.0f}));

    // no L entries (upper triangular): no growth
    const std::vector<int> lenrl0{0, 0, 0};
    const std::vector<int> icnu{1, 2, 2, 3, 3};
    const std::vector<float> au{2, 3, 4, -6, 5};
    const std::vector<int> lenru{2, 2, 1};
    sparse::mc24a(3, icnu, au, 5, lenru, lenrl0, w);
    EXPECT_EQ(w[0], 0.0f);
}

// ---------------------------------------------------------------------------
// mc23ax

struct Btf {
    int n;
    std::vector<int> icn, lenr, idisp, ip, iq, lenoff, iw, iw1;
    std::vector<float> a;
    std::string out;
};

// Stores the triples by rows (in their given order within a row), runs mc23ax.
Btf run_mc23(int n, const std::vector<Triple>& t, int licn) {
    Btf b;
    b.n = n;
    b.icn.assign(static_cast<size_t>(licn), 0);
    b.a.assign(static_cast<size_t>(licn), 0.0f);
    b.lenr.assign(static_cast<size_t>(n), 0);
    size_t p = 0;
    for (int r = 1; r <= n; ++r) {
        for (const auto& [i, j, v] : t) {
            if (i != r) continue;
            b.icn[p] = j;
            b.a[p] = v;
            ++p;
            ++b.lenr[static_cast<size_t>(r - 1)];
        }
    }
    b.idisp.assign(2, 0);
    b.ip.assign(static_cast<size_t>(n), 0);
    b.iq.assign(static_cast<size_t>(n), 0);
    b.lenoff.assign(static_cast<size_t>(n), 0);
    b.iw.assign(static_cast<size_t>(5 * n), 0);
    b.iw1.assign(static_cast<size_t>(2 * n), 0);
    std::string errmes;
    testing::internal::CaptureStdout();
    sparse::mc23ax(n, b.icn, b.a, licn, b.lenr, b.idisp, b.ip, b.iq, b.lenoff, b.iw, b.iw1, errmes);
    b.out = testing::internal::GetCapturedStdout();
    return b;
}

// The entries that the block triangular layout describes, in input numbering.
std::multiset<Triple> entries_of(const Btf& b) {
    std::multiset<Triple> s;
    const int n = b.n;
    // off-diagonal part: grouped by input row in input order
    if (b.lenoff[0] >= 0) {
        size_t p = 0;
        for (int r = 1; r <= n; ++r) {
            for (int k = 0; k < b.lenoff[static_cast<size_t>(r - 1)]; ++k, ++p) {
                s.insert({r, b.icn[p], b.a[p]});
            }
        }
        EXPECT_EQ(static_cast<int>(p) + 1, b.idisp[0]);
    }
    // diagonal blocks: permuted rows in order, permuted columns
    size_t p = static_cast<size_t>(b.idisp[1] - 1);
    for (int i = 1; i <= n; ++i) {
        const int r = std::abs(b.ip[static_cast<size_t>(i - 1)]);
        for (int k = 0; k < b.lenr[static_cast<size_t>(i - 1)]; ++k, ++p) {
            s.insert({r, std::abs(b.iq[static_cast<size_t>(b.icn[p] - 1)]), b.a[p]});
        }
    }
    EXPECT_EQ(p, b.icn.size());
    return s;
}

TEST(Mc23ax, IrreducibleMatrixIsOneBlockPackedAtTheEnd) {
    // tridiagonal: rows and columns all reach each other
    const std::vector<Triple> t{{1, 2, 1}, {1, 1, 2}, {2, 1, 3}, {2, 3, 4},
                                {2, 2, 5}, {3, 3, 6}, {3, 2, 7}};
    const Btf b = run_mc23(3, t, 10);
    EXPECT_EQ(b.idisp, (std::vector<int>{1, 4}));
    EXPECT_EQ(b.ip, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b.iq, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b.lenoff[0], -1);
    EXPECT_EQ(b.lenr, (std::vector<int>{2, 3, 2}));
    EXPECT_EQ(sparse::mc23b.num, 1);
    EXPECT_EQ(sparse::mc23b.large, 3);
    EXPECT_EQ(sparse::mc23b.numnz, 3);
    EXPECT_EQ(std::vector<int>(b.icn.begin() + 3, b.icn.end()), (std::vector<int>{2, 1, 1, 3, 2, 3, 2}));
    EXPECT_EQ(entries_of(b), std::multiset<Triple>(t.begin(), t.end()));
}

TEST(Mc23ax, LowerTriangularMatrixGivesBlocksOfOrderOne) {
    const std::vector<Triple> t{{1, 1, 1}, {2, 1, 2}, {2, 2, 3}, {3, 2, 4}, {3, 3, 5}, {3, 1, 6}};
    const Btf b = run_mc23(3, t, 12);
    EXPECT_EQ(sparse::mc23b.num, 3);
    EXPECT_EQ(sparse::mc23b.large, 1);
    EXPECT_EQ(b.lenr, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(b.idisp, (std::vector<int>{4, 10}));  // 3 off-diagonal entries in front
    EXPECT_LT(b.ip[0], 0);
    EXPECT_LT(b.ip[1], 0);
    EXPECT_GT(b.ip[2], 0);  // the last block carries no mark
    EXPECT_EQ(entries_of(b), std::multiset<Triple>(t.begin(), t.end()));
}

TEST(Mc23ax, BlocksOfAReducibleMatrixAndTheRoomTheyNeed) {
    // a 2x2 block {1,3} after a 1x1 block {2}, coupled by the entry (3, 2)
    const std::vector<Triple> t{{1, 3, 1}, {1, 1, 2}, {2, 2, 3}, {3, 1, 4}, {3, 3, 6}, {3, 2, 5}};
    const Btf b = run_mc23(3, t, 12);
    EXPECT_EQ(sparse::mc23b.num, 2);
    EXPECT_EQ(sparse::mc23b.large, 2);
    EXPECT_EQ(b.idisp[0], 2);  // one off-diagonal entry: (3, 2)
    EXPECT_EQ(entries_of(b), std::multiset<Triple>(t.begin(), t.end()));

    // with no spare position there is no room to separate the first row
    const Btf tight = run_mc23(3, t, 6);
    EXPECT_EQ(tight.idisp[0], -2);
    EXPECT_NE(tight.out.find("Error return from MC23A since   LICN NOT BIG ENOUGH INCREASE BY      3\n"),
              std::string::npos)
        << tight.out;
}

TEST(Mc23ax, StructurallySingularMatrixFailsOnlyWithAbort) {
    // column 3 is empty
    const std::vector<Triple> t{{1, 1, 1}, {2, 1, 2}, {2, 2, 3}, {3, 2, 4}};
    sparse::bdmc23();
    const Btf carried = run_mc23(3, t, 10);
    EXPECT_EQ(sparse::mc23b.numnz, 2);
    EXPECT_GE(carried.idisp[0], 1);
    EXPECT_EQ(entries_of(carried), std::multiset<Triple>(t.begin(), t.end()));

    sparse::mc23b.abort = true;
    const Btf stopped = run_mc23(3, t, 10);
    sparse::bdmc23();
    EXPECT_EQ(stopped.idisp[0], -1);
    EXPECT_EQ(sparse::mc23b.numnz, 2);
    EXPECT_NE(stopped.out.find("Error return from MC23A since   MATRIX IS STRUCTURALLY SINGULAR, RANK =      2\n"),
              std::string::npos)
        << stopped.out;
}

}  // namespace
