// Compaction of a column's row list with its values, and the swap of the
// blocks that hold a list: used by the routines that fold and extend column
// lists.
#pragma once

#include <cstdint>
#include <span>

#include "lu/ma50flo_types.h"

namespace lu {

// Keeps the first len entries of rows / vals whose row is not marked used, in
// their order, at the front; returns how many were kept.
inline std::int32_t compact_col_list(std::span<std::int32_t> rows, std::span<float> vals, std::int32_t len) {
    const used_marks& used_row = ma50flo_types.used_row;
    std::int32_t kept = 0;
    for (std::int32_t p = 0; p < len; ++p) {
        const std::int32_t row = rows[static_cast<std::size_t>(p)];
        if (!used_row[static_cast<std::size_t>(row - 1)]) {
            rows[static_cast<std::size_t>(kept)] = row;
            vals[static_cast<std::size_t>(kept)] = vals[static_cast<std::size_t>(p)];
            ++kept;
        }
    }
    return kept;
}

// The blocks of one size class for a list's rows and its values.
struct list_blocks {
    block* rows = nullptr;
    rblock* values = nullptr;
};
inline list_blocks get_list_blocks(int k) {
    list_blocks b;
    get_block(b.rows, k);
    get_block_r(b.values, k);
    return b;
}

// Gives the blocks that hold a list (class ipow; either may be absent) back to
// their pools and puts the blocks b, of class k, in their place; with b empty
// the list is left without blocks.
inline void replace_list_blocks(block*& rows_block, std::span<std::int32_t>& rows, rblock*& values_block,
                                std::span<float>& values, std::int32_t& ipow, const list_blocks& b, std::int32_t k) {
    if (rows_block != nullptr) return_block(rows_block, ipow);
    if (values_block != nullptr) return_block_r(values_block, ipow);
    rows_block = b.rows;
    rows = b.rows != nullptr ? b.rows->ivec : std::span<std::int32_t>{};
    values_block = b.values;
    values = b.values != nullptr ? b.values->rvec : std::span<float>{};
    ipow = k;
}

}  // namespace lu
