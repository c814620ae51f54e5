// Residual check of a solved right-hand side: the ways of reading the kept
// matrix agree, the warnings by size class, and the check of the unscaled
// system leaves the kept matrix alone.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "base/termination.h"
#include "lu/wqrsid.h"
#include "lu/wqrsos.h"
#include "base/manref_lookup.h"
#include "tests/base/run_capture.h"
#include "tests/lu/manual_run_test.h"

namespace residuals_test {

// The warnings cite the manual: its table is installed for each test.
using ResidualsTest = lu_manual_run_test::ManualRunTest;

// Hand 3x3 system A = [[2,0,1],[1,3,0],[0,4,5]], x = (1, 2, -1),
// so A x = (1, 7, 3); rhs = (1, 7.5, 3) leaves residuals (0, 0.5, 0).
struct entry {
    float a;
    int eq, var;
};
const std::vector<entry> A = {{2, 1, 1}, {1, 1, 3}, {1, 2, 1}, {3, 2, 2}, {4, 3, 2}, {5, 3, 3}};
const std::vector<float> x = {1.0f, 2.0f, -1.0f};
const std::vector<float> rhs = {1.0f, 7.5f, 3.0f};

struct result {
    explicit result(std::size_t n = 3) : resid(n), lhsabv(n), mxsleq(n), lhsval(n) {}
    std::vector<float> resid, lhsabv, mxsleq;
    std::vector<double> lhsval;
    double sum = 0, max = 0;
    lu::residual_out out() { return {resid, lhsval, lhsabv, mxsleq}; }
};

std::string namer(int i) { return "eq" + std::to_string(i); }

struct memory_form {
    std::vector<float> coef{0.0f};  // entries start at lhsst = 2
    std::vector<int> col{0}, row;
    memory_form(const std::vector<entry>& es) {
        for (const auto& e : es) {
            coef.push_back(e.a);
            col.push_back(e.var);
            row.push_back(e.eq);
        }
    }
    lu::kept_lhs lhs() const { return {coef, col, row, 2, static_cast<int>(row.size()), false, {}, false}; }
};

// Kept factorisation layout built by hand: kept row r of (the matrix M)
// sits at position rowpos[r-1], position p of columns holds kept column
// colat[p-1]; the entries of position p are split, the first of them in the
// diagonal-block range and the rest in the other range.
struct kept_form {
    std::vector<float> a;
    std::vector<int> irn, keep;
    kept_form(const std::vector<entry>& es, bool transpose, std::vector<int> rowpos, std::vector<int> colat) {
        const int n = static_cast<int>(rowpos.size());
        keep.assign(9 * n + 2, 0);
        for (int i = 0; i < n; ++i) keep[i] = rowpos[i];
        for (int j = 0; j < n; ++j) keep[n + j] = colat[j];
        std::vector<std::vector<std::pair<float, int>>> per_pos(n);
        for (const auto& e : es) {
            const int r = transpose ? e.var : e.eq, c = transpose ? e.eq : e.var;
            int p = 0;
            while (colat[p] != c) ++p;
            per_pos[p].push_back({e.a, rowpos[r - 1]});
        }
        // Diagonal-block range first for all positions, then the other ranges.
        for (int p = 0; p < n; ++p) {
            keep[4 * n + p] = static_cast<int>(a.size()) + 1;
            a.push_back(per_pos[p][0].first);
            irn.push_back(per_pos[p][0].second);
        }
        keep[4 * n + n] = static_cast<int>(a.size()) + 1;
        for (int p = 0; p < n; ++p) {
            keep[5 * n + 1 + p] = static_cast<int>(a.size()) + 1;
            for (std::size_t k = 1; k < per_pos[p].size(); ++k) {
                a.push_back(per_pos[p][k].first);
                irn.push_back(per_pos[p][k].second);
            }
        }
        keep[5 * n + 1 + n] = static_cast<int>(a.size()) + 1;
        tr = transpose;
    }
    bool tr;
    lu::kept_lhs lhs() const { return {a, {}, irn, 1, 0, true, keep, tr}; }
};

result run(const lu::kept_lhs& lhs, bool warn = false, const std::vector<float>& b = rhs,
           const std::vector<float>& sol = x) {
    result r;
    std::string errmes;
    lu::wqrsid(3, lhs, warn, "Cumulative solution", b, sol, r.out(), 0, r.sum, r.max, errmes, namer);
    return r;
}

TEST_F(ResidualsTest, MemoryFormByHand) {
    const memory_form m(A);
    lu::wqwens.reset();
    base::kybas1.maxresidrat1wholesim = 0.0f;
    result r;
    const auto cap = run_capture::capture([&] { r = run(m.lhs()); });
    // Without warnings nothing is printed or counted.
    EXPECT_TRUE(cap.terminal.empty());
    EXPECT_EQ(lu::wqwens.nwens, 0);
    EXPECT_EQ(base::kybas1.maxresidrat1wholesim, 0.0f);
    EXPECT_EQ(r.resid, (std::vector<float>{0.0f, 0.5f, 0.0f}));
    EXPECT_EQ(r.lhsval, (std::vector<double>{1.0, 7.0, 3.0}));
    EXPECT_EQ(r.lhsabv, (std::vector<float>{3.0f, 7.0f, 13.0f}));
    EXPECT_EQ(r.mxsleq, (std::vector<float>{1.0f, 2.0f, 2.0f}));
    // Only equation 2 has a residual: 0.5 / (7.5 + 7).
    EXPECT_DOUBLE_EQ(r.sum, 0.5 / 14.5);
    EXPECT_DOUBLE_EQ(r.max, 0.5 / 14.5);
}

TEST_F(ResidualsTest, KeptFormsAgreeWithMemoryForm) {
    const result ref = run(memory_form(A).lhs());
    for (const bool transpose : {false, true}) {
        const kept_form k(A, transpose, {3, 1, 2}, {2, 3, 1});
        const result r = run(k.lhs());
        EXPECT_EQ(r.resid, ref.resid) << transpose;
        EXPECT_EQ(r.lhsval, ref.lhsval) << transpose;
        EXPECT_EQ(r.lhsabv, ref.lhsabv) << transpose;
        EXPECT_EQ(r.mxsleq, ref.mxsleq) << transpose;
        EXPECT_EQ(r.sum, ref.sum);
        EXPECT_EQ(r.max, ref.max);
    }
}

TEST_F(ResidualsTest, TransposedFormSameWithOneOrFourThreads) {
    // Tridiagonal with values that round differently in each order; large
    // enough that four threads each take many equations.
    const int n = 2000;
    std::vector<entry> es;
    std::vector<float> b(n), sol(n);
    std::vector<int> rowpos(n), colat(n);
    for (int i = 1; i <= n; ++i) {
        for (int j = std::max(1, i - 1); j <= std::min(n, i + 1); ++j) es.push_back({0.1f * i + 0.37f * j, i, j});
        b[i - 1] = 0.3f * i;
        sol[i - 1] = 1.0f / (i + 2);
        rowpos[i - 1] = (i * 3) % n + 1;
        colat[i - 1] = (i * 7) % n + 1;
    }
    const kept_form k(es, true, rowpos, colat);
    const auto go = [&](int threads) {
        omp_set_num_threads(threads);
        std::vector<float> resid(n), abv(n), mx(n);
        std::vector<double> val(n);
        double sum = 0, mxr = 0;
        std::string errmes;
        lu::wqrsid(n, k.lhs(), false, "x", b, sol, {resid, val, abv, mx}, 0, sum, mxr, errmes, namer);
        return std::make_tuple(resid, val, abv, sum, mxr);
    };
    const int before = omp_get_max_threads();
    const auto one = go(1);
    const auto four = go(4);
    omp_set_num_threads(before);
    const auto& [r1, v1, a1, s1, m1] = one;
    const auto& [r4, v4, a4, s4, m4] = four;
    EXPECT_EQ(0, std::memcmp(r1.data(), r4.data(), n * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(v1.data(), v4.data(), n * sizeof(double)));
    EXPECT_EQ(0, std::memcmp(a1.data(), a4.data(), n * sizeof(float)));
    EXPECT_EQ(s1, s4);
    EXPECT_EQ(m1, m4);
    // Each equation summed in the order of its terms, as the memory form does.
    result ref(n);
    std::string errmes;
    lu::wqrsid(n, memory_form(es).lhs(), false, "x", b, sol, ref.out(), 0, ref.sum, ref.max, errmes, namer);
    EXPECT_EQ(ref.resid, r1);
    EXPECT_EQ(ref.lhsval, v1);
}

// One equation 1 * x1 = rhs with residual r: s = |rhs| + |x1|.
struct class_case {
    float rhs, x1;
    bool warns;
};

TEST_F(ResidualsTest, WarningBySizeClass) {
    const memory_form m({{1, 1, 1}});
    const class_case cases[] = {
        {1.025f, 0.975f, true}, {1.015f, 0.985f, false},       // s = 2
        {0.28f, 0.22f, true},   {0.27f, 0.23f, false},       // s = 0.5, r 0.06 / 0.04
        {0.0030f, 0.0019f, true}, {0.0029f, 0.0020f, false}, // s ~ 0.005, r 0.0011 / 0.0009
        {4e-6f, 1e-6f, false},                                // s < 1e-5
        {0.0f, -0.5f, false},                                 // rhs 0, x <= 1e-5: not tested
    };
    for (const auto& c : cases) {
        base::reset_warning_counts();
        lu::wqwens.reset();
        result r;
        std::string errmes;
        const auto cap = run_capture::capture([&] {
            lu::wqrsid(1, m.lhs(), true, "Cumulative solution  ", {&c.rhs, 1}, {&c.x1, 1}, r.out(), 0, r.sum,
                       r.max, errmes, namer);
        });
        EXPECT_EQ(lu::wqwens.nwens, c.warns ? 1 : 0) << c.rhs;
        EXPECT_EQ(errmes.empty(), !c.warns) << c.rhs;
        if (c.rhs == 0.0f) {
            EXPECT_EQ(r.sum, 0.0);
        }
    }
}

TEST_F(ResidualsTest, ElevenWarningsTenPrinted) {
    std::vector<entry> es;
    std::vector<float> b(11, 2.0f), sol(11, 1.0f);
    for (int i = 1; i <= 11; ++i) es.push_back({1, i, i});
    const memory_form m(es);
    lu::wqwens.reset();
    result r(11);
    std::string errmes;
    const auto cap = run_capture::capture([&] {
        lu::wqrsid(11, m.lhs(), true, "Cumulative solution", b, sol, r.out(), 0, r.sum, r.max, errmes,
                   [](int i) { return i == 1 ? std::string("NUMBER 1") : "eq" + std::to_string(i); });
    });
    EXPECT_EQ(lu::wqwens.nwens, 11);
    EXPECT_EQ(errmes, "W-One equation is not satisfied very accurately");
    std::string all;
    for (const auto& l : cap.terminal) all += l + "\n";
    int blocks = 0;
    for (std::size_t p = all.find("WARNING. Equation"); p != std::string::npos; p = all.find("WARNING. Equation", p + 1))
        ++blocks;
    EXPECT_EQ(blocks, 10);
    EXPECT_NE(all.find("Another 1 such warnings for this RHS have been suppressed.)"), std::string::npos);
    EXPECT_NE(all.find("Look at Map produced by program Tarvo"), std::string::npos);
    // Line breaks and break points are taken on output (each line written
    // with one leading blank): 2 - 1 = 1 and |2| + |1 * 1| = 3 by hand.
    EXPECT_NE(all.find("\n  Cumulative solution\n  %%WARNING. Equation NUMBER 1 is not satisfied very accurately.\n"
                       "  (Sum of its terms is 1.000000 while sum of their absolute values is 3.000000.)\n"
                       "  This is serious since it means that the LHS matrix may\n   not be really invertible.\n"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find('\\'), std::string::npos);
    // Only the named-by-number equation gets the hint.
    EXPECT_EQ(all.find("Look at Map"), all.rfind("Look at Map"));
}

// Debug options 226 and 10: the class maxima and the residual statistics.
// Equation 1: 1 * x1 with x1 = 2 and RHS 0, so residual -2, s = 2 and ratio
// 1 (class 1, raising its whole-simulation maximum from 0.5 to 1). Equation
// 2: RHS 0 and its only variable at -3 (<= 1e-5): not tested, yet its
// residual 3 counts in the absolute residuals (largest 3, sum 5, average
// 2.5) while the ratios hold equation 1 alone.
TEST_F(ResidualsTest, DebugLinesGiveClassMaximaAndStatistics) {
    const memory_form m({{1, 1, 1}, {1, 2, 2}});
    const std::vector<float> b = {0.0f, 0.0f}, sol = {2.0f, -3.0f};
    base::kybas1.maxresidrat1wholesim = 0.5f;
    base::kybas1.maxresidrat2wholesim = 1.5f;
    base::kybas1.maxresidrat3wholesim = 1.5f;
    base::kydebg.DEBG[226 - 1] = 1;
    result r(2);
    std::string errmes;
    const auto cap = run_capture::capture([&] {
        lu::wqrsid(2, m.lhs(), true, "Cumulative solution", b, sol, r.out(), 1, r.sum, r.max, errmes, namer);
    });
    base::kydebg.reset();
    EXPECT_EQ(base::kybas1.maxresidrat1wholesim, 1.0f);
    EXPECT_EQ(base::kybas1.maxresidrat2wholesim, 1.5f);
    EXPECT_EQ(r.sum, 1.0);
    const std::vector<std::string> tail = {" MaxResidRat1=1.000000, Eqno=1. eq1",
                                           "  MaxResidRat1WholeSim=1.000000, MaxResidRat2WholeSim=1.500000",
                                           "  MaxResidRat3WholeSim=1.500000",
                                           " ",
                                           "  Max (absolute) residual is 3.000000.",
                                           "  Sum of (absolute) residuals is 5.000000.",
                                           "  Average (absolute) residual is 2.500000.",
                                           " ",
                                           "  Number of residual ratios is 1.",
                                           "  Max residual ratio is 1.000000.",
                                           "  Sum of residual ratios is 1.000000.",
                                           "  Average residual ratio is 1.000000."};
    ASSERT_GE(cap.terminal.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(cap.terminal.end() - static_cast<std::ptrdiff_t>(tail.size()),
                                       cap.terminal.end()),
              tail);
}

TEST_F(ResidualsTest, UnscaledCheckLeavesKeptMatrixAlone) {
    // Kept matrix = diag(eqf) A diag(varf) with powers of two, so the
    // unscaled residuals must equal the plain ones exactly.
    const std::vector<float> eqf = {2.0f, 0.5f, 4.0f}, varf = {0.25f, 8.0f, 2.0f};
    std::vector<entry> scaled = A;
    for (auto& e : scaled) e.a *= eqf[e.eq - 1] * varf[e.var - 1];
    const result ref = run(memory_form(A).lhs());
    for (const int form : {0, 1, 2}) {
        const memory_form m(scaled);
        const kept_form k(scaled, form == 2, {3, 1, 2}, {2, 3, 1});
        const lu::kept_lhs lhs = form == 0 ? m.lhs() : k.lhs();
        const std::vector<float> kept = form == 0 ? m.coef : k.a;
        // The solve of the scaled system gives x / varf; rhs scaled by eqf.
        std::vector<float> b(3), sol(3);
        for (int i = 0; i < 3; ++i) b[i] = rhs[i] * eqf[i];
        for (int i = 0; i < 3; ++i) sol[i] = x[i];  // the caller passes the solution already multiplied back
        result r;
        std::string errmes;
        const auto cap = run_capture::capture(
            [&] { lu::wqrsos(3, lhs, "Cumulative solution", b, sol, r.out(), 0, eqf, varf, errmes, namer); });
        EXPECT_EQ(std::vector<float>(lhs.coefor.begin(), lhs.coefor.end()), kept) << form;
        EXPECT_EQ(b, rhs) << form;
        EXPECT_EQ(r.resid, ref.resid) << form;
        EXPECT_EQ(r.lhsval, ref.lhsval) << form;
        ASSERT_GE(cap.terminal.size(), 2U);
        EXPECT_EQ(cap.terminal[0], " ");
        EXPECT_EQ(cap.terminal[1], "  [Above relates to scaled problem, below to original.]");
    }
}

}  // namespace residuals_test
