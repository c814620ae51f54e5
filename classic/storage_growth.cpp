// Growth of the LHS store on the classic path. When a factorisation, or an
// old LU file read at the first step, needs more room than eqcoef, eqrow and
// eqcol have, the LHS is saved to the E2K work file where it would otherwise
// be lost, the three arrays are allocated again with the sizes asked for,
// the LHS is read back and the step is solved again from its top.
#include "classic/storage_growth.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "equations/submatrix_filing.h"
#include "files/closers.h"
#include "files/unit_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/sizing_reports.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "sparse/ma28.h"
#include "sparse/ma48.h"

namespace classic {
namespace {

constexpr std::string_view growth_routine = "KYSIM";

using base::failed;
using base::say;

std::string growth_num(std::int64_t v) { return base::str_from_int8(v).chars(); }

void growth_stop(std::string_view text, int kind, std::string& errmes, std::optional<int> ios = std::nullopt,
                 std::optional<int> unit = std::nullopt) {
    // The whole text, whatever the caller held before.
    errmes.clear();
    base::set_errmes(errmes, text);
    base::error_stop(growth_routine, errmes, kind, ios, unit);
}

// Writes one LHS entry on the E2K file; false after the stop on a failure.
bool growth_write(int unit, float value, std::int32_t row, std::int32_t col, std::string& errmes) {
    const int ios = equations::write_nonzero_record(unit, equations::nonzero_record{value, row, col});
    if (ios == files::io_ok) return true;
    growth_stop("E-Error writing the E2K work file", base::write_err_id, errmes, ios, unit);
    return false;
}

// The LHS as the MA48 layout holds it (after MA48B, or after the analysis's
// entries were put back): for each permuted column J its entries at
// keep(4N+J) .. keep(4N+J+1)-1 and keep(5N+1+J) .. keep(5N+2+J)-1, their
// permuted rows in eqrow; written with the rows and columns unpermuted.
// Returns the number of entries written, or -1 after a stop.
std::int64_t growth_save_ma48_layout(const kysim_call& c, int unit, std::string& errmes) {
    auto& store = memory::kymnz;
    auto& keep = memory::jwinc5.ikeep1;
    const std::int64_t n = c.n;
    const auto coef = store.eqcoef();
    const auto row = store.eqrow();
    const auto limit = static_cast<std::int64_t>(std::min(coef.size(), row.size()));
    const auto bad = [&]() -> std::int64_t {
        growth_stop("E-MA48 layout of the LHS does not fit the LHS store", base::prog_err_id, errmes);
        return -1;
    };
    if (n < 1 || keep.size() < 6 * n + 2) return bad();
    // The inverse row permutation in keep(2N+1 .. 3N).
    for (std::int64_t k = 2 * n + 1; k <= 3 * n; ++k) keep(static_cast<int>(k)) = 0;
    for (std::int64_t k = 1; k <= n; ++k) {
        const std::int32_t pos = keep(static_cast<int>(k));
        if (pos < 1 || pos > n) return bad();
        keep(static_cast<int>(2 * n + pos)) = static_cast<std::int32_t>(k);
    }
    // Back to the start of the pivot work file.
    files::zvrew(unit, errmes);
    if (failed(errmes)) return -1;
    std::int64_t nzhere = 0;
    // Each column's entries read back in place.
    for (std::int64_t j = 1; j <= n; ++j) {
        const std::int32_t col = keep(static_cast<int>(n + j));
        if (col < 1 || col > n) return bad();
        const std::int64_t ranges[2][2] = {{keep(static_cast<int>(4 * n + j)), keep(static_cast<int>(4 * n + j + 1))},
                                           {keep(static_cast<int>(5 * n + 1 + j)), keep(static_cast<int>(5 * n + 2 + j))}};
        for (const auto& r : ranges) {
            if (r[1] > r[0] && (r[0] < 1 || r[1] - 1 > limit)) return bad();
            for (std::int64_t p = r[0]; p < r[1]; ++p) {
                const std::int32_t prow = row[static_cast<std::size_t>(p - 1)];
                if (prow < 1 || prow > n) return bad();
                if (!growth_write(unit, coef[static_cast<std::size_t>(p - 1)], keep(static_cast<int>(2 * n + prow)),
                                  col, errmes))
                    return -1;
                ++nzhere;
            }
        }
    }
    return nzhere;
}

// The advice when MA28 ran short and no copy of the LHS exists to redo the
// step with, then the stop.
void growth_ma28_advice(std::string& errmes) {
    const auto& nw = memory::nwnz;
    base::zv_to_out_3("t", 0, "\\\\n You need to increase MMNZ and MMNZ1 to at least\\\\n    ",
                      growth_num(nw.nwmnz) + " and " + growth_num(nw.nwmnz1),
                      " respectively.\\\\n    Use \"start with MMNZ\" and \"start with MMNZ1\".");
    std::string ignored;
    base::manreftt("diz3.13.3", "[See section 13.3 of ZUD-3.]", ignored);
    say(" [If you were using iterative refinement or warning\\\\n   about equations not satisfied well, the\\\\n    "
        "software would increase these automatically for you.]");
    growth_stop("E-Must increase MMNZ or MMNZ1", base::user_err_id, errmes);
}

// The LHS entries of the step as they stood before the analysis: for each
// entry k (1..nz) its unpermuted row and column, read from what the MA48
// analysis leaves when it gives up for want of room. eqcoef(k) still holds
// the entry's value; eqcol(k) holds the slot the analysis gave the entry,
// eqrow(slot) the slot's permuted row, keep(1..N) the position of each row
// and keep(N+J) the column at position J. The slots of permuted column J are
// keep(4N+J) .. keep(4N+J+1)-1 inside the diagonal blocks and, counted
// downwards from keep(5N+1+J)-1, the slots down to the next column's start
// (keep(6N+2)+1 for the last column) outside them. False when what the
// analysis left is not of that form.
bool growth_entries_before_analysis(std::int64_t n, std::int64_t nz, std::span<const std::int32_t> keep,
                                    std::span<const int> eqrow, std::span<const int> eqcol,
                                    std::vector<std::int32_t>& rows, std::vector<std::int32_t>& cols) {
    const auto kp = [&](std::int64_t one_based) { return keep[static_cast<std::size_t>(one_based - 1)]; };
    if (n < 1 || static_cast<std::int64_t>(keep.size()) < 6 * n + 2 || static_cast<std::int64_t>(eqrow.size()) < nz ||
        static_cast<std::int64_t>(eqcol.size()) < nz)
        return false;
    std::vector<std::int32_t> row_of_position(static_cast<std::size_t>(n), 0);
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::int32_t pos = kp(i);
        if (pos < 1 || pos > n || row_of_position[static_cast<std::size_t>(pos - 1)] != 0) return false;
        row_of_position[static_cast<std::size_t>(pos - 1)] = static_cast<std::int32_t>(i);
    }
    // The permuted column of every slot (0: no entry there).
    std::vector<std::int32_t> position_of_slot(static_cast<std::size_t>(nz) + 1, 0);
    const auto assign = [&](std::int64_t first, std::int64_t last, std::int64_t j) {
        if (last < first) return true;
        if (first < 1 || last > nz) return false;
        for (std::int64_t s = first; s <= last; ++s) {
            if (position_of_slot[static_cast<std::size_t>(s)] != 0) return false;
            position_of_slot[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(j);
        }
        return true;
    };
    for (std::int64_t j = 1; j <= n; ++j) {
        const std::int64_t back_end = j < n ? kp(5 * n + 2 + j) : kp(6 * n + 2) + 1;
        if (!assign(kp(4 * n + j), kp(4 * n + j + 1) - 1, j) || !assign(back_end, kp(5 * n + 1 + j) - 1, j))
            return false;
    }
    rows.assign(static_cast<std::size_t>(nz), 0);
    cols.assign(static_cast<std::size_t>(nz), 0);
    for (std::int64_t k = 0; k < nz; ++k) {
        const std::int64_t slot = eqcol[static_cast<std::size_t>(k)];
        if (slot < 1 || slot > nz) return false;
        const std::int32_t j = position_of_slot[static_cast<std::size_t>(slot)];
        const std::int32_t prow = eqrow[static_cast<std::size_t>(slot - 1)];
        if (j == 0 || prow < 1 || prow > n) return false;
        const std::int32_t col = kp(n + j);
        if (col < 1 || col > n) return false;
        rows[static_cast<std::size_t>(k)] = row_of_position[static_cast<std::size_t>(prow - 1)];
        cols[static_cast<std::size_t>(k)] = col;
    }
    return true;
}

}  // namespace

void kysim_restore_after_short_analysis(kysim_call& c, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM");
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const std::int32_t n = c.n;
    const std::int32_t nz = c.lhnzor;
    if (2 * static_cast<std::int64_t>(nz) > store.mmnz) {
        growth_stop("E-MMNZ,LHNZOR problem", base::prog_err_id, errmes);
        return;
    }
    const auto coef = store.eqcoef();
    const auto row = store.eqrow();
    const auto col = store.eqcol();
    std::vector<std::int32_t> rows, cols;
    if (nz < 0 || static_cast<std::size_t>(nz) > std::min({coef.size(), row.size(), col.size()}) ||
        j5.colptr.size() < n + 1 ||
        !growth_entries_before_analysis(n, nz, j5.ikeep1.values(), row, col, rows, cols)) {
        growth_stop("E-LHS left by the MA48 analysis not recognised", base::prog_err_id, errmes);
        return;
    }
    // The entries by columns, values as they were, rows and columns as the
    // analysis had them.
    std::copy(rows.begin(), rows.end(), row.begin());
    std::copy(cols.begin(), cols.end(), col.begin());
    if (nz > 0) sparse::mc20a(n, nz, coef, row, j5.colptr.values(), col, 0);
    j5.colptr(n + 1) = nz + 1;
    for (std::int32_t j = 1; j <= n; ++j)
        for (std::int32_t k = j5.colptr(j); k < j5.colptr(j + 1); ++k) col[static_cast<std::size_t>(k - 1)] = j;
    // The layout the growth stage saves from: no permutation, every entry
    // inside the one diagonal part, the off-diagonal part empty.
    auto& keep = j5.ikeep1;
    for (std::int32_t k = 1; k <= n; ++k) {
        keep(k) = k;
        keep(n + k) = k;
        keep(4 * n + k) = j5.colptr(k);
    }
    keep(5 * n + 1) = nz + 1;
    for (std::int32_t j = 1; j <= n + 1; ++j) keep(5 * n + 1 + j) = nz + 1;
    c.lhsnz = nz;
}

void kysim_grow_storage(kysim_call& c, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM");
    auto& store = memory::kymnz;
    auto& nw = memory::nwnz;
    const auto& debg = base::kydebg;
    const auto& pass = *c.pass;
    const std::int32_t lhnzor = c.lhnzor;
    const int unit = equations::e2wk.e2kun;

    // A test of the LU alternatives cannot grow the store.
    if (c.testlualternatives) {
        growth_stop("E-Need to redo testing since MMNZ not large enough", base::user_err_id, errmes);
        return;
    }
    // The LHS saved where the reallocation would lose it.
    bool saved = false;
    if (!c.use28) {
        if (c.restorelhs48) {
            const std::int64_t nzhere = growth_save_ma48_layout(c, unit, errmes);
            if (nzhere < 0) return;
            if (nzhere != lhnzor) {
                growth_stop("E-Expect NZHERE=LHNZOR", base::prog_err_id, errmes);
                return;
            }
            saved = true;
        } else if (!c.uselu) {
            growth_stop("E-Expect USELU to be true here", base::prog_err_id, errmes);
            return;
        }
    } else if (c.restorelhs28) {
        if (!(pass.itref || pass.wrnens)) {
            growth_ma28_advice(errmes);
            return;
        }
        if (!equations::e2wk.use2un || !equations::e2wk.e2kop) {
            growth_stop("E-Expect E2KOP to be true", base::prog_err_id, errmes);
            return;
        }
        const auto coef = store.eqcoef();
        const auto row = store.eqrow();
        const auto col = store.eqcol();
        if (lhnzor < 0 || c.lhscst < 1 || c.lhsrst < 1 ||
            static_cast<std::int64_t>(c.lhscst) + lhnzor - 1 > static_cast<std::int64_t>(std::min(coef.size(), col.size())) ||
            static_cast<std::int64_t>(c.lhsrst) + lhnzor - 1 > static_cast<std::int64_t>(row.size())) {
            growth_stop("E-LHS copy does not fit the LHS store", base::prog_err_id, errmes);
            return;
        }
        files::zvrew(unit, errmes);
        if (failed(errmes)) return;
        for (std::int32_t i = 0; i < lhnzor; ++i) {
            const auto kc = static_cast<std::size_t>(c.lhscst - 1 + i);
            if (!growth_write(unit, coef[kc], row[static_cast<std::size_t>(c.lhsrst - 1 + i)], col[kc], errmes)) return;
        }
        saved = true;
    }
    // Debug option 95 reports the memory before the reallocation.
    float rmbyte = 0.0F;
    if (debg.on(95)) memory::zvhmem("before reallocation of MMNZ,MMNZ1", rmbyte, errmes);
    // The contents go; the capacities become what was obtained. The
    // store holds at least as many values as row numbers (MA28 may ask for
    // more row room than column room): eqcoef and eqcol are never made
    // smaller than eqrow.
    nw.nwmnz1 = std::max(nw.nwmnz1, nw.nwmnz);
    memory::allmnz("e", nw.nwmnz, nw.nwmnz1, errmes);
    if (failed(errmes)) return;
    // The reallocations counted.
    ++nw.nmnzal;
    // Positions not restored below show if anything reads them.
    if (debg.on(119)) {
        std::ranges::fill(store.eqcoef(), 66.66F);
        std::ranges::fill(store.eqrow(), -1);
        std::ranges::fill(store.eqcol(), -1);
    }
    // The growths of this run counted.
    ++store.numnwalnz;
    // The largest sizes reached.
    auto& big = memory::kynzbg;
    if (memory::kymemwf.nzshm) {
        big.mmnzbig = std::max(big.mmnzbig, store.mmnz);
        big.mmnz1big = std::max(big.mmnz1big, store.mmnz1);
        big.mmnz2big = std::max(big.mmnz2big, store.mmnz2);
    }
    // The memory report.
    memory::kytmem(c.args->autacc, pass.nsint, memory::jwinc1.pgdsim, false, store.mmnz, store.mmnz1, store.mmnz2,
                   big.mmnzbig, big.mmnz1big, big.mmnz2big, !c.use28, big.lhsnzbig, errmes);
    if (failed(errmes)) return;
    // Debug option 95 reports the memory after the reallocation.
    if (debg.on(95)) memory::zvhmem("after reallocation of MMNZ,MMNZ1", rmbyte, errmes);
    // The LHS back at positions 1..lhnzor.
    if (saved) {
        const auto coef = store.eqcoef();
        const auto row = store.eqrow();
        const auto col = store.eqcol();
        if (static_cast<std::size_t>(lhnzor) > std::min({coef.size(), row.size(), col.size()})) {
            growth_stop("E-LHS does not fit the grown LHS store", base::prog_err_id, errmes);
            return;
        }
        files::zvrew(unit, errmes);
        if (failed(errmes)) return;
        for (std::int32_t i = 0; i < lhnzor; ++i) {
            equations::nonzero_record r;
            const int ios = equations::read_nonzero_record(unit, r);
            if (ios == files::io_end) {
                growth_stop("E-Unexpected end of the E2K work file", base::end_in_read_err_id, errmes, ios, unit);
                return;
            }
            if (ios != files::io_ok) {
                growth_stop("E-Error reading the E2K work file", base::read_err_id, errmes, ios, unit);
                return;
            }
            const auto k = static_cast<std::size_t>(i);
            coef[k] = r.value;
            row[k] = r.row;
            col[k] = r.col;
        }
    }
    // What the user is told.
    say("\\\\n (Redoing simulation with MMNZ allocation number " + growth_num(store.numnwalnz) + ".)\\\\n");
    // The caller starts the step again; the stored pivots are not reused.
    nw.nwalnz = true;
}

}  // namespace classic
