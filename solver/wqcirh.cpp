// wqcirh: the total right-hand-side column from the per-variable shock lists.
#include <algorithm>
#include <cstdint>
#include <span>

#include "base/callinfo.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "solver/lhs_access.h"
#include "solver/lhs_arrays.h"

namespace solver {

// Sums, over the shocked components, the component's column scaled by its shock value. Two running
// offsets place each component: c0 counts the components of earlier variables, nshuse their
// shocks. numrhs stays zero, and an error return can leave sbtcol partly summed.
void wqcirh(std::span<std::int32_t> nshcol, std::span<float> sbtcol, std::int32_t& nshuse, std::int32_t& numrhs,
            std::string& errmes) {
    BRANTEL_CALLINFO("WQCIRH");
    using lhs_access::stop;
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    numrhs = 0;
    nshuse = 0;
    int nlistu = 0;
    const std::int32_t nequat = j1.totrow;
    const std::int32_t nvar = j1.numcvc;
    if (nequat > 0 && static_cast<std::int64_t>(sbtcol.size()) < nequat) {
        stop("WQCIRH", "E-Right-hand-side column shorter than the rows", base::prog_err_id, errmes);
        return;
    }
    if (j1.cvcncp.size() < nvar || j1.shcomp.size() < nvar) {
        stop("WQCIRH", "E-Variable lists shorter than NUMCVC", base::prog_err_id, errmes);
        return;
    }
    // The columns are accumulated into sbtcol, so it must start at zero; with no shocks this zero
    // column is the result.
    std::fill_n(sbtcol.begin(), std::max(nequat, 0), 0.0F);

    const lhs_access::rhs_store store = lhs_access::rhs_view();
    const std::span<const std::int32_t> shlst(j5.shlst.values());
    std::int64_t c0 = 0;
    for (std::int32_t v = 1; v <= nvar; ++v) {
        const std::int32_t len = j1.cvcncp(v);
        const std::int32_t shockc = j1.shcomp(v);
        if (shockc != 0) {
            if (!lhs_access::component_positions("WQCIRH", len, shockc, shlst, j5.tshlst, nlistu, nshcol,
                                                 "E-Shocked component count out of range",
                                                 "E-Shock list beyond TSHLST", errmes)) {
                return;
            }
            for (std::int32_t k = 1; k <= len; ++k) {
                const std::int32_t q = nshcol[static_cast<std::size_t>(k - 1)];
                // Zero marks a component that is not shocked. Otherwise q counts within this
                // variable's shocks: with nshuse 4 and q 2 the value is shock 6, at index 5 of the
                // store.
                if (q == 0) continue;
                if (nshuse + q > store.tshock) {
                    stop("WQCIRH", "E-Shock index beyond TSHOCK", base::prog_err_id, errmes);
                    return;
                }
                const float s = store.shock[static_cast<std::size_t>(nshuse + q - 1)];
                if (!lhs_access::add_column("WQCIRH", store, c0 + k, s, sbtcol, nequat, errmes)) return;
            }
        }
        // Both offsets move only after the variable is done, because k and q are relative to it.
        // c0 moves for unshocked variables too: after an unshocked variable of 3 components, the
        // next one starts at column 4.
        nshuse += shockc;
        c0 += len;
    }
}

}  // namespace solver
