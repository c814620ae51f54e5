// The choosing dialogues: chss (the menu), chssl with chasl, chwch and chhlp
// (line commands), chfew, chsome, chgcn, rdcmp and avlc (sub-dialogues).

#include "input/component_choosers.h"

#include <algorithm>
#include <vector>

#include "base/callinfo.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/words.h"
#include "input/component_lists.h"
#include "input/component_support.h"
#include "input/messages.h"
#include "input/terminal_lines.h"
#include "input/typed_values.h"

namespace input {

using detail::nl;
using detail::num;
using detail::say;

namespace {

constexpr std::string_view brk = "\\\\b";
const std::string NL(nl);

// Decides what wrong input leads to throughout these dialogues: in recovery mode the user is asked
// again, otherwise the run stops.
bool recovery_mode(std::string& errmes) {
    bool isrec = false;
    base::zvrec(isrec, errmes);
    return isrec;
}

bool full_prompts(std::string& errmes) {
    bool full = false;
    base::zvfprt(full, errmes);
    return full;
}

// Stops the run as an input error unless in recovery mode.
void input_error(std::string_view caller, std::string& errmes) {
    // In recovery mode this simply returns, so the caller must itself leave or ask again.
    if (!recovery_mode(errmes)) {
        detail::stop(caller, errmes, "E-Unexpected input", base::inp_non_recov_err_id);
    }
}

// ts and te are 1-based and both included, as zvgnwl gives them: ts 3 and te 5 take three
// characters from index 2.
std::string word_at(std::string_view line, int ts, int te) {
    return std::string(line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1)));
}

// The offsets colbf of the variables, into the first nvar entries of list.
void put_offsets(const variable_set& vars, std::span<int> list, std::string_view name, std::string& errmes) {
    // The size of list is checked before anything is written. Variables with 3, 1 and 4 components
    // get the offsets 0, 3 and 4, so component 2 of the third variable has its flag at place 4 + 2
    // = 6.
    base::incpar(vars.nvar, static_cast<int>(list.size()), name, errmes);
    int before = 0;
    for (int i = 1; i <= vars.nvar; ++i) {
        list[static_cast<std::size_t>(i - 1)] = before;
        before += get(vars.vectle, i, errmes);
    }
}

}  // namespace

// ---- The menu -------------------------------------------------------------------------

void chss(std::string_view olddes, std::string_view newdes, std::string_view globan, const variable_set& vars,
          std::string_view name1, const component_list_view& candidates, component_list_ref result, int& totalc,
          int llinew, std::span<char> bset, std::span<char> sset, const component_tables& t, choice_order& order,
          std::string& errmes) {
    // Each pass of the loop below obtains one choice, builds the chosen set in result and tests
    // it; a refused or empty set starts another pass. The sub-dialogues mark components as flags
    // in sset, and ssctl then makes the lists from the flags.
    BRANTEL_CALLINFO("CHSS");
    for (char c : globan) {
        if (std::string_view("amn1fsLw").find(c) == std::string_view::npos) {
            detail::stop("CHSS", errmes, "E--UNEXPECTED CHOICE IN GLOBANSCHOICE", base::user_err_id);
            return;
        }
    }
    const std::string od = detail::trimmed(olddes);
    const std::string nd = detail::trimmed(newdes);
    // A single letter in globan is the choice itself, and no menu is shown. The choices 1, f and s
    // still put questions to the user, so they keep the heading and the total; a single a, m or n
    // runs without them.
    const bool single = globan.size() == 1;
    const bool interactive = !single || globan == "1" || globan == "f" || globan == "s";
    const bool offers_l = globan.find('L') != std::string_view::npos;
    const int nvar = vars.nvar;
    int ncol = 0;
    // The number of components over all the variables, which is the length that the flags in sset
    // must have.
    base::inttot(nvar, vars.vectle, ncol, errmes);

    while (true) {
        // Cleared on every pass, so that variables noted during a refused attempt do not stay in
        // the recorded order.
        if (order.remord && order.nvch != nullptr) {
            *order.nvch = 0;
        }
        if (interactive) {
            base::zv_to_out_5("t", 0, NL + "   CHOICE OF WHICH ", od, " VARIABLES YOU WANT" + NL + " ",
                              "               TO BE ", nd + ".");
        }
        char choice = globan.empty() ? ' ' : globan.front();
        if (!single) {
            say(" Make ONE of the following choices:");
            if (full_prompts(errmes)) {
                const auto menu_line = [&](char c) {
                    switch (c) {
                    case 'L':
                        return "  L     LISTS of variables, all or some of whose" + NL +
                               "         components are to be " + nd + ".";
                    case 'a':
                        return "  a     ALL components of ALL" + std::string(brk) + " " + od + " " + NL +
                               "         variables to be " + nd + ".";
                    case 'm':
                        return "  m     All " + od + " MACRO" + NL + " " + "          variables to be " + nd + ".";
                    case 'n':
                        return "  n     NO " + od + NL + " " + "          variables to be " + nd + ".";
                    case '1':
                        return "  1     All components of ONE" + std::string(brk) + " " + od + " " + NL +
                               "         variable to be " + nd + ".";
                    case 'f':
                        return "  f     All components of a FEW" + std::string(brk) + " " + od + " " + NL +
                               "         variables to be " + nd + ".";
                    case 's':
                        return "  s     SOME components of SOME" + std::string(brk) + " " + od + " " + NL +
                               "         variables to be " + nd + ".";
                    default:
                        return "  w     WHICH are the " + od + " variables. ";
                    }
                };
                // L is the default and is shown first, wherever it stands in globan; the loop
                // after it leaves it out.
                if (offers_l) {
                    say(menu_line('L'));
                }
                for (char c : globan) {
                    if (c != 'L') {
                        say(menu_line(c));
                    }
                }
                say(offers_l ? " Enter your choice now. ('L' is the default.)" : " Enter your choice now.");
            } else {
                constexpr int lltmpl = 79;
                std::string brief(lltmpl, ' ');
                // Each token is followed by one blank: "A(ll)" at column 2 fills columns 2 to 6
                // and puts the next token at 8. The L token has 21 characters and fills columns 2
                // to 22, so the next one then begins at 24.
                int at = 2;  // 0-based column of the next token
                if (offers_l) {
                    brief.replace(2, 21, "L(ists - the default)");
                    at = 24;
                }
                for (char c : globan) {
                    if (c == 'L') {
                        continue;
                    }
                    const std::string_view token = c == 'a'   ? "A(ll)"
                                                   : c == 'm' ? "M(acros)"
                                                   : c == 'n' ? "N(one)"
                                                   : c == '1' ? "1(one)"
                                                   : c == 'f' ? "F(ew)"
                                                   : c == 's' ? "S(ome)"
                                                              : "W(hich)";
                    const int used = at + static_cast<int>(token.size()) + 1;
                    // Both limits are tested before the token is put in: the caller's line width
                    // and the length of brief itself.
                    base::incpar(used, llinew, "LLINEW in CHSS", errmes);
                    base::incpar(used, lltmpl, "LLTMPL in CHSS", errmes);
                    brief.replace(static_cast<std::size_t>(at), token.size(), token);
                    at = used;
                }
                say(detail::trimmed(brief));
            }
            // A blank answer is legal only when L is offered, and it is then taken as L.
            std::string legal(globan);
            if (offers_l) {
                legal.push_back(' ');
            }
            base::tstlei(static_cast<int>(legal.size()), 20, "E 1 133", errmes);
            std::string answer(1, ' ');
            ansck(answer, legal, errmes);
            choice = answer[0] == ' ' ? 'L' : answer[0];
        }

        // carry out the choice
        bool again = false;  // "choose again"
        // Only lists the candidate variables. Nothing has been chosen, so the loop starts again
        // without counting this as a refused choice.
        if (choice == 'w') {
            whichc(0, nvar, vars.var, vars.vectle, candidates.count, candidates.length, candidates.list, od, llinew,
                   errmes);
            say(NL + " You will now be asked again to choose the" + NL + "      " + nd + " variables.");
            continue;
        }
        // The choices a, n and m fill result directly. Only the remaining ones go through the flag
        // arrays bset and sset.
        if (choice == 'a') {
            eqptr(nvar, candidates.count, candidates.length, candidates.list, result.count, result.length,
                  result.list, errmes);
        } else if (choice == 'n') {
            zroptr(nvar, result.count, result.length, errmes);
        } else if (choice == 'm') {
            int navmac = 0;
            mcptr(nvar, vars.vectle, candidates.count, result.count, result.length, navmac, errmes);
            if (navmac == 0) {
                say(NL + "  None of the " + od + " variables are macros.");
                again = true;
            }
        } else {
            // bset gets the candidates as flags, one place per component of every variable, and
            // sset begins with nothing chosen. The counts in result must also start at 0, because
            // the sub-dialogues read them to see what has been chosen so far.
            ssltc('y', 'n', candidates.count, candidates.list, vars.vectle, ncol, nvar, 1, bset, errmes);
            base::tstlei(ncol, static_cast<int>(sset.size()), "E 1 134", errmes);
            std::fill_n(sset.begin(), ncol, 'n');
            for (int i = 1; i <= nvar; ++i) {
                slot(result.count, i, errmes) = 0;
            }
            put_offsets(vars, result.list, name1, errmes);
            // The offsets are written into result.list only as a work area and must be copied out
            // at once: the same array next receives the component numbers typed by the user and at
            // last the finished lists.
            const std::vector<int> colbf(result.list.begin(), result.list.begin() + nvar);
            choice_flags f;
            f.bigset = bset;
            f.bgcomp = candidates.count;
            f.subset = sset;
            f.sscomp = result.count;
            bool doneok = false;
            if (choice == '1' || choice == 'f') {
                // The number 1 fixes the count of variables for choice 1, while 0 makes chfew ask
                // the user how many there are to be.
                chfew(vars, colbf, f, od, nd, choice == '1' ? 1 : 0, order, llinew, doneok, errmes);
            } else if (choice == 's') {
                chsome(od, nd, vars, colbf, candidates, f, llinew, name1, nvar, result.list, doneok, errmes);
            } else {
                bool quit = false;
                int nchosn = 0;
                // Reached for L. Quitting inside the line commands counts as a refused choice, so
                // what was marked there is dropped and the menu comes back.
                chssl(vars, candidates, bset, od, nd, quit, nchosn, result.count, name1, result.list, result.length,
                      sset, llinew, t, order, errmes);
                doneok = !quit;
            }
            if (doneok) {
                // Turns the 'y' flags of sset into the counts and lists of result. This has to
                // wait until the dialogue is over, since result.list has served as a work area
                // until now.
                ssctl('y', 1, sset, nvar, vars.vectle, 0, result.count, name1, 0, result.list, result.length, errmes);
            } else {
                again = true;
            }
        }
        if (again) {
            say(NL + " Please make your choice again.");
            // Only recovery mode gives another try; otherwise a refused choice ends the run here.
            if (!recovery_mode(errmes)) {
                base::error_stop("CHSS", errmes, base::inp_non_recov_err_id);
                return;
            }
            continue;
        }

        // total and validity
        totalc = 0;
        base::inttot(nvar, std::span<const int>(result.count.data(), result.count.size()), totalc, errmes);
        if (interactive) {
            base::zv_to_out_4("t", 0, NL + "  Total number (of components) chosen to" + NL + "   be ", nd, " is ",
                              num(totalc) + ".");
        }
        // An empty set is accepted only if the caller offered n. With globan "af", choosing a when
        // there are no candidates gives a total of 0 and is refused.
        if (globan.find('n') == std::string_view::npos && totalc == 0) {
            say("This is not a valid choice since there must be at least one.");
            say("   Please choose again. ");
            continue;
        }
        say(" ");
        // For 1, f and L the sub-dialogue has already noted the variables in the order the user
        // named them, and that order is kept. For a, m and s they are noted in table order: counts
        // of 0, 2 and 5 give vord 2, 3 and nvch 2.
        if (order.remord && order.nvch != nullptr) {
            if (choice == 'n') {
                *order.nvch = 0;
            } else if (choice == 'a' || choice == 'm' || choice == 's') {
                *order.nvch = 0;
                for (int i = 1; i <= nvar; ++i) {
                    if (get(std::span<const int>(result.count.data(), result.count.size()), i, errmes) > 0) {
                        if (*order.nvch + 1 > static_cast<int>(order.vord.size())) {
                            detail::stop("CHSS", errmes, "E-DVORD is too small", base::prog_err_id);
                            return;
                        }
                        order.vord[static_cast<std::size_t>(*order.nvch)] = i;
                        ++*order.nvch;
                    }
                }
            }
        }
        return;
    }
}

// ---- Line commands ------------------------------------------------------------------

void chssl(const variable_set& vars, const component_list_view& candidates, std::span<char> bset,
           std::string_view bname, std::string_view sname, bool& quit, int& nchosn, std::span<int> scomp,
           std::string_view dslnam, std::span<int> slist, int& tslist, std::span<char> sset, int mmline,
           const component_tables& t, choice_order& order, std::string& errmes) {
    // The commands only change the flags in sset and the counts in scomp, so they may be given in
    // any order and number. The lists in slist are made once, after f or q has ended the loop. On
    // q they are made too, and the caller must look at quit to know that they are not wanted.
    BRANTEL_CALLINFO("CHSSL");
    constexpr int mmarg = 7;
    if (order.remord && order.nvch != nullptr) {
        *order.nvch = 0;
    }
    if (t.stvaav) {
        base::tstlei(vars.nvar, static_cast<int>(t.vcnind.size()), "E 1 95", errmes);
    }
    const bool isrec = recovery_mode(errmes);
    if (mmline > 200) {
        detail::stop("CHSSL", errmes, "E-Variable LINE not long enough", base::prog_err_id);
        return;
    }
    int totlis = 0;
    base::inttot(vars.nvar, vars.vectle, totlis, errmes);
    // As in chss, slist is first a work area for the offsets, copied to colbf before the commands
    // s and a use the array for component numbers.
    put_offsets(vars, slist, dslnam, errmes);
    const std::vector<int> colbf(slist.begin(), slist.begin() + vars.nvar);
    ssltc('y', 'n', candidates.count, candidates.list, vars.vectle, totlis, vars.nvar, 1, bset, errmes);
    quit = false;
    base::tstlei(totlis, static_cast<int>(sset.size()), "E 1 96", errmes);
    std::fill_n(sset.begin(), totlis, 'n');
    // Clears no more than scomp holds, even when nvar is larger.
    std::fill(scomp.begin(), scomp.begin() + std::min<int>(vars.nvar, static_cast<int>(scomp.size())), 0);
    choice_flags f;
    f.bigset = bset;
    f.bgcomp = candidates.count;
    f.subset = sset;
    f.sscomp = scomp;

    while (true) {
        say(NL + " > Next command (or ? for help)");
        std::string line(static_cast<std::size_t>(std::max(mmline, 1)), ' ');
        zvincs(line, errmes);
        const std::string text = detail::trimmed(line);
        bool found = false;
        int ts = 0;
        int te = 0;
        base::zvgnwl(line, 1, found, ts, te, errmes);
        // An empty line is not an error, even outside recovery mode: the prompt is simply given
        // again.
        if (!found) {
            continue;
        }
        const std::string first = word_at(line, ts, te);
        // single-letter commands: the letter alone from the first column
        const bool alone = ts == 1 && text.size() == 1;
        // Stays '\0' unless the line is one character in the first column. So "M" is taken as m,
        // while " m" or "m x" ends as an unknown command. A lone "a" matches none of the letters
        // tested next and reaches chasl, which reports that no variables were given.
        const char c = alone ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[0]))) : '\0';
        if (c == 'm') {
            int nfound = 0;
            // Uses the same routine as an item "(...)" of the command a, here with an argument
            // count of 0.
            chsvs(bname, sname, vars, colbf, t, f, mmline, 0, {}, nfound, order, 'y', errmes);
        } else if (c == 'w') {
            whichc(0, vars.nvar, vars.var, vars.vectle, candidates.count, candidates.length, candidates.list, bname,
                   mmline, errmes);
        } else if (c == 'c') {
            chwch(0, vars, scomp, sset, 0, sname, 'y', 79, errmes);
        } else if (c == 'f') {
            break;
        } else if (c == 'q') {
            // Outside recovery mode q takes effect at once. In recovery mode it must be confirmed,
            // and an answer of n goes back to the prompt with all choices kept.
            if (!isrec) {
                quit = true;
                break;
            }
            say(NL + " Are you sure [y/n] ?   ");
            std::string answer(1, ' ');
            ansck(answer, "yn", errmes);
            if (answer[0] == 'y') {
                quit = true;
                break;
            }
        } else if (first.front() == '?') {
            // Words after the question mark are the commands to explain; with none, chhlp prints
            // the whole list of commands.
            chhlp(line, te + 1, bname, sname, errmes);
        } else if (ts == 1 && (first == "a" || first == "A" || first == "s" || first == "S")) {
            const char which = static_cast<char>(std::tolower(static_cast<unsigned char>(first[0])));
            chasl(line, te + 1, vars, colbf, bname, sname, f, which, 'y', 't', dslnam, vars.nvar, slist, mmline, t,
                  mmarg, order, errmes);
        } else {
            say(NL + " This is not one of the expected commands.");
            if (!isrec) {
                detail::stop("CHSSL", errmes, "E-Unexpected command", base::inp_non_recov_err_id);
                return;
            }
            say(" Do you want a list of the legal commands?   [Y/n]");
            std::string answer(1, ' ');
            // The blank is among the legal answers so that pressing RETURN counts as yes; only n
            // skips the help.
            ansck(answer, " yn", errmes);
            if (answer[0] != 'n') {
                chhlp("", 1, bname, sname, errmes);
            }
        }
    }
    // From here on slist holds the finished lists and tslist their length; the offsets it held at
    // the start are gone.
    ssctl('y', 1, sset, vars.nvar, vars.vectle, 0, scomp, dslnam, 0, slist, tslist, errmes);
    nchosn = 0;
    base::inttot(vars.nvar, std::span<const int>(scomp.data(), scomp.size()), nchosn, errmes);
}

// Takes the items of the line one after the other, starting at startp. Each item is marked as soon
// as it is accepted, so a refused item does not undo the ones before it. An item is a variable
// name or, for the command a, a name with arguments or a list of arguments alone. The command s
// asks the user for the component numbers of each named variable.
void chasl(std::string_view line, int startp, const variable_set& vars, std::span<const int> colbf,
           std::string_view bsdesc, std::string_view ssdesc, choice_flags& f, char which, char newval, char tmpval,
           std::string_view dname, int skcomp, std::span<int> comps, int llinew, const component_tables& t,
           int mmarg, choice_order& order, std::string& errmes) {
    BRANTEL_CALLINFO("CHASL");
    if (mmarg > 15) {
        detail::stop("CHASL", errmes, "E-XMMARG too small", base::prog_err_id);
        return;
    }
    const bool isrec = recovery_mode(errmes);
    const std::string nv(1, newval);
    const std::string tv(1, tmpval);
    // Room for mmarg arguments, used again by every item; only the first out.narg entries belong
    // to the current one.
    std::vector<int> arg(static_cast<std::size_t>(std::max(mmarg, 1)), 0);
    std::vector<std::string> arge(arg.size());
    bool first_item = true;
    int pos = startp;
    // A refused item: stop outside recovery mode; true when the dialogue goes on.
    const auto refused = [&] {
        if (!isrec) {
            detail::stop("CHASL", errmes, "E-Unexpected input", base::inp_non_recov_err_id);
            return false;
        }
        return true;
    };
    const auto abandon_line = [&] { say(NL + " Ignoring the rest of this input line."); };

    while (true) {
        bool found = false;
        int ts = 0;
        int te = 0;
        base::zvgnwl(line, pos, found, ts, te, errmes);
        if (!found) {
            // Running out of words is the normal end of the line; it is a mistake only when there
            // was no item at all.
            if (first_item) {
                say(NL + " No variables specified. (No change made.)");
                refused();
            }
            return;
        }
        first_item = false;
        const std::string word = word_at(line, ts, te);
        // Right for an item that is a single word. An argument list may run on past this word, so
        // the code for lists sets pos again from where the list ends.
        pos = te + 1;
        int vnum = 0;
        int nadd = 0;
        int notnew = 0;
        bool doneok = false;

        // Only the command a accepts arguments. With s, a word holding a bracket is looked up as a
        // plain variable name.
        if (which == 'a' && word.find('(') != std::string::npos) {
            const bool sets_only = word.front() == '(';
            // A list alone needs the sets and arguments of the variables; a name with arguments
            // needs the subset information as well. Without them, recovery mode goes on with the
            // word after this one.
            const bool available = sets_only ? t.stvaav : (t.stvaav && t.ssinav);
            if (!available) {
                say("Cannot process '" + word + "'." + NL + " " +
                    (sets_only ? "Set name and/or variable argument info is not available."
                               : "Set,subset and/or variable argument info is not available."));
                if (!refused()) {
                    return;
                }
                continue;
            }
            const std::size_t open = word.find('(');
            const std::string vname = word.substr(0, open);
            if (vname.size() > 80) {
                detail::stop("CHASL", errmes, "E-VNAME not long enough", base::prog_err_id);
                return;
            }
            clas_result out{0, arg, arge};
            bool syntok = true;
            bool argok = true;
            bool fndend = false;
            int endpos = 0;
            // clas sees the line from the bracket on, so endpos counts from there. If the word
            // "xp(COM)" begins at position 5, the bracket is at 7; a list ending at place 5 of
            // that text makes the search go on at 7 + 5 = 12.
            const int from = ts + static_cast<int>(open);  // position of "(" in line
            clas("w", line.substr(static_cast<std::size_t>(from - 1)), t.numst, t.stnam, !sets_only, mmarg, out,
                 syntok, argok, fndend, endpos, false, errmes);
            // After a syntax error there is no telling where the next item begins, so the rest of
            // the line is dropped even in recovery mode.
            if (!syntok) {
                if (!refused()) {
                    return;
                }
                abandon_line();
                return;
            }
            if (!argok) {
                if (!refused()) {
                    return;
                }
                // The list was readable but its arguments were refused, so only this item is
                // skipped. If its end was not found, pos is put past the end of the line and the
                // next search finds nothing.
                pos = fndend ? from + endpos : static_cast<int>(line.size()) + 1;
                continue;
            }
            if (!fndend) {
                detail::stop("CHASL", errmes, "E-FNDEND should be TRUE", base::prog_err_id);
                return;
            }
            pos = from + endpos;
            if (sets_only) {
                int nfound = 0;
                // Without a name the arguments select among all the variables. A list that fits
                // none of them is treated as wrong input.
                chsvs(bsdesc, ssdesc, vars, colbf, t, f, llinew, out.narg, arg, nfound, order, newval, errmes);
                if (nfound == 0 && !refused()) {
                    return;
                }
                continue;
            }
            int ncmp = 0;
            // Two steps: clcmpa turns the arguments into ncmp component numbers in comps, after
            // the first skcomp entries, and chai1v then marks those components of the variable. If
            // either refuses, the item is left out of the recorded order.
            bool isinc = true;
            clcmpa(vname, mmarg, out.narg, arg, arge, t, variable_names{vars.nvar, vars.var, false, {}}, dname, skcomp,
                   comps, ncmp, argok, isinc, errmes);
            if (!argok) {
                if (!isrec) {
                    detail::stop("CHASL", errmes, "E-CLCMPA error", base::prog_err_id);
                    return;
                }
                continue;
            }
            chai1v(vars, colbf, bsdesc, ssdesc, f, vname, "s", nv, tv, vnum, comps, skcomp, ncmp, std::min(llinew, 80),
                   nadd, notnew, doneok, errmes);
            if (!doneok) {
                if (!isrec) {
                    detail::stop("CHASL", errmes, "E-CHAI1V error", base::prog_err_id);
                    return;
                }
                continue;
            }
            // A repeated component is reported, but it is not taken back: in recovery mode the
            // item stands and the variable is still noted.
            if (notnew > 0) {
                say(NL + " Some components of '" + detail::trimmed(get(vars.var, vnum, errmes)) +
                    "' have been specified more than once.");
                if (!refused()) {
                    return;
                }
            }
            note_chosen_variable(order, vnum, "CHASL", errmes);
            continue;
        }

        if (which == 'a') {
            // The code "a" means the whole variable, so no component numbers are passed. The calls
            // with "s" pass the ncmp numbers held in comps.
            chai1v(vars, colbf, bsdesc, ssdesc, f, word, "a", nv, tv, vnum, {}, 0, 0, std::min(llinew, 80), nadd,
                   notnew, doneok, errmes);
        } else {
            bool known = false;
            int v = 0;
            // The name is looked up first because chgcn needs the variable's size as the limit for
            // its question. An unknown name skips the questions and goes to chai1v with ncmp 0,
            // and doneok then tells the outcome.
            base::gicfd(word, static_cast<int>(vars.var.size()), vars.var, 1,
                        std::min<int>(vars.nvar, static_cast<int>(vars.var.size())), known, v, errmes);
            int ncmp = 0;
            if (known) {
                bool ok = false;
                chgcn(get(vars.var, v, errmes), get(vars.vectle, v, errmes), ssdesc, dname, skcomp, comps, llinew, ncmp,
                      ok, errmes);
                if (!ok) {
                    say(" No change made to the variable '" + word + "'.)");
                    if (!refused()) {
                        return;
                    }
                    continue;
                }
            }
            chai1v(vars, colbf, bsdesc, ssdesc, f, word, "s", nv, tv, vnum, comps, skcomp, ncmp, std::min(llinew, 80),
                   nadd, notnew, doneok, errmes);
        }
        // Only an accepted variable enters the recorded order.
        if (doneok) {
            note_chosen_variable(order, vnum, "CHASL", errmes);
        }
    }
}

// Reports a set from the two forms kept during the dialogue, the counts in scomp and the flags in
// sset, so it can be used before any lists exist. Variables with nothing chosen are left out, and
// those chosen in full are not listed component by component.
void chwch(int unit, const variable_set& vars, std::span<const int> scomp, std::span<const char> sset, int sksset,
           std::string_view setdes, char setch, int linwid, std::string& errmes) {
    BRANTEL_CALLINFO("CHWCH");
    int total = 0;
    base::inttot(vars.nvar, scomp, total, errmes);
    base::zv_to_out_4("u", unit, NL + "  TOTAL NUMBER OF " + detail::trimmed(setdes) + " VARIABLES (SO FAR) IS ",
                      num(total), ".", NL + "    THEY ARE AS FOLLOWS:" + NL);
    int before = 0;
    for (int i = 1; i <= vars.nvar; ++i) {
        const int size = get(vars.vectle, i, errmes);
        const int count = get(scomp, i, errmes);
        if (count > 0) {
            // A count above the variable's size would mean that counts and flags no longer belong
            // together.
            base::tstlei(count, size, "E 1 120", errmes);
            const std::string name = detail::trimmed(get(vars.var, i, errmes));
            if (count == size) {
                base::zv_to_out_3("u", unit, " All ", num(count), " components of '" + name);
            } else {
                base::zv_to_out_5("u", unit, " Just ", num(count), " of the ", num(size),
                                  " components of '" + name + "' -- namely components:");
                std::string line(static_cast<std::size_t>(std::max(linwid, 1)), ' ');
                bool islast = false;
                int last = 0;
                int rngst = 0;
                int curend = 0;
                for (int k = 1; k <= size; ++k) {
                    // The flags of all the variables lie one after the other, following the first
                    // sksset places. With sizes 3 and 4 and sksset 0, component 2 of the second
                    // variable is at 0 + 3 + 2 = 5.
                    if (get(sset, sksset + before + k, errmes) == setch) {
                        base::zvlstc(unit, linwid, line, true, k, islast, last, rngst, curend, errmes);
                    }
                }
                // The line being built and the other values are carried from call to call. This
                // last call, with false and no number, closes the list, so it must follow the
                // loop.
                base::zvlstc(unit, linwid, line, false, 0, islast, last, rngst, curend, errmes);
            }
        }
        // Done for every variable, also those not listed, or the flags of all later variables
        // would be read from the wrong place.
        before += size;
    }
}

// With no word from startp on, prints the short list of all commands; otherwise explains each word
// in turn, and an unknown word does not keep the later ones from being explained.
void chhlp(std::string_view line, int startp, std::string_view bname, std::string_view sname, std::string& errmes) {
    BRANTEL_CALLINFO("CHHLP");
    const std::string b = detail::trimmed(bname);
    const std::string s = detail::trimmed(sname);
    bool found = false;
    int ts = 0;
    int te = 0;
    base::zvgnwl(line, startp, found, ts, te, errmes);
    if (!found) {
        say(NL + "The commands are:" + NL + "COMMAND          MEANING");
        say("a <list>         All  " + b + " components of                 the variables in the list.");
        say("s <list>         Some " + b + " components of                 the variables in the list.");
        say("m                Choose all " + b + " MACRO variables.");
        say("w                Which are the " + b + " variables?");
        say("c                Which are the " + s + " variables (so far)?");
        say("f                Finish.");
        say("q                Quit. (Give up this attempt" + NL + "                 to choose a set of variables.)");
        say("?                Help." + NL + "? <list>         Detailed help for the specified commands.");
        return;
    }
    static const std::vector<std::string> legcom{"a", "s", "w", "f", "q", "m", "c", "?"};
    while (found) {
        const std::string word = word_at(line, ts, te);
        bool known = false;
        int k = 0;
        // k is the 1-based place in legcom. An unknown word gives '\0', which falls to the default
        // case below.
        base::gicfd(word, static_cast<int>(legcom.size()), legcom, 1, static_cast<int>(legcom.size()), known, k, errmes);
        const char c = known ? legcom[static_cast<std::size_t>(k - 1)][0] : '\0';
        switch (c) {
        case 'a':
            say(NL + " TO CHOOSE ALL " + b + " COMPONENTS OF A VARIABLE" + NL + NL +
                " Command:  a <list>     (for 'choosing ALL components')");
            say(NL + "  <list>  is the variables which are to have all components selected.");
            break;
        case 's':
            say(NL + " TO CHOOSE SOME " + b + " COMPONENTS OF A VARIABLE" + NL + NL +
                " Command:  s <list>     (for 'choosing SOME components')");
            say(NL + "  <list>  is the variables which are to have some components selected.");
            break;
        case 'm':
            say(NL + " TO CHOOSE ALL " + b + " MACRO VARIABLES" + NL + NL + " Command:  m   (for 'MACRO')");
            say(NL + " [Here, MACRO just means variables with exactly 1 component.]");
            break;
        case 'w':
            say(NL + " TO BE REMINDED OF WHICH COMPONENTS OF");
            say(" THE VARIABLES ARE " + b + NL + NL + " " + "Command:  w     (for 'WHICH')");
            break;
        case 'c':
            say(NL + " TO BE REMINDED OF WHICH COMPONENTS OF THE VARIABLES");
            say(" HAVE ALREADY BEEN CHOSEN AS " + s + NL + NL + " " + "Command:  c     (for 'CHOSEN?')");
            break;
        case 'f':
            say(NL + " TO FINISH SELECTING A SET OF VARIABLES" + NL + NL + " Command:  f     (for 'FINISH')");
            break;
        case 'q':
            say(NL + " TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES" + NL + NL +
                " Command  q     (for 'QUIT')");
            say(NL + " (Note that if you quit you will lose any changes you have made," + NL +
                " and will be able to start choosing a set of variables again.)");
            break;
        // The question mark is a legal command name, so asking about it brings neither an
        // explanation nor a complaint.
        case '?':
            break;
        default:
            say(NL + " There is no command called '" + word + "'.");
            break;
        }
        base::zvgnwl(line, te + 1, found, ts, te, errmes);
    }
}

// ---- Sub-dialogues -------------------------------------------------------------------

void chfew(const variable_set& vars, std::span<const int> colbf, choice_flags& f, std::string_view olddes,
           std::string_view newdes, int numcho, choice_order& order, int llinew, bool& doneok, std::string& errmes) {
    // The user names variables one per line and each is marked with all its candidate components.
    // The first refused name ends the dialogue with doneok false, and chss then clears the flags
    // and counts when the same kind of choice is made again.
    BRANTEL_CALLINFO("CHFEW");
    constexpr int llwork = 80;
    doneok = false;
    if (order.remord && order.nvch != nullptr) {
        *order.nvch = 0;
    }
    const std::string od = detail::trimmed(olddes);
    const std::string nd = detail::trimmed(newdes);
    int nchos1 = numcho;
    if (numcho < 0) {
        detail::stop("CHFEW", errmes, "E-Unexpected NUMCHO", base::prog_err_id);
        return;
    }
    // Zero means that the user is asked. The upper limit is the number of variables with at least
    // one candidate component: candidate counts of 3, 0 and 2 allow an answer of 1 or 2.
    if (numcho == 0) {
        int navail = 0;
        for (int i = 1; i <= vars.nvar; ++i) {
            navail += get(f.bgcomp, i, errmes) > 0 ? 1 : 0;
        }
        if (navail == 0) {
            // nothing can be named: the menu refuses the empty choice
            doneok = true;
            return;
        }
        say(NL + "  Type in the NUMBER of " + od + " vector variables you" + NL + "   wish to be " + nd + ".");
        zvbet(1, navail, nchos1, errmes);
    }
    if (nchos1 > 1) {
        base::zv_to_out_3("t", 0, NL + "  Type in the ", num(nchos1),
                          " NAMES of the vectors you want" + NL + "   to be " + nd + "    (one per line).");
    }
    for (int i = 1; i <= nchos1; ++i) {
        // A single vector gets no ordinal. Of two, the first is called first and the second last;
        // "next" appears only from three on.
        const std::string ordinal = nchos1 == 1 ? "" : i == 1 ? " first" : i == nchos1 ? " last" : " next";
        say(" Enter the NAME of the" + ordinal + " vector to be " + nd + ".");
        std::string name(llwork, ' ');
        zvincs(name, errmes);
        int vnum = 0;
        int nadd = 0;
        int notnew = 0;
        bool ok = false;
        // 'y' is the mark that ssctl later collects from sset, so it must be the same in every
        // sub-dialogue.
        chai1v(vars, colbf, od, nd, f, name, "a", "y", "t", vnum, {}, 0, 0, std::min(llinew, 80), nadd, notnew, ok,
               errmes);
        const std::string typed = detail::trimmed(name);
        // In recovery mode input_error comes back, and doneok is still false, so the caller offers
        // the choice again.
        if (!ok) {
            input_error("CHFEW", errmes);
            return;
        }
        // The name was accepted, but the variable's count of chosen components is still 0, so
        // naming it has chosen nothing. vnum is valid only because ok was tested before.
        if (get(std::span<const int>(f.sscomp.data(), f.sscomp.size()), vnum, errmes) == 0) {
            say(NL + "   No components of '" + typed + "' are " + nd + ".");
            input_error("CHFEW", errmes);
            return;
        }
        // Whole variables are chosen here, so a component that was already marked means that the
        // same variable was named before.
        if (notnew > 0) {
            say(NL + "   This is a repetition since vector '" + typed + "' has" + NL + "    already been chosen to be " +
                nd + ".");
            input_error("CHFEW", errmes);
            return;
        }
        // Noted only after all the tests, so the order holds the accepted names as they were
        // typed.
        if (order.remord && order.nvch != nullptr) {
            if (*order.nvch + 1 > static_cast<int>(order.vord.size())) {
                detail::stop("CHFEW", errmes, "E-DVORD is too small", base::prog_err_id);
                return;
            }
            order.vord[static_cast<std::size_t>(*order.nvch)] = vnum;
            ++*order.nvch;
        }
    }
    doneok = true;
}

void chsome(std::string_view olddes, std::string_view newdes, const variable_set& vars, std::span<const int> colbf,
            const component_list_view& original, choice_flags& f, int llinew, std::string_view dname, int skcomp,
            std::span<int> comps, bool& doneok, std::string& errmes) {
    // Goes through the variables in table order and asks about each one that has candidates. A
    // mistake repeats the question for that variable only; the answers for earlier ones stand.
    BRANTEL_CALLINFO("CHSOME");
    const std::string od = detail::trimmed(olddes);
    const std::string nd = detail::trimmed(newdes);
    // With no candidate anywhere nothing is asked; success with nothing chosen.
    doneok = true;
    say(NL + " What follows is a list of all the " + od + " variables.");
    if (full_prompts(errmes)) {
        say(NL + " In each case type:     a, s or n     and RETURN" + NL +
            " depending on whether you wish  ALL, SOME or NONE  of the");
        say(" " + od + " components of this variable to" + NL + "  be " + nd + ".");
        say(" (Alternatively, type:   w   and RETURN  to find out  which are the ");
        say("  " + od + " components of this variable.");
    } else {
        say("   In each case enter A(ll)/S(ome)/N(one)/W(hich) to say which " + NL + "     are to be " + nd + ".");
    }
    say(" ");
    int nlistu = 0;  // list entries of the partly-candidate variables before m
    for (int m = 1; m <= vars.nvar; ++m) {
        const int cand = get(original.count, m, errmes);
        const int size = get(vars.vectle, m, errmes);
        // Taken before this variable's own entries are added, as avlc needs the number of list
        // entries that come before them. Variables that are candidates in full have no entries:
        // with sizes 5, 4, 6 and candidate counts 2, 4, 3, the third variable skips 2 and owns
        // entries 3 to 5.
        const int here_nlistu = nlistu;
        if (cand > 0 && cand < size) {
            nlistu += cand;
        }
        if (cand <= 0) {
            slot(f.sscomp, m, errmes) = 0;
            continue;
        }
        const std::string name = detail::trimmed(get(vars.var, m, errmes));
        say(name);
        while (true) {
            std::string answer(1, ' ');
            ansck(answer, "asnw", errmes);
            const char c = answer[0];
            if (c == 'n') {
                slot(f.sscomp, m, errmes) = 0;
                break;
            }
            // Shows the candidates and waits for another answer; nothing is marked and the
            // variable is not yet settled.
            if (c == 'w') {
                avlc(od, m, vars, original, here_nlistu, llinew, errmes);
                say(" Now enter a response  (a/s/n)  for variable '" + name + "'.");
                continue;
            }
            int vnum = 0;
            int nadd = 0;
            int notnew = 0;
            bool ok = false;
            if (c == 'a') {
                chai1v(vars, colbf, od, nd, f, name, "a", "y", "t", vnum, {}, 0, 0, std::min(llinew, 80), nadd, notnew,
                       ok, errmes);
            } else {
                int ncmp = 0;
                // The limit here is the number of candidates, not the size of the variable.
                chgcn(name, cand, nd, dname, skcomp, comps, llinew, ncmp, ok, errmes);
                // If the numbers could not be read, comps is not usable and ok stays false, which
                // leads to the question being repeated below.
                if (ok) {
                    chai1v(vars, colbf, od, nd, f, name, "s", "y", "t", vnum, comps, skcomp, ncmp, std::min(llinew, 80),
                           nadd, notnew, ok, errmes);
                }
            }
            if (ok) {
                // chai1v finds the variable by its name, so this confirms that the components were
                // marked for the variable being asked about.
                base::tsteqi(vnum, m, "E 1 200", errmes);
                break;
            }
            // A message beginning with E stops the run even in recovery mode. Any other failure is
            // wrong input, which recovery mode allows to be typed again.
            if (!errmes.empty() && errmes.front() == 'E') {
                const std::string message = detail::trimmed(errmes);
                detail::stop("CHSOME", errmes, message, base::user_err_id);
                return;
            }
            input_error("CHSOME", errmes);
            say(" Please enter the information for variable '" + name + "' again.");
            say(" Begin by entering again the response (a/s/n/w) for this variable.");
        }
    }
}

// Asks first how many components and then which ones, leaving the numbers in comps after the first
// skcomp entries. ncomp0 is the largest count allowed: chsome passes the number of candidates and
// chasl the full size of the variable.
void chgcn(std::string_view vname, int ncomp0, std::string_view desc, std::string_view dname, int skcomp,
           std::span<int> comps, int llinew, int& ncmp, bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("CHGCN");
    const std::string name = detail::trimmed(vname);
    const std::string d = detail::trimmed(desc);
    say(NL + " Type in the NUMBER of components of '" + name + "' you wish to set " + d + ".");
    zvbet(1, ncomp0, ncmp, errmes);
    base::zv_to_out_3("t", 0, NL + " Type in the ", num(ncmp),
                      " ACTUAL COMPONENT(S) of '" + name + "' you wish to set " + d + ".");
    std::string reply;
    rdcmp(dname, comps, ncmp, skcomp, llinew, reply, errmes);
    // Any reply but "no" is success, and rdcmp gives only "ok" or "no". After "no" the contents of
    // comps are not to be used.
    doneok = reply != "no";
}

// Reads as many lines as it takes to collect ntot numbers: with ntot 5, three on the first line
// and two on the next will do. One wrong line gives up the whole list with reply "no"; asking
// again is left to the caller.
void rdcmp(std::string_view dname, std::span<int> comp, int ntot, int skip, int llinew, std::string& reply,
           std::string& errmes) {
    BRANTEL_CALLINFO("RDCMP");
    constexpr int mmlwid = 200;
    base::tstlei(1, llinew, "E 1 105", errmes);
    int width = llinew;
    // A wider line is not refused. It is cut to 200 characters with a warning, and reading goes
    // on.
    if (llinew > mmlwid) {
        base::zv_to_out_3("t", 0, NL + " %%WARNING from routine 'RDCMP'." + NL + " Only the first ", num(mmlwid),
                          " characters per line will be read." + NL);
        base::zvwrn("in", 1);
        base::set_errmes(errmes, "W-INPUT LINE SHORTENED IN RDCMP");
        width = mmlwid;
    }
    int nsofar = 0;
    bool first = true;
    list_end how;
    how.ntot = ntot;
    while (true) {
        std::string line(static_cast<std::size_t>(width), ' ');
        zvincs(line, errmes);
        // Trailing blanks are cut off; a blank line becomes empty text, which is still passed to
        // clcmp.
        const std::string text = line.substr(0, static_cast<std::size_t>(detail::last_nonblank(line)));
        bool ok = true;
        bool isinc = true;
        bool fndend = false;
        int endpos = 0;
        // The first line starts a list with "s" and the later ones continue it with "c". The count
        // nsofar and the state in how carry over between the lines, so they must not be reset
        // inside the loop.
        clcmp(first ? "s" : "c", text, dname, comp, skip, how, nsofar, ok, isinc, fndend, endpos, false, errmes);
        first = false;
        if (!ok) {
            reply = "no";
            return;
        }
        if (nsofar == ntot) {
            reply = "ok";
            return;
        }
    }
}

// Shows which components of one variable are candidates. When all of them are, a sentence is
// enough and the list is not touched, since such a variable has no entries there; nlistu matters
// only for a variable with some of its components.
void avlc(std::string_view desc, int wanted, const variable_set& vars, const component_list_view& candidates,
          int nlistu, int llinew, std::string& errmes) {
    BRANTEL_CALLINFO("AVLC");
    const int a = get(candidates.count, wanted, errmes);
    const int b = get(vars.vectle, wanted, errmes);
    // The variable must have at least one candidate and no more than its size; chsome calls this
    // only for variables with a count above 0.
    base::tstlei(1, a, "E 1 110", errmes);
    base::tstlei(a, b, "E 1 120", errmes);
    const std::string name = detail::trimmed(get(vars.var, wanted, errmes));
    const std::string d = detail::trimmed(desc);
    say(" ");
    if (a == b) {
        // When the description is blank or "original", saying that all components belong to it
        // would tell nothing, so only the size is given.
        if (!d.empty() && d != "original") {
            base::zv_to_out_3("t", 0, " All ", num(b), " components of variable '" + name + "' are" + NL + "     " + d + ".");
        } else {
            base::zv_to_out_3("t", 0, " Variable '" + name + "' has ", num(b), " components.");
        }
    } else {
        base::zv_to_out_5("t", 0, " Just ", num(a), " of the ", num(b),
                          " components of variable '" + name + "' are" + NL + "   " + d +
                              ". These are components numbered:");
        // The variable's numbers are the a entries after the first nlistu, so the list must reach
        // at least nlistu + a. With nlistu 2 and a 3, entries 3 to 5 are printed.
        base::tstlei(nlistu + a, candidates.length, "E 1 130", errmes);
        prcmp(0, candidates.list, a, nlistu, llinew, errmes);
    }
    say(" ");
}

}  // namespace input
