// wqvdcf, vbdsc and vbdsce: the verbal description of a simulation, from the
// Command file or typed, with the automatic lines on how it was solved.

#include <algorithm>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "input/messages.h"
#include "input/statement_queries.h"
#include "input/terminal_lines.h"
#include "input/typed_values.h"
#include "input/verbal_description.h"

namespace input {
namespace {

using detail::nl;
using detail::num;
using detail::say;

// Refuses a second allocation until verbal_description.reset() clears the flag, so wqvdcf and
// vbdsc cannot both fill the description in one run. On false the existing lines are untouched and
// the caller must return at once.
bool allocate(int lines, std::string& errmes, std::string_view caller) {
    if (verbal_description.allocated || lines < 0) {
        base::error_stop(caller, errmes, base::alloc_err_id, base::status_already_allocated);
        return false;
    }
    // Every line starts as a full 79 blanks. wqvdcf relies on this: it writes single characters by
    // index and never pads a line afterwards.
    verbal_description.desc.assign(static_cast<std::size_t>(lines), std::string(llverbaldesc, ' '));
    verbal_description.mmdesc = lines;
    verbal_description.numdes = 0;
    verbal_description.allocated = true;
    return true;
}

}  // namespace

// Works on the caller's counter: ndesc is both the index of the next free line and, on return, the
// new number of lines in use. Automatic lines that do not fit are left out without an error, so
// the room each caller allocates decides which of them appear.
void vbdsce(int mmdesc, int& ndesc, std::span<std::string> desc, const solution_method_summary& how,
            std::string& errmes) {
    BRANTEL_CALLINFO("VBDSCE");
    mmdesc = std::min(mmdesc, static_cast<int>(desc.size()));
    if (ndesc < mmdesc) {
        std::string line = "[Solution method is " + detail::trimmed(how.method) + ".";
        if (base::equal_ignore_case(detail::trimmed(how.method), "johansen")) {
            line += "]";
        } else {
            line += " Steps = ";
            // Bounded by the vector as well as by nmstsl, so a count larger than the list cannot
            // read past its end. Steps 2, 4 and 6 with nsint 4 give " Steps = 2,4,6. 4
            // subintervals.]".
            const int n = std::min(how.nmstsl, static_cast<int>(how.mstsl.size()));
            for (int i = 0; i < n; ++i) {
                if (i > 0) {
                    line += ",";
                }
                line += num(how.mstsl[static_cast<std::size_t>(i)]);
            }
            // Automatic accuracy takes precedence: the number of subintervals is then not
            // reported, even when it is above 1.
            if (how.autacc) {
                line += ". Automatic accuracy.]";
            } else if (how.nsint == 1) {
                line += ".]";
            } else {
                line += ". " + num(how.nsint) + " subintervals.]";
            }
        }
        line = line.substr(0, 100);
        desc[static_cast<std::size_t>(ndesc)] = detail::pad(line, llverbaldesc);
        ++ndesc;
        const char homo = kybas1_cmf.autohomosimtodo;
        if (ndesc < mmdesc && (homo == 'r' || homo == 'n')) {
            desc[static_cast<std::size_t>(ndesc)] =
                detail::pad(homo == 'r' ? "[Automated real homogeneity simulation.]"
                                        : "[Automated nominal homogeneity simulation.]",
                            llverbaldesc);
            ++ndesc;
        }
    }
    bool iscmdf = false;
    base::zvcmdf(iscmdf, errmes);
    if (!iscmdf) {
        return;
    }
    const std::string name = detail::trimmed(base::zvbas1_variables.cmdfil);
    const int n = std::max(static_cast<int>(name.size()), 1);
    // The prefix "[CMF file: " is 11 characters, and the extra line from the + 1 guarantees a
    // place for the closing bracket. A 67-character name fills 78 columns, so k is 1 and "]" lands
    // in column 79; a 68-character name fills all 79, so k is 2 and "]" stands alone on the second
    // line.
    const int k = (n + 11) / llverbaldesc + 1;
    // All or nothing: a file name that needs more lines than remain is omitted whole, not cut.
    if (ndesc + k > mmdesc) {
        return;
    }
    const std::string text = "[CMF file: " + detail::pad(name, static_cast<std::size_t>(n));
    for (int i = 0; i < k; ++i) {
        const std::size_t from = static_cast<std::size_t>(i) * llverbaldesc;
        const std::string part = from < text.size() ? text.substr(from, llverbaldesc) : std::string();
        desc[static_cast<std::size_t>(ndesc + i)] = detail::pad(part, llverbaldesc);
    }
    std::string& last = desc[static_cast<std::size_t>(ndesc + k - 1)];
    const std::size_t used = base::len_trim(last);
    if (used < static_cast<std::size_t>(llverbaldesc)) {
        last[used] = ']';
    }
    ndesc += k;
}

// Copies the statement's text into the description line by line, then has vbdsce add the automatic
// lines before everything is shown. The syntax checks come before the allocation, so a malformed
// statement leaves verbal_description unchanged.
void wqvdcf(zvcm_module& cm, const solution_method_summary& how, std::string& errmes) {
    BRANTEL_CALLINFO("WQVDCF");
    int cmdnum = 0;
    cmgnck("verbal", cmdnum, cm, errmes);
    if (cmdnum == 0) {
        say(std::string(nl) + " Verbal description missing.");
        detail::stop("WQVDCF", errmes, "E-no verbal description", base::user_err_id);
        return;
    }
    const std::string text = cm.statement(cmdnum);
    std::string second;
    int nextp = 0;
    cmgnwc(second, cmdnum, 1, nextp, 1, cm, errmes);
    // nextp counts from 1, so text[nextp - 1] is the blank at that position and text[nextp] the
    // character after it. In "verbal description =" the blank is at 19 and "=" at index 19, so the
    // body starts at index 20.
    if (nextp + 1 > static_cast<int>(text.size()) || text[static_cast<std::size_t>(nextp - 1)] != ' ' ||
        text[static_cast<std::size_t>(nextp)] != '=') {
        detail::stop("WQVDCF", errmes, "E-expected =", base::prog_err_id);
        return;
    }
    // Must precede the substr below: with "=" at nextp and ";" as the last character, the body
    // length cannot go below zero. "=;" gives an empty body, which counts as one blank line.
    if (text.empty() || text.back() != ';') {
        detail::stop("WQVDCF", errmes, "E-expected ;", base::prog_err_id);
        return;
    }
    // The text between "=" and the final ";", as stored.
    const std::string body = text.substr(static_cast<std::size_t>(nextp + 1),
                                         text.size() - 1 - static_cast<std::size_t>(nextp + 1));
    // npch separates lines, so two of them make three lines. The 3 extra leave room for the method
    // line, the homogeneity line and a one-line file name.
    const int lines = static_cast<int>(std::count(body.begin(), body.end(), npch)) + 1;
    if (!allocate(lines + 3, errmes, "WQVDCF")) {
        return;
    }
    int current = 1;
    int column = 0;
    for (char c : body) {
        if (c == npch) {
            ++current;
            column = 0;
            if (current > verbal_description.mmdesc) {
                detail::stop("WQVDCF", errmes, "E-CURNUM,MMDES error", base::prog_err_id);
                return;
            }
            continue;
        }
        // Characters past column 79 are dropped up to the next npch, not wrapped. Blanks straight
        // after "=" are kept as the start of the first line.
        if (++column <= llverbaldesc) {
            verbal_description.desc[static_cast<std::size_t>(current - 1)][static_cast<std::size_t>(column - 1)] = c;
        }
    }
    verbal_description.numdes = current;

    // Asks for the statement again only to detect a repeat; any further one found is an error.
    int again = 0;
    cmgnck("verbal", again, cm, errmes);
    if (again != 0) {
        say(std::string(nl) + " Found at least two lots of verbal description." + std::string(nl) +
            "  This is not allowed.");
        detail::stop("WQVDCF", errmes, "E-Repeated verbal description", base::user_err_id);
        return;
    }
    vbdsce(verbal_description.mmdesc, verbal_description.numdes, verbal_description.desc, how, errmes);
    say(std::string(nl) + " VERBAL DESCRIPTION IS AS FOLLOWS:" + std::string(nl));
    zvtoac("t", 0, verbal_description.desc, 1, verbal_description.numdes, errmes);
}

// Collects the typed lines first because their number is unknown until "**end", and only then
// allocates and copies them. Unlike wqvdcf, it does not print the finished description.
void vbdsc(const solution_method_summary& how, std::string& errmes) {
    BRANTEL_CALLINFO("VBDSC");
    say(std::string(nl) + " VERBAL DESCRIPTION");
    bool fullp = true;
    base::zvfprt(fullp, errmes);
    if (!fullp) {
        say(" (Type '**end' to end it.)");
    } else {
        say(" Type in the description, one line at a time, and" + std::string(nl) +
            "     press RETURN after each line.");
        say("  Each line can have at most " + num(llverbaldesc) + " characters.");
        say(" After the last line is typed, press RETURN and then type");
        say("**end               (followed by RETURN)");
        say(" at the beginning of the next line.");
    }
    say(" ");
    std::vector<std::string> typed;
    // Padded to the width of the input buffer so that whole lines are compared. "**END" also ends
    // the input, but "**end" followed by other text is kept as description.
    const std::string end_line = detail::pad("**end", llverbaldesc);
    while (true) {
        std::string line(llverbaldesc, ' ');
        zvincs(line, errmes);
        if (base::equal_ignore_case(line, end_line)) {
            break;
        }
        typed.push_back(line);
    }
    // One spare line, which the method line takes. Four typed lines give mmdesc 5, and vbdsce then
    // has no room left for the homogeneity or file-name lines.
    if (!allocate(static_cast<int>(typed.size()) + 1, errmes, "VBDSC")) {
        return;
    }
    std::copy(typed.begin(), typed.end(), verbal_description.desc.begin());
    // Set after allocate, which resets numdes to 0; vbdsce appends from this index, so a wrong
    // value would overwrite typed lines or leave a gap.
    verbal_description.numdes = static_cast<int>(typed.size());
    if (verbal_description.numdes + 1 != verbal_description.mmdesc) {
        detail::stop("VBDSC", errmes, "E-NUMDES error", base::prog_err_id);
        return;
    }
    vbdsce(verbal_description.mmdesc, verbal_description.numdes, verbal_description.desc, how, errmes);
}

}  // namespace input
