// opsfpn, opflpn and setishaifmaybe: the central opener. It decodes the
// caller's status and type words, opens through opseq (converting an old
// binary file of the other compiler's layout into a temporary copy when the run
// asks for it), recognises Header Array files among old unformatted files and
// builds their header index, echoes what it opened, reads the Creation
// Information of old files and explains a failed opening. It stops the run
// because a file did not open only when the file was an output of the run
// that was removed or replaced while the run wrote it; otherwise openok says
// so and the caller decides.
#include <cerrno>
#include <cstring>
#include <optional>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/file_reports.h"
#include "files/file_text.h"
#include "files/openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "platform/file_owners.h"

namespace files {

namespace {

void out(const std::string& text) { base::zv_to_out_1("t", 0, base::str(text)); }

template <class F>
const F& needed_hook(const F& hook, std::string_view what, std::string& errmes) {
    if (!hook) {
        stop_run("OPSFPN", errmes, "E-Header Array layer not registered: " + std::string(what), base::prog_err_id);
    }
    return hook;
}

const char* const unable_elsewhere_1 = " [If so, you will need to close the file in \\\\n  that application before proceeding here.]";
const char* const unable_elsewhere_2 = " Alternatively, perhaps the file is owned by another \\\\n  user, or is read only.";

void general_explanation() {
    out(" This may be because this file does not exist, or\\\\n  because this is not a legal file name,\\\\n  or an "
        "existing version of this file may be in use\\\\n  in another application. [If so, you will need to");
    out("  close the file in that application before\\\\n  proceeding here.]");
    out(unable_elsewhere_2);
}

void special_file_explanation() {
    out("  It is not a regular file: it is a named pipe, a device or a socket.");
    out("  This program reads and writes only regular files. Please name a regular file.");
}

void in_use_by_another_run() { out("  Another run of this program writes it."); }

// Why the folder of a new file can hold no file.
const char* folder_problem_text(platform::folder_problem problem) {
    switch (problem) {
        case platform::folder_problem::not_a_folder: return "is not a folder";
        case platform::folder_problem::dangling_link: return "is a symbolic link that leads to nothing";
        case platform::folder_problem::missing:
        case platform::folder_problem::none: break;
    }
    return "does not exist";
}

// Where the system refused to move the file of the name (EPERM, EACCES)
// because it is another user's in a folder with the sticky bit: whose it is
// and why only its owner may move it.
void say_whose_file_the_sticky_bit_keeps(const std::string& name, int refused) {
    if (refused != EPERM && refused != EACCES) return;
    const std::optional<uid_t> owner = platform::kept_by_sticky_folder(name);
    if (!owner) return;
    const std::string user = platform::user_name_of(*owner);
    const std::string uid = std::to_string(*owner);
    out("  That file belongs to " + (user.empty() ? "uid " + uid : "user '" + user + "' (uid " + uid + ")") +
        ", and the sticky bit of its folder lets only the file's owner move or delete it.");
}

// The explanation lines of a failed opening (all in mode "t").
void explain_failure(const std::string& name, bool is_new, std::string& errmes) {
    if (is_new) {
        out("\\\\n %% UNABLE TO CREATE NEW FILE \\\\b'" + name + "'.");
        switch (oseq.omess) {
            case 2:
                out(" It seems that the file already exists but cannot be deleted. Maybe the existing version of "
                    "this file is\\\\n   in use in another application.");
                out(unable_elsewhere_1);
                out(unable_elsewhere_2);
                break;
            case 3:
                out(" Unable to write to new file \\\\n" + name);
                out(" Is this file open in another application or\\\\n is writing not permitted in this directory?");
                if (oseq.set_aside_errno != 0) {
                    out("  The file of that name could not be set aside beside it: " +
                        system_reason(oseq.set_aside_errno) + ".");
                    say_whose_file_the_sticky_bit_keeps(name, oseq.set_aside_errno);
                }
                break;
            case 5:
                out(" This program uses that file as " + oseq.refused_use + ",");
                out("  so it may not be replaced by a new file of this run. Please choose another name.");
                break;
            case 6:
                special_file_explanation();
                break;
            case 7:
                in_use_by_another_run();
                break;
            case 8:
                out("  Its folder '" + oseq.missing_folder + "' " + folder_problem_text(oseq.folder_problem) + ".");
                break;
            case 11:
                out("  Another process put a file of that name in the folder while this run made its own file");
                out("  there. That file is not this run's: it is left as it is, and this run writes nothing to it.");
                break;
            case 0:
                general_explanation();
                break;
            default:
                stop_run("OPSFPN", errmes, "E-Expect OMESS=0. new/nwk cases", base::prog_err_id);
        }
    } else {
        out("\\\\n %% UNABLE TO OPEN FILE \\\\b'" + name + "'.");
        switch (oseq.omess) {
            case 1:
                out(" It seems that the file may be in use in another application.");
                out(unable_elsewhere_1);
                out(unable_elsewhere_2);
                break;
            case 4:
                out("  It seems that the file does not exist.");
                break;
            case 9:
            case 10:
                out(std::string(oseq.output_made ? "  This run made that file" : "  This run writes that file") +
                    ", and it was " + (oseq.changed_output == output_change::removed ? "removed" : "replaced") +
                    " while the run wrote it.");
                break;
            case 6:
                special_file_explanation();
                break;
            case 7:
                in_use_by_another_run();
                break;
            case 21:
                out("This file is a Fujitsu binary file. You need to convert it\\\\n to a Lahey binary file before "
                    "this program read it.");
                break;
            case 22:
                out("This file is a Lahey binary file. You need to convert it\\\\n to a Fujitsu binary file before "
                    "this program read it.");
                break;
            case 0:
                general_explanation();
                break;
            default:
                out(" [OMESS=" + std::to_string(oseq.omess) + "]");
                stop_run("OPSFPN", errmes, "E-Expect OMESS=0. old/wro cases", base::prog_err_id);
        }
    }
    if (oseq.openiostatset) {
        zvtios(oseq.openiostat);
        out("     [IOSTAT value is " + std::to_string(oseq.openiostat) +
            (oseq.inqerr ? ", an Inquire error.]" : ".]"));
    }
}

// After an opening that failed because an output of the run was removed or
// replaced while the run wrote it: the run stops with a user error that says
// so, unless it is stopping already and only tidies up. Else returns.
void stop_if_output_changed(std::string& errmes) {
    const output_change change = oseq.changed_output;
    if (change == output_change::none) return;
    bool isstop = false;
    base::zvistp(isstop);
    if (isstop) return;
    if (change == output_change::taken) {
        stop_run("OPSFPN", errmes, "E-Output file name taken by another process", base::user_err_id);
        return;
    }
    out("  The run cannot go on without it. Please leave the files that a run writes\\\\n  until it has ended.");
    stop_run("OPSFPN", errmes,
             change == output_change::removed ? "E-Output file removed during the run"
                                              : "E-Output file replaced during the run",
             base::user_err_id);
}

}  // namespace

void opsfpn(int unit, std::string_view fname, std::string_view status, std::string_view ftype, int dsrecl,
            int& acrecl, bool& openok, std::string& errmes) {
    oseq.omess = 0;
    openok = false;

    // Decode the status and type words.
    const bool is_old = equal_ignoring_case(status, "old");
    const bool is_wro = equal_ignoring_case(status, "wro");
    const bool is_new = equal_ignoring_case(status, "new") || equal_ignoring_case(status, "nwk");
    char type = ' ';
    if (equal_ignoring_case(ftype, "header")) type = 'h';
    if (equal_ignoring_case(ftype, "unformatted")) type = 'u';
    if (equal_ignoring_case(ftype, "formatted")) type = 'f';
    if (equal_ignoring_case(ftype, "print")) type = 'p';
    if (!(is_old || is_wro || is_new) || type == ' ') {
        stop_run("OPSFPN", errmes,
                 "E-UNEXPECTED STATUS: " + std::string(status) + " OR TYPE: " + std::string(ftype), base::prog_err_id);
    }
    if (type == 'p' && !is_new) {
        stop_run("OPSFPN", errmes, "E-PRINT FILES CANNOT BE OLD FILES", base::prog_err_id);
    }
    if (fname.size() > 512) {
        stop_run("OPSFPN", errmes, "E-CONVNM not long enough", base::prog_err_id);
    }
    const header_array_hooks& hooks = registered_header_array_hooks();
    const std::string given(trim_right(fname));

    // A named pipe, device or socket is refused before the conversion below
    // or the opening could read it (and wait for ever); a text output is
    // written through it (see opseq).
    const bool text_output = (is_new || is_wro) && (type == 'f' || type == 'p');
    if (!(text_output && names_stream_device(given)) && names_special_file(given)) {
        zvcvnm = zvcvnm_record{'n', given, given};
        oseq = oseq_record{};
        oseq.omess = 6;
        base::set_errmes(errmes, "E-Not a regular file");
        explain_failure(given, is_new, errmes);
        return;
    }

    // Conversion of an old binary file into a temporary copy, when asked for.
    zvcvnm.convor = given;
    zvcvnm.convnm = given;
    zvcvnm.convch = 'n';
    if ((type == 'h' || type == 'u') && is_old) {
        bool isconv = false;
        std::string convnm = given;
        needed_hook(hooks.zvcvbf, "zvcvbf", errmes)(given, isconv, convnm, errmes);
        zvcvnm.convch = isconv ? 'y' : 'n';
        zvcvnm.convnm = std::string(trim_right(convnm));
    }
    const std::string& name = zvcvnm.convnm;

    // Open.
    const char* form = (type == 'h' || (type == 'u' && is_old)) ? "stream" : (type == 'u') ? "unformatted" : "formatted";
    opseq(unit, name, status, form, dsrecl, acrecl, openok, errmes);

    if (openok) {
        setzvishafile(unit, type == 'h', errmes);
        if (type == 'u' && is_old) {
            setishaifmaybe(unit, name, errmes);
            bool isha = false;
            getzvishafile(unit, isha, errmes);
            if (isha) {
                type = 'h';
            } else {
                clseq(unit, "keep", errmes);
                opseq(unit, name, status, "unformatted", dsrecl, acrecl, openok, errmes);
            }
        }
    }
    if (!openok) {
        explain_failure(given, is_new, errmes);
        stop_if_output_changed(errmes);
        return;
    }
    if (type == 'h') {
        needed_hook(hooks.create_har_file_index, "create_har_file_index", errmes)(unit);
    }
    if (zvcvnm.convch == 'y') {
        std::string mark = "x";
        std::string unused;
        int u = unit;
        zvuni2("tempcopy", u, unused, errmes);
        zvuni2("tempc?", u, mark, errmes);
        if (mark != "y") {
            stop_run("OPSFPN", errmes, "E-Expect UNDESC=y but found UNDESC=" + mark, base::prog_err_id);
        }
    }
    bool efo = false;
    bool eci = false;
    base::zvefo(efo, errmes);
    base::zveci(eci, errmes);
    const std::string echo = type == 'h' ? "header" : type == 'u' ? "binary" : type == 'f' ? "text" : "print";

    if (is_new) {
        if (efo) {
            zviefn(0, unit, "Opened new " + echo + " file", errmes);
        }
        return;
    }
    if (is_old) {
        if (efo) {
            zviefn(0, unit, "Opened, as " + echo + ", existing file", errmes);
        }
        std::string ci_message;
        const std::string type_word = type == 'h' ? std::string("header") : std::string(ftype);
        needed_hook(hooks.rcrepw, "rcrepw", errmes)(unit, type_word, efo && eci, 0, ci_message);
        if (begins_with_e(ci_message)) {
            base::set_errmes(errmes, "W-Problem reading Creation Information");
            base::zvwrn("in", 1);
            openok = false;
            out("\\\\n  %% WARNING. Problem in reading the Creation Information from this file.");
            if (type == 'h') {
                out("    (Is this file really a Header Array file?)");
            }
            out(" Despite that, continue executing the program.");
            // Nothing stays open or registered behind the false return.
            std::string close_message;
            clseq(unit, "keep", close_message);
            return;
        }
        if (type == 'h') {
            zvrew(unit, errmes);
        }
        return;
    }
    if (efo) {
        zviefn(0, unit, "Opened, for writing, " + echo + " file", errmes);
    }
    if (type == 'h') {
        zvrew(unit, errmes);
    }
}

void opflpn(int unit, std::string_view fname, std::string_view status, std::string_view ftype, bool& openok,
            std::string& errmes) {
    int acrecl = 0;
    opsfpn(unit, fname, status, ftype, 0, acrecl, openok, errmes);
}

void setishaifmaybe(int thisunit, std::string_view /*thisfilename*/, std::string& errmes) {
    BRANTEL_CALLINFO("SETISHAIFMAYBE");
    const header_array_hooks& hooks = registered_header_array_hooks();
    std::string writetype(2, ' ');
    needed_hook(hooks.zvflwt, "zvflwt", errmes)("rd", thisunit, writetype, errmes);
    if (trim_right(writetype) == "ha") {
        setzvishafile(thisunit, true, errmes);
    }
}

}  // namespace files
