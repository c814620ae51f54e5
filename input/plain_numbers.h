// The quick reading of plain numbers: a word that is nothing but an optional
// "-", digits with an optional point and an optional exponent "e" or "E"
// with an optional sign. Such a word means the same to the package's number
// readers as to std::from_chars, so it is converted directly; every other
// word (a repeat count, a "+", a "D" exponent, a value out of range) is left
// to the general readers, which give it its meaning or its message.
#pragma once

#include <charconv>
#include <cstring>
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

// The decimal value m * 10^e10 of a plain word with at most 19 significant
// digits and a moderate exponent, and its sign; false for any other word.
constexpr bool plain_decimal(std::string_view w, bool& negative, std::uint64_t& m, int& e10) {
    const char* p = w.data();
    const char* const end = p + w.size();
    negative = p < end && *p == '-';
    if (negative) ++p;
    m = 0;
    e10 = 0;
    int digits = 0;  // significant digits taken
    const char* const mantissa = p;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) {
        if (m == 0 && *p == '0') continue;  // a leading zero
        if (++digits > 19) return false;
        m = m * 10 + static_cast<unsigned>(*p - '0');
    }
    bool any = p > mantissa;
    if (p < end && *p == '.') {
        const char* const fraction = ++p;
        for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p) {
            --e10;
            if (m == 0 && *p == '0') continue;
            if (++digits > 19) return false;
            m = m * 10 + static_cast<unsigned>(*p - '0');
        }
        any = any || p > fraction;
    }
    if (!any) return false;
    if (p < end) {
        if (*p != 'e' && *p != 'E') return false;
        ++p;
        bool eneg = false;
        if (p < end && (*p == '+' || *p == '-')) eneg = *p++ == '-';
        if (p == end) return false;
        int e = 0;
        for (; p < end; ++p) {
            if (static_cast<unsigned>(*p - '0') >= 10 || e > 9999) return false;
            e = e * 10 + (*p - '0');
        }
        e10 += eneg ? -e : e;
    }
    return true;
}

// m * 10^e10 correctly rounded to double when both factors are exact doubles
// (m below 2^53, |e10| at most 22): one correctly rounded IEEE operation.
inline bool exact_product(std::uint64_t m, int e10, double& d) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (m >= (std::uint64_t{1} << 53) || e10 < -22 || e10 > 22) return false;
    d = static_cast<double>(m);
    d = e10 < 0 ? d / powers[-e10] : d * powers[e10];
    return true;
}

// The float nearest to m * 10^e10 without a division: the product of m
// (below 2^53, exact) and the double nearest to 10^e10 (|e10| at most 22)
// lies within 4 units in the last place of a double of the exact value, so
// rounding it to float gives the correctly rounded float unless it lies
// within 16 such units of a midpoint between two floats (then false, and the
// exact way decides). Between 1e-22 and 2^53 * 1e22 every value is a normal
// float.
inline bool near_float(std::uint64_t m, int e10, float& f) {
    static constexpr double powers[] = {1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14,
                                        1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,
                                        1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,
                                        1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,
                                        1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22};
    if (m >= (std::uint64_t{1} << 53) || e10 < -22 || e10 > 22) return false;
    const double d = static_cast<double>(m) * powers[e10 + 22];
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    const std::int64_t low = static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 29) - 1));
    const std::int64_t from_midpoint = low - (std::int64_t{1} << 28);
    if (from_midpoint >= -16 && from_midpoint <= 16) return false;
    f = static_cast<float>(d);
    return true;
}

}  // namespace plain_detail

// A plain real of the kind T (float or double), exactly as the general
// reader converts it (correctly rounded); false when the word is not plain
// or its value is out of the kind's range. Most words take the exact product
// of their digits and a power of ten; a float is the double result rounded
// once more, which is the correctly rounded float unless the double lies on
// a midpoint between two floats, where the general conversion decides.
template <class T>
bool plain_real(std::string_view w, T& value) {
    bool negative = false;
    std::uint64_t m = 0;
    int e10 = 0;
    double d = 0;
    if (plain_detail::plain_decimal(w, negative, m, e10)) {
        if (m == 0) {
            value = negative ? -T(0) : T(0);
            return true;
        }
        if constexpr (sizeof(T) == sizeof(float)) {
            float f = 0;
            if (plain_detail::near_float(m, e10, f)) {
                value = negative ? -f : f;
                return true;
            }
        }
        if (plain_detail::exact_product(m, e10, d)) {
            if constexpr (sizeof(T) == sizeof(double)) {
                value = negative ? -d : d;
                return true;
            } else {
                // 29 bits of the double's significand lie below a float's;
                // exactly half of them set marks a midpoint. Between 1e-22
                // and 2^53 * 1e22 every value is a normal float.
                std::uint64_t bits = 0;
                static_assert(sizeof bits == sizeof d);
                std::memcpy(&bits, &d, sizeof bits);
                if ((bits & ((std::uint64_t{1} << 29) - 1)) != (std::uint64_t{1} << 28)) {
                    const float f = static_cast<float>(d);
                    value = negative ? -f : f;
                    return true;
                }
            }
        }
    }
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
