// convert_hsl: the row and column lists of one block from its column-start
// form. The entries are sorted by the key column * 2^31 + row, which groups
// them by column with rows ascending; the row lists are then filled column by
// column, so they come out ascending in column as well.
#include "lu/convert_hsl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/termination.h"

namespace lu {

namespace convert_hsl_detail {

[[noreturn]] void bad_input(const std::string& what) {
    base::error_stop("convert_hsl", what, base::prog_err_id);
    throw base::RunEnd{4, "E-" + what};
}

}  // namespace convert_hsl_detail

void convert_hsl(std::span<ivec_p> row_col_map, std::span<ivec_p> col_row_map, std::span<rvec_p> vals,
                 std::int32_t m, std::int32_t n, std::int32_t ne, std::span<const std::int32_t> row_numbers,
                 std::span<const std::int32_t> col_starts, std::span<const float> values) {
    using convert_hsl_detail::bad_input;
    const auto um = static_cast<std::size_t>(m);
    const auto un = static_cast<std::size_t>(n);
    const auto une = static_cast<std::size_t>(ne);
    if (m < 0 || n < 0 || ne < 0 || row_col_map.size() < um || col_row_map.size() < un || vals.size() < un ||
        row_numbers.size() < une || col_starts.size() < un || values.size() < une) {
        bad_input("Block lists shorter than the block");
    }

    // column lengths from the starts; the starts must run from 1 upwards and
    // stay within the entries
    std::vector<std::int32_t> col_lens(un, 0);
    for (std::size_t j = 0; j < un; ++j) {
        const std::int32_t start = col_starts[j];
        const std::int32_t next = j + 1 < un ? col_starts[j + 1] : ne + 1;
        if ((j == 0 && start != 1) || start < 1 || next < start || next > ne + 1) {
            bad_input("Column starts of the block out of order");
        }
        col_lens[j] = next - start;
    }
    if (n == 0 && ne != 0) {
        bad_input("Column starts of the block out of order");
    }

    // row lengths
    std::vector<std::int32_t> row_lens(um, 0);
    for (std::size_t p = 0; p < une; ++p) {
        const std::int32_t row = row_numbers[p];
        if (row < 1 || row > m) {
            bad_input("Row " + std::to_string(row) + " outside the block");
        }
        ++row_lens[static_cast<std::size_t>(row - 1)];
    }
    // order: the 1-based positions of each column's entries by ascending
    // row (columns are short: insertion sort, a full sort for long ones)
    std::vector<std::int32_t> order(une);
    for (std::size_t j = 0; j < un; ++j) {
        const auto first = static_cast<std::size_t>(col_starts[j] - 1);
        const auto len = static_cast<std::size_t>(col_lens[j]);
        std::int32_t* const ord = order.data() + first;
        const auto row_at = [&](std::int32_t pos) { return row_numbers[static_cast<std::size_t>(pos - 1)]; };
        if (len <= 32) {
            for (std::size_t q = 0; q < len; ++q) {
                const auto pos = static_cast<std::int32_t>(first + q + 1);
                const std::int32_t row = row_at(pos);
                std::size_t t = q;
                for (; t > 0 && row_at(ord[t - 1]) > row; --t) ord[t] = ord[t - 1];
                ord[t] = pos;
            }
        } else {
            for (std::size_t q = 0; q < len; ++q) ord[q] = static_cast<std::int32_t>(first + q + 1);
            std::sort(ord, ord + len, [&](std::int32_t x, std::int32_t y) { return row_at(x) < row_at(y); });
        }
        for (std::size_t q = 1; q < len; ++q) {
            if (row_at(ord[q]) == row_at(ord[q - 1])) {
                bad_input("Row given twice in a column of the block");
            }
        }
    }

    for (std::size_t j = 0; j < un; ++j) {
        ivec_p& col = col_row_map[j];
        rvec_p& val = vals[j];
        const std::int32_t len = col_lens[j];
        const int k = size_class(len);
        get_block(col.block, k);
        get_block_r(val.block, k);
        col.ivec = col.block->ivec;
        val.rvec = val.block->rvec;
        col.ipow = k;
        col.nelement = len;
        col.vec_len = len;
        const auto first = static_cast<std::size_t>(col_starts[j] - 1);
        for (std::size_t q = 0; q < static_cast<std::size_t>(len); ++q) {
            const auto pos = static_cast<std::size_t>(order[first + q] - 1);
            col.ivec[q] = row_numbers[pos];
            val.rvec[q] = values[pos];
        }
    }

    // row lists: blocks sized for their length, filled column by column
    for (std::size_t i = 0; i < um; ++i) {
        ivec_p& row = row_col_map[i];
        const int k = size_class(row_lens[i]);
        get_block(row.block, k);
        row.ivec = row.block->ivec;
        row.ipow = k;
        row.nelement = row_lens[i];
        row.vec_len = row_lens[i];
        row.nscreened_rows = 0;
    }
    std::vector<std::int32_t> filled(um, 0);
    for (std::size_t j = 0; j < un; ++j) {
        const ivec_p& col = col_row_map[j];
        for (std::size_t q = 0; q < static_cast<std::size_t>(col.vec_len); ++q) {
            const auto i = static_cast<std::size_t>(col.ivec[q] - 1);
            row_col_map[i].ivec[static_cast<std::size_t>(filled[i])] = static_cast<std::int32_t>(j) + 1;
            ++filled[i];
        }
    }
}

}  // namespace lu
