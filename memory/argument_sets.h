// Lookups of module jwinc5 over the model tables: the argument set numbers of a
// coefficient or variable, the sizes of those sets, and, for one READ, WRITE or
// DISPLAY statement, the set and fixed element of every argument with fixed
// elements re-expressed in the argument's declared set. They hold no state.
//
// csvctp is "cs" (coefficient) or "vc" (variable). Every stop is a program
// error (kind 15300) in the routine's name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace memory {

inline constexpr int mmfullargs = 15;  // entries of fullargsetno and sizesarray
inline constexpr int mmrwdargs = 7;    // entries of argsetno and argeltno

// nind := the number of arguments of coefficient or variable csvcno;
// fullargsetno := their set numbers, 0 beyond nind.
void getfullargsetno(std::string_view csvctp, int csvcno, int& nind,
                     std::array<std::int32_t, mmfullargs>& fullargsetno, std::string& errmes);
// sizesarray := the sizes of its argument sets, 1 beyond the arguments.
void getsizesarray(std::string_view csvctp, int csvcno, std::array<std::int32_t, mmfullargs>& sizesarray,
                   std::string& errmes);
// actp "rd", "wr" or "ds"; thistableno the statement's number in that table.
// argsetno, argeltno := per argument the set and the element (0 when the
// argument is not fixed), both 0 beyond the arguments. An element not in the
// argument's declared set puts "E-Element <name> not found in <set>" in errmes
// and stops.
void getrwdseteltargno(std::string_view actp, std::string_view csvctp, int thistableno,
                       std::array<std::int32_t, mmrwdargs>& argsetno, std::array<std::int32_t, mmrwdargs>& argeltno,
                       std::string& errmes);

}  // namespace memory
