// An element name written in double quotes as the argument of a coefficient
// or variable in an extra statement: fhscen checks it against the set that the
// argument position expects. An element of a set with fixed elements must be
// one of them; for a set whose elements are known only at run time, fhscen
// finds or makes a one-element set holding the element and records (as an
// extra SUBSET statement) that it is a subset of the expected set, so that the
// run-time subset checks verify the element.
//
// The set, subset and statement tables are those of model_tables (st, ss, ig).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// Checks element eltnam (without its quotes) against set exsetn. Results:
// eltno the element's number within set elstno (both 0 when not found).
// currentpostsim: 'y' inside a post-simulation section, else 'n'. rdlno and
// sttok place the error reports. The element store is the element file on
// unit eltun (52-character records: 12-character name, 40-character long
// name) or, with eltun 0, setelt(1..mmstel); tpstel is its last position in
// use. May add one set, one element, one subset relation and their statement
// entries. A table that has no room for them is a semantic error at the
// element (the statement is refused), never a stop of the run.
void fhscen(std::string_view eltnam, int exsetn, int& eltno, int& elstno, char currentpostsim, int rdlno,
            int sttok, int eltun, int mmstel, std::span<std::string> setelt, int& tpstel, statement_context& ctx);

}  // namespace extra_statements
