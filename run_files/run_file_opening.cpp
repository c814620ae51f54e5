// kyondf, the run-file routine: units, suffixes and defaults, the solution
// method and accuracy settings, then the names of every output and work file
// (all claimed before anything is created), then the files opened in order.
// Needs the Command file in memory, the auxiliary files open and the model
// tables filled; leaves the units in files::kyun1 and opened_run_files, the
// open flags in files::kylg1 and the settings in its arguments.
#include "run_files/run_file_opening.h"

#include <algorithm>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/file_handles.h"
#include "files/file_names.h"
#include "files/run_files.h"
#include "files/units.h"
#include "run_files/kyondf_messages.h"

namespace run_files {

namespace {

using namespace kyondf_detail;

}  // namespace

void kyondf_take_units(std::string& errmes) {
    auto& u = files::kyun1;
    auto& o = opened_run_files;
    u.eqsun = new_unit("EQSUN", errmes);
    o.dspun = new_unit("DSPUN", errmes);
    u.bcvun = new_unit("BCVUN", errmes);
    u.cwkun = new_unit("CWKUN", errmes);
    u.swkun = new_unit("SWKUN", errmes);
    u.pwkun = new_unit("PWKUN", errmes);
    u.slnun = new_unit("SLNUN", errmes);
    u.dwkun = new_unit("DWKUN", errmes);
    u.iwkun = new_unit("IWKUN", errmes);
    u.slxun = new_unit("SLXUN", errmes);
    u.ewkun = new_unit("EWKUN", errmes);
    u.uwun = new_unit("UWUN", errmes);
    u.envun = new_unit("ENVUN", errmes);
    u.shun = new_unit("SHUN", errmes);
    u.uxun1 = new_unit("UXUN1", errmes);
    u.uxun2 = new_unit("UXUN2", errmes);
    u.uxun3 = new_unit("UXUN3", errmes);
    u.uxun4 = new_unit("UXUN4", errmes);
    o.rdtun = new_unit("RDTUN", errmes);
    o.e2kun = new_unit("E2KUN", errmes);
    u.pnsun = new_unit("PNSUN", errmes);
    u.ensun = new_unit("ENSUN", errmes);
    u.sbtun = new_unit("SBTUN", errmes);
    u.smdun = -1;
    u.stpun = -1;
}

void kyondf(kyondf_arguments& args, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("KYONDF");

    // ---- 1, 2, 3. report-file count, run switches, buffer figures (the blank
    // count of new Header Array files is base::zvfilenumberblanks)
    opened_run_files.nioufl = 0;
    bool isrec = false;
    bool iscmdf = false;
    base::zvrec(isrec, errmes);
    base::zvcmdf(iscmdf, errmes);
    base::zvbnf1("mmrli", args.mmi, errmes);
    base::zvbnf1("mmrlr", args.mmr, errmes);
    base::zvbnf1("mmrlch", args.mmc, errmes);
    base::zvbnf1("mmrdr", args.mmrdr, errmes);

    // ---- 4. units
    kyondf_take_units(errmes);

    // ---- 5. default suffixes (each codeword must be known)
    for (std::string_view code : {"eq", "smd", "stp", "sln", "xac", "cwk", "ewk", "uwk", "swk", "pwk", "dwk", "iwk"}) {
        std::string suffix;
        int lsuf = 0;
        files::zvsuf(code, suffix, lsuf, errmes);
    }

    // ---- 6. a model with equations needs a Command file
    if (args.pgdoeq && !iscmdf) {
        base::zv_to_out_1("t", 0,
                          base::str(" %% You must use a Command file when there\\\\n     are Equations in the MYX file."));
        errmes = "E-Must use Command file";
        base::error_stop(me, errmes, base::user_err_id);
        return;
    }

    // ---- 7. the Command file's root (used for "<cmf>" in names)
    if (iscmdf) {
        bool cmrtok = false;
        std::string cmroot;
        int lcmroot = 0;
        files::kycmrt(cmrtok, cmroot, lcmroot, errmes);
    }

    // ---- 8. defaults
    args.names = run_file_names{};
    args.usoebc = false;
    files::kylg1.bcvop = false;
    args.ms.nmstsl = 1;
    args.ms.extrap = false;
    args.ms.method = std::string(6, ' ');
    accuracy = accuracy_settings{};

    // ---- 9, 10. solution method, accuracy and range tests
    kyondf_settings(args.pgdsim, iscmdf, args.words, accuracy, args.ms, args.nwt, cm, errmes);

    // ---- 11. the output and work files: names first, then the files
    run_file_facts facts;
    facts.iscmdf = iscmdf;
    facts.pgdoeq = args.pgdoeq;
    facts.pgdsim = args.pgdsim;
    facts.pgdms = args.pgdms;
    facts.pgdods = args.pgdods;
    facts.usenwt = args.ms.usenwt;
    facts.rnwterrinit = args.rnwterrinit;
    facts.rnwterrend = args.rnwterrend;
    facts.extrap = args.ms.extrap;
    facts.udcsetcommandline = args.words.udcsetcommandline;
    facts.isslave = args.isslave;
    facts.thisslaveoutputfile = args.thisslaveoutputfile;
    facts.thisslavekmstsl = args.thisslavekmstsl;
    facts.cmdfil = base::zvbas1_variables.cmdfil;
    facts.method = args.ms.method;
    facts.nsint = args.ms.nsint;
    facts.autacc = accuracy.autacc;
    facts.nsubto = args.nsubto;
    facts.pgdocp = args.pgdocp;
    kyondf_names(facts, args.names, cm, errmes);
    args.svef = args.names.svef;
    args.usoebc = args.names.usoebc;

    kyondf_open(args, cm, errmes);
}

void kyondf_open(kyondf_arguments& args, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("KYONDF");
    kyondf_open_results(args, cm, errmes);
    kyondf_open_work_files(args, cm, errmes);
}

void delete_run_files_at_fatal_stop() {
    const auto& lg = files::kylg1;
    const auto& un = files::kyun1;
    const auto& o = opened_run_files;
    std::vector<int> units;
    const auto add = [&units](bool open, int unit) {
        if (open) units.push_back(unit);
    };
    // Always deleted after a fatal error.
    add(lg.cwkop, un.cwkun);
    add(o.rdtop, o.rdtun);
    add(base::kybas1.assertfailopen && base::kybas1.numheadassertfailwritten == 0, base::kybas1.assertfailunit);
    add(lg.dwkop, un.dwkun);
    // An existing Equations file is read together with an existing SLC file.
    add(lg.eqsop && !lg.bcvop && !lg.kpeqs, un.eqsun);
    add(lg.slnop && !lg.kpsln, un.slnun);
    add(lg.exsop, un.exsun);
    add(lg.slxop && !lg.kpslx, un.slxun);
    add(lg.ewkop, un.ewkun);
    add(o.e2kop, o.e2kun);
    add(lg.pnsop, un.pnsun);
    add(o.cstsop, o.cstsun);
    // Kept for inspection when debug option 124 asks for the work files.
    if (!base::kydebg.on(124)) {
        add(lg.swkop, un.swkun);
        add(lg.pwkop, un.pwkun);
        add(o.slcop && !(o.kpslc && !o.delnewslc), o.slcun);
        add(lg.iwkop, un.iwkun);
        add(lg.uwkop, un.uwun);
        add(lg.sbtop, un.sbtun);
        add(lg.ensop, un.ensun);
        for (const auto* w : {&o.fgawk, &o.mvwk, &o.sol1wk, &o.mstsolwk, &o.simwk}) add(w->use && w->open, w->unit);
    }
    for (const files::file_handle& f : files::registered_file_handles()) {
        if (std::find(units.begin(), units.end(), f.unit) != units.end()) {
            files::set_file_handle(f.unit, f.description, "delete");
        }
    }
}

}  // namespace run_files
