// Small helpers shared by the shock stages of one statement.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/compiler_warnings.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "shocks/levels_values.h"
#include "shocks/shock_statement.h"

namespace shocks {

// The text without its trailing (and leading) blanks.
inline std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Reports a stop of the statement reader: errmes holds the text, and the
// caller returns at once when error_stop comes back.
inline void stop(std::string& errmes, const std::string& text, int kind) {
    base::set_errmes(errmes, text);
    base::error_stop("CMCHSH", text, kind);
}

// The messages of the statement readers.
namespace statement_text {

// The line break of a message text.
inline constexpr std::string_view nl = "\\\\n";
// Room for the argument codes of one component choice.
inline constexpr int mmarg = 15;

// One message line to the terminal.
using base::say;

// The text without its trailing blanks.
inline std::string trim_text(std::string_view text) { return std::string(base::trim_right(text)); }

// The text without its trailing blanks, in double quotes.
BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
inline std::string quoted(std::string_view text) { return "\"" + trim_text(text) + "\""; }
BRANTEL_GCC_IGNORE_END

}  // namespace statement_text

// comps(k), one-based.
inline int comp(const shock_statement& st, int k) { return st.comps.at(static_cast<std::size_t>(k - 1)); }

// Status letter of component j of the statement's variable.
inline char& status(const statement_place& place, int j) {
    return place.sset[static_cast<std::size_t>(place.cmpbf + j - 1)];
}

}  // namespace shocks
