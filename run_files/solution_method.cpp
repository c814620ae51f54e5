// The solution-method and accuracy stretch of kyondf. The order of the
// statements and of the echo lines is the run's visible record of how it will
// solve, so each step below keeps its place.
#include "run_files/solution_method.h"

#include <string_view>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/debug_switches.h"
#include "base/facts.h"
#include "base/output.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "base/words.h"
#include "files/zvpli.h"
#include "input/statement_queries.h"
#include "run_files/kyondf_messages.h"

namespace run_files {

namespace {

using namespace kyondf_detail;

std::string num(std::int32_t value) { return base::str_from_int(value).chars(); }
std::string real(float value) { return base::str_from_re(value).chars(); }

// Folds A to Z by hand, so the outcome does not hang on the locale; digits, blanks and other bytes
// pass through unchanged. The words compared below are all in lower case, which is how letter case
// on input comes to be ignored.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A word value of a statement, trimmed and in lower case; found false when
// the statement is absent.
std::string word_value(std::string_view keywd, int wrdno, bool& found, input::zvcm_module& cm, std::string& errmes) {
    std::string cval;
    std::int32_t ival = 0;
    float rval = 0.0F;
    // wrdno is the place of the value among the words of the statement, counted from 1 with the
    // equals sign as a word: "accuracy criterion =" has its value at 4, "range test updated values
    // =" at 6. A changed keyword may need its number changed with it.
    input::cmpsc(keywd, "c", wrdno, found, cval, ival, rval, cm, errmes);
    return lower(trimmed(cval));
}

// A signed whole number as the value of a Newton statement. The statement
// reader's integers are never negative, yet a negative count must reach the
// tests below to be refused with its own message.
std::int32_t signed_value(std::string_view keywd, bool& found, input::zvcm_module& cm, std::string& errmes) {
    int cmdnum = 0;
    // Looks the statement up for its number, which the sign change and the error marker below both
    // need. With no such statement cmdnum is 0 and the function returns 0 with found false, so a
    // caller must look at found before using the value.
    input::cmgnck(keywd, cmdnum, cm, errmes);
    found = cmdnum != 0;
    if (!found) return 0;
    // Put the statement back so that cmpsc reads it (and reports a repeat).
    cm.cmst[static_cast<std::size_t>(cmdnum - 1)] = -cm.cmst[static_cast<std::size_t>(cmdnum - 1)];
    std::string cval;
    std::int32_t ival = 0;
    float rval = 0.0F;
    input::cmpsc(keywd, "c", 4, found, cval, ival, rval, cm, errmes);
    bool isint = false;
    std::int32_t value = 0;
    base::zvctai(trimmed(cval), isint, value, errmes);
    if (!isint) {
        // The sign of cmst is a mark on the statement, so the start position is its absolute
        // value. Adding the keyword length and 1 steps over the keyword and one blank: with start
        // 101 and the 24 characters of "newton steps-per-euler =", the marker goes to 126, the
        // first character of the value.
        const int s = std::abs(cm.cmst[static_cast<std::size_t>(cmdnum - 1)]);
        input::cmsep("sm", cmdnum, s + static_cast<int>(keywd.size()) + 1, cm, errmes);
        say("Expected integer after \"" + std::string(keywd) + "\".");
        stop(errmes, "E-Expected integer in Command file statement");
    }
    return value;
}

// The method letter of a command-line word: the word, letter case ignored,
// must be a method name or the start of one. Anything else is refused, so that
// a mistyped method never runs as another one.
char command_line_method_letter(std::string_view word) {
    const std::string w = lower(trimmed(word));
    // An empty word counts as the start of the first name in the table and would come back as 'j',
    // so it is turned away before the loop.
    if (w.empty()) return '?';
    struct name_letter {
        std::string_view name;
        char letter;
    };
    // The first match wins. The order makes no difference while names that begin alike share a
    // letter, as midpoint and midpt do; a new name with a shared beginning but another letter
    // would make the short forms depend on its place here.
    static constexpr name_letter names[] = {{"johansen", 'j'}, {"euler", 'e'}, {"midpoint", 'm'}, {"midpt", 'm'},
                                            {"gragg", 'g'},    {"newton", 'n'}, {"path", 'p'}};
    for (const name_letter& n : names) {
        // With debug switch 130 off the name is passed over, so "path" or "p" ends as '?' like an
        // unknown word.
        if (n.letter == 'p' && !base::kydebg.on(130)) continue;
        // The whole word must be a beginning of the name: "g" and "gra" give 'g', while "greg" and
        // "graggs" match nothing.
        if (w.size() <= n.name.size() && n.name.substr(0, w.size()) == w) return n.letter;
    }
    return '?';
}

}  // namespace

// ---------------------------------------------------------------------------
// Scaling, automatic accuracy, updated-value range test
// ---------------------------------------------------------------------------

void kyondf_accuracy(const method_command_line& words, accuracy_settings& acc, input::zvcm_module& cm,
                     std::string& errmes) {
    // ---- scaling and automatic accuracy
    input::cmpyn("scale equations", acc.scaleq, "The equations will be scaled before solving",
                 "The equations will not be scaled before solving", cm, errmes);
    // The command line can only switch automatic accuracy on. When it does, the statement is not
    // looked at, so a Command file that declines it is overruled. acc.autacc has to be settled
    // here, because the range-test defaults, the default steps and the default subintervals depend
    // on it.
    if (words.automaticaccuracysetcommandline) {
        say("[Doing automatic accuracy (command line)]");
        acc.autacc = true;
    } else {
        input::cmpyn("automatic accuracy", acc.autacc, "Automatic accuracy testing will be done",
                     "Automatic accuracy testing will not be done", cm, errmes);
    }

    if (acc.autacc) {
        bool found = false;
        std::string cval;
        std::int32_t ival = 0;
        float rval = 0.0F;

        // ---- accuracy figures
        if (words.autaccfiguressetcommandline) {
            // Setting found by hand sends the command-line number through the same test and echo
            // as one from the statement. The statement is read in the other branch, so the command
            // line wins when both are given. Percent and criterion below follow the same pattern.
            found = true;
            ival = words.autaccfigurescommandline;
            say("[Automatic accuracy figures set to " + num(ival) + " (command line).]");
        } else {
            input::cmpsc("accuracy figures =", "i", 4, found, cval, ival, rval, cm, errmes);
        }
        if (found) {
            acc.accfig = ival;
            int machf = 6;
            base::zvbnf1("machf", machf, errmes);
            // Both limits are allowed: with machf at its starting value of 6, the figures 1 to 6
            // pass and 0 or 7 is refused. accfig has already taken the new number, so after a
            // refusal it still holds the refused one. A default is not tested here.
            if (acc.accfig < 1 || acc.accfig > machf) {
                say(std::string(nl) + " %% Accuracy figures must be between 1 and " + num(machf));
                stop(errmes, "E-Unexpected Accuracy figures");
                return;
            }
            say("(Accuracy figures set at " + num(acc.accfig) + ".)");
        } else {
            say("(Using default accuracy figures value of " + num(acc.accfig) + ".)");
        }

        // ---- accuracy percent
        if (words.autaccpercentsetcommandline) {
            found = true;
            rval = words.autaccpercentcommandline;
            say("[Automatic accuracy percent set to " + real(rval) + " (command line).]");
        } else {
            input::cmpsc("accuracy percent =", "r", 4, found, cval, ival, rval, cm, errmes);
        }
        if (found) acc.accpc = rval;
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // refused as well. The default takes this test too, and found then decides which kind of
        // error is raised.
        if (!(acc.accpc >= 0.0F && acc.accpc <= 100.0F)) {
            say(std::string(nl) + " %% Accuracy percent must be positive and not more than 100.");
            if (found) {
                stop(errmes, "E-Unexpected Accuracy percent");
            } else {
                stop(errmes, "E-Unexpected accuracy percent", base::prog_err_id);
            }
            return;
        }
        say(found ? "(Accuracy percent set at " + real(acc.accpc) + ".)"
                  : "(Using default accuracy percent value of " + real(acc.accpc) + ".)");

        // ---- accuracy criterion
        std::string criterion;
        // Unlike a method name, the criterion must be given as a complete word: "BOTH" is
        // accepted, "sol" is refused. The echo shows the word as typed, while the comparison uses
        // its lower-case copy.
        if (words.autacccriterionsetcommandline) {
            found = true;
            criterion = lower(trimmed(words.autacccriterioncommandline));
            say("[Automatic accuracy criterion set to " + trimmed(words.autacccriterioncommandline) +
                " (command line).]");
        } else {
            criterion = word_value("accuracy criterion =", 4, found, cm, errmes);
        }
        if (found) {
            if (criterion == "data") {
                say("(Accuracy criterion is DATA.)");
            } else if (criterion == "solution") {
                acc.acctst = 's';
                say("(Accuracy criterion is the SOLUTION.)");
            } else if (criterion == "both") {
                acc.acctst = 'b';
                say("(Accuracy criterion is both DATA and the SOLUTION.)");
            } else {
                say(" %% Unexpected accuracy criterion - expect data', 'solution' or 'both.");
                stop(errmes, "E-Unexpected accuracy criterion");
                return;
            }
        } else {
            say("(Using default accuracy criterion DATA.)");
        }

        // ---- minimum subinterval length
        input::cmpsc("minimum subinterval length =", "r", 5, found, cval, ival, rval, cm, errmes);
        if (found) {
            acc.minsil = rval;
            if (acc.minsil < 0.0F) {
                say(std::string(nl) + " %% Minimum subinterval length must be positive.");
                stop(errmes, "E-Unexpected Min subinterval length");
                return;
            }
            say("(Minimum subinterval length set at " + real(acc.minsil) + ".)");
        } else {
            // The default is tested as well. A failure here carries prog_err_id, because the value
            // came in with acc and not from the statement.
            if (acc.minsil < 0.0F) {
                say(std::string(nl) + " %% Min subinterval length must be positive.");
                stop(errmes, "E-Unexpected Min subinterval length", base::prog_err_id);
                return;
            }
            say("(Using default minimum subinterval length of " + real(acc.minsil) + ".)");
        }

        // ---- when the minimum length fails
        const std::string fails = word_value("minimum subinterval fails =", 5, found, cm, errmes);
        if (found) {
            if (fails == "stop") {
                acc.minsfl = 's';
                say("(Will STOP if minimum subinterval length fails.)");
            } else if (fails == "continue") {
                acc.minsfl = 'c';
                say("(Will CONTINUE if minimum subinterval length fails.)");
            } else {
                say(" %% Unexpected \"minimum subinterval fails =\" value - expect 'stop' or 'continue.");
                stop(errmes, "E-Unexpected min subint fails value");
                return;
            }
        } else {
            // Set outright, so a different value that came in with acc does not survive when the
            // statement is absent.
            acc.minsfl = 's';
            say("(Will STOP - the default - if minimum subinterval length fails.)");
        }
    } else {
        // Without automatic accuracy the starting point is a warning. This must come before the
        // statement below is read, so that a code given there can still replace it.
        acc.udrtst = 'w';
    }

    // ---- range test of updated values
    bool found = false;
    const std::string test = word_value("range test updated values =", 6, found, cm, errmes);
    if (found) {
        struct row {
            std::string_view word;
            char code;
            std::string_view line;
        };
        static constexpr row rows[] = {
            {"updated", 'u', "(Will only range test updated values.)"},
            {"extrapolated", 'e', "(Will only range test extrapolated updated values.)"},
            {"both", 'b', "(Will range test both updated and extrapolated values.)"},
            {"no", 'n', "(Will range test neither updated nor extrapolated values.)"},
            {"warn", 'w', "(Range test of updated or extrapolated values willproduce warnings.)"}};
        // A match stores its code and leaves the function, so the lines after the loop are reached
        // by an unmatched word only.
        for (const row& r : rows) {
            if (test == r.word) {
                acc.udrtst = r.code;
                say(std::string(r.line));
                return;
            }
        }
        say(" %% Unexpected \"range test updated values =\" value." + std::string(nl) +
            "   Expect 'updated', 'extrapolated', 'both', 'none' or 'warn'.");
        stop(errmes, "E-Unexpected range test upd values");
        return;
    }
    // Reports without storing anything. In the second case udrtst was set to 'w' above; in the
    // first it keeps the code that came in with acc, so the echo and that starting value have to
    // be kept in step.
    say(acc.autacc ? "(Will range test both updated and extrapolated values.)"
                   : "(Range test of updated or extrapolated values will produce warnings.)");
}

// ---------------------------------------------------------------------------
// Initial-value range test
// ---------------------------------------------------------------------------

void kyondf_initial_range_test(bool iscmdf, accuracy_settings& acc, input::zvcm_module& cm, std::string& errmes) {
    // Needs the final acc.autacc, so in a simulation kyondf_accuracy must have run before. The 'w'
    // is a starting value which the statement below can replace; with automatic accuracy the code
    // that came in with acc is the starting value instead.
    if (!acc.autacc) acc.inrtst = 'w';
    bool found = false;
    std::string test;
    // Without a Command file found stays false, and the function goes on to the default echo at
    // its end.
    if (iscmdf) test = word_value("range test initial values =", 6, found, cm, errmes);
    if (found) {
        if (test == "yes") {
            acc.inrtst = 'y';
            say("(Will range test initial values.)");
        } else if (test == "no") {
            acc.inrtst = 'n';
            say("(Will not range test initial values.)");
        } else if (test == "warn") {
            acc.inrtst = 'w';
            say("(Range test of initial values will produce warnings.)");
        } else {
            say(" %% Unexpected \"range test initial values =\" value." + std::string(nl) +
                "    Expect 'yes' or 'no' or 'warn.");
            stop(errmes, "E-Unexpected range test initial values");
        }
        return;
    }
    say(acc.autacc ? "(Will range test initial values.)" : "(Range test of initial values will produce warnings.)");
}

// ---------------------------------------------------------------------------
// Method, Newton options, steps, subintervals
// ---------------------------------------------------------------------------

void kyondf_method(const method_command_line& words, const accuracy_settings& acc, method_settings& ms,
                   newton_settings& nwt, input::zvcm_module& cm, std::string& errmes) {
    // ---- the method letter
    char letter = 'g';
    // A method on the command line displaces the "method =" statement, which is then not read. The
    // '?' must be caught in this branch, since the switch below would send an unknown letter to
    // its default case and run Johansen's method.
    if (words.solutionmethodsetcommandline) {
        letter = command_line_method_letter(words.solutionmethodcommandline);
        if (letter == '?') {
            say(std::string(nl) + " %% Unknown solution method \"" + trimmed(words.solutionmethodcommandline) +
                "\" after \"-meth=\" on command line." + std::string(nl) +
                "    Expect johansen, euler, midpoint, gragg or newton.");
            stop(errmes, "E-Unexpected method after -meth= on command line");
            return;
        }
        say("[Method is \"" + trimmed(words.solutionmethodcommandline) + "\" (command line)]");
    } else {
        bool found = false;
        char value = 'g';
        input::cmpsoc("method =", 3, "jemgpn", found, value, cm, errmes);
        // With no statement the letter stays 'g', which makes Gragg the default method.
        if (found) letter = value;
    }

    // ---- from letter to method
    switch (letter) {
        // A blank letter counts as Gragg, here and in gragg_or_midpt below. The method names are
        // padded with blanks to six characters, so they are trimmed before being shown.
        case 'g':
        case ' ':
            ms.method = "gragg ";
            break;
        case 'e':
            ms.method = "euler ";
            break;
        case 'm':
            ms.method = "midpt ";
            break;
        case 'p':
            ms.method = "path  ";
            break;
        case 'n':
            // Newton is stored under the name euler, so from here on nwmeth, and not ms.method,
            // tells the two apart. The tests below use it to admit the Newton statements, to
            // demand a single step number and to choose the summary lines.
            ms.method = "euler ";
            nwt.nwmeth = true;
            nwt.nwtask = false;
            ms.usenwt = true;
            break;
        // The letter j ends here, as the others in "jemgpn" have cases of their own. The early
        // return also passes over -steps=, -msc= and the subintervals, so ms.extrap and ms.nsint
        // keep the values they came in with.
        default:
            // ---- Johansen's method: one 1-step Euler calculation, nothing more read
            ms.nmstsl = 1;
            ms.mstsl[0] = 1;
            ms.method = "euler ";
            say(std::string(nl) + " (Using Johansen's method.)");
            if (acc.autacc) {
                say(" %% Automatic accuracy cannot be used with Johansen's method");
                stop(errmes, "E-Johansen and auto accuracy inconsistent");
            }
            return;
    }
    const bool is_path = letter == 'p';
    const bool gragg_or_midpt = letter == 'g' || letter == ' ' || letter == 'm';

    int cmno = 0;  // the steps statement, 0 when there is none
    bool shown_steps = false;

    // Shows the steps statement with the marker at its last character, when
    // the step numbers came from it.
    auto show_steps = [&] {
        // Statements are numbered from 1, hence cmno - 1. After -steps= nothing is shown, because
        // shown_steps is cleared there; after -msc= the statement is still shown, because the
        // numbers kept are a selection from it.
        if (shown_steps && cmno > 0) input::cmsep("sm", cmno, cm.cmen[static_cast<std::size_t>(cmno - 1)], cm, errmes);
    };

    if (is_path) {
        // ---- path: one 1-step calculation, no Newton or steps statement
        ms.mstsl[0] = 1;
        ms.nmstsl = 1;
    } else {
        // ---- Newton options
        bool found = false;
        // The Newton statements are looked for under the other methods too, so that one given
        // without Newton's method is refused rather than passed over.
        std::string shock = word_value("newton shock =", 4, found, cm, errmes);
        if (found) {
            if (!nwt.nwmeth) {
                say(std::string(nl) + " %% For Command file statement \"newton shock =...\"");
                say("     method must be newton.");
                stop(errmes, "E - wrong method for newton shock command");
                return;
            }
            // The first letter alone decides, so "y" and "yes" are the same. An empty word becomes
            // a blank and so falls to the refusal.
            const char first = shock.empty() ? ' ' : shock[0];
            if (first == 'y') {
                nwt.nwtucd = 'c';
                say("   (Newton correction added to shocks for each euler step.)");
            } else if (first == 'n') {
                nwt.nwtucd = 'u';
                say("   (Usual shocks for each euler step.)");
            } else {
                say(std::string(nl) + " %% Expect yes or no after \"newton shock =\" ");
                stop(errmes, "E-Newton shock not = yes/no");
                return;
            }
        }

        std::int32_t value = signed_value("newton steps-per-euler =", found, cm, errmes);
        if (found) {
            if (!nwt.nwmeth) {
                say(std::string(nl) + " %% For Command file statement \"newton steps-per-euler =...\"");
                say("     method must be newton.");
                stop(errmes, "E - wrong method for newton step-per-euler command");
                return;
            }
            // This has to be settled before the extra steps are read, because their test adds the
            // two numbers. Zero is accepted and means that no corrections follow an euler step.
            nwt.nwtcad = value;
            if (nwt.nwtcad < 0) {
                say(std::string(nl) + " %% Newton steps-per-euler must > or = 0.");
                stop(errmes, "E-Unexpected Newton steps-per-euler");
                return;
            }
            say("   (Newton steps-per-euler set at " + num(nwt.nwtcad) + ".)");
        } else if (nwt.nwmeth) {
            say("   (Using default Newton steps-per-euler of " + num(nwt.nwtcad) + ".)");
        }

        value = signed_value("newton extra-steps-at-end =", found, cm, errmes);
        if (found) {
            if (!nwt.nwmeth) {
                say(std::string(nl) + " %% For CMF statement \"newton extra-steps-at-end =...\"");
                say("     method must be newton.");
                stop(errmes, "E - wrong method for \"newton extra-steps-at-end\" command");
                return;
            }
            nwt.nwtext = value;
            // The extra steps may be negative, since they are counted on top of nwtcad: with 3
            // steps per euler, -3 leaves 0 corrections after the final step and passes, while -4
            // gives -1 and is refused. The sum is formed in 64 bits because two large 32-bit
            // numbers could overflow.
            if (static_cast<std::int64_t>(nwt.nwtext) + nwt.nwtcad < 0) {
                say(std::string(nl) + " %% Newton steps after final step must be > or = 0.");
                stop(errmes, "E-Unexpected Newton extra-steps-at-end");
                return;
            }
            say("   (Newton extra-steps-at-end set at " + num(nwt.nwtext) + ".)");
        } else if (nwt.nwmeth) {
            say("   (Using default Newton extra-steps-at-end of " + num(nwt.nwtext) + ".)");
        }

        if (nwt.nwmeth && (nwt.nwtopt || nwt.nwtyes)) {
            say(std::string(nl) + " %% NWT = yes ; or NWT option can not be used with \"method = newton\" statement.");
            stop(errmes, "E-NWT not needed with method=newton");
            return;
        }

        // ---- step numbers from the statement
        input::cmgnck("steps =", cmno, cm, errmes);
        if (cmno == 0) {
            if (acc.autacc) {
                // Three rising even numbers, chosen to fit the tests further down: exactly three
                // for automatic accuracy, increasing order, and one parity for gragg and midpt. A
                // changed default has to meet them too. Newton's method takes a single number and
                // so refuses this list.
                ms.mstsl = {2, 4, 6};
                ms.nmstsl = 3;
            } else {
                // A run without automatic accuracy stops here even when -steps= is given: the
                // command line replaces the numbers further down but does not stand in for the
                // statement.
                say(std::string(nl) + " %% Number of steps has not been specified." + std::string(nl) +
                    " (Put a statement of the form" + std::string(nl) + "  \"steps = ... ;\"" + std::string(nl) +
                    " in your Command file.)");
                stop(errmes, "E-Number of steps not specified");
                return;
            }
        } else {
            shown_steps = true;
            const int s = std::abs(cm.cmst[static_cast<std::size_t>(cmno - 1)]);
            const int e = cm.cmen[static_cast<std::size_t>(cmno - 1)];
            ms.nmstsl = 0;
            std::string word;
            int nextp = 0;
            input::cmgnwc(word, cmno, 1, nextp, 2, cm, errmes);
            // The list runs up to the semicolon. "steps = 2 4 6 ;" goes round three times and
            // leaves nmstsl at 3; "steps = ;" does not enter the loop, leaves 0 and is refused
            // after it.
            while (word != ";") {
                // nextp is the place just after the word, counted from 1 within the statement, and
                // s is the store position of the statement's first character. For the word "24"
                // with s = 101 and nextp = 15, both sums give 114, since its second character is
                // also its last.
                const int last = s + nextp - 2;                               // store position of its last character
                const int second = s + nextp - static_cast<int>(word.size()); // and of its second
                ++ms.nmstsl;
                // Tested before the number is stored, because nmstsl - 1 is the index used for
                // storing it.
                if (ms.nmstsl > dmstsl) {
                    input::cmsep("sm", cmno, last, cm, errmes);
                    say(" %% At most " + num(dmstsl) + " separate solutions are allowed.");
                    stop(errmes, "E-Too many solutions requested");
                    return;
                }
                bool isint = false;
                std::int32_t steps = -1;
                base::zvctip(word, isint, steps, errmes);
                if (!isint) {
                    input::cmsep("sm", cmno, second, cm, errmes);
                    say(" %% Number of steps must be integer and at least 1.");
                    stop(errmes, "E-Integer steps >= 1 expected");
                    return;
                }
                if (steps < 1) {
                    input::cmsep("sm", cmno, last, cm, errmes);
                    say(" %% Number of steps must be at least 1.");
                    stop(errmes, "E-number of steps at least 1");
                    return;
                }
                ms.mstsl[static_cast<std::size_t>(ms.nmstsl - 1)] = steps;
                // The start position is copied because the same call both reads from it and gives
                // nextp its new value.
                const int from = nextp;
                // The next word in full: a reused field would be cut to the
                // length of the word before it.
                word.clear();
                input::cmgnwc(word, cmno, from, nextp, 0, cm, errmes);
            }
            if (ms.nmstsl == 0) {
                input::cmsep("sm", cmno, e, cm, errmes);
                say(" %% No step numbers present.");
                stop(errmes, "E-No step numbers");
                return;
            }
        }
    }

    // ---- command-line replacements of the step numbers
    if (words.stepssetcommandline) {
        // These numbers replace the ones from the statement or the default, which have already
        // been read and tested. The list has room for 20 values, so count is held against dmstsl
        // before anything goes into ms.mstsl.
        std::array<std::int32_t, 20> list{};
        int count = 0;
        bool doneok = false;
        files::zvpli(words.stepscommandline, list, count, doneok, errmes);
        if (!doneok || count > dmstsl) {
            stop(errmes, "E-Expect up to 3 integers after \"-steps=\" on command line");
            return;
        }
        // The whole list is tested before ms is touched, so a refused list leaves the former step
        // numbers in place.
        for (int k = 0; k < count; ++k) {
            if (list[static_cast<std::size_t>(k)] < 1) {
                // A calculation of no steps cannot be done: refused here, as in
                // the steps statement.
                say(" %% Number of steps must be at least 1.");
                stop(errmes, "E-number of steps at least 1");
                return;
            }
        }
        ms.nmstsl = count;
        for (int k = 0; k < count; ++k) ms.mstsl[static_cast<std::size_t>(k)] = list[static_cast<std::size_t>(k)];
        say(" [Steps set as " + trimmed(words.stepscommandline) + " (from command line).]");
        shown_steps = false;
    } else if (words.multistepcalcssetcommandline) {
        // Reached when -steps= is absent; with both given, -msc= is not looked at. Its digits are
        // places in the list of step numbers, not step numbers themselves.
        const std::string v = trimmed(words.multistepcalcscommandline);
        // Only calculations that were given may be kept: a place beyond nmstsl
        // would hold no step number of this run.
        auto refuse = [&] {
            stop(errmes, "E-Unexpected value after \"msc=\" on command line:" + words.multistepcalcscommandline);
        };
        // The digit is turned into a place and held against the length of the list: with two step
        // numbers, '2' passes and '3' is refused.
        auto given = [&](char c) { return c >= '1' && c <= '3' && c - '0' <= ms.nmstsl; };
        if (v.empty()) {
            stop(errmes, "E-No values after -msc= on command line");
            return;
        }
        if (v.size() == 1) {
            if (!given(v[0])) {
                refuse();
                return;
            }
            // With steps 2, 4 and 6, the value "2" moves 4 into the first place. Cutting nmstsl to
            // 1 then makes the rest of the function see a single 4-step calculation, and ms.extrap
            // comes out false.
            ms.mstsl[0] = ms.mstsl[static_cast<std::size_t>(v[0] - '1')];
            ms.nmstsl = 1;
            say(" [Doing a single " + num(ms.mstsl[0]) + "-step solution (from command line).]");
        } else if (v.size() == 2 && ms.nmstsl > 1 && (v == "12" || v == "13" || v == "23") && given(v[1])) {
            // The accepted pairs have their larger digit last, so testing that one covers the
            // other. Steps 2, 4 and 6 with "23" become 4 and 6, and such a selection keeps the
            // increasing order demanded below.
            const std::int32_t a = ms.mstsl[static_cast<std::size_t>(v[0] - '1')];
            const std::int32_t b = ms.mstsl[static_cast<std::size_t>(v[1] - '1')];
            ms.mstsl[0] = a;
            ms.mstsl[1] = b;
            ms.nmstsl = 2;
            say(" [Doing " + num(a) + " and " + num(b) + "-step solutions (from command line).]");
        } else {
            refuse();
            return;
        }
    }

    // ---- tests on the result
    if (!is_path) {
        // These tests stand after the command-line replacements so that they judge the final list.
        // Steps 2, 4 and 6 cut down by "-msc=12" leave two numbers, which automatic accuracy
        // refuses here.
        if (acc.autacc && ms.nmstsl != 3) {
            show_steps();
            say(" %% Three different step numbers are required if " + std::string(nl) +
                "  you specify step numbers and automatic accuracy.");
            stop(errmes, "E-Unexpected number of steps specified");
            return;
        }
        int again = 0;
        // The first "steps =" statement was taken by the earlier call, so any number but 0 means
        // there is another one. The path method does not read the statement and skips this test.
        input::cmgnck("steps =", again, cm, errmes);
        if (again != 0) {
            say(std::string(nl) + " %% Only one \"steps = ... ;\" statement is allowed in a Command file.");
            stop(errmes, "E-Two 'STEPS =' statements");
            return;
        }
    }
    ms.extrap = ms.nmstsl != 1;
    if (nwt.nwmeth) {
        say(std::string(nl) + " (Method is newton.");
        // Several numbers in the statement can still be cut to one before this point: "steps = 2 4
        // ;" with "-msc=2" passes as a Newton run of 4 steps.
        if (ms.nmstsl > 1) {
            show_steps();
            say(" %% For Newton's method, only one number  after steps is allowed, not " + num(ms.nmstsl) + ".");
            stop(errmes, "E-Newton's method and nmstsl > 1");
            return;
        }
    } else {
        say(std::string(nl) + " (Method is " + trimmed(ms.method) + ".)");
        if (ms.nmstsl > 1) {
            for (int k = 1; k < ms.nmstsl; ++k) {
                // Equal neighbours are refused too: 2, 4, 4 fails at k = 2.
                if (ms.mstsl[static_cast<std::size_t>(k)] <= ms.mstsl[static_cast<std::size_t>(k - 1)]) {
                    show_steps();
                    say(" %% Numbers of steps must be in increasing order.");
                    stop(errmes, "E-Step numbers not in increasing order");
                    return;
                }
            }
            if (gragg_or_midpt) {
                for (int k = 1; k < ms.nmstsl; ++k) {
                    // Parity is compared with the first number: 2, 4, 6 and 1, 3, 5 pass, while 2,
                    // 4, 5 fails at k = 2. Euler may use 1, 2, 3, because this test is confined to
                    // gragg and midpt.
                    if (ms.mstsl[static_cast<std::size_t>(k)] % 2 != ms.mstsl[0] % 2) {
                        show_steps();
                        say(" %% For this method, all step numbers must be even or all must be odd.");
                        stop(errmes, "E-Step numbers inconsistent");
                        return;
                    }
                }
            }
        }
    }

    // ---- summary
    if (!ms.extrap) {
        // Newton's method appears as euler in this line, because that is what ms.method holds; the
        // two lines below add its corrections.
        say(" (Doing a single " + num(ms.mstsl[0]) + "-step " + trimmed(ms.method) + " solution.)");
        if (nwt.nwmeth) {
            say(" (Each euler step followed by " + num(nwt.nwtcad) + " newton corrections,");
            say("  with " + num(nwt.nwtext) + " extra newton corrections after the last step.)");
        }
    } else {
        std::string digits[dmstsl];
        for (int k = 0; k < ms.nmstsl; ++k) {
            // A positive 32-bit number has at most ten digits, so twelve places are enough. count
            // tells how much of the text is used, and the blanks after it are cut off.
            std::string text(12, ' ');
            int count = 0;
            base::zvpitc(ms.mstsl[static_cast<std::size_t>(k)], text, count, errmes);
            digits[k] = text.substr(0, static_cast<std::size_t>(count));
        }
        if (ms.nmstsl == 3) {
            say(" (Extrapolating from " + digits[0] + ", " + digits[1] + " and " + digits[2] + "-step solutions.)");
        } else {
            say(" (Extrapolating from " + digits[0] + " and " + digits[1] + "-step solutions.)");
        }
    }

    // ---- subintervals
    bool have_value = false;
    std::int32_t value = 0;
    if (words.numsubintsetcommandline) {
        have_value = true;
        // A number from the command line stands in for the statement, which is then not read, and
        // goes through the same test below.
        value = words.numsubintcommandline;
        say("[Using " + num(value) + " subintervals (command line)]");
    } else {
        bool found = false;
        std::string cval;
        float rval = 0.0F;
        input::cmpsc("subintervals =", "i", 3, found, cval, value, rval, cm, errmes);
        have_value = found;
    }
    if (have_value) {
        if (value < 1) {
            say(std::string(nl) + " %% Error in \"subintervals =\" statement in Command file:" + std::string(nl) +
                "  Number of subintervals must be at least 1.");
            stop(errmes, "E-Subinterval number problem");
            return;
        }
        ms.nsint = value;
    } else if (acc.autacc) {
        ms.nsint = 2;
        say("(Setting 2 subintervals initially, by default.)");
    }
    // With neither a number nor automatic accuracy, ms.nsint keeps the value it came in with and
    // nothing is said about subintervals.
    if (have_value || acc.autacc) {
        if (ms.nmstsl == 1 && !is_path) {
            // A single calculation leaves nothing to extrapolate from, so it may not be combined
            // with several subintervals; the path method is exempt. One calculation with one
            // subinterval passes without an echo line.
            if (ms.nsint > 1) {
                say(std::string(nl) + " %% You have specified " + num(ms.nsint) + " subintervals but are only" +
                    std::string(nl) + "    doing a single multi-step calculation." + std::string(nl) +
                    "  You must extrapolate from 2 or 3 multi-step " + std::string(nl) +
                    "   calculations when you specify more than one subinterval.");
                stop(errmes, "E-Subinterval/steps problem");
                return;
            }
        } else {
            say(std::string(nl) + " (Number of subintervals is " + num(ms.nsint) + ".)");
        }
    }

    // ---- second test of the step numbers. The tests above already refuse
    // every list that could fail here, so this only guards against a change
    // of them; since the same words would be read again, a failure ends the
    // run in recovery mode too.
    if (ms.extrap) {
        // Failures are gathered over the whole loop instead of returning at the first, so every
        // bad number is reported before the stop.
        bool bad = false;
        for (int k = 0; k < ms.nmstsl; ++k) {
            const std::int32_t n = ms.mstsl[static_cast<std::size_t>(k)];
            if (n < 1) {
                say(" Each answer must be at least one.");
                bad = true;
            } else if (gragg_or_midpt && n % 2 != ms.mstsl[0] % 2) {
                say(" For this method, all must be even or all must be odd.");
                bad = true;
            }
            if (k > 0 && n <= ms.mstsl[static_cast<std::size_t>(k - 1)]) {
                say(std::string(nl) + " Numbers of steps must be in increasing order.");
                bad = true;
            }
        }
        if (bad) {
            stop(errmes, "E-Unexpected step numbers", base::inp_non_recov_err_id);
            stop(errmes, "E-Unexpected step numbers");
        }
    }
}

// The parts run in the order in which their results are needed. Accuracy comes first because the
// tests on steps and subintervals read acc.autacc, and the initial-value test comes last for the
// same reason. That test stands outside the simulation branch, so a run that is not a simulation
// gets just this one setting, based on acc.autacc as the caller gave it.
void kyondf_settings(bool pgdsim, bool iscmdf, const method_command_line& words, accuracy_settings& acc,
                     method_settings& ms, newton_settings& nwt, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("KYONDF");
    if (pgdsim && iscmdf) {
        kyondf_accuracy(words, acc, cm, errmes);
        kyondf_method(words, acc, ms, nwt, cm, errmes);
    } else if (pgdsim) {
        // A simulation needs a Command file for its method and steps (a run
        // with equations is refused without one); reaching here is a fault.
        stop(errmes, "E-Simulation without a Command file", base::prog_err_id);
        return;
    }
    kyondf_initial_range_test(iscmdf, acc, cm, errmes);
}

}  // namespace run_files
