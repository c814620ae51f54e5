// The MA28 driver: analysis and factorisation (ma28ax), refactorisation with
// the same pivots (ma28bx) and solution (ma28c), with their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/termination.h"
#include "sparse/ma28.h"
#include "tests/sparse/ma28_test_support.h"

namespace {

using ma28_test::Ma28;
using ma28_test::Triple;

class Ma28Driver : public testing::Test {
protected:
    void SetUp() override { ma28_test::fresh_records(); }
    void TearDown() override { ma28_test::fresh_records(); }
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void expect_solution(const std::vector<float>& got, const std::vector<float>& want, float tol = 1e-5f) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i + 1;
}

TEST_F(Ma28Driver, FactorsGrowthAndSolutionsOfATwoByTwo) {
    // A = [2 1; 4 1]: pivot (1,1), multiplier 2, second pivot 1 - 2 = -1
    Ma28 m;
    ASSERT_EQ(m.analyse(2, {{1, 1, 2}, {1, 2, 1}, {2, 1, 4}, {2, 2, 1}}), 0) << m.out;
    EXPECT_EQ(m.out, "");
    const int f = sparse::ma28g.idisp[0];
    EXPECT_EQ(f, 1);
    EXPECT_EQ(sparse::ma28g.idisp[1], 4);
    EXPECT_EQ(std::vector<float>(m.a.begin(), m.a.begin() + 4), (std::vector<float>{2, 1, -2, -1}));
    EXPECT_EQ(std::vector<int>(m.icn.begin(), m.icn.begin() + 4), (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(m.ikeep_at(1, 1), 2);  // LENR
    EXPECT_EQ(m.ikeep_at(2, 4), 1);  // LENRL
    EXPECT_EQ(m.ikeep_at(1, 5), -1);  // one block: no off-diagonal part
    // growth: max|U| 1 times max L row sum 2, plus the largest entry 4
    EXPECT_EQ(m.w, (std::vector<float>{6, 4}));
    EXPECT_EQ(sparse::ma28h.themax, 4.0f);
    EXPECT_EQ(sparse::ma28h.big, 4.0f);
    EXPECT_EQ(sparse::ma28f.irank, 2);
    expect_solution(m.solve({4, 6}), {1, 2});
    expect_solution(m.solve({10, 3}, 2), {1, 2});
    EXPECT_EQ(sparse::ma28f.resid, 0.0f);
}

TEST_F(Ma28Driver, BlockTriangularMatrixAndItsStatistics) {
    // blocks {1,2} (2x2), {3}, {4}; x = (1, -1, 2, 0.5)
    const std::vector<Triple> t{{4, 4, 2}, {1, 1, 4}, {1, 2, 1}, {2, 1, 1}, {2, 2, 3},
                                {3, 1, 2}, {3, 3, 5}, {4, 2, 1}, {4, 3, 1}};
    const std::vector<float> x{1, -1, 2, 0.5f};
    Ma28 m;
    ASSERT_EQ(m.analyse(4, t), 0) << m.out;
    EXPECT_EQ(sparse::mc23b.num, 3);
    EXPECT_EQ(sparse::mc23b.large, 2);
    EXPECT_EQ(sparse::kyma28a.maxdiagnumrows, 2);
    EXPECT_EQ(sparse::kyma28a.maxdiagnumnz, 4);
    EXPECT_EQ(sparse::kyma28a.totdiagnumnz, 6);
    EXPECT_EQ(sparse::kyma28a.maxdiagblocknumber, 1);
    EXPECT_EQ(sparse::ma28g.idisp[0], 4);  // three off-diagonal entries in front
    for (int mtype : {1, 2}) {
        const std::vector<double> b = ma28_test::multiply(4, t, x, mtype != 1);
        expect_solution(m.solve(std::vector<float>(b.begin(), b.end()), mtype), x);
    }

    // the same matrix without the block form: one block
    ma28_test::fresh_records();
    sparse::ma28e.lblock = false;
    Ma28 one;
    ASSERT_EQ(one.analyse(4, t), 0) << one.out;
    EXPECT_EQ(sparse::ma28g.idisp[0], 1);
    EXPECT_EQ(one.ikeep_at(1, 5), -1);
    const std::vector<double> b = ma28_test::multiply(4, t, x);
    expect_solution(one.solve(std::vector<float>(b.begin(), b.end())), x);
}

TEST_F(Ma28Driver, PivotChoiceFollowsTheSearchRules) {
    // A = [1 4; 3 2], one block: every entry costs 1 and passes u = 0.1. By
    // default the first candidate of least cost, (1,1), is taken at once;
    // with nsrch <= N + 1 ties go to the larger ratio |a|/max|row|: (1,2).
    const std::vector<Triple> t{{1, 1, 1}, {1, 2, 4}, {2, 1, 3}, {2, 2, 2}};
    struct Case { int nsrch; float first_pivot; int first_column; };
    const Case cases[] = {{32768, 1.0f, 1}, {2, 4.0f, 2}};
    for (const Case& c : cases) {
        ma28_test::fresh_records();
        sparse::ma28e.lblock = false;
        sparse::ma28h.nsrch = c.nsrch;
        Ma28 m;
        ASSERT_EQ(m.analyse(2, t), 0) << m.out;
        EXPECT_EQ(m.a[0], c.first_pivot) << c.nsrch;
        EXPECT_EQ(m.ikeep_at(1, 3), c.first_column) << c.nsrch;
        expect_solution(m.solve({9, 7}), {1, 2});
    }

    // a diagonal matrix: blocks of order 1, no search
    ma28_test::fresh_records();
    Ma28 d;
    ASSERT_EQ(d.analyse(3, {{3, 3, 3}, {1, 1, 1}, {2, 2, 2}}), 0);
    EXPECT_EQ(sparse::kyma28a.maxdiagnumrows, 1);
    EXPECT_EQ(sparse::kyma28a.maxdiagblocknumber, 1);
    EXPECT_EQ(sparse::kyma28a.totdiagnumnz, 3);
    expect_solution(d.solve({1, 4, 9}), {1, 2, 3});
}

TEST_F(Ma28Driver, DuplicatesAreSummedAndReported) {
    // (1,2) given as 0.5 and 0.5: A = [2 1; 4 1]
    const std::vector<Triple> t{{1, 2, 0.5f}, {2, 1, 4}, {1, 1, 2}, {2, 2, 1}, {1, 2, 0.5f}};
    Ma28 m;
    EXPECT_EQ(m.analyse(2, t), -14);
    EXPECT_TRUE(contains(m.out, "Duplicate element in position 1, 2 with value 0.5000000.")) << m.out;
    expect_solution(m.solve({4, 6}), {1, 2});

    // the refactorisation sums repeated values too
    EXPECT_EQ(m.refactorise(t), -14);
    expect_solution(m.solve({4, 6}), {1, 2});
}

TEST_F(Ma28Driver, ArgumentAndIndexErrors) {
    struct Case {
        const char* name;
        int n, nz, licn, lirn;
        int iflag;
        const char* line;
    };
    const Case cases[] = {
        {"n", 0, 1, 10, 10, -8, " Error return from MA28A because    N OUT OF RANGE =          0\n"},
        {"nz", 2, 0, 10, 10, -9, " Error return from MA28A because    NZ NON POSITIVE =          0\n"},
        {"licn", 2, 3, 2, 10, -10, " Error return from MA28A because    LICN TOO SMALL =          2\n"},
        {"lirn", 2, 3, 10, 2, -11, " Error return from MA28A because    LIRN TOO SMALL =          2\n"},
    };
    for (const Case& c : cases) {
        std::vector<Triple> t(static_cast<size_t>(c.nz), Triple{1, 1, 1.0f});
        Ma28 m;
        // the harness sizes the arrays from nz, so give the lengths explicitly
        m.n = c.n;
        m.nz = c.nz;
        std::vector<float> a(10, 1.0f), w(2);
        std::vector<int> irn(10, 1), icn(10, 1), ikeep(10), iw(16);
        std::string errmes;
        int iflag = 99;
        testing::internal::CaptureStdout();
        sparse::ma28ax(c.n, c.nz, a, c.licn, irn, c.lirn, icn, 0.1f, ikeep, iw, w, iflag, errmes);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(iflag, c.iflag) << c.name;
        EXPECT_TRUE(contains(out, c.line)) << c.name << ": " << out;
    }

    Ma28 m;
    EXPECT_EQ(m.analyse(2, {{1, 1, 1}, {0, 1, 3}, {2, 2, 1}, {2, 3, 4}}), -12);
    EXPECT_TRUE(contains(m.out, "Error return from MA28A because indices found out of range.")) << m.out;
    EXPECT_TRUE(contains(m.out, " Element number 2 with value 3.000000 is out of range with\n")) << m.out;
    EXPECT_TRUE(contains(m.out, "  indices 0 and 1.\n")) << m.out;
    EXPECT_TRUE(contains(m.out, " Element number 4 with value 4.000000 is out of range with\n")) << m.out;
    EXPECT_TRUE(contains(m.out, "  indices 2 and 3.\n")) << m.out;
}

TEST_F(Ma28Driver, StructurallySingularMatrix) {
    // column 3 is empty
    const std::vector<Triple> t{{1, 1, 1}, {2, 2, 2}, {3, 1, 1}, {3, 2, 1}};
    Ma28 m;
    EXPECT_EQ(m.analyse(3, t), -1);
    EXPECT_EQ(sparse::mc23b.numnz, 2);
    EXPECT_TRUE(contains(m.out, "Error return from MA28A because    ERROR RETURN FROM MC23A/AD")) << m.out;

    // without the block form the kernel finds it
    sparse::ma28e.lblock = false;
    EXPECT_EQ(m.analyse(3, t), -1);
    EXPECT_TRUE(contains(m.out, " ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS STRUCTURALLY SINGULAR\n")) << m.out;
    EXPECT_TRUE(contains(m.out, "Error return from MA28A because    ERROR RETURN FROM MA30A/AD")) << m.out;

    // carried on: rank 2; the value of b that falls on the singular row is
    // dropped: 5 - 3 with the block form; without it the pivots are rows 1
    // and 3, and row 2 is left with 4 - 2 * (5 - 1)
    for (bool lblock : {true, false}) {
        ma28_test::fresh_records();
        sparse::ma28e.lblock = lblock;
        sparse::ma28f.abort1 = false;
        Ma28 s;
        EXPECT_EQ(s.analyse(3, t), 1) << s.out;
        EXPECT_EQ(sparse::ma28f.irank, 2);
        // b consistent with x = (1, 2, anything): solution on the first two
        const std::vector<float> x = s.solve({1, 4, 3});
        EXPECT_NEAR(x[0], 1.0f, 1e-6f) << lblock;
        EXPECT_NEAR(x[1], 2.0f, 1e-6f) << lblock;
        EXPECT_EQ(sparse::ma28f.resid, 0.0f) << lblock;
        s.solve({1, 4, 5});
        EXPECT_NEAR(sparse::ma28f.resid, lblock ? 2.0f : 4.0f, 1e-6f) << lblock;
    }
}

TEST_F(Ma28Driver, NumericallySingularMatrix) {
    const std::vector<Triple> t{{1, 1, 1}, {1, 2, 2}, {2, 1, 2}, {2, 2, 4}};
    Ma28 m;
    EXPECT_EQ(m.analyse(2, t), -2);
    EXPECT_TRUE(contains(m.out, " ERROR RETURN FROM MA30A/AD BECAUSE MATRIX IS NUMERICALLY SINGULAR\n")) << m.out;

    sparse::ma28f.abort2 = false;
    EXPECT_EQ(m.analyse(2, t), 2) << m.out;
    EXPECT_EQ(sparse::ma28f.irank, 1);
    // a right-hand side in the range of A gives a solution of the system
    const std::vector<float> x = m.solve({3, 6});
    EXPECT_NEAR(x[0] + 2 * x[1], 3.0f, 1e-5f);
    EXPECT_EQ(sparse::ma28f.resid, 0.0f);
}

TEST_F(Ma28Driver, RefactorisationReusesThePivots) {
    // tridiagonal 4x4; new values on the same pattern, and on a part of it
    std::vector<Triple> t;
    for (int i = 1; i <= 4; ++i) {
        t.push_back({i, i, 4.0f});
        if (i > 1) t.push_back({i, i - 1, -1.0f});
        if (i < 4) t.push_back({i, i + 1, 2.0f});
    }
    Ma28 m;
    ASSERT_EQ(m.analyse(4, t), 0) << m.out;
    const std::vector<float> x{1, 2, 3, 4};

    std::vector<Triple> t2 = t;
    for (auto& [i, j, v] : t2) v = v * static_cast<float>(i + j) - (i == j ? 0.0f : 0.5f);
    ASSERT_EQ(m.refactorise(t2), 0) << m.out;
    std::vector<double> b = ma28_test::multiply(4, t2, x);
    expect_solution(m.solve(std::vector<float>(b.begin(), b.end())), x, 1e-4f);
    EXPECT_EQ(sparse::ma28h.themax, 32.0f);  // (4,4): 4 * 8

    // a sub-pattern: the missing positions become zero
    std::vector<Triple> diag;
    for (int i = 1; i <= 4; ++i) diag.push_back({i, i, static_cast<float>(i)});
    ASSERT_EQ(m.refactorise(diag), 0) << m.out;
    expect_solution(m.solve({1, 4, 9, 16}), x);

    // a small pivot is reported by its row when the check is on
    Ma28 w;
    ASSERT_EQ(w.analyse(2, {{1, 1, 2}, {1, 2, 1}, {2, 1, 4}, {2, 2, 1}}), 0);
    sparse::ma28f.eps = 0.5f;
    EXPECT_EQ(w.refactorise({{1, 1, 1e-3f}, {1, 2, 1}, {2, 1, 4}, {2, 2, 1}}), 1);
    EXPECT_EQ(sparse::ma28f.rmin, 1e-3f);
    expect_solution(w.solve({1.001f, 5}), {1, 1}, 1e-3f);
    sparse::ma28f.eps = 1.0e-4f;
}

TEST_F(Ma28Driver, RefactorisationFailures) {
    const std::vector<Triple> t{{1, 1, 2}, {1, 2, 1}, {2, 1, 4}, {2, 2, 1}};
    Ma28 m;
    ASSERT_EQ(m.analyse(2, t), 0);

    // the first pivot becomes zero
    EXPECT_EQ(m.refactorise({{1, 1, 0}, {1, 2, 1}, {2, 1, 4}, {2, 2, 1}}), -2);
    EXPECT_TRUE(contains(m.out, "(Cannot reuse pivots - singularity detected by MA30B in row 1.)")) << m.out;

    // an index out of range, and a position the factors do not have
    ASSERT_EQ(m.analyse(2, {{1, 1, 2}, {2, 2, 1}}), 0);
    EXPECT_EQ(m.refactorise({{1, 1, 2}, {3, 2, 1}}), -12);
    EXPECT_TRUE(contains(m.out, "Element 2 with value 1.000000 has")) << m.out;
    EXPECT_TRUE(contains(m.out, "  indices 3, 2 which are out of range.")) << m.out;
    // diag(2, 1) is two blocks of order 1, the first from row 1: (1, 2)
    // lies above them, (2, 1) below them where no off-diagonal entry was
    EXPECT_EQ(m.refactorise({{1, 1, 2}, {1, 2, 1}}), -13);
    EXPECT_TRUE(contains(m.out, "(Is nonzero 1, 2 in zero off-diagonal block.)")) << m.out;
    EXPECT_EQ(m.refactorise({{1, 1, 2}, {2, 1, 1}}), -13);
    EXPECT_TRUE(contains(m.out, "(Element 2, 1 was not in L/U pattern.)")) << m.out;
    // a tridiagonal matrix is one block whose factors have no fill
    ASSERT_EQ(m.analyse(3, {{1, 1, 2}, {1, 2, 1}, {2, 1, 1}, {2, 2, 2}, {2, 3, 1}, {3, 2, 1}, {3, 3, 2}}), 0);
    EXPECT_EQ(m.refactorise({{1, 1, 2}, {3, 1, 1}}), -13);
    EXPECT_TRUE(contains(m.out, "(Element 3, 1 was not in L/U pattern.)")) << m.out;
    EXPECT_EQ(m.a[2], 0.0f);  // positions without a new value are zero

    // argument checks give codes without messages
    std::vector<int> iv{1}, jv{1}, iw5(10);
    std::string errmes;
    int iflag = 0;
    sparse::ma28bx(0, 1, m.a, m.licn, iv, jv, m.icn, m.ikeep, iw5, m.w, iflag, errmes);
    EXPECT_EQ(iflag, -11);
    sparse::ma28bx(2, 0, m.a, m.licn, iv, jv, m.icn, m.ikeep, iw5, m.w, iflag, errmes);
    EXPECT_EQ(iflag, -10);
    sparse::ma28bx(2, 1, m.a, 0, iv, jv, m.icn, m.ikeep, iw5, m.w, iflag, errmes);
    EXPECT_EQ(iflag, -9);
}

TEST_F(Ma28Driver, DropToleranceCountsDropsAndBlocksRefactorisation) {
    // pivot (1,1) first; the fill-in at (2,2) is -(1/4) * 1e-3, below tol
    const std::vector<Triple> t{{1, 1, 4}, {1, 2, 1e-3f}, {2, 1, 1}, {2, 3, 1}, {3, 2, 1}, {3, 3, 1}};
    sparse::ma28h.tol = 0.01f;
    sparse::ma28e.lblock = false;
    Ma28 m;
    EXPECT_EQ(m.analyse(3, t), 0) << m.out;
    EXPECT_EQ(sparse::ma28h.ndrop, 1);
    EXPECT_EQ(m.refactorise(t), -15);
    EXPECT_TRUE(contains(m.out, "Error return from MA28B with IFLAG -15.")) << m.out;
    EXPECT_TRUE(contains(m.out, " entries dropped from structure by MA28A.")) << m.out;

    // tol 0 drops nothing
    sparse::ma28h.tol = 0.0f;
    m.analyse(3, t);
    EXPECT_EQ(sparse::ma28h.ndrop, 0);
}

TEST_F(Ma28Driver, FactorLayoutChangedBetweenCallsIsAnInternalError) {
    Ma28 m;
    ASSERT_EQ(m.analyse(2, {{1, 1, 2}, {1, 2, 1}, {2, 1, 4}, {2, 2, 1}}), 0);
    m.ikeep[0] += 5;  // LENR(1) no longer matches the factors
    std::vector<float> rhs{1, 1}, work(2);
    try {
        sparse::ma28c(2, m.a, m.licn, m.icn, m.ikeep, rhs, work, 1);
        ADD_FAILURE() << "no stop";
    } catch (const base::RunEnd& end) {
        EXPECT_EQ(end.exit_code, 4);
    }
    std::vector<int> iv{1}, jv{1}, iw5(10);
    std::string errmes;
    int iflag = 0;
    EXPECT_THROW(sparse::ma28bx(2, 1, m.a, m.licn, iv, jv, m.icn, m.ikeep, iw5, m.w, iflag, errmes),
                 base::RunEnd);
}

TEST_F(Ma28Driver, GrowOffLeavesTheWorkArrayAlone) {
    sparse::ma28e.grow = false;
    std::vector<float> a{2, 1, 4, 1, 0, 0, 0, 0, 0, 0}, w{-3, -3};
    std::vector<int> irn{1, 1, 2, 2, 0, 0, 0, 0, 0, 0}, icn{1, 2, 1, 2, 0, 0, 0, 0, 0, 0};
    std::vector<int> ikeep(10), iw(16);
    std::string errmes;
    int iflag = 99;
    sparse::ma28ax(2, 4, a, 10, irn, 10, icn, 0.1f, ikeep, iw, w, iflag, errmes);
    EXPECT_EQ(iflag, 0);
    EXPECT_EQ(w, (std::vector<float>{-3, -3}));
}

}  // namespace
