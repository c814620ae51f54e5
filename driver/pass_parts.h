// What the loop phases of a pass (passes.cpp) and the solve and
// backsolve phases (step_solve.cpp) share: the refusals made before the
// first pass and the calls into the multi-step and results libraries.
#pragma once

#include <string>
#include <string_view>

#include "driver/run_phases.h"
#include "shocks/step_shocks.h"

namespace driver {

// The layout of the condensed system (kypreq): its columns and rows into
// memory::jwinc1's totcol and totrow.
void lay_out_condensed_system(std::string& errmes);

// Where the step stands, for the routines that form its shares of the shocks.
shocks::step_position shock_step_position(const pass_loops& p);

// The complementarity state those routines read.
shocks::complementarity_step shock_complementarity_step();

// Stops a run that asks for something not built yet (automated homogeneity
// checks, shared coefficient memory), before any pass.
void refuse_runs_not_built();

// The top of the Solution file (kyssim) with `action`.
void write_solution_file_top(std::string_view action, const pass_loops& p);

// The end-of-simulation solution copied into the model's variable arrays,
// for the post-simulation job (kyetsp).
void copy_end_of_simulation_solution();

// The shocked components of the calculation just ended checked (kycshs
// "endmstsl").
void check_shocks_of_calculation(const pass_loops& p);

// The list of variables with levels values and their count tlval (kylevc).
void list_levels_variables();

// The levels arrays allocated and the pre-simulation levels values filled
// (alllva, kyorlv).
void fill_levels_values();

// The levels values at the start of the subinterval kept for the accurate
// run of a complementarity simulation (prelvi).
void fill_subinterval_levels_values();

// The subtotal definitions gathered from the Command file (wquist) into the
// subtotal work file, their count checked against nsubto; reexamineall has
// every statement looked at again (a later gathering of the same run).
void gather_subtotals(bool reexamineall);

}  // namespace driver
