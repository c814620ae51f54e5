// Parsing headers and reading header data (module read_header_methods).
//
// create_har_file_index walks a Header Array file opened for stream access,
// one header at a time: it reads each header's name and info record, builds
// its header object and subheaders, reads the small subheaders into memory,
// remembers where the data begins and passes over the data records by their
// lengths. read_header_data reads a subheader's data later, into the array a
// reader has registered. transfer_header copies a header byte for byte to the
// end of another file and indexes the copy.
#pragma once

#include <optional>
#include <string_view>

#include "headers/header_objects.h"

namespace headers {

void create_har_file_index(int unitnr);

// Reads one header from the current position into hindex (an existing, empty
// object) and leaves the file at the next header-name record; at_end is true
// when there is none.
void parse_next_header(int unitnr, const header_index_ref& hindex, bool& at_end);

// The subheaders of a version-3 header, through its end record.
void parse_header_v3(int unitnr, header_index& hindex);

void read_header_data(int unitnr, std::string_view header, std::optional<std::string_view> subheader = std::nullopt);

void transfer_header(std::string_view header, int inunit, int outunit);

// Forgets which missing friend subheaders the run has been warned of (a
// warning is given once a run for each file, header and key, however often
// the file is indexed).
void reset_read_header_methods();

}  // namespace headers
