// wrcref and rcrepw: writing, reading and showing the creation information.
#include "headers/creation_info.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/callinfo.h"
#include "base/clock.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "headers/classic_access.h"
#include "headers/counted_records.h"
#include "headers/har_files.h"
#include "headers/har_format.h"

namespace headers {

namespace {

// A static inside the function is built on first use, so it can be set during start-up whatever
// the order in which other files are initialised. Until a source is set it is empty, and wrcref
// then writes a blank release text.
std::function<std::string()>& release_source() {
    static std::function<std::string()> source;
    return source;
}

// Width of the program, release and date texts. The reader finds them by offsets computed from it,
// so changing it would make existing files unreadable.
constexpr std::size_t text_len = 70;
constexpr std::string_view creation_lname = "CREATION INFORMATION";
constexpr std::string_view compiler_lname = "Compiler used to make the program that created this file";

// Reports the error and ends the run, with code 4 for a program error and 1 for any other kind.
[[noreturn]] void stop(std::string_view caller, const std::string& message, int kind) {
    base::error_stop(caller, message, kind);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, message};
}

// Lets callers give the file type in any case and with blanks around it: " Header " becomes
// "header". The min covers a text with nothing but blanks, where the search finds no position, and
// the cast keeps tolower defined for characters above 127.
std::string lower_trimmed(std::string_view t) {
    std::string s = trim_right(t);
    s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Clears putcv_write_log_report for its lifetime and sets it back to true,
// also when a write stops the run.
class log_report_off {
public:
    log_report_off() { base::zvbas1_variables.putcv_write_log_report = false; }
    ~log_report_off() { base::zvbas1_variables.putcv_write_log_report = true; }
    // A copy would turn the report back on when it was destroyed, while the first object was still
    // meant to hold it off.
    log_report_off(const log_report_off&) = delete;
    log_report_off& operator=(const log_report_off&) = delete;
};

// The texts start blank so that a form without a date still shows cleanly. An empty compiler means
// none was found.
struct creation_texts {
    std::string program = std::string(text_len, ' ');
    std::string release = std::string(text_len, ' ');
    std::string when = std::string(text_len, ' ');
    std::string compiler;  // header files only
};

// Trailing blanks are trimmed only for display. The compiler line appears for the header form
// alone, and a blank line takes its place otherwise.
void show(int outun, const creation_texts& t, bool header_form) {
    base::zv_to_out_n("u", outun, "\\\\n !  This file was created ", trim_right(t.when), " by the program\\\\n !    ",
                      trim_right(t.program), "\\\\n ",
                      "!  which accesses some of the routines in the Zelvaro software release\\\\n !    ",
                      trim_right(t.release));
    if (header_form && !t.compiler.empty()) {
        base::zv_to_out_n("u", outun, " !  [The program which created this file was compiled with ",
                          trim_right(t.compiler), ".]\\\\n");
    } else {
        base::zv_to_out_1("u", outun, base::str(" "));
    }
}

// The unit is rewound even when nothing is to be shown, so the caller gets it back at the start of
// the file.
void none_found(int inun, bool write, int outun) {
    files::rewind_unit(inun);
    if (write) base::zv_to_out_1("u", outun, base::str("\\\\n !  (There is no CREATION information on this file.)"));
}

// Used once the creation information has been recognised but its texts can't be read. The status
// shown is -1 for end of file, 1 for a record of the wrong length or lead, or else the code from
// the read.
[[noreturn]] void read_failure(std::string_view ftype, int status) {
    base::zv_to_out_1("t", 0, base::str("\\\\n **ERROR reading Creation Information from this file."));
    base::zv_to_out_n("t", 0, "    (FILE TYPE IS '", trim_right(ftype), "'.)");
    base::zv_to_out_n("t", 0, " (IOSTAT value is ", std::to_string(status), ".)");
    stop("RCREPW", "E--ERROR READING CREATION INFORMATION", base::user_err_id);
}

// The header form: XXCR, XXCD and XXCP of an indexed file.
void read_header_form(int inun, bool write, int outun, std::string& errmes) {
    // Showing the texts is this function's only result, so without write nothing is read.
    if (!write) return;
    // XXCR decides whether there is any creation information. The other two headers are optional,
    // and each is looked for before it is read.
    if (!file_has_header(inun, "XXCR")) {
        none_found(inun, write, outun);
        return;
    }
    creation_texts t;
    std::string two(2 * text_len, ' ');
    std::string lname;
    getcvc(inun, "XXCR", fixed_strings{two, static_cast<std::int32_t>(text_len)}, 2, 1, 2, text_len, lname, errmes);
    // The two strings lie one after the other in the 140-character buffer: the program in
    // characters 0 to 69, the release in 70 to 139.
    t.program = two.substr(0, text_len);
    t.release = two.substr(text_len, text_len);
    if (file_has_header(inun, "XXCD")) {
        getcvc(inun, "XXCD", fixed_strings{t.when, static_cast<std::int32_t>(text_len)}, 1, 1, 1, text_len, lname,
               errmes);
    }
    if (file_has_header(inun, "XXCP")) {
        std::string code(6, ' ');
        getcvc(inun, "XXCP", fixed_strings{code, 6}, 1, 1, 1, 6, lname, errmes);
        t.compiler = code;
    }
    show(outun, t, true);
}

// Does no range check of its own: the caller must have made sure that at + n lies within the
// record.
std::string as_text(const std::vector<std::byte>& p, std::size_t at, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(p.data()) + at, n);
}

}  // namespace

void set_creation_release_source(std::function<std::string()> source) { release_source() = std::move(source); }

// The form decides what is stored: three headers, two counted records, three lines, or a printed
// remark. Only the formatted form leaves out the date. What is written here must stay in step with
// what rcrepw looks for.
void wrcref(int unit, std::string_view prognv, std::string_view ftype, std::string& errmes) {
    BRANTEL_CALLINFO("WRCREF");
    const std::string form = lower_trimmed(ftype);
    if (form != "header" && form != "formatted" && form != "unformatted" && form != "print") {
        stop("WRCREF", "E-UNEXPECTED FILE TYPE", base::prog_err_id);
    }

    // ---- the three texts
    creation_texts t;
    // Padding or cutting to exactly 70 characters is what lets the texts be joined below and split
    // again by position.
    t.program = fixed_width(prognv, text_len);
    t.release = fixed_width(release_source() ? release_source()() : std::string(), text_len);
    std::string when(40, ' ');
    base::zvtdc(when, errmes);
    t.when = fixed_width(trim_right(when), text_len);

    if (form == "header") {
        // Lives to the end of this branch, so it covers all three putcv calls.
        const log_report_off quiet;
        std::string two = t.program + t.release;
        putcv(unit, "XXCR", fixed_strings{two, static_cast<std::int32_t>(text_len)}, 2, 1, 2, text_len, creation_lname,
              errmes);
        putcv(unit, "XXCD", fixed_strings{t.when, static_cast<std::int32_t>(text_len)}, 1, 1, 1, text_len,
              creation_lname, errmes);
        std::string code(6, ' ');
        base::zvccmp(code, errmes);
        // Brought back to 6 characters whatever zvccmp did to the string, because the call below
        // describes it as one string of that length.
        code = fixed_width(code, 6);
        putcv(unit, "XXCP", fixed_strings{code, 6}, 1, 1, 1, 6, compiler_lname, errmes);
    } else if (form == "unformatted") {
        // Four blanks, then three texts of 70, make 214 bytes: the program starts at offset 4, the
        // release at 74 and the date at 144. The reader checks the blanks and uses the same
        // offsets.
        const std::string rec = "    " + t.program + t.release + t.when;
        int st = put_counted_record(unit, files::as_bytes("CREI"));
        // Each write runs only if the one before succeeded, so st keeps the first failure for the
        // report.
        if (st == files::io_ok) st = put_counted_record(unit, files::as_bytes(rec));
        if (st != files::io_ok) {
            base::error_stop("WRCREF", "E-Error writing the creation information", base::write_err_id, st, unit);
            throw base::RunEnd{1, "E-Error writing the creation information"};
        }
    } else if (form == "formatted") {
        int st = files::write_line(unit, "CREI");
        if (st == files::io_ok) st = files::write_line(unit, t.program);
        if (st == files::io_ok) st = files::write_line(unit, t.release);
        if (st != files::io_ok) {
            base::error_stop("WRCREF", "E-Error writing the creation information", base::write_err_id, st, unit);
            throw base::RunEnd{1, "E-Error writing the creation information"};
        }
    } else {
        base::zv_to_out_n("f", unit, "\\\\n ! This file was created ", trim_right(t.when), " by the program\\\\n !  ",
                          trim_right(t.program), "\\\\n ",
                          "! which accesses some of the routines in the Zelvaro software release\\\\n !  ",
                          trim_right(t.release), "\\\\n");
    }
}

// Rewinds the file and looks for the mark at its start. A missing mark is an ordinary result; a
// failure after the mark stops the run. Except in the header form, the texts are read and checked
// even when write is false.
void rcrepw(int inun, std::string_view ftype, bool write, int outun, std::string& errmes) {
    BRANTEL_CALLINFO("RCREPW");
    const std::string form = lower_trimmed(ftype);
    if (form == "print") stop("RCREPW", "E-Print file creation read error", base::prog_err_id);
    if (form != "header" && form != "formatted" && form != "unformatted") {
        stop("RCREPW", "E-UNEXPECTED FILE TYPE " + std::string(ftype), base::user_err_id);
    }
    files::rewind_unit(inun);

    if (form == "header") {
        read_header_form(inun, write, outun, errmes);
        return;
    }

    creation_texts t;
    if (form == "unformatted") {
        std::vector<std::byte> p;
        const int st = get_counted_record(inun, p);
        // An unreadable, empty or very short first record only means that the mark isn't there, so
        // it is no error.
        if (st != files::io_ok || p.size() < 4) {
            none_found(inun, write, outun);
            return;
        }
        const std::string first = as_text(p, 0, 4);
        // The first record shows a header file although the caller said "unformatted". The unit is
        // rewound, since that record has been consumed, and the header form takes over.
        if (first == "XXCR") {
            files::rewind_unit(inun);
            read_header_form(inun, write, outun, errmes);
            return;
        }
        if (first != "CREI") {
            none_found(inun, write, outun);
            return;
        }
        // Three texts; a record of the older form holds the first two only.
        const int st2 = get_counted_record(inun, p);
        if (st2 != files::io_ok) read_failure(ftype, st2 == files::io_end ? -1 : st2);
        // The program and release need 4 + 140 = 144 bytes. The date needs 214, and a record
        // between the two sizes leaves it blank.
        if (p.size() < 4 + 2 * text_len) read_failure(ftype, 1);
        if (as_text(p, 0, 4) != "    ") read_failure(ftype, 1);
        t.program = as_text(p, 4, text_len);
        t.release = as_text(p, 4 + text_len, text_len);
        if (p.size() >= 4 + 3 * text_len) t.when = as_text(p, 4 + 2 * text_len, text_len);
    } else {
        std::string line;
        const int st = files::read_line(inun, line);
        // Taking a substring from position 0 is valid for a line of any length, so short and empty
        // lines simply fail the comparison.
        if (st != files::io_ok || line.substr(0, 4) != "CREI") {
            none_found(inun, write, outun);
            return;
        }
        int s1 = files::read_line(inun, line);
        if (s1 != files::io_ok) read_failure(ftype, s1 == files::io_end ? -1 : s1);
        // Lines may come back shorter or longer than 70 characters; this brings them to the width
        // the other forms have.
        t.program = fixed_width(line, text_len);
        s1 = files::read_line(inun, line);
        if (s1 != files::io_ok) read_failure(ftype, s1 == files::io_end ? -1 : s1);
        t.release = fixed_width(line, text_len);
    }
    if (write) show(outun, t, false);
}

}  // namespace headers
