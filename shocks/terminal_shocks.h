// Shock values asked for at the terminal (or taken from a Stored-input file)
// when the inputs do not come from a Command file: all equal to 1.0, or
// variable by variable (one value, a uniform value, values typed one by one,
// or values read from a text data file).
#pragma once

#include <span>
#include <string>

namespace shocks {

// Fills shock[0..tshock-1] in column order from the per-variable shocked
// counts shkcmp (variables named vnam). shkun is the unit for a shock file,
// shfile receives its name. ncomp is not used.
void wqshk(int nvar, std::span<const std::string> vnam, std::span<const int> ncomp, std::span<const int> shkcmp,
           int mmshk, int tshock, std::span<float> shock, int shkun, std::string& shfile, std::string& errmes);

}  // namespace shocks
