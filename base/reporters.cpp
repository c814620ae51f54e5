// Error reporters for files, memory and internal checks.
#include "base/reporters.h"

#include <algorithm>
#include <array>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/output.h"
#include "base/registry.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/supplier.h"
#include "base/termination.h"

namespace base {

namespace {

// substr cuts at the end of text, so a text shorter than the prefix gives false rather than an
// error.
bool begins_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool stopping() {
    bool isstop = false;
    zvistp(isstop);
    return isstop;
}

std::string num(long long n) { return std::to_string(n); }

// Fixed texts of the I/O layer's conditions, used when no message was saved.
struct status_text {
    int status;
    std::string_view text;
};
constexpr std::array<status_text, 5> status_texts{{
    {5001, "Tried formatted or unf read from opposite file type"},
    {5008, "Tried to read past end-of-file record"},
    {5016, "Attempted to read more data than exists in a record"},
    {-2, "end-of-record condition occurred (?nonadvancing read?)"},
    {-1, "end-of-file condition occurred"},
}};

// The build's status values: this program is the only build in the table.
bool is_this_build() {
    // Both sides are brought to six characters, so the comparison does not depend on the length of
    // the build's name.
    std::string cmpile(6, ' ');
    std::string errmes(70, ' ');
    zvccmp(cmpile, errmes);
    return cmpile.substr(0, 6) == pad_to(this_build_compiler_name, 6);
}

// The library message of a status that did not come from the I/O layer
// (allocation, internal write): only the fixed texts apply.
void status_only_text(int status) {
    // Prints nothing for a status outside the table. It leaves the saved message in
    // zvbas1_variables alone, so an allocation failure does not use up the text meant for a file
    // error.
    for (const status_text& t : status_texts) {
        if (t.status == status) {
            say(" ");
            say("%% I/O library error message is:");
            say(t.text);
            say(" ");
            return;
        }
    }
}

}  // namespace

// Keeps the length of a fixed field and blanks out the rest of an older message: "E-Read error"
// (12 characters) in a field of 70 is followed by 58 blanks. A text longer than the field makes
// the string grow instead of being cut.
void set_errmes(std::string& errmes, std::string_view text) {
    // Built apart first: the text may be a view of errmes itself.
    std::string whole = pad_to(text, std::max(errmes.size(), text.size()));
    errmes.swap(whole);
}

// Reports and fills errmes, but leaves stopping the run to the caller.
void zvaerr(int astat, std::string& errmes) {
    BRANTEL_CALLINFO("ZVAERR");
    const bool already = is_this_build() && astat == status_already_allocated;
    say(already ? "\\\\n %% Trying to allocate something already allocated."
                : "\\\\n %% Unable to allocate sufficient memory.");
    say(" (IOSTAT value is " + num(astat) + ".)");
    status_only_text(astat);
    set_errmes(errmes, already ? "E-Trying to allocate something already allocated" : "E-Insufficient memory");
}

std::string megabytes_text(std::int64_t bytes) {
    // A negative size counts as 0. For example 1572864 bytes give 1.5, edited as "1.50" at the
    // right of a field of 20, whose leading blanks are then removed.
    const double mb = static_cast<double>(std::max<std::int64_t>(bytes, 0)) / (1024.0 * 1024.0);
    const std::string field = format_real(mb, "F20.2");
    const std::size_t first = field.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : std::string(trim_right(field.substr(first)));
}

void memory_ran_out(std::string_view routine, std::string_view what, std::int64_t bytes, std::string_view detail) {
    // Two values of bytes are special: a negative one means that no size is given, and INT64_MAX
    // that the size does not fit. Both must be sorted out before megabytes_text, which would show
    // the first as 0.00 and the second as a real figure.
    if (bytes < 0) {
        say("\\\\n %% Not enough memory for " + std::string(what) + ".");
    } else if (bytes == INT64_MAX) {
        say("\\\\n %% Not enough memory for " + std::string(what) + ":\\\\n  its size is too large to be held.");
    } else {
        say("\\\\n %% Not enough memory for " + std::string(what) + ":\\\\n  it needs " + megabytes_text(bytes) +
            " megabytes.");
    }
    if (!detail.empty()) say(std::string(detail));
    memory_stop(routine, "E-Insufficient memory for " + std::string(what), status_no_memory);
}

void zvderr(int astat, std::string& errmes) {
    BRANTEL_CALLINFO("ZVDERR");
    const bool not_allocated = is_this_build() && astat == status_not_allocated;
    say(not_allocated ? "\\\\n %% Trying to deallocate something not allocated."
                      : "\\\\n %% Error deallocating memory.");
    say(" (IOSTAT value is " + num(astat) + ".)");
    status_only_text(astat);
    set_errmes(errmes, not_allocated ? "E-Trying to deallocate something not allocated" : "E-Deallocation error");
    // Only this case ends the run here; after other deallocation errors the caller gets the E-
    // message and decides.
    if (not_allocated) {
        error_stop("ZVDERR", errmes, prog_err_id);
    }
}

// Does not call error_stop: the caller receives the E- message and must act on it.
void zveofe(int unit, std::string& errmes) {
    BRANTEL_CALLINFO("ZVEOFE");
    say("\\\\n  **STOP since end of file reached during\\\\n    a read statement from unit number " + num(unit) +
        ".");
    zvtun(unit);
    set_errmes(errmes, "E--END OF FILE DURING READ");
}

void zvrerr(int unit, int ios, std::string& errmes) {
    BRANTEL_CALLINFO("ZVRERR");
    say("\\\\n  **STOP since error during read from unit number " + num(unit) + ".\\\\n     (IOSTAT value is " +
        num(ios) + ".)");
    zvtun(unit);
    // Comes after the lines on the unit, so the log shows the failure, then the file, then the
    // library's reason. This call may use up the saved message of a failed open.
    zvtios(ios);
    set_errmes(errmes, "E-Read error");
}

void zvwerr(int unit, int ios, std::string& errmes) {
    BRANTEL_CALLINFO("ZVWERR");
    zvswer(true);
    say("\\\\n  ** ERROR during write to unit number " + num(unit) + ".\\\\n     (IOSTAT value is " + num(ios) +
        ".) \\\\n Is the disk full?\\\\n");
    zvtun(unit);
    zvtios(ios);
    set_errmes(errmes, "E-WRITE ERROR");
}

void zviwer(int ios, std::string& errmes) {
    BRANTEL_CALLINFO("ZVIWER");
    say("\\\\n  ** ERROR during internal write.\\\\n     (IOSTAT value is " + num(ios) + ".)");
    // An internal write has no unit, so zvtun is not called, and only the fixed texts are looked
    // up.
    status_only_text(ios);
    set_errmes(errmes, "E-Internal write error");
}

void zvflatun(int thisunit, bool erroriffail, std::string_view typeerroriffail, bool& isfileattached,
              std::string& errmes) {
    BRANTEL_CALLINFO("ZVFLATUN");
    isfileattached = false;
    // This and the next flag are taken on entry, because errmes is overwritten further down. They
    // keep a missing file from starting a second stop while an earlier error is being dealt with.
    const bool was_stopping = stopping();
    const bool had_error = begins_with(errmes, "E");

    const file_layer_hooks& h = registered_file_layer_hooks();
    // A missing hook and a failed inquiry both give an empty value, which is handled below like a
    // unit without a file.
    const std::optional<bool> connected = h.unit_connected ? h.unit_connected(thisunit) : std::nullopt;
    if (connected && *connected) {
        isfileattached = true;
        return;
    }
    // A plain inquiry ends here, with isfileattached false, errmes unchanged and nothing printed.
    if (!erroriffail) {
        return;
    }
    if (had_error || was_stopping) {
        say("[ZVFLATUN. %% There is no file connected to unit " + num(thisunit) + "]");
    } else {
        say("[ %% There is no file connected to unit " + num(thisunit) + "]");
    }
    zvtun(thisunit);
    // During a stop or after an earlier error the missing file is only mentioned; errmes keeps the
    // first error's message.
    if (had_error || was_stopping) {
        return;
    }
    set_errmes(errmes, "E-No file connected to unit");
    // Exactly "fatal", apart from trailing blanks, is classed as a user error; other texts, a
    // blank one included, count as program errors.
    const int kind = trim_right(typeerroriffail) == "fatal" ? user_err_id : prog_err_id;
    error_stop("ZVFLATUN", errmes, kind);
}

// Adds what is known of a unit to an error report. It has no errmes to set: a detail that cannot
// be found is left out, so the reporters can call it in the middle of their own message.
void zvtun(int lunit) {
    BRANTEL_CALLINFO("ZVTUN");
    const file_layer_hooks& h = registered_file_layer_hooks();
    // The description comes from the unit table and is shown even when no file is connected.
    if (h.unit_description) {
        const std::optional<std::string> desc = h.unit_description(lunit);
        if (desc && !trim_right(*desc).empty()) {
            say("  [Unit is " + pad_to(*desc, 6) + "]");
        }
    }
    const std::optional<bool> connected = h.unit_connected ? h.unit_connected(lunit) : std::nullopt;
    if (!connected || !*connected) {
        return;
    }
    const std::optional<std::string> name = h.unit_full_name ? h.unit_full_name(lunit) : std::nullopt;
    say("  File is: " + std::string(trim_right(name.value_or(""))));
    say(" ");
}

// Picks one text in a fixed order: the caller's iomsg, then the saved message, then the table.
// With neither message, status 5016 gives its table text, while 5002 is not listed and prints
// nothing.
void zvtios(int iostat, std::optional<std::string_view> iomsg) {
    std::string text;
    // A blank iomsg counts as none. When the caller's text is used, the saved one is not cleared
    // and remains for a later report.
    if (iomsg && !trim_right(*iomsg).empty()) {
        text = std::string(trim_right(*iomsg));
    } else if (!trim_right(zvbas1_variables.iomsgstring).empty()) {
        // The saved message of the last failed open serves one report only,
        // so that it is not shown again for a later, unrelated failure.
        text = std::string(trim_right(zvbas1_variables.iomsgstring));
        zvbas1_variables.iomsgstring.clear();
    } else {
        for (const status_text& t : status_texts) {
            if (t.status == iostat) {
                text = std::string(t.text);
            }
        }
        if (text.empty()) {
            return;
        }
    }
    say(" ");
    say("%% I/O library error message is:");
    say(text);
    say(" ");
}

void incpar(long long testva, long long parval, std::string_view parnam, std::string& errmes) {
    // testva is the smallest value allowed and parval the current one: 120 and 100 stop the run,
    // 120 and 120 pass.
    if (parval >= testva) {
        return;
    }
    say("\\\\n (Parameter problem with '" + std::string(trim_right(parnam)) + "'.)\\\\n (Current value is " +
        num(parval) + " but should be at least " + num(testva) + ".)\\\\n");
    set_errmes(errmes, "E-Parameter value problem");
    error_stop("INCPAR", "E-Parameter value problem", prog_err_id);
}

void zvncal(std::string_view subr, std::string& errmes) {
    say("\\\\n Subroutine '" + std::string(trim_right(subr)) + "' should not be called in this setting.");
    set_errmes(errmes, "E-Routine should not be called");
    peretm("ZVNCAL", errmes);
}

void zvpger(int unit, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVPGER");
    // Set before the first line is written, so code reached through the printing already sees it.
    zvbas1_variables.zvinternalerroroccurred = true;
    const std::string percents = "  " + std::string(56, '%');
    const std::string lines[] = {
        " ",
        percents,
        "  A fatal error has occurred while running this program.",
        " This is probably the result of an internal program error.",
        " Please notify the suppliers of this program about this error:",
        "  they are " + std::string(supplier_name) + " (" + std::string(supplier_web_address) + ").",
        " To do this, please send email to",
        "   " + std::string(support_email),
        " Please keep a copy of all relevant files EXACTLY as they",
        "  are now in case they are needed to reproduce the error.",
        "  (Ideally ZIP them into a single ZIP file now",
        "   and attach that ZIP file to your email.)",
        percents,
        "  ",
    };
    for (const std::string& line : lines) {
        zv_to_out_1("u", unit, str(line));
    }
}

void zvrpwe() {
    say(" ");
    say(" ** There has been a write error. Is the disk full?? **");
    say(" ");
}

// Expands a short code by its length: "E" stays as it is, "E12" becomes "E- TYPE:12" and "E12345"
// becomes "E--TYPE:12  POSITION:345". An empty code leaves errmes unchanged. The first letter is
// carried over, which the callers test afterwards to decide on a stop.
void dcdev(std::string_view errval, std::string& errmes) {
    const std::size_t n = errval.size();
    if (n == 0) {
        return;
    }
    if (n == 1) {
        set_errmes(errmes, errval);
    } else if (n <= 3) {
        set_errmes(errmes, std::string(errval.substr(0, 1)) + "- TYPE:" + std::string(errval.substr(1)));
    } else {
        set_errmes(errmes, std::string(errval.substr(0, 1)) + "--TYPE:" + std::string(errval.substr(1, 2)) +
                               "  POSITION:" + std::string(errval.substr(3)));
    }
}

void tstlei(int n1, int n2, std::string_view errval, std::string& errmes) {
    // Lists of millions of components pass through here twice an entry: the
    // passing case of a valid code returns at once.
    if (n1 <= n2 && !errval.empty() && errval.front() == 'E') return;
    // A code without a leading E is reported even when n1 <= n2. It gives a warning and an error
    // mark in errmes, but no stop.
    if (!begins_with(errval, "E")) {
        say(" %%WARNING in subroutine 'TSTLEI'\\\\n  ERRVAL is \\\\b'" + std::string(trim_right(errval)) + "'.");
        zvwrn("in", 1);
        // An empty string has no first character to overwrite, so it must be given one through
        // set_errmes.
        if (errmes.empty()) {
            base::set_errmes(errmes, "E");
        } else {
            // Only the first letter changes; the rest of the caller's message stays.
            errmes[0] = 'E';
        }
        return;
    }
    if (n1 <= n2) {
        return;
    }
    say("\\\\n %% One integer with value " + num(n1) + "\\\\b  should not have been greater than " + num(n2) +
        ".\\\\n");
    dcdev(errval, errmes);
    if (begins_with(errmes, "E")) {
        error_stop("TSTLEI", errmes, prog_err_id);
    }
}

// Unlike tstlei, stops the run on a code without a leading E, and does so before comparing, so
// equal integers do not hide a wrong call.
void tsteqi(int n1, int n2, std::string_view errval, std::string& errmes) {
    if (!begins_with(errval, "E")) {
        set_errmes(errmes, "E-invalid third argument in TSTEQI");
        error_stop("TSTEQI", errmes, user_err_id);
        return;
    }
    if (n1 == n2) {
        return;
    }
    say("\\\\n %% Two unequal integers should have been equal.\\\\n  Their values are " + num(n1) + " and " +
        num(n2) + ".\\\\n");
    dcdev(errval, errmes);
    if (begins_with(errmes, "E")) {
        error_stop("TSTEQI", errmes, prog_err_id);
    }
}

void tsteqc(std::string_view ch1, std::string_view ch2, std::string_view errval, std::string& errmes) {
    // Unequal lengths only warn and the comparison still goes on: "AB" against "AB  " leaves a W-
    // message and then passes as equal.
    if (ch1.size() != ch2.size()) {
        say(" %%WARNING in subroutine 'TSTEQC'\\\\n  Unequal lengths " + num(static_cast<long long>(ch1.size())) +
            " and " + num(static_cast<long long>(ch2.size())) + ".");
        zvwrn("in", 1);
        // An error already in errmes outranks this warning and is kept.
        if (!begins_with(errmes, "E")) {
            set_errmes(errmes, "W-Warning in TSTEQC");
        }
    }
    // Checked before the texts are compared, so a wrong code marks errmes as an error even when
    // the texts agree.
    if (!begins_with(errval, "E")) {
        say(" %%WARNING in subroutine 'TSTEQC'\\\\n  ERRVAL is \\\\b'" + std::string(trim_right(errval)) + "'.");
        zvwrn("in", 1);
        if (errmes.empty()) {
            base::set_errmes(errmes, "E");
        } else {
            errmes[0] = 'E';
        }
        return;
    }
    // Trailing blanks do not count, as suits fixed-length fields; leading blanks and case do.
    if (trim_right(ch1) == trim_right(ch2)) {
        return;
    }
    say("\\\\n %% Unequal character variables should have been equal.\\\\n  Their values are \\\\b'" +
        std::string(trim_right(ch1)) + "' and \\\\b'" + std::string(trim_right(ch2)) + "'.\\\\n");
    dcdev(errval, errmes);
    if (begins_with(errmes, "E")) {
        error_stop("TSTEQC", errmes, prog_err_id);
    }
}

}  // namespace base
