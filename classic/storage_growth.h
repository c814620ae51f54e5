// Growth of the LHS store on the classic path: when a factorisation (or an
// old LU file) needs more room than eqcoef/eqrow/eqcol have, the LHS is saved
// to the E2K work file, the arrays are allocated again larger, the LHS is
// read back and the step starts again from its top.
#pragma once

#include <string>

#include "classic/kysim_state.h"

namespace classic {

// Puts the c.lhnzor LHS values back at eqcoef(1..lhnzor) in the order the
// entries had before an MA48 analysis gave up for lack of room (INFO(1) =
// -3), so that the growth stage can save them; stops with "E-MMNZ,LHNZOR
// problem" when mmnz < 2 * lhnzor.
void kysim_restore_after_short_analysis(kysim_call& c, std::string& errmes);

// The growth stage: saves the LHS (MA48 layout when c.restorelhs48, the MA28
// copy when c.restorelhs28), reallocates the store to memory::nwnz's sizes,
// reads the LHS back, reports the redo and sets nwalnz. The caller then
// starts the step again from its restart point.
void kysim_grow_storage(kysim_call& c, std::string& errmes);

}  // namespace classic
