/*
 * Clears both kept records together, so that no pivot marker or singularity flag carries over.
 */
#include "classic/kysim_state.h"

namespace classic {

void reset_classic_solver() {
    kysim_kept.reset();
    orsng.reset();
}

}  // namespace classic
