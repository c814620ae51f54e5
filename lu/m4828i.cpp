/*
 * Solves one linear system with ready factors, then repeats residual, correction solve and update
 * until the iterates stop improving or the iteration limit is met. m4828i is the entry and
 * normally runs one_pass once; with debug switch 228 set it runs four passes under different
 * switch settings and prints the residual ratios after each. Inside a pass, y carries the
 * candidate iterate and x the last accepted one, while r holds first the residual and then the
 * correction. The iteration limit, iteration count and size of the last correction live in the
 * shared sparse::ma28h record, even for MA48 solves. A stop text from the kernel report ends the
 * pass early, before the accuracy warnings.
 */
#include "lu/m4828i.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/manref_lookup.h"
#include "base/termination.h"
#include "lu/wqiflg.h"
#include "sparse/ma28.h"

namespace lu {
namespace {

using base::say;

// Largest absolute value, skipping values that are not numbers.
float max_abs(std::span<const float> v, int n) {
    // The result is 0 when n is 0 or no value is a number, so a caller that divides by it has to
    // test for zero first.
    float m = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float a = std::fabs(v[static_cast<std::size_t>(i)]);
        if (!std::isnan(a) && a > m) m = a;
    }
    return m;
}

// Positive codes in info(1) are reported as well as negative ones; only zero stays silent.
void report_ma48c(const sparse::ma48_info& info, std::string& errmes) {
    if (info(1) != 0) wqiflg("  ", "ma48c", 0, info, " ", 0, "", 0, "", 0, 0, errmes);
}

// rhs is copied into abrd; the solution goes to out.
void solve48(const lu_factors& f, const refine_work& wk, int job, std::span<const float> rhs, std::span<float> out,
             std::string& errmes) {
    const auto n = static_cast<std::size_t>(f.n);
    // Because the copy is made before the kernel runs, rhs and out may be the same array; the
    // correction step relies on this and passes r for both.
    std::copy_n(rhs.begin(), n, wk.abrd.begin());
    sparse::ma48c(f.n, f.n, f.transpose, job, f.mmnz48, f.a, f.irn, f.ikeep1, *f.cntl, *f.icntl, wk.abrd, out,
                  std::span<float, 3>(f.error, 3), wk.w, f.iww, *f.info);
    report_ma48c(*f.info, errmes);
}

// The solution overwrites the right-hand side in inout, so a caller that still needs the
// right-hand side must copy it first.
void solve28(const lu_factors& f, const refine_work& wk, std::span<float> inout) {
    sparse::ma28c(f.n, f.a, std::min(f.licn, f.dima), f.icn, f.ikeep1, inout, wk.w, 1);
}

// Strips trailing blanks only; text that is empty or all blanks gives an empty string.
std::string trimmed(std::string_view t) {
    const auto e = t.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(t.substr(0, e + 1));
}

}  // namespace

void itref_accuracy_warnings(std::span<const float> x, std::span<const float> iaw, const lhs_variables& vars,
                             std::string_view cldesc, bool all, std::string& errmes) {
    constexpr int mxwarn = 10;
    // Switch 29 lifts the size limits below, so small results and other variable types are warned
    // about too.
    const bool every = base::kydebg.on(29);
    const std::string desc = trimmed(cldesc);
    int nwarn = 0;
    int j = 0;
    for (int k = 1; k <= vars.numcvc; ++k) {
        const char type = vars.cvctp[static_cast<std::size_t>(k - 1)];
        for (int c = 1; c <= vars.endcmp[static_cast<std::size_t>(k - 1)]; ++c) {
            ++j;
            // Counting goes on past the end of x without indexing, so that a surplus of columns
            // reaches the mismatch stop after the loop.
            if (static_cast<std::size_t>(j) > x.size()) continue;  // counted, reported below
            const float xj = x[static_cast<std::size_t>(j - 1)];
            if (xj == 0.0f) continue;
            const float ax = std::fabs(xj);
            // Decimal figures lost to cancellation: a 'p' result of 0.2 that once stood at 500 has
            // a ratio of 2500 and a logarithm of about 3.4, which passes the limit of 3 and prints
            // as 3 figures. Zero results were skipped above because the ratio would divide by
            // zero.
            const float lost = std::log10(iaw[static_cast<std::size_t>(j - 1)] / ax);
            // Written as a negated comparison so that a logarithm that is not a number is skipped
            // as well.
            if (!(lost >= 3.0f)) continue;
            if (!every && !((type == 'p' && ax >= 0.1f) || (type == 'c' && ax >= 5.0f))) continue;
            ++nwarn;
            if (nwarn == 1) {
                say("\\\\n ITERATIVE REFINEMENT ACCURACY WARNINGS\\\\n --------------------------------------");
                say(" %%WARNING. Relatively large changes during iterative refinement indicate\\\\n   that the " + desc +
                    " results for the following variables");
                say("   may not be very accurate. Please be careful when using/reporting\\\\n   results for these "
                    "variables.");
                say(" [NOTE. If you are able to backsolve for these variables,\\\\n         you may avoid these "
                    "problems.]");
            }
            // nwarn also counts the warnings held back here; with 13 found and all false, ten are
            // printed and the closing line reports another 3.
            if (nwarn <= mxwarn || all) {
                const std::string lose =
                    (lost >= 1.0f && lost <= 11.0f)
                        ? "\\\\b [Lose " + std::to_string(static_cast<int>(lost)) + " figs.]"
                        : std::string("\\\\b [Lose at least 10 figs.]");
                base::zv_to_out_2("t", 0,
                                  "  " + trimmed(vars.name(j)) + ". Result:" + base::str_from_re(xj).chars() +
                                      ", \\\\bOne candidate:" +
                                      base::str_from_re(iaw[static_cast<std::size_t>(j - 1)]).chars(),
                                  lose);
                base::zvwrn("in", 1, "accuracy");
                base::set_errmes(errmes, "W-Iterative refinement accuracy warnings");
            }
        }
    }
    // Catches too few columns as well as too many, after any warnings have already been printed.
    if (static_cast<std::size_t>(j) != x.size()) base::error_stop("M4828I", "E-numTested/N mismatch", 15300);
    if (nwarn > mxwarn && !all)
        say(" (%% Another " + std::to_string(nwarn - mxwarn) +
            " iterative refinement accurace warnings\\\\n  for this RHS have been suppressed.)");
    if (nwarn > 0) {
        say(" [End of iterative refinement accuracy warnings for " + desc + "]\\\\n");
        base::manreftt("diz9.7.6", "[See section 7.6 of ZAV-9.]", errmes);
    }
}

bool lhs_solve_stopped(const std::string& errmes) {
    // The leading 'E' separates a stop text from a warning, such as the "W-" text set by the
    // accuracy warnings.
    return kysin1.lhsing && !errmes.empty() && errmes[0] == 'E';
}

int judge_iterate(double a, double b, double a0, double b0) {
    // An unchanged measure is forgiven only if the other one fell: (3,5) after (4,5) gives 0,
    // (3,6) after (4,5) gives 1, and (4,5) after (4,5) gives 2.
    if ((a < a0 && b == b0) || (a == a0 && b < b0)) return 0;
    int bad = 0;
    if (a >= a0) ++bad;
    if (b >= b0) ++bad;
    return bad;
}

// One solve with its refinement and accuracy warnings, from rhs.
static void one_pass(std::string_view caller, const lu_factors& f, const refine_work& wk, const residual_fn& residual,
                     std::string_view cldesc, bool itref, std::string& errmes, const lhs_variables* vars) {
    const bool doitrefaccwarn = caller.substr(0, 2) != "wq" && vars != nullptr &&
                                wk.itrefaccwarnvalues.size() >= static_cast<std::size_t>(f.n);
    const bool all = base::kydebg.on(42);
    const int n = f.n;
    const auto un = static_cast<std::size_t>(n);
    auto& h = sparse::ma28h;
    auto& dbg = base::kydebg;

    // These fields are shared and outlast the call, so they are cleared for each pass.
    h.noiter = 0;
    h.errmax = 0.0f;
    int nbad = 0;

    // Direct solve.
    if (f.use48) {
        h.maxit = (*f.icntl)(9);
        // Job 4 returns below with noiter still 0 and without accuracy warnings; job 2 leaves the
        // refinement to the loop.
        const int job = (itref && dbg.on(77)) ? 4 : 2;
        solve48(f, wk, job, wk.rhs, wk.x, errmes);
        if (lhs_solve_stopped(errmes)) return;
        if (job == 4) return;  // the kernel's own refinement replaces the loop
    } else {
        std::copy_n(wk.rhs.begin(), un, wk.x.begin());
        solve28(f, wk, wk.x);
    }
    if (h.maxit == 0 || !itref) return;

    // y must start equal to x: the first residual is that of the direct solution.
    std::copy_n(wk.x.begin(), un, wk.y.begin());
    const float normx = max_abs(wk.x, n);
    const float normrh = max_abs(wk.rhs, n);
    if (doitrefaccwarn)
        for (std::size_t i = 0; i < un; ++i) wk.itrefaccwarnvalues[i] = std::fabs(wk.x[i]);

    double sumresidrat = 0.0, maxresidrat = 0.0, sumresidrat0 = 0.0, maxresidrat0 = 0.0;
    double sumrs0 = 0.0, maxrs0 = 0.0;
    // Round 0 measures the direct solution, and noiter counts accepted iterates including that
    // one. A maxit of 3 therefore allows at most two corrections.
    for (int iterat = 0; iterat <= h.maxit; ++iterat) {
        residual(wk.y.first(un), wk.r.first(un), sumresidrat, maxresidrat, errmes);
        double sumres = 0.0, maxres = 0.0;
        for (std::size_t i = 0; i < un; ++i) {
            const double a = std::fabs(static_cast<double>(wk.r[i]));
            sumres += a;
            maxres = std::max(maxres, a);
        }
        if (iterat == 0 && maxres == 0.0) break;
        const bool absolute = dbg.on(231);
        const double ma = absolute ? sumres : sumresidrat;
        const double mb = absolute ? maxres : maxresidrat;
        const double ma0 = absolute ? sumrs0 : sumresidrat0;
        const double mb0 = absolute ? maxrs0 : maxresidrat0;
        // nbad adds up over the rounds and is not reset. One failing measure is tolerated; a
        // second, in the same round or a later one, brings it to 2.
        if (iterat >= 1) nbad += judge_iterate(ma, mb, ma0, mb0);
        if (dbg.on(10)) {
            const auto f4 = [](double v) { return base::str_from_re(static_cast<float>(v)); };
            if (absolute) {
                say(base::str("ITERATION number ") + base::str_from_int(iterat).chars() + ". NBAD = " +
                    base::str_from_int(nbad).chars() + ". SUMRES=" + f4(sumres).chars() + ", SUMRS0=" +
                    f4(sumrs0).chars() + ".");
                say(base::str("MAXRES=") + f4(maxres).chars() + ", MAXRS0=" + f4(maxrs0).chars() +
                    " [0 ones from previous iteration]");
            } else {
                say(base::str("ITERATION number ") + base::str_from_int(iterat).chars() + ". NBAD = " +
                    base::str_from_int(nbad).chars() + ". SumResidRat=" + f4(ma).chars() + ", SumResidRat0=" +
                    f4(ma0).chars() + ".");
                say(base::str("MaxResidRat=") + f4(mb).chars() + ", MaxResidRat0=" + f4(mb0).chars() +
                    " [0 ones from previous iteration]");
            }
        }
        if (maxres != 0.0 && normx != 0.0f && normrh != 0.0f && dbg.on(7)) {
            // Relative size of the last correction over the relative residual: 0.02/2 against
            // 0.001/10 gives 100. In round 0 no correction exists yet, so the estimate is 0.
            const double cond = (h.errmax / normx) / (maxres / normrh);
            say(base::str("(\"Condition\" estimate=") + base::str_from_re(static_cast<float>(cond)).chars() +
                ", Iteration number=" + base::str_from_int(iterat).chars() + ")");
        }
        // Leaving before the copy below keeps the previous iterate in x as the answer. Switch 229
        // accepts iterates regardless of nbad.
        if (!dbg.on(229) && nbad > 1) break;
        h.noiter += 1;
        std::copy_n(wk.y.begin(), un, wk.x.begin());
        if (h.noiter == h.maxit) break;
        if (iterat >= 1 && maxres == 0.0) break;
        sumresidrat0 = sumresidrat;
        maxresidrat0 = maxresidrat;
        sumrs0 = sumres;
        maxrs0 = maxres;

        // Correction from the residual, with the same factors.
        if (f.use48) {
            solve48(f, wk, 2, wk.r, wk.r, errmes);
            if (lhs_solve_stopped(errmes)) return;
        } else {
            solve28(f, wk, wk.r);
        }
        float errmax = 0.0f;
        for (std::size_t i = 0; i < un; ++i) {
            wk.y[i] += wk.r[i];
            errmax = std::max(errmax, std::fabs(wk.r[i]));
        }
        h.errmax = errmax;
        // Recorded before the new iterate is judged, so a candidate that is later rejected still
        // counts towards the largest value.
        if (doitrefaccwarn)
            for (std::size_t i = 0; i < un; ++i)
                wk.itrefaccwarnvalues[i] = std::max(wk.itrefaccwarnvalues[i], std::fabs(wk.y[i]));
    }
    if (doitrefaccwarn) itref_accuracy_warnings(wk.x.first(un), wk.itrefaccwarnvalues, *vars, cldesc, all, errmes);
}

void m4828i(std::string_view caller, const lu_factors& f, const refine_work& wk, const residual_fn& residual,
            std::string_view cldesc, bool itref, std::string& errmes, const lhs_variables* vars) {
    const base::CallInfoScope scope(base::CallName{"M4828I"});
    // A reference to the shared switches, where switch k sits at index k-1; the assignments below
    // therefore outlast this call.
    auto& d = base::kydebg.DEBG;
    if (d[228 - 1] == 0) {
        one_pass(caller, f, wk, residual, cldesc, itref, errmes, vars);
        return;
    }
    // Test mode for the refinement methods: four passes, each from rhs, with
    // the options switched between them; the options keep their last values.
    d[231 - 1] = 1;
    d[77 - 1] = 0;
    const auto un = static_cast<std::size_t>(f.n);
    for (int kpass = 1; kpass <= 4; ++kpass) {
        one_pass(caller, f, wk, residual, cldesc, itref, errmes, vars);
        if (lhs_solve_stopped(errmes)) return;
        double sumresidrat = 0.0, maxresidrat = 0.0;
        // Measured afresh from the final x, which makes the passes comparable whichever measure
        // steered them; r is overwritten.
        residual(wk.x.first(un), wk.r.first(un), sumresidrat, maxresidrat, errmes);
        say(base::str(" KPASS=") + base::str_from_int(kpass).chars() + ". SumResidRat=" +
            base::str_from_re(static_cast<float>(sumresidrat)).chars() + ", MaxResidRat=" +
            base::str_from_re(static_cast<float>(maxresidrat)).chars());
        // Pass 1 judges by absolute residuals, pass 2 hands MA48 refinement to the kernel, pass 3
        // judges by ratios but ignores non-improvement, and pass 4 uses ratios with the normal
        // stop. MA28 does not consult switch 77, so its second pass runs under the same settings
        // as its first.
        switch (kpass) {
            case 1: d[77 - 1] = 1; d[231 - 1] = 1; break;
            case 2: d[77 - 1] = 0; d[229 - 1] = 1; d[231 - 1] = 0; break;
            case 3: d[229 - 1] = 0; d[231 - 1] = 0; break;
            default: d[231 - 1] = 0; break;
        }
    }
}

}  // namespace lu
