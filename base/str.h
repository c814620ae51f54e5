// The system's dynamic string (module m_str): a run of single-byte characters
// that is either never initialised (no storage yet) or holds a value, possibly
// empty. Messages are built from str values joined by concatenation.
//
// Rules a caller may rely on:
// - a default-constructed str is never initialised; concatenation refuses it;
// - every constructor and assignment leaves a value holding exactly its
//   characters, trailing blanks included;
// - equality counts every character (trailing blanks too) and ignores the case
//   of A to Z only; ordering compares character codes and respects case;
// - a str is a plain value: copies never share storage. Objects shared by
//   several holders are handled through str_ref (str_retain / str_release).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"

namespace base {

class str {
public:
    str() = default;  // never initialised
    str(std::string_view text) : ch_vec_(std::string(text)) {}
    str(const char* text) : ch_vec_(text ? std::string(text) : std::string()) {}
    str(const std::string& text) : ch_vec_(text) {}
    str(std::string&& text) : ch_vec_(std::move(text)) {}

    bool initialised() const { return ch_vec_.has_value(); }
    // The characters, exactly length() of them (empty when never initialised).
    const std::string& chars() const {
        static const std::string empty;
        return ch_vec_ ? *ch_vec_ : empty;
    }
    int length() const { return ch_vec_ ? static_cast<int>(ch_vec_->size()) : 0; }

    // Releases the storage: the value becomes never initialised (str_destroy).
    void reset() { ch_vec_.reset(); }

    // Operators are found only when one operand is a str, so the converting
    // constructors do not change the meaning of comparisons between texts.
    friend str operator+(const str& a, const str& b);
    friend str operator+(const str& a, std::string_view b);
    friend str operator+(const str& a, const char* b);
    friend str operator+(const str& a, const std::string& b);
    friend str operator+(std::string_view a, const str& b);
    friend str operator+(const char* a, const str& b);
    friend str operator+(const std::string& a, const str& b);
    friend bool operator==(const str& a, const str& b);
    friend bool operator==(const str& a, std::string_view b);
    friend bool operator==(const str& a, const char* b);
    friend bool operator==(const str& a, const std::string& b);
    friend bool operator<(const str& a, const str& b);
    friend bool operator<=(const str& a, const str& b);
    friend bool operator>(const str& a, const str& b);
    friend bool operator>=(const str& a, const str& b);

private:
    std::optional<std::string> ch_vec_;
};

// ---------------------------------------------------------------------------
// Module error stop
// ---------------------------------------------------------------------------

// Writes the internal-error report of this module on standard output and ends
// the run as an internal program error (exit status 4).
[[noreturn]] void mstr_error_stop(std::string_view message);

// ---------------------------------------------------------------------------
// Constructors
// ---------------------------------------------------------------------------

str str_from_line_char(std::string_view text);
str str_from_str(const str& s);
// Decimal text with its own I-format rules: asc_form "I", "Iw", "Iw.m", "I.m";
// a width gives leading blanks (no trimming).
str str_from_int(std::int32_t value, std::optional<std::string_view> asc_form = std::nullopt,
                 std::optional<std::string_view> ucs_form = std::nullopt);
// Edit-format texts without leading or trailing blanks; defaults "I0" and
// "1PG15.7E2". ucs_form, when given, replaces asc_form.
str str_from_int8(std::int64_t value, std::optional<std::string_view> asc_form = std::nullopt,
                  std::optional<std::string_view> ucs_form = std::nullopt);
str str_from_re(float value, std::optional<std::string_view> asc_form = std::nullopt,
                std::optional<std::string_view> ucs_form = std::nullopt);
str str_from_re8(double value, std::optional<std::string_view> asc_form = std::nullopt,
                 std::optional<std::string_view> ucs_form = std::nullopt);
str str_from_bool(bool value);

// ---------------------------------------------------------------------------
// Assignments that involve arrays or fixed-length texts
// ---------------------------------------------------------------------------

// target = the elements one after another, each at its full length.
void char_vec_to_str(str& target, std::span<const std::string> elements);
// target = the elements joined in order.
void str_vec_to_str(str& target, std::span<const str> elements);
// text (declared length text.size()) = s: cut or blank-padded.
void str_to_char(std::string& text, const str& s);
// One character per element: blanks first, then s(i) into element i.
void str_to_char_vec(std::span<char> chars, const str& s);
// Every element reset to never initialised, then the first one gets s.
void str_to_str_vec(std::span<str> target, const str& s);
void char_to_str_vec(std::span<str> target, std::string_view text);

// ---------------------------------------------------------------------------
// Conversions and sizes
// ---------------------------------------------------------------------------

std::string s2c(const str& s);
int ilen(const str& s);
int ilen_trim(const str& s);
int ilen_str_vec(std::span<const str> elements);

// ---------------------------------------------------------------------------
// Concatenation
// ---------------------------------------------------------------------------

str concat_str_str(const str& a, const str& b);
str concat_str_char(const str& a, std::string_view b);
str concat_char_str(std::string_view a, const str& b);

// ---------------------------------------------------------------------------
// Comparison
// ---------------------------------------------------------------------------

bool equals(const str& a, const str& b);
bool equals_str_char(const str& a, std::string_view b);
bool equals_char_str(std::string_view a, const str& b);
inline bool nequals(const str& a, const str& b) { return !equals(a, b); }
inline bool nequals_str_char(const str& a, std::string_view b) { return !equals_str_char(a, b); }
inline bool nequals_char_str(std::string_view a, const str& b) { return !equals_char_str(a, b); }

bool lesser(const str& a, const str& b);
bool lesser_eq(const str& a, const str& b);
inline bool greater(const str& a, const str& b) { return !lesser_eq(a, b); }
inline bool greater_eq(const str& a, const str& b) { return !lesser(a, b); }

// ---------------------------------------------------------------------------
// Lifetime and sharing
// ---------------------------------------------------------------------------

// Releases the storage; the value becomes never initialised.
void str_destroy(str& s);

// A holder's handle to a shared str object; empty when it refers to nothing.
using str_ref = std::shared_ptr<str>;

// p refers to q's object from now on (after giving up what it held before).
void str_retain(str_ref& p, const str_ref& q);
// p gives up its object and is emptied; the object is freed with its last holder.
void str_release(str_ref& p);
// Number of holders of p's object (0 for an empty handle).
int str_ref_count(const str_ref& p);

// ---------------------------------------------------------------------------
// Searching and editing (positions are 1-based; -1 means not found)
// ---------------------------------------------------------------------------

int lindex_str(const str& s, const str& pattern, std::optional<int> start = std::nullopt);
int lindex_char(const str& s, std::string_view pattern, std::optional<int> start = std::nullopt);
int rindex_str(const str& s, const str& pattern, std::optional<int> start = std::nullopt);
int rindex_char(const str& s, std::string_view pattern, std::optional<int> start = std::nullopt);
// Characters start, start+stride, ... up to end; positions outside s give blanks.
str slice(const str& s, int start, std::optional<int> end = std::nullopt, int stride = 1);
str repeat_str_int(const str& s, int count);
str repeat_int_str(int count, const str& s);
str str_trim(const str& s);
str upper(const str& s);
str lower(const str& s);
// out = in without one pair of enclosing quotes (" or '); out stays never
// initialised when in opens a quote that it does not close.
void unquote_string(const str& in, str& out);

}  // namespace base
