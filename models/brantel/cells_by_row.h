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

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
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
        map_ = checked_cells(map, cells);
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

    // The first `cells` values of map; a map shorter than that stops the run.
    static std::span<const std::int32_t> checked_cells(std::span<const std::int32_t> map, std::int64_t cells) {
        if (cells < 0 || static_cast<std::uint64_t>(cells) > map.size()) {
            const std::string text = "E-Mapping of " + std::to_string(map.size()) + " values read for " +
                                     std::to_string(cells) + " cells";
            base::error_stop("CELLS_BY_ROW", text, base::prog_err_id);
            throw std::logic_error(text);
        }
        return map.first(static_cast<std::size_t>(cells));
    }

private:
    std::span<const std::int32_t> map_;
    std::vector<std::int32_t> start_;  // row r's cells are cells_[start_[r-1] .. start_[r])
    std::vector<std::int32_t> cells_;
};

// The index of a mapping as kept from an earlier call: the routines of a
// pass ask again and again for the cells of the same few mappings, whose
// values change only when the data do. An index is kept with a copy of the
// values it was built from, and it is handed out again only while the
// mapping holds exactly those values (and the same numbers of cells and
// rows); otherwise it is built afresh. The index reads its own copy, so the
// caller's mapping may change or go once the call returns. The last few
// mappings asked for are kept.
class kept_cells_by_row {
public:
    static constexpr std::size_t kept_indexes = 8;

    static std::shared_ptr<const cells_by_row> get(std::span<const std::int32_t> map, std::int64_t cells,
                                                   std::int32_t rows) {
        const std::span<const std::int32_t> values = cells_by_row::checked_cells(map, cells);
        const std::lock_guard<std::mutex> lock(guard());
        std::vector<std::shared_ptr<const entry>>& kept = entries();
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const entry& e = *kept[k];
            if (e.rows != rows || !std::ranges::equal(e.values, values)) continue;
            // The latest asked for first, so that the oldest goes first.
            std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(k),
                        kept.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            return std::shared_ptr<const cells_by_row>(kept.front(), &kept.front()->index);
        }
        auto made = std::make_shared<const entry>(values, rows);
        if (kept.size() == kept_indexes) kept.pop_back();
        kept.insert(kept.begin(), made);
        return std::shared_ptr<const cells_by_row>(made, &made->index);
    }

private:
    struct entry {
        entry(std::span<const std::int32_t> from, std::int32_t r)
            : values(from.begin(), from.end()), rows(r), index(values, static_cast<std::int64_t>(values.size()), r) {}
        std::vector<std::int32_t> values;
        std::int32_t rows;
        cells_by_row index;  // over `values`, so declared after it
    };
    static std::mutex& guard() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::shared_ptr<const entry>>& entries() {
        static std::vector<std::shared_ptr<const entry>> e;
        return e;
    }
};

}  // namespace model::brantel
