// The sets and integer mappings of the Brantel model by which the formula
// groups index their coefficients, and the set formula that flags the grid
// cells of one region, shared by the group files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formulas/statements.h"

namespace model::brantel::indexing {

inline constexpr std::int32_t kRegions = 1;        // set 1, index r
inline constexpr std::int32_t kCells = 6;          // set 6, index g
inline constexpr std::int32_t kLandTypes = 7;      // set 7, index l
inline constexpr std::int32_t kMarkets = 11;       // set 11
inline constexpr std::int32_t kCropUses = 14;      // set 14, index k
inline constexpr std::int32_t kRegionOfCell = 1;   // integer coefficient c00001
inline constexpr std::int32_t kMarketOfCell = 41;  // integer coefficient c00041

// The 0-based offset of 1-based position i, and of (i, j) in a column-major
// array whose first dimension has `lead` elements.
constexpr std::size_t at(std::int64_t i) { return static_cast<std::size_t>(i - 1); }
constexpr std::size_t at(std::int64_t i, std::int64_t j, std::int64_t lead) {
    return static_cast<std::size_t>((i - 1) + (j - 1) * lead);
}

// The set formula of a region set: the flags of the cells whose region is the
// element of subset `region` go to the room of subset `room`.
inline void region_cells(formulas::formula_state& f, std::int32_t room, std::int32_t region) {
    formulas::membership_flags(f, room, region, kCells, kRegionOfCell);
}

}  // namespace model::brantel::indexing
