// The quick reading of plain numbers: a word that is nothing but an optional
// "-", digits with an optional point and an optional exponent "e" or "E"
// with an optional sign. Such a word means the same to the package's number
// readers as to std::from_chars, so it is converted directly; every other
// word (a repeat count, a "+", a "D" exponent, a value out of range) is left
// to the general readers, which give it its meaning or its message.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace input {

namespace plain_detail {

// Whether the word has the plain form (at least one digit in the mantissa).
constexpr bool plain_real_form(std::string_view w) {
    std::size_t i = 0;
    if (i < w.size() && w[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i == w.size()) return true;
    if (w[i] != 'e' && w[i] != 'E') return false;
    ++i;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    if (i == w.size()) return false;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
    return i == w.size();
}

}  // namespace plain_detail

// A plain real of the kind T (float or double); false when the word is not
// plain or its value is out of the kind's range.
template <class T>
bool plain_real(std::string_view w, T& value) {
    if (!plain_detail::plain_real_form(w)) return false;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), value, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

// A plain integer: an optional "-" and at most 10 digits whose value fits
// the 4-byte range the integer reader takes (-2147483647 to 2147483647).
inline bool plain_integer(std::string_view w, std::int32_t& value) {
    std::size_t i = 0;
    const bool negative = !w.empty() && w[0] == '-';
    if (negative) i = 1;
    if (i == w.size() || w.size() - i > 10) return false;
    std::int64_t v = 0;
    for (; i < w.size(); ++i) {
        if (w[i] < '0' || w[i] > '9') return false;
        v = v * 10 + (w[i] - '0');
    }
    if (v > 2147483647) return false;
    value = static_cast<std::int32_t>(negative ? -v : v);
    return true;
}

}  // namespace input
