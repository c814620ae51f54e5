// Queries on the stored Command file (cmgnck, cmrfpc, cmgnwc, cmpsc, cmpsoc,
// cmpyn, cmexwd, cmsep) and the debug options statement (cmdbop).

#include <cstdlib>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/words.h"
#include "input/messages.h"
#include "input/statement_queries.h"

namespace input {
namespace {

using detail::nl;
using detail::num;
using detail::say;

// Finds statements in the store of a zvcm_module, cuts words out of them and checks these against
// what a caller expects. Control runs in layers: cmpyn asks cmpsoc, which asks cmpsc, which takes
// a statement with cmgnck, reads a word with cmgnwc and checks the closing ";" with cmexwd. The
// shared state is the sign of cmst, which only cmgnck changes here; the reading routines ignore
// it, so a taken statement can still be read and shown. A fault in a statement is first displayed
// by cmsep and then ended by detail::stop, which can return in recovery mode.
std::string quoted(std::string_view text) {
    std::string q(1, '"');
    q.append(text);
    q.push_back('"');
    return q;
}

// The size of the target decides the result, so a string filled by one call cuts the next value to
// its old length. Callers that need the whole word pass a freshly declared string.
void store_field(std::string& field, std::string_view value) {
    if (field.empty()) {
        field = std::string(value);
    } else {
        base::assign_fixed(field, value);
    }
}

// Only the blank separates words, and runs of blanks give no empty words. The words are copies, so
// they do not depend on the lifetime of text.
std::vector<std::string> blank_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') {
            ++i;
        }
        if (i > start) {
            words.emplace_back(text.substr(start, i - start));
        }
    }
    return words;
}

// First and last store positions of statement cmdnum; false for a number
// outside the store.
bool bounds(const zvcm_module& cm, int cmdnum, int& s, int& e) {
    if (cmdnum < 1 || cmdnum > cm.ncm || cmdnum > static_cast<int>(cm.cmst.size())) {
        return false;
    }
    // A taken statement has a negative start, and abs makes it readable again.
    s = std::abs(cm.cmst[static_cast<std::size_t>(cmdnum - 1)]);
    e = cm.cmen[static_cast<std::size_t>(cmdnum - 1)];
    // The range is checked before anyone cuts text out of cmch with s and e. Both have already
    // been written when this returns false.
    return s >= 1 && e >= s && e <= static_cast<int>(cm.cmch.size());
}

void bad_statement_number(std::string_view caller, std::string& errmes) {
    detail::stop(caller, errmes, "E-Unexpected statement number", base::prog_err_id);
}

// The statement position of the word found as cmgnwc finds it, with the word.
bool find_word(const zvcm_module& cm, int cmdnum, int positn, int skip, std::string& word, int& wstart,
               int& nextp, std::string& errmes) {
    // Being empty, rest receives the whole remainder from cmrfpc. Positions inside it count from
    // positn, not from the start of the statement.
    std::string rest;
    cmrfpc(cmdnum, positn, rest, cm, errmes);
    int startp = 1;
    for (int k = 0; k <= skip; ++k) {
        bool found = false;
        int ts = 0, te = 0;
        base::zvgnw3(rest, startp, false, "", true, found, ts, te, errmes);
        if (!found) {
            return false;
        }
        if (k == skip) {
            word = rest.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
            // With positn 4 and a word at 2 to 3 of rest, wstart is 5 and nextp is 7. The sums
            // hold for a positn of at least 1, since cmrfpc raises smaller values to 1 by itself.
            wstart = positn + ts - 1;
            nextp = positn + te;
            return true;
        }
        startp = te + 1;
    }
    // Reached only with a negative skip, for which the loop never runs; a wrdno of 0 passed to
    // cmpsc ends here.
    return false;
}

}  // namespace

void cmgnck(std::string_view keywrd, int& number, zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("CMGNCK");
    (void)errmes;
    number = 0;
    // A keywrd without words gives no keys, and then the first statement not yet taken matches.
    const std::vector<std::string> keys = blank_words(keywrd);
    for (int k = 1; k <= cm.ncm && k <= static_cast<int>(cm.cmst.size()); ++k) {
        if (cm.cmst[static_cast<std::size_t>(k - 1)] < 0) {
            continue;
        }
        const std::vector<std::string> words = blank_words(cm.statement(k));
        // A statement with fewer words than keywrd cannot match, and this test also keeps words[w]
        // inside its range. Words after the keywords do not matter: "debug options =" finds "debug
        // options = 3 5 ;".
        bool all = words.size() >= keys.size();
        for (std::size_t w = 0; all && w < keys.size(); ++w) {
            all = base::equal_ignore_case(words[w], keys[w]);
        }
        if (all) {
            cm.cmst[static_cast<std::size_t>(k - 1)] = -cm.cmst[static_cast<std::size_t>(k - 1)];
            number = k;
            return;
        }
    }
}

void cmrfpc(int cmdnum, int cpos, std::string& cmd, const zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("CMRFPC");
    int s = 0, e = 0;
    if (!bounds(cm, cmdnum, s, e)) {
        bad_statement_number("CMRFPC", errmes);
        return;
    }
    // With s 11, e 20 and cpos 3, from is 13 and the text is store positions 13 to 20, eight
    // characters. A cpos beyond the end is no error and gives an empty text.
    const int from = s + std::max(cpos, 1) - 1;
    std::string text;
    if (from <= e) {
        text.assign(cm.cmch.begin() + (from - 1), cm.cmch.begin() + e);
    }
    store_field(cmd, text);
}

void cmgnwc(std::string& word, int cmdnum, int positn, int& nextp, int skip, const zvcm_module& cm,
            std::string& errmes) {
    BRANTEL_CALLINFO("CMGNWC");
    std::string found;
    int wstart = 0;
    if (!find_word(cm, cmdnum, positn, skip, found, wstart, nextp, errmes)) {
        detail::stop("CMGNWC", errmes, "E-Word not found", base::prog_err_id);
        return;
    }
    store_field(word, found);
}

// On a good call this only displays; ending the run is left to the caller, which calls
// detail::stop afterwards.
void cmsep(std::string_view type, int cmdnum, int cmchps, const zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("CMSEP");
    int s = 0, e = 0;
    if (!bounds(cm, cmdnum, s, e)) {
        bad_statement_number("CMSEP", errmes);
        return;
    }
    // Up to three positions past the end are accepted, so callers may point just behind the last
    // word. The marker is then drawn under the last character.
    if (cmchps < s || cmchps > e + 3) {
        say(std::string(nl) + " %% START=" + num(s) + ", END=" + num(e) + " but CMCHPS=" + num(cmchps));
        detail::stop("CMSEP", errmes, "E-CMCHPS is out of range", base::prog_err_id);
        return;
    }
    const int marker = std::min(cmchps, e);
    constexpr int width = 76;
    int first = s;
    // A long statement is shown through a window of 76 characters that stays inside it: the tail,
    // the head, or the part around the marker. With s 1, e 200 and marker 100, first is 63 and
    // last 138, which puts the marker in column 38.
    if (e - s + 1 > width) {
        if (marker >= e - 38) {
            first = e - width + 1;
        } else if (marker <= s + 38) {
            first = s;
        } else {
            first = marker - 37;
        }
    }
    const int last = std::min(e, first + width - 1);
    const std::string line(cm.cmch.begin() + (first - 1), cm.cmch.begin() + last);
    const std::string marks = std::string(static_cast<std::size_t>(marker - first), ' ') + "?";
    const std::string_view t = base::trim_right(type);
    std::string word;
    if (t == "sy") {
        word = "Syntax";
    } else if (t == "sm") {
        word = "Semantic";
    } else {
        // The type is checked before the statement is displayed, so a wrong one ends without a
        // half-written report.
        detail::stop("CMSEP", errmes, "E-Unexpected TYPE", base::prog_err_id);
        return;
    }
    // Both lines start with the same single blank, which keeps "?" under its character.
    say(std::string(nl) + " " + detail::trimmed(line) + std::string(nl) + " " + marks);
    say(" %% " + word + " error in Command file statement number " + num(cmdnum) + " near" + std::string(nl) +
        "      character number " + num(marker - s + 1) + ".");
}

void cmexwd(std::string_view exword, int startp, int& nextp, int skip, int cmdnum, const zvcm_module& cm,
            std::string& errmes) {
    BRANTEL_CALLINFO("CMEXWD");
    std::string found;
    int wstart = 0;
    if (!find_word(cm, cmdnum, startp, skip, found, wstart, nextp, errmes)) {
        detail::stop("CMEXWD", errmes, "E-Word not found", base::prog_err_id);
        return;
    }
    if (base::equal_ignore_case_and_trailing_blanks(found, exword)) {
        return;
    }
    // Only s is needed here, to turn a statement position into the store position cmsep takes: s
    // 11 and wstart 5 give 15, reported as character number 5.
    int s = 0, e = 0;
    bounds(cm, cmdnum, s, e);
    // The marker goes under the first character of the word found instead.
    cmsep("sm", cmdnum, s + wstart - 1, cm, errmes);
    say(" Expected '" + std::string(base::trim_right(exword)) + "' but found '" + detail::trimmed(found) + "'.");
    detail::stop("CMEXWD", errmes, "E-Error in Command file statement", base::user_err_id);
}

// Each pass takes one matching statement, and the normal way out is a search that finds no further
// one. The first pass reads the value; a second find is the repeated statement that ends the run.
void cmpsc(std::string_view keywd, std::string_view exval, int wrdno, bool& found, std::string& cval, int& ival,
           float& rval, zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("CMPSC");
    // This blanks a sized cval but keeps its size, and leaves an empty one empty, so the later
    // store still follows the caller's choice.
    store_field(cval, "");
    ival = -1;
    rval = -1.0f;
    found = false;
    const std::string key = std::string(keywd);
    while (true) {
        int cmdnum = 0;
        cmgnck(keywd, cmdnum, cm, errmes);
        if (cmdnum == 0) {
            return;
        }
        int s = 0, e = 0;
        bounds(cm, cmdnum, s, e);
        if (found) {
            cmsep("sm", cmdnum, s, cm, errmes);
            say("%% Found more than one command beginning with " + std::string(nl) + " '" + key + "'" +
                std::string(nl) + " This should not happen.");
            detail::stop("CMPSC", errmes, "E-Repeated command not allowed here", base::user_err_id);
            return;
        }
        // Set before the value is examined, so found stays true when a faulty value is reported
        // and the stop returns.
        found = true;
        std::string w;
        int nextp = 0;
        // wrdno counts from the first word of the statement, keywords included. For "abc = 5 ;"
        // the value is word 3, reached by skipping 2.
        cmgnwc(w, cmdnum, 1, nextp, wrdno - 1, cm, errmes);

        // A faulty value: the statement with the marker after the keywords.
        auto refuse = [&](const std::string& text, std::string_view message) {
            // Adding the key length and one blank reaches the value if the stored words are one
            // blank apart: "abc =" starting at store position 11 fills 11 to 15, so the marker
            // goes to 17.
            cmsep("sm", cmdnum, s + static_cast<int>(key.size()) + 1, cm, errmes);
            say(text);
            detail::stop("CMPSC", errmes, message, base::user_err_id);
        };
        const std::string_view kind = base::trim_right(exval);
        if (kind == "c") {
            // A ";" in the value's place means that the statement ended before giving one.
            if (w == ";") {
                refuse("Expected word after \\\\b" + quoted(key) + ".", "E-Expected word in Command file statement");
                return;
            }
            store_field(cval, w);
        } else if (kind == "i") {
            bool alldigits = false;
            bool toolarge = false;
            std::string reason(80, ' ');
            std::int32_t value = -1;
            base::zvctip2(w, alldigits, toolarge, reason, value, errmes);
            // Three cases are told apart: digits that fit, digits whose value is too large, and a
            // word that is not all digits. The second does not use refuse because a reference must
            // be printed between its text and the stop.
            if (alldigits && !toolarge) {
                ival = value;
            } else if (alldigits) {
                cmsep("sm", cmdnum, s + static_cast<int>(key.size()) + 1, cm, errmes);
                say("  After " + quoted(key) + ", " + detail::trimmed(reason) + ".");
                base::manreftt("diz9.4.1.1", "[See section 4.1.1 of ZAV-9.]", errmes);
                detail::stop("CMPSC", errmes, "E-Integer is too large", base::user_err_id);
                return;
            } else {
                refuse("Expected integer after \\\\b" + quoted(key) + ".",
                       "E-Expected integer in Command file statement");
                return;
            }
        } else if (kind == "r") {
            bool isok = false;
            float value = 0.0f;
            base::zvchtr(w, isok, value, errmes);
            if (!isok) {
                refuse("Expected real number after \\\\b" + quoted(key) + ".",
                       "E-Expected real number in Command file statement");
                return;
            }
            rval = value;
        } else {
            detail::stop("CMPSC", errmes, "E-Unexpected EXVAL", base::prog_err_id);
            return;
        }
        int after = 0;
        // Skipping wrdno words lands on the one right after the value, which must be ";". This
        // refuses extra words, as in "abc = 5 6 ;".
        cmexwd(";", 1, after, wrdno, cmdnum, cm, errmes);
    }
}

void cmpsoc(std::string_view keywd, int wrdno, std::string_view opts, bool& found, char& value, zvcm_module& cm,
            std::string& errmes) {
    BRANTEL_CALLINFO("CMPSOC");
    std::string w;
    int ival = 0;
    float rval = 0.0f;
    cmpsc(keywd, "c", wrdno, found, w, ival, rval, cm, errmes);
    // Without the statement value is left as the caller set it.
    if (!found) {
        return;
    }
    const char first = w.empty() ? ' ' : w[0];
    // Only the first letter counts, and value takes the spelling in opts, not that of the
    // statement: "Yes" with opts "yn" gives 'y'. Callers can therefore compare with the letters
    // they passed.
    for (char o : opts) {
        if (base::to_lower_ascii(o) == base::to_lower_ascii(first)) {
            value = o;
            return;
        }
    }
    say(std::string(nl) + " %% Unexpected word number " + num(wrdno) + " " + quoted(w) + " in Command file" +
        std::string(nl) + "    statement beginning " + quoted(keywd) + ".");
    base::manreftt("diz3.18", "[See ZUD-3 for allowed options for this statement.]", errmes);
    base::manreftt("diz3.14", "[See chapter 14 of ZUD-3]", errmes);
    detail::stop("CMPSOC", errmes, "E-Unexpected option " + w + " in Command file statement", base::user_err_id);
}

void cmpyn(std::string_view keywd, bool& log, std::string_view ymes, std::string_view nmes, zvcm_module& cm,
           std::string& errmes) {
    BRANTEL_CALLINFO("CMPYN");
    // Counting blanks gives the number of the value word. keywd comes without its "=", so "write
    // log" has one blank, "=" is word 3 and the value is word 4. This needs single blanks between
    // the words and none at the ends.
    int blanks = 0;
    for (char c : keywd) {
        blanks += c == ' ' ? 1 : 0;
    }
    bool found = false;
    char value = ' ';
    cmpsoc(keywd, blanks + 3, "yn", found, value, cm, errmes);
    if (!found) {
        return;
    }
    if (value == 'y') {
        log = true;
        say(std::string(nl) + " (" + detail::trimmed(ymes) + ".)");
    } else if (value == 'n') {
        log = false;
        std::string no = detail::trimmed(nmes);
        if (no.empty()) {
            const std::string yes = detail::trimmed(ymes);
            no = "Not ";
            if (!yes.empty()) {
                const char c = yes[0];
                // The first letter of ymes changes case behind "Not ": "Headings shown" gives "Not
                // headings shown".
                no += base::to_upper_ascii(c) == c ? base::to_lower_ascii(c) : base::to_upper_ascii(c);
                no += yes.substr(1);
            }
        }
        say(std::string(nl) + " (" + no + ".)");
    } else {
        // The initial blank in value leads here when cmpsoc has refused the word and its stop
        // returned, so log stays unchanged.
        detail::stop("CMPYN", errmes, "E-Unexpected CH", base::prog_err_id);
    }
}

void cmdbop(zvcm_module& cm, int mmdebg, std::span<int> debg, std::string& errmes) {
    BRANTEL_CALLINFO("CMDBOP");
    const std::string key = "debug options =";
    int cmdnum = 0;
    cmgnck(key, cmdnum, cm, errmes);
    if (cmdnum != 0) {
        int s = 0, e = 0;
        bounds(cm, cmdnum, s, e);
        auto refuse = [&](const std::string& text, std::string_view message) {
            cmsep("sm", cmdnum, s + 1, cm, errmes);
            say(text);
            detail::stop("CMDBOP", errmes, message, base::user_err_id);
        };
        int count = 0;
        // The key fills three words, so skipping 3 reaches the first number; each pass then goes
        // one word further until ";".
        for (int skip = 3;; ++skip) {
            // Declared inside the loop so that it is empty for each word; a kept "3" would cut a
            // following "10" to "1".
            std::string w;
            int nextp = 0;
            cmgnwc(w, cmdnum, 1, nextp, skip, cm, errmes);
            if (w == ";") {
                break;
            }
            bool isint = false;
            std::int32_t value = -1;
            base::zvctip(w, isint, value, errmes);
            // Options count from 1, so 0 has no entry in debg.
            if (!isint || value == 0) {
                refuse(" %% Positive integer debug options expected but not found.", "E-integer debug options expected");
                return;
            }
            // The value must fit both the caller's limit and the span itself, since it becomes an
            // index just below.
            if (value > mmdebg || value > static_cast<int>(debg.size())) {
                refuse(" %% Debug options cannot exceed " + num(mmdebg) + ".", "E-debug option too large");
                return;
            }
            // Entries not listed keep their values. A number listed twice sets the same entry
            // again but is counted twice in the echo.
            debg[static_cast<std::size_t>(value - 1)] = 1;
            ++count;
        }
        if (count == 0) {
            refuse(" %% No debug options listed.", "E-No debug options listed");
            return;
        }
        say("(" + num(count) + " debug options set.)");
    }
    // The first statement is already taken, so this search can only find a second one.
    cmgnck(key, cmdnum, cm, errmes);
    if (cmdnum != 0) {
        say(std::string(nl) + " %% Only one " + quoted("debug options = ... ;") +
            " statement is allowed in a Command file.");
        detail::stop("CMDBOP", errmes, "E-Two 'DEBUG OPTIONS =' statements", base::user_err_id);
    }
}

}  // namespace input
