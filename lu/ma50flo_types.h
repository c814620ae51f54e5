// The lists of the own pivot search and the routines that keep them.
//
// Every row has an index list of its columns and every column a list of its
// rows with their values; both live in blocks of the pools (lu/mem_pool.h).
// A column keeps its rows ascending in a base list and puts fill into a small
// sorted augmented list, folded into the base list once it holds more than 20
// entries. Rows and columns taken out of the active matrix are marked in
// `used_row` / `used_col`; an entry whose row (column list) or column (row
// list) is marked is stale: it stays stored until a compaction drops it, and
// the `nelement` counts never include it. Chains of columns (`ilinked_list_p`)
// group the columns for the search.
//
// List positions are 0-based in the views (entry p of a list is ivec[p-1]);
// row and column numbers stored in them are 1-based.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "lu/mem_pool.h"

namespace lu {

// The index list of one row or one column. The fields the pivot search reads
// for every column it visits (the two lists, their stored lengths and the
// augmented count) come first, side by side, so that a visit touches one
// cache line of the header where the layout allows.
struct ivec_p {
    std::span<std::int32_t> ivec;     // column: rows ascending; row: columns in arrival order
    std::span<std::int32_t> ivec_aug; // column: augmented rows ascending; empty when there is none
    std::int32_t vec_len = 0;         // stored length of the (base) list
    std::int32_t vec_len_aug = 0;     // column: stored length of the augmented list; row: 0
    std::int32_t nelement_aug = 0;    // column: live entries of the augmented list; row: 0
    std::int32_t nelement = 0;        // column: live entries (base and augmented); row: live entries in sparse columns
    std::int32_t nscreened_rows = 0;  // row: entries in columns sent to the dense phase; column: 0
    std::int32_t ipow = 0;            // size class of the (base) block
    std::int32_t ipow2 = -1;          // column: size class of the augmented block, -1 when there is none
    lu::block* block = nullptr;       // the (base) block
    lu::block* block2 = nullptr;      // column: the augmented block
};

// The values of one column, parallel to its ivec_p (same size classes).
struct rvec_p {
    float maxent = 0.0f;  // cached largest magnitude
    bool max_known = false;
    std::span<float> rvec;
    std::span<float> rvec_aug;
    lu::rblock* block = nullptr;
    lu::rblock* block2 = nullptr;
};

// A node of a chain of columns, and the column's record for the pivot
// search: the search reaches a column through its node, so the node carries
// what the search reads of the column's lists on the node's own cache line,
// instead of in the column's ivec_p and rvec_p: the stored lengths, the cached
// largest magnitude and the base list with its values, the list itself when
// it holds at most short_list entries (most columns the search visits hold
// two), else where it is stored. The record is a copy: sync_search_record
// makes it again from the lists wherever a column's lists, values or cached
// maximum change while it is in a chain, and the search writes the maximum it
// works out to both.
struct alignas(64) ilinked_list {
    static constexpr std::int32_t short_list = 3;
    // the base list of a column with more than short_list entries
    struct stored_list {
        const std::int32_t* rows;  // ivec_p::ivec
        const float* values;       // rvec_p::rvec
    };
    // the base list of a column with at most short_list entries, copied
    struct short_copy {
        std::int32_t rows[short_list];
        float values[short_list];
    };

    ilinked_list* next = nullptr;
    ilinked_list* prev = nullptr;
    std::int32_t val = 0;
    std::int32_t minc = 0;
    std::int32_t len = 0;      // ivec_p::vec_len
    std::int32_t len_aug = 0;  // ivec_p::vec_len_aug; the augmented list itself is read from the column
    float maxent = 0.0f;       // rvec_p::maxent, valid when max_known
    bool max_known = false;    // rvec_p::max_known
    bool parked = false;       // one of its chain's parked run (below)
    union {
        stored_list stored;
        short_copy copy{};
    };

    // The first len rows and values of the column's base list.
    const std::int32_t* list_rows() const { return len <= short_list ? copy.rows : stored.rows; }
    const float* list_values() const { return len <= short_list ? copy.values : stored.values; }
};
static_assert(sizeof(ilinked_list) == 64, "a chain node fills one cache line");

// The nodes a pass of the search moved to the end of a chain, as one run of
// consecutive nodes: the next pass that reaches the run while none of them
// can win moves it to the end as a whole, in the same order as node by node,
// instead of walking it. A node leaves the run when it leaves the chain; the
// stored row minima of the run's nodes do not change while they are in it.
struct parked_run {
    ilinked_list* first = nullptr;
    ilinked_list* last = nullptr;
    std::int32_t count = 0;
    std::map<std::int32_t, std::int32_t> minc_count;  // stored row minima of the run, with their counts
};

// A chain: head, tail and node count.
struct ilinked_list_p {
    ilinked_list* list = nullptr;
    ilinked_list* last = nullptr;
    std::int32_t minc = 0;
    std::int32_t len_list = 0;
    parked_run parked;
};

// Marks of rows and columns out of the active matrix, one byte each: the
// pivot search tests a row's mark for every entry it visits, and a byte is
// read at once where a packed bit needs its word and shift worked out.
using used_marks = std::vector<std::uint8_t>;

// The used marks of one analysis, allocated by its caller: used_row[r-1]
// marks row r, used_col[c-1] column c. row_count[r-1] is row r's full count
// for the pivot cost, nelement + nscreened_rows of its list, kept beside the
// lists (set by create_col_chains, moved with every change of a live row's
// count) so that the search reads one compact array instead of every row's
// list header; it is not kept for rows that are used.
struct ma50flo_types_module {
    used_marks used_row;
    used_marks used_col;
    std::vector<std::int32_t> row_count;
};
inline ma50flo_types_module ma50flo_types;

// Copies what the pivot search reads of column col (values cv) into its node.
inline void sync_search_record(ilinked_list& node, const ivec_p& col, const rvec_p& cv) {
    node.len = col.vec_len;
    if (col.vec_len <= ilinked_list::short_list) {
        node.copy = ilinked_list::short_copy{};
        for (std::int32_t p = 0; p < col.vec_len; ++p) {
            node.copy.rows[p] = col.ivec[static_cast<std::size_t>(p)];
            node.copy.values[p] = cv.rvec[static_cast<std::size_t>(p)];
        }
    } else {
        node.stored = ilinked_list::stored_list{col.ivec.data(), cv.rvec.data()};
    }
    node.len_aug = col.vec_len_aug;
    node.maxent = cv.maxent;
    node.max_known = cv.max_known;
}

// Inserts element at the head of list.
void ll_add_element(ilinked_list& element, ilinked_list_p& list);

// Unlinks element from list and clears its links.
void ll_remove_element(ilinked_list& element, ilinked_list_p& list);

// Moves element behind the tail of list unless it is the tail already.
void move_to_end(ilinked_list& element, ilinked_list_p& list);

// Moves the parked run of list behind the tail, keeping its order.
void move_parked_to_end(ilinked_list_p& list);

// Empties the parked run of list; its nodes stay where they are.
void dissolve_parked(ilinked_list_p& list);

// Makes the parked run of list reach from `first` to the tail, taking in
// `added`; every other node of that stretch must be in the run already.
void park_tail(ilinked_list* first, std::span<ilinked_list* const> added, ilinked_list_p& list);

// Drops the stale entries of a row list (columns marked used), keeping the
// order; nothing to do when vec_len = nelement.
void filter_row_col(ivec_p& row_col_vec);

// Makes room for nadd more entries at the end of a row list. When the block
// is too small, the live entries move in order to a block of the class they
// need with nadd more; a live count other than nelement stops the run.
void resize_row_vec(ivec_p& row_col_vec, std::int32_t nadd);

// Folds a column's augmented list into its base list and drops stale rows;
// afterwards the column has no augmented list and vec_len = nelement.
void merge_col_val_vec(ivec_p& col_row_vec, rvec_p& values);

// Adds fill entries (rows ascending, not in the column yet, with their values)
// to a column's augmented list, folding it when it exceeds 20 entries.
void merge_col_val_fill(ivec_p& col_row_vec, std::span<const std::int32_t> fill, rvec_p& values,
                        std::span<const float> fill_val);

// Merges two ascending row lists with their values in place: base_ptr and
// rbase_ptr hold base_len entries and room for aug_len more. A base row equal
// to an augmented one ends behind it.
void merge_list_ir_base(std::span<std::int32_t> base_ptr, std::int32_t base_len,
                        std::span<const std::int32_t> aug_ptr, std::int32_t aug_len, std::span<float> rbase_ptr,
                        std::span<const float> raug_ptr);

// The same merge into separate arrays ivec and rvec, then without the rows
// marked used. Returns the number of entries kept.
std::int32_t merge_list_ir(std::span<const std::int32_t> base_ptr, std::int32_t base_len,
                           std::span<const std::int32_t> aug_ptr, std::int32_t aug_len,
                           std::span<const float> rbase_ptr, std::span<const float> raug_ptr,
                           std::span<std::int32_t> ivec, std::span<float> rvec);

}  // namespace lu
