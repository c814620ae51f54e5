// The record of the run's outputs. Every opener of a new file, every reopen
// for writing, every close and the end of the run go through it, so that one
// rule holds for every output: a stop keeps a file only where the run has
// written all that it writes to it, and otherwise puts back the file that the
// name held before the run; that earlier file is never deleted unless a
// complete new one has taken its place.
//
// An entry per output, by the file its name stands for (two spellings of one
// file are one output): the earlier file set aside under a
// hidden name beside it (.<name>.earlier-XXXXXX), whether the run made the
// file, its state and the unit it is open on. A new file opened under a name
// that an existing file holds does not delete that file: the openers set it
// aside, it goes when the run ends, or comes back when the run stops before
// its own file of that name is complete, with a line that says so. A run
// that is killed leaves the earlier file under its hidden name, and the lock
// file beside the output holds its note of it; the next run of that output
// takes the copy over as its own earlier file only where that note holds.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace files {

struct file_identity;

enum class output_state {
    writing,     // open for writing on a unit
    complete,    // closed with keep, all that the run writes to it written
    unfinished,  // closed, but the run has not written all of it (or it was kept by a stop)
    deleted,     // closed with delete, or deleted because it could not be written
};

// --- Making the new file of an output ----------------------------------

// What make_new_output_file did.
enum class new_file_made {
    made,     // the name holds the run's new, empty file
    refused,  // the folder takes no new file, or what the name holds cannot be
              // set aside: nothing has changed, and system_errno says why
    taken,    // the name holds a file that is not the run's to replace (another
              // process put it there while the run made its own): left as it is
};

// Makes the run's new, empty file under `name` exclusively, with no moment in
// which the name is free for another process: the new file is made under a
// hidden name beside it (.<name>.earlier-XXXXXX, or .zvearlier-XXXXXX for a
// name too long for that), which proves that the folder takes a new file,
// and then takes the name in one step, exchanged with what the name held.
// What the name held goes by what it is:
//  - a file (or a symbolic link) of the user's is the earlier file: it stays
//    under the hidden name, to go once the new file is complete, or come back
//    when the run stops without it; a link is said to be one, with its target;
//  - a file of the run's own (one it made, see note_made_file, still the very
//    file it made) or a work file of the run's (note_work_file) is deleted;
//  - what a run that did not end made there, as the note in the lock file
//    beside the output shows, is deleted, and the hidden copy that run left
//    of the earlier file (the note names it, with its device, inode and birth
//    time) becomes the earlier file, with a line that says where it was
//    found (also where that run had emptied the name);
//  - a file put at the name of an output whose earlier file is aside already
//    is another's: taken. (One put there after the run let go of its own
//    file, with no earlier file aside, is set aside as the earlier file.)
// The lock file beside the name holds the note of the earlier file's copy
// and of the new file, written before each step, until the run settles it
// (settle_earlier_files); the new file is the output's from now on (see
// below).
new_file_made make_new_output_file(const std::string& name, int& system_errno);
// A new, empty file of the run's own beside `name`, under a hidden name of
// it, that the caller writes and deletes to prove that the folder takes a new
// file; the name itself is left as it is. Empty when none can be made, with
// the system's reason in system_errno.
std::string make_probe_file(const std::string& name, int& system_errno);
// The run has made a new file of that name exclusively, the file the name
// holds now: it is the run's own, and held as an output's file is.
void note_made_file(const std::string& name);
// The name is one of the run's own work files, not an output.
void note_work_file(std::string_view name);
// Puts the earlier file of `name` back at once, when one was set aside: the
// open it was set aside for failed. The new file that open made goes first,
// where the name still holds it; anything else at the name keeps it.
void put_back_earlier_file(const std::string& name);

// --- The state of each output ---------------------------------------------

// An opener has opened the file on the unit, for writing (an output) or not;
// `made`: the opener made the file, as a new file. An output opened for
// writing is no longer complete.
void note_opened(int unit, bool for_writing, bool made = false);
// The unit's file `full_name` has been closed: kept and complete, or not
// (kept by a stop, or deleted).
void note_closed(int unit, const std::string& full_name, bool kept, bool complete);
// Whether a close with keep of a file open for writing now makes it
// complete: outside a fatal error and a stop, and within the end of a run
// once its outputs have been settled (the end's own closes: the LOG after
// the stop's lines, the run report).
bool keep_now_completes(bool fatal, bool stopping);
// Whether the run made the file `name` (as a new file), and no file has that
// name now: it was removed while the run wrote it.
bool made_and_removed(std::string_view name);
// A file the run has written only in part (one made to prove it can be
// written, which a later pass fills) is no complete output until it is
// written and closed again.
void forget_complete_output(std::string_view name);
// An output that the run writes in parts, closing it after each (the
// accuracy log): complete only once its last part is written.
void note_written_in_parts(std::string_view name);
// The run has written the last part of such an output and closed it: it is
// complete from now on, and a stop keeps it.
void note_all_parts_written(std::string_view name);
// The file on the unit is complete although a stop closes it: the stop's
// closer has seen it whole.
void note_complete(int unit, const std::string& full_name);
// The run has written the last of the output open on the unit, which stays
// open until the run's end: what the unit holds unwritten goes to the file
// now, and the output is complete from then on, so that a stop keeps it and
// its earlier file may make room on a full disk. (Nothing when the unit's
// file cannot be written out: it is then no more complete than before.)
void note_last_write(int unit);
// Whether the output open on the unit has had its last write: a stop keeps it.
bool last_write_done(int unit);
// The output `name` has been named as kept by a line of its own (its "file
// is" line): a stop that keeps it does not name it again.
void note_named_as_kept(std::string_view name);
// Whether the output open on the unit has an earlier file set aside, which a
// stop puts back unless the run's own file is complete.
bool has_earlier_file(int unit);

// --- What holds each output's name -----------------------------------------
// Another process may remove an output or put something else (a symbolic
// link, a folder, a copy) under its name while the run goes on; the run must
// then neither write nor read back through the name, nor end as if the
// output were there. The record holds the device and inode of the file that
// the opener opened for writing under each output's name (note_opened), and
// every reopen of an output and every output before the closing lines of a
// run that ends well are checked against it. The record keeps the file's
// birth time, which tells it apart from a later file given its inode number;
// on a file system that keeps no birth time, it holds the file by a
// descriptor of its own while the name holds it, so that its inode cannot be
// freed and its number given to another file (a file deleted or moved away
// is let go: it keeps no room on the disk).

enum class output_change {
    none,      // the name holds the file the run wrote, or is no output of the run
    removed,   // no file holds the name
    replaced,  // the name holds something else: a link, a folder, another file
    taken,     // a new file's name: another process put a file there while the run made its own
};

// Whether `name` is an output of the run whose file the record knows.
bool is_recorded_output(std::string_view name);
// Whether the run made the output `name` as a new file.
bool made_output(std::string_view name);
// What holds the name `name` now, against the record (not following a link).
output_change output_change_of(std::string_view name);
// After a reopen of an output: whether the file connected to `unit` is the
// one the run wrote under its name (none when the name is no output).
output_change reopened_output_change(int unit);
// The run deleted the output `name` itself (or every output in `folder`):
// nothing of the run's holds the name any more.
void forget_output_identity(std::string_view name);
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

// --- Room on a full disk -----------------------------------------------------

// A write or close of the file `failing` (its device and inode), which the
// write makes `grows_to` bytes long, met a full disk or quota: lets go of one
// earlier file of the run (its hidden copy is deleted), so that the write can
// be tried again. Only a copy on the file system of that file can make room
// for it: first the copy of an output whose new file is complete (the
// largest of them), then that of the output being written, whose new file
// replaces it, and last any other, the largest first, unless the write is
// to an output grown larger than its earlier file (a run that needs more room
// than the run before is the one likely to stop, which could not put those
// copies back). False when there is no such copy, or the run is stopping
// (the earlier files then stay, to come back where the stop cannot finish).
// Says nothing: the line that names the file
// waits for say_waiting_lines, since the write that failed may be one to the
// LOG or the terminal; a stop says it again for each output that it does not
// keep.
bool let_go_of_an_earlier_file(const file_identity& failing, std::uint64_t grows_to);
// The lines that wait to be said (an earlier file let go for room, a hidden
// copy taken over), said now: where no write of the run's is under way.
void say_waiting_lines();

// --- The end of the run ------------------------------------------------------

// At a stop: a line for each complete output that is still there and not
// open (its state is then the stop's to say), by its full name; each once.
void say_complete_outputs_at_stop();
// Before the closing lines of a run that ends without error: every output
// closed by now is settled (its earlier file goes, and the note of how the
// run made it), and each output still open is noted to stay, so that a run
// killed once it has said that it completed leaves no output to be taken
// for a killed run's.
void settle_before_closing_lines();
// At the end of the run, for each output closed by now (an output still
// open waits for the next call, after it has been closed). After a stop
// (`stopped`): an output that is complete is kept and its earlier file goes;
// one that is not is deleted where the name still holds it, and its earlier
// file put back, with a line that says so; where something else has taken
// the name, the earlier file stays under its hidden name and a line says
// where. After a run without error every earlier file goes. Each settled
// output's note goes from the lock file beside it. Returns the outputs written in parts that the stop leaves unfinished,
// with no earlier file to come back: the caller says that each is retained.
std::vector<std::string> settle_earlier_files(bool stopped);
// Forgets every output, touching no file (a new run in the same process).
void reset_output_record();

}  // namespace files
