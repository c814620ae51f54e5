// Inner steps of the own pivot search (lu/m_ma50flo.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "lu/m_ma50flo.h"
#include "lu/ma50flo_types.h"

namespace lu {

// Searches one chain (col_chains[len], rlen = len - 1) for the best pivot,
// updating the search state; columns whose stored row minimum cannot beat the
// best pivot move to the chain's end.
void find_pivot_column(ilinked_list_p& chain, float rlen, std::span<ivec_p> row_col_map,
                       std::span<ivec_p> col_row_map, std::span<rvec_p> vals, float u, pivot_search& s);

// Best pivot row within column j for the dependence analysis: ipiv = 0 when
// no entry qualifies; maxent = the column's largest magnitude (0 when it has
// no live entry).
void find_piv_row_in_j(std::int32_t j, std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map,
                       std::span<rvec_p> vals, float cntl4, float u, std::int32_t& ipiv, std::int32_t& jpiv,
                       float& maxent);

// The column's largest magnitude over its stored entries (stale ones too),
// cached in vals.maxent. The search asks for it at every column it visits,
// mostly finding it cached: that answer is given here, the scan is not inlined.
float scan_maxent(rvec_p& vals, const ivec_p& col);
inline float get_maxent(rvec_p& vals, const ivec_p& col) {
    return vals.max_known ? vals.maxent : scan_maxent(vals, col);
}

// What a pivot search's visit of one entry tells the walk of a column.
enum class column_walk { next, end_list, stop };

// Walks the entries of one list of a column (rows, values: len entries) that
// may be pivots under the threshold au: rows not yet pivotal, magnitude at
// least au and never an exact zero (even when au is 0), in stored order.
// visit(i, a) gets the row number and the magnitude, and answers whether to go
// on, end this list or stop; the answer that ended the walk is returned
// (next when the list ran out). Always inlined: the pivot search keeps the
// state its visit updates in registers only when the loop is in its body.
template <class Visit>
[[gnu::always_inline]] inline column_walk walk_candidate_list(const std::int32_t* rows, const float* values,
                                                              std::int32_t len, float au, Visit& visit) {
    const std::uint8_t* const used_row = ma50flo_types.used_row.data();
    for (std::int32_t p = 0; p < len; ++p) {
        const std::int32_t i = rows[p];
        const float a = std::fabs(values[p]);
        // a magnitude is never negative: above au and above 0 is what
        // "at least au, never an exact zero" asks, and it fails for NaN
        if (!(a >= au && a > 0.0f) || used_row[i - 1]) continue;
        const column_walk next = visit(i, a);
        if (next != column_walk::next) return next;
    }
    return column_walk::next;
}

// Walks the candidates of a whole column: the base list first, then the
// augmented list, each in its stored order; an end_list answer ends the list
// in hand only. Returns true when visit stopped the walk.
template <class Visit>
bool walk_pivot_candidates(const ivec_p& col, const rvec_p& vals, float au, Visit&& visit) {
    if (walk_candidate_list(col.ivec.data(), vals.rvec.data(), col.vec_len, au, visit) == column_walk::stop) {
        return true;
    }
    return walk_candidate_list(col.ivec_aug.data(), vals.rvec_aug.data(), col.vec_len_aug, au, visit) ==
           column_walk::stop;
}

// Updates column j by the pivot (row ipiv, column list pcol with values pvals,
// pivot value pivot); fill goes into the column and the rows' lists.
void apply_pivot_to_col(std::int32_t j, std::int32_t ipiv, const ivec_p& pcol, const rvec_p& pvals, float pivot,
                        std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map, std::span<rvec_p> vals,
                        std::vector<float>& fill_vec);

// Matches the ascending target list (tar_size entries) against the ascending
// base list (bas_size entries): positions[i] = 1-based base position of
// target i, or 0; each match adds rin[i] * fac to rout at that position.
void intersect_lists_2_a(std::span<const std::int32_t> target_list, std::int32_t tar_size,
                         std::span<const std::int32_t> base_list, std::int32_t bas_size,
                         std::span<std::int32_t> positions, std::span<float> rout, std::span<const float> rin,
                         float fac);

// The same for the targets that have no position yet; others are left alone,
// and so are the positions of targets not found.
void intersect_lists_2_m(std::span<const std::int32_t> target_list, std::int32_t tar_size,
                         std::span<const std::int32_t> base_list, std::int32_t bas_size,
                         std::span<std::int32_t> positions, std::span<float> rout, std::span<const float> rin,
                         float fac);

// Binary search of itarget in positions istart..iend (1-based) of an ascending
// list: its position or 0. The row form also gives 0 for a used row.
std::int32_t find_in_ordered(std::int32_t itarget, std::span<const std::int32_t> list, std::int32_t istart,
                             std::int32_t iend);
std::int32_t find_in_ordered_row(std::int32_t itarget, std::span<const std::int32_t> list, std::int32_t istart,
                                 std::int32_t iend);

}  // namespace lu
