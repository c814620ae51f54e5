// Debug listings of the classic step solver's LHS and right-hand side, and
// the check that an LHS restored after an unsuccessful reuse of pivots equals
// the one saved before the attempt.
#pragma once

#include <string>

#include "classic/kysim_state.h"

namespace classic {

// With the LHS formed for factorisation: DEBG(101) stops the run, DEBG(170)
// lists colptr, eqcoef and eqrow.
void kysim_dump_lhs(kysim_call& c, std::string& errmes);

// DEBG(54): reads the old-LHS file behind the restored LHS (lhsnzpivot
// entries at positions 1..) and compares the two; errmes gets "E-OLH not
// reopened" when the file cannot be opened.
void kysim_check_restored_lhs(kysim_call& c, std::string& errmes);

// DEBG(206): lists the first column of cumcol before the solve.
void kysim_dump_rhs(const kysim_call& c);

// The old-LHS file of this run: a unique name in the run's scratch
// directory, the same for every call in the run.
std::string old_lhs_file_name();

}  // namespace classic
