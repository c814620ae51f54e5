// Helpers shared by the labelled readers and writers (labelled_arrays.h):
// the stop of the run, 4-byte copies of dimension-wise arguments, and the
// walk over a memory vector from the caller's extents, starts, counts and
// subset mappings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headers/indexer.h"
#include "headers/labelled_arrays.h"

namespace headers::labelled {

// Stops the run (error kind `kind`); the exception ends it when the stop
// routine returns.
[[noreturn]] void stop(std::string_view caller, std::string_view message, int kind);

// A dimension-wise value as a 4-byte integer; a value outside 4-byte
// integers is a program error of the caller.
std::int32_t to_i4(std::string_view caller, std::int64_t v);

// What a walk over a memory vector is made of.
struct walk_request {
    std::string_view caller;
    int ndims = 0;              // dimensions of the array (without the string dimension)
    const dim15* extents = nullptr;
    const dim15* starts = nullptr;
    const dim15* counts = nullptr;
    const subset_maps* maps = nullptr;  // absent: no mapping
    std::optional<std::int32_t> string_length;  // extent of the leading string dimension
    std::int32_t string_count = 0;              // characters of each string moved
    std::int64_t vec_offset = 1;                // the array's first element in the vector
    std::int64_t vector_size = 0;               // elements (characters) in the vector
};

// The walk; a walk that leaves the vector, or a negative count, is refused
// (program error naming the caller).
indexer_ref make_walk(const walk_request& r);

}  // namespace headers::labelled
