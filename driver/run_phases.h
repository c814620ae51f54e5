// The run driver's passes as one state machine: every stretch of the
// subinterval, multi-step and pass loops is a phase, and run_passes() goes
// from phase to phase until the run ends. Each phase function does its
// stretch and returns the phase that comes next; stops still end the run
// through the termination routine.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/output.h"
#include "memory/sizing_reports.h"
#include "model/formula_groups.h"
#include "multistep/mslave.h"

namespace driver {

enum class phase {
    // The loops' heads.
    run_entry,           // before the first subinterval
    subinterval_head,    // a new subinterval (also the post-simulation job's)
    attempt_head,        // an attempt at the subinterval (a redone one too)
    calculation_head,    // the next multi-step calculation, or the end of the subinterval
    pass_head,           // a pass: the counters it resets once
    pass_reentry,        // a pass: the rest of its head (the extra pass re-enters here)
    // A pass.
    data_part,           // reads, formulas, the closure, shocks, the range test
    after_preliminary,   // the sizes and allocations after the preliminary pass
    equations,           // the LHS store and the model's equation groups
    simulation_start,    // the simulation phase before the solve
    solve,               // the step solved (kyeqb)
    after_solve,         // what follows the solve, up to the backsolve
    backsolve,           // the result turns: full solution, backsolve, combination
    update,              // the update groups of the step
    end_of_step,         // work files, CPU lines and the range decision of a step
    end_of_pass,         // another pass, the extra pass, or the end of the calculation
    end_of_calculation,  // the shock check and the CPU lines of a calculation
    // The end of a subinterval.
    end_of_subinterval,    // the updated data extrapolated, the end-of-subinterval checks
    subinterval_decision,  // accept or redo the subinterval; another one or the end of the run
    // The end of the run.
    end_of_run,          // the cumulative results, then the post-simulation job
    postsim_pass_end,    // where a pass of the post-simulation job goes after its data part
    postsim_end,         // the post-simulation job finished
    run_summaries,       // the summaries of the run (the results of the whole simulation)
    run_total_cpu,       // the total CPU and the last reports, then the end
    finished,
};

// The phase's name, for traces and messages.
std::string_view phase_name(phase at);

// A timer: CPU seconds and the elapsed-time stamp at its start.
struct timer {
    float cpu = 0.0F;
    int year = 0, day = 0, seconds = 0;
    void start(std::string& errmes);
};

// Where the loops stand, and what the phases hand on to each other.
struct pass_loops {
    // (Loop heads, data part and solve.) Newton corrections as kynewt chose
    // them at the pass head: the pass takes the usual shocks (dostep); 'u'
    // the usual shocks, 'c' the usual shocks and a correction, 'n' a
    // correction step only (newtan); the corrections still to do (newtca).
    bool dostep = true;
    char newtan = 'u';
    std::int32_t newtca = 0;
    // The Newton error terms of the equations are worked out in this pass.
    bool calcnewterr = false;
    // The entries of the first step kept on the equations work file for a
    // redo of the subinterval (the step solver reuses them).
    std::int32_t strhnz = 0;
    // The keep choice for the first step's entries made when the subinterval
    // began (strhs is cleared in the later passes; a redo reads this one).
    bool strhs_at_subinterval = false;

    std::int32_t ksint = 0, ksinta = 0, nsint = 1;
    std::int32_t kmstsl = 0, nmstps = 1;
    std::int32_t npass = 1, npassa = 1, nstep = 0;
    std::int32_t kstep = 0, kstepa = 0;
    // (Loops, pass and solve phases.) The statement flags need not be
    // worked out again in later passes.
    bool flags_settled = false;
    double sidone = 0.0, silen = 1.0, sitot = 1.0;
    bool ctrthr = false;
    bool calc1 = false;
    // The one record handed to every formula group; its range flag (ovok) is
    // set once before the first subinterval and cleared by a failed range
    // test; contsi (go on with the subinterval) lives in it too.
    model::formula_group_context ctx;
    // The sizes worked out after the preliminary pass.
    memory::equation_system_sizes sizes;
    memory::simulation_totals totals;
    // (Update.) The values of two passes back that the midpoint and Gragg
    // updates read from the Data Work file, kept from one update to the next
    // (model::update_group_context::saved_values).
    std::vector<float> update_saved_values;
    // The closure block has run in this run.
    bool szendn = false;
    // The shock point of the first pass needs no extra data action before
    // it (kylssw), and the shocks have been processed.
    bool shock_noxssw = false;
    bool shdone = false;
    // The closure and shock points of the first pass (kylssw): the kind and
    // statement-group number of the extra data action after which they come.
    std::string closure_actp = "1 ", shock_actp = "1 ";
    std::int32_t closure_acno = 0, shock_acno = 0;
    // The extra data action done last in this pass: "1 " and 0 before the
    // first, "??" and -4 while one is being read.
    std::string lsactp = "1 ";
    std::int32_t lsacno = 0;
    // Kept by the step solver from pass to pass: its count of Newton
    // corrections and the size of the previous step's shocks.
    std::int32_t newtcn = 0;
    float prevas = 0.0F;

    // The calculations of the subinterval: extrapolation from several, the
    // closing calculation after them (isextp), the pass read by the data part
    // when it need not carry out the statements again (docbc).
    bool extrap = false;
    bool isextp = false;
    bool docbc = true;
    // The extra pass that gets updated coefficient values from the solution
    // (debug option 161) is under way in this calculation.
    bool udcpas = false;
    // The subinterval goes on (ctx.contsi), its updated values are in range
    // (rtsiok), its complementarity states held (cpsiok).
    bool rtsiok = true;
    bool cpsiok = true;
    // Right-hand sides kept from the first step (strhs) and the step solver's
    // redo switches.
    bool strhs = false;
    bool rustp1 = false;
    bool rhonew = false;
    // This attempt redoes the subinterval (automatic accuracy found the
    // previous one not accurate enough).
    bool redoing = false;
    // The LHS was structurally singular and equations were modified.
    bool orsing = false;
    // The multi-step loop ended normally (not left by a failed range test).
    bool loop_ended_normally = true;
    // The statement echo of the pass, kept while the result turns change it.
    bool saved_echo1 = false;
    // The LHS capacities before the solve, given back after it (shared memory).
    std::optional<std::array<std::int32_t, 2>> shared_capacities;
    // The coefficient values are on the Update Work file and their memory is
    // given back while the step is solved (shared coefficient memory).
    bool coefficients_away = false;
    // Warnings about equations not well satisfied, at the start of the
    // attempt, and those of accepted subintervals.
    std::int32_t nwens_at_attempt = 0;
    std::int32_t nwensalloksubint = 0;
    // A master run: a servant has reported a stop (mastermuststop), why
    // ("fatal" or "outrange") and where the master resumes ("8260": the
    // subinterval redone); the servants of this attempt have been started
    // and their outputs are still to be read.
    bool mastermuststop = false;
    std::string stopreason = std::string(70, ' ');
    std::string masterjumpsto = std::string(10, ' ');
    bool servants_started = false;
    // The master's thread count before it shared the threads with the
    // servants it started (0: not shared).
    std::int32_t threads_before_servants = 0;
    // Elapsed times of master and servants are reported.
    bool repmastservelapsed = true;
    // A servant was told to stop by its master, or met an updated value out
    // of range: it ends without its calculation's output.
    bool servant_stopped = false;
    // The LHS entries of the first step (the step solver's count, kept for
    // the servants' pivot reuse), and what a servant read of its job.
    std::int32_t lhsnz1 = 0;
    multistep::servant_job_info servant_job;
    // The post-simulation job: arrived at the end of the run the second time;
    // what it changes and gives back.
    bool postsim_second_arrival = false;
    std::int32_t saved_nmstsl = 0;
    bool saved_autacc = false;
    bool rnwtpasend = false;

    // Timers: reads and formulas, subinterval, calculation, pass (a step),
    // simulation phase, backsolve, update.
    timer formulas, subinterval, calculation, step, simulation, backsolve, update;
    // CPU at the start of the backsolve's last result turn.
    float backsolve_last_turn_cpu = 0.0F;

    // (Update, end of step, subinterval and run.) The command line's test
    // switches that give up a subinterval after an update or after the
    // extrapolated updates fire once in a run.
    bool csiflud_fired = false;
    bool csifludexsi_fired = false;

    // (End of a step, subinterval and run.) The accuracy decision of the
    // subinterval: accepted (accok), and the run to stop because it cannot be
    // made accurate enough (accstp).
    bool accok = true;
    bool accstp = false;
    // The command line's forced failures of automatic accuracy fire once in
    // a run: subinterval number n, and what would be the last subinterval.
    bool autaccfailsidone = false;
    bool autaccfaillastsidone = false;
    // The accuracy counts of the updated data of the subinterval (kyextdat):
    // values per convergence code (dsum) and per number of agreeing figures
    // (dnpfig, indices 0 to 20).
    std::array<std::int32_t, 18> dsum{};
    std::array<std::int32_t, 21> dnpfig{};
    // The accuracy counts of the cumulative result of the subinterval
    // (kypext): components per convergence code (vsum) and per number of
    // levels figures (vnpfig, indices 0 to 20).
    std::array<std::int32_t, 18> vsum{};
    std::array<std::int32_t, 21> vnpfig{};
};

// One phase of the run: does its stretch and returns the next phase.
phase run_phase(phase at, pass_loops& p);

// Called by run_passes() before each phase with the loops as they stand
// (empty in a run; tests set it to record the phases or to stop a run at a
// phase by throwing).
extern std::function<void(phase, const pass_loops&)> phase_observer;

// Walks the phases from the run's entry until a phase ends the run (every
// end throws). run_passes() walks them for the run; tests may walk them
// directly.
[[noreturn]] void walk_phases(pass_loops& p);

// The phases of the loop heads, the pass and the solve (passes.cpp,
// step_solve.cpp).
phase run_entry(pass_loops& p);
phase subinterval_head(pass_loops& p);
phase attempt_head(pass_loops& p);
phase calculation_head(pass_loops& p);
phase pass_head(pass_loops& p);
phase pass_reentry(pass_loops& p);
phase data_part(pass_loops& p);
phase after_preliminary(pass_loops& p);
phase equations(pass_loops& p);
phase simulation_start(pass_loops& p);
phase solve(pass_loops& p);
phase after_solve(pass_loops& p);
phase backsolve(pass_loops& p);
phase end_of_pass(pass_loops& p);
phase end_of_calculation(pass_loops& p);

// The update and the end of a step (step_end.cpp), of a subinterval
// (subinterval_end.cpp) and of the run with its post-simulation job
// (run_end.cpp).
phase update(pass_loops& p);
phase end_of_step(pass_loops& p);
phase end_of_subinterval(pass_loops& p);
phase subinterval_decision(pass_loops& p);
phase end_of_run(pass_loops& p);
phase postsim_pass_end(pass_loops& p);
phase postsim_end(pass_loops& p);
phase run_summaries(pass_loops& p);
phase run_total_cpu(pass_loops& p);

// The writes of coefficient values in a pass (SLC, CVL, UDC, AVC files),
// called by the data part once its range test is passed.
void write_coefficient_values(pass_loops& p);

// The averages of the complete SLC and UDC files written to the AVC file,
// which they complete, when the run writes one that is still open.
void write_average_values(std::string& errmes);

// A line on the terminal and the LOG file.
using base::say;

// Ends the run with message (beginning "E") of error kind `kind`, after
// closing the run's files as at the end of a run after an error, so that no
// result is left looking complete and the work files are removed.
[[noreturn]] void stop_run(std::string_view message, int kind);

// A run-time check of the driver that failed: a program error of the run
// driver ("ZAZUVI"), files closed as by stop_run.
[[noreturn]] void driver_program_error(std::string_view message);

// The run solves by the path method (offered under debug option 130).
bool path_method_run();

}  // namespace driver
