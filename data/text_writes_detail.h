// What the writers of data/text_writes.h share: their stop, the trimming of
// fixed-length names and the writing of one message on a text unit.
#pragma once

#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"

namespace data::text_writes_detail {

// Ends the run from routine with message (a program error unless kind says
// otherwise); errmes holds the message.
[[noreturn]] inline void stop(std::string_view routine, std::string_view message, std::string& errmes,
                              int kind = base::prog_err_id) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
    throw base::RunEnd{kind == base::user_err_id ? 1 : 4, std::string(message)};
}

// A name without its trailing blanks, but at least its first character.
inline std::string name_text(std::string_view name) {
    const std::string_view t = base::trim_right(name);
    if (!t.empty()) return std::string(t);
    return name.empty() ? std::string(" ") : std::string(name.substr(0, 1));
}

// One message exactly as built on unit (mode "u").
inline void put(int unit, const std::string& text) { base::zv_to_out_1("u", unit, base::str(text)); }

}  // namespace data::text_writes_detail
