// Record-level file input and output on numbered units. Every file of a run is
// connected to a unit number through this table; the unit table and openers of
// the program stand on it. Four kinds of file are supported:
//   formatted sequential    text lines; input accepts LF and CRLF line ends,
//                           output writes LF
//   unformatted sequential  each record is a 4-byte little-endian length, the
//                           payload, and the same length again
//   direct access           fixed-length records addressed by number (from 1)
//   stream                  bytes addressed by offset (from 0)
//
// Every operation returns a status like an I/O status: io_ok, io_end at end of
// file, or one of the positive error codes below. Nothing here throws or stops
// the run; the caller decides. After a failure, last_io_message() explains it.
//
// Single-threaded, like the rest of the file layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// ---- Status codes -------------------------------------------------------

inline constexpr int io_ok = 0;
inline constexpr int io_end = -1;  // end of file met while reading

enum io_error : int {
    io_bad_unit = 1,         // unit number below 0
    io_not_connected,        // no file is connected to the unit
    io_unit_connected,       // the unit already has a file
    io_file_connected,       // the file is already connected to another unit
    io_bad_specifier,        // open arguments that do not fit together
    io_file_not_found,       // status old, and no such file
    io_file_exists,          // status new, and the file exists
    io_is_directory,         // the name is that of a directory
    io_permission_denied,    // the system refused access
    io_system_error,         // any other refusal by the system
    io_wrong_access,         // operation not allowed for the file's access or form
    io_action_denied,        // reading a write-only file or writing a read-only one
    io_record_too_long,      // record longer than the record length, or than 2^31-1 bytes
    io_corrupt_record,       // record markers that do not fit the file
    io_bad_record_number,    // direct-access record number below 1 or too large
    io_bad_position,         // stream offset below 0
    io_delete_refused,       // close with delete, but the name now names another file
    io_not_regular_file,     // a named pipe or socket, or a device to be read: not
                             // opened, since opening or reading it could wait for ever
};

// Fixed text describing a status code.
std::string io_status_text(int status);

// The system's reason for a refused operation, as the user reads it: the
// text of the error number, and for too many open files which limit was
// reached, since only that tells the user what to change.
std::string system_reason(int system_errno);

// Explanation of the last failed operation (status text, file name and the
// system's reason where there is one); empty when none has failed since the
// last reset.
const std::string& last_io_message();

// ---- Opening and closing -------------------------------------------------

enum class access_kind { sequential, direct, stream };
enum class form_kind { formatted, unformatted };
enum class open_status {
    old_file,  // must exist
    new_file,  // must not exist; created exclusively
    replace,   // created, or emptied when it exists
    scratch,   // an unnamed file, created exclusively and gone when closed
    unknown,   // opened when it exists, created otherwise
};
enum class open_action { read, write, readwrite };
enum class close_status { keep, remove };

struct open_request {
    std::string name;  // file name, trailing blanks ignored; unused for scratch
    open_status status = open_status::unknown;
    access_kind access = access_kind::sequential;
    form_kind form = form_kind::formatted;
    open_action action = open_action::readwrite;
    // Direct access: the record length in bytes (required, > 0).
    // Formatted sequential: the longest line allowed, 0 for no limit.
    // Otherwise must be 0.
    std::int64_t recl = 0;
    // Scratch files: the directory to create them in; empty means the
    // directory named by TEMP, or /tmp when TEMP is not set.
    std::string scratch_dir{};
    // The name is opened only when it names the file itself: a symbolic link
    // in its place is refused (io_not_regular_file), never followed.
    bool no_follow = false;
    // With action write: the name may lead to a device or a named pipe, which
    // is then written through as a stream (a named pipe opened write-only,
    // waiting for its reader), shared with any other unit that writes it,
    // never rewound, cut or deleted. A name that stands for one of the
    // program's own descriptors (own_descriptor_named) is written through
    // that descriptor itself, at its own position, whatever it is open on.
    bool write_through = false;
};

// The program's own descriptor that `name` stands for, or -1: the name is,
// or leads through symbolic links to, an entry of the program's table of
// descriptors (/proc/self/fd/1, /dev/stdout, a link to either), whatever
// that descriptor is open on.
int own_descriptor_named(std::string_view name);

// Connects the file to `unit` (0 or more), positioned at its start. A file can
// be connected to one unit only, and a unit to one file. Stream access is
// unformatted only. Files are opened close-on-exec. A name that is a directory
// gives io_is_directory; a named pipe or socket, or a device to be read, gives
// io_not_regular_file without waiting (a named pipe written through is
// opened: see write_through). A device is opened only write-only, and a close
// with delete never removes it.
int open_unit(int unit, const open_request& request);

// Disconnects the unit, writing out everything written. With
// close_status::remove the file is deleted (scratch files always are). When
// the buffered data cannot be written, the unit stays connected and the error
// is returned, so that nothing is lost silently.
int close_unit(int unit, close_status status = close_status::keep);

// Hands everything written on the unit to the system, so that the file holds
// it even if the process is killed.
int flush_unit(int unit);

// Whether a close of the unit that failed may succeed when it is tried again:
// a file is still connected to the unit, and its stream holds no failure. A
// write that the system refused (a full disk, a file-size limit) stays with
// the stream, so a close that keeps such a file fails however often it is
// tried; a close that let the file go cannot be tried again at all.
bool close_can_be_retried(int unit);

// Closes every unit (keeping the files; scratch files are deleted) and
// forgets the last message: the state of a fresh process.
void reset_units();

// ---- Inquiry ---------------------------------------------------------------

struct unit_inquiry {
    bool exists = false;       // the unit number is valid (0 or more)
    bool opened = false;       // a file is connected
    bool named = false;        // the file has a name (not scratch)
    std::string name;          // the name as given when it was opened
    std::string full_name;     // the absolute name
    access_kind access = access_kind::sequential;
    form_kind form = form_kind::formatted;
    open_action action = open_action::readwrite;
    std::int64_t recl = 0;
    std::int64_t size = -1;    // bytes, everything written included; -1 unknown
    std::int64_t position = 0; // byte offset of the next transfer
    bool written_through = false;  // a device or named pipe written through (open_request::write_through)
};

struct file_inquiry {
    bool exists = false;       // a file (not a directory) of that name exists
    bool opened = false;       // it is connected to a unit
    int unit = -1;             // that unit, or -1
    std::string full_name;     // the absolute name
    access_kind access = access_kind::sequential;  // of the connection, when opened
    form_kind form = form_kind::formatted;
    std::int64_t recl = 0;
    std::int64_t size = -1;    // bytes; -1 when it does not exist
};

int inquire_unit(int unit, unit_inquiry& info);
// The full name of a file, made plain. A ".." is taken as the system takes
// it, after any link in the folders before it: the name's folder is then
// resolved, so that the full name never names another file than the name.
std::string full_file_name(const std::string& name);
// The device and inode of the file connected to the unit, as it was opened:
// what tells it apart from a file put under its name since.
struct file_identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const file_identity&) const = default;
};
int unit_identity(int unit, file_identity& identity);
// The system's descriptor of the file connected to the unit, for calls that
// look at the file itself (its birth time, its attributes, a hold on it);
// it stays the unit's: closed with the unit, never by the caller.
int unit_descriptor(int unit, int& fd);
// The size in bytes of the file connected to the unit, everything written
// included: what inquire_unit gives, without the rest of the inquiry.
int unit_size(int unit, std::int64_t& bytes);
// By name: a file connected under another spelling of its name (a link, a
// relative name) is recognised as the same file.
int inquire_file(std::string_view name, file_inquiry& info);

// ---- Positioning (sequential files) ------------------------------------

// Back to the start of the file. Allowed for every access kind.
int rewind_unit(int unit);
// Back over one record (line). At the start of the file it does nothing;
// right after an end of file was met it moves back before the end of file
// only, so the next write appends. Sequential files only.
int backspace_unit(int unit);
// Ends the file at byte `offset` (from 0, at most its size) and positions it
// there: what followed is gone and the next write goes at that place. For a
// formatted file the offset should be a line start (a position inquired
// between lines). Sequential files only.
int end_file_at(int unit, std::int64_t offset);

// ---- Formatted sequential ----------------------------------------------

// Reads the next line without its line end ("\n" or "\r\n"). A last line
// without a line end is read as a line; after it comes io_end.
int read_line(int unit, std::string& line);
// Writes `line` followed by "\n". Writing ends the file after the new line.
int write_line(int unit, std::string_view line);

// ---- Unformatted sequential --------------------------------------------

int read_record(int unit, std::vector<std::byte>& payload);
int skip_record(int unit);
// Writing ends the file after the new record.
int write_record(int unit, std::span<const std::byte> payload);

// ---- Direct access --------------------------------------------------------

// Reads record `rec` (from 1) into `record` (recl bytes). A record beyond the
// end of the file gives io_end.
int read_direct(int unit, std::int64_t rec, std::vector<std::byte>& record);
// Reads the records from `rec` (from 1) on into `out`, as many whole records
// as it holds and the file has, in one transfer where the system allows:
// `records` tells how many. Fewer than asked (none, at the end of the file) is
// not a failure: a read of the next record by read_direct tells what stands
// there.
int read_direct_records(int unit, std::int64_t rec, std::span<std::byte> out, std::int64_t& records);
// Writes record `rec`; a shorter payload is padded (blanks for formatted
// files, zero bytes for unformatted), a longer one is refused.
int write_direct(int unit, std::int64_t rec, std::span<const std::byte> payload);
// Writes the whole records in `records` (a multiple of the record length, at
// least one) from `rec` (from 1) on, in one transfer: what as many
// write_direct calls of full records would leave.
int write_direct_records(int unit, std::int64_t rec, std::span<const std::byte> records);
// The same for formatted files, with text.
int read_direct_text(int unit, std::int64_t rec, std::string& record);
int write_direct_text(int unit, std::int64_t rec, std::string_view text);

// ---- Stream ------------------------------------------------------------------

// Moves to byte `offset` (from 0); beyond the end is allowed for writing.
int seek_stream(int unit, std::int64_t offset);
// Offset of the next transfer.
int stream_position(int unit, std::int64_t& offset);
// Reads exactly out.size() bytes from the current position; fewer bytes left
// in the file gives io_end, with the position at the end of the file.
int read_stream(int unit, std::span<std::byte> out);
// Writes at the current position, overwriting and extending as needed.
int write_stream(int unit, std::span<const std::byte> data);

// Bytes of a text, for byte-level calls.
inline std::span<const std::byte> as_bytes(std::string_view text) {
    return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

}  // namespace files
