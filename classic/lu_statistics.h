// What the classic step solver can tell about the block triangular form the
// kernels gave the LHS: the block diagnostics after the MA48 analysis
// (DEBG 102, 150, 110) and the report on the diagonal and off-diagonal blocks
// after the factorisation (DEBG 2). Both only write; iww is their scratch.
#pragma once

#include <string>

#include "classic/kysim_state.h"

namespace classic {

// After an MA48 analysis in this attempt (c.us48a): the block ends, the check
// of the diagonal entries and the listing of every block and pivot by name.
void kysim_block_diagnostics(kysim_call& c, std::string& errmes);

// After a factorisation: "[Information about diagonal and off-diagonal
// blocks.]" in its MA28 form (MA28A ran, c.us28a) or its MA48 form.
void kysim_lu_report(kysim_call& c, std::string& errmes);

}  // namespace classic
