// Choosing components from Command-file statements (cmchss, cmgvcl, cmgas) and
// marking one variable's components (cai1v2, chai1v, chsvs).

#include "input/component_statements.h"

#include <algorithm>
#include <string>
#include <utility>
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
#include "input/statement_queries.h"

namespace input {

using detail::nl;
using detail::num;
using detail::say;

namespace {

constexpr std::string_view brk = "\\\\b";  // permitted line break in a message
constexpr int mxdesc = 80;                 // longest description of the chosen set
constexpr int mxline = 80;                 // widest component line of cai1v2

bool recovery_mode(std::string& errmes) {
    bool isrec = false;
    base::zvrec(isrec, errmes);
    return isrec;
}

char first_char(std::string_view s) { return s.empty() ? ' ' : s.front(); }

// Store position of statement position pos of statement cmdnum.
int store_position(const zvcm_module& cm, int cmdnum, int pos) {
    // A statement number outside 1 to ncm has no store position, and 0 stands for that.
    if (cmdnum < 1 || cmdnum > cm.ncm) {
        return 0;
    }
    const int st = cm.cmst[static_cast<std::size_t>(cmdnum - 1)];
    // The start of a statement may be stored with a minus sign, so its size is what counts.
    // Position 1 of the statement falls on the start itself.
    return (st < 0 ? -st : st) + pos - 1;
}

void mark(const zvcm_module& cm, int cmdnum, int pos, std::string& errmes) {
    cmsep("sm", cmdnum, store_position(cm, cmdnum, pos), cm, errmes);
}

// The word of a statement at or after position startp: found, its text, first
// and last positions.
bool statement_word(const std::string& text, int startp, std::string& word, int& ts, int& te, std::string& errmes) {
    bool found = false;
    base::zvgnwl(text, startp, found, ts, te, errmes);
    if (found) {
        // ts and te are 1-based and both belong to the word: ts 4 and te 6 take three characters
        // from index 3. When no word is found, word keeps its old text.
        word = text.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
    }
    return found;
}

int find_variable(std::string_view name, const variable_set& vars, const variable_names& names, std::string& errmes) {
    bool found = false;
    int pos = 0;
    // Never more names are searched than the array holds, even if nvar is larger.
    const int n = std::min<int>(vars.nvar, static_cast<int>(vars.var.size()));
    base::gicfd(detail::trimmed(name), static_cast<int>(vars.var.size()), vars.var, 1, n, found, pos, errmes);
    // The ordinary names are tried first and the second set only if levels names are allowed. A
    // match there gives the same kind of variable number, so both arrays must be in the same
    // variable order. Positions are 1-based, which leaves 0 free for "not found".
    if (!found && names.levok) {
        base::gicfd(detail::trimmed(name), static_cast<int>(names.cvclvn.size()), names.cvclvn, 1,
                    std::min<int>(n, static_cast<int>(names.cvclvn.size())), found, pos, errmes);
    }
    return found ? pos : 0;
}

}  // namespace

// ---- One variable ------------------------------------------------------------------

void cai1v2(const variable_set& vars, std::span<const int> colbf, std::string_view bsdesc, std::string_view ssdesc,
            choice_flags& f, std::string_view vname, std::string_view which, std::string_view newval,
            std::string_view tmpval, int& vnum, std::span<const int> comps, int skcomp, int number, int llinew,
            int& nadd, int& notnew, const variable_names& names, const component_tables* tables,
            statement_position where, bool& doneok, std::string& errmes) {
    // The work goes in stages: find the variable, check the whole request, mark the components
    // with a temporary letter, correct the count, then report while turning the temporary letters
    // into final ones. No flag changes before the request has passed its checks. doneok turns true
    // only at the very end, so an early return tells the caller that the choice failed.
    BRANTEL_CALLINFO("CAI1V2");
    const char wh = first_char(which);
    if (wh != 'a' && wh != 's') {
        detail::stop("CAI1V2", errmes, "E-Unexpected WHICH", base::prog_err_id);
        return;
    }
    doneok = false;
    nadd = 0;
    notnew = 0;
    if (llinew > mxline) {
        detail::stop("CAI1V2", errmes, "E-LINE not long enough", base::prog_err_id);
        return;
    }
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    // A place in a statement can be shown only when input comes from a Command file and the caller
    // has given a statement number.
    const bool marks = iscmdf && where.cmdnum > 0;
    const auto mark_here = [&] {
        if (marks) {
            mark(zvcm, where.cmdnum, where.cmdpos, errmes);
        }
    };

    // the description of the chosen components
    if (detail::trimmed(ssdesc).size() > static_cast<std::size_t>(mxdesc)) {
        detail::stop("CAI1V2", errmes, "E-SSDSC2 not long enough", base::prog_err_id);
        return;
    }
    const char nv = first_char(newval);
    const char tv = first_char(tmpval);
    // The shocked case keeps more states than chosen and not chosen, so it has its own letters in
    // the marking and settling steps. It applies only with temporary letter '?' and new value 'a'
    // or 't'; a choice for shocks with new value 'y' takes the plain path.
    const bool shocked = detail::trimmed(ssdesc) == "shocked" && tv == '?' && (nv == 'a' || nv == 't');
    const std::string desc = shocked ? std::string("\"") + nv + "shocked\"" : detail::trimmed(ssdesc);
    const std::string bdesc = detail::trimmed(bsdesc);
    const std::string name = detail::trimmed(vname);

    // The user's problem is reported; the run stops outside recovery mode.
    const auto give_up = [&](bool no_change_line) {
        if (no_change_line) {
            say(" (No change made to components of '" + name + "'.)");
        }
        // In recovery mode control comes back here and the method returns with doneok false,
        // leaving the caller to ask again or give up.
        if (!recovery_mode(errmes)) {
            detail::stop("CAI1V2", errmes, "E-Components not chosen", base::inp_non_recov_err_id);
        }
    };

    // the variable
    vnum = find_variable(vname, vars, names, errmes);
    if (vnum == 0) {
        say(" '" + name + "' is not one of the variables.");
        give_up(false);
        return;
    }
    const int n = get(vars.vectle, vnum, errmes);
    // The number of components before this variable, so component k has flag before + k. If the
    // variable before has 3 components and is the first, component 3 of this one is flag 6, plus
    // any skipped entries.
    const int before = get(colbf, vnum, errmes);
    const std::string vtext = detail::trimmed(get(vars.var, vnum, errmes));

    // the components asked for
    const int candidates = f.chkbig ? get(f.bgcomp, vnum, errmes) : n;
    const auto no_candidates = [&] {
        if (detail::trimmed(ssdesc) == "shocked" && !recovery_mode(errmes)) {
            // A shock statement in a Command file: the statement is shown
            // and the run stops with what the user must change.
            mark_here();
            say("  No components of '" + vtext + "' are " + bdesc + ", so none can be shocked.");
            say("  Only exogenous components can be shocked. To shock '" + vtext + "', make it exogenous" +
                std::string(nl) + "  in the closure (swap it with a variable that is exogenous now).");
            detail::stop("CAI1V2", errmes, "E-Shocked variable is not exogenous", base::user_err_id);
            return;
        }
        say(std::string(nl) + " No components of '" + vtext + "' are " + bdesc + ".");
        say(" Hence none can be chosen to be " + desc + ".");
        give_up(true);
    };
    bool nothing_to_choose = false;
    // Having no candidates is not always an error. Asking for all is accepted for a variable
    // without components, for a sum, or for shocks when sh0xok is set. The method then runs on,
    // marks nothing, reports zero components and still returns doneok true. Asking for specific
    // numbers is refused.
    if (f.chkbig && candidates == 0) {
        if (wh == 'a') {
            if (n == 0 || detail::trimmed(ssdesc) == "summed over" ||
                (detail::trimmed(ssdesc) == "shocked" && shock_choice.sh0xok)) {
                nothing_to_choose = true;
            } else {
                no_candidates();
                return;
            }
        } else if (number > 0) {
            no_candidates();
            return;
        }
    }
    std::vector<int> wanted;
    // For "a" every component is put forward, and the marking loop quietly drops those outside the
    // big set. For "s" a number outside the big set is an error, because the user named it.
    if (wh == 'a') {
        for (int k = 1; k <= n; ++k) {
            wanted.push_back(k);
        }
    } else {
        if (number > n) {
            say(std::string(nl) + " The number of components nominated (" + num(number) + ") is out of range.");
            say(" Variable '" + vtext + "' only has " + num(n) + " components.");
            give_up(true);
            return;
        }
        for (int j = 1; j <= number; ++j) {
            const int k = get(comps, skcomp + j, errmes);
            // The complete list is checked before anything is marked, so a bad number at its end
            // leaves flags and counts as they were and the message that no change was made holds.
            if (k < 1 || k > n) {
                say(std::string(nl) + " Component number " + num(k) + " chosen is out of range.");
                say(" Variable '" + vtext + "' only has " + num(n) + " components.");
                give_up(true);
                return;
            }
            if (f.chkbig && get(f.bigset, f.skbset + before + k, errmes) != f.bigval) {
                mark_here();
                // With the tables at hand the component can be shown by name; without them, as
                // when called through chai1v, only its number is given.
                if (tables != nullptr) {
                    std::string label(256, ' ');
                    int lchar = 0;
                    const std::string_view stelst(tables->stelst.data(), tables->stelst.size());
                    base::zvcta2(vnum, k, vars.nvar, vars.var, tables->vcnind, tables->vcstn, stelst, tables->ssz,
                                 tables->elad, tables->stel, ",", true, label, lchar, errmes);
                    say(std::string(nl) + " " + label.substr(0, static_cast<std::size_t>(std::max(lchar, 0))) +
                        " [this is component number " + num(k) + "] is not" + std::string(brk) + " " + bdesc);
                } else {
                    say(std::string(nl) + " Component number " + num(k) + " of variable '" + vtext + "' is not" +
                        std::string(brk) + " " + bdesc);
                }
                say("  and so it cannot be chosen to be " + desc + ".");
                give_up(true);
                return;
            }
            wanted.push_back(k);
        }
    }

    // marking
    int chosen_here = 0;
    int newly_shocked = 0;
    if (!nothing_to_choose) {
        for (int k : wanted) {
            const int p = before + k;
            if (f.chkbig && get(f.bigset, f.skbset + p, errmes) != f.bigval) {
                continue;
            }
            char& flag = slot(f.subset, f.sksset + p, errmes);
            // In the shocked case '?' marks a component that had no shock and '+' one that had.
            // They are kept apart because they end in different letters and only the first kind
            // raises the count.
            if (shocked) {
                if (flag == 'n') {
                    flag = tv;
                    ++newly_shocked;
                } else if (flag == 'a' || flag == 't' || flag == 'y') {
                    // Only giving 't' to a component now at 'a' counts as nothing new here; the
                    // other pairs of old and new values count as additions in nadd.
                    if (nv == 't' && flag == 'a') {
                        ++notnew;
                    }
                    flag = '+';
                } else {
                    // The capital letters left by settle also end up here, so they must be turned
                    // back into small ones before the same components go through another shocked
                    // choice.
                    detail::stop("CAI1V2", errmes, "E-Unexpected SUBSET case 0", base::prog_err_id);
                    return;
                }
            } else {
                // A flag that already has the final value was chosen by an earlier call. This must
                // be read before the temporary letter replaces it.
                if (flag == nv) {
                    ++notnew;
                }
                flag = tv;
            }
            ++chosen_here;
        }
    }

    // counts and report
    int& count = slot(f.sscomp, vnum, errmes);
    // sscomp counts distinct chosen components, so repeats add nothing. If 3 are marked and 1 was
    // chosen before, the plain case adds 2. In the shocked case only those that were 'n' are
    // added.
    count += shocked ? newly_shocked : chosen_here - notnew;
    // The count in bgcomp and the flags in bigset describe the same set. Choosing all must
    // therefore mark exactly as many components as bgcomp says.
    if (wh == 'a' && f.chkbig && !nothing_to_choose && chosen_here != candidates) {
        detail::stop("CAI1V2", errmes, "E-BGCOMP,BIGSET,BIGVAL problem", base::prog_err_id);
        return;
    }
    // Turns a temporary letter into its final one. In the shocked case '?' becomes 'N' for newly
    // shocked, and '+' becomes 'A' or 'T' after the new value; otherwise the new value itself is
    // stored.
    const auto settle = [&](char& flag) {
        if (shocked) {
            if (flag == tv) {
                flag = 'N';
            } else if (flag == '+') {
                flag = nv == 'a' ? 'A' : 'T';
            } else {
                detail::stop("CAI1V2", errmes, "E-Unexpected SUBSET case 1", base::prog_err_id);
            }
        } else {
            flag = nv;
        }
    };
    // Picks out the components marked by this call from those chosen earlier. It works only if
    // tmpval is a letter that no other flag of the variable has at this point.
    const auto temporary = [&](char flag) { return flag == tv || (shocked && flag == '+'); };
    if (n > 0 && chosen_here == n) {
        say(" (All components of '" + vtext + "' chosen to be" + std::string(brk) + " " + desc + ".)");
        for (int k = 1; k <= n; ++k) {
            settle(slot(f.subset, f.sksset + before + k, errmes));
        }
    } else if (chosen_here > 0) {
        std::string line(static_cast<std::size_t>(std::max(llinew, 1)), ' ');
        // These four are carried from one zvlstc call to the next, so they must be set once before
        // the loop and not inside it.
        bool islast = false;
        int last = 0;
        int rngst = 0;
        int curend = 0;
        int passed = 0;
        for (int k = 1; k <= n; ++k) {
            char& flag = slot(f.subset, f.sksset + before + k, errmes);
            if (!temporary(flag)) {
                continue;
            }
            if (passed == 0) {
                say(" (The following components of '" + vtext + "' have been chosen to be" + std::string(brk) + " " +
                    desc + " :");
            }
            base::zvlstc(0, llinew, line, true, k, islast, last, rngst, curend, errmes);
            // The flag is settled as soon as its number has been handed on, so this one loop both
            // reports the components and finishes them.
            settle(flag);
            ++passed;
        }
        // Marked components and temporary letters must agree in number. With n 5 and comps 2, 2,
        // chosen_here is 2 but the loop passes component 2 once.
        base::tsteqi(passed, chosen_here, "E 1 320", errmes);
        // This call passes no component; it comes after the last number to finish the printed
        // list.
        base::zvlstc(0, llinew, line, false, 0, islast, last, rngst, curend, errmes);
    } else {
        say(" (Zero components of '" + vtext + "' have been chosen to be" + std::string(brk) + " " + desc + ".)");
    }
    if (notnew > 0) {
        say(std::string(nl) + " (" + num(notnew) + " of these components were already " + desc + ".)");
    }
    // In the shocked case this can exceed the rise in sscomp, since a component shocked before may
    // still count as added here.
    nadd = chosen_here - notnew;
    doneok = true;
}

void chai1v(const variable_set& vars, std::span<const int> colbf, std::string_view bsdesc, std::string_view ssdesc,
            choice_flags& f, std::string_view vname, std::string_view which, std::string_view newval,
            std::string_view tmpval, int& vnum, std::span<const int> comps, int skcomp, int number, int llinew,
            int& nadd, int& notnew, bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("CHAI1V");
    // The same choice without levels names, tables or a statement position: its messages then give
    // component numbers and show no statement.
    cai1v2(vars, colbf, bsdesc, ssdesc, f, vname, which, newval, tmpval, vnum, comps, skcomp, number, llinew, nadd,
           notnew, variable_names{}, nullptr, statement_position{}, doneok, errmes);
}

void note_chosen_variable(choice_order& order, int vnum, std::string_view caller, std::string& errmes) {
    // Callers that do not care about the order in which variables were chosen pass an order
    // without remord or without a counter, and nothing is recorded.
    if (!order.remord || order.nvch == nullptr) {
        return;
    }
    int& nvch = *order.nvch;
    bool found = false;
    int pos = 0;
    if (nvch > 0) {
        // Only the nvch entries in use are searched. A variable chosen again keeps its first
        // place, so the order is that of first choice.
        base::iarfd(vnum, static_cast<int>(order.vord.size()), order.vord, 1,
                    std::min<int>(nvch, static_cast<int>(order.vord.size())), found, pos, errmes);
    }
    if (found) {
        return;
    }
    if (nvch + 1 > static_cast<int>(order.vord.size())) {
        detail::stop(caller, errmes, "E-DVORD is too small", base::prog_err_id);
        return;
    }
    // nvch is the number of entries in use, so as an index it points to the first free one.
    order.vord[static_cast<std::size_t>(nvch)] = vnum;
    ++nvch;
}

void chsvs(std::string_view olddes, std::string_view newdes, const variable_set& vars, std::span<const int> colbf,
           const component_tables& t, choice_flags& f, int llinew, int narg, std::span<const int> arg, int& nfound,
           choice_order& order, char newval, std::string& errmes) {
    BRANTEL_CALLINFO("CHSVS");
    nfound = 0;
    int off = 0;
    for (int i = 1; i <= vars.nvar; ++i) {
        const int nind = get(t.vcnind, i, errmes);
        // Variables without candidates are passed over, so the choice below does not run into the
        // case of nothing to choose. With narg 0 only variables without arguments match, which is
        // how macros are found.
        bool match = get(f.bgcomp, i, errmes) > 0 && nind == narg;
        for (int k = 1; match && k <= narg; ++k) {
            // The sets must agree one by one and in the same order, so (COM,IND) does not match a
            // variable over (IND,COM).
            match = get(t.vcstn, off + k, errmes) == get(arg, k, errmes);
        }
        // vcstn holds the argument sets of all variables one after another. off must pass this
        // variable's sets even when it does not match, so this comes before the skip; moved below
        // it, later variables would be compared with the wrong sets.
        off += nind;
        if (!match) {
            continue;
        }
        ++nfound;
        int vnum = 0;
        int nadd = 0;
        int notnew = 0;
        bool doneok = false;
        choice_flags g = f;
        // The big set is read with 'y' for its members. The value is set in a copy, which leaves
        // the caller's bigval alone.
        g.bigval = 'y';
        // Each matching variable is taken whole, or as far as its components are in the big set.
        // Components chosen before are not an error here: notnew is returned but not looked at.
        chai1v(vars, colbf, olddes, newdes, g, detail::trimmed(get(vars.var, i, errmes)), "a",
               std::string(1, newval), "t", vnum, {}, 0, 0, llinew, nadd, notnew, doneok, errmes);
        if (!doneok) {
            detail::stop("CHSVS", errmes, "E-var by set arg choice not done correctly", base::user_err_id);
            return;
        }
        note_chosen_variable(order, vnum, "CHSVS", errmes);
    }
    if (nfound > 0) {
        return;
    }
    if (narg == 0) {
        say(std::string(nl) + " There are no macro variables available for selection.");
        return;
    }
    // Builds the sought form for the message, such as '(COM,IND)', from the names of the argument
    // sets.
    std::string form = " '(";
    for (int k = 1; k <= narg; ++k) {
        if (k > 1) {
            form += ",";
        }
        form += detail::trimmed(get(t.stnam, get(arg, k, errmes), errmes));
    }
    form += ")'";
    if (form.size() > 80) {
        detail::stop("CHSVS", errmes, "E-LINE not long enough", base::prog_err_id);
        return;
    }
    say(std::string(nl) + " There are no variables of the form");
    say(form + std::string(nl) + " available for selection.");
}

// ---- Statement words ------------------------------------------------------------------

void cmgvcl(int cmdnum, int beginp, int& nextp, std::string& vnam, std::string& which, const variable_set& vars,
            const variable_names& names, std::string_view dname, std::span<int> comps, int& ncmp, bool& isinc,
            const zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("CMGVCL");
    // All components is the starting assumption; it changes to "s" only when a number follows the
    // name.
    which.assign(1, 'a');
    ncmp = 0;
    isinc = true;
    const std::string text = cm.statement(cmdnum);
    std::string word;
    int ts = 0;
    int te = 0;
    if (!statement_word(text, beginp, word, ts, te, errmes)) {
        detail::stop("CMGVCL", errmes, "E-Word not found", base::prog_err_id);
        return;
    }
    vnam = word;
    const int vnum = find_variable(word, vars, names, errmes);
    if (vnum == 0) {
        mark(cm, cmdnum, ts, errmes);
        say(" '" + detail::trimmed(word) + (names.levok ? "' is not one of the variables (linear or levels)."
                                                        : "' is not one of the variables."));
        detail::stop("CMGVCL", errmes, "E-Unknown variable", base::user_err_id);
        return;
    }
    // If the statement ends after the name, this is where the caller goes on.
    nextp = te + 1;
    int startp = te + 1;
    bool started = false;
    while (statement_word(text, startp, word, ts, te, errmes)) {
        nextp = ts;
        if (word.size() > 256) {
            word.resize(256);
        }
        // Only the word right after the name decides between all and some. If it does not start
        // with a digit it belongs to the caller, and nextp already points at it, so "v w" gives
        // all of v and the caller reads w next.
        if (which == "a") {
            bool digit = false;
            base::zvisdg(word.front(), digit, errmes);
            if (!digit) {
                return;
            }
            which.assign(1, 's');
        }
        bool ok = true;
        bool fndend = false;
        int endpos = 0;
        list_end how;
        how.endni = true;
        // The first word of the list is passed with "s" and the following ones with "c", so one
        // list may be spread over several words while ncmp keeps counting.
        clcmp2(started ? "c" : "s", word, true, get(vars.var, vnum, errmes),
               get(vars.vectle, vnum, errmes), dname, comps, 0, how, ncmp, ok, isinc, fndend, endpos, false, errmes);
        if (!ok) {
            detail::stop("CMGVCL", errmes, "E- can not find components.", base::user_err_id);
            return;
        }
        started = true;
        if (fndend) {
            // the caller reads again from the word (or character) that ended the list
            nextp = ts + endpos - 1;
            return;
        }
        startp = te + 1;
        nextp = startp;
    }
}

}  // namespace input

namespace input {

void cmgas(int cmdnum, int beginp, int& nextp, const component_tables& t, bool argeok, int mmarg, clas_result& out,
           const zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("CMGAS");
    const std::string text = cm.statement(cmdnum);
    std::string word;
    int ts = 0;
    int te = 0;
    if (!statement_word(text, beginp, word, ts, te, errmes) || word.find('(') == std::string::npos) {
        detail::stop("CMGAS", errmes, "E-no (", base::prog_err_id);
        return;
    }
    if (word.size() > 80) {
        word.resize(80);
    }
    bool syntok = true;
    bool argok = true;
    bool fndend = false;
    int endpos = 0;
    // Any name before the bracket is cut off, so "v(COM" and "(COM" are read alike. The caller
    // takes the variable name from the word itself.
    clas("s", std::string_view(word).substr(word.find('(')), t.numst, t.stnam, argeok, mmarg, out, syntok, argok,
         fndend, endpos, false, errmes);
    // An argument list with blanks in it arrives as several words, so reading goes on until clas
    // reports the end. A statement that runs out first is treated as a syntax error instead of
    // looping on.
    while (syntok && argok && !fndend) {
        if (!statement_word(text, te + 1, word, ts, te, errmes)) {
            syntok = false;
            break;
        }
        clas("c", word, t.numst, t.stnam, argeok, mmarg, out, syntok, argok, fndend, endpos, false, errmes);
    }
    if (!syntok || !argok) {
        detail::stop("CMGAS", errmes, "E-Error reading set arguments", base::user_err_id);
        return;
    }
    // te is the end of the last word read, so the caller continues after the whole list and not
    // after its first word.
    nextp = te + 1;
}

namespace {

// The list that the statement-free choice gives: the candidates, none, or the
// defaults, as req.deflt says; '?' means a statement is required.
bool default_choice(const cmchss_request& req, int nvar, const std::string& keyword,
                    const component_list_view& candidates, const component_list_view& defaults,
                    component_list_ref result, std::string& errmes) {
    // Only the result list is written here. The flag arrays bset and sset are not filled on this
    // path, so they cannot be relied on when no statement was given.
    switch (req.deflt) {
    case 'a':
        eqptr(nvar, candidates.count, candidates.length, candidates.list, result.count, result.length, result.list,
              errmes);
        return true;
    case 'n':
        zroptr(nvar, result.count, result.length, errmes);
        return true;
    case 'd':
        eqptr(nvar, defaults.count, defaults.length, defaults.list, result.count, result.length, result.list, errmes);
        return true;
    case '?':
        say(std::string(nl) + " The " + keyword + " variables have not been specified.");
        detail::stop("CMCHSS", errmes, "E-set not specified", base::user_err_id);
        return false;
    default:
        detail::stop("CMCHSS", errmes, "E-Unexpected DEFLT", base::prog_err_id);
        return false;
    }
}

// The subtotal's description: the words after "=" up to the final ";", at
// most as long as req.sbtdes.
bool read_subtotal_description(const cmchss_request& req, const std::string& text, int startp, std::string& errmes) {
    std::string desc;
    // The last semicolon ends the description, so earlier ones stay part of it.
    const std::size_t semi = text.rfind(';');
    // startp is a 1-based position used as a 0-based index, which puts the start one character
    // further on. With "=" at position 20, startp is 21 and the text is taken from position 22,
    // after the separator.
    const std::size_t from = static_cast<std::size_t>(startp);
    if (semi != std::string::npos && semi > from) {
        desc = detail::trimmed(text.substr(from, semi - from));
    }
    std::string& sbtdes = *req.sbtdes;
    // The length the caller gave the string is the limit, so it must be sized before the call. The
    // text is padded back to that same length below.
    if (desc.size() > sbtdes.size()) {
        say(std::string(nl) + " Subtotal description is too long." + std::string(nl) +
            "  (Subtotal descriptions cannot exceed " + num(static_cast<long long>(sbtdes.size())) + " characters.)");
        detail::stop("CMCHSS", errmes, "E-Subtotal too long", base::user_err_id);
        return false;
    }
    sbtdes = detail::pad(desc, sbtdes.size());
    std::string line = " (Subtotal description is";
    line.append(brk).append(" '").append(desc).append("'.)");
    say(line);
    return true;
}

// The choice of components from the statements: the candidates' flags in
// bset, the chosen ones' flags in sset and their counts per variable in the
// result list. Each word of a statement after its keyword adds to (or with
// %all and %none, replaces) the choice.
class component_choice {
public:
    // Several members are references, so the request, variables, candidates, tables, names and
    // statements must outlive the object. The calls go in a fixed order: start once,
    // read_statement for each statement, then finish.
    component_choice(const cmchss_request& req, const variable_set& vars, const component_list_view& candidates,
                     component_list_ref result, std::span<char> bset, std::span<char> sset, std::span<int> comps,
                     const component_tables& t, const variable_names& names, zvcm_module& cm, int ncol,
                     std::string chosen_desc, std::string& errmes)
        : req_(req), vars_(vars), candidates_(candidates), result_(result), bset_(bset), sset_(sset), comps_(comps),
          t_(t), names_(names), cm_(cm), ncol_(ncol), chosen_desc_(std::move(chosen_desc)), errmes_(errmes) {}

    // The candidate flags, no component chosen, the offsets of the variables.
    void start() {
        const int nvar = vars_.nvar;
        // Writes every candidate as 'y' and every other component as 'n' from position 1, the same
        // letters and layout as sset, so that %all can simply copy one array to the other.
        ssltc('y', 'n', candidates_.count, candidates_.list, vars_.vectle, ncol_, nvar, 1, bset_, errmes_);
        base::tstlei(ncol_, static_cast<int>(sset_.size()), "E 1 110", errmes_);
        std::fill_n(sset_.begin(), ncol_, 'n');
        // Counts and flags must begin in agreement, as each later choice changes both and finish
        // compares them.
        for (int i = 1; i <= nvar; ++i) {
            slot(result_.count, i, errmes_) = 0;
        }
        colbf_.assign(static_cast<std::size_t>(nvar), 0);
        for (int i = 2; i <= nvar; ++i) {
            // Each offset is the one before plus that variable's size: sizes 3, 1, 4 give 0, 3, 4.
            colbf_[static_cast<std::size_t>(i - 1)] =
                colbf_[static_cast<std::size_t>(i - 2)] + get(vars_.vectle, i - 1, errmes_);
        }
        // From here on cai1v2 and chsvs read the candidates and record the choice through f_,
        // which is why start has to run before any statement is read.
        f_.bigset = bset_;
        f_.bgcomp = candidates_.count;
        f_.subset = sset_;
        f_.sscomp = result_.count;
    }

    // The words of statement `number` after its nwords-word keyword, up to
    // end_word; startp is left just after end_word.
    bool read_statement(int number, const std::string& text, int nwords, const std::string& end_word, int& startp) {
        number_ = number;
        std::string word;
        int ts = 0;
        int te = 0;
        startp = 1;
        // Steps over the keyword, which may consist of more than one word.
        for (int w = 1; w <= nwords; ++w) {
            if (!statement_word(text, startp, word, ts, te, errmes_)) {
                detail::stop("CMCHSS", errmes_, "E-Word not found", base::prog_err_id);
                return false;
            }
            startp = te + 1;
        }
        while (true) {
            // Running out of words is an error, because the end word is required and must stand as
            // a word of its own.
            if (!statement_word(text, startp, word, ts, te, errmes_)) {
                detail::stop("CMCHSS", errmes_, "E-Word not found", base::prog_err_id);
                return false;
            }
            if (word == end_word) {
                startp = te + 1;
                return true;
            }
            bool chose = false;
            // The first character is looked at before the search for a bracket. "(COM)" is a set
            // list, "v(COM)" a variable with arguments, and anything else a variable name with or
            // without numbers.
            if (word.front() == '%') {
                chose = choose_by_command(word, ts);
                // A % command is a single word; the other kinds may take several words and move
                // startp themselves.
                startp = te + 1;
            } else if (word.front() == '(') {
                chose = choose_from_set_list(word, ts, startp);
            } else if (word.find('(') != std::string::npos) {
                chose = choose_by_arguments(word, ts, startp);
            } else {
                chose = choose_variable_components(ts, startp);
            }
            if (!chose) return false;
        }
    }

    // The result list from the flags of the chosen components.
    void finish() {
        // Builds the list from the flags and proves the counts gathered along the way, so any step
        // that changed one without the other stops the run here.
        ssctl('y', 1, sset_, vars_.nvar, vars_.vectle, 0, result_.count, req_.name1, 0, result_.list,
              result_.length, errmes_);
    }

private:
    void fail_here(int pos, const std::string& message, std::string_view stop_text, int kind) {
        mark(cm_, number_, pos, errmes_);
        if (!message.empty()) {
            say(message);
        }
        detail::stop("CMCHSS", errmes_, stop_text, kind);
    }

    // After each variable: a component chosen twice is an error.
    bool check_choice(bool doneok, int notnew, int vnum, int pos, std::string_view notnew_text) {
        if (!doneok) {
            detail::stop("CMCHSS", errmes_, "E-CHAI1V error", base::prog_err_id);
            return false;
        }
        // Naming a component twice is refused even across statements of the same keyword, since
        // they all share sset.
        if (notnew >= 1) {
            fail_here(pos,
                      std::string(nl) + " Some components of '" + detail::trimmed(get(vars_.var, vnum, errmes_)) +
                          "' have been specified more than once.",
                      notnew_text, base::user_err_id);
            return false;
        }
        return true;
    }

    // %all, %none, %macro or %scalar.
    bool choose_by_command(const std::string& word, int ts) {
        const int nvar = vars_.nvar;
        std::string lower = word;
        // The comparison ignores case by using a copy; the message below still shows the word as
        // the user wrote it.
        base::fhtrcs(lower, "LOWER", errmes_);
        // Replaces whatever was chosen before. Counts and flags are both overwritten, as finish
        // would otherwise find them in disagreement.
        if (lower == "%all") {
            for (int i = 1; i <= nvar; ++i) {
                slot(result_.count, i, errmes_) = get(candidates_.count, i, errmes_);
            }
            std::copy_n(bset_.begin(), ncol_, sset_.begin());
        } else if (lower == "%none") {
            for (int i = 1; i <= nvar; ++i) {
                slot(result_.count, i, errmes_) = 0;
            }
            std::fill_n(sset_.begin(), ncol_, 'n');
        } else if (lower == "%macro" || lower == "%scalar") {
            int nfound = 0;
            // No arguments means macros. Macros already chosen by name are accepted here, but
            // naming one after %macro is reported as a repeat by check_choice.
            chsvs(req_.olddes, chosen_desc_, vars_, colbf_, t_, f_, req_.llinew, 0, {}, nfound, no_order_, 'y',
                  errmes_);
            if (nfound == 0) {
                fail_here(ts, "", "E-No macros chosen", base::user_err_id);
                return false;
            }
        } else {
            fail_here(ts, std::string(nl) + " Unknown % command '" + word + "',.", "E-Unknown % command",
                      base::user_err_id);
            return false;
        }
        return true;
    }

    // "(set, ...)": every variable whose arguments range over the sets.
    bool choose_from_set_list(const std::string& word, int ts, int& startp) {
        // Matching needs the argument sets of the variables, so without that information the
        // request is turned down before the word is read.
        if (!t_.stvaav) {
            fail_here(ts,
                      "Cannot process '" + word + "'." + std::string(nl) + " " +
                          "Set name and/or variable argument info is not available.",
                      "E-Set or variable info not available", base::user_err_id);
            return false;
        }
        std::vector<int> arg(7, 0);
        std::vector<std::string> arge(7);
        clas_result sets{0, arg, arge};
        // Reading starts again at ts so that cmgas sees the whole list from its bracket, and it
        // leaves startp after the closing word. Elements are not allowed here (false), unlike in
        // choose_by_arguments, because a variable is matched by its sets alone.
        cmgas(number_, ts, startp, t_, false, 7, sets, cm_, errmes_);
        int nfound = 0;
        chsvs(req_.olddes, chosen_desc_, vars_, colbf_, t_, f_, req_.llinew, sets.narg, arg, nfound, no_order_, 'y',
              errmes_);
        // A list that fits no variable with candidates counts as a mistake by the user, not as an
        // empty choice.
        if (nfound == 0) {
            fail_here(ts, "", "E-None chosen from set list", base::user_err_id);
            return false;
        }
        return true;
    }

    // "v(arg, ...)": the components of v over the arguments' sets and
    // elements.
    bool choose_by_arguments(const std::string& word, int ts, int& startp) {
        // Finding single components needs the subset information as well as the variables'
        // arguments, which is why two switches are tested here and one for a plain set list.
        if (!t_.stvaav || !t_.ssinav) {
            fail_here(ts,
                      "Cannot process '" + word + "'." + std::string(nl) + " " +
                          "Set,subset and/or variable argument info is not available.",
                      "E-Set or variable info not available", base::user_err_id);
            return false;
        }
        const statement_position where{number_, ts};
        const std::string vname = word.substr(0, word.find('('));
        std::vector<int> arg(7, 0);
        std::vector<std::string> arge(7);
        clas_result args{0, arg, arge};
        const int wordpos = ts;
        cmgas(number_, ts, startp, t_, true, 7, args, cm_, errmes_);
        int ncmp = 0;
        bool argok = false;
        bool isinc = true;
        // Turns the arguments into component numbers, written from the first entry of comps_, and
        // ncmp says how many. The call to cai1v2 then treats them like numbers typed by the user,
        // so a component that is not a candidate is an error.
        clcmpa(vname, 7, args.narg, arg, arge, t_, variable_names{vars_.nvar, vars_.var, names_.levok, names_.cvclvn},
               req_.dname, 0, comps_, ncmp, argok, isinc, errmes_);
        if (!argok) {
            detail::stop("CMCHSS", errmes_, "E-CLCMPA error", base::prog_err_id);
            return false;
        }
        int vnum = 0;
        int nadd = 0;
        int notnew = 0;
        bool doneok = false;
        // The new value 'y' is what finish looks for, and '?' is a temporary letter that occurs
        // nowhere else in sset.
        cai1v2(vars_, colbf_, req_.olddes, chosen_desc_, f_, vname, "s", "y", "?", vnum, comps_, 0, ncmp, 80, nadd,
               notnew, names_, t_.stvaav ? &t_ : nullptr, where, doneok, errmes_);
        return check_choice(doneok, notnew, vnum, wordpos, "E-NOTNEW > 0 after CLCMPA called.");
    }

    // "v" or "v 1 3-5 ...": all of v's components or those numbered.
    bool choose_variable_components(int ts, int& startp) {
        const statement_position where{number_, ts};
        std::string vnam;
        std::string which;
        int ncmp = 0;
        bool isinc = true;
        const int wordpos = ts;
        cmgvcl(number_, ts, startp, vnam, which, vars_, names_, req_.dname, comps_, ncmp, isinc, cm_, errmes_);
        int vnum = 0;
        int nadd = 0;
        int notnew = 0;
        bool doneok = false;
        // which comes from cmgvcl: with "a" the entries of comps_ are not used and the candidates
        // of the variable are taken, with "s" the first ncmp entries are.
        cai1v2(vars_, colbf_, req_.olddes, chosen_desc_, f_, vnam, which, "y", "?", vnum, comps_, 0, ncmp, 80, nadd,
               notnew, names_, t_.stvaav ? &t_ : nullptr, where, doneok, errmes_);
        return check_choice(doneok, notnew, vnum, wordpos, "E-NOTNEW > 0 after CHAI1V called.");
    }

    const cmchss_request& req_;
    const variable_set& vars_;
    const component_list_view& candidates_;
    component_list_ref result_;
    std::span<char> bset_;
    std::span<char> sset_;
    // Work space for component numbers, filled afresh for each word that names components.
    std::span<int> comps_;
    const component_tables& t_;
    const variable_names& names_;
    zvcm_module& cm_;
    int ncol_;
    std::string chosen_desc_;
    std::string& errmes_;
    // Number of components before each variable, set by start.
    std::vector<int> colbf_;
    choice_flags f_;
    choice_order no_order_;
    // The statement now being read, kept so that messages can show the place of an error.
    int number_ = 0;
};

}  // namespace

void cmchss(const cmchss_request& req, const variable_set& vars, const component_list_view& candidates,
            const component_list_view& defaults, component_list_ref result, int& totalc, std::span<char> bset,
            std::span<char> sset, std::span<int> comps, const component_tables& t, const variable_names& names,
            zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("CMCHSS");
    const int nvar = vars.nvar;
    int ncol = 0;
    base::inttot(nvar, vars.vectle, ncol, errmes);

    // how the chosen components are described, and the word that ends the list
    const std::string keyword = detail::trimmed(req.newdes);
    const bool subtotal = keyword == "subtotal";
    // "summed over" is also the wording cai1v2 tests for when a variable has no candidates, so
    // changing it here alone would turn an accepted empty sum into an error.
    const std::string chosen_desc = subtotal ? "summed over" : keyword.substr(0, std::min<std::size_t>(keyword.size(), 512));
    const std::string end_word = subtotal ? "=" : ";";

    if (subtotal && req.sbtdes == nullptr) {
        detail::stop("CMCHSS", errmes, "E-No room for the subtotal description", base::prog_err_id);
        return;
    }
    int number = 0;
    // number goes in as the last statement handled, 0 at first, and comes back as the next one
    // with this keyword, or 0 when there is none.
    cmgnck(keyword, number, cm, errmes);
    if (number == 0) {
        if (!default_choice(req, nvar, keyword, candidates, defaults, result, errmes)) return;
    } else {
        component_choice choice(req, vars, candidates, result, bset, sset, comps, t, names, cm, ncol, chosen_desc,
                                errmes);
        choice.start();
        // One more than the number of blanks, so a keyword of two words with one blank between
        // them gives 2.
        int nwords = 1;
        for (char c : keyword) {
            nwords += c == ' ' ? 1 : 0;
        }
        // every statement of the keyword, or the next one of a subtotal
        while (number != 0) {
            const std::string text = cm.statement(number);
            int startp = 1;
            if (!choice.read_statement(number, text, nwords, end_word, startp)) return;
            if (subtotal) {
                if (!read_subtotal_description(req, text, startp, errmes)) return;
                // A subtotal is described by a single statement, so later ones are left for
                // another call, while other keywords gather all their statements into one choice.
                break;
            }
            cmgnck(keyword, number, cm, errmes);
        }
        choice.finish();
    }

    totalc = 0;
    // Adds up the counts and not the list length, because wholly chosen variables have no entries
    // in the list. Counts 3 of 3 and 1 of 2 give a total of 4 with a list of length 1.
    base::inttot(nvar, std::span<const int>(result.count.data(), result.count.size()), totalc, errmes);
    say(std::string(nl) + "  Total number (of components) chosen to" + std::string(nl) + "   be " + chosen_desc +
        " is " + num(totalc) + "." + std::string(nl));
}

}  // namespace input
