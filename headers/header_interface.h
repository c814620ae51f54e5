// Plain descriptions of the headers of an indexed Header Array file, for the
// classic readers: a subheader's dimensions, string length, type and long name
// (get_header_info), and one header's description gathered from its
// subheaders, with its set and element structure checked (har_meta_type).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/str.h"

namespace headers {

// What get_header_info gives. lname is the long name as stored (empty when
// the header has none); callers pad or cut it to their field.
struct header_info_values {
    std::string lname;
    std::vector<std::int32_t> dims;
    std::int32_t c_len = 0;
    char data_type = ' ';
    std::string dtype = "  ";
    std::int32_t version = 1;
};

// The subheader (default "DATA") of the unit's header; a missing header or
// subheader ends the run.
header_info_values get_header_info(int unitnr, const base::str& header,
                                   const std::optional<base::str>& subheader = std::nullopt);

// Moved but never copied: a copy's element names would still be those of
// the record it came from.
struct har_meta_type {
    har_meta_type() = default;
    har_meta_type(const har_meta_type&) = delete;
    har_meta_type& operator=(const har_meta_type&) = delete;
    har_meta_type(har_meta_type&&) = default;
    har_meta_type& operator=(har_meta_type&&) = default;

    std::int32_t headerversion = 1;
    base::str headername;
    base::str longname;
    base::str symname;
    char data_type = ' ';
    std::string dtype = "  ";
    std::string storage = "    ";
    std::vector<std::int64_t> dims;
    std::int32_t max_str_len_data = 0;
    std::optional<std::vector<base::str>> setnames;  // present with a set and element structure
    // The element names of the arguments, in order: seen in place in the
    // file's index, or in stel_kept where the index holds them in another
    // form. They stay valid while the index is not changed.
    std::vector<std::string_view> stel;
    std::deque<std::string> stel_kept;
    // Per argument, the names of its set as the index holds them, where stel
    // sees them in place from there (empty otherwise).
    std::vector<std::span<const base::str>> held_names;
    std::string argstatus;  // one letter per argument: k, u, e
    std::vector<std::int32_t> argpos;
    std::vector<std::int32_t> startinstel;
    std::int32_t maxsetlen = 0;
    std::int32_t maxellen = 0;
};

void compile_har_meta_data(int unitnr, const base::str& header, const std::optional<base::str>& subheader,
                           har_meta_type& meta);
void destroy_meta(har_meta_type& meta);

// The header is written in version 3 the next time it is written.
void convert_to_v3(int unitnr, const base::str& header);
// Reads into memory the data of every subheader of the header that has none.
void read_unread_data(int unitnr, const base::str& header);
// Registers a copy of the header object of inunit in outunit's index.
void copy_header_structure(const base::str& header, int inunit, int outunit);

}  // namespace headers
