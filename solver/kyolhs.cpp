// kyolhs: after the classic kernels' analysis reordered the stored entries
// into their factor layout, every entry gets back its column number and its
// unpermuted row number from the saved pivot information.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "base/callinfo.h"
#include "base/output.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "solver/lhs_access.h"
#include "solver/lhs_arrays.h"

namespace solver {

// With m rows, ikeep1 holds the position of each row in 1..m, the column at each position in
// m+1..2m, and two tables of column starts from 4m+1 and 5m+2. The block 2m+1..3m is overwritten
// with the inverse row permutation. After a stop the row and column arrays may be only partly
// rewritten.
void kyolhs(std::int32_t lhsnz, std::int32_t totrow, std::string& errmes) {
    BRANTEL_CALLINFO("KYOLHS");
    using lhs_access::stop;
    auto& store = memory::kymnz;
    const std::span<int> eqrow = store.eqrow();
    const std::span<int> eqcol = store.eqcol();
    const std::span<std::int32_t> ikeep1(memory::jwinc5.ikeep1.values());
    const auto n = static_cast<std::int64_t>(std::max(lhsnz, 0));
    const auto m = static_cast<std::int64_t>(std::max(totrow, 0));
    // eqrow keeps a copy of the rows behind the entries; ikeep1 holds the
    // permutations and the column starts of 6m+2 entries.
    if (2 * n > static_cast<std::int64_t>(eqrow.size()) || n > static_cast<std::int64_t>(eqcol.size())) {
        stop("KYOLHS", "E-EQROW or EQCOL too short for the LHS entries", base::prog_err_id, errmes);
        return;
    }
    // The highest index read is 5m+2+k with k = m, which is 6m+2: 20 for m = 3.
    if (6 * m + 2 > static_cast<std::int64_t>(ikeep1.size())) {
        stop("KYOLHS", "E-IKEEP1 too short for the LHS", base::prog_err_id, errmes);
        return;
    }
    const auto keep = [&](std::int64_t i) -> std::int32_t& { return ikeep1[static_cast<std::size_t>(i - 1)]; };

    // The value -1 marks an entry that no column range has reached; the last loop looks for such
    // leftovers.
    std::fill_n(eqcol.begin(), n, -1);
    // Rows are rewritten in place, so the stored positions are read from this copy. With n = 4,
    // entry 2 is read from eqrow[5].
    std::copy_n(eqrow.begin(), n, eqrow.begin() + n);
    for (std::int64_t i = 1; i <= m; ++i) {
        const std::int32_t pos = keep(i);
        if (pos < 1 || pos > m) {
            stop("KYOLHS", "E-Row permutation out of range", base::prog_err_id, errmes);
            return;
        }
        // Inverts the permutation: for m = 3, keep(1) = 3 sets keep(9) = 1, so stored position 3
        // leads back to row 1.
        keep(2 * m + pos) = static_cast<std::int32_t>(i);
    }
    // Handles the half-open range from..to-1. Equal bounds write nothing, but they must still lie
    // within the entries.
    const auto place = [&](std::int64_t from, std::int64_t to, std::int32_t c) {
        if (from < 1 || to - 1 > n) {
            stop("KYOLHS", "E-Column starts outside the LHS entries", base::prog_err_id, errmes);
            return false;
        }
        for (std::int64_t p = from; p < to; ++p) {
            const std::int32_t r = eqrow[static_cast<std::size_t>(n + p - 1)];
            if (r < 1 || r > m) {
                stop("KYOLHS", "E-LHS row number out of range", base::prog_err_id, errmes);
                return false;
            }
            eqcol[static_cast<std::size_t>(p - 1)] = c;
            eqrow[static_cast<std::size_t>(p - 1)] = keep(2 * m + r);
        }
        return true;
    };
    for (std::int64_t k = 1; k <= m; ++k) {
        const std::int32_t c = keep(m + k);
        // A column's entries lie in two separate ranges. For m = 3 and k = 2 their bounds are
        // keep(14), keep(15) and keep(18), keep(19); the extra 1 skips the closing entry of the
        // first table.
        if (!place(keep(4 * m + k), keep(4 * m + k + 1), c) || !place(keep(5 * m + 1 + k), keep(5 * m + 2 + k), c)) {
            return;
        }
    }
    for (std::int64_t p = 1; p <= n; ++p) {
        if (eqcol[static_cast<std::size_t>(p - 1)] <= 0) {
            base::zv_to_out_n("t", 0, " (EQCOL(", std::to_string(p), ") is not positive.)");
            stop("KYOLHS", "E-EQCOL problem", base::prog_err_id, errmes);
            return;
        }
    }
}

}  // namespace solver
