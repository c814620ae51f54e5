// The step solver's records filled from the pass loops and the run's
// settings. Each record is written out whole, in the order in which it
// declares its fields and with the fields that belong together on one line,
// so that a field the driver leaves at its default shows as a gap with the
// reason beside it: setting it later is a line here.
#include "driver/step_records.h"

#include <string>

#include "base/fixed_text.h"
#include "complementarity/run_pair_state.h"
#include "driver/driver.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "multistep/mslave.h"
#include "run_files/solution_method.h"
#include "startup/command_file_options.h"

namespace driver {

namespace {

// The arguments: the pass's position, the run's options and the step
// solver's state kept from pass to pass in the loops.
equations::kyeqb_arguments step_solver_arguments_for(const pass_loops& p) {
    const auto& s = run_set_up_data;
    const auto& co = startup::cmf_options;
    const auto& acc = run_files::accuracy;
    return {
        .caller = "ky",
        // The pass as kynewt chose it: usual shocks, with a Newton
        // correction, or a correction step alone.
        .newtan = p.newtan, .newtcn = p.newtcn,
        .use48 = run_opts.use48,
        // ssl: left at its default (the step solver does not read it).
        // (A servant counts the attempts as its master does.)
        .kstepa = p.kstepa, .npassa = p.npassa,
        .ksinta = multistep::mslave.isslave ? multistep::mslave.thisslaveksinta : p.ksinta,
        .autacc = acc.autacc,
        .sidone = p.sidone, .silen = p.silen,
        .scaleq = acc.scaleq, .rustp1 = p.rustp1, .rhonew = p.rhonew,
        // The entries of the first step kept for a redo.
        .strhnz = p.strhnz,
        .svef = s.does.svef, .usenwt = s.ondf.ms.usenwt, .pgdocp = s.does.pgdocp,
        .cpdoac = complementarity::cp.cpdoac,
        .cpalsc = co.cpalsc, .ludecomposetranspose = co.ludecomposetranspose,
        // extras: left at its default (the step solver does not read it).
        // The LHS entries of the first step: a servant has them from its
        // master, any other run kept them from its own first step. The
        // pivots of that step are reused with them in the later
        // calculations.
        .lhsnz1 = p.lhsnz1,
        .prevas = p.prevas,
        .keepaddingrupivcmffile = base::pad_to(co.keepaddingrupivcmffile, 3),
        .modifypivotinfocmffile = base::pad_to(co.modifypivotinfocmffile, 5),
        .likeserv1 = cmdline_settings.likeserv1, .likeserv2 = cmdline_settings.likeserv2,
        .isslave = multistep::mslave.isslave,
        .prognv = model_state.informativeprognv,
    };
}

// What the step solver reads of the pass: the step's position among the
// steps, calculations and subintervals, the run options it obeys, and the
// model's identity for the Equations file.
equations::kyeqb_pass_state step_solver_pass_for(const pass_loops& p) {
    const auto& s = run_set_up_data;
    const auto& j5 = memory::jwinc5;
    return {
        .kstep = p.kstep, .ksint = p.ksint, .nsint = p.nsint,
        .docbc = p.docbc,
        .fmrhsc = memory::jwinc1.fmrhsc,
        .rcpu = run_opts.rcpu, .abtsim = s.abtsim,
        .mmi = s.ondf.mmi, .mmr = s.ondf.mmr, .mmc = s.ondf.mmc,
        .cprdos = complementarity::cp.cprdos,
        .calcnewterr = p.calcnewterr, .rnwtpasend = p.rnwtpasend,
        // The step solver: the default one, or the classic one after
        // "ZelvaroLU = no ;".
        .usezvlu = startup::cmf_options.usezvlu,
        .kmstsl = p.kmstsl, .nmstsl = j5.nmstsl, .mstsl = j5.mstsl, .nstep = p.nstep,
        .method = std::string(base::trim_right(s.ondf.ms.method)),
        .usoebc = s.ondf.usoebc,
        .rupiv = run_opts.rupiv, .itref = run_opts.itref, .wrnens = run_opts.wrnens,
        .cpdoap = complementarity::cp.cpdoap,
        .autac0 = run_files::step_automatic_accuracy(s.does.pgdocp),
        .cpstatechprevstep = complementarity::cp.cpstatechprevstep,
        .cpslen = complementarity::cp.cpslen, .cpslenpreviousstep = complementarity::cp.cpslenpreviousstep,
        .cpvrsl = complementarity::cp.cpvrsl, .cpsdon = complementarity::cp.cpsdon,
        .meth0 = s.does.pgdocp ? std::string(base::trim_right(complementarity::cp.meth0))
                               : std::string(base::trim_right(s.ondf.ms.method)),
        .model = s.ondf.names.model, .vers = s.ondf.names.vers, .modid = s.ondf.names.modid,
    };
}

}  // namespace

step_solver_records step_solver_records_for(const pass_loops& p) {
    return {step_solver_arguments_for(p), step_solver_pass_for(p)};
}

void take_back_step_solver_arguments(const equations::kyeqb_arguments& a, pass_loops& p) {
    p.newtcn = a.newtcn;
    p.prevas = a.prevas;
    // The first step's count of LHS entries, for the servants of a master.
    if (p.kstepa == 1 && p.kmstsl == 1 && !multistep::mslave.isslave) p.lhsnz1 = a.lhsnz1;
    run_opts.use48 = a.use48;
    run_files::accuracy.scaleq = a.scaleq;
}

}  // namespace driver
