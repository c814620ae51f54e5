// Small helpers shared by the input routines: writing a message in mode "t",
// stopping the run with a message, and the escape that starts a new line in a
// message text.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace input::detail {

// The new-line escape of message texts (two backslashes and "n").
inline constexpr std::string_view nl = "\\\\n";

using base::say;

// Puts the message into errmes and ends the run through error_stop (which
// returns only for kind 17000 in recovery mode).
inline void stop(std::string_view caller, std::string& errmes, std::string_view message, int kind,
                 std::optional<int> iostatus = std::nullopt, std::optional<int> unit = std::nullopt) {
    base::set_errmes(errmes, message);
    base::error_stop(caller, message, kind, iostatus, unit);
}

// Position (1-based) of the last non-blank character, at least 1.
inline int last_nonblank(std::string_view text) {
    int n = static_cast<int>(text.size());
    while (n > 0 && text[static_cast<std::size_t>(n - 1)] == ' ') {
        --n;
    }
    return n < 1 ? 1 : n;
}

inline std::string trimmed(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') {
        --n;
    }
    return std::string(text.substr(0, n));
}

// The text cut or blank-padded to n characters.
inline std::string pad(std::string_view text, std::size_t n) {
    std::string out(n, ' ');
    text.substr(0, n).copy(out.data(), n);
    return out;
}

inline std::string num(long long value) { return std::to_string(value); }

}  // namespace input::detail
