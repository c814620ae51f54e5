// The own pivot search of the default LU step solver: for one square,
// non-triangular diagonal block it chooses the sparse pivots by a Markowitz
// search over columns kept in chains by their live counts, with a threshold
// test on each column's largest entry, a bounded search depth, removal of
// dense columns to the dense phase and reuse of the block's pivots of the
// previous analysis.
//
// Numbering: rows and columns are 1-based; `ip`[i-1] is the position of row i,
// `iq`[k-1] the column at position k. Positions 1..np are the sparse pivots in
// order, the positions above np belong to the dense phase.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lu/ma50flo_types.h"

namespace lu {

// The pivots chosen for one block in its last analysis.
struct pivot_save {
    std::int32_t nselect = 0;        // number of sparse pivots
    std::vector<std::int32_t> ipiv;  // ipiv[k-1]: row of the k-th pivot
    std::vector<std::int32_t> jpiv;  // jpiv[k-1]: column of the k-th pivot
};

// Settings and saved state of the pivot search, kept for the run.
struct m_ma50flo_module {
    std::int32_t lu_max_search = 256;     // columns examined before the search may stop with a pivot
    float lu_eps_col = 0.05f;             // density above which a column goes to the dense phase
    std::int32_t lu_max_col_dense = 45000;  // most columns sent to the dense phase in one block
    float lu_reuse_u = -1.0f;             // stability a reused pivot must keep; set by the first call when < 0
    bool zvluoptimize = false;            // tuning mode of the step solver (not read by the search)
    bool attempt_reuse = false;           // try the saved pivots of the block first
    std::vector<pivot_save> pivs;         // one per diagonal block
    std::int32_t singular_j = 0;          // first column found singular in the current block
    std::int32_t nto_sing = 0;            // pivots chosen before it

    // Back to the state at program start; frees the pools and the used marks.
    void reset();
};
inline m_ma50flo_module m_ma50flo;

// Chooses the pivots of one block (m = n) from its lists. u is the threshold
// pivoting parameter (0..1), iblock the block's number (1-based index into
// pivs). Consumes the lists: their blocks go back to the pools, which keep
// their chunks for the next block and the next analysis.
// info is the caller's information array; it is not written here.
void ma50_flo(std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map, std::span<rvec_p> vals, std::int32_t m,
              std::int32_t n, std::span<std::int32_t> ip, std::span<std::int32_t> iq, std::int32_t& np,
              std::int32_t& nnum_sing, std::int32_t iblock, std::span<std::int32_t> info, float u);

// Makes one chain node per column (celement_v[j-1] for column j) and puts the
// columns into the chains by live count (col_chains[c], c = 0..n), each chain
// ascending by column; sets every column's cached largest magnitude.
void create_col_chains(std::span<ivec_p> row_col_map, std::vector<ilinked_list>& celement_v,
                       std::vector<ilinked_list_p>& col_chains, std::span<ivec_p> col_row_map,
                       std::span<rvec_p> vals);

// Eliminates the pivot (ipiv, jpiv): updates the columns of the pivot row,
// moves them between chains, marks the pivot row and column used, screens the
// pivot row's columns for density and gives the pivot lists back.
void apply_pivot(std::int32_t ipiv, std::int32_t jpiv, std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map,
                 std::vector<float>& fill_vec, std::span<rvec_p> vals, std::int32_t msize,
                 std::vector<ilinked_list>& celement_v, std::vector<ilinked_list_p>& col_chains,
                 std::int32_t& ncol_dense, std::int32_t& nrow_dense, float eps_col, std::span<std::int32_t> ip,
                 std::span<std::int32_t> iq);

// Sends the dense columns among col_to_screen to the dense phase: a column
// with at least 30 live entries whose share of mat_size exceeds thresh takes
// position n - ncol_dense.
void screen_dense_columns(std::span<const std::int32_t> col_to_screen, float thresh, std::int32_t mat_size,
                          std::span<ivec_p> col_row_map, std::span<ivec_p> row_col_map, std::span<rvec_p> vals,
                          std::vector<ilinked_list>& celement_v, std::vector<ilinked_list_p>& col_chains,
                          std::int32_t& ncol_dense, std::int32_t& nrow_dense, std::span<std::int32_t> ip,
                          std::span<std::int32_t> iq);

// Takes column j out of the active matrix to position slot (1-based iq
// position): out of its chain, its rows lose a count and gain a screened one,
// rows left empty are marked used and take the last free row positions.
void take_out_column(std::int32_t j, std::int32_t slot, std::span<ivec_p> col_row_map, std::span<ivec_p> row_col_map,
                     std::span<rvec_p> vals, std::vector<ilinked_list>& celement_v,
                     std::vector<ilinked_list_p>& col_chains, std::int32_t& nrow_dense, std::span<std::int32_t> ip,
                     std::span<std::int32_t> iq);

// The state of one pivot search.
struct pivot_search {
    std::int32_t ipiv = 0;  // pivot row; 0 with jpiv > 0: jpiv is singular; both 0: nothing found
    std::int32_t jpiv = 0;
    float cpiv = 0.0f;      // best cost so far
    float pivrat = 0.0f;    // stability of the best pivot
    std::int32_t isearch = 0;  // columns examined
    std::int32_t msrch = 1;    // search depth
    float cntl4 = 0.0f;        // columns whose largest magnitude is not above this are singular
    std::int32_t jlast = 0;    // column examined last
};

// The Markowitz search for the next pivot.
pivot_search find_best_pivot(std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map, std::span<rvec_p> vals,
                             std::int32_t m, std::int32_t n, std::vector<ilinked_list_p>& col_chains, float u);

// Checks that the saved pivot at position k can still be used; clears
// attempt_reuse (with a message, except for a column without entries) if not.
void check_reuse(std::int32_t k, std::int32_t iblock, std::span<ivec_p> col_row_map, std::span<rvec_p> vals,
                 std::int32_t m, std::int32_t n);

}  // namespace lu
