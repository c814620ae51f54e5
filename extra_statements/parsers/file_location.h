// The location part of a READ, WRITE or DISPLAY statement (and of the SET and
// SUBSET statements that read element names): "FROM" or "TO", then "FILE" and
// a logical file name or "TERMINAL", then for Header Array files "HEADER" and
// a header in double quotes, and for writes an optional "LONGNAME" and a long
// name in double quotes; the whole possibly preceded by "UPDATED VALUE".
#pragma once

#include <string>
#include <string_view>

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

inline constexpr int llloc_header = 4;   // characters of a header
inline constexpr int llloc_lname = 70;   // characters of a long name

// Reads the location one token per call. The caller sets subst to 1 (or 11
// when "UPDATED VALUE" comes first) and passes each token it reads with its
// type and position. loctp: 'r' read from an old file, 'w' write to a new
// file, 'W' write of updated values (old or "wuv" file), 'S' a write that
// ends after the file name (turned into 'w'). Results: fileno (-1 the
// terminal, 0 not a logical file), header (4 characters) and lname (70
// characters), blank until given; done when the location is complete; syer
// after a syntax error (the caller abandons the statement); tkproc false when
// the token was not used and belongs to what follows. token holds the token's
// ltoken characters. The file table is model_tables::fl.
void fhsloc(char& loctp, int& subst, std::string_view token, char tktp, int sttok, bool hdreq, int& fileno,
            std::string& header, std::string& lname, bool& done, bool& syer, bool& tkproc, statement_context& ctx);

}  // namespace extra_statements
