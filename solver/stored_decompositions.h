// The default step solver's stored LU decompositions: the agreement of an old
// LU file with the run, the pivot work file written at the first step of a
// subinterval attempt and read back when that subinterval is redone, and the
// read of an old LU file's decomposition (with the one redo that enlarges the
// LHS store when the file's decomposition does not fit).
#pragma once

#include <string>

#include "solver/kysim_zv.h"

namespace solver {

// Stage run at every attempt of the first step of the simulation while an old
// LU file is open: the file must hold MA48 factors; the run's scaleq becomes
// what the file says (with a message when that changes it).
void kysim_old_lu_agreement(kysim_state& s, std::string& errmes);

// Writes the whole decomposition of the step to the pivot work file (after a
// successful factorisation at the first step of a subinterval attempt under
// automatic accuracy; nothing with DEBG(53) set).
void kysim_write_pwk(kysim_state& s, std::string& errmes);

// Reads back the decomposition the pivot work file holds, in place of forming
// and factorising the LHS (first step of a redone subinterval).
void kysim_read_pwk(kysim_state& s, std::string& errmes);

// Reads the decomposition of the old LU file. Returns true when the LHS store
// was enlarged for it and the step must be done again from its start (the
// right-hand sides and everything after them formed again).
bool kysim_read_old_lu(kysim_state& s, std::string& errmes);

}  // namespace solver
