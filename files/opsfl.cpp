// opsfl and its front ends opfile, opapps and opflps: get a name (known, or
// typed at the terminal or replayed from the Stored-input file), add the
// suffix, open through the central opener, and after a failure stop, give up
// or ask for another name as the options and the recovery mode say.
#include "files/prompting_openers.h"

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/file_hooks.h"
#include "files/file_reports.h"
#include "files/file_text.h"
#include "files/openers.h"

namespace files {

namespace {

constexpr size_t usnam_length = 512;  // longest name the openers take
void out(const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); }

}  // namespace

void opsfl(int unit, bool knownm, std::string_view name, std::string_view status, std::string_view ftype,
           bool appsuf, std::string_view suffix, bool offdef, std::string_view defnm, int dsrecl, int& acrecl,
           std::string& usnam, int& lusnam, bool ftfail, bool& openok, std::string& errmes) {
    BRANTEL_CALLINFO("OPSFL");
    usnam.clear();
    lusnam = 1;
    openok = false;
    const std::string suf(trim_right(suffix));
    const size_t s = appsuf ? std::max<size_t>(suf.size(), 1) : 0;
    bool trydef = offdef;
    if (knownm && trim_right(name).size() > usnam_length) {
        stop_run("OPSFL", errmes, "E-NAMEXS too short", base::prog_err_id);
    }
    if (offdef && appsuf && trim_right(defnm).size() + s > usnam_length) {
        stop_run("OPSFL", errmes, "DEFNM plus SUFFIX too long", base::prog_err_id);
    }

    for (;;) {
        // Get a name.
        std::string answer;
        bool default_used = false;
        bool usable = true;
        if (knownm) {
            answer = std::string(trim_right(name));
        } else {
            if (appsuf) {
                out("\\\\n Input the full name (excluding suffix) of this file.");
                out("  (The suffix '" + suf + "' will be appended automatically to your input.)");
            } else {
                out("\\\\n Input the full name (INCLUDING suffix) of this file.");
            }
            const terminal_hooks& hooks = registered_terminal_hooks();
            if (!hooks.zvincs) {
                stop_run("OPSFL", errmes, "E-Terminal reader not registered", base::prog_err_id);
            }
            if (trydef) {
                out("   Enter a CARRIAGE-RETURN to use the name \\\\b'" + std::string(trim_right(defnm)) + "'.");
            }
            hooks.zvincs(answer, errmes);
            if (answer.size() > usnam_length) {
                answer.resize(usnam_length);
            }
            if (trydef && trim_right(answer).empty()) {
                answer = std::string(trim_right(defnm));
                default_used = true;
            } else if (!trydef && (answer.empty() || answer.front() == ' ')) {
                out(" Filenames should not begin with a blank character.");
                usable = false;
            }
            answer = std::string(trim_right(answer));
        }

        if (usable) {
            // Build the name to use.
            const size_t n = std::max<size_t>(answer.size(), 1);
            if (appsuf && answer.size() >= s && equal_ignoring_case(std::string_view(answer).substr(answer.size() - s), suf)) {
                usnam = answer;
            } else if (appsuf && knownm) {
                if (n + s > usnam_length) {
                    stop_run("OPSFL", errmes, "E-NAME plus SUFFIX too long", base::prog_err_id);
                }
                usnam = answer + suf;
            } else if (appsuf) {
                usnam = usnam_length > s ? answer.substr(0, usnam_length - s) + suf : suf;
            } else {
                if (knownm && answer.size() > usnam_length) {
                    stop_run("OPSFL", errmes, "E-NAME too long", base::prog_err_id);
                }
                usnam = answer.substr(0, usnam_length);
            }
            lusnam = static_cast<int>(std::max<size_t>(trim_right(usnam).size(), 1));
            if (static_cast<int>(std::max<size_t>(usnam.size(), 1)) != lusnam) {
                stop_run("OPSFL", errmes, "E-Unexpected NLFNAM value", base::prog_err_id);
            }
            opsfpn(unit, usnam, status, ftype, dsrecl, acrecl, openok, errmes);
            if (openok) {
                return;
            }
        }

        // After a failed opening.
        if (ftfail) {
            stop_run("OPSFL", errmes, "E-Unable to open an essential file", base::user_err_id);
        }
        bool isrec = false;
        std::string local = errmes;
        base::zvrec(isrec, local);
        if (!isrec) {
            // A run that only analyses its closure passes this stop over
            // (error_stop returns): the file is then simply not open. A
            // name the caller knew (from the Command file) that cannot be
            // opened is the user's error, and ends as a data file that
            // does not open ends; a name typed in is unexpected input.
            const std::string message(knownm || !begins_with_e(errmes) ? std::string_view("E-File not opened")
                                                                       : std::string_view(errmes));
            base::set_errmes(errmes, message);
            base::error_stop("OPSFL", message, knownm ? base::user_err_id : base::inp_non_recov_err_id);
            openok = false;
            return;
        }
        if (knownm) {
            return;
        }
        bool tryag = false;
        zvdfnm(tryag, errmes);
        if (!tryag) {
            return;
        }
        if (default_used) {
            trydef = false;
        }
    }
}

void opfile(int unit, std::string_view status, std::string_view ftype, std::string& fname, bool& openok,
            std::string& errmes) {
    int acrecl = 0;
    int lusnam = 1;
    opsfl(unit, false, "", status, ftype, false, "", false, "", 0, acrecl, fname, lusnam, false, openok, errmes);
}

void opapps(int unit, std::string_view status, std::string_view ftype, std::string_view suffix, std::string& fname,
            bool& openok, std::string& errmes) {
    int acrecl = 0;
    int lusnam = 1;
    opsfl(unit, false, "", status, ftype, true, suffix, false, "", 0, acrecl, fname, lusnam, false, openok, errmes);
}

void opflps(int unit, std::string_view status, std::string_view ftype, std::string_view namexs,
            std::string_view suffix, std::string& fname, bool& openok, std::string& errmes) {
    int acrecl = 0;
    int lusnam = 1;
    const std::string known(namexs);
    opsfl(unit, true, known, status, ftype, true, suffix, false, "", 0, acrecl, fname, lusnam, false, openok, errmes);
}

}  // namespace files
