/*
 * Copies headers from an old Header Array file to a new file, or to the updated version of that
 * old file, as one TRANSFER statement asks. kytrhd checks the statement against the model's
 * tables, decides whether this pass acts, opens source and target, copies, and closes the target.
 * For the two group forms, skipped filters the source's header list by what the model's other
 * statements read, write or transfer. The units, and the record of which logical file is open on
 * them, are shared state in kyrun1, so that record must stay true for the statements that follow.
 */
#include "data/transfers.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/logical_files.h"
#include "files/closers.h"
#include "files/kycofl.h"
#include "files/openers.h"
#include "files/units.h"
#include "headers/classic_headers.h"
#include "headers/har_files.h"
#include "memory/variable_lists.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/data_files.h"
#include "run_files/pass_state.h"

namespace data {

namespace {

using base::trim_right;
using model_tables::fl;

constexpr std::string_view routine = "KYTRHD";
// These markers stand in the table where a header name would. Both are four characters long,
// leading blank included, which is the length kytrhd cuts from the stored name before comparing.
constexpr std::string_view all_unread = " % r";
constexpr std::string_view all_unwritten = " % w";

// The throw keeps the no-return promise even if error_stop comes back. It carries 4 for a program
// error and 1 for any other kind.
[[noreturn]] void stop(std::string_view message, int kind, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, std::string(message)};
}

using base::say;

bool same_name(std::string_view a, std::string_view b) { return base::equal_ignore_case_and_trailing_blanks(a, b); }

std::string logical_name(std::int32_t file) { return std::string(trim_right(fl.fllnam(file))); }

// Switches the unit to the logical file through kycofl, keeping the
// file-status table of the logical files in step; stops when the file did not
// become the one open on the unit.
void switch_unit(std::int32_t file, int column, int unit, int& lfnop, char lffop, char type, std::string& errmes) {
    run_files::kycfn(file, column, errmes);
    // column selects which of the logical file's actual names is opened.
    const std::string name(trim_right(fl.afn(file)(column)));
    kycofl_logical(name, unit, lfnop, lffop, type, file, column, errmes);
    if (lfnop != file) {
        say("\\\\n Could not open file '" + name + "' for the transfer of headers.");
        stop(type == 'r' ? "E-Old file not opened" : "E-New file not opened", base::user_err_id, errmes);
    }
}

// Whether a header of the old file F1 is left out of an "unread" or
// "unwritten" transfer of statement t to target F2.
bool skipped(std::string_view header, bool unread_rule, bool to_updated, std::int32_t t, std::int32_t f1,
             std::int32_t f2) {
    // The upper-case copy serves the prefix test alone, so "xxab" is caught like "XXAB". The later
    // comparisons ignore case themselves.
    std::string upper(trim_right(header));
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // the file's own system headers
    if (upper.starts_with("XX")) return true;

    using model_tables::rd;
    using model_tables::ss;
    using model_tables::st;
    using model_tables::tr;
    using model_tables::wr;
    const auto written_to_target = [&] {
        for (int w = 1; w <= wr.numwr; ++w)
            if (wr.wrfln(w) == f2 && same_name(wr.wrhd(w), header)) return true;
        return false;
    };
    if (unread_rule) {
        for (int r = 1; r <= rd.numrd; ++r)
            if (rd.rdfln(r) == f1 && same_name(rd.rdhd(r), header)) return true;
        // Sets and subsets can also take their elements from a header, which counts as reading it.
        // The blank test comes first so that an entry without a header name cannot match.
        for (int s = 1; s <= st.numst; ++s)
            if (st.stelfn(s) == f1 && !trim_right(st.stelhd(s)).empty() && same_name(st.stelhd(s), header)) return true;
        for (int s = 1; s <= ss.numss; ++s)
            if (ss.ssenfn(s) == f1 && !trim_right(ss.ssenhd(s)).empty() && same_name(ss.ssenhd(s), header)) return true;
        // A new target also gets the headers of its own WRITE statements. Copying one of the same
        // name would put it there twice, and a header already on the target stops the copy.
        if (!to_updated && written_to_target()) return true;
    } else if (written_to_target()) {
        return true;
    }
    // named by another TRANSFER statement to the same target
    for (int u = 1; u <= tr.numtr; ++u)
        if (u != t && tr.trfln2(u) == f2 && same_name(tr.trhd(u), header)) return true;
    return false;
}

}  // namespace

void kytrhd(std::int32_t igno, bool doud, const kytrhd_switches& sw, std::string& errmes) {
    BRANTEL_CALLINFO("KYTRHD");
    using model_tables::ig;
    using model_tables::tr;

    // 1-2: the statement and its files.
    if (igno < 1 || igno > ig.numig || trim_right(ig.igtp(igno)) != "tr")
        stop("E-Expect transfer here", base::prog_err_id, errmes);
    const std::int32_t t = ig.igtbn(igno);
    if (t < 1 || t > tr.numtr) stop("E-Expect transfer here", base::prog_err_id, errmes);
    const std::string header(trim_right(tr.trhd(t)));
    const std::string code = tr.trhd(t).substr(0, std::min<std::size_t>(tr.trhd(t).size(), 4));
    const bool unread = code == all_unread;
    const bool unwritten = code == all_unwritten;
    const std::int32_t f1 = tr.trfln1(t);
    const std::int32_t f2 = tr.trfln2(t);
    if (f1 < 1 || f1 > fl.numfl) stop("E-FLN1 problem", base::prog_err_id, errmes);
    const bool to_updated = f2 <= 0;
    // An updated target is coded as minus the old file's number: with f1 = 3, f2 = -3 passes,
    // while 0 or -2 stops.
    if ((to_updated && f2 != -f1) || f2 > fl.numfl) stop("E-FLN2 problem", base::prog_err_id, errmes);

    // When to act.
    const auto& run = run_files::kyrun1;
    // These returns are silent and come before the checks of file kinds, so those checks run only
    // in a pass that acts.
    if (!run.fstpas) return;
    if (to_updated ? !doud : !sw.dowr) return;
    // In the approximate run the transfer is left to the accurate run, unless that one is skipped
    // and this is the last chance.
    if (sw.cpdoap && !sw.cpskac) return;

    // The files' kinds.
    if (fl.flfm(f1) != 'h') stop("E-FLFM(FLN1) problem", base::prog_err_id, errmes);
    if (trim_right(fl.fltyp(f1)) != "old") stop("E-FLTYP(FLN1) problem", base::prog_err_id, errmes);
    if (!to_updated) {
        if (fl.flfm(f2) != 'h') stop("E-FLFM(FLN2) problem", base::prog_err_id, errmes);
        if (trim_right(fl.fltyp(f2)) != "new") stop("E-FLTYP(FLN2) problem", base::prog_err_id, errmes);
    }
    // A blank header is no transfer at all, to either target.
    if (header.empty()) stop("E-TRHEAD is blank", base::prog_err_id, errmes);

    // The report.
    const bool echo = memory::jwinc1.echo1;
    if (echo) {
        const std::string from = " from file '" + logical_name(f1) + "'";
        const std::string to = to_updated ? std::string(" to updated file") : " to file '" + logical_name(f2) + "'";
        std::string what;
        // The wording follows unread_rule below: an "unwritten" transfer to the updated file is
        // carried out, and so reported, as "unread".
        if (unread || (to_updated && unwritten)) {
            what = "Transferring unread";
        } else if (unwritten) {
            what = "Transferring unwritten";
        } else {
            what = "Transferring \"" + header + "\"";
        }
        say(what + from + to);
    }

    // The old file, open for reading on rdun.
    auto& u = run_files::kyrun1.units;
    if (u.lfnord != f1) switch_unit(f1, u.rdfsno, u.rdun, u.lfnord, ' ', 'r', errmes);

    // The output unit.
    int outun = u.wrun;
    if (to_updated) {
        // The updated file gets a unit of its own, so wrun and its record in lfnowr are untouched
        // on this path.
        outun = 0;
        files::zvunit("new", outun, errmes);
        // The second name of the old file is that of its updated version.
        const std::string name(trim_right(fl.afn(f1)(2)));
        bool opened = false;
        files::opflpn(outun, name, "WRO", "HEADER", opened, errmes);
        if (!opened) {
            files::zvunit("end", outun, errmes);
            say("\\\\n Could not open the updated file '" + name + "' for the transfer of headers.");
            stop("E-Updated file not opened", base::user_err_id, errmes);
        }
        bool endok = false;
        files::endseq(outun, "header", endok, errmes);
        if (!endok) stop("E-ENDSEQ failed", base::prog_err_id, errmes);
    } else if (u.lfnowr != f2) {
        switch_unit(f2, u.wrfsno, u.wrun, u.lfnowr, u.lffowr, 'w', errmes);
        // switch_unit takes the format by value and cannot change it, so it is recorded here once
        // the switch has succeeded.
        u.lffowr = fl.flfm(f2);
    }

    // outun is captured by reference and is final by now. flntru counts the headers copied to the
    // updated version of f1, after each copy returns.
    const auto copy = [&](std::string_view name) {
        headers::zvtrhd(name, u.rdun, outun, errmes);
        if (to_updated) ++fl.flntru(f1);
    };

    if (!unread && !unwritten) {
        // One named header.
        if (tr.trifheaderexists(t) == 'y' && !headers::file_has_header(u.rdun, header)) {
            // In the if-exists form a missing header is no failure, and the target is still closed
            // below as usual.
            if (echo) say("[Header \"" + header + "\" does not exist. Nothing to transfer.]");
        } else {
            copy(header);
        }
    } else {
        // Every header of the old file that the rule leaves.
        std::vector<std::string> names;
        std::int32_t count = 0;
        // The first call passes capacity 0 to learn the count, and the second fills names with
        // that much room.
        headers::lsthd2(u.rdun, true, true, 0, "transferred headers", names, count, errmes);
        const std::int32_t capacity = std::max<std::int32_t>(count, 1);
        headers::lsthd2(u.rdun, false, true, capacity, "transferred headers", names, count, errmes);
        // Any group transfer to the updated file uses the unread rule, even when the statement
        // says " % w".
        const bool unread_rule = unread || to_updated;
        for (std::int32_t k = 0; k < count; ++k) {
            const std::string& name = names[static_cast<std::size_t>(k)];
            if (!skipped(name, unread_rule, to_updated, t, f1, f2)) copy(trim_right(name));
        }
    }

    // Close the target with the checks of a new file.
    if (to_updated) {
        headers::clnwhf(outun, "keep", errmes);
        files::zvunit("end", outun, errmes);
    } else {
        headers::clnwhf(u.wrun, "keep", errmes);
        // The file on wrun has just been closed, so the record is cleared before the reopening,
        // which sets it again for later statements.
        u.lfnowr = 0;
        switch_unit(f2, u.wrfsno, u.wrun, u.lfnowr, u.lffowr, 'w', errmes);
        u.lffowr = fl.flfm(f2);
    }
}

}  // namespace data
