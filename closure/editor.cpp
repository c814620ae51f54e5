// The closure editor enmod with its commands, and the closure summary ensum.

#include "closure/editor.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/callinfo.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/words.h"
#include "closure/environment_file.h"
#include "closure/report_rows.h"
#include "files/closers.h"
#include "files/openers.h"
#include "files/prompting_openers.h"
#include "input/component_choosers.h"
#include "input/component_lists.h"
#include "input/component_support.h"
#include "input/terminal_lines.h"
#include "input/typed_values.h"
#include "run_files/run_file_names.h"

namespace closure {

namespace {

using namespace report_rows;
using input::detail::get;
using input::detail::slot;

// Most arguments of a variable in a parenthesised item of "sx"/"sn".
constexpr int mmarg = 7;

// What a saved Environment file is to the run (for the claim of its name).
constexpr std::string_view saved_use = "Environment file saved by the closure editor";

// The commands, at most four characters each.
const std::vector<std::string> legcom{"sx", "sn", "a", "f", "sw", "sxs", "sns", "wx", "wn", "save", "?"};

// The command list.
const std::vector<std::string_view> command_list{
    "\\\\nThe commands are:\\\\n\\\\nCOMMAND           MEANING",
    "sx  <list>        Set eXogenous   all components of all variables in the list.",
    "sn  <list>        Set eNdogenous  all components of all variables in the list.",
    "sxs <list>        Set eXogenous  Some components of the variables in the list.",
    "sns <list>        Set eNdogenous Some components of the variables in the list.",
    "sw <v1> <v2>      SWap v1 and v2 (two variables).",
    "wx                Which components of all variables are eXogenous?",
    "wn                Which components of all variables are eNdogenous?",
    "wx <list>         Which components of the listed variables are eXogenous?",
    "wn <list>         Which components of the listed variables are eNdogenous?",
    "save              SAVE the current closure.",
    "?                 Help.",
    "?  <list>         Detailed help for the specified commands.",
    "f                 Finish.",
    "a                 Abort (Give up this attempt to specify closure).",
};

// The detailed help of each command ("?" has none).
const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> command_help{
    {"sx",
     {"\\\\nTo set ALL components of a variable exogenous.\\\\n---------------------------------------------",
      "\\\\nCommand: sx <list>  (for 'Setting all eXogenous')",
      "\\\\n  <list> Is the variables which are to have all\\\\n         components set exogenous."}},
    {"sn",
     {"\\\\nTo set ALL components of a variable endogenous.\\\\n----------------------------------------------",
      "\\\\nCommand: sn <list>  (for 'Setting all eNdogenous')",
      "\\\\n  <list> Is the variables which are to have all\\\\n         components set endogenous."}},
    {"sw",
     {"\\\\nTo SWAP two variables.\\\\n---------------------",
      "\\\\nCommand: sw <v1> <v2>  (for 'SWap two variables')",
      "\\\\n<v1> and <v2> are variables.",
      "\\\\nRules for use:",
      "      - Variables v1 and v2 must have the same number of components.",
      "      - Both variables must either have all components being exogenous,",
      "        or all components being endogenous.",
      "      - If v1 has all components being exogenous, then v2 must have",
      "        all components being endogenous (and vice-versa)."}},
    {"sxs",
     {"\\\\nTo set SOME components of a variable exdogenous.\\\\n----------------------------------------------",
      "\\\\nCommand: sxs <list>  (for 'Setting eXogenous Some')",
      "\\\\n  <list> Is the variables which are to have some\\\\n         components set exogenous.",
      "\\\\n  Prompted for: The number of components to be set.",
      "                The ACTUAL components."}},
    {"sns",
     {"\\\\nTo set SOME components of a variable endogenous.\\\\n-----------------------------------------------",
      "\\\\nCommand: sns <list>  (for 'Setting eNdogenous Some')",
      "\\\\n  <list> Is the variables which are to have some\\\\n         components set endogenous.",
      "\\\\n  Prompted for: The number of components to be set.",
      "                The ACTUAL components."}},
    {"wx",
     {"\\\\nTo see which components of variables are exogenous.",
      "--------------------------------------------------",
      "\\\\nCommands: wx",
      "          wx <list>  (for 'Which variables are eXogenous')",
      "\\\\n   <list> Is the variables which are to be viewed.",
      "   (Note if NO list is specified all variables are shown.)"}},
    {"wn",
     {"\\\\nTo see which components of variables are endogenous.",
      "---------------------------------------------------",
      "\\\\nCommands: wn",
      "          wn <list>  (for 'Which variables are eNdogenous')",
      "\\\\n   <list> Is the variables which are to be viewed.",
      "   (Note if NO list is specified all variables are shown.)"}},
    {"f",
     {"\\\\nTo finish modification.\\\\n----------------------",
      "\\\\nCommand: f    (for 'Finish')",
      "\\\\nRules for use:",
      "      - Must have the correct numbers of exogenous and",
      "        endogenous variables."}},
    {"a",
     {"\\\\nTo abort an attempt at specifying a closure.\\\\n-------------------------------------------",
      "\\\\nCommand: a    (for 'Abort')",
      "\\\\n(Note that if you abort you will lose any changes you have",
      "made, and you will have to start again from Step 1.)"}},
    {"save",
     {"\\\\nTo save a closure.\\\\n-----------------",
      "Command: save  (for 'SAVE a closure')",
      "\\\\nPrompted for:  The name of the file to be saved.",
      "\\\\nRules for use:",
      "      - Must have the correct numbers of exogenous and\\\\n        endogenous variables."}},
};

// A stop that returned although the run is not in recovery mode: a run that
// only analyses its closure passed it over. The routine then returns at once.
class stop_watch {
public:
    // The counter is read when the watch is built, so a watch has to exist before the calls it
    // observes. A stop passed over earlier in the run does not count.
    stop_watch() : before_(base::errors_passed_over()) {}
    bool passed_over() const { return base::errors_passed_over() != before_; }

private:
    int before_;
};

// The answer decides how bad input is met. In recovery mode an unknown command, an unknown
// variable after "wx" or "wn", or a "save" or "f" on an invalid closure is reported and the user
// may go on; otherwise input_error is raised and the editor is left.
bool recovery_mode(std::string& errmes) {
    bool isrec = false;
    base::zvrec(isrec, errmes);
    return isrec;
}

// Positions here are 1-based and both ends belong to the word: ts 4 and te 6 give substr(3, 3).
// The caller must have found a word first, since ts 0 would wrap to a huge offset.
std::string word_at(std::string_view line, int ts, int te) {
    return std::string(line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
}

// The next word of line at or after pos: found, the word and the position after it.
bool next_word(std::string_view line, int& pos, std::string& word, std::string& errmes) {
    bool found = false;
    int ts = 0;
    int te = 0;
    base::zvgnwl(line, pos, found, ts, te, errmes);
    if (!found) {
        return false;
    }
    word = word_at(line, ts, te);
    // The position moves only when a word was found. In "sw a b" the word "sw" fills 1 to 2 and
    // pos becomes 3; the next call finds "a" at 4 and leaves pos at 5.
    pos = te + 1;
    return true;
}

// Variable number (1-based) of name, letter case ignored; 0 when none.
int find_variable(std::string_view name, const closure_variables& vars, std::string& errmes) {
    // The search is limited to names that are really held, even if nvar is larger than the array.
    // With no names at all the result is 0, the same as for a name not found.
    const int n = std::min<int>(vars.nvar, static_cast<int>(vars.vname.size()));
    if (n < 1) {
        return 0;
    }
    bool found = false;
    int pos = 0;
    base::gicfd(name, static_cast<int>(vars.vname.size()), vars.vname, 1, n, found, pos, errmes);
    return found ? pos : 0;
}

void no_change() { say("(No change made.)"); }

// A swap that cannot be made: why, and that nothing changed.
void refuse(const std::string& why) {
    say(NL + why);
    no_change();
}

void no_variable(std::string_view word) { say(NL + "There is no variable called '" + std::string(word) + "'."); }

// Every letter other than 'x' reads as endogenous, so callers must pass only 'x' or 'n'.
std::string_view status_word(char letter) { return letter == 'x' ? "exogenous" : "endogenous"; }

// The arrays of the closure hold what the variables need.
bool sizes_ok(const closure_variables& vars, std::span<const char> env, std::span<const int> exog,
              std::span<const int> endog, std::string& errmes) {
    // A negative count is taken as 0 before the cast, which would otherwise turn it into an
    // enormous size. The per-variable arrays need nvar entries, while env needs one letter for
    // each of the ncol columns.
    const auto n = static_cast<std::size_t>(std::max(vars.nvar, 0));
    if (vars.vname.size() < n || vars.ncomp.size() < n || vars.colbf.size() < n || exog.size() < n ||
        endog.size() < n || env.size() < static_cast<std::size_t>(std::max(vars.ncol, 0))) {
        input::detail::stop("ENMOD", errmes, "E-Closure arrays smaller than the variables", base::prog_err_id);
        return false;
    }
    return true;
}

// Stops the run as a non-recoverable input error (the run goes on only where
// the stop is passed over).
void input_error(std::string_view caller, std::string& errmes) {
    // Because the stop may come back, each caller leaves its routine straight after this call and
    // does not go on with the rejected input.
    input::detail::stop(caller, errmes, "E-Unexpected input", base::inp_non_recov_err_id);
}

// While a save opens its file, the Environment file being modified counts as
// one of the run's inputs, so that the opening refuses to replace it before
// anything is created.
class protected_input {
public:
    // A blank name trims to empty, which means no Environment file is being modified; then nothing
    // is registered and the destructor has nothing to take back.
    protected_input(std::string_view name, std::string_view use) : name_(trimmed(name)), use_(use) {
        if (!name_.empty()) {
            files::register_input_file(name_, use_);
        }
    }
    ~protected_input() {
        if (!name_.empty()) {
            // The entry is withdrawn with the same name and use it was registered under, which is
            // why both are kept as own strings and the class cannot be copied.
            files::unregister_input_file(name_, use_);
        }
    }
    protected_input(const protected_input&) = delete;
    protected_input& operator=(const protected_input&) = delete;

private:
    std::string name_;
    std::string use_;
};

// The closure as it was on entry (counts and lists), put back when the editor
// returns without the user finishing: a "save" rebuilds the lists on the way.
class closure_on_entry {
public:
    // The copies are made into separate vectors, so later edits of the state's arrays do not reach
    // them. Only the used part of each list is copied, with the totals clamped to the array sizes.
    // The letters in env are not included: enmod sets them up from the exogenous list when it
    // starts. The state is held by reference and must outlive this object.
    closure_on_entry(closure_state& s, std::size_t nvar)
        : s_(s),
          exog_(s.exog.begin(), s.exog.begin() + static_cast<std::ptrdiff_t>(nvar)),
          endog_(s.endog.begin(), s.endog.begin() + static_cast<std::ptrdiff_t>(nvar)),
          exlst_(s.exlst.begin(), s.exlst.begin() + std::clamp<std::ptrdiff_t>(s.texlst, 0, std::ssize(s.exlst))),
          endlst_(s.endlst.begin(), s.endlst.begin() + std::clamp<std::ptrdiff_t>(s.tndlst, 0, std::ssize(s.endlst))),
          texlst_(s.texlst),
          tndlst_(s.tndlst) {}
    ~closure_on_entry() {
        if (keep_) {
            return;
        }
        // Running in the destructor makes the restoration cover every return of enmod after the
        // object is built, including those after a failed save. Entries beyond the old totals may
        // keep newer values, but the restored totals exclude them.
        std::copy(exog_.begin(), exog_.end(), s_.exog.begin());
        std::copy(endog_.begin(), endog_.end(), s_.endog.begin());
        std::copy(exlst_.begin(), exlst_.end(), s_.exlst.begin());
        std::copy(endlst_.begin(), endlst_.end(), s_.endlst.begin());
        s_.texlst = texlst_;
        s_.tndlst = tndlst_;
    }
    closure_on_entry(const closure_on_entry&) = delete;
    closure_on_entry& operator=(const closure_on_entry&) = delete;
    // To be called only when the lists agree with env again; from then on the destructor leaves
    // the edited closure alone.
    void keep_changes() { keep_ = true; }

private:
    closure_state& s_;
    std::vector<int> exog_, endog_, exlst_, endlst_;
    int texlst_ = 0;
    int tndlst_ = 0;
    bool keep_ = false;
};

// Rebuilds both component lists from env.
void rebuild_lists(const closure_variables& vars, closure_state& s, std::string& errmes) {
    // The editing commands change env and the counts but not the lists, so this must run before
    // anything reads the lists. The exogenous list goes first, and if it fails the endogenous one
    // is not attempted and errmes keeps the reason.
    input::ssctl('x', 1, s.env, vars.nvar, vars.ncomp, 0, s.exog, "MMLIST", 0, s.exlst, s.texlst, errmes);
    if (failed(errmes)) {
        return;
    }
    input::ssctl('n', 1, s.env, vars.nvar, vars.ncomp, 0, s.endog, "MMLIST", 0, s.endlst, s.tndlst, errmes);
}

// The name is recorded as an output of the run, unless the editor saved to it
// before in this run.
void claim_saved_name(std::string_view fname, std::string& errmes) {
    const std::string name = trimmed(fname);
    // Both the name and the use must match. A second "save" to the same name finds the entry made
    // by the first and needs no new claim, whereas a name claimed for any other use goes on to
    // claim_output_name. The register holds the use with "the " in front, hence the prefix in the
    // comparison.
    for (const auto& [claimed, use] : run_files::run_outputs.claimed) {
        if (claimed == name && use == "the " + std::string(saved_use)) {
            return;
        }
    }
    run_files::claim_output_name(name, saved_use, errmes);
}

// "save": the closure as an Environment file. false when the editor must
// return at once (a stop passed over).
bool save(const enmod_arguments& a, const closure_variables& vars, closure_state& s, bool valid, bool isrec,
          std::string& errmes) {
    // The result tells enmod whether its loop may go on, not whether a file was written: true also
    // covers an invalid closure in recovery mode and an opening that did not succeed. In both
    // cases the user is back at the prompt with the closure unchanged.
    const stop_watch watch;
    if (!valid) {
        say("(Your current closure cannot be used,");
        say(" and will NOT be saved to an Environment file.)");
        if (!isrec) {
            input_error("ENMOD", errmes);
            return false;
        }
        return true;
    }
    say(NL + "ENVIRONMENT FILE TO BE SAVED" + NL + "----------------------------");
    std::string fname;
    bool openok = false;
    {
        // The inner block ends the guard's life right after the opening, so the old file counts as
        // an input for that one call only and its entry is gone before any return below.
        const protected_input guard(a.modfil, "the old Environment file being modified");
        files::opapps(a.unit, "new", open_kind_for_env(), a.ensuf, fname, openok, errmes);
    }
    if (watch.passed_over()) {
        return false;
    }
    if (!openok) {
        say("(Current closure NOT saved to an Environment file.)");
        return true;
    }
    // A name refused before the one that opened leaves its text behind.
    base::set_errmes(errmes, "");
    // A file left half-written by a stop that was passed over is removed.
    const auto abandon = [&] {
        // The closing gets a message text of its own, so that errmes still holds the error that
        // led here. The lambda returns false so that each failing step can close, delete and leave
        // in one statement.
        std::string close_errmes(errmes.size(), ' ');
        files::clseq(a.unit, "delete", close_errmes);
        return false;
    };
    claim_saved_name(fname, errmes);
    if (watch.passed_over()) {
        return abandon();
    }
    // wren4 writes the component lists, which may be out of date after "sx", "sn" or "sw". Without
    // this step the file could pair new counts with old lists.
    rebuild_lists(vars, s, errmes);
    if (watch.passed_over() || failed(errmes)) {
        return abandon();
    }
    write_environment_file_start(a.unit, false, a.prognv, errmes);
    if (watch.passed_over() || failed(errmes)) {
        return abandon();
    }
    wren4(a.unit, a.model, a.versn, a.modid, vars.nvar, vars.vname, vars.ncomp, s.exog, s.endog, s.mmlist, s.texlst,
          s.exlst, s.tndlst, s.endlst, errmes);
    if (watch.passed_over() || failed(errmes)) {
        return abandon();
    }
    // Only here does the file become permanent; each failure before this point goes through
    // abandon and deletes it.
    files::clseq(a.unit, "keep", errmes);
    if (watch.passed_over()) {
        return false;
    }
    say("(Environment saved.)");
    return true;
}

}  // namespace

void ensum(int ncol, int nequat, int nvar, std::span<const int> exog, bool& enok, std::string& errmes) {
    BRANTEL_CALLINFO("ENSUM");
    // The sum is kept in 64 bits, so adding up the counts of many variables cannot overflow an
    // int.
    std::int64_t texog = 0;
    for (int i = 1; i <= nvar; ++i) {
        texog += get(exog, i, errmes);
    }
    const std::int64_t tendog = ncol - texog;
    // Checking the exogenous total is enough, because the endogenous total is whatever remains of
    // ncol. With ncol 10 and nequat 6 the closure needs 4 exogenous components, and exactly 4
    // leaves the 6 endogenous ones required.
    const std::int64_t rexog = static_cast<std::int64_t>(ncol) - nequat;
    enok = texog == rexog;
    if (enok) {
        say(NL + " [ Current closure is valid, namely," + NL + "   there are " + num(texog) + " exogenous and " +
            num(tendog) + " endogenous.]");
    } else {
        say(NL + " [ Closure is not yet valid." + NL + "   Current closure : " + num(texog) + " exog, " +
            num(tendog) + " endog.");
        say("   You require     : " + num(rexog) + " exog, " + num(nequat) + " endog.  ]");
        // Just one side can be short. With ncol 10 and nequat 6, 3 exogenous give 4 - 3 = 1 more
        // exogenous to set; 5 exogenous leave 5 endogenous, so 6 - 5 = 1 more endogenous is
        // needed.
        if (texog < rexog) {
            say("   (You require " + num(rexog - texog) + " more exogenous.)");
        } else {
            say("   (You require " + num(nequat - tendog) + " more endogenous.)");
        }
    }
    say(" ");
}

void enchv(char letter, std::string_view name, int ncomp, int colbf, std::span<char> env, int& exog, int& endog,
           std::string& errmes) {
    BRANTEL_CALLINFO("ENCHV");
    // colbf counts the columns before the variable, so its first component is column colbf + 1.
    // With colbf 5 and ncomp 3 the loop sets columns 6 to 8.
    for (int k = 1; k <= ncomp; ++k) {
        slot(env, colbf + k, errmes) = letter;
    }
    // The counts follow from the letter alone since the whole variable was set, and they always
    // add up to ncomp. Letters and counts must change together, because ensum looks only at the
    // counts.
    exog = letter == 'x' ? ncomp : 0;
    endog = ncomp - exog;
    say(NL + " All " + num(ncomp) + " component(s) of variable '" + trimmed(name) + "' set " +
        std::string(status_word(letter)) + ".");
}

void enswp(std::string_view line, int pos, const closure_variables& vars, std::span<char> env, std::span<int> exog,
           std::span<int> endog, std::string& errmes) {
    BRANTEL_CALLINFO("ENSWP");
    // The next word of the argument text; none: the swap is refused for why.
    const auto next_or_refuse = [&](std::string& word, const std::string& why) {
        if (next_word(line, pos, word, errmes)) {
            return true;
        }
        refuse(why);
        return false;
    };
    std::string w1;
    std::string w2;
    if (!next_or_refuse(w1, "No variables specified.")) {
        return;
    }
    // An unknown first name does not end the command yet. The second word is still looked up, so
    // that one attempt reports both names when both are wrong; the refusal for the first comes
    // after that.
    const int v1 = find_variable(w1, vars, errmes);
    if (v1 == 0) {
        no_variable(w1);
    }
    if (!next_or_refuse(w2, "Only one variable specified.")) {
        return;
    }
    const int v2 = find_variable(w2, vars, errmes);
    if (v2 == 0) {
        no_variable(w2);
        no_change();
        return;
    }
    if (v1 == 0) {
        no_change();
        return;
    }
    const int n1 = get(vars.ncomp, v1, errmes);
    const int n2 = get(vars.ncomp, v2, errmes);
    if (n1 != n2) {
        refuse("'" + w1 + "' does not have the same number of components as '" + w2 + "'.");
        return;
    }
    const int x1 = get(exog, v1, errmes);
    const int x2 = get(exog, v2, errmes);
    // Comparing both counts with n1 is right because the sizes were found equal above. With 4
    // components, a count of 1, 2 or 3 is a mixture, while 0 and 4 pass.
    for (const auto& [x, w] : {std::pair{x1, w1}, std::pair{x2, w2}}) {
        if (x > 0 && x < n1) {
            refuse("Components of '" + w + "' are a mixture of exogenous/endogenous.");
            return;
        }
    }
    // Tested on the counts first, so that a variable without components never
    // has its (absent) columns read.
    if (x1 == 0 && x2 == 0) {
        // Two variables without components also end here, since both their counts are 0. Naming
        // the same variable twice is refused here or by the next test, because its two counts are
        // necessarily equal.
        refuse("Both variables are all endogenous.");
        return;
    }
    if (x1 == n1 && x2 == n2) {
        refuse("Both variables are all exogenous.");
        return;
    }
    // From here on one variable is wholly exogenous, the other wholly endogenous, and both have at
    // least one component. The letter in the first column therefore speaks for the whole variable.
    const int c1 = get(vars.colbf, v1, errmes);
    const int c2 = get(vars.colbf, v2, errmes);
    const char l1 = get(std::span<const char>(env), c1 + 1, errmes);
    const char l2 = get(std::span<const char>(env), c2 + 1, errmes);
    // Both letters were read beforehand because this call overwrites the first variable's columns.
    // If w1 is exogenous and w2 endogenous with 3 components each, w1 gets 'n' and w2 gets 'x';
    // the exogenous total stays the same, so a swap cannot make a valid closure invalid.
    enchv(l2, w1, n1, c1, env, slot(exog, v1, errmes), slot(endog, v1, errmes), errmes);
    enchv(l1, w2, n2, c2, env, slot(exog, v2, errmes), slot(endog, v2, errmes), errmes);
}

void endec(char letter, std::string_view word, std::string_view name, std::span<const char> env, int exog, int endog,
           int ncomp, int colbf, std::string& errmes) {
    BRANTEL_CALLINFO("ENDEC");
    const int c = letter == 'x' ? exog : endog;
    const int o = letter == 'x' ? endog : exog;
    const std::string tail = "' are " + std::string(word) + ".";
    // The two uniform cases are settled from the counts without reading env. A variable with no
    // components has both counts 0 and is reported here as "None of the 0".
    if (c == 0) {
        say(" None of the " + num(ncomp) + " component(s) of '" + trimmed(name) + tail);
        return;
    }
    if (o == 0) {
        say(" All of the " + num(ncomp) + " component(s) of '" + trimmed(name) + tail);
        return;
    }
    say("The following component(s) of '" + trimmed(name) + tail);
    std::vector<int> work;
    work.reserve(static_cast<std::size_t>(c));
    // Only a mixed variable gets this far. The numbers collected are positions within the
    // variable, counted from 1, not columns of env: with colbf 5, an 'x' in column 7 is listed as
    // component 2.
    for (int k = 1; k <= ncomp; ++k) {
        if (get(env, colbf + k, errmes) == letter) {
            work.push_back(k);
        }
    }
    input::prcmp(0, work, static_cast<int>(work.size()), 0, 78, errmes);
}

void enwxn(char letter, std::string_view line, int pos, const closure_variables& vars, std::span<const char> env,
           std::span<const int> exog, std::span<const int> endog, std::string& errmes) {
    BRANTEL_CALLINFO("ENWXN");
    const stop_watch watch;
    const std::string_view word = status_word(letter);
    const auto report = [&](int i, std::string_view name) {
        endec(letter, word, name, env, get(exog, i, errmes), get(endog, i, errmes), get(vars.ncomp, i, errmes),
              get(vars.colbf, i, errmes), errmes);
    };
    std::string w;
    if (!next_word(line, pos, w, errmes)) {
        // The watch is part of the loop condition, so a stop passed over while one variable is
        // reported ends the listing and does not repeat for each variable that follows.
        for (int i = 1; i <= vars.nvar && !watch.passed_over(); ++i) {
            report(i, trimmed(get(vars.vname, i, errmes)));
        }
        return;
    }
    do {
        const int i = find_variable(w, vars, errmes);
        if (i == 0) {
            no_variable(w);
            if (!recovery_mode(errmes)) {
                input_error("ENWXN", errmes);
                return;
            }
            // In a do-while loop this jumps to the condition, which reads the next word, so the
            // names after an unknown one are still reported.
            continue;
        }
        report(i, w);
        if (watch.passed_over()) {
            return;
        }
    } while (next_word(line, pos, w, errmes));
}

void enhlp(std::string_view line, int pos, std::string& errmes) {
    BRANTEL_CALLINFO("ENHLP");
    std::string w;
    if (!next_word(line, pos, w, errmes)) {
        for (std::string_view row : command_list) {
            say(row);
        }
        return;
    }
    do {
        bool found = false;
        int k = 0;
        // The word is looked up as typed, without the cut to four characters that enmod applies to
        // a command. The position returned is 1-based, hence the k - 1 below.
        base::gicfd(w, static_cast<int>(legcom.size()), legcom, 1, static_cast<int>(legcom.size()), found, k, errmes);
        if (!found) {
            say(NL + " There is no command called '" + w + "'.");
            // An unknown word is only reported, whatever the recovery mode, and the condition of
            // the loop then moves on to the next one.
            continue;
        }
        // The spelling from legcom is used for the comparison with command_help, so the letter
        // case typed does not matter. The command "?" is known but matches no row, and nothing is
        // printed for it.
        const std::string& command = legcom[static_cast<std::size_t>(k - 1)];
        for (const auto& [name, rows] : command_help) {
            if (name == command) {
                for (std::string_view row : rows) {
                    say(row);
                }
            }
        }
    } while (next_word(line, pos, w, errmes));
}

void enmod(const enmod_arguments& a, const closure_variables& vars, closure_state& state,
           const input::component_tables& tables, bool& enok, std::string& errmes) {
    BRANTEL_CALLINFO("ENMOD");
    const stop_watch watch;
    enok = false;
    say("(Starting modifying your current closure.)");
    const bool isrec = recovery_mode(errmes);
    if (!sizes_ok(vars, state.env, state.exog, state.endog, errmes)) {
        return;
    }
    const input::variable_set vset{vars.nvar, vars.vname, vars.ncomp};
    // The letters in env are set up from the counts and the exogenous list, with 'n' for the other
    // columns. Every command below works on env, so this has to come before the loop, and the
    // lists must be consistent on entry.
    input::ssltc('x', 'n', state.exog, state.exlst, vars.ncomp, vars.ncol, vars.nvar, 1, state.env, errmes);
    if (watch.passed_over()) {
        return;
    }
    // Unless the user finishes, the closure goes back to what it was on
    // entry, counts and lists alike, a consistent closure: after giving up,
    // and after a stop passed over.
    const auto n = static_cast<std::size_t>(vars.nvar);
    closure_on_entry entry(state, n);
    // The work array must hold the components of the largest variable. Starting at 1 keeps it from
    // being empty when no variable has any.
    int largest = 1;
    for (std::size_t i = 0; i < n; ++i) {
        largest = std::max(largest, vars.ncomp[i]);
    }
    std::vector<int> comps(static_cast<std::size_t>(largest), 0);

    while (true) {
        // Each turn starts with an empty message, because "save" and "f" test errmes after their
        // steps and would take an old error for their own. The validity is also worked out afresh,
        // so both commands judge the closure as it stands at this prompt.
        base::set_errmes(errmes, "");
        bool valid = false;
        ensum(vars.ncol, vars.nequat, vars.nvar, state.exog, valid, errmes);
        say(NL + " > Next command (or ? for help)" + NL);
        std::string line(80, ' ');
        input::zvincs(line, errmes);
        if (watch.passed_over()) {
            return;
        }
        // The command word: the first four characters of the first word; a
        // word beginning "?" asks for help about what follows the "?".
        int argpos = 1;
        std::string command;
        // A line without words is no error, even outside recovery mode: the summary and the prompt
        // simply come again.
        if (!next_word(line, argpos, command, errmes)) {
            continue;
        }
        if (command.front() == '?') {
            // This steps back to just after the "?", so that letters attached to it count as the
            // first argument. For "?sx" the position after the word is 4, and 4 - (3 - 1) = 2
            // points at the "s"; for a lone "?" nothing changes.
            argpos -= static_cast<int>(command.size()) - 1;
            command = "?";
        } else {
            // Only the command is shortened, so "saves" is taken as "save". The argument position
            // stays behind the whole typed word, and the letters cut off are not read as an
            // argument.
            command.resize(std::min<std::size_t>(command.size(), 4));
            bool known = false;
            int k = 0;
            base::gicfd(command, static_cast<int>(legcom.size()), legcom, 1, static_cast<int>(legcom.size()), known,
                        k, errmes);
            if (!known) {
                say(NL + "This is not one of the expected commands.");
                if (!isrec) {
                    input_error("ENMOD", errmes);
                    return;
                }
                say("(Enter '?' for a list of legal commands)");
                continue;
            }
            // Taking the spelling from the table lets the comparisons below be exact, however the
            // user wrote the letters.
            command = legcom[static_cast<std::size_t>(k - 1)];
        }

        if (command == "sx" || command == "sn" || command == "sxs" || command == "sns") {
            // The second character is the status letter in all four commands, and a third
            // character, "s", marks the forms that ask for some components instead of setting all.
            const char letter = command[1];
            std::span<int> counts = letter == 'x' ? state.exog : state.endog;
            std::span<int> others = letter == 'x' ? state.endog : state.exog;
            input::choice_flags f;
            // The chosen components are marked in env itself and counted in the array for this
            // letter, so chasl edits the closure in place and no result has to be copied back. The
            // opposite count is not handed over and is out of date until the loop below.
            f.bigset = state.env;
            f.chkbig = false;
            f.bigval = letter;
            f.bgcomp = vars.ncomp;
            f.subset = state.env;
            f.sscomp = counts;
            input::choice_order order;
            input::chasl(line, argpos, vset, vars.colbf, " ", status_word(letter), f, command.size() == 3 ? 's' : 'a',
                         letter, 't', "MMCOMP", 0, comps, a.llinew, tables, mmarg, order, errmes);
            if (watch.passed_over()) {
                return;
            }
            // The opposite counts are derived for all variables, not just those named: 5
            // components with 2 now exogenous leave 3 endogenous. enswp and endec depend on the
            // two counts adding up to ncomp.
            for (std::size_t i = 0; i < n; ++i) {
                others[i] = vars.ncomp[i] - counts[i];
            }
        } else if (command == "sw") {
            enswp(line, argpos, vars, state.env, state.exog, state.endog, errmes);
        } else if (command == "wx" || command == "wn") {
            enwxn(command[1], line, argpos, vars, state.env, state.exog, state.endog, errmes);
        } else if (command == "?") {
            enhlp(line, argpos, errmes);
        } else if (command == "save") {
            if (!save(a, vars, state, valid, isrec, errmes)) {
                return;
            }
        } else if (command == "f") {
            if (valid) {
                // The lists are brought up to date before the changes are kept. If this fails, the
                // entry object still holds the old closure and puts it back on return.
                rebuild_lists(vars, state, errmes);
                if (watch.passed_over() || failed(errmes)) {
                    return;
                }
                say("(Finished specifying closure.)");
                // This is the only path that keeps the edited closure, and the only one that sets
                // enok.
                entry.keep_changes();
                enok = true;
                return;
            }
            say("(Because your current closure is invalid,");
            say("you must use the 'a' command to finish closure selection.)");
            if (!isrec) {
                input_error("ENMOD", errmes);
                return;
            }
        } else if (command == "a") {
            say(NL + "WARNING - If you abort you will have lost all the changes you made");
            say("and will have to specify the closure from the start.");
            if (isrec) {
                say(NL + "Do you still wish to abort?  [Y/n]");
                std::string answer(1, ' ');
                // The answer starts as a blank, and a blank is among the accepted replies. Only
                // "n" resumes editing, so an empty reply counts as yes, in line with the capital Y
                // in the question.
                input::ansck(answer, " yn", errmes);
                if (watch.passed_over()) {
                    return;
                }
                if (answer == "n") {
                    say(NL + "(Continuing to modify your current closure.)");
                    continue;
                }
            } else {
                say("(Aborting in non-recovery mode)");
            }
            say("(Giving up attempt to specify closure.)");
            // Giving up is a normal way out, not an error: the caller sees enok false with an
            // empty message, and the entry object restores the counts and lists.
            base::set_errmes(errmes, "");
            return;
        }
        // This catches stops passed over inside "sw", "wx", "wn" and "?", whose routines return
        // nothing that would tell the loop to end.
        if (watch.passed_over()) {
            return;
        }
    }
}

}  // namespace closure
