// Tuning mode of the default step solver ("ZVLUOptimize = yes ;"): times the
// analysis and factorisation of the first step's LHS for a list of search
// depths and then of column-filter values, recommends settings and a start
// size of the LHS store, and ends the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "solver/kysim_zv.h"

namespace solver {

// A wall clock: counts and counts per second.
struct tuning_clock {
    std::function<std::int64_t()> count;
    std::int64_t rate = 1;
};

// The system's wall clock.
tuning_clock system_tuning_clock();

// Runs the trials on the LHS prepared in memory::kymnz (st.lhsnz entries,
// st.n rows) and ends the run through base::zvstop (exit 0). A kernel flag
// that stops the run stops it; where the stop is passed over (singular LHS),
// the routine returns with errmes set.
void kysim_tune(kysim_state& st, std::string& errmes);
void kysim_tune(kysim_state& st, const tuning_clock& clock, std::string& errmes);

}  // namespace solver
