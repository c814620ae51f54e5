// fhsrwd, the parser of a WRITE or DISPLAY statement of the model language as
// a Command file adds it ("xwrite", "xdisplay"): qualifiers, quantifiers, the
// object (a coefficient, a variable or a set) with its arguments, the file
// location of a WRITE, labelling information and the ";". It checks every part
// against the model's tables, writes the statement's token cells and returns
// what the statement says; for WRITE(TABLE) it fills the write table's list of
// written objects. The caller (kype3t) decides what becomes of the statement.
//
// This program has no extra READ statements: igtype "rd" stops the run like
// any kind other than "wr" and "ds".
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "extra_statements/parsers/argument_stores.h"
#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// Arguments of one written or displayed object.
inline constexpr int rwd_arguments = 7;
// Most objects of one WRITE(TABLE) statement.
inline constexpr int maxnumcvtable = 200;

// Parses one WRITE ("wr") or DISPLAY ("ds") statement from the reading
// position (the token after its keyword) to its ";", a syntax error or the end
// of the text. Results are those of the statement as far as it was read;
// errors are reported and counted, and clear semok and zvok.
void fhsrwd(// input: the kind of statement
            std::string_view igtype,                   // in: "wr" or "ds"
            // outputs: how the text ended, and the echo
            bool& eof,                                 // out: the text ended before the statement
            bool& echinf,                              // out: the tokenizer's echo for the statement's tokens
            // inputs and outputs: the element store (its capacity an input) and the token cells
            int& tpstel,                               // in/out: last position used in the element store
            int mmstel,                                // in: capacity of setelt
            std::span<std::string> setelt,             // in/out: the element store, for element arguments
            token_store& cells,                        // in/out: the statement's token cells
            // outputs: what the statement says
            std::array<int, rwd_arguments>& xrdarg,    // out: argument sets (> 0), minus elements (< 0), 0 none
            int& xwrcsn,                               // out: object written (coefficient, variable, -set, 0)
            char& xwastp,                              // out: 'a' whole array written, 's' part
            int& xwrfln,                               // out: logical file written (-1 terminal)
            std::string& xwrhd,                        // out: header, 4 characters ("xXaS" for all sets)
            std::string& xwrlb,                        // out: labelling information of a write, 80 characters
            std::string& xwrln,                        // out: long name, 70 characters
            char& xwrvltp,                             // out: 'c', 'v', 's', 'S' or 'T'
            bool& xwrvar,                              // out: the object written is a variable
            char& xwrmaptp,                            // out: 'i' or 'c' for a set mapping, else blank
            char& wrtype,                              // out: 'c' object, 's' one set, 'S' all sets
            int& xdscsn,                               // out: object displayed (coefficient, -variable)
            char& xdastp,                              // out: 'a' whole array displayed, 's' part
            std::string& xdslb,                        // out: labelling information of a display, 80 characters
            int& tbn,                                  // out: the new write or display entry
            int& xigsc,                                // out: first token cell of the statement
            int& xigec,                                // out: last token cell of the statement
            char& xigpsim,                             // out: 'y' a post-simulation statement, else blank
            // inputs and outputs: the statement's text and the error text a stop leaves
            statement_context& ctx);

}  // namespace extra_statements
