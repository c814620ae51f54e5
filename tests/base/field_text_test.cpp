/*
 * Checks how a text is placed in a field of fixed width and how it is shortened when it does not
 * fit. The size of the field string is the width; a position code places a fitting text, and a
 * mark code decides where the dots go in a long one. Stops are caught through capture, which
 * returns the end of the run if there was one.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/field_text.h"
#include "tests/base/run_capture.h"

namespace {

using run_capture::capture;

class FieldText : public run_capture::RunTest {};

// The field starts full of '#', so a result that still shows them proves that the routine did not
// write there.
std::string fit(const char* posch, const std::string& text, std::size_t width, const char* mark) {
    std::string field(width, '#');
    std::string errmes;
    base::zvptcs2(posch, text, field, mark, errmes);
    return field;
}

TEST_F(FieldText, PlacesAndShortensTexts) {
    struct Case {
        const char* posch;
        const char* text;
        std::size_t width;
        const char* mark;
        const char* expected;
    };
    // Two dots leave W - 2 characters of the text. At width 7 that is 5: the last five for "l",
    // the first five for "r", and three in front and two behind for "c". At width 3 the single
    // character goes in front for "c". With "d" at width 10, three dots and the 3-letter suffix
    // leave 4 characters of the name: "very...myx".
    for (const Case& c : {
             // Fitting texts.
             Case{"l", "abc", 6, "r", "abc   "},
             Case{"c", "abcde", 10, "r", "  abcde   "},  // odd spare room: extra blank on the right
             Case{"r", "abcd", 5, "r", " abcd"},
             Case{"c", "", 5, "r", "     "},
             Case{"c", "     ", 5, "r", "     "},
             Case{"r", "abcde", 5, "x", "abcde"},        // exactly W: the mark is not looked at
             Case{"l  ", "ab   ", 4, "r", "ab  "},        // trailing blanks of code and text ignored
             // Too long: the mark decides.
             Case{"l", "ABCDEFGHIJ", 7, "l", "..FGHIJ"},
             Case{"l", "ABCDEFGHIJ", 7, "c", "ABC..IJ"},
             Case{"l", "ABCDEFGHIJ", 7, "r", "ABCDE.."},
             Case{"x", "ABCDEFGHIJ", 3, "l", "..J"},
             Case{"x", "ABCDEFGHIJ", 3, "r", "A.."},
             Case{"x", "ABCDEFGHIJ", 3, "c", "A.."},
             Case{"l", "verylongname.myx", 10, "d", "very...myx"},
             // Dot-keeping form without a layout: the field is left alone.
             Case{"l", "verylongnamemyx", 10, "d", "##########"},
             Case{"l", "verylongname.my", 10, "d", "##########"},
             Case{"l", "a.verylongsuffix", 10, "d", "##########"},
             Case{"l", "ABCDEFGHIJ", 7, "q", "#######"},
         }) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.mark);
        EXPECT_EQ(fit(c.posch, c.text, c.width, c.mark), c.expected);
    }
}

TEST_F(FieldText, ZvptcsPutsTheMarkAtTheRight) {
    std::string field(12, ' ');
    std::string errmes;
    // This form takes no mark; 12 - 2 = 10 characters are kept before the dots.
    base::zvptcs("l", "abcdefghijklmnopqrst", field, errmes);
    EXPECT_EQ(field, "abcdefghij..");
}

TEST_F(FieldText, BadWidthOrPositionStops) {
    // Width 2 would hold nothing but the dots; the table above shows that 3 is accepted.
    auto out = capture([] { (void)fit("l", "abc", 2, "r"); });
    // Must be an ASSERT, since the next lines dereference end.
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-WIDTH too small");

    run_capture::reset_run();
    // The text fits here, so the position code is needed and "d" is refused. Texts that are too
    // long pass with the code "x" in the table above.
    out = capture([] { (void)fit("d", "abc", 6, "r"); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-Unexpected POSCH");
}

}  // namespace
