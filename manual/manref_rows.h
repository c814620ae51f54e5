// The rows of the built-in manual-reference table, for the table routines of
// this folder. Callers outside it use manual/manref.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace manual {

struct manref_row {
    std::string_view id;         // topic id, at most 20 characters
    std::string_view sectionno;  // section number in the manual, at most 12 characters
    std::string_view text;       // section title, at most 70 single-byte characters
};

// The rows in the manual's document order.
extern const std::span<const manref_row> manref_rows;

// The table's creation date, yyyymmdd.
extern const std::int32_t manref_creation_date;

}  // namespace manual
