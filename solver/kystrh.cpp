// kystrh: one right-hand-side column from the per-column status letters.
#include <algorithm>
#include <cstdint>
#include <span>

#include "base/callinfo.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "solver/lhs_access.h"
#include "solver/lhs_arrays.h"

namespace solver {

namespace kystrh_detail {

// Column ksubto of calculation kmstsl: cumcol(., ksubto) for the first,
// mstsol(., ksubto, kmstsl) for the others; empty when the array does not
// hold it or its rows are fewer than totrow.
std::span<float> target_column(std::int32_t ksubto, std::int32_t kmstsl, std::int32_t totrow) {
    auto& j5 = memory::jwinc5;
    if (kmstsl == 1) {
        auto& c = j5.cumcol;
        // The checks come before the element address is taken, and the empty span they return is
        // how kystrh learns that the column is unusable.
        if (!c.allocated() || c.extent(1) < totrow || ksubto < 1 || ksubto > c.extent(2)) return {};
        return std::span<float>(&c(1, ksubto), static_cast<std::size_t>(totrow));
    }
    auto& s = j5.mstsol;
    // Calculation 1 was handled above, so the third subscript of mstsol starts at 2 here and is
    // not shifted down.
    if (!s.allocated() || s.extent(1) < totrow || ksubto < 1 || ksubto > s.extent(2) || kmstsl < 2 ||
        kmstsl > s.extent(3)) {
        return {};
    }
    return std::span<float>(&s(1, ksubto, kmstsl), static_cast<std::size_t>(totrow));
}

}  // namespace kystrh_detail

void kystrh(std::int32_t ksubto, std::int32_t kmstsl, std::string& errmes) {
    BRANTEL_CALLINFO("KYSTRH");
    using lhs_access::stop;
    auto& j5 = memory::jwinc5;
    const std::int32_t totrow = memory::jwinc1.totrow;
    const std::int32_t totcol = memory::jwinc1.totcol;
    if (totrow < 1) return;
    const std::span<float> target = kystrh_detail::target_column(ksubto, kmstsl, totrow);
    if (target.empty()) {
        stop("KYSTRH", "E-Right-hand-side column outside CUMCOL or MSTSOL", base::prog_err_id, errmes);
        return;
    }
    // An empty target has already ruled out ksubto below 1, so only the upper bounds need testing,
    // and column 1 read below exists too.
    if (!j5.shenv.allocated() || j5.shenv.extent(1) < totcol || ksubto > j5.shenv.extent(2)) {
        stop("KYSTRH", "E-SHENV smaller than the system", base::prog_err_id, errmes);
        return;
    }
    // Clearing waits until both checks have passed, so those failures leave the old column intact.
    // With no shocked variable the result is all zeros.
    std::fill(target.begin(), target.end(), 0.0F);

    const lhs_access::rhs_store store = lhs_access::rhs_view();
    std::int64_t i = 0;
    for (std::int32_t j = 1; j <= totcol; ++j) {
        if (j5.shenv(j, 1) != 's') continue;
        // The index advances for each 's' in column 1, even if column ksubto does not apply that
        // shock. With column 1 = s, n, s, s and column ksubto = s, n, n, s, i is 1 at j = 1 and 3
        // at j = 4, so shock[0] and shock[2] are used. Counting after the second test would pick
        // shock[1] for j = 4.
        ++i;
        if (j5.shenv(j, ksubto) != 's') continue;
        // An index equal to tshock is still valid, since i counts from 1. Stopping here leaves the
        // target partly built.
        if (i > store.tshock) {
            stop("KYSTRH", "E-Shock index beyond TSHOCK", base::prog_err_id, errmes);
            return;
        }
        if (!lhs_access::add_column("KYSTRH", store, j, store.shock[static_cast<std::size_t>(i - 1)], target, totrow,
                                    errmes)) {
            return;
        }
    }
}

}  // namespace solver
