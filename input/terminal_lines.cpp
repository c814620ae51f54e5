// zvinc2 and its wrappers: the one reader of answer lines, and zvstil, the
// per-source line counts and remembered Control-Z used in its reports.

#include <array>
#include <fstream>
#include <iostream>

#include "base/callinfo.h"
#include "base/compiler_warnings.h"
#include "base/fixed_text.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/file_hooks.h"
#include "files/file_reports.h"
#include "files/unit_runtime.h"
#include "input/command_file.h"
#include "input/messages.h"
#include "input/terminal_lines.h"
#include "input/typed_values.h"
#include "platform/interrupts.h"

namespace input {
namespace {

using detail::nl;
using detail::num;
using detail::say;

// Delivers input one line at a time, without its comment, from standard input (or a stream put in
// its place), a replayed answer file or a text file that the caller opened. For the first two,
// zvinc2 asks the run switches which one is current, counts the line through zvstil, reads,
// screens, echoes and stores it, and then cuts the comment; a text file goes through
// read_file_line, which only reads and cuts. Line counts and a remembered Control-Z last from call
// to call in zvstil_slots until action "b" or reset_terminal_lines clears them. When nothing is
// left of a line, the loops read on.
constexpr int maxread = 512;
// Applied to what is left after the comment is cut, so a line of 505 characters passes if its
// comment takes up enough of them.
constexpr int maxterminal = 500;

// What is kept for one source: svech, svelno and svecno describe a noted character (the character,
// its line, its position), and svecur counts the lines asked for so far. A blank svech means that
// nothing has been noted.
struct source_memory {
    char svech = ' ';
    int svelno = 0;
    int svecno = 0;
    int svecur = 0;
};
std::array<source_memory, 2> zvstil_slots{};

// Borrowed, not owned: the stream must outlive its use here. Null selects std::cin.
std::istream* terminal_stream = nullptr;

std::istream& terminal() { return terminal_stream ? *terminal_stream : std::cin; }

// The size of the field on entry chooses the result: an empty field grows to take the whole value,
// any other keeps its size. With "abcdef", an empty field becomes "abcdef" and a field of four
// blanks becomes "abcd". Callers that want whole lines must therefore clear the field first.
void store_field(std::string& field, std::string_view value) {
    if (field.empty()) {
        field.assign(value.data(), value.size());
    } else {
        base::assign_fixed(field, value);
    }
}

bool recovery_mode(std::string& errmes) {
    bool isrec = false;
    base::zvrec(isrec, errmes);
    return isrec;
}

// Outcome of reading one record from a user source.
enum class record_status { ok, end, error };

record_status read_terminal(std::string& line) {
    std::istream& in = terminal();
    bool got = false;
    {
        // The scope object covers the getline alone and is gone before the result is examined.
        const platform::terminal_read_scope reading;
        got = static_cast<bool>(std::getline(in, line));
    }
    if (!got) {
        // A read cut short by SIGINT or SIGTERM ends the run here.
        base::stop_if_interrupted();
        // A last line without a line end still counts as read, since getline fails only when it
        // extracts nothing; the end is then reported by the next call.
        return in.bad() ? record_status::error : record_status::end;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();  // a CRLF line end
    }
    return record_status::ok;
}

record_status read_unit(int unit, std::string& line) {
    const int rc = files::read_line(unit, line);
    if (rc == files::io_ok) {
        return record_status::ok;
    }
    return rc == files::io_end ? record_status::end : record_status::error;
}

std::string ctrlz_tail() {
    return "[Having such a character before the end of the file will  confuse some compilers and editors.]" +
           std::string(nl);
}

}  // namespace

void zvstil(std::string_view action, char issti, std::string& errch, int& errlno, int& errcno, int& curlno,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVSTIL");
    // Only 'n' selects the first slot; every other state shares the second, so passing from one
    // stored-input state to another keeps the same count.
    source_memory& slot = zvstil_slots[issti == 'n' ? 0 : 1];
    const std::string_view a = base::trim_right(action);
    // Clears both slots, whatever issti says.
    if (a == "b") {
        zvstil_slots = {};
    } else if (a == "s") {
        slot.svech = errch.empty() ? ' ' : errch[0];
        slot.svelno = errlno;
        slot.svecno = errcno;
    } else if (a == "i") {
        ++slot.svecur;
        curlno = slot.svecur;
    } else if (a == "?") {
        BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
        store_field(errch, std::string(1, slot.svech));
        BRANTEL_GCC_IGNORE_END
        errlno = slot.svelno;
        errcno = slot.svecno;
        curlno = slot.svecur;
    } else if (a == "L") {
        curlno = slot.svecur;
    } else {
        detail::stop("ZVSTIL", errmes, "E-Unexpected ACTION=" + std::string(action), base::prog_err_id);
    }
}

void zvcpmt(std::string& errmes) {
    // The prompt line needs ending only on the other platform the package runs on.
    (void)errmes;
}

bool read_file_line(int readun, bool isrec, std::string& text, std::string& errmes) {
    // Being static, the buffer keeps its capacity between lines, but it also makes this function
    // unfit for use by two threads at once.
    static std::string record;  // kept from line to line
    while (true) {
        // End of file is treated like a failed read: a caller asks for a line only when it needs
        // one, so there is no quiet way to run out.
        if (read_unit(readun, record) != record_status::ok) {
            say(std::string(nl) + " Error reading from file.");
            say(" [" + unit_line_place(readun) + ".]");
            if (!isrec) {
                detail::stop("ZVINC2", errmes, "E-Error reading from file", base::inp_non_recov_err_id);
            }
            return false;
        }
        // A record with no characters becomes one blank before its last non-blank position is
        // taken, so the cut below has a character to work on.
        if (record.empty()) record.push_back(' ');
        const std::size_t used = static_cast<std::size_t>(detail::last_nonblank(record));
        strip_comment(std::string_view(record).substr(0, used), text);
        // Empty text means that the "!" stood in column 1, and the next record is tried. A comment
        // after leading blanks is different: "  ! note" leaves two blanks, which are returned as a
        // line.
        if (!text.empty()) return true;
    }
}

// Each turn of the loop handles one record. It goes round again after a read error in recovery
// mode, after a line with nothing but a comment, and when a stored-input file hands over to the
// terminal. Each call of detail::stop is followed by a return with doneok still false, so that a
// stop which came back could not pass for an answer.
void zvinc2(int readun, std::string& chstr, bool& doneok, std::string& errmes) {
    BRANTEL_CALLINFO("ZVINC2");
    doneok = false;
    const bool isrec = recovery_mode(errmes);
    while (true) {
        std::string record;
        std::string line;
        int L = 1;
        if (readun != 0) {
            // A text file that the caller opened: neither screened nor echoed.
            // The whole line is taken, so that what lies past the characters
            // a caller uses is still there for it to see (a line too long is
            // refused, not cut); its comment goes in one pass however long it
            // is. The record buffer is kept from call to call.
            static std::string file_text;
            if (!read_file_line(readun, isrec, file_text, errmes)) return;
            // A caller that passes an empty chstr gets the whole line here and can check its
            // length; one that passes a sized field gets exactly that size.
            store_field(chstr, file_text);
            doneok = true;
            return;
        } else {
            zvcpmt(errmes);
            char issti = 'n';
            int stiun = 0;
            // Asked again on every turn, because the end of an incomplete stored-input file
            // changes the source within this loop.
            base::zvsti(issti, stiun, errmes);
            std::string errch;
            int errlno = 0, errcno = 0, lineno = 0;
            // The line is counted before it is read, so lineno already names this record when a
            // message needs it. A failed attempt is counted too.
            zvstil("i", issti, errch, errlno, errcno, lineno, errmes);
            const record_status status = issti == 'n' ? read_terminal(record) : read_unit(stiun, record);
            if (status == record_status::error) {
                say(std::string(nl) + " Error reading your input.");
                if (isrec) {
                    say(std::string(nl) + " Please input it again.");
                    continue;
                }
                detail::stop("ZVINC2", errmes, "E-Error reading your input", base::inp_non_recov_err_id);
                return;
            }
            if (status == record_status::end) {
                if (issti == 'n') {
                    say(std::string(nl) + "  **STOP since end of file reached during" + std::string(nl) +
                        "    a read statement from default input unit *.");
                    detail::stop("ZVINC2", errmes, "E--END OF FILE DURING READ", base::user_err_id);
                    return;
                }
                if (issti == 'u') {
                    detail::stop("ZVINC2", errmes, "E--END OF FILE DURING READ", base::end_in_read_err_id, -1, stiun);
                    return;
                }
                if (issti == 'a') {
                    // The incomplete Stored-input file ends: the terminal answers
                    // from here on, and its answers are added to the same file.
                    base::zvssti("n", stiun, errmes);
                    base::zvssif(true, stiun);
                    char logch = 'n';
                    int logun = 0;
                    base::zvlog(logch, logun, errmes);
                    if (logch != 'n') {
                        base::zvslog(true, logun, "b", errmes);
                    }
                    bool endok = false;
                    files::endseq(stiun, "formatted", endok, errmes);
                    if (!endok) {
                        base::set_errmes(errmes, "E-ENDSEQ failed");
                    }
                    files::zviefn(0, stiun, "Finished reading incomplete Stored-input file", errmes);
                    say(std::string(nl) + "  Please respond to the previous prompt and to all that follow." +
                        std::string(nl) + "  Your answers will be added to this Stored-input file.");
                    // The record that was missing is now asked of the terminal: the next turn
                    // fetches the new state and begins a fresh read, so the caller sees only the
                    // answer.
                    continue;
                }
                detail::stop("ZVINC2", errmes, "E-Unexpected ISSTI", base::prog_err_id);
                return;
            }

            // Screening.
            line = detail::pad(record, maxread);
            L = detail::last_nonblank(line);
            const std::string source = issti == 'n' ? "terminal data (or input file)" : "Stored-input file";
            zvstil("?", issti, errch, errlno, errcno, lineno, errmes);
            const bool blank = line.find_first_not_of(' ') == std::string::npos;
            if (!errch.empty() && errch[0] == ctrlz_char && !blank) {
                say(std::string(nl) + " %% Found a Control-Z character in the " + source + std::string(nl) +
                    "   at character position " + num(errcno) + " in line " + num(errlno) + "." + std::string(nl) +
                    "   Please remove this character and try again." + std::string(nl) + " " + std::string(nl));
                say(ctrlz_tail());
                detail::stop("ZVINC2", errmes, "E-Control character in Stored-input file/terminal input",
                             base::user_err_id);
                return;
            }
            std::string screened(static_cast<std::size_t>(L), ' ');
            bool anycc = false;
            int pos = 0;
            zvrmcc(std::string_view(line).substr(0, static_cast<std::size_t>(L)), std::string(1, tab_char), " ",
                   screened, anycc, pos, errmes);
            if (anycc) {
                // zvrmcc reports positions from 1, while the string counts from 0. The character
                // is taken from the line as read, not from the screened copy.
                const char c = line[static_cast<std::size_t>(pos - 1)];
                // A Control-Z in the last used position may be an end-of-file mark, so it is noted
                // instead of refused; the check above judges it when a later line arrives. Any
                // other control character, or a Control-Z with text after it, ends the reading.
                if (c == ctrlz_char && pos == L) {
                    std::string saved(1, c);
                    zvstil("s", issti, saved, lineno, pos, lineno, errmes);
                } else {
                    const std::string shown = detail::trimmed(screened);
                    if (c == ctrlz_char) {
                        say(std::string(nl) + " %% Found a Control-Z character in the " + source + std::string(nl) +
                            "   at character position " + num(pos) + " in line " + num(lineno) + " " +
                            std::string(nl) + shown + std::string(nl) + "   Please remove this character and try again." +
                            std::string(nl));
                        say(ctrlz_tail());
                    } else {
                        say(std::string(nl) + " %% Found a Control Character in the " + source + std::string(nl) +
                            "   at character position " + num(pos) + " in line " + num(lineno) + std::string(nl) +
                            shown + std::string(nl) + "   Please remove this character and try again." +
                            std::string(nl));
                        say("   [The offending character has ICHAR value " + num(static_cast<unsigned char>(c)) +
                            ".]" + std::string(nl));
                    }
                    detail::stop("ZVINC2", errmes, "E-Control character in Stored-input file/terminal input",
                                 base::user_err_id);
                    return;
                }
            }
            // The screened copy has L characters, as has the part it replaces, so L stays right
            // for the echo and for the comment cut.
            line.replace(0, static_cast<std::size_t>(L), screened);

            // Echo, and store the answer when inputs are being stored.
            const std::string echo = detail::trimmed(std::string_view(line).substr(0, static_cast<std::size_t>(L)));
            say(echo);
            bool sif = false;
            int sifun = 0;
            base::zvsif(sif, sifun, errmes);
            // Storing happens before the comment is cut and before the length check, so a line
            // that is only a comment is stored as well, although no caller receives it.
            if (sif) {
                base::zv_to_out_1("f", sifun, base::str(echo));
            }
        }

        // The comment.
        std::string text = line.substr(0, static_cast<std::size_t>(L));
        int N = 0;
        zvisex(text, N, errmes);
        if (N == 0) {
            continue;
        }
        store_field(chstr, std::string_view(text).substr(0, static_cast<std::size_t>(N)));
        // 500 characters pass and 501 are refused. chstr is already filled by then, so only doneok
        // tells a caller whether the answer counts.
        if (readun == 0 && N > maxterminal) {
            say(std::string(nl) + " %% Problem reading input from terminal (or STI file)." + std::string(nl) +
                "  Maximum number of characters accepted is " + num(maxterminal) + " but" + std::string(nl) +
                "   input line has at least " + num(N) + " non-comment characters." + std::string(nl));
            detail::stop("ZVINC2", errmes, "E-Terminal input too long", base::user_err_id);
            return;
        }
        doneok = true;
        return;
    }
}

// Copies stretches of text between "!" marks and decides at each mark. For "a!!b!c" it takes "a",
// turns the pair into "!", takes "b" and stops at the single mark, giving "a!b". Pairs are taken
// from the left, so "!!!x" gives "!" and the third mark starts the comment.
void strip_comment(std::string_view line, std::string& text) {
    text.clear();
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n) {
        // Everything up to the next "!" is text.
        const std::size_t bang = line.find('!', i);
        if (bang == std::string_view::npos) {
            text.append(line.substr(i));
            return;
        }
        text.append(line.substr(i, bang - i));
        // The bound test comes first, so a "!" at the very end of the line is not paired with
        // anything and counts as a comment.
        if (bang + 1 < n && line[bang + 1] == '!') {
            text.push_back('!');
            i = bang + 2;
            continue;
        }
        return;  // the comment
    }
}

std::string unit_line_place(int unit) {
    files::unit_inquiry info;
    // The name is needed to open the file a second time, so a unit without one can be given by
    // number only.
    if (files::inquire_unit(unit, info) != files::io_ok || !info.opened || !info.named) {
        return "unit " + num(unit);
    }
    // The lines before the position of the next read: the file is read again
    // by name, which costs nothing until a message needs it.
    std::ifstream in(info.full_name, std::ios::binary);
    std::int64_t lines = 0;
    std::int64_t left = info.position;
    char last = '\n';
    std::array<char, 65536> buffer{};
    while (left > 0 && in) {
        in.read(buffer.data(), static_cast<std::streamsize>(std::min<std::int64_t>(left, buffer.size())));
        const std::streamsize got = in.gcount();
        // Stops the loop if the file turns out shorter than the recorded position; otherwise left
        // would never reach 0.
        if (got <= 0) {
            break;
        }
        for (std::streamsize i = 0; i < got; ++i) {
            lines += buffer[static_cast<std::size_t>(i)] == '\n';
        }
        last = buffer[static_cast<std::size_t>(got - 1)];
        left -= got;
    }
    if (last != '\n') {
        ++lines;  // a last line without its line end
    }
    return "file " + std::string(base::trim_right(info.name)) + ", line " + num(lines);
}

void zvincs(std::string& chstr, std::string& errmes) {
    BRANTEL_CALLINFO("ZVINCS");
    bool doneok = false;
    zvinc2(0, chstr, doneok, errmes);
    // zvinc2 can return without an answer; here that is a program error, so callers of zvincs need
    // no flag of their own.
    if (!doneok) {
        detail::stop("ZVINCS", errmes, "E-DONEOK problem", base::prog_err_id);
    }
}

void zvpaus(std::string& ans, std::string& errmes) {
    BRANTEL_CALLINFO("ZVPAUS");
    zvincs(ans, errmes);
}

void set_terminal_input(std::istream* in) { terminal_stream = in; }

void register_terminal_reader_with_files() {
    files::terminal_hooks hooks;
    hooks.zvincs = [](std::string& answer, std::string& errmes) { zvincs(answer, errmes); };
    // ansck works on a string of exactly one character while the hook passes a char, so the answer
    // is wrapped before the call and unwrapped after it.
    hooks.ansck = [](char& answer, std::string_view allowed, std::string& errmes) {
        std::string choice(1, answer);
        ansck(choice, allowed, errmes);
        answer = choice.empty() ? ' ' : choice[0];
    };
    files::set_terminal_hooks(hooks);
}

// Also drops a replacement stream, so a caller that wants one must call set_terminal_input again
// afterwards.
void reset_terminal_lines() {
    zvstil_slots = {};
    terminal_stream = nullptr;
}

}  // namespace input
