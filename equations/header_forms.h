// What the description-header writers and readers share: the choice of form
// ("ha" or "4b"), the "4b" name record, fixed-length string buffers for the
// Header Array routines, stops, and the readers that insist on the size a
// header must have. Used only inside the equations library.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/reporters.h"
#include "headers/classic_access.h"
#include "memory/work_array.h"

namespace equations::header_forms {

enum class form { ha, four_b };

// The form named by the first two characters of writetype; any other value
// ends the run with "<what>" followed by the value ("E-Unexpected WriteType:").
form choose(std::string_view routine, std::string_view writetype, std::string_view what);

// The record-length limits of "4b" counted arrays ("mmrli", "mmrlch").
std::int32_t mmrli();
std::int32_t mmrlch();

// Writes the 4-character header-name record of a "4b" header; a failed write
// ends the run with the caller's errmes, kind 23600, the status and the unit.
void write_name_record(std::string_view routine, int unit, std::string_view name, std::string& errmes);

// Ends the run: errmes becomes text, error_stop(routine, errmes, kind).
[[noreturn]] void stop(std::string_view routine, std::string_view text, int kind, std::string& errmes);
// A file whose headers do not hold what they must: one line naming the file on
// unit, then a user error.
[[noreturn]] void bad_file(std::string_view routine, int unit, std::string_view text, std::string& errmes);

// The first n entries of texts, each cut or blank-padded to len characters, one
// after another, in room for at least one string (so that a header of no
// strings still has an array).
std::string pack(std::span<const std::string> texts, std::int32_t n, std::int32_t len);
std::string pack_letters(std::span<const char> letters, std::int32_t n);
headers::fixed_strings strings_of(std::string& chars, std::int32_t len);

// The "4b" element header of set number n (1 to 999): "E" and n in three
// digits with leading zeros.
std::string element_header(std::int32_t n);

// A local work array of max(n, 1) entries; memory that is not there ends the
// run with the memory stop, naming the routine's work array and its bytes,
// never an abort.
[[noreturn]] void allocation_failed(std::string_view routine, std::int64_t bytes);
template <class T>
std::vector<T> local_array(std::string_view routine, std::int64_t n, const T& initial) {
    const std::int64_t count = n < 1 ? 1 : n;
    if (!memory::may_allocate(count, sizeof(T))) allocation_failed(routine, base::bytes_of<T>(count));
    try {
        return std::vector<T>(static_cast<std::size_t>(count), initial);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    allocation_failed(routine, base::bytes_of<T>(count));
}

// A long name of 70 characters: the text cut or padded.
std::string long_name(std::string_view text);

// A span has at least n entries, else the program ends with an internal error
// naming the array (the arrays come from the program, not from a file).
void need_entries(std::string_view routine, std::size_t have, std::int64_t n, std::string_view array,
                  std::string& errmes);

// ---- Header Array readers with exact sizes ----------------------------------------
// The number of values of header on the Header Array file; a file without
// the header is refused.
std::int32_t values_of(std::string_view routine, int unit, std::string_view header, std::string& errmes);
// Reads exactly count integers of the one-column header into out(1..count);
// a header of another size is refused as a damaged file.
void read_ints_exact(std::string_view routine, int unit, std::string_view header, std::int32_t count,
                     std::span<std::int32_t> out, std::string& errmes);
// Reads exactly count strings of len characters into out(1..count); another
// count or length is refused with `length_message` (a damaged file).
void read_strings_exact(std::string_view routine, int unit, std::string_view header, std::int32_t count,
                        std::int32_t len, std::span<std::string> out, std::string_view length_message,
                        std::string& errmes);
void read_letters_exact(std::string_view routine, int unit, std::string_view header, std::int32_t count,
                        std::span<char> out, std::string_view length_message, std::string& errmes);

// A Header Array header inside a "4b" file (STEL, ELAD, VPQT): finds its name
// record and enters the header in the unit's file index, so that the Header
// Array readers reach it. False when the file has no such record. The file
// must be open for stream access.
bool index_embedded_header(std::string_view routine, int unit, std::string_view header, std::string& errmes);

// The form of a file to read: readtype when knowreadtype, else the file's own
// (XXWT); the first two characters, blank-padded.
std::string read_form(int unit, bool knowreadtype, std::string_view readtype, std::string& errmes);

}  // namespace equations::header_forms
