// The input library: the Command file in memory and its statement queries,
// answers from the terminal or a Stored-input file, typed values, and the
// verbal description. Callers may include this header or the one of the part
// they use.
#pragma once

#include "input/command_file.h"
#include "input/statement_queries.h"
#include "input/terminal_lines.h"
#include "input/typed_values.h"
#include "input/verbal_description.h"

namespace input {

// Puts every module of this library back to its start (for tests and for
// running many cases in one process).
void reset_input();

}  // namespace input
