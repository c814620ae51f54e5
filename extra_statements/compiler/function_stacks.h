// Module fhjwim: the compiler's instruction lists, the code generator's value
// stack and the function stacks, each group with a capacity, a count or top
// kept by its user, and one grow routine. In this program only the compiler
// function stack (fnsk) and the function stack of fhrwof are used; the other
// groups are storage that no routine here fills.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model_tables/table_group.h"

namespace extra_statements {

inline constexpr int mmjwp = 2000;
inline constexpr int llfnsk = 12;  // length of a function name on the stacks
inline constexpr int lljwc = 20;   // length of a constant's text

struct fhjwim_module {
    // Instruction lists.
    int mmjwop = 0, jwnop = 0;
    model_tables::column<std::string> jwop;  // 2 characters
    int mmjwin = 0, jwnint = 0;
    model_tables::column<std::int32_t> jwint;
    int mmjwic = 0, jwnic = 0;
    model_tables::column<std::string> jwic;  // lljwc characters
    int mmjwrc = 0, jwnrc = 0;
    model_tables::column<std::string> jwrc;  // lljwc characters
    // The code generator's value stack.
    int mmjwsk = 0, tpjwsk = 0;
    model_tables::column<char> jwvtsk;
    model_tables::column<std::int32_t> jwlnsk, jwrssk;
    // The compiler function stack: the names of the functions whose arguments
    // are being compiled (fnnask is not written in this program).
    int mmfsk = 0, tpfsk = 0;
    model_tables::column<std::string> fnsk;  // llfnsk characters
    model_tables::column<std::int32_t> fnnask;
    // The function type stack.
    int mmfxsk = 0, tpfxsk = 0;
    model_tables::column<char> fnvtsk;
    model_tables::column<std::int32_t> fnlnsk, fnrssk;
    // The function stack of fhrwof: name, arguments counted so far, value
    // type of the result so far.
    int mmfskfhrwof = 0, tpfskfhrwof = 0;
    model_tables::column<std::string> fnskfhrwof;  // llfnsk characters
    model_tables::column<std::int32_t> fnnaskfhrwof;
    model_tables::column<char> fnvtskfhrwof;

    // Further members, none used in this program but doingcode (false unless
    // the model compiler sets it).
    int mxjwop = 0, mxjwin = 0, mxjwic = 0, mxjwrc = 0, mxjwrs = 0, mxjwis = 0, mxjwlg = 0, mxjwns = 0;
    int jwstrno = 0, copn = 0, cint = 0;
    bool doingcheck = false, doingcondense = false, doingcode = false;

    void reset() { *this = fhjwim_module{}; }
};
inline fhjwim_module fhjwim;

// The grow routines, one signature: action "p" allocates the group afresh (an
// allocated group stops the run: errmes, kind alloc_err_id); "d" enlarges it to
// desval keeping entries 1..min(old, new capacity), falling back to minval (a
// group never allocated stops: errmes, kind dealloc_err_id). Trailing blanks of
// the action are ignored; another action stops with "E-Unexpected ACTION". The
// tops are not touched; new entries are blank (text) or zero.
void fhagop(std::string_view action, int desval, int minval, std::string_view errmes);
void fhagin(std::string_view action, int desval, int minval, std::string_view errmes);
void fhagic(std::string_view action, int desval, int minval, std::string_view errmes);
void fhagrc(std::string_view action, int desval, int minval, std::string_view errmes);
void fhagsk(std::string_view action, int desval, int minval, std::string_view errmes);
void fhafsk(std::string_view action, int desval, int minval, std::string_view errmes);
void fhafxk(std::string_view action, int desval, int minval, std::string_view errmes);
void fhafskfhrwof(std::string_view action, int desval, int minval, std::string_view errmes);

}  // namespace extra_statements
