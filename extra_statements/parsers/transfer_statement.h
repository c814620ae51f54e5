// The TRANSFER statement of a Command file ("xtransfer"): one header, or all
// unread or all unwritten headers, of a Header Array file copied to a new file
// or to the updated version of the same file. fhstr parses the statement and
// fills the next entry of the transfer table (model_tables::tr); fhswtr checks
// a header written to a Header Array file against the earlier WRITE, TRANSFER
// and READ statements on that file. Both read the file, write, read and
// transfer tables through the model_tables globals.
#pragma once

#include <string_view>

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// Parses one TRANSFER statement from the reading position (just after its
// keyword) into transfer entry numtr + 1, counted (numtr + 1, tbn = numtr)
// only when the statement is free of errors; tbn is 0 otherwise. eof is set
// when the statement's text ended before its ";".
void fhstr(bool& eof,                 // out: the text ended early
           int& tbn,                  // out: the new transfer entry, 0 when none
           statement_context& ctx);

// Checks a write of header wrhead (4 characters, or " % r" / " % w" for all
// unread / all unwritten headers) to logical file wrflno: wrfltp 'w' a new
// file, 'u' the updated version of file wrflno. Each clash with a counted
// WRITE, TRANSFER or READ entry is a semantic error at sttok with its own
// line, and sets notok. For a TRANSFER, the entry being parsed is numtr + 1.
void fhswtr(int wrflno,               // in: the logical file written
            std::string_view wrhead,  // in: the header
            char wrfltp,              // in: 'w' or 'u'
            int sttok,                // in: position the errors are reported at
            bool& notok,              // out: a clash was found
            statement_context& ctx);

}  // namespace extra_statements
