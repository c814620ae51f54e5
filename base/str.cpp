/*
 * Implements creation, assignment, joining, comparison, searching and editing for the string type
 * str, and the sharing of str_ref handles. Builders that may run out of memory run inside
 * made_or_stop, which turns a failed allocation into a call of mstr_error_stop. That function ends
 * in a throw, so the checks that call it need no return after them. Operators and the variants for
 * plain characters forward to a few shared routines. Positions in searches and slices are 1-based,
 * and a search that finds nothing gives -1.
 */
#include "base/str.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>

#include "base/callinfo.h"
#include "base/format.h"
#include "base/output.h"
#include "base/termination.h"

namespace base {

// ---------------------------------------------------------------------------
// Module error stop
// ---------------------------------------------------------------------------

void mstr_error_stop(std::string_view message) {
    std::string report;
    report += "\n%%INTERNAL ERROR FROM m_str%%\n";
    report += message;
    report += "\n\nBacktrace for this error\n";
    // The call-information stack is the backtrace this program keeps.
    for (int i = callinfo_depth(); i >= 1; --i) {
        // Entries run from the current depth down to 1, so the deepest call is listed first.
        report += "  ";
        report += callinfo_name(i);
        report += '\n';
    }
    report += "\nPlease report this internal error to the Brantel support team.";
    // The report must go out before error_stop is called, because that call may end the run and
    // nothing after it would be written.
    write_terminal_text(report);
    error_stop("m_str", std::string("E-") + std::string(message), prog_err_id);
    // An internal error is never passed over; should error_stop return, end here.
    throw RunEnd{4, std::string("E-") + std::string(message)};
}

namespace {

// Runs `make`, turning a failed allocation into the module's stop.
template <class Make>
str made_or_stop(Make make, std::string_view message) {
    // Only std::bad_alloc is turned into the module's stop; any other exception from make passes
    // through to the caller. The catch branch needs no return value because mstr_error_stop never
    // comes back.
    try {
        return make();
    } catch (const std::bad_alloc&) {
        mstr_error_stop(message);
    }
}

constexpr std::string_view creating_failed = "ERROR creating string type for";

}  // namespace

// ---------------------------------------------------------------------------
// Constructors
// ---------------------------------------------------------------------------

str str_from_line_char(std::string_view text) {
    return made_or_stop([&] { return str(text); }, creating_failed);
}

// An uninitialised source gives a default-constructed str without its characters being read, so
// copying one is not an error here, unlike in concat_str_str.
str str_from_str(const str& s) {
    return made_or_stop([&] { return s.initialised() ? str(s.chars()) : str(); },
                        creating_failed);
}

// Accepts forms such as "I6.3", width 6 with at least 3 digits. With no form both numbers stay 0
// and the plain digits come out. When asc_form is given, ucs_form is ignored; ucs_form alone
// stops.
str str_from_int(std::int32_t value, std::optional<std::string_view> asc_form,
                 std::optional<std::string_view> ucs_form) {
    // Read the width w and the minimum digit count m.
    int w = 0;
    int m = 0;
    if (!asc_form) {
        if (ucs_form) {
            mstr_error_stop("NYI");
        }
    } else {
        const std::string_view f = *asc_form;
        // This test must come before the look at f[0], which needs at least one character.
        if (f.empty()) {
            mstr_error_stop("Bad format");
        }
        if (f[0] != 'I' && f[0] != 'i') {
            mstr_error_stop("format needs integer str_from_int");
        }
        const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
        const auto read_number = [&](std::size_t& pos, int& value) {
            while (pos < f.size() && is_digit(f[pos])) {
                value = value * 10 + (f[pos] - '0');
                // Testing after every digit also keeps the arithmetic in range: value is at most
                // 30 before the next digit is added, so it never passes 309 however long the digit
                // string is.
                if (value > 30) {  // widths and digit counts are at most 30
                    mstr_error_stop("Bad format");
                }
                ++pos;
            }
        };
        std::size_t pos = 1;
        read_number(pos, w);
        if (pos < f.size()) {
            // "I6.3" and "I6,3" therefore both read as w = 6 and m = 3. A form that ends after the
            // width, such as "I6", never gets here and leaves m at 0.
            ++pos;  // the separator is not examined
            read_number(pos, m);
            // One non-digit character at the very end is ignored.
            const bool done = pos == f.size() || (pos + 1 == f.size() && !is_digit(f[pos]));
            if (!done) {
                mstr_error_stop("Bad format");
            }
        }
        // Width 0 means as wide as needed, so "I0.5" is accepted, while "I3.5" stops because five
        // digits cannot fit in three places.
        if (m > w && w != 0) {
            mstr_error_stop("BAD format");
        }
    }

    // The digits of the magnitude, widened to at least m.
    const std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    // The magnitude is held in 8 bytes because 2147483648, the magnitude of the smallest 4-byte
    // integer, does not fit in 4.
    std::string text = std::to_string(magnitude);
    if (m > static_cast<int>(text.size())) {
        text.insert(0, static_cast<std::size_t>(m) - text.size(), '0');
    }
    // The order of zeros, width test, sign and blanks decides the result. For -42 with "I6.3" the
    // text goes "42", "042", "-042" and then "  -042". Testing before the sign is added means -123
    // with "I3" passes and gives four characters.
    if (w > 0 && static_cast<int>(text.size()) > w) {
        mstr_error_stop("too short for int");
    }
    if (value < 0) {
        text.insert(0, 1, '-');  // not counted against the width
    }
    if (w > static_cast<int>(text.size())) {
        text.insert(0, static_cast<std::size_t>(w) - text.size(), ' ');
    }
    return str(std::move(text));
}

namespace {

// The edit format of str_from_int8/re/re8: a 20-character field holding the
// default, replaced by asc_form, replaced in turn by ucs_form.
std::string edit_format(std::string_view fallback, std::optional<std::string_view> asc_form,
                        std::optional<std::string_view> ucs_form) {
    // The last form given wins, so ucs_form overrides asc_form here, whereas str_from_int looks at
    // asc_form first.
    std::string_view chosen = fallback;
    if (asc_form) {
        chosen = *asc_form;
    }
    if (ucs_form) {
        chosen = *ucs_form;
    }
    std::string format = "(";
    format += pad_to(chosen, 20);
    format += ')';
    return format;
}

// The formatted field without its leading and trailing blanks.
str trimmed_field(const std::optional<std::string>& field) {
    // An empty optional is the formatter's sign that it could not use the format, so a bad form
    // given by a caller ends in this stop.
    if (!field) {
        mstr_error_stop("Bad format");
    }
    // An all-blank field has no first nonblank character and must leave before the subtraction
    // below, which would otherwise work with npos.
    const std::size_t first = field->find_first_not_of(' ');
    if (first == std::string::npos) {
        return str("");
    }
    // len_trim counts the characters up to the last nonblank one, so taking off the leading blanks
    // leaves the length wanted. For "  12 " first is 2 and len_trim is 4, which gives the 2
    // characters "12".
    return str(std::string_view(*field).substr(first, len_trim(*field) - first));
}

}  // namespace

str str_from_int8(std::int64_t value, std::optional<std::string_view> asc_form,
                  std::optional<std::string_view> ucs_form) {
    return trimmed_field(try_format_int(value, edit_format("I0", asc_form, ucs_form)));
}

str str_from_re(float value, std::optional<std::string_view> asc_form,
                std::optional<std::string_view> ucs_form) {
    // Widening a float to double is exact, so one formatter serves both real types and sees the
    // same number.
    return trimmed_field(
        try_format_real(static_cast<double>(value), edit_format("1PG15.7E2", asc_form, ucs_form)));
}

str str_from_re8(double value, std::optional<std::string_view> asc_form,
                 std::optional<std::string_view> ucs_form) {
    return trimmed_field(try_format_real(value, edit_format("1PG15.7E2", asc_form, ucs_form)));
}

str str_from_bool(bool value) { return str(value ? "True" : "False"); }

// ---------------------------------------------------------------------------
// Assignments
// ---------------------------------------------------------------------------

void char_vec_to_str(str& target, std::span<const std::string> elements) {
    // The elements are joined at full length, with no separator and with their trailing blanks
    // kept. The target is assigned only after the join is complete, so a failed allocation leaves
    // its old value in place.
    target = made_or_stop(
        [&] {
            std::string joined;
            for (const std::string& e : elements) {
                joined += e;
            }
            return str(std::move(joined));
        },
        creating_failed);
}

void str_vec_to_str(str& target, std::span<const str> elements) {
    // Joining into a local string first also allows target to be one of the elements, since they
    // are all read before it changes.
    target = made_or_stop(
        [&] {
            std::string joined;
            for (const str& e : elements) {
                joined += e.chars();
            }
            return str(std::move(joined));
        },
        creating_failed);
}

void str_to_char(std::string& text, const str& s) { assign_fixed(text, s.chars()); }

void str_to_char_vec(std::span<char> chars, const str& s) {
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // The span sets the length: "abc" into five places gives a, b, c and two blanks, and into
        // two places only a and b. An empty span takes nothing.
        chars[i] = i < s.chars().size() ? s.chars()[i] : ' ';
    }
}

void str_to_str_vec(std::span<str> target, const str& s) {
    const str copy = s;  // s may be one of the elements
    for (str& element : target) {
        element.reset();
    }
    // The whole text goes into the first element and is not spread over the others, which stay
    // reset. An empty target has no first element, so nothing is stored.
    if (!target.empty()) {
        target[0] = copy;
    }
}

void char_to_str_vec(std::span<str> target, std::string_view text) {
    str_to_str_vec(target, str(text));
}

// ---------------------------------------------------------------------------
// Conversions and sizes
// ---------------------------------------------------------------------------

std::string s2c(const str& s) { return s.chars(); }
int ilen(const str& s) { return s.length(); }
int ilen_trim(const str& s) { return static_cast<int>(len_trim(s.chars())); }
int ilen_str_vec(std::span<const str> elements) {
    int total = 0;
    for (const str& e : elements) {
        total += e.length();
    }
    return total;
}

// ---------------------------------------------------------------------------
// Concatenation and comparison
// ---------------------------------------------------------------------------

str concat_str_str(const str& a, const str& b) {
    // An uninitialised operand is an internal error here, not an empty text. Since all the +
    // operators end up in this routine, the rule holds for them as well.
    if (!a.initialised()) {
        mstr_error_stop("first entry on string concatination not initialized");
    }
    if (!b.initialised()) {
        mstr_error_stop("second entry on string concatination not initialized");
    }
    return made_or_stop(
        [&] {
            std::string joined;
            joined.reserve(a.chars().size() + b.chars().size());
            joined += a.chars();
            joined += b.chars();
            return str(std::move(joined));
        },
        "Problem allocating str in concatination");
}

str concat_str_char(const str& a, std::string_view b) { return concat_str_str(a, str_from_line_char(b)); }
str concat_char_str(std::string_view a, const str& b) { return concat_str_str(str_from_line_char(a), b); }

str operator+(const str& a, const str& b) { return concat_str_str(a, b); }
str operator+(const str& a, std::string_view b) { return concat_str_char(a, b); }
// A null pointer counts as an empty text, because building a string_view from null is undefined.
str operator+(const str& a, const char* b) { return concat_str_char(a, b ? b : ""); }
str operator+(const str& a, const std::string& b) { return concat_str_char(a, b); }
str operator+(std::string_view a, const str& b) { return concat_char_str(a, b); }
str operator+(const char* a, const str& b) { return concat_char_str(a ? a : "", b); }
str operator+(const std::string& a, const str& b) { return concat_char_str(a, b); }

// Equality goes through equal_ignore_case, while lesser and lesser_eq compare raw byte codes. The
// two need not agree: "ABC" sorts before "abc" because A is 65 and a is 97, so do not derive one
// relation from the other.
bool equals(const str& a, const str& b) { return equal_ignore_case(a.chars(), b.chars()); }
bool equals_str_char(const str& a, std::string_view b) { return equal_ignore_case(a.chars(), b); }
bool equals_char_str(std::string_view a, const str& b) { return equal_ignore_case(a, b.chars()); }

namespace {
// Sign of the first difference by unsigned code; 0 when the common part agrees.
int first_difference(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Where char is signed, bytes above 127 would compare as negative and sort before the
        // letters; the cast puts them after.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return 0;
}
}  // namespace

bool lesser(const str& a, const str& b) {
    const int diff = first_difference(a.chars(), b.chars());
    // When the common part agrees, the shorter text comes first: "ab" is less than "abc", and two
    // identical texts are not less than each other.
    return diff != 0 ? diff < 0 : a.chars().size() < b.chars().size();
}

bool lesser_eq(const str& a, const str& b) {
    const int diff = first_difference(a.chars(), b.chars());
    // This differs from lesser only when both texts are identical, where <= makes the result true.
    return diff != 0 ? diff < 0 : a.chars().size() <= b.chars().size();
}

bool operator==(const str& a, const str& b) { return equals(a, b); }
bool operator==(const str& a, std::string_view b) { return equals_str_char(a, b); }
// Null is taken as an empty text, as in the + operators.
bool operator==(const str& a, const char* b) { return equals_str_char(a, b ? b : ""); }
bool operator==(const str& a, const std::string& b) { return equals_str_char(a, b); }
bool operator<(const str& a, const str& b) { return lesser(a, b); }
bool operator<=(const str& a, const str& b) { return lesser_eq(a, b); }
bool operator>(const str& a, const str& b) { return greater(a, b); }
bool operator>=(const str& a, const str& b) { return greater_eq(a, b); }

// ---------------------------------------------------------------------------
// Lifetime and sharing
// ---------------------------------------------------------------------------

void str_destroy(str& s) { s.reset(); }

void str_retain(str_ref& p, const str_ref& q) {
    // Take q's object before p lets go of its own: p and q may be the same
    // handle, or p may hold the last reference to q's object.
    str_ref incoming = q;
    // Releasing p may destroy its old object; incoming already holds a share of the new one, so
    // that one survives even if p was its last other holder.
    str_release(p);
    p = std::move(incoming);
}

void str_release(str_ref& p) {
    // The holder gives up its share in every case: the object lives on only
    // while other holders keep it, and p can never be left pointing at an
    // object that another holder frees.
    p.reset();
}

int str_ref_count(const str_ref& p) { return p ? static_cast<int>(p.use_count()) : 0; }

// ---------------------------------------------------------------------------
// Searching: Horspool shift tables, forward and backward
// ---------------------------------------------------------------------------

namespace {

using ShiftTable = std::array<int, 256>;

// The cast keeps the index within 0 to 255; a plain char may be negative and would index before
// the table.
int code(char c) { return static_cast<unsigned char>(c); }

ShiftTable init_bmh_table_forward(std::string_view p) {
    const int m = static_cast<int>(p.size());
    ShiftTable table;
    table.fill(m);
    // Each character gets its distance from the pattern's end, and later places overwrite earlier
    // ones, so the smallest shift stays and no match is jumped over. The last character is left
    // out because its distance is 0 and the search would never advance. For "abcab" this gives a =
    // 1, b = 3, c = 2 and 5 for all others.
    for (int j = 1; j <= m - 1; ++j) {
        table[code(p[j - 1])] = m - j;
    }
    return table;
}

ShiftTable init_bmh_table_backward(std::string_view p) {
    const int m = static_cast<int>(p.size());
    ShiftTable table;
    table.fill(m);
    // The mirror of the forward table: distances are from the pattern's start, the place nearest
    // the start wins, and the first character is left out to avoid a shift of 0. For "abcab" this
    // gives b = 1, c = 2, a = 3 and 5 for all others.
    for (int j = m; j >= 2; --j) {
        table[code(p[j - 1])] = j - 1;
    }
    return table;
}

int bmh_search_forward(std::string_view s, std::string_view p, const ShiftTable& table,
                       int start) {
    const int n = static_cast<int>(s.size());
    const int m = static_cast<int>(p.size());
    // k is the 1-based text position under the pattern's last character. A start below 1 counts as
    // 1, and the sum is made in 8 bytes because a large start plus m could overflow an int.
    long long k = std::max<long long>(static_cast<long long>(std::max(start, 1)) + m - 1, m);
    while (k <= n) {
        int i = 0;
        while (i < m && p[m - 1 - i] == s[k - 1 - i]) {
            ++i;
        }
        if (i == m) {
            return static_cast<int>(k - m + 1);
        }
        // The shift depends on the text character under the pattern's end, wherever the mismatch
        // was. Searching "xxabcab" for "abcab", k = 5 falls on c and shifts by 2; at k = 7
        // everything matches and the result is 7 - 5 + 1 = 3.
        k += table[code(s[k - 1])];
    }
    return -1;
}

int bmh_search_backward(std::string_view s, std::string_view p, const ShiftTable& table,
                        int start) {
    const int n = static_cast<int>(s.size());
    const int m = static_cast<int>(p.size());
    // t is the 1-based text position under the pattern's first character. The cap n - m + 1 is the
    // last place where the whole pattern still fits, so the comparison never reads past the text.
    long long t = std::min(start, n - m + 1);
    while (t >= 1) {
        int i = 0;
        while (i < m && p[i] == s[t - 1 + i]) {
            ++i;
        }
        if (i == m) {
            return static_cast<int>(t);
        }
        // Here the text character under the pattern's first place sets the shift, which must match
        // the way the backward table was built; the forward table would jump over matches.
        t -= table[code(s[t - 1])];
    }
    return -1;
}

int lindex(std::string_view s, std::string_view p, std::optional<int> start_opt) {
    const long long n = static_cast<long long>(s.size());
    const long long m = static_cast<long long>(p.size());
    const int start = std::max(start_opt.value_or(1), 1);
    // This test comes before the one for an empty pattern, so it limits that case too: in a text
    // of 3 characters an empty pattern is found at starts 1 to 4, and from 5 on the result is -1.
    if (n < start + m - 1) {
        return -1;
    }
    if (m == 0) {
        return start;
    }
    return bmh_search_forward(s, p, init_bmh_table_forward(p), start);
}

int rindex(std::string_view s, std::string_view p, std::optional<int> start_opt) {
    const int n = static_cast<int>(s.size());
    const int m = static_cast<int>(p.size());
    // Leaving here keeps n - m + 1 at 1 or more in the backward search.
    if (m > n) {
        return -1;
    }
    const int start = start_opt.value_or(n);
    if (start_opt && start < m) {
        return -1;
    }
    return bmh_search_backward(s, p, init_bmh_table_backward(p), start);
}

}  // namespace

int lindex_str(const str& s, const str& pattern, std::optional<int> start) {
    return lindex(s.chars(), pattern.chars(), start);
}
int lindex_char(const str& s, std::string_view pattern, std::optional<int> start) {
    return lindex(s.chars(), pattern, start);
}
int rindex_str(const str& s, const str& pattern, std::optional<int> start) {
    return rindex(s.chars(), pattern.chars(), start);
}
int rindex_char(const str& s, std::string_view pattern, std::optional<int> start) {
    return rindex(s.chars(), pattern, start);
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

str slice(const str& s, int start, std::optional<int> end_opt, int stride) {
    const std::string& chars = s.chars();
    const long long n = static_cast<long long>(chars.size());
    const long long end = end_opt.value_or(static_cast<int>(n));
    if (stride < 1 || end < start) {
        return str("");
    }
    // Counts both ends: start 2, end 7 and stride 2 give 5 / 2 + 1 = 3 characters, from positions
    // 2, 4 and 6.
    const long long count = (end - start) / stride + 1;
    return made_or_stop(
        [&] {
            std::string out;
            out.reserve(static_cast<std::size_t>(count));
            for (long long i = 0; i < count; ++i) {
                const long long pos = start + i * stride;  // 1-based
                // The range alone sets the length of the result, and places outside the text
                // become blanks: positions 0 to 4 of "abc" give " abc ".
                out.push_back(pos >= 1 && pos <= n ? chars[pos - 1] : ' ');
            }
            return str(std::move(out));
        },
        "Allocation would exceed memory limit");
}

str repeat_str_int(const str& s, int count) {
    // A negative count must be caught before the cast to size_t below, where it would turn into a
    // huge size.
    if (count <= 0 || s.chars().empty()) {
        return str("");
    }
    return made_or_stop(
        [&] {
            std::string out;
            // The product is formed in size_t, since the total length may exceed an int even when
            // both factors fit.
            out.reserve(static_cast<std::size_t>(count) * s.chars().size());
            for (int i = 0; i < count; ++i) {
                out += s.chars();
            }
            return str(std::move(out));
        },
        "Allocation would exceed memory limit");
}

str repeat_int_str(int count, const str& s) { return repeat_str_int(s, count); }

str str_trim(const str& s) { return str(trim_right(s.chars())); }

str upper(const str& s) { return str(fold_upper(s.chars())); }
str lower(const str& s) { return str(fold_lower(s.chars())); }

void unquote_string(const str& in, str& out) {
    const std::string text = in.chars();  // in and out may be the same value
    out.reset();
    // Text that does not open with a single or double quote is passed on unchanged, including any
    // quote further in.
    if (text.empty() || (text.front() != '"' && text.front() != '\'')) {
        out = str(text);
        return;
    }
    // The closing quote must be the same kind as the opening one. Only this outer pair is removed
    // and quotes inside stay as they are. A lone quote is both front and back, so it counts as
    // closed and gives an empty text.
    if (text.back() == text.front()) {
        out = str(text.size() <= 2 ? std::string() : text.substr(1, text.size() - 2));
    }
    // A quote opened and not closed leaves out never initialised.
}

}  // namespace base
