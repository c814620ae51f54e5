// The end-of-run list of open files and the record of failed file operations.
#include "files/file_handles.h"

#include <algorithm>

#include "base/output.h"
#include "base/registry.h"
#include "files/file_text.h"
#include "files/unit_runtime.h"
#include "files/units.h"

namespace files {

namespace {
// Filled through note_file_failure and emptied by reset_file_handles alone, so one failure marks
// the run until then.
std::vector<std::string> failures;

std::string trimmed(const std::string& text) { return std::string(trim_right(text)); }
}  // namespace

// The files of the run are kept in the one registry of the message layer, so
// that a fatal error closes them too.
void add_file_handle(int unit, std::string_view description, std::string_view action, std::string_view name) {
    // Removing first leaves the unit one entry, and a unit registered again moves to the end of
    // the list.
    delete_file_handle(unit);
    base::add_file_handle(unit, description, action, trim_right(name));
}

void set_file_handle(int unit, std::string_view description, std::string_view action) {
    base::set_file_handle(unit, description, action);
}

void delete_file_handle(int unit) {
    // Asking before each removal means a unit without an entry passes quietly, and a unit with
    // several entries loses them all. The loop relies on each call to the registry taking an entry
    // off.
    while (std::any_of(base::registered_files().begin(), base::registered_files().end(),
                       [unit](const base::file_termination& f) { return f.unit_nr == unit; })) {
        base::delete_file_handle(unit);
    }
}

std::vector<file_handle> registered_file_handles() {
    std::vector<file_handle> handles;
    for (const base::file_termination& f : base::registered_files()) {
        handles.push_back({f.unit_nr, trimmed(f.file_description), trimmed(f.faction), trimmed(f.fname)});
    }
    return handles;
}

void note_file_failure(std::string_view what) { failures.emplace_back(what); }

// The reference is to the live list: failures noted later show in it, and reset_file_handles
// empties it.
const std::vector<std::string>& file_failures() { return failures; }

bool close_temporary_copies() {
    bool all_closed = true;
    for (int k = 0; k < mmaxun; ++k) {
        if (unit_table.istempcopyopen[k] != 'y') {
            continue;
        }
        const int unit = unit_table.zvunitnumber[k];
        unit_inquiry info;
        // A copy that is already closed, or whose unit cannot be inquired, skips the close but
        // still loses its mark and its entry below.
        if (inquire_unit(unit, info) == io_ok && info.opened) {
            if (close_unit(unit, close_status::remove) != io_ok) {
                all_closed = false;
            }
        }
        // Cleared even when the close failed, so a second call does not try this copy again.
        unit_table.istempcopyopen[k] = 'n';
        delete_file_handle(unit);
    }
    return all_closed;
}

bool close_registered_files() {
    // Temporary copies go first, whatever their registration says.
    bool all_closed = close_temporary_copies();
    // The loop walks a copy of the list, because delete_file_handle takes entries off the registry
    // meanwhile.
    for (const file_handle& h : registered_file_handles()) {
        unit_inquiry info;
        if (inquire_unit(h.unit, info) != io_ok || !info.opened) {
            continue;
        }
        // The action was trimmed on copying, so a blank-padded "delete  " matches too; any other
        // text keeps the file.
        const close_status how = h.action == "delete" ? close_status::remove : close_status::keep;
        if (close_unit(h.unit, how) != io_ok) {
            all_closed = false;
            note_file_failure("closing " + h.name);
            // The entry stays registered, so a later call tries this file again.
            continue;
        }
        delete_file_handle(h.unit);
    }
    return all_closed;
}

std::string end_of_run_file_check() {
    if (failures.empty()) {
        return "";
    }
    base::zv_to_out_1("t", 0, base::str("\\\\n %% These operations on the run's files failed:"));
    // The list is not emptied here: a second call says the lines again and returns the same
    // message.
    for (const std::string& f : failures) {
        base::zv_to_out_1("t", 0, base::str("    " + f));
    }
    return "E-File operations failed";
}

void reset_file_handles() {
    // reset_file_layer calls close_registered_files before this, since the list tells which files
    // to delete.
    base::destroy_file_termination_type();
    failures.clear();
}

}  // namespace files
