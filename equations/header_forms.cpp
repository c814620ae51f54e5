// What the description-header writers and readers have in common.
#include "equations/header_forms.h"

#include <algorithm>

#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/file_reports.h"
#include "files/unit_runtime.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/har_files.h"
#include "headers/har_format.h"
#include "headers/header_interface.h"
#include "headers/header_objects.h"
#include "headers/read_header_methods.h"
#include "headers/xxnb_xxwt.h"

namespace equations::header_forms {

// Only the first two characters of writetype decide the form, so any text that begins with "4b" or
// "ha" is accepted. Shorter text is padded to 2 and, like every other value, ends the run with
// what followed by the trimmed writetype. There is no return after stop because stop throws.
form choose(std::string_view routine, std::string_view writetype, std::string_view what) {
    const std::string two = base::pad_to(writetype.substr(0, std::min<std::size_t>(2, writetype.size())), 2);
    if (two == "4b") return form::four_b;
    if (two == "ha") return form::ha;
    std::string errmes;
    stop(routine, std::string(what) + std::string(base::trim_right(writetype)), base::prog_err_id, errmes);
}

std::int32_t mmrli() {
    int v = 0;
    std::string errmes;
    base::zvbnf1("mmrli", v, errmes);
    return v;
}

std::int32_t mmrlch() {
    int v = 0;
    std::string errmes;
    base::zvbnf1("mmrlch", v, errmes);
    return v;
}

// In the "4b" form a header is announced by a record holding just its name, so the name is filled
// with blanks to 4 characters. A failed write is reported here rather than through stop, because
// the io status and the unit go into the report.
void write_name_record(std::string_view routine, int unit, std::string_view name, std::string& errmes) {
    const std::string four = base::pad_to(name, 4);
    const int status = headers::put_counted_record(unit, files::as_bytes(four));
    if (status != files::io_ok) {
        base::error_stop(routine, errmes, base::write_err_id, status, unit);
        // The throw guarantees that nothing more is written to the unit after a failed record.
        throw base::RunEnd{1, errmes};
    }
}

// The text goes into errmes before it is reported, so the RunEnd carries it too. The run ends with
// code 4 for a program error and 1 for every other kind. Callers rely on this function not
// returning and put no code path after it.
void stop(std::string_view routine, std::string_view text, int kind, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, kind);
    throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, errmes};
}

void allocation_failed(std::string_view routine, std::int64_t bytes) {
    const std::string what = "a work array of " + std::string(routine);
    base::memory_ran_out(routine, what, bytes);
}

void bad_file(std::string_view routine, int unit, std::string_view text, std::string& errmes) {
    // The file report gets its own string, so errmes is set only by stop, from text.
    std::string ignored;
    files::zviefn(0, unit, " (Problem with the headers of the file", ignored);
    stop(routine, text, base::user_err_id, errmes);
}

// Lays the texts end to end in slots of len characters: "AB" and "CDEFG" with len 4 give "AB
// CDEF". Short texts keep trailing blanks and long ones are cut. With n of 0 the result is still
// one blank slot. The caller must supply at least n texts, since that is not checked here.
std::string pack(std::span<const std::string> texts, std::int32_t n, std::int32_t len) {
    std::string out(static_cast<std::size_t>(std::max(n, 1)) * static_cast<std::size_t>(len), ' ');
    for (std::int32_t k = 0; k < n; ++k) {
        const std::string& t = texts[static_cast<std::size_t>(k)];
        // Both lengths passed to replace are equal, so the string never grows or shrinks and later
        // slots stay at k*len.
        out.replace(static_cast<std::size_t>(k) * static_cast<std::size_t>(len),
                    std::min<std::size_t>(t.size(), static_cast<std::size_t>(len)), t, 0,
                    std::min<std::size_t>(t.size(), static_cast<std::size_t>(len)));
    }
    return out;
}

std::string pack_letters(std::span<const char> letters, std::int32_t n) {
    std::string out(static_cast<std::size_t>(std::max(n, 1)), ' ');
    for (std::int32_t k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = letters[static_cast<std::size_t>(k)];
    return out;
}

// The span points into the characters of chars, so chars must outlive the result and must not be
// resized while it is in use.
headers::fixed_strings strings_of(std::string& chars, std::int32_t len) {
    return headers::fixed_strings{std::span<char>(chars.data(), chars.size()), len};
}

// Pads the number to three digits, so 7 gives "E007" and 42 gives "E042". Numbers from 0 to 999
// fill exactly the 4 characters of a header name.
std::string element_header(std::int32_t n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return "E" + digits;
}

std::string long_name(std::string_view text) { return base::pad_to(text, 70); }

// A count of zero or less passes whatever the array size. A short array counts as a program error,
// unlike the problems with the file itself, which go through bad_file as user errors.
void need_entries(std::string_view routine, std::size_t have, std::int64_t n, std::string_view array,
                  std::string& errmes) {
    if (n > 0 && static_cast<std::int64_t>(have) < n) {
        base::zv_to_out_n("t", 0, " Array ", array, " has ", std::to_string(have), " entries but ",
                          std::to_string(n), " are needed.");
        stop(routine, "E-Array too small for its count", base::prog_err_id, errmes);
    }
}

// ---- exact-size readers -----------------------------------------------------------

namespace {

void require(std::string_view routine, int unit, std::string_view header, std::string& errmes) {
    if (!headers::file_has_header(unit, header)) {
        base::zv_to_out_n("t", 0, "\\\\n There is no header '", base::trim_right(header), "' on the file.");
        bad_file(routine, unit, "E-HEADER NOT FOUND", errmes);
    }
}

void wrong_count(std::string_view routine, int unit, std::string_view header, std::int64_t found,
                 std::int64_t expected, std::string& errmes) {
    base::zv_to_out_n("t", 0, " Header '", base::trim_right(header), "' holds ", std::to_string(found),
                      " values where ", std::to_string(expected), " are expected.");
    bad_file(routine, unit, "E-Header size differs from the expected one", errmes);
}

// Multiplies the dimensions in 64 bits: 3 by 4 gives 12. A header without dimensions counts as one
// value, and a dimension of zero or less makes the total 0.
std::int64_t values_in(const headers::header_info_values& info) {
    std::int64_t n = 1;
    for (std::int32_t d : info.dims) n *= std::max<std::int64_t>(d, 0);
    return n;
}

// Strings of the character header: count and length on file.
void read_chars(std::string_view routine, int unit, std::string_view header, std::int32_t count, std::int32_t len,
                std::string& chars, std::string_view length_message, std::string& errmes) {
    require(routine, unit, header, errmes);
    const headers::header_info_values info = headers::get_header_info(unit, base::str(base::trim_right(header)));
    const std::int64_t n = values_in(info);
    // The string length matters only when there are strings, so an empty header passes whatever
    // its length. A wrong length is reported before a wrong count.
    if (info.c_len != len && n > 0) bad_file(routine, unit, length_message, errmes);
    if (n != count) wrong_count(routine, unit, header, n, count, errmes);
    // Even a count of 0 gets one slot, so the reader is handed a buffer that is not empty.
    chars.assign(static_cast<std::size_t>(std::max(count, 1)) * static_cast<std::size_t>(len), ' ');
    std::string lname;
    std::int32_t nread = 0;
    std::int32_t chl = 0;
    headers::getcvn(unit, header, strings_of(chars, len), std::max(count, 1), 1, nread, chl, lname, errmes);
}

}  // namespace

std::int32_t values_of(std::string_view routine, int unit, std::string_view header, std::string& errmes) {
    require(routine, unit, header, errmes);
    std::int32_t n = 0;
    headers::hahmd1(unit, header, n, errmes);
    return n;
}

void read_ints_exact(std::string_view routine, int unit, std::string_view header, std::int32_t count,
                     std::span<std::int32_t> out, std::string& errmes) {
    require(routine, unit, header, errmes);
    const headers::header_info_values info = headers::get_header_info(unit, base::str(base::trim_right(header)));
    const std::int64_t n = values_in(info);
    // The file is compared with count before the caller's array is, so dimensions 2 by 3 with a
    // count of 5 stop as a file problem (6 found, 5 expected). A negative count stops here too,
    // since the number found is never below 0.
    if (n != count) wrong_count(routine, unit, header, n, count, errmes);
    need_entries(routine, out.size(), count, header, errmes);
    if (count == 0) return;
    std::string lname;
    headers::getimc(unit, header, out.first(static_cast<std::size_t>(count)), count, 1, count, 1, lname, errmes);
}

void read_strings_exact(std::string_view routine, int unit, std::string_view header, std::int32_t count,
                        std::int32_t len, std::span<std::string> out, std::string_view length_message,
                        std::string& errmes) {
    // The array is checked before the file is touched, as the loop below writes count elements
    // without further tests.
    need_entries(routine, out.size(), count, header, errmes);
    std::string chars;
    read_chars(routine, unit, header, count, len, chars, length_message, errmes);
    for (std::int32_t k = 0; k < count; ++k) {
        // String k starts at k*len, so with len 12 string 2 starts at 24. The trailing blanks are
        // kept, and each result has exactly len characters.
        out[static_cast<std::size_t>(k)] =
            chars.substr(static_cast<std::size_t>(k) * static_cast<std::size_t>(len), static_cast<std::size_t>(len));
    }
}

void read_letters_exact(std::string_view routine, int unit, std::string_view header, std::int32_t count,
                        std::span<char> out, std::string_view length_message, std::string& errmes) {
    need_entries(routine, out.size(), count, header, errmes);
    std::string chars;
    // Letters are read as strings of length 1, so character k of the buffer is letter k.
    read_chars(routine, unit, header, count, 1, chars, length_message, errmes);
    for (std::int32_t k = 0; k < count; ++k) out[static_cast<std::size_t>(k)] = chars[static_cast<std::size_t>(k)];
}

// ---- Header Array headers inside "4b" files -----------------------------------------

bool index_embedded_header(std::string_view routine, int unit, std::string_view header, std::string& errmes) {
    // A header already in the index needs no search, so repeated calls for the same header return
    // here.
    if (headers::unit_has_har_file_index(unit) && headers::file_has_header(unit, header)) return true;
    std::string temp(4, ' ');
    bool found = false;
    headers::psfils(unit, base::pad_to(header, 4), temp, found, errmes);
    // A header that is not found does not end the run; the caller decides what its absence means.
    if (!found) return false;
    files::unit_inquiry info;
    files::inquire_unit(unit, info);
    // The step back below goes to a byte position, which needs stream access.
    if (info.access != files::access_kind::stream) {
        stop(routine, "E-Header Array header in a 4b file needs stream access", base::prog_err_id, errmes);
    }
    // Back to the start of the name record (its length, 4 characters, its length).
    headers::unit_seek(unit, headers::unit_position(unit) - 12);
    if (!headers::unit_has_har_file_index(unit)) headers::ensure_har_file_index(unit);
    headers::header_index_ref h;
    headers::header_index_init(h);
    bool at_end = false;
    headers::parse_next_header(unit, h, at_end);
    // The entry is added only after parsing has filled it in, and into an index that the step
    // above made sure exists.
    headers::add_header_to_har_file(unit, h);
    return true;
}

// Takes the caller's form when it is known and otherwise asks zvflwt about the unit. The result is
// brought to two characters for direct comparison with "4b" or "ha", but unlike choose this does
// not reject other values.
std::string read_form(int unit, bool knowreadtype, std::string_view readtype, std::string& errmes) {
    std::string t;
    if (knowreadtype) {
        t = std::string(readtype);
    } else {
        t = "  ";
        headers::zvflwt("rd", unit, t, errmes);
    }
    return base::pad_to(t.substr(0, std::min<std::size_t>(2, t.size())), 2);
}

}  // namespace equations::header_forms
