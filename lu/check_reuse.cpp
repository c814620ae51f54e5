// check_reuse: the saved pivot of a position is used again only while its
// row and column are still active, its entry still exists and it keeps the
// stability ZVLUHarwellReuseU relative to its column's largest magnitude.
#include <cmath>

#include "base/output.h"
#include "base/str.h"
#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"

namespace lu {

void check_reuse(std::int32_t k, std::int32_t iblock, std::span<ivec_p> col_row_map, std::span<rvec_p> vals,
                 std::int32_t m, std::int32_t n) {
    m_ma50flo_module& mod = m_ma50flo;
    const pivot_save& saved = mod.pivs[iblock - 1];
    if (k > saved.nselect) {
        return;
    }
    const std::int32_t ipiv = saved.ipiv[k - 1];
    const std::int32_t jpiv = saved.jpiv[k - 1];
    // a position left without a pivot (a singular column was met there) cannot be reused
    if (ipiv < 1 || ipiv > m || jpiv < 1 || jpiv > n) {
        mod.attempt_reuse = false;
        return;
    }

    base::str reason;
    if (ma50flo_types.used_row[ipiv - 1] || ma50flo_types.used_col[jpiv - 1]) {
        reason = base::str("    The pivot column was marked as dense and filtered");
    } else {
        const ivec_p& col = col_row_map[jpiv - 1];
        rvec_p& cv = vals[jpiv - 1];
        const float maxent = get_maxent(cv, col);
        if (maxent == 0.0f) {
            mod.attempt_reuse = false;
            return;
        }
        float value = 0.0f;
        std::int32_t p = find_in_ordered_row(ipiv, col.ivec, 1, col.vec_len);
        if (p > 0) {
            value = cv.rvec[p - 1];
        } else if (col.nelement_aug > 0) {
            p = find_in_ordered_row(ipiv, col.ivec_aug, 1, col.vec_len_aug);
            if (p > 0) value = cv.rvec_aug[p - 1];
        }
        if (p == 0) {
            reason = base::str("    The pivot element is not part of the matrix anymore");
        } else {
            const float stability = std::fabs(value / maxent);
            // an exact zero is never a pivot, whatever ZVLUHarwellReuseU says
            if (mod.lu_reuse_u > stability || value == 0.0f) {
                reason = "    The pivot elements stability of " + base::str_from_re(stability, "F7.5") +
                         " is less than ZVLUHarwellReuseU";
            }
        }
    }
    if (!reason.initialised()) {
        return;
    }
    mod.attempt_reuse = false;
    base::zv_to_out_6("t", 0, " Failed Reusing pivots in subblock ", base::str_from_int(iblock), " for pivot ",
                      base::str_from_int(k), " out of ", base::str_from_int(saved.nselect));
    base::zv_to_out_1("t", 0, reason);
}

}  // namespace lu
