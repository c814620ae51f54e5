// Pieces shared by the LU-file writer and readers: the write form, the
// single-value and header-name records of the "4b" form, the stops of a
// failed read and of a damaged file, and the check of MA48 factors read from
// an old file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lu::lu_file {

// The run's Environment-file write form ("ha" or "4b").
std::string run_write_form();
// The form of the file on unit, from its XXWT header (two characters).
std::string file_write_form(int unit, std::string& errmes);

// "4b" records: a 4-character header name; four blanks and one 4-byte value.
// A failed write ends the run (write error with status and unit).
void write_name_record(std::string_view routine, int unit, std::string_view name);
void write_value_record(std::string_view routine, int unit, const void* value);
// Reads a (4 characters, 4-byte value) record into value. A record of another
// length is a damaged file; end of file and read errors stop as read_failed.
void read_value_record(std::string_view routine, int unit, void* value, std::string& errmes);

// A failed read: end of file (kind 23500) or another read error (23700), then
// a user error should either stop return.
void read_failed(std::string_view routine, int unit, int status, std::string& errmes);

// Refuses the old LU file on unit: says what is wrong with it, naming the
// file, and stops with a user error (stop text "E-Damaged LU file" unless
// another is given).
void damaged(std::string_view routine, int unit, std::string_view what, std::string& errmes,
             std::string_view stop_text = "E-Damaged LU file");

// Checks the MA48 factors of an old LU file (N equations, lunz stored
// entries, KEEP of nk entries) before anything indexes with them: the row and
// column permutations are bijections on 1..N, the entry starts of the
// diagonal blocks and of the off-diagonal part run non-decreasing from 1 to at
// most lunz+1, the stored LHS rows lie in 1..N, and the block orders are
// positive and add up to N. Returns what is wrong, or empty.
std::string check_ma48_factors(int n, std::int64_t lunz, std::span<const std::int32_t> keep, std::int64_t nk,
                               std::span<const std::int32_t> irn);

}  // namespace lu::lu_file
