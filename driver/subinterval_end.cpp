// The end of a subinterval: the updated data worked out from its
// calculation(s) (and the updated data files written after the last
// subinterval), the accuracy checks of the subinterval, then the decision
// whether another subinterval follows or the run ends.
#include <string>

#include "base/clock.h"
#include "base/tlog.h"
#include "data/dispatch.h"
#include "driver/driver.h"
#include "driver/end_phases.h"
#include "driver/end_rules.h"
#include "driver/run_phases.h"
#include "files/run_files.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "multistep/accuracy_faces.h"
#include "multistep/shock_check.h"
#include "multistep/updated_data.h"
#include "results/updated_data_files.h"
#include "run_files/solution_method.h"

namespace driver {

phase end_of_subinterval(pass_loops& p) {
    const auto& s = run_set_up_data;
    const auto& acc = run_files::accuracy;
    const std::int32_t nmstsl = memory::jwinc5.nmstsl;
    std::string& errmes = zvmain1.errmes;

    // A.1 The updated data of the subinterval; the updated data files after
    // the last one.
    if (extrapolates_updated_data(p.extrap, s.does.doud, p.ksint, p.nsint, nmstsl, false, false)) {
        multistep::kyextdat(nmstsl, p.ksint, p.silen, acc.minsil, acc.minsfl, p.ctx.contsi, p.rtsiok, errmes);
        // A value out of range that does not give up the subinterval ends the
        // run, as after an update: the updated data must not be written.
        if (p.ctx.contsi && !p.rtsiok) updated_value_out_of_range();
        data::kywuval(run_opts.wtalls, errmes);
        if (p.ksint == p.nsint) {
            results::kywfudf(s.oadf.prognv, s.oadf.extuf, s.oadf.suvfi, s.oadf.suvfiaskedbyuser, s.oadf.suifil,
                             files::kyun1.axtun, errmes);
        }
    }
    // A.2
    if (!p.ctx.contsi) return phase::subinterval_decision;
    // A.3 The command line's test switch that gives up the subinterval after
    // the extrapolated updates.
    const auto& cl = cmdline_settings;
    if (cl.csifludexsiset && acc.autacc && p.ksint == cl.csifludexsi && !p.csifludexsi_fired) {
        say("[CONTSI,RTSIOK set false after KYUDEX (command line).]");
        p.csifludexsi_fired = true;
        p.rtsiok = false;
        p.ctx.contsi = false;
        return phase::subinterval_decision;
    }

    // B.5 (B.4 belongs to complementarity runs, refused at start-up.)
    if (!s.does.pgdsim) return phase::subinterval_decision;
    multistep::kyface("endint", nmstsl, errmes);
    if (p.ctx.contsi && nmstsl == 3) {
        multistep::kycshs("endint", files::kyun1.swkun, p.kmstsl, p.ksint, false, p.sidone, p.silen, errmes);
    }
    return phase::subinterval_decision;
}

phase subinterval_decision(pass_loops& p) {
    const bool autacc = run_files::accuracy.autacc;
    std::string& errmes = zvmain1.errmes;

    // C.6 (Automatic accuracy is refused at start-up.)
    if (autacc) driver_program_error("E-Unexpected automatic accuracy at the end of a subinterval");
    if (!p.orsing) p.sidone = p.sitot;
    // C.7 The movement checks of several subintervals.
    if (p.nsint > 1) {
        stop_not_built("\\\\n %% This program cannot yet check the movements of several subintervals.",
                       "E-Several subintervals are not built yet");
    }
    // C.8
    if (p.isextp && p.ksint > 1) close_data_files('e', p, errmes);
    // C.9
    float now = 0.0F;
    base::zvcpu(now, errmes);
    if (run_opts.rcpu && p.nsint > 1) {
        say("[CPU for subinterval number " + int_text(p.ksint) + " is " + cpu_text(now - p.subinterval.cpu) +
            " seconds.]");
        base::zvrelaps("Elapsed time for subinterval number " + int_text(p.ksint) + " is:", "", "", "",
                       p.subinterval.year, p.subinterval.day, p.subinterval.seconds, errmes);
    }
    // C.10 to C.12 belong to automatic accuracy and complementarity runs.
    p.loop_ended_normally = true;
    // C.13
    return p.sidone < 1.0 ? phase::subinterval_head : phase::end_of_run;
}

}  // namespace driver
