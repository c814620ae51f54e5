/*
 * Checks the conversions between texts, integers and reals, and the integer arithmetic that goes
 * with them, mostly by tables of cases run through one loop. Failures show in different ways: some
 * routines clear a flag or write into errmes and return, while others end the run by throwing
 * RunEnd, which run_end turns into a status and a message. Integer overflow is a third way, a
 * result of 1 with the shared flag intarithproblem raised. That flag lasts from call to call, so
 * the arithmetic tests clear it before and after themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "base/convert.h"
#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"

namespace {

// The run's exit status and message when the call ends it; {-1, ""} otherwise.
std::pair<int, std::string> run_end(const std::function<void()>& call) {
    // Each stop is judged on its own: no state of an earlier stop carries over.
    base::zvbas1_variables.reset();
    base::reset_run_switches();
    // Only RunEnd is caught; any other exception goes on to the test runner and fails the test.
    // The stops expected here have status 1 or 4, so -1 can stand for a call that returned.
    try {
        call();
    } catch (const base::RunEnd& end) {
        return {end.exit_code, end.message};
    }
    return {-1, ""};
}

TEST(Zvchti, ReadsTheFirstFreeFormItem) {
    struct Case { const char* text; std::int32_t value; };
    // Leading blanks are skipped, a plus sign is taken, and a comma or slash ends the item, so "
    // 17, 5" gives 17 and the 5 is not looked at.
    const Case cases[] = {{"42", 42}, {"  17, 5", 17}, {"+8/", 8}, {"2147483647", 2147483647}};
    for (const Case& c : cases) {
        std::int32_t value = -99;
        std::string errmes(70, ' ');
        base::zvchti(c.text, value, errmes);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_NE(errmes[0], 'E') << c.text;
    }
}

TEST(Zvchti, NegativeOrNonNumericTextLeavesTheDigitMessage) {
    // One message serves for every cause: a sign, a letter, no item at all, a fraction, and
    // 2147483648, which is one more than 32 bits hold.
    for (const char* text : {"-5", "abc", "", "   ", "12a", "2147483648", "1.5"}) {
        std::int32_t value = 0;
        std::string errmes(70, ' ');
        base::zvchti(text, value, errmes);
        EXPECT_EQ(base::trim_right(errmes), "E-Character is not a digit") << "'" << text << "'";
    }
    std::int32_t value = 0;
    std::string errmes;
    base::zvchti("-5", value, errmes);
    EXPECT_EQ(value, -5);  // the negative value is returned

    std::int64_t value8 = 0;
    // The assignment inside the call empties errmes first, so the check below sees what this call
    // wrote and nothing from the call before.
    base::zvchti8("9223372036854775807", value8, errmes = "");
    EXPECT_EQ(value8, 9223372036854775807LL);
    EXPECT_TRUE(errmes.empty());
}

TEST(Zvchtr, RealItems) {
    struct Case { const char* text; bool ok; double value; };
    // Digits on one side of the point are enough, and D serves as an exponent letter, so "1D2" is
    // 100. The two ends of the range differ: 1e-60 is too small for a float and is accepted as 0,
    // while 1e40 is beyond the largest float, about 3.4e38, and is refused.
    const Case cases[] = {
        {"1.5", true, 1.5},   {"  2.5e3, 7", true, 2500}, {"-.5", true, -0.5},
        {"3.", true, 3},      {"1D2", true, 100},         {"7", true, 7},
        {"1e-60", true, 0},   {"", false, 0},             {"   ", false, 0},
        {"abc", false, 0},    {"1.5x", false, 0},         {"e5", false, 0},
        {"1e", false, 0},     {"1e40", false, 0},         {"-", false, 0},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that did not set it would fail
        // the check.
        bool ok = !c.ok;
        float value = -1;
        std::string errmes;
        base::zvchtr(c.text, ok, value, errmes);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, static_cast<float>(c.value)) << c.text;
        }
    }
    bool ok = false;
    double value = 0;
    std::string errmes;
    // The text refused above as a float is in range for a double.
    base::zvchtdbl("1e40", ok, value, errmes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 1e40);
    base::zvchtdbl("0.1", ok, value, errmes);
    EXPECT_EQ(value, 0.1);  // read correctly rounded
}

TEST(Zvctip, NonNegativeIntegersWithinTheLargest) {
    struct Case { const char* text; bool isint; std::int32_t value; const char* message; };
    // Size is judged by value and not by length: the 14 characters of "00000000000012" give 12.
    // The message names the first offending character, which for a blank leaves three blanks in a
    // row after "found". A blank between digits is refused too.
    const Case cases[] = {
        {"123", true, 123, ""},
        {"12a", false, -1, "found a which is not a digit"},
        {"2147483647", true, 2147483647, ""},
        {"2147483648", false, -1, "largest integer allowed is 2147483647"},
        {"99999999999", false, -1, "largest integer allowed is 2147483647"},
        {"00000000000012", true, 12, ""},
        {"   ", false, -1, "found   which is not a digit"},
        {"-5", false, -1, "found - which is not a digit"},
        {"1 3", false, -1, "found   which is not a digit"},
    };
    for (const Case& c : cases) {
        bool alldigits = false;
        bool toolarge = false;
        // Filled with question marks so that an accepted number must blank the whole message to
        // pass.
        std::string message(60, '?');
        std::int32_t value = 0;
        std::string errmes(70, ' ');
        base::zvctip2(c.text, alldigits, toolarge, message, value, errmes);
        EXPECT_EQ(base::trim_right(message), c.message) << c.text;

        bool isint = !c.isint;
        base::zvctip(c.text, isint, value, errmes);
        EXPECT_EQ(isint, c.isint) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_NE(errmes[0], 'E') << c.text;
    }
}

TEST(Zvctai, OptionalMinusSign) {
    struct Case { const char* text; bool isint; std::int32_t value; };
    // A plus sign is refused here, though zvchti takes one. A refused text gives -1, which "-1"
    // itself would give too, so callers have to look at isint.
    const Case cases[] = {{"-42", true, -42}, {"42", true, 42}, {"+42", false, -1},
                          {"-x", false, -1}};
    for (const Case& c : cases) {
        bool isint = !c.isint;
        std::int32_t value = 0;
        std::string errmes;
        base::zvctai(c.text, isint, value, errmes);
        EXPECT_EQ(isint, c.isint) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    bool isint = true;
    std::int32_t value = 7;
    std::string errmes;
    // A minus sign with nothing after it is the exception to the -1: the flag is cleared but the
    // value is not written.
    base::zvctai("-", isint, value, errmes);
    EXPECT_FALSE(isint);
    EXPECT_EQ(value, 7);  // left as it was
}

TEST(Zvcti8p, DigitsOnly) {
    struct Case { const char* text; bool ok; std::int64_t value; };
    // Blanks after the digits are ignored, blanks between them are not. A refused text gives 0
    // here instead of the -1 of zvctip, and so does a number of 20 digits, which is beyond 64
    // bits.
    const Case cases[] = {{"123456789012  ", true, 123456789012LL}, {"12 3", false, 0},
                          {"   ", false, 0}, {"-1", false, 0}, {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        bool ok = !c.ok;
        std::int64_t value = -7;
        std::string errmes(70, ' ');
        base::zvcti8p(c.text, ok, value, errmes);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_NE(errmes[0], 'E') << c.text;
    }
}

TEST(IntegerTexts, LeftAdjustedAndBlankPadded) {
    // The lambdas bring routines with different arguments to one shape, so that one loop can check
    // them all.
    struct Case { std::function<void(std::string&, int&, std::string&)> write; std::size_t length;
                  const char* text; int count; };
    // The count leaves out the padding but takes in signs and separators: 1,234,567 is 7 digits
    // and 2 commas, 9 of the 12 places. Several fields are exactly as long as their text, which
    // must still be accepted. The lowest integer is written as a difference because 2147483648
    // alone does not fit an int.
    const Case cases[] = {
        {[](auto& t, int& n, auto& e) { base::zvpitc(0, t, n, e); }, 5, "0    ", 1},
        {[](auto& t, int& n, auto& e) { base::zvpi8tc(1234567, true, t, n, e); }, 12, "1,234,567   ", 9},
        {[](auto& t, int& n, auto& e) { base::zvpi8tc(123456, true, t, n, e); }, 7, "123,456", 7},
        {[](auto& t, int& n, auto& e) { base::zvpi8tc(123, true, t, n, e); }, 3, "123", 3},
        {[](auto& t, int& n, auto& e) { base::zvaitc(-45, t, n, e); }, 4, "-45 ", 3},
        {[](auto& t, int& n, auto& e) { base::zvistc(0, t, n, e); }, 3, "+0 ", 2},
        {[](auto& t, int& n, auto& e) { base::zvaitc(-2147483647 - 1, t, n, e); }, 11, "-2147483648", 11},
    };
    for (const Case& c : cases) {
        std::string text(c.length, '?');
        int count = 0;
        std::string errmes;
        c.write(text, count, errmes);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(count, c.count) << c.text;
    }
}

TEST(IntegerTexts, MisuseEndsTheRunAsAnInternalError) {
    std::string errmes;
    int count = 0;
    std::string short_text(3, ' ');
    auto [status, message] = run_end([&] { base::zvpitc(12345, short_text, count, errmes); });
    EXPECT_EQ(status, 4);
    EXPECT_NE(message.find("input character string not long enough"), std::string::npos);
    // The field is filled before the run is stopped, so a caller that catches the stop finds a cut
    // number in it.
    EXPECT_EQ(short_text, "123");  // only its first characters

    std::string text(10, ' ');
    std::tie(status, message) = run_end([&] { base::zvpi8tc(-1, false, text, count, errmes); });
    EXPECT_EQ(status, 4);
    // A backward search that starts at position 0 can match only there, so this asks that the
    // message begins with these words.
    EXPECT_EQ(message.rfind("E-At line ", 0), 0U);
    EXPECT_NE(message.find("Negative integer not allowed in zvpitc"), std::string::npos);
}

TEST(Rtoch, FixedExponentAndZeroForms) {
    struct Case { float value; int ndec; std::size_t length; const char* text; };
    // The last place of the field is a mark, a star for zero and a blank otherwise, and the number
    // is set to the right in the places before it. With 9 places the number has 8: 12345.00 just
    // fits, and -12345.00 would need 9, so it goes to the exponent form and drops the zero before
    // its point.
    const Case cases[] = {
        {1.5f, 2, 9, "    1.50 "},
        {0.0f, 2, 9, "    0.00*"},
        {-1.5f, 2, 9, "   -1.50 "},
        {12345.0f, 2, 9, "12345.00 "},
        {123456.0f, 2, 9, "0.12E+06 "},  // beyond 0.95 x 10^5: exponent form
        {-9000.0f, 2, 9, "-9000.00 "},
        {-12345.0f, 2, 9, "-.12E+05 "},  // negatives leave room for the sign
        {3.0f, 0, 5, "  3. "},
        {123456.0f, 0, 5, "+*** "},      // the exponent form needs a digit: the write fails
    };
    for (const Case& c : cases) {
        std::string text(c.length, '?');
        std::string errmes;
        base::rtoch(c.value, c.ndec, text, errmes);
        EXPECT_EQ(text, c.text) << c.value;
    }
    std::string text(9, ' ');
    std::string errmes;
    // A count of decimals out of range ends the run with status 1, where the other stops in these
    // tests have 4. Seven decimals are too many for this field of 9.
    auto [status, message] = run_end([&] { base::rtoch(1.5f, 7, text, errmes); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(message, "E-NDEC too large");
    std::tie(status, message) = run_end([&] { base::rtoch(1.5f, -1, text, errmes); });
    EXPECT_EQ(message, "E-NDEC too small");
}

class IntegerArithmetic : public ::testing::Test {
protected:
    void SetUp() override { base::zvbas1_variables.intarithproblem = false; }
    void TearDown() override { base::zvbas1_variables.intarithproblem = false; }
};

TEST_F(IntegerArithmetic, ResultsThatFit) {
    struct Case { const char* op; std::int32_t a; std::int32_t b; std::int32_t result; };
    // A negative power is cut to a whole number: 2 to the -1 is 0.5 and gives 0, while bases 1 and
    // -1 keep their size. The last product is close under the limit of 2147483647; 46341 times
    // itself would be 2147488281 and no longer fit.
    const Case cases[] = {
        {"+", 2, 3, 5}, {"-", 2, 3, -1}, {"*", -4, 5, -20}, {"^", 3, 4, 81}, {"^", 2, -1, 0},
        {"^", -1, -3, -1}, {"^", 1, -5, 1}, {"^", -2, 31, -2147483647 - 1}, {"*", 46341, 46340, 2147441940},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::zvintop(c.op, c.a, c.b), c.result) << c.a << c.op << c.b;
    }
    EXPECT_FALSE(base::zvbas1_variables.intarithproblem);
}

TEST_F(IntegerArithmetic, OverflowGivesOneAndALastingFlag) {
    EXPECT_EQ(base::zvintop("+", 2147483647, 1), 1);
    EXPECT_TRUE(base::zvbas1_variables.intarithproblem);
    // A later operation whose result fits keeps its own result; the flag stays.
    EXPECT_EQ(base::zvintop("+", 2, 3), 5);
    EXPECT_TRUE(base::zvbas1_variables.intarithproblem);
    EXPECT_EQ(base::zvintop("^", 2, 40), 1);
    // The product is 2 to the 32nd, whose low 32 bits are all zero; the 1 shows that the overflow
    // was noticed and the wrapped value not returned.
    EXPECT_EQ(base::zvintop("*", 65536, 65536), 1);

    std::string errmes;
    // The real operand is not cut before the operation: 2.5 * 4 is 10, where 2 * 4 would be 8.
    // Only the result is cut, and it must then fit 32 bits, so 3e9 + 1 and infinity give 1 as an
    // integer overflow does.
    EXPECT_EQ(base::zvrintop("*", 2.5f, 4, errmes), 10);
    EXPECT_EQ(base::zvrintop("-", -2.5f, 1, errmes), -3);  // cut towards zero
    EXPECT_EQ(base::zvrintop("^", 2.0f, -1, errmes), 0);
    EXPECT_EQ(base::zvrintop("+", 3e9f, 1, errmes), 1);
    EXPECT_EQ(base::zvrintop("*", std::numeric_limits<float>::infinity(), 1, errmes), 1);
    EXPECT_EQ(base::zvrintop("^", 10.0f, 9, errmes), 1000000000);
}

TEST_F(IntegerArithmetic, UnknownOperationIsAnInternalError) {
    std::string errmes;
    EXPECT_EQ(run_end([] { base::zvintop("/", 1, 2); }),
              std::make_pair(4, std::string("E-Unexpected OpType: /")));
    EXPECT_EQ(run_end([&] { base::zvrintop("%", 1.0f, 2, errmes); }).first, 4);
}

TEST(Zvi8toi4, WithinTheIntegerRangeOnly) {
    std::int32_t value = 0;
    std::string errmes;
    base::zvi8toi4(2147483647, value, errmes);
    EXPECT_EQ(value, 2147483647);
    // The accepted range is the same on both sides of zero, so -2147483648 is refused although 32
    // bits can hold it; -2147483647 is the lowest value that passes.
    EXPECT_EQ(run_end([&] { base::zvi8toi4(-2147483648LL, value, errmes); }),
              std::make_pair(4, std::string("E-IntI8 is too small")));
    EXPECT_EQ(run_end([&] { base::zvi8toi4(2147483648LL, value, errmes); }).second,
              "E-IntI8 is too large");
    EXPECT_EQ(base::zvinti8(-7), -7);

    // A whole table: the values up to the first that does not fit are
    // copied, and that one stops the run as its own call would.
    const std::vector<std::int64_t> from{5, -2147483647LL, 2147483647, 2147483648LL, 9};
    std::vector<std::int32_t> to(from.size(), 0);
    // The target may be longer than the source: its last two elements are left as they were.
    base::zvi8toi4_all(std::span(from).first(3), to, errmes);
    EXPECT_EQ(to, (std::vector<std::int32_t>{5, -2147483647, 2147483647, 0, 0}));
    // Cleared so that the values found after the stop can only come from the second call. The 9
    // behind the value that does not fit must not be copied.
    std::fill(to.begin(), to.end(), 0);
    EXPECT_EQ(run_end([&] { base::zvi8toi4_all(from, to, errmes); }),
              std::make_pair(4, std::string("E-IntI8 is too large")));
    EXPECT_EQ(to, (std::vector<std::int32_t>{5, -2147483647, 2147483647, 0, 0}));
}

TEST(RealCopies, NarrowingReportsValuesBeyondTheRange) {
    const std::array<double, 5> from{1.0 / 3.0, 1e300, -1e39, 3.4028234663852886e38,
                                     std::numeric_limits<double>::infinity()};
    std::array<float, 5> to{};
    // The two counted are 1e300 and -1e39, which become infinities of their own sign. The largest
    // float fits exactly, and a value that was infinite from the start is copied without being
    // counted.
    EXPECT_EQ(base::zvcdtr(5, from, to), 2);
    EXPECT_EQ(to[0], 1.0f / 3.0f);
    EXPECT_EQ(to[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(to[2], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(to[3], std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isinf(to[4]));

    std::array<double, 2> wide{};
    base::zvcrtd(2, std::array<float, 2>{0.1f, -2.0f}, wide);
    // Widening keeps the float's own value, which is not the double nearest to 0.1.
    EXPECT_EQ(wide[0], static_cast<double>(0.1f));
    base::zvcrtd(0, std::array<float, 2>{9.0f, 9.0f}, wide);  // n <= 0: nothing
    EXPECT_EQ(wide[1], -2.0);
    // Three elements are asked of arrays that hold two, which ends the run.
    EXPECT_EQ(run_end([&] { base::zvcdtd(3, wide, wide); }).first, 4);
}

TEST(Zvcsca, AppendsAfterTheUsedElements) {
    std::array<char, 6> array{'a', 'b', '-', '-', '-', '-'};
    std::string errmes;
    // Two elements are in use, so the text goes to indexes 2 to 4 and the last dash stays.
    base::zvcsca("xyz", 6, "MMCHAR", array, 2, errmes);
    EXPECT_EQ(std::string(array.begin(), array.end()), "abxyz-");

    // With four in use, three more would need 7 places of the 6. A negative count of used elements
    // is stopped as well, with a different message.
    auto [status, message] = run_end([&] { base::zvcsca("xyz", 6, "MMCHAR", array, 4, errmes); });
    EXPECT_EQ(status, 4);
    EXPECT_EQ(message, "E-Parameter value problem");
    EXPECT_EQ(run_end([&] { base::zvcsca("x", 6, "MMCHAR", array, -1, errmes); }).second,
              "E- TYPE: 1  POSITION: 110");
    // A capacity larger than the array is refused, not written past.
    EXPECT_EQ(run_end([&] { base::zvcsca("xyz", 10, "MMCHAR", array, 4, errmes); }).first, 4);
}

}  // namespace
