// clfile, clseq, endseq, zvrew and zvbsp. A close that fails is tried up to
// four times, one second apart, while another try can succeed; a close that
// fails for good is reported, returned in errmes and noted, so that the run
// cannot end as a success with the file left open.
#include "files/closers.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "files/file_handles.h"
#include "files/file_hooks.h"
#include "files/file_reports.h"
#include "files/file_text.h"
#include "files/openers.h"
#include "files/output_record.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "platform/platform.h"

namespace files {

namespace {

bool allocated_in_table(int unit) {
    return unit > iustart && unit <= iustart + mmaxun && unit_table.unitalloc[static_cast<size_t>(unit - iustart - 1)];
}

void out(std::string_view mode, const std::string& text) { base::zv_to_out_1(mode, 0, base::str(text)); }

constexpr int maxtries = 4;
constexpr int sleepbeforenexttry = 15;  // milliseconds asked; the pause is one second

bool is_stopping() {
    bool isstop = false;
    base::zvistp(isstop);
    return isstop;
}

void save_io_message();

}  // namespace

void clfile(int unit, std::string_view status, std::string& errmes) {
    bool isstop = is_stopping();
    bool fatal = begins_with_e(errmes);

    // Is a file connected? After the run's end, a unit without one has
    // been closed by the end of the run: nothing to do, nothing to report.
    bool attached = false;
    if (base::run_has_ended()) {
        zvflatun(unit, false, "internal", attached, errmes);
        if (!attached) {
            return;
        }
    }
    zvflatun(unit, true, "internal", attached, errmes);
    if (begins_with_e(errmes) && !fatal) {
        if (!isstop) {
            base::peret("CLFILE");
            return;
        }
        fatal = true;
    }
    if (!attached) {
        return;  // nothing to close
    }

    // Choose the close status.
    close_status how = close_status::keep;
    // Only a unit that the table still holds can be a temporary copy; one
    // that the table has already handed back (after a close that failed)
    // has no mark to ask about.
    auto keep_unless_temporary = [&] {
        if (!allocated_in_table(unit)) {
            how = close_status::keep;
            return;
        }
        std::string mark(1, ' ');
        int u = unit;
        zvuni2("tempc?", u, mark, errmes);
        how = mark == "y" ? close_status::remove : close_status::keep;
    };
    if (status == "keep") {
        keep_unless_temporary();
    } else if (status == "delete") {
        how = close_status::remove;
    } else if (fatal) {
        out("t", " (In subroutine CLFILE,");
        out("t", "  status set to 'keep' for file in fatal error situation.)");
        keep_unless_temporary();
    } else {
        out("t", " Status must be lowercase 'keep' or 'delete'");
        base::set_errmes(errmes, "E-Unexpected status");
        base::peretm("CLFILE", "E-Unexpected status");
        if (!isstop) {
            stop_run("CLFILE", errmes, "E-Unexpected status", base::prog_err_id);
        }
        return;
    }

    unit_inquiry closing;
    inquire_unit(unit, closing);
    const std::string closing_name = closing.named ? std::string(trim_right(closing.full_name)) : std::string();
    // The lines of earlier files let go for room wait while the LOG closes:
    // they are said once it is closed, by the end of the run.
    const bool closing_log = connected_use_of(unit) == "the LOG file of this run";

    // Close, with retries where a retry can succeed: a close that failed on
    // a refused write, or that let the file go, fails again however often it
    // is tried, so it is reported at once.
    int thistry = 1;
    int rc = io_ok;
    for (;; ++thistry) {
        rc = close_unit(unit, how);
        if (rc == io_ok) {
            break;
        }
        if (thistry == maxtries || !close_can_be_retried(unit)) {
            unit_inquiry info;
            inquire_unit(unit, info);
            note_file_failure("closing unit " + std::to_string(unit) +
                              (info.named ? " (" + std::string(trim_right(info.full_name)) + ")" : std::string()));
            if (!fatal) {
                save_io_message();
                out("t", " ");
                out("t", "   ** ERROR closing file attached to unit number " + right_aligned(unit, 6) + ".");
                out("t", "      (IOSTAT value is " + right_aligned(rc, 6) + ".)");
                zvtios(rc);
            }
            // A keep that failed could not write out what was written to the
            // file (a full disk, a file-size limit): the file is not what the
            // run wrote, so it is deleted rather than left behind under its
            // name, and the unit ends here.
            std::error_code ec;
            const bool regular = info.named && std::filesystem::is_regular_file(info.full_name, ec);
            if (how == close_status::keep && close_unit(unit, close_status::remove) == io_ok) {
                note_closed(unit, closing_name, false, false);
                if (regular) {
                    out("t", " [Deleted '" + std::string(trim_right(info.full_name)) +
                                 "': it could not be written completely.]");
                }
                if (allocated_in_table(unit)) {
                    std::string unused;
                    int u = unit;
                    zvuni2("nottempc", u, unused, errmes);
                }
                delete_file_handle(unit);
            }
            if (fatal) {
                return;
            }
            base::set_errmes(errmes, "E-Error closing unit");
            base::peretm("CLFILE", "E-Error closing unit");
            return;
        }
        platform::zvsleep(sleepbeforenexttry);
    }

    note_closed(unit, closing_name, how == close_status::keep,
                closing.action != open_action::read && keep_now_completes(fatal, isstop));
    if (how == close_status::remove && !closing_name.empty()) forget_output_identity(closing_name);

    // Closed: no temporary copy any more, nothing left to tidy up.
    {
        std::string unused;
        int u = unit;
        zvuni2("nottempc", u, unused, errmes);
    }
    if (thistry > 1) {
        out("t", " [CLFILE. Success with ThisTry=" + std::to_string(thistry) + ". UNIT=" + std::to_string(unit) + ".]");
    }
    delete_file_handle(unit);
    if (!closing_log) say_waiting_lines();
}

void clseq(int unit, std::string_view status, std::string& errmes) {
    BRANTEL_CALLINFO("CLSEQ");
    const bool isstop = is_stopping();
    const header_array_hooks& hooks = registered_header_array_hooks();
    auto drop_index = [&] {
        if (hooks.remove_har_file_index) {
            hooks.remove_har_file_index(unit);
        }
    };
    bool attached = false;

    // A close asked for on the way out of a run that has ended: the end of
    // the run closed the file already, and nothing is reported after the
    // run's end.
    if (base::run_has_ended()) {
        zvflatun(unit, false, "internal", attached, errmes);
        if (!attached) {
            drop_index();
            return;
        }
    }

    if (begins_with_e(errmes)) {
        // A fatal error is being handled: every step, quietly.
        zvflatun(unit, true, "internal", attached, errmes);
        zvrew(unit, errmes);
        drop_index();
        clfile(unit, status, errmes);
        if (unit > iustart && unit <= iustart + mmaxun && unit_table.unitalloc[static_cast<size_t>(unit - iustart - 1)]) {
            setzvishafile(unit, false, errmes);
        }
        return;
    }
    auto failed = [&] {
        if (begins_with_e(errmes) && !isstop) {
            base::peret("CLSEQ");
            return true;
        }
        return false;
    };
    zvflatun(unit, true, "internal", attached, errmes);
    if (failed()) return;
    zvrew(unit, errmes);
    if (failed()) return;
    drop_index();
    clfile(unit, status, errmes);
    if (failed()) return;
    setzvishafile(unit, false, errmes);
}

namespace {
// The files, by full name, that a stop names when it deletes them.
std::set<std::string> said_when_deleted;

// The full name of the named file open on the unit, or "".
std::string open_file_name(int unit) {
    unit_inquiry info;
    if (inquire_unit(unit, info) != io_ok || !info.opened || !info.named) return {};
    return std::string(trim_right(info.full_name));
}

// A stop names nothing that was put in the place of an output.
bool is_file(const std::string& name) { return !name.empty() && holds_own_file(name); }
}  // namespace

void say_deleted_at_stop(std::string_view name) {
    // By the full name that every other line gives the file, whatever name
    // the caller kept (a name that climbs out of a linked folder is the file
    // the system took it for).
    out("t", " [Deleted '" + full_file_name(std::string(trim_right(name))) +
                 "': the run stopped before it was complete.]");
}

namespace {
// Closes the file on the unit with `close`, deleting it, and says so by its
// full name once it is gone.
void delete_and_say(int unit, std::string& errmes, void (*close)(int, std::string_view, std::string&)) {
    const std::string name = open_file_name(unit);
    const bool existed = is_file(name);
    close(unit, "delete", errmes);
    if (existed && !is_file(name)) say_deleted_at_stop(name);
}
}  // namespace

void delete_unfinished(int unit, std::string& errmes) { delete_and_say(unit, errmes, clseq); }

void keep_complete_at_stop(int unit, std::string& errmes) {
    const std::string name = open_file_name(unit);
    clseq(unit, "keep", errmes);
    unit_inquiry after;
    const bool closed = inquire_unit(unit, after) == io_ok && !after.opened;
    if (!closed || !is_file(name)) return;
    note_complete(unit, name);
}

void keep_unfinished_at_stop(int unit, std::string& errmes) {
    if (has_earlier_file(unit)) {
        delete_unfinished(unit, errmes);
    } else {
        keep_and_name(unit, {retained_message}, errmes);
    }
}

namespace {
using closer = void (*)(int unit, std::string_view status, std::string& errmes);

// Closes the file on the unit with `close`, keeping it, and names it in the
// lines of `messages` once it has been kept.
void keep_then_name(int unit, std::initializer_list<std::string_view> messages, std::string& errmes, closer close) {
    const std::string name = open_file_name(unit);
    close(unit, "keep", errmes);
    unit_inquiry after;
    const bool closed = inquire_unit(unit, after) == io_ok && !after.opened;
    if (!closed || !is_file(name)) return;
    for (const std::string_view mes : messages) report_file_name(0, name, mes, begins_with_e(errmes));
    note_named_as_kept(name);
}
}  // namespace

void keep_and_name(int unit, std::initializer_list<std::string_view> messages, std::string& errmes) {
    keep_then_name(unit, messages, errmes, clseq);
}

void say_when_deleted_at_stop(int unit) {
    unit_inquiry info;
    if (inquire_unit(unit, info) == io_ok && info.opened && info.named) {
        said_when_deleted.insert(std::string(trim_right(info.full_name)));
    }
}

void delete_at_stop(int unit, std::string& errmes) {
    unit_inquiry info;
    const bool named = inquire_unit(unit, info) == io_ok && info.opened && info.named;
    const std::string name(trim_right(info.full_name));
    std::error_code ec;
    const bool said = named && said_when_deleted.erase(name) > 0 && std::filesystem::is_regular_file(name, ec);
    clfile(unit, "delete", errmes);
    if (said && !std::filesystem::exists(name, ec)) say_deleted_at_stop(name);
}

void reset_closers() {
    said_when_deleted.clear();
}

void keep_at_stop(int unit, std::string& errmes) {
    unit_inquiry info;
    const bool written_to = inquire_unit(unit, info) == io_ok && info.opened && info.named &&
                            info.action != open_action::read;
    if (!written_to) {
        clfile(unit, "keep", errmes);
        return;
    }
    // An output whose last write is done is kept whole, and said to be kept
    // with the other complete outputs.
    if (last_write_done(unit)) {
        clfile(unit, "keep", errmes);
        return;
    }
    // The run's unfinished file does not take the place of an earlier one:
    // it goes, and the end of the run puts the earlier file back.
    if (has_earlier_file(unit)) {
        delete_and_say(unit, errmes, clfile);
        return;
    }
    keep_then_name(unit, {retained_message}, errmes, clfile);
}

void endseq(int unit, std::string_view ftype, bool& endok, std::string& errmes) {
    endok = false;
    const bool as_stream = ftype == "header";
    const bool formatted = ftype == "formatted";
    if (!as_stream && !formatted && ftype != "unformatted") {
        stop_run("ENDSEQ", errmes, "E-UNEXPECTED FILE TYPE", base::user_err_id);
    }
    // A device or named pipe written through is always at its end.
    if (unit_inquiry through; inquire_unit(unit, through) == io_ok && through.written_through) {
        endok = true;
        return;
    }
    zvrew(unit, errmes);

    auto premature_end = [&] {
        out("t", "\\\\n Premature end-of-file on second pass");
        stop_run("ENDSEQ", errmes, errmes.empty() ? std::string_view("E-Premature end-of-file") : std::string_view(errmes),
                 base::end_in_read_err_id, 0, unit, false, true);
    };
    auto read_failure = [&](int rc) {
        stop_run("ENDSEQ", errmes, errmes.empty() ? std::string_view("E-Read error") : std::string_view(errmes),
                 base::read_err_id, rc, unit, true, true);
    };

    if (as_stream) {
        unit_inquiry info;
        int rc = inquire_unit(unit, info);
        if (rc != io_ok) {
            read_failure(rc);
        }
        if (info.size < 4) {
            // Too short to hold an end marker: go straight to the end, reading nothing.
            rc = seek_stream(unit, std::max<std::int64_t>(info.size, 0));
            if (rc != io_ok) {
                read_failure(rc);
            }
            endok = true;
            return;
        }
        // The last four bytes are the end marker of the last record.
        rc = seek_stream(unit, info.size - 4);
        std::array<std::byte, 4> marker{};
        if (rc == io_ok) {
            rc = read_stream(unit, marker);
        }
        if (rc == io_end) {
            premature_end();
        }
        if (rc != io_ok) {
            read_failure(rc);
        }
        endok = true;
        return;
    }

    // Records: count them, then read as many again from the start.
    auto read_one = [&]() {
        if (formatted) {
            std::string line;
            return read_line(unit, line);
        }
        return skip_record(unit);
    };
    long long count = 0;
    for (;;) {
        const int rc = read_one();
        if (rc == io_end) {
            break;
        }
        if (rc != io_ok) {
            read_failure(rc);
        }
        ++count;
    }
    zvrew(unit, errmes);
    for (long long i = 0; i < count; ++i) {
        const int rc = read_one();
        if (rc == io_end) {
            premature_end();
        }
        if (rc != io_ok) {
            read_failure(rc);
        }
    }
    endok = true;
}

void zvrew(int un, std::string& errmes) {
    const int rc = rewind_unit(un);
    if (rc == io_ok) {
        return;
    }
    if (begins_with_e(errmes)) {
        return;
    }
    save_io_message();
    note_file_failure("rewinding unit " + std::to_string(un));
    out("t", " ");
    out("t", "   ** ERROR rewinding file attached to unit number " + right_aligned(un, 6) + ".");
    zvtun(un);
    out("t", "      (IOSTAT value is " + right_aligned(rc, 6) + ".)");
    zvtios(rc);
    base::set_errmes(errmes, "E-ERROR REWINDING FILE");
    base::peretm("ZVREW", "E-ERROR REWINDING FILE");
}

void zvbsp(int un, int ntimes, std::string& errmes) {
    for (int i = 0; i < ntimes; ++i) {
        const int rc = backspace_unit(un);
        if (rc == io_ok) {
            continue;
        }
        save_io_message();
        out("t", "\\\\n  ** ERROR backspacing file attached to unit number " + std::to_string(un) +
                     ".\\\\n     (IOSTAT value is " + std::to_string(rc) + ".)");
        zvtun(un);
        zvtios(rc);
        stop_run("ZVBSP", errmes, "E-ERROR backspacing file", base::user_err_id);
    }
}

namespace {

void save_io_message() {
    std::string text = last_io_message();
    if (text.size() > 1024) {
        text.resize(1024);
    }
    base::zvbas1_variables.iomsgstring = text;
}

}  // namespace

}  // namespace files
