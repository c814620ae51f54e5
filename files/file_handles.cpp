// The end-of-run list of open files and the record of failed file operations.
#include "files/file_handles.h"

#include <algorithm>

#include "base/output.h"
#include "files/file_text.h"
#include "files/unit_runtime.h"
#include "files/units.h"

namespace files {

namespace {
std::vector<file_handle> handles;
std::vector<std::string> failures;
}  // namespace

void add_file_handle(int unit, std::string_view description, std::string_view action, std::string_view name) {
    delete_file_handle(unit);
    handles.push_back({unit, std::string(description), std::string(action), std::string(trim_right(name))});
}

void set_file_handle(int unit, std::string_view description, std::string_view action) {
    for (file_handle& h : handles) {
        if (h.unit == unit) {
            h.description = std::string(description);
            h.action = std::string(action);
            return;
        }
    }
    base::zv_to_out_1("t", 0, base::str(" [SET_FILE_HANDLE. Unit " + std::to_string(unit) + " is not registered.]"));
}

void delete_file_handle(int unit) {
    std::erase_if(handles, [unit](const file_handle& h) { return h.unit == unit; });
}

const std::vector<file_handle>& registered_file_handles() { return handles; }

void note_file_failure(std::string_view what) { failures.emplace_back(what); }

const std::vector<std::string>& file_failures() { return failures; }

bool close_registered_files() {
    bool all_closed = true;
    // Temporary copies go first, whatever their registration says.
    for (int k = 0; k < mmaxun; ++k) {
        if (unit_table.istempcopyopen[k] != 'y') {
            continue;
        }
        const int unit = unit_table.zvunitnumber[k];
        unit_inquiry info;
        if (inquire_unit(unit, info) == io_ok && info.opened) {
            if (close_unit(unit, close_status::remove) != io_ok) {
                all_closed = false;
            }
        }
        unit_table.istempcopyopen[k] = 'n';
        delete_file_handle(unit);
    }
    for (const file_handle& h : std::vector<file_handle>(handles)) {
        unit_inquiry info;
        if (inquire_unit(h.unit, info) != io_ok || !info.opened) {
            continue;
        }
        const close_status how = h.action == "delete" ? close_status::remove : close_status::keep;
        if (close_unit(h.unit, how) != io_ok) {
            all_closed = false;
            note_file_failure("closing " + h.name);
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
    for (const std::string& f : failures) {
        base::zv_to_out_1("t", 0, base::str("    " + f));
    }
    return "E-File operations failed";
}

void reset_file_handles() {
    handles.clear();
    failures.clear();
}

}  // namespace files
