// The MA50 kernels on their own: the analysis kernel's edge cases and the
// three dense factorisations.
#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "sparse/ma48.h"

namespace {

// One block by columns for ma50a, with its work arrays.
struct Block {
    int m, n;
    std::vector<std::vector<std::pair<int, float>>> cols;  // (row, value) per column
    sparse::ma50_cntl cntl5;
    sparse::ma50_icntl icntl5;
    sparse::ma50_info info5;
    float rinfo5 = 0;
    int np = -1;
    std::vector<int> ip, iq;

    Block(int m_, int n_) : m(m_), n(n_), cols(static_cast<std::size_t>(n_)) {
        cntl5(1) = 0.4f;
        cntl5(2) = 0.1f;
        icntl5(4) = 3;
    }
    void add(int i, int j, float v) { cols[j - 1].push_back({i, v}); }
    void analyse(int la_extra = 100) {
        std::vector<float> a;
        std::vector<int> irn;
        iq.assign(static_cast<std::size_t>(n), 0);
        for (int j = 0; j < n; ++j) {
            iq[j] = static_cast<int>(a.size()) + 1;
            for (auto [i, v] : cols[j]) {
                irn.push_back(i);
                a.push_back(v);
            }
        }
        const int ne = static_cast<int>(a.size());
        const int la = ne + la_extra;
        a.resize(la);
        irn.resize(la);
        std::vector<int> jcn(la), r1(m), r2(m), r3(m), r4(m), r5(m), c1(n), c2(n), c3(n), c4(n);
        if (ip.size() != static_cast<std::size_t>(m)) ip.assign(static_cast<std::size_t>(m), 0);
        sparse::ma50a(m, n, ne, la, a, irn, jcn, iq, cntl5, icntl5, ip, np, r1, r2, r3, r4, r5, c1, c2, c3, c4,
                      info5, rinfo5);
    }
};

Block full3() {
    Block b(3, 3);
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) b.add(i, j, static_cast<float>(i == j ? 4 : 1));
    return b;
}

TEST(Ma50Analysis, DenseBlockGoesStraightToDenseProcessing) {
    Block b = full3();
    b.analyse();
    EXPECT_EQ(b.info5(1), 0);
    EXPECT_EQ(b.np, 0);
    EXPECT_EQ(b.info5(7), 3);
    EXPECT_EQ(b.info5(5), 3);
    EXPECT_FLOAT_EQ(b.rinfo5, 16.0f);  // (3 + 8) + (2 + 2) + 1
    EXPECT_EQ(b.info5(4), 2 + 0 + 6 + 9);
    // A density switch of zero or less switches before the first pivot.
    Block s(3, 3);
    s.add(1, 1, 1);
    s.add(2, 2, 1);
    s.add(3, 3, 1);
    s.cntl5(1) = 0.0f;
    s.analyse();
    EXPECT_EQ(s.np, 0);
    // At 0.4 one pivot leaves a 2x2 diagonal, already dense enough.
    s.cntl5(1) = 0.4f;
    s.analyse();
    EXPECT_EQ(s.np, 1);
    EXPECT_EQ(s.info5(7), 2);
    // At 1 only the last 1x1 is dense.
    s.cntl5(1) = 1.0f;
    s.analyse();
    EXPECT_EQ(s.np, 2);
    EXPECT_EQ(s.info5(7), 1);
}

TEST(Ma50Analysis, FlagsAndOrderings) {
    // A duplicated entry.
    Block d(2, 2);
    d.add(1, 1, 1);
    d.add(2, 1, 1);
    d.add(1, 1, 2);
    d.add(2, 2, 1);
    d.analyse();
    EXPECT_EQ(d.info5(1), -4);
    // A column of zeros: ordered without a pivot, rank deficient.
    Block z(3, 3);
    z.add(1, 1, 2);
    z.add(2, 2, 0);
    z.add(3, 2, 0);
    z.add(3, 3, 5);
    z.cntl5(1) = 1.0f;
    z.analyse();
    EXPECT_EQ(z.info5(1), 1);
    EXPECT_EQ(z.info5(5), 2);
    // Diagonal pivoting with diagonals far below their column maxima.
    Block g(3, 3);
    g.add(1, 1, 1e-3f);
    g.add(2, 1, 1);
    g.add(2, 2, 1e-3f);
    g.add(3, 2, 1);
    g.add(3, 3, 1e-3f);
    g.add(1, 3, 1);
    g.icntl5(7) = 1;
    g.cntl5(1) = 1.0f;
    g.analyse();
    EXPECT_EQ(g.info5(1), 2);
    EXPECT_EQ(g.np, 0);
    // Empty rows take the last positions, the highest index last.
    Block e(4, 2);
    e.add(1, 1, 1);
    e.add(3, 2, 1);
    e.cntl5(1) = 1.0f;
    e.analyse();
    EXPECT_EQ(e.ip[3], 4);
    EXPECT_EQ(e.ip[1], 3);
    EXPECT_EQ(e.info5(1), 0);
    // ICNTL5(6) = 2 keeps the last two columns last.
    Block l(4, 4);
    for (int j = 1; j <= 4; ++j) {
        l.add(j, j, 1.0f);
        if (j > 1) l.add(1, j, 0.5f);
        if (j < 4) l.add(4, j, 0.25f);
    }
    l.cntl5(1) = 1.0f;
    l.icntl5(6) = 2;
    l.analyse();
    EXPECT_EQ((std::set<int>{l.iq[2], l.iq[3]}), (std::set<int>{3, 4}));
}

TEST(Ma50Analysis, ShortStorageCompressesThenFails) {
    // About half of an 8x8 matrix: every pivot makes fill.
    Block b(8, 8);
    for (int j = 1; j <= 8; ++j)
        for (int i = 1; i <= 8; ++i)
            if (i == j || (i * 3 + j * 5) % 7 < 3) b.add(i, j, i == j ? 10.0f : 1.0f);
    b.cntl5(1) = 1.0f;
    b.analyse(0);
    EXPECT_EQ(b.info5(1), -3);
    EXPECT_GT(b.info5(2), 0);  // a compression was tried first
    EXPECT_GT(b.info5(3), static_cast<int>(0));
    const int need = b.info5(3);
    b.analyse(need);  // generous room
    EXPECT_GE(b.info5(1), 0);
}

// A 7x5 block whose third column is the sum of the first two.
std::vector<float> dependent_block() {
    std::mt19937 g(5);
    std::uniform_real_distribution<float> v(-1.0f, 1.0f);
    std::vector<float> a(35);
    for (auto& x : a) x = v(g);
    for (int i = 0; i < 7; ++i) a[2 * 7 + i] = a[i] + a[7 + i];
    return a;
}

TEST(Ma50Dense, ThreeKernelsAgree) {
    const std::vector<float> a0 = dependent_block();
    struct Run {
        std::vector<float> a;
        std::vector<int> ipiv;
        int rank = -1;
    };
    auto run = [&](int kind, int nb) {
        Run r{a0, std::vector<int>(5, 0), -1};
        if (kind == 0) sparse::ma50e(7, 5, r.a, 7, 1e-4f, r.ipiv, r.rank);
        if (kind == 1) sparse::ma50f(7, 5, r.a, 7, 1e-4f, r.ipiv, r.rank);
        if (kind == 2) sparse::ma50g(7, 5, r.a, 7, nb, 1e-4f, r.ipiv, r.rank);
        return r;
    };
    const Run e = run(0, 0);
    EXPECT_EQ(e.rank, 4);
    EXPECT_EQ(e.ipiv[4], -3);  // the dependent column ends last
    for (const Run& r : {run(1, 0), run(2, 2), run(2, 3), run(2, 128)}) {
        EXPECT_EQ(r.rank, 4);
        EXPECT_EQ(r.ipiv, e.ipiv);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 7; ++i) EXPECT_NEAR(r.a[j * 7 + i], e.a[j * 7 + i], 1e-5f) << i << "," << j;
    }
    // The factors reproduce the permuted matrix: L U = P A Q on the leading
    // columns.
    std::vector<float> pa = a0;
    std::vector<int> cols{1, 2, 3, 4, 5};
    for (int k = 5; k >= 5; --k)  // the one column exchange
        if (e.ipiv[k - 1] < 0) std::swap(cols[-e.ipiv[k - 1] - 1], cols[k - 1]);
    for (int k = 1; k <= 4; ++k)
        for (int c = 0; c < 5; ++c) std::swap(pa[c * 7 + k - 1], pa[c * 7 + e.ipiv[k - 1] - 1]);
    for (int j = 1; j <= 4; ++j) {
        for (int i = 1; i <= 7; ++i) {
            double s = 0.0;
            for (int k = 1; k <= std::min({i, j, 4}); ++k) {
                const double l = k == i ? 1.0 : e.a[(k - 1) * 7 + i - 1];
                const double u = e.a[(j - 1) * 7 + k - 1];
                s += l * u;
            }
            EXPECT_NEAR(s, pa[(cols[j - 1] - 1) * 7 + i - 1], 1e-5) << i << "," << j;
        }
    }
}

TEST(Ma50Dense, SolveWithRankZeroGivesZeros) {
    std::vector<float> a{1, 2, 3, 4};
    const std::vector<int> ipiv{-1, -2};
    for (bool trans : {false, true}) {
        for (int lvl : {0, 1}) {
            std::vector<float> b{5, 6};
            sparse::ma50h(trans, 2, 2, a, 2, ipiv, b, lvl);
            EXPECT_EQ(b, (std::vector<float>{0, 0}));
        }
    }
}

}  // namespace
