// filter_row_col: drops the stale entries of a row list, those whose column is
// out of the active matrix, keeping the others in their order.
#include "lu/ma50flo_types.h"

namespace lu {

void filter_row_col(ivec_p& row_col_vec) {
    if (row_col_vec.vec_len == row_col_vec.nelement) {
        return;
    }
    const used_marks& used_col = ma50flo_types.used_col;
    std::int32_t kept = 0;
    for (std::int32_t p = 0; p < row_col_vec.vec_len; ++p) {
        const std::int32_t col = row_col_vec.ivec[static_cast<std::size_t>(p)];
        if (!used_col[static_cast<std::size_t>(col - 1)]) {
            row_col_vec.ivec[static_cast<std::size_t>(kept)] = col;
            ++kept;
        }
    }
    row_col_vec.vec_len = kept;
}

}  // namespace lu
