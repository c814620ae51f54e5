// The "xsubset" statement of a Command file: one set of the model declared a
// subset of another, added to the subset table (model_tables::ss) once the
// relation has been checked against the sets' types and elements.
#pragma once

#include <span>
#include <string>

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// Parses one SUBSET statement:
//   [ "(" BY_ELEMENTS | BY_NUMBERS ")" ] small IS SUBSET OF big
//   [ READ ELEMENT NUMBERS location ] ";"
// Entry numss + 1 of the subset table receives the two set numbers; numss is
// increased (and fhn set to it) only when the statement is accepted. Results:
// eof (the text ended before its ";"), stp ('e' BY_ELEMENTS, 'n'
// BY_NUMBERS), enfn and enhd (the logical file and header of the element
// numbers for BY_NUMBERS; 0 and blank otherwise). The element names of the
// sets come from the element-name records on fhunits.eltun, or from
// setelt(1..mmstel) while that unit is 0.
void fhsss(bool& eof, int& fhn, char& stp, int& enfn, std::string& enhd, int mmstel,
           std::span<const std::string> setelt, statement_context& ctx);

}  // namespace extra_statements
