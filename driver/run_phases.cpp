/*
 * Sends one phase value to the function that carries it out, and gives the driver its common way
 * of ending a run on an error. run_phase() makes a single step and hands back the phase that
 * follows, so the looping is left to its caller, while the state passes along in pass_loops. A
 * value with no function behind it goes to driver_program_error(), which, like stop_run(), ends in
 * end_run(). That routine works through the shared buffer zvmain1.errmes and closes the run's
 * files before it hands over to termination.
 */
#include "driver/run_phases.h"

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "driver/driver.h"
#include "startup/identity.h"

namespace driver {

// Empty until something is assigned, and calling an empty std::function throws
// std::bad_function_call, so test it before a call.
std::function<void(phase, const pass_loops&)> phase_observer;

// A new start overwrites the previous stamps, so one timer can serve pass after pass.
void timer::start(std::string& errmes) {
    base::zvcpu(cpu, errmes);
    base::zvielaps(year, day, seconds, errmes);
}

namespace {

// Ends the run: the message, stored whole in the driver's buffer, is the one
// the termination routine reports.
[[noreturn]] void end_run(std::string_view routine, std::string_view message, int kind) {
    // The message may be a view of the driver's buffer itself.
    const std::string text(message);
    // This must follow the copy above: blanking the buffer would also wipe a message that is a
    // view of it.
    zvmain1.errmes.assign(70, ' ');
    base::set_errmes(zvmain1.errmes, text);
    std::string errmes(base::trim_right(zvmain1.errmes));
    // The files are closed as after an error whatever the message looks like
    // (a stop passed over by a routine may hand on a text without "E").
    std::string closing = errmes;
    // Only the text for closing is altered: "W-x" becomes "E-W-x" and an empty text "E-", while
    // errmes is reported as it came. empty() is tested first because front() on an empty string is
    // undefined.
    if (closing.empty() || closing.front() != 'E') closing.insert(0, "E-");
    close_run_files_after_error(closing);
    base::error_stop(routine, errmes, kind);
    // Control must not come back from here, since returning from a [[noreturn]] function is
    // undefined behaviour.
    base::zvstop(errmes);
}

}  // namespace

[[noreturn]] void stop_run(std::string_view message, int kind) { end_run("ZAZUVI", message, kind); }

[[noreturn]] void driver_program_error(std::string_view message) { end_run("ZAZUVI", message, base::prog_err_id); }

// Meaningful only once open_output_files() has had the method decided, as set_up_run() resets this
// record first. Trailing blanks are ignored but case counts.
bool path_method_run() { return base::trim_right(run_set_up_data.ondf.ms.method) == "path"; }

std::string_view phase_name(phase at) {
    switch (at) {
        case phase::run_entry: return "run_entry";
        case phase::subinterval_head: return "subinterval_head";
        case phase::attempt_head: return "attempt_head";
        case phase::calculation_head: return "calculation_head";
        case phase::pass_head: return "pass_head";
        case phase::pass_reentry: return "pass_reentry";
        case phase::data_part: return "data_part";
        case phase::after_preliminary: return "after_preliminary";
        case phase::equations: return "equations";
        case phase::simulation_start: return "simulation_start";
        case phase::solve: return "solve";
        case phase::after_solve: return "after_solve";
        case phase::backsolve: return "backsolve";
        case phase::update: return "update";
        case phase::end_of_step: return "end_of_step";
        case phase::end_of_pass: return "end_of_pass";
        case phase::end_of_calculation: return "end_of_calculation";
        case phase::end_of_subinterval: return "end_of_subinterval";
        case phase::subinterval_decision: return "subinterval_decision";
        case phase::end_of_run: return "end_of_run";
        case phase::postsim_pass_end: return "postsim_pass_end";
        case phase::postsim_end: return "postsim_end";
        case phase::run_summaries: return "run_summaries";
        case phase::run_total_cpu: return "run_total_cpu";
        case phase::finished: return "finished";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

phase run_phase(phase at, pass_loops& p) {
    switch (at) {
        case phase::run_entry: return run_entry(p);
        case phase::subinterval_head: return subinterval_head(p);
        case phase::attempt_head: return attempt_head(p);
        case phase::calculation_head: return calculation_head(p);
        case phase::pass_head: return pass_head(p);
        case phase::pass_reentry: return pass_reentry(p);
        case phase::data_part: return data_part(p);
        case phase::after_preliminary: return after_preliminary(p);
        case phase::equations: return equations(p);
        case phase::simulation_start: return simulation_start(p);
        case phase::solve: return solve(p);
        case phase::after_solve: return after_solve(p);
        case phase::backsolve: return backsolve(p);
        case phase::update: return update(p);
        case phase::end_of_step: return end_of_step(p);
        case phase::end_of_pass: return end_of_pass(p);
        case phase::end_of_calculation: return end_of_calculation(p);
        case phase::end_of_subinterval: return end_of_subinterval(p);
        case phase::subinterval_decision: return subinterval_decision(p);
        case phase::end_of_run: return end_of_run(p);
        case phase::postsim_pass_end: return postsim_pass_end(p);
        case phase::postsim_end: return postsim_end(p);
        case phase::run_summaries: return run_summaries(p);
        case phase::run_total_cpu: return run_total_cpu(p);
        // No function stands behind this phase, so asking for it ends the run with "E-Unexpected
        // phase of the run: finished".
        case phase::finished: break;
    }
    driver_program_error("E-Unexpected phase of the run: " + std::string(phase_name(at)));
}

}  // namespace driver
