// The passes of a run: the subinterval, multi-step and pass loops as far as
// the preliminary pass and pass 1 of the first calculation, and the data part
// of a pass (statement flags, reads, sets and formulas through the model's
// formula groups, the closing of the pass's data files, the timing lines and
// the range test). The equations part of a pass, the closure and shocks, the
// extra data actions and the later passes are not built yet: the run stops
// with a clear error where it would need them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "data/dispatch.h"
#include "data/statement_choice.h"
#include "driver/driver.h"
#include "files/run_files.h"
#include "headers/classic_headers.h"
#include "memory/character_stores.h"
#include "memory/coefficient_sizing.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model/all_coefficients.h"
#include "model/formula_groups.h"
#include "model/model_procedures.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/statements.h"
#include "run_files/data_files.h"
#include "run_files/run_state.h"
#include "run_files/solution_method.h"
#include "startup/command_file_options.h"
#include "startup/identity.h"

namespace driver {

namespace {

constexpr std::string_view zazuvi = "ZAZUVI";

void say(std::string_view text) { base::zv_to_out_1("t", 0, base::str(text)); }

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
};

// A timer: CPU seconds and the elapsed-time stamp at its start.
struct timer {
    float cpu = 0.0F;
    int year = 0, day = 0, seconds = 0;
    void start(std::string& errmes) {
        base::zvcpu(cpu, errmes);
        base::zvielaps(year, day, seconds, errmes);
    }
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
    // Final levels values are not asked for by any shock until the shocks
    // are read, so only an open SLC file needs every value of the first pass.
    sw.alluc1 = run_files::kyrun1.fstpas && run_files::opened_run_files.slcop;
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

// D.4 to G.2: the model's reads, sets and formulas, in model order.
void reads_and_formulas(pass_loops& p) {
    BRANTEL_CALLINFO("read_formula_write");
    std::string& errmes = zvmain1.errmes;
    // D.4 The last extra data action done (lsactp, lsacno) matters only to
    // the extra data actions, which come with the extra statements. D.5 and
    // D.6: the closure block and the shocks before the reads come with the
    // closure and shock code; D.9 likewise after group 8.

    // D.8, D.10 The ten formula groups in model order.
    model::model_procedures& model = model::registered_model_procedures();
    for (std::int32_t group = 1; group <= model.formula_groups(); ++group) {
        model.run_formula_group(group, p.ctx, errmes);
    }
    // D.11 The extra data actions (the EXS loop, F) come with the extra
    // statements, which the Command file reader refuses today.
    // G.1 The checks that the closure and shocks were done come with them.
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
    timer t;
    t.start(errmes);
    if (run_files::kyrun1.rcpueachact) {
        auto& times = model_tables::fm.fmcputime.values();
        std::fill(times.begin(), times.end(), 0.0F);
    }
    jw.zdzval = 0.0F;
    jw.ndzval = 0.0F;
    // D.3 Where the closure and the shocks go in the first pass (the closure
    // point, then the shock point; the shocks are not given as final levels
    // until the shock statements are read). The closure and shock code will
    // act on them.
    if (run_files::kyrun1.fstpas && (s.does.pgdoeq || s.doclos)) {
        std::string closure_type, shock_type;
        std::int32_t closure_no = 0, shock_no = 0;
        bool closure_noxssw = false, shock_noxssw = false;
        data::kylssw(model_tables::ig.numig, false, closure_type, closure_no, closure_noxssw, errmes);
        data::kylssw(model_tables::ig.numig, false, shock_type, shock_no, shock_noxssw, errmes);
    }
    // D.4 to G.2
    reads_and_formulas(p);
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

// After the preliminary pass: the coefficients' sizes and every coefficient
// of the simulation part created (the rest of the memory set-up comes with
// the equations part).
void after_preliminary_pass() {
    std::string& errmes = zvmain1.errmes;
    auto& jw = memory::jwinc1;
    memory::kyapr1(jw.prelim, jw.didpre, errmes);
    if (memory::jwinc4.tpchcsmem > 0) memory::allchcsmem("?", memory::jwinc4.tpchcsmem, errmes);
    model::kyalanpc(errmes);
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
        after_preliminary_pass();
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
    stop_not_built("\\\\n %% This program cannot yet carry out the equations part of a pass:\\\\n"
                   "   the run stops after the reads and formulas of pass 1.",
                   "E-The equations part of a pass is not built yet");
}

}  // namespace driver
