// State of the block-triangular analysis kept from one step to the next: the
// last matching and the last block triangular form, reused while the pivot
// reuse switch (m_ma50flo.attempt_reuse) is on.
#pragma once

#include <span>
#include <vector>

namespace lu {

struct ma48mod_state {
    std::vector<int> diag_perm;     // per row: the column matched to it (empty: not yet computed)
    std::vector<int> strong_perm;   // per position: the matched-order index that takes it
    std::vector<int> block_starts;  // first position of each block
    int nblock_save = 0;            // number of those blocks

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
