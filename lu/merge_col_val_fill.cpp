// merge_col_val_fill: adds fill entries (rows ascending, with their values) to
// a column. Fill goes into the column's sorted augmented list, which grows by
// size classes like the base list and is folded into the base list once it
// holds more than 20 entries.
#include "lu/ma50flo_types.h"

#include "lu/col_list_compact.h"

namespace lu {

void merge_col_val_fill(ivec_p& col_row_vec, std::span<const std::int32_t> fill, rvec_p& values,
                        std::span<const float> fill_val) {
    ivec_p& c = col_row_vec;
    const auto count = static_cast<std::int32_t>(fill.size());
    c.nelement += count;

    if (c.block2 != nullptr) {
        // an augmented list exists: drop its stale rows, then merge the fill in
        std::int32_t e = c.vec_len_aug;
        if (c.nelement_aug != c.vec_len_aug) {
            e = compact_col_list(c.ivec_aug, values.rvec_aug, c.vec_len_aug);
        }
        c.nelement_aug += count;
        const int k = size_class(std::int64_t{e} + count);
        if (c.ipow2 < k) {
            const list_blocks grown = get_list_blocks(k);
            merge_list_ir(c.ivec_aug, e, fill, count, values.rvec_aug, fill_val, grown.rows->ivec,
                          grown.values->rvec);
            replace_list_blocks(c.block2, c.ivec_aug, values.block2, values.rvec_aug, c.ipow2, grown, k);
        } else {
            merge_list_ir_base(c.ivec_aug, e, fill, count, values.rvec_aug, fill_val);
        }
    } else {
        // no augmented list yet: the fill becomes it, in the given order
        c.nelement_aug = count;
        const int k = size_class(count);
        const list_blocks fresh = get_list_blocks(k);
        for (std::int32_t p = 0; p < count; ++p) {
            fresh.rows->ivec[static_cast<std::size_t>(p)] = fill[static_cast<std::size_t>(p)];
            fresh.values->rvec[static_cast<std::size_t>(p)] = fill_val[static_cast<std::size_t>(p)];
        }
        replace_list_blocks(c.block2, c.ivec_aug, values.block2, values.rvec_aug, c.ipow2, fresh, k);
    }

    c.vec_len_aug = c.nelement_aug;
    if (c.nelement_aug > 20) {
        merge_col_val_vec(c, values);
    }
}

}  // namespace lu
