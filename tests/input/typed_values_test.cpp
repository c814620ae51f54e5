/*
 * Checks the readers that turn input lines into typed values: number lists, integers within
 * bounds, one-letter choices and strings. List readers fill an array by first element, number of
 * values and stride, from unit 0 (the terminal) or a file unit, in style "zv" or "ft". Bad input
 * ends a batch run; in recovery mode the terminal is asked again, while a file read returns with
 * doneok false. StringArraysArePrintedOneElementALine covers output instead.
 */
#include <gmock/gmock.h>

#include "input/typed_values.h"
#include "input_fixture.h"

namespace input_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(InputTest, NumberListsFillTheArrayWithRepeats) {
    // Blanks and commas both separate values, a blank line is passed over, and a comma may end the
    // line. "3*4" gives three values and "0*9" none, so -5e-1 is the sixth and last.
    type("1 2.5, 3*4\n\n 0*9 -5e-1,\n");
    // -9 is not among the expected values, so an element left unset would show.
    std::vector<float> a(6, -9.0f);
    bool doneok = false;
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        input::zvinra(0, "zv", a, 1, 6, 1, doneok, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(doneok);
    EXPECT_THAT(a, ElementsAre(1.0f, 2.5f, 4.0f, 4.0f, 4.0f, -0.5f));

    // Integers with a start and a stride; number 0 reads no line.
    type("7 -8\n");
    std::vector<std::int32_t> ia(5, 0);
    run([&] {
        std::string errmes(70, ' ');
        // Start 2, two values, stride 2, counted from 1: the values go into elements 2 and 4, and
        // those between keep their 0.
        input::zvini2(0, "zv", ia, 2, 2, 2, doneok, errmes);
        input::zvini2(0, "zv", ia, 1, 0, 1, doneok, errmes);
    });
    EXPECT_THAT(ia, ElementsAre(0, 7, 0, -8, 0));

    // Doubles keep their precision.
    type("0.1\n");
    std::vector<double> d(1);
    run([&] {
        std::string errmes(70, ' ');
        // Of the three pairs of flag and array only the one for doubles is switched on; the other
        // two arrays may be empty.
        input::zvinrdia(0, "zv", false, {}, true, d, false, {}, 1, 1, 1, doneok, errmes);
    });
    // Exact equality is meant: 0.1 read as a float and then widened would differ from the double
    // 0.1.
    EXPECT_EQ(d[0], 0.1);
}

// For too many numbers the marker stands under the last character of the word that overran: under
// the final 1 of "2000*1", which would give 2,000 values where 1,234 are wanted. A sign before an
// integer is taken only as "-", so "+3" is refused, and a repeat count may not be negative. Two
// commas with nothing between them are refused at the second.
TEST_F(InputTest, RefusedNumberLinesAreMarkedAndEndABatchRun) {
    struct Case {
        std::string line;
        bool integers;
        int number;
        std::string message;
        std::string marker;  // the marker line as printed
    };
    // The line and the marker are written after one blank, so "?" stands
    // under the offending character as printed.
    const Case cases[] = {
        {"1 2.5", true, 2, "Expecting one or more integers.", "    ?"},
        {"5*1", false, 3, "Expecting 3 numbers but found (at least) 5.", "    ?"},
        {"1 2 3 4", true, 3, "Expecting 3 numbers but found (at least) 4.", "        ?"},
        {", 1", false, 1, "Expecting one or more single precision real numbers.", "  ?"},
        {"1,,2", false, 2, "Expecting one or more single precision real numbers.", "    ?"},
        {"+3", true, 1, "Expecting one or more integers.", "  ?"},
        {"-2*1", true, 1, "Expecting one or more integers.", "  ?"},
        {"2*", false, 2, "Expecting one or more single precision real numbers.", "   ?"},
        {"2000*1", false, 1234, "Expecting 1,234 numbers but found (at least) 2,000.", "       ?"},
    };
    for (const Case& c : cases) {
        fresh();
        type(c.line + "\n");
        std::vector<float> r(2000);
        std::vector<std::int32_t> i(5);
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            bool doneok = false;
            if (c.integers) {
                input::zvini2(0, "zv", i, 1, c.number, 1, doneok, errmes);
            } else {
                input::zvinra(0, "zv", r, 1, c.number, 1, doneok, errmes);
            }
        });
        ASSERT_TRUE(o.stopped()) << c.line;
        EXPECT_EQ(o.message(), "E-Unexpected input in non-recovery mode");
        // Line, marker and message are matched as one piece, so nothing may be printed between
        // them and the marker's column is checked exactly.
        EXPECT_THAT(o.out, HasSubstr("\n  " + c.line + "\n" + c.marker + "\n  " + c.message + "\n")) << c.line;
    }
}

TEST_F(InputTest, RecoveryModeAsksForTheWholeListAgain) {
    base::zvsrec(true);
    // The 1 is accepted first, but the x on the next line throws away the whole list, not just its
    // own line. The result is therefore 3 and 4, not 1 and 3.
    type("1\n2 x\n3 4\n");
    std::vector<std::int32_t> ia(2);
    bool doneok = false;
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        input::zvini2(0, "zv", ia, 1, 2, 1, doneok, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(doneok);
    EXPECT_THAT(ia, ElementsAre(3, 4));
    EXPECT_THAT(o.out, HasSubstr(" Please input the 2 numbers again."));
}

// In recovery mode the 9 and the 0 are refused with a message each and the 3 is taken. In batch
// mode the first value outside the bounds ends the run.
TEST_F(InputTest, IntegersWithinBounds) {
    base::zvsrec(true);
    type("9\n0\n3\n");
    int v = 0;
    Outcome o = run([&] {
        std::string errmes(70, ' ');
        input::zvbet(1, 5, v, errmes);
    });
    EXPECT_EQ(v, 3);
    EXPECT_THAT(o.out, HasSubstr(" Your input 9 is larger than expected."));
    EXPECT_THAT(o.out, HasSubstr(" Your input 0 is lower than expected."));
    EXPECT_THAT(o.out, HasSubstr("  (It must be between 1 and 5.)"));

    // The recovery mode set at the top no longer holds after this, as the batch messages expected
    // below require.
    fresh();
    type("9\n");
    o = run([&] {
        std::string errmes(70, ' ');
        input::zvbet(1, 5, v, errmes);
    });
    EXPECT_EQ(o.message(), "E-INVALID INPUT IN NON-RECOVERY MODE");

    fresh();
    type("2\n");
    o = run([&] {
        std::string errmes(70, ' ');
        input::zvinim(v, 3, errmes);
    });
    EXPECT_EQ(o.message(), "E-Unexpected input in non-recovery mode");
    EXPECT_THAT(o.out, HasSubstr(" Your response must be greater than or equal to 3."));
}

TEST_F(InputTest, OneLetterAnswers) {
    type("Y\n");
    std::string choice = " ";
    run([&] {
        std::string errmes(70, ' ');
        input::ansck(choice, "yn", errmes);
    });
    // The answer is returned in small letters, to match the letters of the option list.
    EXPECT_EQ(choice, "y");

    type("q\n");
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        input::ansck(choice, "yn", errmes);
    });
    EXPECT_EQ(o.message(), "E-Unexpected choice in batch");
    EXPECT_THAT(o.out, HasSubstr(" Your choice 'q' is not one of those expected.\n"
                                 "  Your choice must be one of the following:\n   y  n\n"));

    std::string flipped;
    std::string errmes;
    // Swaps the case of letters in both directions and leaves the digit and the hyphen as they
    // are.
    input::chcs("aZ9-", flipped, errmes);
    EXPECT_EQ(flipped, "Az9-");
}

TEST_F(InputTest, StringsGoIntoPartsOfTheElements) {
    type("abcdef\nxy\n");
    std::vector<std::string> s(4, "########");
    bool doneok = false;
    run([&] {
        std::string errmes(70, ' ');
        // Fills elements 2 and 4, and in each only characters 3 to 5. "abcdef" is cut to "abc" and
        // "xy" is filled up with a blank; the '#' characters around them must survive.
        input::zvinca(0, "zv", 4, 2, 2, 2, 8, 3, 3, doneok, errmes, s);
    });
    EXPECT_TRUE(doneok);
    EXPECT_THAT(s, ElementsAre("########", "##abc###", "########", "##xy ###"));
}

// A word is a value or count*value, and a count of 0 is valid. The error position counts
// characters from 1: in "2*1.5" read as an integer, the part refused starts at 3.
TEST_F(InputTest, WordsOfANumberList) {
    struct Case {
        const char* word;
        bool integer;
        bool isok;
        std::int64_t count;
        std::string message;
        int errpos;
    };
    const Case cases[] = {
        {"3*2.5", false, true, 3, "", 0},
        {"0*1", true, true, 0, "", 0},
        {"*2", false, false, 1, "Expecting a (positive) integer before the \"*\".", 1},
        {"2*", false, false, 1, "Expecting a real number after the \"*\".", 2},
        {"a*2", false, false, 1, "Expecting a (positive) integer before \"*\" but found \"a\".", 1},
        {"2*1.5", true, false, 2, "Expecting an integer but found \"1.5\".", 3},
        {"x", false, false, 1, "Expecting a single precision real number but found \"x\".", 1},
    };
    for (const Case& c : cases) {
        bool isok = false;
        std::int64_t count = 0;
        float s = 0;
        double d = 0;
        std::int32_t i = 0;
        std::string mes;
        int errpos = 0;
        input::zvctmrdi(c.word, !c.integer, c.integer, isok, count, s, d, i, mes, errpos);
        EXPECT_EQ(isok, c.isok) << c.word;
        // The count is compared only for accepted words, so its value in the refused rows has no
        // effect.
        if (isok) {
            EXPECT_EQ(count, c.count) << c.word;
        } else {
            EXPECT_EQ(mes, c.message);
            EXPECT_EQ(errpos, c.errpos) << c.word;
        }
    }
}

TEST_F(InputTest, FileLinesAreReadInEitherStyle) {
    write_file("data.txt", "1 2\n3\n4, 5 / 9\n");
    int unit = 0;
    std::string desc = "DATA  ";
    std::string errmes(70, ' ');
    files::zvuni2("new", unit, desc, errmes);
    files::open_request request;
    request.name = "data.txt";
    request.status = files::open_status::old_file;
    ASSERT_EQ(files::open_unit(unit, request), files::io_ok);
    std::vector<float> a(3);
    bool doneok = false;
    run([&] { input::zvinra(unit, "zv", a, 1, 3, 1, doneok, errmes); });
    EXPECT_TRUE(doneok);
    EXPECT_THAT(a, ElementsAre(1.0f, 2.0f, 3.0f));
    std::vector<std::int32_t> ia(4, -1);
    run([&] { input::zvini2(unit, "ft", ia, 1, 4, 1, doneok, errmes); });
    EXPECT_TRUE(doneok);
    EXPECT_THAT(ia, ElementsAre(4, 5, -1, -1));  // "/" ends the list
    // Style "ft" is not accepted for the terminal, and this stop has exit code 4, not the 1 seen
    // for faulty input.
    const Outcome o = run([&] { input::zvini2(0, "ft", ia, 1, 1, 1, doneok, errmes); });
    EXPECT_EQ(o.message(), "E-Bad terminal STYLE");
    EXPECT_EQ(o.exit_code(), 4);
}

TEST_F(InputTest, RefusedFileLineInRecoveryModeReturnsNotDone) {
    base::zvsrec(true);
    write_file("bad.txt", std::string(88, ' ') + "1 x\n");
    int unit = 0;
    std::string desc = "DATA  ";
    std::string errmes(70, ' ');
    files::zvuni2("new", unit, desc, errmes);
    files::open_request request;
    request.name = "bad.txt";
    request.status = files::open_status::old_file;
    ASSERT_EQ(files::open_unit(unit, request), files::io_ok);
    std::vector<float> a(2);
    bool doneok = true;
    // Unlike at the terminal, recovery mode does not ask again for a file line; the caller learns
    // of the failure from doneok.
    const Outcome o = run([&] { input::zvinra(unit, "zv", a, 1, 2, 1, doneok, errmes); });
    EXPECT_FALSE(o.stopped());
    EXPECT_FALSE(doneok);
    // A long file line shows the offending word alone.
    EXPECT_THAT(o.out, HasSubstr("\n  x\n  ?\n  Expecting one or more single precision real numbers.\n"));
}

TEST_F(InputTest, StringArraysArePrintedOneElementALine) {
    const std::vector<std::string> lines = {"first   ", "second", "third"};
    Outcome o = run([&] {
        std::string errmes(70, ' ');
        // Prints two elements starting with the second, each after one blank.
        input::zvtoac("t", 0, lines, 2, 2, errmes);
    });
    EXPECT_EQ(o.out, " second\n third\n");
    o = run([&] {
        std::string errmes(70, ' ');
        // This would reach past the three elements there are, so the run ends with exit code 4.
        input::zvtoac("t", 0, lines, 2, 3, errmes);
    });
    EXPECT_EQ(o.exit_code(), 4);
}

}  // namespace
}  // namespace input_test
