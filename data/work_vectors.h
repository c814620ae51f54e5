// Work vectors of the data routines: a vector of n entries (at least one),
// or the stop for memory that ran out, naming the routine's work array and
// its bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/reporters.h"
#include "data/set_elements_detail.h"

namespace data::detail {

template <class T>
std::vector<T> working_array(std::int64_t n, std::string_view routine) {
    std::vector<T> v;
    const std::int64_t count = std::max<std::int64_t>(n, 1);
    try {
        v.assign(static_cast<std::size_t>(count), T{});
    } catch (const std::bad_alloc&) {
        memory_stop(routine, "a work array of " + std::string(base::trim_right(routine)), base::bytes_of<T>(count));
    } catch (const std::length_error&) {
        memory_stop(routine, "a work array of " + std::string(base::trim_right(routine)), base::bytes_of<T>(count));
    }
    return v;
}

}  // namespace data::detail
