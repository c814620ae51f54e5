// A whole Header Array file of real vectors written in one call: what the
// small models' data generators write (one vector of 4-byte reals per header).
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace headers {

struct real_vector_header {
    std::string_view name;          // the header, at most 4 characters
    std::span<const float> values;  // written as one column of values
    std::string_view longname;
};

// Writes the file at path, replacing one there (its folder made when
// missing), with the headers in order; the header echo is switched off.
// Throws std::runtime_error naming the file when it cannot be created.
void write_real_vectors_file(const std::filesystem::path& path, std::span<const real_vector_header> headers_);

}  // namespace headers
