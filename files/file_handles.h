// The list of files that the end of the run tidies up: every file the openers
// open is registered with a keep-or-delete action, and a closed file is taken
// off. The termination routine calls close_registered_files after a fatal
// error, and end_of_run_file_check before it decides the exit status, so that
// a run whose files could not be closed, copied, deleted or rewound does not
// end as a success.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace files {

struct file_handle {
    int unit = 0;
    std::string description;
    std::string action;  // "keep", "delete" or "werr"
    std::string name;
};

// Registers the file at the end of the list (an earlier entry of the unit is replaced).
void add_file_handle(int unit, std::string_view description, std::string_view action, std::string_view name);
// Changes the description and action of the unit's entry; reports a unit not registered.
void set_file_handle(int unit, std::string_view description, std::string_view action);
void delete_file_handle(int unit);
// The registered files, first to last, with their texts trimmed.
std::vector<file_handle> registered_file_handles();

// Records a file operation that failed after its tries (close, copy, delete,
// rewind); the run can no longer end as a success.
void note_file_failure(std::string_view what);
// The failures noted so far, in order.
const std::vector<std::string>& file_failures();

// Closes every registered file that is still open, keeping or deleting it by
// its action ("delete" deletes, "keep" and "werr" keep), and deletes every
// temporary copy still open. Returns false when a file could not be closed.
bool close_registered_files();
// Closes and deletes every open temporary copy of the unit table; false when
// one could not be closed.
bool close_temporary_copies();

// "" when nothing went wrong with the run's files; otherwise an "E-" message
// that the end of the run must use, so that its exit status is not 0.
std::string end_of_run_file_check();

// Forgets the list and the failures (for tests).
void reset_file_handles();

}  // namespace files
