// How the containers (growable lists, hash dictionaries) report misuse.
//
// A container that is used before it is created, asked for a position out of
// range or for a missing key without a default writes its own line on standard
// output, in free format, and then ends the run as an internal program error
// (exit status 4) through error_stop. Nothing in the container changes before
// the stop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// A free-format line as written directly to standard output: one blank first;
// a text directly after a text is joined without a separator; every other item
// is preceded by one blank; a 4-byte integer is right-aligned in 11
// characters, an 8-byte integer in 20, a 4-byte real is written in the edit
// 1PG15.7E2 (15 characters).
class free_format_line {
public:
    free_format_line& text(std::string_view t);
    free_format_line& int4(std::int32_t value);
    free_format_line& int8(std::int64_t value);
    free_format_line& real4(float value);
    const std::string& line() const { return line_; }
    // Writes the line and a line end on standard output.
    void write() const;

private:
    void separate(bool is_text);
    std::string line_ = " ";
    bool empty_ = true;
    bool last_was_text_ = false;
};

// Ends the run as an internal program error with the container's stop text.
[[noreturn]] void container_stop(std::string_view caller, std::string_view stop_text);

}  // namespace base
