// Small helpers shared by the results writers: stops with a message, blank
// padded texts and a unit taken for the life of a scope.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/reporters.h"

namespace results {

using base::failed;

// Puts text into errmes and stops the run through the termination routine.
void stop(std::string_view routine, std::string& errmes, std::string_view text, int kind,
          std::optional<int> status = std::nullopt, std::optional<int> unit = std::nullopt);

// text blank-filled, or cut, to n characters.
std::string padded(std::string_view text, std::size_t n);

// One record of four blanks followed by the bytes given; a failed write stops
// the run (kind 23600) with the status and the unit.
void put_filled_record(std::string_view routine, int unit, std::span<const std::byte> bytes, std::string& errmes);
template <class T>
void put_filled_value(std::string_view routine, int unit, const T& value, std::string& errmes) {
    put_filled_record(routine, unit, std::as_bytes(std::span<const T>(&value, 1)), errmes);
}

// One array of the "4b" record form as counted records, each led by four
// blanks: 4-byte integers or reals (at most mmrlr values a record), or
// one-character strings (at most mmrlch characters a record).
void put_counted_ints(int unit, std::span<const std::int32_t> values, std::string& errmes);
void put_counted_reals(int unit, std::span<const float> values, std::string& errmes);
void put_counted_chars(int unit, std::string_view chars, std::string& errmes);

// A unit taken with a description ("CNDWKU", "BASSLU"), closed with "keep" if
// still open and freed however the scope ends.
class scoped_unit {
public:
    scoped_unit(std::string_view description, std::string& errmes);
    ~scoped_unit();
    scoped_unit(const scoped_unit&) = delete;
    scoped_unit& operator=(const scoped_unit&) = delete;
    int unit() const { return unit_; }
    void opened() { open_ = true; }
    // Closes the file with status "keep".
    void close(std::string& errmes);

private:
    int unit_ = 0;
    bool open_ = false;
};

}  // namespace results
