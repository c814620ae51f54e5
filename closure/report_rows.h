// What the closure's terminal reports (the editor, the compatibility check and
// the diagnosis by argument types) write with: a row to the terminal and LOG
// (mode "t"), numbers as plain digits, texts without their outer blanks, and
// the new-line mark of a message.
#pragma once

#include <string>

#include "input/messages.h"

namespace closure::report_rows {

using input::detail::num;
using input::detail::say;
using input::detail::trimmed;

inline const std::string NL(input::detail::nl);

}  // namespace closure::report_rows
