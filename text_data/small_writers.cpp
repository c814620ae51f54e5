// Two small writers of text data files: the block of comment-rule lines at
// the top of a new file of type GAMS (txtbgf), and an array of strings with
// its how-much-data line (txwcar).
#include <climits>
#include <cstdint>
#include <string>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/interim_checks.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "text_data/text_data.h"

namespace text_data {

namespace small_writers_detail {

// Longest string the string writer takes.
constexpr int most_string_length = 2048;

// The internal bound check a <= b with its error code; the values are 8-byte,
// so a pair beyond the 4-byte range goes to the 8-byte form of the check.
void check_not_above(long long a, long long b, std::string_view code, std::string& errmes) {
    if (a <= b) return;
    if (a >= INT_MIN && a <= INT_MAX && b >= INT_MIN && b <= INT_MAX) {
        base::tstlei(static_cast<int>(a), static_cast<int>(b), code, errmes);
    } else {
        base::interim::tstlei(a, b, code, errmes);
    }
}

// A text as the reader's comment rule gives it back: each "!" doubled.
std::string with_marks_doubled(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out.push_back(c);
        if (c == '!') out.push_back('!');
    }
    return out;
}

}  // namespace small_writers_detail

void txtbgf(std::string_view action, int outun, std::string& errmes) {
    BRANTEL_CALLINFO("TXTBGF");
    if (base::trim_right(action) != "top") {
        base::set_errmes(errmes, "E-Unexpected ACTION");
        base::error_stop("TXTBGF", "E-Unexpected ACTION", base::prog_err_id);
        return;
    }
    static constexpr std::string_view lines[] = {
        "*",
        "* In what follows, any part of a line beginning with !",
        "* is treated as a comment.",
        "* [This is the Zelvaro comment style.]",
        "*",
        " ",
        "$offeolcom",
        "$eolcom !",
        " ",
    };
    for (const std::string_view line : lines) base::zv_to_out_1("u", outun, line);
}

void txwcar(int unit, std::span<const std::string> arr, int entrylength, std::int64_t arrst, std::int64_t nput, int chl,
            bool wrhdln, std::string_view header, std::string_view lname, std::string& errmes) {
    BRANTEL_CALLINFO("TXWCAR");
    using namespace small_writers_detail;
    const long long dimarr = static_cast<long long>(arr.size());
    check_not_above(1, chl, "E 1 110", errmes);
    check_not_above(chl, entrylength, "E 1 120", errmes);
    check_not_above(chl, most_string_length, "E 1 130", errmes);
    check_not_above(1, arrst, "E 1 140", errmes);
    check_not_above(0, nput, "E 1 150", errmes);
    // arrst + nput - 1, kept from wrapping
    const long long last = nput > LLONG_MAX - arrst ? LLONG_MAX : arrst + nput - 1;
    check_not_above(last, dimarr, "E 1 160", errmes);
    if (base::failed(errmes)) return;

    // A "!" in a string, a header or a long name would start a comment on
    // reading: each is written doubled, which the reader turns back into one.
    if (wrhdln) {
        base::zv_to_out_n("u", unit, " ", std::to_string(nput), " strings length ", std::to_string(chl), " header \"",
                          with_marks_doubled(base::trim_right(header)), "\"  longname");
        base::zv_to_out_n("u", unit, "  \"", with_marks_doubled(base::trim_right(lname)), "\" ;");
    } else {
        base::zv_to_out_n("u", unit, " ", std::to_string(nput), " strings length ", std::to_string(chl), " ;");
    }
    for (std::int64_t k = arrst; k < arrst + nput; ++k) {
        const std::string& entry = arr[static_cast<std::size_t>(k - 1)];
        const std::string_view first = std::string_view(entry).substr(0, static_cast<std::size_t>(chl));
        base::zv_to_out_1("u", unit, with_marks_doubled(base::trim_right(first)));
    }
}

}  // namespace text_data
