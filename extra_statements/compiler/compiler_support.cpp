// The shared services of the expression compiler and its emitters.
#include "extra_statements/compiler/compiler_support.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string>

#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_cells.h"

namespace extra_statements {

void compiler_stop(std::string_view routine, std::string_view message, int kind) {
    base::error_stop(routine, message, kind);
    // Declared noreturn, so coming back to the caller would be undefined behaviour; the throw
    // covers the case where error_stop returns.
    throw std::logic_error(std::string(message));
}

// Each accessor hands out a reference, so callers read and assign through it. None of them grows a
// stack: a push calls the matching room function first.
std::string& vesk_at(std::string_view routine, int pos) { return stack_entry(fhstack.vesk, pos, routine, "VESK"); }
std::string& oesk_at(std::string_view routine, int pos) { return stack_entry(fhstack.oesk, pos, routine, "OESK"); }
std::string& opsk_at(std::string_view routine, int pos) { return stack_entry(fhstack.opsk, pos, routine, "OPSK"); }
int& oelsk_at(std::string_view routine, int pos) { return stack_entry(fhstack.oelsk, pos, routine, "OELSK"); }
char& vtsk_at(std::string_view routine, int pos) { return stack_entry(fhstack.vtsk, pos, routine, "VTSK"); }
int& velsk_at(std::string_view routine, int pos) { return stack_entry(fhstack.velsk, pos, routine, "VELSK"); }
char& ecsk_at(std::string_view routine, int pos) { return stack_entry(fhstack.ecsk, pos, routine, "ECSK"); }
char& mosk_at(std::string_view routine, int pos) { return stack_entry(fhstack.mosk, pos, routine, "MOSK"); }

void vesk_room(int top, std::string& errmes) {
    // With mmvesk at 10, a top of 11 asks for 22 entries and accepts 11. Only the capacity is
    // dealt with here; the caller moves tpvesk itself.
    if (top > fhstack.mmvesk) fhavek("d", 2 * top, top, errmes);
}
void oesk_room(int top, std::string& errmes) {
    if (top > fhstack.mmoesk) fhaoek("d", 2 * top, top, errmes);
}
void opsk_room(int top, std::string& errmes) {
    if (top > fhstack.mmopsk) fhaopk("d", 2 * top, top, errmes);
}
void vtsk_room(int top, std::string& errmes) {
    if (top > fhstack.mmvtsk) fhavtk("d", 2 * top, top, errmes);
}
void mosk_room(int top, std::string& errmes) {
    if (top > fhstack.mmmosk) fhamok("d", 2 * top, top, errmes);
}
void insk_room(int top, std::string& errmes) {
    if (top > fhstack.mminsk) fhaink("d", 2 * top, top, errmes);
}

// Records only the description of a value. Its len cells are put on vesk by the caller, before or
// after this call.
int push_value_entry(char vt, int len, char ec, std::string& errmes) {
    constexpr std::string_view routine = "FHRWOV2";
    const int top = fhstack.tpvtsk + 1;
    vtsk_room(top, errmes);
    // Type, length, complexity and eisk text share the index tpvtsk, so all four are written at
    // the same position.
    fhstack.tpvtsk = top;
    vtsk_at(routine, top) = vt;
    velsk_at(routine, top) = len;
    ecsk_at(routine, top) = ec;
    stack_entry(fhstack.eisk, top, routine, "EISK") = "    ";
    return top;
}

void push_mode_entry(char mode, std::string& errmes) {
    const int top = fhstack.tpmosk + 1;
    mosk_room(top, errmes);
    fhstack.tpmosk = top;
    mosk_at("FHRWOV2", top) = mode;
}

std::string one_cell_token(std::string_view tktp, std::string_view text, std::string& errmes) {
    std::array<std::string, 1> cell{std::string(llcell, ' ')};
    int nrec = 0;
    fhttk0(0, 1, "ONE CELL", std::span<std::string>(cell), 1, tktp, 0, text, nrec, false, errmes);
    // The cell array has a single element and callers count the token as one cell, so another
    // count would upset their lengths.
    if (nrec != 1) compiler_stop("FHTTK", "E-NREC problem");
    return cell[0];
}

std::string_view leading_text(std::string_view chr, int lchar) {
    // A negative lchar is turned into 0 before the cast, since as an unsigned number it would
    // become huge and select the whole text. The result is a view into chr and lives no longer
    // than that text.
    return chr.substr(0, lchar < 0 ? 0 : std::min(static_cast<std::size_t>(lchar), chr.size()));
}

std::string shown_char(char c) { return c == '\0' ? std::string() : std::string(1, c); }

}  // namespace extra_statements
