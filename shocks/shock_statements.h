// cmchsh: the shock statements of the Command file turned into the shocks of
// the simulation. The statements are taken in family order (plain shock,
// final_level, change, percent_change; then the additional kinds; then the
// target kinds), whatever their order in the file. Each statement names a
// variable and some of its exogenous components, and gives their values
// (uniform, rate%, a list, a file or a coefficient: shock_values.h); the
// values are converted (levels_values.h) and merged into the shock list in
// global component order (shock_merge.h).
//
// It works on the run's lists: the condensed variables and the closure
// (memory::jwinc1 numcvc, cvcnam, cvcncp, cvcnin, cvcstn, cvctp, cvclvn,
// excmp; memory::jwinc5 exlst, texlst) and writes the shocked components as
// the closure's exogenous ones are held: a count per variable (jwinc1
// shcomp), a list of component numbers of the partly shocked variables
// (jwinc5 shlst, tshlst entries), and one value per shocked component
// (jwinc5 shock(1..tshock), capacity mmshk). Every error ends the run through
// error_stop with routine name "CMCHSH"; in a run that passes stops over,
// cmchsh returns with the message in errmes (closure::failed).
#pragma once

#include <string>
#include <string_view>

#include "input/command_file.h"
#include "input/component_syntax.h"

namespace shocks {

// The Header Array shock file that stays open from one statement to the next
// while statements name the same file; closed (kept) when cmchsh ends.
struct shock_file_state {
    int unit = 0;        // the shock-file unit (shkun)
    bool open = false;   // a Header Array shock file is open on it
    std::string shflol;  // its name as opened
};

// What cmchsh reads besides the run's lists.
struct cmchsh_args {
    std::string_view caller = "ky";   // "ky" this program, "jw" / "wq" the sibling programs
    const input::component_tables* tables = nullptr;  // sets, subsets, argument sets of the condensed variables
    input::zvcm_module* cm = nullptr;  // the stored Command file (the statements taken are marked)
    int shkun = 0;                    // unit for shock files
    int numucs = 0;                   // user coefficients (the first numucs of model_tables::cs)
    char autohomosimtodo = ' ';       // 'r' / 'n': automated homogeneity simulation
    bool autshk = true;               // shock the complementarity variable "$del_Comp" by 1
    bool sh0xok = false;              // a statement may name a variable with no exogenous component
    bool zero_shock_ok = false;       // closure-plus-zeros or policy-closure analysis run
};

// The arguments as the run holds them: the stored Command file input::zvcm,
// the Command-file options (startup::cmf_options: sh0xok, autshk,
// solnisclosurepluszeros, analysepolclosure) and input::kybas1_cmf's
// autohomosimtodo.
cmchsh_args current_cmchsh_args(std::string_view caller, const input::component_tables& tables, int shkun);

void cmchsh(const cmchsh_args& a, std::string& errmes);

}  // namespace shocks
