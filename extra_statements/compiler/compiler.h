// The expression compiler fhrwov2: compiles the token cells of one formula,
// update, equation, backsolve or submatrix statement onto the compiler stacks
// of module fhstack, as an operator-precedence parser whose reductions are
// done by the emitters fhrwob, fhrwou, fhrwoe and fhrwof. A call leaves one
// value on the value stack holding the whole statement, with anxst..anxend
// marking its body.
//
// In the search mode (findaritherrorexp) the compiler counts, in the order in
// which it reduces them, the divisions ("divz"), the powers ("power") or the
// closes of one function ("sqrt" SQRT, "loge" LOGE, "log10" LOG10, "logn"
// LOGNORMAL, "clogn" CUMLOGNORMAL), and stops just before the occurrence
// whose number it is given: errorfound is then true, errorexpend is the last
// value cell of the operands, lenerrorexp1 and lenerrorexp2 the cells of the
// left and the right operand (0 and the argument's cells for a function).
// The arithmetic-problem report uses this to show the failing operation.
//
// The statement's cells are outside input when they come from the Auxiliary
// Table file: any sequence the compiler cannot read stops the run through
// error_stop (a C++ exception caught in main), never with a read outside the
// arrays and never with a loop that does not end.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "extra_statements/compiler/token_readers.h"

namespace extra_statements {

// Compiles one statement. The cells are read from vesk(rdst..rdend) when
// rdunit is 0 (the caller has put them there; the compiler takes a copy
// before it writes its values above veskip), else from the direct-access
// token file on rdunit.
void fhrwov2(std::string_view caller,              // in: "myrax" (model compiler) or "kyjw" (solver programs)
             int igno,                             // in: statement number in the model tables, or 0
             std::string_view igtype,              // in: "eq", "ud", "fm", "bs" or "sm"
             int rdunit,                           // in: 0: the cells are in vesk; else the token file's unit
             bool checkargsareasexpected,          // in: the model compiler's argument checks
             std::string_view checkfixaction,      // in: "check" or "fix"
             int rdst, int rdend,                  // in: first and last cell of the statement
             int nvar,                             // in: number of variables (not used)
             std::span<const char> vkeep,          // in: per variable 1..mmnvc, "k" kept or "o" omitted
             bool dzfat,                           // in: a division by the constant zero is fatal
             bool& isdvbz,                         // out: a division by the constant zero was met (not fatal)
             int veskip,                           // in: cells at the bottom of vesk left alone
             int& anxst, int& anxend,              // out: first and last vesk position of the body
             int inskip,                           // in: index-stack entries of enclosing statements
             int& nquant,                          // out: number of ALL quantifiers
             const model_names& names,             // in: the model tables the readers need
             std::span<const char> cstp,           // in: per coefficient 1..mmncs, value type ("i" integer)
             bool useintvt,                        // in: integer value types
             bool findaritherrorexp,               // in: the search mode
             std::string_view aritherrortype,      // in: "clogn", "divz", "log10", "loge", "logn", "power", "sqrt"
             int errordivno, int errorpowerno,     // in: which occurrence failed, from 1 in reduction order
             int errorlog10no, int errorlogeno, int errorsqrtno, int errorlognormalno, int errorcumlognormalno,
             bool& errorfound,                     // out: the occurrence was met
             int& errorexpend,                     // out: last cell of its operands on vesk
             int& lenerrorexp1, int& lenerrorexp2,  // out: cells of its left and right operand
             std::string& errmes                   // in/out: message buffer
);

// The operations the search mode finds, in the order of the counts below.
enum searched_operation { op_divz, op_power, op_sqrt, op_loge, op_log10, op_logn, op_clogn, searched_operations };

// The search codes of the operations, in that order.
inline constexpr std::array<std::string_view, searched_operations> searched_operation_codes = {
    "divz", "power", "sqrt", "loge", "log10", "logn", "clogn"};

// How many occurrences of each searched operation a statement has, counted as
// the search mode counts them (in reduction order): the highest number that a
// failing operation of that kind can carry. The statement's cells are cells
// (1..size), compiled as the arithmetic-problem report compiles them; the
// compiler stacks are set up as that report sets them up and are left as the
// compilation leaves them.
std::array<int, searched_operations> count_searched_operations(std::span<const std::string> cells,
                                                                std::string_view igtype,
                                                                const model_names& names,
                                                                std::span<const char> cstp,
                                                                std::string& errmes);

}  // namespace extra_statements
