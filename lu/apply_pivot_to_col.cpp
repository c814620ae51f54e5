// apply_pivot_to_col: one column update of an elimination step. The pivot
// column, scaled by the multiplier, is added to the matching entries of the
// column; rows of the pivot column that the column lacks become fill, which
// enters the column's augmented list and the end of the rows' lists. A base
// list with more than 5 % stale entries is then compacted.
#include <vector>

#include "base/termination.h"
#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"

namespace lu {

void apply_pivot_to_col(std::int32_t j, std::int32_t ipiv, const ivec_p& pcol, const rvec_p& pvals, float pivot,
                        std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map, std::span<rvec_p> vals,
                        std::vector<float>& fill_vec) {
    used_marks& used_row = ma50flo_types.used_row;
    used_row[ipiv - 1] = true;
    ivec_p& col = col_row_map[j - 1];
    rvec_p& cv = vals[j - 1];

    // the column's entry in the pivot row
    bool in_aug = false;
    std::int32_t p = find_in_ordered(ipiv, col.ivec, 1, col.vec_len);
    if (p == 0) {
        p = find_in_ordered(ipiv, col.ivec_aug, 1, col.vec_len_aug);
        in_aug = true;
    }
    if (p == 0) {
        base::error_stop("apply_pivot_to_col", "Pivot row missing from a column of the pivot row",
                         base::prog_err_id);
        throw base::RunEnd{4, "E-Pivot row missing from a column of the pivot row"};
    }
    const float val = in_aug ? cv.rvec_aug[p - 1] : cv.rvec[p - 1];
    const float amult = -val / pivot;

    // match the pivot column's rows against the column
    const std::int32_t tar_size = pcol.vec_len;
    block* pos_block = nullptr;
    get_block(pos_block, pcol.ipow);
    const std::span<std::int32_t> positions = pos_block->ivec.first(static_cast<std::size_t>(tar_size));
    const bool had_aug = col.nelement_aug > 0;
    if (in_aug) --col.nelement_aug;
    if (had_aug) {
        intersect_lists_2_a(pcol.ivec, tar_size, col.ivec_aug, col.vec_len_aug, positions, cv.rvec_aug, pvals.rvec,
                            amult);
        intersect_lists_2_m(pcol.ivec, tar_size, col.ivec, col.vec_len, positions, cv.rvec, pvals.rvec, amult);
    } else {
        intersect_lists_2_a(pcol.ivec, tar_size, col.ivec, col.vec_len, positions, cv.rvec, pvals.rvec, amult);
    }

    // fill: the unmatched rows of the pivot column
    // the fill rows of one call; the buffer is kept from call to call
    thread_local std::vector<std::int32_t> fill_rows;
    fill_rows.clear();
    fill_vec.clear();
    for (std::int32_t t = 0; t < tar_size; ++t) {
        if (positions[t] != 0) continue;
        const float v = amult * pvals.rvec[t];
        if (v == 0.0f) continue;
        const std::int32_t i = pcol.ivec[t];
        fill_rows.push_back(i);
        fill_vec.push_back(v);
        ivec_p& row = row_col_map[i - 1];
        ++row.nelement;
        ++ma50flo_types.row_count[i - 1];
        row.ivec[row.vec_len] = j;
        ++row.vec_len;
    }
    return_block(pos_block, pcol.ipow);

    --col.nelement;
    if (!fill_rows.empty()) {
        merge_col_val_fill(col, fill_rows, cv, fill_vec);
    }

    // compact a base list with too many stale entries
    if (col.vec_len > 0 &&
        1.0f - static_cast<float>(col.nelement - col.nelement_aug) / static_cast<float>(col.vec_len) > 0.05f) {
        merge_col_val_vec(col, cv);
    }
    used_row[ipiv - 1] = false;
}

}  // namespace lu
