// Random sparse nonsingular matrices through analysis, factorisation and
// solve, under a spread of controls: the componentwise backward error of the
// returned solution must be small.
#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>
#include <omp.h>

#include "tests/sparse/ma48_test_support.h"

namespace {

using sparse_test::Coord;
using sparse_test::Ma48Run;

// max_i |b - A x|_i / (|A| |x| + |b|)_i, in double.
double backward_error(const Coord& c, const std::vector<float>& x, const std::vector<float>& b, bool trans) {
    // The residual r sums signed products while s sums their absolute values on top of |b|, so the
    // ratio weighs a residual against the size of the terms that cancelled. For the transpose only
    // the roles of irn and jcn are exchanged.
    const std::size_t ne = c.a.size();
    std::vector<double> r(b.begin(), b.end()), s(b.size(), 0.0);
    for (std::size_t i = 0; i < b.size(); ++i) s[i] = std::fabs(double(b[i]));
    for (std::size_t k = 0; k < ne; ++k) {
        const int i = trans ? c.jcn[k] : c.irn[k];
        const int j = trans ? c.irn[k] : c.jcn[k];
        const double p = double(c.a[k]) * x[j - 1];
        r[i - 1] -= p;
        s[i - 1] += std::fabs(p);
    }
    double w = 0.0;
    // A row with s = 0 has a zero right-hand side and only zero products; it counts as error 0
    // instead of dividing 0 by 0.
    for (std::size_t i = 0; i < r.size(); ++i) w = std::max(w, s[i] > 0 ? std::fabs(r[i]) / s[i] : 0.0);
    return w;
}

// A random n by n matrix: a permuted strong "diagonal" (so a transversal
// exists), random entries, and for some seeds an upper block triangular
// structure (so the block triangular form has several blocks).
Coord random_matrix(std::mt19937& g, int n) {
    std::uniform_real_distribution<float> val(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(1, n);
    Coord c{n, n, {}, {}, {}};
    std::vector<int> perm(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) perm[i] = i + 1;
    std::shuffle(perm.begin(), perm.end(), g);
    const int density = std::uniform_int_distribution<int>(1, 6)(g);
    const bool blocky = std::uniform_int_distribution<int>(0, 2)(g) == 0;
    const int bsize = std::max(1, n / 4);
    // One spare row and column let the one-based indices be used directly.
    std::vector<std::vector<bool>> used(static_cast<std::size_t>(n + 1), std::vector<bool>(n + 1, false));
    // The first value put at a position stays and later ones are ignored, so the matrix has no
    // duplicates. The strong entries must therefore go in before the random ones.
    auto put = [&](int i, int j, float v) {
        if (used[i][j]) return;
        used[i][j] = true;
        c.add(i, j, v);
    };
    // Column j gets its strong entry, between 1 and 3, in row perm[j - 1]. As perm is a
    // permutation, these n positions cover each row and column once.
    for (int j = 1; j <= n; ++j) put(perm[j - 1], j, 2.0f + val(g));
    for (int k = 0; k < density * n; ++k) {
        int i = pick(g), j = pick(g);
        // A column belongs to the block of its strong row, and entries in rows of a later block
        // are skipped. With n = 8, bsize is 2: a column whose strong row is 3 lies in block 1, so
        // row 5 (block 2) is skipped and row 2 (block 0) is kept.
        if (blocky && (perm[j - 1] - 1) / bsize < (i - 1) / bsize) continue;
        put(i, j, val(g));
    }
    return c;
}

// One set of controls, copied to CNTL(1) and ICNTL(4) to ICNTL(6). The set is picked by seed % 5,
// so each of the five serves 60 of the 300 matrices.
struct Controls {
    float cntl1;
    int icntl4, icntl5, icntl6;
};

TEST(Ma48Random, SolvesWithSmallBackwardError) {
    const Controls table[] = {
        {0.4f, 3, 128, 1}, {0.0f, 3, 0, 1}, {1.0f, 0, 1, 1}, {0.5f, -1, 2, 3}, {0.9f, 1, 128, 5},
    };
    std::mt19937 g(12345);
    int cases = 0;
    testing::internal::CaptureStdout();  // the refinement's iteration lines
    for (int seed = 0; seed < 300; ++seed) {
        const int n = std::uniform_int_distribution<int>(1, 40)(g);
        const Coord c = random_matrix(g, n);
        const Controls& ctl = table[seed % 5];
        // The run keeps a reference to c, which must outlive it. Its constructor loads the default
        // controls through ma48i, so the changes below have to come after it and before analyse.
        Ma48Run r(c);
        r.cntl(1) = ctl.cntl1;
        r.icntl(4) = ctl.icntl4;
        r.icntl(5) = ctl.icntl5;
        r.icntl(6) = ctl.icntl6;
        r.analyse();
        ASSERT_GE(r.info(1), 0) << "seed " << seed;
        r.factorise();
        ASSERT_EQ(r.info(1), 0) << "seed " << seed;
        EXPECT_EQ(r.info(5), n) << "seed " << seed;
        // INFO(4) is the length the factorisation needs; staying within la means that no retry
        // with longer arrays is due here.
        EXPECT_LE(r.info(4), r.la);
        std::vector<float> b(static_cast<std::size_t>(n));
        for (auto& v : b) v = std::uniform_real_distribution<float>(-1.0f, 1.0f)(g);
        for (bool trans : {false, true}) {
            const auto x1 = r.solve(b, trans, 1);
            EXPECT_LT(backward_error(c, x1, b, trans), 1e-4) << "seed " << seed << " trans " << trans;
            float err[3];
            int sinfo = 0;
            // Job 4 is held to a limit ten times tighter than the plain solve with job 1, and has
            // to return flag 0 as well.
            const auto x3 = r.solve(b, trans, 4, err, &sinfo);
            EXPECT_EQ(sinfo, 0) << "seed " << seed;
            EXPECT_LT(backward_error(c, x3, b, trans), 1e-5) << "seed " << seed << " trans " << trans;
        }
        // New values on the same pattern: refactorise with the kept pivots.
        std::vector<float> v2 = c.a;
        // Each value changes by at most one percent, and the order of the entries stays that of
        // the coordinates, as factorise expects. The pivots were chosen for the old values, and
        // the limit below is looser at 1e-3.
        for (auto& v : v2) v *= 1.0f + 0.01f * std::uniform_real_distribution<float>(-1.0f, 1.0f)(g);
        Coord c2 = c;
        c2.a = v2;
        r.factorise(2, &v2);
        ASSERT_EQ(r.info(1), 0) << "seed " << seed;
        const auto x2 = r.solve(b, false, 1);
        EXPECT_LT(backward_error(c2, x2, b, false), 1e-3) << "seed " << seed;
        ++cases;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cases, 300);
}

TEST(Ma48Random, RectangularSingularAndDroppingVariants) {
    // Paths that the square runs do not reach: rectangular matrices, missing
    // columns, the drop tolerance and diagonal pivoting. Every call must end
    // with a flag; consistent systems of full rank must be solved.
    std::mt19937 g(2024);
    std::uniform_real_distribution<float> val(-1.0f, 1.0f);
    testing::internal::CaptureStdout();  // the refinement's iteration lines
    for (int seed = 0; seed < 200; ++seed) {
        // Kind 0 has one to five more rows than columns, kind 1 leaves every fifth column empty,
        // kind 2 pairs small random entries with a drop tolerance, and kind 3 has a stronger
        // diagonal for job 3. Each kind gets 50 seeds.
        const int kind = seed % 4;
        const int n = std::uniform_int_distribution<int>(1, 25)(g);
        const int m = kind == 0 ? n + std::uniform_int_distribution<int>(1, 5)(g) : n;
        Coord c{m, n, {}, {}, {}};
        std::vector<std::vector<bool>> used(static_cast<std::size_t>(m + 1), std::vector<bool>(n + 1, false));
        auto put = [&](int i, int j, float v) {
            if (!used[i][j]) {
                used[i][j] = true;
                c.add(i, j, v);
            }
        };
        for (int j = 1; j <= n; ++j) {
            if (kind == 1 && j % 5 == 0) continue;  // an empty column: structurally singular
            put(j, j, kind == 3 ? 4.0f + val(g) : 2.0f + val(g));
        }
        const int extra = std::uniform_int_distribution<int>(0, 3 * n)(g);
        for (int k = 0; k < extra; ++k) {
            const int i = std::uniform_int_distribution<int>(1, m)(g);
            const int j = std::uniform_int_distribution<int>(1, n)(g);
            if (kind == 1 && j % 5 == 0) continue;
            put(i, j, kind == 2 ? 0.05f * val(g) : val(g));
        }
        if (c.ne() == 0) continue;
        Ma48Run r(c);
        // A value of 1 makes a structurally singular matrix end with -4, which would fail the
        // check after analyse for kind 1.
        r.icntl(7) = 0;
        // The random entries of kind 2 are at most 0.05 in size, so they fall on both sides of the
        // tolerance: 0.05 * 0.3 = 0.015 is below it and 0.05 * 0.8 = 0.04 above. The diagonal, at
        // least 1, is far from it.
        if (kind == 2) r.cntl(3) = 0.02f;  // drops small entries
        r.cntl(1) = std::uniform_int_distribution<int>(0, 1)(g) ? 1.0f : 0.5f;
        r.analyse(kind == 3 ? 3 : 1);
        ASSERT_GE(r.info(1), 0) << "seed " << seed;
        EXPECT_LE(r.info(5), std::min(m, n));
        r.factorise();
        ASSERT_GE(r.info(1), 0) << "seed " << seed;
        const bool full_rank = r.info(5) == n;
        if (kind != 2 && full_rank) {
            // The right-hand side is A times a vector of ones, so the system is consistent even
            // with more rows than columns, and full column rank makes ones the only solution. Kind
            // 2 is left out because its factors belong to a matrix with entries dropped.
            const std::vector<double> y = c.times(std::vector<float>(static_cast<std::size_t>(n), 1.0f));
            const std::vector<float> b(y.begin(), y.end());
            const auto x = r.solve(b, false, m == n ? 3 : 1);
            for (float v : x) EXPECT_NEAR(v, 1.0f, 1e-3f) << "seed " << seed << " kind " << kind;
        } else {
            r.solve(std::vector<float>(static_cast<std::size_t>(m), 1.0f));  // must not fail
        }
        // Below n = 5 no column was left empty; from there on column 5 is, and the rank cannot
        // reach n.
        if (kind == 1 && n >= 5) {
            EXPECT_FALSE(full_rank) << "seed " << seed;
        }
    }
    testing::internal::GetCapturedStdout();
}

TEST(Ma48Random, TightStorageStillSolves) {
    // Starting from LA = 2 NE and growing to the reported need forces the
    // compressions of the analysis and the counting run of the factorisation.
    std::mt19937 g(777);
    int compressions = 0, shortages = 0;
    for (int seed = 0; seed < 150; ++seed) {
        const int n = std::uniform_int_distribution<int>(2, 30)(g);
        const Coord c = random_matrix(g, n);
        int la = 2 * c.ne();
        bool solved = false;
        for (int attempt = 0; attempt < 6 && !solved; ++attempt) {
            // Each attempt starts from a new run, because the routines work in place on the
            // arrays. The second argument, when positive, is taken as the length itself.
            Ma48Run r(c, la);
            r.cntl(1) = seed % 2 ? 1.0f : 0.6f;
            r.analyse();
            if (r.info(1) == -3) {
                // The reported need must exceed the length just tried, or the next attempt would
                // repeat the same shortage.
                ASSERT_GT(r.info(3), la) << "seed " << seed;
                la = r.info(3);
                ++shortages;
                continue;
            }
            ASSERT_GE(r.info(1), 0) << "seed " << seed;
            compressions += r.info(2);
            r.factorise();
            if (r.info(1) == -3) {
                ASSERT_GT(r.info(4), la) << "seed " << seed;
                la = r.info(4);
                ++shortages;
                continue;
            }
            ASSERT_EQ(r.info(1), 0) << "seed " << seed;
            std::vector<float> b(static_cast<std::size_t>(n), 1.0f);
            EXPECT_LT(backward_error(c, r.solve(b), b, false), 1e-4) << "seed " << seed;
            solved = true;
        }
        EXPECT_TRUE(solved) << "seed " << seed;
    }
    // A single matrix may fit at the first attempt, so only the totals over all seeds show that
    // both paths were taken.
    EXPECT_GT(compressions, 0);
    EXPECT_GT(shortages, 0);
}

TEST(Ma48Random, TransposedResidualIndependentOfThreads) {
    std::mt19937 g(99);
    const int n = 2500;  // large enough for the parallel residual loop
    Coord c{n, n, {}, {}, {}};
    for (int j = 1; j <= n; ++j) {
        c.add(j, j, 4.0f);
        // The row below the diagonal, wrapping round: column 2500 gets row 1. The third entry is
        // left out when it would hit one of these two positions. Off-diagonals sum to at most 1.5
        // against 4 in each column, so the matrix is nonsingular.
        c.add(j % n + 1, j, std::uniform_real_distribution<float>(-1.0f, 1.0f)(g));
        const int i = std::uniform_int_distribution<int>(1, n)(g);
        if (i != j && i != j % n + 1) c.add(i, j, 0.5f);
    }
    // The default length of Ma48Run contains 4 * m * n, here 25 million elements for each of three
    // arrays, so the length is searched for from a small start.
    int la = 4 * c.ne();
    for (int attempt = 0; attempt < 10; ++attempt) {  // find the length it needs
        Ma48Run probe(c, la);
        probe.analyse();
        if (probe.info(1) == -3) {
            // At least doubling keeps the number of attempts small even when the reported need is
            // only slightly above la.
            la = std::max(probe.info(3), 2 * la);
            continue;
        }
        probe.factorise();
        if (probe.info(1) == -3) la = std::max(probe.info(4), 2 * la);
        else break;
    }
    Ma48Run r(c, la);
    r.analyse();
    ASSERT_GE(r.info(1), 0);
    r.factorise();
    ASSERT_EQ(r.info(1), 0);
    std::vector<float> b(static_cast<std::size_t>(n));
    for (auto& v : b) v = std::uniform_real_distribution<float>(-1.0f, 1.0f)(g);
    std::vector<float> x[2];
    float err[2][3];
    const int threads[2] = {1, 4};
    for (int t = 0; t < 2; ++t) {
        // Both solves use the same factors and right-hand side; only the thread count differs.
        omp_set_num_threads(threads[t]);
        testing::internal::CaptureStdout();
        x[t] = r.solve(b, true, 3, err[t]);
        testing::internal::GetCapturedStdout();
    }
    // The setting outlasts this test, so later ones get one thread per processor instead of 4.
    omp_set_num_threads(omp_get_num_procs());
    // Exact equality, with no tolerance: the order in which the residual is summed must not depend
    // on how the loop is shared out.
    EXPECT_EQ(x[0], x[1]);
    EXPECT_EQ(err[0][0], err[1][0]);
    EXPECT_EQ(err[0][1], err[1][1]);
    EXPECT_LT(backward_error(c, x[0], b, true), 1e-5);
}

}  // namespace
