// The run driver's side of a simulation of a model with complementarities:
// each subinterval is run twice, first as an approximate Euler run whose
// steps may be redone shorter so that states change gradually, then as an
// accurate run with the Command file's method and a closure fixed by the
// states found. These routines switch the loops between the two runs, keep
// the step lengths of the approximate run, and have the complementarities
// examined at the points of the run that need it.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/run_phases.h"

namespace driver {

// Start-up, once the solution-method statements are read: the Command
// file's method, calculations and automatic accuracy kept for the accurate
// runs, the complementarity tolerances, and the CPINFO limits checked when
// the SLC file will be written.
void complementarity_start_up();

// The attempt head of a subinterval: the approximate run starts (with its
// own method and closure), or, when it has just ended, the accurate run.
void complementarity_attempt(pass_loops& p);

// The start of a multi-step calculation of the approximate run: the normal
// step length (dn is the first pass number of the calculation).
void complementarity_calculation(pass_loops& p, std::int32_t dn);

// The head of each pass: the state-change flags of this and the previous
// step.
void complementarity_pass_flags(const pass_loops& p);

// The start of the data part: the approximate run's progress line, and the
// planned number of steps cut back when the run's length is used up.
void complementarity_progress(pass_loops& p);

// Pass 1 of calculation 1 (not the run's very first pass, unless it belongs
// to the accurate run): the submatrices needed are those of the condensed
// variables with an endogenous or a shocked component in the current lists.
void complementarity_needed_submatrices(pass_loops& p);

// The end of an approximate step's update: the states examined, and the
// step's length managed; true when the step must be redone (shorter, from
// the data at its start, going back to the backsolve).
bool complementarity_end_step(pass_loops& p);

// Whether the approximate run has reached its end with this step.
bool approximate_run_ended(const pass_loops& p);

// The end of a pass of the approximate run with variable step lengths:
// true when another pass follows (the whole length of the run is not used
// up yet).
bool complementarity_another_step(pass_loops& p);

// The start of the accurate run of the subinterval: its shocks and
// settings, its closure from the states; the same subinterval then starts
// again.
phase complementarity_accurate_run(pass_loops& p);

// After the accurate run of a subinterval and its final levels values: the
// states checked against the approximate run and the bounds.
void complementarity_end_of_subinterval(pass_loops& p);

// After the levels results of the whole simulation: the states over the
// simulation, the CPINFO headers and the SLC file closed.
void complementarity_end_of_simulation(pass_loops& p);

// The open flags of the two end-solution work files as they were when the
// files were opened (the run that carries no subtotals clears them).
void complementarity_end_solution_files(bool& pnsop, bool& ensop);

// A singular LHS in the approximate run: the states that led to it.
void complementarity_report_states(pass_loops& p);

}  // namespace driver
