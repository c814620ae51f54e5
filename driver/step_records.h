// The two records the step solver (kyeqb) takes from the run driver: its
// arguments and what it reads of the pass. They are filled here, and only
// here, from the pass loops and the run's settings; what the step solver
// changes of its arguments goes back from here too.
#pragma once

#include "driver/run_phases.h"
#include "equations/organise.h"

namespace driver {

// The arguments and the pass record of one call of the step solver.
struct step_solver_records {
    equations::kyeqb_arguments arguments;
    equations::kyeqb_pass_state pass;
};

// The records for the pass the loops p stand at, with the run's options and
// settings. Reads p, the run's set-up and options, the Command-file options,
// the accuracy settings and the multi-step records (memory::jwinc5); changes
// nothing.
step_solver_records step_solver_records_for(const pass_loops& p);

// The arguments the step solver changes, back where the run keeps them: the
// Newton counter and the size of the previous step's shocks to the loops,
// the factorisation routine to the run options, scaling to the accuracy
// settings.
void take_back_step_solver_arguments(const equations::kyeqb_arguments& a, pass_loops& p);

}  // namespace driver
