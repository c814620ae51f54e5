// A coefficient over (set 6, set 11), the cells and the markets, read in
// place a column (one market) at a time, and the test that lets a row skip a
// run of cells whose values are all zero. The arrays are dense although each
// cell belongs to one market, so most of a column is zeros; a row that would
// drop the entries of zero values tests a run of cells at once.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "models/brantel/equation_access.h"

namespace model::brantel {

class dense_columns {
public:
    // x over `cells` x `markets` values; its last element is read through the
    // checked access, so a view that holds fewer stops the run there.
    dense_columns(const coefficient_view<float>& x, std::int32_t cells, std::int32_t markets)
        : values_(x.values()), lead_(static_cast<std::size_t>(x.extent(1))) {
        if (cells > 0 && markets > 0) static_cast<void>(x(cells, markets));
    }
    // Column m's values, cell 1 first.
    const float* column(std::int32_t m) const { return values_.data() + static_cast<std::size_t>(m - 1) * lead_; }

private:
    std::span<const float> values_;
    std::size_t lead_;
};

// The runs of cells that a row tests at once.
inline constexpr std::size_t kCellRun = 64;

// Whether any of the values [from, to) of the given columns is other than
// +0 or -0 (a NaN counts as other).
inline bool any_nonzero(std::initializer_list<const float*> columns, std::size_t from, std::size_t to) {
    std::uint32_t bits = 0;
    for (const float* x : columns) {
        for (std::size_t i = from; i < to; ++i) bits |= std::bit_cast<std::uint32_t>(x[i]);
    }
    return (bits & 0x7fffffffU) != 0;
}

}  // namespace model::brantel
