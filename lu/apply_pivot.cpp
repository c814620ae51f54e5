// apply_pivot: one elimination step of the pivot search.
#include <vector>

#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"

namespace lu {

void apply_pivot(std::int32_t ipiv, std::int32_t jpiv, std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map,
                 std::vector<float>& fill_vec, std::span<rvec_p> vals, std::int32_t msize,
                 std::vector<ilinked_list>& celement_v, std::vector<ilinked_list_p>& col_chains,
                 std::int32_t& ncol_dense, std::int32_t& nrow_dense, float eps_col, std::span<std::int32_t> ip,
                 std::span<std::int32_t> iq) {
    ivec_p& pcol = col_row_map[jpiv - 1];
    rvec_p& pvals = vals[jpiv - 1];
    ivec_p& prow = row_col_map[ipiv - 1];

    // the pivot lists without stale entries
    merge_col_val_vec(pcol, pvals);
    filter_row_col(prow);

    // the other rows of the pivot column get room for the fill and lose the pivot column
    const std::int32_t nmax_add = prow.nelement - 1;
    std::int32_t cr_piv_pos = 0;
    for (std::int32_t p = 0; p < pcol.vec_len; ++p) {
        const std::int32_t i = pcol.ivec[p];
        if (i == ipiv) {
            cr_piv_pos = p + 1;
        } else {
            resize_row_vec(row_col_map[i - 1], nmax_add);
            --row_col_map[i - 1].nelement;
            --ma50flo_types.row_count[i - 1];
        }
    }
    const float pivot = pvals.rvec[cr_piv_pos - 1];

    // update the columns of the pivot row and move them to the chains of their new counts
    for (std::int32_t p = 0; p < prow.vec_len; ++p) {
        const std::int32_t j = prow.ivec[p];
        ilinked_list& node = celement_v[j - 1];
        ll_remove_element(node, col_chains[col_row_map[j - 1].nelement]);
        if (j != jpiv) {
            apply_pivot_to_col(j, ipiv, pcol, pvals, pivot, row_col_map, col_row_map, vals, fill_vec);
            vals[j - 1].max_known = false;
            sync_search_record(node, col_row_map[j - 1], vals[j - 1]);
            ll_add_element(node, col_chains[col_row_map[j - 1].nelement]);
            node.minc = 0;
        }
    }

    ma50flo_types.used_row[ipiv - 1] = true;
    ma50flo_types.used_col[jpiv - 1] = true;

    screen_dense_columns(prow.ivec.first(static_cast<std::size_t>(prow.vec_len)), eps_col, msize, col_row_map,
                         row_col_map, vals, celement_v, col_chains, ncol_dense, nrow_dense, ip, iq);

    // the pivot lists go back to the pools
    if (pcol.block != nullptr) return_block(pcol.block, pcol.ipow);
    if (pvals.block != nullptr) return_block_r(pvals.block, pcol.ipow);
    if (prow.block != nullptr) return_block(prow.block, prow.ipow);
    pcol = ivec_p{};
    pvals = rvec_p{};
    prow = ivec_p{};
}

}  // namespace lu
