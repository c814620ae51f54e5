// The closure statements of the Command file: "exogenous ... ;",
// "endogenous ... ;", "rest exogenous|endogenous ;" and "swap ... ;", applied
// one at a time in the order in which they stand in the Command file.
#pragma once

#include <string>

#include "closure/closure_types.h"
#include "input/command_file.h"
#include "input/component_syntax.h"

namespace closure {

// Builds the closure from the statements of cm, taking each statement it
// applies. Fresh mode (hvclos false): every letter of state.env is unspecified
// and every count 0 on entry, and the statements must specify every column.
// Modify mode (hvclos true): state.exog/exlst hold a closure taken from a file;
// "rest" statements are left untaken, and a component may be given the status
// it has. ssinav: set, subset and argument information is available (elements
// with arguments need it). On return every letter is 'x' or 'n', the counts
// and both lists are rebuilt, and "(Finished specifying closure.)" is printed;
// errors stop the run (where a stop returns, errmes begins "E" and nothing
// more is written).
void enincf(bool hvclos, const closure_variables& vars, closure_state& state, bool ssinav,
            const input::component_tables& tables, input::zvcm_module& cm, std::string& errmes);

}  // namespace closure
