// The solve of a step and the backsolve: the memory handed back around the
// solve, the top of the Solution file at the first step, the step solver
// (kyeqb) and what the driver does with its outcome, the closing pass's
// extrapolated results and the final write of the Solution file, and the
// result turns (subtotals first, the total last) that build the step's full
// solution, compute the backsolved variables and add the step into the
// multi-step and subtotal solutions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/action_times.h"
#include "base/cell_blocks.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/registry.h"
#include "base/run_state.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "classic/kysim_state.h"
#include "closure/closure.h"
#include "data/work_files.h"
#include "complementarity/run_pair_state.h"
#include "driver/complementarity_runs.h"
#include "driver/driver.h"
#include "driver/end_phases.h"
#include "driver/pass_parts.h"
#include "driver/step_records.h"
#include "equations/layout.h"
#include "equations/organise.h"
#include "files/closers.h"
#include "files/file_services.h"
#include "files/program_files.h"
#include "headers/classic_headers.h"
#include "lu/wqiflg.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/sizing_reports.h"
#include "memory/solution_arrays.h"
#include "memory/solution_work_files.h"
#include "memory/variable_lists.h"
#include "platform/platform.h"
#include "model/all_coefficients.h"
#include "model/backsolve_groups.h"
#include "model/model_procedures.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "multistep/combine.h"
#include "multistep/extrapolate.h"
#include "multistep/simulation_levels.h"
#include "multistep/mslave.h"
#include "multistep/shock_check.h"
#include "multistep/step_solution.h"
#include "multistep/xac_file.h"
#include "results/cumulative_solutions.h"
#include "results/levels_results.h"
#include "results/results_state.h"
#include "results/simulation_start.h"
#include "run_files/data_files.h"
#include "run_files/run_file_opening.h"
#include "run_files/pass_state.h"
#include "run_files/solution_method.h"
#include "shocks/shock_work_file.h"
#include "shocks/step_shocks.h"
#include "shocks/subtotals.h"
#include "startup/command_file_options.h"

namespace driver {

namespace {

std::string seconds_text(float t) { return base::s2c(base::str_from_re(t, "F12.2")); }

// The closing calculation after an extrapolation, or the closing pass of a
// one-calculation run: neither solves a step.
bool closing_extrapolation(const pass_loops& p) { return p.isextp; }
bool closing_pass_of_one_calculation(const pass_loops& p) { return memory::jwinc5.nmstsl == 1 && p.kmstsl == 2; }
bool post_simulation_pass() {
    const auto& ps = run_files::psimmod1;
    return ps.postsimjob && (ps.postsimpass1 || ps.postsimpass2 || ps.postsimpass3);
}

// The Solution-file letter of the run: which individual solutions it keeps.
char solution_letter() { return startup::cmf_options.tssl; }

// The step solved by kyeqb, with the pass's position and the run's
// options. The arguments the step solver changes (scaling, the
// factorisation routine, the Newton counter and the size of the previous
// step's shocks) come back to the run and the loops.
void call_kyeqb(pass_loops& p) {
    auto [arguments, pass] = step_solver_records_for(p);
    {
        // Only the step solver's singular-LHS stops return inside
        // this context; kyeqb lifts it while it organises.
        const base::ErrorContext singular_lhs("kyjweqb1_sing");
        equations::kyeqb(arguments, pass, zvmain1.errmes);
    }
    take_back_step_solver_arguments(arguments, p);
}

// The coefficient values of a pass that ran no reads and formulas,
// read back: from the SLC file in subinterval 1, from the Interval Work file
// later.
void read_back_coefficients(const pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& names = run_set_up_data.ondf.names;
    if (p.ksint == 1) {
        auto& o = run_files::opened_run_files;
        data::kyrwcv("r", "b", o.slcun, names.slcfil, p.ksint, p.kmstsl, o.slcop, false, errmes);
    } else {
        data::kyrwcv("r", "b", files::kyun1.iwkun, names.iwkfil, p.ksint, p.kmstsl, files::kylg1.iwkop, false,
                     errmes);
    }
}

// The backsolve of one result turn and the step added into the
// multi-step and subtotal solutions.
void backsolve_turn(pass_loops& p, std::int32_t ksubto, bool first_turn) {
    std::string& errmes = zvmain1.errmes;
    auto& j5 = memory::jwinc5;
    auto& jw = memory::jwinc1;
    if (first_turn && !p.docbc) read_back_coefficients(p);
    std::string tempch(4, ' ');
    headers::posfil(files::kyun1.axsun, "BBSL", tempch, errmes);
    model::backsolve_group_context bs;
    bs.axtun = files::kyun1.axtun;
    model::registered_model_procedures().run_backsolve_group(bs, errmes);
    const auto& vc = model_tables::vc;
    // The step's full solution, backsolved variables included, packed from
    // the model's variable arrays for the combination below.
    equations::kycmpv(vc.numvc, std::span<const char>(vc.vcstat.values()), j5.mbncol,
                      std::span<const float>(j5.endsol.values()), j5.mbncol, std::span<float>(j5.fulsol.values()),
                      jw.echo1, errmes);
    if (run_files::accuracy.autac0 || p.nsint > 1) {
        // The movement arrays, from their work file when they live there.
        const bool on_file = memory::kymemwf.usemvwk;
        if (on_file) {
            if (run_files::kyrun1.fstpas) {
                int total = 0;
                base::inttot(jw.numbvc, std::span<const int>(jw.bvcncp.values()), total, errmes);
                j5.tnummv = total;
            }
            // (Nothing is on the file before the first pass of the run.)
            memory::kyarmv(!run_files::kyrun1.fstpas, errmes);
        }
        multistep::kysmv(p.silen, p.nstep, p.kstep, p.kmstsl, p.ksint, errmes);
        if (on_file) memory::kywdmv(errmes);
    }
    multistep::combine_step at;
    at.kmstsl = p.kmstsl;
    at.kstep = p.kstep;
    at.kstepa = p.kstepa;
    at.nstep = p.nstep;
    at.ksubto = ksubto;
    multistep::kycbsl(at, complementarity::cp.cprdos, run_opts.scpvoc, errmes);
    if (!errmes.empty() && errmes.front() == 'E') stop_run(base::trim_right(errmes), base::prog_err_id);
    if (files::kylg1.slxop && base::kydebg.on(1)) {
        multistep::kyesl(files::kyun1.slxun, p.kstepa, p.npassa, ksubto, p.kmstsl, p.ksint, errmes);
        files::kylg1.kpslx = true;
    }
}

// OMP_NUM_THREADS set to a count while servants are launched, so that they
// start with it, and put back as it was afterwards. A value too long to read
// is left alone.
class servants_thread_count {
public:
    explicit servants_thread_count(int threads) {
        std::int32_t length = 0;
        platform::zvgetenvwin32("OMP_NUM_THREADS", given_, length, readable_);
        if (!readable_) return;
        given_ = given_ == " " ? std::string() : given_.substr(0, static_cast<std::size_t>(std::max(length, 0)));
        platform::set_environment_variable("OMP_NUM_THREADS", std::to_string(threads));
    }
    servants_thread_count(const servants_thread_count&) = delete;
    servants_thread_count& operator=(const servants_thread_count&) = delete;
    ~servants_thread_count() {
        if (!readable_) return;
        if (given_.empty()) {
            platform::unset_environment_variable("OMP_NUM_THREADS");
        } else {
            platform::set_environment_variable("OMP_NUM_THREADS", given_);
        }
    }

private:
    std::string given_;
    bool readable_ = false;
};

// A master starts its servants at the first step of calculation 1 of
// every attempt, once that step is solved: their work directories emptied,
// their inputs written, then each one launched.
void start_servants(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    auto& ms = multistep::mslave;
    const auto& s = run_set_up_data;
    const auto& un = files::kyun1;
    const auto& lg = files::kylg1;
    const auto& o = run_files::opened_run_files;
    for (std::size_t k = 1; k <= 3; ++k) {
        if (ms.dokmstslbyslave[k]) files::zvdfld(ms.slaveworkdir[k], errmes);
    }
    multistep::kywfsl_args a;
    a.caller = "ky";
    a.cmffil = base::zvbas1_variables.cmdfil;
    a.swkun = un.swkun;
    a.sbtun = un.sbtun;
    a.slcun = o.slcun;
    a.iwkun = un.iwkun;
    a.ensun = un.ensun;
    a.pnsun = un.pnsun;
    a.pwkun = un.pwkun;
    a.axsun = un.axsun;
    a.axtun = un.axtun;
    a.sbtop = lg.sbtop;
    a.slcop = o.slcop;
    a.iwkop = lg.iwkop;
    a.ensop = lg.ensop;
    a.pnsop = lg.pnsop;
    a.slcfil = s.ondf.names.slcfil;
    a.axsfil = base::kybas1.axsfil;
    a.axtfil = base::kybas1.axtfil;
    if (lg.sbtop) a.sbtfil = shocks::subtotal_file_name(base::trim_right(s.ondf.names.slnfil), errmes);
    a.pwkfil = s.ondf.names.pwkfil;
    a.iwkfil = s.ondf.names.iwkfil;
    a.ensfil = s.ondf.names.ensfil;
    a.pnsfil = s.ondf.names.pnsfil;
    a.ksint = p.ksint;
    a.ksinta = p.ksinta;
    a.sidone = p.sidone;
    a.silen = p.silen;
    a.sitot = p.sitot;
    a.uma28 = closure::kypf1.uma28;
    a.use48 = run_opts.use48;
    a.rupiv = run_opts.rupiv;
    a.lhsnz1 = p.lhsnz1;
    const auto& store = memory::kymnz;
    a.mmnz = store.mmnz;
    a.mmnz1 = store.mmnz1;
    a.mmnz2 = store.mmnz2;
    a.cpdoac = complementarity::cp.cpdoac;
    a.dopostsimpass1 = run_files::psimmod1.dopostsimpass1;
    multistep::kywfsl(a, errmes);
    p.mastermuststop = false;
    p.stopreason.assign(70, ' ');
    p.masterjumpsto.assign(10, ' ');
    const std::int32_t visibility = base::kydebg.on(179) ? 3 : 7;
    const auto& cl = cmdline_settings;
    // The master and its servants work side by side on the same cores, so
    // each takes an equal share of the run's threads: together they keep
    // one thread on each core, where a full count each would leave threads
    // of every process waiting for cores that the others' threads hold. The
    // results do not depend on the number of threads.
    int servants = 0;
    for (std::size_t k = 1; k <= 3; ++k) servants += ms.dokmstslbyslave[k] ? 1 : 0;
    if (p.threads_before_servants == 0) p.threads_before_servants = base::cell_block_threads();
    const int share = std::max(1, p.threads_before_servants / (servants + 1));
    base::set_cell_block_threads(share);
    {
        const servants_thread_count servants_threads(share);
        for (std::int32_t k = 1; k <= 3; ++k) {
            if (!ms.dokmstslbyslave[static_cast<std::size_t>(k)]) continue;
            multistep::kystsl(k, visibility, cl.automaticaccuracysetcommandline, cl.ludectransposesetcommandline,
                              errmes);
            ms.doingkmstslbyslave[static_cast<std::size_t>(k)] = true;
        }
    }
    p.servants_started = true;
}

// A servant's first step: the rest of its job information with the
// master's solution of the step, this step's shares of the shocks of its
// calculation, and the size of the step's results for the next step's checks.
void servant_first_step(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& jw = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    multistep::servant_job_info& info = p.servant_job;
    multistep::kyrjsl("rest", jw.totrow, info, errmes);
    multistep::mslave.thisslaveksint = info.ksinttodo;
    multistep::mslave.thisslaveksinta = info.ksintatouse;
    p.sidone = info.sidone;
    p.silen = info.silen;
    p.sitot = info.sitot;
    p.lhsnz1 = info.lhsnz1;
    run_opts.use48 = info.use48;
    complementarity::cp.cpdoac = info.mastercpdoac;
    // The totals of the shocks, then this step's share of them.
    const int swkun = files::kyun1.swkun;
    files::zvrew(swkun, errmes);
    int n = 0;
    const std::span<float> shock(j5.shock.values());
    shocks::read_swk_shocks(swkun, complementarity::cp.cpdoac ? "SHCI" : "SHOC", shock, "MMSHK", n, errmes);
    j5.tshock = n;
    const shocks::step_position pos = shock_step_position(p);
    const shocks::complementarity_step cp = shock_complementarity_step();
    shocks::kypshk(pos, cp, shocks::shocked_of(jw), j5.tshock, shock, base::kydebg, errmes);
    double sum = 0.0;
    for (std::int32_t i = 1; i <= jw.totrow; ++i) sum += static_cast<double>(std::fabs(j5.cumcol(i, 1)));
    p.prevas = static_cast<float>(sum);
}

}  // namespace

void servants_ended(pass_loops& p) {
    p.servants_started = false;
    if (p.threads_before_servants > 0) base::set_cell_block_threads(p.threads_before_servants);
    p.threads_before_servants = 0;
}

void write_solution_file_top(std::string_view action, const pass_loops& p) {
    // What the Solution file records of the model and of the solution method
    // the run started with (the verbal description from a Command file
    // describes that method).
    const auto& s = run_set_up_data;
    const auto& ms = s.ondf.ms;
    auto& in = results::simulation_inputs;
    in.model = s.ondf.names.model;
    in.vers = s.ondf.names.vers;
    in.modid = s.ondf.names.modid;
    // (The approximate run of a complementarity simulation has a method of
    // its own: the Command file's is the one kept.)
    const auto& runs = complementarity::cp;
    in.meth0 = std::string(base::trim_right(runs.meth0));
    in.nmsts0 = ms.nmstsl;
    in.mstsl0.assign(ms.mstsl.begin(), ms.mstsl.begin() + std::clamp(ms.nmstsl, 1, static_cast<int>(ms.mstsl.size())));
    in.autac0 = run_files::step_automatic_accuracy(run_set_up_data.does.pgdocp);
    in.nsint = p.nsint;
    results::kyssim(action, memory::jwinc1.fmrhsc, solution_letter(), p.npassa, run_files::accuracy.autacc,
                    zvmain1.errmes, {runs.cpdoac, runs.cpdoap, runs.cprdos});
}

void copy_end_of_simulation_solution() {
    const auto& vc = model_tables::vc;
    auto& j5 = memory::jwinc5;
    multistep::kyetsp(vc.mmnvc, vc.numvc, std::span<const char>(vc.vcstat.values()),
                      std::span<const std::int32_t>(vc.vcwkst.values()), j5.mbncol,
                      std::span<const float>(j5.endsol.values()), zvmain1.errmes);
}

void check_shocks_of_calculation(const pass_loops& p) {
    const auto& s = run_set_up_data;
    multistep::kycshs("endmstsl", files::kyun1.swkun, p.kmstsl, p.ksint, s.pgdocpsim, p.sidone,
                      p.silen, zvmain1.errmes);
}

void list_levels_variables() {
    const auto& vc = model_tables::vc;
    auto& jw = memory::jwinc1;
    multistep::kylevc(vc.mmnvc, vc.numvc, std::span<const char>(vc.vcstat.values()),
                      std::span<const std::int32_t>(vc.ncp.values()), std::span<const std::int32_t>(vc.vclev.values()),
                      jw.mmnbvc, jw.numbvc, std::span<char>(jw.vclvc1.values()), memory::jwinc5.tlval,
                      zvmain1.errmes);
}

void fill_levels_values() {
    auto& j5 = memory::jwinc5;
    // The accurate run of a complementarity simulation keeps the arrays of
    // its approximate run (and the copy taken at its start).
    if (!complementarity::cp.cpdoac) memory::alllva(std::max(1, j5.tlval), true, zvmain1.errmes);
    results::kyorlv(false, j5.mbncol, j5.dlevres, std::span<float>(j5.levres.values()), j5.mmlval,
                    std::span<float>(j5.prelev.values()), zvmain1.errmes);
}

void fill_subinterval_levels_values() {
    auto& j5 = memory::jwinc5;
    results::kyorlv(true, j5.mbncol, j5.dlevres, std::span<float>(j5.levres.values()), j5.mmlval,
                    std::span<float>(j5.prelvi.values()), zvmain1.errmes);
}


namespace {

// The coefficients allocated again and their values read back from the
// Update Work file, which is then deleted.
void bring_coefficients_back(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    model::kyalanpc(errmes);
    data::kyrwcv("r", "u", files::kyun1.uwun, s.ondf.names.uwfil, p.ksint, p.kmstsl, files::kylg1.uwkop, false,
                 errmes);
    p.coefficients_away = false;
}

}  // namespace

// The start of the simulation phase.
phase simulation_start(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    const auto& mw = memory::kymemwf;
    // The simulation's timer.
    p.simulation.start(errmes);
    // Memory given back before the solve, in an ordinary pass: the
    // coefficients' values go to the Update Work file (they come back after
    // the solve), or, in a run that saves an Equations file and does
    // not simulate, they are not needed again.
    p.shared_capacities.reset();
    const bool ordinary = !closing_extrapolation(p) && !closing_pass_of_one_calculation(p) && !post_simulation_pass();
    if (ordinary) {
        if (mw.csshm && s.does.pgdsim) {
            data::kyrwcv("w", "u", files::kyun1.uwun, s.ondf.names.uwfil, p.ksint, p.kmstsl, files::kylg1.uwkop,
                         false, errmes);
            model::kydaac(errmes);
            p.coefficients_away = true;
        } else if (mw.nzshm && s.does.svef) {
            model::kydaac(errmes);
        }
    }
    if (ordinary && mw.nzshm) {
        p.shared_capacities = std::array<std::int32_t, 2>{memory::kymnz.mmnz, memory::kymnz.mmnz1};
    }
    // The top of the Solution file at the first step of the run. A
    // closure analysis ends its run inside kyssim. A run that gives up its
    // simulation ends here with no results, through the last reports of the
    // run, which close its files. A run of the path method ends there too:
    // this program takes no steps of that method and writes no results for
    // it, but keeps the Solution file with its top.
    if (s.does.pgdsim && p.ksinta == 1 && p.kstepa == 1 && p.kmstsl == 1 && memory::nwnz.nmnzal == 1) {
        write_solution_file_top(run_files::psimmod1.dopostsim ? "notstss" : "all", p);
        if (s.abtsim) return phase::run_total_cpu;
        if (path_method_run()) {
            files::kylg1.kpsln = true;
            // The updated data files were created to prove they can be
            // written; no update will fill them, so they do not stay behind
            // looking like results.
            run_files::remove_unwritten_data_files(false);
            return phase::run_total_cpu;
        }
    }
    // The closing calculations solve no step.
    if (closing_extrapolation(p) || closing_pass_of_one_calculation(p)) return phase::after_solve;
    return phase::solve;
}

// The solve, then what its outcome decides: a one-step run after a
// structurally singular LHS, the end of a failed run or a redo, the end of a
// pass that computes the Newton error, the multi-step solutions written back.
phase solve(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    // A servant's first step was solved by its master.
    if (multistep::mslave.isslave && p.kstepa == 1) {
        servant_first_step(p);
        return phase::after_solve;
    }
    // The multi-step solutions in memory (from their work file when they
    // live there).
    std::int32_t ntoread = 0;
    const std::int32_t debg123 = base::kydebg.on(123) ? 1 : 0;
    memory::kyarmstsol(true, ntoread, debg123, errmes);
    call_kyeqb(p);
    // The classic step solver tells whether it solved modified equations.
    if (classic::orsng.orsing) p.orsing = true;
    // A structurally singular LHS solved with modified equations in the
    // first pass makes the run a one-step run, without extrapolation or
    // Newton corrections.
    if (p.orsing && run_files::kyrun1.fstpas) {
        p.nmstps = 2;
        p.extrap = false;
        run_set_up_data.ondf.ms.usenwt = false;
        run_set_up_data.does.pgdocp = false;
        complementarity::cp.cpdoap = false;
        complementarity::cp.cpdoac = false;
        p.sidone = 1.0;
        p.npass = 1;
        // The step solver made the run one Euler step of one pass in one
        // subinterval without automatic accuracy (kyeqb's npassa and autacc
        // came back changed).
        p.npassa = 1;
        p.nsint = 1;
        run_set_up_data.ondf.ms.nsint = 1;
        run_files::accuracy.autacc = false;
        run_files::accuracy.autac0 = false;
        auto& j5 = memory::jwinc5;
        if (j5.mstsl.size() > 1) j5.mstsl[1] = 0;
        if (j5.mstsl.size() > 2) j5.mstsl[2] = 0;
    }
    // A failed solve ends the run, except a singular LHS after the first
    // step under automatic accuracy, which has the subinterval redone
    // shorter.
    if (!errmes.empty() && errmes.front() == 'E') {
        if (lu::kysin1.lhsing && run_files::accuracy.autacc && p.kstep > 1) {
            errmes.assign(errmes.size(), ' ');
            // The subinterval is redone from the values it started with.
            if (p.coefficients_away) bring_coefficients_back(p);
            say("\\\\n (Will redo this subinterval to try to avoid this singularity.)\\\\n");
            p.ctx.contsi = false;
            return phase::end_of_step;
        }
        // The states that led to a singular LHS in the approximate run.
        if (lu::kysin1.lhsing) {
            const std::string message = errmes;
            errmes.assign(errmes.size(), ' ');
            complementarity_report_states(p);
            base::set_errmes(errmes, message);
        }
        stop_run(base::trim_right(errmes), base::user_err_id);
    }
    // A pass of the post-simulation job that computes the Newton error
    // stops here.
    if (p.rnwtpasend) {
        const auto& ps = run_files::psimmod1;
        if (ps.dopostsimpass2) return phase::end_of_pass;
        if (!ps.dopostsimpass1) return phase::run_summaries;
        return phase::postsim_end;
    }
    // The multi-step solutions back to their work file.
    memory::kywdmstsol(memory::jwinc5.tbcol, debg123, errmes);
    if (memory::nwnz.nwalnz) driver_program_error("E-NWALNZ should never be set now");
    return phase::after_solve;
}

// The rest of the simulation phase: the CPU lines, the LHS store and the
// coefficients back to their sizes and values before the solve, the servants
// started.
phase after_solve(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    const bool closing = closing_extrapolation(p) || closing_pass_of_one_calculation(p);
    // A run that does not simulate ends here.
    if (!s.does.pgdsim || s.abtsim) return phase::run_total_cpu;
    // The simulation's timing lines.
    if (run_opts.rcpu && !closing) {
        float now = 0.0F;
        base::zvcpu(now, errmes);
        say("[CPU for simulation is " + seconds_text(now - p.simulation.cpu) + " seconds.]");
        base::zvrelaps("Elapsed time for simulation is:", "", "", "", p.simulation.year, p.simulation.day,
                       p.simulation.seconds, errmes);
    }
    // With shared LHS memory the store shrinks back to its size
    // before the solve; the largest sizes are kept for the memory table.
    if (!closing && p.shared_capacities) {
        auto& big = memory::kynzbg;
        const auto& store = memory::kymnz;
        big.mmnzbig = std::max(big.mmnzbig, store.mmnz);
        big.mmnz1big = std::max(big.mmnz1big, store.mmnz1);
        memory::allmnz("d", (*p.shared_capacities)[0], (*p.shared_capacities)[1], errmes);
        p.shared_capacities.reset();
    }
    if (p.coefficients_away) bring_coefficients_back(p);
    // A master's servants start once the first step of the attempt is
    // solved (the approximate complementarity run has none).
    auto& ms = multistep::mslave;
    const bool first_step = p.kstepa == 1 && p.kmstsl == 1 && !closing_extrapolation(p);
    const bool servants_step = ms.ismaster && first_step && !run_files::psimmod1.postsimjob;
    if (servants_step && !complementarity::cp.cpdoap) start_servants(p);
    // The elapsed time up to the first solve of the attempt (since the
    // subinterval's stamp; no later line of the run reads a newer stamp).
    if (first_step && !ms.isslave) {
        base::zvrelaps("Elapsed time to do up to first solve (this subinterval) is", "", "", "", p.subinterval.year,
                       p.subinterval.day, p.subinterval.seconds, errmes);
    }
    // The rest of calculation 1 given to a servant.
    if (servants_step && !complementarity::cp.cpdoap && ms.dokmstslbyslave[1]) {
        say(" [Skipping rest of first multi-step calc since will be done by a servant.]");
        return phase::calculation_head;
    }
    return phase::backsolve;
}

// The backsolve heading, the result turns and what follows them.
phase backsolve(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    auto& jw = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    const bool xtp = closing_extrapolation(p);
    const bool cp1 = closing_pass_of_one_calculation(p);
    // The backsolve's timer.
    p.backsolve.start(errmes);
    // The heading of the backsolve of an ordinary pass.
    if (!xtp && !cp1) {
        say("\\\\n (Beginning the backsolve after pass " + std::to_string(p.kstepa) + " of this " +
            std::to_string(p.npassa) + "-pass calculation.)");
        if (p.nsint > 1) say(" (Subinterval number " + std::to_string(p.ksint) + ".)");
        if (run_files::kyrun1.rcpueachact) {
            auto& times = model_tables::fhkycom1.vcbscputime.values();
            std::fill(times.begin(), times.end(), 0.0F);
        }
        if (base::kydebg.on(240)) {
            std::string tmdate(40, ' ');
            base::zvtdc(tmdate, errmes);
            say(std::string(base::trim_right(tmdate)) + " -- starting BACKSOLVE [kyjweqb1]");
        }
    }
    // The extrapolation reads the solutions at the end of the last accepted
    // subinterval from the start of their file; an ordinary backsolve with
    // shared variable memory has the model's variable arrays made again.
    if (xtp) {
        if (files::kylg1.pnsop) files::zvrew(files::kyun1.pnsun, errmes);
    } else if (!cp1 && memory::kymemwf.vcshm) {
        const auto& st = model_tables::st;
        model::registered_model_procedures().ssalvc(st.mmnst, std::span<const int>(st.ssz.values()), errmes);
    }
    // The solution arrays in memory (from their work files when they live
    // there).
    p.saved_echo1 = jw.echo1;
    const std::int32_t debg123 = base::kydebg.on(123) ? 1 : 0;
    std::int32_t ntoread = j5.tbcol;
    if (memory::kymemwf.usesol1wk) memory::kyarsol1(p.kstepa > 1, ntoread, jw.method, errmes);
    memory::kyarmstsol(true, ntoread, debg123, errmes);
    const auto& runs = complementarity::cp;
    const bool accurate_subtotals_on_approximate = runs.cpdoac && startup::cmf_options.cpsubtotonapprox;
    if (xtp || cp1) {
        // The accurate run of a complementarity simulation that carries
        // no subtotals of its own still extrapolates those of its
        // approximate run.
        auto& lg = files::kylg1;
        if (accurate_subtotals_on_approximate) {
            j5.nsubto = j5.nsubtoac;
            if (j5.nsubto > 0) {
                complementarity_end_solution_files(lg.pnsop, lg.ensop);
                if (!lg.ensop) driver_program_error("E-Expect ENSOP true here");
            }
        } else if (lg.ensop) {
            files::zvrew(files::kyun1.ensun, errmes);
        }
    }
    // The approximate run's current-step subtotals are read again from the
    // start of their file.
    const auto& o = run_files::opened_run_files;
    if (o.cstsop && runs.cpdoap && startup::cmf_options.cpsubtotonapprox) files::zvrew(o.cstsun, errmes);

    // The result turns: the subtotals first, the total last.
    const std::int32_t turns = j5.nsubto + 1;
    for (std::int32_t r = 1; r <= turns; ++r) {
        const bool last = r == turns;
        const std::int32_t ksubto = last ? 1 : r + 1;
        // Only the total's turn echoes.
        jw.echo1 = last ? p.saved_echo1 : false;
        // The closing pass: the extrapolated (or single) results, and the
        // final write in the last turn of the last subinterval.
        if (xtp || cp1) {
            // The accuracy codes and the movement arrays, from their work
            // files when they live there, around the extrapolation.
            const auto& mw = memory::kymemwf;
            if (mw.usefgawk) {
                // Room for the code of every solution column, as without the
                // work file; the codes come back once the file holds them.
                const bool on_file = j5.tvnfga > 0;
                j5.tvnfga = j5.tbcol;
                memory::kyarfga(on_file, errmes);
            }
            if (mw.usemvwk) memory::kyarmv(true, errmes);
            if (!(accurate_subtotals_on_approximate && ksubto > 1)) {
                multistep::kypext(p.isextp, j5.nmstsl, p.kmstsl, p.ksint, p.nsint, ksubto, false, run_opts.scpvoc,
                                  p.vsum, p.vnpfig, errmes);
            }
            if (mw.usefgawk) {
                memory::kywfga(errmes);
                memory::dalfga(errmes);
            }
            if (mw.usemvwk) memory::kywdmv(errmes);
            if (last && p.ksint == p.nsint && !run_files::accuracy.autacc) write_cumulative_solutions(p, "KYJWBS1");
            if (cp1) continue;
        } else {
            // The turn's solution of the condensed variables, for the
            // backsolve.
            multistep::kypbu(p.kstepa, p.kmstsl, ksubto, errmes);
            if (j5.tbcol != p.totals.xbncol) driver_program_error("E-TBCOL,XBNCOL mismatch");
        }
        // The time of the last turn; the extrapolation's timing lines.
        float now = 0.0F;
        base::zvcpu(now, errmes);
        p.backsolve_last_turn_cpu = now;
        if (xtp) {
            if (run_opts.rcpu) {
                say("[CPU for extrapolation is " + seconds_text(now - p.simulation.cpu) + " seconds.]");
                base::zvrelaps("Elapsed time for extrapolation is:", "", "", "", p.simulation.year, p.simulation.day,
                               p.simulation.seconds, errmes);
            }
            continue;
        }
        // The backsolve of an ordinary pass.
        backsolve_turn(p, ksubto, r == 1);
    }
    // The solution arrays back to their work files; the echo as it was.
    if (memory::kymemwf.usesol1wk) memory::kywdsol1(j5.tbcol, jw.method, errmes);
    memory::kywdmstsol(j5.tbcol, debg123, errmes);
    jw.echo1 = p.saved_echo1;
    // The closing calculations end here.
    if (xtp) return phase::end_of_pass;
    if (cp1) return phase::end_of_calculation;
    // The backsolve's timing lines.
    if (run_files::kyrun1.rcpueachact) base::kycpu1act("bs", 0.0, -1, 0, errmes);
    float after = 0.0F;
    base::zvcpu(after, errmes);
    if (run_opts.rcpu) {
        say(" [CPU for backsolve is " + seconds_text(after - p.backsolve_last_turn_cpu) + " seconds.]");
        base::zvrelaps(" Elapsed time for backsolve is:", "", "", "", p.backsolve.year, p.backsolve.day,
                       p.backsolve.seconds, errmes);
    }
    // The update phase follows.
    return phase::update;
}

}  // namespace driver
