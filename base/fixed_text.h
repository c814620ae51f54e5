// Helpers for fixed-length texts: the system's character fields have a declared
// length and are blank-padded to it, and each place that compares them has its
// own rule (trailing blanks ignored or counted, case of A to Z ignored or not).
// Case here is ASCII only: the 26 letters A to Z and a to z have a case, every
// other byte maps to itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace base {

namespace detail {
constexpr std::array<unsigned char, 256> make_case_map(bool to_lower) {
    std::array<unsigned char, 256> map{};
    for (int c = 0; c < 256; ++c) {
        map[c] = static_cast<unsigned char>(c);
    }
    for (int c = 0; c < 26; ++c) {
        if (to_lower) {
            map['A' + c] = static_cast<unsigned char>('a' + c);
        } else {
            map['a' + c] = static_cast<unsigned char>('A' + c);
        }
    }
    return map;
}
}  // namespace detail

// For each character code, the code of the same character in lower case
// (lower_map) and in upper case (upper_map).
inline constexpr std::array<unsigned char, 256> lower_map = detail::make_case_map(true);
inline constexpr std::array<unsigned char, 256> upper_map = detail::make_case_map(false);

constexpr char to_lower_ascii(char c) {
    return static_cast<char>(lower_map[static_cast<unsigned char>(c)]);
}
constexpr char to_upper_ascii(char c) {
    return static_cast<char>(upper_map[static_cast<unsigned char>(c)]);
}

// Length without trailing blanks (code 32 only; tabulation characters count).
// Fields are often wide and mostly blank (a name read 260 characters wide),
// so at run time the blanks are passed over eight at a time first.
constexpr std::size_t len_trim(std::string_view text) {
    std::size_t n = text.size();
    if (!std::is_constant_evaluated()) {
        constexpr std::uint64_t eight_blanks = 0x2020202020202020u;
        while (n >= 8) {
            std::uint64_t word = 0;
            __builtin_memcpy(&word, text.data() + (n - 8), sizeof word);
            if (word != eight_blanks) break;
            n -= 8;
        }
    }
    while (n > 0 && text[n - 1] == ' ') {
        --n;
    }
    return n;
}

// The text without its trailing blanks.
constexpr std::string_view trim_right(std::string_view text) {
    return text.substr(0, len_trim(text));
}

// The text cut or blank-padded to exactly `length` characters.
std::string pad_to(std::string_view text, std::size_t length);

// Stores `text` into a fixed field, keeping the field's declared length
// (field.size()): longer texts are cut, shorter ones blank-padded.
void assign_fixed(std::string& field, std::string_view text);

// As assign_fixed, except that an empty target (a string of free length
// rather than a fixed field) takes the whole text.
void put_fixed(std::string& target, std::string_view text);

// Copies with A to Z folded to a to z, or a to z to A to Z.
std::string fold_lower(std::string_view text);
std::string fold_upper(std::string_view text);

// Equal lengths and, position by position, identical characters or the same
// letter in the other case. Different lengths are unequal.
constexpr bool equal_ignore_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower_map[static_cast<unsigned char>(a[i])] !=
            lower_map[static_cast<unsigned char>(b[i])]) {
            return false;
        }
    }
    return true;
}

// Fixed fields: equal once trailing blanks are removed; case counts.
constexpr bool equal_ignore_trailing_blanks(std::string_view a, std::string_view b) {
    return trim_right(a) == trim_right(b);
}

// Equal once trailing blanks are removed, case of A to Z ignored.
constexpr bool equal_ignore_case_and_trailing_blanks(std::string_view a, std::string_view b) {
    return equal_ignore_case(trim_right(a), trim_right(b));
}

}  // namespace base
