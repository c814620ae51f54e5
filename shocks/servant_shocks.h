// A servant's closure and shocks: instead of reading the closure and shock
// statements itself, a servant takes them from the closure-and-shock file
// that its master prepared in the servant's work directory (attached to the
// servant's shock-work-file unit): the exogenous, endogenous and shocked
// component lists, the shock values and the pivoting threshold U that the
// master's sparse LU routines use.
#pragma once

#include <string>

namespace shocks {

// Reads the lists "OREX", "ORND", "SHCK" into the closure and shock lists of
// modules jwinc1 and jwinc5 (counts checked against the variables' sizes and
// the lists' capacity), sets tshock to the number of shocked components,
// reads the shock values after "SHOC" (as many as tshock, within mmshk) and
// returns the value after "UVAL" in uma28. A file that does not hold this is
// refused as a user error naming the file.
void kyresl(int swkun, float& uma28, std::string& errmes);

}  // namespace shocks
