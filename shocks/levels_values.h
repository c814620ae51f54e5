// The levels-based stage of one shock statement: the values of a "select
// from" statement brought into component order, the component numbers of a
// statement over all exogenous components, the echo of the values, and the
// conversion of final levels, changes, percentage changes and rate% values
// into the shock that the linear variable takes (a change for a change
// variable, a percentage change for a percentage-change variable).
//
// It works on the run's shock state (memory::jwinc5 shock/tshock/exlst/texlst,
// memory::jwinc1 cvcnam/cvcncp/cvctp/cvclvn/cvcnin/excmp/shcomp) and the model
// tables (model_tables::vc, cs). The statement's values stand in
// shock(tshock + ncsh + 1 .. tshock + ncsh + nextra) (one-based positions);
// afterwards value k (k = 1..number) is the shock of component comps(k).
#pragma once

#include <span>
#include <string>

#include "input/command_file.h"
#include "input/component_syntax.h"
#include "shocks/shock_statement.h"

namespace shocks {

inline constexpr int maxvaluestoecho = 200;

// What the statement loop knows of the statement's place among the stored
// shocks, beyond the statement itself.
struct statement_place {
    // Status letters of every component of every variable ("n", "y", "a",
    // "t", and during this statement "N", "A", "T"); component j of the
    // statement's variable is sset[cmpbf + j - 1].
    std::span<char> sset;
    int cmpbf = 0;
    // Stored shocks of the variables before the statement's variable (the
    // total of shcomp over them): set by convert_levels_values.
    int shksk = 0;
    // Components of the variable that had a shock before the statement, in
    // increasing order (orshkc of them); used by merge_shocks.
    std::span<const int> origshcompthisvar;
    int orshkc = 0;
    // The model's sets, elements and the condensed variables' argument sets
    // (closure/component_tables_fill.h), for the text of a component in the
    // zero-level message (the coefficient's name followed by the component's
    // elements). Every caller sets them; a zero-level message about a
    // variable with arguments stops with a program error without them.
    const input::component_tables* tables = nullptr;
};

// Runs the stage on statement st: fills st.comps/st.number for a statement
// over all exogenous components, converts the value block in place and sets
// place.shksk. A stop that returns leaves errmes starting with "E".
void convert_levels_values(shock_statement& st, statement_place& place, std::string& errmes);

// After convert_levels_values: stops with a user error when a shock of the
// statement is an infinity or a NaN, naming the component and showing the
// statement. Such a value would run into the solution, where it raises no
// flag of its own.
void check_finite_shocks(const shock_statement& st, const statement_place& place, const input::zvcm_module& cm,
                         std::string& errmes);

}  // namespace shocks
