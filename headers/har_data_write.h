// Writing headers to file (module har_data_write): a header object of the
// file's index, built by the routines of create_header_methods.h, becomes the
// records of a version-1 or version-3 header at the end of its file.
//
// The whole header is built in memory and reaches the file in one write, so
// a stop while it is built (a bad combination of types, an array too large)
// leaves the file as it was: no half header is ever kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "headers/har_format.h"
#include "headers/header_objects.h"

namespace headers {

// Writes the header registered under `header` at the end of the unit's file;
// forced_hversion, when given, overrides the header's version.
void write_header_to_file(int unitnr, std::string_view header, std::optional<std::int32_t> forced_hversion = std::nullopt);

// Records in hdata where its data starts (pos, 1-based) and its shape on file.
void set_hinfo_data_onfile(std::int64_t pos, header_info& hdata);

}  // namespace headers
