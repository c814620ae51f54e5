// scan_maxent, the uncached part of get_maxent: a column's largest magnitude
// over everything stored in its lists, rows out of the active matrix
// included, cached until the column changes.
#include <cmath>

#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"

namespace lu {

float scan_maxent(rvec_p& vals, const ivec_p& col) {
    float big = 0.0f;
    for (std::int32_t p = 0; p < col.vec_len; ++p) {
        const float a = std::fabs(vals.rvec[p]);
        if (a > big) big = a;
    }
    if (col.nelement_aug > 0) {
        for (std::int32_t p = 0; p < col.vec_len_aug; ++p) {
            const float a = std::fabs(vals.rvec_aug[p]);
            if (a > big) big = a;
        }
    }
    vals.maxent = big;
    vals.max_known = true;
    return big;
}

}  // namespace lu
