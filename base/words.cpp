/*
 * Splits text into words, edits and tests fixed-length texts, and prints integer lists compactly.
 * The work sits in a few routines that the others call with some arguments settled: zvgnwl goes
 * through zvgnw2 to zvgnw3, icceq2 ends in iccheq, zvalldg asks zvisdg about one character at a
 * time, and zvlstc hands finished ranges to zvlspr. No state is kept here between calls; whatever
 * a list needs lives in the caller's arguments. Bad arguments and texts that are too long end in
 * stop_with, whereas an unmatched quote is only printed and gives no word.
 */
#include "base/words.h"

#include <algorithm>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace base {

namespace {

// Writes the line, a marker under the quote and the message about it.
void report_unmatched_quote(std::string_view line, int quote_position) {
    std::string marker;
    // From position 512 on, the marker stays empty and only the message tells where the quote is.
    if (quote_position < 512) {
        marker = std::string(static_cast<std::size_t>(quote_position), ' ') + "?";
    }
    std::string first = "\\\\n";
    first += trim_right(line);
    first += "\\\\n";
    first += marker;
    zv_to_out_1("t", 0, str(first));
    zv_to_out_1("t", 0,
                "\\\\n %% No matching quote for quote in position " + str_from_int(quote_position) +
                    ".");
}

// Fills errmes before stopping. Each caller leaves its routine straight afterwards, so none relies
// on error_stop not coming back.
void stop_with(std::string& errmes, std::string_view routine, std::string_view message, int kind) {
    set_errmes(errmes, message);
    error_stop(routine, message, kind);
}

}  // namespace

// ---------------------------------------------------------------------------
// Words
// ---------------------------------------------------------------------------

void zvgnw3(std::string_view line, int startp, bool isspch, std::string_view spch, bool quotsp,
            bool& found, int& tstart, int& tend, std::string& errmes) {
    BRANTEL_CALLINFO("ZVGNW3");
    // tstart and tend are set only together with found; when no word is found they keep the
    // caller's values.
    found = false;
    const int n = static_cast<int>(line.size());
    const int first = std::max(startp, 1);
    if (first > n || len_trim(line) < static_cast<std::size_t>(first)) {
        return;
    }
    int tab_code = 9;
    zvbnf1("tab", tab_code, errmes);
    const char tab = static_cast<char>(tab_code);
    const auto special = [&](char c) { return isspch && spch.find(c) != std::string_view::npos; };

    // Find where the word begins.
    int i = first;
    for (; i <= n; ++i) {
        const char c = line[static_cast<std::size_t>(i - 1)];
        // This test comes before the quote test, so a double quote listed in spch is a word by
        // itself even with quotsp.
        if (special(c)) {
            tstart = tend = i;
            found = true;
            return;
        }
        if (c == '"' && quotsp) {
            // The 1-based position i is also the 0-based index of the character after the quote,
            // so the search skips the opening quote. In ab "c d" from position 3, the quote is at
            // 4, closing is 7, and the word is 4 to 8.
            const std::size_t closing = line.find('"', static_cast<std::size_t>(i));
            if (closing == std::string_view::npos) {
                report_unmatched_quote(line, i);
                return;
            }
            tstart = i;
            tend = static_cast<int>(closing) + 1;
            found = true;
            return;
        }
        if (c != ' ' && c != tab) {
            break;
        }
    }
    if (i > n) {
        return;
    }

    // The word ends before the next separator, or at the end of the line.
    tstart = i;
    found = true;
    tend = n;
    // A double quote is not tested here, so one inside a word is part of it. With "=" as a special
    // character, x=1 gives three words, 1-1, 2-2 and 3-3, over three calls.
    for (int j = tstart; j <= n; ++j) {
        const char c = line[static_cast<std::size_t>(j - 1)];
        if (c == ' ' || c == tab || special(c)) {
            tend = j - 1;
            break;
        }
    }
}

void zvgnw2(std::string_view line, int startp, bool isspch, std::string_view spch, bool& found,
            int& tstart, int& tend, std::string& errmes) {
    BRANTEL_CALLINFO("ZVGNW2");
    // With quotsp false a quote is an ordinary character, so "a b" is split at its blank into two
    // words.
    zvgnw3(line, startp, isspch, spch, false, found, tstart, tend, errmes);
}

void zvgnwl(std::string_view line, int startp, bool& found, int& tstart, int& tend,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVGNWL");
    zvgnw2(line, startp, false, "", found, tstart, tend, errmes);
}

// ---------------------------------------------------------------------------
// Quotes and case
// ---------------------------------------------------------------------------

void zvomq(std::string& s, std::string& errmes) {
    BRANTEL_CALLINFO("ZVOMQ");
    if (len_trim(s) > 1024) {
        stop_with(errmes, "ZVOMQ", "E-NEWSTR not long enough", prog_err_id);
        return;
    }
    if (s.size() <= 2 || s[0] != '"') {
        return;
    }
    // The trimmed length is at most 1024 by now, so this window reaches the last non-blank
    // character.
    const std::string_view t = std::string_view(s).substr(1, 1024);
    const std::size_t k = t.find('"');  // 0-based position of the closing quote
    if (k == std::string_view::npos || k == 0 || len_trim(t.substr(k + 1)) != 0) {
        return;  // empty quotes, no closing quote, or text after it
    }
    const std::string name(t.substr(0, k));
    assign_fixed(s, name);
}

void zvadqn(std::string_view in, std::string& out, std::string& errmes) {
    BRANTEL_CALLINFO("ZVADQN");
    // At least one character is taken, so a blank or empty input becomes a quoted single blank.
    const std::size_t n = std::max<std::size_t>(len_trim(in), 1);
    const std::string a = pad_to(in, n);
    std::string quoted;
    if (a.front() == '"' && a.back() == '"') {
        quoted = a;
    } else {
        quoted = "\"" + a + "\"";
    }
    assign_fixed(out, quoted);
    if (out.size() < quoted.size()) {
        stop_with(errmes, "ZVADQN", "E-OutputString too short", prog_err_id);
    }
}

void fhtrcs(std::string& s, std::string_view type, std::string& errmes) {
    // An empty text returns before the type is looked at, so a wrong type goes unreported for it.
    if (s.empty()) {
        return;
    }
    const std::string_view kind = trim_right(type);
    if (kind.empty()) {
        stop_with(errmes, "FHTRCS", "E - Empty TYPE", user_err_id);
        return;
    }
    // Only the all-upper and all-lower spellings are accepted; "Upper" is an error.
    if (kind == "UPPER" || kind == "upper") {
        s = fold_upper(s);
    } else if (kind == "LOWER" || kind == "lower") {
        s = fold_lower(s);
    } else {
        stop_with(errmes, "FHTRCS", "E - Invalid TYPE of case translation", user_err_id);
    }
}

// ---------------------------------------------------------------------------
// Comparisons and character tests
// ---------------------------------------------------------------------------

void icceq2(std::string_view a, std::string_view b, bool& answer, std::string& errmes) {
    BRANTEL_CALLINFO("ICCEQ2");
    // The minimum of 1 makes an empty text and a blank one equal, since both are compared as a
    // single blank.
    const std::size_t k1 = std::max<std::size_t>(len_trim(a), 1);
    const std::size_t k2 = std::max<std::size_t>(len_trim(b), 1);
    if (k1 != k2) {
        answer = false;
        return;
    }
    iccheq(pad_to(a, k1), pad_to(b, k2), answer, errmes);
}

void iccheq(std::string_view a, std::string_view b, bool& answer, std::string& /*errmes*/) {
    answer = equal_ignore_case(a, b);
}

void zvisdg(char c, bool& answer, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVISDG");
    // A plain range test does not depend on the locale and accepts negative char values, which
    // std::isdigit does not.
    answer = c >= '0' && c <= '9';
}

void zvislt(char c, bool& answer, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVISLT");
    answer = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void zvalldg(std::string_view text, bool& arealldigits, std::string& errmes) {
    BRANTEL_CALLINFO("ZVALLDG");
    const std::size_t k = std::max<std::size_t>(len_trim(text), 1);
    arealldigits = false;
    for (std::size_t i = 0; i < k; ++i) {
        // The guard matters for an empty text, where k is still 1: it reads as a blank, hence
        // false. "12 " gives true, " 12" false.
        const char c = i < text.size() ? text[i] : ' ';
        zvisdg(c, arealldigits, errmes);
        if (!arealldigits) {
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Integer lists
// ---------------------------------------------------------------------------

void zvlstc(int lunit, int llwid, std::string& line, bool isnew, int new_number, bool& islast,
            int& last, int& rngst, int& curend, std::string& errmes) {
    BRANTEL_CALLINFO("ZVLSTC");
    const int width = std::min(static_cast<int>(line.size()), llwid);
    // islast means that the range rngst to last is still held back, not yet in the line. It must
    // be false before the first number; the closing call resets it, and prints nothing if no
    // number came.
    if (!isnew) {
        if (islast) {
            zvlspr(lunit, line, width, curend, rngst, last, true, errmes);
        }
        islast = false;
        return;
    }
    if (!islast) {
        islast = true;
        rngst = last = new_number;
        curend = 0;
    } else if (new_number == last + 1) {
        last = new_number;
    } else {
        // Any number other than last + 1 closes the range, so repeats and descending numbers
        // become separate items. For 1, 2, 3, 5 the call with 5 files 1-3 and holds back 5.
        zvlspr(lunit, line, width, curend, rngst, last, false, errmes);
        rngst = last = new_number;
    }
}

void zvlspr(int lunit, std::string& line, int actwid, int& curend, int rngst, int rngend,
            bool mustpr, std::string& errmes) {
    BRANTEL_CALLINFO("ZVLSPR");
    // The item: a number, or a range "first-last".
    std::string digits(12, ' ');
    // Twelve positions hold any 32-bit integer, the longest being -2147483648 with 11 characters.
    // The buffer is used for both ends of a range, so only the first count characters are taken.
    int count = 0;
    zvpitc(rngst, digits, count, errmes);
    std::string item = digits.substr(0, static_cast<std::size_t>(count));
    if (rngst < rngend) {
        zvpitc(rngend, digits, count, errmes);
        item += "-";
        item += digits.substr(0, static_cast<std::size_t>(count));
    }
    const int l = static_cast<int>(item.size());
    // The view is made afresh at each use because curend changes and put may reallocate the line.
    const auto used = [&] { return std::string_view(line).substr(0, static_cast<std::size_t>(std::max(curend, 0))); };
    const auto put = [&](int from, std::string_view piece) {
        // The buffer grows rather than lose characters of an item.
        const std::size_t end = static_cast<std::size_t>(from) + piece.size();
        if (line.size() < end) {
            line.resize(end, ' ');
        }
        line.replace(static_cast<std::size_t>(from), piece.size(), piece);
    };

    // Leaves room for the separator and a closing comma. With actwid 20 and curend 12, an item of
    // 5 characters fits (18 < 19) and ends at 19, so a comma makes 20; an item of 6 goes to the
    // next line.
    if (l + curend + 1 < actwid - 1) {
        if (curend <= 0) {
            put(0, " " + item);
            curend = l + 1;
        } else {
            put(curend, ", " + item);
            curend += l + 2;
        }
    } else {
        // A full line ends with a comma; the item starts the next one. An empty
        // line is not written: the item then stands alone on it.
        if (curend > 0) {
            std::string full(trim_right(used()));
            full += ',';
            zv_to_out_1("u", lunit, str(full));
        }
        // Blanks the line but keeps its size, from which zvlstc works out the width at its next
        // call.
        line.assign(line.size(), ' ');
        put(0, item);
        curend = l;
    }
    // The item is in the line by now whichever branch ran, so this writes the last line, without a
    // comma, and leaves the buffer ready for a new list.
    if (mustpr) {
        zv_to_out_1("u", lunit, str(trim_right(used())));
        curend = 0;
    }
}

// ---------------------------------------------------------------------------
// Filling and translating
// ---------------------------------------------------------------------------

void zvrcst(std::string& text, std::string_view inchar, std::string_view outchar,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVRCST");
    if (inchar.size() != 1 || outchar.size() != 1) {
        stop_with(errmes, "ZVRCST", "E-Expect InChar and OutChar to be single characters",
                  user_err_id);
        return;
    }
    // Trailing blanks are left alone: blank to underscore turns "a b  " into "a_b  ". A wholly
    // blank text still has its first position changed, and the outer minimum keeps an empty text
    // at 0.
    const std::size_t k = std::min(std::max<std::size_t>(len_trim(text), 1), text.size());
    std::replace(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(k), inchar[0], outchar[0]);
}

void initch(std::string& text, std::string_view ch, std::string& errmes) {
    if (ch.size() != 1) {
        stop_with(errmes, "INITCH", "E-LEN(CH) not 1", user_err_id);
        return;
    }
    // The size is kept because it is the text's declared length; an empty text stays empty.
    text.assign(text.size(), ch[0]);
}

}  // namespace base
