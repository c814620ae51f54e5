// The lines of a Display-file table: the row label (number and element name)
// and the row line with its values in fixed-width fields.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/field_text.h"
#include "base/format.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/display_tables.h"

namespace data {

namespace display_rows_detail {

// Stops the run as an internal program error of the routine; errmes keeps the
// message.
void row_stop(std::string_view routine, std::string message, std::string& errmes) {
    // The message is stored in errmes before the stop, and the callers return right after this
    // call, so they do not rely on error_stop ending the run.
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, base::prog_err_id);
}

// 10 to the power n (n >= 0) in 4-byte arithmetic, by repeated squaring, as
// the value limits of a row line are worked out.
float float_power_of_ten(int n) {
    float result = 1.0F;
    float base = 10.0F;
    // Each set bit of n multiplies in the current power: for n = 5 (binary 101) result becomes 10,
    // base moves through 100 to 10000, and result ends at 100000. A negative n skips the loop and
    // gives 1.
    while (n > 0) {
        if ((n & 1) != 0) result *= base;
        n >>= 1;
        // No square is taken after the last bit, as it could overflow a 4-byte real although
        // result itself still fits.
        if (n > 0) base *= base;
    }
    return result;
}

// The digits of value right-aligned in `width` characters, or asterisks.
std::string right_aligned_int(std::int64_t value, int width) {
    std::string descriptor = "I";
    descriptor += std::to_string(width);
    return base::format_int(value, descriptor);
}

}  // namespace display_rows_detail

void wr2drs(std::string& rowst, std::int32_t rowint, const display_labelling& labelling,
            const heading_set_tables& sets, std::string& errmes) {
    BRANTEL_CALLINFO("WR2DRS");
    using namespace display_rows_detail;
    if (rowint < 1) {
        row_stop("WR2DRS", "E-ROWINT problem", errmes);
        return;
    }
    rowst.assign(display_row_label_width, ' ');
    const std::int32_t stn1 = labelling.stn1;
    // A row is named when a set is given, no single element is fixed and the set's entry in stelst
    // is 'k'. stn1 is tested against the size of stelst before it is used as an index.
    const bool named = labelling.usesei && stn1 >= 1 && labelling.eln1 == 0 &&
                       static_cast<std::size_t>(stn1) <= sets.stelst.size() && sets.stelst[stn1 - 1] == 'k';
    if (!named) {
        // The number ends at character 10; one that needs more than the five
        // characters 6 to 10 takes the blanks in front of them.
        const std::string digits = std::to_string(rowint);
        // Row 42 fills characters 6 to 10 with three leading blanks, while 1234567 needs seven
        // characters and so begins at character 4.
        const int width = digits.size() <= 5 ? 5 : static_cast<int>(digits.size());
        rowst.replace(10 - width, width, right_aligned_int(rowint, width));
        return;
    }
    // l is the width of the number, which starts at character 2 when a name follows. From 1000 on
    // it comes from zvpitc, and the name field below shrinks to match.
    int l = 3;
    if (rowint < 1000) {
        rowst.replace(1, 3, right_aligned_int(rowint, 3));
    } else {
        std::string digits(12, ' ');
        base::zvpitc(rowint, digits, l, errmes);
        rowst.replace(1, l, digits.substr(0, l));
    }
    if (static_cast<std::size_t>(stn1) > sets.elad.size()) {
        row_stop("WR2DRS", "E-Set number outside the element table", errmes);
        return;
    }
    // elad holds the 1-based place in stel of a set's first element: with 21 there, row 3 reads
    // entry 23, which is index 22.
    const std::int64_t at = static_cast<std::int64_t>(sets.elad[stn1 - 1]) + rowint - 1;
    if (at < 1 || static_cast<std::size_t>(at) > sets.stel.size()) {
        row_stop("WR2DRS", "E-Element number outside the element table", errmes);
        return;
    }
    std::string name = sets.stel[at - 1];
    name.resize(12, ' ');
    // The field has 15 - l characters from index l + 2, so it ends at character 17 whatever l is:
    // a three-digit number leaves 12 characters for the name, a four-digit one 11.
    std::string field(15 - l, ' ');
    base::zvptcs("l", name, field, errmes);
    rowst.replace(l + 2, field.size(), field);
}

void wr2d1r(std::string_view dtype, int lout, int ndec, int valwid, std::string_view rowst,
            std::span<const float> rval, std::span<const std::int64_t> ival, std::span<const double> dval,
            int nval, std::string& errmes) {
    BRANTEL_CALLINFO("WR2D1R");
    using namespace display_rows_detail;
    if (valwid > 39) {
        row_stop("WR2D1R", "E-VALWID problem", errmes);
        return;
    }
    const char kind = dtype.empty() ? ' ' : dtype.front();
    if (dtype.size() != 1 || (kind != 'r' && kind != 'd' && kind != 'i')) {
        row_stop("WR2D1R", "E-Unexpected DTYPE: " + std::string(dtype), errmes);
        return;
    }
    const std::size_t have = kind == 'r' ? rval.size() : kind == 'd' ? dval.size() : ival.size();
    if (nval < 0 || static_cast<std::size_t>(nval) > have) {
        row_stop("WR2D1R", "E-More values asked for than given", errmes);
        return;
    }

    float fmax = 0.0F;
    float fmin = 0.0F;
    float maxsmallpos = 0.0F;
    base::EditDescriptor fixed_form;
    base::EditDescriptor general_form;
    if (kind != 'i') {
        // With valwid 12 and ndec 6, fmax is 99999, fmin about -9999.9 and maxsmallpos about
        // 0.0003. The negative limit is a tenth of the positive one because the minus sign takes
        // the place of a digit.
        fmax = float_power_of_ten(valwid - ndec - 1) - 1.0F;
        fmin = -(0.1F * fmax);
        maxsmallpos = (10.0F / fmax) * 3.0F;
        const std::string wd = std::to_string(valwid) + "." + std::to_string(ndec);
        // With no decimals the general form is the exponent form with one
        // digit before the point and none after it.
        std::string fixed_text = "F";
        fixed_text += wd;
        std::string general_text = ndec >= 1 ? "G" : "1PE";
        general_text += wd;
        const auto f = base::parse_edit_descriptor(fixed_text);
        const auto g = base::parse_edit_descriptor(general_text);
        if (!f || !g) {
            row_stop("WR2D1R", "E-Bad value field " + wd, errmes);
            return;
        }
        fixed_form = *f;
        general_form = *g;
    }

    std::string line(rowst.substr(0, display_row_label_width));
    line.resize(display_line_length, ' ');
    int next = display_row_label_width + 1;
    std::string field;
    for (int k = 0; k < nval; ++k) {
        field.clear();
        bool zero = false;
        if (kind == 'i') {
            field = right_aligned_int(ival[k], 11);
            field.resize(valwid, ' ');
        } else {
            const double v = kind == 'r' ? static_cast<double>(rval[k]) : dval[k];
            // Zero lies below maxsmallpos as well, so it is edited in the general form before it
            // gets its star.
            const bool general = v >= static_cast<double>(fmax) || v <= static_cast<double>(fmin) ||
                                 std::abs(v) <= std::abs(static_cast<double>(maxsmallpos));
            base::append_real(field, v, general ? general_form : fixed_form);
            zero = v == 0.0;
        }
        // This blank separates the fields and also gives the star a place when ndec is 0 and the
        // text reaches the end of its field.
        field.push_back(' ');
        if (zero) {
            const std::size_t last = field.find_last_not_of(' ', static_cast<std::size_t>(valwid) - 1);
            // The star marks a value that is exactly zero, as opposed to one that merely prints
            // with zero digits. With decimals it replaces the final '0'; without them it goes into
            // the blank after the text.
            const std::size_t m = last == std::string::npos ? 0 : last;
            if (ndec >= 1) {
                if (field[m] != '0') {
                    row_stop("WR2D1R", "E-Expect 0", errmes);
                    return;
                }
                field[m] = '*';
            } else {
                if (field[m + 1] != ' ') {
                    row_stop("WR2D1R", "E-Expect blank", errmes);
                    return;
                }
                field[m + 1] = '*';
            }
        }
        // The field and its trailing blank must end within the line, so that the replace below
        // overwrites blanks and does not lengthen the line.
        if (next - 1 + valwid > display_line_length - 1) {
            row_stop("WR2D1R", "E-TMPLIN too short", errmes);
            return;
        }
        line.replace(next - 1, field.size(), field);
        next += valwid + 1;
    }
    base::zv_to_out_line("u", lout, line);
}

}  // namespace data
