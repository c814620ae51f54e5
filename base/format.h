// Edit-descriptor formatting: every number a user sees is written through here.
//
// Descriptors (letters in either case, blanks ignored, any number of enclosing
// parentheses): Iw, Iw.m, I0 for integers; Fw.d, Ew.d, Ew.dEe, Gw.d, Gw.dEe for
// reals, each optionally preceded by the scale factor "1P" (or "0P"), e.g.
// "1PG15.7E2". The scale factor acts on E editing (and G when it chooses the
// E form): one digit before the point and d after. F editing takes no scale
// factor other than 0; for I it has no effect.
//
// A value that does not fit its width gives w asterisks; so does an exponent
// that needs more than e digits. Ew.d without Ee writes "E+dd", or "+ddd"
// (no letter) for exponents of three digits.
//
// Rounding works on the exact binary value of the number (a float widens to
// double exactly, so both kinds are formatted from their true value).
// Exact ties are rounded half to even: 0.125 under F5.2 gives " 0.12",
// 0.375 gives " 0.38", 2.5 under F3.0 gives " 2.", 3.5 gives " 4.".
//
// Signs: a negative value keeps its minus sign even when it rounds to zero
// ("-0.00"); a negative zero is written as zero. Not-a-number is written
// "NaN"; infinities "Infinity"/"-Infinity", or "Inf"/"-Inf" when the width is
// too small for the long form; all right-aligned, asterisks when even the
// short form does not fit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

struct EditDescriptor {
    char kind = 'I';   // 'I', 'F', 'E' or 'G'
    int scale = 0;     // the kP scale factor (0 or 1)
    int width = 0;     // w
    int digits = -1;   // d for reals, m for integers; -1 when absent
    int exponent = -1; // e; -1 when absent
};

// The descriptor held in `text`, or nothing when it is not one of the forms
// above (or a combination that cannot be written, such as E with d = 0 and no
// scale factor).
std::optional<EditDescriptor> parse_edit_descriptor(std::string_view text);

// The field, exactly `width` characters (I0: as many as needed), or nothing
// when the descriptor is ill-formed or of the wrong kind for the value.
std::optional<std::string> try_format_int(std::int64_t value, std::string_view descriptor);
std::optional<std::string> try_format_real(double value, std::string_view descriptor);

// As above, but an ill-formed descriptor is an internal program error that
// ends the run.
std::string format_int(std::int64_t value, std::string_view descriptor);
std::string format_real(double value, std::string_view descriptor);
inline std::string format_real(float value, std::string_view descriptor) {
    return format_real(static_cast<double>(value), descriptor);
}

// The same field for a descriptor parsed once beforehand (writers of many
// values): the text is that of format_real with the descriptor's text. The
// descriptor must be a real one (F, E or G) that parse_edit_descriptor gave.
std::string format_real(double value, const EditDescriptor& descriptor);
// Appends that field to out, without a temporary string for the field.
void append_real(std::string& out, double value, const EditDescriptor& descriptor);

// The shortest text that reads back to exactly the same double: the fewest
// significant digits that identify the value, as d.dddE+x (one digit before
// the point, "E", the sign and the decimal exponent without leading zeros),
// or "0" for zero, with "-" in front of a negative value. NaN and the
// infinities as the fields above write them, without blanks.
std::string format_real_shortest(double value);

}  // namespace base
