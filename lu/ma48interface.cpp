// ma48interface: lists of the block, own pivot search, information array, and
// for a singular block the analysis of its linearly dependent columns.
//
// The dependence analysis repeats runs t = 0, 1, ... over a candidate set:
// the column found singular, then the pivot columns chosen before it. Each run
// starts from the block's own values, normalises the candidates to a largest
// magnitude of 1 and pivots them in order with the tolerance 1.0E-5; the
// first candidate that has no entry above the tolerance left depends on the
// ones before it, moves to the front, and the candidates after it drop out.
// So the set shrinks towards a minimal dependent set.
#include "lu/ma48interface.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/output.h"
#include "base/termination.h"
#include "lu/convert_hsl.h"
#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"
#include "lu/ma50flo_types.h"
#include "lu/mem_pool.h"

namespace lu {

namespace ma48interface_detail {

[[noreturn]] void program_error(const std::string& what) {
    base::error_stop("ma48interface", what, base::prog_err_id);
    throw base::RunEnd{4, "E-" + what};
}

// The lists of one block; their blocks belong to the pools, which are
// destroyed as a whole.
struct block_lists {
    std::vector<ivec_p> rows;
    std::vector<ivec_p> cols;
    std::vector<rvec_p> vals;
    block_lists(std::int32_t m, std::int32_t n)
        : rows(static_cast<std::size_t>(m)), cols(static_cast<std::size_t>(n)), vals(static_cast<std::size_t>(n)) {}
};

// True when perm(1..len) holds each of 1..len once.
bool is_permutation(std::span<const std::int32_t> perm, std::int32_t len) {
    std::vector<bool> seen(static_cast<std::size_t>(len), false);
    for (std::size_t k = 0; k < static_cast<std::size_t>(len); ++k) {
        const std::int32_t v = perm[k];
        if (v < 1 || v > len || seen[static_cast<std::size_t>(v - 1)]) return false;
        seen[static_cast<std::size_t>(v - 1)] = true;
    }
    return true;
}

// One run of the dependence analysis. Returns true when a candidate turned out
// to depend on the ones before it (singular_j and nto_sing then name it and
// its position), false when every candidate was pivoted.
bool dependence_run(std::int32_t m, std::int32_t n, std::int32_t ne, std::span<const float> a,
                    std::span<const std::int32_t> irn, std::span<const std::int32_t> iq_save,
                    std::span<std::int32_t> ip, std::span<std::int32_t> iq, std::int32_t& np, float u,
                    pivot_save& piv) {
    block_lists lists(m, n);
    convert_hsl(lists.rows, lists.cols, lists.vals, m, n, ne, irn, iq_save, a);

    std::vector<float> fill_vec(static_cast<std::size_t>(n), 0.0f);
    ma50flo_types.used_row.assign(static_cast<std::size_t>(m), false);
    ma50flo_types.used_col.assign(static_cast<std::size_t>(n), false);
    std::vector<ilinked_list> celement_v;
    std::vector<ilinked_list_p> col_chains;
    create_col_chains(lists.rows, celement_v, col_chains, lists.cols, lists.vals);
    const float cntl4 = 1.0E-5f;

    // candidates: the singular column, then the pivots chosen before it
    const std::int32_t ncand = m_ma50flo.nto_sing + 1;
    if (ncand < 1 || ncand > n) {
        program_error("Singular column after " + std::to_string(ncand - 1) + " pivots of a block of " +
                      std::to_string(n));
    }
    if (piv.jpiv.size() < static_cast<std::size_t>(ncand)) piv.jpiv.resize(static_cast<std::size_t>(ncand), 0);
    if (piv.ipiv.size() < static_cast<std::size_t>(ncand)) piv.ipiv.resize(static_cast<std::size_t>(ncand), 0);
    std::vector<std::int32_t> cand;
    cand.reserve(static_cast<std::size_t>(ncand));
    cand.push_back(m_ma50flo.singular_j);
    for (std::int32_t k = 1; k < ncand; ++k) cand.push_back(piv.jpiv[static_cast<std::size_t>(k - 1)]);
    std::vector<bool> is_cand(static_cast<std::size_t>(n), false);
    for (const std::int32_t j : cand) {
        if (j < 1 || j > n || is_cand[static_cast<std::size_t>(j - 1)]) {
            program_error("Candidate column " + std::to_string(j) + " of the dependence analysis out of place");
        }
        is_cand[static_cast<std::size_t>(j - 1)] = true;
    }

    // the other columns may leave as dense columns; the rest of them stay in
    // the matrix but never become pivot columns
    std::vector<std::int32_t> others;
    for (std::int32_t j = 1; j <= n; ++j) {
        if (!is_cand[static_cast<std::size_t>(j - 1)]) others.push_back(j);
    }
    std::int32_t ncol_dense = 0;
    std::int32_t nrow_dense = 0;
    screen_dense_columns(others, 0.0f, m - ncand, lists.cols, lists.rows, lists.vals, celement_v, col_chains,
                         ncol_dense, nrow_dense, ip, iq);

    // each candidate scaled to a largest magnitude of 1
    for (const std::int32_t j : cand) {
        ivec_p& col = lists.cols[static_cast<std::size_t>(j - 1)];
        rvec_p& val = lists.vals[static_cast<std::size_t>(j - 1)];
        const float maxent = get_maxent(val, col);
        if (maxent > 0.0f) {
            for (std::size_t p = 0; p < static_cast<std::size_t>(col.vec_len); ++p) val.rvec[p] = val.rvec[p] / maxent;
            val.maxent = 1.0f;
            sync_search_record(celement_v[static_cast<std::size_t>(j - 1)], col, val);
        }
    }

    np = 0;
    bool failed = false;
    for (std::int32_t i = 1; i <= ncand; ++i) {
        const std::int32_t j = cand[static_cast<std::size_t>(i - 1)];
        std::int32_t ipiv = 0;
        std::int32_t jpiv = 0;
        float maxent = 0.0f;
        find_piv_row_in_j(j, lists.rows, lists.cols, lists.vals, cntl4, u, ipiv, jpiv, maxent);
        // no entry above the tolerance, or none that passes the threshold
        // test (the largest stored magnitude may be a stale entry): j
        // depends on the candidates before it
        if (!(maxent > cntl4) || ipiv == 0) {
            m_ma50flo.nto_sing = i - 1;
            m_ma50flo.singular_j = j;
            failed = true;
            break;
        }
        piv.jpiv[static_cast<std::size_t>(i - 1)] = jpiv;
        piv.ipiv[static_cast<std::size_t>(i - 1)] = ipiv;
        apply_pivot(ipiv, jpiv, lists.rows, lists.cols, fill_vec, lists.vals, m - i, celement_v, col_chains,
                    ncol_dense, nrow_dense, 1.1f, ip, iq);
        ++np;
    }

    recycle_pools();
    return failed;
}

// Finds the dependent set of a singular block into lindepj.
void dependence_analysis(std::int32_t m, std::int32_t n, std::int32_t ne, std::span<const float> a,
                         std::span<const std::int32_t> irn, std::span<const std::int32_t> iq_save,
                         std::span<std::int32_t> ip, std::span<std::int32_t> iq, std::int32_t& np, float u,
                         std::int32_t iblock, std::vector<std::int32_t>& lindepj) {
    if (iblock < 1 || static_cast<std::size_t>(iblock) > m_ma50flo.pivs.size()) {
        program_error("Block " + std::to_string(iblock) + " has no saved pivots");
    }
    pivot_save& piv = m_ma50flo.pivs[static_cast<std::size_t>(iblock - 1)];
    for (std::int32_t t = 0;; ++t) {
        const bool failed = dependence_run(m, n, ne, a, irn, iq_save, ip, iq, np, u, piv);
        if (failed && t >= m_ma50flo.nto_sing) {
            lindepj.assign(1, m_ma50flo.singular_j);
            lindepj.insert(lindepj.end(), piv.jpiv.begin(), piv.jpiv.begin() + m_ma50flo.nto_sing);
            return;
        }
        if (!failed) {
            base::zv_to_out_1("t", 0, "\\\\n   %%W-Failed to fully analyse singularity due to numerics");
            base::zv_to_out_1("t", 0,
                              "   The following output will only contain a subset of the linear dependent system\\\\n");
            lindepj.assign(piv.jpiv.begin(), piv.jpiv.begin() + t);
            return;
        }
    }
}

}  // namespace ma48interface_detail

void ma48interface(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t /*la*/, std::span<const float> a,
                   std::span<const std::int32_t> irn, std::span<std::int32_t> iq, const sparse::ma50_cntl& cntl,
                   const sparse::ma50_icntl& /*icntl*/, std::span<std::int32_t> ip, std::int32_t& np,
                   sparse::ma50_info& info, float& rinfo, std::int32_t iblock,
                   std::optional<std::vector<std::int32_t>>& lindepj) {
    using namespace ma48interface_detail;
    if (m != n || m < 1 || ip.size() < static_cast<std::size_t>(m) || iq.size() < static_cast<std::size_t>(n)) {
        program_error("Block of " + std::to_string(m) + " rows and " + std::to_string(n) + " columns not square, or arrays shorter than the block");
    }

    // lists of the block; the column starts are kept for the dependence
    // analysis, since iq returns the column order
    const std::vector<std::int32_t> iq_save(iq.begin(), iq.begin() + n);
    // threshold pivoting parameter within 0..1 (not a number acts as 1)
    float u = cntl(2);
    if (!(u <= 1.0f)) u = 1.0f;
    if (u < 0.0f) u = 0.0f;

    std::int32_t nnum_sing = 0;
    {
        block_lists lists(m, n);
        convert_hsl(lists.rows, lists.cols, lists.vals, m, n, ne, irn, iq_save, a);

        ma50_flo(lists.rows, lists.cols, lists.vals, m, n, ip, iq, np, nnum_sing, iblock,
                 std::span<std::int32_t>(info.v), u);
    }

    info = sparse::ma50_info{};
    if (nnum_sing > 0) info(1) = 1;
    info(3) = ne;
    info(5) = m - nnum_sing;
    info(7) = m - np;
    rinfo = 1.0E7f;

    // a regular block must leave a complete pivot order for the factorisation
    if (nnum_sing == 0 && (np < 0 || np > n || !is_permutation(ip, m) || !is_permutation(iq, n))) {
        program_error("Pivot order of block " + std::to_string(iblock) + " is not a permutation");
    }

    if (nnum_sing > 0 && !lindepj.has_value()) {
        std::vector<std::int32_t> dependent;
        dependence_analysis(m, n, ne, a, irn, iq_save, ip, iq, np, u, iblock, dependent);
        lindepj = std::move(dependent);
    }
}

}  // namespace lu
