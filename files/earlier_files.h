// The files that the run's new files replace. A new file opened under a name
// that an existing file holds does not delete that file: the openers set it
// aside under a hidden name beside it (.<name>.earlier-XXXXXX), and it goes
// when the run ends, or comes back when the run stops and leaves no file of
// that name (it deleted its own unfinished file), with a line that says so: a
// stop never loses a file that the run did not write. A run that is killed
// leaves the earlier file under its hidden name.
#pragma once

#include <string>
#include <string_view>

namespace files {

// Moves the existing file `name` (a regular file or a symbolic link, never a
// directory) to a hidden name beside it and records it; false, the file left
// as it was, when that cannot be done (the folder refuses a new file). A
// file of the run's own (one that it made, see note_made_file) is not set
// aside but deleted, the folder proved to take a new file first.
bool set_aside_earlier_file(const std::string& name);
// The run has made a new file of that name: whatever holds the name from now
// on is the run's own.
void note_made_file(const std::string& name);
// Puts the earlier file of `name` back at once, when one was set aside and
// nothing holds the name: the open it was set aside for failed.
void put_back_earlier_file(const std::string& name);
// At the end of the run. After a stop (`stopped`), each earlier file whose
// name no file holds any more is put back, with a line that says so, and the
// others go; after a run without error they all go.
void settle_earlier_files(bool stopped);
// Forgets every earlier file, touching none (a new run in the same process).
void reset_earlier_files();

}  // namespace files
