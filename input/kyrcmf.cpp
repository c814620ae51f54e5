// kyrcmf and cmrdf: match the lines of the Command file (already in cmflines)
// against the statement templates and keep every statement in the store in its
// normalised form. The counting pass measures what the store needs; the
// storing pass fills it, echoes every line and reports every faulty statement;
// after it the run stops if any statement was wrong.

#include <climits>
#include <span>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/run_switches.h"
#include "base/words.h"
#include "files/file_reports.h"
#include "input/command_file.h"
#include "input/messages.h"

namespace input {
namespace {

using detail::nl;
using detail::num;
using detail::say;

constexpr std::string_view caller = "CMRDF";

// One object makes one pass. Both passes run the same matching and move nxt_ by the same amounts,
// while prelim_ holds back the echo and the writing of text, so the length measured by the first
// pass is the length the second one fills. The templates and errmes are held by reference and must
// outlive the object.
class CommandFileReader {
public:
    CommandFileReader(const std::vector<std::string>& scmd, bool prelim, std::string& errmes)
        : scmd_(scmd), prelim_(prelim), errmes_(errmes) {}

    bool run();

private:
    void control_characters(std::string& line, int L);
    void verbal_line(std::string& line, int N);
    void word(const std::string& w);
    void start_statement(const std::string& w);
    void continue_statement(const std::string& w);
    void complete();
    void error(std::string_view text, std::string_view w, bool unexpected_in_statement);
    void put(std::string_view text);

    const std::vector<std::string>& scmd_;
    bool prelim_;
    std::string& errmes_;

    bool doneok_ = true;
    long long nxt_ = 1;        // next free store position
    bool open_ = false;        // a statement is open
    int tmpl_ = 0;             // its template (0-based)
    // Counted from 1, the keyword being word 1, so it becomes 2 as soon as a statement is open.
    int reached_ = 0;          // template word reached
    bool verbal_ = false;      // it is a verbal description
    bool skipping_ = false;    // skipping after an error, up to the next ";"
    bool skip_open_ = false;   // the statement being skipped had its keyword recognised
    bool ctrlz_ = false;       // a line ending in Control-Z was accepted
    int ctrlz_pos_ = 0, ctrlz_line_ = 0;
    int lineno_ = 0;
    std::string last_line_;    // the last line read, after its comment was removed
    int last_ts_ = 0, last_te_ = 0;
};

void ctrlz_report(int pos, int line) {
    say(std::string(nl) + " %% Found a Control-Z character in the Command file" + std::string(nl) +
        "   at character position " + num(pos) + " of line number " + num(line) + "." + std::string(nl) +
        "   Please remove this character and try again." + std::string(nl));
    say("[Having such a character before the end of the file will  confuse some compilers and editors.]" +
        std::string(nl));
}

bool CommandFileReader::run() {
    zvcm.ncm = 0;
    if (!prelim_) {
        say(std::string(nl) + " --> Reading the Command file." + std::string(nl));
    }
    const int nlines = std::min(zvcm.numcmflines, static_cast<int>(zvcm.cmflines.size()));
    for (int k = 0; k < nlines; ++k) {
        std::string line = detail::pad(zvcm.cmflines[static_cast<std::size_t>(k)], rdwid);
        ++lineno_;
        const int L = detail::last_nonblank(line);
        const bool blank = line.find_first_not_of(' ') == std::string::npos;
        // A Control-Z is accepted provisionally, as the end of the text. Blank lines may follow
        // it, but the first line with anything on it shows that it was not at the end, and the
        // report gives the remembered position rather than the current line.
        if (ctrlz_ && !blank) {
            ctrlz_report(ctrlz_pos_, ctrlz_line_);
            detail::stop(caller, errmes_, "E-Control character in Command file", base::user_err_id);
            return false;
        }
        control_characters(line, L);

        if (!prelim_) {
            say(line.substr(0, static_cast<std::size_t>(L)));
        }

        std::string text = line.substr(0, static_cast<std::size_t>(L));
        int N = 0;
        zvisex(text, N, errmes_);
        last_line_ = text;
        if (N == 0) {
            continue;
        }
        if (!prelim_ && N > mwidok) {
            // Shows the end of the line, at most 41 characters: with N = 140, from is 100 and the
            // piece runs from character 100 to 140.
            const int from = std::max(N - 40, 1);
            say(std::string(nl) + " %% This line of the Command file is too long." + std::string(nl) +
                "  At most " + num(mwidok) + " characters are allowed in each line." + std::string(nl) +
                " The line in question ends with " + std::string(nl) + "  '" +
                detail::trimmed(std::string_view(text).substr(static_cast<std::size_t>(from - 1),
                                                              static_cast<std::size_t>(N - from + 1))) +
                "'.");
            detail::stop(caller, errmes_, "E-Line too long", base::user_err_id);
            return false;
        }

        // Once words 2 and 3 of a verbal description have been matched, its text is taken by whole
        // lines. The test is made once per line, so anything after word 3 on the same line still
        // goes through word().
        if (open_ && verbal_ && reached_ == 4) {
            verbal_line(text, N);
            continue;
        }

        const std::string_view words(text.data(), static_cast<std::size_t>(N));
        int startp = 1;
        while (true) {
            bool found = false;
            int ts = 0, te = 0;
            base::zvgnw3(words, startp, true, "=;", true, found, ts, te, errmes_);
            if (!found) {
                break;
            }
            last_ts_ = ts;
            last_te_ = te;
            // ts and te count from 1 and include both ends: a word in columns 3 to 7 is substr(2,
            // 5), and the next search starts at 8.
            word(std::string(words.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1))));
            startp = te + 1;
        }
    }

    // End of the lines.
    if (open_ || (skipping_ && skip_open_)) {
        std::string w;
        if (last_ts_ >= 1 && last_te_ >= last_ts_ && last_te_ <= static_cast<int>(last_line_.size())) {
            w = last_line_.substr(static_cast<std::size_t>(last_ts_ - 1), static_cast<std::size_t>(last_te_ - last_ts_ + 1));
        }
        doneok_ = false;
        if (!prelim_) {
            say(" %% Last command not complete '" + w + "'");
        }
    }
    if (!prelim_) {
        say(std::string(nl) + " (Finished reading the command file.)");
    } else if (!zvcm.cmst.empty()) {
        // The counting pass hands back its result here: nxt_ is the next free position, so nxt_ -
        // 1 is the number of characters the store must hold. The storing pass uses the same entry
        // for the start of statement 1.
        zvcm.cmst[0] = static_cast<int>(nxt_ - 1);
    }
    return doneok_;
}

// Tabulation characters become blanks; a Control-Z is accepted only as the
// last non-blank character of a line; any other control character ends the
// reading (in either pass).
void CommandFileReader::control_characters(std::string& line, int L) {
    std::string screened(static_cast<std::size_t>(L), ' ');
    bool anycc = false;
    int pos = 0;
    zvrmcc(std::string_view(line).substr(0, static_cast<std::size_t>(L)), std::string(1, tab_char), " ",
           screened, anycc, pos, errmes_);
    const char c = anycc ? line[static_cast<std::size_t>(pos - 1)] : ' ';
    if (anycc && !(c == ctrlz_char && pos == L)) {
        if (c == ctrlz_char) {
            ctrlz_report(pos, lineno_);
        } else {
            say(std::string(nl) + " %% Found a Control Character in the Command file" + std::string(nl) +
                "   at character position " + num(pos) + " of line number " + num(lineno_) + "." +
                std::string(nl) + "   Please remove this character and try again." + std::string(nl));
            say("   [The offending character has ICHAR value " + num(static_cast<unsigned char>(c)) + ".]" +
                std::string(nl));
        }
        detail::stop(caller, errmes_, "E-Control character in Command file", base::user_err_id);
        return;
    }
    if (anycc) {
        ctrlz_ = true;
        ctrlz_pos_ = pos;
        ctrlz_line_ = lineno_;
    }
    line.replace(0, static_cast<std::size_t>(L), screened);
}

// A line of a verbal description is taken whole; a line longer than 79
// characters is broken at a blank (or, without one, at character 49).
void CommandFileReader::verbal_line(std::string& line, int N) {
    int T = detail::last_nonblank(std::string_view(line).substr(0, static_cast<std::size_t>(N)));
    if (T < 2) {
        T = 1;
    }
    int S = 0;
    // S is the number of characters already in finished pieces. The marks are set in place, so T
    // stays valid, and S grows by at least 49 each time, so the loop ends. For lvbdsc = 79, T =
    // 100 and a blank at 70, the blank becomes npch, S becomes 70 and the remaining 30 characters
    // fit.
    while (T - S > lvbdsc) {
        bool broke = false;
        for (int p = S + lvbdsc; p >= S + 50; --p) {
            if (line[static_cast<std::size_t>(p - 1)] == ' ') {
                line[static_cast<std::size_t>(p - 1)] = npch;
                S = p;
                broke = true;
                break;
            }
        }
        if (!broke) {
            line[static_cast<std::size_t>(S + 48)] = npch;
            S += 49;
        }
    }
    put(std::string_view(line).substr(0, static_cast<std::size_t>(T)));
    // The text is stored before complete() is called, because complete() takes the last filled
    // position as the end of the statement. A ";" ends the description only as the last non-blank
    // character of a line; otherwise npch marks the line end.
    if (line[static_cast<std::size_t>(T - 1)] == ';') {
        complete();
    } else {
        put(std::string(1, npch));
    }
}

void CommandFileReader::word(const std::string& w) {
    // While skipping, words are dropped up to and including ";", so the rest of a faulty statement
    // raises no further messages and matching resumes with a keyword.
    if (skipping_) {
        if (w == ";") {
            skipping_ = false;
            skip_open_ = false;
            open_ = false;
        }
        return;
    }
    if (!open_) {
        start_statement(w);
    } else {
        continue_statement(w);
    }
}

void CommandFileReader::start_statement(const std::string& w) {
    int matched = -1;
    std::string form(rdwid, ' ');
    std::string chosen;
    // Every template is tried, even after a match, because a word could fit the keywords of two of
    // them. The matched form is copied to chosen, since form is passed again to the next cmmat
    // call.
    for (std::size_t t = 0; t < scmd_.size(); ++t) {
        bool found = false;
        int st = 0, en = 0;
        cmsubw(scmd_[t], 1, found, st, en, errmes_);
        if (!found) {
            detail::stop(caller, errmes_, "E-first word of a prototype command not found", base::prog_err_id);
            return;
        }
        const std::string first = scmd_[t].substr(static_cast<std::size_t>(st - 1), static_cast<std::size_t>(en - st + 1));
        bool ismat = false;
        int endm = 1;
        cmmat(w, first, ismat, form, endm, errmes_);
        if (!ismat) {
            continue;
        }
        if (matched >= 0) {
            error("Ambiguous keyword", w, false);
            return;
        }
        matched = static_cast<int>(t);
        chosen = form.substr(0, static_cast<std::size_t>(endm));
    }
    if (matched < 0) {
        error("Unknown keyword", w, false);
        return;
    }
    verbal_ = chosen == "verbal";
    ++zvcm.ncm;
    if (!prelim_) {
        base::incpar(zvcm.ncm, zvcm.mmcm, "MMCM", errmes_);
        zvcm.cmst[static_cast<std::size_t>(zvcm.ncm - 1)] = static_cast<int>(nxt_);
    }
    open_ = true;
    tmpl_ = matched;
    reached_ = 2;
    put(chosen);
}

void CommandFileReader::continue_statement(const std::string& w) {
    const std::string& tmpl = scmd_[static_cast<std::size_t>(tmpl_)];
    bool found = false;
    int st = 0, en = 0;
    cmsubw(tmpl, reached_, found, st, en, errmes_);
    if (!found) {
        detail::stop(caller, errmes_, "E-Word not found in prototype command", base::prog_err_id);
        return;
    }
    const std::string target = tmpl.substr(static_cast<std::size_t>(st - 1), static_cast<std::size_t>(en - st + 1));
    bool ismat = false;
    int endm = 1;
    std::string form(rdwid, ' ');
    cmmat(w, target, ismat, form, endm, errmes_);
    if (!ismat) {
        error("Unexpected input", w, true);
        return;
    }
    // Each word after the keyword is stored with one blank before it; kycexs relies on such blanks
    // to split a statement.
    std::string stored(1, ' ');
    stored.append(form, 0, static_cast<std::size_t>(endm));
    put(stored);
    // A ";" that the template accepts ends the statement, whichever word was reached. A template
    // word "..." does not advance reached_, so it can take any number of words.
    if (w == ";") {
        complete();
    } else if (target != "...") {
        ++reached_;
    }
}

void CommandFileReader::complete() {
    if (!prelim_) {
        // With "xset a ;" as the first text in the store, cmst[0] is 1; after its 8 characters
        // nxt_ is 9, so cmen[0] is 8 and the next statement starts at 9.
        zvcm.cmen[static_cast<std::size_t>(zvcm.ncm - 1)] = static_cast<int>(nxt_ - 1);
    }
    open_ = false;
    verbal_ = false;
}

// The failure is recorded in both passes but printed only in the storing pass, so the message does
// not appear twice. A statement that fails after its keyword keeps its number in ncm and its
// partial text in the store; kyrcmf then calls stop because doneok is false.
void CommandFileReader::error(std::string_view text, std::string_view w, bool unexpected_in_statement) {
    doneok_ = false;
    if (!prelim_) {
        say(" %% " + std::string(text) + " '" + std::string(w) + "'");
    }
    skipping_ = true;
    skip_open_ = unexpected_in_statement;
    open_ = false;
    verbal_ = false;
}

void CommandFileReader::put(std::string_view text) {
    if (!prelim_) {
        base::zvcsca(text, zvcm.mmcmch, "MMCMCH", std::span<char>(zvcm.cmch), static_cast<int>(nxt_ - 1), errmes_);
    }
    // nxt_ moves in both passes. It is wider than int so that the sum can pass INT_MAX and be
    // tested here, because cmst and cmen keep positions as int.
    nxt_ += static_cast<long long>(text.size());
    if (nxt_ > INT_MAX) {
        say(std::string(nl) + " %% The Command file is too large to be held in memory.");
        detail::stop(caller, errmes_, "E-Command file too large", base::user_err_id);
    }
}

}  // namespace

void cmrdf(int unit, const std::vector<std::string>& scmd, bool prelim, bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("CMRDF");
    if (unit != 0) {
        detail::stop("CMRDF", errmes, "E-Unexpected UNIT", base::prog_err_id);
        return;
    }
    CommandFileReader reader(scmd, prelim, errmes);
    doneok = reader.run();
}

void kyrcmf(bool prelim, std::string& errmes) {
    BRANTEL_CALLINFO("KYRCMF");
    const std::vector<std::string> scmd = statement_templates();
    if (static_cast<int>(scmd.size()) > mmscmd) {
        detail::stop("KYRCMF", errmes, "E-MSCMD too small", base::prog_err_id);
        return;
    }
    bool doneok = false;
    cmrdf(0, scmd, prelim, doneok, errmes);
    // The result of the counting pass is ignored, since the storing pass meets the same faults and
    // reports them. The lines stay in cmflines for that second pass.
    if (prelim) {
        return;
    }
    if (!doneok) {
        say(std::string(nl) + " There is at least one error in your Command file.");
        char logch = 'n';
        int logun = 0;
        base::zvlog(logch, logun, errmes);
        if (logch != 'n') {
            files::zviefn(0, logun, "To see the error(s), look at the LOG file", errmes);
            say("(Search for %% in this LOG file.)");
        }
        detail::stop("KYRCMF", errmes, "E-Error in command file input", base::user_err_id);
        return;
    }
    // The lines are given up only now, when the statements are in the store and no further pass
    // needs them.
    zvcm.cmflines.clear();
    zvcm.cmflines_allocated = false;
}

}  // namespace input
