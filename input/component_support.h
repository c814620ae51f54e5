// Checked 1-based access to the caller's arrays for the component routines: an
// entry outside the array is an internal check failure that stops the run
// (kind prog_err_id), never a read or write outside the array.
#pragma once

#include <span>
#include <string>

#include "base/reporters.h"

namespace input::detail {

template <class T>
const T& get(std::span<T> a, long long k, std::string& errmes) {
    base::tstlei(1, static_cast<int>(k < 1 ? 0 : 1), "E 9 901", errmes);
    base::tstlei(static_cast<int>(k), static_cast<int>(a.size()), "E 9 902", errmes);
    return a[static_cast<std::size_t>(k - 1)];
}

template <class T>
T& slot(std::span<T> a, long long k, std::string& errmes) {
    base::tstlei(1, static_cast<int>(k < 1 ? 0 : 1), "E 9 903", errmes);
    base::tstlei(static_cast<int>(k), static_cast<int>(a.size()), "E 9 904", errmes);
    return a[static_cast<std::size_t>(k - 1)];
}

inline char& flag(std::span<char> a, long long p) {
    std::string errmes;
    return slot(a, p, errmes);
}

}  // namespace input::detail

namespace input {
using detail::flag;
using detail::get;
using detail::slot;
}  // namespace input
