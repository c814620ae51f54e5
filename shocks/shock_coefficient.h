// Shock values taken from a coefficient of the model: "coefficient" and the
// coefficient's name, optionally followed directly by an argument list in
// brackets. The coefficient must be a user coefficient whose values are known
// before the simulation, and its argument sets (elements and sets of one
// element left out) must be exactly those over which the statement's
// components range; its current values are then copied, first argument
// varying fastest, into the scratch area of the shock array.
#pragma once

#include <string>

#include "shocks/shock_statement.h"
#include "shocks/shock_values.h"

namespace shocks {

// The refusals that come before any other test of the value source: the
// linear simulation program, component numbers after the variable, and debug
// option 222.
void coefficient_refusals(const shock_statement& st, const value_source& src, std::string& errmes);

// Finds and checks the coefficient named after the word "coefficient"
// (position st.startp), copies its values to shock(tshock + ncsh + 1 ..) and
// reads the closing ";" (st.nextp after it).
void coefficient_values(shock_statement& st, const value_source& src, std::string& errmes);

}  // namespace shocks
