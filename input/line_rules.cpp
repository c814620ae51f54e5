// Line rules that several readers share: matching a statement word against a
// template word (cmmat) and picking a word out of a template (cmsubw), the
// comment rule (zvisex) and the screening of control characters (zvrmcc,
// zvrmcc2).

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "input/command_file.h"
#include "input/messages.h"

namespace input {

// Works on texts held by the caller and hands its results back through reference arguments, with
// nothing kept between calls. Positions handed out count from 1 while string indexes count from 0,
// hence the repeated "- 1". Matching, picking and screening preset their flags and positions to
// "nothing found", so an early return leaves these defined. The functions stand alone, except that
// zvrmcc is zvrmcc2 with fixed choices. Each detail::stop is followed by a return because that
// call can come back.
void cmmat(std::string_view word, std::string_view target, bool& ismat, std::string& match, int& endm,
           std::string& errmes) {
    BRANTEL_CALLINFO("CMMAT");
    ismat = false;
    endm = 1;
    const std::string_view tword = base::trim_right(target);
    std::string form;
    // These two templates accept any word, even an empty one, for which endm becomes 0.
    if (tword == "*" || tword == "...") {
        form = std::string(word);
        ismat = true;
    } else {
        // Alternatives separated by "|": the word must abbreviate exactly one.
        int matches = 0;
        std::size_t start = 0;
        while (start <= tword.size()) {
            std::size_t bar = tword.find('|', start);
            if (bar == std::string_view::npos) {
                bar = tword.size();
            }
            const std::string_view alt = tword.substr(start, bar - start);
            // An empty word abbreviates nothing. The length test comes first, so a word longer
            // than the alternative cannot pass on a shared beginning.
            if (!word.empty() && word.size() <= alt.size() &&
                base::equal_ignore_case(word, alt.substr(0, word.size()))) {
                ++matches;
                form = std::string(alt);
            }
            start = bar + 1;
        }
        // With "read|rewind|write", the word "re" counts two matches and is refused, while "rea"
        // counts one and gives "read".
        ismat = matches == 1;
    }
    if (!ismat) {
        return;
    }
    if (!match.empty() && match.size() < form.size()) {
        detail::stop("CMMAT", errmes, "E-MATCH too short", base::prog_err_id);
        return;
    }
    if (match.empty()) {
        match = form;
    } else {
        base::assign_fixed(match, form);
    }
    // The length is that of the full alternative, not of the abbreviation typed: "rea" for "read"
    // gives 4.
    endm = static_cast<int>(form.size());
}

void cmsubw(std::string_view text, int nword, bool& found, int& stpos, int& endpos, std::string& errmes) {
    found = false;
    stpos = 0;
    endpos = 0;
    base::tstlei(1, nword, "E 1 110", errmes);
    if (nword < 1) {
        return;
    }
    const int n = static_cast<int>(text.size());
    int count = 0;
    int i = 1;
    while (i <= n) {
        while (i <= n && text[static_cast<std::size_t>(i - 1)] == ' ') {
            ++i;
        }
        if (i > n) {
            break;
        }
        const int first = i;
        while (i <= n && text[static_cast<std::size_t>(i - 1)] != ' ') {
            ++i;
        }
        // In "a  bc", word 2 starts at 4 and the scan stops at 6, so stpos is 4 and endpos 5.
        if (++count == nword) {
            found = true;
            stpos = first;
            endpos = i - 1;
            return;
        }
    }
}

void zvisex(std::string& line, int& newlen, std::string& errmes) {
    BRANTEL_CALLINFO("ZVISEX");
    (void)errmes;
    int len = static_cast<int>(line.size());
    int from = 1;
    while (true) {
        int p = 0;
        for (int i = from; i <= len; ++i) {
            if (line[static_cast<std::size_t>(i - 1)] == '!') {
                p = i;
                break;
            }
        }
        // No comment is left. The length counts any blanks before a removed comment, so "a = 1 !
        // note" gives 6 below.
        if (p == 0) {
            newlen = len;
            return;
        }
        if (p == len) {
            line[static_cast<std::size_t>(p - 1)] = ' ';
            newlen = len - 1;
            return;
        }
        if (line[static_cast<std::size_t>(p)] != '!') {
            for (std::size_t i = static_cast<std::size_t>(p - 1); i < line.size(); ++i) {
                line[i] = ' ';
            }
            newlen = p - 1;
            return;
        }
        // "!!": one literal "!" stays; the rest of the line moves one left.
        line.erase(static_cast<std::size_t>(p), 1);
        // The blank keeps the string's size unchanged while len shrinks. "a!!b!c" becomes "a!b!c "
        // with len 5, and the next pass cuts at position 4, leaving "a!b" and newlen 3.
        line.push_back(' ');
        --len;
        from = p + 1;
    }
}

void zvrmcc2(std::string_view instr, std::string_view spstr, std::string_view igstr, char repchar,
             bool makeoutputstring, std::string& outstr, bool& anycc, int& fstpos, int& numcc,
             std::string& errmes) {
    BRANTEL_CALLINFO("ZVRMCC2");
    anycc = false;
    fstpos = 0;
    numcc = 0;
    if (makeoutputstring) {
        if (outstr.size() < instr.size()) {
            detail::stop("ZVRMCC2", errmes, "E-OUTSTR not long enough", base::prog_err_id);
            return;
        }
        // This blanks the tail beyond instr. It also means that instr must not view outstr's own
        // characters, which would be wiped before they are read.
        outstr.assign(outstr.size(), ' ');
    }
    for (std::size_t i = 0; i < instr.size(); ++i) {
        char c = instr[i];
        // As a signed char, a byte above 127 would be negative and pass the "<= 31" test.
        const unsigned char code = static_cast<unsigned char>(c);
        // Characters of spstr are tested first, so they become blanks without being counted, even
        // control characters that igstr also holds. With tab in spstr, a tab at position 2 goes
        // unreported, and a code 1 at position 4 gives fstpos 4 and numcc 1.
        if (spstr.find(c) != std::string_view::npos) {
            c = ' ';
        } else if ((code <= 31 || code == 127) && igstr.find(c) == std::string_view::npos) {
            c = repchar;
            ++numcc;
            if (!anycc) {
                anycc = true;
                fstpos = static_cast<int>(i) + 1;
            }
        }
        if (makeoutputstring) {
            outstr[i] = c;
        }
    }
}

void zvrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr, std::string& outstr,
            bool& anycc, int& fstpos, std::string& errmes) {
    int numcc = 0;
    zvrmcc2(instr, spstr, igstr, ' ', true, outstr, anycc, fstpos, numcc, errmes);
}

}  // namespace input
