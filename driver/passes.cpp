// The passes of a run as a state machine of phases: the subinterval,
// multi-step and pass loops (their heads, the end of a pass and the end of a
// calculation); the data part of a pass (statement flags, reads, sets and
// formulas through the model's formula groups, the layout of the condensed
// system with the closure, the information files, the shocks and the
// subtotals, the closing of the pass's data files, the timing lines, the
// writes of coefficient values and the range test); the sizing and
// allocations after the preliminary pass; and the equations part of a pass
// (the step's shock vector, the LHS store, the model's equation groups).
// The solve and the backsolve are in step_solve.cpp; the update, the end of
// a step, of a subinterval and of the run in step_end.cpp,
// subinterval_end.cpp and run_end.cpp.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/cell_blocks.h"
#include "base/reporters.h"
#include "base/action_times.h"
#include "base/callinfo.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/registry.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "closure/closure.h"
#include "closure/component_tables_fill.h"
#include "closure/information_files.h"
#include "data/dispatch.h"
#include "data/logical_files.h"
#include "data/low_memory.h"
#include "data/next_pass_values.h"
#include "data/statement_choice.h"
#include "data/work_files.h"
#include "complementarity/run_pair_state.h"
#include "driver/complementarity_runs.h"
#include "driver/driver.h"
#include "driver/end_phases.h"
#include "driver/pass_parts.h"
#include "driver/run_phases.h"
#include "lu/wqiflg.h"
#include "lu/wqrsid.h"
#include "platform/platform.h"
#include "run_files/data_file_work.h"
#include "equations/condensation_info.h"
#include "equations/layout.h"
#include "equations/organise.h"
#include "equations/submatrix_filing.h"
#include "extra_statements/parsers/exs_file.h"
#include "files/closers.h"
#include "files/program_files.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "input/command_file.h"
#include "memory/character_stores.h"
#include "memory/coefficient_sizing.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/sizing_reports.h"
#include "memory/work_array.h"
#include "memory/solution_arrays.h"
#include "memory/solution_work_files.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model/all_coefficients.h"
#include "model/equation_groups.h"
#include "model/formula_groups.h"
#include "model/model_procedures.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/positions.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "multistep/accuracy_faces.h"
#include "multistep/automatic_accuracy.h"
#include "multistep/extrapolate_value.h"
#include "multistep/mslave.h"
#include "multistep/newton.h"
#include "multistep/shock_check.h"
#include "multistep/xac_file.h"
#include "results/homogeneity_simulation.h"
#include "results/results_state.h"
#include "results/simulation_start.h"
#include "run_files/data_files.h"
#include "run_files/run_file_opening.h"
#include "run_files/pass_state.h"
#include "run_files/solution_method.h"
#include "shocks/servant_shocks.h"
#include "shocks/shock_processing.h"
#include "shocks/step_shocks.h"
#include "shocks/subtotals.h"
#include "sparse/blas_setup.h"
#include "startup/command_file_options.h"
#include "startup/identity.h"

namespace driver {

data::kyrftd_switches statement_switches() {
    const auto& s = run_set_up_data;
    data::kyrftd_switches sw;
    sw.dowr = sw.dowro = s.does.pgdowr;
    sw.dods = sw.dodso = s.does.pgdods;
    sw.doas = s.does.pgdoas;
    sw.doeq = s.does.pgdoeq;
    sw.wtalls = run_opts.wtalls;
    sw.dsalls = run_opts.dsalls;
    // Every value of the first pass: for an open SLC (or CVL) file, and for
    // shocks given as final levels, changes or rates, whose conversion needs
    // the levels values.
    sw.alluc1 = run_files::kyrun1.fstpas && (run_files::opened_run_files.slcop || s.isfnlv);
    sw.alluc2 = false;
    sw.doalli = base::kydebg.on(14);
    sw.axtun = files::kyun1.axtun;
    sw.numigo = model_state.axs.numigo;
    sw.numucs = model_state.numucs;
    sw.dolev = s.dolevl;
    sw.inrtst = run_files::accuracy.inrtst;
    return sw;
}

void lay_out_condensed_system(std::string& errmes) {
    auto& jw = memory::jwinc1;
    auto& vc = model_tables::vc;
    auto& eq = model_tables::eq;
    const auto& st = model_tables::st;
    std::int32_t totcol = 0, totrow = 0;
    equations::kypreq(vc.numvc, vc.vcnind.values(), vc.vcpgch.values(), vc.ncp.values(), vc.vcstat.values(),
                      jw.dvcstn, vc.vcstn.values(), eq.numeq, eq.eqnind.values(), eq.eqpgch.values(),
                      eq.neq.values(), eq.eqstat.values(), eq.deqstn, eq.eqstn.values(), st.mmnst, st.ssz.values(),
                      memory::jwinc5.mmncol, memory::jwinc5.mmnrow, vc.colbf.values(), totcol, eq.rowbf.values(),
                      totrow, errmes);
    jw.totcol = totcol;
    jw.totrow = totrow;
}

shocks::step_position shock_step_position(const pass_loops& p) {
    const auto& j5 = memory::jwinc5;
    return {p.kstep, p.kstepa, p.nstep, p.ksint, p.nsint, j5.nmstsl, j5.mstsl, p.kmstsl, run_files::accuracy.autacc,
            p.sidone, p.silen};
}

shocks::complementarity_step shock_complementarity_step() {
    const auto& runs = complementarity::cp;
    shocks::complementarity_step cp;
    cp.cpdoac = runs.cpdoac;
    cp.cpvrsl = runs.cpvrsl;
    cp.cpslen = runs.cpslen;
    cp.cpsdon = runs.cpsdon;
    cp.meth0 = std::string(base::trim_right(runs.meth0));
    return cp;
}

namespace {

bool is_gragg() { return base::trim_right(run_set_up_data.ondf.ms.method) == "gragg"; }

// The closing calculation of a one-calculation run.
bool closing_pass_of_one_calculation(const pass_loops& p) { return memory::jwinc5.nmstsl == 1 && p.kmstsl == 2; }

void say_time_and(std::string_view what) {
    std::string tmdate(40, ' ');
    base::zvtdc(tmdate, zvmain1.errmes);
    say(std::string(base::trim_right(tmdate)) + std::string(what));
}

// The statement flags of the pass (kyrftd) with the run's switches.
void choose_statements(std::string& errmes) { data::kyrftd(statement_switches(), errmes); }

// The post-simulation job's pass 1 reads the final updated data: copy 3 of
// every old (or written-and-updated) data file of the simulation part is
// made the copy the last subinterval wrote.
void post_simulation_read_copies(std::int32_t nsint) {
    auto& fl = model_tables::fl;
    const int final_copy = 8 + (nsint - 1) % 2;
    for (int i = 1; i <= fl.numfl; ++i) {
        if (!fl.flsm(i) || !(run_files::detail::is_old(i) || run_files::detail::is_wuv(i))) continue;
        fl.afn(i)(3) = fl.afn(i)(final_copy);
        fl.afs(i)(3) = 'k';
    }
}

// What the statement routines and data actions of the pass read of it.
void set_pass_state(pass_loops& p) {
    const auto& s = run_set_up_data;
    auto& jw = memory::jwinc1;
    auto& k1 = run_files::kyrun1;

    // The division defaults and range checks start afresh in every pass.
    jw.zdzval = 0.0F;
    jw.ndzval = 0.0F;
    p.ctx.kstepa = p.kstepa;
    p.ctx.kmstsl = p.kmstsl;
    p.ctx.ksinta = p.ksinta;
    p.ctx.silen = p.silen;
    p.ctx.axtun = files::kyun1.axtun;
    p.ctx.sertab = startup::cmf_options.sertab;
    k1.rcpueachact = startup::cmf_options.rcpueachact;

    // Zero coefficients kept or ignored, as the run options ask for the
    // first step and the later ones.
    jw.kzc = p.kstepa == 1 ? run_opts.kzc1 : run_opts.kzc2;
    // The statement echo.
    const auto& ps = run_files::psimmod1;
    // (A servant's first pass of the first attempt is that of its own
    // calculation.)
    const bool first_of_attempt =
        p.kstepa == 1 && (p.kmstsl == 1 || multistep::mslave.isslave) && p.ksinta == 1;
    if (jw.prelim || ps.postsimjob) {
        jw.echo1 = true;
    } else if (!s.does.pgdsim) {
        jw.echo1 = s.does.echall;
    } else {
        jw.echo1 = s.does.echall || first_of_attempt;
    }

    // Right-hand-side mode, except where the pass files the whole LHS:
    // reusing an Equations file in the first subinterval, saving one (or
    // checking homogeneity) in the first pass, debug option 12, or a run
    // without simulation.
    const bool first_pass = p.kstepa == 1 && p.kmstsl == 1 && p.ksint == 1;
    jw.fmrhsc = !((s.ondf.usoebc && p.ksint == 1) ||
                  ((s.does.svef || base::kybas1.homotypetocheck != ' ') && first_pass) || base::kydebg.on(12) ||
                  !s.does.pgdsim);

    // The copies of the data files that the pass reads and writes.
    p.calc1 = p.kstepa == 1 && p.kmstsl == 1;
    if (p.kstepa <= 1) {
        k1.units.rdfsno = p.ksint == 1 ? 1 : 8 + p.ksint % 2;
    } else {
        k1.units.rdfsno = 3 + p.kstepa % 2;
    }
    k1.units.wrfsno = (p.kstepa == 1 && p.kmstsl == 1 && !s.ondf.usoebc) ? 1 : 0;
    // The post-simulation job (its statement flags see to the displays):
    // pass 1 reads the final updated data and does not write; pass 2 reads and writes copy 1 without
    // writing; pass 3 reads and writes copy 1 as the run asks.
    bool dowr = s.does.pgdowr;
    if (ps.postsimjob) {
        if (ps.postsimpass1) {
            post_simulation_read_copies(p.nsint);
            k1.units.rdfsno = 3;
            k1.units.wrfsno = 0;
            dowr = false;
        } else {
            k1.units.rdfsno = 1;
            k1.units.wrfsno = 1;
            if (ps.postsimpass2) dowr = false;
        }
    }

    // What the data actions read of the pass.
    auto& d = data::dispatch_pass;
    d.dowr = dowr;
    d.calc1 = p.calc1;
    d.kstep = p.kstep;
    d.ksint = p.ksint;
    d.ksinta = p.ksinta;
    d.dspun = run_files::opened_run_files.dspun;
    d.chstel = run_opts.chstel;
    // The text options of WRITEs to the terminal, whether text files get no
    // element labels, and the debug option that writes a table as its first
    // array's values in column order.
    d.wtmo = run_opts.wtmo;
    d.neltx = run_opts.neltx;
    d.debug232 = base::kydebg.on(232);
}

// Whether the pass works out the Newton error terms of the equations,
// and whether the equations need the Newton variable's submatrices, when the
// model has that variable.
void newton_error_of_pass(pass_loops& p) {
    const auto& s = run_set_up_data;
    const auto& co = startup::cmf_options;
    p.calcnewterr = false;
    if (!s.delnewtl) return;
    auto& j5 = memory::jwinc5;
    if (!memory::jwinc1.prelim && j5.newterr.allocated()) {
        auto& e = j5.newterr.values();
        std::fill(e.begin(), e.end(), 0.0F);
    }
    const bool first_pass_of_subinterval = p.kstepa == 1 && p.kmstsl == 1;
    if (first_pass_of_subinterval && p.ksint == 1 && co.rnwterrinit) p.calcnewterr = true;
    if (first_pass_of_subinterval && p.ksint > 1 && co.rnwterrsubint) p.calcnewterr = true;
    if (co.rnwterrend && p.rnwtpasend) p.calcnewterr = true;
    if (co.rnwtrnwterrall) p.calcnewterr = true;
    auto& vc = model_tables::vc;
    if (s.delnewti >= 1 && s.delnewti <= vc.numvc) {
        vc.smnd(s.delnewti) = (p.calcnewterr || s.ondf.ms.usenwt) ? 'y' : 'n';
    }
}

// The timing lines of the reads and formulas.
void timing_lines(const timer& t, std::string& errmes) {
    if (run_files::kyrun1.rcpueachact) base::kycpu1act("fm", 0.0, -1, 0, errmes);
    float now = 0.0F;
    base::zvcpu(now, errmes);
    if (!run_opts.rcpu) return;
    say("[CPU for reads, formulas etc is " + base::s2c(base::str_from_re(now - t.cpu, "F12.2")) + " seconds.]");
    base::zvrelaps("Elapsed time for reads, formulas etc is:", "", "", "", t.year, t.day, t.seconds, errmes);
}

// The shocks (kyshk) and the subtotal columns (wquist), once in
// the run.
void shocks_and_subtotals(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    auto& s = run_set_up_data;
    const auto& co = startup::cmf_options;
    auto& units = run_files::kyrun1.units;
    p.shdone = true;

    // The shocks.
    shocks::kyshk_args a;
    a.caller = "ky";
    a.swkun = files::kyun1.swkun;
    a.szendn = p.szendn;
    a.numucs = model_state.numucs;
    a.npassa = p.npassa;
    a.shun = files::kyun1.shun;
    a.pgdocp = s.does.pgdocp;
    a.nsint = p.nsint;
    a.ssinav = true;
    a.lfnowr = units.lfnowr;
    a.lffowr = units.lffowr;
    a.wrun = units.wrun;
    a.wrfsno = units.wrfsno;
    a.wrshk = s.does.pgdsim;
    a.autshk = co.autshk;
    a.usenwt = s.ondf.ms.usenwt;
    shocks::kyshk(a, errmes);
    units.lfnowr = a.lfnowr;
    units.lffowr = a.lffowr;

    // The subtotals, when this run carries them (the two runs of a
    // complementarity simulation carry them one at a time).
    auto& j5 = memory::jwinc5;
    if (j5.nsubto <= 0) return;
    gather_subtotals(false);
    // The subtotals asked for, which the results accumulate.
    j5.nsubtoac = j5.nsubto;
}

}  // namespace

void gather_subtotals(bool reexamineall) {
    std::string& errmes = zvmain1.errmes;
    auto& s = run_set_up_data;
    auto& j5 = memory::jwinc5;
    // Gathered again, the definitions replace those of the file written the
    // first time.
    if (reexamineall && files::kylg1.sbtop) {
        files::clseq(files::kyun1.sbtun, "keep", errmes);
        files::kylg1.sbtop = false;
    }
    memory::setupssi4(errmes);
    struct release_maps {
        ~release_maps() {
            std::string dealloc_errmes;
            memory::deallssi4(dealloc_errmes);
        }
    } release;
    shocks::wquist_request rq;
    rq.caller = "ky";
    rq.iscmdf = run_opts.iscmdf;
    rq.sbtuni = files::kyun1.sbtun;
    rq.basfil = s.ondf.names.slnfil;
    rq.cpapproxassubtot = s.cpch2;
    rq.reexamineall = reexamineall;
    const auto& jw = memory::jwinc1;
    input::variable_names names;
    names.numvc = jw.numcvc;
    names.vcnam = std::span<const std::string>(jw.cvcnam.values()).first(static_cast<std::size_t>(jw.numcvc));
    names.levok = true;
    names.cvclvn = std::span<const std::string>(jw.cvclvn.values()).first(static_cast<std::size_t>(jw.numcvc));
    std::string sbtdes(shocks::llsbtdes, ' ');
    std::int32_t counted = 0;
    shocks::wquist(rq, files::kylg1.sbtop, counted, input::zvcm, memory::jwinc1, j5,
                   closure::model_component_tables(), names, sbtdes, errmes);
    // The subtotal work file, opened just now, goes at a fatal stop as the
    // other work files do.
    if (files::kylg1.sbtop) run_files::delete_run_files_at_fatal_stop();
    if (counted != j5.nsubto) {
        driver_program_error("E - Inconsistent NSUBTO");
    }
    say(" (Number of subtotal columns is " + base::s2c(base::str_from_int(j5.nsubto)) + ".)");
}

namespace {

// The shocks of the first attempt, before the reads (shocks
// given as plain values) or after the formulas that compute the levels values
// (shocks given as levels, changes or rates: isfnlv).
void shock_point(pass_loops& p, bool after_levels_formulas) {
    const auto& s = run_set_up_data;
    if (p.ksinta != 1 || !(s.does.pgdsim || s.doshck) || !run_files::kyrun1.fstpas || !p.shock_noxssw || p.shdone) {
        return;
    }
    if (after_levels_formulas) {
        if (s.isfnlv) shocks_and_subtotals(p);
    } else if (!s.abtsim && !s.isfnlv) {
        shocks_and_subtotals(p);
    }
}

bool closure_block(pass_loops& p);

// The extra data actions of the Command file's statements, read from the
// EXS file in the order they were recorded; the closure and the shocks of the
// first pass come right after the extra action that kylssw named. False when
// the run goes straight to its end (the closure set-up gave the simulation
// up).
bool extra_data_actions(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    auto& s = run_set_up_data;
    const bool fstpas = run_files::kyrun1.fstpas;
    for (;;) {
        // The closure point reached.
        if ((s.does.pgdoeq || s.doclos || startup::cmf_options.wrsvi) && fstpas && !p.szendn &&
            p.lsactp == p.closure_actp && p.lsacno == p.closure_acno) {
            if (!closure_block(p)) return false;
        }
        // The shock point reached (also without simulation when the
        // Command file has shock statements).
        if (p.ksinta == 1 && (s.does.pgdsim || s.doshck) && fstpas && !p.shdone && !s.abtsim &&
            p.lsactp == p.shock_actp && p.lsacno >= p.shock_acno) {
            shocks_and_subtotals(p);
        }
        // The next recorded action, when there is an EXS file.
        if (!s.exsuse) return true;
        p.lsacno = -4;
        p.lsactp = "??";
        std::string actp(2, ' ');
        std::int32_t igno = 0;
        extra_statements::read_exs_record(files::kyun1.exsun, actp, igno, errmes);
        // "dn" ends the recorded actions; any other must be a data action.
        if (actp == "dn") return true;
        if (actp != "ss" && actp != "tr" && actp != "st" && actp != "rd" && actp != "wr" && actp != "ds") {
            driver_program_error("E-Unexpected ThisACTP on extra (EXS) file: " + actp);
        }
        data::kydeac("ky", actp, igno, model_state.axs.lowmem, startup::cmf_options.sertab, s.does.doud, p.lsactp,
                     p.lsacno, errmes);
    }
}

// After the displays of a pass that writes them: whether every display of
// the run is now on the Display file. A later pass writes more when the run
// displays at every step, when the accurate run of a complementarity
// simulation is still to come, or when the post-simulation part holds a
// display and its third pass is still to come.
void note_displays_written() {
    if (!files::kylg1.dspop) return;
    const auto& ps = run_files::psimmod1;
    const auto& cp = complementarity::cp;
    const bool first = run_files::kyrun1.fstpas && !memory::jwinc1.prelim && !ps.postsimjob;
    if (!first && !ps.postsimpass3 && !(cp.cpdoac && !cp.cpfstpasdoneaccrun)) return;
    bool later = run_opts.dsalls || cp.cpdoap;
    const auto& ig = model_tables::ig;
    for (int i = 1; i <= ig.numig && !later && !ps.postsimpass3; ++i) {
        later = base::trim_right(ig.igtp(i)) == "ds" && ig.igpostsim(i) == 'y';
    }
    run_files::opened_run_files.display_complete = !later;
    // Its last page is written: complete from now on, though open to the end.
    if (!later) files::note_last_write(run_files::opened_run_files.dspun);
}

// The model's reads, sets and formulas, in model order, then the extra
// data actions. False when the run goes straight to its end.
bool reads_and_formulas(pass_loops& p) {
    BRANTEL_CALLINFO("read_formula_write");
    std::string& errmes = zvmain1.errmes;
    // No extra data action done yet in this pass.
    p.lsactp = "1 ";
    p.lsacno = 0;
    // Shocks given as plain values, before the reads.
    shock_point(p, false);

    // The formula groups in model order; shocks given as levels
    // after group 8, whose formulas give the levels values (a model with
    // fewer groups: after its last).
    model::model_procedures& model = model::registered_model_procedures();
    const std::int32_t groups = model.formula_groups();
    const std::int32_t levels_group = std::min<std::int32_t>(8, groups);
    for (std::int32_t group = 1; group <= groups; ++group) {
        model.run_formula_group(group, p.ctx, errmes);
        if (group == levels_group) shock_point(p, true);
    }
    if (groups == 0) shock_point(p, true);
    // The EXS file is read from its start in every pass.
    p.lsactp = "1 ";
    p.lsacno = 0;
    if (run_set_up_data.exsuse) files::zvrew(files::kyun1.exsun, errmes);
    // The extra data actions.
    return extra_data_actions(p);
}

// The closure block: the layout of the condensed system, the
// Condensation Information file and the list of condensed variables. Runs
// once in the run. False when the run goes straight to its end: the
// simulation was given up and the equations are not wanted either.
bool closure_block(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    auto& s = run_set_up_data;
    const auto& co = startup::cmf_options;
    auto& jw = memory::jwinc1;
    auto& vc = model_tables::vc;
    auto& eq = model_tables::eq;
    p.szendn = true;

    // The layout of the condensed system.
    lay_out_condensed_system(errmes);
    // The Condensation Information file, when the run asks for it.
    if (co.wrcdi) {
        equations::kycnsi(base::trim_right(co.cdifil), vc.mmnvc, vc.numvc, vc.vcnam.values(), vc.ncp.values(),
                          vc.vcstat.values(), eq.mmneq, eq.numeq, eq.eqnam.values(), eq.neq.values(),
                          eq.eqstat.values(), errmes);
    }
    // The list of condensed variables.
    equations::kycvc("c", vc.numvc, vc.vcnam.values(), vc.ncp.values(), vc.vcstat.values(), jw.numcvc,
                     jw.cvcnam.values(), jw.cvcncp.values(), errmes);
    // The variables' information file written before the closure is known,
    // when the run asks for it.
    if (co.wrsvi) closure::write_information_file("svi", base::trim_right(co.svifil), errmes);

    // The rest runs once, in the first attempt, for a run that simulates,
    // reuses an Equations file or has closure statements. A data file still
    // open for writing is closed first.
    if (p.ksinta != 1 || !(s.does.pgdsim || s.ondf.usoebc || s.doclos)) return true;
    auto& units = run_files::kyrun1.units;
    if (units.lfnowr != 0) {
        if (units.lffowr == 'h') {
            headers::clnwhf(units.wrun, "keep", errmes);
        } else {
            files::clseq(units.wrun, "keep", errmes);
        }
        units.lfnowr = 0;
        units.lffowr = ' ';
    }

    // The closure. A run that only analyses the closure passes the
    // closure's errors over and goes on to write its files.
    closure::kyen_arguments a;
    a.caller = "ky";
    a.usoebc = s.ondf.usoebc;
    a.prognv = model_state.informativeprognv;
    a.mmi = s.ondf.mmi;
    a.mmr = s.ondf.mmr;
    a.mmc = s.ondf.mmc;
    a.envun = files::kyun1.envun;
    a.ludecomposetranspose = co.ludecomposetranspose;
    a.model = s.ondf.names.model;
    a.modid = s.ondf.names.modid;
    a.vers = s.ondf.names.vers;
    closure::kyen_results r;
    if (co.solnisclosurepluszeros) {
        // Some routines below the closure code cannot go on after a stop that
        // was passed over: they end the run at once, without its end being
        // written. Such a run still ends through the termination routine,
        // once the errors are no longer passed over.
        std::optional<std::string> cut_short;
        try {
            const base::ErrorContext passed_over("kyjwen1clos");
            r = closure::kyen(a, input::zvcm, errmes);
        } catch (const base::RunEnd& end) {
            bool stopping = false;
            base::zvistp(stopping);
            if (stopping) throw;  // the termination routine has ended the run
            cut_short = end.message;
        }
        if (cut_short) stop_run(*cut_short, base::user_err_id);
    } else {
        r = closure::kyen(a, input::zvcm, errmes);
    }
    if (co.solnisclosurepluszeros) errmes.assign(errmes.size(), ' ');
    s.abtsim = r.abtsim;

    // A simulation given up ends the run unless it saves its equations;
    // then the closure's information file, and the shocks that follow the
    // closure.
    if (s.abtsim && !s.does.svef) return false;
    if (co.wrcli) closure::write_information_file("cli", base::trim_right(co.clifil), errmes);
    if (!s.does.pgdsim && s.ondf.usoebc) return false;
    shock_point(p, false);
    return true;
}

}  // namespace

// The data part of one pass (reads, formulas, closure, shocks, the writes of
// coefficient values and the range test), and where the pass goes after it.
phase data_part(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    auto& jw = memory::jwinc1;
    const auto& ps = run_files::psimmod1;
    const bool postsim_pass1 = ps.postsimjob && ps.postsimpass1;

    // The updated values of the previous pass (or of the simulation,
    // for the post-simulation job) become the current values.
    if (!jw.prelim && ((p.ksint > 1 && !ps.postsimjob) || p.kstepa > 1 || postsim_pass1)) {
        if (!(ps.postsimjob && (ps.postsimpass2 || ps.postsimpass3))) data::kyutcall(errmes);
    }
    // What each pass of the post-simulation job does.
    if (ps.postsimjob) {
        if (ps.postsimpass1) {
            say("\\\\n [On this pass, do all reads and formulas, starting from the updated data. This finds the "
                "post-simulation values of all Coefficients.]\\\\n");
        } else if (ps.postsimpass2) {
            say("\\\\n [On this pass, do all sets, subsets and mappings defined in the PostSim part of the MYX "
                "file.]\\\\n");
        } else if (ps.postsimpass3) {
            say("\\\\n [On this pass, carry out all actions (reads, formulas, writes etc) in the PostSim part of "
                "the MYX file.]\\\\n");
        }
    }
    // The approximate run's progress, the Newton error terms, and what the
    // statement routines and data actions read of the pass.
    complementarity_progress(p);
    newton_error_of_pass(p);
    set_pass_state(p);
    // Subtotals go neither with an existing Equations file nor with
    // Newton corrections.
    if (memory::jwinc5.nsubto > 0) {
        if (s.ondf.usoebc) driver_program_error("E-Subtotals and reusing old Eq file not compatible");
        if (s.ondf.ms.usenwt) driver_program_error("E-Subtotals and Newton's method not compatible");
    }
    // The submatrices needed under the closure of this run.
    complementarity_needed_submatrices(p);
    base::zvsefo(jw.echo1);
    // The closing calculations have no data part: the closing pass of
    // a one-calculation run, and the calculation that extrapolates. Before
    // the results of the subinterval are worked out, the end-solution work
    // file of the last accepted subinterval is brought up to date (with
    // zeros in the first subinterval).
    // Subtotals worked out on the approximate run of a complementarity
    // simulation: the approximate run carries them all, and it brings the
    // end-solution work file up to date (the accurate run, which carries
    // none, does not).
    const auto copy_end_solutions = [&] {
        if (!files::kylg1.pnsop) return;
        auto& j5 = memory::jwinc5;
        const auto& lg = files::kylg1;
        multistep::kyceps(j5.mbncol, std::span<float>(j5.pndsol.values()), files::kyun1.ensun, files::kyun1.pnsun,
                          lg.ensop, lg.pnsop, j5.tbcol, j5.nsubto, run_files::accuracy.autac0, false, p.ksint,
                          errmes);
    };
    const bool approximate_subtotals =
        s.does.pgdocp && startup::cmf_options.cpsubtotonapprox && memory::jwinc5.nsubtoac > 0;
    if (approximate_subtotals && complementarity::cp.cpdoap) {
        if (memory::jwinc5.nsubto != memory::jwinc5.nsubtoac) driver_program_error("E-Expect NSUBTO=NSUBTOAC here");
        if (!jw.prelim) copy_end_solutions();
    }
    if (!jw.prelim && (p.isextp || closing_pass_of_one_calculation(p))) {
        if (!approximate_subtotals) copy_end_solutions();
        if (p.isextp) {
            say("\\\\n ---> Beginning the extrapolation.");
            if (base::kydebg.on(240)) say_time_and(" -- starting EXTRAPOLATION [kyjwcod4]");
        }
        return phase::equations;
    }
    std::string eha_errmes = errmes;
    base::zvseha(jw.echo1 ? "on" : "off", eha_errmes);

    // The first pass of a later calculation starts from the coefficient
    // values of calculation 1.
    if (p.kstepa == 1 && p.kmstsl >= 2) {
        p.docbc = false;
        return phase::equations;
    }
    // The accurate run of a later subinterval of a complementarity
    // simulation, and either run of one being redone, start from the
    // coefficient values at the start of the subinterval that its first
    // approximate run kept on the Interval Work file (the values in memory
    // are those the attempt before left).
    if (p.kstepa == 1 && p.kmstsl == 1 && p.ksint > 1 && s.does.pgdocp &&
        (complementarity::cp.cpdoac || p.redoing) && files::kylg1.iwkop) {
        data::kyrwcv("r", "b", files::kyun1.iwkun, s.ondf.names.iwkfil, p.ksint, p.kmstsl, files::kylg1.iwkop, false,
                     errmes);
        p.docbc = false;
        return phase::equations;
    }
    // A subinterval redone from the first step's stored entries: its
    // first pass goes straight to the equations (not with the path method).
    if (!path_method_run() && p.rustp1 && p.kstepa == 1 && p.kmstsl == 1) {
        p.docbc = false;
        return phase::equations;
    }
    // A run that reuses an existing Equations file computes nothing in
    // its preliminary pass and its first pass of the first attempt: the sets
    // and the pre-simulation coefficient values are those the SLC file of
    // the run that wrote the Equations file holds.
    p.docbc = !(s.ondf.usoebc && (jw.prelim || (p.kstepa == 1 && p.kmstsl == 1 && p.ksinta == 1)));
    if (!p.docbc) {
        if (jw.prelim) {
            if (!jw.didpre) set_tables_from_slc_file(errmes);
            return phase::after_preliminary;
        }
        coefficients_from_slc_file(p, errmes);
    }

    // The statement flags: in the preliminary pass, the first pass of
    // the run, every pass of the post-simulation job, the extra pass of a
    // run that writes a UDC file, and any other pass until they are settled.
    const bool first_of_run = p.kstepa == 1 && p.kmstsl == 1 && p.ksint == 1;
    const bool udc_pass = p.udcpas && s.ondf.names.wrudc;
    if (jw.prelim || (first_of_run && p.docbc) || ps.postsimjob || udc_pass || !p.flags_settled) {
        choose_statements(errmes);
        const auto& co = startup::cmf_options;
        if (!jw.prelim && !first_of_run && (s.does.pgdocp || (!s.ondf.ms.usenwt && !co.rnwterrend))) {
            p.flags_settled = true;
        }
    }

    // The statement data of the groups follow the record "BCBC".
    std::string tempch(4, ' ');
    headers::posfil(files::kyun1.axsun, "BCBC", tempch, errmes);
    // Timer for reads and formulas.
    timer& t = p.formulas;
    t.start(errmes);
    if (run_files::kyrun1.rcpueachact) {
        auto& times = model_tables::fm.fmcputime.values();
        std::fill(times.begin(), times.end(), 0.0F);
    }
    jw.zdzval = 0.0F;
    jw.ndzval = 0.0F;
    // Where the closure and the shocks go in the first pass: the closure
    // point, then the shock point (which follows the levels formulas when
    // the shocks need the levels values).
    if (run_files::kyrun1.fstpas && (s.does.pgdoeq || s.doclos)) {
        std::string closure_type, shock_type;
        std::int32_t closure_no = 0, shock_no = 0;
        bool closure_noxssw = false, shock_noxssw = false;
        // The statements after the model's own are the Command file's.
        const std::int32_t numigo = model_state.axs.numigo;
        data::kylssw(numigo, false, closure_type, closure_no, closure_noxssw, errmes);
        data::kylssw(numigo, s.isfnlv, shock_type, shock_no, shock_noxssw, errmes);
        p.shock_noxssw = shock_noxssw;
        p.closure_actp = closure_type;
        p.closure_acno = closure_no;
        p.shock_actp = shock_type;
        p.shock_acno = shock_no;
        // The closure block before the reads; a run whose simulation
        // was given up goes to its end.
        if ((s.does.pgdoeq || s.doclos || startup::cmf_options.wrsvi) && closure_noxssw && !p.szendn) {
            if (!closure_block(p)) return phase::run_total_cpu;
        }
    }
    // With the values of an earlier run the shocks follow at once
    // (the levels values are among the values read), then the values are
    // written as the run asks and the pass goes on with its equations.
    if (!p.docbc) {
        p.lsactp = "1 ";
        p.lsacno = 0;
        shock_point(p, false);
        shock_point(p, true);
        if (!extra_data_actions(p)) return phase::run_total_cpu;
        write_coefficient_values(p);
        return phase::equations;
    }
    // The reads, sets and formulas, then the extra data actions.
    if (!reads_and_formulas(p)) return phase::run_total_cpu;
    note_displays_written();
    // The closure block has run in the first pass of a model with
    // equations, and so have the shocks of a simulation.
    if (run_files::kyrun1.fstpas && s.does.pgdoeq) {
        if (!p.szendn) driver_program_error("E-Expect SZENDN true");
        if (s.does.pgdsim && !s.abtsim && !p.shdone) driver_program_error("E-Expect SHDONE true");
    }
    // Updated values kept in memory are freed outside the
    // post-simulation job.
    if (memory::kymemwf.udcshm && !ps.postsimjob) model::registered_model_procedures().ssdauc(errmes);
    // The levels values before the simulation, in pass 1 of the first
    // calculation of the run's first attempt.
    if (p.kstepa == 1 && p.kmstsl == 1 && p.ksinta == 1 && s.dolevl) fill_levels_values();
    // In every pass 1 of the approximate run of a complementarity
    // simulation, the levels values at the start of the subinterval are kept
    // for its accurate run.
    if (p.kstepa == 1 && p.kmstsl == 1 && s.dolevl && complementarity::cp.cpdoap) fill_subinterval_levels_values();
    // The data files of the pass are closed. The first pass has read
    // every array the run takes from its text data files: what they hold
    // beyond those is said.
    if (run_files::kyrun1.fstpas && !jw.prelim && !ps.postsimjob) data::warn_of_unread_text_data(errmes);
    close_data_files('c', p, errmes);
    if (complementarity::cp.cpdoac) complementarity::cp.cpfstpasdoneaccrun = true;
    // The timing lines of the reads and formulas.
    timing_lines(t, errmes);
    // The coefficient values of the pass written, then on, in this
    // order.
    write_coefficient_values(p);
    // The coefficient values at the start of a later subinterval, kept on
    // the Interval Work file for the passes that run no reads and formulas
    // (the first pass of the later calculations and of a redo).
    if (p.ksint > 1 && p.kstepa == 1 && p.kmstsl == 1 && !ps.postsimjob && !p.udcpas && files::kylg1.iwkop) {
        data::kyrwcv("w", "b", files::kyun1.iwkun, s.ondf.names.iwkfil, p.ksint, p.kmstsl, files::kylg1.iwkop, false,
                     errmes);
    }
    // Where the pass goes next; a coefficient out of its range ends the run.
    if (ps.postsimjob && !(ps.postsimpass1 && p.rnwtpasend)) return phase::postsim_pass_end;
    if (udc_pass && !startup::cmf_options.rnwterrend) return phase::end_of_calculation;
    if (!p.ctx.ovok) {
        say("\\\\n Values of at least one coefficient are not in the required range.\\\\n (See the earlier message.)");
        stop_run("E-Coeff out of range", base::user_err_id);
    }
    if (jw.prelim) return phase::after_preliminary;
    if (!s.does.pgdoeq) return phase::run_total_cpu;
    return phase::equations;
}

namespace {

// A span over a table column.
template <class T>
std::span<const T> all_of(const model_tables::column<T>& c) {
    return std::span<const T>(c.values());
}

int at_least_1(std::int64_t n) { return n < 1 ? 1 : static_cast<int>(std::min<std::int64_t>(n, INT32_MAX)); }

// Some variable of the model has levels values.
bool model_has_levels_results() {
    const auto& vc = model_tables::vc;
    for (int i = 1; i <= vc.numvc; ++i) {
        if (vc.vclev(i) != 0) return true;
    }
    return false;
}

// The capacities {mmnz, mmnz1, mmnz2} of the first allocation of the LHS
// store: the standard size, or the Command file's start values; a servant
// starts at least as large as its master's store, so that it does not grow
// it again as its master did.
std::array<std::int32_t, 3> first_lhs_capacities(const pass_loops& p) {
    const std::int32_t standard = base::kydebg.on(71) ? 10 : 50000;
    std::array<std::int32_t, 3> asked{standard, standard, standard};
    // A start value that was not given takes the standard size, so that none
    // asks for a negative capacity.
    if (!memory::kymemwf.nzshm && memory::kystmnz.stmnz > 0) asked = memory::kystmnz.first_capacities(standard);
    if (!memory::kymemwf.nzshm && multistep::mslave.isslave) {
        const auto& job = p.servant_job;
        asked[0] = std::max(asked[0], job.mmnzmaster);
        asked[1] = std::max(asked[1], job.mmnz1master);
        asked[2] = std::max(asked[2], job.mmnz2master);
    }
    return asked;
}

// The arrays of the run, as the memory estimate counts them, must fit in
// the memory the system can still give before any of them is taken: a run
// that takes more grows until the system ends it. Counted with them is what
// the run will take besides them that is known now: the LHS store at its
// first size (when the run has not made it yet) and the BLAS's work buffer
// when it has not been taken at the start. What the process holds already
// (the program, the tables read, the BLAS's buffer once taken, the threads
// already running) is not free memory, so it is not counted again.
//
// Where the address space is limited, all of that, and the stacks of the
// threads of the parallel loops that have not started yet, must also fit in
// the address space left under the limit. A stack is address space set
// aside, of which a thread touches only what it uses, so it counts against
// the limit only, never against the memory the system can give. The
// threads' allocations share one arena there (platform::bound_allocator_arenas),
// so they reserve nothing besides.
void arrays_fit_in_memory(const pass_loops& p) {
    const auto& s = run_set_up_data;
    const bool store_to_come = s.does.pgdoeq && memory::kymnz.eqrow().empty();
    const std::array<std::int32_t, 3> lhs = store_to_come ? first_lhs_capacities(p) : std::array<std::int32_t, 3>{1, 1, 1};
    const float arrays_mb = memory::kytmem_total_mb(run_files::accuracy.autacc, s.ondf.ms.nsint, s.does.pgdsim,
                                                    s.does.svef, run_opts.use48, memory::kynzbg.lhsnzbig);
    const float total_mb = memory::kytmem_total_mb(run_files::accuracy.autacc, s.ondf.ms.nsint, s.does.pgdsim,
                                                    s.does.svef, run_opts.use48, memory::kynzbg.lhsnzbig, lhs[0],
                                                    lhs[1], lhs[2]);
    if (!(total_mb > 0.0F)) return;
    const std::optional<std::uint64_t> memory = platform::memory_available();
    const std::optional<std::uint64_t> room = platform::address_space_left();
    if (!memory && !room) return;
    const auto in_bytes = [](double mb) {
        const double bytes = mb * 1024.0 * 1024.0;
        return bytes >= 9.0e18 ? INT64_MAX : static_cast<std::int64_t>(bytes);
    };
    const std::int64_t lhs_bytes = in_bytes(static_cast<double>(total_mb) - static_cast<double>(arrays_mb));
    const std::int64_t blas_bytes = sparse::blas_work_reserved() ? 0 : sparse::blas_work_bytes;
    const std::int64_t memory_bytes = base::bytes_sum({in_bytes(arrays_mb), lhs_bytes, blas_bytes});
    // The team of the parallel loops: the main thread and the others, each
    // started at the first parallel loop with a stack of its own.
    const std::int32_t threads_to_come =
        room ? std::max(0, base::cell_block_threads() - platform::own_thread_count()) : 0;
    const std::int64_t stacks_bytes =
        threads_to_come * static_cast<std::int64_t>(std::min<std::uint64_t>(platform::thread_stack_bytes(), INT32_MAX));
    const auto as_bytes = [](std::uint64_t n) { return static_cast<std::int64_t>(std::min<std::uint64_t>(n, INT64_MAX)); };

    std::int64_t needed = memory_bytes;
    std::string can_give;
    if (memory && memory_bytes > as_bytes(*memory)) {
        can_give = "The system can give it only " + base::megabytes_text(as_bytes(*memory)) + " megabytes.";
    } else if (room && base::bytes_sum({memory_bytes, stacks_bytes}) > as_bytes(*room)) {
        needed = base::bytes_sum({memory_bytes, stacks_bytes});
        can_give = "The system can give it only " + base::megabytes_text(as_bytes(*room)) +
                   " megabytes: the rest of the address space that its limit allows.";
    } else {
        return;
    }
    std::string counted = "  Of these, " + base::megabytes_text(in_bytes(arrays_mb)) + " are for the arrays";
    if (lhs_bytes > 0) counted += ", " + base::megabytes_text(lhs_bytes) + " for the LHS store at its first size";
    if (needed > memory_bytes) {
        counted += ", " + base::megabytes_text(stacks_bytes) + " for the stacks of " + std::to_string(threads_to_come) +
                   (threads_to_come == 1 ? " thread" : " threads") + " still to start";
    }
    if (blas_bytes > 0) counted += ", " + base::megabytes_text(blas_bytes) + " for the work buffer of the BLAS";
    base::memory_ran_out("KYMEM", "the arrays of this run", needed, counted + ".\\\\n  " + can_give);
}

// After the preliminary pass: the sizes of the coefficients, the equation
// system and the simulation, the memory reports, and the solver's arrays.
void after_preliminary_pass(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    auto& jw = memory::jwinc1;
    const auto& s = run_set_up_data;
    const auto& co = startup::cmf_options;
    const auto& ms = s.ondf.ms;
    auto& j5 = memory::jwinc5;
    auto& vc = model_tables::vc;
    const auto& st = model_tables::st;
    const bool pgdsim = s.does.pgdsim;
    const bool pgdoeq = s.does.pgdoeq;
    const bool sized = pgdoeq || s.doclos || co.wrsvi;
    const bool simulation_arrays = pgdsim || s.doshck;

    // With shared coefficient memory the coefficients of the preliminary
    // pass go (they are allocated again below, at the sizes now known). Then
    // the coefficients' sizes.
    if (memory::kymemwf.csshm) model::kydaac(errmes);
    memory::kyapr1(jw.prelim, jw.didpre, errmes);
    // The sizes of the equation system, then the simulation's totals.
    memory::kyapr2("ky", sized, pgdsim, p.sizes, errmes);
    // Updated coefficients are moved to shared memory only once their Data
    // Work store exists, after these totals: the flag is false here.
    memory::kyapr3("ky", jw.prelim, jw.didpre, jw.runtcs, simulation_arrays, false, p.sizes.xmnrow, p.totals,
                   errmes);
    model_tables::setupvcwkst(errmes);
    // (The Data Work arrays, sized from totucmem, come with the updates.)
    j5.tbcol = p.totals.xbncol;

    // The components of every variable, and the list of condensed and
    // backsolved variables. The levels values (kylevc) come with the levels
    // results.
    if (pgdoeq) {
        std::vector<std::int32_t> ncp(vc.ncp.values().size(), 0);
        model_tables::kyobsz(vc.mmnvc, vc.numvc, all_of(vc.vcnind), jw.dvcstn, all_of(vc.vcstn), all_of(vc.vcpgch),
                             st.mmnst, all_of(st.ssz), ncp, errmes);
        std::copy(ncp.begin(), ncp.end(), vc.ncp.values().begin());
    }
    if (pgdsim) {
        equations::kycvc("b", vc.numvc, all_of(vc.vcnam), all_of(vc.ncp), all_of(vc.vcstat), jw.numbvc,
                         jw.bvcnam.values(), jw.bvcncp.values(), errmes);
    }
    // The levels values are counted only when the run keeps them: without
    // levels results no levels array is ever filled, and a count without
    // its arrays would be saved and restored around each step of the
    // classic solver when memory is shared.
    j5.tlval = 0;
    if (pgdsim && s.dolevl && model_has_levels_results()) list_levels_variables();
    // The length of the Newton error terms (1: a placeholder).
    const std::int32_t newterr_dim = s.delnewtl ? p.sizes.xmnrow + 2 : 1;

    // The memory reports.
    if (jw.dopre) {
        memory::kymem1_inputs in;
        in.doshck = s.doshck;
        in.doeq = pgdoeq;
        in.doeqmd = pgdoeq;
        in.scaleq = run_files::accuracy.scaleq;
        in.tlval = j5.tlval;
        in.xmncol = p.sizes.xmncol;
        in.xmnrow = p.sizes.xmnrow;
        in.xmcomp = p.sizes.xmcomp;
        in.newterr_dim = newterr_dim;
        in.xmnrowdouble = p.sizes.xmnrowdouble;
        in.xmncoldouble = p.sizes.xmncoldouble;
        in.xmcompdouble = p.sizes.xmcompdouble;
        in.tpucm = p.totals.tpucm;
        in.xsmres = p.totals.xsmres;
        in.xbncol = p.totals.xbncol;
        in.xrcow = p.totals.xrcow;
        in.xmcndr = p.totals.xmcndr;
        in.mmsbt = j5.mmsbt;
        in.nsint = ms.nsint;
        in.autacc = run_files::accuracy.autacc;
        in.nmstsl = ms.nmstsl;
        memory::kymem1("ky", in, errmes);
        memory::kymem2_counts k;
        const auto& cs = model_tables::cs;
        const auto& eq = model_tables::eq;
        k.xnumig = model_tables::ig.numig;
        k.xnumst = st.numst;
        k.xnumss = model_tables::ss.numss;
        k.numcs = cs.numcs;
        k.ncsstn = cs.ncsstn;
        k.xnumwr = model_tables::wr.numwr;
        k.numrd = model_tables::rd.numrd;
        k.numvc = vc.numvc;
        k.nvcstn = vc.nvcstn;
        k.numeq = eq.numeq;
        k.neqstn = eq.neqstn;
        k.numcvc = jw.numcvc;
        k.numbvc = jw.numbvc;
        k.xcvcsn = jw.ncvcsn;
        k.xbvcsn = jw.nbvcsn;
        memory::kymem2("ky", pgdoeq, pgdsim, k, errmes);
        arrays_fit_in_memory(p);
    }

    // The solver's arrays (size 1: a placeholder).
    const bool runtcs = jw.runtcs;
    const bool several = ms.nsint > 1 || run_files::accuracy.autacc;
    const auto& mw = memory::kymemwf;
    const auto& x = p.sizes;
    if (sized) {
        j5.mmcomp = at_least_1(x.xmcomp);
        memory::allmnr(at_least_1(std::int64_t{x.xmnrow} + 1), errmes);
        memory::all_newterr(s.delnewtl ? x.xmnrow + 2 : 1, errmes);
        memory::allmnc(at_least_1(std::int64_t{x.xmncol} + 1), errmes);
    }
    if (pgdsim || s.doshck || s.doclos) memory::allmli(at_least_1(std::int64_t{x.xmncol} + 1), errmes);
    memory::allsh(simulation_arrays ? at_least_1(std::int64_t{x.xmncol} + 2LL * x.xmcomp - x.xmnrow + 1) : 1, errmes);
    if (runtcs) {
        // This program keeps the simulation results in the model's variables.
        memory::allsmr(1, errmes);
        memory::allbnc(simulation_arrays ? at_least_1(std::int64_t{p.totals.xbncol} + 1) : 1, errmes);
        // The complementarity runs' Command-file method counts too: the
        // accurate runs use the storage the approximate run sizes.
        const auto two_pass_method = [](std::string_view m) {
            const std::string_view five = base::trim_right(m).substr(0, 5);
            return five == "gragg" || five == "midpt";
        };
        const bool gragg_midpt = two_pass_method(ms.method) || two_pass_method(complementarity::cp.meth0);
        memory::all_sol1(pgdsim && !mw.usesol1wk ? at_least_1(j5.mbncol) : 1, errmes);
        memory::all_lstsol(pgdsim && !mw.usesol1wk && gragg_midpt ? at_least_1(j5.mbncol) : 1, errmes);
        memory::all_mstsol(pgdsim && !mw.usemstsolwk ? at_least_1(j5.mbncol) : 1, errmes);
        memory::all_levres(pgdsim ? at_least_1(j5.mbncol) : 1, errmes);
        memory::allsrw(pgdsim && !mw.nzshm ? at_least_1(5LL * x.xmnrow) : 1, errmes);
        if (pgdsim && (gragg_midpt || complementarity::cp.cpdoap)) {
            memory::allcow("d", at_least_1(p.totals.xrcow), errmes);
        }
    }
    memory::allfga(pgdsim && several && !mw.usefgawk ? at_least_1(j5.mbncol) : 1, errmes);
    memory::allmv(pgdsim && several ? at_least_1(j5.mbncol) : 1, errmes);
    memory::alldatnfga(pgdsim && several ? at_least_1(p.totals.tpucm) : 1, errmes);
    memory::all_sim1(pgdsim && !mw.nzshm ? at_least_1(j5.mmnrow) : 1, errmes);
    memory::all_scal(pgdsim && run_files::accuracy.scaleq && !mw.nzshm ? at_least_1(j5.mmnrow) : 1, errmes);

    // Every coefficient of the simulation part, unless data manipulation
    // keeps memory low, and the store of string-valued coefficients.
    if (!base::kybas1.datamaniplowmem && !base::kybas1.datamanipminmem) model::kyalanpc(errmes);
    if (memory::jwinc4.tpchcsmem > 0) memory::allchcsmem("?", memory::jwinc4.tpchcsmem, errmes);
    // The evaluator's work arrays, when the statement file keeps them.
    {
        std::vector<char> svfm(1, ' ');
        std::string lname;
        // A table the program reads for itself: no echo line.
        std::string eha_errmes;
        {
            const base::header_echo_off quiet(eha_errmes);
            headers::getcvc(files::kyun1.axtun, "SVFM", headers::fixed_strings{std::span<char>(svfm), 1}, 1, 1, 1,
                            1, lname, errmes);
        }
        if (svfm[0] == 'y') data::kychmmtog(errmes);
    }
    // The memory table without the LHS store; a run that reuses an
    // Equations file knows its LHS now and has the store made for it.
    if (s.ondf.usoebc) {
        lhs_store_from_equations_file(x.xmnrow, x.xmncol, errmes);
    } else {
        memory::kytmem(run_files::accuracy.autacc, ms.nsint, pgdsim, s.does.svef, 1, 1, 1, 1, 1, 1, run_opts.use48,
                       memory::kynzbg.lhsnzbig, errmes);
    }
    // The model's variable and updated-value arrays.
    if (pgdsim) {
        model::model_procedures& model = model::registered_model_procedures();
        if (!mw.vcshm) model.ssalvc(st.mmnst, all_of(st.ssz), errmes);
        if (!mw.udcshm) model.ssaluc(st.mmnst, all_of(st.ssz), errmes);
    }
}

// The first allocation of the LHS store, in the first step of the run,
// and the store made ready for this pass's nonzeros.
void lhs_store_for_pass(const pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    if (model_tables::eq.numeq < 1 || !s.does.pgdoeq) {
        driver_program_error("E-Should not get here");
    }
    // (The accurate run of a complementarity simulation uses the store of
    // its approximate run. A servant's first equations are those of its
    // second step: its master solved the first.)
    const bool servant = multistep::mslave.isslave;
    // (A run that reuses an Equations file made its store after the
    // preliminary pass.)
    const bool first_allocation =
        servant ? p.kstepa == 2
                : p.kstepa == 1 && p.kmstsl == 1 && p.ksinta == 1 && !complementarity::cp.cpdoac && !s.ondf.usoebc;
    if (first_allocation) {
        if (base::kydebg.on(95)) {
            float rmbyte = 0.0F;
            memory::zvhmem("before preliminary allocation of MMNZ,MMNZ1", rmbyte, errmes);
        }
        const std::array<std::int32_t, 3> asked = first_lhs_capacities(p);
        memory::allmnz2("p", asked[0], asked[1], asked[2], errmes);
        const auto table = [&](std::int32_t z, std::int32_t z1, std::int32_t z2) {
            memory::kytmem(run_files::accuracy.autacc, s.ondf.ms.nsint, s.does.pgdsim, s.does.svef, z, z1, z2, asked[0],
                           asked[1], asked[2], run_opts.use48, memory::kynzbg.lhsnzbig, errmes);
        };
        if (!errmes.empty() && errmes.front() == 'E') table(asked[0], asked[1], asked[2]);
        const auto& store = memory::kymnz;
        table(store.mmnz, store.mmnz1, store.mmnz2);
    }
    memory::nwnz.nmnzal = 1;
    const auto& e2 = equations::e2wk;
    if (e2.use2un && e2.e2kop) files::zvrew(e2.e2kun, errmes);
}

// The shock vector of the step (kyprs), with the multi-step solution array
// in memory around it; returns the count of its values kyarmstsol read.
std::int32_t step_shock_vector(const pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    const std::int32_t debg123 = base::kydebg.on(123) ? 1 : 0;
    std::int32_t ntoread = 0;
    if (s.does.pgdsim || s.doshck) {
        memory::kyarmstsol(!run_files::kyrun1.fstpas, ntoread, debg123, errmes);
        const auto& jw = memory::jwinc1;
        auto& j5 = memory::jwinc5;
        shocks::kyprs_request rq;
        rq.totrow = jw.totrow;
        rq.totcol = jw.totcol;
        rq.swkun = files::kyun1.swkun;
        rq.sbtun = files::kyun1.sbtun;
        rq.pos = shock_step_position(p);
        // The step's shocks as kynewt chose them for the pass.
        rq.newtan = p.newtan;
        rq.fmrhsc = memory::jwinc1.fmrhsc;
        rq.strhs = p.strhs;
        const shocks::complementarity_step cp = shock_complementarity_step();
        auto& vc = model_tables::vc;
        shocks::model_variable_marks marks;
        marks.numvc = vc.numvc;
        marks.vcstat = vc.vcstat.values();
        marks.smnd = vc.smnd.values();
        shocks::kyprs(rq, cp, memory::jwinc1, j5, marks, base::kydebg, errmes);
        memory::kywdmstsol(j5.tbcol, debg123, errmes);
    }
    return ntoread;
}

// The equations of the pass: the model's equation groups put every
// submatrix into the LHS store (or on the E2K work file).
void equations_part(pass_loops& p) {
    BRANTEL_CALLINFO("equations");
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    const auto& co = startup::cmf_options;

    // The step's shock vector.
    const std::int32_t debg123 = base::kydebg.on(123) ? 1 : 0;
    std::int32_t ntoread = step_shock_vector(p);
    // Timer for the equations; the multi-step solutions back in memory, and
    // the submatrix work arrays at the size of the largest component count.
    timer equations;
    equations.start(errmes);
    memory::kyarmstsol(true, ntoread, debg123, errmes);
    memory::allmco1(at_least_1(p.sizes.xmcomp), errmes);
    // A run that only analyses the closure computes no submatrices.
    if (co.solnisclosurepluszeros || co.analysepolclosure) {
        if (co.solnisclosurepluszeros) {
            say(" [This is \"simulation = analyse-closure ;\" run so skipping submatrices.]");
        } else {
            say(" [This is \"simulation = policy-closure-analyse ;\" run so skipping submatrices.]");
        }
        return;
    }
    // The LHS store starts empty; the equations' statement data follow the
    // record "BEQS".
    memory::kymnz.eqnz = 0;
    std::string tempch(4, ' ');
    headers::posfil(files::kyun1.axsun, "BEQS", tempch, errmes);
    // The start time, under debug option 240.
    if (base::kydebg.on(240)) {
        std::string tmdate(40, ' ');
        base::zvtdc(tmdate, errmes);
        say(std::string(base::trim_right(tmdate)) + " -- starting EQUATIONS [KYJWCOD8]");
    }
    // The submatrices' banner.
    if (s.does.pgdoeq) say("\\\\n [Starting KYCSM2W submatrices]");
    // The model's equation groups, in order.
    model::equation_group_context ctx;
    ctx.ewkun = files::kyun1.ewkun;
    ctx.kstep = p.kstep;
    ctx.kstepa = p.kstepa;
    ctx.axsun = files::kyun1.axsun;
    ctx.axtun = files::kyun1.axtun;
    ctx.doeq = s.does.pgdoeq;
    ctx.ndewk = s.ondf.ndewk;
    // The shocked entries of the first step kept for a redo of the
    // subinterval.
    ctx.strhs = p.strhs;
    ctx.strhnz = p.strhnz;
    ctx.calcnewterr = p.calcnewterr;
    model::model_procedures& model = model::registered_model_procedures();
    for (std::int32_t group = 1; group <= model.equation_groups(); ++group) {
        model.run_equation_group(group, ctx, errmes);
    }
    p.strhnz = ctx.strhnz;
    // The processor time of each submatrix action, when the run asks for it.
    if (run_files::kyrun1.rcpueachact) base::kycpu1act("sm", 0.0, -1, 0, errmes);
    // The timing lines of the equations.
    float now = 0.0F;
    base::zvcpu(now, errmes);
    if (run_opts.rcpu) {
        const auto seconds = [](float t) { return base::s2c(base::str_from_re(t, "F12.2")); };
        say("[CPU for equations is " + seconds(now - equations.cpu) + " seconds.]");
        base::zvrelaps("Elapsed time for equations is:", "", "", "", equations.year, equations.day,
                       equations.seconds, errmes);
        say("[CPU for formulas and equations is " + seconds(now - p.formulas.cpu) + " seconds.]");
        base::zvrelaps("Elapsed time for formulas and equations is:", "", "", "", p.formulas.year, p.formulas.day,
                       p.formulas.seconds, errmes);
    }
    // The submatrix work arrays shrink again; the multi-step solutions go
    // back to their work file.
    memory::allmco1(1, errmes);
    memory::kywdmstsol(memory::jwinc5.tbcol, debg123, errmes);
}

}  // namespace

namespace {

// Where a servant goes from a pass head outside its own calculation of
// its own subinterval (the preliminary pass is every servant's).
std::optional<phase> servant_skips(const pass_loops& p) {
    const auto& ms = multistep::mslave;
    if (!ms.isslave || memory::jwinc1.prelim) return std::nullopt;
    if (p.ksint != ms.thisslaveksint) {
        say("Is a servant, only doing subinterval number " + std::to_string(ms.thisslaveksint) +
            ". So are skipping rest of subinterval number " + std::to_string(p.ksint) + ".");
        return phase::subinterval_head;
    }
    if (p.kmstsl < ms.thisslavekmstsl) return phase::calculation_head;
    if (p.kmstsl > ms.thisslavekmstsl) driver_program_error("E-Should not get here with servant program");
    return std::nullopt;
}

// A master reads its servants' stop files; when one must stop it, or in
// the last calculation, it waits for them and reads what each one worked
// out. A calculation given to a servant is skipped: at once from the second
// on, after its first pass for the first (which the master solves itself).
std::optional<phase> master_at_pass_head(pass_loops& p) {
    auto& ms = multistep::mslave;
    // (The post-simulation job, after the simulation, is the master's own.)
    if (!ms.ismaster || run_files::psimmod1.postsimjob) return std::nullopt;
    std::string& errmes = zvmain1.errmes;
    const std::int32_t nmstsl = memory::jwinc5.nmstsl;
    const bool autac0 = run_files::automatic_accuracy_kept();
    multistep::kymsse(nmstsl, autac0, p.mastermuststop, p.stopreason, p.masterjumpsto, p.ctx.contsi, p.rtsiok,
                      errmes);
    if (p.mastermuststop || p.kmstsl == p.nmstps) {
        multistep::kymwsf(nmstsl, autac0, p.repmastservelapsed, p.mastermuststop, p.stopreason, p.masterjumpsto,
                          p.ctx.contsi, p.rtsiok, errmes);
        if (!p.mastermuststop && p.servants_started) {
            // Each servant's calculation is checked against the shocks here,
            // as the run without servants checks it at its end: the master's
            // shock work file holds the lists the check compares with (a
            // servant's holds the closure it was given, which in the accurate
            // run of a complementarity simulation is no longer the original).
            for (std::int32_t k = 1; k <= 3; ++k) {
                if (!ms.dokmstslbyslave[static_cast<std::size_t>(k)]) continue;
                multistep::kyrslo(k, p.ksint, model_state.axs.numcp, errmes);
                multistep::kycshs("endmstsl", files::kyun1.swkun, k, p.ksint, run_set_up_data.pgdocpsim, p.sidone,
                                  p.silen, errmes);
            }
            servants_ended(p);
        }
    }
    if (p.mastermuststop) {
        master_resumes_at(p);
        return phase::end_of_step;
    }
    // (The approximate run of a complementarity simulation is the master's
    // own: its servants do the accurate run.)
    const bool given_away = !complementarity::cp.cpdoap && p.kmstsl >= 1 && p.kmstsl <= 3 &&
                            ms.dokmstslbyslave[static_cast<std::size_t>(p.kmstsl)];
    if (given_away && (p.kmstsl > 1 || p.kstepa > 1)) return phase::calculation_head;
    return std::nullopt;
}

// The closure and the shocks a servant's master prepared for it, with the
// Harwell pivot parameter the master uses.
void read_servant_closure_and_shocks() {
    shocks::kyresl(files::kyun1.swkun, closure::kypf1.uma28, zvmain1.errmes);
}

// A servant's first pass of its calculation: the condensed system, the
// closure and shocks its master prepared, and this step's shock vector; no
// reads, formulas or equations (the master solved this step).
void servant_first_pass(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& ms = multistep::mslave;
    if (p.kmstsl != ms.thisslavekmstsl) driver_program_error("E-Expect KMSTSL=ThisSlaveKMSTSL");
    const auto& s = run_set_up_data;
    auto& jw = memory::jwinc1;
    auto& vc = model_tables::vc;
    set_pass_state(p);
    lay_out_condensed_system(errmes);
    equations::kycvc("c", vc.numvc, vc.vcnam.values(), vc.ncp.values(), vc.vcstat.values(), jw.numcvc,
                     jw.cvcnam.values(), jw.cvcncp.values(), errmes);
    results::kybvc1(errmes);
    p.szendn = true;
    p.shdone = true;
    read_servant_closure_and_shocks();
    step_shock_vector(p);
    jw.echo1 = s.does.echall || p.ksinta == 1;
    p.calc1 = false;
    p.docbc = false;
}

}  // namespace

phase run_entry(pass_loops& p) {
    const auto& s = run_set_up_data;
    // The results and the shock checks of the run start afresh.
    results::results_state.reset();
    multistep::shsolcheck1.reset();
    multistep::shsolcheck2.reset();
    multistep::kylowacc = multistep::kylowacc_block{};
    multistep::xac_sections.reset();
    multistep::accuracy_records.reset();
    p.nsint = s.ondf.ms.nsint;
    // The calculations of each subinterval: the multi-step ones and a closing
    // one (the extrapolation, when there are several); whether to
    // extrapolate.
    const bool simulates_equations = s.does.pgdoeq && s.does.pgdsim;
    p.nmstps = simulates_equations ? memory::jwinc5.nmstsl + 1 : 1;
    p.extrap = simulates_equations && memory::jwinc5.nmstsl > 1;
    // The range flag is set once before the first subinterval.
    p.ksint = p.ksinta = 0;
    p.ctx.ovok = true;
    if (run_files::accuracy.autacc) {
        p.sidone = 0.0;
        p.silen = p.sitot = 1.0 / p.nsint;
    }
    return phase::subinterval_head;
}

phase subinterval_head(pass_loops& p) {
    const auto& s = run_set_up_data;
    const bool autacc = run_files::accuracy.autacc;
    // The next subinterval and its banner (the accurate run of a subinterval
    // has no banner of its own).
    ++p.ksint;
    const auto& ms = multistep::mslave;
    if ((p.nsint > 1 || autacc) && !complementarity::cp.cpdoap && !run_files::psimmod1.postsimjob &&
        (!ms.isslave || p.ksint == ms.thisslaveksint)) {
        say("\\\\n +++>  Beginning subinterval number " + std::to_string(p.ksint) + ".");
    }
    // The last subinterval ends exactly at the whole shock.
    if (!autacc) {
        p.sidone = static_cast<double>(p.ksint - 1) / p.nsint;
        p.silen = 1.0 / p.nsint;
        p.sitot = p.ksint == p.nsint ? 1.0 : static_cast<double>(p.ksint) / p.nsint;
    }
    // No redo yet; under automatic accuracy the shocked entries of the first
    // step are kept for one, unless debug option 74 says otherwise or the
    // first subinterval saves its equations.
    p.strhs = p.rustp1 = p.rhonew = false;
    p.redoing = false;
    if (autacc) p.strhs = !(base::kydebg.on(74) || (p.ksint == 1 && s.does.svef));
    p.strhs_at_subinterval = p.strhs;
    p.strhnz = 0;
    return phase::attempt_head;
}

phase attempt_head(pass_loops& p) {
    // The next attempt at the subinterval.
    ++p.ksinta;
    p.nwens_at_attempt = lu::wqwens.nwens;
    // A servant learns at the start which subinterval it does, and skips
    // the others.
    auto& ms = multistep::mslave;
    if (ms.isslave) {
        if (p.ksint == 1) {
            multistep::servant_job_info info;
            multistep::kyrjsl("ksint", 0, info, zvmain1.errmes);
            ms.thisslaveksint = info.ksinttodo;
            ms.thisslaveksinta = info.ksintatouse;
            p.sidone = info.sidone;
            p.silen = info.silen;
            p.sitot = info.sitot;
            // (A subinterval before the first would never come.)
            if (ms.thisslaveksint < 1) driver_program_error("E-Unexpected subinterval for servant");
            if (ms.thisslaveksint != 1) {
                say("Is a servant but will do preliminary pass and then skip rest of subinterval number 1.");
            }
        } else if (p.ksint > ms.thisslaveksint) {
            driver_program_error("E-Should not get here with servant program");
        } else if (p.ksint != ms.thisslaveksint) {
            say("Is a servant, only doing subinterval number " + std::to_string(ms.thisslaveksint) +
                ". So are skipping subinterval number " + std::to_string(p.ksint) + ".");
            return phase::subinterval_head;
        }
    }
    // Under automatic accuracy, whether this subinterval is the last.
    if (run_files::accuracy.autacc) {
        if (p.sitot >= static_cast<double>(0.9999995F)) {
            p.sitot = 1.0;
            p.nsint = p.ksint;
        } else {
            p.nsint = p.ksint + 1;
        }
    }
    // The attempt starts as acceptable.
    p.rtsiok = p.cpsiok = true;
    p.ctx.contsi = true;
    // The approximate run of the subinterval starts, or the accurate
    // run when the approximate one has just ended.
    complementarity_attempt(p);
    // The subinterval's timer; the post-simulation job makes one calculation.
    p.subinterval.start(zvmain1.errmes);
    if (run_files::psimmod1.postsimjob) memory::jwinc5.nmstsl = 1;
    p.kmstsl = 0;
    return phase::calculation_head;
}

phase calculation_head(pass_loops& p) {
    const auto& s = run_set_up_data;
    const auto& j5 = memory::jwinc5;
    // The bound is read at every head: a structurally singular LHS in
    // the first pass lowers it to the closing calculation.
    ++p.kmstsl;
    if (p.kmstsl > p.nmstps) return phase::end_of_subinterval;
    // The calculation's timer.
    p.calculation.start(zvmain1.errmes);
    p.isextp = false;
    // The number of passes of the calculation.
    if (s.does.pgdoeq && s.does.pgdsim) {
        if (p.extrap && p.kmstsl == p.nmstps) {
            p.npass = 1;
            p.isextp = true;
        } else if (closing_pass_of_one_calculation(p)) {
            p.npass = 1;
        } else {
            if (p.kmstsl < 1 || p.kmstsl > j5.nmstsl || p.kmstsl > static_cast<std::int32_t>(j5.mstsl.size())) {
                driver_program_error("E-Unexpected multi-step calculation " + std::to_string(p.kmstsl));
            }
            p.nstep = j5.mstsl[static_cast<std::size_t>(p.kmstsl - 1)];
            p.npass = is_gragg() ? p.nstep + 1 : p.nstep;
        }
    } else {
        p.npass = 1;
    }
    if (run_files::psimmod1.postsimjob) p.isextp = false;
    p.npassa = p.npass;
    // The preliminary pass comes first in calculation 1 of the run's
    // first attempt (the accurate complementarity run has no such pass).
    const std::int32_t dn =
        (p.kmstsl == 1 && p.ksinta == 1 && memory::jwinc1.dopre && !complementarity::cp.cpdoac) ? 0 : 1;
    p.kstepa = p.kstep = dn - 1;
    // The step length of the approximate run.
    complementarity_calculation(p, dn);
    return phase::pass_head;
}

phase pass_head(pass_loops& p) {
    // No extra pass yet; the post-simulation job makes three passes, or one.
    p.udcpas = false;
    auto& ps = run_files::psimmod1;
    if (ps.postsimjob) {
        if (ps.dopostsimpass3) {
            p.npass = p.npassa = 3;
        } else if (ps.dopostsimpass1) {
            p.npass = p.npassa = 1;
        } else {
            driver_program_error("E-Unexpected DoPostsim values");
        }
    }
    return phase::pass_reentry;
}

phase pass_reentry(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    auto& jw = memory::jwinc1;
    const auto& s = run_set_up_data;
    auto& ps = run_files::psimmod1;

    // The next pass (the extra pass of the end of a pass comes back here),
    // and which pass of the post-simulation job it is.
    ps.postsimpass1 = ps.postsimpass2 = ps.postsimpass3 = false;
    ++p.kstep;
    if (ps.postsimjob) {
        ps.postsimpass1 = p.kstep == 1;
        ps.postsimpass2 = p.kstep == 2;
        ps.postsimpass3 = p.kstep == 3;
        // The post-simulation statements read the variables as data: their
        // arrays get the cumulative result of the whole simulation. Kept in
        // memory, the arrays hold what the last closing pass left in them, which
        // after several subintervals (or a run under automatic accuracy) is the
        // last subinterval's own change, not the simulation's; so the result is
        // copied into them in every simulating run.
        if (ps.postsimpass2 && s.does.pgdsim) {
            if (memory::kymemwf.vcshm) {
                model::registered_model_procedures().ssalvc(model_tables::st.mmnst, all_of(model_tables::st.ssz),
                                                             errmes);
            }
            copy_end_of_simulation_solution();
        }
        if (ps.postsimpass3) {
            write_solution_file_top("juststss", p);
            // An automated homogeneity simulation is checked once the set
            // block is on the Solution file.
            if (s.does.pgdsim && input::kybas1_cmf.autohomosimtodo != ' ' && files::kylg1.slnop) {
                results::kythsim(files::kyun1.slnun, files::kylg1.slnop, zvmain1.errmes);
            }
        }
        if (p.kstep >= 2) p.rnwtpasend = false;
    }
    // The flags of an earlier pass's solve are cleared.
    p.ctx.range_checked = false;
    memory::nwnz.nwalnz = false;
    lu::kysin1.lhsing = false;
    jw.prelim = p.kstep == 0;
    ++p.kstepa;
    auto& cs = model_tables::cs;
    for (int csno = 1; csno <= cs.numcs; ++csno) cs.csrangecheckedthisstep(csno) = 'n';
    // A servant does only its own calculation of its own subinterval.
    if (const std::optional<phase> skip = servant_skips(p)) return *skip;
    // Debug option 142 pauses master and servants at every pass head.
    if (base::kydebg.on(142) && (multistep::mslave.isslave || multistep::mslave.ismaster)) {
        pause_at_terminal(multistep::mslave.isslave ? "Is servant doing KMSTSL=" +
                                                          std::to_string(multistep::mslave.thisslavekmstsl) +
                                                          ". C/R to continue"
                                                    : std::string("Is master. C/R to continue"));
    }
    // A master hears from its servants at every pass head, waits for them
    // in its last calculation, and skips the calculations it gave away.
    if (const std::optional<phase> next = master_at_pass_head(p)) return *next;
    // (The elapsed time of a calculation is reported by no line of this
    // program.)

    // The preliminary pass finds every size anew (a run that reuses an
    // Equations file takes them from the SLC file of the run that wrote it).
    if (jw.prelim) {
        if (!s.ondf.usoebc) memory::kybpre(errmes);
        memory::allchcsmem(memory::jwinc4.chcsmem.allocated() ? "d" : "p", 1, errmes);
        memory::allchcsmemps(memory::psimmod2.chcsmemps.allocated() ? "d" : "p", 1, errmes);
        memory::allcow("p", 1, errmes);
        memory::allssm(memory::jwinc6.ssmp.allocated() ? "d" : "p", 1, errmes);
    }
    if (jw.prelim || (p.kstepa == 1 && p.kmstsl == 1)) {
        if (p.strhs) files::zvrew(files::kyun1.ewkun, errmes);
    } else {
        p.strhs = false;
    }

    // The banner; the closing calculations have none here.
    const bool debug_time = base::kydebg.on(240);
    if (jw.prelim) {
        say("\\\\n --->  Beginning the preliminary pass (aimed at sets and subsets).");
        if (debug_time) say_time_and(" -- starting PRELIMINARY PASS [kyjwcod3]");
    } else if (!p.isextp && p.kmstsl <= memory::jwinc5.nmstsl) {
        if (s.does.pgdsim) {
            std::string line = "\\\\n --->  Beginning pass number " + std::to_string(p.kstepa) + " of " +
                               std::to_string(p.npassa) + "-pass calculation";
            line += p.nsint == 1 ? "." : ", subinterval " + std::to_string(p.ksint) + ".";
            say(line);
            if (p.nsint == 1 && s.ondf.ms.usenwt) {
                say(" [This is actual Euler step number " + std::to_string(p.kstep) + ".]");
            }
            if (debug_time) say_time_and(" -- starting A PASS [kyjwcod3]");
        } else {
            say("\\\\n --->  Beginning the reads, formulas (etc).");
            if (debug_time) say_time_and(" -- starting READs & FORMULAs [kyjwcod3]");
        }
    }

    // The step's timer; whether this is the run's first pass.
    p.step.start(errmes);
    p.ctrthr = p.ksint > 1 || p.kstepa > 1;
    run_files::kyrun1.fstpas = p.ksint == 1 && p.kmstsl == 1 && p.kstepa == 1;
    data::dispatch_pass.kstep = p.kstep;
    // A servant's preliminary pass takes the sets its master worked out.
    if (multistep::mslave.isslave && jw.prelim) {
        multistep::kyrssl(errmes);
        return phase::after_preliminary;
    }
    // A servant's first pass goes straight to the step's solution, which
    // its master worked out.
    if (multistep::mslave.isslave && p.kstepa == 1) {
        servant_first_pass(p);
        return phase::simulation_start;
    }
    // The state changes of this step and of the previous one.
    complementarity_pass_flags(p);
    // kynewt decides whether this pass is an ordinary step and how many
    // Newton corrections follow it; a Newton correction re-enters the data
    // part from the end of the step without coming back here.
    if (s.does.pgdoeq) {
        multistep::newton_pass at;
        at.pgdsim = s.does.pgdsim;
        at.usenwt = s.ondf.ms.usenwt;
        at.method = s.ondf.ms.method;
        at.prelim = jw.prelim;
        at.isextp = p.isextp;
        at.doeq = s.does.pgdoeq;
        at.kstepa = p.kstepa;
        at.kmstsl = p.kmstsl;
        at.nmstsl = memory::jwinc5.nmstsl;
        at.ksint = p.ksint;
        at.nsint = p.nsint;
        const multistep::newton_choice c = multistep::kynewt(at, p.npassa, s.ondf.nwt, errmes);
        p.dostep = c.dostep;
        p.newtan = c.newtan;
        p.newtca = c.newtca;
    }
    return phase::data_part;
}

phase after_preliminary(pass_loops& p) {
    after_preliminary_pass(p);
    return phase::end_of_pass;
}

phase equations(pass_loops& p) {
    // The first pass of a calculation after the first (the closing ones
    // included) starts from the coefficients of calculation 1: no equations,
    // straight to the solve.
    if (p.kmstsl > 1 && p.kstepa == 1) return phase::simulation_start;
    lhs_store_for_pass(p);
    equations_part(p);
    return phase::simulation_start;
}

phase end_of_pass(pass_loops& p) {
    // The approximate run goes on until its whole length is used up;
    // other calculations make their planned passes.
    if (complementarity::cp.cpvrsl) {
        if (complementarity_another_step(p)) return phase::pass_head;
    } else if (p.kstep < p.npass) {
        return phase::pass_head;
    }
    // One extra pass for the updated coefficient values, once in a
    // calculation: the extra pass itself ends its calculation here. The
    // closing calculations (that of an extrapolation and the closing pass of
    // a one-calculation run) solve no step and have none: a second closing
    // pass would write the run's final results again.
    if (base::kydebg.on(161) && !p.isextp && !closing_pass_of_one_calculation(p) && !p.udcpas &&
        !(complementarity::cp.cpdoap && !startup::cmf_options.cpskac)) {
        say("\\\\n [Doing extra pass to get updated coefficient values\\\\n   from this solution.]");
        p.udcpas = true;
        return phase::pass_reentry;
    }
    return phase::end_of_calculation;
}

phase end_of_calculation(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    const auto& j5 = memory::jwinc5;
    // The closing pass of a one-calculation run solved no step and has no
    // multi-step solution of its own: it has no shock check and no CPU lines.
    const bool made_steps = p.kmstsl <= j5.nmstsl;
    // The shocks checked against the calculation's solution (a servant's
    // calculation is checked by its master).
    if (s.does.pgdsim && !p.isextp && !run_files::psimmod1.postsimjob && made_steps &&
        !multistep::mslave.isslave) {
        check_shocks_of_calculation(p);
    }
    // The calculation's CPU time; the elapsed time of the calculation of
    // master and servants has no line of its own.
    float now = 0.0F;
    base::zvcpu(now, errmes);
    if (!p.isextp && made_steps && run_opts.rcpu) {
        const std::string steps = std::to_string(j5.mstsl[static_cast<std::size_t>(p.kmstsl - 1)]);
        say("[CPU for all of this " + steps + "-step calculation is " +
            base::s2c(base::str_from_re(now - p.calculation.cpu, "F12.2")) + " seconds.]");
        base::zvrelaps("Elapsed time for all this " + steps + "-step calculation is:", "", "", "", p.calculation.year,
                       p.calculation.day, p.calculation.seconds, errmes);
    }
    // A servant's calculation is done: its output for the master, then
    // the end of the run.
    if (multistep::mslave.isslave && p.kmstsl == multistep::mslave.thisslavekmstsl) {
        multistep::kywslo(model_state.axs.numcp, errmes);
        p.sidone = p.sitot = 1.0;
        return phase::run_total_cpu;
    }
    // The next calculation.
    return phase::calculation_head;
}

void walk_phases(pass_loops& p) {
    for (phase at = phase::run_entry;;) {
        if (phase_observer) phase_observer(at, p);
        at = run_phase(at, p);
    }
}

void run_passes() {
    BRANTEL_CALLINFO("ZAZUVI");
    pass_loops p;
    walk_phases(p);
}

}  // namespace driver
