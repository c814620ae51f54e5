// What the closure routines share: the condensed variables a closure is chosen
// over, the closure being built (a letter per column and the exogenous and
// endogenous component lists), and the rule that a reported error ends the
// routine at once.
#pragma once

#include <span>
#include <string>

#include "base/reporters.h"
#include "input/component_statements.h"
#include "input/component_syntax.h"

namespace closure {

// A reported error leaves a text beginning "E" in errmes. Where a stop returns
// to its caller (a run that only analyses the closure passes every error over),
// each routine returns at once when it finds one, before it writes anything
// more: no half-built list is used and nothing is written outside an array.
using base::failed;

// The condensed variables in condensed order (the lists of module jwinc1).
struct closure_variables {
    int nvar = 0;
    std::span<const std::string> vname;   // names (cvcnam)
    std::span<const int> ncomp;           // components of each (cvcncp)
    std::span<const int> colbf;           // columns before each variable (colbfc)
    int ncol = 0;                         // columns of the condensed system (sum of ncomp)
    int nequat = 0;                       // equation rows of the condensed system
    bool levok = true;                    // levels names may stand for their variables
    std::span<const std::string> cvclvn;  // levels partner of each (blank: none)
};

// The closure being built. env holds one letter per column, 'x' exogenous, 'n'
// endogenous (other letters: not yet specified), column colbf(i)+k for
// component k of variable i; exog and endog count them per variable. The lists
// name the components of the variables that are partly exogenous (endogenous):
// a variable wholly of one kind has no entries. mmlist is the lists' capacity.
struct closure_state {
    std::span<char> env;
    std::span<int> exog;    // excmp
    std::span<int> endog;   // endcmp
    std::span<int> exlst;
    int& texlst;
    std::span<int> endlst;
    int& tndlst;
    int mmlist = 0;

    input::component_list_ref exogenous() { return {exog, texlst, exlst}; }
    input::component_list_ref endogenous() { return {endog, tndlst, endlst}; }
};

// The condensed variables and the closure as the run holds them (modules jwinc1
// and jwinc5; the arrays must have been created). colbfc is worked out from
// cvcncp.
closure_variables current_variables();
closure_state current_state();

}  // namespace closure
