// kyopcf: the run options given as statements of the Command file.
#include <vector>

#include "base/callinfo.h"
#include "base/cell_blocks.h"
#include "base/clock.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/tlog.h"
#include "base/words.h"
#include "files/file_names.h"
#include "files/openers.h"
#include "files/units.h"
#include "input/command_file.h"
#include "input/statement_queries.h"
#include "startup/command_file_options.h"
#include "startup/identity.h"

namespace startup {

namespace {

using base::say;

// Works like its namesake in kycop.cpp but reports as KYOPCF. Because it does not return, code
// after a failed range check can use the value as valid.
[[noreturn]] void stop(std::string& errmes, std::string_view message, int kind) {
    base::set_errmes(errmes, message);
    base::error_stop("KYOPCF", message, kind);
    base::zvstop(std::string(message));
}

// Stops after the explanation already printed (kind 17000, the message the
// caller's, unchanged).
void stop_explained(std::string& errmes) {
    // A blank errmes would give a report without a reason, so a general text stands in for it.
    // This function is not declared [[noreturn]], and several callers therefore follow it with a
    // return.
    base::error_stop("KYOPCF", base::trim_right(errmes).empty() ? "E-Unexpected input in Command file" : errmes,
                     base::inp_non_recov_err_id);
}

// Gives reals in echo lines one common form, that of str_from_re.
std::string real_text(float value) { return std::string(base::str_from_re(value).chars()); }

// The queries of the statement store, on the run's store.
struct queries {
    // A reference to the caller's string, so messages from the store arrive there directly. A
    // queries object must not outlive that string.
    std::string& errmes;

    // var goes in with its current value, and the two texts are the echoes for yes and no. Callers
    // therefore set a default before they ask.
    void yn(std::string_view key, bool& var, std::string_view yes, std::string_view no) {
        input::cmpyn(key, var, yes, no, input::zvcm, errmes);
    }
    // The variable means the opposite of the statement.
    void yn_inverted(std::string_view key, bool& var, std::string_view yes, std::string_view no) {
        // The value is turned round before and after the query, so an answer that leaves work
        // alone gives var back unchanged. Example: itref is true, so work starts false; "nir =
        // yes" makes it true, and itref becomes false.
        bool work = !var;
        input::cmpyn(key, work, yes, no, input::zvcm, errmes);
        var = !work;
    }
    bool letter(std::string_view key, int word, std::string_view opts, char& value) {
        // The result tells whether value means anything. kyopcf reuses one letter variable for
        // many queries, so it must be read only after a true result.
        bool found = false;
        input::cmpsoc(key, word, opts, found, value, input::zvcm, errmes);
        return found;
    }
    // wrdno counts the words of the whole statement with "=" as one of them: in "log file = a.log"
    // the name is word 4, in "cpu = yes" the answer is word 3. A longer key needs a larger number.
    bool word(std::string_view key, int wrdno, std::string& cval) {
        bool found = false;
        int ival = 0;
        float rval = 0.0f;
        // The buffer is given its full length in blanks before the query and trimmed after it, so
        // callers see a name without padding, or an empty string.
        cval.assign(base::llfnam, ' ');
        input::cmpsc(key, "c", wrdno, found, cval, ival, rval, input::zvcm, errmes);
        cval = std::string(base::trim_right(cval));
        return found;
    }
    bool integer(std::string_view key, int wrdno, int& value) {
        bool found = false;
        std::string cval(base::llfnam, ' ');
        float rval = 0.0f;
        int ival = 0;
        input::cmpsc(key, "i", wrdno, found, cval, ival, rval, input::zvcm, errmes);
        // value changes only when the statement was found, so the caller's default survives a
        // missing one. lu_statements relies on this for its search settings.
        if (found) {
            value = ival;
        }
        return found;
    }
    bool real(std::string_view key, int wrdno, float& value) {
        bool found = false;
        std::string cval(base::llfnam, ' ');
        float rval = 0.0f;
        int ival = 0;
        input::cmpsc(key, "r", wrdno, found, cval, ival, rval, input::zvcm, errmes);
        // The same rule as for integer: without a statement the caller's number stays.
        if (found) {
            value = rval;
        }
        return found;
    }
    bool present(std::string_view key) {
        int number = 0;
        // A statement number above zero means there is one; the number itself is not passed on.
        input::cmgnck(key, number, input::zvcm, errmes);
        return number > 0;
    }
};

void log_file_statements(queries& q, std::string_view prognv, run_options& ro, const command_file_options& co,
                         std::string& errmes) {
    std::string both_name;
    std::string only_name;
    // Both queries are made before either answer is used, so that two statements which contradict
    // each other are noticed.
    const bool both = q.word("log file", 4, both_name);
    const bool only = q.word("log only", 4, only_name);
    if (both && only) {
        say("\\\\n \"LOG FILE =\" and \"LOG ONLY =\" cannot both occur.");
        stop_explained(errmes);
        return;
    }
    // A servant logs to its own LOG file in its work directory only, whatever
    // the statements say: its master shows that file where it appends it to
    // its own output, so the servant's lines never mix with the master's.
    const bool servant = co.isslave;
    if (!both && !only && !servant) {
        return;
    }
    // 'b' sends output to terminal and log, 'l' to the log alone. A servant gets 'l' even if the
    // file says "log file".
    const char mode = (both && !servant) ? 'b' : 'l';
    std::string name = servant ? co.thisslavelogfile : both ? both_name : only_name;

    char logch = 'n';
    int logun = 0;
    // Asks for the present state of the log. A false tlogop together with a logch other than 'n'
    // means a log is already in use, and a second one is refused.
    base::zvlog(logch, logun, errmes);
    if (!ro.tlogop && logch != 'n') {
        say("\\\\n %% LOG file command invalid since a log file is already open..");
        stop(errmes, "E-Log command invalid", base::user_err_id);
    }
    std::string desc = "LOGU";
    int unit = 0;
    files::zvuni2("new", unit, desc, errmes);
    say(mode == 'b' ? "\\\\n (Writing output to log file, and also to the terminal.)"
                    : "\\\\n (Writing output to log file only.)");
    bool cmrtok = false;
    std::string cmroot(base::llfnam, ' ');
    int lcmroot = 0;
    files::kycmrt(cmrtok, cmroot, lcmroot, errmes);
    const std::string root(base::trim_right(cmroot));
    // The root of the Command file name is put into the log name before the test for "yes". A
    // servant's name is used exactly as given.
    if (!servant) input::zvreps("cmf", true, root, name, errmes);
    name = std::string(base::trim_right(name));
    // "yes" asks for a name made from the Command file's: root "run1" gives "run1.log", cut to
    // llfnam characters. It needs a usable root, so it is refused when cmrtok is false.
    if (!servant && base::fold_lower(name) == "yes") {
        if (!cmrtok) {
            say(mode == 'b' ? "\\\\n %% \"log file = yes ;\" statement not allowed\\\\n    because Command file name does "
                              "not end with \".CMF\"."
                            : "\\\\n %% \"log only = yes ;\" statement not allowed\\\\n    because Command file name does "
                              "not end with \".CMF\".");
            stop(errmes, "E-\"Log=yes\" problem", base::user_err_id);
        }
        name = (root + ".log").substr(0, base::llfnam);
    }
    bool opened = false;
    files::opflpn(unit, name, "nwk", "formatted", opened, errmes);
    if (!opened) {
        stop(errmes, "E-Unable to open log file", base::user_err_id);
    }
    // Recorded only after the open has succeeded, so the shared state never names a log this
    // function could not open.
    base::zvbas1_variables.logfil = name;
    // Either way zvslog switches output to the new unit. With tlogop true zvplog is called for the
    // unit first; otherwise the heading with time, program and release is written here, to the
    // file only.
    if (ro.tlogop) {
        base::zvplog(unit, errmes);
        base::zvslog(true, unit, std::string(1, mode), errmes);
    } else {
        base::zvslog(true, unit, std::string(1, mode), errmes);
        std::string when(40, ' ');
        base::zvtdc(when, errmes);
        std::string release(70, ' ');
        relinf(release, errmes);
        base::zv_to_out_1("f", unit,
                          base::str("\\\\n This Zelvaro log file was created " + std::string(base::trim_right(when)) +
                                    " by the program\\\\n  " + std::string(base::trim_right(prognv)) + "\\\\n " +
                                    "which accesses some of the routines in the Zelvaro software release\\\\n  " +
                                    std::string(base::trim_right(release)) + "\\\\n"));
    }
    // Marks that a log is in place, so the check above would refuse another one.
    ro.tlogop = false;
}

void cpu_statement(queries& q, command_file_options& co, run_options& ro, std::string& errmes) {
    std::string value;
    if (!q.word("cpu", 3, value)) {
        return;
    }
    // Only the first 32 characters are compared, while the error message below quotes the whole
    // word.
    std::string word = base::fold_lower(value.substr(0, 32));
    bool said_no = false;
    if (word == "yes" || word == "ye" || word == "y") {
        ro.rcpu = true;
    } else if (word == "no" || word == "n") {
        ro.rcpu = false;
        // Remembered for the echo, which is printed after the chain so that "yes" and "each" share
        // one line.
        said_no = true;
    } else if (!word.empty() && word[0] == 'e') {
        ro.rcpu = true;
        co.rcpueachact = true;
    } else {
        stop(errmes, "E-Unexpected word \"" + std::string(base::trim_right(value)) + "\" after \"CPU =\" in Command file",
             base::user_err_id);
    }
    if (said_no) {
        say(" [Not reporting CPU times]");
    } else {
        say(" [Reporting CPU times]");
    }
    // Tests the flag rather than the word just read, so a value set before this call is echoed as
    // well.
    if (co.rcpueachact) {
        say(" [Reporting CPU times for each action]");
    }
}

void display_numbers(queries& q, run_options& ro, std::string& errmes) {
    int value = 0;
    std::string rqf_word;
    // Read as a word and converted here, not through q.integer, so that the message can quote what
    // was typed.
    if (q.word("rqf", 3, rqf_word)) {
        // As on the options screen, a negative number of figures means none.
        bool isint = false;
        std::int32_t typed = 0;
        // The conversion writes its message to a local string; the explanation comes from the
        // lines below.
        std::string local(base::llerrmes, ' ');
        base::zvctai(rqf_word, isint, typed, local);
        if (!isint) {
            say("\\\\n %% Expected an integer after \"RQF =\" in the Command file, not \"" + rqf_word + "\".");
            stop(errmes, "E-Expected integer in Command file statement", base::user_err_id);
        }
        // "RQF = -2" is stored as 0, and the echo then reports 0 figures.
        ro.reqf = typed < 0 ? 0 : typed;
        say("\\\\n (Requiring " + std::to_string(ro.reqf) + " figures accuracy.)");
    }
    if (q.integer("display width", 4, value)) {
        // Both ends belong to the range: 70 and 200 are accepted, 69 and 201 are not.
        if (value < 70 || value > 200) {
            say("\\\\n %% Display width must be between 70 and 200.");
            stop_explained(errmes);
        }
        ro.dsppw = value;
        say("\\\\n (Display file width set to " + std::to_string(value) + ".)");
    }
    if (q.integer("display length", 4, value)) {
        // There is a lower bound only; 20 itself is accepted.
        if (value < 20) {
            say("\\\\n %% Display length must be at least 20.");
            stop_explained(errmes);
        }
        ro.dsppl = value;
        say("\\\\n (Display file length set to " + std::to_string(value) + ".)");
    }
    if (q.integer("display decimals", 4, value)) {
        // 0 and 10 are both accepted; 0 asks for no figures after the point.
        if (value < 0 || value > 10) {
            say("\\\\n %% Display decimals must be between 0 and 10.");
            stop_explained(errmes);
        }
        ro.dspdec = value;
        say("\\\\n (" + std::to_string(value) + " figures after decimal place in display files.)");
    }
}

void newton_reports(queries& q, command_file_options& co) {
    float threshold = 0.0f;
    // A threshold also turns on the report at the start. This query comes before the one for
    // "report newton errors", so an "n" there clears that flag again.
    if (q.real("report newton min_error", 5, threshold)) {
        co.nwtres = threshold;
        co.rnwterrinit = true;
        say("(Will only report equations where Newton residual exceeds " + real_text(threshold) + ".)");
    }
    char letter = ' ';
    if (!q.letter("report newton errors", 5, "ifsan", letter)) {
        return;
    }
    // The stages build on each other: 'f' adds the report at the end to the one at the start, 's'
    // adds the one after each subinterval, and 'a' sets the fourth flag too. 'i' sets its own flag
    // and leaves the others as they were.
    switch (letter) {
        case 'i':
            co.rnwterrinit = true;
            say("(Report Newton errors at the start)");
            break;
        case 'f':
            co.rnwterrend = co.rnwterrinit = true;
            say("(Report Newton errors after the simulation)");
            break;
        case 's':
            co.rnwterrsubint = co.rnwterrinit = co.rnwterrend = true;
            say("(Report Newton errors after each subinterval)");
            break;
        case 'a':
            co.rnwterrinit = co.rnwterrsubint = co.rnwterrend = co.rnwtrnwterrall = true;
            say("(Report Newton errors at all stages)");
            break;
        // Reached by 'n'. All four flags are cleared, including one set earlier by "nwt" or by the
        // threshold above.
        default:
            co.rnwterrinit = co.rnwterrsubint = co.rnwterrend = co.rnwtrnwterrall = false;
            say("(Do not report Newton errors)");
            break;
    }
}

void information_files(queries& q, command_file_options& co, std::string& errmes) {
    bool cmrtok = false;
    std::string cmroot(base::llfnam, ' ');
    int lcmroot = 0;
    files::kycmrt(cmrtok, cmroot, lcmroot, errmes);
    const std::string root(base::trim_right(cmroot));
    // Flag and name are reset before the query, so a missing statement leaves false and an empty
    // name whatever co held before. A name that is found goes through the same root replacement as
    // the log name.
    const auto one = [&](std::string_view key, int word, bool& flag, std::string& name) {
        flag = false;
        name.clear();
        std::string value;
        if (q.word(key, word, value)) {
            input::zvreps("cmf", true, root, value, errmes);
            flag = true;
            name = std::string(base::trim_right(value));
        }
    };
    // The number is the position of the file name, counted with "=": three words and "=" put it at
    // 5, "svi file =" at 4, and the four-word key at 6.
    one("closure information file", 5, co.wrcli, co.clifil);
    one("svi file", 4, co.wrsvi, co.svifil);
    one("condensation information file", 5, co.wrcdi, co.cdifil);
    one("submatrix nonzeros information file", 6, co.wrsmz, co.smzfil);
}

void check_on_read(queries& q, run_options& ro, std::string& errmes) {
    std::string& ch = ro.chstel;
    // Makes sure that positions 0 to 3 exist before they are written below. They hold sets,
    // elements, coefficients and exact, in this order.
    ch = base::pad_to(ch, 4);
    char letter = ' ';
    if (q.letter("check-on-read exact", 4, "ywn", letter)) {
        // The query accepts "w" so that this statement can be refused with its own message.
        if (letter == 'w') {
            say("\\\\n %% The statement \"check-on-read exact = warn ;\" is not allowed.");
            stop(errmes, "E-Unexpected check-on-read statement", base::user_err_id);
        }
        ch[3] = letter;
    }
    if (q.letter("check-on-read all", 4, "ywn", letter)) {
        // "all" covers the first three positions; the exact position keeps what it got above.
        ch[0] = ch[1] = ch[2] = letter;
        // A single statement for sets, elements or coefficients next to "all" would be ambiguous,
        // so the run stops instead of choosing one.
        if (q.present("check-on-read")) {
            say("\\\\n %% Since is a \"check-on-read all\" statement,\\\\n  cannot have any \"check-on-read "
                "coeff|sets|elem\" ones.");
            stop(errmes, "E-Check-on-read problem", base::user_err_id);
        }
    } else {
        if (q.letter("check-on-read sets", 4, "ywn", letter)) ch[0] = letter;
        if (q.letter("check-on-read elements", 4, "ywn", letter)) ch[1] = letter;
        if (q.letter("check-on-read coefficients", 4, "ywn", letter)) ch[2] = letter;
    }
    for (int k = 0; k < 3; ++k) {
        // Turns yes into fatal in the first three positions only. The default "wynn" becomes
        // "wfnn", and "yyyn", which the options screen sets for crf, becomes "fffn". It runs after
        // all the queries so that it catches both defaults and statements.
        if (ch[static_cast<std::size_t>(k)] == 'y') ch[static_cast<std::size_t>(k)] = 'f';
    }
}

// Splits at blanks and treats a run of blanks as one separator: "a  bc" gives "a" and "bc". Empty
// or blank text gives an empty list.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::size_t p = 0;
    while (true) {
        const std::size_t a = text.find_first_not_of(' ', p);
        if (a == std::string::npos) break;
        // After the last word find returns npos; the minimum turns that into the end of the text,
        // so the next search finds nothing and the loop ends.
        const std::size_t b = std::min(text.find(' ', a), text.size());
        words.push_back(text.substr(a, b - a));
        p = b;
    }
    return words;
}

// Chooses between two solvers and then reads only the statements that belong to the chosen one.
// The structurally singular option must have been read before this call, because it is cancelled
// here for the new solver.
void lu_statements(queries& q, run_options& ro, command_file_options& co, std::string& errmes) {
    // 1-3. The step solver, the structurally singular option, the transpose.
    co.usezvlu = true;
    // usezvlu was set to true just before, so a Command file without this statement gets the new
    // solver.
    q.yn("zelvarolu", co.usezvlu, "Using Zelvaros version of LU decomposition (improved version of HSL LU)",
         "Using Pre Release 12 version (HSL LU + reuse of pivots)");
    if (co.stsgse && co.usezvlu) {
        // Cleared with a warning and not with a stop, so the run goes on without the option.
        co.stsgse = false;
        say("%%W-solving modified equations not implemented for new LU algorithm.");
        say("    The option will be ignored.");
        base::zvwrn("in", 1, "input");
    }
    q.yn("lu decompose transpose", co.ludecomposetranspose, "Will LU decompose transpose of LHS Matrix",
         "Will LU decompose the usual LHS Matrix (not its transpose)");

    // This branch returns at its end, so the statements for sharing memory, MA28 and MA48 further
    // down are not queried when the new solver is in use.
    if (co.usezvlu) {
        // The own pivot search takes its settings as given: its users give
        // out-of-range values their meaning (a depth below 1 acts as 1, the
        // filter is clamped to 0..1, -1 reuses the analysis threshold).
        q.integer("zvlusearchdepth", 3, co.lu_max_search);
        // Real settings keep their defaults through the found test in q.real; the echo below shows
        // the values that result.
        q.real("zvluepscolfilter", 3, co.lu_eps_col);
        q.integer("zvlumaxcoldense", 3, co.lu_max_col_dense);
        q.real("zvluharwellreuseu", 3, co.lu_reuse_u);
        q.yn("zvluoptimize", co.zvluoptimize, "Performing no simulations but optimize the LU parameters", " ");
        // The summary of the settings is left out when the run is to optimise them.
        if (!co.zvluoptimize) {
            say("  ");
            say(" Using Zelvaro optimized version of LU decompositions ");
            say(" With this option active several old options are obsolete.");
            say(" These options concern: Markowitz pivots, and those starting with pivots, MA48 and MA28. ");
            say("  ");
            say(" Search depth for LU is set to " + std::to_string(co.lu_max_search));
            say(" Column Filter threshold is set to " + real_text(co.lu_eps_col));
            say(" Harwell paramter for reuse is set to " + real_text(co.lu_reuse_u));
            say("  ");
        }
        // nzshm belongs to the classic path, where it also selects MA48 defaults; it is cleared so
        // that no earlier value remains.
        co.nzshm = false;
        return;
    }

    // Classic path: share_memory statements.
    constexpr std::size_t dshmem = 10;
    std::vector<std::string> shmem;
    // Collects the statements one by one until the store reports no more. The loop depends on
    // cmgnck not giving the same statement again.
    for (;;) {
        int number = 0;
        input::cmgnck("share_memory", number, input::zvcm, errmes);
        if (number <= 0) break;
        // Tested after another statement has been found, so ten are accepted and the eleventh
        // stops the run.
        if (shmem.size() == dshmem) {
            say("\\\\n %% At most " + std::to_string(dshmem) + " \"share_memory\" statements are allowed.");
            stop(errmes, "E-Too many share_memory statements", base::user_err_id);
        }
        const std::vector<std::string> w = words_of(input::zvcm.statement(number));
        // Word 0 is the keyword. In "share_memory = yes" word 1 is "=", so k moves to 2; in
        // "share_memory yes" k stays at 1.
        std::size_t k = 1;
        if (k < w.size() && w[k] == "=") ++k;
        // A statement without a word after the keyword adds an empty string, which still counts
        // towards the limit but matches none of the words below.
        shmem.push_back(k < w.size() ? w[k].substr(0, 20) : std::string());
    }
    bool yes_found = false, no_found = false, no_coeff = false;
    // The statements may come in any order, so the words are gathered first and judged together
    // afterwards.
    for (const std::string& w : shmem) {
        const std::string l = base::fold_lower(w);
        if (l == "yes") yes_found = true;
        else if (l == "no") no_found = true;
        else if (l == "no_coeff") no_coeff = true;
    }
    if (yes_found && no_found) {
        say("%% Statements \"share_memory yes ;\" and \"share_memory no ;\" not both allowed.");
        stop(errmes, "E-Problem with share_memory statements", base::user_err_id);
    }
    if (yes_found) {
        // "no_coeff" works only together with "yes": it leaves csshm as it was, where "yes" alone
        // sets it. The echo reports the value that results.
        if (!no_coeff) {
            co.csshm = true;
            say(" [Sharing memory.]");
        } else {
            say(co.csshm ? " [Sharing memory.]" : " [Sharing memory, but coefficients do not.]");
        }
        // Must be set before the MA48 queries below, which use it to choose their defaults.
        co.nzshm = true;
    }
    // use48 is the opposite of the statement: "m28 = yes" makes it false.
    q.yn_inverted("m28", ro.use48, "Using MA28 routines (rather than MA48)", "Using MA48 routines (rather than MA28)");
    q.yn("markowitz pivots in ma48", co.markowitzpivots, "Will select Markowitz pivots in MA48",
         "Will not select Markowitz pivots in MA48");
    q.yn("ma48 use_original", co.use48orig, "Will use original version of MA48 routines",
         "Will not use original version of MA48 routines");
    base::zvbas1_variables_module& rw = base::zvbas1_variables;
    char letter = ' ';
    // An explicit statement wins; the default for shared memory applies only when there is none.
    // Without either, compressma48a stays as it was.
    if (q.letter("ma48 compress", 4, "yfn", letter)) {
        // "no " carries a blank so that all three values have three characters.
        rw.compressma48a = letter == 'y' ? "yes" : letter == 'f' ? "few" : "no ";
        say(letter == 'y'   ? "(Will do compressions in MA48A.)"
            : letter == 'f' ? "(Will do only a FEW compressions in MA48A.)"
                            : "(Will NOT do compressions in MA48A.)");
    } else if (co.nzshm) {
        rw.compressma48a = "yes";
        say("(Will do compressions in MA48A since are sharing memory.)");
    }
    if (q.letter("ma48 increase_mmnz", 4, "smfv", letter)) {
        // The values are padded to eight characters, the length of "veryfast".
        rw.increasemmnzratema48 = letter == 's' ? "slow    " : letter == 'm' ? "medium  " : letter == 'f' ? "fast    " : "veryfast";
        say(letter == 's'   ? "(Will increase MMNZ slowly in MA48.)"
            : letter == 'm' ? "(Will increase MMNZ at a medium rate in MA48.)"
            : letter == 'f' ? "(Will increase MMNZ fast in MA48.)"
                            : "(Will increase MMNZ very fast in MA48.)");
    } else if (co.nzshm) {
        rw.increasemmnzratema48 = "medium  ";
        say("(Will increase MMNZ at a medium rate in MA48 since are sharing memory.)");
    }
}

void pivot_statements(queries& q, command_file_options& co) {
    char letter = ' ';
    // The key has three words, so with "=" the answer is word 5; the key in the next query has
    // four words and its answer is word 6.
    if (q.letter("pivots modify ma48", 5, "nay", letter)) {
        // The letter is stored as a word. 'y' is the wider permission, since it also allows new
        // entries on the diagonal, while 'a' demands that they lie above it.
        co.modifypivotinfocmffile = letter == 'n' ? "no" : letter == 'a' ? "above" : "yes";
        say(letter == 'n'   ? "\\\\n (Will not modify pivots for MA48.)"
            : letter == 'a' ? "\\\\n (Will modify pivots for MA48\\\\n   only if all new entries are above diagonal in "
                              "permuted LHS.)"
                            : "\\\\n (Will modify pivots for MA48\\\\n   if all new entries are above or in diagonal in "
                              "permuted LHS.)");
    }
    if (q.letter("pivots keep adding ma48", 6, "ny", letter)) {
        co.keepaddingrupivcmffile = letter == 'n' ? "no" : "yes";
        say(letter == 'n' ? "\\\\n (Will NOT keep adding to pivot set for MA48.)"
                          : "\\\\n (Will keep adding to pivot set for MA48.)");
    }
}

// A threads statement holds every loop of the run to at most its number of
// threads, within those the runtime gave the program (OMP_NUM_THREADS, or the
// cores). Without one the run has all the runtime gave. The thread count
// echoed at the start is said again when the statement lowers it.
void threads_statement(queries& q, command_file_options& co, std::string& errmes) {
    // All four counts start at 1, so values from before this call do not last; a statement raises
    // two of them below.
    co.numthreadsforfm = co.numthreadsforsm = co.numthreadsforbs = co.numthreadsforud = 1;
    const int given = base::cell_block_start_threads();
    // Goes back to the count the program started with before the statement is read, so an earlier,
    // lower limit does not carry over.
    base::set_cell_block_threads(given);
    int value = 0;
    if (!q.integer("threads", 3, value)) {
        return;
    }
    // Zero and negative numbers are refused along with those above maxthreads.
    if (value < 1 || value > base::maxthreads) {
        say("\\\\n %% The number in \"threads = " + std::to_string(value) + " ;\" must be between 1 and " +
            std::to_string(base::maxthreads) + ".");
        stop(errmes, "E-Number of threads out of range", base::user_err_id);
    }
    // These two keep the number asked for, even when the runtime gave fewer threads.
    co.numthreadsforsm = co.numthreadsforud = value;
    // The statement can only lower the count for the loops. With 4 given, "threads = 2" sets 2 and
    // prints it again, while "threads = 4" changes nothing here.
    if (value < given) {
        base::set_cell_block_threads(value);
        base::zv_to_out_2("t", 0, " OPENMP number of threads: ", std::to_string(base::cell_block_threads()));
    }
}

void duplicate_headers(queries& q, std::string& errmes) {
    char letter = ' ';
    if (!q.letter("duplicate headers", 4, "dkwi", letter)) return;
    char dupocc = 'n';
    int dupun = 0;
    {
        char fat = ' ';
        // The '?' call fetches the present settings. dupocc and dupun then go back in with the 's'
        // call, so that only the letter is newly chosen.
        base::zvdphs('?', fat, dupocc, dupun, errmes);
    }
    base::zvdphs('s', letter, dupocc, dupun, errmes);
    say(letter == 'd'   ? "(Duplicate headers on any file are a fatal error.\\\\n A new file with them will be DELETED.)"
        : letter == 'k' ? "(Duplicate headers on any file are a fatal error.\\\\n A new file with them will be KEPT.)"
        : letter == 'w' ? "(Duplicate headers on any file are not a fatal error.\\\\n A warning only will be issued.)"
                        : "(Duplicate headers on any file are not a fatal error.\\\\n They will be ignored - not even a "
                          "warning  will be issued.)");
}

void complementarity_statements(queries& q, command_file_options& co, std::string& errmes) {
    // Has to be settled first, because cpalsc is the default for the subtotals further down.
    q.yn("complementarity do_approx_run", co.cpalsc, "Will do approx run for complementarities",
         "Will not do approx run for complementarities");
    q.yn("complementarity report_state_changes", co.cprpsc, "Will report state changes for complementarities",
         "Not reporting state changes for complementarities");
    int steps = 0;
    if (q.integer("complementarity steps_approx_run", 4, steps)) {
        // One step is the smallest number accepted; the check comes before cpstar is touched.
        if (steps < 1) stop(errmes, "E-Must be at least 1 Euler step in approx run", base::user_err_id);
        co.cpstar = steps;
        say("\\\\n (Approximate run will use " + std::to_string(steps) + " Euler steps.)");
    }
    q.yn("complementarity redo_steps", co.cprsar, "Will redo steps if state changes during approx run",
         "Will not redo steps if state changes during approx run");
    float fraction = 0.0f;
    if (q.real("complementarity redo_step_min_fraction", 4, fraction)) {
        // Written as a negated range so that a value which is not a number fails it too. 0 and 0.9
        // are accepted.
        if (!(fraction >= 0.0f && fraction <= 0.9f)) {
            say("\\\\n %% redo_step_min_fraction value must be between zero and 0.9.");
            stop(errmes, "E-Unexpected redo_step_min_fraction", base::user_err_id);
        }
        co.cpslmf = fraction;
        say("(Complmentarities: redo_step_min_fraction set at " + real_text(fraction) + ".)");
    }
    char letter = ' ';
    if (q.letter("complementarity state/bound_error", 4, "fw", letter)) {
        // Only 'f' makes these errors fatal; 'w' turns that off.
        co.cpsbef = letter == 'f';
        say(co.cpsbef ? "(State/bound errors for complementarities will be fatal.)"
                      : "(State/bound errors for complementarities will not be fatal.)");
    }
    // cpskac means that the accurate run is skipped, so "do_acc_run = no" makes it true.
    q.yn_inverted("complementarity do_acc_run", co.cpskac, "Will do accurate run for complementarities",
                  "Will not do accurate run for complementarities");
    std::string subtotals;
    if (q.word("complementarity subtotals", 4, subtotals)) {
        // Two letters are needed to tell the words apart: "approximate" gives "ap" and "accurate"
        // gives "ac". A single "a" is refused.
        const std::string head = base::fold_lower(subtotals.substr(0, 2));
        if (head == "ap" || head == "ac") {
            co.cpsubtotonapprox = head == "ap";
            say(co.cpsubtotonapprox ? "\\\\n (Subtotals will be calculated on approximate run.)"
                                    : "\\\\n (Subtotals will be calculated on accurate run.)");
        } else {
            say("\\\\n %% Invalid statement \"COMPLEMENTARITY SUBTOTALS = " + subtotals +
                "\"\\\\n   [Should be \"APPROXIMATE\" or \"ACCURATE\" after \"=\".]");
            stop_explained(errmes);
        }
    } else {
        // Without a statement the subtotals follow the approximate run: they are taken from it if
        // it is to be done.
        co.cpsubtotonapprox = co.cpalsc;
    }
    // Blank records that no statement was given, which differs from an explicit 'n'.
    co.cpapproxassubtotset = ' ';
    if (q.letter("complementarity approx_as_subtot", 4, "flyn", letter)) {
        // "yes" is a synonym for "first", so 'y' is stored as 'f' and the echo has three cases to
        // tell apart, not four.
        co.cpapproxassubtotset = letter == 'y' ? 'f' : letter;
        say(co.cpapproxassubtotset == 'f'   ? "\\\\n (Approximate solution will be first subtotal.)"
            : co.cpapproxassubtotset == 'l' ? "\\\\n (Approximate solution will be last subtotal.)"
                                            : "\\\\n (Approximate solution will not be a subtotal.)");
    }
}

void initialise_statements(queries& q, command_file_options& co, std::string& errmes) {
    std::string s_value;
    std::string z_value;
    // Both spellings are accepted, one at a time. Both are queried before the conflict test so
    // that a file with the two is caught.
    const bool s_form = q.word("initialise coefficients", 4, s_value);
    const bool z_form = q.word("initialize coefficients", 4, z_value);
    if (s_form && z_form) {
        say("\\\\n \"INITIALISE COEFFICIENTS =\" and\\\\n \"INITIALIZE COEFFICIENTS =\" cannot both occur.");
        stop_explained(errmes);
        return;
    }
    if (!s_form && !z_form) return;
    const std::string value = (s_form ? s_value : z_value).substr(0, 80);
    const std::string lower = base::fold_lower(value);
    if (lower == "yes") {
        // Flag and value go together: "yes" means set to zero, "no" clears the flag and puts the
        // value back to zero, and a number such as 0.5 sets the flag with that value.
        co.incflg = true;
        co.incfrl = 0.0f;
        say("\\\\n (Will initialise all coefficients to zero.)");
    } else if (lower == "no") {
        co.incflg = false;
        co.incfrl = 0.0f;
        say("\\\\n (Will not initialise coefficients.)");
    } else {
        bool isok = false;
        float number = 0.0f;
        std::string local(base::llerrmes, ' ');
        // An empty value is passed as one blank, so the conversion does not get an empty string.
        // Its own message goes to the local string, since the text below explains the problem.
        base::zvchtr(value.empty() ? std::string(" ") : value, isok, number, local);
        if (!isok) {
            say("\\\\n Problem interpreting \"INITIALISE COEFFICIENTS =\" statement\\\\n  since \"" + value +
                "\" does not represent a real number.");
            stop_explained(errmes);
            // Leaves before co is changed, so text that is no number never reaches incfrl.
            return;
        }
        co.incflg = true;
        co.incfrl = number;
        say("\\\\n (Will initialise all coefficients to " + value + ".)");
    }
}

void servants_and_versions(queries& q, command_file_options& co, bool ismastersetcommandline,
                           int numberslavessetcommandline) {
    char letter = ' ';
    // A servant is never a master: its servants statement is not read.
    if (co.isslave) {
        co.ismaster = false;
    } else if (ismastersetcommandline) {
        // The command line comes before the Command file: with it set, the servants statement is
        // not queried.
        co.ismaster = true;
        co.numberslaves = co.maxnumberslaves = numberslavessetcommandline;
        say("[Will be master with " + std::to_string(numberslavessetcommandline) + " servants (from command line)]");
    } else if (q.letter("servants", 3, "n12", letter)) {
        if (letter == 'n') {
            co.ismaster = false;
            say("\\\\n (Will not be a master program.)");
        } else {
            co.ismaster = true;
            // The query lets through only '1' and '2' at this point, so subtracting '0' gives the
            // number: '2' becomes 2.
            co.numberslaves = co.maxnumberslaves = letter - '0';
            say("\\\\n (Will be a master program with " + std::to_string(co.numberslaves) + " servants.)");
        }
    }
}

void header_array_versions(queries& q) {
    // One pass for each version, with the digit added to the key: "writehav2", then "writehav3".
    // The digit also picks the variable that is set and goes into the echo.
    for (const char which : {'2', '3'}) {
        char letter = ' ';
        if (!q.letter(std::string("writehav") + which, 3, "nai", letter)) continue;
        (which == '2' ? base::zvbas1_variables.writehav2char : base::zvbas1_variables.writehav3char) =
            std::string(1, letter == 'i' ? 'y' : letter);
        const std::string v = std::string("version ") + which + " header arrays";
        // Uses the letter as typed. The stored form has 'y' in place of 'i', so the two must not
        // be mixed up.
        say(letter == 'n'   ? "\\\\n (Will never write " + v + ".)"
            : letter == 'a' ? "\\\\n (Will always write " + v + ".)"
                            : "\\\\n (Will write " + v + " only if needed.)");
    }
}

void homogeneity_statements(queries& q, std::string& errmes) {
    std::string value;
    // Blank unless asked for, so a later run never sees an earlier run's check.
    base::kybas1.homotypetocheck = ' ';
    if (q.word("homogeneity check", 4, value)) {
        // Only the first character counts, in either case; an empty value becomes a blank and so
        // fails the test below.
        const char c = base::to_lower_ascii(value.empty() ? ' ' : value[0]);
        if (c != 'r' && c != 'n') stop(errmes, "E-Expect r or n [1]", base::prog_err_id);
        base::kybas1.homotypetocheck = c;
    }
    if (q.word("homogeneity simulation", 4, value)) {
        const char c = base::to_lower_ascii(value.empty() ? ' ' : value[0]);
        if (c != 'r' && c != 'n') stop(errmes, "E-Expect r or n [2]", base::prog_err_id);
        // Written only when the statement is there; unlike homotypetocheck it is not reset at the
        // start of this function.
        input::kybas1_cmf.autohomosimtodo = c;
    }
}

}  // namespace

// Queries the statement store in a fixed order and lets what it finds override the values ro and
// co came in with. The order matters: the log is opened first so that later echoes can reach it,
// "nas" comes before "assertions", and the structurally singular option before the LU statements.
void kyopcf(std::string_view caller, std::string_view prognv, run_options& ro, command_file_options& co,
            bool ismastersetcommandline, int numberslavessetcommandline, std::string& errmes) {
    BRANTEL_CALLINFO("KYOPCF");
    if (caller != "ky" && caller != "jw") {
        stop(errmes, "E-Unexpected CALLER", base::prog_err_id);
    }
    // All helpers share this object and so write to the same errmes.
    queries q{errmes};

    // The LOG file.
    log_file_statements(q, prognv, ro, co, errmes);

    // Simulation.
    char letter = ' ';
    // 'y' and 'n' decide whether to simulate. 'a' and 'p' ask for closure files and leave tnsm as
    // it was.
    if (q.letter("simulation", 3, "ynap", letter)) {
        switch (letter) {
            case 'y':
                ro.tnsm = false;
                say("\\\\n (Doing a simulation.)");
                break;
            case 'n':
                ro.tnsm = true;
                say("\\\\n (Not doing a simulation.)");
                break;
            case 'a':
                co.solnisclosurepluszeros = true;
                say("\\\\n (Creating SLC and SL4 files for closure analysis.)");
                break;
            default:
                co.analysepolclosure = true;
                say("\\\\n (Creating SLC and SL4 files for analysis of Policy closure.)");
                break;
        }
    }

    // NIR, CPU, the refused NSC and NSE, EAA.
    q.yn_inverted("nir", ro.itref, "Not doing iterative refinement of solutions", "Doing iterative refinement of solutions");
    cpu_statement(q, co, ro, errmes);
    // Tested with the "=" in the key. Yes and no are refused alike, because the statement itself
    // is no longer available.
    if (q.present("nsc =") || q.present("nse =")) {
        say("\\\\n %% The statements \"NSC = yes|no ;\" and \"NSE = yes|no ;\"\\\\n  are no longer available.");
        base::manreftt("diz3.14.4", "[See section 14.4 of ZUD-3.]", errmes);
        stop(errmes, "E-NSC/NSE statements no longer available", base::user_err_id);
    }
    if (q.letter("eaa", 3, "yn", letter)) {
        ro.ceaa = letter;
        say(letter == 'y' ? "\\\\n (Echoing all activity.)" : "\\\\n (Not echoing all activity.)");
    }

    // One-word options of the options screen.
    q.yn_inverted("nrp", ro.rupiv, "Not reusing pivots", "Reusing pivots");
    q.yn_inverted("nwe", ro.wrnens, "Not warning how well equations are solved", "Warning how well equations are solved");
    q.yn_inverted("iz1", ro.kzc1, "Ignoring zero coefficients on step 1", "Not ignoring zero coefficients on step 1");
    q.yn("kz2", ro.kzc2, "Keeping zero coefficients on steps 2,3 etc", "Not keeping zero coefficients on steps 2,3 etc");
    q.yn("dws", ro.wtalls, "Doing displays and writes to terminal at all steps",
         "Not doing displays and writes to terminal at all steps");
    // One statement governs both, so dsalls is copied after the query, and also when there was no
    // statement.
    ro.dsalls = ro.wtalls;
    // wtmo is text while the query needs a flag, so it is converted here and written back below.
    // Any text other than "col" counts as row order.
    bool column_order = base::trim_right(ro.wtmo) == "col";
    q.yn("twc", column_order, "Writes to the terminal will be in column order",
         "Writes to the terminal will be in row order");
    ro.wtmo = column_order ? "col" : "row";
    q.yn("neq", ro.tneq, "Doing no equations", "Doing equations");
    q.yn("nds", ro.tnds, "Doing no displays", "Doing displays");
    q.yn("nwr", ro.tnwr, "Doing no writes", "Doing writes");
    q.yn("nud", ro.tnud, "Not doing the final updates", "Doing the final updates");
    q.yn("nas", ro.tnas, "Doing no assertions", "Doing assertions");

    // Assertions.
    if (q.letter("assertions", 3, "ywn", letter)) {
        // This statement overrides "nas" read just above: with "nas = yes" and "assertions =
        // warn", tnas ends false and doasch is 'w'.
        ro.tnas = letter == 'n';
        base::kybas1.doasch = letter;
        say(letter == 'y'   ? "(Assertion failures will be treated as fatal.)"
            : letter == 'w' ? "(Will only warn about assertion failures.)"
                            : "(Will ignore any assertion failures.)");
    } else {
        // Without the statement doasch follows tnas, so "nas = yes" alone gives 'n' and the
        // default gives 'y'.
        base::kybas1.doasch = ro.tnas ? 'n' : 'y';
    }

    // 8-9. Figures of accuracy, the Display file, more one-word options.
    display_numbers(q, ro, errmes);
    q.yn_inverted("dpn", ro.dspanp, "New page will be started on display file only when needed",
                  "New page will be started on display file for each coefficient");
    q.yn_inverted("d1c", ro.d1drow, "Will display 1-dimensional arrays as columns",
                  "Will display 1-dimensional arrays as rows");
    q.yn("doi", ro.dspoim, "\"Identical\" row messages will be suppressed in displays",
         "\"Identical\" row messages will be shown in displays");
    q.yn("nel", ro.neltx, "No element labels will be written on text files",
         "Element labels will be written on text files");
    q.yn("nwt", co.nwtyes, "Using Newtons method", "Not using Newtons method");
    // Choosing Newton's method also asks for the report of its errors at the start. This stands
    // before newton_reports so that a statement there can still turn that report off.
    if (co.nwtyes) {
        ro.usenwt = co.nwtask = co.rnwterrinit = true;
    }
    q.yn("sui", ro.suvfi, "Saving updated formula(initial) data", "Not saving updated formula(initial) data");

    // 10-12. Newton reports, SSL and SUP, shocks and levels results.
    newton_reports(q, co);
    // The letters are stored as they are, without an echo; a missing statement leaves the earlier
    // letter.
    if (q.letter("ssl", 3, "aln", letter)) co.tssl = letter;
    if (q.letter("sup", 3, "aln", letter)) co.tsup = letter;
    q.yn("statements to shock variable with none exogenous are ok", co.sh0xok,
         "\"Shock <x> = select from ..\" ok even if <x> has none exogenous",
         "\"Shock <x> = select from ..\" not ok if <x> has none exogenous");
    q.yn("levels results", co.dolev, "Will put levels results on Solution file",
         "Will not put levels results on Solution file");

    // 13-14. Information files, check-on-read.
    information_files(q, co, errmes);
    check_on_read(q, ro, errmes);

    // 15-19. Duplicate headers, randomizing, set elements, complementarities,
    // automatic shocks, structurally singular LHS, initial values.
    duplicate_headers(q, errmes);
    q.yn("randomize", co.randst, "Randomizing at the start", "Not randomizing at the start");
    std::string style;
    if (q.word("set elements read style", 6, style)) {
        // A first letter "m", in either case, selects the Myrax syntax; any other word selects the
        // flexible one.
        co.sertab = base::fold_lower(style).compare(0, 1, "m") == 0;
        say(co.sertab ? "(Will check set elements read using Myrax style syntax.)"
                      : "(Will check set elements read using flexible style syntax.)");
    }
    complementarity_statements(q, co, errmes);
    q.yn("auto_shocks", co.autshk, "Will apply any automatic shocks", "Will not apply any automatic shocks");
    // Has to stay ahead of lu_statements, which clears this option with a warning when the new
    // solver is used.
    q.yn("structurally singular solve modified equations", co.stsgse,
         "Will solve modified equations if structurally singular",
         "Will not solve modified equations if structurally singular");

    initialise_statements(q, co, errmes);

    // The LU step solver.
    lu_statements(q, ro, co, errmes);

    // Arithmetic problems, post-simulation processing, Header Array writing.
    if (q.letter("arithmetic problems", 4, "fw", letter)) {
        // Goes straight into the shared run state, as the two sparse header switches below do, and
        // not into ro or co.
        base::zvbas1_variables.arithmeticproblemfatal = letter == 'f';
        say(letter == 'f' ? "\\\\n (Arithmetic problems will be fatal.)" : "\\\\n (Arithmetic problems will not be fatal.)");
    }
    q.yn_inverted("postsim", co.nopostsimprocessing, "Will do postsim processing", "Will NOT do postsim processing");
    q.yn("whs", base::zvbas1_variables.writesparseha, "Writing Header arrays Sparsely",
         "Not Writing Header arrays Sparsely");
    q.yn("esh", base::zvbas1_variables.echosparseheaderreadswrites, "Echoing Sparse Header Reads and Writes",
         "Not Echoing Sparse Header Reads and Writes");

    // 22-24. Servants, pivots of the classic solver, Header Array versions,
    // homogeneity, threads.
    servants_and_versions(q, co, ismastersetcommandline, numberslavessetcommandline);
    // Queried whichever solver was chosen, since lu_statements leaves these two statements to this
    // call.
    pivot_statements(q, co);
    header_array_versions(q);
    homogeneity_statements(q, errmes);
    threads_statement(q, co, errmes);
}

}  // namespace startup
