// kysim2: row and column scaling of the step's LHS matrix, in place.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "base/arith.h"
#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/output.h"
#include "base/str.h"
#include "input/typed_values.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "solver/lhs_access.h"
#include "solver/lhs_arrays.h"
#include "sparse/ma28.h"

namespace solver {

namespace kysim2_detail {

// " [Equation row scalings vary from <min> (row <i>) to <max> (row <j>).]":
// the first of equal extremes is named.
void report_range(std::span<const float> f, std::string_view what, std::string_view unit) {
    // Without values there is no extreme to name, and f[lo] below would read outside the span.
    if (f.empty()) return;
    std::size_t lo = 0, hi = 0;
    for (std::size_t i = 1; i < f.size(); ++i) {
        if (f[i] < f[lo]) lo = i;
        if (f[i] > f[hi]) hi = i;
    }
    // Positions are counted from 0 here but printed from 1, like the row and column numbers of the
    // matrix.
    base::zv_to_out_n("t", 0, " [Equation ", std::string(what), " scalings vary from ", base::str_from_re(f[lo]),
                      " (", std::string(unit), " ", std::to_string(lo + 1), ") to ", base::str_from_re(f[hi]), " (",
                      std::string(unit), " ", std::to_string(hi + 1), ").]");
}

}  // namespace kysim2_detail

// Replaces each stored coefficient by its row factor times itself times its column factor. rscal
// and cscal are left holding the factors, which the later solve receives. form_lhs_arrays calls
// this after any transposition, so rows and columns are then those of the transpose. The step and
// calculation numbers only control a debug listing.
void kysim2(std::int32_t totrow, std::int32_t lhsnz, std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM2");
    using lhs_access::stop;
    auto& j5 = memory::jwinc5;
    auto& store = memory::kymnz;
    const std::span<float> eqcoef = store.eqcoef();
    const std::span<const int> eqrow = store.eqrow();
    const std::span<const int> eqcol = store.eqcol();
    const std::span<float> rscal(j5.rscal.values());
    const std::span<float> cscal(j5.cscal.values());
    const std::span<float> simrw(j5.simrw.values());
    // The kernels take the arrays at these lengths.
    const auto n = static_cast<std::int64_t>(std::max(totrow, 0));
    // Negative counts become 0, and the 64-bit type keeps 5 * n from overflowing in the length
    // test.
    const auto nz = static_cast<std::int64_t>(std::max(lhsnz, 0));
    if (nz > static_cast<std::int64_t>(eqcoef.size()) || nz > static_cast<std::int64_t>(eqrow.size()) ||
        nz > static_cast<std::int64_t>(eqcol.size())) {
        stop("KYSIM2", "E-LHSNZ beyond the LHS store", base::prog_err_id, errmes);
        return;
    }
    // The work array needs five places per row, so an order of 1000 takes 5000.
    if (n > static_cast<std::int64_t>(rscal.size()) || n > static_cast<std::int64_t>(cscal.size()) ||
        5 * n > static_cast<std::int64_t>(simrw.size())) {
        stop("KYSIM2", "E-Scaling arrays shorter than the LHS", base::prog_err_id, errmes);
        return;
    }

    base::zvaprw("before scaling equations in KYSIM2", "", errmes);
    // Debug switch 74 selects the other scaling kernel. Both leave natural logarithms in rscal and
    // cscal, so the same conversion below serves either.
    if (base::kydebg.on(74)) {
        sparse::mc19ax(totrow, lhsnz, eqcoef, eqrow, eqcol, rscal, cscal, simrw, errmes);
    } else {
        int ifail = 0;
        sparse::mc29a(totrow, totrow, lhsnz, eqcoef, eqrow, eqcol, rscal, cscal, simrw, 0, ifail);
        // Only a negative ifail stops the step, and it does so before a coefficient has been
        // changed.
        if (ifail < 0) {
            base::zv_to_out_1("t", 0, base::str(" \\\\n Error scaling the LHS."));
            stop("KYSIM2", "E-Error scaling LHS", base::prog_err_id, errmes);
            return;
        }
    }
    for (std::int64_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // A logarithm of 0 becomes a factor of 1, which leaves a value as it is. Factors from exp
        // are not negative, so scaling does not flip a sign.
        rscal[k] = std::exp(rscal[k]);
        cscal[k] = std::exp(cscal[k]);
    }
    for (std::int64_t k = 0; k < nz; ++k) {
        const auto p = static_cast<std::size_t>(k);
        const int i = eqrow[p];
        const int j = eqcol[p];
        // The numbers are tested before they serve as indices. A bad entry stops the loop with the
        // entries before it already scaled, so the matrix must not be used afterwards.
        if (i < 1 || i > totrow || j < 1 || j > totrow) {
            stop("KYSIM2", "E-LHS row or column number out of range", base::prog_err_id, errmes);
            return;
        }
        // Row factor 0.5, coefficient 8 and column factor 0.25 give 1. The brackets fix the order
        // of the float products; another order could change the last digits.
        eqcoef[p] = (rscal[static_cast<std::size_t>(i - 1)] * eqcoef[p]) * cscal[static_cast<std::size_t>(j - 1)];
    }
    if (base::kydebg.on(73)) {
        kysim2_detail::report_range(rscal.first(static_cast<std::size_t>(n)), "row", "row");
        kysim2_detail::report_range(cscal.first(static_cast<std::size_t>(n)), "column", "col");
    }
    // The full lists hold one value per row and per column, so they are limited to the first pass
    // of the first calculation with ksinta 1.
    if (base::kydebg.on(72) && kstepa == 1 && kmstsl == 1 && ksinta == 1) {
        base::zv_to_out_1("t", 0, base::str("\\\\n RSCAL values:"));
        input::zvtoar("t", 0, rscal, 1, totrow, 1, errmes);
        base::zv_to_out_1("t", 0, base::str("\\\\n CSCAL values:"));
        input::zvtoar("t", 0, cscal, 1, totrow, 1, errmes);
    }
    base::zvaprw("after scaling the equations", "", errmes);
}

}  // namespace solver
