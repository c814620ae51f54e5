#include <gtest/gtest.h>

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
