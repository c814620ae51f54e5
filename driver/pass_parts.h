// What the loop phases of a pass (passes.cpp) and the solve and
// backsolve phases (step_solve.cpp) share: the refusals made before the
// first pass and the calls into the multi-step and results libraries.
#pragma once

#include <cstdint>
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

// A run that reuses an existing Equations file. The set and subset tables
// and the set elements taken from the SLC file of the run that wrote it
// (kyntb1, kyrtb1, kyrtb2), in the preliminary pass.
void set_tables_from_slc_file(std::string& errmes);

// After the preliminary pass: every coefficient allocated, the Equations
// file's counts checked against the condensed system (xmnrow rows, xmncol
// columns) and the LHS store allocated for its nonzeros.
void lhs_store_from_equations_file(std::int32_t xmnrow, std::int32_t xmncol, std::string& errmes);

// In pass 1: the pre-simulation coefficient values read from the SLC file,
// which is then closed and kept.
void coefficients_from_slc_file(const pass_loops& p, std::string& errmes);

}  // namespace driver
