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
// Conversions: on writing, memory i, r, d become file r, d (and i from i);
// on reading, file r and d go into memory r or d, file i into i, q, r or d,
// file c into c or s. Other pairs stop the run ("Bad combination" on writing,
// "   Can not read " on reading).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "headers/har_format.h"
#include "headers/header_objects.h"

namespace headers {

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

// Passes over a version-3 data block at the current position, checking its
// counters; max_rec_len grows to its longest payload.
void skip_data_block_v3(int unitnr, std::int64_t& max_rec_len);

}  // namespace headers
