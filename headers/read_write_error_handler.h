// Checks of the records of Header Array files, and the error context that
// their reports name: the file and the header being read or written.
//
// The header code names the file and the header (set_error_info) before it
// reads or writes the records of a header; every record read is then checked
// at once (check_read), every record write too (check_write). A failed check
// writes two lines naming the file, the header, the routine and the call site,
// and ends the run. A file that fails a read check is damaged or is not a
// Header Array file: that is the user's file, so it ends the run as a user
// error (exit status 1), never as a crash or a silent wrong value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace headers {

// Remembers the name of the file open on unitnr and the header's name
// (trailing blanks removed) for the reports below.
void set_error_info(int unitnr, std::string_view header);

// The remembered file and header names.
const std::string& error_info_filename();
const std::string& error_info_headname();

// After a record read: ios the read status (> 0 error, < 0 end of file);
// rec_len and rec_len1 the leading and trailing lengths; blanks the field that
// must be blank (empty for no test).
void check_read(std::string_view caller, int line, int ios, std::int32_t rec_len,
                std::int32_t rec_len1, std::string_view blanks);

// After a record write: a status above 0 reports the file, the header and
// the system's reason, and ends the run as a user error.
void check_write(std::string_view caller, int line, int ios);

// Writes the two report lines and ends the run as a user error with errmes:
// the file named by set_error_info is damaged (a bad count, length, position
// or dimension found in one of its records).
[[noreturn]] void report_damaged_file(std::string_view caller, int line, std::string_view errmes);

// Forgets the error context (for tests).
void reset_error_info();

}  // namespace headers
