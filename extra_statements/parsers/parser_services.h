// Small services every statement parser shares: the character source of the
// tokenizer (fhsgnc), the keyword check (fhsxw), the look-ups of a coefficient
// or variable (fhsmcv) and of a set (fhsmst), the look-ahead for a quantifier
// (fhsiq) and the save and restore of the reading position (fhssrp, fhsrrp).
//
// The model's tables are read from model_tables (cs, vc, st); the index stack
// of fhsmst is the compiler's (fhstack.stnisk).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "extra_statements/parsers/statement_reader.h"

namespace extra_statements {

// The number of name among entries 1..number of a table's name column
// (trailing blanks ignored, letters compared without regard to case); 0 when
// it is not there. Entries beyond the column's size are never read.
int find_table_name(std::string_view name, int number, const std::vector<std::string>& names, std::string& errmes);

// The next character of the statement text: with extras, ch blank and eof
// set once rdcpos has reached cmchen (rdcpos then stays), else rdcpos + 1 and
// its character. eol is always clear in statement mode.
void fhsgnc(bool echo, bool& eof, bool& eol, char& ch, statement_context& ctx);

// syer clear when the token is a name equal to exword (same length, case
// ignored); otherwise a syntax error at sttok and " Expecting '<exword>'.".
void fhsxw(std::string_view token, char tktp, int rdlno, int sttok, std::string_view exword, int infun, bool& syer,
           statement_context& ctx);

// Finds name among the coefficients (which 'c', postsimch the coefficient's
// post-simulation letter), then among the variables (which 'v', postsimch
// blank). Not found: which blank, pos 0. Writes nothing.
void fhsmcv(std::string_view name, bool& found, char& which, int& pos, char& postsimch, std::string& errmes);

// Finds the set named by token (setno, 0 when unknown, after a semantic error
// and " Unknown set."). With adinsk the set number (-1 when unknown) goes on
// the index stack entry tpinsk. A post-simulation set while currentpostsim is
// 'n' gives a semantic error but keeps its number.
void fhsmst(std::string_view token, int sttok, bool adinsk, int mminsk, int tpinsk, int rdlno, int infun,
            char currentpostsim, int& setno, statement_context& ctx);

// Reads up to nmchrq (1 to 3) tokens and answers whether they are "(", ALL
// and ","; syer when the tokenizer reported an error. The tokens are consumed.
void fhsiq(int nmchrq, bool& syer, bool& answer, statement_context& ctx);

// Saves the reading position (one level).
void fhssrp(std::string& errmes);

// Restores the saved reading position and drops the copy; stops the run when
// none is held.
void fhsrrp(std::string& errmes);

}  // namespace extra_statements
