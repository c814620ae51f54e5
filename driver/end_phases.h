// What the update, the end of a subinterval and the end of the run share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "driver/run_phases.h"

namespace driver {

// Closes the data files of phase 'c' (after the reads and formulas of a
// pass), 'u' (after an update) or 'e' (at the end of a subinterval).
void close_data_files(char at, const pass_loops& p, std::string& errmes);

// The message of updated values out of range and the stop with
// "E-Updated value out of range" (user error).
[[noreturn]] void updated_value_out_of_range();

// The dump of one group of values ("cs", "uc", "vc") at the pass where the
// loops stand, to the dump file of debug option 248.
void dump_values(std::string_view csvctp, const pass_loops& p);

// The report, at the end of the run, of a shocked component of the solution
// that did not match its shock (multistep::shsolcheck1/2), and the stop with
// "E-Shock/Solution check problem" (program error) unless debug option 30
// suppresses it. Nothing when no check failed.
void shock_solution_report();

// The cumulative and subtotal solutions written to the Solution file (kycmst)
// after the LHS store is given back: with automatic accuracy after the last
// subinterval, otherwise at the last backsolve. routine names the place in
// the line about the released store ("KYJWEND1", "KYJWBS1"). The run then
// keeps its Solution file.
void write_cumulative_solutions(pass_loops& p, std::string_view routine);

// The accuracy of the subinterval's figures (kyface "endint") and, with
// three calculations, its shock check (kycshs "endint"), once the subinterval
// has been solved in a simulation.
void subinterval_accuracy_faces(pass_loops& p);

// The start of a step (a pass, or a Newton correction, which comes back to
// the data part without the pass head): the range-test and solve flags of
// the previous step cleared, the step timer started, and ctrthr, fstpas and
// the dispatch's step number set from the counters as they now stand.
void start_step(pass_loops& p);

// The servants of this attempt have ended: the master takes back the threads
// it shared with them.
void servants_ended(pass_loops& p);

// At the end of a step: the step just done was a Newton correction when
// newtan is 'n', and one correction fewer is left to do (none left is a
// program error, "E-Expect NEWTCA > 0"). True when another correction
// follows.
bool newton_correction_follows(char newtan, std::int32_t& newtca);

// The movement records of the convergence checks, read back from their work
// file for `use` and written out again after it, when they live there.
void with_movement_records(const std::function<void()>& use, std::string& errmes);

// The post-simulation levels values of the variables that have levels
// values (kyfnlv "post").
void final_levels_values();

// A line on the terminal, then a wait for the user's line (the pauses of
// debug option 142 in a master or servant run).
void pause_at_terminal(std::string_view line);

// A master that must stop for a servant's report resumes by redoing the
// subinterval ("8260"); any other resumption point is a program error. The
// stop is then taken.
void master_resumes_at(pass_loops& p);

// An integer as the messages write it, and CPU seconds in the form F12.2.
std::string int_text(std::int32_t value);
std::string cpu_text(float seconds);

}  // namespace driver
