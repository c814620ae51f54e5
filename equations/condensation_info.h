// The Condensation Information file: a text report of every equation and
// variable with its condensation status and size, the sizes of the condensed
// system, and the matching of the condensed equations to the condensed
// variables by name and size. When every equation finds a variable of its own
// size, the report ends with the unmatched variables written as an exogenous
// statement (an automatic closure) ready to paste into a Command file.
//
// The run asks for it with "condensation information file = <name> ;"; the
// run driver calls kycnsi once, right after the condensed system's sizes are
// first worked out. Every line of the file must reach it: a write or close
// that fails ends the run with an error, and the unfinished file is deleted.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace equations {

// Writes the whole file cdifil and reports its counts and name on the terminal
// and LOG file. Arrays are 0-based spans (element i - 1 is entry i); names are
// those of the model tables (15 characters for variables, 20 for equations).
// The matching section also reads the model tables' vclb, csnam, csdif and
// numcs, and the complementarity tables (memory::jwcomp).
void kycnsi(std::string_view cdifil, std::int32_t mmnvc, std::int32_t numvc, std::span<const std::string> vcnam,
            std::span<const std::int32_t> ncp, std::span<const char> vcstat, std::int32_t mmneq,
            std::int32_t numeq, std::span<const std::string> eqnam, std::span<const std::int32_t> neq,
            std::span<const char> eqstat, std::string& errmes);

// Removes from an equation name a leading "E_$" when the trimmed name is
// longer than 3 characters, else a leading "E_" when it is at least 3 long;
// the rest moves to the front, padded with blanks to the name's length.
std::string trunceq(std::string_view name);

}  // namespace equations
