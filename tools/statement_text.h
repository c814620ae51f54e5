// The statement language of the description's text records, and its token
// cells: the form in which the Auxiliary Table file keeps each formula,
// update, backsolve and submatrix entry for the arithmetic error report,
// which compiles the cells again and shows their text.
//
// A statement:
//   - quantifiers first, outermost first: (ALL,<index>,<set>) or, in a
//     formula or update only, (ALL,<index>,<set>: <condition>);
//   - then, in a formula, update or backsolve, <left-hand side> = <expression>
//     (the formula's or update's coefficient, the backsolved variable); in a
//     submatrix entry the expression alone (it holds no variables);
//   - operands: a coefficient or variable, with its arguments in
//     parentheses when it has any, each an index (in scope: a quantifier's,
//     a sum's or an enclosing loop's), an index with an offset (t+1, t-1),
//     an element of the argument's set in double quotes ("IRRIG"; the set
//     must list its elements), or a set mapping applied to an argument
//     (MAP(r), MAP a coefficient that is a mapping); real constants as
//     written (1, 0.5, 1.0E-6);
//   - operators + - * / ^, unary minus and plus, parentheses;
//   - SUM(<index>,<set>, <expression>), SUM(<index>,<set>: <condition>,
//     <expression>), and the same with PROD, MAXS and MINS;
//   - IF(<condition>, <expression>);
//   - conditions: comparisons LT LE EQ NE GT GE between expressions, AND,
//     OR, NOT and parentheses; <index> IN <set> only as the whole condition
//     of an IF;
//   - functions ABS, EXP, LOGE, LOG10, SQRT, ROUND, TRUNC0, TRUNCB,
//     LOGNORMAL, CUMLOGNORMAL (one argument), MAX and MIN (two or more).
// Keywords and function names are upper case; names of coefficients,
// variables, sets and indices are compared without regard to case.
//
// The tokens follow the text in its order, so the compiler meets the
// operations in the order it reduces them: binary + and - are "R+" and "R-",
// unary minus and plus "RN" and "RP", = is ":=", a sum is "RSUM" (a product
// "RPROD", a maximum "MAXS", a minimum "MINS") with its index and set token,
// its condition between "BCOND" and "ECOND", its body and "ESUM" ("EPROD",
// "EMAXS", "EMINS"); IF is "BCE", its condition as above, its expression and
// "ECE"; a function is its name, "(", each argument between "BFARG" and
// "EFARG" with "," between them, and ")". A statement begins with "BFM",
// "BUD" or "BEQ" (backsolves and submatrix entries), its quantifiers each
// "ALL" with index and set and, when conditioned, the condition; after the
// expression comes one "EALL" per quantifier and the end "EFM", "EUD" or
// "EEQ". A coefficient or variable token is followed by its arguments: an
// index token ("in", or "jn" and the offset "os"), an element token ("el")
// and the set it counts in ("st"), each preceded by the mapping tokens
// ("mp") applied to it, outermost first.
#pragma once

#include <string>
#include <vector>

#include "tools/model_description.h"

namespace tools {

// One token: its 2-character type, its integer and its text.
struct TextToken {
    std::string type;
    int integer = 0;
    std::string text;
    bool operator==(const TextToken&) const = default;
};

// The tokens of the text. New index names go to the end of index_names,
// which gives the index numbers. A text that is not a statement of its kind,
// or that the report could not compile or show, throws DescriptionError
// naming the text record's line, and for a fault inside the text its
// position (the character, counted from 1).
std::vector<TextToken> statement_tokens(const ModelDescription& d, const DescText& t,
                                        std::vector<std::string>& index_names);

// The cells of the tokens, one after another, each 4 characters.
std::vector<std::string> token_cells(const std::vector<TextToken>& tokens);

}  // namespace tools
