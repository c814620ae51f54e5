// The passes of a run: the subinterval, multi-step and pass loops as far as
// the preliminary pass and pass 1 of the first calculation; the data part of
// a pass (statement flags, reads, sets and formulas through the model's
// formula groups, the layout of the condensed system with the closure, the
// information files, the shocks and the subtotals, the closing of the pass's
// data files, the timing lines and the range test); the sizing and
// allocations after the preliminary pass; and the equations part of pass 1
// (the step's shock vector, the first LHS allocation, the model's equation
// groups, and the organising of the equations in kyeqb). The extra data
// actions, what follows the solve and the later passes are not built yet:
// the run stops with a clear error where it would need them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
#include "data/low_memory.h"
#include "data/statement_choice.h"
#include "driver/driver.h"
#include "equations/condensation_info.h"
#include "equations/layout.h"
#include "equations/organise.h"
#include "equations/submatrix_filing.h"
#include "files/closers.h"
#include "files/run_files.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "input/command_file.h"
#include "memory/character_stores.h"
#include "memory/coefficient_sizing.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/sizing_reports.h"
#include "memory/solution_arrays.h"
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
#include "model_tables/statements.h"
#include "run_files/data_files.h"
#include "run_files/run_file_opening.h"
#include "run_files/run_state.h"
#include "run_files/solution_method.h"
#include "shocks/shock_processing.h"
#include "shocks/step_shocks.h"
#include "shocks/subtotals.h"
#include "startup/command_file_options.h"
#include "startup/identity.h"

namespace driver {

namespace {

constexpr std::string_view zazuvi = "ZAZUVI";

void say(std::string_view text) { base::zv_to_out_1("t", 0, base::str(text)); }

// A timer: CPU seconds and the elapsed-time stamp at its start.
struct timer {
    float cpu = 0.0F;
    int year = 0, day = 0, seconds = 0;
    void start(std::string& errmes) {
        base::zvcpu(cpu, errmes);
        base::zvielaps(year, day, seconds, errmes);
    }
};

// Where the loops stand, and what the data part of the pass decides.
struct pass_loops {
    std::int32_t ksint = 0, ksinta = 0, nsint = 1;
    std::int32_t kmstsl = 0, nmstps = 1;
    std::int32_t npass = 1, npassa = 1, nstep = 0;
    std::int32_t kstep = 0, kstepa = 0;
    double sidone = 0.0, silen = 1.0, sitot = 1.0;
    bool ctrthr = false;
    bool calc1 = false;
    // The one record handed to every formula group; its range flag (ovok) is
    // set once before the first subinterval and cleared by a failed range
    // test.
    model::formula_group_context ctx;
    // The sizes worked out after the preliminary pass.
    memory::equation_system_sizes sizes;
    memory::simulation_totals totals;
    // The closure block has run in this run.
    bool szendn = false;
    // The shock point of the first pass needs no extra data action before
    // it (kylssw), and the shocks have been processed.
    bool shock_noxssw = false;
    bool shdone = false;
    // Started with the reads and formulas of the pass.
    timer formulas;
    // Kept by the step solver from pass to pass: its count of Newton
    // corrections and the size of the previous step's shocks.
    std::int32_t newtcn = 0;
    float prevas = 0.0F;
};

// The stop of a run that reached a part not built yet: its files are closed
// as at the end of a run after an error, so that no result is left
// incomplete and the work files are removed.
[[noreturn]] void stop_not_built(std::string_view explanation, std::string_view message) {
    say(explanation);
    // The routines of the pass may have left the buffer at another length.
    zvmain1.errmes.assign(70, ' ');
    base::assign_fixed(zvmain1.errmes, message);
    std::string errmes(base::trim_right(zvmain1.errmes));
    close_run_files_after_error(errmes);
    base::error_stop(startup::program_name, errmes, base::user_err_id);
    base::zvstop(errmes);
}

}  // namespace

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
    sw.numigo = model_tables::ig.numig;
    sw.numucs = model_state.numucs;
    sw.dolev = s.dolevl;
    sw.inrtst = run_files::accuracy.inrtst;
    return sw;
}

namespace {

// The statement flags of the pass (kyrftd) with the run's switches.
void choose_statements(std::string& errmes) { data::kyrftd(statement_switches(), errmes); }

// What the statement routines and data actions of the pass read of it.
void set_pass_state(pass_loops& p) {
    const auto& s = run_set_up_data;
    auto& jw = memory::jwinc1;
    auto& k1 = run_files::kyrun1;

    // The division defaults and range checks start afresh in every pass.
    jw.zdzval = 0.0F;
    jw.ndzval = 0.0F;
    auto& cs = model_tables::cs;
    for (int csno = 1; csno <= cs.numcs; ++csno) cs.csrangecheckedthisstep(csno) = 'n';
    p.ctx.range_checked = false;
    p.ctx.kstepa = p.kstepa;
    p.ctx.kmstsl = p.kmstsl;
    p.ctx.ksinta = p.ksinta;
    p.ctx.silen = p.silen;
    p.ctx.axtun = files::kyun1.axtun;
    p.ctx.sertab = startup::cmf_options.sertab;
    k1.rcpueachact = startup::cmf_options.rcpueachact;

    // A.6 The statement echo.
    const bool first_of_attempt = p.kstepa == 1 && p.kmstsl == 1 && p.ksinta == 1;
    if (jw.prelim) {
        jw.echo1 = true;
    } else if (!s.does.pgdsim) {
        jw.echo1 = s.does.echall;
    } else {
        jw.echo1 = s.does.echall || first_of_attempt;
    }

    // A.8 Right-hand-side mode, except where the pass files the whole LHS:
    // reusing an Equations file in the first subinterval, saving one (or
    // checking homogeneity) in the first pass, debug option 12, or a run
    // without simulation.
    const bool first_pass = p.kstepa == 1 && p.kmstsl == 1 && p.ksint == 1;
    jw.fmrhsc = !((s.ondf.usoebc && p.ksint == 1) ||
                  ((s.does.svef || base::kybas1.homotypetocheck != ' ') && first_pass) || base::kydebg.on(12) ||
                  !s.does.pgdsim);

    // A.14 The copies of the data files that the pass reads and writes.
    p.calc1 = p.kstepa == 1 && p.kmstsl == 1;
    if (p.kstepa <= 1) {
        k1.units.rdfsno = p.ksint == 1 ? 1 : 8 + p.ksint % 2;
    } else {
        k1.units.rdfsno = 3 + p.kstepa % 2;
    }
    k1.units.wrfsno = (p.kstepa == 1 && p.kmstsl == 1 && !s.ondf.usoebc) ? 1 : 0;

    // What the data actions read of the pass.
    auto& d = data::dispatch_pass;
    d.dowr = s.does.pgdowr;
    d.calc1 = p.calc1;
    d.kstep = p.kstep;
    d.ksint = p.ksint;
    d.ksinta = p.ksinta;
    d.dspun = run_files::opened_run_files.dspun;
    d.chstel = run_opts.chstel;
}

// G.5 The timing lines of the reads and formulas.
void timing_lines(const timer& t, std::string& errmes) {
    if (run_files::kyrun1.rcpueachact) base::kycpu1act("fm", 0.0, -1, 0, errmes);
    float now = 0.0F;
    base::zvcpu(now, errmes);
    if (!run_opts.rcpu) return;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%12.2f", static_cast<double>(now - t.cpu));
    say(std::string("[CPU for reads, formulas etc is ") + seconds + " seconds.]");
    base::zvrelaps("Elapsed time for reads, formulas etc is:", "", "", "", t.year, t.day, t.seconds, errmes);
}

// E.8, E.9 The shocks (kyshk) and the subtotal columns (wquist), once in
// the run.
void shocks_and_subtotals(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    auto& s = run_set_up_data;
    const auto& co = startup::cmf_options;
    auto& units = run_files::kyrun1.units;
    p.shdone = true;

    // E.8
    shocks::kyshk_args a;
    a.caller = "ky";
    a.swkun = files::kyun1.swkun;
    a.szendn = p.szendn;
    a.numucs = model_state.numucs;
    a.npassa = p.npassa;
    a.shun = files::kyun1.shun;
    a.pgdocp = s.does.pgdocp;
    a.nsint = p.nsint;
    a.autac0 = run_files::accuracy.autacc;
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

    // E.9 (complementarity runs, whose approximate run could refuse
    // subtotals here, stop before the closure)
    auto& j5 = memory::jwinc5;
    if (j5.nsubto <= 0) return;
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
    rq.reexamineall = false;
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
        errmes.assign(70, ' ');
        base::assign_fixed(errmes, "E - Inconsistent NSUBTO");
        base::error_stop(zazuvi, base::trim_right(errmes), base::prog_err_id);
        return;
    }
    say(" (Number of subtotal columns is " + base::s2c(base::str_from_int(j5.nsubto)) + ".)");
}

// D.6 and D.9: the shocks of the first attempt, before the reads (shocks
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

// D.4 to D.11: the model's reads, sets and formulas, in model order.
void reads_and_formulas(pass_loops& p) {
    BRANTEL_CALLINFO("read_formula_write");
    std::string& errmes = zvmain1.errmes;
    // D.4 The last extra data action done (lsactp, lsacno) matters only to
    // the extra data actions, which come with the extra statements.
    // D.6 Shocks given as plain values, before the reads.
    shock_point(p, false);

    // D.8 to D.10 The formula groups in model order; shocks given as levels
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
    // D.11 The extra data actions (the EXS loop, F) come with the extra
    // statements, which the Command file reader refuses today.
}

// E. The closure block: the layout of the condensed system, the
// Condensation Information file and the list of condensed variables. Runs
// once in the run.
void closure_block(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    auto& s = run_set_up_data;
    const auto& co = startup::cmf_options;
    auto& jw = memory::jwinc1;
    auto& vc = model_tables::vc;
    auto& eq = model_tables::eq;
    const auto& st = model_tables::st;
    p.szendn = true;

    // E.1
    std::int32_t totcol = 0, totrow = 0;
    equations::kypreq(vc.numvc, vc.vcnind.values(), vc.vcpgch.values(), vc.ncp.values(), vc.vcstat.values(),
                      jw.dvcstn, vc.vcstn.values(), eq.numeq, eq.eqnind.values(), eq.eqpgch.values(),
                      eq.neq.values(), eq.eqstat.values(), eq.deqstn, eq.eqstn.values(), st.mmnst, st.ssz.values(),
                      memory::jwinc5.mmncol, memory::jwinc5.mmnrow, vc.colbf.values(), totcol, eq.rowbf.values(),
                      totrow, errmes);
    jw.totcol = totcol;
    jw.totrow = totrow;
    // E.2
    if (co.wrcdi) {
        equations::kycnsi(base::trim_right(co.cdifil), vc.mmnvc, vc.numvc, vc.vcnam.values(), vc.ncp.values(),
                          vc.vcstat.values(), eq.mmneq, eq.numeq, eq.eqnam.values(), eq.neq.values(),
                          eq.eqstat.values(), errmes);
    }
    // E.3
    equations::kycvc("c", vc.numvc, vc.vcnam.values(), vc.ncp.values(), vc.vcstat.values(), jw.numcvc,
                     jw.cvcnam.values(), jw.cvcncp.values(), errmes);
    // E.4
    if (co.wrsvi) closure::write_information_file("svi", base::trim_right(co.svifil), errmes);

    // E.5 The rest runs once, in the first attempt, for a run that simulates,
    // reuses an Equations file or has closure statements. A data file still
    // open for writing is closed first.
    if (p.ksinta != 1 || !(s.does.pgdsim || s.ondf.usoebc || s.doclos)) return;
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

    // E.6 The closure. A run that only analyses the closure passes the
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
        if (cut_short) {
            errmes.assign(70, ' ');
            base::assign_fixed(errmes, *cut_short);
            base::error_stop(zazuvi, base::trim_right(errmes), base::user_err_id);
            return;
        }
    } else {
        r = closure::kyen(a, input::zvcm, errmes);
    }
    if (co.solnisclosurepluszeros) errmes.assign(errmes.size(), ' ');
    s.abtsim = r.abtsim;

    // E.7
    if (s.abtsim && !s.does.svef) {
        stop_not_built("\\\\n %% This program cannot yet end a run whose simulation was given up.",
                       "E-The end of a run without simulation is not built yet");
    }
    if (co.wrcli) closure::write_information_file("cli", base::trim_right(co.clifil), errmes);
    // (Reusing an existing Equations file stops before the closure.)
    shock_point(p, false);
}

// The data part of one pass, ending with the range test.
void data_part(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    auto& jw = memory::jwinc1;

    set_pass_state(p);
    // A.1 (the copy of updated values into current values), A.3 and A.4
    // (complementarity steps, the Newton error), A.7 (the random-number
    // seeds) and A.8 to A.13 (right-hand sides, subtotals, complementarity
    // flags and the closing calculations) come with the passes after the
    // first, the complementarity code, the Newton corrections and the
    // subtotals.
    base::zvsefo(jw.echo1);
    std::string eha_errmes = errmes;
    base::zvseha(jw.echo1 ? "on" : "off", eha_errmes);

    // B. The reads and formulas run in both passes built so far; reusing an
    // existing Equations file comes with the equations part.
    if (s.ondf.usoebc) {
        stop_not_built("\\\\n %% This program cannot yet reuse an existing Equations file.",
                       "E-Reusing an existing Equations file is not built yet");
    }

    // C. The statement flags: in the preliminary pass and the first pass.
    if (jw.prelim || run_files::kyrun1.fstpas) choose_statements(errmes);

    // D.1 The statement data of the groups follow the record "BCBC".
    std::string tempch(4, ' ');
    headers::posfil(files::kyun1.axsun, "BCBC", tempch, errmes);
    // D.2 Timer for reads and formulas.
    timer& t = p.formulas;
    t.start(errmes);
    if (run_files::kyrun1.rcpueachact) {
        auto& times = model_tables::fm.fmcputime.values();
        std::fill(times.begin(), times.end(), 0.0F);
    }
    jw.zdzval = 0.0F;
    jw.ndzval = 0.0F;
    // D.3 Where the closure and the shocks go in the first pass: the closure
    // point, then the shock point (which follows the levels formulas when
    // the shocks need the levels values).
    if (run_files::kyrun1.fstpas && (s.does.pgdoeq || s.doclos)) {
        std::string closure_type, shock_type;
        std::int32_t closure_no = 0, shock_no = 0;
        bool closure_noxssw = false, shock_noxssw = false;
        data::kylssw(model_tables::ig.numig, false, closure_type, closure_no, closure_noxssw, errmes);
        data::kylssw(model_tables::ig.numig, s.isfnlv, shock_type, shock_no, shock_noxssw, errmes);
        p.shock_noxssw = shock_noxssw;
        // D.5 The closure block before the reads.
        if ((s.does.pgdoeq || s.doclos || startup::cmf_options.wrsvi) && closure_noxssw && !p.szendn) {
            closure_block(p);
        }
    }
    // D.4 to D.11
    reads_and_formulas(p);
    // G.1 The closure block has run in the first pass of a model with
    // equations, and so have the shocks of a simulation.
    if (run_files::kyrun1.fstpas && s.does.pgdoeq) {
        const char* missing = !p.szendn ? "E-Expect SZENDN true"
                              : (s.does.pgdsim && !s.abtsim && !p.shdone) ? "E-Expect SHDONE true"
                                                                          : nullptr;
        if (missing != nullptr) {
            errmes.assign(70, ' ');
            base::assign_fixed(errmes, missing);
            base::error_stop(zazuvi, base::trim_right(errmes), base::prog_err_id);
        }
    }
    // G.3 The levels values come with the levels results.
    // G.4 The data files of the pass are closed.
    run_files::data_file_closing closing;
    closing.extif = s.oadf.extif;
    closing.ucshm = s.oadf.ucshm;
    closing.autacc = run_files::accuracy.autacc;
    closing.ksint = p.ksint;
    closing.nsint = p.nsint;
    const auto& un = files::kyun1;
    closing.uxun = {un.uxun1, un.uxun2, un.uxun3, un.uxun4};
    run_files::kycdf('c', run_files::kyrun1.units, closing, errmes);
    // G.5
    timing_lines(t, errmes);
    // G.6 The writes of coefficient values to the SLC, CVL, UDC and AVC files
    // come with those files. The range test of the pass:
    if (!p.ctx.ovok) {
        say("\\\\n Values of at least one coefficient are not in the required range.\\\\n (See the earlier message.)");
        errmes.assign(70, ' ');
        base::assign_fixed(errmes, "E-Coeff out of range");
        std::string message(base::trim_right(errmes));
        close_run_files_after_error(message);
        base::error_stop(zazuvi, message, base::user_err_id);
        base::zvstop(message);
    }
}

// The head of a pass.
void pass_head(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    auto& jw = memory::jwinc1;
    const auto& s = run_set_up_data;

    // E.2, E.3
    ++p.kstep;
    p.ctx.range_checked = false;
    jw.prelim = p.kstep == 0;
    ++p.kstepa;

    // E.8 The preliminary pass finds every size anew.
    if (jw.prelim) {
        memory::kybpre(errmes);
        memory::allchcsmem(memory::jwinc4.chcsmem.allocated() ? "d" : "p", 1, errmes);
        memory::allchcsmemps(memory::psimmod2.chcsmemps.allocated() ? "d" : "p", 1, errmes);
        memory::allcow("p", 1, errmes);
        memory::allssm(memory::jwinc6.ssmp.allocated() ? "d" : "p", 1, errmes);
    }

    // E.9 The banner.
    if (jw.prelim) {
        say("\\\\n --->  Beginning the preliminary pass (aimed at sets and subsets).");
    } else if (s.does.pgdsim) {
        std::string line = "\\\\n --->  Beginning pass number " + std::to_string(p.kstepa) + " of " +
                           std::to_string(p.npassa) + "-pass calculation";
        line += p.nsint == 1 ? "." : ", subinterval " + std::to_string(p.ksint) + ".";
        say(line);
        if (p.nsint == 1 && s.ondf.ms.usenwt) say(" [This is actual Euler step number " + std::to_string(p.kstep) + ".]");
    } else {
        say("\\\\n --->  Beginning the reads, formulas (etc).");
    }

    // E.10
    p.ctrthr = p.ksint > 1 || p.kstepa > 1;
    run_files::kyrun1.fstpas = p.ksint == 1 && p.kmstsl == 1 && p.kstepa == 1;
    data::dispatch_pass.kstep = p.kstep;
}

// A span over a table column.
template <class T>
std::span<const T> all_of(const model_tables::column<T>& c) {
    return std::span<const T>(c.values());
}

int at_least_1(std::int64_t n) { return n < 1 ? 1 : static_cast<int>(std::min<std::int64_t>(n, INT32_MAX)); }

// A. After the preliminary pass: the sizes of the coefficients, the equation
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

    // A.1 (With shared coefficient memory every coefficient would be freed
    // here; A.8 allocates them again, and none is allocated before it.)
    memory::kyapr1(jw.prelim, jw.didpre, errmes);
    // A.2, A.3
    memory::kyapr2("ky", sized, pgdsim, p.sizes, errmes);
    // Updated coefficients are moved to shared memory only once their Data
    // Work store exists, after these totals: the flag is false here.
    memory::kyapr3("ky", jw.prelim, jw.didpre, jw.runtcs, simulation_arrays, false, p.sizes.xmnrow, p.totals,
                   errmes);
    model_tables::setupvcwkst(errmes);
    // (The Data Work arrays, sized from totucmem, come with the updates.)
    j5.tbcol = p.totals.xbncol;

    // A.4 The components of every variable, and the list of condensed and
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
    j5.tlval = 0;
    // A.5
    const std::int32_t newterr_dim = s.delnewtl ? p.sizes.xmnrow + 2 : 1;

    // A.6 The memory reports.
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
    }

    // A.7 The solver's arrays (size 1: a placeholder).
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
        const bool gragg_midpt =
            base::trim_right(ms.method).substr(0, 5) == "gragg" || base::trim_right(ms.method).substr(0, 5) == "midpt";
        memory::all_sol1(pgdsim && !mw.usesol1wk ? at_least_1(j5.mbncol) : 1, errmes);
        memory::all_lstsol(pgdsim && !mw.usesol1wk && gragg_midpt ? at_least_1(j5.mbncol) : 1, errmes);
        memory::all_mstsol(pgdsim && !mw.usemstsolwk ? at_least_1(j5.mbncol) : 1, errmes);
        memory::all_levres(pgdsim ? at_least_1(j5.mbncol) : 1, errmes);
        memory::allsrw(pgdsim && !mw.nzshm ? at_least_1(5LL * x.xmnrow) : 1, errmes);
        if (pgdsim && gragg_midpt) memory::allcow("d", at_least_1(p.totals.xrcow), errmes);
    }
    memory::allfga(pgdsim && several && !mw.usefgawk ? at_least_1(j5.mbncol) : 1, errmes);
    memory::allmv(pgdsim && several ? at_least_1(j5.mbncol) : 1, errmes);
    memory::alldatnfga(pgdsim && several ? at_least_1(p.totals.tpucm) : 1, errmes);
    memory::all_sim1(pgdsim && !mw.nzshm ? at_least_1(j5.mmnrow) : 1, errmes);
    memory::all_scal(pgdsim && run_files::accuracy.scaleq && !mw.nzshm ? at_least_1(j5.mmnrow) : 1, errmes);

    // A.8
    if (!base::kybas1.datamaniplowmem && !base::kybas1.datamanipminmem) model::kyalanpc(errmes);
    if (memory::jwinc4.tpchcsmem > 0) memory::allchcsmem("?", memory::jwinc4.tpchcsmem, errmes);
    // A.9 The evaluator's work arrays, when the statement file keeps them.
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
    // A.10 The memory table without the LHS store (reusing an Equations file
    // stops earlier).
    memory::kytmem(run_files::accuracy.autacc, ms.nsint, pgdsim, s.does.svef, 1, 1, 1, 1, 1, 1, run_opts.use48,
                   memory::kynzbg.lhsnzbig, errmes);
    // A.11 The model's variable and updated-value arrays.
    if (pgdsim) {
        model::model_procedures& model = model::registered_model_procedures();
        if (!mw.vcshm) model.ssalvc(st.mmnst, all_of(st.ssz), errmes);
        if (!mw.udcshm) model.ssaluc(st.mmnst, all_of(st.ssz), errmes);
    }
}

// B. The first allocation of the LHS store, in the first step of the run,
// and the store made ready for this pass's nonzeros.
void lhs_store_for_pass(const pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    if (model_tables::eq.numeq < 1 || !s.does.pgdoeq) {
        errmes.assign(70, ' ');
        base::assign_fixed(errmes, "E-Should not get here");
        base::error_stop(zazuvi, base::trim_right(errmes), base::prog_err_id);
    }
    if (p.kstepa == 1 && p.kmstsl == 1 && p.ksinta == 1) {
        if (base::kydebg.on(95)) {
            float rmbyte = 0.0F;
            memory::zvhmem("before preliminary allocation of MMNZ,MMNZ1", rmbyte, errmes);
        }
        const std::int32_t standard = base::kydebg.on(71) ? 10 : 50000;
        std::array<std::int32_t, 3> asked{standard, standard, standard};
        // Start values of the Command file; one that was not given takes the
        // standard size, so that none asks for a negative capacity.
        if (!memory::kymemwf.nzshm && memory::kystmnz.stmnz > 0) asked = memory::kystmnz.first_capacities(standard);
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

// E. The equations of the pass: the model's equation groups put every
// submatrix into the LHS store (or on the E2K work file).
void equations_part(pass_loops& p) {
    BRANTEL_CALLINFO("equations");
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    const auto& co = startup::cmf_options;

    // E.1 The shock vector of the step, with the multi-step solution array
    // in memory.
    if (s.does.pgdsim || s.doshck) {
        if (memory::kymemwf.usemstsolwk) {
            stop_not_built("\\\\n %% This program cannot yet keep the multi-step solutions on a work file.",
                           "E-The multi-step solution work file is not built yet");
        }
        const auto& jw = memory::jwinc1;
        auto& j5 = memory::jwinc5;
        shocks::kyprs_request rq;
        rq.totrow = jw.totrow;
        rq.totcol = jw.totcol;
        rq.swkun = files::kyun1.swkun;
        rq.sbtun = files::kyun1.sbtun;
        rq.pos.kstep = p.kstep;
        rq.pos.kstepa = p.kstepa;
        rq.pos.nstep = p.nstep;
        rq.pos.ksint = p.ksint;
        rq.pos.nsint = p.nsint;
        rq.pos.nmstsl = j5.nmstsl;
        for (std::size_t k = 0; k < rq.pos.mstsl.size(); ++k) rq.pos.mstsl[k] = j5.mstsl[k];
        rq.pos.kmstsl = p.kmstsl;
        rq.pos.autacc = run_files::accuracy.autacc;
        rq.pos.sidone = p.sidone;
        rq.pos.silen = p.silen;
        // An ordinary step: the Newton correction steps come after the first.
        rq.newtan = 'u';
        rq.fmrhsc = memory::jwinc1.fmrhsc;
        rq.strhs = false;
        shocks::complementarity_step cp;
        cp.meth0 = std::string(base::trim_right(s.ondf.ms.method));
        auto& vc = model_tables::vc;
        shocks::model_variable_marks marks;
        marks.numvc = vc.numvc;
        marks.vcstat = vc.vcstat.values();
        marks.smnd = vc.smnd.values();
        shocks::kyprs(rq, cp, memory::jwinc1, j5, marks, base::kydebg, errmes);
    }
    // E.2
    timer equations;
    equations.start(errmes);
    memory::allmco1(at_least_1(p.sizes.xmcomp), errmes);
    // E.3
    if (co.solnisclosurepluszeros || co.analysepolclosure) {
        if (co.solnisclosurepluszeros) {
            say(" [This is \"simulation = analyse-closure ;\" run so skipping submatrices.]");
        } else {
            say(" [This is \"simulation = policy-closure-analyse ;\" run so skipping submatrices.]");
        }
        return;
    }
    // E.4
    memory::kymnz.eqnz = 0;
    std::string tempch(4, ' ');
    headers::posfil(files::kyun1.axsun, "BEQS", tempch, errmes);
    // E.5
    if (base::kydebg.on(240)) {
        std::string tmdate(40, ' ');
        base::zvtdc(tmdate, errmes);
        say(std::string(base::trim_right(tmdate)) + " -- starting EQUATIONS [KYJWCOD8]");
    }
    // E.6
    if (s.does.pgdoeq) say("\\\\n [Starting KYCSM2W submatrices]");
    // E.7 The model's equation groups, in order.
    model::equation_group_context ctx;
    ctx.ewkun = files::kyun1.ewkun;
    ctx.kstep = p.kstep;
    ctx.kstepa = p.kstepa;
    ctx.axsun = files::kyun1.axsun;
    ctx.axtun = files::kyun1.axtun;
    ctx.doeq = s.does.pgdoeq;
    ctx.ndewk = s.ondf.ndewk;
    model::model_procedures& model = model::registered_model_procedures();
    for (std::int32_t group = 1; group <= model.equation_groups(); ++group) {
        model.run_equation_group(group, ctx, errmes);
    }
    // E.8
    if (run_files::kyrun1.rcpueachact) base::kycpu1act("sm", 0.0, -1, 0, errmes);
    // E.9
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
    // E.10
    memory::allmco1(1, errmes);
}

// Pads or cuts text to a field of n characters.
std::string fixed_field(std::string_view text, std::size_t n) {
    std::string field(n, ' ');
    base::assign_fixed(field, text);
    return field;
}

// A. The start of the simulation phase: its CPU and elapsed-time stamps and
// the memory given back before the solve. Returns the LHS capacities that
// the solve may grow and C.8 gives back (MMNZ, MMNZ1), when memory is shared.
std::optional<std::array<std::int32_t, 2>> simulation_phase_start(timer& simulation) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    const auto& mw = memory::kymemwf;
    // A.1
    simulation.start(errmes);
    // A.2 Only pass 1 of the first calculation runs here: an ordinary pass.
    // Freeing every coefficient (kydaac) before the solve is not built: a run
    // that asks for it stops rather than keep the memory silently.
    if ((mw.csshm && s.does.pgdsim) || (mw.nzshm && s.does.svef)) {
        stop_not_built("\\\\n %% This program cannot yet free the coefficients' memory before the solve.",
                       "E-Freeing every coefficient (kydaac) is not built yet");
    }
    if (!mw.nzshm) return std::nullopt;
    return std::array<std::int32_t, 2>{memory::kymnz.mmnz, memory::kymnz.mmnz1};
}

// B. The step solved by kyeqb, with the pass's position and the run's
// options. The arguments the step solver changes (scaling, the
// factorisation routine, the Newton counter and the size of the previous
// step's shocks) come back to the run and the loops.
void call_kyeqb(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;
    const auto& co = startup::cmf_options;
    const auto& ms = s.ondf.ms;
    const auto& j5 = memory::jwinc5;

    equations::kyeqb_arguments a;
    a.caller = "ky";
    // An ordinary step: the Newton correction steps are not built.
    a.newtan = 'u';
    a.newtcn = p.newtcn;
    a.use48 = run_opts.use48;
    a.kstepa = p.kstepa;
    a.npassa = p.npassa;
    a.ksinta = p.ksinta;
    a.autacc = run_files::accuracy.autacc;
    a.sidone = p.sidone;
    a.silen = p.silen;
    a.scaleq = run_files::accuracy.scaleq;
    // Redoing a subinterval (rustp1, rhonew, strhnz) comes with automatic
    // accuracy; the accurate complementarity run (cpdoac) and the servants'
    // LHS size (lhsnz1) with their own runs.
    a.rustp1 = false;
    a.rhonew = false;
    a.strhnz = 0;
    a.cpdoac = false;
    a.lhsnz1 = 0;
    a.svef = s.does.svef;
    a.usenwt = ms.usenwt;
    a.pgdocp = s.does.pgdocp;
    a.cpalsc = co.cpalsc;
    a.ludecomposetranspose = co.ludecomposetranspose;
    a.prevas = p.prevas;
    a.keepaddingrupivcmffile = fixed_field(co.keepaddingrupivcmffile, 3);
    a.modifypivotinfocmffile = fixed_field(co.modifypivotinfocmffile, 5);
    a.prognv = model_state.informativeprognv;
    a.likeserv1 = cmdline_settings.likeserv1;
    a.likeserv2 = cmdline_settings.likeserv2;

    equations::kyeqb_pass_state pass;
    pass.kstep = p.kstep;
    pass.ksint = p.ksint;
    pass.nsint = p.nsint;
    pass.docbc = true;
    pass.fmrhsc = memory::jwinc1.fmrhsc;
    pass.rcpu = run_opts.rcpu;
    pass.abtsim = s.abtsim;
    pass.mmi = s.ondf.mmi;
    pass.mmr = s.ondf.mmr;
    pass.mmc = s.ondf.mmc;
    pass.kmstsl = p.kmstsl;
    pass.nmstsl = j5.nmstsl;
    for (std::size_t k = 0; k < pass.mstsl.size(); ++k) pass.mstsl[k] = j5.mstsl[k];
    pass.nstep = p.nstep;
    pass.method = std::string(base::trim_right(ms.method));
    pass.usoebc = s.ondf.usoebc;
    pass.rupiv = run_opts.rupiv;
    pass.itref = run_opts.itref;
    pass.wrnens = run_opts.wrnens;
    // No complementarity run is under way.
    pass.cpdoap = false;
    pass.autac0 = false;
    pass.cpstatechprevstep = false;
    pass.cpslen = 0.0;
    pass.cpslenpreviousstep = 0.0;
    pass.model = s.ondf.names.model;
    pass.vers = s.ondf.names.vers;
    pass.modid = s.ondf.names.modid;
    {
        // B.2-B.4 Only the step solver's singular-LHS stops return inside
        // this context; kyeqb lifts it while it organises.
        const base::ErrorContext singular_lhs("kyjweqb1_sing");
        equations::kyeqb(a, pass, errmes);
    }
    p.newtcn = a.newtcn;
    p.prevas = a.prevas;
    run_opts.use48 = a.use48;
    run_files::accuracy.scaleq = a.scaleq;
}

// The solve of the step and what follows it, as far as this program goes:
// the backsolve (m00018) is not built, so the run stops before it.
[[noreturn]] void solve_step(pass_loops& p) {
    std::string& errmes = zvmain1.errmes;
    const auto& s = run_set_up_data;

    // A.
    timer simulation;
    const std::optional<std::array<std::int32_t, 2>> shared_capacities = simulation_phase_start(simulation);
    // A.3 The top of the Solution file comes with the results. A closure
    // analysis ends its run there, after writing that file, without a solve;
    // so does a run of the path method.
    const auto& co = startup::cmf_options;
    if (s.does.pgdsim && (co.solnisclosurepluszeros || co.analysepolclosure)) {
        stop_not_built("\\\\n %% This program cannot yet write the Solution file of a closure analysis.",
                       "E-The Solution file of a closure analysis (kyssim) is not built yet");
    }
    if (s.does.pgdsim && base::trim_right(s.ondf.ms.method) == "path") {
        stop_not_built("\\\\n %% This program cannot yet write the Solution file of a run of the path method.",
                       "E-The Solution file of a run of the path method (kyssim) is not built yet");
    }
    // B.
    call_kyeqb(p);
    // C.1 A structurally singular LHS solved with modified equations would
    // make the run a one-step run; the default step solver does not modify
    // equations, so orsing stays false here.
    // C.2 A stop of the step solver that was passed over ends the run.
    // (Under automatic accuracy after the first step a singular LHS redoes
    // the subinterval shorter; that comes with automatic accuracy.)
    if (!errmes.empty() && errmes.front() == 'E') {
        const std::string message(base::trim_right(errmes));
        base::error_stop(zazuvi, message, base::user_err_id);
        base::zvstop(message);
    }
    // C.3 No pass of this program computes the Newton error at the end of
    // the run. C.4 (The multi-step solutions live in memory: a run that
    // keeps them on a work file stopped with the equations.)
    if (memory::nwnz.nwalnz) {
        errmes.assign(70, ' ');
        base::assign_fixed(errmes, "E-NWALNZ should never be set now");
        const std::string message(base::trim_right(errmes));
        base::error_stop(zazuvi, message, base::prog_err_id);
        base::zvstop(message);
    }
    // C.5
    if (!s.does.pgdsim || s.abtsim) {
        stop_not_built("\\\\n %% This program cannot yet end a run after its equations.",
                       "E-The end of a run without simulation is not built yet");
    }
    // C.6
    if (run_opts.rcpu) {
        float now = 0.0F;
        base::zvcpu(now, errmes);
        say("[CPU for simulation is " + base::s2c(base::str_from_re(now - simulation.cpu, "F12.2")) + " seconds.]");
        base::zvrelaps("Elapsed time for simulation is:", "", "", "", simulation.year, simulation.day,
                       simulation.seconds, errmes);
    }
    // C.8 With shared memory the LHS store shrinks back to its size before
    // the solve; the largest sizes are kept for the memory table.
    if (shared_capacities) {
        auto& big = memory::kynzbg;
        const auto& store = memory::kymnz;
        big.mmnzbig = std::max(big.mmnzbig, store.mmnz);
        big.mmnz1big = std::max(big.mmnz1big, store.mmnz1);
        memory::allmnz("d", (*shared_capacities)[0], (*shared_capacities)[1], errmes);
    }
    // (With shared coefficient memory the coefficients would be allocated
    // and read back here; such a run stopped before the solve.)
    stop_not_built("\\\\n %% This program cannot yet compute the backsolved variables of a step.",
                   "E-The backsolve (m00018) is not built yet");
}

}  // namespace

void run_passes() {
    BRANTEL_CALLINFO("ZAZUVI");
    const auto& s = run_set_up_data;
    const auto& ms = s.ondf.ms;
    auto& jw = memory::jwinc1;
    pass_loops p;
    p.nsint = ms.nsint;

    // A.
    const bool simulates_equations = s.does.pgdoeq && s.does.pgdsim;
    p.nmstps = simulates_equations ? ms.nmstsl + 1 : 1;
    p.ctx.ovok = true;

    // B. The first subinterval (automatic accuracy, redone subintervals and
    // the complementarity runs come with the later subintervals).
    p.ksint = 1;
    if (p.nsint > 1 || run_files::accuracy.autacc) {
        say("\\\\n +++>  Beginning subinterval number " + std::to_string(p.ksint) + ".");
    }
    p.sidone = 0.0;
    p.silen = 1.0 / p.nsint;
    p.sitot = p.ksint == p.nsint ? 1.0 : static_cast<double>(p.ksint) / p.nsint;
    // C.
    p.ksinta = 1;
    p.ctx.contsi = true;
    timer subinterval;
    subinterval.start(zvmain1.errmes);

    // D. The first multi-step calculation.
    p.kmstsl = 1;
    timer calculation;
    calculation.start(zvmain1.errmes);
    if (simulates_equations) {
        p.nstep = ms.mstsl[0];
        p.npass = base::trim_right(ms.method).substr(0, 5) == "gragg" ? p.nstep + 1 : p.nstep;
    } else {
        p.npass = 1;
    }
    p.npassa = p.npass;
    const std::int32_t dn = jw.dopre ? 0 : 1;
    p.kstepa = p.kstep = dn - 1;

    // E. The preliminary pass, then pass 1.
    if (dn == 0) {
        pass_head(p);
        data_part(p);
        after_preliminary_pass(p);
    }
    pass_head(p);
    data_part(p);

    // G.6: a model without equations ends its run here; every other
    // pass goes on with its equations.
    if (!s.does.pgdoeq) {
        stop_not_built("\\\\n %% This program cannot yet end a run after its data part:\\\\n"
                       "   the run stops after the reads and formulas of pass 1.",
                       "E-The end of a run without equations is not built yet");
    }
    lhs_store_for_pass(p);
    equations_part(p);
    solve_step(p);
}

}  // namespace driver
