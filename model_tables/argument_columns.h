// Pieces shared by the set, coefficient, variable and file groups: the record
// of seven per-argument values that the "by 7" columns hold per entry, and the
// blank-filling of fixed-width name columns when entries are added.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "model_tables/lengths.h"
#include "model_tables/table_group.h"

namespace model_tables {

// One entry of a 4-byte logical column. column<bool> cannot hand out a
// reference to an entry (std::vector<bool> packs its bits), so logical columns
// hold this instead; it converts to and from bool.
struct table_logical {
    bool value = false;
    constexpr table_logical() = default;
    constexpr table_logical(bool b) : value(b) {}  // NOLINT: converts implicitly, as a logical does
    constexpr operator bool() const { return value; }
};

// One entry of a column that has a value per argument position (csdim, csmult,
// rdarg ...): positions 1..mmind, 1-based. Out-of-range positions throw
// std::out_of_range, as out-of-range entries of a column do.
template <class T, std::size_t N = static_cast<std::size_t>(lengths::mmind)>
struct per_argument {
    std::array<T, N> values{};

    T& operator()(int k) { return values.at(static_cast<std::size_t>(k - 1)); }
    const T& operator()(int k) const { return values.at(static_cast<std::size_t>(k - 1)); }
    bool operator==(const per_argument&) const = default;
};

// Sets entries from..size() of a fixed-width text column to `width` blanks, so
// that every stored name has its declared width even before it is written.
inline void blank_from(column<std::string>& names, int from, int width) {
    const std::string blanks = base::pad_to("", static_cast<std::size_t>(width));
    for (int i = from < 1 ? 1 : from; i <= names.size(); ++i) names(i) = blanks;
}

// True when every column is allocated: how a routine tells, after a stop that
// returned to it (an error context that passes errors over), that its
// allocation did not happen.
template <class... Columns>
bool all_allocated(const Columns&... columns) {
    return (columns.allocated() && ...);
}

// A column size worked out from a count (a capacity, a capacity plus one):
// one that is negative or does not fit a 4-byte integer stops the run as an
// allocation failure; returns false then.
inline bool size_fits(std::string_view routine, std::string_view errmes, std::int64_t n) {
    if (n >= 0 && n <= std::numeric_limits<std::int32_t>::max()) return true;
    table_allocation_failed(routine, errmes);
    return false;
}

}  // namespace model_tables
