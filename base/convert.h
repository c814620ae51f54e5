// Conversions between texts and numbers with the package's own rules (digits
// only, the largest integer 2147483647, decimal texts without blanks), integer
// arithmetic that notices overflow, and copies of real arrays between the
// 4-byte and 8-byte kinds.
//
// Texts are fixed-length: a std::string's size is its declared length; the
// texts these routines write are left-adjusted and blank-padded (or cut) to
// it. `errmes` receives a message beginning "E" when a routine fails without
// stopping; routines that stop end the run through error_stop.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace base {

// ---------------------------------------------------------------------------
// Text to number
// ---------------------------------------------------------------------------

// The first item of the text read in free form (leading blanks skipped; the
// item ends at a blank, a comma or a slash; an optional sign). A negative
// value, or a text that holds no integer (or one out of range), leaves
// "E-Character is not a digit" in errmes with the error-return trace; the
// routine returns without stopping (value: the negative value, or 0).
void zvchti(std::string_view text, std::int32_t& value, std::string& errmes);
void zvchti8(std::string_view text, std::int64_t& value, std::string& errmes);

// The first item read as a real (optional sign, digits with an optional point,
// an optional exponent introduced by E or D). isok is false for an empty or
// blank text, an item that is not a number, or a value beyond the range of
// the kind; values too small for the kind read as zero.
void zvchtr(std::string_view text, bool& isok, float& value, std::string& errmes);
void zvchtdbl(std::string_view text, bool& isok, double& value, std::string& errmes);

// Checks that the text is a non-negative integer within the largest integer;
// message says why not ("found c which is not a digit", "largest integer
// allowed is 2147483647"). value is -1 unless the text is accepted.
void zvctip2(std::string_view text, bool& alldigits, bool& okbuttoolarge, std::string& message,
             std::int32_t& value, std::string& errmes);
// isint and the value when zvctip2 accepts the text, else false and -1.
void zvctip(std::string_view text, bool& isint, std::int32_t& value, std::string& errmes);
// isinti8 and the value when the text is digits only (and fits), else false and 0.
void zvcti8p(std::string_view text, bool& isinti8, std::int64_t& value, std::string& errmes);
// As zvctip, with an optional leading minus sign.
void zvctai(std::string_view text, bool& isint, std::int32_t& value, std::string& errmes);

// ---------------------------------------------------------------------------
// Number to text (count: the number of characters written)
// ---------------------------------------------------------------------------

// Decimal digits of a value >= 0, left-adjusted.
void zvpitc(std::int32_t value, std::string& text, int& count, std::string& errmes);
// The same for 8 bytes, with a comma between groups of three digits on request.
void zvpi8tc(std::int64_t value, bool usecomma, std::string& text, int& count,
             std::string& errmes);
// The digits with a leading "-" for negative values.
void zvaitc(std::int32_t value, std::string& text, int& count, std::string& errmes);
// A sign ("+" or "-") and the digits.
void zvistc(std::int32_t value, std::string& text, int& count, std::string& errmes);
// The real in fixed or exponent form with ndec decimals, right-aligned in the
// first size-1 characters; zero is written "0.00..." followed by "*".
void rtoch(float value, int ndec, std::string& text, std::string& errmes);

// ---------------------------------------------------------------------------
// Integer arithmetic
// ---------------------------------------------------------------------------

// a op b for op "+", "-", "*" or "^" (power). A result that overflows gives 1
// and sets zvbas1_variables.intarithproblem, which stays set for the run's
// report; later operations whose results fit return those results.
std::int32_t zvintop(std::string_view optype, std::int32_t a, std::int32_t b);
// a op b in 4-byte real arithmetic ("-": a - b; "^": a to the power b), cut
// towards zero; 1 and intarithproblem set when outside +-2147483647.
std::int32_t zvrintop(std::string_view optype, float a, std::int32_t b, std::string& errmes);
// The same value in 4 bytes when within +-2147483647, else an internal error.
void zvi8toi4(std::int64_t value8, std::int32_t& value4, std::string& errmes);
// Whether zvi8toi4 takes value8 without a stop.
bool zvi8toi4_fits(std::int64_t value8);
// zvi8toi4 for each value of `from` into the same place of `to` (as long as
// `from`), in order: what each call leaves behind, its stop included, for
// a whole table at the cost of a copy.
void zvi8toi4_all(std::span<const std::int64_t> from, std::span<std::int32_t> to, std::string& errmes);
std::int64_t zvinti8(std::int32_t value);

// ---------------------------------------------------------------------------
// Array copies of the first n elements (nothing for n <= 0). n larger than
// either array is an internal program error.
// ---------------------------------------------------------------------------

void zvcrtr(std::int64_t n, std::span<const float> from, std::span<float> to);
void zvcrtd(std::int64_t n, std::span<const float> from, std::span<double> to);
void zvcdtd(std::int64_t n, std::span<const double> from, std::span<double> to);
// Rounded to nearest. A finite value beyond the 4-byte range becomes an
// infinity of its sign; such values are reported in one warning line (counted
// as a general warning) and their number is returned.
std::int64_t zvcdtr(std::int64_t n, std::span<const double> from, std::span<float> to);

// Appends the characters of text to array after its first skip elements
// (skip itself is not changed); dim is the capacity, named dimnam in the
// report when the characters do not fit.
void zvcsca(std::string_view text, int dim, std::string_view dimnam, std::span<char> array,
            int skip, std::string& errmes);

}  // namespace base
