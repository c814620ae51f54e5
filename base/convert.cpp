/*
 * Converts between text and numbers, does integer arithmetic with overflow detection, and copies
 * arrays between number kinds. Reading goes through parse_integer and parse_real, which return
 * nothing for a bad item; the public routines turn that into a flag, a default value or a report.
 * Writing goes through magnitude_digits and write_left, which fill a fixed-length text and stop if
 * it is too short. Since error_stop can return, the code after each call to it has to leave by
 * itself. Arithmetic overflow does not stop the run here: it sets intarithproblem and yields 1.
 */
#include "base/convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/format.h"
#include "base/interim_checks.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"

namespace base {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The first free-form item of a text: leading blanks skipped, ended by a
// blank, a comma or a slash. Empty when the text holds no item.
std::string_view first_item(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    // The search starts at the item itself, so a text that begins with a comma or slash gives an
    // empty item, and "12,7" gives "12".
    const std::size_t end = text.find_first_of(" ,/", first);
    return text.substr(first, end == std::string_view::npos ? std::string_view::npos : end - first);
}

// An optionally signed decimal integer filling the whole item; nothing when
// the item is not one or its value does not fit in T.
template <class T>
std::optional<T> parse_integer(std::string_view item) {
    std::size_t pos = 0;
    bool negative = false;
    if (!item.empty() && (item[0] == '+' || item[0] == '-')) {
        negative = item[0] == '-';
        pos = 1;
    }
    // The sign is split off because std::from_chars accepts a leading minus but no plus. A second
    // sign, as in "+-5", fails the digit test below.
    const std::string_view digits = item.substr(pos);
    if (digits.empty()) {
        return std::nullopt;
    }
    for (char c : digits) {
        if (!is_digit(c)) {
            return std::nullopt;
        }
    }
    // Read the digits with their sign, so the most negative value is reachable.
    std::string signed_digits = negative ? "-" : "";
    signed_digits += digits;
    T value{};
    const auto result =
        std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
    // The error code catches a value too large for T; the pointer test confirms that the whole
    // item was consumed.
    if (result.ec != std::errc() || result.ptr != signed_digits.data() + signed_digits.size()) {
        return std::nullopt;
    }
    return value;
}

// A free-form real item: optional sign, digits with an optional point (at
// least one digit), an optional exponent E or D (either case) with an optional
// sign and at least one digit. Values below the kind's range read as zero;
// values above it are not accepted.
template <class T>
std::optional<T> parse_real(std::string_view item) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < item.size() && (item[pos] == '+' || item[pos] == '-')) {
        negative = item[pos] == '-';
        ++pos;
    }
    std::string whole;
    std::string fraction;
    while (pos < item.size() && is_digit(item[pos])) {
        whole.push_back(item[pos++]);
    }
    if (pos < item.size() && item[pos] == '.') {
        ++pos;
        while (pos < item.size() && is_digit(item[pos])) {
            fraction.push_back(item[pos++]);
        }
    }
    // "5." and ".5" both pass, while a lone point, a lone sign or an item starting with its
    // exponent is refused.
    if (whole.empty() && fraction.empty()) {
        return std::nullopt;
    }
    long long exponent = 0;
    if (pos < item.size()) {
        const char letter = item[pos];
        if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') {
            return std::nullopt;
        }
        ++pos;
        bool exp_negative = false;
        if (pos < item.size() && (item[pos] == '+' || item[pos] == '-')) {
            exp_negative = item[pos] == '-';
            ++pos;
        }
        if (pos == item.size()) {
            return std::nullopt;
        }
        for (; pos < item.size(); ++pos) {
            if (!is_digit(item[pos])) {
                return std::nullopt;
            }
            if (exponent < 100000) {  // saturate: far beyond every range
                // Once the exponent has reached 100000 further digits are checked but no longer
                // added, so it stays below 1000000 and cannot overflow however long the item is.
                exponent = exponent * 10 + (item[pos] - '0');
            }
        }
        if (exp_negative) {
            exponent = -exponent;
        }
    }

    // The number is rebuilt in a form that std::from_chars reads: no plus sign, digits on both
    // sides of the point, and e as the exponent letter. "+.5D3" becomes "0.5e3".
    std::string normal = negative ? "-" : "";
    normal += whole.empty() ? "0" : whole;
    normal += '.';
    normal += fraction.empty() ? "0" : fraction;
    normal += 'e';
    normal += std::to_string(exponent);
    T value{};
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (result.ec == std::errc()) {
        return value;
    }
    if (result.ec != std::errc::result_out_of_range) {
        return std::nullopt;
    }
    // Out of range: underflow when the first significant digit lies below the
    // units place, overflow otherwise.
    const std::string digits = whole + fraction;
    // Finds the power of ten of the first significant digit. "1E-400" gives 1 - 1 - 0 - 400 =
    // -400, an underflow read as zero; "1E39" read as a float gives 39, an overflow that is
    // refused. Zeros before the first significant digit count, so "0.05" has power -2.
    const std::size_t first_nonzero = digits.find_first_not_of('0');
    if (first_nonzero == std::string::npos) {
        return negative ? -T(0) : T(0);
    }
    const long long decimal_exponent =
        static_cast<long long>(whole.size()) - 1 - static_cast<long long>(first_nonzero) + exponent;
    if (decimal_exponent < 0) {
        return negative ? -T(0) : T(0);
    }
    return std::nullopt;
}

// The integer named fact "max int" or "min int", as a number.
std::optional<std::int64_t> integer_fact(std::string_view key) {
    std::string text(20, ' ');
    int length = 0;
    std::string errmes;
    // The fact arrives as blank-padded text and is parsed here. errmes is local, so a caller
    // learns of a failure only through the empty result.
    zvbnfc(key, text, length, errmes);
    return parse_integer<std::int64_t>(trim_right(text));
}

template <class T>
void read_integer(std::string_view text, T& value, std::string& errmes, std::string_view routine) {
    const std::optional<T> parsed = parse_integer<T>(first_item(text));
    // An unreadable or missing item gives 0. A negative number is stored as read, but is reported
    // in the same way as a bad character.
    value = parsed.value_or(0);
    if (!parsed || *parsed < 0) {
        constexpr std::string_view message = "E-Character is not a digit";
        set_errmes(errmes, message);
        peretm(routine, message);
    }
}

// Writes `digits` into the fixed text, left-adjusted; stops when it is too short.
void write_left(std::string_view digits, std::string& text, int& count, std::string& errmes,
                std::string_view routine, int line) {
    // count gets the full number of digits, and the text its cut form, before the length is
    // checked; both are set even when the stop follows.
    count = static_cast<int>(digits.size());
    assign_fixed(text, digits);
    if (text.size() < digits.size()) {
        const std::string message =
            "E-At line " + std::to_string(line) + ": input character string not long enough";
        set_errmes(errmes, message);
        error_stop(routine, message, prog_err_id);
    }
}

void negative_not_allowed(std::string& errmes, std::string_view routine, int line) {
    // The line number passed in comes from __LINE__ at the call, so adding or removing lines above
    // that call changes the message text.
    const std::string message =
        "E-At line " + std::to_string(line) + ": Negative integer not allowed in zvpitc";
    set_errmes(errmes, message);
    error_stop(routine, message, prog_err_id);
}

// Digits of a magnitude, with commas between groups of three on request.
std::string magnitude_digits(std::uint64_t magnitude, bool usecomma) {
    const std::string plain = std::to_string(magnitude);
    if (!usecomma) {
        return plain;
    }
    std::string grouped;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // A comma goes in where the number of digits still to come is a multiple of three: 1234567
        // has 6 left at index 1 and 3 left at index 4, giving 1,234,567.
        if (i > 0 && (plain.size() - i) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(plain[i]);
    }
    return grouped;
}

// A sign character, then the digits of |value| written as zvpitc writes them.
void write_signed(char sign, std::int32_t value, std::string& text, int& count,
                  std::string& errmes, std::string_view routine) {
    // The value is widened to 8 bytes and negated as unsigned, so that -2147483648 has the
    // magnitude 2147483648, which a 4-byte integer cannot hold.
    const std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                                              : static_cast<std::uint64_t>(value);
    std::string body(1, sign);
    body += magnitude_digits(magnitude, false);
    write_left(body, text, count, errmes, routine, __LINE__);
}

[[noreturn]] void unexpected_optype(std::string_view routine, std::string_view optype) {
    const std::string message = "E-Unexpected OpType: " + std::string(optype);
    error_stop(routine, message, prog_err_id);
    // error_stop may come back, and the callers have no result to go on with, so the function must
    // end by throwing to keep its noreturn promise.
    throw RunEnd{4, message};
}

// Base to a non-negative power in wrapping 32-bit arithmetic.
std::int32_t wrapping_power(std::int32_t base, std::int32_t power) {
    // A negative power follows integer division, 1 / base^n cut towards zero: only bases 1 and -1
    // give anything but 0. Base 0 gives 0 here as well, and zvintop detects that case by comparing
    // with the infinite real result.
    if (power < 0) {
        if (base == 1) {
            return 1;
        }
        if (base == -1) {
            return (power % 2 == 0) ? 1 : -1;
        }
        return 0;
    }
    // Squares the factor once per bit of the power. For 3^5 the bits 101 pick the factors 3 and
    // 81, and the result is 243. Unsigned products wrap modulo 2^32 where signed ones would be
    // undefined.
    std::uint32_t result = 1;
    std::uint32_t factor = static_cast<std::uint32_t>(base);
    for (std::uint32_t n = static_cast<std::uint32_t>(power); n != 0; n >>= 1) {
        if (n & 1U) {
            result *= factor;
        }
        factor *= factor;
    }
    return static_cast<std::int32_t>(result);
}

// Base to an integer power in 4-byte real arithmetic, by repeated squaring.
float real_power(float base, std::int32_t power) {
    // Held in 8 bytes so that the power -2147483648 can be negated.
    std::int64_t n = power;
    if (n < 0) {
        base = 1.0f / base;
        n = -n;
    }
    float result = 1.0f;
    while (n != 0) {
        if (n & 1) {
            result *= base;
        }
        n >>= 1;
        // The last squaring is left out because nothing would use it, and it could overflow
        // although the result itself is in range.
        if (n != 0) {
            base *= base;
        }
    }
    return result;
}

template <class From, class To>
bool copy_fits(std::int64_t n, std::span<From> from, std::span<To> to, std::string_view routine) {
    // Zero or fewer elements is a valid request to copy nothing, so it is no error. It also has to
    // be ruled out before n is cast to unsigned below, where a negative count would look huge.
    if (n <= 0) {
        return false;
    }
    if (static_cast<std::uint64_t>(n) > from.size() || static_cast<std::uint64_t>(n) > to.size()) {
        error_stop(routine, "E-Copy of " + std::to_string(n) + " elements exceeds an array",
                   prog_err_id);
        return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text to number
// ---------------------------------------------------------------------------

void zvchti(std::string_view text, std::int32_t& value, std::string& errmes) {
    read_integer(text, value, errmes, "ZVCHTI");
}

void zvchti8(std::string_view text, std::int64_t& value, std::string& errmes) {
    read_integer(text, value, errmes, "ZVCHTI8");
}

void zvchtr(std::string_view text, bool& isok, float& value, std::string& /*errmes*/) {
    const std::optional<float> parsed = parse_real<float>(first_item(text));
    // On failure value keeps what the caller had in it, so isok must be tested first. Only the
    // first item counts: "1.5 abc" is read as 1.5.
    isok = parsed.has_value();
    if (parsed) {
        value = *parsed;
    }
}

void zvchtdbl(std::string_view text, bool& isok, double& value, std::string& /*errmes*/) {
    const std::optional<double> parsed = parse_real<double>(first_item(text));
    isok = parsed.has_value();
    if (parsed) {
        value = *parsed;
    }
}

void zvctip2(std::string_view text, bool& alldigits, bool& okbuttoolarge, std::string& message,
             std::int32_t& value, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCTIP2");
    // Set before any way out, so value is -1 for a non-digit as well as for a number that is too
    // large.
    value = -1;
    okbuttoolarge = false;
    set_errmes(message, "");

    // Every character up to the last non-blank must be a digit (a blank text
    // has its first character, a blank, examined).
    const std::size_t k = len_trim(text);
    // With at least one character examined, a blank or empty text fails on its blank instead of
    // passing as a number without digits.
    const std::size_t examined = std::max<std::size_t>(k, 1);
    for (std::size_t i = 0; i < examined; ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (!is_digit(c)) {
            alldigits = false;
            set_errmes(message, "found " + std::string(1, c) + " which is not a digit");
            return;
        }
    }
    alldigits = true;

    std::string max_text(20, ' ');
    int max_length = 0;
    zvbnfc("max int", max_text, max_length, errmes);
    const std::string_view max_int = trim_right(max_text);
    // Fewer digits than the largest integer has cannot exceed it, so short texts skip the
    // comparison. Leading zeros can make a small number long; it is then compared by value and
    // passes.
    if (k >= max_int.size()) {
        const std::optional<double> largest = parse_real<double>(max_int);
        if (!largest) {
            set_errmes(errmes, "E-Error converting MaxInt to real");
            error_stop("ZVCTIP2", "E-Error converting MaxInt to real", prog_err_id);
            return;
        }
        // Doubles hold integers of this size exactly, so with a largest integer of 2147483647 the
        // text 2147483648 is recognised as too large. A number beyond even the range of double
        // gives no value and counts as too large.
        const std::optional<double> number = parse_real<double>(text.substr(0, k));
        okbuttoolarge = !number || *number > *largest;
    }
    if (!okbuttoolarge) {
        const std::optional<std::int32_t> parsed = parse_integer<std::int32_t>(text.substr(0, k));
        if (parsed) {
            value = *parsed;
        } else {
            // The 4-byte parse has the last word: should the limit from the facts let a number
            // through that does not fit, it is still refused.
            okbuttoolarge = true;
        }
    }
    if (okbuttoolarge) {
        value = -1;
        set_errmes(message, "largest integer allowed is " + std::string(max_int));
    }
}

void zvctip(std::string_view text, bool& isint, std::int32_t& value, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCTIP");
    bool alldigits = false;
    bool okbuttoolarge = false;
    std::string message(80, ' ');
    zvctip2(text, alldigits, okbuttoolarge, message, value, errmes);
    // zvctip2 tells a non-digit from a number that is too large; here both simply mean that the
    // text is no usable integer, and its message is dropped.
    isint = alldigits && !okbuttoolarge;
    if (!isint) {
        value = -1;
    }
}

void zvcti8p(std::string_view text, bool& isinti8, std::int64_t& value, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("ZVCTI8P");
    // Digits only up to the last non-blank, then read; a value beyond the
    // 8-byte range is refused like a non-digit.
    const std::string_view digits = trim_right(text);
    // Only trailing blanks are dropped, so a leading blank or any sign is refused. A refused text
    // gives 0, unlike zvctip, which gives -1.
    bool all = !digits.empty();
    for (char c : digits) {
        all = all && is_digit(c);
    }
    const std::optional<std::int64_t> parsed =
        all ? parse_integer<std::int64_t>(digits) : std::nullopt;
    isinti8 = parsed.has_value();
    value = parsed.value_or(0);
}

void zvctai(std::string_view text, bool& isint, std::int32_t& value, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCTAI");
    // Anything without a leading minus, a plus sign included, goes to zvctip unchanged, and zvctip
    // refuses the plus as a non-digit.
    if (text.empty() || text[0] != '-') {
        zvctip(text, isint, value, errmes);
        return;
    }
    if (text.size() == 1) {
        // A lone minus leaves value as the caller had it, while the other refusals pass through
        // zvctip and set it to -1.
        isint = false;
        return;
    }
    // The magnitude is read first and then negated: "-5" gives 5, then -5. The magnitude has to
    // fit by itself, so -2147483648 is refused, and the negation cannot overflow. A second minus
    // is refused as a non-digit.
    zvctip(text.substr(1), isint, value, errmes);
    if (isint) {
        value = -value;
    }
}

// ---------------------------------------------------------------------------
// Number to text
// ---------------------------------------------------------------------------

void zvpitc(std::int32_t value, std::string& text, int& count, std::string& errmes) {
    if (value < 0) {
        negative_not_allowed(errmes, "ZVPITC", __LINE__);
        return;
    }
    write_left(magnitude_digits(static_cast<std::uint64_t>(value), false), text, count, errmes,
               "ZVPITC", __LINE__);
}

void zvpi8tc(std::int64_t value, bool usecomma, std::string& text, int& count,
             std::string& errmes) {
    if (value < 0) {
        negative_not_allowed(errmes, "ZVPI8TC", __LINE__);
        return;
    }
    write_left(magnitude_digits(static_cast<std::uint64_t>(value), usecomma), text, count, errmes,
               "ZVPI8TC", __LINE__);
}

void zvaitc(std::int32_t value, std::string& text, int& count, std::string& errmes) {
    BRANTEL_CALLINFO("ZVAITC");
    // Non-negative values are written without a sign through zvpitc. Negative ones must not go
    // there, because zvpitc treats them as an error.
    if (value >= 0) {
        zvpitc(value, text, count, errmes);
        return;
    }
    write_signed('-', value, text, count, errmes, "ZVAITC");
}

void zvistc(std::int32_t value, std::string& text, int& count, std::string& errmes) {
    BRANTEL_CALLINFO("ZVISTC");
    // A sign is written in every case, so 0 becomes "+0" and count includes the sign.
    write_signed(value < 0 ? '-' : '+', value, text, count, errmes, "ZVISTC");
}

void rtoch(float value, int ndec, std::string& text, std::string& errmes) {
    const int length = static_cast<int>(text.size());
    text.assign(text.size(), ' ');
    // Room is needed for "0.", ndec decimals and the mark at the end: 8 characters allow at most 5
    // decimals. The text has already been blanked, so it is blank after either refusal.
    if (ndec + 2 >= length) {
        set_errmes(errmes, "E-NDEC too large");
        error_stop("RTOCH", "E-NDEC too large", user_err_id);
        return;
    }
    if (ndec < 0) {
        set_errmes(errmes, "E-NDEC too small");
        error_stop("RTOCH", "E-NDEC too small", user_err_id);
        return;
    }
    const int width = length - 1;  // the last character is kept for the zero mark

    if (value == 0.0f) {
        // Zero is right-aligned in front of the mark: with 8 characters and 2 decimals the text is
        // three blanks, "0.00" and "*".
        const std::string zero = "0." + std::string(static_cast<std::size_t>(ndec), '0');
        text.replace(static_cast<std::size_t>(width) - zero.size(), zero.size(), zero);
        text[static_cast<std::size_t>(width)] = '*';
        return;
    }

    const double magnitude = std::fabs(static_cast<double>(value));
    // Chooses fixed notation while the value fits in width characters, the factor 0.95 leaving
    // room for rounding. With 8 characters and 2 decimals the width is 7, and the limit is 9500
    // for positive values but 950 for negative ones, whose sign takes a place. Beyond that the E
    // form is used.
    const bool fixed = (value > 0 && magnitude < 0.95 * std::pow(10.0, width - ndec - 1)) ||
                       (value < 0 && magnitude < 0.95 * std::pow(10.0, width - ndec - 2));
    std::string descriptor(1, fixed ? 'F' : 'E');
    descriptor += std::to_string(width);
    descriptor += '.';
    descriptor += std::to_string(ndec);
    const std::optional<std::string> field = try_format_real(value, descriptor);
    if (!field) {
        // The write itself failed: the sign and asterisks.
        text[0] = value > 0 ? '+' : '-';
        text.replace(1, static_cast<std::size_t>(width) - 1,
                     std::string(static_cast<std::size_t>(width) - 1, '*'));
        return;
    }
    text.replace(0, field->size(), *field);
}

// ---------------------------------------------------------------------------
// Integer arithmetic
// ---------------------------------------------------------------------------

std::int32_t zvintop(std::string_view optype, std::int32_t a, std::int32_t b) {
    const std::string_view op = trim_right(optype);
    // Keeps the low 32 bits of the 8-byte result, as 4-byte arithmetic that wraps would. No sum,
    // difference or product of two 4-byte values overflows 8 bytes, so the step before is exact.
    const auto wrap = [](std::int64_t v) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
    };
    std::int32_t r = 0;
    double x = 0.0;
    if (op == "+") {
        r = wrap(std::int64_t{a} + b);
        x = static_cast<double>(a) + static_cast<double>(b);
    } else if (op == "-") {
        r = wrap(std::int64_t{a} - b);
        x = static_cast<double>(a) - static_cast<double>(b);
    } else if (op == "*") {
        r = wrap(std::int64_t{a} * b);
        x = static_cast<double>(a) * static_cast<double>(b);
    } else if (op == "^") {
        r = wrapping_power(a, b);
        x = std::pow(static_cast<double>(a), static_cast<double>(b));
    } else {
        unexpected_optype("ZVINTOP", optype);
    }
    // The wrapped result agrees with the real one unless the operation overflowed.
    if (x - 10000.0 <= r && r <= x + 10000.0) {
        return r;
    }
    // A wrapped result is off by a multiple of 2^32, far more than the tolerance of 10000.
    // 2000000000 + 2000000000 wraps to -294967296 while x is 4000000000, so the flag is set and 1
    // is returned. The flag is not cleared here; a caller that wants to test one operation must
    // clear it beforehand.
    zvbas1_variables.intarithproblem = true;
    return 1;
}

std::int32_t zvrintop(std::string_view optype, float a, std::int32_t b, std::string& errmes) {
    const std::string_view op = trim_right(optype);
    // A float holds 24 significant bits, so a large b is rounded before the operation: 16777217
    // becomes 16777216. The power takes b itself, not this rounded copy.
    const float fb = static_cast<float>(b);
    float result = 0.0f;
    if (op == "+") {
        result = a + fb;
    } else if (op == "*") {
        result = a * fb;
    } else if (op == "-") {
        result = a - fb;
    } else if (op == "^") {
        result = real_power(a, b);
    } else {
        unexpected_optype("ZVRINTOP", optype);
    }

    const std::optional<std::int64_t> max_int = integer_fact("max int");
    const std::optional<std::int64_t> min_int = integer_fact("min int");
    if (!max_int || !min_int) {
        set_errmes(errmes, "E-Min Int / integer problem");
        error_stop("ZVRINTOP", "E-Min Int / integer problem", prog_err_id);
        return 1;
    }
    // Cut towards zero, after making sure the value is a number in range of
    // 8 bytes (anything else is far outside the integer range anyway).
    if (std::isfinite(result) && std::fabs(result) < 9.0e18f) {
        // The test above keeps this cast defined, because 9.0e18 lies below 2^63; infinities and
        // NaN go on to the overflow result instead. 3.9 is cut to 3 and -3.9 to -3.
        const auto cut = static_cast<std::int64_t>(result);
        if (cut >= *min_int && cut <= *max_int) {
            return static_cast<std::int32_t>(cut);
        }
    }
    zvbas1_variables.intarithproblem = true;
    return 1;
}

namespace {

// The largest 4-byte integer, from the machine facts. The facts are fixed
// for the process and the copies of long 8-byte tables ask once per value,
// so it is looked up once.
std::int64_t largest_i4() {
    // A function-local static is initialised once even if several threads arrive together. Should
    // the fact not parse as an integer, 2147483647 is used.
    static const std::int64_t largest = integer_fact("max int").value_or(2147483647);
    return largest;
}

}  // namespace

void zvi8toi4(std::int64_t value8, std::int32_t& value4, std::string& errmes) {
    BRANTEL_CALLINFO("ZVI8TOI4");
    const std::int64_t largest = largest_i4();
    // The range is symmetric: with a largest integer of 2147483647, the value -2147483648 is
    // refused although four bytes could hold it. zvi8toi4_fits must apply the same limits, since
    // zvi8toi4_all relies on the two agreeing.
    if (value8 < -largest) {
        set_errmes(errmes, "E-IntI8 is too small");
        error_stop("ZVI8TOI4", "E-IntI8 is too small", prog_err_id);
        return;
    }
    if (value8 > largest) {
        set_errmes(errmes, "E-IntI8 is too large");
        error_stop("ZVI8TOI4", "E-IntI8 is too large", prog_err_id);
        return;
    }
    value4 = static_cast<std::int32_t>(value8);
}

// The range test of zvi8toi4 without its call record and its stops, which makes it cheap enough to
// ask for each element of a long table.
bool zvi8toi4_fits(std::int64_t value8) {
    const std::int64_t largest = largest_i4();
    return value8 >= -largest && value8 <= largest;
}

void zvi8toi4_all(std::span<const std::int64_t> from, std::span<std::int32_t> to, std::string& errmes) {
    for (std::size_t i = 0; i < from.size(); ++i) {
        const std::int64_t value8 = from[i];
        if (!zvi8toi4_fits(value8)) {
            // If the stop returns, to[i] keeps its old content and the loop goes on with the next
            // value. The caller must provide a to at least as long as from.
            zvi8toi4(value8, to[i], errmes);  // the stop, as the value's own call makes it
        } else {
            to[i] = static_cast<std::int32_t>(value8);
        }
    }
}

std::int64_t zvinti8(std::int32_t value) { return value; }

// ---------------------------------------------------------------------------
// Array copies
// ---------------------------------------------------------------------------

void zvcrtr(std::int64_t n, std::span<const float> from, std::span<float> to) {
    BRANTEL_CALLINFO("ZVCRTR");
    if (copy_fits(n, from, to, "ZVCRTR")) {
        std::copy_n(from.begin(), n, to.begin());
    }
}

void zvcrtd(std::int64_t n, std::span<const float> from, std::span<double> to) {
    BRANTEL_CALLINFO("ZVCRTD");
    if (copy_fits(n, from, to, "ZVCRTD")) {
        std::copy_n(from.begin(), n, to.begin());
    }
}

void zvcdtd(std::int64_t n, std::span<const double> from, std::span<double> to) {
    BRANTEL_CALLINFO("ZVCDTD");
    if (copy_fits(n, from, to, "ZVCDTD")) {
        std::copy_n(from.begin(), n, to.begin());
    }
}

std::int64_t zvcdtr(std::int64_t n, std::span<const double> from, std::span<float> to) {
    BRANTEL_CALLINFO("ZVCDTR");
    if (!copy_fits(n, from, to, "ZVCDTR")) {
        return 0;
    }
    // Doubles from 2^128 - 2^103 upwards round to infinity as 4-byte reals.
    const double overflow_limit = std::ldexp(0x1.ffffffp0, 127);
    std::int64_t out_of_range = 0;
    std::int64_t first = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const double v = from[static_cast<std::size_t>(i)];
        // The limit is the midpoint between the largest float, 2^128 - 2^104, and 2^128; a tie
        // there rounds up. Infinity is stored directly because casting such a double is not a
        // defined conversion. Values that are already infinite or NaN take the plain cast and are
        // not counted.
        if (std::isfinite(v) && std::fabs(v) >= overflow_limit) {
            to[static_cast<std::size_t>(i)] =
                std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(v > 0 ? 1 : -1));
            // Only the first hit sets the position, counted from 1 for the message.
            if (out_of_range++ == 0) {
                first = i + 1;
            }
        } else {
            to[static_cast<std::size_t>(i)] = static_cast<float>(v);
        }
    }
    if (out_of_range > 0) {
        // One warning after the loop covers the whole copy, so a long array with many such values
        // does not produce a line for each.
        zv_to_out_1("t", 0,
                    str("\\\\n %% Warning. " + std::to_string(out_of_range) +
                        " value(s) too large for 4-byte reals became infinite when copied"
                        " (the first at position " +
                        std::to_string(first) + ")."));
        zvwrn("in", 1);
    }
    return out_of_range;
}

void zvcsca(std::string_view text, int dim, std::string_view dimnam, std::span<char> array,
            int skip, std::string& errmes) {
    BRANTEL_CALLINFO("ZVCSCA");
    interim::tstlei(0, skip, "E 1 110", errmes);
    // Leaves when the check above has reported a negative skip but returned; such a skip would put
    // the copy before the start of the array.
    if (skip < 0) {
        return;
    }
    // Added in 8 bytes, so a large skip plus a long text cannot overflow before it is compared
    // with dim.
    const long long needed = static_cast<long long>(skip) + static_cast<long long>(text.size());
    incpar(needed, dim, dimnam, errmes);
    if (needed > dim) {
        return;
    }
    // The capacity the caller states must be backed by the array itself.
    if (static_cast<std::size_t>(needed) > array.size()) {
        set_errmes(errmes, "E-Array shorter than its capacity " + std::string(dimnam));
        error_stop("ZVCSCA", "E-Array shorter than its capacity " + std::string(dimnam),
                   prog_err_id);
        return;
    }
    // Writes exactly the characters of text after the first skip ones. What lies before and behind
    // them stays as it was, with no blank padding and no terminator.
    std::copy(text.begin(), text.end(), array.begin() + skip);
}

}  // namespace base
