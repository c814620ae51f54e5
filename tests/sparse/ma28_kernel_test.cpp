// The MA30 kernel under the MA28 driver: threshold clamping, storage
// management (compresses, sacrificed factors, too little room), and a
// randomized residual check of the whole MA28 path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "base/arith.h"
#include "sparse/ma28.h"
#include "tests/sparse/ma28_test_support.h"

namespace {

using ma28_test::Ma28;
using ma28_test::Triple;

class Ma30Kernel : public testing::Test {
protected:
    void SetUp() override { ma28_test::fresh_records(); }
    // (The NaN threshold raises the invalid-operation flag, which the next
    // arithmetic check of a later test would report as its own.)
    void TearDown() override {
        ma28_test::fresh_records();
        base::reset_ieee();
    }
};

TEST_F(Ma30Kernel, ThresholdIsClampedInTheCallersVariable) {
    struct Case { float u, used; };
    const Case cases[] = {{1.5f, 0.9999f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.9999f},
                          {0.25f, 0.25f}};
    for (const Case& c : cases) {
        // a 1x1 matrix: the entry moves to the front of the factors
        std::vector<int> icn{1}, lenr{1}, lenrl{7}, idisp{1, 1}, ip{1}, iq{1}, irn{0};
        std::vector<float> a{5.0f};
        std::vector<int> lenc(1), ifirst(1), lastr(1), nextr(1), lastc(1), nextc(1), iptr(1), ipc(1);
        float u = c.u;
        int iflag = 99;
        std::string errmes;
        sparse::ma30ax(1, icn, a, 1, lenr, lenrl, idisp, ip, iq, irn, 1, lenc, ifirst, lastr, nextr,
                       lastc, nextc, iptr, ipc, u, iflag, errmes);
        EXPECT_EQ(u, c.used);
        EXPECT_EQ(iflag, 0);
        EXPECT_EQ(lenrl[0], 0);
        EXPECT_EQ(idisp[1], 1);
        EXPECT_EQ(sparse::ma30i.big, 5.0f);
    }
}

TEST_F(Ma30Kernel, CompressMovesListsToTheTopAndKeepsTheirOrder) {
    // store of 10: list 1 at 3..4, a hole at 5, list 2 at 6..7, list 3 empty
    std::vector<int> icn{9, 9, 11, 12, 0, 21, 22, 0, 0, 0};
    std::vector<float> a{0, 0, 1.1f, 1.2f, 0, 2.1f, 2.2f, 0, 0, 0};
    std::vector<int> iptr{3, 6, 0};
    int iactiv = 3;
    sparse::ma30d(a, icn, iptr, 3, iactiv, 10, true);
    EXPECT_EQ(iactiv, 7);
    EXPECT_EQ(iptr, (std::vector<int>{7, 9, 0}));
    EXPECT_EQ(std::vector<int>(icn.begin() + 6, icn.end()), (std::vector<int>{11, 12, 21, 22}));
    EXPECT_EQ(std::vector<float>(a.begin() + 6, a.end()), (std::vector<float>{1.1f, 1.2f, 2.1f, 2.2f}));
    EXPECT_EQ(sparse::ma30f.icncp, 1);
    EXPECT_EQ(sparse::ma30f.irncp, 0);
}

TEST_F(Ma30Kernel, StorageShortage) {
    // an arrow matrix whose diagonal entries fail the threshold test against
    // the big entries of their rows: the pivots fill it in completely
    const int n = 8;
    std::vector<Triple> t;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            if (i == j || i == 1 || j == 1) t.push_back({i, j, i == j ? 1.0f : 10.0f});
        }
    }
    sparse::ma28e.lblock = false;
    const int nz = static_cast<int>(t.size());
    Ma28 roomy;
    ASSERT_EQ(roomy.analyse(n, t, 0.9999f), 0) << roomy.out;
    const int need = sparse::ma28g.idisp[1];  // last position of the factors
    EXPECT_GT(need, nz);                     // fill happened

    // LICN too small, aborting
    Ma28 shortm;
    shortm.analyse(n, t, 0.9999f, nz + 2);
    EXPECT_EQ(shortm.iflag, -5);
    EXPECT_NE(shortm.out.find(" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE\n"), std::string::npos);
    EXPECT_NE(shortm.out.find(" ERROR RETURN FROM MA30A/AD BECAUSE LICN NOT BIG ENOUGH\n"), std::string::npos);
    EXPECT_NE(shortm.out.find(" AT STAGE "), std::string::npos) << shortm.out;
    EXPECT_GE(sparse::ma28f.icncp, 1);

    // LIRN too small for the block
    Ma28 shortr;
    shortr.analyse(n, t, 0.9999f, 0, nz);
    EXPECT_EQ(shortr.iflag, -3);
    EXPECT_NE(shortr.out.find(" ERROR RETURN FROM MA30A/AD BECAUSE LIRN NOT BIG ENOUGH\n"), std::string::npos);
    EXPECT_NE(shortr.out.find(" AT STAGE     0 IN BLOCK     1 WITH FIRST ROW     1 AND LAST ROW     8\n"),
              std::string::npos)
        << shortr.out;
    EXPECT_NE(shortr.out.find(" TO CONTINUE SET LIRN TO AT LEAST       " + std::to_string(nz + 1) + "\n"),
              std::string::npos)
        << shortr.out;

    // without abort3 the finished factors are given up: the elimination goes
    // on (-5, its need measured) unless even that leaves no room (-4). Four
    // such arrow blocks on the diagonal, factorised as one block, fill in one
    // after the other, so the factors outgrow a store that the active rows fit.
    sparse::ma30e.abort3 = false;
    std::vector<Triple> blocks;
    for (int b = 0; b < 4; ++b) {
        for (const auto& [i, j, v] : t) {
            if (i <= 4 && j <= 4) blocks.push_back({i + 4 * b, j + 4 * b, v});
        }
    }
    const int nzb = static_cast<int>(blocks.size());
    Ma28 whole;
    ASSERT_EQ(whole.analyse(16, blocks, 0.9999f), 0) << whole.out;
    const int needb = sparse::ma28g.idisp[1];
    int sacrificed = 0;
    for (int licn = nzb + 1; licn < needb; ++licn) {
        ma28_test::fresh_records();
        sparse::ma28e.lblock = false;
        sparse::ma30e.abort3 = false;
        Ma28 m;
        m.analyse(16, blocks, 0.9999f, licn);
        ASSERT_TRUE(m.iflag == -4 || m.iflag == -5) << licn << m.out;
        EXPECT_NE(m.out.find(" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE\n"), std::string::npos);
        if (m.iflag == -4) {
            EXPECT_NE(m.out.find("LICN NOT BIG ENOUGH"), std::string::npos) << m.out;
            continue;
        }
        ++sacrificed;
        EXPECT_EQ(m.out.find("LICN NOT BIG ENOUGH"), std::string::npos) << m.out;
        EXPECT_EQ(sparse::ma28f.minicn, needb) << licn;
    }
    EXPECT_GT(sacrificed, 0);
}

// ---------------------------------------------------------------------------
// Randomized residual check

struct Lcg {
    unsigned long long s;
    unsigned next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(s >> 33);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<unsigned>(n)); }
    float uniform() { return static_cast<float>(next() % 1000000u) / 1000000.0f; }
};

// A sparse matrix with a dominant transversal: row i has its big entry in
// column perm(i), so the matrix is non-singular whatever else it holds.
std::vector<Triple> random_matrix(Lcg& g, int n, int extra_per_row, float spread) {
    std::vector<int> perm(static_cast<size_t>(n));
    std::iota(perm.begin(), perm.end(), 1);
    for (int i = n - 1; i > 0; --i) std::swap(perm[static_cast<size_t>(i)], perm[static_cast<size_t>(g.below(i + 1))]);
    std::vector<Triple> t;
    for (int i = 1; i <= n; ++i) {
        float rowsum = 0.0f;
        const int count = g.below(extra_per_row + 1);
        for (int k = 0; k < count; ++k) {
            const int j = 1 + g.below(n);
            if (j == perm[static_cast<size_t>(i - 1)]) continue;
            const float v = (2.0f * g.uniform() - 1.0f) * spread;
            rowsum += std::fabs(v);
            t.push_back({i, j, v});
        }
        const float d = (1.0f + rowsum) * (g.below(2) == 0 ? 1.0f : -1.0f) * (1.0f + g.uniform());
        t.push_back({i, perm[static_cast<size_t>(i - 1)], d});
    }
    for (size_t k = t.size() - 1; k > 0; --k) std::swap(t[k], t[static_cast<size_t>(g.below(static_cast<int>(k) + 1))]);
    return t;
}

double relative_residual(int n, const std::vector<Triple>& t, const std::vector<float>& x,
                         const std::vector<double>& b, bool transpose) {
    const std::vector<double> ax = ma28_test::multiply(n, t, x, transpose);
    double res = 0.0, scale = 0.0, xmax = 0.0;
    for (int i = 0; i < n; ++i) {
        res = std::max(res, std::fabs(ax[static_cast<size_t>(i)] - b[static_cast<size_t>(i)]));
        scale = std::max(scale, std::fabs(b[static_cast<size_t>(i)]));
        xmax = std::max(xmax, static_cast<double>(std::fabs(x[static_cast<size_t>(i)])));
    }
    double amax = 0.0;
    for (const auto& [i, j, v] : t) amax = std::max(amax, static_cast<double>(std::fabs(v)));
    return res / (scale + amax * xmax);
}

TEST_F(Ma30Kernel, RandomSparseSystemsAreSolvedAccurately) {
    Lcg g{2026};
    int solved = 0, compressed = 0, short_of_room = 0;
    for (int trial = 0; trial < 400; ++trial) {
        ma28_test::fresh_records();
        const int n = 1 + g.below(trial < 40 ? 4 : 40);
        const std::vector<Triple> t = random_matrix(g, n, 1 + g.below(5), 1.0f + 10.0f * g.uniform());
        const int nz = static_cast<int>(t.size());
        sparse::ma28e.lblock = g.below(4) != 0;
        const float us[] = {0.01f, 0.1f, 0.5f, 1.0f};
        const float u = us[g.below(4)];
        if (g.below(4) == 0) sparse::ma28h.nsrch = 1 + g.below(6);  // short searches, no column lists
        const bool tight = g.below(3) == 0;
        const int licn = tight ? nz + 1 + g.below(nz / 2 + 2) : 0;
        const int lirn = tight ? nz + 1 + g.below(n + 1) : 0;

        Ma28 m;
        const int iflag = m.analyse(n, t, u, licn, lirn);
        const std::string where = "trial " + std::to_string(trial) + " n " + std::to_string(n) + " u " + std::to_string(u) + " lblock " + std::to_string(sparse::ma28e.lblock) + " nsrch " + std::to_string(sparse::ma28h.nsrch) + " tight " + std::to_string(tight);
        if (tight && iflag <= -3 && iflag >= -7) {
            ++short_of_room;
            continue;
        }
        ASSERT_TRUE(iflag == 0 || iflag == -14) << where << m.out;  // -14: repeated entries summed
        const std::string growth = " growth " + std::to_string(m.w[0]);
        // backward error within n rounding errors of the growth of the entries
        const double tolerance = n * 1.2e-7 * std::max(1.0, static_cast<double>(m.w[0]) / sparse::ma28h.themax);
        if (tight && sparse::ma28f.icncp + sparse::ma28f.irncp > 0) ++compressed;
        EXPECT_EQ(sparse::ma28f.irank, n) << where;

        std::vector<float> x(static_cast<size_t>(n));
        for (float& v : x) v = 2.0f * g.uniform() - 1.0f;
        for (int mtype : {1, 2}) {
            const std::vector<double> b = ma28_test::multiply(n, t, x, mtype != 1);
            const std::vector<float> got = m.solve(std::vector<float>(b.begin(), b.end()), mtype);
            EXPECT_LT(relative_residual(n, t, got, b, mtype != 1), tolerance) << where << growth << " mtype " << mtype;
        }

        // new values on the same pattern, still dominant: reuse the pivots
        std::vector<Triple> t2 = t;
        for (auto& [i, j, v] : t2) v = v * (0.75f + 0.5f * g.uniform());
        const int iflag2 = m.refactorise(t2);
        ASSERT_TRUE(iflag2 >= 0 || iflag2 == -14) << where << m.out;
        const std::vector<double> b2 = ma28_test::multiply(n, t2, x);
        const std::vector<float> got2 = m.solve(std::vector<float>(b2.begin(), b2.end()));
        const double tolerance2 = n * 1.2e-7 * std::max(1.0, static_cast<double>(m.w[0]) / sparse::ma28h.themax);
        EXPECT_LT(relative_residual(n, t2, got2, b2, false), tolerance2) << where;
        ++solved;
    }
    EXPECT_GT(solved, 300);
    EXPECT_GT(compressed, 5);
    EXPECT_GT(short_of_room, 5);
}

}  // namespace
