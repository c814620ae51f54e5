// The token writers: the cells of each kind of token, the edge cases of the
// payloads, the element lengths of a memory target and the growth of the
// compiler's token stacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra_statements/compiler/index_tokens.h"
#include "extra_statements/compiler/stacks.h"
#include "extra_statements/compiler/token_cells.h"
#include "tests/extra_statements/compiler_fixture.h"

namespace {

using compiler_test::cell;
using run_capture::capture;

class TokenCells : public compiler_test::CompilerTest {};

// One row of the table: the token goes in as its type, its integer and its text, and out lists the
// cells expected, first cell first. The label is printed when a row fails, since the cells alone
// do not say which row they came from.
struct cells_case {
    const char* what;
    compiler_test::token in;
    std::vector<std::string> out;
};

// A cell is one code letter and three characters of payload. An integer of up to three characters,
// sign included, fits one cell; a longer one puts two characters and "*" in the first cell and up
// to four in the second, so 1234 gives "C12*" and "34  ". A long text goes on in cells that start
// with "*", three characters each. A long operator keeps just its first three letters, behind the
// code X.
TEST_F(TokenCells, EachTokenGivesTheCellsOfItsType) {
    const std::string t253(253, 'a');
    // The rows sit on the edges: 999 is the last coefficient in one cell and 1000 the first in
    // two, and -99999 fills both cells because its sign takes a place. The filling differs by
    // type: a constant is filled with NULs, a name or an operator with blanks, so "2" and "2 "
    // stay different constants.
    const std::vector<cells_case> cases = {
        {"set 12", {"st", 12, ""}, {cell({"S", "1", "2", "blank"})}},
        {"offset -1", {"os", -1, ""}, {cell({"o", "-", "1", "blank"})}},
        {"index 0", {"in", 0, ""}, {cell({"I", "0", "blank", "blank"})}},
        {"coefficient 999", {"rv", 999, ""}, {cell({"C", "9", "9", "9"})}},
        {"coefficient 1000", {"rv", 1000, ""}, {cell({"C", "1", "0", "*"}), cell({"0", "0", "blank", "blank"})}},
        {"coefficient 1234", {"rv", 1234, ""}, {cell({"C", "1", "2", "*"}), cell({"3", "4", "blank", "blank"})}},
        {"coefficient 999999", {"rv", 999999, ""}, {cell({"C", "9", "9", "*"}), cell({"9", "9", "9", "9"})}},
        {"offset -5", {"os", -5, ""}, {cell({"o", "-", "5", "blank"})}},
        {"offset -99999", {"os", -99999, ""}, {cell({"o", "-", "9", "*"}), cell({"9", "9", "9", "9"})}},
        {"variable 7", {"vv", 7, ""}, {cell({"V", "7", "blank", "blank"})}},
        {"mapping 3", {"mp", 3, ""}, {cell({"m", "3", "blank", "blank"})}},
        {"mapping with offset 3", {"np", 3, ""}, {cell({"n", "3", "blank", "blank"})}},
        {"index with offset 4", {"jn", 4, ""}, {cell({"J", "4", "blank", "blank"})}},
        {"constant 2", {"rc", 0, "2"}, {cell({"R", "2", "NUL", "NUL"})}},
        {"constant 25", {"rc", 0, "25"}, {cell({"R", "2", "5", "NUL"})}},
        {"constant 0.5", {"rc", 0, "0.5"}, {cell({"R", "0", ".", "5"})}},
        {"empty text", {"rc", 0, ""}, {cell({"R", "NUL", "NUL", "NUL"})}},
        {"long name ABCD", {"lg", 0, "ABCD"}, {cell({"L", "A", "B", "C"}), cell({"*", "D", "blank", "blank"})}},
        {"long name ABCDEFG",
         {"lg", 0, "ABCDEFG"},
         {cell({"L", "A", "B", "C"}), cell({"*", "D", "E", "F"}), cell({"*", "G", "blank", "blank"})}},
        {"function LOGE", {"fn", 0, "LOGE"}, {cell({"f", "L", "O", "G"}), cell({"*", "E", "blank", "blank"})}},
        {"operator +", {"op", 0, "+"}, {cell({"O", "+", "blank", "blank"})}},
        {"operator :=", {"op", 0, ":="}, {cell({"O", ":", "=", "blank"})}},
        {"operator SUM", {"op", 0, "SUM"}, {cell({"O", "S", "U", "M"})}},
        {"operator SUM with blanks", {"op", 0, "SUM   "}, {cell({"O", "S", "U", "M"})}},
        {"operator RSUM", {"op", 0, "RSUM"}, {cell({"X", "R", "S", "U"})}},
        {"operator BREAD", {"op", 0, "BREAD"}, {cell({"X", "B", "R", "E"})}},
        {"operator BCOND with blanks", {"op", 0, "BCOND "}, {cell({"X", "B", "C", "O"})}},
        {"$POS", {"$p", 0, "anything"}, {cell({"p", "blank", "NUL", "NUL"})}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compiler_test::cells_of({c.in}), c.out) << c.what;
    }
    // A text of 253 characters takes 85 cells, the last "*" and "a" and blanks... or full.
    const auto cells = compiler_test::cells_of({{"lg", 0, t253}});
    // 84 cells of three letters hold 252 of the 253, so one letter is left for cell 85, which
    // blanks fill up.
    ASSERT_EQ(cells.size(), 85u);
    EXPECT_EQ(cells.front(), "Laaa");
    EXPECT_EQ(cells.back(), "*a  ");
}

TEST_F(TokenCells, BadTokensStopTheRun) {
    struct bad_case {
        compiler_test::token in;
        const char* message;
    };
    // An integer has room for six characters, two in the first cell and four in the second;
    // 1000000 and -100000 both need seven. A text of 254 characters is one more than the longest
    // text written in the test above. The type must match as a whole: "op" with a blank after it
    // is refused as well.
    const std::vector<bad_case> cases = {
        {{"rv", 1000000, ""}, "E-TKINT too large"},
        {{"os", -100000, ""}, "E-TKINT too large"},
        {{"lg", 0, std::string(254, 'a')}, "E-TKCHA2 too short"},
        {{"op ", 0, "+"}, "E-Unexpected TKTP"},
        {{"xx", 0, ""}, "E-Unexpected TKTP"},
        {{"va", 0, ""}, "E-Unexpected TKTP"},  // the end of "rv" and the start of "ar"
    };
    for (const auto& c : cases) {
        const auto out = capture([&] { compiler_test::cells_of({c.in}); });
        compiler_test::expect_stop(out, c.message);
    }
}

// The writer stores "C12*" before it finds that the five digits left, 34567, do not fit the four
// places of the second cell. A caller that goes on after the stop must therefore not take the
// target as unchanged.
TEST_F(TokenCells, TooLargeIntegerStoresItsFirstCellBeforeStopping) {
    // Dots, not blanks, so that a cell never written can be told from one filled with blanks.
    std::vector<std::string> cells(4, "....");
    std::string errmes;
    int nrec = 0;
    const auto out = capture([&] { extra_statements::fhttk0(0, 4, "MMREC", cells, 1, "rv", 1234567, "", nrec, false, errmes); });
    compiler_test::expect_stop(out, "E-TKINT too large");
    EXPECT_EQ(cells[0], "C12*");
    EXPECT_EQ(cells[1], "....");
}

TEST_F(TokenCells, StartingPositionAndRoomAreChecked) {
    // Three cells, with positions counted from 1: position 0 lies before them and position 4 just
    // behind them.
    std::vector<std::string> cells(3, "    ");
    std::string errmes;
    int nrec = 0;
    auto out = capture([&] { extra_statements::fhttk0(0, 3, "MMREC", cells, 0, "st", 1, "", nrec, false, errmes); });
    compiler_test::expect_stop(out, "E-Impossible starting position");

    // dim + 1 passes the first check, but no token fits there.
    run_capture::reset_run();
    out = capture([&] { extra_statements::fhttk0(0, 3, "MMREC", cells, 4, "st", 1, "", nrec, false, errmes); });
    compiler_test::expect_stop(out, "E-Parameter value problem");
    EXPECT_TRUE(compiler_test::printed(out, " (Parameter problem with 'MMREC'.)"));

    // Counting only writes nothing.
    run_capture::reset_run();
    out = capture([&] { extra_statements::fhttk0(0, 3, "MMREC", cells, 4, "rv", 1234, "", nrec, true, errmes); });
    EXPECT_FALSE(out.end);
    // The position is behind the last cell, yet counting succeeds, because no cell is stored; 1234
    // needs two cells.
    EXPECT_EQ(nrec, 2);
    EXPECT_EQ(cells, std::vector<std::string>(3, "    "));
}

// Each element keeps the length it came with, whatever the length of a cell. "C12*" is cut to "C1"
// in an element of two characters, filled with blanks to eight in a longer one, and leaves an
// element of length zero empty. A caller must give its elements four characters before the call to
// get whole cells.
TEST_F(TokenCells, MemoryElementsKeepWhatTheirLengthHolds) {
    std::vector<std::string> shorter(2, "xx");
    std::vector<std::string> longer(2, std::string(8, 'x'));
    std::vector<std::string> empty(2);
    std::string errmes;
    int nrec = 0;
    extra_statements::fhttk0(0, 2, "T", shorter, 1, "rv", 1234, "", nrec, false, errmes);
    extra_statements::fhttk0(0, 2, "T", longer, 1, "rv", 1234, "", nrec, false, errmes);
    extra_statements::fhttk0(0, 2, "T", empty, 1, "rv", 1234, "", nrec, false, errmes);
    EXPECT_EQ(shorter, (std::vector<std::string>{"C1", "34"}));
    EXPECT_EQ(longer, (std::vector<std::string>{"C12*    ", "34      "}));
    EXPECT_EQ(empty, (std::vector<std::string>{"", ""}));
}

// Here the number of cells is known before the check of the room: the token needs two, so from
// position 3 it would end at 4, one past the dimension. The printed lines name the start, the
// count and the dimension.
TEST_F(TokenCells, WriterOfTheParsersRefusesATokenWithoutRoom) {
    std::vector<std::string> rec(3, "    ");
    std::string errmes;
    int nrec = 0;
    auto out = capture([&] { extra_statements::fhttk(0, 3, "MMREC", rec, 3, "rv", 1234, "", nrec, errmes); });
    compiler_test::expect_stop(out, "E-Not enough room in REC [declared in KYPE3T?]");
    EXPECT_TRUE(compiler_test::printed(out, " FHTTK. STPOS=3, NREC0=2, DNAME=MMREC"));
    EXPECT_TRUE(compiler_test::printed(out, " But DIM=3"));

    run_capture::reset_run();
    // The same token one position earlier ends exactly on the last cell, which is allowed.
    out = capture([&] { extra_statements::fhttk1(0, 3, "MMREC", rec, 2, "rv", 1234, "", nrec, errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_EQ(rec[1], "C12*");
    EXPECT_EQ(rec[2], "34  ");
}

TEST_F(TokenCells, ValueStackGrowsToTwiceTheNeededCellsKeepingItsCells) {
    using extra_statements::fhstack;
    std::string errmes = "E-no memory";
    // The stack is shared state, so the test first gives it a known size of 10 cells; the growth
    // below is worked out from that.
    extra_statements::fhavek("p", 10, 10, errmes);
    // Nine cells with different contents, so that a cell lost or moved by the growth shows up.
    for (int i = 1; i <= 9; ++i) fhstack.vesk(i) = "S" + std::to_string(i) + "  ";
    int nrec = 0;
    // A two-cell token at position 10 of a stack of 10 cells needs 11.
    extra_statements::fhttk(0, fhstack.mmvesk, "MMVESK", {}, 10, "rv", 1234, "", nrec, errmes);
    EXPECT_EQ(nrec, 2);
    // The token ends at 10 + 2 - 1 = 11, and twice that is 22. The dimension and the real size
    // must agree, since later writes are checked against the dimension.
    EXPECT_EQ(fhstack.mmvesk, 22);
    EXPECT_EQ(fhstack.vesk.size(), 22);
    EXPECT_EQ(fhstack.vesk(1), "S1  ");
    EXPECT_EQ(fhstack.vesk(9), "S9  ");
    EXPECT_EQ(fhstack.vesk(10), "C12*");
    EXPECT_EQ(fhstack.vesk(11), "34  ");
    // The cells gained behind the token are blank.
    EXPECT_EQ(fhstack.vesk(12), "    ");
    EXPECT_EQ(fhstack.tpvesk, 0);  // the writer moves no top

    // The operator-token stack in the same way.
    extra_statements::fhaoek("p", 1, 1, errmes);
    // A long operator is a single cell, so it fits the stack of one and nothing grows. The next
    // token needs position 2, and the stack goes to twice that, 4. The name of the dimension picks
    // the stack, which is why the list of cells is empty.
    extra_statements::fhttk(0, fhstack.mmoesk, "MMOESK", {}, 1, "op", 0, "BCOND", nrec, errmes);
    extra_statements::fhttk(0, fhstack.mmoesk, "MMOESK", {}, 2, "op", 0, "+", nrec, errmes);
    EXPECT_EQ(fhstack.mmoesk, 4);
    EXPECT_EQ(fhstack.oesk(1), "XBCO");
    EXPECT_EQ(fhstack.oesk(2), "O+  ");
}

TEST_F(TokenCells, OtherDestinationsGoToThePlaceholder) {
    std::vector<std::string> cells(4, "    ");
    // The message has 30 characters and so fits in these 40; the comparison drops blanks after it.
    std::string errmes(40, ' ');
    int nrec = 0;
    // A dimension name the writer does not know leads to a routine that stores nothing, prints its
    // complaint and returns with the message set. The run does not stop, so a caller has to look
    // at the message.
    const auto out = capture([&] { extra_statements::fhttk(0, 4, "MMXYZ", cells, 1, "st", 1, "", nrec, errmes); });
    EXPECT_FALSE(out.end);
    EXPECT_EQ(cells, std::vector<std::string>(4, "    "));
    EXPECT_EQ(base::trim_right(errmes), "E-Routine should not be called");
    EXPECT_TRUE(compiler_test::printed(out, " Subroutine 'FHTTK9' should not be called in this setting."));
    EXPECT_TRUE(compiler_test::printed(out, "  (ERROR RETURN FROM ROUTINE: FHTTK9)"));
}

// With an offset of zero the index is one cell with the letter I. Otherwise the letter is J, which
// tells a reader that an offset cell follows, and the token takes two cells.
TEST_F(TokenCells, IndexTokenHasAnOffsetTokenOnlyWhenTheOffsetIsNotZero) {
    std::vector<std::string> rec(4, "    ");
    std::string errmes;
    int nrec = 0;
    extra_statements::fhtio(0, 4, "MMREC", rec, 1, false, 3, 0, nrec, errmes);
    EXPECT_EQ(nrec, 1);
    EXPECT_EQ(rec[0], "I3  ");
    extra_statements::fhtio(0, 4, "MMREC", rec, 2, false, 5, -1, nrec, errmes);
    EXPECT_EQ(nrec, 2);
    EXPECT_EQ(rec[1], "J5  ");
    EXPECT_EQ(rec[2], "o-1 ");
    extra_statements::fhtio(0, 4, "MMREC", rec, 4, true, 2, 0, nrec, errmes);
    EXPECT_EQ(rec[3], "i2  ");
}

}  // namespace
