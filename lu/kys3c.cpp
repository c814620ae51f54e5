/*
 * Solves sets of right-hand sides in place with factors that already exist. kys3c multiplies a set
 * by the equation factors and passes it to kys1c, which negates, solves, optionally checks and
 * then unscales one column after another. The work arrays in solve_setup are shared by all columns
 * and refilled for each, so columns cannot be solved side by side. Failures travel in errmes, and
 * lhs_solve_stopped is asked after the solving steps so that nothing further is done with a failed
 * solve.
 */
#include "lu/kys3c.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/arith.h"
#include "base/callinfo.h"
#include "base/clock.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "lu/wqiflg.h"
#include "base/debug_switches.h"
#include "lu/wqrsid.h"
#include "lu/wqrsos.h"

namespace lu {
namespace {

using base::say;

// Under a transposed decomposition the transpose was scaled: the factors
// named for rows then belong to the variables and those named for columns
// to the equations.
std::span<const float> equation_factors(const solve_setup& s) {
    return s.factors.transpose ? s.cscal : s.rscal;
}
std::span<const float> variable_factors(const solve_setup& s) {
    return s.factors.transpose ? s.rscal : s.cscal;
}

void scale_columns(const solve_setup& s, const rhs_columns& cols) {
    const auto f = equation_factors(s);
    // Checked before the first column is touched, as kys1c checks the rest.
    const auto n = static_cast<std::size_t>(std::max(s.totrow, 0));
    // The leading dimension may exceed totrow; the elements between the two are left unscaled.
    if (cols.base == nullptr || cols.ld < n || f.size() < n)
        base::error_stop("KYS3C", "E-Solve arrays too short", 15300);
    for (int k = 1; k <= s.nsubto + 1; ++k) {
        auto c = cols.column(k);
        for (int i = 0; i < s.totrow; ++i) c[static_cast<std::size_t>(i)] *= f[static_cast<std::size_t>(i)];
    }
}

void cpu_line(const char* what, float seconds) {
    say(base::str(what) + base::str_from_re(seconds, "F12.2").chars() + " seconds.]");
}

}  // namespace

// A separate copy of the LHS takes precedence even with MA48 factors; the entries kept beside the
// factors are used only when that copy is empty.
kept_lhs residual_lhs(const solve_setup& s) {
    if (s.factors.use48 && s.lhs.coef.empty())
        return kept_lhs{s.factors.a, {}, s.factors.irn, 1, 0, true, s.factors.ikeep1, s.factors.transpose};
    return kept_lhs{s.lhs.coef, s.lhs.col, s.lhs.row, 1, static_cast<int>(s.lhs.coef.size()), false, {}, false};
}

void lhs_copy_residual(const solve_setup& s, std::span<const float> rhs, std::span<const float> y,
                       std::span<float> r, double& sumresidrat, double& maxresidrat) {
    // The residual check without warnings.
    const std::size_t n = r.size();
    // Local work arrays keep this check from overwriting those in solve_setup, which are in use
    // while m4828i calls it through the residual function. The length of r sets the order of the
    // system.
    std::vector<double> val(n);
    std::vector<float> abv(n), mxs(n);
    std::string unused;
    wqrsid(static_cast<int>(n), residual_lhs(s), false, "", rhs, y, residual_out{r, val, abv, mxs}, 0, sumresidrat,
           maxresidrat, unused, [](int i) { return std::to_string(i); });
}

void kys1c(const solve_setup& s, const rhs_columns& cols, std::string& errmes) {
    const base::CallInfoScope scope(base::CallName{"KYS1C"});
    const auto n = static_cast<std::size_t>(s.totrow);
    // Arrays shorter than the solve needs (memory sharing can leave some with
    // one element) end the run rather than be overrun.
    if (cols.base == nullptr || cols.ld < n || s.rhs.size() < n || s.itrefr.size() < n || s.itrefy.size() < n ||
        s.itrfar.size() < n || s.simrw.size() < 4 * n || (s.scaleq && (s.rscal.size() < n || s.cscal.size() < n)))
        base::error_stop("KYS1C", "E-Solve arrays too short", 15300);
    // The accuracy check's sums of terms are kept in double.
    std::vector<double> own_lhsval;
    std::span<double> lhsval = s.itrfdr;
    // Without the accuracy check a short itrfdr is acceptable, so nothing is allocated, and the
    // min below keeps first() within the span: an empty itrfdr stays empty.
    if (s.wrnens && lhsval.size() < n) {
        own_lhsval.resize(n);
        lhsval = own_lhsval;
    }
    lhsval = lhsval.first(std::min(lhsval.size(), n));
    const kept_lhs kept = residual_lhs(s);
    const int debg10 = base::kydebg.DEBG[10 - 1];
    const equation_namer name = s.name ? s.name : equation_namer([](int i) { return std::to_string(i); });
    float t0 = 0.0f, t1 = 0.0f;
    base::zvcpu(t0, errmes);
    for (int j = 1; j <= s.nsubto + 1; ++j) {
        const std::string desc =
            j == 1 ? std::string("Cumulative solution") : "Subtotal number " + std::to_string(j - 1);
        base::zvaprw("before calculating " + desc, "", errmes);
        auto x = cols.column(j).first(n);
        // The column arrives holding b and must leave holding x with A x = -b, so the sign is
        // turned here and the solve works on an ordinary A x = rhs.
        for (auto& v : x) v = -v;
        // The solve always starts from rhs, so it is filled for every column,
        // not only when refinement or the accuracy check want it.
        std::copy(x.begin(), x.end(), s.rhs.begin());
        if (s.factors.use48) std::copy(x.begin(), x.end(), s.itrefy.begin());

        const refine_work wk{s.rhs.first(n), x, s.itrefr, s.simrw, s.itrefy, s.itrfar, s.itrefaccwarnvalues};
        const std::span<const float> rhs = s.rhs.first(n);
        const residual_fn residual = [&](std::span<const float> y, std::span<float> r, double& sum, double& mx,
                                         std::string&) { lhs_copy_residual(s, rhs, y, r, sum, mx); };
        m4828i("kyjw", s.factors, wk, residual, desc, s.itref, errmes, s.vars);
        // On this return the current column is not unscaled, and the later ones still hold their
        // right-hand sides, because each is negated only when its turn comes.
        if (lhs_solve_stopped(errmes)) return;
        if (s.factors.use48 && (*s.factors.info)(1) != 0)
            wqiflg("  ", "ma48c", 0, *s.factors.info, " ", 0, "", 0, "", 0, 0, errmes);
        // Asked again because wqiflg gets errmes as well when MA48 reports a nonzero info(1).
        if (lhs_solve_stopped(errmes)) return;
        base::zvcpu(t1, errmes);
        if (s.rcpu && s.nsubto == 0) cpu_line(" [CPU time for MA48C/MA28I is ", t1 - t0);

        // How well the solution satisfies the (scaled) equations.
        const residual_out out{s.itrefr.first(n), lhsval, s.itrfar.first(n), s.simrw.first(n)};
        if (s.wrnens) {
            // The clock restarts only when there is a single column. With subtotals t0 must keep
            // the time from before the loop, which the closing line for all sides is measured
            // from.
            if (s.nsubto == 0) base::zvcpu(t0, errmes);
            double sumresidrat = 0.0, maxresidrat = 0.0;
            // This check must come before the unscaling: x still solves the scaled system that
            // kept and rhs describe.
            wqrsid(s.totrow, kept, true, desc, rhs, x, out, debg10, sumresidrat, maxresidrat, errmes, name);
            base::zvcpu(t1, errmes);
            if (s.rcpu && s.nsubto == 0) cpu_line(" [CPU time for solution accuracy check is ", t1 - t0);
        }
        if (s.scaleq) {
            const auto f = variable_factors(s);
            // The solve found the scaled variables; multiplying by their factors gives the model's
            // own. A solved value of 4 with factor 0.5 becomes 2.
            for (std::size_t i = 0; i < n; ++i) x[i] *= f[i];
            // The same check on the system as the model states it.
            if (s.wrnens && debg10 != 0)
                wqrsos(s.totrow, kept, desc, s.rhs.first(n), x, out, debg10, equation_factors(s),
                       variable_factors(s), errmes, name);
        }
        base::zvaprw("while calculating " + desc, "", errmes);
    }
    base::zvcpu(t1, errmes);
    if (s.rcpu && s.nsubto > 0) cpu_line(" [CPU time for solving all RH sides is ", t1 - t0);
}

void kys3c(const solve_setup& s, const rhs_columns& cumcol, int kstepa, int kmstsl, int nmstsl,
           std::span<const rhs_columns> mstsol, std::string& errmes) {
    // Only the equation factors go on here. The variable factors are applied by kys1c after the
    // solve, so a set must pass through both exactly once.
    if (s.scaleq) scale_columns(s, cumcol);
    kys1c(s, cumcol, errmes);
    if (lhs_solve_stopped(errmes)) return;
    say(" (Cumulative solution obtained.)");
    if (!(kstepa == 1 && kmstsl == 1 && nmstsl >= 2)) return;
    // Set 1 is cumcol itself, so mstsol[0] is not read. With nmstsl = 5 the loop still ends at set
    // 3.
    for (int m = 2; m <= std::min(nmstsl, 3); ++m) {
        // Each set is tested just before its own use, so a missing third set ends the run after
        // the second has been solved.
        if (mstsol.size() < static_cast<std::size_t>(m) || mstsol[static_cast<std::size_t>(m - 1)].base == nullptr ||
            mstsol[static_cast<std::size_t>(m - 1)].ld < static_cast<std::size_t>(s.totrow))
            base::error_stop("KYS3C", "E-First-step columns not allocated", 15300);
        const rhs_columns& cols = mstsol[static_cast<std::size_t>(m - 1)];
        if (s.scaleq) scale_columns(s, cols);
        kys1c(s, cols, errmes);
        if (lhs_solve_stopped(errmes)) return;
        say(m == 2 ? " (Second cumulative solution obtained.)" : " (Third cumulative solution obtained.)");
    }
}

}  // namespace lu
