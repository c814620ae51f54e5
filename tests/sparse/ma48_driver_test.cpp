// The MA48 drivers on small matrices with known answers: analysis results and
// flags, the block triangular form, factorisation JOBs, solves and errors.
#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "tests/sparse/ma48_test_support.h"

namespace {

using sparse_test::Coord;
using sparse_test::Ma48Run;
using sparse_test::rel_residual;

Coord make(int m, int n, std::initializer_list<std::tuple<int, int, float>> entries) {
    Coord c{m, n, {}, {}, {}};
    for (const auto& [i, j, v] : entries) c.add(i, j, v);
    return c;
}

std::vector<float> ones_rhs(const Coord& c, bool trans = false) {
    const std::vector<double> y = c.times(std::vector<float>(static_cast<std::size_t>(trans ? c.m : c.n), 1.0f), trans);
    return std::vector<float>(y.begin(), y.end());
}

// The tridiagonal-like 3x3 example: x = (1, 1, 1) for b = (3, 5, 5).
const Coord small3 = make(3, 3, {{1, 1, 2}, {1, 2, 1}, {2, 1, 1}, {2, 2, 3}, {2, 3, 1}, {3, 2, 1}, {3, 3, 4}});

TEST(Ma48Driver, SolvesSmallSystemBothWays) {
    Ma48Run r(small3);
    r.analyse();
    ASSERT_EQ(r.info(1), 0);
    EXPECT_EQ(r.info(10), 3);
    EXPECT_EQ(r.info(11), 0);
    EXPECT_EQ(r.info(12), 0);
    r.factorise();
    ASSERT_EQ(r.info(1), 0);
    EXPECT_EQ(r.info(5), 3);
    for (bool trans : {false, true}) {
        const auto x = r.solve(ones_rhs(small3, trans), trans);
        for (float v : x) EXPECT_NEAR(v, 1.0f, 1e-6) << "trans " << trans;
    }
}

// Column 1 only in row 1; column 2 in rows 1, 2; columns 3-5 a full block in
// rows 3-5 with one entry in row 2: blocks of orders 1, 1, 3 on the diagonal.
const Coord reducible = make(5, 5, {{1, 1, 4}, {1, 2, 1}, {2, 2, 5}, {2, 3, 1}, {3, 3, 6}, {4, 3, 1}, {5, 3, 2},
                                    {3, 4, 1}, {4, 4, 7}, {5, 4, 1}, {3, 5, 2}, {4, 5, 1}, {5, 5, 8}});

TEST(Ma48Driver, BlockTriangularFormAndMerging) {
    struct Case {
        int minblk;
        std::vector<int> order, flag;  // KEEP(NBLOCK+3JB), sign of KEEP(MBLOCK+3JB)
    } cases[] = {
        {1, {2, 3}, {-1, 1}},  // the two 1x1 blocks merge into one triangular block
        {2, {2, 3}, {-1, 1}},
        {3, {5}, {1}},         // the small triangular block absorbs the next one
        {5, {5}, {1}},         // minblk >= N: no block triangular form
    };
    for (const Case& c : cases) {
        Ma48Run r(reducible);
        r.icntl(6) = c.minblk;
        r.analyse();
        ASSERT_EQ(r.info(1), 0) << c.minblk;
        const sparse::keep_layout kl{5, 5};
        const int nb = r.keep[kl.kblock() + 3 - 1];
        ASSERT_EQ(nb, static_cast<int>(c.order.size())) << c.minblk;
        for (int jb = 1; jb <= nb; ++jb) {
            EXPECT_EQ(r.keep[kl.nblock() + 3 * jb - 1], c.order[jb - 1]) << c.minblk;
            const int mb = r.keep[kl.mblock() + 3 * jb - 1];
            EXPECT_EQ(mb < 0 ? -1 : 1, c.flag[jb - 1]) << c.minblk;
        }
        if (c.minblk == 1) {
            EXPECT_EQ(r.info(7), 3);  // largest non-triangular block
            EXPECT_EQ(r.info(8), 3);
            EXPECT_EQ(r.info(9), 9);
            EXPECT_EQ(sparse::kyma48a1.maxnzbeforediag, 9);
            EXPECT_EQ(sparse::kyma48a1.maxnzbeforediagblocknumber, 2);
            EXPECT_EQ(sparse::kyma48a2.totnztriangblocks, 3);  // (1,1), (2,2) and (1,2)
            EXPECT_EQ(sparse::kyma48a2.totnzoffdiagonal, 1);   // (2,3)
        }
        r.factorise();
        ASSERT_EQ(r.info(1), 0);
        EXPECT_EQ(r.info(5), 5);
        for (bool trans : {false, true}) {
            const auto b = ones_rhs(reducible, trans);
            const auto x = r.solve(b, trans);
            for (float v : x) EXPECT_NEAR(v, 1.0f, 1e-5) << c.minblk << " trans " << trans;
        }
    }
}

TEST(Ma48Driver, DiagonalMatrixIsOneTriangularBlock) {
    const Coord d = make(4, 4, {{1, 1, 2}, {2, 2, 0}, {3, 3, 5}, {4, 4, -1}});
    Ma48Run r(d);
    r.analyse();
    ASSERT_EQ(r.info(1), 0);
    const sparse::keep_layout kl{4, 4};
    EXPECT_EQ(r.keep[kl.kblock() + 3 - 1], 1);
    EXPECT_EQ(r.keep[kl.mblock() + 3 - 1], -4);
    EXPECT_EQ(r.info(5), 3);  // the zero diagonal does not count
    EXPECT_EQ(sparse::kyma48a1.maxnzbeforediag, 0);
    EXPECT_EQ(sparse::kyma48a1.maxnzbeforediagblocknumber, -1);
    // JOB = 2 refuses the small diagonal; JOB = 1 factorises the block and
    // reports the rank deficiency.
    r.factorise(2);
    EXPECT_EQ(r.info(1), -7);
    r.analyse();
    r.factorise(1);
    EXPECT_EQ(r.info(1), 2);
    EXPECT_EQ(r.info(5), 3);
    // Without the zero the block needs no factors.
    const Coord d2 = make(4, 4, {{1, 1, 2}, {2, 2, 3}, {3, 3, 5}, {4, 4, -1}});
    Ma48Run r2(d2);
    r2.analyse();
    sparse::kyma48b1.nzbeforelargestnzlu = 77;
    r2.factorise();
    EXPECT_EQ(r2.info(1), 0);
    EXPECT_EQ(r2.info(5), 4);
    EXPECT_EQ(sparse::kyma48b1.totnzludiag, 0);
    EXPECT_EQ(sparse::kyma48b1.maxnzludiagblocknumber, -1);
    EXPECT_EQ(sparse::kyma48b1.nzbeforelargestnzlu, 77);
    const auto x = r2.solve({2, 3, 5, -1});
    for (float v : x) EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST(Ma48Driver, DuplicatesAndOutOfRangeEntries) {
    // Entry 3 repeats (2,2); entry 5 has row 9: both are reported, the
    // duplicate's values are summed at every factorisation.
    Coord c = make(3, 3, {{1, 1, 2}, {2, 2, 1}, {2, 2, 2}, {3, 3, 4}, {9, 1, 5}, {1, 3, 1}});
    for (int minblk : {1, 3}) {  // with and without the block triangular form
        Ma48Run r(c);
        r.icntl(6) = minblk;
        r.analyse();
        EXPECT_EQ(r.info(1), 1);
        EXPECT_EQ(r.info(11), 1);
        EXPECT_EQ(r.info(12), 1);
        EXPECT_LT(r.jcn[0], 0);      // duplicates: sum rather than assign
        EXPECT_EQ(r.jcn[4], c.ne());  // the ignored entry maps to NE
        r.factorise();
        ASSERT_GE(r.info(1), 0);
        const auto x = r.solve({3, 3, 4});  // A = [2 0 1; 0 3 0; 0 0 4]
        EXPECT_NEAR(x[0], 1.0f, 1e-6);
        EXPECT_NEAR(x[1], 1.0f, 1e-6);
        EXPECT_NEAR(x[2], 1.0f, 1e-6);
    }
}

TEST(Ma48Driver, StructurallySingular) {
    // Column 3 has no entries: structural rank 2.
    const Coord c = make(3, 3, {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {3, 2, 1}});
    Ma48Run r(c);
    r.analyse();
    EXPECT_EQ(r.info(1), -4);
    EXPECT_EQ(r.info(10), 2);
    Ma48Run r0(c);
    r0.icntl(7) = 0;
    r0.analyse();
    ASSERT_GE(r0.info(1), 0);
    EXPECT_EQ(r0.info(10), 2);
    EXPECT_LE(r0.info(5), 2);
    EXPECT_TRUE(r0.info(1) & 2);
    r0.factorise();
    EXPECT_EQ(r0.info(1), 2);
    EXPECT_EQ(r0.info(5), 2);
}

TEST(Ma48Driver, RectangularMatrix) {
    const Coord c = make(4, 3, {{1, 1, 1}, {2, 1, 2}, {2, 2, 1}, {3, 2, 3}, {3, 3, 1}, {4, 3, 5}, {4, 1, 1}});
    Ma48Run r(c);
    r.analyse();
    ASSERT_EQ(r.info(1), 0);
    EXPECT_EQ(r.info(10), 3);
    EXPECT_EQ(r.info(7), 4);  // one block: its row count
    r.factorise();
    ASSERT_EQ(r.info(1), 0);
    EXPECT_EQ(r.info(5), 3);
    const auto x = r.solve(ones_rhs(c));  // a consistent right-hand side
    for (float v : x) EXPECT_NEAR(v, 1.0f, 1e-5);
}

TEST(Ma48Driver, ArgumentErrors) {
    struct Case {
        const char* name;
        int m, n, ne, job, la;
        int flag;
    } cases[] = {
        {"M < 1", 0, 3, 7, 1, 14, -1},   {"N < 1", 3, 0, 7, 1, 14, -1}, {"NE < 1", 3, 3, 0, 1, 14, -2},
        {"LA < 2NE", 3, 3, 7, 1, 13, -3}, {"JOB 4", 3, 3, 7, 4, 14, -6},
    };
    for (const Case& c : cases) {
        Ma48Run r(small3, 40);
        r.analyse();
        ASSERT_EQ(r.info(1), 0);
        sparse::ma48_info info;
        float rinfo = 0;
        std::vector<float> w(3);
        std::vector<int> iwb(12);
        sparse::ma48b(c.m, c.n, c.ne, c.job, c.la, r.a, r.irn, std::span<const int>(r.jcn).first(7), r.keep,
                      r.cntl, r.icntl, w, iwb, info, rinfo);
        EXPECT_EQ(info(1), c.flag) << "ma48b " << c.name;
        if (c.flag == -3) {
            EXPECT_EQ(info(4), 14);
        }
        Ma48Run ra(small3, 40);
        sparse::ma48_info infoa;
        std::vector<float> a(40);
        std::vector<int> irn(40), jcn(40);
        std::copy(small3.a.begin(), small3.a.end(), a.begin());
        std::copy(small3.irn.begin(), small3.irn.end(), irn.begin());
        std::copy(small3.jcn.begin(), small3.jcn.end(), jcn.begin());
        sparse::ma48a(c.m, c.n, c.ne, c.job, c.la, a, irn, jcn, ra.keep, ra.cntl, ra.icntl, ra.iw, infoa, rinfo);
        EXPECT_EQ(infoa(1), c.job == 4 ? -6 : c.flag) << "ma48a " << c.name;
        if (c.flag == -3) {
            EXPECT_EQ(infoa(3), 14);
            // Nothing was touched before the check.
            std::vector<int> untouched(40, 0);
            std::copy(small3.jcn.begin(), small3.jcn.end(), untouched.begin());
            EXPECT_EQ(jcn, untouched);
        }
    }
}

// A 12x12 matrix with much fill: a band plus a full last row and column.
Coord fill_matrix() {
    Coord c{12, 12, {}, {}, {}};
    for (int i = 1; i <= 12; ++i) {
        c.add(i, i, 10.0f + i);
        if (i < 12) c.add(12, i, 1.0f + 0.1f * i);
        if (i < 12) c.add(i, 12, 1.0f - 0.05f * i);
        if (i < 11) c.add(i + 1, i, 0.5f);
        if (i < 11) c.add(i, i + 1, -0.25f);
        if (i < 10) c.add(i + 2, i, 0.75f);
    }
    return c;
}

TEST(Ma48Driver, ShortStorageReportsWhatIsNeeded) {
    // Too little room makes the analysis, then the factorisation, report the
    // length they need; that length then suffices.
    const Coord c = fill_matrix();
    int la = 2 * c.ne();
    int shortages = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        Ma48Run r(c, la);
        r.cntl(1) = 1.0f;  // sparse elimination throughout
        r.cntl(2) = 1.0f;  // strict pivoting: fill that the forecast must cover
        r.analyse();
        if (r.info(1) == -3) {
            ASSERT_GT(r.info(3), la);
            la = r.info(3);
            ++shortages;
            continue;
        }
        ASSERT_EQ(r.info(1), 0);
        r.factorise();
        if (r.info(1) == -3) {
            ASSERT_GT(r.info(4), la);
            la = r.info(4);
            ++shortages;
            continue;
        }
        ASSERT_EQ(r.info(1), 0);
        const auto b = ones_rhs(c);
        EXPECT_LT(rel_residual(c, r.solve(b), b), 1e-5);
        break;
    }
    EXPECT_EQ(shortages, 2);
}

TEST(Ma48Driver, RefactorisationJobs) {
    const Coord c = fill_matrix();
    std::vector<float> v2 = c.a;
    for (std::size_t k = 0; k < v2.size(); ++k) v2[k] *= 1.0f + 0.05f * static_cast<float>(k % 3);
    Coord c2 = c;
    c2.a = v2;
    for (int job : {2, 3}) {
        Ma48Run r(c);
        r.analyse();
        r.factorise(1);
        ASSERT_EQ(r.info(1), 0);
        r.factorise(job, &v2);
        ASSERT_EQ(r.info(1), 0) << job;
        const auto b = ones_rhs(c2);
        EXPECT_LT(rel_residual(c2, r.solve(b), b), 1e-5) << job;
    }
    // JOB 2 after a factorisation that dropped entries is refused.
    Ma48Run r(c);
    r.cntl(3) = 0.6f;  // drops the 0.5 entries
    r.analyse();
    r.factorise(1);
    ASSERT_GE(r.info(1), 0);
    EXPECT_GT(r.info(6), 0);
    r.factorise(2);
    EXPECT_EQ(r.info(1), -6);
}

TEST(Ma48Driver, SolveJobsAndRefinement) {
    Ma48Run r(small3);
    r.analyse();
    r.factorise();
    const std::vector<float> b{3, 5, 5};
    float err[3];
    int info = 0;
    // JOB 1: no backward errors, ERROR(3) = 0.
    auto x = r.solve(b, false, 1, err, &info);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(err[0], -1.0f);
    EXPECT_EQ(err[1], -1.0f);
    EXPECT_EQ(err[2], 0.0f);
    // JOB 2 to 4 give the backward errors of an exact solution.
    for (int job : {2, 3, 4}) {
        x = r.solve(b, false, job, err, &info);
        EXPECT_EQ(info, 0) << job;
        EXPECT_EQ(err[0] + err[1], 0.0f) << job;
        for (float v : x) EXPECT_FLOAT_EQ(v, 1.0f);
    }
    // ICNTL(9) = 0: no pass at all; X = 0 and INFO(1) = -8.
    r.icntl(9) = 0;
    testing::internal::CaptureStdout();
    x = r.solve(b, false, 3, err, &info);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[Number of iterations in MA48C was -1.]"),
              std::string::npos);
    EXPECT_EQ(info, -8);
    for (float v : x) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(err[0], 0.0f);
    r.icntl(9) = 10;
    // Bad arguments.
    EXPECT_EQ((r.solve(b, false, 5, err, &info), info), -6);
    {
        sparse::ma48_info sinfo;
        std::vector<float> rhs(b), xx(3, 7.0f), w(20);
        std::vector<int> iw(3);
        sparse::ma48c(0, 3, false, 1, r.la, r.a, r.irn, r.keep, r.cntl, r.icntl, rhs, xx,
                      std::span<float, 3>(err), w, iw, sinfo);
        EXPECT_EQ(sinfo(1), -1);
        EXPECT_EQ(xx, std::vector<float>(3, 7.0f));
    }
}

TEST(Ma48Driver, ErrorEstimateOnIllConditionedSystem) {
    // A 4x4 Hilbert-like matrix (condition about 1.5e4).
    Coord c{4, 4, {}, {}, {}};
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) c.add(i, j, 1.0f / static_cast<float>(i + j - 1));
    Ma48Run r(c);
    r.analyse();
    r.factorise();
    ASSERT_EQ(r.info(1), 0);
    const std::vector<float> b{1, 0, 0, 0};
    // The exact solution of H x = e1 for the 4x4 Hilbert matrix.
    const double exact[4] = {16, -120, 240, -140};
    for (int job : {2, 4}) {
        float err[3];
        int info = 0;
        testing::internal::CaptureStdout();
        const auto x = r.solve(b, false, job, err, &info);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(info, 0);
        EXPECT_LT(err[0] + err[1], 1e-5) << job;
        if (job == 4) {
            double rel = 0.0;
            for (int i = 0; i < 4; ++i) rel = std::max(rel, std::fabs(x[i] - exact[i]));
            rel /= 240.0;
            EXPECT_GT(err[2], 0.0f);
            EXPECT_LE(rel, 10.0 * err[2]);  // the estimate bounds the actual error
            EXPECT_LT(err[2], 0.1f);
        }
    }
}

TEST(Ma48Driver, NormEstimator) {
    struct Case {
        const char* name;
        std::vector<float> diag;
        float est;
    } cases[] = {
        {"one", {-3.0f}, 3.0f},
        {"identity", {1, 1, 1, 1, 1}, 1.0f},
        {"one large entry", {1, 2, 50, 3}, 50.0f},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.diag.size());
        std::vector<float> x(n), w(n);
        std::vector<int> iw(n);
        float est = 0;
        int kase = 0, calls = 0;
        do {
            sparse::mc41a(n, kase, x, est, w, iw);
            for (int i = 0; i < n && kase > 0; ++i) x[i] *= c.diag[i];  // B = B^T = diag
            ++calls;
        } while (kase > 0 && calls < 20);
        EXPECT_EQ(kase, 0) << c.name;
        EXPECT_NEAR(est, c.est, 1e-5f * c.est) << c.name;
    }
    int kase = 0;
    float est = 5;
    std::vector<float> none;
    std::vector<int> inone;
    sparse::mc41a(0, kase, none, est, none, inone);
    EXPECT_EQ(kase, -1);
    EXPECT_EQ(est, 5.0f);
}

}  // namespace

namespace {

TEST(Ma48Driver, AnalysisJobs) {
    // JOB 2: the given permutations define the pivot order; JOB 3: pivots on
    // the diagonal. Both solve the reducible matrix.
    for (int job : {2, 3}) {
        Ma48Run r(reducible);
        if (job == 2) {
            const int rows[5] = {2, 1, 3, 5, 4}, cols[5] = {2, 1, 3, 5, 4};  // a symmetric reordering
            for (int k = 0; k < 5; ++k) {
                r.keep[k] = rows[k];
                r.keep[5 + k] = cols[k];
            }
        }
        r.analyse(job);
        ASSERT_EQ(r.info(1), 0) << job;
        const sparse::keep_layout kl{5, 5};
        EXPECT_EQ(r.keep[kl.kblock() + 3 - 1], 1) << job;  // no block triangular form
        if (job == 2) {
            EXPECT_EQ((std::vector<int>(r.keep.begin(), r.keep.begin() + 10)),
                      (std::vector<int>{2, 1, 3, 5, 4, 2, 1, 3, 5, 4}));
        }
        r.factorise();
        ASSERT_EQ(r.info(1), 0) << job;
        const auto x = r.solve(ones_rhs(reducible));
        for (float v : x) EXPECT_NEAR(v, 1.0f, 1e-5) << job;
    }
    // Faulty permutations.
    Ma48Run r(reducible);
    for (int k = 0; k < 5; ++k) r.keep[k] = r.keep[5 + k] = k + 1;
    r.keep[6] = 1;  // column 1 twice
    r.analyse(2);
    EXPECT_EQ(r.info(1), -5);
}

TEST(Ma48Driver, ChangedColumnsGoLast) {
    // A full 2x2 block whose two columns both change: one is counted (the
    // sweep never examines the column where its pointers meet).
    const Coord c = make(2, 2, {{1, 1, 4}, {2, 1, 1}, {1, 2, 1}, {2, 2, 3}});
    Ma48Run r(c);
    r.icntl(8) = 1;
    r.iw[0] = r.iw[1] = 0;
    r.analyse();
    ASSERT_EQ(r.info(1), 0);
    const sparse::keep_layout kl{2, 2};
    EXPECT_EQ(r.keep[kl.lblock(1) + 1 - 1], 1);
    r.factorise(1);
    ASSERT_EQ(r.info(1), 0);
    std::vector<float> v2{8, 2, 1, 3};  // only the changed (last) column's values may change
    r.factorise(3, &v2);
    ASSERT_EQ(r.info(1), 0);
    EXPECT_EQ(r.info(5), 2);
    Coord c2 = c;
    c2.a = v2;
    const auto b = ones_rhs(c2);
    EXPECT_LT(rel_residual(c2, r.solve(b), b), 1e-6);
}

TEST(Ma48Driver, ErrorMessagesOnTheErrorUnit) {
    struct Case {
        const char* name;
        int m, n, ne, job, la;
        const char* line;
    } cases[] = {
        {"M", 0, 3, 7, 1, 14, " Error return from MA48A/AD because M =         0 and N =         3"},
        {"NE", 3, 3, 0, 1, 14, " Error return from MA48A/AD because NE =         0"},
        {"LA", 3, 3, 7, 1, 13, " Error return from MA48A/AD because LA is        13\n and must be at least        14"},
        {"JOB", 3, 3, 7, 7, 14, " Error return from MA48A/AD because JOB =          7"},
    };
    for (const Case& c : cases) {
        Ma48Run r(small3, 40);
        r.icntl(1) = 6;
        r.icntl(3) = 1;
        std::vector<float> a(40);
        std::vector<int> irn(40), jcn(40);
        sparse::ma48_info info;
        float rinfo;
        testing::internal::CaptureStdout();
        sparse::ma48a(c.m, c.n, c.ne, c.job, c.la, a, irn, jcn, r.keep, r.cntl, r.icntl, r.iw, info, rinfo);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.line) + "\n") << c.name;
    }
    // The print level gates the messages.
    Ma48Run r(small3, 40);
    r.icntl(1) = 6;
    testing::internal::CaptureStdout();
    std::vector<float> a(40);
    std::vector<int> irn(40), jcn(40);
    sparse::ma48_info info;
    float rinfo;
    sparse::ma48a(0, 3, 7, 1, 14, a, irn, jcn, r.keep, r.cntl, r.icntl, r.iw, info, rinfo);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Ma48Driver, WarningsOnTheDiagnosticUnit) {
    Coord c = make(3, 3, {{1, 1, 2}, {2, 2, 1}, {2, 2, 2}, {3, 3, 4}, {9, 1, 5}});
    Ma48Run r(c);
    r.icntl(2) = 6;
    r.icntl(3) = 2;
    testing::internal::CaptureStdout();
    r.analyse();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " Message from MA48A/AD .. indices for entry       5 are     9     1\n"
              " Message from MA48A/AD .. duplicate in position       2 with indices     2     2\n"
              " Message from MA48A/AD ..       1 duplicates found\n"
              " Message from MA48A/AD ..       1 out-of-range indices found\n");
}

}  // namespace

namespace {

TEST(Ma48Driver, RefactoriseKeepingUnchangedColumns) {
    // Columns 10-12 change between factorisations; with ICNTL(8) they are
    // placed last and JOB 3 keeps the factors of the columns before them.
    const Coord c = fill_matrix();
    for (int job : {2, 3}) {
        Ma48Run r(c);
        r.cntl(1) = 1.0f;
        r.icntl(8) = 1;
        for (int j = 10; j <= 12; ++j) r.iw[j - 1] = 0;
        r.analyse();
        ASSERT_EQ(r.info(1), 0);
        const sparse::keep_layout kl{12, 12};
        const int nb = r.keep[kl.kblock() + 3 - 1];
        int changed = 0;
        for (int jb = 1; jb <= nb; ++jb) changed += r.keep[kl.lblock(nb) + jb - 1];
        EXPECT_GE(changed, 2);
        r.factorise(1);
        ASSERT_EQ(r.info(1), 0);
        std::vector<float> v2 = c.a;
        for (std::size_t k = 0; k < v2.size(); ++k)
            if (c.jcn[k] >= 10) v2[k] *= 1.5f;
        r.factorise(job, &v2);
        ASSERT_EQ(r.info(1), 0) << job;
        EXPECT_EQ(r.info(5), 12) << job;
        Coord c2 = c;
        c2.a = v2;
        const auto b = ones_rhs(c2);
        EXPECT_LT(rel_residual(c2, r.solve(b), b), 1e-5) << job;
        EXPECT_LT(rel_residual(c2, r.solve(ones_rhs(c2, true), true), ones_rhs(c2, true), true), 1e-5) << job;
    }
}

}  // namespace

namespace {

TEST(Ma48Driver, LargeValueReportUnderDebugSwitch24) {
    // A full 2x2 block (solved by the packed/dense kernel) with a solution
    // component of about 2e6; only the plain solve reports it.
    const Coord c = make(2, 2, {{1, 1, 1e-6f}, {2, 1, 1e-7f}, {1, 2, 1e-7f}, {2, 2, 1}});
    Ma48Run r(c);
    r.analyse();
    r.factorise();
    ASSERT_EQ(r.info(1), 0);
    base::kydebg.reset();
    base::kydebg.DEBG[23] = 1;
    for (bool trans : {false, true}) {
        testing::internal::CaptureStdout();
        const auto x = r.solve({2, 0}, trans);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_GT(std::fabs(x[0]), 1e6f);
        EXPECT_EQ(out.find("MA50C. Large value. I=") != std::string::npos, !trans) << out;
    }
    base::kydebg.reset();
    testing::internal::CaptureStdout();
    r.solve({2, 0});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace

namespace {

TEST(Ma48Driver, DenseBlockLayout) {
    // A full 3x3 matrix goes to dense processing at once: every column's
    // packed part is empty (IPTRL = IPTRU = 2) and the dense block, its rows
    // in increasing order and its interchanges follow at position 3.
    Coord c{3, 3, {}, {}, {}};
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) c.add(i, j, i == j ? 4.0f : 1.0f);
    Ma48Run r(c);
    r.analyse();
    ASSERT_EQ(r.info(1), 0);
    r.factorise();
    ASSERT_EQ(r.info(1), 0);
    const sparse::keep_layout kl{3, 3};
    EXPECT_EQ(r.keep[kl.mblock() + 3 - 1], 0);  // NP = 0
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(r.keep[kl.iptrl() + j - 1], 2);
        EXPECT_EQ(r.keep[kl.iptru() + j - 1], 2);
    }
    const int newne = r.keep[kl.iptro() + 3] - 1;
    EXPECT_EQ(newne, 9);
    const int* irnf = r.irn.data() + newne;  // IRNF(1) is irnf[0]
    EXPECT_EQ(irnf[0], 0);                    // nothing dropped
    EXPECT_EQ(irnf[1], 3);                    // MF
    EXPECT_EQ((std::vector<int>{irnf[2], irnf[3], irnf[4]}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sparse::kyma48b1.totnzludiag, 2 + 9 - 2);  // IPTRL(last) + MF^2 - 2
    const auto x = r.solve(ones_rhs(c));
    for (float v : x) EXPECT_NEAR(v, 1.0f, 1e-6);
}

}  // namespace

namespace {

TEST(Ma48Driver, NoEntryInRangeIsAnError) {
    const Coord c = make(3, 3, {{9, 1, 1}, {1, 9, 2}});
    Ma48Run r(c);
    r.analyse();
    EXPECT_EQ(r.info(1), -2);
    EXPECT_EQ(r.info(12), 2);
}

}  // namespace
