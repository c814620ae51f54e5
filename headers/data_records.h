// The data records of Header Array headers: version-3 data blocks and the
// version-1 "1C", "2I", "2R", "RE" and "RL" records, written from and read
// into the memory array of a subheader's data container, in the order of its
// indexer.
//
// Writers append to a record_writer (the header being built); readers read
// from the unit's current position. Every count, length, position and
// dimension read from a file is checked before it is used; a record that
// does not fit is a damaged file (a user error naming the file and header).
//
// Conversions: on writing, memory i, r, d become file r, d (and i from i).
// On reading, a version-3 block of file type r, d or i goes into memory r, d
// or i, one of type c into c or s, and one of type v reads nothing; version-1
// "1C" goes into c or s, "2I" into i, "2R" into r or d, "RE" and "RL" into r,
// d or i; a version-1 type outside these five reads nothing. Reals read into
// integers are rounded, halves away from zero (an 8-byte real first narrowed
// to a 4-byte real), except sparse "RE"/"RL" data, which is truncated. Every
// other pair stops the run through print_appropriate_error ("Bad
// combination" on writing).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <span>
#include <string_view>

#include "headers/har_format.h"
#include "headers/header_objects.h"

namespace headers {

// ---- type names and the type-mismatch report -------------------------------

// The plain name of a type letter, blank-padded to 16 characters: c
// "Character", d "8byte Real", i "4byte Integer", l "Logical", q "8byte
// Integer", r "4byte Real", s "String". Any other letter stops the run
// ("Unknwon data type", a user error).
std::string char_to_data_str(char type_letter);

// Reports that data of file type in_type (a letter), or of version-1 type
// in_type_c2 ("1C", "2I", "2R", "RE", "RL"), cannot be read into an array of
// memory type out_type: writes "   Can not read <file type> into array of
// type <memory type>" and stops the run as a user error ("incompatible data
// types on file and demanded by user") in the name of caller.
[[noreturn]] void print_appropriate_error(std::string_view caller, char out_type, std::optional<char> in_type,
                                         std::optional<std::string_view> in_type_c2);

// ---- version 3 ---------------------------------------------------------------

// The data block of a subheader, by (file type, memory type); file type "v"
// writes nothing.
void write_subheader_data_v3(record_writer& w, const header_info& hinfo);

// Reads the data block at the unit's current position into the subheader's
// memory array.
void read_data_v3(int unitnr, header_info& hinfo);

// ---- version 1 -----------------------------------------------------------------

// A "1C" block: the container's strings (memory c, or s at length len_out).
void write_header_1c(record_writer& w, const data_container& dat, std::int32_t len_out);
// "2I" (integer) or "2R" (real) records of a matrix d1 x d2; max_rec_len
// becomes the longest payload written.
void write_header_2x(record_writer& w, const data_container& dat, bool integer, std::int32_t d1,
                     std::int32_t d2, std::int64_t& max_rec_len);
// "RE"/"RL" data of a real array of 7 dimensions, full or sparse.
void write_header_re_v1(record_writer& w, const data_container& dat, std::span<const std::int64_t> dims7,
                        bool issparse);

// Reads the version-1 data records at the unit's current position into the
// subheader's memory array.
void read_data_v1(int unitnr, header_info& hinfo, std::int64_t& max_rec_len);

// Reads one "1C" block of `count` strings of length clen at the current
// position; put(i, text) receives string i (0-based).
void read_header_1c(int unitnr, std::int32_t clen, std::int64_t count,
                    const std::function<void(std::int64_t, std::string_view)>& put, std::int64_t& max_rec_len);
// The same strings appended to out one after another, each record's at once.
void read_header_1c_appended(int unitnr, std::int32_t clen, std::int64_t count, std::string& out,
                             std::int64_t& max_rec_len);

// Passes over a version-3 data block at the current position, checking its
// counters; max_rec_len grows to its longest payload.
void skip_data_block_v3(int unitnr, std::int64_t& max_rec_len);

}  // namespace headers
