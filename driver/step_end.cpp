// The update after the backsolve of a pass (the model's update groups give
// the next pass the updated coefficient values), and the end of a step: the
// updated values kept for the end of the subinterval, the files of the update
// closed, the CPU lines, and where the run goes on.
#include <algorithm>
#include <string>

#include "base/action_times.h"
#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "data/data_work.h"
#include "data/dispatch.h"
#include "data/range_checks.h"
#include "data/work_files.h"
#include "driver/driver.h"
#include "driver/end_phases.h"
#include "complementarity/run_pair_state.h"
#include "driver/complementarity_runs.h"
#include "driver/end_rules.h"
#include "driver/run_phases.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/program_files.h"
#include "headers/classic_headers.h"
#include "input/terminal_lines.h"
#include "lu/wqiflg.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model/model_procedures.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "multistep/mslave.h"
#include "run_files/data_files.h"
#include "run_files/run_file_opening.h"
#include "run_files/pass_state.h"
#include "run_files/solution_method.h"
#include "startup/command_file_options.h"

namespace driver {

namespace {

// The first five characters of the solution method, as the method names
// are compared.
std::string method5() { return std::string(base::trim_right(run_set_up_data.ondf.ms.method)).substr(0, 5); }

}  // namespace

std::string int_text(std::int32_t value) { return base::s2c(base::str_from_int(value)); }

std::string cpu_text(float seconds) { return base::s2c(base::str_from_re(seconds, "F12.2")); }

// The files of the data closed after the update (phase 'u') or at the end of
// a subinterval (phase 'e').
void close_data_files(char at, const pass_loops& p, std::string& errmes) {
    const auto& s = run_set_up_data;
    run_files::data_file_closing closing;
    closing.extif = s.oadf.extif;
    closing.ucshm = s.oadf.ucshm;
    closing.autacc = run_files::accuracy.autacc;
    closing.accok = p.accok;
    closing.ksint = p.ksint;
    closing.nsint = p.nsint;
    closing.isextp = p.isextp;
    closing.postsimpass1 = run_files::psimmod1.postsimpass1;
    const auto& un = files::kyun1;
    closing.uxun = {un.uxun1, un.uxun2, un.uxun3, un.uxun4};
    run_files::kycdf(at, run_files::kyrun1.units, closing, errmes);
}

phase update(pass_loops& p) {
    auto& s = run_set_up_data;
    const auto& jw = memory::jwinc1;
    auto& k1 = run_files::kyrun1;
    auto& o = run_files::opened_run_files;
    const std::int32_t nmstsl = memory::jwinc5.nmstsl;
    std::string& errmes = zvmain1.errmes;

    // A pass of the closing calculation has no update, nor, when final
    // updates are off, has the last pass of a calculation whose updated data
    // are not needed.
    if (update_skipped(p.isextp, p.kstepa, p.npassa, s.does.doud, nmstsl, p.ksint, p.nsint)) {
        return phase::end_of_pass;
    }

    // 1, 2
    p.update.start(errmes);
    if (k1.rcpueachact) {
        auto& times = model_tables::fhkycom1.csudcputime.values();
        std::fill(times.begin(), times.end(), 0.0F);
    }
    if (p.ksint == 1 && p.kstepa == 1 && p.kmstsl == 1) {
        const auto& rd = model_tables::rd;
        auto& fl = model_tables::fl;
        data::kyrlut(rd.mmnrd, rd.numrd, rd.rdtxor, rd.rdfln, rd.rddrls, fl.mmnfl, fl.numfl, fl.flrls, errmes);
    }
    // 3 A master hears from its servants before every update; a servant's
    // report of a value out of range has the subinterval redone.
    auto& ms = multistep::mslave;
    if (ms.ismaster) {
        if (base::kydebg.on(142)) pause_at_terminal("Is master. Check the servants before update. C/R to continue");
        const std::int32_t nmstsl_now = memory::jwinc5.nmstsl;
        const bool autac0 = run_files::automatic_accuracy_kept();
        multistep::kymsse(nmstsl_now, autac0, p.mastermuststop, p.stopreason, p.masterjumpsto, p.ctx.contsi,
                          p.rtsiok, errmes);
        if (p.mastermuststop) {
            multistep::kymwsf(nmstsl_now, autac0, p.repmastservelapsed, p.mastermuststop, p.stopreason,
                              p.masterjumpsto, p.ctx.contsi, p.rtsiok, errmes);
            if (p.mastermuststop) {
                master_resumes_at(p);
                return phase::end_of_step;
            }
        }
    }
    // 4 A servant told to stop by its master ends.
    if (ms.isslave) {
        bool slavemuststop = false;
        multistep::kyslst(slavemuststop, errmes);
        if (slavemuststop) {
            p.servant_stopped = true;
            return phase::run_total_cpu;
        }
    }
    // 6
    if ((ms.ismaster || ms.isslave) && base::kydebg.on(142)) pause_at_terminal("Beginning update. C/R to continue");

    // 5
    say("\\\\n (Beginning the update after pass " + int_text(p.kstepa) + " of this " + int_text(p.npassa) +
        "-pass calculation.)");
    if (o.dumpcuvallsteps) dump_values("vc", p);
    if (base::kydebg.on(240)) {
        std::string tmdate(40, ' ');
        base::zvtdc(tmdate, errmes);
        say(std::string(base::trim_right(tmdate)) + " -- starting UPDATE [kystsl]");
    }
    if (p.nsint > 1) say(" (Subinterval " + int_text(p.ksint) + ".)");

    // 7, 8
    base::zvsefo(jw.echo1);
    base::zvseha(jw.echo1 ? "on" : "off", errmes);
    k1.units.wrfsno = update_work_file(p.kstepa, p.npassa, p.extrap, p.kmstsl);
    // 9 With the path method and automatic accuracy, a subinterval that was
    // not accepted, or that does not reach the whole shock, has no update:
    // the loops are left for its accuracy figures and decision.
    if (path_method_run() && run_files::accuracy.autacc &&
        (!p.accok || p.sitot < 1.0)) {
        if (s.does.pgdsim) subinterval_accuracy_faces(p);
        return phase::subinterval_decision;
    }

    // 10, 11
    run_files::kyocuf(k1.units.wrfsno, s.oadf.extuf, s.oadf.extif, s.oadf.ucshm, errmes);
    model::model_procedures& model = model::registered_model_procedures();
    if (memory::kymemwf.udcshm && s.does.pgdoud) {
        const auto& st = model_tables::st;
        model.ssaluc(st.mmnst, std::span<const std::int32_t>(st.ssz.values()), errmes);
    }
    std::string tempch(4, ' ');
    headers::posfil(files::kyun1.axsun, "BUPD", tempch, errmes);

    // 12 The update groups in order, each while the subinterval goes on.
    model::update_group_context uc;
    uc.dwkun = files::kyun1.dwkun;
    uc.kstep = p.kstep;
    uc.nstep = p.nstep;
    uc.axtun = files::kyun1.axtun;
    uc.contsi = true;
    uc.rtsiok = p.rtsiok;
    uc.saved_values = &p.update_saved_values;
    for (std::int32_t group = 1; group <= model.update_groups() && uc.contsi; ++group) {
        model.run_update_group(group, uc, errmes);
    }
    p.ctx.contsi = uc.contsi;
    p.rtsiok = uc.rtsiok;
    // The updated values of every updated coefficient with a required range
    // are tested against it. A failure clears rtsiok when failures of updated
    // values are fatal, and under automatic accuracy contsi as well, so that
    // the subinterval is redone shorter; the flags of one coefficient's test
    // do not undo another's.
    if (p.ctx.contsi) {
        const auto& acc = run_files::accuracy;
        const auto& cs = model_tables::cs;
        bool contsi = true;
        for (std::int32_t csno = 1; csno <= cs.numcs; ++csno) {
            if (cs.csiufm(csno) != 'y' || cs.csvrp(csno) == 0) continue;
            bool coefficient_rtsiok = true;
            bool coefficient_contsi = true;
            data::kypcuv(csno, 'u', p.kstepa, p.kmstsl, p.ksinta, acc.autacc, false, p.silen, acc.minsil, acc.minsfl,
                         acc.udrtst, acc.inrtst, coefficient_rtsiok, coefficient_contsi, errmes);
            p.rtsiok = p.rtsiok && coefficient_rtsiok;
            contsi = contsi && coefficient_contsi;
        }
        p.ctx.contsi = contsi;
    }
    if (!p.ctx.contsi) return phase::end_of_step;

    // 13 The command line's test switch that gives up the subinterval.
    const auto& cl = cmdline_settings;
    if (cl.csifludset && run_files::accuracy.autacc && p.ksint == cl.csifludksint && p.kmstsl == cl.csifludkmstsl &&
        p.kstepa == p.npassa && !p.csiflud_fired) {
        say("[CONTSI,RTSIOK set false after this KMSTSL (command line).]");
        p.csiflud_fired = true;
        p.rtsiok = false;
        p.ctx.contsi = false;
        return phase::end_of_step;
    }

    // 14 The midpoint and Gragg methods read this step's values in the next.
    const std::string method = method5();
    if ((method == "gragg" || method == "midpt") && s.does.pgdsim && p.kstepa < p.npassa) {
        data::kywdwk(files::kyun1.dwkun, model_state.axs.pcshm, s.ondf.mmrdr, errmes);
    }

    // 15 The new SLC file is given up after the first pass of the last
    // calculation when the run asked to delete it.
    if (s.does.pgdoeq && !complementarity::cp.cpdoap && p.ksint == 1 && p.kstepa == 1 && p.kmstsl == nmstsl && !startup::cmf_options.ismaster &&
        o.slcop && o.delnewslc && !run_files::accuracy.autacc) {
        if (base::kydebg.on(124)) {
            files::clseq(o.slcun, "keep", errmes);
        } else {
            files::zviefn(0, o.slcun, " Deleted new SLC file", errmes);
            files::clseq(o.slcun, "delete", errmes);
        }
        o.slcop = false;
        s.ondf.names.doslc = false;
    }
    // 16 The approximate run of a complementarity simulation: the states
    // after the step; a step that changed a state too abruptly is redone
    // shorter from the backsolve of the same pass.
    if (complementarity_end_step(p)) return phase::backsolve;
    return phase::end_of_step;
}

phase end_of_step(pass_loops& p) {
    auto& k1 = run_files::kyrun1;
    std::string& errmes = zvmain1.errmes;
    model::model_procedures& model = model::registered_model_procedures();

    // 17 The updated values of the calculation, kept for the end of the
    // subinterval.
    const auto& runs = complementarity::cp;
    if (p.kstepa == p.npassa && !(runs.cpdoap && !startup::cmf_options.cpskac)) {
        data::kyrwcv("w", "U", 0, "", p.ksint, p.kmstsl, files::kylg1.uwkop, false, errmes);
        data::kywuval(run_opts.wtalls, errmes);
    }
    // 18
    if (memory::kymemwf.vcshm) model.ssdavc(errmes);
    // 20
    if (run_files::opened_run_files.dumpcuvallsteps) dump_values("uc", p);
    close_data_files('u', p, errmes);
    if (k1.rcpueachact) base::kycpu1act("ud", 0.0, -1, 0, errmes);

    // 21
    float now = 0.0F;
    base::zvcpu(now, errmes);
    if (run_opts.rcpu) {
        say(" [CPU for update is " + cpu_text(now - p.update.cpu) + " seconds.]\\\\n [CPU for step " +
            int_text(p.kstepa) + " is " + cpu_text(now - p.step.cpu) + " seconds.]");
        base::zvrelaps(" Elapsed time for update is:", "", "", "", p.update.year, p.update.day, p.update.seconds,
                       errmes);
        base::zvrelaps(" Elapsed time for step " + int_text(p.kstepa) + " is:", "", "", "", p.step.year, p.step.day,
                       p.step.seconds, errmes);
    }

    // 19 A master about to redo the subinterval stops the servants still at
    // work on it and waits for them.
    auto& ms = multistep::mslave;
    const bool autac0 = run_files::automatic_accuracy_kept();
    if (ms.ismaster && autac0 && !p.ctx.contsi) {
        say(" [Master about to redo subint. Waiting for servants to finish.]");
        for (std::int32_t k = 1; k <= 3; ++k) {
            if (!ms.doingkmstslbyslave[static_cast<std::size_t>(k)]) continue;
            say(" [Master telling servant doing multi-step calculation " + int_text(k) + " to stop ASAP.]");
            multistep::kycssf(k, errmes);
        }
        multistep::kymwsf(memory::jwinc5.nmstsl, autac0, p.repmastservelapsed,
                          p.mastermuststop, p.stopreason, p.masterjumpsto, p.ctx.contsi, p.rtsiok, errmes);
        p.mastermuststop = false;
        servants_ended(p);
    }
    // 22 The subinterval is given up: the accuracy decision at its end
    // (which, with automatic accuracy, redoes it shorter). A servant tells
    // its master, which redoes it, and ends.
    if (!p.ctx.contsi && ms.isslave) {
        multistep::kycmsf("outrange", errmes);
        p.servant_stopped = true;
        return phase::run_total_cpu;
    }
    if (!p.ctx.contsi) {
        p.loop_ended_normally = false;
        auto& cp = complementarity::cp;
        if (cp.cpdoap) {
            cp.cpdoap = false;
            run_files::accuracy.autacc = run_files::accuracy.autac0;
        }
        return phase::subinterval_decision;
    }
    // 23 The end of the approximate run: the accurate run of the
    // subinterval follows, unless it is skipped.
    if (approximate_run_ended(p) && !startup::cmf_options.cpskac) {
        if (run_set_up_data.does.pgdocp) return complementarity_accurate_run(p);
        return phase::subinterval_decision;
    }

    // 24 A Newton correction follows: straight back to the data part, so
    // that the pass head (its end-of-pass test, its counter step, its banner
    // and the choice of corrections) is not made again and npassa stays as
    // that choice left it.
    if (!ms.isslave && newton_correction_follows(p.newtan, p.newtca)) {
        p.newtan = 'n';
        p.dostep = false;
        // What a pass's start derives from kstepa is derived again: the
        // correction is not the first pass, and keeps no first-step store.
        ++p.kstepa;
        p.strhs = false;
        start_step(p);
        say("\\\\n --->  Beginning Newton correction step number " + int_text(p.newtcn + 1) + " after " +
            int_text(p.kstep) + " Euler steps.");
        return phase::data_part;
    }

    // 25 A value out of range that does not give up the subinterval ends the
    // run.
    if (!p.rtsiok) updated_value_out_of_range();
    return phase::end_of_pass;
}

void pause_at_terminal(std::string_view line) {
    say(line);
    std::string answer(80, ' ');
    input::zvincs(answer, zvmain1.errmes);
}

void master_resumes_at(pass_loops& p) {
    if (base::trim_right(p.masterjumpsto) != "8260") {
        driver_program_error("E-Unexpected MasterJumpsTo:" + p.masterjumpsto.substr(0, 10));
    }
    p.mastermuststop = false;
}

void start_step(pass_loops& p) {
    // The flags of an earlier step's range tests and solve.
    p.ctx.range_checked = false;
    memory::nwnz.nwalnz = false;
    lu::kysin1.lhsing = false;
    auto& cs = model_tables::cs;
    for (int csno = 1; csno <= cs.numcs; ++csno) cs.csrangecheckedthisstep(csno) = 'n';
    // The step's timer and what depends on the pass number.
    p.step.start(zvmain1.errmes);
    p.ctrthr = p.ksint > 1 || p.kstepa > 1;
    run_files::kyrun1.fstpas = p.ksint == 1 && p.kmstsl == 1 && p.kstepa == 1;
    data::dispatch_pass.kstep = p.kstep;
}

bool newton_correction_follows(char newtan, std::int32_t& newtca) {
    if (newtan == 'n') {
        if (newtca < 1) driver_program_error("E-Expect NEWTCA > 0");
        --newtca;
    }
    return newtca > 0;
}

void updated_value_out_of_range() {
    say("\\\\n Updated values of at least one coefficient are \\\\n  not in the required range.\\\\n (See the earlier "
        "message(s) referring to \"test that updated value\".)");
    stop_run("E-Updated value out of range", base::user_err_id);
}

}  // namespace driver
