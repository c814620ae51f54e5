// The argument list after the name of a coefficient or variable in an extra
// WRITE or DISPLAY statement (the READ form is accepted too): "(", up to
// seven arguments separated by ",", and ")". Each argument is an index name
// or an element name in double quotes. fhsga checks every argument against
// the set the declaration gives for its position, says what each argument is
// and whether the arguments cover the whole array, and appends one or two
// tokens per argument to the statement's token cells.
//
// Only the grammar of READ, WRITE and DISPLAY statements is built; the kinds
// of declarations, equations, formulas and updates and the index-expression
// modes (which "p", "i", "I") are the model compiler's and stop the run as
// internal errors. The model tables are those of model_tables (sets,
// subsets, coefficients, variables, statements, index names).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "extra_statements/parsers/argument_stores.h"
#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// Most arguments of one coefficient or variable.
inline constexpr int maxarguments = 7;

// Record fhieos: the offset of each argument; cleared by every fhsga call and
// left 0 for READ, WRITE and DISPLAY.
struct fhieos_record {
    std::array<int, maxarguments> ieos{};
    void reset() { *this = fhieos_record{}; }
};
inline fhieos_record fhieos;

// Record fhsrwd1: for READ, WRITE and DISPLAY, seteltisin(k) is the set that
// identifies element argument k (0 for an index argument); set for each
// argument whose token cells are written.
struct fhsrwd1_record {
    std::array<int, maxarguments> seteltisin{};
    void reset() { *this = fhsrwd1_record{}; }
};
inline fhsrwd1_record fhsrwd1;

// Reads one argument list, starting with the token after the name.
//  igtype "rd", "wr" or "ds" (any other kind stops the run); cvno the
//  coefficient or variable number (0 when none); which 'c', 'v' or ' ';
//  ckastp: work out astp; ckallp: every quantifier index must be used by an
//  argument; islhs: the name stands on a left-hand side (fewer stack indices
//  than arguments make astp 's').
//  Results: eof (the statement text ended), syer (a syntax error stopped the
//  list), narg, per argument isinel ('i' index, 'e' element) and ieint (index
//  number, 9999 for a supplied set, or element number), astp ('a' the
//  arguments cover the whole array, else 's').
//  echinf: the tokenizer's echo for the list's tokens.
//  Supplied-arguments mode (havefoundarguments): the caller has read the
//  list with fhsgsea; numargfound items of argsetnumbers (a set, 0 for an
//  element) and argelementnames (dimarrays entries each) stand for it, and
//  osttok places the messages until a look-ahead is made.
//  tpstel, mmstel, setelt: the element store, for fhscen (eltun is
//  fhunits.eltun). cells: the statement's token cells. stack: the quantifier
//  indices written before the name.
void fhsga(std::string_view igtype, int cvno, char which, bool ckastp, bool ckallp, bool islhs, bool& eof,
           bool& syer, int& narg, std::array<int, maxarguments>& ieint, std::array<char, maxarguments>& isinel,
           char& astp, bool echinf, bool havefoundarguments, int numargfound, int dimarrays,
           std::span<const int> argsetnumbers, std::span<const std::string> argelementnames, int& tpstel,
           int mmstel, std::span<std::string> setelt, token_store& cells, int osttok, const index_stack& stack,
           statement_context& ctx);

}  // namespace extra_statements
