// The outputs of the run, each by its full name with the device and inode of
// the file that the run made or opened for writing under it. Another process
// may remove that file or put another (a symbolic link, a folder, a copy)
// under its name while the run goes on; the run must then neither write nor
// read back through the name, nor end as if the output were there. Every
// reopen of an output is checked against this record, and so is every output
// before the closing lines of a run that ends well.
#pragma once

#include <string>
#include <string_view>

namespace files {

enum class output_change {
    none,      // the name holds the file the run wrote, or is no output of the run
    removed,   // no file holds the name
    replaced,  // the name holds something else: a link, a folder, another file
};

// After an open for writing: the file connected to `unit` is the run's output
// of its name from now on (`made`: the run made it as a new file).
void note_output_identity(int unit, bool made);
// Whether `name` is an output of the run.
bool is_recorded_output(std::string_view name);
// Whether the run made the output `name` as a new file.
bool made_output(std::string_view name);
// What holds the name `name` now, against the record (not following a link).
output_change output_change_of(std::string_view name);
// After a reopen of an output: whether the file connected to `unit` is the
// one the run wrote under its name (none when the name is no output).
output_change reopened_output_change(int unit);
// The run deleted the output `name` itself: it is no output any more.
void forget_output_identity(std::string_view name);
// The run removed a folder of its own work: nothing in it is an output.
void forget_outputs_in(std::string_view folder);
// Whether `name` holds a regular file (not a link) that, where the name is an
// output of the run, is the file the run wrote: a file the run may delete or
// name as its own.
bool holds_own_file(std::string_view name);
// Deletes the file `name` by its name when it holds_own_file, and forgets it;
// true when it was deleted. Never a link, a folder or a file put in the place
// of an output.
bool remove_own_file(std::string_view name);
// Before the closing lines of a run that ends well: a line for each output
// that is no longer the file the run wrote, and the message the run must end
// with ("" when every output is in place).
std::string check_outputs_at_end();
// Forgets every output (a new run in the same process).
void reset_output_identities();

}  // namespace files
