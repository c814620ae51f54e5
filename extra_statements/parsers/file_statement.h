// The "xfile" statement of a Command file: a logical file added to the
// model's file table (model_tables::fl), with its origin, form, text output
// order, spreadsheet separator, actual name and label.
#pragma once

#include <string>

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// Parses one FILE statement. Entry numfl + 1 of the file table is filled as
// the statement is read; numfl is increased (and fhn set to it) only when the
// statement is accepted. eof: the text ended before its ";"; fllab receives
// the label text (cut to fllab's length when it has one).
void fhsfl(bool& eof, int& fhn, std::string& fllab, statement_context& ctx);

}  // namespace extra_statements
