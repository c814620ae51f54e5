// wqflhm: the stored LHS nonzeros of every condensed column turned, in place,
// into the square LHS matrix of the endogenous columns, with its sizes
// reported and its empty rows and columns checked; lhs_endogenous_count: how
// many entries that keeps.
#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "lu/empty_rows.h"
#include "lu/wqiflg.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "lu/row_labels.h"
#include "solver/lhs_access.h"
#include "solver/lhs_arrays.h"

namespace solver {

namespace wqflhm_detail {

// The component-position work array of one variable (the largest component
// count, at least one entry).
std::vector<std::int32_t> position_array(std::string_view routine) {
    try {
        return std::vector<std::int32_t>(static_cast<std::size_t>(std::max(memory::jwinc5.mmcomp, 1)), 0);
    } catch (const std::bad_alloc&) {
        base::memory_ran_out(routine, "the component positions",
                             base::bytes_of<std::int32_t>(std::max(memory::jwinc5.mmcomp, 1)));
    }
}

// Calls keep(old_column) for every endogenous column of the condensed
// variables in the new column order: variables in order, within a variable
// its endogenous components in increasing component number (jwinc1 endcmp of
// cvcncp; a partly endogenous variable owns its next endcmp entries of jwinc5
// endlst). False once errmes holds an error (keep returning false stops too).
template <class Keep>
bool walk_endogenous(std::string_view routine, std::span<std::int32_t> nendco, std::string& errmes, Keep&& keep) {
    const auto& j1 = memory::jwinc1;
    const auto& j5 = memory::jwinc5;
    const std::int32_t nvar = j1.numcvc;
    if (j1.cvcncp.size() < nvar || j1.endcmp.size() < nvar) {
        lhs_access::stop(routine, "E-Variable lists shorter than NUMCVC", base::prog_err_id, errmes);
        return false;
    }
    const std::span<const std::int32_t> endlst(j5.endlst.values());
    int nlistu = 0;
    std::int64_t c0 = 0;
    for (std::int32_t v = 1; v <= nvar; ++v) {
        const std::int32_t len = j1.cvcncp(v);
        const std::int32_t orendc = j1.endcmp(v);
        if (orendc != 0) {
            if (!lhs_access::component_positions(routine, len, orendc, endlst, j5.tndlst, nlistu, nendco,
                                                 "E-Endogenous component count out of range",
                                                 "E-Endogenous list beyond TNDLST", errmes)) {
                return false;
            }
            for (std::int32_t k = 1; k <= len; ++k) {
                if (nendco[static_cast<std::size_t>(k - 1)] != 0 && !keep(c0 + k)) return false;
            }
        }
        c0 += len;
    }
    return true;
}

}  // namespace wqflhm_detail

std::int32_t lhs_endogenous_count() {
    BRANTEL_CALLINFO("WQFLHM");
    std::string errmes;
    std::vector<std::int32_t> nendco = wqflhm_detail::position_array("WQFLHM");
    const std::span<const std::int32_t> colptr(memory::jwinc5.colptr.values());
    const auto stored = static_cast<std::int64_t>(
        std::min(memory::kymnz.eqcoef().size(), memory::kymnz.eqrow().size()));
    std::int32_t nz = 0;
    wqflhm_detail::walk_endogenous("WQFLHM", nendco, errmes, [&](std::int64_t col) {
        std::int32_t start = 0, next = 0;
        if (!lhs_access::column_range("WQFLHM", colptr, col, stored, start, next, errmes)) return false;
        nz += next - start;
        return true;
    });
    return nz;
}

void wqcolp(std::string_view, std::int32_t& nz, std::int32_t lhsnz, std::int32_t nendog,
            std::span<const std::int32_t> colptr, std::span<std::int32_t> icn, std::string& errmes) {
    BRANTEL_CALLINFO("WQCOLP");
    nz = lhsnz;
    if (nendog > 0 && static_cast<std::int64_t>(colptr.size()) < static_cast<std::int64_t>(nendog) + 1) {
        lhs_access::stop("WQCOLP", "E-Column beyond COLPTR", base::prog_err_id, errmes);
        return;
    }
    for (std::int32_t i = 1; i <= nendog; ++i) {
        std::int32_t start = 0, next = 0;
        if (!lhs_access::column_range("WQCOLP", colptr, i, static_cast<std::int64_t>(icn.size()), start, next,
                                      errmes)) {
            return;
        }
        std::fill(icn.begin() + (start - 1), icn.begin() + (next - 1), i);
    }
}

void wqflhm(std::string_view caller, std::int32_t& lhsnz, std::string& errmes) {
    BRANTEL_CALLINFO("WQFLHM");
    using lhs_access::stop;
    if (caller != "wq" && caller != "ky") {
        stop("WQFLHM", "E-Unexpected CALLER", base::prog_err_id, errmes);
        return;
    }
    const auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    auto& store = memory::kymnz;
    const std::int32_t nequat = j1.totrow;
    const std::span<float> a = store.eqcoef();
    const std::span<int> irn = store.eqrow();
    const std::span<int> icn = store.eqcol();
    const std::span<std::int32_t> colptr(j5.colptr.values());
    const auto stored = static_cast<std::int64_t>(std::min(a.size(), irn.size()));
    if (colptr.empty()) {
        stop("WQFLHM", "E-Column beyond COLPTR", base::prog_err_id, errmes);
        return;
    }

    // ---- keep the endogenous columns, moving their entries forward
    std::vector<std::int32_t> nendco = wqflhm_detail::position_array("WQFLHM");
    if (lhs_access::failed(errmes)) return;
    std::int32_t nz = 0;
    std::int32_t nendog = 0;
    const bool walked = wqflhm_detail::walk_endogenous("WQFLHM", nendco, errmes, [&](std::int64_t col) {
        std::int32_t start = 0, next = 0;
        if (!lhs_access::column_range("WQFLHM", colptr, col, stored, start, next, errmes)) return false;
        // A run is only ever moved towards the front; anything else means the
        // old pointers overlap and entries still to be read would be lost.
        if (start < nz + 1) {
            stop("WQFLHM", "E-Column pointers out of order", base::prog_err_id, errmes);
            return false;
        }
        ++nendog;
        colptr[static_cast<std::size_t>(nendog - 1)] = nz + 1;
        std::copy(a.begin() + (start - 1), a.begin() + (next - 1), a.begin() + nz);
        std::copy(irn.begin() + (start - 1), irn.begin() + (next - 1), irn.begin() + nz);
        nz += next - start;
        return true;
    });
    if (!walked) return;
    colptr[static_cast<std::size_t>(nendog)] = nz + 1;

    // ---- the sizes
    const std::int64_t drowp = std::min<std::int64_t>(static_cast<std::int64_t>(j5.mmnrow) + 1,
                                                      static_cast<std::int64_t>(j5.iww.size()));
    base::tstlei(nendog, static_cast<int>(drowp - 1), "E 3 250", errmes);
    if (lhs_access::failed(errmes)) return;
    if (nz > static_cast<std::int64_t>(icn.size())) {
        stop("WQFLHM", "E-EQCOL shorter than the LHS entries", base::prog_err_id, errmes);
        return;
    }
    wqcolp(caller, lhsnz, nz, nendog, colptr, icn, errmes);
    if (lhs_access::failed(errmes)) return;

    // ---- empty rows and columns
    lu::coordinate_matrix m;
    m.totrow = nequat;
    m.totcol = nendog;
    m.llicn = static_cast<std::int64_t>(std::min(a.size(), icn.size()));
    m.llirn = static_cast<std::int64_t>(irn.size());
    m.eqnz = nz;
    m.eqcoef = a;
    m.eqrow = irn;
    m.eqcol = icn;
    lu::variable_naming vars = lu::lhs_variable_naming();
    vars.mmnvr2 = vars.nvar;  // the argument tables hold the condensed variables in use
    lu::empty_lines flags;
    lu::eqrcz2(m, "lhs", vars, lu::model_set_naming(), lu::model_equation_naming(), drowp,
               static_cast<std::int64_t>(colptr.size()), flags, errmes);
    if (lhs_access::failed(errmes)) return;

    base::zv_to_out_n("t", 0, "\\\\n  (Total number of endogenous variables is ", std::to_string(nendog), ".)");
    base::zv_to_out_n("t", 0, "  (Total number of nonzero entries \\\\n   in the left hand side matrix is ",
                      std::to_string(nz), ".)");

    if (flags.rowne || flags.colne) {
        base::zv_to_out_1("t", 0, base::str("\\\\n  LHS matrix must be structurally singular, because "));
        base::zv_to_out_1("t", 0, base::str("   at least one row or column contains no entries."));
        base::zv_to_out_1("t", 0,
                          base::str("  See above for detailed information about which row(s) and/or column(s)."));
        lu::kysin1.lhsing = true;
        // Under the singular-LHS context this returns, and the checks go on.
        stop("WQFLHM", "E-One row or column of LHS matrix has no entries", base::user_err_id, errmes);
    }
    if (nendog != nequat) {
        base::zv_to_out_1("t", 0, base::str(" **STOP since NENDOG is not equal to the number of equations."));
        base::zv_to_out_1("t", 0, base::str(" DO NOT do LU decomposition."));
        stop("WQFLHM", "E-NENDOG does not equal NEQUAT", base::user_err_id, errmes);
    }
}

}  // namespace solver
