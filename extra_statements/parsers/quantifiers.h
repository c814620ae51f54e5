// The quantifiers that open an extra READ, WRITE or DISPLAY statement,
// "(ALL," index "," set ")" (or ":" before a condition), and the bracketed
// lists of set and element names of the alternative argument form.
//
// fhsgq reads one quantifier, declares its index through fhsmix, finds its
// set through fhsmst and appends the quantifier's three tokens ("op" ALL,
// "in" index number, "st" set number). fhsmix checks a new index name and
// puts it on the statement's index stack and, when new, into the run's index
// table (model_tables::jwinc5_index, grown as needed). fhsgsea reads
// "(" item {"," item} ")" where an item is a set name or, when allowed, an
// element name in double quotes.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "extra_statements/parsers/argument_stores.h"
#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// One quantifier. igtype: the statement kind ("rd", "wr", "ds"; the model
// compiler's "cs", "vr", "fm", "eq", "ud" are tested too). Results: eof,
// syer (a token did not fit; reported unless counto), index/lindex and
// set/lset the two names as written, indno the index number, setno the set
// number (0 when not found or without semantic checks), iscond (ended with
// ":"). counto true suppresses every report. echinf: the tokenizer's echo.
void fhsgq(std::string_view igtype, bool& eof, bool& syer, bool counto, std::string& index, int& lindex,
           int& indno, std::string& set, int& lset, int& setno, bool& iscond, bool echinf, token_store& cells,
           index_stack& stack, statement_context& ctx);

// Declares index token(1..ltoken), read at sttok: pushes it on the stack and
// gives its number in the index table in indno (and in the stack's innisk).
// Errors in the name are reported and the declaration goes on.
void fhsmix(std::string_view token, int ltoken, int sttok, int& indno, index_stack& stack, statement_context& ctx);

// A list of set names (and, with allowelements, element names in double
// quotes). Results: sttok the position of the last token read, numargfound
// the items stored, argsetnumbers(i) the set of item i (0 for an element,
// -100 for no item) and argelementnames(i) the element name (blank for a
// set), for i = 1..dimarrays; syer a syntax problem (not counted: the caller
// abandons the statement); eof the statement text ended.
void fhsgsea(bool allowelements, int& sttok, int& numargfound, int dimarrays, std::span<int> argsetnumbers,
             std::span<std::string> argelementnames, bool& syer, bool& eof, statement_context& ctx);

}  // namespace extra_statements
