// merge_col_val_vec: folds a column's augmented list (fill) into its base list
// and drops the rows out of the active matrix. The base block grows to the
// class the merged list needs, else the merge is done in place. Afterwards the
// column has no augmented list and vec_len = nelement.
#include "lu/ma50flo_types.h"

#include "base/termination.h"
#include "lu/col_list_compact.h"

namespace lu {

void merge_col_val_vec(ivec_p& col_row_vec, rvec_p& values) {
    ivec_p& c = col_row_vec;
    if (c.block2 != nullptr) {
        // compact the lists whose counts say that they hold stale rows
        if (c.vec_len != c.nelement - c.nelement_aug) {
            c.vec_len = compact_col_list(c.ivec, values.rvec, c.vec_len);
        }
        if (c.nelement_aug != c.vec_len_aug) {
            c.vec_len_aug = compact_col_list(c.ivec_aug, values.rvec_aug, c.vec_len_aug);
        }
#ifndef NDEBUG
        // the merge keeps every stored row, so the lists must now hold exactly the live ones
        if (c.vec_len + c.vec_len_aug != c.nelement) {
            base::error_stop("merge_col_val_vec", "Column list lengths do not match its count", base::prog_err_id);
            throw base::RunEnd{4, "E-Column list lengths do not match its count"};
        }
#endif

        // merge into a larger block, or in place when the base block has room
        const int k = size_class(std::int64_t{c.vec_len} + c.vec_len_aug);
        if (c.ipow < k) {
            const list_blocks grown = get_list_blocks(k);
            merge_list_ir(c.ivec, c.vec_len, c.ivec_aug, c.vec_len_aug, values.rvec, values.rvec_aug,
                          grown.rows->ivec, grown.values->rvec);
            replace_list_blocks(c.block, c.ivec, values.block, values.rvec, c.ipow, grown, k);
        } else {
            merge_list_ir_base(c.ivec, c.vec_len, c.ivec_aug, c.vec_len_aug, values.rvec, values.rvec_aug);
        }

        // give the augmented blocks back
        replace_list_blocks(c.block2, c.ivec_aug, values.block2, values.rvec_aug, c.ipow2, list_blocks{}, -1);
        c.nelement_aug = 0;
        c.vec_len_aug = 0;
    } else if (c.vec_len > 0 && c.vec_len != c.nelement) {
        c.vec_len = compact_col_list(c.ivec, values.rvec, c.vec_len);
    }
    c.vec_len = c.nelement;
}

}  // namespace lu
