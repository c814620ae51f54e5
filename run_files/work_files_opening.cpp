// kyondf_open_work_files, the last stretch of kyondf: the extrapolation
// accuracy (XAC) file, the SWK and PWK work files, the Display file, the RDT
// and Assert Fail files, the DWK, IWK, EWK and E2K work files, the subinterval
// rule, the subtotal work files, the AAL file, the complementarity and
// memory-sharing checks with their work files, the Current Step Subtotals and
// DumpCUVAllSteps files.
//
// Needs kyondf's units (kyondf_take_units), its settings and the names that
// kyondf_names decided and claimed in args.names. A file whose name that
// naming did not decide (the EWK, E2K and memory-sharing work files, and the
// names of a run without a Command file) is claimed here before it is
// created. Leaves the open flags in files::kylg1 and opened_run_files and the
// names in base::kybas1.
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/prompting_openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/creation_info.h"
#include "run_files/kyondf_messages.h"
#include "run_files/run_file_opening.h"

namespace run_files {

namespace {

using namespace kyondf_detail;

constexpr int rdt_attempts = 30;

bool begins(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    if (suffix.size() > text.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t k = 0; k < suffix.size(); ++k) {
        if (base::to_lower_ascii(tail[k]) != base::to_lower_ascii(suffix[k])) return false;
    }
    return true;
}

// A free unit with the given description.
int take_unit(std::string_view desc, std::string& errmes) {
    int unit = 0;
    std::string d(desc);
    files::zvuni2("new", unit, d, errmes);
    return unit;
}

// Opens name on unit; a failure stops the run with stop_text.
void open_or_stop(int unit, const std::string& name, std::string_view status, std::string_view ftype, bool& open,
                  std::string_view stop_text, std::string& errmes, int kind = base::user_err_id) {
    files::opflpn(unit, name, status, ftype, open, errmes);
    if (!open) stop(errmes, stop_text, kind);
}

// The Assert Fail file's name from the RDT file's name: the RDT name without
// ".rdt", "-assert-arith-fail" (with "-ms2" or "-ms3" in a servant) and ".har",
// the base cut so that the whole fits in 512 characters.
std::string assert_fail_name(const std::string& rdtfil, bool isslave, int kmstsl, std::string& errmes) {
    std::string part = "-assert-arith-fail";
    if (isslave) {
        if (kmstsl != 2 && kmstsl != 3) {
            stop(errmes, "E-Unexpected ThisSlaveKMSTSL value", base::prog_err_id);
            return {};
        }
        part += "-ms" + std::to_string(kmstsl);
    }
    std::string base_name = trimmed(rdtfil);
    if (ends_with_ignoring_case(base_name, ".rdt")) base_name.resize(base_name.size() - 4);
    std::size_t l = std::max<std::size_t>(trimmed(base_name).size(), 1);
    if (l + part.size() > 508) l = 508 - part.size();
    base_name.resize(l, ' ');
    return base_name + part + ".har";
}

// Claims an output name that kyondf_names has not claimed already.
void claim_once(const std::string& name, std::string_view what, std::string& errmes) {
    for (const auto& claimed : run_outputs.claimed) {
        if (claimed.first == name) return;
    }
    claim_output_name(name, what, errmes);
}

// The Command file's root, when it has one.
bool command_file_root(bool iscmdf, std::string& cmroot, std::string& errmes) {
    if (!iscmdf) return false;
    bool cmrtok = false;
    int lcmroot = 0;
    files::kycmrt(cmrtok, cmroot, lcmroot, errmes);
    cmroot = trimmed(cmroot);
    return cmrtok && !cmroot.empty();
}

// ---- The extrapolation accuracy file and its heading
void open_xac_file(const kyondf_arguments& args, std::string& errmes) {
    auto& lg = files::kylg1;
    const int unit = files::kyun1.slxun;
    lg.slxop = false;
    if (!args.names.wrslx) return;
    files::opflpn(unit, args.names.slxfil, "new", "formatted", lg.slxop, errmes);
    if (!lg.slxop) {
        stop(errmes, "E-Could not open XAC file");
        return;
    }
    // Lines as the formats "(/, 1X, 10A)" and "(1X, 10A)" write them: an
    // optional blank line, then one blank before the text.
    auto line = [&](std::string_view text) {
        const int st = files::write_line(unit, text);
        if (st != files::io_ok) {
            base::set_errmes(errmes, "E-Error writing the XAC file");
            base::error_stop(me, errmes, base::write_err_id, st, unit);
        }
    };
    const auto& ms = args.ms;
    if (ms.extrap) {
        line("");
        line("  Results shown in the extrapolation part of this file are");
        std::string calcs = "  ";
        for (int i = 0; i < ms.nmstsl && i < dmstsl; ++i) {
            if (i > 0) calcs += ",  ";
            calcs += std::to_string(ms.mstsl[static_cast<std::size_t>(i)]) + "-step";
        }
        line(" " + calcs + "  and extrapolated results.");
    }
    if (base::kydebg.on(1)) {
        line("");
        if (ms.extrap) {
            line("  (Partial results from each step are also shown here.)");
        } else {
            line("  (Partial results from each of the " + std::to_string(ms.mstsl[0]) + " steps are shown here.)");
        }
    }
    files::zviefn(unit, unit, "This Extrapolation Accuracy file is", errmes);
    headers::wrcref(unit, args.prognv, "print", errmes);
    files::zviefn(0, unit, "Extrapolation Accuracy file is", errmes);
}

// ---- The Display file
void open_display_file(kyondf_arguments& args, bool iscmdf, std::string& errmes) {
    auto& lg = files::kylg1;
    const int unit = opened_run_files.dspun;
    std::string& dspfil = args.names.dspfil;
    if (iscmdf) {
        // Named and claimed by kyondf_names.
        int acrecl = 0;
        bool ok = false;
        files::opsfpn(unit, dspfil, "new", "formatted", args.dsppw, acrecl, ok, errmes);
        if (!ok) {
            stop(errmes, "E-Display file not opened");
            return;
        }
        lg.dspop = true;
        files::zviefn(0, unit, "Display file is", errmes);
    } else {
        say(" Name of the Display file \\\\n ------------------------");
        int acrecl = 0;
        int lusnam = 1;
        std::string usnam;
        bool ok = false;
        files::opsfl(unit, false, "", "new", "formatted", false, "", false, "", args.dsppw, acrecl, usnam, lusnam,
                     false, ok, errmes);
        if (!ok) {
            stop(errmes, "E-Display file not opened");
            return;
        }
        dspfil = trimmed(usnam);
        lg.dspop = true;
        // The later outputs of the run must not take the name typed here.
        claim_once(dspfil, "Display file", errmes);
    }
    lg.kpdsp = true;
    files::zviefn(unit, unit, "This Display file is", errmes);
    headers::wrcref(unit, args.prognv, "print", errmes);
    int width_unit = unit;
    const std::string width_digits = std::to_string(args.dsppw);
    std::string width_action;
    width_action.reserve(width_digits.size() + 1);
    width_action.push_back('w');
    width_action.append(width_digits);
    files::zvunit(width_action, width_unit, errmes);
    files::zvfnrp("display file", unit, errmes);
    ++opened_run_files.nioufl;
}

// ---- The RDT file: its name, tried up to 30 times
void open_rdt_file(kyondf_arguments& args, bool iscmdf, std::string& errmes) {
    auto& o = opened_run_files;
    std::string& rdtfil = args.names.rdtfil;
    o.rdtop = false;
    // Only a temporary name changes from one attempt to the next; the name
    // from the Command file would meet the same refusal each time (the open
    // itself already tries again after a pause).
    const int attempts = iscmdf ? 1 : rdt_attempts;
    for (int attempt = 1; attempt <= attempts && !o.rdtop; ++attempt) {
        if (rdtfil.empty() || (attempt > 1 && !iscmdf)) {
            // A run without a Command file: a temporary name, created
            // exclusively, so that it is the run's own.
            files::zvtmpn(".rdt", rdtfil, errmes);
            rdtfil = trimmed(rdtfil);
            claim_once(rdtfil, "RDT file", errmes);
        }
        files::opflpn(o.rdtun, rdtfil, "new", "header", o.rdtop, errmes);
    }
    if (!o.rdtop) {
        stop(errmes, "E-Unable to open RDT file");
        return;
    }
    o.rdtfil = rdtfil;
}

// ---- The Assert Fail file
void open_assert_fail_file(kyondf_arguments& args, std::string& errmes) {
    auto& o = opened_run_files;
    auto& kb = base::kybas1;
    o.assertfailunit = take_unit("ASFLUN", errmes);
    std::string& name = args.names.assertfailfilename;
    if (name.empty()) {
        name = assert_fail_name(args.names.rdtfil, args.isslave, args.thisslavekmstsl, errmes);
        claim_once(name, "Assert Fail file", errmes);
    }
    open_or_stop(o.assertfailunit, name, "new", "header", o.assertfailopen, "E-Unable to open Assert Fail file", errmes);
    kb.assertfailfilename = name;
    kb.assertfailunit = o.assertfailunit;
    kb.assertfailopen = o.assertfailopen;
}

// ---- The memory-sharing work files
void open_memory_file(bool use, const std::string& stem, std::string_view suffix, std::string_view desc,
                      std::string_view what, std::string_view stop_text, opened_run_files_record::work_file& wf,
                      std::string& name, std::string& errmes) {
    wf.use = use;
    wf.open = false;
    name.clear();
    if (!wf.use) return;
    BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
    name = cut(stem + std::string(suffix));
    BRANTEL_GCC_IGNORE_END
    claim_once(name, what, errmes);
    wf.unit = take_unit(desc, errmes);
    open_or_stop(wf.unit, name, "new", "unformatted", wf.open, stop_text, errmes);
}

}  // namespace

void kyondf_open_work_files(kyondf_arguments& args, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("KYONDF");
    (void)cm;
    auto& lg = files::kylg1;
    auto& un = files::kyun1;
    auto& o = opened_run_files;
    auto& kb = base::kybas1;
    auto& n = args.names;
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    const std::string method = args.ms.method + "     ";
    const bool autacc = accuracy.autacc;

    // ---- EWK and UWK names, XAC file, SWK and PWK work files
    if (args.pgdsim) {
        kb.ewkfil = n.ewkfil;
        kb.uwfil = n.uwfil;
        open_xac_file(args, errmes);
        base::zvsefo(false);
        if (args.isslave) n.swkfil = cut(trimmed(args.thisslaveswkfile));
        kb.swkfil = n.swkfil;
        open_or_stop(un.swkun, n.swkfil, args.isslave ? "old" : "new", "unformatted", lg.swkop,
                     "E-Unable to open SWK file", errmes);
        if (args.isslave) n.pwkfil = cut(trimmed(args.thisslavepwkfile));
        kb.pwkfil = n.pwkfil;
        open_or_stop(un.pwkun, n.pwkfil, args.isslave ? "wro" : "new", "unformatted", lg.pwkop,
                     "E-Unable to open PWK file", errmes);
        base::zvsefo(true);
    } else if (args.pgdoeq && n.svef) {
        kb.ewkfil = n.ewkfil;
    }

    // ---- Display file
    if (args.pgdods && !args.usoebc && !args.isslave) {
        open_display_file(args, iscmdf, errmes);
        kb.dspfil = n.dspfil;
    }
    base::zvsefo(false);

    // ---- RDT and Assert Fail files
    open_rdt_file(args, iscmdf, errmes);
    open_assert_fail_file(args, errmes);

    // ---- DWK file: records of mmrdr reals (doubles when coefficients are)
    lg.dwkop = false;
    if (begins(method, "gragg") || begins(method, "midpt")) {
        const int numr = args.usedoublec ? 2 * args.mmrdr : args.mmrdr;
        kb.dwkfil = n.dwkfil;
        files::opdpfn(un.dwkun, n.dwkfil, "new", "unformatted", 0, 0, numr, lg.dwkop, errmes);
        if (!lg.dwkop) {
            stop(errmes, "E-Unable to open DWK file");
            return;
        }
    }

    // ---- IWK and EWK files
    lg.iwkop = false;
    if (args.pgdsim && (args.ms.nsint > 1 || autacc || args.rnwterrend)) {
        if (args.isslave) n.iwkfil = cut(trimmed(args.thisslaveiwkfile));
        kb.iwkfil = n.iwkfil;
        open_or_stop(un.iwkun, n.iwkfil, args.isslave ? "wro" : "new", "header", lg.iwkop,
                     "E-Unable to open IWK file", errmes);
    }
    lg.ewkop = false;
    if (args.pgdoeq && (args.ndewk || (autacc && !base::kydebg.on(74)))) {
        if (!n.ewkfil.empty()) claim_once(n.ewkfil, "EWK work file", errmes);
        files::opflpn(un.ewkun, n.ewkfil, "new", "unformatted", lg.ewkop, errmes);
        if (!lg.ewkop) {
            stop(errmes, "E-EWK file not opened");
            return;
        }
    }

    // ---- E2K file: named from the Command file's root, else a temporary name
    o.e2kop = false;
    if (args.pgdoeq && o.use2un) {
        std::string cmroot;
        if (command_file_root(iscmdf, cmroot, errmes)) {
            o.e2kfil = cut(cmroot + ".e2k");
        } else {
            files::zvtmpn(".e2k", o.e2kfil, errmes);
            o.e2kfil = trimmed(o.e2kfil);
        }
        claim_once(o.e2kfil, "E2K work file", errmes);
        files::opflpn(o.e2kun, o.e2kfil, "new", "unformatted", o.e2kop, errmes);
        if (!o.e2kop) {
            stop(errmes, "E-E2K file not opened");
            return;
        }
    }
    base::zvsefo(true);

    // ---- Equations-file keep flag, the subinterval rule, the SVI check
    lg.kpeqs = args.usoebc;
    if (!args.ms.extrap && !begins(method, "path")) args.ms.nsint = 1;
    if (args.usoebc && args.wrsvi) {
        say("\\\\n %% Writing SVI file is not allowed when using existing Equations/BCV files.");
        stop(errmes, "E-WRSVI,USOEBC incompatible");
        return;
    }
    const int nsint = args.ms.nsint;

    // ---- subtotal work files
    lg.pnsop = lg.ensop = lg.sbtop = false;
    if (args.nsubto > 0) {
        if (autacc || nsint > 1) {
            if (args.isslave) n.pnsfil = cut(trimmed(args.thisslavepnsfile));
            kb.pnsfil = n.pnsfil;
            open_or_stop(un.pnsun, n.pnsfil, args.isslave ? "wro" : "new", "unformatted", lg.pnsop,
                         "E-Unable to open PNS work file", errmes);
        }
        if (args.isslave) n.ensfil = cut(trimmed(args.thisslaveensfile));
        kb.ensfil = n.ensfil;
        open_or_stop(un.ensun, n.ensfil, args.isslave ? "wro" : "new", "unformatted", lg.ensop,
                     "E-Unable to open ENS work file", errmes);
        if (args.isslave) {
            open_or_stop(un.sbtun, cut(trimmed(args.thisslavesbtfile)), "old", "unformatted", lg.sbtop,
                         "E-Unable to open SBT file", errmes);
        }
    }

    // ---- AAL file: created empty now, written by the automatic accuracy
    o.doaal = false;
    if (autacc && args.pgdsim) {
        o.doaal = true;
        int unit = take_unit("AA1UN ", errmes);
        bool ok = false;
        files::opflpn(unit, n.aalfil, "new", "formatted", ok, errmes);
        if (!ok) {
            stop(errmes, "E-Could not open AAL file");
            return;
        }
        files::clseq(unit, "keep", errmes);
        files::zvunit("end", unit, errmes);
        // Each accepted subinterval adds its line: the log is whole only
        // when the simulation is.
        files::note_written_in_parts(n.aalfil);
    } else {
        n.aalfil.clear();
    }

    // ---- a complementarity run without the accurate run
    if (args.cpskac && args.pgdsim) {
        const bool single_euler = begins(method, "euler") && args.ms.nmstsl == 1 && nsint == 1 && !autacc;
        if (!single_euler) {
            say("\\\\n \"complementarity do_acc_run = no ;\" is only allowed\\\\n  if are doing single multi-step Euler "
                "solve over one\\\\n  subinterval without automatic accuracy. Since this\\\\n  not the case here, "
                "will not continue.");
            base::manreftt("diz3.16.5.6", "[See section 16.5.6 of ZUD-3.]", errmes);
            stop(errmes, "E-Problem setting up not to do accurate run");
            return;
        }
    }

    // ---- memory sharing and its work files
    bool csshm = args.csshm;
    bool nzshm = args.nzshm;
    if (!args.svef && !args.pgdsim && (csshm || nzshm)) {
        say("\\\\n [Memory sharing not relevant since not doing simulation or saving Equations file.]");
        csshm = nzshm = false;
    }
    o.csshm = csshm;
    o.nzshm = nzshm;
    if (nzshm && args.pgdsim && args.svef) {
        say("\\\\n %% When sharing memory, cannot save an Equations file\\\\n  and do a simulation on the same run. "
            "\\\\n Please choose one or the other.");
        stop(errmes, "E-Sharing memory. Do sim or save Eq file (not both)");
        return;
    }
    if ((csshm || nzshm) && args.usoebc) {
        say("\\\\n %% Cannot share memory when use existing Eq and BCV files.");
        stop(errmes, "E-Sharing memory not compatible with old EQ,BCV files");
        return;
    }
    o.udcshm = o.vcshm = nzshm;
    const bool several = autacc || nsint > 1;
    const std::string& stem = n.stem;
    open_memory_file(nzshm && args.pgdsim && several, stem, ".fak", "FGAWUN", "FGA work file",
                     "E-Unable to open FGA work file", o.fgawk, o.fgawkfil, errmes);
    open_memory_file(nzshm && args.pgdsim && several, stem, ".mvk", "MVWKUN", "MV work file",
                     "E-Unable to open MV work file", o.mvwk, o.mvwkfil, errmes);
    open_memory_file(nzshm && args.pgdsim, stem, ".s1k", "SL1WKU", "SOL1 work file",
                     "E-Unable to open SOL1 work file", o.sol1wk, o.sol1wkfil, errmes);
    open_memory_file(nzshm && args.pgdsim, stem, ".msk", "MSTSLK", "MSTSOL work file",
                     "E-Unable to open MSTSOL work file", o.mstsolwk, o.mstsolwkfil, errmes);
    if (!args.pgdsim) n.cndwkfil.clear();
    open_memory_file(nzshm && args.pgdsim, stem, ".smk", "SIMWK ", "Simulation work file",
                     "E-Unable to open Simulation work file", o.simwk, o.simwkfil, errmes);

    // ---- Current Step Subtotals work file
    o.cstsop = false;
    o.cstsun = 0;
    if (args.pgdocp && args.pgdsim) {
        o.cstsun = take_unit("CSTSUN", errmes);
        open_or_stop(o.cstsun, n.cstsfil, "new", "unformatted", o.cstsop,
                     "E-Unable to open Current Step Subtotals work file", errmes);
    }

    // ---- DumpCUVAllSteps file
    if (!args.isslave && iscmdf) {
        o.dumpcuvallsteps = base::kydebg.on(248);
        if (o.dumpcuvallsteps) {
            o.dumpcuvallstepsunit = take_unit("DCUVAS", errmes);
            bool ok = false;
            open_or_stop(o.dumpcuvallstepsunit, n.dumpcuvallstepsfile, "new", "header", ok,
                         "E-Unable to open DumpCUVAllSteps file", errmes);
        }
    }
}

}  // namespace run_files
