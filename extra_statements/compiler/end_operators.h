// fhrwoe: closes a bracketing construct of an expression or statement when
// its end operator arrives and the reduction has stopped at its opening
// operator. The opening operator is on top of opsk with its cells on top of
// oesk; the construct's contents are the value on top of the value stack; the
// end operator's cells lie at positions stpos..nxtpos-1 of the statement's
// input cells. The routine wraps the value (opening cells, contents, end
// cells), attaches a condition to the operator below ("ECOND"), or drops the
// operator (parentheses around a value that is not logical, a construct
// around an empty value); in every case the opening operator is popped.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace extra_statements {

void fhrwoe(std::string_view topop,               // in: the opening operator on top of opsk
            std::string_view tkop,                // in: the end operator just read
            int oeunit,                           // in: 0: the end operator's cells are in input; else a token file
            std::span<const std::string> input,   // in: the statement's cells as the caller stored them (oeunit 0)
            int stpos, int nxtpos,                // in: the end operator's cells are stpos..nxtpos-1
            int& anxst,                           // in/out: first position of the statement's body
            bool useisk,                          // in: the model compiler's index mode (never here)
            bool useintvt,                        // in: integer value types
            std::string& errmes                   // in/out: message buffer
);

}  // namespace extra_statements
