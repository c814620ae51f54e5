/*
 * Forms the residual (right-hand side minus LHS times solution) of each equation and warns where
 * it is large against the sum of the absolute values of the equation's terms. wqrsid clears the
 * sums, accumulate fills them entry by entry through accumulator::add from whichever matrix
 * storage is in use, and only then are residuals, ratios and warnings derived, so this order must
 * stay. The per-class maxima in base::kybas1 and the warning count in wqwens are shared state that
 * this code raises but never resets.
 */
#include "lu/wqrsid.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace lu {
namespace {

using sz = std::size_t;

using base::say;

// One entry's contribution to equation i (0-based) from variable j.
struct accumulator {
    const residual_out& out;
    std::span<const float> soln;
    // Null when the kept coefficients are already unscaled; otherwise add divides the equation and
    // variable factors out of each one.
    const unscaling* unscale;

    // i is the slot that receives the sums, while eq_for_factor is the equation whose scale factor
    // applies. They differ when sums gather at row positions, as in the untransposed MA48 case.
    // The product is formed in single precision but summed in double.
    void add(sz i, sz j, float a, sz eq_for_factor) const {
        if (unscale != nullptr) a = a / (unscale->eqf[eq_for_factor] * unscale->varf[j]);
        const float xj = soln[j];
        const float p = a * xj;
        out.lhsval[i] += static_cast<double>(p);
        out.lhsabv[i] += std::fabs(p);
        if (a != 0.0f && (xj > out.mxsleq[i] || std::isnan(out.mxsleq[i]))) out.mxsleq[i] = xj;
    }
};

// Position p (1-based) of column positions: both entry ranges, 0-based
// entry indices.
template <class F>
void walk_column(std::span<const int> keep, int n, int p, F&& f) {
    // The two ranges come from two pointer lists of n+1 values each, so the start for p+1 also
    // ends p. With n = 3 and p = 1 the bounds are KEEP(13) to KEEP(14) and KEEP(17) to KEEP(18);
    // an empty range has equal bounds.
    const auto kp = [&](int one_based) { return keep[static_cast<sz>(one_based - 1)]; };
    for (int k = kp(4 * n + p); k < kp(4 * n + p + 1); ++k) f(static_cast<sz>(k - 1));
    for (int k = kp(5 * n + 1 + p); k < kp(5 * n + 2 + p); ++k) f(static_cast<sz>(k - 1));
}

std::vector<int> work_array(sz n) {
    try {
        return std::vector<int>(n);
    } catch (const std::bad_alloc&) {
        base::memory_ran_out("WQRSID", "a work array of WQRSID", base::bytes_of<int>(static_cast<std::int64_t>(n)));
    }
}

void accumulate(int neq, const kept_lhs& lhs, const accumulator& acc) {
    const auto n = static_cast<sz>(neq);
    if (lhs.use48 && lhs.transpose) {
        // Kept columns are the equations, kept rows the variables.
        std::vector<int> inv_row = work_array(n);  // row position -> variable
        std::vector<int> inv_col = work_array(n);  // equation -> column position
        for (sz i = 0; i < n; ++i) {
            // KEEP maps a variable to its row position, and the entries need the reverse: if
            // KEEP(1) = 2, then inv_row[1] becomes 1. KEEP's second block already runs from
            // position to column, so inverting it gives the position of each equation.
            inv_row[static_cast<sz>(lhs.keep[i] - 1)] = static_cast<int>(i) + 1;
            inv_col[static_cast<sz>(lhs.keep[n + i] - 1)] = static_cast<int>(i) + 1;
        }
        // Each equation's sums belong to one thread; the walk order inside
        // an equation is fixed, so the results do not depend on the threads.
#pragma omp parallel for schedule(static)
        for (int i = 1; i <= neq; ++i) {
            walk_column(lhs.keep, neq, inv_col[static_cast<sz>(i - 1)], [&](sz k) {
                const auto j = static_cast<sz>(inv_row[static_cast<sz>(lhs.rowor[k] - 1)] - 1);
                acc.add(static_cast<sz>(i - 1), j, lhs.coefor[k], static_cast<sz>(i - 1));
            });
        }
    } else if (lhs.use48) {
        // Sums gather at row positions, then go back to equation order.
        std::vector<int> inv_row;
        if (acc.unscale != nullptr) {
            inv_row = work_array(n);
            for (sz i = 0; i < n; ++i) inv_row[static_cast<sz>(lhs.keep[i] - 1)] = static_cast<int>(i) + 1;
        }
        // This loop is serial because different columns add to the same row position, unlike the
        // transposed case, where a column holds one whole equation.
        for (int p = 1; p <= neq; ++p) {
            const auto j = static_cast<sz>(lhs.keep[n + static_cast<sz>(p - 1)] - 1);
            walk_column(lhs.keep, neq, p, [&](sz k) {
                const auto pos = static_cast<sz>(lhs.rowor[k] - 1);
                // Without unscaling inv_row stays empty and add ignores this argument, so the
                // position serves as a placeholder.
                const sz eq = inv_row.empty() ? pos : static_cast<sz>(inv_row[pos] - 1);
                acc.add(pos, j, lhs.coefor[k], eq);
            });
        }
        const auto& out = acc.out;
        // resid is only scratch space for the reordering here, which is why wqrsid must compute
        // the real residuals after accumulate returns. If KEEP(1) = 2, equation 1 takes the sum
        // gathered at position 2. Passing through resid rounds lhsval to single precision.
        for (sz i = 0; i < n; ++i) out.resid[i] = static_cast<float>(out.lhsval[static_cast<sz>(lhs.keep[i] - 1)]);
        for (sz i = 0; i < n; ++i) out.lhsval[i] = static_cast<double>(out.resid[i]);
        for (sz i = 0; i < n; ++i) out.resid[i] = out.lhsabv[static_cast<sz>(lhs.keep[i] - 1)];
        for (sz i = 0; i < n; ++i) out.lhsabv[i] = out.resid[i];
        for (sz i = 0; i < n; ++i) out.resid[i] = out.mxsleq[static_cast<sz>(lhs.keep[i] - 1)];
        for (sz i = 0; i < n; ++i) out.mxsleq[i] = out.resid[i];
    } else {
        for (int k = 1; k <= lhs.lhsnz; ++k) {
            // lhsst is the 1-based start of the matrix within coefor and color, whereas rowor is
            // indexed from its own beginning. With lhsst = 101, k = 1 reads coefor[100],
            // color[100] and rowor[0].
            const auto e = static_cast<sz>(lhs.lhsst + k - 2);
            const auto i = static_cast<sz>(lhs.rowor[static_cast<sz>(k - 1)] - 1);
            acc.add(i, static_cast<sz>(lhs.color[e] - 1), lhs.coefor[e], i);
        }
    }
}

// Leaves out equations with an exactly zero right-hand side and no solution value above 1e-5 among
// their nonzero terms. wqrsid and statistics must share this test to pass over the same equations.
bool skipped(float rhs, float mxsleq) { return rhs == 0.0f && mxsleq <= 1.0e-5f; }

// Size classes: lower bound of s and the divisor of the warning bound.
constexpr float class_floor[3] = {1.0f, 0.01f, 1.0e-5f};
// Smaller equations are allowed a larger relative residual: 1/50, 1/10 and 1/5 of s. For s = 2 the
// bound is 0.04, for s = 0.5 it is 0.05.
constexpr double class_divisor[3] = {50.0, 10.0, 5.0};

// Floors are tried from the largest down, so the first match is the right class: 0.5 gives 1,
// 0.001 gives 2, and anything below 1e-5 gives -1, meaning no class and no warning.
int size_class(float s) {
    for (int c = 0; c < 3; ++c)
        if (s >= class_floor[c]) return c;
    return -1;
}

// Returns a reference so that the caller can raise the run-wide maximum in place.
float& whole_sim(int c) {
    auto& k = base::kybas1;
    return c == 0 ? k.maxresidrat1wholesim : c == 1 ? k.maxresidrat2wholesim : k.maxresidrat3wholesim;
}

// The match ignores case and needs at least one character after the blank: "Number 12" passes,
// "number " alone does not.
bool names_a_number(const std::string& name) {
    if (name.size() <= 7) return false;
    const char* w = "number ";
    for (sz c = 0; c < 7; ++c)
        if (std::tolower(static_cast<unsigned char>(name[c])) != w[c]) return false;
    return true;
}

// i is 1-based, as the namer expects. errmes is left with a "W-" text, so a later warning
// overwrites an earlier one.
void warn_equation(int i, float resid, float s, std::string& errmes, const equation_namer& name) {
    const std::string nm = name(i);
    say(base::str(" %%WARNING. Equation " + nm + " is not satisfied very accurately.\\\\n (Sum of its terms is " +
                  base::str_from_re(resid).chars() + " while\\\\b sum of their absolute values is " +
                  base::str_from_re(s).chars() + ".)"));
    say(base::str(" This is serious since it means that the LHS matrix may\\\\n  not be really invertible."));
    base::manreftt("diz3.12.6.1", "[See Section 12.6.1 of ZUD-3.]", errmes);
    if (names_a_number(nm))
        say(base::str(" (Look at Map produced by program Tarvo to see which \\\\n  equation this is.)"));
    base::zvwrn("in", 1, "accuracy");
    base::set_errmes(errmes, "W-One equation is not satisfied very accurately");
}

// Residual figures cover all equations, but ratio figures only those not skipped and with nonzero
// s, hence the separate count. Ratios here have no 1e-5 floor: s = 1e-6 with r = 5e-7 counts as
// 0.5 here but as 0 in wqrsid's maxresidrat, so the two maxima can differ.
void statistics(int neq, std::span<const float> rhs, const residual_out& out) {
    float maxres = 0.0f, sumres = 0.0f, maxrat = 0.0f, sumrat = 0.0f;
    int count = 0;
    for (sz i = 0; i < static_cast<sz>(neq); ++i) {
        const float r = std::fabs(out.resid[i]);
        if (r > maxres) maxres = r;
        sumres += r;
        if (skipped(rhs[i], out.mxsleq[i])) continue;
        const float s = std::fabs(rhs[i]) + out.lhsabv[i];
        if (s == 0.0f) continue;
        const float ratio = r / s;
        ++count;
        if (ratio > maxrat) maxrat = ratio;
        sumrat += ratio;
    }
    using base::str_from_re;
    say(base::str("\\\\n Max (absolute) residual is " + str_from_re(maxres).chars() +
                  ".\\\\n Sum of (absolute) residuals is " + str_from_re(sumres).chars() + "."));
    say(base::str(" Average (absolute) residual is " + str_from_re(sumres / static_cast<float>(neq)).chars() + "."));
    say(base::str("\\\\n Number of residual ratios is " + base::str_from_int(count).chars() +
                  ".\\\\n Max residual ratio is " + str_from_re(maxrat).chars() + ".\\\\n Sum of residual ratios is " +
                  str_from_re(sumrat).chars() + "."));
    if (count > 0)
        say(base::str(" Average residual ratio is " + str_from_re(sumrat / static_cast<float>(count)).chars() + "."));
}

}  // namespace

void wqrsid(int neq, const kept_lhs& lhs, bool warn, std::string_view cldesc, std::span<const float> rhs,
            std::span<const float> soln, const residual_out& out, int debg10, double& sumresidrat,
            double& maxresidrat, std::string& errmes, const equation_namer& name, const unscaling* unscale) {
    const base::CallInfoScope scope(base::CallName{"WQRSID"});
    const auto n = static_cast<sz>(neq);
    for (sz i = 0; i < n; ++i) {
        out.lhsval[i] = 0.0;
        out.lhsabv[i] = 0.0f;
        out.mxsleq[i] = 0.0f;
    }
    accumulate(neq, lhs, accumulator{out, soln, unscale});
    for (sz i = 0; i < n; ++i) out.resid[i] = static_cast<float>(static_cast<double>(rhs[i]) - out.lhsval[i]);

    sumresidrat = 0.0;
    maxresidrat = 0.0;
    float class_max[3] = {0.0f, 0.0f, 0.0f};
    int class_eq[3] = {0, 0, 0};
    int nwarn = 0;
    for (sz i = 0; i < n; ++i) {
        if (skipped(rhs[i], out.mxsleq[i])) continue;
        const float s = std::fabs(rhs[i]) + out.lhsabv[i];
        const float r = std::fabs(out.resid[i]);
        // Below 1e-5 the ratio is taken as 0, which avoids dividing by zero and keeps rounding
        // noise in tiny equations out of the sum and maximum.
        const double ratio = s >= 1.0e-5f ? static_cast<double>(r) / static_cast<double>(s) : 0.0;
        sumresidrat += ratio;
        if (ratio > maxresidrat) maxresidrat = ratio;
        // The ratio sum and maximum are returned even with warnings off; the class maxima, counts
        // and printing below are not touched then.
        if (!warn) continue;
        const int c = size_class(s);
        if (c < 0) continue;
        // The strict comparison keeps the first equation on a tie, and a class whose ratios are
        // all 0 keeps equation number 0, which the debug print leaves out.
        if (ratio > static_cast<double>(class_max[c])) {
            class_max[c] = static_cast<float>(ratio);
            class_eq[c] = static_cast<int>(i) + 1;
            if (whole_sim(c) < class_max[c]) whole_sim(c) = class_max[c];
        }
        // A residual exactly at the bound already warns: s = 2 with r = 0.05 exceeds 0.04 and is
        // reported.
        if (static_cast<double>(r) < static_cast<double>(s) / class_divisor[c]) continue;
        ++nwarn;
        if (nwarn == 1) {
            std::string_view d = cldesc;
            while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
            say(base::str("\\\\n " + std::string(d)));
        }
        if (nwarn <= 10) warn_equation(static_cast<int>(i) + 1, out.resid[i], s, errmes, name);
    }
    if (!warn) return;
    if (base::kydebg.on(226)) {
        for (int c = 0; c < 3; ++c)
            if (class_eq[c] > 0)
                say(base::str("MaxResidRat" + std::to_string(c + 1) + "=" + base::str_from_re(class_max[c]).chars() +
                              ", Eqno=" + base::str_from_int(class_eq[c]).chars() + ". " + name(class_eq[c])));
        say(base::str(" MaxResidRat1WholeSim=" + base::str_from_re(whole_sim(0)).chars() +
                      ", MaxResidRat2WholeSim=" + base::str_from_re(whole_sim(1)).chars()));
        say(base::str(" MaxResidRat3WholeSim=" + base::str_from_re(whole_sim(2)).chars()));
    }
    if (nwarn > 10)
        say(base::str(" (%% Another " + base::str_from_int(nwarn - 10).chars() +
                      " such warnings for this RHS have been suppressed.)"));
    // Suppressed warnings count too: 13 inaccurate equations print 10 warnings, report another 3
    // and add 13 here.
    wqwens.nwens += nwarn;
    if (debg10 != 0) statistics(neq, rhs, out);
}

}  // namespace lu
