// What the expression compiler and its emitters share: the stop that never
// lets a routine go on after error_stop, checked access to the entries of the
// compiler stacks, growth of a stack before a push, and the cells of the few
// one-cell tokens the emitters insert. Every position the emitters touch goes
// through these, so damaged token cells end the run through error_stop and
// never step outside an array.
#pragma once

#include <string>
#include <string_view>

#include "base/termination.h"
#include "extra_statements/compiler/stacks.h"

namespace extra_statements {

// Global record fhrw: the compiler runs in its fix mode (its caller asked for
// "fix" in place of "check"); read by the emitters.
struct fhrw_record {
    bool arefixing = false;
    void reset() { *this = fhrw_record{}; }
};
inline fhrw_record fhrw;

// Stops the run through error_stop with routine, message and kind. Should an
// error context ever hand the error back, the routine still must not go on
// with stacks it cannot trust: then it throws std::logic_error.
[[noreturn]] void compiler_stop(std::string_view routine, std::string_view message,
                                int kind = base::prog_err_id);

// The entries of the stacks of module fhstack at a 1-based position, checked
// against the entries allocated; routine names the reporting routine.
std::string& vesk_at(std::string_view routine, int pos);
std::string& oesk_at(std::string_view routine, int pos);
std::string& opsk_at(std::string_view routine, int pos);
int& oelsk_at(std::string_view routine, int pos);
char& vtsk_at(std::string_view routine, int pos);
int& velsk_at(std::string_view routine, int pos);
char& ecsk_at(std::string_view routine, int pos);
char& mosk_at(std::string_view routine, int pos);

// Grows a stack group, keeping its entries, so that entry `top` exists: to
// twice that top, accepting no less than the top itself. A group already big
// enough is left alone.
void vesk_room(int top, std::string& errmes);
void oesk_room(int top, std::string& errmes);
void opsk_room(int top, std::string& errmes);
void vtsk_room(int top, std::string& errmes);
void mosk_room(int top, std::string& errmes);
void insk_room(int top, std::string& errmes);

// Pushes a value descriptor (type, number of cells, expression complexity)
// and returns its position; eisk gets four blanks.
int push_value_entry(char vt, int len, char ec, std::string& errmes);
// Pushes a mode character.
void push_mode_entry(char mode, std::string& errmes);

// The one cell of a token of type "op" (an operator name) or "rc" (a real
// constant) as the token writer makes it. Every token the emitters insert is
// one of these, and each takes exactly one cell.
std::string one_cell_token(std::string_view tktp, std::string_view text, std::string& errmes);

// The first lchar characters of a token's text (none for a negative
// length, at most the whole text).
std::string_view leading_text(std::string_view chr, int lchar);

// A stack character shown in a message: the character, or nothing for a NUL.
std::string shown_char(char c);

}  // namespace extra_statements
