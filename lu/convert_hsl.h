// Building the row and column lists of the own pivot search from one diagonal
// block given in column-start form (block-local numbering, 1-based values).
#pragma once

#include <cstdint>
#include <span>

#include "lu/ma50flo_types.h"

namespace lu {

// Fills the lists of a block of m rows and n columns with ne entries:
// row_numbers(1..ne) are the rows of the entries and values(1..ne) their
// values, column after column; col_starts(j) is the position of column j's
// first entry (the last column runs to ne). Rows within a column may come in
// any order.
//
// Afterwards every column (col_row_map, vals: n entries) holds its rows
// ascending with their values in blocks of class size_class(length), and every
// row (row_col_map: m entries) its columns ascending in a block of class
// size_class(length); nelement = vec_len = the length, no augmented lists.
// The lists must come in with all counts 0 and no blocks. Column starts out of
// order or out of range, rows outside 1..m and a row given twice in one column
// stop the run as program errors.
void convert_hsl(std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map, std::span<rvec_p> vals,
                 std::int32_t m, std::int32_t n, std::int32_t ne, std::span<const std::int32_t> row_numbers,
                 std::span<const std::int32_t> col_starts, std::span<const float> values);

}  // namespace lu
