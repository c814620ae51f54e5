// The intertemporal check of an index argument: an index that ranges over set
// setno must agree, as far as time is concerned, with the set exsetn that its
// position expects (both intertemporal or neither; for two intertemporal sets
// the same element stem, or for fixed elements a subset). Each disagreement is
// a semantic error with its explanation; nothing is returned and no table
// changes. The set and subset tables are those of model_tables (st, ss).
#pragma once

#include <string_view>

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// indexexptype: 'i' an index (named thisindexname), 'e' an index expression,
// 'E' the first argument of $POS; any other value stops the run as an
// internal error. currentpostsim 'n' leaves post-simulation subset relations
// out of the subset test. rdlno and sttok place the report.
void fhsitch(int setno, int exsetn, char indexexptype, std::string_view thisindexname, char currentpostsim,
             int rdlno, int sttok, statement_context& ctx);

}  // namespace extra_statements
