// kype3t: checks and records one WRITE or DISPLAY statement that a Command
// file adds ("xwrite", "xdisplay"). The statement's entry in the statement
// list (model_tables::ig) has been appended by the caller; kype3t parses the
// statement with fhsrwd and, when it is clean, fills the new write or display
// table entry, moves the statement's own entry behind any set and subset
// entries its element arguments added, marks them all as post-simulation or
// not, writes one EXS record per entry and refuses a variable the solution
// does not hold.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// Checks and records one extra WRITE (igtype "wr") or DISPLAY ("ds")
// statement for the program with code caller ("ky" or "jw"); exsuse is set
// when the statement was recorded. A statement with errors records nothing
// (the errors are counted; the checker stops the run after the last one).
void kype3t(std::string_view caller,          // in: "jw" (or "ky")
            std::string_view igtype,          // in: "wr" or "ds"
            int exsun,                        // in: unit of the EXS file
            int mmel1,                        // in: capacity of stel1
            std::span<std::string> stel1,     // in/out: the element store, for element arguments
            bool& exsuse,                     // out: set when the statement was recorded
            statement_context& ctx);

}  // namespace extra_statements
