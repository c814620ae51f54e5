// Work vectors of the data routines: a vector of n entries (at least one),
// or the allocation error stop (kind alloc_err_id, I/O status 5014) under the
// routine's name.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "data/set_elements_detail.h"

namespace data::detail {

template <class T>
std::vector<T> working_array(std::int64_t n, std::string_view routine, std::string& errmes) {
    std::vector<T> v;
    try {
        v.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), T{});
    } catch (const std::bad_alloc&) {
        allocation_stop(routine, base::alloc_err_id, 5014, errmes);
    } catch (const std::length_error&) {
        allocation_stop(routine, base::alloc_err_id, 5014, errmes);
    }
    return v;
}

}  // namespace data::detail
