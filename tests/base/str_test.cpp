#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "base/str.h"
#include "base/termination.h"

namespace {

using base::str;

// The message a run-ending call stops with, or "" when it returns normally.
std::string stop_message(const std::function<void()>& call) {
    try {
        call();
    } catch (const base::RunEnd& end) {
        EXPECT_EQ(end.exit_code, 4);  // misuse of the string module is an internal error
        return end.message;
    }
    return "";
}

TEST(Str, TrailingBlanksCountAndCaseOfLettersDoesNot) {
    const str padded = base::str_from_line_char("ab  ");
    EXPECT_EQ(padded.length(), 4);
    EXPECT_EQ(base::ilen_trim(padded), 2);
    EXPECT_FALSE(base::equals(str("ab"), str("ab ")));
    EXPECT_TRUE(base::equals(str("Name"), str("NAME")));
    EXPECT_TRUE(str("Name") == "nAME");
    EXPECT_TRUE("nAME" == str("Name"));
    // Only A to Z have a case: a byte above 127 equals only itself.
    EXPECT_FALSE(base::equals(str("\xC9"), str("\xE9")));
    EXPECT_TRUE(base::nequals_str_char(str("x"), "y"));
}

TEST(Str, OrderingRespectsCase) {
    struct Case { const char* a; const char* b; bool lesser; bool lesser_eq; };
    const Case cases[] = {
        {"A", "a", true, true},
        {"a", "A", false, false},
        {"ab", "abc", true, true},
        {"abc", "abc", false, true},
        {"b", "abc", false, false},
        {"\xFF", "a", false, false},  // codes compare unsigned
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::lesser(str(c.a), str(c.b)), c.lesser) << c.a << " " << c.b;
        EXPECT_EQ(base::lesser_eq(str(c.a), str(c.b)), c.lesser_eq) << c.a << " " << c.b;
        EXPECT_EQ(base::greater(str(c.a), str(c.b)), !c.lesser_eq);
        EXPECT_EQ(base::greater_eq(str(c.a), str(c.b)), !c.lesser);
    }
}

TEST(Str, ConcatenationRefusesNeverInitialisedOperands) {
    const str empty = base::str_from_line_char("");
    EXPECT_TRUE(empty.initialised());
    EXPECT_EQ((empty + "x" + empty).chars(), "x");
    EXPECT_EQ(("a" + str("b") + std::string("c")).chars(), "abc");

    const str never;
    EXPECT_EQ(stop_message([&] { (void)(never + "x"); }),
              "E-first entry on string concatination not initialized");
    EXPECT_EQ(stop_message([&] { (void)(str("x") + never); }),
              "E-second entry on string concatination not initialized");
}

TEST(Str, FromIntFollowsItsOwnFormatRules) {
    struct Case { std::int32_t value; const char* format; const char* text; };
    const Case cases[] = {
        {42, nullptr, "42"},
        {-7, nullptr, "-7"},
        {0, nullptr, "0"},
        {0, "I4.4", "0000"},
        {7, "I4.4", "0007"},
        {-5, "I1", "-5"},  // the sign is not counted against the width
        {42, "I10", "        42"},
        {42, "I", "42"},
        {42, "i5,3", "  042"},
        {42, "I5)", "   42"},  // one trailing non-digit is ignored
        {3, "I.5", "00003"},
        {-2147483647 - 1, nullptr, "-2147483648"},
    };
    for (const Case& c : cases) {
        const str s = c.format ? base::str_from_int(c.value, c.format) : base::str_from_int(c.value);
        EXPECT_EQ(s.chars(), c.text) << c.value << " " << (c.format ? c.format : "");
    }
}

TEST(Str, FromIntRefusesBadFormats) {
    struct Case { const char* format; const char* message; };
    const Case cases[] = {
        {"X5", "E-format needs integer str_from_int"},
        {"", "E-Bad format"},
        {"I3.5", "E-BAD format"},
        {"I5.3xy", "E-Bad format"},
        {"I2", "E-too short for int"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stop_message([&] { (void)base::str_from_int(123, c.format); }), c.message)
            << c.format;
    }
    EXPECT_EQ(stop_message([] { (void)base::str_from_int(1, std::nullopt, "I3"); }), "E-NYI");
}

TEST(Str, EditFormattedNumbersHaveNoSurroundingBlanks) {
    EXPECT_EQ(base::str_from_int8(-9223372036854775807LL).chars(), "-9223372036854775807");
    EXPECT_EQ(base::str_from_int8(42, "I8").chars(), "42");
    EXPECT_EQ(base::str_from_re(0.05f).chars(), "5.0000001E-02");
    EXPECT_EQ(base::str_from_re(1.5f).chars(), "1.500000");
    EXPECT_EQ(base::str_from_re(123.0f, "F7.5").chars(), "*******");
    EXPECT_EQ(base::str_from_re8(1e100).chars(), "***************");
    EXPECT_EQ(base::str_from_re8(2.5, "(F8.3)").chars(), "2.500");
    // ucs_form replaces asc_form.
    EXPECT_EQ(base::str_from_re8(2.5, "F8.3", "F8.1").chars(), "2.5");
    EXPECT_EQ(base::str_from_bool(true).chars(), "True");
    EXPECT_EQ(base::str_from_bool(false).chars(), "False");
    EXPECT_EQ(stop_message([] { (void)base::str_from_re8(1.0, "Q9"); }), "E-Bad format");
}

TEST(Str, AssignmentsToAndFromFixedTexts) {
    struct Case { const char* from; const char* text3; };
    const Case cases[] = {{"abcdef", "abc"}, {"a", "a  "}, {"", "   "}};
    for (const Case& c : cases) {
        std::string text(3, '?');
        base::str_to_char(text, str(c.from));
        EXPECT_EQ(text, c.text3) << c.from;
    }

    std::array<char, 4> chars{'x', 'x', 'x', 'x'};
    base::str_to_char_vec(chars, str("ab"));
    EXPECT_EQ(std::string(chars.begin(), chars.end()), "ab  ");

    const std::array<std::string, 3> texts{"ab ", "", "c"};
    str joined;
    base::char_vec_to_str(joined, texts);
    EXPECT_EQ(joined.chars(), "ab c");

    const std::array<str, 2> parts{str("x"), str("yz")};
    base::str_vec_to_str(joined, parts);
    EXPECT_EQ(joined.chars(), "xyz");
    EXPECT_EQ(base::ilen_str_vec(parts), 3);
    base::str_vec_to_str(joined, std::span<const str>());
    EXPECT_TRUE(joined.initialised());
    EXPECT_EQ(joined.length(), 0);

    std::array<str, 1> one{str("old")};
    base::char_to_str_vec(one, "new ");
    EXPECT_EQ(one[0].chars(), "new ");
    base::str_to_str_vec(one, one[0]);  // from its own element
    EXPECT_EQ(one[0].chars(), "new ");

    str self("keep");
    self = *&self;  // itself, through its address
    EXPECT_EQ(self.chars(), "keep");
    base::str_destroy(self);
    EXPECT_FALSE(self.initialised());
}

TEST(Str, SharedObjectsLiveUntilTheirLastHolderReleases) {
    base::str_ref owner = std::make_shared<str>("shared");
    base::str_ref other;
    base::str_retain(other, owner);
    EXPECT_EQ(base::str_ref_count(owner), 2);

    base::str_release(owner);
    EXPECT_EQ(owner, nullptr);  // the holder that let go keeps no reference
    EXPECT_EQ(base::str_ref_count(other), 1);
    EXPECT_EQ(other->chars(), "shared");

    // Retaining what a handle already holds, as its only holder, keeps it alive.
    base::str_retain(other, other);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->chars(), "shared");

    base::str_release(other);
    EXPECT_EQ(other, nullptr);
    base::str_release(other);  // releasing an empty handle does nothing
}

TEST(StrSearch, ForwardAndBackwardSearches) {
    const str s("abcabc");
    EXPECT_EQ(base::lindex_char(s, "bc"), 2);
    EXPECT_EQ(base::lindex_char(s, "bc", 3), 5);
    EXPECT_EQ(base::lindex_char(s, "bc", 6), -1);
    EXPECT_EQ(base::lindex_char(s, "BC"), -1);
    EXPECT_EQ(base::lindex_char(s, "", 7), 7);
    EXPECT_EQ(base::lindex_char(s, "", 8), -1);
    EXPECT_EQ(base::rindex_char(s, "bc"), 5);
    EXPECT_EQ(base::rindex_char(s, "bc", 4), 2);
    EXPECT_EQ(base::rindex_char(s, "xyz"), -1);
    EXPECT_EQ(base::rindex_char(s, "abcabcx"), -1);
    EXPECT_EQ(base::lindex_str(str("aaaa"), str("aa")), 1);
    EXPECT_EQ(base::rindex_str(str("aaaa"), str("aa")), 3);
    // Shifts must not skip an occurrence that overlaps a partial match.
    EXPECT_EQ(base::lindex_char(str("xxabxabcab"), "abcab"), 6);
    EXPECT_EQ(base::rindex_char(str("abcabxabxx"), "abcab"), 1);
}

TEST(StrEdit, SlicesRepeatsTrimsAndCase) {
    const str s("abcde");
    struct Case { int start; int end; int stride; const char* result; };
    const Case cases[] = {
        {3, 10, 1, "cde     "},
        {2, 4, 1, "bcd"},
        {4, 3, 1, ""},
        {1, 10, 3, "ad  "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::slice(s, c.start, c.end, c.stride).chars(), c.result) << c.start;
    }
    EXPECT_EQ(base::slice(s, 2).chars(), "bcde");

    EXPECT_EQ(base::repeat_str_int(str("ab"), 3).chars(), "ababab");
    EXPECT_EQ(base::repeat_int_str(0, str("ab")).chars(), "");
    EXPECT_EQ(base::repeat_str_int(str(""), 5).chars(), "");
    EXPECT_EQ(base::str_trim(str("ab  ")).chars(), "ab");
    EXPECT_EQ(base::str_trim(str("a\t ")).chars(), "a\t");
    EXPECT_EQ(base::str_trim(str("   ")).chars(), "");
    EXPECT_EQ(base::upper(str("aBc-1\xE9")).chars(), "ABC-1\xE9");
    EXPECT_EQ(base::lower(str("aBc-1")).chars(), "abc-1");
}

TEST(StrEdit, UnquoteString) {
    struct Case { const char* in; bool initialised; const char* out; };
    const Case cases[] = {
        {"\"x y\"", true, "x y"},
        {"'x'", true, "x"},
        {"x", true, "x"},
        {"\"", true, ""},
        {"\"\"", true, ""},
        {"\"abc", false, ""},
        {"\"abc'", false, ""},
    };
    for (const Case& c : cases) {
        str out("previous");
        base::unquote_string(str(c.in), out);
        EXPECT_EQ(out.initialised(), c.initialised) << c.in;
        EXPECT_EQ(out.chars(), c.out) << c.in;
    }
}

}  // namespace
