// kyondf, the run-file routine: units, suffixes and defaults, the solution
// method and accuracy settings, then the names of every output and work file
// (all claimed before anything is created), then the files opened in order.
// Needs the Command file in memory, the auxiliary files open and the model
// tables filled; leaves the units in files::kyun1 and opened_run_files, the
// open flags in files::kylg1 and the settings in its arguments.
#include "run_files/run_file_opening.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_handles.h"
#include "files/file_names.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/output_record.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "run_files/data_files.h"
#include "run_files/kyondf_messages.h"

namespace run_files {

namespace {

using namespace kyondf_detail;

// A run from an existing Equations file takes its LHS from that file and
// cannot work out subtotals: the two statements are refused together before
// any file is opened.
void refuse_subtotals_with_existing_equations_file(const run_file_facts& facts, const run_file_names& names,
                                                    std::string& errmes) {
    if (!names.usoebc || facts.nsubto <= 0) return;
    say(std::string(nl) + " %% Subtotals cannot be calculated in a run that starts" + std::string(nl) +
        "   from an existing Equations file." + std::string(nl) +
        "   [Remove the \"subtotal\" statements or the" + std::string(nl) +
        "    \"use equations file\" statement from your Command file.]");
    stop(errmes, "E-Subtotals and reusing old Eq file not compatible");
}

// Newton's corrections change the shocks of each step, which subtotals share
// out: the subtotal statements and the choice of Newton's method (the method
// word, in the Command file or on the command line, or the NWT option) are
// refused together before any file is opened.
void refuse_subtotals_with_newton(const kyondf_arguments& args, std::string& errmes) {
    if (!args.ms.usenwt || args.nsubto <= 0) return;
    std::string remove;
    if (!args.nwt.nwmeth) {
        remove = "   [Remove the \"subtotal\" statements or the" + std::string(nl) +
                 "    \"NWT = yes\" statement from your Command file.]";
    } else if (args.words.solutionmethodsetcommandline) {
        remove = "   [Remove the \"subtotal\" statements from your Command file" + std::string(nl) + "    or \"-meth=" +
                 trimmed(args.words.solutionmethodcommandline) + "\" from the command line.]";
    } else {
        remove = "   [Remove the \"subtotal\" statements or the" + std::string(nl) +
                 "    \"method = newton\" statement from your Command file.]";
    }
    say(std::string(nl) + " %% Subtotals cannot be calculated with Newton's method." + std::string(nl) + remove);
    stop(errmes, "E-Subtotals and Newton's method not compatible");
}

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

    // ---- report-file count, run switches, buffer figures (the blank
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

    // ---- units
    kyondf_take_units(errmes);

    // ---- default suffixes (each codeword must be known)
    for (std::string_view code : {"eq", "smd", "stp", "sln", "xac", "cwk", "ewk", "uwk", "swk", "pwk", "dwk", "iwk"}) {
        std::string suffix;
        int lsuf = 0;
        files::zvsuf(code, suffix, lsuf, errmes);
    }

    // ---- a model with equations needs a Command file
    if (args.pgdoeq && !iscmdf) {
        base::zv_to_out_1("t", 0,
                          base::str(" %% You must use a Command file when there\\\\n     are Equations in the MYX file."));
        base::set_errmes(errmes, "E-Must use Command file");
        base::error_stop(me, errmes, base::user_err_id);
        return;
    }

    // ---- the Command file's root (used for "<cmf>" in names)
    if (iscmdf) {
        bool cmrtok = false;
        std::string cmroot;
        int lcmroot = 0;
        files::kycmrt(cmrtok, cmroot, lcmroot, errmes);
    }

    // ---- defaults
    args.names = run_file_names{};
    args.usoebc = false;
    files::kylg1.bcvop = false;
    args.ms.nmstsl = 1;
    args.ms.extrap = false;
    args.ms.method = std::string(6, ' ');
    accuracy = accuracy_settings{};

    // ---- solution method, accuracy and range tests
    kyondf_settings(args.pgdsim, iscmdf, args.words, accuracy, args.ms, args.nwt, cm, errmes);

    // ---- the output and work files: names first, then the files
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
    facts.thisslavesolutionfile = args.thisslavesolutionfile;
    facts.thisslavekmstsl = args.thisslavekmstsl;
    facts.cmdfil = base::zvbas1_variables.cmdfil;
    facts.method = args.ms.method;
    facts.nsint = args.ms.nsint;
    facts.autacc = accuracy.autacc;
    facts.nsubto = args.nsubto;
    facts.pgdocp = args.pgdocp;
    kyondf_names(facts, args.names, cm, errmes);
    refuse_subtotals_with_existing_equations_file(facts, args.names, errmes);
    refuse_subtotals_with_newton(args, errmes);
    args.svef = args.names.svef;
    args.usoebc = args.names.usoebc;

    kyondf_open(args, cm, errmes);
}

void kyondf_open(kyondf_arguments& args, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("KYONDF");
    kyondf_open_results(args, cm, errmes);
    kyondf_open_work_files(args, cm, errmes);
}

namespace {

// The registered file is one that the run reads. It is known by the full name
// of the file open on its unit (the registry holds names cut to 80
// characters), or by its registered name when the unit has none open.
bool is_run_input(const files::file_handle& f) {
    files::unit_inquiry info;
    const bool named = files::inquire_unit(f.unit, info) == files::io_ok && info.opened && info.named;
    return !files::input_use_of(named ? info.full_name : f.name).empty();
}

}  // namespace

void delete_run_files_at_fatal_stop() {
    const auto& lg = files::kylg1;
    const auto& un = files::kyun1;
    const auto& o = opened_run_files;
    std::vector<int> units;
    // The results among them, which a stop names as it deletes them: each
    // may have replaced the result of an earlier run. Work files, which no
    // run leaves behind, go without a word.
    std::vector<int> results;
    const auto add = [&units](bool open, int unit) {
        if (open) units.push_back(unit);
    };
    const auto add_result = [&](bool open, int unit) {
        add(open, unit);
        if (open) results.push_back(unit);
    };
    // Always deleted after a fatal error.
    add(lg.cwkop, un.cwkun);
    add(o.rdtop, o.rdtun);
    add(base::kybas1.assertfailopen && base::kybas1.numheadassertfailwritten == 0, base::kybas1.assertfailunit);
    add(lg.dwkop, un.dwkun);
    // An existing Equations file is read together with an existing SLC file.
    add_result(lg.eqsop && !lg.bcvop && !lg.kpeqs, un.eqsun);
    add_result(lg.slnop && !lg.kpsln, un.slnun);
    add(lg.exsop, un.exsun);
    add_result(lg.slxop && !lg.kpslx, un.slxun);
    add(lg.ewkop, un.ewkun);
    add(o.e2kop, o.e2kun);
    add(lg.pnsop, un.pnsun);
    add(o.cstsop, o.cstsun);
    // A UDC or AVC file still open is not complete: it would look like one.
    add_result(o.udcop, o.udcun);
    add_result(o.avcop, o.avcun);
    // Kept for inspection when debug option 124 asks for the work files.
    if (!base::kydebg.on(124)) {
        add(lg.swkop, un.swkun);
        add(lg.pwkop, un.pwkun);
        add_result(o.slcop && !(o.kpslc && !o.delnewslc), o.slcun);
        add(lg.iwkop, un.iwkun);
        add(lg.uwkop, un.uwun);
        add(lg.sbtop, un.sbtun);
        add(lg.ensop, un.ensun);
        for (const auto* w : {&o.fgawk, &o.mvwk, &o.sol1wk, &o.mstsolwk, &o.simwk}) add(w->use && w->open, w->unit);
    }
    // A complete SLC file is kept, also when a reopening has registered it
    // afresh; so is a Solution file that has its last header, which an
    // earlier call set to go with the unfinished results.
    const bool slc_complete = o.slcop && o.kpslc && !o.delnewslc;
    const bool sln_complete = lg.slnop && lg.kpsln && files::last_write_done(un.slnun);
    for (const files::file_handle& f : files::registered_file_handles()) {
        // A file that the run reads (an existing Equations, SLC or LU file,
        // a data file, ...) is never deleted, whatever unit it is on and
        // however far the run got before it stopped.
        if (is_run_input(f)) continue;
        if (std::find(units.begin(), units.end(), f.unit) != units.end()) {
            files::set_file_handle(f.unit, f.description, "delete");
            if (std::find(results.begin(), results.end(), f.unit) != results.end()) files::say_when_deleted_at_stop(f.unit);
        } else if ((slc_complete && f.unit == o.slcun) || (sln_complete && f.unit == un.slnun)) {
            files::set_file_handle(f.unit, f.description, "keep");
        }
    }
}

void discard_run_files_without_simulation(std::string_view cnd_work_file) {
    BRANTEL_CALLINFO("DISCARD_RUN_FILES");
    auto& lg = files::kylg1;
    const auto& un = files::kyun1;
    auto& o = opened_run_files;
    auto& kb = base::kybas1;
    const bool keep_work = base::kydebg.on(124);
    const auto drop = [](bool& open, int unit, bool keep = false) {
        if (!open) return;
        std::string errmes;
        files::clseq(unit, keep ? "keep" : "delete", errmes);
        open = false;
    };

    // The results of a simulation that was never done.
    drop(lg.slnop, un.slnun);
    drop(o.slcop, o.slcun);
    drop(lg.slxop, un.slxun);
    drop(o.udcop, o.udcun);
    drop(o.avcop, o.avcun);
    drop(lg.savelu, un.saveun);
    // A new Equations file is kept only once it has been written in full.
    if (!lg.bcvop && !lg.kpeqs) drop(lg.eqsop, un.eqsun);
    if (kb.numheadassertfailwritten == 0) drop(kb.assertfailopen, kb.assertfailunit);

    // The work files.
    drop(lg.cwkop, un.cwkun);
    drop(o.rdtop, o.rdtun);
    drop(lg.dwkop, un.dwkun);
    drop(lg.exsop, un.exsun);
    drop(lg.ewkop, un.ewkun);
    drop(o.e2kop, o.e2kun);
    drop(lg.pnsop, un.pnsun);
    drop(o.cstsop, o.cstsun);
    drop(lg.swkop, un.swkun, keep_work);
    drop(lg.pwkop, un.pwkun, keep_work);
    drop(lg.iwkop, un.iwkun, keep_work);
    drop(lg.uwkop, un.uwun, keep_work);
    drop(lg.sbtop, un.sbtun, keep_work);
    drop(lg.ensop, un.ensun, keep_work);
    for (auto* w : {&o.fgawk, &o.mvwk, &o.sol1wk, &o.mstsolwk, &o.simwk}) {
        if (w->use) drop(w->open, w->unit, keep_work);
    }
    // The CND work file is written and closed at the start of the simulation;
    // its name is this run's own, claimed before anything was created.
    if (const std::string cnd(base::trim_right(cnd_work_file)); !cnd.empty() && !keep_work) {
        std::error_code ec;
        std::filesystem::remove(cnd, ec);
        files::forget_output_identity(cnd);
    }

    // The updated and new data files, created empty to prove they can be
    // written.
    remove_unwritten_data_files(false);
}

void note_closed_work_file(std::string_view name, int keep_option) {
    std::error_code ec;
    const std::string path = std::filesystem::absolute(std::string(name), ec).lexically_normal().string();
    if (ec || path.empty()) return;
    forget_closed_work_file(path);
    opened_run_files.closed_work_files.push_back({path, keep_option});
    // A work file is no output: the run deletes it by its name.
    files::forget_output_identity(path);
}

void forget_closed_work_file(std::string_view name) {
    std::error_code ec;
    const std::string path = std::filesystem::absolute(std::string(name), ec).lexically_normal().string();
    if (ec) return;
    std::erase_if(opened_run_files.closed_work_files, [&](const auto& f) { return f.path == path; });
}

void remove_closed_work_files() {
    auto& noted = opened_run_files.closed_work_files;
    for (const auto& f : noted) {
        if (base::kydebg.on(f.keep_option)) continue;
        files::file_inquiry info;
        if (files::inquire_file(f.path, info) == files::io_ok && info.opened) {
            // Stopped while the file was written or read: it goes when the
            // termination routine closes it.
            for (const files::file_handle& h : files::registered_file_handles()) {
                if (h.unit == info.unit) files::set_file_handle(h.unit, h.description, "delete");
            }
            continue;
        }
        std::error_code ec;
        if (std::filesystem::is_regular_file(f.path, ec)) std::filesystem::remove(f.path, ec);
    }
    noted.clear();
}

void tidy_run_files_at_stop(std::string_view message) {
    auto& o = opened_run_files;
    std::string fatal(message);
    if (fatal.empty() || fatal.front() != 'E') fatal.insert(0, "E-");
    // Closes and keeps a file that the stop keeps whole, naming it as the end
    // of the run names it, also when the stop comes outside the run's own
    // closing; a file that cannot be kept whole is deleted with a line of its
    // own instead.
    const auto keep_named = [&fatal](bool& open, int unit, std::string_view mes) {
        if (!open) return;
        std::string errmes = fatal;
        files::keep_and_name(unit, {mes}, errmes);
        open = false;
    };
    // The Display file as every other output: kept when complete, else
    // deleted; a complete SLC file, which is whole, is kept.
    if (files::kylg1.dspop) {
        std::string errmes = fatal;
        settle_display_file_at_stop(errmes);
    }
    if (o.kpslc && !o.delnewslc) keep_named(o.slcop, o.slcun, "SLC file is");
    delete_run_files_at_fatal_stop();
    // An SLC file that the run has not finished and that debug option 124
    // keeps: kept, but not under the name of a complete one.
    if (o.slcop && !o.kpslc && base::kydebg.on(124)) {
        std::string errmes(message);
        if (errmes.empty() || errmes.front() != 'E') errmes.insert(0, "E-");
        keep_as_partial(o.slcun, "SLC file", errmes);
        o.slcop = false;
    }
    remove_closed_work_files();
    // The data files created and never written go now, while the stop can
    // still say so.
    remove_unwritten_data_files(false);
}

void settle_display_file_at_stop(std::string& errmes) {
    if (!files::kylg1.dspop) return;
    if (opened_run_files.display_complete) {
        files::keep_complete_at_stop(opened_run_files.dspun, errmes);
    } else {
        files::delete_unfinished(opened_run_files.dspun, errmes);
    }
    files::kylg1.dspop = false;
}

void keep_as_partial(int unit, std::string_view what, std::string& errmes) {
    files::unit_inquiry info;
    if (files::inquire_unit(unit, info) != files::io_ok || !info.opened || !info.named) return;
    const std::string name(base::trim_right(info.full_name));
    files::clseq(unit, "keep", errmes);
    files::unit_inquiry after;
    if (files::inquire_unit(unit, after) == files::io_ok && after.opened) return;  // not closed
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return;  // not kept
    const std::string partial = name + ".partial";
    std::filesystem::rename(name, partial, ec);
    if (ec) {
        // Not renamed: not left behind under the name of a complete file.
        std::filesystem::remove(name, ec);
        base::say(" (Incomplete " + std::string(what) + " has been deleted.)");
        return;
    }
    base::say(" (Incomplete " + std::string(what) + " has been kept as\\\\b " + partial + ".)");
}

}  // namespace run_files
