// find_piv_row_in_j: the best pivot row within one given column, by the cost
// (row count - 1) * column count and the threshold test of the search.
#include <algorithm>
#include <cmath>
#include <limits>

#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"

namespace lu {

void find_piv_row_in_j(std::int32_t j, std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map,
                       std::span<rvec_p> vals, float cntl4, float u, std::int32_t& ipiv, std::int32_t& jpiv,
                       float& maxent) {
    ipiv = 0;
    jpiv = 0;
    const ivec_p& col = col_row_map[j - 1];
    if (col.nelement == 0) {
        maxent = 0.0f;
        return;
    }
    rvec_p& cv = vals[j - 1];
    maxent = get_maxent(cv, col);
    if (cntl4 >= maxent) {
        return;
    }
    const float au = std::max(cntl4, u * maxent);
    float best = std::numeric_limits<float>::max();
    float pivrat = 0.0f;
    const float c = static_cast<float>(col.nelement);
    walk_pivot_candidates(col, cv, au, [&](std::int32_t i, float a) {
        const ivec_p& row = row_col_map[i - 1];
        const float cost = static_cast<float>(row.nelement + row.nscreened_rows - 1) * c;
        if (cost > best) return column_walk::next;
        const float ratio = a / maxent;
        if (cost == best && pivrat >= ratio) return column_walk::next;
        best = cost;
        pivrat = ratio;
        ipiv = i;
        jpiv = j;
        return ratio == 1.0f ? column_walk::end_list : column_walk::next;  // the next list is still walked
    });
}

}  // namespace lu
