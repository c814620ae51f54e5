// Fatal errors, warning counts and the end of the run.
//
// Steps that act on things of later subsystems are marked "Extension point":
// the error-handling contexts and the file registry, the reporters of each
// error kind, the arithmetic-problem report, the special files (Stored-input,
// inputs record, delete-at-end files, LOG file, run report), the temporary
// copies of the unit table, the elapsed time and the servant's finished file.
// Each is done by the subsystem that owns it once that subsystem exists.
#include "base/termination.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cstdint>
#include <limits>
#include <string>

#include "base/dicts.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"

namespace base {

namespace {

constexpr std::size_t trace_record_length = 79;
constexpr std::size_t last_warning_line_length = 75;

// Warning type -> count; created at the first zvwrn, released by zvstop.
dict_str_int& warning_count() {
    static dict_str_int counts;
    return counts;
}

bool warning_count_exists() { return !warning_count().hash_entries.empty(); }

std::string_view adjustl(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool begins_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

void say(std::string_view line) { zv_to_out_1("t", 0, str(line)); }

// The texts joined in order.
std::string cat(std::initializer_list<std::string_view> texts) {
    std::string out;
    for (std::string_view text : texts) {
        out.append(text);
    }
    return out;
}

// Step 3 of the end of the run: the arithmetic problems counted as warnings.
void report_counted_arithmetic_problems(std::string& message) {
    const zvbas1_variables_module& state = zvbas1_variables;
    const int n = state.numberarithmeticproblemsfound;
    if (state.arithmeticproblemfatal || n <= 0) {
        return;
    }
    say(" ");
    say(" %%WARNING. There have been " + std::to_string(n) + " arithmetic problems.");
    if (n <= maxarithmeticproblemwarnings) {
        say(" Search for \"arithmetic problem\" in your LOG file to see them.");
    } else {
        say(" Search for \"arithmetic problem\" in your LOG file ");
        say("  to see the first " + std::to_string(maxarithmeticproblemwarnings) + " of these.");
    }
    if (!begins_with(message, "E")) {
        zvwrn("in", 1);
        if (!message.empty()) {
            assign_fixed(message, "W-Have been arithmetic problems");
        }
    }
}

// Step 8: a LOG-only run shows its summary on the terminal too, unless the
// terminal was silenced by -los.
void route_summary_to_terminal(std::string& message) {
    char logch = 'n';
    int logun = 0;
    zvlog(logch, logun, message);
    bool issil = false;
    zvsil(issil, message);
    if (!issil && logch == 'l') {
        zvslog(true, logun, "b", message);
    }
}

// Step 10: the warning counts by type, then the dictionary is released.
void print_warning_summary(std::string_view message) {
    if (!warning_count_exists()) {
        return;
    }
    const std::vector<str_int_key_val> items = dict_str_int_items(warning_count());
    if (items.size() == 1 && items.front().val == 0) {
        say(" (The program has completed without warnings.)\\\\n");
    } else if (!items.empty()) {
        for (const str_int_key_val& item : items) {
            if (item.val == 1) {
                say(" (There was 1 " + item.key.chars() + " warning.)");
            } else if (item.val != 0) {
                say(" (There were " + std::to_string(item.val) + " " + item.key.chars() +
                    " warnings.)");
            }
        }
        say(" (If you have a LOG file, search for '%%W' to see them.)");
        std::string abbrev(1, ' ');
        zvapn(abbrev);
        if (abbrev == "T") {
            say(" (Alternatively, search the Information file for '%%W'.)");
        }
        if (begins_with(message, "W")) {
            say(" (The last was:");
            const std::size_t last = std::max<std::size_t>(len_trim(message), 3);
            const std::string padded = pad_to(message, last);
            std::string line = "  '" + padded.substr(2) + "')";
            say(line.substr(0, last_warning_line_length));
        }
    }
    dict_str_int_destroy(warning_count());
}

}  // namespace

// ---------------------------------------------------------------------------
// Warning counts
// ---------------------------------------------------------------------------

void zvwrn(std::string_view action, int counter, std::optional<std::string_view> wtype) {
    if (!warning_count_exists()) {
        warning_count() = create_dict_str_int(20, "WARNINGS");
    }
    const str type(wtype ? *wtype : std::string_view("general"));
    const std::string_view act = trim_right(action);
    if (act == "in") {
        // Held to the 4-byte range rather than wrapped.
        const std::int64_t sum =
            static_cast<std::int64_t>(dict_str_int_get(warning_count(), type, 0)) + counter;
        const std::int64_t held = std::clamp<std::int64_t>(
            sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        dict_str_int_set(warning_count(), type, static_cast<std::int32_t>(held));
    } else if (act == "st") {
        dict_str_int_set(warning_count(), type, counter);
    } else {
        const std::string text = "Unknown argumnet in ZVWRN for action: " + std::string(action);
        say(text);
        error_stop("ZVWRN", text, prog_err_id);
    }
}

void reset_warning_counts() {
    if (warning_count_exists()) {
        dict_str_int_destroy(warning_count());
    }
}

// ---------------------------------------------------------------------------
// Error traces
// ---------------------------------------------------------------------------

void print_original_err_format(std::string_view caller, std::string_view errmes) {
    say(" ");
    say(cat({"(ERROR RETURN FROM ROUTINE:", caller, ")"}));
    say(cat({"(", trim_right(adjustl(errmes)), ")"}));
}

void peret(std::string_view subnam) {
    const std::string line = cat({"  (ERROR RETURN FROM ROUTINE: ", subnam, ")"});
    say(line.size() <= trace_record_length ? line : " **ERROR during internal write in PERET.");
}

void peretm(std::string_view subnam, std::string_view errmes) {
    say(" ");
    const std::string line = cat({"  (ERROR RETURN FROM ROUTINE: ", subnam, ")"});
    if (line.size() > trace_record_length) {
        say(" **ERROR during internal write in PERETM.");
        return;
    }
    say(line);
    // The message up to its last non-blank character, or its first character
    // when it is all blanks.
    const std::size_t shown = std::max<std::size_t>(len_trim(errmes), std::min<std::size_t>(errmes.size(), 1));
    const std::string second = cat({"  (", errmes.substr(0, shown), ")"});
    if (second.size() > trace_record_length) {
        say(" **ERROR during internal write in PERETM.");
        return;
    }
    say(second);
}

// ---------------------------------------------------------------------------
// The stop switch
// ---------------------------------------------------------------------------

void zvistp(bool& isstop) { isstop = zvrun.zvrcon[20] == 'y'; }

// ---------------------------------------------------------------------------
// Fatal errors
// ---------------------------------------------------------------------------

void error_stop(std::string_view caller, std::string_view errmes, int error_type,
                [[maybe_unused]] std::optional<int> iostatus,
                [[maybe_unused]] std::optional<int> unit_nr) {
    // Set the stop switch: from here on, routines that close files or report
    // times do not raise new fatal errors.
    zvsstp(true);

    // The working message always begins with "E".
    std::string working = begins_with(errmes, "E") ? std::string(adjustl(errmes))
                                                    : cat({"E-", adjustl(errmes)});

    // Extension point: the active error-handling contexts ("IsSlave",
    // "kyjwen1clos", "kyjweqb1_sing"), last activated first, may report the
    // error to the master or pass it over (return to the caller here).

    // Report by error kind.
    switch (error_type) {
        case prog_err_id:
            // The program-error notice belongs to the reporters; the flag it
            // sets decides the exit status.
            zvbas1_variables.zvinternalerroroccurred = true;
            break;
        case inp_non_recov_err_id: {
            bool isrec = false;
            std::string rec_errmes(llerrmes, ' ');
            zvrec(isrec, rec_errmes);
            if (isrec) {
                return;  // the caller asks for the input again
            }
            working = "E-Unexpected input in non-recovery mode";
            break;
        }
        default:
            // Extension point: the reporters of kinds 23200, 23500, 23600,
            // 23700, 24200 and 24300 print their lines here.
            break;
    }

    // Extension point: take the special files (Stored-input, delete-at-end,
    // LOG, run report, inputs record) out of the file registry, then close
    // every remaining registered file, keeping or deleting it by its action.

    print_original_err_format(caller, working);
    zvstop(working);
}

// ---------------------------------------------------------------------------
// The end of the run
// ---------------------------------------------------------------------------

void zvstop(std::string errmes) {
    // The message is rewritten in place as a fixed text of at least 70
    // characters.
    std::string message = pad_to(errmes, std::max<std::size_t>(errmes.size(), llerrmes));

    // Duplicate headers met during the run.
    {
        char dupfat = ' ';
        char dupocc = ' ';
        int dupun = 0;
        zvdphs('m', dupfat, dupocc, dupun, message);
    }

    // Extension point: a pending arithmetic problem (asked of the arithmetic
    // problem reporter, resetting its flags) is reported here and may turn the
    // message into "E-Arithmetic problem" or "W-Arithmetic problem".

    report_counted_arithmetic_problems(message);

    // Extension point: close the Stored-input and inputs-record files; close
    // and keep, or close and delete, the delete-if-OK and delete-if-error
    // files as the outcome says.

    route_summary_to_terminal(message);

    say(" ");
    say(begins_with(message, "E") ? " (The program terminated with an error.)"
                                  : " (The program has completed without error.)");

    print_warning_summary(message);

    // Extension point: delete open temporary copies of the unit table, report
    // the total elapsed time, end and close the LOG file, write the run-report
    // file, close and keep every file still registered, and write a servant's
    // finished file.

    int exit_code = 0;
    if (zvbas1_variables.zvinternalerroroccurred) {
        exit_code = 4;
    } else if (begins_with(message, "E2")) {
        exit_code = 2;
    } else if (begins_with(message, "E")) {
        exit_code = 1;
    }
    std::fflush(stdout);
    throw RunEnd{exit_code, std::string(trim_right(message))};
}

}  // namespace base
