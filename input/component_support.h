// Checked 1-based access to the caller's arrays for the component routines: an
// entry outside the array is an internal check failure that stops the run
// (kind prog_err_id), never a read or write outside the array.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/reporters.h"

namespace input::detail {

// base::tstlei for the codes of this file, which are all errors ("E ..."):
// lists of millions of components pass through these accesses, so a check
// that holds costs one comparison here, and only a failing one is reported.
inline void check_le(int n1, int n2, std::string_view code, std::string& errmes) {
    if (n1 > n2) base::tstlei(n1, n2, code, errmes);
}

template <class T>
const T& get(std::span<T> a, long long k, std::string& errmes) {
    check_le(1, static_cast<int>(k < 1 ? 0 : 1), "E 9 901", errmes);
    check_le(static_cast<int>(k), static_cast<int>(a.size()), "E 9 902", errmes);
    return a[static_cast<std::size_t>(k - 1)];
}

template <class T>
T& slot(std::span<T> a, long long k, std::string& errmes) {
    check_le(1, static_cast<int>(k < 1 ? 0 : 1), "E 9 903", errmes);
    check_le(static_cast<int>(k), static_cast<int>(a.size()), "E 9 904", errmes);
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
