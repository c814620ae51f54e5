// Matrix headings, string lines and the order question: lines written by
// hand from the layout rules, and the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/base/run_capture.h"
#include "tests/text_data/unit_lines.h"
#include "tests/input/input_fixture.h"
#include "text_data/text_data.h"

namespace headings_test {

using text_data::set_tables;

constexpr int unit = 7;

// Appends gap blanks and then fills with '+' up to column 78. A 72-character line with gap 1 gets
// one blank and five '+'. The line and gap together must not pass 78 characters: the subtraction
// is unsigned, so it would wrap to a huge count.
std::string plus_fill(std::string line, std::size_t gap) {
    line.append(gap, ' ');
    line.append(78 - line.size(), '+');
    return line;
}

class Headings : public run_capture::RunTest {
protected:
    static std::vector<std::string> unit_lines(const run_capture::Captured& c) {
        return text_data_test::lines_of_unit(c, unit);
    }
    // Built from the members at the call, so a test that changes stnm first gets the new set names
    // in the tables.
    set_tables tables() const { return set_tables{stnm, stelst, elad, stel, {}}; }

    // Two sets whose names the cases choose, with known elements.
    std::vector<std::string> stnm{"A", "B"};
    std::string stelst = "kk";
    // Where each set's elements start in stel, counted from 1: set 2 starts at 3, so its element 3
    // is entry 3 + 3 - 1 = 5, which is b3.
    std::vector<std::int32_t> elad{1, 3};
    std::vector<std::string> stel{"a1", "a2", "b1", "b2", "b3"};
    std::string errmes;
};

TEST_F(Headings, LabelledHeadingsSplitAfterSeventyTwoCharacters) {
    // "! The matrix C(%1,%2) with %1 in " + first + " and %2 in " + second +
    // "." is 45 characters plus the two set names.
    struct Case {
        std::size_t first, second;
        bool split;
    };
    // The cases sit on both sides of the limit: 13 + 14 + 45 = 72 stays on one line, 14 + 14 + 45
    // = 73 splits.
    for (const Case& k : {Case{13, 14, false}, Case{14, 14, true}, Case{1, 1, false}}) {
        stnm = {std::string(k.first, 'S'), std::string(k.second, 'T')};
        // stn and meln are indexed by dimension from 1, with slot 0 unused, while rqmap and rqsz
        // are filled from slot 0.
        text_data::ints16 stn{0, 1, 2};
        text_data::dims16 meln{};
        text_data::ints15 rqmap{1, 2};
        text_data::ints15 rqsz{2, 3};
        std::string csexp;
        int lcsexp = 0;
        const auto c = run_capture::capture([&] {
            // The name is passed with trailing blanks; the expected heading and csexp show them
            // dropped before the bracket.
            text_data::txsmhd(true, unit, 2, true, "C   ", ",", stn, meln, rqmap, rqsz, tables(), csexp, lcsexp,
                              errmes);
        });
        ASSERT_FALSE(c.end);
        const std::string rest = "with %1 in " + stnm[0] + " and %2 in " + stnm[1] + ".";
        // A split heading breaks before "with". The first part is left unfilled; only the
        // continuation, indented by three blanks, is followed by '+'.
        const std::vector<std::string> want =
            k.split ? std::vector<std::string>{"! The matrix C(%1,%2)", plus_fill("!   " + rest, 1)}
                    : std::vector<std::string>{plus_fill("! The matrix C(%1,%2) " + rest, 1)};
        EXPECT_EQ(unit_lines(c), want) << k.first + k.second + 45;
        // The matrix's own text shows the two sets by name.
        EXPECT_EQ(csexp, "C(" + stnm[0] + "," + stnm[1] + ")");
        EXPECT_EQ(lcsexp, static_cast<int>(csexp.size()));
        // With labels the free dimensions keep 0 in meln; the unlabelled form below turns them
        // into -1.
        EXPECT_EQ(meln[1], 0);
        EXPECT_EQ(meln[2], 0);
    }
}

TEST_F(Headings, UnlabelledHeadingsShowPositionsAndSplitWhenLong) {
    // Three dimensions: the matrix over dimensions 1 and 3, dimension 2
    // fixed at element 4.
    text_data::ints16 stn{0, 1, 1, 1};
    text_data::dims16 meln{0, 0, 4, 0};
    // The first two entries name the matrix's own dimensions, 1 and 3, in the order %1, %2; the
    // fixed dimension 2 comes after them with size 1.
    text_data::ints15 rqmap{1, 3, 2};
    text_data::ints15 rqsz{2, 5, 1};
    // A marker value: the unlabelled heading must leave the caller's matrix text as it was.
    std::string csexp = "unchanged";
    int lcsexp = -1;
    auto c = run_capture::capture([&] {
        text_data::txsmhd(true, unit, 3, false, "C", ",", stn, meln, rqmap, rqsz, tables(), csexp, lcsexp, errmes);
    });
    ASSERT_FALSE(c.end);
    EXPECT_EQ(unit_lines(c),
              (std::vector<std::string>{plus_fill("! The (%1, 4, %2) submatrix with %1=1-2, %2=1-5.", 2)}));
    EXPECT_EQ(meln[1], -1);  // the free positions, as the caller sees them
    EXPECT_EQ(meln[3], -1);
    EXPECT_EQ(csexp, "unchanged");

    // Ten dimensions fixed at large element numbers: over 70 characters, the
    // heading goes on two lines instead of stopping the run.
    text_data::ints16 stn10{};
    text_data::dims16 meln10{};
    for (int i = 1; i <= 10; ++i) {
        stn10[static_cast<std::size_t>(i)] = 1;
        // Dimensions 1 and 2 get 1001 and 1002 as well, but rqmap10 makes them the free ones, so
        // the heading shows %1 and %2 there and numbers only from 1003 on.
        meln10[static_cast<std::size_t>(i)] = 1000 + i;
    }
    text_data::ints15 rqmap10{1, 2};
    text_data::ints15 rqsz10{3, 4};
    c = run_capture::capture([&] {
        text_data::txsmhd(true, unit, 10, false, "C", ",", stn10, meln10, rqmap10, rqsz10, tables(), csexp, lcsexp,
                          errmes);
    });
    ASSERT_FALSE(c.end);
    EXPECT_EQ(unit_lines(c),
              (std::vector<std::string>{"! The (%1, %2, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010) submatrix",
                                        plus_fill("!   with %1=1-3, %2=1-4.", 2)}));
}

TEST_F(Headings, WithoutWritingOnlyTheMatrixTextComesBack) {
    text_data::ints16 stn{0, 1, 2};
    text_data::dims16 meln{0, 0, 0};
    text_data::ints15 rqmap{1, 2};
    text_data::ints15 rqsz{2, 3};
    std::string csexp;
    int lcsexp = 0;
    const auto c = run_capture::capture([&] {
        // The first argument turns writing off: nothing reaches the unit, yet csexp is still
        // built, here with a longer name and ':' between the sets.
        text_data::txsmhd(false, unit, 2, true, "Coef", ":", stn, meln, rqmap, rqsz, tables(), csexp, lcsexp, errmes);
    });
    ASSERT_FALSE(c.end);
    EXPECT_TRUE(unit_lines(c).empty());
    EXPECT_EQ(csexp, "Coef(A:B)");
}

TEST_F(Headings, StringLines) {
    // Set 1 names a1, a2; set 2 b1, b2, b3.
    struct Case {
        const char* what;
        std::string memory;  // the character vector
        std::int64_t number;
        // The vector is cut into slots of inmemory characters, and charstpos is the first one used
        // within a slot. With slots of 4 and charstpos 2, string 2 is "-AB.", which gives "AB."
        // and is padded to the 6 of written. csdim picks the label: 0 shows the number, 1 an
        // element name, 2 a bracketed list.
        std::int32_t charstpos, inmemory, written, csdim;
        text_data::dims15 pos;
        text_data::ints15 sets;
        std::string line;
    };
    const std::vector<Case> cases{
        {"five characters of twelve", "ABCDE       ", 1, 1, 12, 12, 1, {2}, {1},
         "ABCDE" + std::string(7, ' ') + "  !  a2"},
        {"cut to the written length", "ABCDEFGHIJ", 1, 1, 10, 6, 0, {}, {}, "ABCDEF  !  1"},
        {"padded past a short slot", "wxyzWXYZ", 2, 1, 4, 8, 1, {1}, {1}, "WXYZ" + std::string(4, ' ') + "  !  a1"},
        {"slots of 8 from character 2", "-abcdefg-ABCDEFG", 2, 2, 8, 6, 1, {3}, {2}, "ABCDEF  !  b3"},
        {"slots of 4 from character 2", "-ab.-AB.", 2, 2, 4, 6, 1, {1}, {2}, "AB.   " "  !  b1"},
        {"two sets", "xy", 1, 1, 2, 2, 2, {2, 3}, {1, 2}, "xy  !  (a2:b3)"},
        {"exclamation marks doubled", "a!b!  ", 1, 1, 6, 6, 0, {}, {}, "a!!b!!    !  1"},
        {"a blank string", "    ", 1, 1, 4, 4, 0, {}, {}, std::string(4, ' ') + "  !  1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<char> v(k.memory.begin(), k.memory.end());
        const auto c = run_capture::capture([&] {
            text_data::wronestring(unit, k.number, v, k.charstpos, k.inmemory, k.written, k.csdim, k.pos, k.sets,
                                   tables(), errmes);
        });
        ASSERT_FALSE(c.end) << c.end->message;
        // Doubling of '!' comes after cutting and padding, so "a!b!  " written at 6 gives 8
        // characters before the label.
        EXPECT_EQ(unit_lines(c), (std::vector<std::string>{k.line}));
    }
    // A backslash pair is written as it stands.
    std::vector<char> v{'a', '\\', '\\', 'n'};
    auto c = run_capture::capture([&] {
        text_data::wronestring(unit, 1, v, 1, 4, 4, 0, {}, {}, tables(), errmes);
    });
    EXPECT_EQ(unit_lines(c), (std::vector<std::string>{"a\\\\n  !  1"}));
    // The last string passing the vector's end stops the run.
    c = run_capture::capture([&] { text_data::wronestring(unit, 3, v, 1, 2, 2, 0, {}, {}, tables(), errmes); });
    // ASSERT rather than EXPECT, because the next line dereferences c.end.
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->message, "E-SizeStringCharArray problem");
}

class OrderQuestion : public input_test::InputTest {};

TEST_F(OrderQuestion, AnswersGiveTheOrder) {
    struct Case {
        int rqdim;
        std::string answer;
        std::string order;
    };
    // An empty answer takes the default, row. With one dimension no question is put, so nothing is
    // typed and the order is col.
    for (const Case& k : {Case{2, "c\n", "col"}, Case{3, "R\n", "row"}, Case{2, "\n", "row"}, Case{1, "", "col"}}) {
        type(k.answer);
        std::string dftopt;
        std::string errmes;
        const auto o = run([&] { text_data::txortr(k.rqdim, dftopt, errmes); });
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_EQ(dftopt, k.order);
        EXPECT_EQ(o.has("Are you going to input the data in row order [R]"), k.rqdim > 1);
    }
    type("x\n");
    std::string dftopt;
    std::string errmes;
    const auto o = run([&] { text_data::txortr(2, dftopt, errmes); });
    EXPECT_EQ(o.message(), "E-Unexpected choice in batch");
}

}  // namespace headings_test
