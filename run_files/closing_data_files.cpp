// Closing the model's data files: kycdf after each pass, update and
// subinterval; kycdfe at the end of the simulation and after a fatal error.
#include <algorithm>
#include <filesystem>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/file_services.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "run_files/data_file_work.h"

namespace run_files {

using namespace detail;
using model_tables::fl;
namespace fs = std::filesystem;

namespace {

// True when a simulation file of the old or wuv kind is text. kycdf then brings the extra table
// entry numfl + 1 into play, even with extif off.
bool text_read() {
    for (int i = 1; i <= fl.numfl; ++i) {
        if (fl.flsm(i) && fl.flfm(i) == 't' && (is_old(i) || is_wuv(i))) return true;
    }
    return false;
}

// A message counts as a fatal error when its first character is E; an empty message does not.
bool starts_e(std::string_view text) { return !text.empty() && text.front() == 'E'; }

// An empty name counts as absent, and so does one whose check fails, because the error_code form
// returns false instead of throwing.
bool exists(const std::string& name) {
    std::error_code ec;
    return !name.empty() && fs::exists(name, ec);
}

// A file that had to go but is still there: said, and counted as a warning.
void left_behind(std::string_view what, const std::string& name) {
    say(" %% Warning. The " + std::string(what) + " '" + name + "'" + std::string(nl) + "  could not be deleted.");
    base::zvwrn("in", 1);
}

// Deletes intermediate file afn(i, column) (or, at the end of an inaccurate
// last subinterval, cuts the updated file before its Creation Information).
void handle_file(int i, int column, char phase, const data_file_units& u, const data_file_closing& run,
                 std::string& errmes) {
    kycfn(i, column, errmes);
    const std::string name = afn(i, column);
    // Cutting applies to the updated version in column 2 when the last solution was not accurate
    // enough. In other cases the file is deleted.
    const bool cut = phase == 'e' && column == 2 && !run.accok;
    bool openok = false;
    files::opflpn(u.wrun, name, "wro", "header", openok, errmes);
    if (!openok) {
        say(" [\"Unable to open\" message above comes from KYCDF.]");
        if (cut) {
            base::zvwrn("in", 1);
            return;
        }
        // The file may still be deleted without opening it.
        if (exists(name)) {
            std::string local;
            files::zvtd1fl(name, "opsys", local);
        }
        if (exists(name)) {
            left_behind("intermediate data file", name);
            return;
        }
        // Reached when the file is gone, or was not there to begin with. Status n makes the update
        // phase of kycdf pass over this entry.
        afs(i, column) = 'n';
        return;
    }
    if (cut) {
        std::int64_t pos = 0;
        const bool has_cr = fl.flfm(i) == 'h' && headers::file_has_header(u.wrun, "XXCR", std::nullopt, &pos);
        // The unit is closed before the file is shortened by name, so nothing held on the unit can
        // be written after the cut.
        files::clseq(u.wrun, "keep", errmes);
        if (has_cr && pos >= 1) {
            std::error_code ec;
            // pos is where the XXCR header starts, counted from 1, so pos - 1 bytes come before
            // it: with pos 2001 the first 2000 bytes stay. A pos below 1 is ruled out above, since
            // the subtraction would give a huge unsigned size.
            fs::resize_file(name, static_cast<std::uintmax_t>(pos - 1), ec);
            if (ec) {
                say(" %% Warning. Unable to remove the Creation Information from the updated file '" + name + "'.");
                base::zvwrn("in", 1);
            }
        }
        return;
    }
    files::clseq(u.wrun, "delete", errmes);
    afs(i, column) = 'n';
    bool efo = false;
    std::string local;
    base::zvefo(efo, local);
    if (efo) say("      ... and has now been deleted.");
}

}  // namespace

// Closes whatever is still open on the read and write units and records its new status, then
// treats the intermediate or updated files according to phase: c checks table room, u deletes a
// column, e cuts updated files. The closing comes before phase is checked, so it happens for an
// unexpected phase too.
void kycdf(char phase, data_file_units& u, const data_file_closing& run, std::string& errmes) {
    BRANTEL_CALLINFO("KYCDF");
    u.text_read_positions.clear();
    if (u.lfnord != 0) {
        files::clseq(u.rdun, "keep", errmes);
        if (run.postsimpass1) {
            if (u.rdfsno != 3) {
                stop("KYCDF", errmes, "E-Expect RDFSNO=3 during PostsimPass1", base::prog_err_id);
                return;
            }
            char& st = afs(u.lfnord, 3);
            // In this pass the file in column 3 goes from r to k, not to d as below. An entry
            // already at k is accepted, so a repeated close does no harm.
            if (st == 'r') {
                st = 'k';
            } else if (st != 'k') {
                stop("KYCDF", errmes, "E-Unexpected AFS(,3) value", base::prog_err_id);
                return;
            }
        } else {
            // Columns 3 to 7 become d, which kycdfe looks for when it tidies up after an error;
            // other columns become k. Reading column 4 thus leaves d, reading column 1 leaves k.
            afs(u.lfnord, u.rdfsno) = (u.rdfsno >= 3 && u.rdfsno <= 7) ? 'd' : 'k';
        }
        u.lfnord = 0;
    }
    if (u.lfnowr != 0) {
        if (u.lffowr == 'h') {
            // A Header Array file has its own closing routine; lffowr remembers the form since the
            // file was opened, and is blanked with lfnowr once the unit is free.
            headers::clnwhf(u.wrun, "keep", errmes);
        } else {
            files::clseq(u.wrun, "keep", errmes);
        }
        // On a slave even columns 3 to 7 end as k, so the clean-up in kycdfe, which acts on d,
        // leaves them alone here.
        afs(u.lfnowr, u.wrfsno) = (u.wrfsno >= 3 && u.wrfsno <= 7 && !run.isslave) ? 'd' : 'k';
        u.lfnowr = 0;
        u.lffowr = ' ';
    }
    if (phase != 'c' && phase != 'u' && phase != 'e') {
        stop("KYCDF", errmes, "E-Unexpected PHASE", base::prog_err_id);
        return;
    }
    if (phase == 'e' && !run.autacc) return;

    bool extra = false;
    if (text_read() || run.extif) {
        // rdfsno keeps its value after the close above, although lfnord is now 0, so it still
        // tells which column was read last.
        if (phase == 'u') extra = (u.rdfsno == 3 || u.rdfsno == 4) && run.ucshm;
        if (phase == 'c') extra = u.rdfsno == 8 || u.rdfsno == 9;
        if (phase == 'e') extra = true;
    }
    // The extra entry needs one row beyond numfl: with mmnfl 50, numfl 49 passes and 50 stops. For
    // phase c this check is the whole remaining work.
    if (extra && fl.numfl >= fl.mmnfl) {
        stop("KYCDF", errmes, "E-MMNFL < NUMFL+1", base::user_err_id);
        return;
    }
    if (phase == 'c') return;
    const int last = fl.numfl + (extra ? 1 : 0);
    for (int i = 1; i <= last; ++i) {
        const bool model = i <= fl.numfl;
        // Text files of the model are passed over here; the extra entry skips this test because it
        // has no row among the model's files.
        if (model && !(fl.flsm(i) && (is_old(i) || is_wuv(i)) && fl.flfm(i) == 'h')) continue;
        const bool updated = !model || fl.fludst(i) == 'y' || is_wuv(i);
        if (phase == 'u') {
            if (!run.ucshm || !(u.rdfsno == 3 || u.rdfsno == 4) || !updated) continue;
            // The updated values of a step stay in memory when no update
            // wrote them to this file: there is nothing to delete.
            if (afs(i, u.rdfsno) == 'n') continue;
            handle_file(i, u.rdfsno, phase, u, run, errmes);
        } else {
            if (base::kydebg.on(6) || run.cpdoap || !updated) continue;
            // What gets past this line has accok false in the last subinterval, so handle_file
            // cuts the updated file in this phase and does not delete it.
            if (run.accok || run.ksint != run.nsint) continue;
            if (!model && afn(i, 2).empty()) continue;
            handle_file(i, 2, phase, u, run, errmes);
        }
    }
}

// Runs in two parts: temporary copies of originals are deleted on every call, then open and
// leftover files are tidied if errmes came in with a fatal error. That incoming message is held in
// entry and put back at the end, so trouble during the clean-up does not replace it.
void kycdfe(data_file_units& u, const data_file_closing& run, std::string& errmes) {
    BRANTEL_CALLINFO("KYCDFE");
    const std::string entry = errmes;
    const bool inerror = starts_e(entry);
    errmes.clear();

    // A failure while no error is in progress goes back to the caller.
    auto failed = [&](std::string& local) {
        // During an error stop, further failures are ignored so that the clean-up goes on to the
        // remaining files.
        if (!inerror && starts_e(local)) {
            base::peret("KYCDFE");
            base::set_errmes(errmes, local);
            return true;
        }
        return false;
    };

    // Temporary copies of original files.
    int spare = 0;
    std::string unit_err;
    const auto& taken = files::unit_table.unitalloc;
    // A unit is requested only when the table shows a free one. Otherwise spare stays 0 and the
    // copies are deleted by name.
    if (std::find(taken.begin(), taken.end(), false) != taken.end()) files::zvunit("new", spare, unit_err);
    const bool have_unit = spare > 0 && !starts_e(unit_err);
    const int rows = std::min(fl.mmnfl, fl.fltempcopy.size());
    for (int i = 1; i <= rows; ++i) {
        if (fl.fltempcopy(i) != 'y') continue;
        std::string local = inerror ? entry : std::string();
        // A copy still open on the read unit is released first, and lfnord is cleared so that the
        // error part below does not close the unit again.
        if (u.rdfsno == 1 && u.lfnord == i) {
            files::clseq(u.rdun, "keep", local);
            u.lfnord = 0;
            if (failed(local)) return;
        }
        const std::string name = afn(i, 1);
        bool deleted = false;
        if (have_unit) {
            int acrecl = 0;
            bool openok = false;
            files::opsfpn(spare, name, "old", "unformatted", 0, acrecl, openok, local);
            if (openok) {
                files::clseq(spare, "delete", local);
                if (failed(local)) return;
            }
        } else {
            // No unit to open it on: delete it through the file system.
            files::zvtd1fl(name, "opsys", local);
        }
        // Success is judged by whether the file is still there, not by the close, so a copy that
        // was already missing also has its flag cleared.
        deleted = !exists(name);
        if (deleted) {
            fl.fltempcopy(i) = 'n';
            if (base::kydebg.on(201)) {
                say("Deleted following file - it is a temporary copy of an original file:");
                say(" " + name);
            }
        } else {
            left_behind("temporary copy of an original data file", name);
        }
    }
    if (have_unit) files::zvunit("end", spare, unit_err);

    base::set_errmes(errmes, entry);
    if (!inerror) return;
    if (!starts_e(errmes)) {
        stop("KYCDFE", errmes, "E-Expect fatal error", base::prog_err_id);
        return;
    }
    base::zvsefo(false);
    // The entry after the model's files is included when the table has room for it.
    const int n = std::min(fl.numfl + 1, fl.mmnfl);
    std::string fatal = entry;

    // Opens afn(i, k) on the read unit and keeps (reporting it) or deletes it.
    auto tidy = [&](int i, int k, bool text, bool keep) {
        // The opener gets its own message, so a file that cannot be opened is skipped and fatal
        // stays as it was.
        std::string own;
        int acrecl = 0;
        bool openok = false;
        files::opseq(u.rdun, afn(i, k), "wro", text ? "formatted" : "unformatted", 0, acrecl, openok, own);
        if (!openok) return;
        if (keep) {
            files::keep_unfinished_at_stop(u.rdun, fatal);
        } else {
            files::clseq(u.rdun, "delete", fatal);
        }
    };

    if (!run.isextp) {
        if (u.lfnord > 0) {
            if (afs(u.lfnord, u.rdfsno) != 'r') say("[Inconsistent LFNORD]");
            const bool notupdated = u.lfnord <= fl.numfl && fl.fludst(u.lfnord) != 'y' && !is_wuv(u.lfnord);
            // Originals in column 1 are kept. Columns 8 and 9 are kept only for a model file with
            // no updated version: with fludst y, a file being read from column 8 is deleted.
            bool keep = u.rdfsno == 1 || ((u.rdfsno == 8 || u.rdfsno == 9) && notupdated);
            if (u.rdfsno == 3) {
                if (!run.postsimpass1) say(" ?? [Expected PostsimPass1 true when RDFSNO=3]");
                keep = true;
            }
            files::clseq(u.rdun, keep ? "keep" : "delete", fatal);
            u.lfnord = 0;
        }
        if (u.lfnowr > 0) {
            if (afs(u.lfnowr, u.wrfsno) != 'w') say("[Inconsistent LFNOWR]");
            // A half-written file in column 1 or 2 is kept as unfinished; one in another column is
            // deleted.
            if (u.wrfsno == 1 || u.wrfsno == 2) {
                files::keep_unfinished_at_stop(u.wrun, fatal);
            } else {
                files::clseq(u.wrun, "delete", fatal);
            }
            u.lfnowr = 0;
        }
        for (int i = 1; i <= n; ++i) {
            // Starting at column 2 leaves the original files out of this sweep. Of the entries
            // marked d, columns 2 and 3 are kept and 4 to 9 deleted.
            for (int k = 2; k <= 9; ++k) {
                if (afs(i, k) != 'd') continue;
                bool text = false;
                if (i <= fl.numfl) {
                    text = fl.flfm(i) != 'h';
                } else if (run.extif) {
                    text = k == 3;
                } else {
                    say("[EXTIF problem]");
                }
                tidy(i, k, text, k == 2 || k == 3);
            }
        }
    } else {
        for (int i = 1; i <= n; ++i) {
            for (int k = 2; k <= 9; ++k) {
                if (k == 3 || k == 4) continue;
                const char st = afs(i, k);
                if (st == 'r' || st == 'w') {
                    // Columns 5, 6 and 7 have a unit each, uxun[0] to uxun[2]; columns 2, 8 and 9
                    // share uxun[3].
                    const int unit = k == 5 ? run.uxun[0] : k == 6 ? run.uxun[1] : k == 7 ? run.uxun[2] : run.uxun[3];
                    files::clseq(unit, "delete", fatal);
                } else if (st == 'd') {
                    const bool text = k == 2 && (i > fl.numfl || fl.flfm(i) != 'h');
                    tidy(i, k, text, k == 2);
                }
            }
        }
    }
    // Files created for the simulation that nothing has been written to yet
    // are not results: they go, whatever their column.
    remove_unwritten_data_files(true);
    base::set_errmes(errmes, entry);
}

}  // namespace run_files
