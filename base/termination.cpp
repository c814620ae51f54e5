// Fatal errors, warning counts and the end of the run.
//
// What belongs to the layers above this library (closing a unit, the unit
// table's temporary copies, the servant's files, the Information file) is
// reached through the hooks they register; where a hook is missing, no such
// file can be open and the step has nothing to do.
#include "base/termination.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "base/arith.h"
#include "base/callinfo.h"
#include "base/clock.h"
#include "base/dicts.h"
#include "base/registry.h"
#include "base/reporters.h"
#include "base/tlog.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "platform/interrupts.h"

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

// The texts joined in order.
std::string cat(std::initializer_list<std::string_view> texts) {
    std::string out;
    for (std::string_view text : texts) {
        out.append(text);
    }
    return out;
}

// At the end of the run: the arithmetic problems counted as warnings.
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
            set_errmes(message, "W-Have been arithmetic problems");
        }
    }
}

// A LOG-only run shows its summary on the terminal too, unless the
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

// The warning counts by type, then the dictionary is released. A run that
// stops has not completed: it is not said to have completed without
// warnings, though the warnings it met are counted.
void print_warning_summary(std::string_view message) {
    if (!warning_count_exists()) {
        return;
    }
    const std::vector<str_int_key_val> items = dict_str_int_items(warning_count());
    if (items.size() == 1 && items.front().val == 0) {
        if (!begins_with(message, "E")) say(" (The program has completed without warnings.)\\\\n");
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

namespace {

struct termination_state {
    servant_hooks servant;
    std::function<void()> stop_servants;  // a master's servants at its stop
    std::function<int()> infun;
    std::function<void(std::string_view)> stop_tidy;  // the run's own files at a fatal stop
    int passed_over = 0;             // errors passed over during a closure-only closure
    bool passed_over_program_error = false;
    int stopping_depth = 0;          // error_stop and zvstop now running
    bool interrupted = false;        // the stop under way is that of a signal
    int interrupts_deferred = 0;     // interrupts_deferred scopes now alive
    bool ended = false;              // zvstop has finished: every file is closed
    bool complete = false;           // every output closed, the closing lines begun
    bool settled_at_stop = false;    // a fatal stop has said what became of the outputs
};

termination_state& ts() {
    static termination_state s;
    return s;
}

// Counts one level of stopping for as long as it lives (also while an
// exception leaves the routine).
struct stopping_level {
    stopping_level() { ++ts().stopping_depth; }
    ~stopping_level() { --ts().stopping_depth; }
    stopping_level(const stopping_level&) = delete;
    stopping_level& operator=(const stopping_level&) = delete;
};

constexpr std::size_t context_tag_length = 30;

int exit_status(std::string_view message) {
    if (zvbas1_variables.zvinternalerroroccurred) {
        return 4;
    }
    if (begins_with(message, "E2")) {
        return 2;
    }
    return begins_with(message, "E") ? 1 : 0;
}

bool is_slave() { return ts().servant.isslave && ts().servant.isslave(); }

// A master's servants still running are told to stop and waited for; a new
// error met there has been reported, and the stop goes on.
void stop_servants_of_master() {
    static bool running = false;
    if (!ts().stop_servants || running) return;
    running = true;
    // One more level of stopping: an error met here is reported once and
    // ends only this call.
    const stopping_level level;
    try {
        ts().stop_servants();
    } catch (const RunEnd&) {
    } catch (const std::exception&) {
        // The stop of the run goes on whatever the servants' stop met.
    }
    running = false;
}

// The special files' switches, read as they stand: a stopping run must not
// repair a switch and raise a new error while it tidies up.
struct special_units {
    char sti = 'n';
    int stiun = -1;
    bool sif = false;
    int sifun = -1;
    char logch = 'n';
    int logun = -1;
    bool rpt = false;
    int rptun = -1;
};

special_units read_special_units() {
    special_units u;
    const auto& sw = zvrun.zvrcon;
    const auto& slot = zvruni.zvrcni;
    u.sti = sw[8];
    if (u.sti == 'a' || u.sti == 'u') u.stiun = slot[0];
    u.sif = sw[10] == 'y';
    if (u.sif) u.sifun = slot[1];
    u.logch = sw[18];
    if (u.logch == 'l' || u.logch == 'b') u.logun = slot[2];
    u.rpt = sw[22] == 'y';
    if (u.rpt) u.rptun = slot[4];
    return u;
}

// The files that zvstop deals with leave the registry.
void unregister_special_files() {
    const special_units u = read_special_units();
    std::string errmes(llerrmes, ' ');
    int unit = -1;
    delete_file_handle(u.stiun);
    bool flag = false;
    std::string name(llfile, ' ');
    zvdfro("?o", flag, unit, name, errmes);
    delete_file_handle(unit);
    zvdfro("?e", flag, unit, name, errmes);
    delete_file_handle(unit);
    delete_file_handle(u.logun);
    delete_file_handle(u.rptun);
    delete_file_handle(u.sifun);
}

// The outputs that were complete before the stop and are left, each named,
// so that the user knows which of them the stop did not cut short.
void say_complete_outputs() {
    const file_layer_hooks& h = registered_file_layer_hooks();
    if (h.say_complete_outputs) h.say_complete_outputs();
}

// The files that the run's new files replaced: after a stop, each whose name
// the run left free is put back, and said to be; the others go.
void settle_earlier_files(bool stopped) {
    const file_layer_hooks& h = registered_file_layer_hooks();
    if (h.settle_earlier_files) h.settle_earlier_files(stopped);
}

// Every remaining entry, first to last, by its action.
void close_registered_by_action() {
    const file_layer_hooks& h = registered_file_layer_hooks();
    const std::vector<file_termination> entries = registered_files();
    for (const file_termination& e : entries) {
        const std::string_view action = trim_right(e.faction);
        if (action != "keep" && action != "delete") {
            continue;
        }
        std::string errmes(llerrmes, ' ');
        // A file kept at the stop is said to be kept when the run was writing
        // it: it may be incomplete.
        // So is a file deleted at the stop: it may have replaced the result
        // of an earlier run.
        if (action == "keep" && h.keep_at_stop) {
            h.keep_at_stop(e.unit_nr, errmes);
        } else if (action == "delete" && h.delete_at_stop) {
            h.delete_at_stop(e.unit_nr, errmes);
        } else if (h.clfile) {
            h.clfile(e.unit_nr, action, errmes);
        }
        delete_file_handle(e.unit_nr);
    }
}

void report_by_kind(int error_type, std::optional<int> iostatus, std::optional<int> unit_nr) {
    std::string errmes(llerrmes, ' ');
    const int status = iostatus.value_or(0);
    const int unit = unit_nr.value_or(0);
    switch (error_type) {
        case prog_err_id: {
            zvpger(0, errmes);
            const int infun = ts().infun ? ts().infun() : 0;
            if (infun != 0) {
                zvpger(infun, errmes);
            }
            break;
        }
        case int_write_err_id:
            zviwer(status, errmes);
            break;
        case end_in_read_err_id:
            zveofe(unit, errmes);
            break;
        case write_err_id:
            zvwerr(unit, status, errmes);
            break;
        case read_err_id:
            zvrerr(unit, status, errmes);
            break;
        case alloc_err_id:
            zvaerr(status, errmes);
            break;
        case dealloc_err_id:
            zvderr(status, errmes);
            break;
        default:
            break;
    }
}

}  // namespace

void set_servant_hooks(servant_hooks hooks) { ts().servant = std::move(hooks); }

void set_master_stop_hook(std::function<void()> stop_servants) { ts().stop_servants = std::move(stop_servants); }

void set_information_unit_source(std::function<int()> infun) { ts().infun = std::move(infun); }

void set_stop_tidy_hook(std::function<void(std::string_view)> tidy) { ts().stop_tidy = std::move(tidy); }

int errors_passed_over() { return ts().passed_over; }

void reset_termination() {
    ts() = termination_state{};
    // The run's record of an internal error, which decides its exit status.
    zvbas1_variables.zvinternalerroroccurred = false;
    reset_warning_counts();
}

namespace {

// The start of every fatal stop: the stop switch set (from here on, routines
// that close files or report times do not raise new fatal errors), and the
// working message, which always begins with "E". A new error while the end of
// the run is already being written is reported once and finishes the stop
// here, without starting the end again.
std::string begin_stop(std::string_view caller, std::string_view errmes) {
    zvsstp(true);
    std::string working = begins_with(errmes, "E") ? std::string(adjustl(errmes))
                                                    : cat({"E-", adjustl(errmes)});
    if (ts().stopping_depth >= 2) {
        print_original_err_format(caller, working);
        std::fflush(stdout);
        throw RunEnd{std::max(exit_status(working), 1), std::string(trim_right(working))};
    }
    return working;
}

// A servant's fatal stop goes to its master's stop file.
void tell_master(const std::string& tag, const std::string& working) {
    if (tag == pad_to("IsSlave", context_tag_length) && ts().servant.kycmsf) {
        std::string cm_errmes(llerrmes, ' ');
        ts().servant.kycmsf("fatal", working, cm_errmes);
    }
}

// The rest of every fatal stop that is not passed over: the report by its
// kind, the servants stopped, the run's files sorted out and the registered
// files closed, the trace, and the end of the run.
[[noreturn]] void finish_stop(std::string_view caller, const std::string& working, int error_type,
                              std::optional<int> iostatus, std::optional<int> unit_nr) {
    const stopping_level level;
    report_by_kind(error_type, iostatus, unit_nr);
    stop_servants_of_master();
    // The run's files are sorted out (their registrations set to keep or
    // delete, closed work files removed) before the registered files close.
    // A new error met there has been reported; the stop goes on.
    if (ts().stop_tidy) {
        try {
            ts().stop_tidy(working);
        } catch (const RunEnd&) {
        }
    }
    unregister_special_files();
    close_registered_by_action();
    say_complete_outputs();
    settle_earlier_files(true);
    ts().settled_at_stop = true;
    print_original_err_format(caller, working);
    zvstop(working);
}

}  // namespace

void error_stop(std::string_view caller, std::string_view errmes, int error_type, std::optional<int> iostatus,
                std::optional<int> unit_nr) {
    std::string working = begin_stop(caller, errmes);

    // The active error-handling contexts, the last activated first. All are
    // visited, even after one has passed the error over.
    bool passed_over = false;
    bool closure_passed_over = false;
    const std::vector<std::string> tags = active_error_contexts();
    // The arithmetic error report decides itself what an error in reading a
    // statement's token cells means (a signal's stop is never handed over).
    const bool hand_to_report = std::any_of(tags.begin(), tags.end(), [](const std::string& tag) {
        return pad_to(tag, context_tag_length) == pad_to("kyiertokens", context_tag_length);
    });
    if (hand_to_report && !ts().interrupted) {
        print_original_err_format(caller, working);
        zvsstp(false);
        throw stop_handed_to_caller{std::string(caller), std::string(trim_right(working)), error_type};
    }
    for (auto it = tags.rbegin(); it != tags.rend(); ++it) {
        const std::string tag = pad_to(*it, context_tag_length);
        if (tag == pad_to("IsSlave", context_tag_length)) {
            tell_master(tag, working);
        } else if (ts().interrupted) {
            // A signal's stop is never passed over.
        } else if (tag == pad_to("kyjwen1clos", context_tag_length)) {
            say("\\\\n %% Since you have \"simulation = closure-only ;\" in your Command file,\\\\n   will ignore the "
                "above errors and continue to write\\\\n out SLC and Solution files you can load into Sondrix..");
            passed_over = true;
            closure_passed_over = true;
            if (error_type == prog_err_id) {
                ts().passed_over_program_error = true;
            }
        } else if (tag == pad_to("kyjweqb1_sing", context_tag_length)) {
            // Only a user error about the LHS: a program error stays fatal.
            if (error_type == user_err_id && working.find("LHS") != std::string::npos) {
                print_original_err_format("KYSIM", working);
                passed_over = true;
            }
        }
    }
    if (passed_over) {
        if (closure_passed_over) {
            ts().passed_over += 1;
        }
        zvsstp(false);
        return;
    }

    // Bad input: in recovery mode the caller asks again. Otherwise the run
    // ends as a user error, with the caller's message for input it could have
    // asked for again (16968), and with the one below for input it could not.
    if (error_type == inp_recov_err_id || error_type == inp_non_recov_err_id) {
        bool isrec = false;
        std::string rec_errmes(llerrmes, ' ');
        zvrec(isrec, rec_errmes);
        if (isrec) {
            zvsstp(false);
            return;
        }
        if (error_type == inp_non_recov_err_id) working = "E-Unexpected input in non-recovery mode";
    }
    finish_stop(caller, working, error_type, iostatus, unit_nr);
}

void memory_stop(std::string_view caller, std::string_view errmes, int iostatus) {
    const std::string working = begin_stop(caller, errmes);
    const std::vector<std::string> tags = active_error_contexts();
    for (auto it = tags.rbegin(); it != tags.rend(); ++it) tell_master(pad_to(*it, context_tag_length), working);
    finish_stop(caller, working, alloc_err_id, iostatus, std::nullopt);
}

// ---------------------------------------------------------------------------
// The end of the run
// ---------------------------------------------------------------------------

namespace {

// The Stored-input and inputs-record files, and the files to
// delete on success or on error.
void close_special_files(const std::string& message) {
    const file_layer_hooks& h = registered_file_layer_hooks();
    std::string errmes(llerrmes, ' ');
    const special_units u = read_special_units();
    if (u.stiun >= 0 && h.clseq) {
        h.clseq(u.stiun, "keep", errmes);
    }
    if (u.sif) {
        if (h.zviefn) {
            h.zviefn(0, u.sifun, "Inputs are stored on file", errmes);
        }
        if (h.clseq) {
            h.clseq(u.sifun, "keep", errmes);
        }
    }
    int unit = -1;
    const bool failed = begins_with(message, "E");
    for (const std::string_view which : {std::string_view("?o"), std::string_view("?e")}) {
        bool dfro = false;
        std::string name(llfile, ' ');
        zvdfro(which, dfro, unit, name, errmes);
        if (!dfro) {
            continue;
        }
        const bool remove = which == "?o" ? !failed : failed;
        if (remove) {
            say(" ");
            say(which == "?o" ? "(Ran ok so deleting specified file)" : "(Ran with error so deleting specified file)");
            say("(Specified file is " + name);
        }
        if (h.clfile) {
            h.clfile(unit, remove ? "delete" : "keep", errmes);
        }
    }
}

// The LOG file's last lines, then it is closed. A temporary LOG that
// was never copied or kept is kept as the LOG when a message named it to the
// user or the run ends with an error (the user needs it to see why), and is
// deleted otherwise. Returns false when the LOG could not be written in full:
// it is then deleted, and the user is told so instead of being sent to it.
bool finish_log_file(const std::string& message) {
    const file_layer_hooks& h = registered_file_layer_hooks();
    std::string errmes(llerrmes, ' ');
    char logch = 'n';
    int logun = 0;
    zvlog(logch, logun, errmes);
    if (temporary_log_pending()) {
        if (!temporary_log_named() && !begins_with(message, "E")) {
            discard_temporary_log();
            if (logch == 'l' || logch == 'b') {
                zvslog(false, 0, " ", errmes);
            }
            return true;
        }
        keep_temporary_log();
        if ((logch != 'l' && logch != 'b') || logun != temporary_log_unit()) {
            if (h.clfile) {
                h.clfile(temporary_log_unit(), "keep", errmes);
            }
        }
    }
    if (logch != 'l' && logch != 'b') {
        return true;
    }
    zvslog(false, 0, " ", errmes);
    bool issil = false;
    zvsil(issil, errmes);
    std::string tmdate(lltmdate, ' ');
    zvtdc(tmdate, errmes);
    zv_to_out_1("f", logun, str(" "));
    zv_to_out_1("f", logun, str((" This run ended " + std::string(trim_right(tmdate))).substr(0, 75)));
    // The user is sent to the LOG only once everything written to it has
    // reached it. One that the system refused to take in full (a full disk, a
    // file-size limit) is not what the run wrote: its close deletes it and
    // says so.
    const bool written = !h.written_out || h.written_out(logun);
    if (written && !issil && h.zviefn) {
        h.zviefn(0, logun, "Output has also been written to log file", errmes);
    }
    if (h.clfile) {
        h.clfile(logun, "keep", errmes);
    }
    delete_file_handle(logun);
    return written;
}

// The run-report file.
void write_run_report(const std::string& message) {
    std::string errmes(llerrmes, ' ');
    bool isrpt = false;
    int rptun = 0;
    zvrpt(isrpt, rptun, errmes);
    if (!isrpt) {
        return;
    }
    const zvbas1_variables_module& v = zvbas1_variables;
    auto line = [rptun](const std::string& text) { zv_to_out_1("f", rptun, str(text)); };
    if (v.programfullpathnameknown) {
        line("Full path name of EXE known = yes");
        line("Full path name of EXE = " + v.programfullpathname);
    } else {
        line("Full path name of EXE known = no");
    }
    if (v.currentdirectoryknown) {
        line("Current directory known = yes");
        line("CurrentDirectory = " + v.currentdirectory);
    } else {
        line("Current directory known = no");
    }
    line(v.zvinternalerroroccurred ? "Internal error = yes" : "Internal error = no");
    if (begins_with(message, "E")) {
        line("Status = error");
        line("Error = " + message);
    } else {
        line("Status = ok");
    }
    const file_layer_hooks& h = registered_file_layer_hooks();
    if (h.clfile) {
        h.clfile(rptun, "keep", errmes);
    }
    delete_file_handle(rptun);
}

// A servant says it has finished.
void write_servant_finished_file(std::string& message) {
    if (!is_slave()) {
        return;
    }
    if (ts().servant.writefinishedfile) {
        ts().servant.writefinishedfile(message);
        return;
    }
    const file_layer_hooks& h = registered_file_layer_hooks();
    if (!h.new_unit || !h.open_by_name || !h.write_line) {
        error_stop("WriteSlaveFinishFile", "E-The file layer cannot write the Servant Finished file", prog_err_id);
        return;
    }
    std::string errmes(llerrmes, ' ');
    const int unit = h.new_unit(errmes);
    const std::string name = ts().servant.thisslavefinishedfile ? ts().servant.thisslavefinishedfile() : "";
    if (!h.open_by_name(unit, name, "new", errmes)) {
        if (!begins_with(message, "E")) {
            set_errmes(message, "E-Could not open Servant Finished file");
            error_stop("WriteSlaveFinishFile", message, user_err_id);
        }
        // Already ending with an error: there is no file to write to.
        if (h.free_unit) {
            h.free_unit(unit);
        }
        return;
    }
    const int status = h.write_line(unit, "Finished");
    if (status != 0) {
        error_stop("WriteSlaveFinishFile", message, write_err_id, status, unit);
    }
    if (h.clfile) {
        h.clfile(unit, "keep", errmes);
    }
    if (h.free_unit) {
        h.free_unit(unit);
    }
}

}  // namespace

void zvstop(std::string errmes) {
    const stopping_level level;
    ts().ended = false;
    stop_servants_of_master();
    // The message is rewritten in place as a fixed text of at least 70
    // characters.
    std::string message = pad_to(errmes, std::max<std::size_t>(errmes.size(), llerrmes));

    // A signal not yet acted on when the end of a run that did not fail
    // begins: the run ends as interrupted, unless its closing lines had
    // already begun. Otherwise the end begins the closing lines here, and a
    // signal during the steps below adds nothing to them.
    bool complete_outputs_said = false;
    if (!ts().complete && !begins_with(message, "E") && platform::pending_interrupt() != 0 &&
        platform::on_interrupt_thread()) {
        const std::string name = platform::signal_name(platform::take_pending_interrupt());
        say("\\\\n %% The run has been interrupted by " + name + ".");
        const std::string text = "E-Run interrupted by signal " + name;
        set_errmes(message, text);
        // The outputs the run closed on its way to its end are complete.
        say_complete_outputs();
        complete_outputs_said = true;
    }
    if (!begins_with(message, "E")) ts().complete = true;

    // Duplicate headers met during the run.
    {
        char dupfat = ' ';
        char dupocc = ' ';
        int dupun = 0;
        zvdphs('m', dupfat, dupocc, dupun, message);
    }

    // A problem still pending in the processor's flags.
    {
        bool isprob = false;
        std::string prbdsc(128, ' ');
        std::string ignored;
        zvaprb(true, isprob, prbdsc, ignored);
        if (isprob) {
            const bool has_text = !trim_right(message).empty();
            if (zvbas1_variables.arithmeticproblemfatal) {
                say("%% Have encountered the arithmetic problem:");
                say(trim_right(prbdsc));
                if (has_text && !begins_with(message, "E")) {
                    set_errmes(message, "E-Arithmetic problem");
                }
            } else {
                say("%%WARNING. Have encountered the arithmetic problem:");
                say(trim_right(prbdsc));
                if (has_text && !begins_with(message, "E")) {
                    set_errmes(message, "W-Arithmetic problem");
                }
            }
        }
    }

    report_counted_arithmetic_problems(message);

    // Errors passed over during a closure-only simulation's closure: whatever
    // was written, the run did not complete without error.
    if (ts().passed_over > 0 && !begins_with(message, "E")) {
        set_errmes(message, "E-Errors were passed over while setting up the closure");
    }
    if (ts().passed_over_program_error) {
        zvbas1_variables.zvinternalerroroccurred = true;
    }

    close_special_files(message);
    if (registered_file_layer_hooks().end_of_run_file_check) {
        const std::string failed = registered_file_layer_hooks().end_of_run_file_check();
        if (begins_with(failed, "E") && !begins_with(message, "E")) {
            set_errmes(message, failed);
        }
    }
    // An output removed or replaced under the run: the run did not leave
    // what it says it wrote.
    if (!begins_with(message, "E") && registered_file_layer_hooks().end_of_run_output_check) {
        const std::string changed = registered_file_layer_hooks().end_of_run_output_check();
        if (begins_with(changed, "E")) {
            set_errmes(message, changed);
            // The verdict follows the lines that name what became of the
            // output, as a stop's follows its report.
            say(cat({"(", trim_right(changed), ")"}));
        }
    }
    // A run that ends with an error here, not through a fatal stop: what
    // became of its outputs (those it completed, the earlier files that come
    // back) is said before the closing lines, as a stop says it. Files still
    // open (the LOG) are settled at the very end.
    if (begins_with(message, "E") && !ts().settled_at_stop) {
        if (!complete_outputs_said) say_complete_outputs();
        settle_earlier_files(true);
        ts().settled_at_stop = true;
    }
    if (!begins_with(message, "E") && registered_file_layer_hooks().settle_before_closing_lines) {
        registered_file_layer_hooks().settle_before_closing_lines();
    }
    route_summary_to_terminal(message);

    say(" ");
    say(begins_with(message, "E") ? " (The program terminated with an error.)"
                                  : " (The program has completed without error.)");

    print_warning_summary(message);

    // Temporary copies of the unit table.
    const file_layer_hooks& h = registered_file_layer_hooks();
    if (h.close_temporary_copies) {
        h.close_temporary_copies();
    }

    {
        std::string el_errmes(llerrmes, ' ');
        const zvbas1_variables_module& v = zvbas1_variables;
        zvrelaps(" Total elapsed time is:", "", "", "", v.runstartyear, v.runstartdayno, v.runstartsecondsno,
                 el_errmes);
    }

    const bool log_written = finish_log_file(message);
    write_run_report(message);

    // Every file still registered is closed and kept.
    const std::vector<file_termination> entries = registered_files();
    for (const file_termination& e : entries) {
        std::string cl_errmes(llerrmes, ' ');
        if (h.unit_connected && h.clfile) {
            const std::optional<bool> open = h.unit_connected(e.unit_nr);
            if (open && *open) {
                h.clfile(e.unit_nr, "keep", cl_errmes);
            }
        }
        delete_file_handle(e.unit_nr);
    }
    // A LOG that could not be written in full is no complete file either:
    // the earlier LOG comes back as after a stop.
    settle_earlier_files(begins_with(message, "E") || !log_written);

    write_servant_finished_file(message);

    int exit_code = exit_status(message);
    // A terminal that could not be written to never gives a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || terminal_write_failed()) {
        std::fputs("STOP E-Writing to the terminal failed\n", stderr);
        exit_code = std::max(exit_code, 1);
    }
    // Nor does a LOG file that could not be written in full.
    if (!log_written) {
        std::fputs("STOP E-Writing to the LOG file failed\n", stderr);
        exit_code = std::max(exit_code, 1);
    }
    // A signal that came once the end had begun has nothing left to stop:
    // the stop, or the complete run, has said how it ends and ends so. It is
    // taken, so that it is not left for a later run in the same process.
    platform::take_pending_interrupt();
    ts().ended = true;
    throw RunEnd{exit_code, std::string(trim_right(message))};
}

void begin_closing_lines() {
    if (ts().complete) return;
    // A signal that came before: the run stops as interrupted.
    stop_if_interrupted();
    ts().complete = true;
}

void start_before_closing_lines() { ts().complete = false; }

bool run_is_ending() {
    bool isstop = false;
    zvistp(isstop);
    return isstop || ts().stopping_depth > 0;
}

bool run_has_ended() {
    // Only while the run is still stopping: a run whose switches have been
    // reset since (a new run in the same process) has not ended.
    bool isstop = false;
    zvistp(isstop);
    return isstop && ts().ended;
}

// ---------------------------------------------------------------------------
// Interrupts
// ---------------------------------------------------------------------------

interrupts_deferred::interrupts_deferred() { ++ts().interrupts_deferred; }

interrupts_deferred::~interrupts_deferred() { --ts().interrupts_deferred; }

void stop_if_interrupted() {
    if (platform::pending_interrupt() == 0 || !platform::on_interrupt_thread() || ts().complete) {
        return;
    }
    // Already stopping: the tidy-up goes on, and zvstop sees the signal.
    // Unwinding or in a destructor: a new exception would end the process.
    if (ts().stopping_depth > 0 || ts().interrupted || zvrun.zvrcon[20] == 'y' || ts().interrupts_deferred > 0 ||
        std::uncaught_exceptions() > 0) {
        return;
    }
    const std::string name = platform::signal_name(platform::take_pending_interrupt());
    ts().interrupted = true;
    // The trace names the routine the run was in.
    const int depth = callinfo_depth();
    std::string caller = depth > 0 ? std::string(trim_right(callinfo_name(depth))) : std::string();
    if (caller.empty()) {
        caller = "ZAZUVI";
    }
    say("\\\\n %% The run has been interrupted by " + name + ".");
    error_stop(caller, "E-Run interrupted by signal " + name, user_err_id);
}

}  // namespace base
