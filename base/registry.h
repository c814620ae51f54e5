// The file registry and the error-handling contexts (module termination_types).
//
// The registry lists every open file that must be tidied when the run ends,
// each with the action to take at a fatal error: "keep" or "delete". Entries
// stay in order of registration; a unit may be registered more than once and
// every search takes its first entry.
//
// The contexts are text tags that a caller activates around a risky stretch of
// work; while one is active, error_stop treats a fatal error differently
// ("IsSlave": also report it to the master; "kyjwen1clos": pass over the
// errors of a closure-only simulation's closure; "kyjweqb1_sing": pass over a
// singular-LHS error during a step's solve).
//
// The file layer, which sits above this library, registers the operations on
// units that the termination routines need (file_layer_hooks below).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

struct file_termination {
    int unit_nr = 0;
    std::string fname;             // 80 characters, blank-padded
    std::string file_description;  // 50 characters, blank-padded
    std::string faction;           // 10 characters: "keep" or "delete"
};

void add_file_handle(int unit_nr, std::string_view description, std::string_view faction,
                     std::string_view fname);
// Sets the description and action of the unit's first entry; an unregistered
// unit gets a notice on standard output and nothing else changes.
void set_file_handle(int unit_nr, std::string_view description, std::string_view faction);
// Removes the unit's first entry; nothing when there is none.
void delete_file_handle(int unit_nr);
// One line per entry on standard output: unit, description, action.
void print_file_handles();
void destroy_file_termination_type();
// The entries, first to last.
const std::vector<file_termination>& registered_files();

void activate_error_handling(std::string_view rname);
// Removes the first active tag equal to rname (case of A to Z ignored).
void deactivate_error_handling(std::string_view rname);
// The active tags in order of activation (empty before the first activation).
std::vector<std::string> active_error_contexts();
// Forgets every tag (for tests).
void reset_error_contexts();

// Activates a tag for the lifetime of the guard.
class ErrorContext {
public:
    explicit ErrorContext(std::string_view tag) : tag_(tag) { activate_error_handling(tag_); }
    ~ErrorContext() { deactivate_error_handling(tag_); }
    ErrorContext(const ErrorContext&) = delete;
    ErrorContext& operator=(const ErrorContext&) = delete;

private:
    std::string tag_;
};

// What the termination routines need of the unit table and its files. The
// file layer registers these at start-up; a hook that is needed but missing
// is treated as "nothing to do" where that is safe (no file can then be open)
// and otherwise ends the run with a message that names it.
struct file_layer_hooks {
    // Whether a file is connected to the unit; nothing when the inquiry fails.
    std::function<std::optional<bool>(int unit)> unit_connected;
    // Full name of the file connected to the unit; nothing when none or when
    // the inquiry fails.
    std::function<std::optional<std::string>(int unit)> unit_full_name;
    // The description the unit table holds for the unit (zvuni2 "desc").
    std::function<std::optional<std::string>(int unit)> unit_description;
    // Closes the file on the unit, "keep" or "delete", and takes it off the
    // registry (clfile); never raises a new fatal error while stopping.
    std::function<void(int unit, std::string_view status, std::string& errmes)> clfile;
    // Closes a sequential file (clseq).
    std::function<void(int unit, std::string_view status, std::string& errmes)> clseq;
    // Closes and deletes every open temporary copy of the unit table.
    std::function<void()> close_temporary_copies;
    // A free unit number from the unit table (zvunit "new"), and giving it back.
    std::function<int(std::string& errmes)> new_unit;
    std::function<void(int unit)> free_unit;
    // A temporary name with the given suffix that differs from `nothis` and
    // names no existing file (zvtmn2).
    std::function<std::string(std::string_view suffix, std::string_view nothis)> temporary_name;
    // Opens a new formatted sequential file, created exclusively (opseq "nwk");
    // false when it cannot.
    std::function<bool(int unit, std::string_view name, std::string& errmes)> open_new_text;
    // Reads the next line: 0 read, -1 end of file, another value an error status.
    std::function<int(int unit, std::string& line)> read_line;
    // Writes one line (record) to the unit without any rewriting; 0 when it
    // worked, else the status.
    std::function<int(int unit, std::string_view line)> write_line;
    // Writes the description and full name of the file on the unit to the
    // terminal and LOG file and to the run-report file (zvfnrp).
    std::function<void(std::string_view fldesc, int unit, std::string& errmes)> zvfnrp;
    // Writes mes and the full name of the file on filun, to unit outun (0:
    // terminal and LOG file) (zviefn).
    std::function<void(int outun, int filun, std::string_view mes, std::string& errmes)> zviefn;
    // "" when every file operation of the run worked, else an "E-" message
    // (after listing the failures), so that such a run does not end as a
    // success.
    std::function<std::string()> end_of_run_file_check;
    // Before the closing lines of a run that ends well: "" when every output
    // of the run is still the file that the run wrote, else an "E-" message
    // (after naming each one that was removed or replaced).
    std::function<std::string()> end_of_run_output_check;
    // Just before a run that ends well says so: settles each output that
    // is closed, and notes that each still open stays, so that what the
    // run wrote is never taken for a killed run's.
    std::function<void()> settle_before_closing_lines;
    // Rewinds the file; 0 when it worked, else the status.
    std::function<int(int unit)> rewind;
    // Writes the run-report and servant-finished files and the like: opens an
    // existing or new file by full name as a formatted file (opflpn).
    std::function<bool(int unit, std::string_view full_name, std::string_view status, std::string& errmes)>
        open_by_name;
    // Hands everything written on the unit to the system; false when it
    // cannot all reach the file (the system has refused a write to it).
    std::function<bool(int unit)> written_out;
    // Closes the file on the unit at a fatal stop, keeping it (keep_at_stop):
    // a file open for writing is reported as retained and possibly
    // incomplete, or, when what was written to it cannot reach it, deleted
    // with a line that says so.
    std::function<void(int unit, std::string& errmes)> keep_at_stop;
    // Closes the file on the unit at a fatal stop, deleting it
    // (delete_at_stop): a file the run was writing is named as deleted.
    std::function<void(int unit, std::string& errmes)> delete_at_stop;
    // At a stop, once its files are sorted out: names each output of the run
    // that was complete before the stop and is left (say_complete_outputs_at_stop).
    std::function<void()> say_complete_outputs;
    // At the end of the run, once its files are closed: the files that its
    // new files replaced go, or, after a stop (`stopped`), come back where
    // the run left no file of their name, each named (settle_earlier_files).
    std::function<void(bool stopped)> settle_earlier_files;
};

void set_file_layer_hooks(file_layer_hooks hooks);
const file_layer_hooks& registered_file_layer_hooks();
void reset_file_layer_hooks();

}  // namespace base
