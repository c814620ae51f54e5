// kycop and kydop: the run-options screen of the generated program.
#include <span>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/words.h"
#include "files/openers.h"
#include "files/prompting_openers.h"
#include "files/units.h"
#include "platform/run_lock.h"
#include "startup/basic_options.h"
#include "startup/dto_options.h"
#include "startup/help.h"
#include "startup/run_options.h"
#include "startup/terminal_input.h"

namespace startup {

namespace {

using base::say;

// The message goes into the caller's errmes before error_stop reports it, so both carry the same
// text. zvstop comes last because the function is declared [[noreturn]]: control must not come
// back to a caller, which is written as if the condition it tested had been met.
[[noreturn]] void stop(std::string& errmes, std::string_view message, int kind) {
    base::set_errmes(errmes, message);
    base::error_stop("KYCOP", message, kind);
    base::zvstop(std::string(message));
}

// The screen's working flags, discarded on return.
struct screen_flags {
    // The basic options sit in their own struct because zvpbop and zvdbop work on that part alone;
    // the four flags below belong to run options handled in kycop itself.
    basic_option_flags basic;
    bool tcr = false;   // some check-on-read option chosen
    bool tm28 = false;  // MA28
    bool tnwe = false;  // no warnings how well equations are solved
    bool tssi = false;  // several subintervals
};

// Both results are three characters wide, so marked and unmarked rows stay aligned.
std::string marker(bool on) { return on ? "-->" : "   "; }

// One menu row: two blanks, the left marker and 26-character field, a blank,
// the right marker and field; trailing blanks cut.
std::string row(bool lon, std::string_view left, bool ron, std::string_view right) {
    // Two blanks, a marker of three, 26 characters of left field and one blank make 32, so the
    // right marker starts in column 33 and the right text in column 36.
    return std::string(base::trim_right("  " + marker(lon) + base::pad_to(left, 26) + " " + marker(ron) +
                                        std::string(right)));
}

// With a three-letter code the width is 1 + 3 + 1 + 21 = 26, the width that row and the plain
// lambda in kydop pad the left side to. A change to one of these widths has to be made in the
// others too.
std::string field(std::string_view code, std::string_view text) {
    std::string out(1, ' ');
    out.append(code).append(1, ' ').append(base::pad_to(text, 21));
    return out;
}

// Draws the screen afresh from the current values and keeps nothing between calls, so kycop can
// call it at the start, on "/" and after the dto screen. The zvdbop calls with "top" and "bot"
// enclose the rows of the run options.
void kydop(std::string_view caller, const run_options& ro, const screen_flags& s, std::string& errmes) {
    BRANTEL_CALLINFO("KYDOP");
    zvdbop(caller == "jw" ? "KALVID" : "MYRAX-GENERATED PROGRAM", "top", s.basic, errmes);
    const std::string none(26, ' ');
    say(row(false, none, ro.iscmdf, " CMF Take inputs from a Command file"));
    // ceaa has three values: blank until a choice is made, then 'y' or 'n'. Blank and 'n' both
    // leave the row unmarked.
    say(row(ro.ceaa == 'y', field("EAA", "Echo all activity"), ro.svslx, "   SVX Select variables on XAC file (later)"));
    say(row(ro.rcpu, field("CPU", "Report CPU times"), ro.reqf != 0, "   RQF Required figures agreement (extrap)"));
    // The marker shows that the code is selected, not that its variable is true. NRP and NIR
    // switch something off, so their variables are negated; rupiv and itref start true, and both
    // rows therefore start unmarked.
    say(row(!ro.rupiv, field("NRP", "Don't reuse pivots"), !ro.itref, " NIR Don't do solution iterative refinement"));
    // Negated as well, but kzc1 starts false, so this row already carries its marker when the menu
    // is first drawn.
    say(row(false, none, !ro.kzc1, " IZ1 Ignore zero coefficients in step 1"));
    say(row(false, none, ro.kzc2, " KZ2 Keep zero coefficients in steps 2,3 etc"));
    say(row(ro.tneq, field("NEQ", "Do no equations"), s.tnwe, " NWE Don't warn how well equations solved"));
    say(row(ro.tnds, field("NDS", "Do no displays"), s.tssi, " SSI Several subintervals; extrap after each"));
    say(row(ro.tnwr, field("NWR", "Do no writes"), s.tm28, " M28 Use MA28 routines (rather than MA48)"));
    say(row(ro.tnas, field("NAS", "Do no assertions"), ro.suvfi, " SUI Save updated formula(initial) data"));
    // For rows whose right half is a heading or an entry without a marker. The right text starts
    // in column 33, where row would put the marker, so the literals bring their own leading
    // blanks.
    const auto plain = [&](bool lon, std::string_view left, std::string_view right) {
        say(std::string(base::trim_right("  " + marker(lon) + base::pad_to(left, 26) + " " + std::string(right))));
    };
    plain(ro.tnud, field("NUD", "Do no final updates"), "           Extra Options Screen");
    plain(ro.tnsm, field("NSM", "Don't do simulation"), "           --------------------");
    plain(ro.usenwt, field("NWT", "Use Newton's method"), "   DTO Display, Terminal/Text write Options");
    BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
    say(std::string(base::trim_right("  " + marker(s.tcr) + " CR  Check-on-read options ")));
    BRANTEL_GCC_IGNORE_END
    zvdbop("", "bot", s.basic, errmes);
}

// Prints text and changes no option; reached by typing "cr" or "?cr".
void check_on_read_information() {
    say("\\\\n There are several options related to how check-on-read\\\\n  discrepancies are treated.");
    say("\\\\n You can select these options directly from the main\\\\n  options menu (even though they are not shown "
        "on it).");
    say("\\\\n   Option      Meaning\\\\n    CRN       No check-on-read (ie, turned off)");
    say("    CRW       Check-on-read discrepancies generate warnings\\\\n    CRF       Check-on-read discrepancies "
        "are fatal\\\\n");
}

// Refuses a second run of a Command file while the first is running: both
// would write, and at their end delete, the same files. Nothing of this run
// has been written yet. Where the system gives no lock, the run goes on.
void hold_command_file(const std::string& cmdfil, std::string& errmes) {
    int error = 0;
    // Trailing blanks are cut so that a padded and an unpadded form of one file name ask for the
    // same lock.
    const std::string name(base::trim_right(cmdfil));
    if (platform::hold_run_lock(name, error) != platform::run_lock_result::held_elsewhere) return;
    say("\\\\n %% Another run of this program is running on the Command file\\\\n    \"" + name +
        "\",\\\\n    and this run would write the same files.\\\\n    Please wait until that run has ended, or "
        "take a copy of the Command file\\\\n    under another name.");
    stop(errmes, "E-Command file in use by another run", base::user_err_id);
}

// CMF selected: opens the Command file. Returns true when it was opened.
bool take_command_file(run_options& ro, screen_flags& s, std::string& mes, std::string& errmes) {
    // cmdfil is shared run state: it is read here when cmfcml is set and written here when the
    // user names the file.
    base::zvbas1_variables_module& rw = base::zvbas1_variables;
    basic_option_flags& b = s.basic;
    bool asked = false;
    char outch = 'b';
    int logun = 0;
    // The question makes sense only when a log was selected and somebody can answer it. logun is
    // fetched here and kept for the zvslog call at the end.
    if (b.tlog && b.tsti == 'n' && !b.tbat && !b.tsif && !rw.cmfcml) {
        char logch = ' ';
        base::zvlog(logch, logun, errmes);
        say(" Do you want output to go both to the terminal and the log file   [B]  or just to the log file  [L]?  "
            "([B] is the default)");
        char answer = ' ';
        ansck(answer, "bl ", errmes);
        // An answer other than 'l', a blank included, means both terminal and log.
        outch = answer == 'l' ? 'l' : 'b';
        asked = true;
    }
    if (!rw.cmfcml) {
        say("\\\\n Command file to use");
    }
    std::string desc = "CMDFUN";
    // Puts the unit number into cmdfun. From here on a failure has to give the unit back, as the
    // branch for !opened does.
    files::zvuni2("new", ro.cmdfun, desc, errmes);
    // The false and true calls of zvseci enclose both ways of opening. True is put back before
    // opened is tested, so the stop, the retry and the normal path all continue with it.
    base::zvseci(false);
    bool opened = false;
    if (rw.cmfcml) {
        files::opflpn(ro.cmdfun, rw.cmdfil, "old", "formatted", opened, errmes);
    } else {
        std::string name;
        files::opfile(ro.cmdfun, "old", "formatted", name, opened, errmes);
        // cmdfil is replaced only after a successful open, so a failed attempt leaves the earlier
        // name in place.
        if (opened) {
            rw.cmdfil = std::string(base::trim_right(name));
        }
    }
    base::zvseci(true);
    if (!opened) {
        int unit = ro.cmdfun;
        files::zvunit("end", unit, errmes);
        // Zero is the start value of cmdfun, so after a failed open the options look as they did
        // before cmf was typed.
        ro.cmdfun = 0;
        // With cmfcml set nobody was asked for a name, so asking again cannot help and the run
        // stops. Otherwise false goes back to kycop, which shows mes and prompts again.
        if (rw.cmfcml) {
            stop(errmes, "E-Unable to open Command file", base::user_err_id);
        }
        mes = base::pad_to("Unable to open command file", base::llerrmes);
        return false;
    }
    // The lock and the check on the name come before the file is registered and iscmdf is set, so
    // a refused file never counts as the run's Command file.
    hold_command_file(rw.cmdfil, errmes);
    refuse_input_to_delete(rw.cmdfil, "Command file", errmes);
    files::register_input_file(rw.cmdfil, "the Command file");
    ro.iscmdf = true;
    say(" (Taking inputs from a command file.)");
    base::zvscmf(true);
    // From here the run counts as batch; kycop hands this flag to zvsbop2 when it finishes.
    b.tbat = true;
    base::zvsrec(false);
    // Done only if the question above was put, since otherwise logun is still 0 and outch only a
    // default.
    if (asked) {
        base::zvslog(true, logun, std::string(1, outch), errmes);
    }
    return true;
}

}  // namespace

// Fills ro in three stages: start values, a loop in which typed codes change ro and the working
// flags, and a final copy of those flags into ro. The loop ends on a blank line, on an opened
// Command file, or after an invalid code in input that is not interactive.
void kycop(std::string_view caller, std::string_view prognv, run_options& ro, std::string& errmes) {
    BRANTEL_CALLINFO("KYCOP");
    const base::zvbas1_variables_module& rw = base::zvbas1_variables;

    // Start values.
    if (caller != "ky" && caller != "jw") {
        stop(errmes, "E-Unexpected CALLER", base::prog_err_id);
    }
    // These assignments discard what ro held before. Other fields, such as wrnens, use48 and wtmo,
    // get their values only in the closing block, so each way out of the loop has to pass through
    // it.
    ro.reqf = 0;
    ro.kzc1 = ro.kzc2 = ro.iscmdf = ro.svslx = false;
    ro.tneq = ro.tnwr = ro.tnds = ro.tnud = ro.tnsm = ro.tnas = false;
    ro.kptlog = ro.usenwt = ro.suvfi = false;
    ro.cmdfun = 0;
    ro.rcpu = ro.rupiv = ro.itref = ro.ascpv = ro.tlogop = true;
    ro.scpvoc = false;
    ro.ceaa = ' ';
    screen_flags s;
    {
        // zvbnf1 gets a message string of its own, so what it writes there does not reach the
        // caller's errmes.
        std::string local(base::llerrmes, ' ');
        base::zvbnf1("page width", ro.dsppw, local);
        base::zvbnf1("page length", ro.dsppl, local);
    }
    ro.dspdec = 6;
    ro.nsint = 1;
    // Four letters, one for each check-on-read position that check_on_read in kyopcf.cpp takes
    // apart. Deselecting crn, crw or crf puts the same "wynn" back, so the two places must agree.
    ro.chstel = "wynn";
    dto_flags dto;  // the display, terminal and text options
    // Copies of the page sizes as they were before any choice; kycxo1 gets them next to the
    // current values.
    const int xdsppw = ro.dsppw;
    const int xdsppl = ro.dsppl;
    if (rw.sticml) {
        s.basic.tsti = 'u';
    }
    if (rw.logcml || rw.loncml) {
        s.basic.tlog = true;
        ro.tlogop = false;
    }
    // zvpbop changes the copies in s.basic, not ro, and the closing block copies them back.
    // Without this step the start values would be lost there.
    s.basic.tlogop = ro.tlogop;
    s.basic.kptlog = ro.kptlog;

    // The menu.
    kydop(caller, ro, s, errmes);

    // The input loop.
    std::string mes(base::llerrmes, ' ');
    for (;;) {
        std::string select(70, ' ');
        // With cmfcml set the loop makes the selection itself. take_command_file then either
        // succeeds, which ends the loop, or stops the run, so no input is read here.
        if (rw.cmfcml) {
            select = base::pad_to("cmf", 70);
            s.basic.tbat = true;
            base::zvsrec(false);
        } else {
            say("Your selection >");
            zvincs(select, errmes);
            // The codes below are compared in lower case, so "CPU" and "cpu" select the same
            // option.
            base::fhtrcs(select, "LOWER", errmes);
        }
        // Must come before the test for '?', which would send the text to kyhop. Only three
        // characters are compared, so "?crn" also becomes "cr".
        if (select.compare(0, 3, "?cr") == 0) {
            select = base::pad_to("cr", 70);
        }
        if (base::trim_right(select).empty()) {
            break;
        }
        if (select[0] == '/') {
            kydop(caller, ro, s, errmes);
            continue;
        }
        if (select[0] == '?') {
            std::string option(3, ' ');
            kyhop(select.substr(1), 3, option, errmes);
            continue;
        }
        const bool deselect = select[0] == '-';
        // Three characters count: "-cpu" gives "cpu" with deselect set, and "cr" gives "cr " with
        // a blank, which is why that code is compared with its blank below.
        const std::string curopt = deselect ? select.substr(1, 3) : select.substr(0, 3);
        mes.assign(base::llerrmes, ' ');
        bool show_mes = true;

        // Dispatch: basic options first, then the run options.
        bool isbop = false;
        zvbop(curopt, isbop, errmes);
        if (isbop) {
            zvpbop(deselect ? "-" : "+", curopt, s.basic, mes, prognv, errmes);
        } else if (curopt == "cmf") {
            if (deselect) {
                mes = base::pad_to("Not taking inputs from a Command file", base::llerrmes);
            } else if (take_command_file(ro, s, mes, errmes)) {
                break;
            }
        } else {
            // selected_value is what the variable gets when the code is selected; deselecting
            // gives the opposite. "nir" passes false, so "nir" sets itref to false and "-nir" sets
            // it to true.
            const auto set = [&](bool& var, bool selected_value, std::string_view on, std::string_view off) {
                var = deselect ? !selected_value : selected_value;
                mes = base::pad_to(deselect ? off : on, base::llerrmes);
            };
            if (curopt == "eaa") {
                ro.ceaa = deselect ? 'n' : 'y';
                mes = base::pad_to(deselect ? "Not echoing all activity" : "Echoing all activity", base::llerrmes);
            } else if (curopt == "iz1") {
                set(ro.kzc1, false, "Ignoring zero coefficients in step 1", "Not ignoring zero coefficients in step 1");
            } else if (curopt == "kz2") {
                set(ro.kzc2, true, "Keeping zero coefficients in steps 2,3 etc",
                    "Not keeping zero coefficients in steps 2,3 etc");
            } else if (curopt == "cpu") {
                set(ro.rcpu, true, "Reporting CPU times", "Not reporting CPU times");
            } else if (curopt == "svx") {
                set(ro.svslx, true, "Selecting variables on SLX file (later)", "Not selecting variables on SLX file");
            } else if (curopt == "neq") {
                set(ro.tneq, true, "Not doing equations", "Doing equations");
            } else if (curopt == "nds") {
                set(ro.tnds, true, "Not doing displays", "Doing displays");
            } else if (curopt == "nwr") {
                set(ro.tnwr, true, "Not doing writes", "Doing writes");
            } else if (curopt == "nud") {
                set(ro.tnud, true, "Not doing updates", "Doing updates");
            } else if (curopt == "nsm") {
                set(ro.tnsm, true, "Not doing simulation", "Doing simulation");
            } else if (curopt == "rqf") {
                if (deselect) {
                    ro.reqf = 0;
                    mes = base::pad_to("Not changing default figures of accuracy", base::llerrmes);
                } else {
                    say("\\\\n Input number of figures required");
                    int value = 0;
                    zvinnt(value, errmes);
                    // A negative number counts as no requirement: -3 is stored as 0, the same
                    // value as deselecting.
                    ro.reqf = value < 0 ? 0 : value;
                    mes = base::pad_to("Default figures of accuracy changed", base::llerrmes);
                }
            } else if (curopt == "nir") {
                set(ro.itref, false, "Not doing iterative refinement", "Doing iterative refinement");
            } else if (curopt == "nrp") {
                set(ro.rupiv, false, "Not reusing pivots", "Reusing pivots");
            } else if (curopt == "nwe") {
                set(s.tnwe, true, "Warnings will not be given re how well equations are solved",
                    "Warnings will be given re how well equations are solved");
            } else if (curopt == "ssi") {
                // nsint carries the result out of this function; tssi only drives the marker in
                // the menu, so both must change together.
                if (deselect) {
                    s.tssi = false;
                    ro.nsint = 1;
                    mes = base::pad_to("Only one subinterval", base::llerrmes);
                } else {
                    say("\\\\n How many subintervals?");
                    zvinim(ro.nsint, 2, errmes);
                    s.tssi = true;
                    mes = base::pad_to("More than one subinterval", base::llerrmes);
                }
            } else if (curopt == "nax") {
                // deselect is not looked at here, so "-nax" stops the run too; the same holds for
                // nsc and nse below.
                stop(errmes, "E-Option NAX no longer supported", base::user_err_id);
            } else if (curopt == "nsc" || curopt == "nse") {
                say("\\\\n %% The options NSC and NSE are no longer available.\\\\n See section 14.4 of the Release 8 "
                    "version of ZUD-3.");
                stop(errmes, "E-Options NSC/NSE no longer available", base::user_err_id);
            } else if (curopt == "m28") {
                set(s.tm28, true, "Will use MA28 routines to solve equations", "Will use MA48 routines to solve equations");
            } else if (curopt == "nwt") {
                set(ro.usenwt, true, "Will use Newton's method to solve equations",
                    "Will not use Newton's method to solve equations");
            } else if (curopt == "nas") {
                set(ro.tnas, true, "Not checking assertions", "Will check assertions");
            } else if (curopt == "sui") {
                set(ro.suvfi, true, "Saving updated values of data initialised via formula(initial)s",
                    "Not saving updated values of data initialised via formula(initial)s");
            } else if (!deselect && curopt == "cr ") {
                check_on_read_information();
                show_mes = false;
            } else if (curopt == "crn" || curopt == "crw" || curopt == "crf") {
                if (deselect) {
                    ro.chstel = "wynn";
                    s.tcr = false;
                    mes = base::pad_to("Check-on-read reverts to the default checks", base::llerrmes);
                } else {
                    // The first three letters change together and the fourth stays 'n'. tcr serves
                    // the menu marker, while chstel is what leaves the function.
                    ro.chstel = curopt == "crn" ? "nnnn" : curopt == "crw" ? "wwwn" : "yyyn";
                    s.tcr = true;
                    mes = base::pad_to(curopt == "crn"   ? "Check-on-read turned off"
                                       : curopt == "crw" ? "Check-on-read discrepancies generate warnings"
                                                         : "Check-on-read discrepancies are fatal",
                                       base::llerrmes);
                }
            } else if (!deselect && curopt == "deb") {
                zvdbsl(std::span<int>(base::kydebg.DEBG), errmes);
                mes = base::pad_to("Debug options selected", base::llerrmes);
            } else if (curopt == "dto") {
                // The literal 6 equals the start value given to dspdec above; change them
                // together. The menu is drawn again afterwards, and that replaces the usual
                // one-line message.
                kycxo1(s.basic.tbat, s.basic.tsti, dto, ro.dsppl, xdsppl, ro.dsppw, xdsppw, ro.dspdec, 6, errmes);
                kydop(caller, ro, s, errmes);
                show_mes = false;
            } else {
                say("\\\\n Invalid option code");
                // Somebody at a terminal can type another code; in batch or with other input the
                // error is reported instead.
                if (!s.basic.tbat && s.basic.tsti == 'n') {
                    continue;
                }
                base::error_stop("KYCOP", errmes, base::inp_non_recov_err_id);
                break;
            }
        }
        if (show_mes) {
            say(base::trim_right(mes));
        }
    }

    // Finish: the working flags become the run's variables.
    zvsbop2(s.basic.tbat, s.basic.tbpr, false, errmes);
    ro.tlogop = s.basic.tlogop;
    ro.kptlog = s.basic.kptlog;
    // One choice on the dto screen governs both displays and writes.
    ro.dsalls = ro.wtalls = dto.tdws;
    ro.wtmo = dto.ttwc ? "col" : "row";
    // Several flags are named for the "don't" form of an option while ro holds the positive form,
    // hence the negations here and for dspanp, d1drow and use48.
    ro.wrnens = !s.tnwe;
    ro.svef = false;
    ro.dspanp = !dto.tdpn;
    ro.dspoim = dto.tdoi;
    ro.d1drow = !dto.td1c;
    ro.neltx = dto.tnel;
    ro.use48 = !s.tm28;
}

}  // namespace startup
