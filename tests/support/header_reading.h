// Reading whole headers of a Header Array file open on a unit, for tests and
// the reference calculation: the file opened for reading with its index, a
// header's type and dimensions, and its element names, reals or integers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// Opens the Header Array file at path for reading on unit and indexes its
// headers; false when it cannot be opened.
bool open_header_file(int unit, const std::filesystem::path& path);
// Drops the index and closes the unit.
void close_header_file(int unit);

struct header_shape {
    char type = ' ';
    std::vector<std::int64_t> dims;
    std::int64_t total = 0;
    std::int32_t length = 0;  // of each string of a character header
};
// Throws std::runtime_error when the header cannot be read.
header_shape shape_of(int unit, const std::string& header);
// The strings of a character header, trailing blanks dropped.
std::vector<std::string> names_of(int unit, const std::string& header);
// A real header of any number of dimensions, through the labelled reader.
std::vector<float> reals_of(int unit, const std::string& header);
// An integer header as rows (its first dimension) by the rest.
std::vector<std::int32_t> ints_of(int unit, const std::string& header);

}  // namespace test_support
