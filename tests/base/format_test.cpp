/*
 * Checks the writing of numbers under Fortran edit descriptors, with expected fields compared
 * character by character, blanks and asterisks included. The first cases fix the results for reals
 * and integers, the rounding of ties, the special values and the refusal of ill-formed
 * descriptors. The later ones use format_real with descriptor text as the reference and require
 * the parsed and appending forms to agree with it. format_real_shortest is checked by reading its
 * text back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <limits>

#include "base/format.h"
#include "base/termination.h"

namespace {

// value is held as a double, so a single-precision case is cast to float first and keeps its
// rounding error.
struct RealCase {
    double value;
    const char* descriptor;
    const char* field;
};

// In the fixed form, G keeps blanks at the right where the exponent would stand: four for E2 and
// three for E1, as in "   3.14   ". An exponent of three digits without a stated width drops the
// letter E, which gives "0.1500-299"; with E2 it cannot fit and the field is filled with
// asterisks. A leading zero is given up before the field overflows, as in ".50". A value such as
// -0.001 keeps its sign when it rounds to zero, but -0.0 is written without one.
TEST(FormatReal, GoldenFields) {
    const RealCase cases[] = {
        // The default general form, 1PG15.7E2.
        {1.5, "1PG15.7E2", "   1.500000    "},
        {0.25, "1PG15.7E2", "  0.2500000    "},
        {1234.5, "1PG15.7E2", "   1234.500    "},
        {1234567, "1PG15.7E2", "   1234567.    "},
        {100, "1PG15.7E2", "   100.0000    "},
        {-2, "1PG15.7E2", "  -2.000000    "},
        {0, "1PG15.7E2", "   0.000000    "},
        {12345678, "1PG15.7E2", "  1.2345678E+07"},
        {static_cast<double>(0.05f), "1PG15.7E2", "  5.0000001E-02"},
        {static_cast<double>(0.1f), "1PG15.7E2", "  0.1000000    "},
        {1e100, "1PG15.7E2", "***************"},
        {-1e-5, "1PG15.7E2", " -1.0000000E-05"},
        // G: the value rounded to d digits decides between F and E.
        {9999999.4, "1PG15.7E2", "   9999999.    "},
        {9999999.6, "1PG15.7E2", "  9.9999996E+06"},
        {9999999.5, "1PG15.7E2", "  9.9999995E+06"},  // rounds to 10^7 at 7 digits: E form
        {9999998.5, "1PG15.7E2", "   9999998.    "},  // a tie rounding down to even: F form,
        {0.0999999, "G12.3", "   0.100    "},
        {0.0994, "G12.3", "   0.994E-01"},
        {3.14159, "G10.3E1", "   3.14   "},
        // F.
        {12.0, "F4.0", " 12."},
        {0.5, "F4.2", "0.50"},
        {0.5, "F3.2", ".50"},  // no room for the leading zero
        {-0.5, "F4.2", "-.50"},
        {-0.001, "F6.2", " -0.00"},
        {-0.0, "F5.1", "  0.0"},
        {123.456, "F5.1", "123.5"},
        {123.456, "F4.1", "****"},
        {1e20, "F25.1", "  100000000000000000000.0"},
        // E without and with scale factor and exponent width.
        {1234.5, "E10.4", "0.1234E+04"},
        {1234.5, "E9.4", ".1234E+04"},
        {-1234.5, "E10.4", "-.1234E+04"},
        {-1234.5, "E9.4", "*********"},
        {12345678, "1PE15.7E2", "  1.2345678E+07"},
        {1.5e-300, "E12.4", "  0.1500-299"},
        {1.5e-300, "E12.4E2", "************"},
        {1.5e-300, "1PE12.4E3", " 1.5000E-300"},
        {0, "E10.3", " 0.000E+00"},
        {0, "1PE10.3", " 0.000E+00"},
        // Enclosing parentheses, blanks and lower case carry no meaning.
        {2.5, "(1pg15.8e2)", "  2.5000000    "},
        {2.5, " ( f 6 . 2 ) ", "  2.50"},
    };
    for (const RealCase& c : cases) {
        EXPECT_EQ(base::format_real(c.value, c.descriptor), c.field)
            << c.value << " under " << c.descriptor;
    }
}

// Values such as 0.125 are exact in binary, so two decimals meet a true tie: 0.125 goes down to
// the even 0.12 and 0.375 up to the even 0.38. Under 1PE9.1, 0.125 is 1.25E-01 and becomes
// 1.2E-01.
TEST(FormatReal, ExactTiesRoundHalfToEven) {
    const RealCase cases[] = {
        {0.125, "F5.2", " 0.12"},
        {0.375, "F5.2", " 0.38"},
        {2.5, "F3.0", " 2."},
        {3.5, "F3.0", " 4."},
        {-2.5, "F3.0", "-2."},
        {0.125, "1PE9.1", "  1.2E-01"},
        // 0.15 is not held exactly: it lies just below the tie and rounds down.
        {0.15, "F4.1", " 0.1"},
    };
    for (const RealCase& c : cases) {
        EXPECT_EQ(base::format_real(c.value, c.descriptor), c.field)
            << c.value << " under " << c.descriptor;
    }
}

TEST(FormatReal, SinglePrecisionIsWrittenFromItsExactValue) {
    // The float nearest to 0.1 is about 0.10000000149, so ten decimals show 0.1000000015. The
    // widening to double must not be tidied back to 0.1.
    EXPECT_EQ(base::format_real(0.1f, "F12.10"), "0.1000000015");
    EXPECT_EQ(base::format_real(0.1, "F12.10"), "0.1000000000");
}

// The long spelling is used where it fits: "-Infinity" needs 9 characters, so width 6 gets "-Inf",
// and width 3, too small even for that, gets asterisks.
TEST(FormatReal, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(base::format_real(inf, "F10.2"), "  Infinity");
    EXPECT_EQ(base::format_real(-inf, "F6.2"), "  -Inf");
    EXPECT_EQ(base::format_real(-inf, "F3.2"), "***");
    EXPECT_EQ(base::format_real(nan, "1PG15.7E2"), "            NaN");
}

TEST(FormatInt, GoldenFields) {
    struct Case { std::int64_t value; const char* descriptor; const char* field; };
    // The number after the point is the least count of digits: I4.3 writes 7 as 007, with the sign
    // outside the count. A least count of 0 turns the value 0 into blanks. Width 0 takes just the
    // room needed, and it is used for the smallest 64-bit integer, whose magnitude does not fit in
    // the signed type.
    const Case cases[] = {
        {42, "I5", "   42"},
        {-42, "I3", "-42"},
        {-42, "I2", "**"},
        {7, "I4.3", " 007"},
        {-7, "I4.3", "-007"},
        {0, "I3.0", "   "},
        {0, "I0", "0"},
        {-9223372036854775807LL - 1, "I0", "-9223372036854775808"},
        {12, "(i0)", "12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::format_int(c.value, c.descriptor), c.field)
            << c.value << " under " << c.descriptor;
    }
}

TEST(Format, IllFormedDescriptorsAreRefused) {
    // The try functions report a bad descriptor by an empty result, while format_real ends the run
    // with code 4, as the last part of this case shows.
    for (const char* d : {"", "X5", "F5", "F0.2", "E10.0", "1PF8.2", "2PE10.3", "G10.0", "I5.6",
                          "F5.2x", "E10.3E0", "F9999.2", "P"}) {
        EXPECT_FALSE(base::try_format_real(1.0, d).has_value()) << d;
    }
    // Zero decimals are accepted here but refused in "E10.0": the scale factor 1P puts one digit
    // before the point, so a significant digit remains.
    EXPECT_TRUE(base::try_format_real(1.0, "1PE10.0").has_value());
    EXPECT_FALSE(base::try_format_int(1, "F5.2").has_value());
    EXPECT_FALSE(base::try_format_real(1.0, "I5").has_value());
    try {
        (void)base::format_real(1.0, "Z9");
        // Reached only if the call returns instead of throwing.
        ADD_FAILURE() << "an ill-formed descriptor must end the run";
    } catch (const base::RunEnd& end) {
        EXPECT_EQ(end.exit_code, 4);
    }
}

// The field appended for a parsed descriptor is that of the descriptor's
// text, over values of every magnitude, ties of the rounding, the edges of
// the fixed range and fields too narrow for their values.
TEST(Format, AppendedFieldsMatchTheDescriptorsText) {
    // Fixed values at the edges come first: both zeros, exact ties, values next to a power of ten,
    // the smallest subnormal, the largest double and a NaN.
    std::vector<double> values{0.0, -0.0, 0.125, 0.375, 2.5, 0.1, 0.09999999999, 99999999.5, 99999999.4,
                               1.0e8, 9.999999995, -9.999999995e-5, 1e-300, -1e300, 5e-324,
                               std::numeric_limits<double>::max(), std::numeric_limits<double>::quiet_NaN()};
    // A fixed seed for a xorshift generator, so each run tests the same values and a failure can
    // be repeated. The state must not be zero, because shifts and exclusive ors would keep it
    // there.
    std::uint64_t state = 88172645463325252ull;
    for (int k = 0; k < 20000; ++k) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The remainder runs from 0 to 2000000, so the mantissa runs from -1000 to 1000 in steps
        // of 0.001; a remainder of 1500000 gives 500. The exponent then spreads the values over 41
        // powers of ten, from -20 to 20.
        const double mantissa = static_cast<double>(state % 2000001) / 1000.0 - 1000.0;
        const int exponent = static_cast<int>((state >> 32) % 41) - 20;
        values.push_back(mantissa * std::pow(10.0, exponent));
        // Adds the same value rounded to single precision, whose widened form has a long tail of
        // digits and rounds differently from its neighbour.
        values.push_back(static_cast<double>(static_cast<float>(mantissa * std::pow(10.0, exponent))));
    }
    for (const char* d : {"1PG15.8E2", "1PG20.11E3", "1PG15.7E2", "1PG12.8E2", "1PG6.1E1", "1PG3.1E1", "1PG9.3E1",
                          "1PG2.1E1", "1PG40.30E4", "F9.3", "E12.4"}) {
        const auto ed = base::parse_edit_descriptor(d);
        ASSERT_TRUE(ed.has_value()) << d;
        for (double v : values) {
            // The text already there must survive, so the result has to be "x" followed by the
            // field.
            std::string appended = "x";
            base::append_real(appended, v, *ed);
            // An ASSERT ends the test at the first difference, which keeps one fault from printing
            // a message for each of the many thousands of values.
            ASSERT_EQ(appended, "x" + base::format_real(v, d)) << d << " " << v;
        }
    }
}

TEST(Format, ParsedDescriptorsAndShortestDigits) {
    // A descriptor parsed once gives the fields of its text.
    const double values[] = {0.0, 1.0, -0.1, 1.0e8, 99999999.5, 1.0e-12, -2.5e300, 123.456,
                             std::numeric_limits<double>::infinity()};
    for (const char* d : {"1PG15.8E2", "1PG20.11E3", "F9.3", "E12.4", "1PE23.15E3"}) {
        const auto ed = base::parse_edit_descriptor(d);
        ASSERT_TRUE(ed.has_value()) << d;
        for (double v : values) {
            std::string appended = "x";
            base::append_real(appended, v, *ed);
            // Compares the overload that takes a parsed descriptor with the one that parses the
            // text, and the next line does the same for the appended field.
            EXPECT_EQ(base::format_real(v, *ed), base::format_real(v, d)) << d << " " << v;
            EXPECT_EQ(appended, "x" + base::format_real(v, d)) << d << " " << v;
        }
    }
    struct Case {
        double value;
        const char* text;
    };
    // The digits are the fewest that give the same double back. 0.1 needs one, while 0.1 + 0.2 is
    // a different double from 0.3 and needs 17. Zero is written without an exponent.
    const Case cases[] = {
        {0.0, "0"},
        {1.0, "1E+0"},
        {0.1, "1E-1"},
        {-2.5e-300, "-2.5E-300"},
        {123456.789, "1.23456789E+5"},
        {1.0 / 3.0, "3.333333333333333E-1"},
        {0.1 + 0.2, "3.0000000000000004E-1"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) {
        const std::string text = base::format_real_shortest(c.value);
        EXPECT_EQ(text, c.text);
        // Exact equality is meant here: reading the text must restore the very same double and not
        // merely a close one.
        if (std::isfinite(c.value)) { EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text; }
    }
}

}  // namespace
