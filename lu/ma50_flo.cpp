// ma50_flo: the pivot order of one square, non-triangular diagonal block.
// Sparse pivots take positions 1, 2, ... in the order chosen; dense columns
// and the rows they empty take the last positions; whatever is left at the end
// follows the sparse pivots in ascending order.
#include <algorithm>
#include <vector>

#include "base/termination.h"
#include "lu/mem_pool.h"
#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"

namespace lu {

namespace {

// Gives back every list block and forgets the views; the pools keep their
// chunks for the next block (the analysis frees them when it ends).
void release_lists(std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map, std::span<rvec_p> vals) {
    for (ivec_p& v : row_col_map) v = ivec_p{};
    for (ivec_p& v : col_row_map) v = ivec_p{};
    for (rvec_p& v : vals) v = rvec_p{};
    recycle_pools();
}

}  // namespace

void ma50_flo(std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map, std::span<rvec_p> vals, std::int32_t m,
              std::int32_t n, std::span<std::int32_t> ip, std::span<std::int32_t> iq, std::int32_t& np,
              std::int32_t& nnum_sing, std::int32_t iblock, std::span<std::int32_t> info, float u) {
    (void)info;
    m_ma50flo_module& mod = m_ma50flo;
    if (iblock < 1 || iblock > static_cast<std::int32_t>(mod.pivs.size())) {
        base::error_stop("ma50_flo", "Block number outside the saved pivots", base::prog_err_id);
        throw base::RunEnd{4, "E-Block number outside the saved pivots"};
    }

    // set-up
    std::vector<float> fill_vec;
    fill_vec.reserve(static_cast<std::size_t>(n));
    std::vector<ilinked_list_p> col_chains(static_cast<std::size_t>(n) + 1);
    ma50flo_types.used_row.assign(static_cast<std::size_t>(m), false);
    ma50flo_types.used_col.assign(static_cast<std::size_t>(n), false);
    std::vector<ilinked_list> celement_v;
    create_col_chains(row_col_map, celement_v, col_chains, col_row_map, vals);

    float eps_col = mod.lu_eps_col;
    if (!(eps_col > 0.0f)) {
        eps_col = 0.0f;
    } else if (eps_col > 1.0f) {
        eps_col = 1.0f;
    }
    std::int32_t ncol_dense = 0;
    std::int32_t nrow_dense = 0;
    std::fill(ip.begin(), ip.begin() + m, 0);
    std::fill(iq.begin(), iq.begin() + n, 0);
    np = 0;
    nnum_sing = 0;
    if (mod.lu_reuse_u < 0.0f) {
        mod.lu_reuse_u = u;
    }

    pivot_save& saved = mod.pivs[iblock - 1];
    if (!mod.attempt_reuse) {
        saved.ipiv.assign(static_cast<std::size_t>(n), 0);
        saved.jpiv.assign(static_cast<std::size_t>(n), 0);
        saved.nselect = n;
    } else if (static_cast<std::int32_t>(saved.ipiv.size()) < n || static_cast<std::int32_t>(saved.jpiv.size()) < n) {
        // saved arrays that cannot hold this block: extend them with empty positions
        saved.ipiv.resize(static_cast<std::size_t>(n), 0);
        saved.jpiv.resize(static_cast<std::size_t>(n), 0);
        saved.nselect = std::min(saved.nselect, n);
    }

    // the pivots
    bool first_singular = true;
    for (std::int32_t k = 1; k <= m; ++k) {
        if (mod.attempt_reuse) {
            check_reuse(k, iblock, col_row_map, vals, m, n);
        }
        std::int32_t ipiv = 0;
        std::int32_t jpiv = 0;
        if (mod.attempt_reuse && k <= saved.nselect) {
            ipiv = saved.ipiv[k - 1];
            jpiv = saved.jpiv[k - 1];
        } else {
            const pivot_search s = find_best_pivot(row_col_map, col_row_map, vals, m, n, col_chains, u);
            ipiv = s.ipiv;
            jpiv = s.jpiv;
        }

        if (jpiv == 0) {
            break;  // no column left to pivot on: the rest goes to the dense phase
        }
        if (ipiv == 0) {
            // singular column: out of the active matrix like a dense one
            ++nnum_sing;
            take_out_column(jpiv, n - ncol_dense, col_row_map, row_col_map, vals, celement_v, col_chains, nrow_dense,
                            ip, iq);
            if (first_singular) {
                mod.singular_j = jpiv;
                mod.nto_sing = k - 1;
                first_singular = false;
            }
            continue;
        }

        ip[ipiv - 1] = k;
        iq[k - 1] = jpiv;
        saved.jpiv[k - 1] = jpiv;
        saved.ipiv[k - 1] = ipiv;
        apply_pivot(ipiv, jpiv, row_col_map, col_row_map, fill_vec, vals, m - k, celement_v, col_chains, ncol_dense,
                    nrow_dense, eps_col, ip, iq);
        ++np;
        if (ncol_dense + k == n) {
            break;
        }
    }

    // the rest follows the sparse pivots in ascending order
    saved.nselect = np;
    std::int32_t pos = np;
    for (std::int32_t j = 1; j <= n; ++j) {
        if (!ma50flo_types.used_col[j - 1]) iq[++pos - 1] = j;
    }
    pos = np;
    for (std::int32_t i = 1; i <= m; ++i) {
        if (!ma50flo_types.used_row[i - 1]) ip[i - 1] = ++pos;
    }

    release_lists(row_col_map, col_row_map, vals);
}

}  // namespace lu
