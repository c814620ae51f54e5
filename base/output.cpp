// Message output: mode resolution, escape rewriting and record writing.
// The module keeps nothing between calls except the unit writer that the file
// layer registers.
#include "base/output.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "platform/write_all.h"

namespace base {

namespace {

constexpr std::size_t wrap_width = 110;
constexpr std::size_t spare_blanks = 10;
constexpr std::string_view new_line_escape = "\\\\n";
constexpr char nul_replacement = static_cast<char>(164);

UnitLineWriter& unit_line_writer() {
    static UnitLineWriter writer;
    return writer;
}

UnitFlusher& unit_flusher() {
    static UnitFlusher flusher;
    return flusher;
}

// Misuse of the output modes: the stop text goes to standard error as one line,
// then the run ends as an internal program error.
void misuse_stop(std::string_view text) {
    std::fflush(stdout);
    std::fprintf(stderr, "STOP %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    error_stop("ZV_TO_OUT_1", text, prog_err_id);
}

// The working mode, or '\0' after a misuse that an error-handling context
// passed over (nothing is then written).
char determine_mode(std::string_view mode, int unit_nr) {
    const char m = mode.empty() ? '\0' : mode.front();
    switch (m) {
        case 't':
            return 't';
        case 'u':
            return unit_nr != 0 ? 'f' : 't';
        case 'b':
        case 'f':
            if (unit_nr != 0) {
                return m;
            }
            misuse_stop(m == 'b' ? "unit 0 and output type b causes fatal error"
                                 : "unit 0 and output type f causes fatal error");
            return '\0';
        default:
            misuse_stop("ERROR: unknown output mode in zv_output");
            return '\0';
    }
}

bool is_comment_start(std::string_view text) {
    return (!text.empty() && text[0] == '!') || (text.size() >= 2 && text[0] == ' ' && text[1] == '!');
}

// Replaces the three characters at position i (1-based) by `rep`, keeping the
// working copy's length: the text behind moves, blanks fill the end, and what
// is pushed past the end is lost.
void replace_escape(std::string& work, std::size_t i, std::string_view rep) {
    const std::size_t length = work.size();
    std::string out = work.substr(0, i - 1);
    out.append(rep);
    out.append(work, i + 2, std::string::npos);
    out.resize(length, ' ');
    work = std::move(out);
}

// Escape rewriting on the working copy (the message plus 10 spare blanks).
void repl(std::string& work, std::string_view comm_str) {
    std::size_t c = len_trim(work);
    if (c <= 2) {
        return;
    }
    std::size_t oldbp = 0;
    for (std::size_t i = 1; i + 1 < c; ++i) {
        if (work[i - 1] != '\\' || work[i] != '\\') {
            continue;
        }
        const char selector = work[i + 1];
        const std::string_view rest = trim_right(std::string_view(work).substr(i + 2));
        switch (selector) {
            case 't':
                replace_escape(work, i, "\t");
                break;
            case 'f':
                replace_escape(work, i, "\f");
                break;
            case '%':
                replace_escape(work, i, "%");
                break;
            case '\\':
                replace_escape(work, i, "\\");
                break;
            case 'n':
                if (!rest.empty() && !is_comment_start(rest) && !comm_str.empty()) {
                    replace_escape(work, i, std::string(new_line_escape) + std::string(comm_str));
                }
                break;
            case 'b':
                if (i - oldbp <= wrap_width || rest.empty()) {
                    replace_escape(work, i, "");
                } else if (is_comment_start(rest)) {
                    replace_escape(work, i, new_line_escape);
                } else {
                    replace_escape(work, i, std::string(new_line_escape) + std::string(comm_str));
                }
                if (i - oldbp > wrap_width) {
                    oldbp = i;
                }
                break;
            default:
                break;
        }
        c = len_trim(work);
    }
}

bool& terminal_failed() {
    static bool failed = false;
    return failed;
}

// A line that cannot be written to the terminal ends the run with an error;
// once that has happened, later lines are dropped without a new report. Each
// line goes to the descriptor at once, so that a file or pipe holds it even if
// the run is killed; whatever other code left in the C stream goes first. A
// signal that interrupts the write (the run's interrupt handler does not
// restart system calls) is no failure: the write loop goes on.
void write_terminal(std::string_view line) {
    if (terminal_failed()) {
        return;
    }
    std::string record;
    record.reserve(line.size() + 1);
    record.push_back(' ');
    record.append(line);
    if (!write_terminal_text(record)) {
        error_stop("ZV_TO_OUT_1", "E-Writing to the terminal failed", user_err_id);
    }
}

void write_unit(int unit_nr, std::string_view line) {
    UnitLineWriter& writer = unit_line_writer();
    if (!writer) {
        // Without the file layer the LOG cannot take the report either: keep
        // it on the terminal.
        std::string errmes(llerrmes, ' ');
        zvslog(false, 0, "", errmes);
        error_stop("ZV_TO_OUT_1",
                   "E-No writer for output to unit " + std::to_string(unit_nr) +
                       " is registered",
                   prog_err_id);
        return;
    }
    writer(unit_nr, line);
}

// The LOG file's lines reach the file line by line.
void flush_unit(int unit_nr) {
    if (const UnitFlusher& flusher = unit_flusher()) {
        flusher(unit_nr);
    }
}

struct Destinations {
    char mymode;  // 't', 'b' or 'f'
    char logch;   // 'n', 'l' or 'b'
    int logun;
    int unit_nr;
};

void write_record(const Destinations& d, std::string_view line) {
    if (d.mymode == 't' || d.mymode == 'b') {
        if (d.logch == 'n' || d.logch == 'b') {
            write_terminal(line);
        }
        if (d.logch == 'l' || d.logch == 'b') {
            std::string record(" ");
            record.append(line);
            write_unit(d.logun, record);
            flush_unit(d.logun);
        }
    }
    if (d.mymode == 'b' || d.mymode == 'f') {
        write_unit(d.unit_nr, line);
        if ((d.logch == 'l' || d.logch == 'b') && d.unit_nr == d.logun) {
            flush_unit(d.unit_nr);
        }
    }
}

// Writes the text line by line, a line ending at each new-line escape.
void rec_write(const Destinations& d, std::string text) {
    while (true) {
        const std::size_t k = text.find(new_line_escape);
        std::string line = text.substr(0, k);

        bool had_nul = false;
        for (char& ch : line) {
            if (ch == '\0') {
                ch = nul_replacement;
                had_nul = true;
            }
        }
        if (had_nul) {
            std::string rest = line;
            if (k != std::string::npos) {
                rest.append(text, k, std::string::npos);
            }
            rec_write(d, "Found control character NULL in the following line. Replaced them with " +
                             std::string(1, nul_replacement) + std::string(new_line_escape) + rest);
            return;
        }

        write_record(d, line);
        if (k == std::string::npos) {
            return;
        }
        if (k + new_line_escape.size() == text.size()) {
            write_record(d, " ");
            return;
        }
        text.erase(0, k + new_line_escape.size());
    }
}

}  // namespace

void set_unit_line_writer(UnitLineWriter writer) { unit_line_writer() = std::move(writer); }

void set_unit_flusher(UnitFlusher flusher) { unit_flusher() = std::move(flusher); }

bool write_terminal_text(std::string_view text) {
    if (terminal_failed()) {
        return false;
    }
    std::string record;
    record.reserve(text.size() + 1);
    record.append(text);
    record.push_back('\n');
    const bool ok = std::fflush(stdout) == 0 && std::ferror(stdout) == 0 &&
                    platform::write_all(STDOUT_FILENO, record.data(), record.size()) == 0;
    if (!ok) {
        terminal_failed() = true;
        std::fputs("STOP E-Writing to the terminal failed\n", stderr);
        std::fflush(stderr);
    }
    return ok;
}

bool terminal_write_failed() { return terminal_failed(); }

void reset_terminal_write_failed() { terminal_failed() = false; }

namespace {

// Where a message of the mode goes, with the LOG state asked afresh (its
// message buffer holds 20 characters); nothing for a mode that writes nothing.
std::optional<Destinations> destinations_of(std::string_view mode, int unit_nr) {
    const char mymode = determine_mode(mode, unit_nr);
    if (mymode == '\0') {
        return std::nullopt;
    }
    char logch = 'n';
    int logun = 0;
    std::string log_errmes(20, ' ');
    zvlog(logch, logun, log_errmes);
    return Destinations{mymode, logch, logun, unit_nr};
}

}  // namespace

void zv_to_out_1(std::string_view mode, int unit_nr, const str& s1) {
    const std::optional<Destinations> d = destinations_of(mode, unit_nr);
    if (!d) {
        return;
    }

    const std::string& text = s1.chars();
    const std::string_view comm_str = is_comment_start(text) ? " !" : "";
    // Room for the continuation mark of every line end, so that a comment
    // text with many lines keeps all its characters.
    std::size_t spare = spare_blanks;
    if (!comm_str.empty()) {
        for (std::size_t k = text.find("\\\\"); k != std::string::npos; k = text.find("\\\\", k + 1)) {
            spare += comm_str.size();
        }
    }
    std::string work = text + std::string(spare, ' ');
    repl(work, comm_str);

    rec_write(*d, std::string(trim_right(work)));
}

void zv_to_out_line(std::string_view mode, int unit_nr, std::string_view line) {
    const std::optional<Destinations> found = destinations_of(mode, unit_nr);
    if (!found) {
        return;
    }
    const Destinations& d = *found;
    const std::string_view text = trim_right(line);
    if (text.find('\0') == std::string_view::npos) {
        write_record(d, text);
        return;
    }
    std::string copy(text);
    for (char& ch : copy) {
        if (ch == '\0') ch = nul_replacement;
    }
    write_record(d, "Found control character NULL in the following line. Replaced them with " +
                        std::string(1, nul_replacement));
    write_record(d, copy);
}

void zv_to_debug1(const str& s1) {
    zv_to_out_1("t", 0, concat_char_str(">>>DEBUG: ", s1));
}

}  // namespace base
