#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"

namespace {

TEST(FixedText, LengthsPaddingAndCase) {
    EXPECT_EQ(base::len_trim("ab  "), 2U);
    EXPECT_EQ(base::len_trim("a\t "), 2U);  // only blanks are trailing blanks
    EXPECT_EQ(base::len_trim("   "), 0U);
    EXPECT_EQ(base::pad_to("ab", 4), "ab  ");
    EXPECT_EQ(base::pad_to("abcdef", 3), "abc");
    std::string field(5, '?');
    base::assign_fixed(field, "xy");
    EXPECT_EQ(field, "xy   ");
    base::put_fixed(field, "abcdefg");
    EXPECT_EQ(field, "abcde");
    std::string free_length;
    base::put_fixed(free_length, "abc ");
    EXPECT_EQ(free_length, "abc ");
    EXPECT_EQ(base::fold_upper("aBz-\xE9"), "ABZ-\xE9");
    EXPECT_EQ(base::fold_lower("AbZ[\xC9"), "abz[\xC9");
}

TEST(FixedText, WideFieldsTrimmedAtEveryLength) {
    // Fields up to 40 wide with their last character that is not a blank
    // (a letter, a tabulation, a zero byte) at each position, blanks after
    // it, and one or no character before it: the length is that position,
    // at run time as at compile time.
    static_assert(base::len_trim("abc         ") == 3);
    for (std::size_t width = 0; width <= 40; ++width) {
        EXPECT_EQ(base::len_trim(std::string(width, ' ')), 0U) << width;
        for (std::size_t last = 1; last <= width; ++last) {
            for (const char c : {'x', '\t', '\0'}) {
                std::string field(width, ' ');
                field[last - 1] = c;
                if (last > 1) field[0] = 'y';
                EXPECT_EQ(base::len_trim(field), last) << width << " " << last << " " << int{c};
                EXPECT_EQ(base::trim_right(field).size(), last);
            }
        }
    }
}

TEST(FixedText, EachComparisonRule) {
    struct Case { const char* a; const char* b; bool ignore_case; bool ignore_blanks; bool both; };
    const Case cases[] = {
        {"Name", "NAME", true, false, true},
        {"ab", "ab  ", false, true, true},
        {"Ab", "aB ", false, false, true},
        {"ab", "ac", false, false, false},
        {"[", "{", false, false, false},  // only A-Z fold: '[' and '{' differ by 32 too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::equal_ignore_case(c.a, c.b), c.ignore_case) << c.a << "|" << c.b;
        EXPECT_EQ(base::equal_ignore_trailing_blanks(c.a, c.b), c.ignore_blanks) << c.a << "|" << c.b;
        EXPECT_EQ(base::equal_ignore_case_and_trailing_blanks(c.a, c.b), c.both) << c.a << "|" << c.b;
    }
}

}  // namespace
