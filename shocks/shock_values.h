// The value part of one shock statement (the words after "=" or after
// "select from"): one uniform value, "rate%" and a value, a list of values
// (each a value or a count, "*" and a value), the array or a slice of an array
// at a header of a Header Array file, or the values of a coefficient
// (shock_coefficient.h). The values go into the scratch area of the shock
// array, shock(tshock + ncsh + 1 .. tshock + ncsh + nextra) (one-based), in
// the order of the statement's components (of all the variable's components
// after "select from"); after "uniform" and "rate%" the ncsh positions hold
// the one value. The statement must end with ";" after the values.
//
// Every error ends the run through error_stop with routine name "CMCHSH";
// when a stop returns, errmes begins "E" and nothing more is read.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "input/command_file.h"
#include "input/component_syntax.h"
#include "shocks/shock_statement.h"
#include "shocks/shock_statements.h"

namespace shocks {

// What the value readers read besides the statement itself.
struct value_source {
    const input::zvcm_module* cm = nullptr;            // the stored Command file
    const input::component_tables* tables = nullptr;   // sets; argument sets of the condensed variables
    std::span<const std::string> cvcnam;               // condensed variable names
    std::span<const int> cvcncp;                       // their component counts
    std::span<float> shock;                            // the shock array (its size is mmshk)
    int tshock = 0;                                    // values already in it
    int numucs = 0;                                    // user coefficients (model_tables::cs)
    std::string_view caller = "ky";                    // "wq": the linear simulation program
    shock_file_state* shfile = nullptr;                // the Header Array shock file left open
};

// Reads the value part of statement st (st.word, st.valpos, st.startp) and
// sets st.ratepc and st.nextp (after the ";").
void read_shock_values(shock_statement& st, const value_source& src, std::string& errmes);

// The statement shown with its marker under statement position pos.
void show_statement(const input::zvcm_module& cm, int cmdnum, int pos, std::string& errmes);

// Stops the run with routine name "CMCHSH": errmes gets the message.
void shock_stop(std::string& errmes, std::string_view message, int kind);

// Closes (keeping it) the Header Array shock file left open, if any.
void close_shock_file(shock_file_state& shfile, std::string& errmes);

}  // namespace shocks
