// Module fhstack: the global stacks of the expression compiler. The operators
// met and not yet reduced and their token cells, the token cells of the values
// built so far with a descriptor per value, the open bracketing constructs, and
// the indices of the enclosing quantifiers and sums. Each group of arrays has
// one capacity (prefix mm, or mx for xvesk) and one top (prefix tp, kept by the
// callers), and one routine that allocates the group ("p") or grows it keeping
// its contents ("d"). The arithmetic error report also puts the cells of the
// statement it recompiles at the bottom of the value-token stack.
//
// Positions are 1-based. Entries are read and written through the checked
// accessors at the end of this header: a position outside a stack's entries
// stops the run through error_stop, so that damaged token cells can never make
// the compiler step outside its arrays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model_tables/table_group.h"

namespace extra_statements {

using model_tables::column;

inline constexpr int oesun = 0;  // unit of the operator-token stack's cells (memory)
inline constexpr int vesun = 0;  // unit of the value-token stack's cells (memory)
inline constexpr int lleisk = 4;  // length of an eisk entry
inline constexpr int mmexpopstack = 1000;
inline constexpr int llopsk = 6;  // length of an operator name on opsk
inline constexpr int llinisk = 12;  // length of an inisk or stisk entry

struct fhstack_module {
    // Operator stack (fhaopk): opsk the operator name, oelsk the number of
    // cells its token took on oesk; opbrsk, opxxsk (the group's unnamed
    // integer array) and rpopsk (2 * mmopsk entries) are kept but not read here.
    int mmopsk = 0, tpopsk = 0;
    column<std::string> opsk;  // llopsk characters
    column<char> opbrsk;
    column<std::int32_t> opxxsk;
    column<std::int32_t> rpopsk;  // 2 * mmopsk entries
    column<std::int32_t> oelsk;

    // Operator-token stack (fhaoek): the cells of the stacked operators.
    int mmoesk = 0, tpoesk = 0;
    column<std::string> oesk;  // 4-character cells

    // Value-token stack (fhavek): the cells of every value, one after another.
    int mmvesk = 0, tpvesk = 0;
    column<std::string> vesk;  // 4-character cells

    // Value descriptors (fhavtk), one per value on vesk: vtsk its type, velsk
    // its number of cells, ecsk its expression complexity, eisk its index
    // information; nsvesk is kept but not read here.
    int mmvtsk = 0, tpvtsk = 0;
    column<char> vtsk;
    column<std::int32_t> velsk;
    column<std::int32_t> nsvesk;
    column<char> ecsk;
    column<std::string> eisk;  // lleisk characters

    // Mode stack (fhamok): one character per open bracketing construct.
    int mmmosk = 0, tpmosk = 0;
    column<char> mosk;

    // Index stack (fhaink): innisk the index number and stnisk its set number
    // per enclosing quantifier, sum, product, maximum or minimum. The compiler
    // keeps its own top; inisk, stisk and xxused are kept but not read here.
    int mminsk = 0, tpinsk = 0;
    column<std::string> inisk;  // llinisk characters
    column<std::int32_t> innisk;
    column<std::string> stisk;  // llinisk characters
    column<std::int32_t> stnisk;
    column<std::int32_t> xxused;

    // Index and set number pairs saved while an IN condition is compiled
    // (fhanck): index at the odd position, set at the even one.
    int mmncsk = 0, tpncsk = 0;
    column<std::int32_t> ncsk;

    // A second value-token stack (fhaxvk), and the groups of fhavnk and fhalbk:
    // no caller in this program.
    int mxvesk = 0, tpxves = 0;
    column<std::string> xvesk;
    int mmvnsk = 0, tpvnsk = 0;
    column<std::int32_t> vnsk;
    int mmlbsk = 0, tplbsk = 0;
    column<std::int32_t> xlbsk;
    column<std::int32_t> xlbsklgno;

    // The expression complexity given to the result of a division.
    char divisionecskchar = 's';

    // Every group unallocated with capacity and top 0.
    void reset() { *this = fhstack_module{}; }
};
inline fhstack_module fhstack;

// The ten allocation routines of the groups, one signature: action "p"
// allocates the group (an allocated group stops the run: the caller's errmes,
// kind alloc_err_id, status 5014); "d" grows it to desval keeping its entries,
// falling back to minval when desval cannot be had (a group never allocated
// stops: errmes, kind dealloc_err_id, status 1). Only trailing blanks may
// follow the letter; another action stops with "E-Unexpected ACTION". Entries
// above the old capacity are blank (text) or zero until pushed.
void fhaopk(std::string_view action, int desval, int minval, std::string_view errmes);
void fhaoek(std::string_view action, int desval, int minval, std::string_view errmes);
void fhavek(std::string_view action, int desval, int minval, std::string_view errmes);
void fhavtk(std::string_view action, int desval, int minval, std::string_view errmes);
void fhamok(std::string_view action, int desval, int minval, std::string_view errmes);
void fhaink(std::string_view action, int desval, int minval, std::string_view errmes);
void fhanck(std::string_view action, int desval, int minval, std::string_view errmes);
void fhaxvk(std::string_view action, int desval, int minval, std::string_view errmes);
void fhavnk(std::string_view action, int desval, int minval, std::string_view errmes);
void fhalbk(std::string_view action, int desval, int minval, std::string_view errmes);

// Stops the run for a stack position outside 1..size of the array named
// `what`, reported as coming from `routine` (kind prog_err_id). Does not
// return normally: when error_stop hands the error back, it throws
// std::out_of_range.
[[noreturn]] void stack_position_error(std::string_view routine, std::string_view what, int position, int size);

// Entry `position` of a stack array, checked against the entries allocated.
template <class T>
T& stack_entry(column<T>& array, int position, std::string_view routine, std::string_view what) {
    if (position < 1 || position > array.size()) stack_position_error(routine, what, position, array.size());
    return array(position);
}
template <class T>
const T& stack_entry(const column<T>& array, int position, std::string_view routine, std::string_view what) {
    if (position < 1 || position > array.size()) stack_position_error(routine, what, position, array.size());
    return array(position);
}

}  // namespace extra_statements
