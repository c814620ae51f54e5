#include "base/format.h"

#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/termination.h"

namespace base {

namespace {

// Widths, digit and exponent counts above this are refused, so that a bad
// descriptor cannot ask for a huge field.
constexpr int max_field = 999;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads an unsigned decimal number at pos; false when there is none or it is
// above max_field.
bool read_count(std::string_view text, std::size_t& pos, int& value) {
    const std::size_t first = pos;
    long long v = 0;
    while (pos < text.size() && is_digit(text[pos])) {
        v = v * 10 + (text[pos] - '0');
        if (v > max_field) {
            return false;
        }
        ++pos;
    }
    value = static_cast<int>(v);
    return pos > first;
}

std::string asterisks(int width) { return std::string(static_cast<std::size_t>(width), '*'); }

// Right-aligns `body` in `width` columns; asterisks when it does not fit.
std::string right_align(const std::string& body, int width) {
    if (static_cast<int>(body.size()) > width) {
        return asterisks(width);
    }
    return std::string(static_cast<std::size_t>(width) - body.size(), ' ') + body;
}

// Decimal digits of |value| rounded to `significant` digits (at least 1),
// and the decimal exponent x of the rounded value written d.ddd x 10^x.
struct Scientific {
    std::string digits;
    int exponent = 0;
};

Scientific round_significant(double magnitude, int significant) {
    std::array<char, 1200> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                      std::chars_format::scientific, significant - 1);
    const std::string_view text(buf.data(), static_cast<std::size_t>(result.ptr - buf.data()));
    Scientific out;
    const std::size_t e_pos = text.find('e');
    for (std::size_t i = 0; i < e_pos; ++i) {
        if (text[i] != '.') {
            out.digits.push_back(text[i]);
        }
    }
    out.exponent = std::atoi(std::string(text.substr(e_pos + 1)).c_str());
    return out;
}

// |value| rounded to `decimals` places: the whole part and the fraction.
std::string fixed_text(double magnitude, int decimals) {
    // Enough for the 309 whole digits of the largest double plus max_field decimals.
    std::array<char, 1400> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                      std::chars_format::fixed, decimals);
    return std::string(buf.data(), static_cast<std::size_t>(result.ptr - buf.data()));
}

// NaN and the infinities, right-aligned.
std::string special_value(double value, int width) {
    if (std::isnan(value)) {
        return right_align("NaN", width);
    }
    const std::string sign = value < 0 ? "-" : "";
    if (static_cast<int>(sign.size()) + 8 <= width) {
        return right_align(sign + "Infinity", width);
    }
    return right_align(sign + "Inf", width);
}

std::string edit_f(double value, int width, int decimals) {
    const bool negative = value < 0;  // a negative zero is written as zero
    std::string text = fixed_text(std::fabs(value), decimals);
    if (decimals == 0) {
        text.push_back('.');
    }
    const std::string sign = negative ? "-" : "";
    const std::string full = sign + text;
    if (static_cast<int>(full.size()) <= width) {
        return right_align(full, width);
    }
    // The zero before the point is optional.
    if (text.rfind("0.", 0) == 0) {
        return right_align(sign + text.substr(1), width);
    }
    return asterisks(width);
}

std::string edit_e(double value, int width, int decimals, int exponent_digits, int scale) {
    const bool negative = value < 0;
    const Scientific sci = round_significant(std::fabs(value), decimals + scale);
    const int exponent = value == 0 ? 0 : (scale == 1 ? sci.exponent : sci.exponent + 1);

    // The mantissa: "0.ddd" without scale factor, "d.ddd" with 1P.
    std::string mantissa;
    if (scale == 1) {
        mantissa = sci.digits.substr(0, 1) + "." + sci.digits.substr(1);
    } else {
        mantissa = "0." + sci.digits;
    }

    // The exponent field.
    const int magnitude = std::abs(exponent);
    const char exp_sign = exponent < 0 ? '-' : '+';
    std::string exp_field;
    if (exponent_digits > 0) {
        std::string digits = std::to_string(magnitude);
        if (static_cast<int>(digits.size()) > exponent_digits) {
            return asterisks(width);
        }
        exp_field = std::string("E") + exp_sign +
                    std::string(static_cast<std::size_t>(exponent_digits) - digits.size(), '0') +
                    digits;
    } else if (magnitude <= 99) {
        exp_field = std::string("E") + exp_sign + (magnitude < 10 ? "0" : "") +
                    std::to_string(magnitude);
    } else if (magnitude <= 999) {
        exp_field = std::string(1, exp_sign) + std::to_string(magnitude);
    } else {
        return asterisks(width);
    }

    const std::string sign = negative ? "-" : "";
    const std::string full = sign + mantissa + exp_field;
    if (static_cast<int>(full.size()) <= width) {
        return right_align(full, width);
    }
    if (scale == 0) {  // the leading zero is optional
        return right_align(sign + mantissa.substr(1) + exp_field, width);
    }
    return asterisks(width);
}

std::string edit_g(double value, const EditDescriptor& g) {
    const int d = g.digits;
    const int trailing = g.exponent > 0 ? g.exponent + 2 : 4;
    const int f_width = g.width - trailing;
    const auto fixed_form = [&](int decimals) {
        if (f_width < 1) {
            return asterisks(g.width);
        }
        std::string field = edit_f(value, f_width, decimals);
        if (field.find_first_not_of('*') == std::string::npos) {
            return asterisks(g.width);
        }
        return field + std::string(static_cast<std::size_t>(trailing), ' ');
    };
    if (value == 0) {
        return fixed_form(d - 1);
    }
    // Fixed notation when the value rounded to d significant digits lies in
    // [0.1, 10^d): j digits before the point, d - j after.
    const Scientific sci = round_significant(std::fabs(value), d);
    const int before_point = sci.exponent + 1;
    if (before_point >= 0 && before_point <= d) {
        return fixed_form(d - before_point);
    }
    return edit_e(value, g.width, d, g.exponent, g.scale);
}

}  // namespace

std::optional<EditDescriptor> parse_edit_descriptor(std::string_view text) {
    // Blanks carry no meaning in a descriptor; enclosing parentheses neither.
    std::string s;
    for (char c : text) {
        if (c != ' ') {
            s.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    while (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        s = s.substr(1, s.size() - 2);
    }

    EditDescriptor ed;
    std::size_t pos = 0;

    // The scale factor kP, optionally followed by a comma.
    const std::size_t p_pos = s.find('P');
    if (p_pos != std::string::npos) {
        int k = 0;
        if (!read_count(s, pos, k) || pos != p_pos || k > 1) {
            return std::nullopt;
        }
        ed.scale = k;
        pos = p_pos + 1;
        if (pos < s.size() && s[pos] == ',') {
            ++pos;
        }
    }

    if (pos >= s.size()) {
        return std::nullopt;
    }
    ed.kind = s[pos++];
    if (ed.kind != 'I' && ed.kind != 'F' && ed.kind != 'E' && ed.kind != 'G') {
        return std::nullopt;
    }
    if (!read_count(s, pos, ed.width)) {
        return std::nullopt;
    }
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        if (!read_count(s, pos, ed.digits)) {
            return std::nullopt;
        }
    }
    if (pos < s.size() && s[pos] == 'E' && (ed.kind == 'E' || ed.kind == 'G')) {
        ++pos;
        if (!read_count(s, pos, ed.exponent) || ed.exponent == 0) {
            return std::nullopt;
        }
    }
    if (pos != s.size()) {
        return std::nullopt;
    }

    // Combinations that cannot be written.
    switch (ed.kind) {
    case 'I':
        if (ed.width > 0 && ed.digits > ed.width) {
            return std::nullopt;
        }
        break;
    case 'F':
        if (ed.width == 0 || ed.digits < 0 || ed.scale != 0) {
            return std::nullopt;
        }
        break;
    default:  // E and G
        if (ed.width == 0 || ed.digits < 0 || ed.digits + ed.scale < 1) {
            return std::nullopt;
        }
        if (ed.kind == 'G' && ed.digits < 1) {
            return std::nullopt;
        }
        break;
    }
    return ed;
}

std::optional<std::string> try_format_int(std::int64_t value, std::string_view descriptor) {
    const auto ed = parse_edit_descriptor(descriptor);
    if (!ed || ed->kind != 'I') {
        return std::nullopt;
    }
    // Magnitude in unsigned arithmetic, so the most negative value is exact.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                  : static_cast<std::uint64_t>(value);
    std::string digits = (magnitude == 0 && ed->digits == 0) ? "" : std::to_string(magnitude);
    if (ed->digits > static_cast<int>(digits.size())) {
        digits.insert(0, static_cast<std::size_t>(ed->digits) - digits.size(), '0');
    }
    const std::string body = (value < 0 ? "-" : "") + digits;
    if (ed->width == 0) {
        return body;
    }
    return right_align(body, ed->width);
}

std::optional<std::string> try_format_real(double value, std::string_view descriptor) {
    const auto ed = parse_edit_descriptor(descriptor);
    if (!ed || ed->kind == 'I') {
        return std::nullopt;
    }
    return format_real(value, *ed);
}

std::string format_real(double value, const EditDescriptor& ed) {
    if (!std::isfinite(value)) {
        return special_value(value, ed.width);
    }
    switch (ed.kind) {
    case 'F':
        return edit_f(value, ed.width, ed.digits);
    case 'E':
        return edit_e(value, ed.width, ed.digits, ed.exponent, ed.scale);
    default:
        return edit_g(value, ed);
    }
}

namespace {

// The n significant digits (n at most 15) of a positive finite magnitude,
// rounded on its exact binary value with ties to even, and the decimal
// exponent of the rounded value, in integer arithmetic: the magnitude is
// m * 2^q exactly, and m * 2^q * 10^k is split into its whole part and the
// rest for the k that leaves n digits before the point. False, with nothing
// written, when the numbers would not fit 128 bits; the caller then rounds
// through the library's conversion.
bool rounded_digits(double magnitude, int n, char* out, int& exponent) {
    using u128 = unsigned __int128;
    if (n < 1 || n > 15 || !(magnitude >= std::numeric_limits<double>::min())) return false;
    // magnitude = m * 2^q with the 53-bit significand of a normal double,
    // and 2^(e2-1) <= magnitude < 2^e2.
    const std::uint64_t bits_of = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits_of >> 52);
    std::uint64_t m = (bits_of & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    int q = biased - 1075;
    const int e2 = q + 53;
    const int tz = __builtin_ctzll(m);
    m >>= tz;
    q += tz;
    static constexpr std::uint64_t pow10[] = {1ull,
                                              10ull,
                                              100ull,
                                              1000ull,
                                              10000ull,
                                              100000ull,
                                              1000000ull,
                                              10000000ull,
                                              100000000ull,
                                              1000000000ull,
                                              10000000000ull,
                                              100000000000ull,
                                              1000000000000ull,
                                              10000000000000ull,
                                              100000000000000ull,
                                              1000000000000000ull,
                                              10000000000000000ull,
                                              100000000000000000ull,
                                              1000000000000000000ull,
                                              10000000000000000000ull};
    const auto p10 = [&](int k) -> u128 {
        return k <= 19 ? u128{pow10[k]} : u128{pow10[19]} * pow10[k - 19];
    };
    const auto bits = [](u128 v) {
        const auto high = static_cast<std::uint64_t>(v >> 64);
        const auto low = static_cast<std::uint64_t>(v);
        return high != 0 ? 128 - __builtin_clzll(high) : low != 0 ? 64 - __builtin_clzll(low) : 0;
    };
    // log10 of the magnitude lies in [(e2-1) log10 2, e2 log10 2).
    // An estimate of floor(log10(magnitude)), corrected below when one off.
    int x = ((e2 - 1) * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = n - 1 - x;
        if (k > 38 || k < -38) return false;
        u128 v = 0;
        int rest = -1;  // the part after the point against one half: -1, 0, 1
        if (k >= 0) {
            const u128 scale = p10(k);
            if (bits(scale) + 64 > 127) return false;
            const u128 p = scale * m;
            if (q >= 0) {
                if (bits(p) + q > 127) return false;
                v = p << q;
            } else {
                const int sh = -q;
                if (sh >= 127) return false;
                v = p >> sh;
                const u128 frac = p - (v << sh);
                const u128 half = u128{1} << (sh - 1);
                rest = frac < half ? -1 : frac == half ? 0 : 1;
            }
        } else {
            const u128 den0 = p10(-k);
            u128 num = m;
            u128 den = den0;
            if (q >= 0) {
                if (64 + q > 127) return false;
                num = u128{m} << q;
            } else {
                if (bits(den0) - q > 127) return false;
                den = den0 << (-q);
            }
            v = num / den;
            const u128 r = num - v * den;
            rest = 2 * r < den ? -1 : 2 * r == den ? 0 : 1;
        }
        // n digits before the point, or the exponent was one off.
        if (v >= p10(n)) {
            ++x;
            continue;
        }
        if (v < p10(n - 1)) {
            --x;
            continue;
        }
        std::uint64_t whole = static_cast<std::uint64_t>(v);
        if (rest > 0 || (rest == 0 && (whole & 1) != 0)) ++whole;
        if (whole == pow10[n]) {
            whole = pow10[n - 1];
            ++x;
        }
        for (int i = n - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        }
        exponent = x;
        return true;
    }
    return false;
}

// The G field with scale factor 1 and an exponent width (1PGw.dEe), written
// straight into out with no temporary strings: the same characters as
// edit_g, for widths and digit counts that fit the local buffers. False
// (nothing written) for any other descriptor or value.
bool append_g_scaled(std::string& out, double value, const EditDescriptor& g) {
    constexpr int most_digits = 40;
    const int w = g.width;
    const int d = g.digits;
    const int e = g.exponent;
    if (g.kind != 'G' || g.scale != 1 || e < 1 || e > 9 || d < 1 || d + 1 > most_digits || w > 2 * most_digits ||
        !std::isfinite(value)) {
        return false;
    }
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    // Significant digits of the magnitude rounded to n digits, and the
    // decimal exponent of the rounded value.
    std::array<char, most_digits> digits;
    const auto round_to = [&digits, magnitude](int n) {
        int exponent = 0;
        if (rounded_digits(magnitude, n, digits.data(), exponent)) return exponent;
        std::array<char, 2 * most_digits> sci;
        const auto r = std::to_chars(sci.data(), sci.data() + sci.size(), magnitude, std::chars_format::scientific, n - 1);
        int k = 0;
        const char* p = sci.data();
        for (; p < r.ptr && *p != 'e'; ++p) {
            if (*p != '.') digits[static_cast<std::size_t>(k++)] = *p;
        }
        ++p;  // past 'e'
        const bool minus = *p == '-';
        ++p;
        int x = 0;
        for (; p < r.ptr; ++p) x = x * 10 + (*p - '0');
        return minus ? -x : x;
    };
    const auto stars = [&out](int n) {
        out.append(static_cast<std::size_t>(n), '*');
        return true;
    };

    // The field is built here and appended whole.
    std::array<char, 2 * most_digits + 8> field;
    char* o = field.data();
    const int trailing = e + 2;
    const int f_width = w - trailing;
    // The fixed form: n digits of which `before` stand before the point
    // (all zeros for a zero value), as edit_f and the G rule write them.
    int before = 0;
    int n = 0;
    bool zero = value == 0;
    bool fixed = true;
    int x = 0;
    if (zero) {
        // d - 1 decimals of zero: "0." and d - 1 zeros, or "0." alone.
        before = d == 1 ? 1 : 0;
        n = d == 1 ? 1 : d - 1;
        for (int i = 0; i < n; ++i) digits[static_cast<std::size_t>(i)] = '0';
    } else {
        x = round_to(d);
        before = x + 1;
        n = d;
        fixed = before >= 0 && before <= d;
    }
    if (fixed) {
        if (f_width < 1) return stars(w);
        // The text without sign: "0." + digits when nothing stands before the
        // point, else digits with the point after `before` of them.
        const int text_len = before == 0 ? n + 2 : n + 1;
        const int sign_len = negative ? 1 : 0;
        bool drop_zero = false;
        if (sign_len + text_len > f_width) {
            // The zero before the point is optional: the text "0.ddd", or
            // "0." alone for a zero with no decimals.
            const bool leading_zero = before == 0 || (zero && before == 1 && n == 1);
            if (leading_zero && sign_len + text_len - 1 <= f_width) {
                drop_zero = true;
            } else {
                return stars(w);
            }
        }
        const int used = sign_len + text_len - (drop_zero ? 1 : 0);
        for (int i = used; i < f_width; ++i) *o++ = ' ';
        if (negative) *o++ = '-';
        if (drop_zero && before == 1) {
            *o++ = '.';
        } else if (before == 0) {
            if (!drop_zero) *o++ = '0';
            *o++ = '.';
            for (int i = 0; i < n; ++i) *o++ = digits[static_cast<std::size_t>(i)];
        } else {
            for (int i = 0; i < before; ++i) *o++ = digits[static_cast<std::size_t>(i)];
            *o++ = '.';
            for (int i = before; i < n; ++i) *o++ = digits[static_cast<std::size_t>(i)];
        }
        for (int i = 0; i < trailing; ++i) *o++ = ' ';
        out.append(field.data(), static_cast<std::size_t>(o - field.data()));
        return true;
    }

    // The E form with d + 1 significant digits: d.ddd and the exponent.
    x = round_to(d + 1);
    const int ax = std::abs(x);
    int exp_digits = 1;
    for (int t = ax; t >= 10; t /= 10) ++exp_digits;
    if (exp_digits > e) return stars(w);
    const int used = (negative ? 1 : 0) + (d + 2) + 2 + e;
    if (used > w) return stars(w);
    for (int i = used; i < w; ++i) *o++ = ' ';
    if (negative) *o++ = '-';
    *o++ = digits[0];
    *o++ = '.';
    for (int i = 1; i <= d; ++i) *o++ = digits[static_cast<std::size_t>(i)];
    *o++ = 'E';
    *o++ = x < 0 ? '-' : '+';
    for (int i = exp_digits; i < e; ++i) *o++ = '0';
    o = std::to_chars(o, field.data() + field.size(), ax).ptr;
    out.append(field.data(), static_cast<std::size_t>(o - field.data()));
    return true;
}

}  // namespace

void append_real(std::string& out, double value, const EditDescriptor& ed) {
    if (!append_g_scaled(out, value, ed)) out.append(format_real(value, ed));
}

std::string format_real_shortest(double value) {
    if (!std::isfinite(value)) {
        const std::string field = special_value(value, 9);
        return field.substr(field.find_first_not_of(' '));
    }
    if (value == 0) {
        return "0";
    }
    std::array<char, 64> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
    std::string text(buf.data(), static_cast<std::size_t>(result.ptr - buf.data()));
    // to_chars writes d.ddde+XX: the exponent with at least two digits.
    const std::size_t e_pos = text.find('e');
    const int exponent = std::atoi(text.c_str() + e_pos + 1);
    text.resize(e_pos);
    text += exponent < 0 ? "E-" : "E+";
    text += std::to_string(std::abs(exponent));
    return text;
}

std::string format_int(std::int64_t value, std::string_view descriptor) {
    if (auto text = try_format_int(value, descriptor)) {
        return *text;
    }
    error_stop("FORMAT_INT", "E-Bad integer edit descriptor '" + std::string(descriptor) + "'",
               prog_err_id);
    throw RunEnd{4, "E-Bad integer edit descriptor"};
}

std::string format_real(double value, std::string_view descriptor) {
    if (auto text = try_format_real(value, descriptor)) {
        return *text;
    }
    error_stop("FORMAT_REAL", "E-Bad real edit descriptor '" + std::string(descriptor) + "'",
               prog_err_id);
    throw RunEnd{4, "E-Bad real edit descriptor"};
}

}  // namespace base
