// The end of a subinterval: the updated data worked out from its
// calculation(s) (and the updated data files written after the last
// subinterval), the face numbers of the subinterval, then the accuracy
// decision (with automatic accuracy: accept the subinterval or redo it
// shorter), the movement checks across subintervals, and whether another
// subinterval follows or the run ends.
#include <span>
#include <string>

#include "base/clock.h"
#include "base/debug_switches.h"
#include "base/str.h"
#include "base/tlog.h"
#include "complementarity/run_pair_state.h"
#include "data/dispatch.h"
#include "driver/complementarity_runs.h"
#include "driver/driver.h"
#include "driver/end_phases.h"
#include "driver/end_rules.h"
#include "driver/run_phases.h"
#include "files/program_files.h"
#include "lu/wqiflg.h"
#include "lu/wqrsid.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "multistep/accuracy_faces.h"
#include "multistep/automatic_accuracy.h"
#include "multistep/convergence.h"
#include "multistep/extrapolate_value.h"
#include "multistep/shock_check.h"
#include "multistep/updated_data.h"
#include "results/updated_data_files.h"
#include "run_files/solution_method.h"
#include "startup/command_file_options.h"

namespace driver {

namespace {

// The accuracy decision of automatic accuracy (kyacok): the subinterval
// is accepted or to be redone, the length of what comes next, and whether
// the run must stop. The subinterval may be judged at all only when its range
// tests asked for no redo, its complementarity states held and its LHS was
// not singular.
void decide_accuracy(pass_loops& p, std::string& errmes) {
    const auto& s = run_set_up_data;
    const auto& acc = run_files::accuracy;
    const auto& cl = cmdline_settings;
    const std::string method(base::trim_right(s.ondf.ms.method));
    const multistep::kyacok_arguments a{
        .ksint = p.ksint, .ksinta = p.ksinta,
        .acctst = acc.acctst, .accfig = acc.accfig, .accpc = acc.accpc,
        .dnpfig = p.dnpfig, .vnpfig = p.vnpfig,
        .rtsiok = p.rtsiok && p.cpsiok && !lu::kysin1.lhsing,
        .minsil = acc.minsil, .minsfl = acc.minsfl,
        .nsubto = memory::jwinc5.nsubto,
        .method = method, .aalfil = s.ondf.names.aalfil,
    };
    // The command line's forced failures, each of which fires once in a run.
    multistep::forced_failure_settings forced{
        .autaccfailsisetcommandline = cl.autaccfailsisetcommandline,
        .autaccfailsiintegercommandline = cl.autaccfailsiintegercommandline,
        .autaccfailsidone = p.autaccfailsidone,
        .autaccfailsiasetcommandline = cl.autaccfailsiasetcommandline,
        .autaccfailsiaintegercommandline = cl.autaccfailsiaintegercommandline,
        .autaccfaillastsisetcommandline = cl.autaccfaillastsisetcommandline,
        .autaccfaillastsidone = p.autaccfaillastsidone,
    };
    p.accstp = false;
    multistep::kyacok(a, forced, p.sidone, p.silen, p.sitot, p.accok, p.accstp, errmes);
    p.autaccfailsidone = forced.autaccfailsidone;
    p.autaccfaillastsidone = forced.autaccfaillastsidone;
}

// The movements of the subinterval against those of the earlier ones,
// weighted by the part done before it and its own length. Ends the run when
// the accuracy decision asked to stop.
void check_movements(const pass_loops& p, double sidone_before, double silen_done, std::string& errmes) {
    with_movement_records(
        [&] {
            multistep::kycrmv(run_files::accuracy.autacc, p.accok, p.accstp, p.nsint, p.ksint, sidone_before,
                              silen_done, errmes);
        },
        errmes);
}

// A redo reuses the LHS entries the first step of the subinterval kept,
// unless debug option 74 forbids it or the store is now smaller than they
// are; the LHS store shared with other phases is set up again at the largest
// sizes reached.
void prepare_redo(pass_loops& p, std::string& errmes) {
    say("\\\\n +++>  Redoing subinterval number " + int_text(p.ksint) + ".");
    if (!redo_reuses_first_step(base::kydebg.on(74), p.strhnz, memory::kymnz.mmnz, run_set_up_data.does.pgdocp)) {
        return;
    }
    p.rustp1 = true;
    p.strhs = false;
    p.rhonew = p.strhs_at_subinterval;
    if (memory::kymemwf.nzshm) {
        const auto& big = memory::kynzbg;
        memory::allmnz2("d", big.mmnzbig, big.mmnz1big, big.mmnz2big, errmes);
    }
}

}  // namespace

phase end_of_subinterval(pass_loops& p) {
    const auto& s = run_set_up_data;
    const auto& acc = run_files::accuracy;
    const std::int32_t nmstsl = memory::jwinc5.nmstsl;
    std::string& errmes = zvmain1.errmes;

    // The updated data of the subinterval; the updated data files after
    // the last one.
    if (extrapolates_updated_data(p.extrap, s.does.doud, p.ksint, p.nsint, nmstsl, complementarity::cp.cpdoap,
                                  startup::cmf_options.cpskac)) {
        multistep::kyextdat(p.ksint, p.nsint, multistep::mmres, p.dsum, multistep::mmfig, p.dnpfig, acc.autacc,
                            acc.udrtst, p.silen, acc.minsil, acc.minsfl, p.rtsiok, p.ctx.contsi, errmes);
        // A value out of range that does not give up the subinterval ends the
        // run, as after an update: the updated data must not be written.
        // (Under automatic accuracy the subinterval then had the minimum
        // length with "continue": it goes on to be accepted.)
        if (extrapolated_value_out_of_range_ends_run(acc.autacc, p.ctx.contsi, p.rtsiok)) {
            updated_value_out_of_range();
        }
        data::kywuval(run_opts.wtalls, errmes);
        if (p.ksint == p.nsint) {
            results::kywfudf(s.oadf.prognv, s.oadf.extuf, s.oadf.suvfi, s.oadf.suvfiaskedbyuser, s.oadf.suifil,
                             files::kyun1.axtun, errmes);
        }
    }
    // A subinterval given up goes straight to the decision.
    if (!p.ctx.contsi) return phase::subinterval_decision;
    // The command line's test switch that gives up the subinterval after
    // the extrapolated updates.
    const auto& cl = cmdline_settings;
    if (cl.csifludexsiset && acc.autacc && p.ksint == cl.csifludexsi && !p.csifludexsi_fired) {
        say("[CONTSI,RTSIOK set false after KYUDEX (command line).]");
        p.csifludexsi_fired = true;
        p.rtsiok = false;
        p.ctx.contsi = false;
        return phase::subinterval_decision;
    }

    // The accurate run's states against its approximate run and the
    // bounds.
    complementarity_end_of_subinterval(p);
    // The accuracy summaries of the subinterval and its shock check.
    if (!s.does.pgdsim) return phase::subinterval_decision;
    subinterval_accuracy_faces(p);
    return phase::subinterval_decision;
}

void subinterval_accuracy_faces(pass_loops& p) {
    const auto& s = run_set_up_data;
    const std::int32_t nmstsl = memory::jwinc5.nmstsl;
    std::string& errmes = zvmain1.errmes;
    multistep::kyface("endint", 'b', nmstsl, run_files::accuracy.autacc, p.ksint, p.nsint, multistep::mmfig,
                      p.dnpfig, p.vnpfig, errmes);
    if (p.ctx.contsi && nmstsl == 3) {
        multistep::kycshs("endint", files::kyun1.swkun, p.kmstsl, p.ksint, s.pgdocpsim, p.sidone, p.silen, errmes);
    }
}

phase subinterval_decision(pass_loops& p) {
    // (autacc is the setting of the run under way: the approximate run of a
    // complementarity simulation has it off.)
    const bool autacc = run_files::accuracy.autacc;
    std::string& errmes = zvmain1.errmes;

    // The movement checks weigh the subinterval just finished: its start
    // and length before the decision moves them on.
    const double sidone_before = p.sidone;
    const double silen_done = p.silen;
    if (autacc) {
        decide_accuracy(p, errmes);
    } else if (!p.orsing) {
        p.sidone = p.sitot;
    }
    // The movements of the subinterval against those of the earlier ones.
    if (autacc || p.nsint > 1) check_movements(p, sidone_before, silen_done, errmes);
    // The data files of the extrapolation closed.
    if (p.isextp && (autacc || p.ksint > 1)) close_data_files('e', p, errmes);
    // The subinterval's timing lines.
    float now = 0.0F;
    base::zvcpu(now, errmes);
    if (run_opts.rcpu && (p.nsint > 1 || autacc)) {
        say("[CPU for subinterval number " + int_text(p.ksint) + " is " + cpu_text(now - p.subinterval.cpu) +
            " seconds.]");
        base::zvrelaps("Elapsed time for subinterval number " + int_text(p.ksint) + " is:", "", "", "",
                       p.subinterval.year, p.subinterval.day, p.subinterval.seconds, errmes);
    }
    p.loop_ended_normally = true;
    // The next attempt at the same subinterval, with the length the
    // decision chose.
    const subinterval_exit exit = after_accuracy_decision(autacc, p.accok, p.sidone);
    if (exit == subinterval_exit::redo) {
        prepare_redo(p, errmes);
        p.redoing = true;
        return phase::attempt_head;
    }
    // The accepted subinterval's warnings that equations were not satisfied
    // very accurately.
    if (autacc) p.nwensalloksubint += lu::wqwens.nwens - p.nwens_at_attempt;
    // The approximate run has covered the subinterval: the accurate
    // run follows, unless it is skipped.
    if (run_set_up_data.does.pgdocp && complementarity::cp.cpdoap) {
        if (startup::cmf_options.cpskac) return phase::end_of_run;
        return complementarity_accurate_run(p);
    }
    // The next subinterval, or the end of the run.
    return exit == subinterval_exit::next_subinterval ? phase::subinterval_head : phase::end_of_run;
}

}  // namespace driver
