// Solving right-hand sides with MA48 factors (scaling, transposed
// decomposition, refinement), and the comparison of two column-stored
// matrices.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "base/manref_lookup.h"
#include "base/termination.h"
#include "lu/kycsp.h"
#include "lu/kys3c.h"
#include "lu/m4828i.h"
#include "sparse/ma28.h"
#include "sparse/ma48.h"
#include "tests/base/run_capture.h"
#include "tests/lu/manual_run_test.h"

namespace solve_test {

// A = [[2, 1], [3, 4]] (not symmetric, so a transpose mix-up shows) and
// A x = -b with b = (-1, -2): x = (0.4, 0.2) (det 5, x1 = (4 - 2)/5,
// x2 = (4 - 3)/5).
constexpr int n = 2;
const std::array<std::array<float, 2>, 2> A = {{{2.0F, 1.0F}, {3.0F, 4.0F}}};
// Scale factors that are powers of two, so scaled entries are exact.
const std::vector<float> rscal0 = {2.0F, 0.5F};
const std::vector<float> cscal0 = {4.0F, 0.25F};

constexpr int la = 100;

// Factors of the matrix as the step solver makes them: the LHS (or its
// transpose) with rows multiplied by rscal and columns by cscal.
struct toy_system {
    toy_system(bool scaled, bool transpose) {
        rscal = scaled ? rscal0 : std::vector<float>{1.0F, 1.0F};
        cscal = scaled ? cscal0 : std::vector<float>{1.0F, 1.0F};
        const auto& ef = transpose ? cscal : rscal;  // factor of equation i of the scaled system
        const auto& vf = transpose ? rscal : cscal;  // factor of variable j
        std::vector<int> jcn(la, 0);
        int ne = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // factorised entry (r, c)
                const int r = transpose ? j : i;
                const int c = transpose ? i : j;
                a[ne] = rscal[r] * A[i][j] * cscal[c];
                irn[ne] = r + 1;
                jcn[ne] = c + 1;
                copy_coef.push_back(ef[i] * A[i][j] * vf[j]);
                copy_row.push_back(i + 1);
                copy_col.push_back(j + 1);
                ++ne;
            }
        sparse::ma48i(cntl, icntl);
        float rinfo = 0;
        std::vector<int> iw(9 * n, 0);
        sparse::ma48a(n, n, ne, 1, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo);
        EXPECT_EQ(info(1), 0);
        std::vector<float> w(n, 0.0F);
        std::vector<int> iwb(4 * n, 0);
        sparse::ma48b(n, n, ne, 1, la, a, irn, jcn, keep, cntl, icntl, w, iwb, info, rinfo);
        EXPECT_EQ(info(1), 0);

        s.totrow = n;
        s.factors.use48 = true;
        s.factors.n = n;
        s.factors.mmnz48 = la;
        s.factors.a = a;
        s.factors.irn = irn;
        s.factors.ikeep1 = keep;
        s.factors.cntl = &cntl;
        s.factors.icntl = &icntl;
        s.factors.iww = iww;
        s.factors.error = error.data();
        s.factors.info = &info;
        s.factors.transpose = transpose;
        s.lhs = {copy_coef, copy_row, copy_col};
        s.rhs = rhs;
        s.itrefr = itrefr;
        s.itrefy = itrefy;
        s.itrfar = itrfar;
        s.simrw = simrw;
        s.rscal = rscal;
        s.cscal = cscal;
        s.scaleq = scaled;
    }
    toy_system(const toy_system&) = delete;

    std::vector<float> a = std::vector<float>(la, 0.0F);
    std::vector<int> irn = std::vector<int>(la, 0);
    std::vector<int> keep = std::vector<int>(10 * n + 7, 0);
    sparse::ma48_cntl cntl;
    sparse::ma48_icntl icntl;
    sparse::ma48_info info;
    std::array<float, 3> error{};
    std::vector<int> iww = std::vector<int>(n, 0);
    std::vector<float> copy_coef;
    std::vector<int> copy_row, copy_col;
    std::vector<float> rhs = std::vector<float>(n, std::numeric_limits<float>::quiet_NaN());
    std::vector<float> itrefr = std::vector<float>(n, 0.0F);
    std::vector<float> itrefy = std::vector<float>(n, 0.0F);
    std::vector<float> itrfar = std::vector<float>(n, 0.0F);
    std::vector<float> simrw = std::vector<float>(5 * n, 0.0F);
    std::vector<float> rscal, cscal;
    lu::solve_setup s;
};

int count_in(const run_capture::Captured& c, const std::string& what) {
    int k = 0;
    for (const auto& l : c.terminal)
        if (l.find(what) != std::string::npos) ++k;
    return k;
}

struct solve_case {
    bool scaled, transpose, itref;
};

class Kys3c : public run_capture::RunTest, public testing::WithParamInterface<solve_case> {};

TEST_P(Kys3c, SolvesTheToySystem) {
    const solve_case c = GetParam();
    toy_system sys(c.scaled, c.transpose);
    sys.s.itref = c.itref;
    std::vector<float> cumcol = {-1.0F, -2.0F};
    std::string errmes;
    const auto out = run_capture::capture(
        [&] { lu::kys3c(sys.s, {cumcol.data(), 2}, 1, 1, 1, {}, errmes); });
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    EXPECT_NEAR(cumcol[0], 0.4F, 1e-6F);
    EXPECT_NEAR(cumcol[1], 0.2F, 1e-6F);
    ASSERT_FALSE(out.terminal.empty());
    EXPECT_EQ(out.terminal.back(), "  (Cumulative solution obtained.)");  // terminal lines start with a blank
}

INSTANTIATE_TEST_SUITE_P(All, Kys3c,
                         testing::Values(solve_case{false, false, false}, solve_case{true, false, false},
                                         solve_case{false, true, false}, solve_case{true, true, false},
                                         solve_case{false, false, true}, solve_case{true, true, true}));

// A total with one subtotal, and the first-step columns of the second and
// third calculations: each set solved, reported in order.
TEST_F(Kys3c, SolvesSubtotalsAndFirstStepColumns) {
    toy_system sys(true, true);
    sys.s.nsubto = 1;
    sys.s.itref = true;
    std::vector<float> cum = {-1.0F, -2.0F, -2.0F, -4.0F};
    std::vector<float> m2 = cum, m3 = cum;
    const std::vector<lu::rhs_columns> mst = {{nullptr, 0}, {m2.data(), 2}, {m3.data(), 2}};
    std::string errmes;
    const auto out = run_capture::capture([&] { lu::kys3c(sys.s, {cum.data(), 2}, 1, 1, 3, mst, errmes); });
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    for (const auto* v : {&cum, &m2, &m3}) {
        EXPECT_NEAR((*v)[0], 0.4F, 1e-6F);
        EXPECT_NEAR((*v)[1], 0.2F, 1e-6F);
        EXPECT_NEAR((*v)[2], 0.8F, 1e-6F);
        EXPECT_NEAR((*v)[3], 0.4F, 1e-6F);
    }
    // Terminal lines start with a blank.
    const std::vector<std::string> expect = {"  (Cumulative solution obtained.)",
                                             "  (Second cumulative solution obtained.)",
                                             "  (Third cumulative solution obtained.)"};
    EXPECT_EQ(out.terminal, expect);
}

// Non-improvement count of an iterate against the previous one.
TEST(JudgeIterate, CountsNonImprovements) {
    struct row {
        double a, b, a0, b0;
        int bad;
    };
    for (const row r : {row{1, 2, 2, 2, 0}, row{2, 1, 2, 2, 0}, row{1, 1, 2, 2, 0}, row{1, 3, 2, 2, 1},
                        row{3, 1, 2, 2, 1}, row{2, 2, 2, 2, 2}, row{3, 3, 2, 2, 2}, row{2, 3, 2, 2, 2}})
        EXPECT_EQ(lu::judge_iterate(r.a, r.b, r.a0, r.b0), r.bad) << r.a << " " << r.b;
}

// Refinement switched off: the direct solution, no iterate accepted.
TEST_F(Kys3c, NoRefinementWhenSwitchedOff) {
    toy_system sys(true, false);
    sys.s.itref = false;
    std::vector<float> cumcol = {-1.0F, -2.0F};
    std::string errmes;
    sparse::ma28h.noiter = 5;
    const auto out = run_capture::capture([&] { lu::kys3c(sys.s, {cumcol.data(), 2}, 2, 1, 1, {}, errmes); });
    ASSERT_FALSE(out.end.has_value());
    EXPECT_EQ(sparse::ma28h.noiter, 0);
    EXPECT_NEAR(cumcol[0], 0.4F, 1e-6F);
    EXPECT_NEAR(cumcol[1], 0.2F, 1e-6F);
}

// The refinement corrects towards the stored LHS: factors of A, stored LHS
// with A(2,2) = 4.25, so the refined x solves [[2, 1], [3, 4.25]] x = (1, 2):
// det 5.5, x = (2.25/5.5, 1/5.5); without refinement x stays (0.4, 0.2).
TEST_F(Kys3c, RefinementConvergesToTheStoredLhs) {
    for (const bool itref : {false, true}) {
        toy_system sys(false, false);
        sys.copy_coef[3] = 4.25F;
        sys.s.itref = itref;
        std::vector<float> cumcol = {-1.0F, -2.0F};
        std::string errmes;
        const auto out = run_capture::capture([&] { lu::kys3c(sys.s, {cumcol.data(), 2}, 2, 1, 1, {}, errmes); });
        ASSERT_FALSE(out.end.has_value());
        EXPECT_NEAR(cumcol[0], itref ? 2.25F / 5.5F : 0.4F, 1e-5F) << itref;
        EXPECT_NEAR(cumcol[1], itref ? 1.0F / 5.5F : 0.2F, 1e-5F) << itref;
        if (itref) {
            EXPECT_GT(sparse::ma28h.noiter, 2);
        }
    }
}

// MA28 factors: the direct solve and the corrections go through MA28C. The
// factors are those of A; the residuals come from the stored LHS with
// A(2,2) = 4.25, so the refined x solves [[2, 1], [3, 4.25]] x = (1, 2):
// det 5.5, x = (2.25/5.5, 1/5.5). Without refinement x = (0.4, 0.2), the
// solution of A x = (1, 2).
TEST_F(Kys3c, Ma28FactorsSolveAndRefine) {
    for (const bool itref : {false, true}) {
        SCOPED_TRACE(itref);
        sparse::ma28_records_reset();
        sparse::bdma28();
        sparse::bdma30();
        sparse::bdmc19();
        sparse::bdmc23();
        constexpr int licn = 20;
        std::vector<float> a = {2, 1, 3, 4};
        std::vector<int> irn = {1, 1, 2, 2}, icn = {1, 2, 1, 2};
        a.resize(licn, 0.0F);
        irn.resize(licn, 0);
        icn.resize(licn, 0);
        std::vector<int> ikeep(5 * n, 0), iw(8 * n, 0);
        std::vector<float> w(n, 0.0F);
        int iflag = 0;
        std::string errmes;
        sparse::ma28ax(n, 4, a, licn, irn, licn, icn, 0.1F, ikeep, iw, w, iflag, errmes);
        ASSERT_EQ(iflag, 0);

        lu::lu_factors f;
        f.use48 = false;
        f.n = n;
        f.licn = licn;
        f.dima = licn;
        f.a = a;
        f.icn = icn;
        f.ikeep1 = ikeep;
        const std::vector<float> rhs = {1.0F, 2.0F};
        std::vector<float> x(n, 0.0F), r(n, 0.0F), work(4 * n, 0.0F), y(n, 0.0F), abrd(n, 0.0F);
        const lu::refine_work wk{rhs, x, r, work, y, abrd, {}};
        const double stored[2][2] = {{2.0, 1.0}, {3.0, 4.25}};
        const lu::residual_fn residual = [&](std::span<const float> yy, std::span<float> rr, double& sum, double& mx,
                                             std::string&) {
            sum = mx = 0.0;
            for (int i = 0; i < n; ++i) {
                const double ax = stored[i][0] * yy[0] + stored[i][1] * yy[1];
                rr[i] = static_cast<float>(rhs[i] - ax);
                const double ratio = std::fabs(rhs[i] - ax) / (std::fabs(rhs[i]) + std::fabs(stored[i][0] * yy[0]) +
                                                               std::fabs(stored[i][1] * yy[1]));
                sum += ratio;
                mx = std::max(mx, ratio);
            }
        };
        sparse::ma28h.noiter = 5;
        const auto out =
            run_capture::capture([&] { lu::m4828i("kyjw", f, wk, residual, "Cumulative solution", itref, errmes); });
        ASSERT_FALSE(out.end.has_value());
        EXPECT_NEAR(x[0], itref ? 2.25F / 5.5F : 0.4F, 1e-5F);
        EXPECT_NEAR(x[1], itref ? 1.0F / 5.5F : 0.2F, 1e-5F);
        if (itref) {
            EXPECT_GT(sparse::ma28h.noiter, 2);
        } else {
            EXPECT_EQ(sparse::ma28h.noiter, 0);
        }
    }
}

// The test mode of the refinement methods: four passes, each reported, the
// options left as the last pass set them, the result still the solution.
TEST_F(Kys3c, TestModeRunsFourPasses) {
    toy_system sys(true, true);
    sys.s.itref = true;
    base::kydebg.reset();
    base::kydebg.DEBG[228 - 1] = 1;
    std::vector<float> cumcol = {-1.0F, -2.0F};
    std::string errmes;
    const auto out = run_capture::capture([&] { lu::kys3c(sys.s, {cumcol.data(), 2}, 2, 1, 1, {}, errmes); });
    const std::array<int, 3> opts = {base::kydebg.DEBG[77 - 1], base::kydebg.DEBG[229 - 1], base::kydebg.DEBG[231 - 1]};
    base::kydebg.reset();
    ASSERT_FALSE(out.end.has_value());
    int passes = 0;
    for (const auto& l : out.terminal)
        if (l.find(" KPASS=") != std::string::npos) ++passes;
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(opts, (std::array<int, 3>{0, 0, 0}));
    EXPECT_NEAR(cumcol[0], 0.4F, 1e-6F);
    EXPECT_NEAR(cumcol[1], 0.2F, 1e-6F);
}

// Debug option 77: the kernel's own refinement with error estimates replaces
// the loop (no iterate of the loop accepted).
TEST_F(Kys3c, KernelRefinementReplacesTheLoop) {
    toy_system sys(true, true);
    sys.s.itref = true;
    base::kydebg.reset();
    base::kydebg.DEBG[77 - 1] = 1;
    sparse::ma28h.noiter = 5;
    std::vector<float> cumcol = {-1.0F, -2.0F};
    std::string errmes;
    const auto out = run_capture::capture([&] { lu::kys3c(sys.s, {cumcol.data(), 2}, 2, 1, 1, {}, errmes); });
    base::kydebg.reset();
    ASSERT_FALSE(out.end.has_value());
    EXPECT_EQ(sparse::ma28h.noiter, 0);
    EXPECT_NEAR(cumcol[0], 0.4F, 1e-6F);
    EXPECT_NEAR(cumcol[1], 0.2F, 1e-6F);
}

// CPU lines: per phase for a single column, one total line with subtotals.
TEST_F(Kys3c, CpuLines) {
    for (const int nsubto : {0, 1}) {
        toy_system sys(false, false);
        sys.s.rcpu = true;
        sys.s.nsubto = nsubto;
        std::vector<float> cum = {-1.0F, -2.0F, -1.0F, -2.0F};
        std::string errmes;
        const auto out = run_capture::capture([&] { lu::kys3c(sys.s, {cum.data(), 2}, 2, 1, 1, {}, errmes); });
        ASSERT_FALSE(out.end.has_value());
        EXPECT_EQ(count_in(out, "[CPU time for MA48C/MA28I is "), nsubto == 0 ? 1 : 0);
        EXPECT_EQ(count_in(out, "[CPU time for solving all RH sides is "), nsubto == 0 ? 0 : 1);
    }
}

// A work array shorter than the system is a program error, not an overrun.
TEST_F(Kys3c, ShortWorkArrayStops) {
    toy_system sys(false, false);
    sys.s.simrw = sys.s.simrw.first(1);
    std::vector<float> cum = {-1.0F, -2.0F};
    std::string errmes;
    const auto out = run_capture::capture([&] { lu::kys3c(sys.s, {cum.data(), 2}, 2, 1, 1, {}, errmes); });
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->exit_code, 4);
}

// Accuracy warnings after a refinement.
struct warn_vars {
    std::vector<std::int32_t> endcmp;
    std::vector<char> cvctp;
    lu::lhs_variables view() const {
        return {static_cast<int>(endcmp.size()), endcmp, cvctp, [](int j) { return "v" + std::to_string(j) + "  "; }};
    }
};

using AccuracyWarnings = lu_manual_run_test::ManualRunTest;

TEST_F(AccuracyWarnings, ReportsLargeMovesOfLargeEnoughResults) {
    const warn_vars vars{{2, 2}, {'p', 'c'}};
    // p: |x| 0.05 too small; p: 0.5 from 1e4 loses log10(2e4) = 4.3 figures;
    // c: 4.9 too small; c: 10 from 1e13 loses 12 figures.
    const std::vector<float> x = {0.05F, 0.5F, 4.9F, 10.0F};
    const std::vector<float> iaw = {100.0F, 1.0e4F, 1.0e6F, 1.0e13F};
    std::string errmes;
    const auto out = run_capture::capture(
        [&] { lu::itref_accuracy_warnings(x, iaw, vars.view(), "Cumulative solution   ", false, errmes); });
    ASSERT_FALSE(out.end.has_value()) << out.end->message << out.errors << (out.terminal.empty() ? "" : out.terminal.back());
    EXPECT_EQ(count_in(out, ". Result:"), 2);
    EXPECT_EQ(count_in(out, "v2. Result:"), 1);
    EXPECT_EQ(count_in(out, "[Lose 4 figs.]"), 1);
    EXPECT_EQ(count_in(out, "v4. Result:"), 1);
    EXPECT_EQ(count_in(out, "[Lose at least 10 figs.]"), 1);
    EXPECT_EQ(count_in(out, "that the Cumulative solution results for the following variables"), 1);
    EXPECT_EQ(count_in(out, "[End of iterative refinement accuracy warnings for Cumulative solution]"), 1);
    EXPECT_EQ(errmes, "W-Iterative refinement accuracy warnings");
    // The texts' line breaks are taken on output (each line written with one
    // leading blank), never printed as characters.
    const std::vector<std::string> heading = {
        " ",
        "  ITERATIVE REFINEMENT ACCURACY WARNINGS",
        "  --------------------------------------",
        "  %%WARNING. Relatively large changes during iterative refinement indicate",
        "    that the Cumulative solution results for the following variables",
        "    may not be very accurate. Please be careful when using/reporting",
        "    results for these variables.",
        "  [NOTE. If you are able to backsolve for these variables,",
        "          you may avoid these problems.]"};
    ASSERT_GE(out.terminal.size(), heading.size());
    EXPECT_EQ(std::vector<std::string>(out.terminal.begin(), out.terminal.begin() + heading.size()), heading);
    EXPECT_EQ(count_in(out, "\\"), 0);
}

TEST_F(AccuracyWarnings, SuppressesBeyondTenUnlessAll) {
    const warn_vars vars{{12}, {'c'}};
    const std::vector<float> x(12, 10.0F);
    const std::vector<float> iaw(12, 1.0e5F);
    for (const bool all : {false, true}) {
        std::string errmes;
        const auto out =
            run_capture::capture([&] { lu::itref_accuracy_warnings(x, iaw, vars.view(), "Subtotal number 1", all, errmes); });
        ASSERT_FALSE(out.end.has_value());
        EXPECT_EQ(count_in(out, ". Result:"), all ? 12 : 10);
        EXPECT_EQ(count_in(out, "Another 2 iterative refinement accurace warnings"), all ? 0 : 1);
    }
}

TEST_F(AccuracyWarnings, ColumnCountMismatchStops) {
    const warn_vars vars{{1}, {'c'}};
    const std::vector<float> x(2, 1.0F), iaw(2, 1.0F);
    std::string errmes;
    const auto out = run_capture::capture([&] { lu::itref_accuracy_warnings(x, iaw, vars.view(), "x", false, errmes); });
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_NE(out.end->message.find("E-numTested/N mismatch"), std::string::npos);
}

// ---------------------------------------------------------------------------
// kycsp

struct cmat {
    int nz;
    std::vector<float> coef;
    std::vector<int> row, colpt;
    lu::column_matrix view() const { return {nz, coef, row, colpt}; }
};

// [[1, 0], [2, 3]] by columns.
const cmat base_m = {3, {1.0F, 2.0F, 3.0F}, {1, 2, 2}, {1, 3}};

run_capture::Captured compare(const cmat& m1, const cmat& m2) {
    std::string errmes;
    return run_capture::capture([&] { lu::kycsp(2, m1.view(), m2.view(), errmes); });
}

std::string joined(const run_capture::Captured& c) {
    std::string s;
    for (const auto& l : c.terminal) s += l + "\n";
    return s;
}

using Kycsp = run_capture::RunTest;

TEST_F(Kycsp, EqualMatricesPass) {
    const cmat reordered = {3, {2.0F, 1.0F, 3.0F}, {2, 1, 2}, {1, 3}};
    const cmat extra_zero = {4, {1.0F, 2.0F, 0.0F, 3.0F}, {1, 2, 1, 2}, {1, 4}};
    EXPECT_FALSE(compare(base_m, reordered).end.has_value());
    EXPECT_FALSE(compare(extra_zero, base_m).end.has_value());
}

TEST_F(Kycsp, MoreEntriesInSecondStops) {
    const cmat extra_zero = {4, {1.0F, 2.0F, 0.0F, 3.0F}, {1, 2, 1, 2}, {1, 4}};
    const auto out = compare(base_m, extra_zero);
    ASSERT_TRUE(out.end.has_value());
    EXPECT_NE(out.end->message.find("E-NZ problem"), std::string::npos);
}

TEST_F(Kycsp, DescribesDifferences) {
    const cmat other = {3, {1.0F, 2.5F, 3.0F}, {1, 2, 1}, {1, 3}};  // (2,1) differs, (2,2) missing
    const auto out = compare(base_m, other);
    ASSERT_TRUE(out.end.has_value());
    EXPECT_NE(out.end->message.find("E-Matrices not equal"), std::string::npos);
    const std::string t = joined(out);
    EXPECT_NE(t.find(" in matrix 1 has a different value  in matrix 2."), std::string::npos) << t;
    EXPECT_NE(t.find(" This entry is in row 2 and column 1 of both matrices."), std::string::npos) << t;
    EXPECT_NE(t.find(" in matrix 1 is not in matrix 2."), std::string::npos) << t;
    EXPECT_NE(t.find(" This entry is in row 2 and column 2 of matrix 1."), std::string::npos) << t;
}

TEST_F(Kycsp, NaNNeverMatches) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const cmat m = {3, {nan, 2.0F, 3.0F}, {1, 2, 2}, {1, 3}};
    const auto out = compare(m, m);
    ASSERT_TRUE(out.end.has_value());
    EXPECT_NE(joined(out).find("has a different value"), std::string::npos);
}

TEST_F(Kycsp, StopsAtTheTwentiethDifference) {
    // 25 entries in one column of a 25 x 25 matrix, none in matrix 2.
    const int nr = 25;
    cmat m1{nr, std::vector<float>(nr, 1.0F), {}, std::vector<int>(nr, nr + 1)};
    for (int i = 1; i <= nr; ++i) m1.row.push_back(i);
    m1.colpt[0] = 1;
    const cmat m2{0, {0.0F}, {1}, std::vector<int>(nr, 1)};
    std::string errmes;
    const auto out = run_capture::capture([&] { lu::kycsp(nr, m1.view(), m2.view(), errmes); });
    ASSERT_TRUE(out.end.has_value());
    const std::string t = joined(out);
    int blocks = 0;
    for (auto p = t.find("is not in matrix 2."); p != std::string::npos; p = t.find("is not in matrix 2.", p + 1))
        ++blocks;
    EXPECT_EQ(blocks, 20);
}

// The accuracy check of each solution against the copy of the LHS the
// factorisation keeps (no separate copy given): with b = (1, 2) the sums of
// the terms are b again, for the scaled system and, under debug option 10,
// for the system as stated (equation factors cscal under a transpose). The
// refinement reads the same kept copy.
TEST_F(Kys3c, AccuracyCheckOnTheKeptLhs) {
    for (const bool scaled : {false, true}) {
        for (const bool transpose : {false, true}) {
            for (const bool debg10 : {false, true}) {
                SCOPED_TRACE(std::to_string(scaled) + std::to_string(transpose) + std::to_string(debg10));
                toy_system sys(scaled, transpose);
                sys.s.lhs = {};
                sys.s.itref = true;
                sys.s.wrnens = true;
                sys.s.rcpu = true;
                std::vector<double> sums(n, -1.0);
                sys.s.itrfdr = sums;
                base::kydebg.reset();
                base::kydebg.DEBG[10 - 1] = debg10 ? 1 : 0;
                lu::wqwens.reset();
                std::vector<float> cumcol = {-1.0F, -2.0F};
                std::string errmes;
                const auto out =
                    run_capture::capture([&] { lu::kys3c(sys.s, {cumcol.data(), 2}, 2, 1, 1, {}, errmes); });
                base::kydebg.reset();
                ASSERT_FALSE(out.end.has_value()) << out.end->message;
                EXPECT_NEAR(cumcol[0], 0.4F, 1e-6F);
                EXPECT_NEAR(cumcol[1], 0.2F, 1e-6F);
                // The last check made: of the stated system (b), or of the
                // scaled one (b times the equation factors).
                const bool unscaled_check = scaled && debg10;
                const std::vector<float>& ef = transpose ? sys.cscal : sys.rscal;
                for (int i = 0; i < n; ++i) {
                    const double b = i + 1.0;
                    EXPECT_NEAR(sums[i], scaled && !unscaled_check ? b * ef[i] : b, 1e-5) << i;
                }
                EXPECT_EQ(lu::wqwens.nwens, 0);
                EXPECT_EQ(count_in(out, "WARNING"), 0);
                EXPECT_EQ(count_in(out, "[Above relates to scaled problem, below to original.]"),
                          unscaled_check ? 1 : 0);
                EXPECT_EQ(count_in(out, "Max (absolute) residual is"), (debg10 ? 1 : 0) + (unscaled_check ? 1 : 0));
                EXPECT_EQ(count_in(out, "[CPU time for solution accuracy check is "), 1);
            }
        }
    }
}

// A solution that does not satisfy the LHS copy: factors of A, copy with
// A(2,2) = 6. Equation 2: terms 3(0.4) + 6(0.2) = 2.4 against 2, residual
// 0.4 above (2 + 2.4)/50: one warning naming it; equation 1 holds. No check,
// and no warning, without wrnens.
TEST_F(Kys3c, AccuracyWarningNamesTheEquation) {
    for (const bool wrnens : {false, true}) {
        SCOPED_TRACE(wrnens);
        toy_system sys(false, false);
        sys.copy_coef[3] = 6.0F;
        sys.s.itref = false;
        sys.s.wrnens = wrnens;
        sys.s.name = [](int i) { return "eq_" + std::to_string(i); };
        lu::wqwens.reset();
        std::vector<float> cumcol = {-1.0F, -2.0F};
        std::string errmes;
        test_support::install_manual_table();
        const auto out = run_capture::capture([&] { lu::kys3c(sys.s, {cumcol.data(), 2}, 2, 1, 1, {}, errmes); });
        base::set_manual_table_loader({});
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        EXPECT_NEAR(cumcol[0], 0.4F, 1e-6F);
        EXPECT_NEAR(cumcol[1], 0.2F, 1e-6F);
        EXPECT_EQ(count_in(out, "WARNING. Equation eq_2 is not satisfied very accurately."), wrnens ? 1 : 0);
        EXPECT_EQ(count_in(out, "WARNING. Equation eq_1 "), 0);
        EXPECT_EQ(lu::wqwens.nwens, wrnens ? 1 : 0);
        EXPECT_EQ(errmes, wrnens ? "W-One equation is not satisfied very accurately" : "");
        EXPECT_NEAR(sys.itrefr[1], wrnens ? -0.4F : 0.0F, 1e-6F);
    }
}

// Scale factors shorter than the system end the run before any column is
// scaled (a sanitizer build would see the overrun otherwise); the columns
// keep their right-hand sides.
TEST_F(Kys3c, ShortScaleFactorsStopBeforeScaling) {
    for (const bool transpose : {false, true}) {
        SCOPED_TRACE(transpose);
        toy_system sys(true, transpose);
        (transpose ? sys.s.cscal : sys.s.rscal) = std::span<float>(sys.rscal.data(), 1);
        std::vector<float> cum = {-1.0F, -2.0F};
        std::string errmes;
        const auto out = run_capture::capture([&] { lu::kys3c(sys.s, {cum.data(), 2}, 2, 1, 1, {}, errmes); });
        ASSERT_TRUE(out.end.has_value());
        EXPECT_EQ(out.end->exit_code, 4);
        EXPECT_EQ(out.end->message, "E-Solve arrays too short");
        EXPECT_EQ(cum, (std::vector<float>{-1.0F, -2.0F}));
    }
}

// The accuracy check's CPU line is written for a single column only; with
// a subtotal the one total line stands for every phase.
TEST_F(Kys3c, AccuracyCheckCpuLineForASingleColumnOnly) {
    for (const int nsubto : {0, 1}) {
        SCOPED_TRACE(nsubto);
        toy_system sys(false, false);
        sys.s.rcpu = true;
        sys.s.wrnens = true;
        sys.s.nsubto = nsubto;
        lu::wqwens.reset();
        std::vector<float> cum = {-1.0F, -2.0F, -1.0F, -2.0F};
        std::string errmes;
        const auto out = run_capture::capture([&] { lu::kys3c(sys.s, {cum.data(), 2}, 2, 1, 1, {}, errmes); });
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        EXPECT_EQ(count_in(out, "[CPU time for solution accuracy check is "), nsubto == 0 ? 1 : 0);
        EXPECT_EQ(count_in(out, "[CPU time for solving all RH sides is "), nsubto == 0 ? 0 : 1);
        EXPECT_EQ(lu::wqwens.nwens, 0);
    }
}

}  // namespace solve_test
