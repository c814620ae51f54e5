// State of the block-triangular analysis kept from one step to the next: the
// last matching and the last block triangular form, reused while the pivot
// reuse switch (m_ma50flo.attempt_reuse) is on, and the structure the last
// analysis built from them.
#pragma once

#include <span>
#include <vector>

namespace lu {

// What the pattern and placement steps of the last analysis that went
// through them wrote, with what decided it: the input pattern, the saved
// matching and block form they used and the minimum block size. Those steps
// depend on the values only through the placed values, so an analysis on the
// same pattern with the same saved structure writes the same again: it
// copies the structure back and places the values in the recorded order (the
// same sums in the same order). Only a structure that fits its pattern is
// kept for this, as a reuse would have tested it.
struct structure_replay {
    bool valid = false;
    int m = 0, n = 0, ne = 0, minblk = 0;
    std::vector<int> irn_in, jcn_in;                        // the last analysis's input pattern, always left here
    std::vector<int> diag_perm, strong_perm, block_starts;  // the saved structure used
    int nblock_save = 0;
    int info11 = 0, info12 = 0, nza = 0, front = 0, back = 0, nb = 0;
    std::vector<int> bfirst, fold, bold;
    std::vector<int> keep_rows, keep_cols, keep_table, keep_iptrd, keep_iptro;  // the keep entries written
    int keep_nb = 0;
    std::vector<int> irn_low, irn_high;  // irn(1..ne + max(nza, front)) and irn(ne + back .. 2 ne)
    std::vector<int> jcn_out;            // jcn(1..ne): each entry's place
    std::vector<int> zero_places;        // the diagonal placeholders of triangular blocks
    std::vector<int> value_order;        // the entries as the placement met them: k to set, -k to add
};

struct ma48mod_state {
    std::vector<int> diag_perm;     // per row: the column matched to it (empty: not yet computed)
    std::vector<int> strong_perm;   // per position: the matched-order index that takes it
    std::vector<int> block_starts;  // first position of each block
    int nblock_save = 0;            // number of those blocks
    structure_replay last_structure;

    void reset() { *this = ma48mod_state{}; }
};
inline ma48mod_state ma48mod;

// Complementarity state changes seen by the step solver (read-only here): when
// some complementarity changed state in the previous step, nothing is reused.
struct cplog9_record {
    bool cpstatechthisstep = false;
    bool cpstatechprevstep = false;
    void reset() { *this = cplog9_record{}; }
};
inline cplog9_record cplog9;

// Whether the saved block form still fits the pattern: row_numbers holds the
// rows of each matched-order index j (1..n) from col_ptrs(j) (1-based into
// row_numbers) for col_lens(j) entries; it fits when no entry lies below its
// diagonal block. nnz is the number of entries.
bool test_strong_connect(int n, std::span<const int> row_numbers, int nnz, std::span<const int> col_ptrs,
                         std::span<const int> col_lens);

}  // namespace lu
