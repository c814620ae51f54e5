// The temporary LOG file, time stamps and elapsed times.
#include "base/tlog.h"

#include <algorithm>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "base/registry.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"

namespace base {

namespace {

// Bounds the search in zvtlog for a name that can be opened; linlen is the longest record zvplog
// carries over, and anything beyond it is cut.
constexpr int maxtry = 200;
constexpr std::size_t linlen = 1024;

// One temporary LOG exists at a time, and this record is its whole state. zvtlog sets pending;
// zvplog, zvtlg, keep_temporary_log and discard_temporary_log clear it. Clearing it leaves unit
// and named as they were, so those two mean something only while pending is true.
struct tlog_state {
    bool pending = false;  // open, neither copied nor kept
    int unit = 0;
    std::string name;
    bool named = false;  // a message has named it to the user
};

// Being a function-local static, the record is built at first use, so no other file's static
// initialisation can reach it too early.
tlog_state& tlog() {
    static tlog_state s;
    return s;
}

std::function<std::string()>& release_source() {
    static std::function<std::string()> source;
    return source;
}

// A hook that was never registered is an empty std::function, and calling one throws, so the
// routines below test the hooks they need before using them.
const file_layer_hooks& fl() { return registered_file_layer_hooks(); }

// substr shortens the count to what is there, so a text shorter than the prefix compares unequal
// instead of throwing.
bool begins_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool stopping() {
    bool isstop = false;
    zvistp(isstop);
    return isstop;
}

// error_stop can come back when an error-handling context passes the error over, which is why
// callers return straight after this.
void missing_hook(std::string_view caller, std::string_view what) {
    error_stop(caller, "E-The file layer has not registered " + std::string(what), prog_err_id);
}

// 2024 and 2000 are leap years, 1900 is not.
bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Counts for a common year; zvielaps adds the leap day from March (index 2) on.
constexpr int days_before_month[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::string_view month_names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

}  // namespace

void set_release_text_source(std::function<std::string()> source) { release_source() = std::move(source); }

// Tries new names until one opens, records the file as the pending temporary LOG, makes its unit
// the LOG with mode "b", and writes the heading. If no file can be opened and the stop is passed
// over, the recorded state is left as it was.
void zvtlog(std::string_view prognv, std::string& errmes) {
    BRANTEL_CALLINFO("ZVTLOG");
    const file_layer_hooks& h = fl();
    if (!h.new_unit || !h.temporary_name || !h.open_new_text) {
        missing_hook("ZVTLOG", "the opening of the temporary LOG file");
        return;
    }
    const int unit = h.new_unit(errmes);
    zvsefo(false);
    std::string name;
    bool opened = false;
    for (int attempt = 0; attempt < maxtry && !opened; ++attempt) {
        // The name that has just failed is handed back in for the next try; on the first try it is
        // empty.
        name = h.temporary_name(".log", name);
        opened = h.open_new_text(unit, name, errmes);
    }
    // Set back before the outcome is looked at, so that both the failure path and the normal path
    // run with it on.
    zvsefo(true);
    if (!opened) {
        if (h.free_unit) {
            h.free_unit(unit);
        }
        set_errmes(errmes, "E-Unable to open temporary log file");
        error_stop("ZVTLOG", errmes, user_err_id);
        return;
    }
    // The whole record is replaced, so a named flag left from an earlier log does not carry over.
    // It is filled in before the heading is written, so the file already counts as pending if that
    // writing stops the run.
    tlog() = tlog_state{true, unit, name, false};
    zvslog(true, unit, "b", errmes);

    std::string tmdate(40, ' ');
    zvtdc(tmdate, errmes);
    const std::string release = release_source() ? release_source()() : std::string();
    zv_to_out_n("f", unit, "\\\\n This Zelvaro log file was created ", std::string(trim_right(tmdate)),
                " by the program\\\\n  ", std::string(trim_right(prognv)), "\\\\n ",
                "which accesses some of the routines in the Zelvaro software release\\\\n  ",
                std::string(trim_right(release)), "\\\\n");
}

// Copies the temporary LOG to logun, which the caller must have opened: an end marker is appended,
// the file is rewound, and lines are copied until the marker comes back. The temporary file is
// then closed. The LOG unit is not switched to logun here.
void zvplog(int logun, std::string& errmes) {
    BRANTEL_CALLINFO("ZVPLOG");
    char logch = 'n';
    int tunit = 0;
    zvlog(logch, tunit, errmes);
    bool issil = false;
    zvsil(issil, errmes);
    // The unit zvlog gives must be the pending temporary file, with mode 'l' in a silent run and
    // 'b' otherwise; copying from any other unit would end up closing a file that is not the
    // temporary one.
    if (logch != (issil ? 'l' : 'b') || !tlog().pending || tunit != tlog().unit) {
        set_errmes(errmes, "E-Unexpected TLOGCH");
        error_stop("ZVPLOG", errmes, prog_err_id);
        return;
    }
    const file_layer_hooks& h = fl();
    if (!h.write_line || !h.rewind || !h.read_line || !h.clseq) {
        missing_hook("ZVPLOG", "the copying of the temporary LOG file");
        return;
    }

    // Each failure stops the run; the second call takes effect only when an
    // error-handling context passes the first one over. The LOG file named
    // has just been created for the copy and holds at most part of the
    // output: it goes at the stop, so that it is not left looking like the
    // run's LOG, and the user is told.
    auto fail = [&errmes, logun, &h](std::string_view text, int kind, std::optional<int> status, int unit) {
        const std::vector<file_termination>& registered = registered_files();
        const bool known = std::any_of(registered.begin(), registered.end(),
                                       [logun](const file_termination& f) { return f.unit_nr == logun; });
        const std::optional<std::string> name = h.unit_full_name ? h.unit_full_name(logun) : std::nullopt;
        // The handling must be changed before error_stop is called, because the stop closes the
        // registered files according to it. A unit that is not registered, or has no known name,
        // is left alone.
        if (known && name) {
            set_file_handle(logun, "LOG file not copied", "delete");
            say("\\\\n (The LOG file '" + *name + "' is deleted:\\\\b the output so far could not be copied into it.)");
        }
        set_errmes(errmes, text);
        error_stop("ZVPLOG", errmes, kind, status, unit);
        error_stop("ZVPLOG", errmes, user_err_id);
    };

    int status = h.write_line(tunit, tlog_end_marker);
    if (status != 0) {
        fail("E-WRITE ERROR", write_err_id, status, tunit);
        return;
    }
    status = h.rewind(tunit);
    if (status != 0) {
        fail("E-Rewind error", read_err_id, status, tunit);
        return;
    }
    std::string line;
    while (true) {
        status = h.read_line(tunit, line);
        // The marker was written as the last record, so reaching the physical end first means that
        // part of the log was lost.
        if (status == -1) {
            fail("E--END OF FILE DURING READ", end_in_read_err_id, std::nullopt, tunit);
            return;
        }
        if (status != 0) {
            fail("E--READ ERROR", read_err_id, status, tunit);
            return;
        }
        if (line.size() > linlen) {
            line.resize(linlen);
        }
        if (trim_right(line) == tlog_end_marker) {
            // A file the user was sent to read stays where the message said.
            h.clseq(tunit, tlog().named ? "keep" : "delete", errmes);
            tlog().pending = false;
            return;
        }
        const std::string_view trimmed = trim_right(line);
        // A blank line goes out as a single blank, not as an empty record.
        status = h.write_line(logun, trimmed.empty() ? std::string_view(" ") : trimmed);
        if (status != 0) {
            fail("E-WRITE ERROR", write_err_id, status, logun);
            return;
        }
    }
}

// Ends the temporary stage of the LOG when tlogop is true, then reports the log file in either
// case. A deleted file is also switched off as the LOG; a kept one stays open on its unit and
// simply stops being temporary. tlogop becomes false only when this succeeds, so an early return
// leaves it true.
void zvtlg(bool& tlogop, bool kptlog, std::string& errmes) {
    BRANTEL_CALLINFO("ZVTLG");
    if (tlogop) {
        char logch = 'n';
        int logun = 0;
        zvlog(logch, logun, errmes);
        if (logch != 'b') {
            set_errmes(errmes, "E-Unexpected TLOGCH");
            error_stop("ZVTLG", errmes, prog_err_id);
            return;
        }
        // A file the user was sent to read is kept, and goes on as the LOG.
        if (!kptlog && !tlog().named) {
            if (!fl().clseq) {
                missing_hook("ZVTLG", "the closing of sequential files");
                return;
            }
            fl().clseq(logun, "delete", errmes);
            zvslog(false, 0, " ", errmes);
        }
        // Kept or deleted, it is no longer temporary.
        tlog().pending = false;
        tlogop = false;
    }
    zvlfrp(errmes);
}

// Enters the log file in the report; nothing happens unless there is a report, a LOG and a
// registered zvfnrp.
void zvlfrp(std::string& errmes) {
    BRANTEL_CALLINFO("ZVLFRP");
    bool isrpt = false;
    int rptun = 0;
    zvrpt(isrpt, rptun, errmes);
    if (!isrpt) {
        return;
    }
    char logch = 'n';
    int logun = 0;
    zvlog(logch, logun, errmes);
    if (logch != 'n' && fl().zvfnrp) {
        fl().zvfnrp("Log file", logun, errmes);
    }
}

bool temporary_log_pending() { return tlog().pending; }

int temporary_log_unit() { return tlog().unit; }

// Other units are ignored. Once set, the flag makes zvplog and zvtlg keep the file, even when
// zvtlg is called with kptlog false.
void note_file_named(int unit) {
    if (tlog().pending && unit == tlog().unit) {
        tlog().named = true;
    }
}

bool temporary_log_named() { return tlog().pending && tlog().named; }

// The file stays open on its unit; a later discard_temporary_log then does nothing, and zvplog no
// longer accepts the file.
void keep_temporary_log() { tlog().pending = false; }

// Deletes the file even if a message has named it, so a caller that must respect that asks
// temporary_log_named first.
void discard_temporary_log() {
    if (!tlog().pending) {
        return;
    }
    // Cleared before the close, so a second call arriving during the close returns at once.
    tlog().pending = false;
    std::string errmes(70, ' ');
    if (fl().clseq) {
        fl().clseq(tlog().unit, "delete", errmes);
    }
}

// Forgets the file without closing or deleting it.
void reset_tlog() {
    tlog() = tlog_state{};
    release_source() = nullptr;
}

// Gives the current year, day of the year and second of the day. All three stay at -1 unless every
// part of the date and time is understood, and elapsed_seconds takes such a year as no time stamp.
void zvielaps(int& thisyearno, int& thisdayno, int& thissecondsno, std::string& errmes) {
    BRANTEL_CALLINFO("ZVIELAPS");
    thisyearno = -1;
    thisdayno = -1;
    thissecondsno = -1;
    // Taken before errmes is passed on: when an error is already held, or the run is stopping, a
    // failure here must not replace that error or start another stop.
    const bool quiet = begins_with(errmes, "E") || stopping();
    std::string curdat(11, ' ');
    std::string curtim(8, ' ');
    zvdate(curdat, errmes);
    zvtime(curtim, errmes);

    std::string conv_errmes(70, ' ');
    int year = 0, day = 0, hh = 0, mm = 0, ss = 0;
    zvchti(curdat.substr(7, 4), year, conv_errmes);
    // Each conversion runs only if those before it succeeded, so the first failure's message
    // survives.
    if (!begins_with(conv_errmes, "E")) zvchti(curdat.substr(0, 2), day, conv_errmes);
    if (!begins_with(conv_errmes, "E")) zvchti(curtim.substr(0, 2), hh, conv_errmes);
    if (!begins_with(conv_errmes, "E")) zvchti(curtim.substr(3, 2), mm, conv_errmes);
    if (!begins_with(conv_errmes, "E")) zvchti(curtim.substr(6, 2), ss, conv_errmes);
    if (begins_with(conv_errmes, "E")) {
        if (!quiet) {
            set_errmes(errmes, trim_right(conv_errmes));
            peret("ZVIELAPS");
        }
        return;
    }
    const std::string month = curdat.substr(3, 3);
    int m = -1;
    for (int k = 0; k < 12; ++k) {
        if (month == month_names[k]) {
            m = k;
        }
    }
    if (m < 0) {
        if (!quiet) {
            set_errmes(errmes, "E-Unexpected Month: " + month);
            error_stop("ZVIELAPS", errmes, prog_err_id);
        }
        return;
    }
    thisyearno = year;
    // 05-MAR-2024 at 01:02:03 gives day 59 + 1 + 5 = 65 and second 3723.
    thisdayno = days_before_month[m] + (m >= 2 && is_leap(year) ? 1 : 0) + day;
    thissecondsno = 3600 * hh + 60 * mm + ss;
}

long long elapsed_seconds(int startyear, int startday, int startseconds, int year, int day, int seconds) {
    // A stamp that was never taken (year not set) gives no time.
    if (startyear <= 0 || year <= 0) {
        return 0;
    }
    long long days = static_cast<long long>(day) - startday;
    // Adds the length of each year crossed, or subtracts it when the clock went back. From day 365
    // of 2023 at second 86390 to day 1 of 2024 at second 10: 1 - 365 + 365 = 1 day, so 86400 + 10
    // - 86390 = 20 seconds.
    for (int y = std::min(startyear, year); y < std::max(startyear, year); ++y) {
        const int length = is_leap(y) ? 366 : 365;
        days += year > startyear ? length : -length;
    }
    const long long t = days * 86400 + seconds - startseconds;
    // A clock set back (or a stamp from the future) gives no negative time.
    return std::max(t, 0LL);
}

// Splits the time into days, hours, minutes and seconds and leaves out parts that are zero; 90061
// seconds has one of each.
std::string elapsed_text(long long t) {
    if (t < 1) {
        return "less than one second.";
    }
    const long long d = t / 86400;
    const long long h = (t % 86400) / 3600;
    const long long m = (t % 3600) / 60;
    const long long s = t % 60;
    std::string text;
    if (d > 0) text += format_int(d, "I4") + " days, ";
    if (h > 0) text += format_int(h, "I2") + " hours, ";
    if (m > 0) text += format_int(m, "I2") + " minutes, ";
    if (s > 0) text += format_int(s, "I2") + " seconds.";
    return text;
}

// Prints the lines with the elapsed time after the last one that is not blank, and hands the time
// text back with its length, which is at least 1. If the clock could not be read, the time counts
// as 0 and reads "less than one second."
void zvrelaps2(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4,
               int startyearno, int startdayno, int startsecondsno, std::string& elapsedmessage,
               int& lenelapsedmessage, std::string& errmes) {
    BRANTEL_CALLINFO("ZVRELAPS2");
    set_errmes(elapsedmessage, "");
    lenelapsedmessage = 1;
    int year = -1, day = -1, seconds = -1;
    zvielaps(year, day, seconds, errmes);
    const long long t = elapsed_seconds(startyearno, startdayno, startsecondsno, year, day, seconds);

    // Only this exact heading, leading blank included, standing alone puts the seconds in the
    // report as well.
    const bool others_blank = trim_right(line2).empty() && trim_right(line3).empty() && trim_right(line4).empty();
    if (others_blank && trim_right(line1) == " Total elapsed time is:") {
        bool isrpt = false;
        int rptun = 0;
        zvrpt(isrpt, rptun, errmes);
        if (isrpt) {
            zv_to_out_1("f", rptun, str("TotalElapsedSeconds = " + std::to_string(t)));
        }
    }

    std::string message = elapsed_text(t);
    if (message.size() > 80) {
        message.resize(80);
    }
    set_errmes(elapsedmessage, message);
    lenelapsedmessage = std::max<int>(static_cast<int>(message.size()), 1);

    auto out = [](std::string_view line) {
        const std::string_view trimmed = trim_right(line);
        zv_to_out_1("t", 0, str(trimmed.empty() ? std::string_view(" ") : trimmed));
    };
    // Blank lines ahead of the last filled one are still printed: with line1 and line3 filled,
    // line2 appears as an empty line between them.
    std::string_view last = line1;
    if (!trim_right(line4).empty()) {
        out(line1), out(line2), out(line3);
        last = line4;
    } else if (!trim_right(line3).empty()) {
        out(line1), out(line2);
        last = line3;
    } else if (!trim_right(line2).empty()) {
        out(line1);
        last = line2;
    }
    const std::string last_text(trim_right(last).empty() ? std::string_view(" ") : trim_right(last));
    // With the joining blank, a shared line holds at most 79 characters. " Total elapsed time is:"
    // (23) and "less than one second." (21) fit together; a longer pair puts the time on a line of
    // its own, indented by two.
    if (static_cast<int>(last_text.size()) + lenelapsedmessage <= 78) {
        zv_to_out_1("t", 0, str(last_text + " " + message));
    } else {
        zv_to_out_1("t", 0, str(last_text));
        zv_to_out_1("t", 0, str("  " + message));
    }
}

// For callers that only want the printed lines; the text and length from zvrelaps2 are dropped.
void zvrelaps(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4,
              int startyearno, int startdayno, int startsecondsno, std::string& errmes) {
    BRANTEL_CALLINFO("ZVRELAPS");
    std::string message(80, ' ');
    int len = 0;
    zvrelaps2(line1, line2, line3, line4, startyearno, startdayno, startsecondsno, message, len, errmes);
}

}  // namespace base
