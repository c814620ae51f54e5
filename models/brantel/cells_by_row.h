// The grid cells of each row of an integer mapping (a cell's market or
// region), sorted out once per routine call by counting: cell g belongs to
// row map(g), and the cells of one row come in increasing g, the order in
// which a walk over all cells meets them. A value outside 1 to `rows` puts
// its cell in no row, as a comparison with the row would.
//
// The routines whose rows take only the cells that the mapping admits walk a
// row's own cells, O(cells + rows) for all rows together, instead of every
// cell for every row; sums over a row's cells add the same terms in the same
// order, so they give the same bits.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/termination.h"

namespace model::brantel {

class cells_by_row {
public:
    // `map` holds the row of each cell, cell 1 first; `cells` of them are read.
    cells_by_row(std::span<const std::int32_t> map, std::int64_t cells, std::int32_t rows) {
        if (cells < 0 || static_cast<std::uint64_t>(cells) > map.size()) {
            const std::string text = "E-Mapping of " + std::to_string(map.size()) + " values read for " +
                                     std::to_string(cells) + " cells";
            base::error_stop("CELLS_BY_ROW", text, base::prog_err_id);
            throw std::logic_error(text);
        }
        map_ = map.first(static_cast<std::size_t>(cells));
        const std::size_t nrows = rows < 0 ? 0 : static_cast<std::size_t>(rows);
        // Count the cells of each row, turn the counts into the rows' ends,
        // then place the cells in increasing g.
        start_.assign(nrows + 1, 0);
        for (const std::int32_t r : map_) {
            if (r >= 1 && static_cast<std::size_t>(r) <= nrows) ++start_[static_cast<std::size_t>(r)];
        }
        for (std::size_t r = 1; r <= nrows; ++r) start_[r] += start_[r - 1];
        cells_.resize(static_cast<std::size_t>(start_.back()));
        std::vector<std::int32_t> next(start_.begin(), start_.end() - 1);
        for (std::size_t k = 0; k < map_.size(); ++k) {
            const std::int32_t r = map_[k];
            if (r < 1 || static_cast<std::size_t>(r) > nrows) continue;
            cells_[static_cast<std::size_t>(next[static_cast<std::size_t>(r - 1)]++)] = static_cast<std::int32_t>(k + 1);
        }
    }

    // The cells (1-based) of row `row`, in increasing order; none for a row
    // outside 1 to rows.
    std::span<const std::int32_t> operator()(std::int64_t row) const {
        if (row < 1 || row >= static_cast<std::int64_t>(start_.size())) return {};
        const auto from = static_cast<std::size_t>(start_[static_cast<std::size_t>(row - 1)]);
        const auto to = static_cast<std::size_t>(start_[static_cast<std::size_t>(row)]);
        return std::span<const std::int32_t>(cells_).subspan(from, to - from);
    }
    // The row of cell g as the mapping gives it.
    std::int32_t row_of(std::int64_t g) const { return map_[static_cast<std::size_t>(g - 1)]; }
    std::int64_t cells() const { return static_cast<std::int64_t>(map_.size()); }

    // Calls admitted(g) for the cells of `row` in increasing g. With
    // `every_cell` (an equation's keep-zeros), every cell from 1 up is met as
    // a full walk meets it: admitted(g) for the row's own cells, other(g)
    // for the rest, so that the zero entries of the others are filed in
    // their places.
    template <class Admitted, class Other>
    void walk(std::int64_t row, bool every_cell, Admitted admitted, Other other) const {
        if (every_cell) {
            for (std::int64_t g = 1; g <= cells(); ++g) {
                if (row_of(g) == row) {
                    admitted(static_cast<std::int32_t>(g));
                } else {
                    other(static_cast<std::int32_t>(g));
                }
            }
            return;
        }
        for (const std::int32_t g : (*this)(row)) admitted(g);
    }

private:
    std::span<const std::int32_t> map_;
    std::vector<std::int32_t> start_;  // row r's cells are cells_[start_[r-1] .. start_[r])
    std::vector<std::int32_t> cells_;
};

}  // namespace model::brantel
