// The next-token readers: tokens read back from the writers' cells, long
// operators restored from their three letters, arguments with mappings,
// offsets and elements, and damaged cells that end the run rather than being
// read outside their array.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra_statements/compiler/token_readers.h"
#include "tests/extra_statements/compiler_fixture.h"

namespace {

using compiler_test::cell;
using compiler_test::cells_of;
using run_capture::capture;

class TokenReaders : public compiler_test::CompilerTest {};

// The numbers and the operator start with values that no case expects, so an output that a reader
// forgets to set fails the comparison. The text starts blank because a token without text must
// leave it as it was; its 24 characters are also the room the reader has.
struct read_result {
    int nxtpos = 0;
    std::string tktp = "  ";
    int tkint = -7;
    std::string tkop = "??????";
    int tkos = -7;
    std::string chr = std::string(24, ' ');
    int lchar = -7;
};

// Reads one token from position stpos, counted from 1, without looking past maxpos. The number of
// cells is passed apart from maxpos, so a test can give a last position beyond the cells. The flag
// chooses between the two readers, which differ in the names they give to the integer forms of
// operators.
read_result read_at(const std::vector<std::string>& cells, int stpos, int maxpos, bool renamed = true) {
    read_result r;
    std::string errmes;
    if (renamed) {
        extra_statements::fhnxpt(0, static_cast<int>(cells.size()), cells, stpos, maxpos, r.nxtpos, r.tktp, r.tkint,
                                 r.tkop, r.tkos, r.chr, r.lchar, errmes);
    } else {
        extra_statements::fhnxpt2(0, static_cast<int>(cells.size()), cells, stpos, maxpos, r.nxtpos, r.tktp,
                                  r.tkint, r.tkop, r.tkos, r.chr, r.lchar, errmes);
    }
    return r;
}

// The letters J, j and n announce an offset: the reader takes the next cell too, and gives the
// type without offset together with the offset's value. So "J7" and "o3" come back as type "in",
// value 7, offset 3, and the next position is 3. Other types come back with offset 0.
TEST_F(TokenReaders, IntegerTokensComeBackWithTheirTypeValueAndOffset) {
    struct integer_case {
        std::vector<std::string> cells;
        const char* tktp;
        int tkint;
        int tkos;
        int nxtpos;
    };
    // These cells are spelled out rather than made by the writers, so the reader is also tried on
    // an offset with a plus sign.
    const std::vector<integer_case> cases = {
        {{cell({"S", "1", "2", "blank"})}, "st", 12, 0, 2},
        {{cell({"C", "-", "2", "blank"})}, "rv", -2, 0, 2},
        {{cell({"C", "1", "2", "*"}), cell({"3", "4", "5", "blank"})}, "rv", 12345, 0, 3},
        {{cell({"o", "-", "9", "*"}), cell({"9", "9", "9", "9"})}, "os", -99999, 0, 3},  // "o" only inside a token
        {{cell({"J", "7", "blank", "blank"}), cell({"o", "3", "blank", "blank"})}, "in", 7, 3, 3},
        {{cell({"j", "2", "blank", "blank"}), cell({"o", "-", "1", "blank"})}, "i*", 2, -1, 3},
        {{cell({"n", "4", "blank", "blank"}), cell({"o", "+", "1", "blank"})}, "mp", 4, 1, 3},
        {{cell({"E", "3", "blank", "blank"})}, "el", 3, 0, 2},
        {{cell({"V", "9", "9", "9"})}, "vv", 999, 0, 2},
        {{cell({"A", "-", "1", "blank"})}, "ar", -1, 0, 2},
        {{cell({"F", "2", "blank", "blank"})}, "ln", 2, 0, 2},
        {{cell({"e", "1", "blank", "blank"})}, "ex", 1, 0, 2},
        {{cell({"d", "1", "blank", "blank"})}, "df", 1, 0, 2},
        {{cell({"i", "5", "blank", "blank"})}, "i*", 5, 0, 2},
    };
    for (const auto& c : cases) {
        // The letter o is good only behind one of the letters that announce an offset. A reader
        // started on it stops, and its message quotes the cell where the token should begin.
        if (std::string(c.tktp) == "os") {
            // An offset cell alone is not a token.
            const auto out = capture([&] { read_at(c.cells, 1, 2); });
            compiler_test::expect_stop(out, "E-Unexpected next token: \"o-9*\"");
            // The stop belongs to the run as a whole; without the reset it would still be there
            // for the rows that follow.
            run_capture::reset_run();
            continue;
        }
        const auto r = read_at(c.cells, 1, static_cast<int>(c.cells.size()));
        EXPECT_EQ(r.tktp, c.tktp) << c.cells[0];
        EXPECT_EQ(r.tkint, c.tkint) << c.cells[0];
        EXPECT_EQ(r.tkos, c.tkos) << c.cells[0];
        // The position behind all cells used: 12345 takes two cells from position 1 and gives 3.
        EXPECT_EQ(r.nxtpos, c.nxtpos) << c.cells[0];
        EXPECT_EQ(r.lchar, 1) << c.cells[0];
        EXPECT_EQ(r.tkop, "      ") << c.cells[0];
        EXPECT_EQ(r.chr, std::string(24, ' ')) << c.cells[0];  // unchanged
    }
}

// The writer drops all but three letters, so the reader can restore a name only if no other long
// operator begins with the same three. The names listed here all differ there, as in RSU, ESU and
// ISU. An operator added later needs three letters of its own.
TEST_F(TokenReaders, EveryLongOperatorIsRestoredFromItsThreeLetters) {
    const std::vector<std::string> names = {"RSUM",  "VSUM",  "ESUM",  "EALL",  "BREAD", "EREAD", "BWRIT",
                                            "EWRIT", "BDISP", "EDISP", "BFARG", "EFARG", "BCOND", "ECOND",
                                            "RPROD", "EPROD", "MAXS",  "EMAXS", "MINS",  "EMINS", "ISUM",
                                            "IPROD", "IMAXS", "IMINS", "BICE"};
    for (const auto& name : names) {
        const auto cells = cells_of({{"op", 0, name}});
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0], "X" + name.substr(0, 3));
        // Read without renaming, because ISUM and the other integer forms would otherwise come
        // back under another name and fail the comparison.
        const auto r = read_at(cells, 1, 1, false);
        EXPECT_EQ(r.tktp, "op");
        EXPECT_EQ(r.tkop, base::pad_to(name, 6)) << name;
        EXPECT_EQ(r.nxtpos, 2);
    }
    // The integer forms are renamed by fhnxpt only.
    const struct {
        const char* stored;
        const char* renamed;
    } forms[] = {{"ISUM", "RSUM"}, {"IPROD", "RPROD"}, {"IMAXS", "MAXS"}, {"IMINS", "MINS"}, {"BICE", "BCE"}};
    // The same cell is read both ways, so the difference comes from the reader and not from what
    // was stored. BICE becomes the three letters BCE, again filled to six.
    for (const auto& f : forms) {
        const auto cells = cells_of({{"op", 0, f.stored}});
        EXPECT_EQ(read_at(cells, 1, 1, true).tkop, base::pad_to(f.renamed, 6)) << f.stored;
        EXPECT_EQ(read_at(cells, 1, 1, false).tkop, base::pad_to(f.stored, 6)) << f.stored;
    }
}

// NULs are taken as filling and left out, while blanks count as text. The constant "2" therefore
// has length 1 and the empty constant length 0, but "LOGE" takes the cells "fLOG" and "*E  " and
// comes back with length 6. A caller that wants the bare name has to trim it.
TEST_F(TokenReaders, TextsComeBackWithoutTheirNuls) {
    struct text_case {
        compiler_test::token in;
        const char* tktp;
        std::string text;
    };
    const std::vector<text_case> cases = {
        {{"rc", 0, "2"}, "rc", "2"},
        {{"rc", 0, "25"}, "rc", "25"},
        {{"rc", 0, "0.5"}, "rc", "0.5"},
        {{"rc", 0, ""}, "rc", ""},
        {{"fn", 0, "LOGE"}, "fn", "LOGE  "},  // the last cell's blanks count
        {{"hd", 0, "ABCD"}, "hd", "ABCD  "},
        {{"op", 0, ":="}, "op", ":= "},
        {{"$p", 0, "x"}, "$p", " "},
    };
    for (const auto& c : cases) {
        const auto cells = cells_of({c.in});
        const auto r = read_at(cells, 1, static_cast<int>(cells.size()));
        EXPECT_EQ(r.tktp, c.tktp) << c.in.tkchar;
        // Only the first lchar characters belong to the text; the rest is unused room.
        EXPECT_EQ(r.chr.substr(0, static_cast<std::size_t>(r.lchar)), c.text) << c.in.tkchar;
        EXPECT_EQ(r.nxtpos, static_cast<int>(cells.size()) + 1);
        EXPECT_EQ(r.tkint, 0);
        EXPECT_EQ(r.tkos, 0);
    }
    // Operators: the name blank-filled to 6 characters.
    EXPECT_EQ(read_at(cells_of({{"op", 0, ":="}}), 1, 1).tkop, ":=    ");
    EXPECT_EQ(read_at(cells_of({{"op", 0, "SUM"}}), 1, 1).tkop, "SUM   ");
}

TEST_F(TokenReaders, TextStopsAtTheLastPositionItMayUse) {
    const std::vector<std::string> cells = {cell({"R", "A", "B", "C"}), cell({"*", "D", "E", "F"}),
                                            cell({"*", "G", "blank", "blank"})};
    // All three cells are read, and the two blanks of the last one count, which gives a length of
    // 9 for seven letters.
    auto r = read_at(cells, 1, 3);
    EXPECT_EQ(r.chr.substr(0, 9), "ABCDEFG  ");
    EXPECT_EQ(r.lchar, 9);
    EXPECT_EQ(r.nxtpos, 4);
    // The third cell is a continuation too, but it lies past the last position allowed. The text
    // ends without an error, and the next position, 3, points at a cell that does not start a
    // token.
    r = read_at(cells, 1, 2);
    EXPECT_EQ(r.chr.substr(0, 6), "ABCDEF");
    EXPECT_EQ(r.lchar, 6);
    EXPECT_EQ(r.nxtpos, 3);

    // A continuation that passes the room of the text stops.
    std::string errmes;
    const auto out = capture([&] {
        int nread = 0, lchar = 0;
        // Room for six characters is filled by "ABC" and "DEF", so it is the third cell that has
        // nowhere to go. The reader stops instead of cutting the text short.
        std::string room(6, ' ');
        extra_statements::fhnxtc(0, 3, cells, 1, 3, cells[0], room, lchar, nread, errmes);
    });
    compiler_test::expect_stop(out, "E-No room for continuation");
}

// Each message names the cell, operator or position at fault, so a row shows which check caught
// the damage as well as that the run ended.
TEST_F(TokenReaders, DamagedCellsEndTheRunInsideTheReader) {
    struct damaged_case {
        const char* what;
        std::vector<std::string> cells;
        int maxpos;
        std::string message;
    };
    // In a constant the "*" in the last place is plain text; a text goes on only where the next
    // cell starts with "*". That is why the row with last position 5 reads "R12*" and "*34 " and
    // then stops at position 3, as there are two cells. For an integer the last place does matter:
    // "C12*" requires a second cell.
    const std::vector<damaged_case> cases = {
        {"unknown code letter", {"Z1  "}, 1, "E-Unexpected next token: \"Z1  \""},
        {"continuation where a token starts", {"*AB "}, 1, "E-Unexpected next token: \"*AB \""},
        {"NUL code letter", {std::string(4, '\0')}, 1, "E-Unexpected next token: \"" + std::string(4, '\0') + "\""},
        {"integer payload that is not digits", {"S1x "}, 1, "E-Unexpected integer payload: \"S1x \""},
        {"integer payload with no digits", {"C   "}, 1, "E-Unexpected integer payload: \"C   \""},
        {"sign without digits", {"C-  "}, 1, "E-Unexpected integer payload: \"C-  \""},
        {"continued integer with a bad second cell", {"C12*", "3x  "}, 2, "E-Unexpected integer payload: \"3x  \""},
        {"continued integer running past the end", {"C12*"}, 1, "E-MAXPOS too small"},
        {"offset missing at the end", {"J7  "}, 1, "E-Expected offset"},
        {"offset cell of the wrong code", {"J7  ", "S1  "}, 2, "E-Expected offset"},
        {"unknown long operator", {"XQQQ"}, 1, "E-Unexpected operator:QQQ"},
        {"last position beyond the cells", {"R12*", "*34 "}, 5, "E-Token position 3 outside 1 to 2"},
        {"start beyond the last position", {"S1  ", "S2  "}, 1, "E-MAXPOS too small"},
    };
    for (const auto& c : cases) {
        // The start is chosen by the row's label: that one row starts at 2, behind its last
        // position of 1, and the others at 1. Changing the label changes the start as well.
        const int stpos = std::string(c.what) == "start beyond the last position" ? 2 : 1;
        const auto out = capture([&] { read_at(c.cells, stpos, c.maxpos); });
        compiler_test::expect_stop(out, c.message);
        run_capture::reset_run();
    }
}

// The results of the reader that takes a token together with its arguments, its index and its set.
// The mapping lists start with room for 50 entries, the size the growth test below goes past.
struct full_read {
    int nxtpos = 0;
    std::string tktp = "  ";
    int tkint = 0;
    std::string tkop = std::string(6, ' ');
    int tkindn = 0, tksetn = 0;
    bool tkcond = false;
    int tkvnie = 0;
    extra_statements::token_arguments args{50, "DSTMAP"};
    std::string chr = std::string(80, ' ');
    int lchar = 0;
};

// Reads one token with the last cell as the last position. The caller's name is more than a label:
// the same cells can be read under one name and stop the run under another, as the coefficient
// test shows. The names of the model supply the ranges against which numbers are checked.
full_read read_full(const std::vector<std::string>& cells, int stpos, const extra_statements::model_names& names,
                    std::string_view caller = "kyjw", int tkvnie = 0) {
    full_read r;
    // This argument goes both in and out, so it is set before the call and looked at afterwards.
    r.tkvnie = tkvnie;
    std::string errmes;
    extra_statements::fhnxt3(caller, 0, static_cast<int>(cells.size()), cells, stpos,
                             static_cast<int>(cells.size()), r.nxtpos, r.tktp, r.tkint, r.tkop, r.tkindn, r.tksetn,
                             r.tkcond, r.tkvnie, r.args, r.chr, r.lchar, names, errmes);
    return r;
}

TEST_F(TokenReaders, CoefficientComesWithItsArguments) {
    const compiler_test::small_model m;
    // TOTAL(MAP(r+1)-1,"CARS") as tokens: TOTAL, mapping MAP with offset -1,
    // index r with offset 1, then element "CARS" of COM.
    const auto cells = cells_of({{"rv", 3, ""},
                                 {"np", 2, ""},
                                 {"os", -1, ""},
                                 {"jn", 1, ""},
                                 {"os", 1, ""},
                                 {"el", 2, ""},
                                 {"st", 2, ""},
                                 {"op", 0, "+"}});
    full_read r;
    auto out = capture([&] { r = read_full(cells, 1, m.names(), "myrax"); });
    ASSERT_FALSE(out.end) << out.end->message;
    {
        EXPECT_EQ(r.tktp, "rv");
        EXPECT_EQ(r.tkint, 3);
        EXPECT_EQ(r.tkvnie, 2);
        // First argument: 'i' marks an index, here number 1 with offset 1.
        EXPECT_EQ(r.args.isinel[0], 'i');
        EXPECT_EQ(r.args.ieint[0], 1);
        EXPECT_EQ(r.args.ieos[0], 1);
        // One count belongs to the argument and the other is the total over all arguments, as the
        // mapping numbers and their offsets lie in shared lists. The offset -1 belongs to the
        // mapping and is kept apart from the index offset.
        EXPECT_EQ(r.args.nstmap[0], 1);
        EXPECT_EQ(r.args.tstmap, 1);
        EXPECT_EQ(r.args.stmap[0], 2);
        EXPECT_EQ(r.args.mapos[0], -1);
        // Second argument: 'e' marks an element. Its number is 2, and the set it is counted in,
        // also 2, comes from the token behind it.
        EXPECT_EQ(r.args.isinel[1], 'e');
        EXPECT_EQ(r.args.ieint[1], 2);
        EXPECT_EQ(r.args.elstn[1], 2);
        EXPECT_EQ(r.args.nstmap[1], 0);
        EXPECT_EQ(r.nxtpos, 8);  // the "+" cell: seven one-cell tokens before it
    }

    // From the solver, COM's elements are fixed but not known.
    out = capture([&] { read_full(cells, 1, m.names(), "kyjw"); });
    compiler_test::expect_stop(out, "E-STELST not known");
    // Set 2 is the set of the element, the one whose elements this caller does not know.
    EXPECT_TRUE(compiler_test::printed(out, "tkint1=2, stelst(tkint1)=f"));
}

// A sum or a quantifier is read together with the index and set behind it. The reader then looks
// at the next token to learn whether a condition begins, but does not take it: with BCOND in
// position 4 the flag is true and the next position is still 4.
TEST_F(TokenReaders, SumsCarryTheirIndexSetAndCondition) {
    const compiler_test::small_model m;
    const auto with_condition = cells_of({{"op", 0, "ISUM"}, {"in", 2, ""}, {"st", 2, ""}, {"op", 0, "BCOND"}});
    auto r = read_full(with_condition, 1, m.names());
    EXPECT_EQ(r.tkop, "RSUM  ");
    EXPECT_EQ(r.tkindn, 2);
    EXPECT_EQ(r.tksetn, 2);
    EXPECT_TRUE(r.tkcond);
    EXPECT_EQ(r.nxtpos, 4);

    // An index pointer is told from an ordinary index by its sign: pointer 3 comes back as -3. The
    // "(" behind the set is no condition, so the flag stays false.
    const auto pointer = cells_of({{"op", 0, "ALL"}, {"i*", 3, ""}, {"st", 1, ""}, {"op", 0, "("}});
    r = read_full(pointer, 1, m.names());
    EXPECT_EQ(r.tkindn, -3);
    EXPECT_FALSE(r.tkcond);

    // With no index the set stands where the index should be, and the reader stops rather than
    // taking the set's number for it.
    const auto no_index = cells_of({{"op", 0, "ALL"}, {"st", 1, ""}});
    auto out = capture([&] { read_full(no_index, 1, m.names()); });
    compiler_test::expect_stop(out, "E-Index expected");
}

TEST_F(TokenReaders, ArgumentsThatDoNotFitTheTablesEndTheRun) {
    const compiler_test::small_model m;
    struct bad_case {
        std::vector<compiler_test::token> tokens;
        const char* message;
    };
    // Coefficient 1 needs an argument, so an operator behind it is refused, and with no cell
    // behind it the reader stops at position 2 of 1. A negative number stands for a count of
    // arguments: -8 asks for 8 where 7 is the most. An element needs a set behind it, and both the
    // set's number and the element's number within it are checked.
    const std::vector<bad_case> cases = {
        {{{"rv", 1, ""}, {"op", 0, "+"}}, "E-Unexpected TKTP1: op"},
        {{{"rv", 1, ""}}, "E-Token position 2 outside 1 to 1"},
        {{{"rv", 9, ""}}, "E-Coefficient number 9 out of range"},
        {{{"vv", 3, ""}}, "E-Variable number 3 out of range"},
        {{{"rv", -8, ""}}, "E-8 arguments, more than 7"},
        {{{"rv", 1, ""}, {"el", 1, ""}, {"in", 1, ""}}, "E-Expect set following element"},
        {{{"rv", 1, ""}, {"el", 1, ""}, {"st", 3, ""}}, "E-ELSTN out of range"},
        {{{"rv", 1, ""}, {"el", 3, ""}, {"st", 1, ""}}, "E-IEINT(INDREC) out of range"},
        {{{"$p", 0, ""}, {"in", 1, ""}, {"in", 1, ""}}, "E-Expect set for $POS"},
        {{{"i*", 1, ""}}, "E-Index pointers not expected here"},
    };
    for (const auto& c : cases) {
        const auto cells = cells_of(c.tokens);
        const auto out = capture([&] { read_full(cells, 1, m.names()); });
        compiler_test::expect_stop(out, c.message);
        run_capture::reset_run();
    }
}

// The lists grow while the argument is being read, so entries stored before the growth must still
// be there afterwards.
TEST_F(TokenReaders, MappingListsGrowForAnyNumberOfMappings) {
    // 51 mappings on one argument where the lists have room for 50.
    const compiler_test::small_model m;
    std::vector<compiler_test::token> many = {{"rv", 1, ""}};
    // Only the last of the 51 is the form with an offset, so exactly one offset cell has to
    // follow, the -3 added next.
    for (int i = 1; i <= 51; ++i) many.push_back({i == 51 ? "np" : "mp", 2, ""});
    many.push_back({"os", -3, ""});
    many.push_back({"in", 1, ""});
    const auto cells = cells_of(many);
    full_read r;
    const auto out = capture([&] { r = read_full(cells, 1, m.names()); });
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_EQ(r.args.tstmap, 51);
    EXPECT_EQ(r.args.nstmap[0], 51);
    // The new room must be enough, but how much more is added is left open.
    ASSERT_GE(r.args.dstmap, 51);
    EXPECT_EQ(r.args.stmap[50], 2);
    // Entry 51 has index 50 and holds the offset; the entry before it has none and reads as 0.
    EXPECT_EQ(r.args.mapos[50], -3);
    EXPECT_EQ(r.args.mapos[49], 0);
    EXPECT_EQ(r.nxtpos, static_cast<int>(cells.size()) + 1);
}

// For each token of the asked type in the range, the flag with that token's number is set. Flags
// already set stay as they are, so several calls can gather their marks in one list: after "rv"
// marks number 1, "mp" adds number 2.
TEST_F(TokenReaders, MarkingSetsTheFlagsOfTheNumbersCarried) {
    // PRICE(r) * x(r) + MAP(MAP(r)) with TOTAL left alone.
    const auto cells = cells_of({{"rv", 1, ""},
                                 {"in", 1, ""},
                                 {"op", 0, "*"},
                                 {"vv", 1, ""},
                                 {"in", 1, ""},
                                 {"op", 0, "R+"},
                                 {"mp", 2, ""},
                                 {"in", 1, ""}});
    std::vector<std::string> flags(3, "n");
    std::string errmes;
    extra_statements::fhtoix(0, static_cast<int>(cells.size()), cells, 1, static_cast<int>(cells.size()), "rv", "y",
                             3, flags, errmes);
    EXPECT_EQ(flags, (std::vector<std::string>{"y", "n", "n"}));
    extra_statements::fhtoix(0, static_cast<int>(cells.size()), cells, 1, static_cast<int>(cells.size()), "mp", "y",
                             3, flags, errmes);
    EXPECT_EQ(flags, (std::vector<std::string>{"y", "y", "n"}));
    // Nothing of a type absent from the range changes nothing.
    extra_statements::fhtoix(0, static_cast<int>(cells.size()), cells, 1, 3, "vv", "y", 3, flags, errmes);
    // The range ended at cell 3, the "*", just before the variable in cell 4, so both flags set
    // earlier are still the only ones.
    EXPECT_EQ(flags, (std::vector<std::string>{"y", "y", "n"}));
    // A number beyond the flags stops.
    const auto out = capture([&] {
        extra_statements::fhtoix(0, static_cast<int>(cells.size()), cells, 1, static_cast<int>(cells.size()), "vv",
                                 "y", 0, flags, errmes);
    });
    // The number of flags was given as 0, so variable 1 is already out of range although the list
    // holds three. The check goes by the number passed, not by the size of the list.
    compiler_test::expect_stop(out, "E-TKINT out of range");
}

}  // namespace
