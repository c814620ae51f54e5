// screen_dense_columns / take_out_column: columns with many live entries
// relative to the rows left go to the dense phase, from position n downward.
// A column found singular leaves the active matrix the same way.
#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"

namespace lu {

// Hands columns over from the sparse elimination to the dense phase, giving out positions from the
// end downward. The screening picks the candidates; take_out_column unlinks one from its count
// chain, lowers the live count of its rows, retires rows that reach zero and returns the column's
// blocks. The used_row and used_col marks in ma50flo_types record what has left the active matrix.
void take_out_column(std::int32_t j, std::int32_t slot, std::span<ivec_p> col_row_map, std::span<ivec_p> row_col_map,
                     std::span<rvec_p> vals, std::vector<ilinked_list>& celement_v,
                     std::vector<ilinked_list_p>& col_chains, std::int32_t& nrow_dense, std::span<std::int32_t> ip,
                     std::span<std::int32_t> iq) {
    const auto m = static_cast<std::int32_t>(row_col_map.size());
    ivec_p& col = col_row_map[j - 1];
    rvec_p& cv = vals[j - 1];
    iq[slot - 1] = j;
    // Must come before the column is reset: its chain is found by its present nelement.
    ll_remove_element(celement_v[j - 1], col_chains[col.nelement]);
    merge_col_val_vec(col, cv);

    // its rows keep the entry as one of the dense phase
    for (std::int32_t p = 0; p < col.vec_len; ++p) {
        const std::int32_t i = col.ivec[p];
        ivec_p& row = row_col_map[i - 1];
        --row.nelement;
        ++row.nscreened_rows;
        if (row.nelement == 0) {
            ma50flo_types.used_row[i - 1] = true;
            // ip is indexed by row and holds the position, whereas iq is indexed by position and
            // holds the column. With m = 100 and three dense rows so far, this row gets 97.
            ip[i - 1] = m - nrow_dense;
            ++nrow_dense;
            if (row.block != nullptr) return_block(row.block, row.ipow);
            row.block = nullptr;
            row.ivec = {};
            row.vec_len = 0;
        }
    }

    ma50flo_types.used_col[j - 1] = true;
    if (col.block != nullptr) return_block(col.block, col.ipow);
    // The value block is returned under the index vector's class, so col may be reset only after
    // this.
    if (cv.block != nullptr) return_block_r(cv.block, col.ipow);
    col = ivec_p{};
    cv = rvec_p{};
}

void screen_dense_columns(std::span<const std::int32_t> col_to_screen, float thresh, std::int32_t mat_size,
                          std::span<ivec_p> col_row_map, std::span<ivec_p> row_col_map, std::span<rvec_p> vals,
                          std::vector<ilinked_list>& celement_v, std::vector<ilinked_list_p>& col_chains,
                          std::int32_t& ncol_dense, std::int32_t& nrow_dense, std::span<std::int32_t> ip,
                          std::span<std::int32_t> iq) {
    const auto n = static_cast<std::int32_t>(col_row_map.size());
    const float rows_left = static_cast<float>(mat_size > 1 ? mat_size : 1);
    for (const std::int32_t j : col_to_screen) {
        if (ncol_dense >= m_ma50flo.lu_max_col_dense) return;
        if (ma50flo_types.used_col[j - 1]) continue;
        const std::int32_t count = col_row_map[j - 1].nelement;
        // With thresh 0.5, 30 entries against 50 rows left (0.6) go, while 29 stay whatever the
        // ratio.
        if (static_cast<float>(count) / rows_left > thresh && count >= 30) {
            take_out_column(j, n - ncol_dense, col_row_map, row_col_map, vals, celement_v, col_chains, nrow_dense,
                            ip, iq);
            ++ncol_dense;
        }
    }
}

}  // namespace lu
