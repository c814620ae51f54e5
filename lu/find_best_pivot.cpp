// find_best_pivot / find_pivot_column: the Markowitz search. Chains are
// searched from the smallest live count upward; the cost of an entry is
// (row count - 1) * (column count - 1), the row count taken over all its
// remaining entries, sparse and dense. An entry must reach u times its
// column's largest magnitude. Among equal costs the larger ratio to the
// column maximum wins, among equal ratios the first one met. Columns whose
// stored row minimum cannot beat the pivot in hand are moved to the chain's
// end; the ones a pass moved stay together as the chain's parked run, which a
// later pass moves as a whole when none of them can win - the order node by
// node moving would give, without walking every such column at every pivot.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "base/termination.h"
#include "lu/m_ma50flo.h"
#include "lu/ma50flo_methods.h"

namespace lu {

namespace {

constexpr std::int32_t no_row_count = 2147483647;

// The nodes one pass over a chain moves to its end.
struct pass_moves {
    ilinked_list* first = nullptr;      // first node moved in this pass
    std::vector<ilinked_list*> single;  // nodes moved one by one
    bool run_reached = false;           // the chain's run was moved whole or broken up
};

// After a pass, the nodes it moved (then the consecutive nodes from the first
// one moved to the tail) become the chain's parked run - unless the pass did
// not reach the run the chain had, which then stays as it is.
void park_moved(ilinked_list_p& chain, const pass_moves& moves) {
    if (moves.first == nullptr) return;
    if (!moves.run_reached && chain.parked.count > 0) return;
    park_tail(moves.first, moves.single, chain);
}

// In a debug build, stops the run when a node's record of its column differs
// from the column's lists: every change of a column in a chain must bring its
// record in step.
inline void check_search_record(const ilinked_list& node, const ivec_p& col, const rvec_p& cv) {
#ifndef NDEBUG
    bool in_step = node.len == col.vec_len && node.len_aug == col.vec_len_aug &&
                   (!node.max_known || (cv.max_known && node.maxent == cv.maxent));
    for (std::int32_t p = 0; in_step && p < node.len; ++p) {
        in_step = node.list_rows()[p] == col.ivec[static_cast<std::size_t>(p)] &&
                  std::memcmp(&node.list_values()[p], &cv.rvec[static_cast<std::size_t>(p)], sizeof(float)) == 0;
    }
    if (!in_step) {
        base::error_stop("find_pivot_column", "Column record of the pivot search out of step with its lists",
                         base::prog_err_id);
        throw base::RunEnd{4, "E-Column record of the pivot search out of step with its lists"};
    }
#else
    (void)node;
    (void)col;
    (void)cv;
#endif
}

// One pass of find_pivot_column over the chain; the nodes it moves to the end
// are noted in moves.
void walk_chain(ilinked_list_p& chain, float rlen, std::span<ivec_p> col_row_map,
                std::span<rvec_p> vals, float u, pivot_search& s, pass_moves& moves) {
    // chain 0 (rlen + 1 = 0) has no row count bound
    float maxc = (rlen + 1.0f == 0.0f) ? std::numeric_limits<float>::infinity() : s.cpiv / (rlen + 1.0f);
    const std::int32_t pre_group = chain.minc;
    chain.minc = no_row_count;

    const std::int32_t nvisit = chain.len_list;
    ilinked_list* node = chain.list;
    for (std::int32_t visited = 0; visited < nvisit && node != nullptr; ++visited) {
        parked_run& run = chain.parked;
        if (node == run.first && run.count > 0) {
            moves.run_reached = true;
            const std::int32_t run_min = run.minc_count.begin()->first;
            if (static_cast<float>(run_min) > maxc) {
                // every node of the run would be passed over and moved to the
                // end, one after the other: move it as a whole
                chain.minc = std::min(chain.minc, run_min);
                ilinked_list* const after = run.last->next;
                if (moves.first == nullptr) moves.first = run.first;
                move_parked_to_end(chain);
                visited += run.count - 1;
                node = after;
                continue;
            }
            dissolve_parked(chain);  // its nodes are looked at one by one
        }
        ilinked_list* const next = node->next;
        const float node_minc = static_cast<float>(node->minc);
        if (node_minc > maxc) {
            chain.minc = std::min(chain.minc, node->minc);
            move_to_end(*node, chain);
            if (moves.first == nullptr) moves.first = node;
            moves.single.push_back(node);
        } else if (node_minc == maxc && s.pivrat == 1.0f) {
            chain.minc = std::min(chain.minc, node->minc);
        } else {
            const std::int32_t j = node->val;
            s.jlast = j;
            node->minc = no_row_count;
            check_search_record(*node, col_row_map[j - 1], vals[j - 1]);
            float maxent = node->maxent;
            if (!node->max_known) {
                maxent = scan_maxent(vals[j - 1], col_row_map[j - 1]);
                node->maxent = maxent;
                node->max_known = true;
            }
            if (s.cntl4 >= maxent) {
                return;  // the caller takes j as singular
            }
            const float au = std::max(s.cntl4, u * maxent);

            // The walk keeps the minima and the pivot in hand in locals and
            // stores them once: through the node, the chain and the search
            // state every entry would wait for the store of the one before.
            const std::int32_t* const row_count = ma50flo_types.row_count.data();
            std::int32_t node_min = no_row_count;
            std::int32_t chain_min = chain.minc;
            float cpiv = s.cpiv;
            float pivrat = s.pivrat;
            const auto visit = [&](std::int32_t i, float a) {
                const std::int32_t r = row_count[i - 1];
                node_min = std::min(node_min, r);
                if (node_min <= chain_min) chain_min = node_min;
                const float cost = static_cast<float>(r - 1) * rlen;
                if (cost > cpiv) return column_walk::next;
                const float pivr = a / maxent;
                if (cost == cpiv && pivrat >= pivr) return column_walk::next;
                cpiv = cost;
                pivrat = pivr;
                s.ipiv = i;
                s.jpiv = j;
                maxc = static_cast<float>(r);
                return pivr == 1.0f && pre_group >= chain_min ? column_walk::stop : column_walk::next;
            };
            // the base list from the node's record; the augmented list, which
            // fewer columns have, from the column's own lists
            bool found_best =
                walk_candidate_list(node->list_rows(), node->list_values(), node->len, au, visit) == column_walk::stop;
            if (!found_best && node->len_aug > 0) {
                found_best = walk_candidate_list(col_row_map[j - 1].ivec_aug.data(), vals[j - 1].rvec_aug.data(),
                                                 node->len_aug, au, visit) == column_walk::stop;
            }
            node->minc = node_min;
            chain.minc = chain_min;
            s.cpiv = cpiv;
            s.pivrat = pivrat;
            if (found_best) return;
            ++s.isearch;
            if (s.isearch >= s.msrch && s.pivrat > 0.0f) {
                return;
            }
        }
        node = next;
    }
}

}  // namespace

void find_pivot_column(ilinked_list_p& chain, float rlen, std::span<ivec_p> row_col_map,
                       std::span<ivec_p> col_row_map, std::span<rvec_p> vals, float u, pivot_search& s) {
    pass_moves moves;
    // the rows' counts come from ma50flo_types.row_count, kept beside the lists
    (void)row_col_map;
    // the walk works on a copy that no call can see, which the compiler keeps
    // in registers, instead of storing the search state at every column
    pivot_search walked = s;
    walk_chain(chain, rlen, col_row_map, vals, u, walked, moves);
    s = walked;
    park_moved(chain, moves);
}

pivot_search find_best_pivot(std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map, std::span<rvec_p> vals,
                             std::int32_t m, std::int32_t n, std::vector<ilinked_list_p>& col_chains, float u) {
    pivot_search s;
    s.msrch = m_ma50flo.lu_max_search > 0 ? m_ma50flo.lu_max_search : 1;
    s.cntl4 = 0.0f;
    s.cpiv = static_cast<float>(std::int64_t{n} * std::int64_t{m});
    s.isearch = 0;
    s.pivrat = 0.0f;

    std::int32_t len0 = 0;
    while (len0 <= m && col_chains[len0].len_list == 0) ++len0;
    for (std::int32_t len = len0; len <= m; ++len) {
        const float rlen = static_cast<float>(len - 1);
        ilinked_list_p& chain = col_chains[len];
        if (chain.len_list > 0 && s.cpiv > rlen * static_cast<float>(chain.minc)) {
            find_pivot_column(chain, rlen, row_col_map, col_row_map, vals, u, s);
            if (s.jlast > 0 && s.cntl4 >= get_maxent(vals[s.jlast - 1], col_row_map[s.jlast - 1])) {
                s.ipiv = 0;
                s.jpiv = s.jlast;
                return s;
            }
            if (s.isearch >= s.msrch && s.pivrat > 0.0f) break;
        }
        if (rlen + 1.0f >= s.cpiv) break;
    }
    return s;
}

}  // namespace lu
