// zviefn, zvfnrp, zvdfnm and the unit reports behind the I/O error messages.
// The name reported is always the one under which the file is open, from an
// inquiry of the unit.
#include "files/file_reports.h"

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "files/file_hooks.h"
#include "files/file_text.h"
#include "files/output_record.h"
#include "files/unit_runtime.h"
#include "files/units.h"

namespace files {

namespace {

void out(std::string_view mode, int unit, const std::string& text) { base::zv_to_out_1(mode, unit, base::str(text)); }

// Only prints. The callers set errmes and raise the error themselves, and they come here only when
// no error was in progress, so a failed inquiry does not hide the message of the first error.
void inquire_error_lines(int unit, int status) {
    out("t", 0, " ");
    out("t", 0, "   ** INQUIRE ERROR on unit number " + right_aligned(unit, 6) + ".");
    out("t", 0, "      (IOSTAT value is " + right_aligned(status, 6) + ".)");
}

}  // namespace

// Takes the name from the unit and leaves the layout to report_file_name. It may be called while
// an error is being reported: with errmes already beginning "E", a failed inquiry ends it silently
// and the first error keeps its message.
void zviefn(int outun, int filun, std::string_view mes, std::string& errmes) {
    BRANTEL_CALLINFO("ZVIEFN");
    const bool fatal = begins_with_e(errmes);
    unit_inquiry info;
    const int status = inquire_unit(filun, info);
    // A unit without an open file gives an empty name and is handled like a failed inquiry,
    // although status is io_ok then.
    const std::string name = (status == io_ok && info.opened) ? std::string(trim_right(info.full_name)) : "";
    if (status != io_ok || name.empty()) {
        if (!fatal) {
            inquire_error_lines(filun, status);
            zvtios(status);
            base::set_errmes(errmes, "E-INQUIRE ERROR");
            base::peretm("ZVIEFN", "E-INQUIRE ERROR");
        }
        return;
    }
    // An output removed or replaced under the run is not named as if it
    // were there.
    if (output_change_of(name) != output_change::none) return;
    // A temporary LOG file named to the user is kept for the user to read.
    base::note_file_named(filun);
    report_file_name(outun, name, mes, fatal);
}

// Chooses one line or two by the joint length of text and name. The fixed characters add 6 for
// outun 0 and 8 for another unit, so the limits 71 and 69 both give a longest single line of 77
// characters. A text of 20 and a name of 51 share a line for outun 0 but take two lines on a unit.
void report_file_name(int outun, std::string_view full_name, std::string_view mes, bool fatal) {
    const std::string name(full_name);
    const size_t n = name.size();
    const size_t m = mes.size();
    const std::string text_mes(mes);
    if (outun == 0 && n + m <= 71) {
        out("u", 0, "(" + text_mes + " '" + name + "'.)");
        return;
    }
    if (outun != 0 && n + m <= 69) {
        out("u", outun, "! (" + text_mes + " '" + name + "'.)");
        return;
    }
    // Nothing is cut when the pair is too long: the name stands whole on a line of its own.
    if (outun == 0) {
        out("u", 0, "(" + text_mes);
        if (fatal) {
            out("u", 0, " '" + name + "'.)");
        } else {
            out("t", 0, "  '" + name + "'.)");
        }
    } else {
        out("u", outun, "! (" + text_mes);
        if (fatal) {
            out("u", outun, "! '" + name + "'.)");
        } else {
            out("f", outun, " ! '" + name + "'.)");
        }
    }
}

// Writes "description = full name" to the report unit, and nothing when zvrpt finds no report.
// zvrpt works on a copy of errmes, so the caller's message changes only when an error is raised
// here.
void zvfnrp(std::string_view fldesc, int flunit, std::string& errmes) {
    BRANTEL_CALLINFO("ZVFNRP");
    bool isstop = false;
    base::zvistp(isstop);
    bool error_state = begins_with_e(errmes);
    bool isrpt = false;
    int rptun = 0;
    std::string local = errmes;
    base::zvrpt(isrpt, rptun, local);
    // A new error from zvrpt is raised only while the run is not stopping already. During a stop
    // it just sets error_state, which also keeps a failed inquiry below from raising another
    // error.
    if (begins_with_e(local) && !error_state) {
        if (!isstop) {
            base::set_errmes(errmes, local);
            base::peret("ZVFNRP");
            return;
        }
        error_state = true;
    }
    if (!isrpt) {
        return;
    }
    unit_inquiry info;
    const int status = inquire_unit(flunit, info);
    if (status == io_ok) {
        out("f", rptun, std::string(fldesc) + " = " + std::string(trim_right(info.full_name)));
        return;
    }
    if (!error_state) {
        inquire_error_lines(flunit, status);
        base::set_errmes(errmes, "E-INQUIRE ERROR");
        base::peretm("ZVFNRP", "E-INQUIRE ERROR");
    }
}

void zvdfnm(bool& tryag, std::string& errmes) {
    BRANTEL_CALLINFO("ZVDFNM");
    bool isrec = false;
    // zvrec gets a copy, so that the caller's message on the failed opening is still there for the
    // stop below.
    std::string local = errmes;
    base::zvrec(isrec, local);
    if (!isrec) {
        stop_run("ZVDFNM", errmes, errmes.empty() ? std::string_view("E-File not opened") : std::string_view(errmes),
                 base::inp_non_recov_err_id);
    }
    out("t", 0, "\\\\n Do you wish to enter a different file name?    [Y/n]");
    const terminal_hooks& hooks = registered_terminal_hooks();
    if (!hooks.ansck) {
        stop_run("ZVDFNM", errmes, "E-Terminal reader not registered", base::prog_err_id);
    }
    char answer = ' ';
    hooks.ansck(answer, " yn", errmes);
    // The question offers yes as its default: a blank answer, like every answer but 'n', asks the
    // caller to try again.
    if (answer == 'n') {
        out("t", 0, "  (Not attempting again to open the file.)");
        tryag = false;
    } else {
        tryag = true;
    }
}

void zvflatun(int unit, bool erroriffail, std::string_view typeerroriffail, bool& isfileattached,
              std::string& errmes) {
    BRANTEL_CALLINFO("ZVFLATUN");
    unit_inquiry info;
    // Set on every path, before the decision about an error. A failed inquiry counts as no file
    // attached.
    isfileattached = inquire_unit(unit, info) == io_ok && info.opened;
    if (isfileattached || !erroriffail) {
        return;
    }
    bool isstop = false;
    base::zvistp(isstop);
    const std::string lead = (begins_with_e(errmes) || isstop) ? "[ZVFLATUN. " : "[ ";
    out("t", 0, lead + "%% There is no file connected to unit " + std::to_string(unit) + "]");
    zvtun(unit);
    // While the run is stopping already, no second stop is started: errmes is set and control goes
    // back to the caller.
    if (!isstop) {
        stop_run("ZVFLATUN", errmes, "E-No file connected to unit",
                 typeerroriffail == "fatal" ? base::user_err_id : base::prog_err_id);
    }
    base::set_errmes(errmes, "E-No file connected to unit");
}

void zvtun(int unit) {
    // Descriptions exist only for units iustart + 1 to iustart + mmaxun, kept from index 0: unit
    // iustart + 1 has undsc[0]. Other units skip this line but may still have their file named
    // below.
    if (unit > iustart && unit <= iustart + mmaxun) {
        out("t", 0, "[Unit is " + std::string(trim_right(unit_table.undsc[static_cast<size_t>(unit - iustart - 1)])) + "]");
    }
    unit_inquiry info;
    if (inquire_unit(unit, info) == io_ok && info.opened) {
        out("t", 0, "File is: " + std::string(trim_right(info.full_name)));
    }
}

// The saved message goes before the general text of the status code, being about the failure
// itself. With no saved message and status 0 nothing is printed.
void zvtios(int iostat) {
    const std::string& saved = base::zvbas1_variables.iomsgstring;
    if (!trim_right(saved).empty()) {
        out("t", 0, std::string(trim_right(saved)));
    } else if (iostat != 0) {
        out("t", 0, io_status_text(iostat));
    }
}

}  // namespace files
