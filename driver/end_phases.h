// What the update, the end of a subinterval and the end of the run share.
#pragma once

#include <cstdint>
#include <string>

#include "driver/run_phases.h"

namespace driver {

// Closes the data files of phase 'c' (after the reads and formulas of a
// pass), 'u' (after an update) or 'e' (at the end of a subinterval).
void close_data_files(char at, const pass_loops& p, std::string& errmes);

// The message of updated values out of range and the stop with
// "E-Updated value out of range" (user error).
[[noreturn]] void updated_value_out_of_range();

// The stop of a run that asks for the current values of the coefficients to
// be dumped at each step (not built yet).
[[noreturn]] void stop_dumps_not_built();

// The report, at the end of the run, of a shocked component of the solution
// that did not match its shock (multistep::shsolcheck1/2), and the stop with
// "E-Shock/Solution check problem" (program error) unless debug option 30
// suppresses it. Nothing when no check failed.
void shock_solution_report();

// An integer as the messages write it, and CPU seconds in the form F12.2.
std::string int_text(std::int32_t value);
std::string cpu_text(float seconds);

}  // namespace driver
