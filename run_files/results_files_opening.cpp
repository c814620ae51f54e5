// kyondf_open_results: the first stretch of the opening half of kyondf. Opens
// the existing Equations and SLC files or the new Equations file, the
// Solution file, and the CVL, SLC, UDC and AVC files, writing each new file's
// identity, history and time headers as it is opened, then copies the model's
// headers from the Auxiliary Table file and the Command file into the results
// files. Needs the names decided and claimed (kyondf_names), the units of
// files::kyun1 taken (kyondf_take_units) and the Auxiliary Table file open on
// files::kyun1.axtun; leaves the open flags in files::kylg1 and
// opened_run_files.
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/prompting_openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/creation_info.h"
#include "headers/har_files.h"
#include "headers/model_identity.h"
#include "headers/xxnb_xxwt.h"
#include "platform/run_identity.h"
#include "run_files/kyondf_messages.h"
#include "run_files/command_file_headers.h"
#include "run_files/equations_slc_match.h"
#include "run_files/file_history.h"
#include "run_files/identity_headers.h"
#include "run_files/run_file_opening.h"

namespace run_files {

namespace {

using namespace kyondf_detail;

// Opens a named file with opflps (the name already carries its suffix);
// full receives the name opened.
bool open_known(int unit, std::string_view status, std::string_view type, const std::string& name,
                std::string_view suffix, std::string& full, std::string& errmes) {
    bool openok = false;
    std::string fname;
    files::opflps(unit, status, type, name, suffix, fname, openok, errmes);
    if (openok) full = trimmed(fname);
    return openok;
}

// Time stamp, write type and blank count of a results file.
void stamp(int unit, const std::string& tmdate, std::string_view lname, std::string& errmes) {
    headers::wrtmdt(unit, "unformatted", tmdate, "XXTD", lname, errmes);
    // These files are written only through the Header Array routines.
    std::string type(base::zvhawritetype);
    headers::zvflwt("wr", unit, type, errmes);
    std::int32_t numberofblanks = base::zvfilenumberblanks;
    headers::zvflnb("wr", unit, numberofblanks, errmes);
}

// An existing SLC file is read only through its Header Array index: an
// empty file, or one that is not a Header Array file, has none.
void refuse_slc_file_without_headers(int bcvun, std::string& errmes) {
    bool isha = false;
    files::getzvishafile(bcvun, isha, errmes);
    if (isha) return;
    files::unit_inquiry info;
    files::inquire_unit(bcvun, info);
    const std::string name = trimmed(info.full_name);
    say(std::string(nl) + " %% The existing SLC file '" + name + "'" + std::string(nl) +
        "   is empty or is not a Header Array file." + std::string(nl) +
        "   [Rerun the simulation that saves the Equations and SLC files.]");
    stop(errmes, "E-Existing SLC file is not a Header Array file");
}

// ---- the Equations file, existing or new, and the model identity; a new
// one receives the run identity when it is not blank
void open_equations_file(kyondf_arguments& args, std::string_view run_identity, std::string& errmes) {
    run_file_names& n = args.names;
    auto& lg = files::kylg1;
    const auto& un = files::kyun1;

    if (n.usoebc) {
        if (!open_known(un.eqsun, "old", "unformatted", n.eqsfil, ".eq4", n.eqsfil, errmes)) {
            stop(errmes, "E-Could not open Equations file ");
            return;
        }
        lg.eqsop = true;
        // The records of a file in the older "4b" form are found by their
        // positions: such a file is read on stream access.
        bool isha = false;
        files::getzvishafile(un.eqsun, isha, errmes);
        if (!isha) {
            files::clseq(un.eqsun, "keep", errmes);
            int acrecl = 0;
            bool openok = false;
            files::opseq(un.eqsun, n.eqsfil, "old", "stream", 0, acrecl, openok, errmes);
            if (!openok) {
                stop(errmes, "E-Could not open Equations file ");
                return;
            }
        }
        std::string model(static_cast<std::size_t>(base::llmodel), ' ');
        std::string modid(static_cast<std::size_t>(base::llmodelidentifier), ' ');
        std::int32_t vers = 1;
        headers::rmodel(un.eqsun, false, "", model, vers, modid, errmes);
        n.model = trimmed(model);
        n.vers = vers;
        n.modid = trimmed(modid);
        files::zviefn(0, un.eqsun, "Using existing Equations file", errmes);

        if (!open_known(un.bcvun, "old", "unformatted", n.bcvfil, ".slc", n.bcvfil, errmes)) {
            stop(errmes, "E-Could not open existing SLC file");
            return;
        }
        lg.bcvop = true;
        args.usoebc = true;
        files::zviefn(0, un.bcvun, "Using existing SLC file", errmes);
        refuse_slc_file_without_headers(un.bcvun, errmes);
        check_equations_and_slc_match(un.eqsun, n.eqsfil, un.bcvun, n.bcvfil, errmes);
        return;
    }

    if (n.svef) {
        if (!open_known(un.eqsun, "new", "header", n.eqsfil, ".eq4", n.eqsfil, errmes)) {
            stop(errmes, "E-Could not open Equations file ");
            return;
        }
        lg.eqsop = true;
        files::zviefn(0, un.eqsun, "New Equations file is", errmes);
        files::zvfnrp("equations file", un.eqsun, errmes);
    } else if (!args.pgdsim && !args.ms.usenwt && !args.rnwterrinit) {
        // Nothing in this run needs the equations.
        args.pgdoeq = false;
    }

    say(" (Model is '" + n.model + "'.   Version number is " + std::to_string(n.vers) + ".)");
    if (!trimmed(n.modid).empty()) say(" (Model identifier is\\\\b '" + trimmed(n.modid) + "'.)");

    if (n.svef) {
        kyondf_identity_headers(un.eqsun, identity_file::equations, base::zvbas1_variables.programeqfilewritetype,
                                args.prognv, args.ms, "", errmes);
        // After the identity headers, whose write type readers look for
        // among the first six headers.
        if (!run_identity.empty()) write_run_identity(un.eqsun, run_identity, errmes);
    }
}

// ---- the Solution file with its identity and run headers
void open_solution_file(kyondf_arguments& args, const std::string& tmdate, std::string& errmes) {
    run_file_names& n = args.names;
    const auto& un = files::kyun1;
    if (!open_known(un.slnun, "new", "header", n.slnfil, ".sl4", n.slnfil, errmes)) {
        stop(errmes, "E-Unable to open Solution file");
        return;
    }
    files::zviefn(0, un.slnun, "Solution file is", errmes);
    files::kylg1.slnop = true;
    opened_run_files.solution_stem_length = static_cast<int>(n.stem.size());
    kyondf_identity_headers(un.slnun, identity_file::solution, base::zvbas1_variables.programslfilewritetype,
                            args.prognv, args.ms, tmdate, errmes);
    kyondf_run_headers(un.slnun, errmes);
}

// ---- a servant's SLC information file, named by its master
void open_servant_slc_information(kyondf_arguments& args, std::string& errmes) {
    auto& o = opened_run_files;
    o.slcun = new_unit("SLCUN ", errmes);
    bool openok = false;
    const std::string name = trimmed(args.thisslaveslcinfofile);
    files::opflpn(o.slcun, name, "old", "header", openok, errmes);
    if (!openok) {
        stop(errmes, "E-Could not open existing SlaveSLCFile");
        return;
    }
    args.names.slcfil = name.substr(0, std::min<std::size_t>(name.size(), base::llfile));
}

// ---- the CVL, SLC, UDC and AVC files with their headers; a new SLC file
// receives the run identity when it is not blank
void open_results_files(kyondf_arguments& args, const std::string& sln_tmdate, std::string_view run_identity,
                        std::string& errmes) {
    run_file_names& n = args.names;
    auto& o = opened_run_files;
    o.delnewslc = n.delnewslc;

    if (n.doslc && n.wrcvl) {
        stop(errmes, "E-DOSLC/WRCVL problem", base::prog_err_id);
        return;
    }
    if (n.doslc || n.wrcvl) o.slcun = new_unit(n.doslc ? "SLCUN " : "CVLUN ", errmes);

    if (n.wrcvl) {
        say(std::string(nl) + " (Will write CVL file)");
        bool openok = false;
        files::opflpn(o.slcun, n.cvlfil, "new", "header", openok, errmes);
        if (!openok) {
            stop(errmes, "E-Unable to open CVL file");
            return;
        }
        // The CVL file has the SLC file's layout and history. Its open flag
        // stays clear: the results output writes and closes it as the CVL
        // file because no SLC file is open on the unit.
        headers::wrcref(o.slcun, args.prognv, "header", errmes);
        kywhs(o.slcun, "slc", args.prognv, dmstsl, args.ms.nmstsl, args.ms.mstsl, args.ms.method, errmes);
        std::string tmdate(40, ' ');
        base::zvtdc(tmdate, errmes);
        stamp(o.slcun, tmdate, "when CVL file created", errmes);
    }

    if (n.doslc) {
        files::opflpn(o.slcun, n.slcfil, "new", "header", o.slcop, errmes);
        if (!o.slcop) {
            stop(errmes, "E-Unable to open new SLC file");
            return;
        }
        headers::wrcref(o.slcun, args.prognv, "header", errmes);
        kywhs(o.slcun, "slc", args.prognv, dmstsl, args.ms.nmstsl, args.ms.mstsl, args.ms.method, errmes);
    }

    if (n.wrudc) {
        o.udcun = new_unit("UDCUN ", errmes);
        files::opflpn(o.udcun, n.udcfil, "new", "header", o.udcop, errmes);
        if (!o.udcop) {
            stop(errmes, "E-Unable to open UDC file");
            return;
        }
        headers::wrcref(o.udcun, args.prognv, "header", errmes);
    }

    if (n.wravc) {
        o.avcun = new_unit("AVCUN ", errmes);
        files::opflpn(o.avcun, n.avcfil, "new", "header", o.avcop, errmes);
        if (!o.avcop) {
            stop(errmes, "E-Unable to open AVC file");
            return;
        }
        headers::wrcref(o.avcun, args.prognv, "header", errmes);
    }

    // ---- time stamps of the Solution file's companions
    if (n.doslc) stamp(o.slcun, sln_tmdate, "when SL4 and SLC files created", errmes);
    // The run identity comes after the write type: readers look for the
    // write type among the first six headers.
    if (n.doslc && !run_identity.empty()) write_run_identity(o.slcun, run_identity, errmes);
    if (n.wrudc) stamp(o.udcun, sln_tmdate, "when SL4 and UDC files created", errmes);
    if (n.wravc) stamp(o.avcun, sln_tmdate, "when SL4 and AVC files created", errmes);
}

// ---- the model's headers from the AXT file and the Command file
void copy_model_headers(const kyondf_arguments& args, bool iscmdf, std::string& errmes) {
    const run_file_names& n = args.names;
    const auto& o = opened_run_files;
    const int axtun = files::kyun1.axtun;

    int target = 0;
    if (args.pgdsim) {
        target = files::kyun1.slnun;
    } else if (n.wrcvl) {
        target = o.slcun;
    } else {
        return;
    }
    // The files that receive XXTT, TSFN and CMFN; the target comes first.
    std::vector<int> set;
    if (args.pgdsim) set.push_back(files::kyun1.slnun);
    if (n.doslc || n.wrcvl) set.push_back(o.slcun);
    if (n.wrudc) set.push_back(o.udcun);
    if (n.wravc) set.push_back(o.avcun);

    if (headers::file_has_header(axtun, "FHFL")) headers::zvtrhd("FHFL", axtun, target, errmes);
    if (args.pgdsim && headers::file_has_header(axtun, "STFL")) headers::zvtrhd("STFL", axtun, target, errmes);

    bool found = false;
    std::string tmdate(40, ' ');
    std::string lname(70, ' ');
    headers::rdtmdt(axtun, "unformatted", "DTXT", found, tmdate, lname, errmes);
    if (!found) {
        stop(errmes, "E-Time/date stamp not found on AXT/JWT file", base::prog_err_id);
        return;
    }
    for (int unit : set) {
        headers::wrtmdt(unit, "unformatted", tmdate, "XXTT", "when Myrax created MIN,AXT/JWT files", errmes);
    }

    if (headers::file_has_header(axtun, "TSFN")) {
        std::string tsfn(2 * 256, ' ');
        std::string tsfn_name(static_cast<std::size_t>(base::maxlenlongnamehafile), ' ');
        const headers::fixed_strings strings{std::span<char>(tsfn.data(), tsfn.size()), 256};
        headers::getcvc(axtun, "TSFN", strings, 2, 1, 2, 256, tsfn_name, errmes);
        const std::string long_name = trimmed(tsfn_name);
        for (int unit : set) headers::putcv(unit, "TSFN", strings, 2, 1, 2, 256, long_name, errmes);
    }

    if (iscmdf) {
        kyondf_command_file_headers(set, base::zvbas1_variables.cmdfil, base::zvbas1_variables.programslfilewritetype,
                                    errmes);
    }
}

}  // namespace

void kyondf_open_results(kyondf_arguments& args, input::zvcm_module& /*cm*/, std::string& errmes) {
    BRANTEL_CALLINFO("KYONDF");
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);

    // ---- a run that creates both an Equations file (in the header form)
    // and an SLC file ties the two by one random identity, so that a later
    // run uses them together only as a pair of this run
    const run_file_names& n = args.names;
    const bool ties_pair = args.pgdoeq && n.svef && !n.usoebc && n.doslc && !args.isslave &&
                           base::pad_to(base::zvbas1_variables.programeqfilewritetype, 2) == "ha";
    const std::string run_identity = ties_pair ? platform::new_run_identity() : std::string();

    // ---- Equations file and model identity
    if (args.pgdoeq) open_equations_file(args, run_identity, errmes);

    // ---- Solution file; its time stamp is shared by its companions
    std::string tmdate(40, ' ');
    if (args.pgdsim) {
        base::zvtdc(tmdate, errmes);
        open_solution_file(args, tmdate, errmes);
    }

    // ---- a servant reads its master's SLC information and writes no more
    if (args.isslave) {
        open_servant_slc_information(args, errmes);
        return;
    }

    // ---- the results files and the headers copied into them
    open_results_files(args, tmdate, run_identity, errmes);
    std::string eha(static_cast<std::size_t>(base::lleha), ' ');
    base::zveha(eha, errmes);
    base::zvseha("off", errmes);
    copy_model_headers(args, iscmdf, errmes);
    base::zvseha(base::trim_right(eha), errmes);
}

}  // namespace run_files
