// zvbop, zvpbop, zvcbop, zvdbop, zvsbop, zvsbop2, zvdbsl: the basic options.
#include "startup/basic_options.h"
#include "startup/help.h"

#include <array>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/convert.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "base/words.h"
#include "files/closers.h"
#include "files/file_reports.h"
#include "files/openers.h"
#include "files/prompting_openers.h"
#include "files/unit_runtime.h"
#include "files/units.h"
#include "startup/identity.h"
#include "startup/terminal_input.h"

namespace startup {

namespace {

// zvbop recognises an option by this list, while zvpbop acts on it through its own chain of
// comparisons. A code added here needs a branch there too, or selecting it ends in invalid_option.
constexpr std::array<std::string_view, 16> basic_option_codes = {
    "bat", "bpr", "asi", "sti", "sif", "log", "rpt", "klg",
    "dro", "dre", "sh2", "rh2", "sh3", "rh3", "whs", "esh"};

using base::say;

// Sets errmes, reports, then ends the run. error_stop may come back in recovery mode, so the final
// zvstop is needed to keep the [[noreturn]] promise.
[[noreturn]] void stop(std::string_view caller, std::string& errmes, std::string_view message, int kind) {
    base::set_errmes(errmes, message);
    base::error_stop(caller, message, kind);
    base::zvstop(std::string(message));
}

// Bad input that cannot be asked for again: returns only in recovery mode.
void input_fault(std::string& errmes) {
    // A blank errmes would report nothing, so a general text takes its place. Because this call
    // can return, callers must still leave their units and flags in order afterwards.
    base::error_stop("ZVPBOP", base::trim_right(errmes).empty() ? "E-Invalid basic option" : errmes,
                     base::inp_non_recov_err_id);
}

// Messages are kept at the fixed width llerrmes; zvcbop trims them again when it prints them.
void set_mes(std::string& mes, std::string_view text) { mes = base::pad_to(text, base::llerrmes); }

// Gives an empty string for a unit that is not positive, cannot be inquired or is not open.
// same_file takes an empty name as no match, so callers need no test of their own.
std::string full_name_of_unit(int unit) {
    files::unit_inquiry info;
    if (unit > 0 && files::inquire_unit(unit, info) == files::io_ok && info.opened) {
        return info.full_name;
    }
    return {};
}

// Compares the files themselves and not the spelling, so "a.log" and "./a.log" match when both
// lead to one file. A file that does not exist sets ec and gives false. Names must come without
// padding, since trailing blanks would be part of the path.
bool same_file(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) {
        return false;
    }
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// The LOG destination asked at the terminal: "b" both, "l" LOG only.
char ask_log_destination(std::string& errmes) {
    say(" Do you want output to go both to the terminal and the log file   [B]  or just to the log file  [L]?  "
        "([B] is the default)");
    char answer = ' ';
    ansck(answer, "bl ", errmes);
    // Every answer but 'l', the blank included, means both destinations.
    return answer == 'l' ? 'l' : 'b';
}

// Serves both STI (adding false) and ASI (adding true). f.tsti records the state: 'n' for none,
// 'u' for taking inputs from the file, 'a' for adding to it. On success the file name is kept in
// rw.stifil, the unit in zvpbop_units, and the run counts as batch from then on.
void select_sti(bool adding, basic_option_flags& f, std::string& mes, std::string& errmes) {
    base::zvbas1_variables_module& rw = base::zvbas1_variables;
    // Taken before the flags change, so a failed open is judged by the state on entry.
    const bool in_batch_or_sti = f.tbat || f.tsti != 'n';
    if (f.tsti != 'n') {
        say(" Input is already being taken from a Stored-input file.");
        input_fault(errmes);
    }
    char outch = 'b';
    // The destination matters just when a log is already running and the file is to be read. With
    // the file named on the command line nothing is asked: the log option given there decides.
    if (!adding && f.tlog) {
        outch = rw.sticml ? (rw.loncml ? 'l' : 'b') : ask_log_destination(errmes);
    }
    // A reference, so the unit zvunit assigns is stored in the shared record and not in a local.
    int& stiun = zvpbop_units.stiun;
    files::zvunit("new", stiun, errmes);
    if (adding) {
        // zvunit gets a copy, so this request cannot alter the stored unit number. It is made for
        // adding, the case in which the file is also written to.
        int width = stiun;
        files::zvunit("w512", width, errmes);
    }
    if (!rw.sticml || adding) {
        say("\\\\n STORED-INPUT FILE TO USE");
    }
    bool opened = false;
    base::zvseci(false);
    // A name from the command line is opened as it stands. Otherwise, and for ASI in any case,
    // opfile supplies the name, which is stored for the later checks against files to delete.
    if (rw.sticml && !adding) {
        say("\\\\n (Opening Stored-input file '" + rw.stifil + "')");
        files::opflpn(stiun, rw.stifil, "old", "formatted", opened, errmes);
    } else {
        std::string name;
        files::opfile(stiun, adding ? "wro" : "old", "formatted", name, opened, errmes);
        if (opened) {
            rw.stifil = std::string(base::trim_right(name));
        }
    }
    base::zvseci(true);
    // In batch, or with a Stored-input file already in use, the failure is an input fault. If that
    // returns, or the run is interactive, the unit is given back and the flags stay as they were.
    if (!opened) {
        set_mes(mes, "(Not taking inputs from a Stored-input file)");
        if (in_batch_or_sti) {
            input_fault(errmes);
        }
        files::zvunit("end", stiun, errmes);
        return;
    }
    // Covers the order in which DRO or DRE was chosen first and this file second;
    // select_delete_file covers the opposite order. It has to follow the open, because the name
    // may have become known just there.
    refuse_input_to_delete(rw.stifil, "Stored-input file", errmes);
    files::register_input_file(rw.stifil, "the Stored-input file");
    if (adding) {
        set_mes(mes, "Adding to incomplete Stored-input file");
        f.tsti = 'a';
        if (f.tsif) {
            files::clseq(zvpbop_units.sifun, "delete", errmes);
            files::zvunit("end", zvpbop_units.sifun, errmes);
            base::zvssif(false, zvpbop_units.sifun);
        }
    } else {
        set_mes(mes, "Taking inputs from a Stored-input file");
        f.tsti = 'u';
        // The running log is set again with the destination chosen above.
        if (f.tlog) {
            base::zvslog(true, zvpbop_units.logun, std::string(1, outch), errmes);
        }
    }
    base::zvssti(std::string(1, f.tsti), stiun, errmes);
    // Inputs now come from a file, so nobody can be asked again: later mistakes must count as
    // faults, which is what tbat and the recovery switch arrange.
    f.tbat = true;
    base::zvsrec(false);
}

// Opens a new file for the inputs and marks the run as batch. Deselecting SIF in zvpbop closes
// this unit with "delete", so the file does not outlive a change of mind.
void select_sif(basic_option_flags& f, std::string& mes, std::string& errmes) {
    // Read before tbat is set below, so it describes the state before this selection.
    const bool in_batch_or_sti = f.tbat || f.tsti != 'n';
    int& sifun = zvpbop_units.sifun;
    files::zvunit("new", sifun, errmes);
    int width = sifun;
    files::zvunit("w512", width, errmes);
    say("\\\\n FILE TO STORE INPUTS ON");
    std::string name;
    bool opened = false;
    files::opfile(sifun, "nwk", "formatted", name, opened, errmes);
    if (!opened) {
        set_mes(mes, "(Not storing inputs on a file)");
        // The unit is given back before the fault is raised, so it is free again even when
        // input_fault returns.
        files::zvunit("end", sifun, errmes);
        if (in_batch_or_sti) {
            input_fault(errmes);
        }
        return;
    }
    set_mes(mes, "Storing inputs on a file");
    f.tsif = true;
    base::zvssif(true, sifun);
    f.tbat = true;
    base::zvsrec(false);
    // The stored file opens with the batch option. When its lines are later read as selections,
    // zvcbop uses the first three characters, "bat", and the rest of the line has no effect on the
    // choice.
    base::zv_to_out_1("f", sifun, base::str("bat  !  This runs the program in \"batch\" mode"));
}

// Settles the destination first, then opens the file, then switches logging on. The name in
// rw.logfil and the unit in zvpbop_units are used later to deselect the log and to keep it from
// being chosen for deletion.
void select_log(basic_option_flags& f, std::string& mes, std::string_view prognv, std::string& errmes) {
    base::zvbas1_variables_module& rw = base::zvbas1_variables;
    const bool in_batch_or_sti = f.tbat || f.tsti != 'n';
    if (f.tlog) {
        say(" There is already a log file in use.");
        if (in_batch_or_sti) {
            input_fault(errmes);
        }
        // One LOG file at a time: a second one would leave the first open
        // and unreported.
        return;
    }
    char outch = 'b';
    // The question is put just when inputs are stored, read from a file or in batch, and no log
    // option came from the command line. In a plain interactive run 'b' is taken without asking,
    // or 'l' for -lon.
    if (in_batch_or_sti || f.tsif) {
        if (rw.logcml) {
            outch = 'b';
        } else if (rw.loncml) {
            outch = 'l';
        } else {
            // Recovery is switched off while this question is answered and then restored to what
            // it was, so a bad answer here is not simply asked again but the caller's mode is
            // kept.
            bool isrec = false;
            std::string local(base::llerrmes, ' ');
            base::zvrec(isrec, local);
            base::zvsrec(false);
            outch = ask_log_destination(errmes);
            base::zvsrec(isrec);
        }
    } else {
        outch = rw.loncml ? 'l' : 'b';
    }
    int& logun = zvpbop_units.logun;
    files::zvunit("new", logun, errmes);
    bool opened = false;
    if (rw.logcml || rw.loncml) {
        say("\\\\n (Opening log file '" + rw.logfil + "')");
        files::opflpn(logun, rw.logfil, "nwk", "formatted", opened, errmes);
    } else {
        say("\\\\n FILE TO WRITE OUTPUT TO");
        std::string name;
        files::opfile(logun, "nwk", "formatted", name, opened, errmes);
        // Stored without padding, because select_delete_file later passes it to same_file as a
        // path.
        if (opened) {
            rw.logfil = std::string(base::trim_right(name));
        }
    }
    if (!opened) {
        set_mes(mes, "(Not sending output to a log file)");
        // As in select_sif, the unit is released before a possible fault, and f.tlog stays false.
        files::zvunit("end", logun, errmes);
        if (in_batch_or_sti) {
            input_fault(errmes);
        }
        return;
    }
    set_mes(mes, outch == 'b' ? "Sending output to a log file (and the terminal)" : "Sending output just to a log file");
    f.tlog = true;
    // With tlogop set, zvplog receives the new unit first and no heading is written here. The flag
    // is cleared, so the zvtlg call at the end of zvcbop is handed false. Otherwise logging starts
    // at once and the creation heading is sent to the file alone.
    if (f.tlogop) {
        base::zvplog(logun, errmes);
        f.tlogop = false;
        base::zvslog(true, logun, std::string(1, outch), errmes);
    } else {
        base::zvslog(true, logun, std::string(1, outch), errmes);
        std::string when(40, ' ');
        base::zvtdc(when, errmes);
        std::string release(70, ' ');
        relinf(release, errmes);
        base::zv_to_out_1("f", logun,
                          base::str("\\\\n This Zelvaro log file was created " + std::string(base::trim_right(when)) +
                                    " by the program\\\\n  " + std::string(base::trim_right(prognv)) + "\\\\n " +
                                    "which accesses some of the routines in the Zelvaro software release\\\\n  " +
                                    std::string(base::trim_right(release)) + "\\\\n"));
    }
}

// Asks zvrpt whether a report file is open and does not rely on f.trpt. A file that cannot be
// opened gives just a message, even in batch, unlike the SIF and LOG selections.
void select_rpt(basic_option_flags& f, std::string& mes, std::string& errmes) {
    bool isrpt = false;
    int rptun = 0;
    base::zvrpt(isrpt, rptun, errmes);
    if (isrpt) {
        set_mes(mes, "Is already a report file open");
        return;
    }
    files::zvunit("new", rptun, errmes);
    int width = rptun;
    files::zvunit("w612", width, errmes);
    say("\\\\n FILE TO WRITE REPORTS TO");
    std::string name;
    bool opened = false;
    files::opfile(rptun, "nwk", "formatted", name, opened, errmes);
    if (!opened) {
        set_mes(mes, "(Not writing a report file)");
        files::zvunit("end", rptun, errmes);
        return;
    }
    set_mes(mes, "Writing a report file");
    f.trpt = true;
    // The heading is written to the unit before reporting is switched on, so it comes ahead of
    // anything reported through zvsrpt's setting.
    base::zv_to_out_1("f", rptun, base::str("[Result]"));
    base::zvsrpt(true, rptun);
    std::string release(70, ' ');
    relinf(release, errmes);
    // Version lines are left out when the number is zero or negative, here and for the program
    // version below.
    if (release_number > 0) {
        base::zv_to_out_1("f", rptun, base::str("ZVVer Large = " + std::to_string(release_number)));
    }
    int prveri = 0;
    base::zvpvi(prveri, errmes);
    if (prveri > 0) {
        base::zv_to_out_1("f", rptun, base::str("PRVer Integer = " + std::to_string(prveri)));
    }
    std::string cmpile(base::llcompilername, ' ');
    base::zvccmp(cmpile, errmes);
    base::zv_to_out_1("f", rptun,
                      base::str(std::string(language_name) + " compiler = " + std::string(base::trim_right(cmpile))));
}

// A file to delete at the end of the run: c is 'o' (run ends OK) or 'e'.
void select_delete_file(char c, std::string& mes, std::string& errmes) {
    bool chosen = false;
    int unit = 0;
    std::string name(base::llfnam, ' ');
    // The action is "?o" or "?e" to ask and, further down, "so" or "se" to set. The two choices
    // are separate, so one file can be named for each ending of the run.
    base::zvdfro(std::string("?") + c, chosen, unit, name, errmes);
    if (chosen) {
        set_mes(mes, c == 'o' ? "DRO already chosen" : "DRE already chosen");
        return;
    }
    files::zvunit("new", unit, errmes);
    say(c == 'o' ? "\\\\n FILE TO DELETE IF RUN OK" : "\\\\n FILE TO DELETE IF RUN ENDS WITH ERRORS");
    std::string typed;
    bool opened = false;
    files::opfile(unit, "wro", "formatted", typed, opened, errmes);
    if (opened) {
        // Never delete what the run reads or its LOG file.
        const std::string full = full_name_of_unit(unit);
        // The name is looked up through the unit, which gives the full name of the file really
        // opened and not what was typed. The log is tested both by its unit and by its stored
        // name, and the Stored-input and Command files by name.
        char logch = 'n';
        int logun = 0;
        base::zvlog(logch, logun, errmes);
        const base::zvbas1_variables_module& rw = base::zvbas1_variables;
        const bool protected_file = !files::input_use_of(typed).empty() ||
                                    (logch != 'n' && same_file(full, full_name_of_unit(logun))) ||
                                    same_file(full, rw.logfil) || same_file(full, rw.stifil) ||
                                    same_file(full, rw.cmdfil);
        if (protected_file) {
            say("\\\\n %% The file '" + std::string(base::trim_right(typed)) +
                "' is read by this run or is its LOG file:\\\\n   it cannot be deleted at the end of the run.");
            // Closed with "keep", because "delete" would remove the very file this test protects.
            // Clearing opened then leads into the common failure branch, which releases the unit.
            files::clseq(unit, "keep", errmes);
            opened = false;
        }
    }
    if (!opened) {
        set_mes(mes, "(Could not open file to delete)");
        files::zvunit("end", unit, errmes);
        return;
    }
    set_mes(mes, c == 'o' ? "Deleting specified file if run ok" : "Deleting specified file if run with errors");
    bool on = true;
    std::string kept = base::pad_to(base::trim_right(typed), base::llfnam);
    // The unit is not closed here. zvdfro gets it together with the name, and
    // is_file_to_delete_at_end can later identify the file by either.
    base::zvdfro(std::string("s") + c, on, unit, kept, errmes);
}

// which is the character '2' or '3', used both in the texts and to pick the field to set. A blank
// answer is stored as 'y'; the stored value is one of the letters report_ha_version tests.
void set_ha_version(char which, std::string& mes, std::string& errmes) {
    say(std::string("\\\\n Enter N if never write V") + which + " arrays, \\\\n enter A if always write V" + which +
        " arrays, or \\\\n enter Y (the default) if write V" + which + " arrays if needed.");
    char answer = ' ';
    ansck(answer, "nay ", errmes);
    const std::string stored(1, answer == ' ' ? 'y' : answer);
    (which == '2' ? base::zvbas1_variables.writehav2char : base::zvbas1_variables.writehav3char) = stored;
    set_mes(mes, std::string("Set WriteHAV") + which + "Char=" + stored);
}

// Changes nothing but mes. A stored value other than n, a or y leaves mes as it was.
void report_ha_version(char which, std::string& mes) {
    const std::string& c = which == '2' ? base::zvbas1_variables.writehav2char : base::zvbas1_variables.writehav3char;
    const std::string v = std::string("V") + which + " header arrays";
    if (c == "n") {
        set_mes(mes, "Never writing " + v);
    } else if (c == "a") {
        set_mes(mes, "Always writing " + v);
    } else if (c == "y") {
        set_mes(mes, "Only writing " + v + " if needed");
    }
}

void invalid_option(const basic_option_flags& f, std::string& mes, std::string& errmes) {
    // Batch or stored input cannot be corrected by typing again, so it is a fault there; an
    // interactive user just sees the message and goes on selecting.
    if (f.tbat || f.tsti != 'n') {
        say("\\\\n Invalid option");
        input_fault(errmes);
        return;
    }
    set_mes(mes, "Invalid option");
}

}  // namespace

// Asks for both kinds of deletion, at a good end and at a bad one. A match by the open unit or by
// the stored name is enough, so the file is still found when its unit gives no name.
bool is_file_to_delete_at_end(std::string_view name) {
    std::string errmes(base::llerrmes, ' ');
    for (const char* action : {"?o", "?e"}) {
        bool chosen = false;
        int unit = 0;
        std::string kept(base::llfnam, ' ');
        base::zvdfro(action, chosen, unit, kept, errmes);
        if (chosen && (same_file(std::string(base::trim_right(name)), full_name_of_unit(unit)) ||
                       same_file(std::string(base::trim_right(name)), std::string(base::trim_right(kept))))) {
            return true;
        }
    }
    return false;
}

// Returns quietly when the file was not chosen for deletion and otherwise ends the run. Callers
// use it before they commit to reading the file.
void refuse_input_to_delete(std::string_view name, std::string_view use, std::string& errmes) {
    if (!is_file_to_delete_at_end(name)) {
        return;
    }
    say("\\\\n %% The " + std::string(use) + " '" + std::string(base::trim_right(name)) +
        "' was chosen as a file to delete at the end of the run:\\\\n   a file that the run reads cannot be deleted.");
    stop("ZVPBOP", errmes, "E-Input file chosen as file to delete at the end", base::user_err_id);
}

void zvbop(std::string_view curopt, bool& isbop, std::string& errmes) {
    BRANTEL_CALLINFO("ZVBOP");
    (void)errmes;
    isbop = false;
    for (std::string_view code : basic_option_codes) {
        // A shorter entry is filled with blanks and so matches nothing: "ba" becomes "ba ", which
        // is not "bat".
        if (base::pad_to(curopt, 3) == code) {
            isbop = true;
            return;
        }
    }
}

// Carries out one selection ("+") or deselection ("-"). f holds the choices made so far and is
// updated in place, mes gets the line to show the user, and switches that belong to the whole run
// are set directly in base.
void zvpbop(std::string_view onoff, std::string_view curopt, basic_option_flags& f, std::string& mes,
            std::string_view prognv, std::string& errmes) {
    BRANTEL_CALLINFO("ZVPBOP");
    base::zvbas1_variables_module& rw = base::zvbas1_variables;
    const std::string code = base::pad_to(curopt, 3);
    // The sign comes from the calling code and not from the user, so any other value is a program
    // error.
    if (onoff != "+" && onoff != "-") {
        stop("ZVPBOP", errmes, "E-Unexpcted ONOFF", base::prog_err_id);
    }
    if (onoff == "+") {
        if (code == "bat") {
            set_mes(mes, "Running in batch");
            f.tbat = true;
        } else if (code == "bpr") {
            set_mes(mes, "Brief prompts");
            f.tbpr = true;
        } else if (code == "sti" || code == "asi") {
            select_sti(code == "asi", f, mes, errmes);
        } else if (code == "sif") {
            select_sif(f, mes, errmes);
        } else if (code == "log") {
            select_log(f, mes, prognv, errmes);
        } else if (code == "rpt") {
            select_rpt(f, mes, errmes);
        } else if (code == "klg") {
            set_mes(mes, "Keeping temporary log file");
            f.kptlog = true;
        } else if (code == "whs") {
            set_mes(mes, "Writing Header Arrays in sparse format");
            rw.writesparseha = true;
        } else if (code == "esh") {
            set_mes(mes, "Echoing sparse header reads and writes");
            rw.echosparseheaderreadswrites = true;
        } else if (code == "sh2" || code == "sh3") {
            // The third character, '2' or '3', tells the two versions apart, so one function
            // serves both codes.
            set_ha_version(code[2], mes, errmes);
        } else if (code == "rh2" || code == "rh3") {
            report_ha_version(code[2], mes);
        } else if (code == "dro" || code == "dre") {
            select_delete_file(code[2] == 'o' ? 'o' : 'e', mes, errmes);
        } else {
            invalid_option(f, mes, errmes);
        }
        return;
    }

    // Deselection.
    if (code == "bat") {
        set_mes(mes, "Not running in batch");
        f.tbat = false;
    } else if (code == "bpr") {
        set_mes(mes, "Full prompts");
        f.tbpr = false;
    } else if (code == "sti" || code == "asi") {
        // An input file in use cannot be dropped halfway, so this is a fault; with none in use the
        // request just gets a confirming message.
        if (f.tsti == 'n') {
            set_mes(mes, code == "sti" ? "Not taking inputs from a Stored-input file"
                                       : "Not adding to an incomplete Stored-input file");
        } else {
            say(code == "sti" ? "\\\\n Cannot turn off Stored-input file input."
                              : "\\\\n Cannot turn off adding to Stored-input file.");
            input_fault(errmes);
        }
    } else if (code == "sif") {
        set_mes(mes, "Not storing inputs on a file");
        if (f.tsif) {
            // The partly written file is removed, storing is switched off and the unit is given
            // back last, since both earlier calls still need its number.
            files::clseq(zvpbop_units.sifun, "delete", errmes);
            base::zvssif(false, zvpbop_units.sifun);
            files::zvunit("end", zvpbop_units.sifun, errmes);
        }
        f.tsif = false;
    } else if (code == "log") {
        // A log asked for on the command line stays for the whole run; f.tlog is left untouched.
        if (rw.logcml || rw.loncml) {
            set_mes(mes, "Cannot turn off since -LOG or -LON was on command line");
        } else {
            set_mes(mes, "Not sending output to a log file");
            if (f.tlog) {
                // Logging stops before the file is closed, so no output is sent to a closed unit.
                base::zvslog(false, zvpbop_units.logun, " ", errmes);
                files::clseq(zvpbop_units.logun, "delete", errmes);
                files::zvunit("end", zvpbop_units.logun, errmes);
            }
            f.tlog = false;
        }
    } else if (code == "rpt") {
        bool isrpt = false;
        int rptun = 0;
        // The unit was a local in select_rpt, so it is asked for again here.
        base::zvrpt(isrpt, rptun, errmes);
        if (isrpt) {
            files::clseq(rptun, "delete", errmes);
            base::zvsrpt(false, 0);
        }
        set_mes(mes, "Not writing a Report file");
        f.trpt = false;
    } else if (code == "klg") {
        set_mes(mes, "Not keeping temporary log file");
        f.kptlog = false;
    } else if (code == "whs") {
        set_mes(mes, "Not writing Header Arrays in sparse format");
        rw.writesparseha = false;
    } else if (code == "esh") {
        set_mes(mes, "Not echoing sparse header reads and writes");
        rw.echosparseheaderreadswrites = false;
    } else {
        // The codes dro, dre, sh2, sh3, rh2 and rh3 have no deselection and arrive here along with
        // unknown ones.
        invalid_option(f, mes, errmes);
    }
}

void zvdbop(std::string_view prname, std::string_view part, const basic_option_flags& f, std::string& errmes) {
    BRANTEL_CALLINFO("ZVDBOP");
    // Both results are three characters wide, so the columns line up whether or not an option is
    // marked.
    const auto mark = [](bool on) { return std::string(on ? "-->" : "   "); };
    if (part == "top") {
        say("\\\\n\\\\n " + std::string(60, '+'));
        say("\\\\n\\\\n" + std::string(19, ' ') + std::string(base::trim_right(prname)) + " OPTIONS");
        say("              ( --> indicates those in effect )");
        // The left text is padded to 27 characters so that the right column starts at one place: "
        // BAT Run in batch" has 17 and gets 10 blanks. STI and ASI share f.tsti, so at most one of
        // them is marked.
        say("\\\\n  " + mark(f.tbat) + base::pad_to(" BAT Run in batch", 27) + mark(f.tsti == 'u') +
            " STI Take inputs from a Stored-input file");
        say("  " + mark(f.tbpr) + base::pad_to(" BPR Brief prompts", 27) + mark(f.tsif) + " SIF Store inputs on a file");
        say("  " + mark(f.tlog) + base::pad_to(" LOG Output to log file", 27) + mark(f.tsti == 'a') +
            " ASI Add to incomplete Stored-input file");
    } else if (part == "bot") {
        say("\\\\n Select an option   :  <opt>      Deselect an option      : -<opt>");
        say(" Help for an option : ?<opt>      Help on all options     : ??");
        say(" Redisplay options  : /           Finish option selection : Carriage return\\\\n");
    } else {
        stop("ZVDBOP", errmes, "E-Unexpected PART", base::prog_err_id);
    }
}

// The usual finish, which also resets the debug switches; zvsbop2 lets a caller keep them.
void zvsbop(bool tbat, bool tbpr, std::string& errmes) {
    BRANTEL_CALLINFO("ZVSBOP");
    zvsbop2(tbat, tbpr, true, errmes);
}

void zvsbop2(bool tbat, bool tbpr, bool initialisedebg, std::string& errmes) {
    BRANTEL_CALLINFO("ZVSBOP2");
    // Recovery and full prompts are just switched off here. A false flag leaves the present mode
    // alone and does not turn it back on.
    if (tbat) {
        base::zvsrec(false);
    }
    if (tbpr) {
        base::zvsfpr(false);
    }
    if (initialisedebg) {
        base::kydebg.reset();
    }
    bool isrpt = false;
    int rptun = 0;
    base::zvrpt(isrpt, rptun, errmes);
    if (isrpt) {
        std::string release(70, ' ');
        relinf(release, errmes);
        // substr(17) needs a text of at least 17 characters, or it throws; the buffer handed to
        // relinf has 70.
        base::zv_to_out_1("f", rptun, base::str("Release = " + release.substr(17)));
    }
    char issti = 'n';
    int stiun = 0;
    base::zvsti(issti, stiun, errmes);
    // The name of the input file is reported for reading and for adding alike; 'n' skips it.
    if (issti == 'u' || issti == 'a') {
        files::zvfnrp(issti == 'u' ? "STI file" : "ASI file", stiun, errmes);
    }
}

// Runs the whole dialogue: options from the command line, then the menu, then zvsbop to put the
// flags into effect. f lives just for this call, so what must last is stored in the switches and
// units that zvpbop and the closing calls set.
void zvcbop(std::string_view prognv, bool docommandline, bool jstcml, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCBOP");
    const base::zvbas1_variables_module& rw = base::zvbas1_variables;
    basic_option_flags f;
    std::string mes(base::llerrmes, ' ');

    const auto handle = [&](std::string_view onoff, std::string_view code) {
        // mes is shared between calls, so an option that sets no message prints the previous one.
        zvpbop(onoff, code, f, mes, prognv, errmes);
        say(std::string(base::trim_right(mes)) + "\\\\n");
    };
    const auto show_menu = [&] {
        zvdbop("Zelvaro", "top", f, errmes);
        zvdbop("Zelvaro", "bot", f, errmes);
    };

    // Command-line mode: -log/-lon first, then -sti.
    bool menu = true;
    if (docommandline && (rw.sticml || rw.cmfcml || rw.logcml || rw.loncml)) {
        say("\\\\n (Processing command line options.)\\\\n");
        // Set before the options are handled, so a log or input file that cannot be opened counts
        // as a fault and not as a mere message.
        f.tbat = rw.sticml || rw.cmfcml;
        // The log comes first because select_sti looks at f.tlog to settle the destination and to
        // set the running log again.
        if (rw.logcml || rw.loncml) {
            handle("+", "log");
        }
        if (rw.sticml) {
            handle("+", "sti");
        }
        // jstcml suppresses the menu just in this branch; without any of the four command line
        // options the menu is shown regardless.
        menu = !jstcml;
    }

    // Menu mode: selections until an empty line.
    if (menu) {
        show_menu();
        for (;;) {
            say("Your selection >");
            std::string select(70, ' ');
            zvincs(select, errmes);
            // The option codes are compared in lower case, so "LOG" and "log" select the same
            // option.
            base::fhtrcs(select, "LOWER", errmes);
            if (base::trim_right(select).empty()) {
                break;
            }
            if (select[0] == '/') {
                show_menu();
            } else if (select[0] == '?') {
                std::string option(3, ' ');
                zvhop(select.substr(1), 3, option, errmes);
            } else if (select[0] == '-') {
                // Three characters after the sign are used: "-log file" gives "log". Without a
                // sign the first three count.
                handle("-", select.substr(1, 3));
            } else {
                handle("+", select.substr(0, 3));
            }
        }
    }

    // Finish.
    zvsbop(f.tbat, f.tbpr, errmes);
    // Left out just when the command line alone was to be handled and named no log.
    if (!jstcml || rw.logcml || rw.loncml) {
        base::zvtlg(f.tlogop, f.kptlog, errmes);
    }
}

// Turns a typed list of numbers into 0/1 flags: number j sets element j - 1. All elements are
// cleared first, so earlier choices do not survive.
void zvdbsl(std::span<int> debug, std::string& errmes) {
    BRANTEL_CALLINFO("ZVDBSL");
    constexpr int ddno = 500;
    const int mmdeb = static_cast<int>(debug.size());
    say("\\\\n Setting DEBUG options");
    // The list buffer below holds ddno numbers, so a larger table is refused before anything is
    // asked.
    if (mmdeb > ddno) {
        stop("ZVDBSL", errmes, "E-Must increase DDNO", base::prog_err_id);
    }
    for (int& entry : debug) {
        entry = 0;
    }
    say("\\\\n Enter the total number of DEBUG options:");
    int numdeb = 0;
    zvbet(0, std::min(mmdeb, ddno), numdeb, errmes);
    say("\\\\n Enter the list of DEBUG numbers:");
    std::vector<std::int32_t> numbers(ddno, 0);
    // With a count of zero no list is read.
    if (numdeb > 0) input::zvinia(numbers, 1, numdeb, 1, errmes);
    // Cut to the count entered; the unused zeros would otherwise be reported as invalid numbers.
    numbers.resize(static_cast<std::size_t>(numdeb));
    for (int j : numbers) {
        // With 30 elements, 3 sets element 2, while 0 or 40 is reported and skipped.
        if (j >= 1 && j <= mmdeb) {
            debug[static_cast<std::size_t>(j - 1)] = 1;
        } else {
            say(" DEBUG option number " + std::to_string(j) + " is invalid and has been ignored.");
            bool isrec = false;
            std::string local(base::llerrmes, ' ');
            base::zvrec(isrec, local);
            // In recovery mode the message is enough and the loop goes on; otherwise the bad
            // number is raised as an input error.
            if (!isrec) {
                base::error_stop("ZVDBSL", "E-Invalid DEBUG option number", base::inp_non_recov_err_id);
            }
        }
    }
}

}  // namespace startup
