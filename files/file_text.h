// Small text helpers shared by the file routines: names without trailing
// blanks, fixed-width fields and the right-aligned integers of the I/O error
// reports.
#pragma once

#include <string>
#include <string_view>

#include "base/fixed_text.h"

namespace files {

using base::trim_right;

// The text cut or blank-padded to exactly `width` characters.
inline std::string fixed_width(std::string_view text, size_t width) { return base::pad_to(text, width); }

// Equal length and equal characters, the case of A to Z ignored: texts of
// different lengths are never equal (trailing blanks count).
inline bool equal_ignoring_case(std::string_view a, std::string_view b) { return base::equal_ignore_case(a, b); }

// An integer right-aligned in `width` columns; asterisks when it does not fit.
inline std::string right_aligned(long long value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) > width) {
        return std::string(static_cast<size_t>(width), '*');
    }
    return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

// True when the message says an error is already being handled.
inline bool begins_with_e(std::string_view errmes) { return !errmes.empty() && errmes.front() == 'E'; }

// Stores the message and ends the run through the termination routine. A stop
// that comes back (a recovery context) is not expected in the file layer: it
// ends the run as an internal error.
[[noreturn]] void stop_run(std::string_view caller, std::string& errmes, std::string_view message, int kind,
                           int iostatus = 0, int unit = 0, bool with_status = false, bool with_unit = false);

}  // namespace files
