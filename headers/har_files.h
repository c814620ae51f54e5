// The file index of Header Array files (module har_files): for every open
// Header Array file, known by its unit number, an insertion-ordered
// dictionary from header name (case of A to Z ignored) to its header object.
// The index of a file is built when the file is opened (create_har_file_index)
// and removed when it is closed (remove_har_file_index).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/str.h"
#include "headers/header_objects.h"

namespace headers {

// The unit gets a new, empty file index (any older one is dropped).
void ensure_har_file_index(int unitnr);

// Stores hindex in the unit's file index under its header_name.
void add_header_to_har_file(int unitnr, const header_index_ref& hindex);

// The unit's header of that name (trailing blanks ignored). With
// should_generate a missing header is created and registered (a name longer
// than 4 characters gets a generated 4-character name on file); without, its
// absence ends the run as a user error.
void get_header_index(int unitnr, std::string_view header, header_index_ref& hindex, bool should_generate);

// The subheader (default "DATA") of the unit's header.
void get_subheader_info(int unitnr, const base::str& header, header_info_ref& hinfo,
                        const std::optional<base::str>& subheader = std::nullopt);

// Whether the unit's file index holds the header (and, when given, that
// subheader of it); headerpos gets the header's (or subheader's) position,
// or 0.
bool file_has_header(int unitnr, std::string_view header, std::optional<std::string_view> subheader = std::nullopt,
                     std::int64_t* headerpos = nullptr);

// The header names of the unit's file index, in order.
void get_headers_on_file(int unitnr, std::vector<base::str>& headers);

// Drops the unit's file index, if it has one.
void remove_har_file_index(int unitnr);

// Stores hindex in the unit's file index under key (a header already there
// under that key keeps its place in the order and is replaced).
void set_header_under_key(int unitnr, const base::str& key, const header_index_ref& hindex);

// Whether the unit has a file index.
bool unit_has_har_file_index(int unitnr);

// The generated 4-character name on file of the n-th (0-based) long name.
std::string generated_header_name(std::int64_t n);

// Forgets every file index (for tests), and the kept one.
void reset_har_files();

// Keeps the index of the file open on unitnr, as it is now, for the next
// openings of the same file while it stays as it is now (its size and time
// of last change): such an opening (create_har_file_index, on any unit)
// takes the kept index instead of reading every header of the file again.
// For a file that the run reads back several times without writing it in
// between. One file's index is kept at a time (a new call replaces it). The
// values read into the index are dropped whenever a unit holding it is
// closed, as a file's own index would be, so that keeping it holds no more
// than its headers.
void keep_har_file_index(int unitnr);

// Gives unitnr, just opened at the start of its file, the kept index when it
// is that of this file, unchanged since it was kept; false otherwise.
bool take_kept_har_file_index(int unitnr);

}  // namespace headers
