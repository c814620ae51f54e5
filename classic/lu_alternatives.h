// The LU alternatives test of the classic step solver (DEBG 177): at the
// first LU decomposition of the run the same LHS is factorised six times
// (MA48 on the LHS and its transpose, MA28 on both, MA48 with full Markowitz
// search on both), each pass timed and its smallest storage sizes recorded;
// the comparison is written and the run ends.
#pragma once

#include <string>

#include "classic/kysim_state.h"

namespace classic {

// Runs the six passes on the LHS as formed for this step (c.lhsnz entries in
// the LHS store, c.n rows), writes the comparison and ends the run normally;
// it returns only when a pass reports an error in errmes.
void testlualternatives(kysim_call& c, std::string& errmes);

}  // namespace classic
