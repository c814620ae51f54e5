// resize_row_vec: makes room for nadd more entries at the end of a row list.
// A block with room enough stays as it is, stale entries included; otherwise
// the live entries move, in order, to a block of the class that holds them and
// nadd more, and the old block goes back to its pool.
#include "lu/ma50flo_types.h"

#include <string>

#include "base/termination.h"

namespace lu {

void resize_row_vec(ivec_p& row_col_vec, std::int32_t nadd) {
    const int k = size_class(std::int64_t{nadd} + row_col_vec.vec_len);
    if (k <= row_col_vec.ipow) {
        return;
    }

    // copy the live entries into a block of class k
    block* fresh = nullptr;
    get_block(fresh, k);
    const used_marks& used_col = ma50flo_types.used_col;
    std::int32_t copied = 0;
    for (std::int32_t p = 0; p < row_col_vec.vec_len; ++p) {
        const std::int32_t col = row_col_vec.ivec[static_cast<std::size_t>(p)];
        if (!used_col[static_cast<std::size_t>(col - 1)]) {
            fresh->ivec[static_cast<std::size_t>(copied)] = col;
            ++copied;
        }
    }

    // give the old block back and attach the new one
    if (row_col_vec.block != nullptr) {
        return_block(row_col_vec.block, row_col_vec.ipow);
    }
    row_col_vec.block = fresh;
    row_col_vec.ivec = fresh->ivec;
    row_col_vec.ipow = k;
    row_col_vec.vec_len = row_col_vec.nelement;

    // the live entries must be exactly the counted ones
    if (copied != row_col_vec.nelement) {
        base::error_stop("resize_row_vec", "BAD", base::prog_err_id);
        throw base::RunEnd{4, "E-BAD"};
    }
}

}  // namespace lu
