// Parsers of component lists as text: argument lists (clas), lists of
// component numbers (clcmp2, clcmp, pone, prange) and variables with argument
// lists (clcmpa, clcma1).

#include "input/component_syntax.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "base/words.h"
#include "input/component_support.h"
#include "input/messages.h"
#include "model_tables/subset_relation.h"

namespace input {

using detail::nl;
using detail::num;
using detail::say;

namespace {

constexpr char quote = '"';
constexpr int llelem = 12;      // characters of an element name
// The highest column at which clas may place the "?" marker. show_error checks the position
// against this limit before it builds the marker line; clcmp2 passes its own smaller limit,
// mxmark_list.
constexpr int mxmark_clas = 512;
constexpr int mxmark_list = 200;
// The chains of all arguments share one array of this size in clcmpa, so the limit applies to
// their total length and not to each argument.
constexpr int mxchain = 200;    // subset-chain entries for all arguments of one variable

// The state kept between the calls of one list.
struct parser_state {
    int clas_state = 1;          // 1 "(" expected, 2 set or element, 3 "," or ")", 4 ":"
    // True from a ":" up to the set name behind it. It tells state 2 that the set completes the
    // element already counted, so narg must not grow again.
    bool clas_after_colon = false;
    int list_state = 1;          // 1 number or comma, 2 number M read, 3 "M -" read
    // The number M is held here, not yet stored in the list, because a "-" may follow and make it
    // the start of a range. It has a meaning in states 2 and 3 only, and it survives a line end:
    // "3" on one line and "- 5" on the next give 3 to 5.
    int list_m = 0;
    // Matters in state 1 only, and is true just after a completed range. The comma after a single
    // number is taken in state 2, so a leading comma or a second one in a row, as in "3,,5", is an
    // error.
    bool list_comma_ok = false;
};
// One copy serves every call. clas uses the clas_ fields and clcmp2 the list_ fields, so an
// argument list and a number list do not disturb each other, but two lists of the same kind cannot
// be read in turns.
parser_state kept;

// The line, a marker line with "?" under position pos (tabulation characters
// kept so that the marker lines up), and the message.
void show_error(std::string_view line, int pos, int maxpos, std::string_view message, std::string& errmes) {
    base::tstlei(pos, maxpos, "E 1 410", errmes);
    // The marker has pos characters and its last one becomes the "?": position 5 gives four blanks
    // and "?" in column 5. The lower bound of 1 keeps the string from being empty, which back()
    // below needs.
    std::string marker(static_cast<std::size_t>(std::max(pos, 1)), ' ');
    for (std::size_t i = 0; i + 1 < marker.size() && i < line.size(); ++i) {
        if (line[i] == '\t') {
            marker[i] = '\t';
        }
    }
    marker.back() = '?';
    say(detail::trimmed(line));
    say(marker);
    say(message);
}

bool recovery_mode(std::string& errmes) {
    bool isrec = false;
    base::zvrec(isrec, errmes);
    return isrec;
}

// Only the ASCII letters count, so the result does not depend on the locale. In clas this decides
// whether a word is looked up as a set name; the test for an empty word must come before front().
bool starts_with_letter(std::string_view w) {
    if (w.empty()) {
        return false;
    }
    const char c = w.front();
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// After this a "c" call behaves as at the start of a list: clas expects "(" and clcmp2 a number.
// The counts narg and nsofar belong to the caller and are not touched.
void reset_component_parsers() { kept = parser_state{}; }

// ---- Argument lists ---------------------------------------------------------------

void clas(std::string_view action, std::string_view line, int numst, std::span<const std::string> stnam, bool argeok,
          int mmarg, clas_result& out, bool& syntok, bool& argok, bool& fndend, int& endpos, bool cfchk,
          std::string& errmes) {
    // A state machine over the words of the line, whose state lives in kept so that a "c" call
    // goes on where the line before stopped. A syntax error returns at once and leaves the state
    // as it is, so the next list must begin with "s" or "w". A wrong argument only clears argok
    // and reading goes on, so several can be reported in one call.
    BRANTEL_CALLINFO("CLAS");
    if (action != "s" && action != "c" && action != "w") {
        detail::stop("CLAS", errmes, "E-Unexpected ACTION", base::prog_err_id);
        return;
    }
    // Only "s" and "w" clear the results. A "c" call relies on narg, arg, arge, syntok and argok
    // coming back as the previous call left them, so an error on an earlier line is not forgotten.
    if (action != "c") {
        kept.clas_state = 1;
        kept.clas_after_colon = false;
        out.narg = 0;
        syntok = true;
        argok = true;
        // Set arguments never write their arge entry, so this blanking is what gives them the
        // blank element name.
        for (auto& e : out.arge) {
            e = std::string(llelem, ' ');
        }
    }
    fndend = false;
    // The room is the smallest of mmarg and the two spans, since an element argument writes to
    // both arg and arge.
    const int roomarg = std::min<int>(mmarg, static_cast<int>(std::min(out.arg.size(), out.arge.size())));
    const auto syntax = [&](int pos, std::string_view message) {
        show_error(line, pos, mxmark_clas, message, errmes);
        syntok = false;
    };
    const auto wrong = [&](int pos, std::string_view message) {
        show_error(line, pos, mxmark_clas, message, errmes);
        argok = false;
    };
    // A new argument: false (and reported) when there is no room for it.
    const auto new_argument = [&](int pos) {
        // After a colon the argument was counted when its element was read; counting it again
        // would make two arguments of one.
        if (kept.clas_after_colon) {
            return true;
        }
        ++out.narg;
        if (out.narg > roomarg) {
            wrong(pos, "Too many arguments. At most " + num(mmarg) + " are allowed.");
            return false;
        }
        return true;
    };

    // The ":" is a word of its own only with cfchk. Without it state 4 is never entered, because
    // an element then leads straight to state 3.
    const std::string specials = cfchk ? "(),:" : "(),";
    int startp = 1;
    while (true) {
        bool found = false;
        int ts = 0;
        int te = 0;
        base::zvgnw2(line, startp, true, specials, found, ts, te, errmes);
        if (!found) {
            break;
        }
        startp = te + 1;
        const std::string_view w = line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
        switch (kept.clas_state) {
        case 1:
            if (w != "(") {
                syntax(ts, "Expecting '('.");
                return;
            }
            kept.clas_state = 2;
            break;
        case 2:
            if (starts_with_letter(w)) {
                // a set name
                bool known = false;
                int setno = 0;
                base::gicfd(w, static_cast<int>(stnam.size()), stnam, 1, std::min<int>(numst, static_cast<int>(stnam.size())),
                            known, setno, errmes);
                const bool colon = kept.clas_after_colon;
                // An unknown set still counts as an argument, so narg stays in step with what the
                // user wrote. After a colon the element has been counted already.
                if (!known) {
                    if (!colon) {
                        ++out.narg;
                    }
                    wrong(ts, "Unknown set name '" + std::string(w) + "'.");
                } else if (new_argument(ts)) {
                    // After a colon this replaces the 0 stored for the element, while its name
                    // stays in arge. If COM is set 3, "food":COM ends as code -3 with the name
                    // food, and plain COM as code 3.
                    out.arg[static_cast<std::size_t>(out.narg - 1)] = colon ? -setno : setno;
                }
                kept.clas_after_colon = false;
                kept.clas_state = 3;
            } else if (w.front() == quote && !kept.clas_after_colon) {
                // The length test is needed besides the closing quote: a lone quote is its own
                // first and last character, and two quotes enclose no name.
                if (w.size() < 3 || w.back() != quote) {
                    syntax(ts, std::string("Element name must begin and end with ") + quote +
                                   " and contain no spaces.");
                    // A badly quoted element is the one syntax error that also clears argok.
                    argok = false;
                    return;
                }
                const std::string_view name = w.substr(1, w.size() - 2);
                if (!argeok) {
                    ++out.narg;
                    wrong(ts, "Element names not allowed here");
                } else if (name.size() > static_cast<std::size_t>(llelem)) {
                    ++out.narg;
                    wrong(ts, "Element names are restricted to 12 characters.");
                } else if (new_argument(ts)) {
                    out.arg[static_cast<std::size_t>(out.narg - 1)] = 0;
                    out.arge[static_cast<std::size_t>(out.narg - 1)] = detail::pad(name, llelem);
                }
                // With cfchk an element must name its set, so ":" is required next; otherwise the
                // argument is complete.
                kept.clas_state = cfchk ? 4 : 3;
            } else {
                syntax(ts, "Expecting a set name");
                return;
            }
            break;
        case 3:
            if (w == ",") {
                kept.clas_state = 2;
            } else if (w == ")") {
                // The rest of the line is not looked at. endpos is the position of the ")" itself,
                // so the caller continues one character further on.
                fndend = true;
                endpos = ts;
                kept.clas_state = 1;
                return;
            } else {
                syntax(ts, "Expected ',' or ')'.");
                return;
            }
            break;
        default:  // 4: an element, which must be followed by ":" and its set
            if (w == ":") {
                kept.clas_after_colon = true;
                kept.clas_state = 2;
            } else {
                syntax(ts, "Expected ':' and setname.");
                return;
            }
            break;
        }
    }

    // The line has no more words.
    if (action != "w") {
        return;
    }
    syntok = false;
    // The marker goes one position past the last nonblank character, where the missing word would
    // have begun.
    const int pos = detail::last_nonblank(line) + 1;
    switch (kept.clas_state) {
    case 1:
        show_error(line, pos, mxmark_clas, "Expecting '('.", errmes);
        break;
    case 2:
        show_error(line, pos, mxmark_clas,
                   argeok ? "Expecting set/element followed by ')' to end arguments"
                          : "Expecting set followed by ')' to end arguments",
                   errmes);
        break;
    // Covers state 3 and also state 4, an element still waiting for its ":".
    default:
        show_error(line, pos, mxmark_clas, "Expecting ')' to end arguments", errmes);
        break;
    }
}

// ---- Lists of component numbers ------------------------------------------------------

void pone(std::span<int> comp, int skip, int value, int& nsofar, bool& isinc, int& ernum, int& erval,
          std::string& errmes) {
    (void)errmes;
    // The number is stored and counted before the duplicate search, so after ernum 1 it is already
    // in the list. A caller that allows duplicates can simply go on.
    ernum = 0;
    erval = 0;
    ++nsofar;
    // nsofar has already been raised here, and erval includes skip: with skip 10 and room for 12,
    // the third number gives erval 13. Nothing is written.
    if (skip + nsofar > static_cast<int>(comp.size())) {
        ernum = 3;
        erval = skip + nsofar;
        return;
    }
    comp[static_cast<std::size_t>(skip + nsofar - 1)] = value;
    // While the list is strictly increasing, a value above the last one cannot have occurred
    // before, so the search is skipped. Long ascending lists therefore cost one comparison for
    // each number.
    if (nsofar == 1 || (isinc && value > comp[static_cast<std::size_t>(skip + nsofar - 2)])) {
        return;
    }
    // The value is not above its predecessor, or order was lost earlier. From now on every number
    // is compared with all earlier ones, since the last entry is no longer the largest.
    isinc = false;
    for (int k = 1; k < nsofar; ++k) {
        if (comp[static_cast<std::size_t>(skip + k - 1)] == value) {
            ernum = 1;
            erval = value;
            return;
        }
    }
}

void prange(std::span<int> comp, int skip, int int1, int int2, int& nsofar, bool& isinc, int& ernum, int& erval,
            std::string& errmes) {
    (void)errmes;
    ernum = 0;
    erval = 0;
    if (int2 < int1) {
        ernum = 2;
        return;
    }
    // The count is formed in 64 bits because a range such as 1 - 2147483647 added to numbers
    // already present exceeds an int. Room is tested for the whole range first, so on ernum 3
    // nothing is stored and nsofar is unchanged, unlike in pone.
    const long long need = static_cast<long long>(skip) + nsofar + (static_cast<long long>(int2) - int1 + 1);
    if (need > static_cast<long long>(comp.size())) {
        ernum = 3;
        erval = need > 2147483647LL ? 2147483647 : static_cast<int>(need);
        return;
    }
    // Only the entries before the range need a duplicate search, as the numbers within it differ
    // from one another.
    const int before = nsofar;
    for (int v = int1; v <= int2; ++v) {
        comp[static_cast<std::size_t>(skip + nsofar)] = v;
        ++nsofar;
    }
    // A range that starts above the last entry of an increasing list needs no search. After 5, the
    // range 1 - 3 clears isinc, but no earlier entry lies in 1..3 and ernum stays 0; the range 4 -
    // 6 would report 5.
    if (before > 0 && (!isinc || int1 <= comp[static_cast<std::size_t>(skip + before - 1)])) {
        isinc = false;
        for (int k = 1; k <= before; ++k) {
            const int earlier = comp[static_cast<std::size_t>(skip + k - 1)];
            if (earlier >= int1 && earlier <= int2) {
                ernum = 1;
                erval = earlier;
                return;
            }
        }
    }
}

void clcmp(std::string_view action, std::string_view line, std::string_view dname, std::span<int> comp, int skip,
           list_end how, int& nsofar, bool& ok, bool& isinc, bool& fndend, int& endpos, bool dupok,
           std::string& errmes) {
    // With knvcsz false the empty name and the size 0 are not consulted, and a list that is too
    // long is reported against the capacity of dname.
    clcmp2(action, line, false, "", 0, dname, comp, skip, how, nsofar, ok, isinc, fndend, endpos, dupok, errmes);
}

void clcmp2(std::string_view action, std::string_view line, bool knvcsz, std::string_view vcname, int vcsize,
            std::string_view dname, std::span<int> comp, int skip, list_end how, int& nsofar, bool& ok,
            bool& isinc, bool& fndend, int& endpos, bool dupok, std::string& errmes) {
    // Each single number is held back one word, because only the next word shows whether it starts
    // a range. It is stored when that word is not "-", or at the end of the list. State, number
    // and comma permission stay in kept between calls; nsofar and isinc stay with the caller, who
    // must pass them back unchanged.
    BRANTEL_CALLINFO("CLCMP2");
    const bool start = action == "s" || action == "w";
    const bool last_line = action == "e" || action == "w";
    if (!start && action != "c" && action != "e") {
        detail::stop("CLCMP2", errmes, "E-Unexpected ACTION", base::prog_err_id);
        return;
    }
    // Exactly one way of ending must be chosen. An ntot of zero or less counts as not given.
    if ((how.ntot > 0 ? 1 : 0) + (how.endni ? 1 : 0) + (how.endsco ? 1 : 0) != 1) {
        detail::stop("CLCMP2", errmes, "E-NTOT,ENDNI,ENDSCO problem", base::prog_err_id);
        return;
    }
    const int dcomp = static_cast<int>(comp.size());
    if (start) {
        kept.list_state = 1;
        kept.list_comma_ok = false;
        nsofar = 0;
        isinc = true;
        base::tstlei(0, skip, "E 1 110", errmes);
        base::tstlei(skip, dcomp, "E 1 120", errmes);
        // When the count is known in advance, room is checked before any number is read: skip 10
        // and ntot 5 need 15 entries.
        if (how.ntot > 0) {
            base::incpar(skip + how.ntot, dcomp, dname, errmes);
        }
    }
    ok = true;
    fndend = false;

    const auto error = [&](int pos, std::string_view message) {
        show_error(line, pos, mxmark_list, message, errmes);
        ok = false;
    };
    const auto state_message = [&]() -> std::string {
        if (kept.list_state == 1) {
            return kept.list_comma_ok ? " Expecting ',' or an integer." : " Expecting an integer.";
        }
        return kept.list_state == 2 ? " Expecting ',', '-' or an integer." : " Expecting an integer.";
    };
    const auto too_many = [&](int count) {
        say(std::string(nl) + " Expected " + num(how.ntot) + " integers but found " + num(count) + ".");
        ok = false;
    };
    // Reports a problem of pone or prange; false when there was one.
    const auto added = [&](int ernum, int erval, int pos) {
        // The repeated number is in the list already, so allowing it needs no further step. isinc
        // is false by then, which tells the caller that the list is not strictly increasing.
        if (ernum == 0 || (ernum == 1 && dupok)) {
            return true;
        }
        if (ernum == 1) {
            error(pos, " Number " + num(erval) + " is duplicated.");
        } else if (ernum == 2) {
            // The remaining case is ernum 3, comp is full. erval includes skip, so erval - skip is
            // the length of the list: skip 10 and erval 14 mean 4 components, too many for a
            // variable with 3. That is the user's error; otherwise the capacity of dname is at
            // fault.
            error(pos, " Input of the form M - N is only accepted if M is less than or equal to N.");
        } else if (knvcsz && vcsize < erval - skip) {
            say(std::string(nl) + " You have specified at least " + num(erval - skip) + " components of" +
                std::string(nl) + " variable '" + detail::trimmed(vcname) + "' but this only has " + num(vcsize) +
                " components.");
            detail::stop("CLCMP2", errmes, "E-Too many components specified", base::user_err_id);
            ok = false;
        } else {
            base::incpar(erval, dcomp, dname, errmes);
            detail::stop("CLCMP2", errmes, "E-Expect ERVAL > DCOMP", base::prog_err_id);
            ok = false;
        }
        return false;
    };
    // The total is tested before pone runs, because pone raises nsofar and stores the value.
    const auto add_one = [&](int value, int pos) {
        if (how.ntot > 0 && nsofar + 1 > how.ntot) {
            too_many(nsofar + 1);
            return false;
        }
        int ernum = 0;
        int erval = 0;
        pone(comp, skip, value, nsofar, isinc, ernum, erval, errmes);
        return added(ernum, erval, pos);
    };
    const auto add_range = [&](int m, int n, int pos) {
        // The range counts as a whole: with ntot 5 and 3 numbers so far, 4 - 7 is refused with
        // "found 7" and none of it is stored. A reversed range passes this test so that prange can
        // report it as such.
        if (how.ntot > 0 && n >= m && static_cast<long long>(nsofar) + (n - m + 1) > how.ntot) {
            too_many(nsofar + (n - m + 1));
            return false;
        }
        int ernum = 0;
        int erval = 0;
        prange(comp, skip, m, n, nsofar, isinc, ernum, erval, errmes);
        return added(ernum, erval, pos);
    };
    const auto number_of = [&](std::string_view w, int& value) {
        bool isint = false;
        std::int32_t v = -1;
        std::string why;
        // A number must begin with a digit, so a sign is never part of it. The text in why is
        // dropped: a word that does not convert is simply not a number, and the parser state
        // decides whether that is an error.
        if (w.empty() || w.front() < '0' || w.front() > '9') {
            return false;
        }
        base::zvctip(w, isint, v, why);
        value = v;
        return isint;
    };

    int startp = 1;
    // A number left pending by the previous line has no position in this one, so an error about it
    // is marked in column 1.
    int m_pos = 1;  // where the pending number M was written
    bool ended = false;
    while (!ended) {
        bool found = false;
        int ts = 0;
        int te = 0;
        base::zvgnw2(line, startp, true, "-,;", found, ts, te, errmes);
        if (!found) {
            break;
        }
        startp = te + 1;
        const std::string_view w = line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
        // The ";" closes the list only when endsco was chosen. A pending number is stored first,
        // an unfinished "M -" is an error, and an empty list is accepted.
        if (w == ";" && how.endsco) {
            if (kept.list_state == 3) {
                error(ts, " Expecting an integer.");
                return;
            }
            if (kept.list_state == 2 && !add_one(kept.list_m, m_pos)) {
                return;
            }
            kept.list_state = 1;
            fndend = true;
            // The caller continues behind the ";". In the endni case endpos is the start of the
            // ending word instead, so that the caller can still read it.
            endpos = te + 1;
            ended = true;
            break;
        }
        int value = 0;
        const bool isnum = number_of(w, value);
        if (kept.list_state == 3) {
            if (!isnum) {
                error(ts, " Expecting an integer.");
                return;
            }
            if (!add_range(kept.list_m, value, ts)) {
                return;
            }
            kept.list_state = 1;
            kept.list_comma_ok = true;
            continue;
        }
        if (kept.list_state == 2) {
            if (w == "-") {
                kept.list_state = 3;
                continue;
            }
            // The word is not "-", so M stands alone and is stored before the word itself is
            // looked at. In "3 5" the 5 stores the 3 and then becomes the pending number below.
            if (!add_one(kept.list_m, m_pos)) {
                return;
            }
            kept.list_state = 1;
            kept.list_comma_ok = false;
            if (w == ",") {
                continue;
            }
            // any other word is taken again as the start of an item
        }
        // state 1
        if (w == "," && kept.list_comma_ok) {
            kept.list_comma_ok = false;
        } else if (isnum) {
            kept.list_m = value;
            m_pos = ts;
            kept.list_state = 2;
            kept.list_comma_ok = false;
        } else if (how.endni && w != ",") {
            fndend = true;
            endpos = ts;
            ended = true;
        } else {
            error(ts, state_message());
            return;
        }
    }

    // After the last word of the line.
    const int endofline = detail::last_nonblank(line) + 1;
    // A pending M, or an "M -", stands for at least one number not yet in nsofar. With ntot 3, "1
    // 2 3 4" has stored three and holds the 4, so it is reported here as 4 found.
    const int pending = kept.list_state == 1 ? 0 : 1;
    if (how.ntot > 0) {
        if (nsofar + pending > how.ntot) {
            too_many(nsofar + pending);
            return;
        }
        // A held number that makes the count complete ends the list at the end of the line, even
        // for "s" and "c", without waiting for a "-" on the next line.
        if (kept.list_state == 2 && nsofar + 1 == how.ntot) {
            if (!add_one(kept.list_m, m_pos)) {
                return;
            }
            kept.list_state = 1;
            fndend = true;
            return;
        }
        if (!last_line) {
            return;
        }
    } else if (!last_line && !ended) {
        return;
    }
    if (kept.list_state == 2) {
        if (!add_one(kept.list_m, m_pos)) {
            return;
        }
        kept.list_state = 1;
    } else if (kept.list_state == 3) {
        error(endofline, " Expecting an integer.");
        return;
    }
    // Every addition has been checked against ntot, so the count can only be too small here; the
    // message of too_many fits that case as well.
    if (how.ntot > 0 && nsofar != how.ntot) {
        too_many(nsofar);
    }
}

// ---- Variables with argument lists -----------------------------------------------------

void clcma1(int indval, int indno, const component_tables& t, int narg, std::span<const int> arg,
            std::span<const int> xarg, std::span<const int> smapsk, int nsmap, std::span<const int> ssmaps,
            int& xelt, std::string& errmes) {
    // Each chain entry names one subset relation, and following it turns a position in the small
    // set into a position in the big set, which is the small set of the next entry. The tables are
    // checked before each read; a bad entry is an internal error and leaves xelt unset.
    BRANTEL_CALLINFO("CLCMA1");
    const auto bad = [&](std::string_view message) { detail::stop("CLCMA1", errmes, message, base::prog_err_id); };
    if (indno > narg) {
        xelt = 1;
        return;
    }
    if (get(arg, indno, errmes) < 0) {
        xelt = get(xarg, indno, errmes);
        return;
    }
    // smapsk holds the number of entries before each chain. With smapsk 0, 2 and nsmap 3, argument
    // 1 uses entries 1 to 2 and argument 2 entry 3. An empty chain has last equal to first - 1 and
    // returns indval unchanged.
    const int first = get(smapsk, indno, errmes) + 1;
    const int last = indno < narg ? get(smapsk, indno + 1, errmes) : nsmap;
    if (first < 1 || last > static_cast<int>(ssmaps.size()) || last < first - 1) {
        bad("E-Bad LEVEL");
        return;
    }
    long long pos = indval;
    for (int k = first; k <= last; ++k) {
        const int ssno = ssmaps[static_cast<std::size_t>(k - 1)];
        if (ssno < 1 || ssno > t.numss || static_cast<std::size_t>(ssno) > t.ssltsn.size()) {
            bad("E-Bad LEVEL");
            return;
        }
        const int small = t.ssltsn[static_cast<std::size_t>(ssno - 1)];
        const bool intertemporal =
            small >= 1 && static_cast<std::size_t>(small) <= t.sttp.size() && t.sttp[static_cast<std::size_t>(small - 1)] == 'i';
        // An intertemporal subset is a run of consecutive positions, so an offset is enough:
        // position 3 with offset 2 becomes 5. Any other subset is looked up in its map: with start
        // 11, position 3 is read from entry 13 of ssmp.
        if (intertemporal) {
            if (static_cast<std::size_t>(ssno) > t.ssios.size() || t.ssios[static_cast<std::size_t>(ssno - 1)] < 0) {
                bad("E-Bad SSIOS POS");
                return;
            }
            pos += t.ssios[static_cast<std::size_t>(ssno - 1)];
        } else {
            const long long start =
                static_cast<std::size_t>(ssno) <= t.ssmpst.size() ? t.ssmpst[static_cast<std::size_t>(ssno - 1)] : 0;
            const long long at = start + pos - 1;
            if (start <= 0 || pos < 1 || at > t.nssmp || at > static_cast<long long>(t.ssmp.size())) {
                bad("E-Bad SSMP POS");
                return;
            }
            pos = t.ssmp[static_cast<std::size_t>(at - 1)];
        }
    }
    // The walk uses 64 bits because the offsets do; the range is checked before the result is
    // narrowed to int.
    if (pos < 1 || pos > 2147483647LL) {
        bad("E-Bad POS1");
        return;
    }
    xelt = static_cast<int>(pos);
}

void clcmpa(std::string_view vname, int mmarg, int narg, std::span<const int> arg,
            std::span<const std::string> arge, const component_tables& t, const variable_names& v,
            std::string_view dname, int skcomp, std::span<int> comps, int& ncmp, bool& argok, bool& isinc,
            std::string& errmes) {
    // Works in three steps: find the variable, turn each argument into a range of positions, then
    // run through all combinations and number them. argok stays false until the end, so every
    // early return after a refusal tells a caller in recovery mode that the list failed.
    BRANTEL_CALLINFO("CLCMPA");
    if (narg > 15) {
        detail::stop("CLCMPA", errmes, "E-XMMARG too small", base::prog_err_id);
        return;
    }
    if (mmarg > 15) {
        detail::stop("CLCMPA", errmes, "E-XMMARG too small [2]", base::prog_err_id);
        return;
    }
    argok = false;
    ncmp = 0;
    const std::string name = detail::trimmed(vname);
    // Problems the user caused: reported; the run stops outside recovery mode.
    const auto refuse = [&](const std::string& message) {
        say(message);
        if (!recovery_mode(errmes)) {
            detail::stop("CLCMPA", errmes, "E-Bad component list", base::inp_non_recov_err_id);
        }
    };

    // the variable
    bool found = false;
    int vcno = 0;
    const int numvc = std::min<int>(v.numvc, static_cast<int>(v.vcnam.size()));
    base::gicfd(name, static_cast<int>(v.vcnam.size()), v.vcnam, 1, numvc, found, vcno, errmes);
    // The levels names run parallel to the variable names, so a match in either list gives the
    // same variable number. The variable names are tried first.
    if (!found && v.levok) {
        base::gicfd(name, static_cast<int>(v.cvclvn.size()), v.cvclvn, 1,
                    std::min<int>(numvc, static_cast<int>(v.cvclvn.size())), found, vcno, errmes);
    }
    if (!found) {
        refuse(std::string(nl) + " Unknown variable '" + name + "'.");
        return;
    }
    const int nind = get(t.vcnind, vcno, errmes);
    if (narg != nind) {
        refuse(std::string(nl) + " Expected " + num(nind) + " arguments for variable '" + name + "', but found " +
               num(narg) + ".");
        return;
    }
    if (narg > 7) {
        detail::stop("CLCMPA", errmes, "E-NARG too large", base::prog_err_id);
        return;
    }
    // vcstn lists the argument sets of all variables one after another. With argument counts 2, 1,
    // 3 the third variable has vcoff 3 and its sets are entries 4 to 6.
    int vcoff = 0;
    for (int i = 1; i < vcno; ++i) {
        vcoff += get(t.vcnind, i, errmes);
    }

    // the loop range of each argument and the subset chains
    std::array<int, 7> lo{1, 1, 1, 1, 1, 1, 1};
    std::array<int, 7> hi{1, 1, 1, 1, 1, 1, 1};
    std::array<int, 7> setsz{1, 1, 1, 1, 1, 1, 1};
    std::array<bool, 7> via_chain{};
    std::vector<int> smapsk(static_cast<std::size_t>(narg) + 1, 0);
    std::vector<int> ssmaps(mxchain, 0);
    int nsmap = 0;
    for (int k = 1; k <= narg; ++k) {
        const std::size_t kk = static_cast<std::size_t>(k - 1);
        const int r = get(t.vcstn, vcoff + k, errmes);
        const std::string rname = detail::trimmed(get(t.stnam, r, errmes));
        setsz[kk] = get(t.ssz, r, errmes);
        // Must be set before this argument's chain is added, since clcma1 takes it as the number
        // of entries in front of the chain.
        smapsk[kk] = nsmap;
        const int code = get(arg, k, errmes);
        if (code == 0) {
            const std::string element = detail::trimmed(get(arge, k, errmes));
            const int first = get(t.elad, r, errmes);
            bool known = false;
            int pos = 0;
            if (first >= 1 && setsz[kk] > 0) {
                base::gicfd(element, static_cast<int>(t.stel.size()), t.stel, first,
                            std::min<int>(setsz[kk], static_cast<int>(t.stel.size()) - first + 1), known, pos,
                            errmes);
            }
            if (!known) {
                refuse(std::string(nl) + " Argument number " + num(k) + " of variable '" + name + "' is '" + quote +
                       element + quote + "'." + std::string(nl) + "  This is not an element of the required set '" +
                       rname + "'.");
                return;
            }
            // gicfd gives the position within all element names, and first is where this set's
            // names begin: position 23 with first 21 is element 3. Equal bounds fix the argument
            // to that element.
            lo[kk] = hi[kk] = pos - first + 1;
        } else if (code > 0) {
            bool subset = false;
            int level = 0;
            model_tables::fhsmis(code, r, true, t.numss, t.ssltsn, t.ssbgsn, subset, level, "MXCHAIN in CLCMPA",
                                 nsmap, ssmaps, errmes);
            if (!subset) {
                refuse(std::string(nl) + " Argument number " + num(k) + " of variable '" + name + "' is '" +
                       detail::trimmed(get(t.stnam, code, errmes)) + "'." + std::string(nl) +
                       "  This is not a subset of the required set '" + rname + "'.");
                return;
            }
            // level is the number of chain entries added for this argument. At 0 the positions
            // need no conversion and clcma1 is not called for it.
            nsmap += level;
            via_chain[kk] = level > 0;
            lo[kk] = 1;
            // The loop runs over the set the user named, while setsz keeps the size of the
            // required set, because components are numbered over the variable's own sets.
            hi[kk] = get(t.ssz, code, errmes);
        } else {
            // Codes below 0, which clas gives for "element":SET, are not accepted here.
            detail::stop("CLCMPA", errmes, "E-Unexpected ARG value", base::prog_err_id);
            return;
        }
    }
    smapsk[static_cast<std::size_t>(narg)] = nsmap;

    // every combination, argument 1 fastest
    const std::vector<int> xarg(7, 0);
    std::array<int, 7> idx = lo;
    for (int k = 0; k < 7; ++k) {
        // Must come before the loop, which stores a component before it tests for the end.
        if (hi[static_cast<std::size_t>(k)] < lo[static_cast<std::size_t>(k)]) {
            argok = true;  // an empty set: no components
            isinc = true;
            return;
        }
    }
    isinc = true;
    int previous = 0;
    while (true) {
        std::array<int, 7> pos{1, 1, 1, 1, 1, 1, 1};
        for (int k = 1; k <= narg; ++k) {
            const std::size_t kk = static_cast<std::size_t>(k - 1);
            pos[kk] = idx[kk];
            if (via_chain[kk]) {
                clcma1(idx[kk], k, t, narg, arg, xarg, smapsk, nsmap, ssmaps, pos[kk], errmes);
            }
        }
        // With set sizes 3 and 4, positions 2 and 3 give component 2 + 3*2 = 8.
        const int compno = base::zvparg("f", 7, narg, setsz, pos, errmes);
        ++ncmp;
        base::incpar(skcomp + ncmp, static_cast<int>(comps.size()), dname, errmes);
        comps[static_cast<std::size_t>(skcomp + ncmp - 1)] = compno;
        // A subset map need not keep the order of the superset, so the numbers can fall even
        // though idx rises. Once false, isinc stays false.
        if (ncmp > 1 && compno <= previous) {
            isinc = false;
        }
        previous = compno;
        // next combination
        int k = 0;
        // Counts like an odometer: an argument at its upper bound goes back to its lower one and
        // carries to the next. Two arguments with range 1 to 2 give (1,1), (2,1), (1,2), (2,2). A
        // carry out of the seventh position leaves k at 7, which means that all combinations are
        // done.
        while (k < 7) {
            const std::size_t kk = static_cast<std::size_t>(k);
            if (idx[kk] < hi[kk]) {
                ++idx[kk];
                break;
            }
            idx[kk] = lo[kk];
            ++k;
        }
        if (k == 7) {
            break;
        }
    }
    argok = true;
}

}  // namespace input
