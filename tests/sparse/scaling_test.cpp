// Row and column scaling by MC29 and MC19: logarithms of factors that bring
// the scaled entries close to magnitude 1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sparse/ma28.h"

namespace {

struct Entries {
    std::vector<float> a;
    std::vector<int> irn, icn;
};

struct Logs {
    std::vector<float> r, c;
    int ifail = 99;
};

Logs run_mc29(int m, int n, const Entries& e, int lp = 0) {
    Logs out;
    out.r.assign(static_cast<size_t>(std::max(m, 1)), -7.0f);
    out.c.assign(static_cast<size_t>(std::max(n, 1)), -7.0f);
    std::vector<float> w(static_cast<size_t>(2 * std::max(m, 1) + 3 * std::max(n, 1)));
    sparse::mc29a(m, n, static_cast<int>(e.a.size()), e.a, e.irn, e.icn, out.r, out.c, w, lp,
                  out.ifail);
    return out;
}

Logs run_mc19(int n, const Entries& e) {
    Logs out;
    out.r.assign(static_cast<size_t>(std::max(n, 1)), -7.0f);
    out.c.assign(static_cast<size_t>(std::max(n, 1)), -7.0f);
    std::vector<float> w(static_cast<size_t>(5 * std::max(n, 1)));
    std::string errmes;
    sparse::mc19ax(n, static_cast<int>(e.a.size()), e.a, e.irn, e.icn, out.r, out.c, w, errmes);
    out.ifail = sparse::mc19b.ifail;
    return out;
}

// Scaled magnitude of entry k.
float scaled(const Logs& s, const Entries& e, size_t k) {
    return std::exp(s.r[static_cast<size_t>(e.irn[k] - 1)]) * std::fabs(e.a[k]) *
           std::exp(s.c[static_cast<size_t>(e.icn[k] - 1)]);
}

TEST(Scaling, DiagonalAndUnitMatricesNeedNoIteration) {
    // diag(2, 0.5, 8) and a matrix of +-1 entries: R = 0, C = -ln|d| (0 for units)
    const Entries diag{{2.0f, 0.5f, -8.0f}, {1, 2, 3}, {1, 2, 3}};
    const Entries units{{1.0f, -1.0f, 1.0f, 1.0f}, {1, 1, 2, 3}, {1, 3, 2, 3}};
    for (int which = 0; which < 2; ++which) {
        const Logs d = which == 0 ? run_mc29(3, 3, diag) : run_mc19(3, diag);
        const Logs u = which == 0 ? run_mc29(3, 3, units) : run_mc19(3, units);
        EXPECT_EQ(d.ifail, 0);
        EXPECT_EQ(u.ifail, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(d.r[static_cast<size_t>(i)], 0.0f, 1e-6f) << which;
            EXPECT_NEAR(d.c[static_cast<size_t>(i)], -std::log(std::fabs(diag.a[static_cast<size_t>(i)])), 1e-6f)
                << which;
            EXPECT_EQ(u.r[static_cast<size_t>(i)], 0.0f);
            EXPECT_EQ(u.c[static_cast<size_t>(i)], 0.0f);
        }
    }
}

TEST(Scaling, StopsAfterTheColumnHalfStepWithTheHandComputedFactors) {
    // entries 4, 2 in row 1 (columns 1, 2) and 0.5 at (2, 2): after the means,
    // S = 0.72 > 0.1 NE; the first column half-step brings S to 0.18 <= 0.1 NE,
    // so the row logarithms come from the column means alone:
    // R = (-ln2/2, ln2, 0), C = (-2 ln2, 0, 0, ...). Row 3 and column 3 (and 4)
    // are empty and keep factor 1. MC29A also gets noise that it must skip
    // (a zero, indices out of range), with NE = 7 keeping 0.1 NE below S.
    const float ln2 = std::log(2.0f);
    const std::vector<float> want_r{-0.5f * ln2, ln2, 0.0f};
    const std::vector<float> want_c{-2.0f * ln2, 0.0f, 0.0f, 0.0f};
    const Entries base{{4.0f, 2.0f, 0.5f}, {1, 1, 2}, {1, 2, 2}};
    Entries noisy = base;
    noisy.a.insert(noisy.a.end(), {0.0f, 7.0f, 7.0f, 7.0f});
    noisy.irn.insert(noisy.irn.end(), {1, 0, 4, 2});
    noisy.icn.insert(noisy.icn.end(), {3, 1, 1, 5});
    const Logs results[] = {run_mc29(3, 4, base), run_mc29(3, 4, noisy), run_mc19(3, base)};
    for (const Logs& s : results) {
        ASSERT_EQ(s.ifail, 0);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(s.r[i], want_r[i], 1e-6f) << i;
        for (size_t j = 0; j < s.c.size(); ++j) EXPECT_NEAR(s.c[j], want_c[j], 1e-6f) << j;
    }
}

TEST(Scaling, ReducesTheSpreadOfABadlyScaledMatrix) {
    // rows and columns scaled by powers of ten over 22 decades; the scaled
    // entries must lie much closer to 1 in the log sense than the given ones
    Entries e;
    unsigned seed = 12345;
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) & 0xffffu; };
    const int n = 12;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            if (i != j && next() % 3 != 0) continue;
            const float v = (1.0f + static_cast<float>(next() % 9)) *
                            std::pow(10.0f, static_cast<float>(i - j));
            e.a.push_back(v);
            e.irn.push_back(i);
            e.icn.push_back(j);
        }
    }
    double before = 0.0, after29 = 0.0, after19 = 0.0;
    const Logs s29 = run_mc29(n, n, e);
    const Logs s19 = run_mc19(n, e);
    for (size_t k = 0; k < e.a.size(); ++k) {
        before += std::pow(std::log(std::fabs(e.a[k])), 2.0);
        after29 += std::pow(std::log(scaled(s29, e, k)), 2.0);
        after19 += std::pow(std::log(scaled(s19, e, k)), 2.0);
    }
    EXPECT_LT(after29, 0.05 * before);
    EXPECT_LT(after19, 0.05 * before);
}

TEST(Scaling, Mc29ReportsBadDimensions) {
    const Entries one{{1.0f}, {1}, {1}};
    const Entries none{{}, {}, {}};
    struct Case { int m, n; const Entries* e; int ifail; };
    const Case cases[] = {{0, 1, &one, -1}, {1, 0, &one, -1}, {1, 1, &none, -2}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const Logs s = run_mc29(c.m, c.n, *c.e, 6);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(s.ifail, c.ifail);
        EXPECT_EQ(s.r[0], -7.0f);  // untouched
        EXPECT_EQ(out, "\n **** Error return from MC29A ****\n IFAIL =" +
                           std::string(c.ifail == -1 ? " -1" : " -2") + "\n");
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_mc29(1, 1, none, 0).ifail, -2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Scaling, Mc19ListsEveryBadEntryAndFails) {
    // two bad entries (the zero-valued one out of range is ignored)
    const Entries e{{1.0f, 3.0f, 0.0f, 5.0f}, {1, 4, 9, 2}, {1, 1, 9, 0}};
    testing::internal::CaptureStdout();
    const Logs s = run_mc19(3, e);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.ifail, 3);
    EXPECT_NE(out.find("MC19 ERROR. ELEMENT    2 IS IN ROW    4 AND COL    1\n"), std::string::npos);
    EXPECT_NE(out.find("MC19 ERROR. ELEMENT    4 IS IN ROW    2 AND COL    0\n"), std::string::npos);
    EXPECT_EQ(out.find("ELEMENT    3"), std::string::npos);
    EXPECT_NE(out.find("Error return 3 from MC19."), std::string::npos);
    EXPECT_EQ(s.r[0], 0.0f);  // ln 1 over the good entry of row 1
    EXPECT_EQ(s.c[0], 0.0f);

    testing::internal::CaptureStdout();
    EXPECT_EQ(run_mc19(0, e).ifail, 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error return 1 from MC19."), std::string::npos);

    const Logs empty = run_mc19(2, Entries{});
    EXPECT_EQ(empty.ifail, 0);
    EXPECT_EQ(empty.r, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(empty.c, (std::vector<float>{0.0f, 0.0f}));
}

}  // namespace
