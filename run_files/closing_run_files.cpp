// kycmf: closing, keeping or deleting the run's output and work files at the
// end of the run, the run-report summary and the closing message.
#include "run_files/closing_run_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_names.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "input/command_file.h"
#include "input/messages.h"
#include "run_files/run_file_opening.h"

namespace run_files {

namespace {

using input::detail::nl;
using input::detail::num;
using input::detail::say;
using input::detail::stop;
using input::detail::trimmed;

struct closing_state {
    std::string kpdlch;  // close word of work files
    bool fatal = false;
    std::string fatal_message;

    // The buffer a closer gets: the fatal message in the fatal state, so that
    // it reports without stopping.
    std::string buffer() const { return fatal ? fatal_message : std::string(); }
    void after(const std::string& local) {
        if (!fatal && !local.empty() && local.front() == 'E') {
            fatal = true;
            fatal_message = local;
        }
    }
    void close(int unit, std::string_view status) {
        std::string local = buffer();
        files::clseq(unit, status, local);
        after(local);
    }
    // After a fatal error: a result that the stop leaves unfinished is
    // deleted and named, as every stop names the results it deletes.
    void delete_unfinished(int unit) {
        std::string local = buffer();
        files::delete_unfinished(unit, local);
        after(local);
    }
    void close_retrying(int unit, std::string_view status) {
        std::string local = buffer();
        files::clfile(unit, status, local);
        after(local);
    }
    void close_new_header_array(int unit, std::string_view status) {
        std::string local = buffer();
        headers::clnwhf(unit, status, local);
        after(local);
    }
    // Closes the file when its flag is set, and clears the flag.
    void close_if_open(bool& open, int unit, std::string_view status) {
        if (!open) return;
        close(unit, status);
        open = false;
    }
    void close_retrying_if_open(bool& open, int unit, std::string_view status) {
        if (!open) return;
        close_retrying(unit, status);
        open = false;
    }
    // The "file is" line of an output that the run keeps: a stop that comes
    // before its close keeps it without naming it again.
    void report(int unit, std::string_view mes) {
        std::string local = buffer();
        files::zviefn(0, unit, mes, local);
        after(local);
        files::unit_inquiry info;
        if (files::inquire_unit(unit, info) == files::io_ok && info.opened && info.named) {
            files::note_named_as_kept(base::trim_right(info.full_name));
        }
    }
    void report_file(std::string_view desc, int unit) {
        std::string local = buffer();
        files::zvfnrp(desc, unit, local);
        after(local);
    }
};

void summary(const end_of_run_settings& s) {
    bool isrpt = false;
    int rptun = 0;
    std::string local;
    base::zvrpt(isrpt, rptun, local);
    if (!isrpt) return;
    auto line = [&](const std::string& text) {
        base::zv_to_out_1("f", rptun, base::str(text.substr(0, std::min<std::size_t>(80, text.size()))));
    };
    line("Cumulative solutions = yes");
    line("Individual solutions = no");
    line(std::string("Subtotal solutions = ") + (s.nsubto != 0 ? "yes" : "no"));
    line(std::string("Levels solutions = ") + (s.dolev ? "yes" : "no"));
    line("Levels STLV = yes");
    line("Number multistep solutions = " + num(s.nmstsl));
    for (int i = 1; i <= std::min(s.nmstsl, 3); ++i) {
        line("Solution steps " + num(i) + " = " + num(s.mstsl[static_cast<std::size_t>(i - 1)]));
    }
    line("Number subintervals = " + num(s.nsint));
    line("Solution method = " + s.method);
    line(std::string("Automatic accuracy = ") + (s.autacc ? "yes" : "no"));
    line("Number complementarities = " + num(s.numcp));
}


// The Equations file: kept when it is used again or kept as new (unless debug
// option 9 says otherwise), deleted when the run failed before it was done.
bool close_equations_file(const end_of_run_settings& s, closing_state& c, std::string& errmes) {
    auto& lg = files::kylg1;
    const int unit = files::kyun1.eqsun;
    if (!lg.eqsop) return true;
    if (s.usoebc) {
        c.close(unit, "keep");
    } else if (lg.kpeqs) {
        const int d9 = base::kydebg.DEBG[8];
        if (d9 == 0) {
            c.report(unit, "New Equations file is");
            c.close(unit, "keep");
        } else if (d9 > 0) {
            c.report(unit, "Deleted new Equations file");
            c.close(unit, "delete");
        } else {
            // Left open on purpose; the end of the run closes and keeps it.
            say(" (New Equations file left open: debug option 9 is negative.)");
        }
    } else if (!c.fatal) {
        stop("KYCMF", errmes, "E-EQS should be kept", base::prog_err_id);
        return false;
    } else {
        c.close(unit, "delete");
        say(" (Incomplete new Equations file has been deleted.)");
    }
    lg.eqsop = false;
    return true;
}

// A file on the BCV unit, open only when the Equations file is used again.
bool close_bcv_file(const end_of_run_settings& s, closing_state& c, std::string& errmes) {
    auto& lg = files::kylg1;
    const int unit = files::kyun1.bcvun;
    if (!lg.bcvop) return true;
    if (s.usoebc) {
        c.close(unit, "keep");
    } else if (!c.fatal) {
        stop("KYCMF", errmes, "E-BCVOP should not be true if USOEBC is false", base::prog_err_id);
        return false;
    } else {
        // Not expected to be open: closed and kept rather than left open.
        c.close(unit, "keep");
    }
    lg.bcvop = false;
    return true;
}

// The Solution file of a simulation: kept and reported, with the run-report
// summary, or deleted when the simulation was abandoned or failed.
bool close_solution_file(const end_of_run_settings& s, closing_state& c, std::string& errmes) {
    auto& lg = files::kylg1;
    const int unit = files::kyun1.slnun;
    if (!lg.slnop || !(s.pgdsim || s.pgdoud)) return true;
    if (s.abtsim) {
        c.close(unit, "delete");
    } else if (lg.kpsln) {
        c.report(unit, "Solution file is");
        c.report_file("Solution file", unit);
        summary(s);
        if (base::zvbas1_variables.programslfilewritetype == "ha") {
            c.close_new_header_array(unit, "keep");
        } else {
            c.close(unit, "keep");
        }
    } else if (!c.fatal) {
        stop("KYCMF", errmes, "E-SLN should be kept", base::prog_err_id);
        return false;
    } else {
        c.delete_unfinished(unit);
    }
    lg.slnop = false;
    return true;
}

// The XAC file: kept and reported, or deleted.
bool close_xac_file(const end_of_run_settings& s, closing_state& c, std::string& errmes) {
    auto& lg = files::kylg1;
    const int unit = files::kyun1.slxun;
    if (!lg.slxop) return true;
    if (lg.kpslx) {
        c.report(unit, "Extrapolation accuracy file is");
        c.report_file("XAC file", unit);
        c.close(unit, "keep");
    } else {
        if (!s.abtsim && !c.fatal) {
            c.close(unit, "delete");
            lg.slxop = false;
            stop("KYCMF", errmes, "E-SLX should be kept", base::prog_err_id);
            return false;
        }
        if (c.fatal) {
            c.delete_unfinished(unit);
        } else {
            c.close(unit, "delete");
        }
    }
    lg.slxop = false;
    return true;
}

// The SLC file: kept and reported when complete, else kept or deleted as work
// files are.
void close_slc_file(end_of_run_files& r, closing_state& c) {
    if (!r.slcop) return;
    if (r.kpslc && !r.delnewslc) {
        c.report(r.slcun, "SLC file is");
        c.report_file("SLC file", r.slcun);
        c.close(r.slcun, "keep");
    } else if (c.fatal && !r.kpslc && c.kpdlch == "keep") {
        // Kept for debugging, but the run stopped before the file was
        // finished: not under the name of a complete one.
        std::string local = c.buffer();
        keep_as_partial(r.slcun, "SLC file", local);
    } else if (c.fatal && c.kpdlch == "delete") {
        c.delete_unfinished(r.slcun);
    } else {
        c.close(r.slcun, c.kpdlch);
    }
    r.slcop = false;
}

// A new LU file still being written: only a failed run leaves one, which is
// deleted.
bool close_new_lu_file(closing_state& c, std::string& errmes) {
    auto& lg = files::kylg1;
    if (!lg.savelu) return true;
    if (!c.fatal) {
        stop("KYCMF", errmes, "E-SAVELU should be false", base::prog_err_id);
        return false;
    }
    c.close(files::kyun1.saveun, "delete");
    say(" (Incomplete new LU file has been deleted.)");
    lg.savelu = false;
    return true;
}

// The CND work file, when work files are deleted. After a fatal error it is
// removed by its name (nothing is opened then): a stop does not leave it
// behind either.
void delete_cnd_work_file(end_of_run_files& r, closing_state& c) {
    if (r.iscndwkfil && c.fatal && c.kpdlch == "delete") {
        std::error_code ec;
        if (std::filesystem::is_regular_file(r.cndwkfil, ec)) std::filesystem::remove(r.cndwkfil, ec);
        forget_closed_work_file(r.cndwkfil);
        r.iscndwkfil = false;
    }
    if (r.iscndwkfil && !c.fatal && c.kpdlch == "delete") {
        int unit = 0;
        std::string desc = "CNDWKU";
        std::string local;
        files::zvuni2("new", unit, desc, local);
        bool openok = false;
        files::opflpn(unit, r.cndwkfil, "old", "unformatted", openok, local);
        if (openok) {
            c.close(unit, "delete");
            forget_closed_work_file(r.cndwkfil);
            r.iscndwkfil = false;
        }
        files::zvunit("end", unit, local);
    }
}

// The servants' work files, deleted by the master after a run that ended well
// (unless debug option 124 keeps work files).
void delete_servant_work_files(end_of_run_files& r, closing_state& c) {
    if (!r.ismaster || c.fatal || base::kydebg.on(124)) return;
    for (int k = 1; k <= 3; ++k) {
        if (!r.dokmstslbyslave[static_cast<std::size_t>(k - 1)] || !r.masterdeleteslaveworkfiles) continue;
        std::string local;
        r.masterdeleteslaveworkfiles(k, local);
        c.after(local);
    }
}

// The closing message: the Command file the inputs came from, by its full
// name when that can be formed.
void closing_message(const end_of_run_settings& s, const closing_state& c) {
    if (!s.iscmdf) return;
    const std::string cmdfil = trimmed(base::zvbas1_variables.cmdfil);
    std::string full;
    bool formed = false;
    if (!c.fatal) {
        if (base::zvbas1_variables.currentdirectoryknown) {
            std::string local;
            files::zvflpn(base::zvbas1_variables.currentdirectory, cmdfil, full, local);
            formed = local.empty() || local.front() != 'E';
        } else {
            full = cmdfil;
            formed = true;
        }
    }
    if (formed && !full.empty()) {
        say(std::string(nl) + " (Inputs have been taken from the Command file\\\\b \"" + trimmed(full) + "\")");
        if (input::kybas1_cmf.newcmffilewritten) {
            say(" [This Command file was produced by inserting command-line parameter values    into the "
                "original Command file\\\\b \"" + trimmed(input::kybas1_cmf.origcmfname) + "\".]");
        }
    } else {
        say(" ");
        say("Inputs have been taken from the Command file");
        say(cmdfil.empty() ? std::string(" ") : cmdfil);
    }
}

}  // namespace

void kycmf(end_of_run_settings& s, end_of_run_files& r, std::string& errmes) {
    BRANTEL_CALLINFO("KYCMF");
    auto& lg = files::kylg1;
    auto& un = files::kyun1;
    auto& kb = base::kybas1;
    closing_state c;
    c.kpdlch = base::kydebg.on(124) ? "keep" : "delete";
    c.fatal = !errmes.empty() && errmes.front() == 'E';
    c.fatal_message = errmes;

    c.close_if_open(lg.axsop, un.axsun, "keep");
    c.close_if_open(lg.axtop, un.axtun, "keep");
    c.close_retrying_if_open(lg.cwkop, un.cwkun, "delete");
    c.close_if_open(s.rdtop, s.rdtun, "delete");
    c.close_if_open(kb.assertfailopen, kb.assertfailunit, kb.numheadassertfailwritten > 0 ? "keep" : "delete");
    c.close_retrying_if_open(lg.dwkop, un.dwkun, "delete");
    if (!close_equations_file(s, c, errmes)) return;
    if (!close_bcv_file(s, c, errmes)) return;
    if (!close_solution_file(s, c, errmes)) return;

    if (r.dumpcuvallsteps) c.close_new_header_array(r.dumpcuvallstepsunit, "keep");
    c.close_if_open(lg.swkop, un.swkun, c.kpdlch);
    c.close_if_open(lg.pwkop, un.pwkun, c.kpdlch);
    c.close_if_open(lg.exsop, un.exsun, "delete");
    if (!close_xac_file(s, c, errmes)) return;
    close_slc_file(r, c);

    if (lg.dspop) {
        c.report(r.dspun, "Display file is");
        c.close(r.dspun, "keep");
        lg.dspop = false;
    }
    c.close_if_open(lg.iwkop, un.iwkun, c.kpdlch);
    c.close_if_open(lg.ewkop, un.ewkun, "delete");
    c.close_if_open(lg.uwkop, un.uwun, c.kpdlch);
    c.close_if_open(r.e2kop, r.e2kun, "delete");
    c.close_if_open(lg.sbtop, un.sbtun, c.kpdlch);
    c.close_if_open(lg.pnsop, un.pnsun, "delete");
    c.close_if_open(lg.ensop, un.ensun, c.kpdlch);
    c.close_if_open(lg.luop, un.envun, "keep");
    if (!close_new_lu_file(c, errmes)) return;

    for (memory_work_file* w : {&r.fgawk, &r.mvwk, &r.sol1wk, &r.mstsolwk}) {
        if (w->use && w->open) {
            c.close(w->unit, c.kpdlch);
            w->open = false;
        }
    }
    delete_cnd_work_file(r, c);
    if (r.simwk.use && r.simwk.open) {
        c.close(r.simwk.unit, c.kpdlch);
        r.simwk.open = false;
    }
    delete_servant_work_files(r, c);
    // Every output is closed: the closing lines begin, and from here a
    // signal no longer stops the run.
    if (!c.fatal) base::begin_closing_lines();
    closing_message(s, c);
    if (c.fatal && (errmes.empty() || errmes.front() != 'E')) base::set_errmes(errmes, c.fatal_message);
}

}  // namespace run_files
