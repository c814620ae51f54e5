// The how-much-data line: what txhmdf2 finds on valid lines of every kind,
// each of its refusals with the help shown, the ends of files, and the
// coefficient check; txphmd2's required sizes, its checks of a line read
// against the caller's sizes, and the comment and how-much-data lines it
// writes, which read back as what was written.
#include <gmock/gmock.h>

#include "text_fixture.h"

namespace text_data_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using text_data::hmd_line;
using text_data::hmd_request;
using text_data::hmd_result;
using text_data::ints15;

// Pads text with blanks to n characters, the form in which header and lname come back. Empty text
// gives all blanks, which is what a line without the clause must leave. resize would also cut a
// longer text.
std::string padded(const std::string& text, std::size_t n) {
    std::string s = text;
    s.resize(n, ' ');
    return s;
}

class HowMuchData : public TextDataTest {
protected:
    // Reads one line of the file with the type unknown.
    struct parsed {
        Outcome o;
        hmd_line line;
        char dattp = ' ';
        std::string after;  // the next line of the file after the call
    };
    // Opens the text, reads one how-much-data line through txhmdf without the coefficient check,
    // and then takes the next line of the file to show where the reading stopped. With knowtp
    // true, dattp must hold the type the caller expects; with the defaults the line decides.
    parsed parse(const std::string& contents, bool knowtp = false, char dattp = ' ') {
        parsed p;
        p.dattp = dattp;
        const int unit = open_text(contents);
        p.o = run([&] {
            std::string errmes(70, ' ');
            text_data::txhmdf(unit, knowtp, p.dattp, false, p.line, errmes);
        });
        if (!p.o.stopped()) p.after = next_line(unit);
        close(unit);
        return p;
    }
};

TEST_F(HowMuchData, ValidLinesOfEveryKind) {
    const std::string tail = "\nNEXT\n";
    // The 9 characters up to ';' and 491 blanks fill columns 1 to 500, so '!' stands in column
    // 501: a comment may pass the 500-character limit that stops other text.
    const std::string long_comment = "2 3 real;" + std::string(491, ' ') + "! a comment past column 500";
    struct Case {
        std::string text;
        std::vector<std::int32_t> dims;
        char type;
        std::string order;
        std::int32_t length;
        std::string header;  // blank-padded to 4 when found
        std::string lname;   // blank-padded to 70 when found
        std::string csname, argstring;
    };
    // A line that names no type or order gives 'r' and "row", as "4 ;" shows. Words after the
    // sizes are taken in upper or lower case and in free order, over several lines if need be,
    // until ';'. A second header replaces the first, while a second type or order is refused in
    // the tests below.
    const Case cases[] = {
        {"2 3 real row_order;", {2, 3}, 'r', "row", 0, "", "", "", ""},
        {"! comment first\n\n  2, 3 \n REAL ! a comment\n\n Col_Order\n ;", {2, 3}, 'r', "col", 0, "", "", "", ""},
        {"4 ;", {4}, 'r', "row", 0, "", "", "", ""},
        {"2\t3\tinteger\tspreadsheet;", {2, 3}, 'i', "sso", 0, "", "", "", ""},
        {"0 5 integer;", {0, 5}, 'i', "row", 0, "", "", "", ""},
        {"3 strings length 12 header \"ABCD\" longname \"Three strings\";", {3}, 'c', "row", 12, "ABCD",
         "Three strings", "", ""},
        {"1 STRING LENGTH 4;", {1}, 'c', "row", 4, "", "", "", ""},
        {"2 2 header \"a b\" longname \"say !! once\" real;", {2, 2}, 'r', "row", 0, "a b", "say ! once", "", ""},
        {"2 header \"OLD\" header \"NEW\";", {2}, 'r', "row", 0, "NEW", "", "", ""},
        {"2 longname \"trailing blanks     \";", {2}, 'r', "row", 0, "", "trailing blanks", "", ""},
        {"2 3 real coefficient XX (REG,COM) ;", {2, 3}, 'r', "row", 0, "", "", "XX", "(REG,COM)"},
        {"2 3 coefficient YY(REG, COM) integer;", {2, 3}, 'i', "row", 0, "", "", "YY", "(REG, COM)"},
        {"2;3 4 5 this is not read", {2}, 'r', "row", 0, "", "", "", ""},
        {"1 2 3 4 5 6 7 8 9 10 11 12 real;", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 'r', "row", 0, "", "", "", ""},
        {"2147483647 ;", {2147483647}, 'r', "row", 0, "", "", "", ""},
        {long_comment, {2, 3}, 'r', "row", 0, "", "", "", ""},
        {"2 3 real header \"H\x01\" ;", {2, 3}, 'r', "row", 0, std::string("H\x01"), "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fresh();
        const parsed p = parse(c.text + tail);
        ASSERT_FALSE(p.o.stopped()) << p.o.out;
        EXPECT_TRUE(p.line.isok);
        EXPECT_FALSE(p.line.imeof);
        std::vector<std::int32_t> dims(p.line.dimsz.begin(), p.line.dimsz.begin() + p.line.numdim);
        EXPECT_EQ(dims, c.dims);
        // Only the first numdim entries are sizes from the line; the rest up to 15 must be filled
        // with 1.
        for (int i = p.line.numdim; i < 15; ++i) EXPECT_EQ(p.line.dimsz[static_cast<std::size_t>(i)], 1);
        EXPECT_EQ(p.dattp, c.type);
        EXPECT_EQ(p.line.dftopt, c.order);
        EXPECT_EQ(p.line.lengthstrings, c.length);
        // The found flags are worked out from the expected text. That holds because an empty
        // header "" is refused, so empty text here can only mean that the clause was absent.
        EXPECT_EQ(p.line.hdfnd, !c.header.empty());
        EXPECT_EQ(p.line.header, padded(c.header, 4));
        EXPECT_EQ(p.line.lnfnd, !c.lname.empty());
        // Trailing blanks inside the quotes cannot be told from the padding, so the "trailing
        // blanks" case compares equal to the bare text.
        EXPECT_EQ(p.line.lname, padded(c.lname, 70));
        EXPECT_EQ(p.line.cffnd, !c.csname.empty());
        EXPECT_EQ(p.line.csname, c.csname);
        EXPECT_EQ(p.line.argfound, !c.argstring.empty());
        EXPECT_EQ(p.line.argstring, c.argstring);
        // The echo puts a blank between name and arguments even when the file has none: YY(REG,
        // COM) is shown as YY (REG, COM).
        if (!c.argstring.empty()) { EXPECT_THAT(p.o.out, HasSubstr(" Coefficient = " + c.csname + " " + c.argstring + ".\n")); }
        // The file is left at the line after the one that holds ";".
        EXPECT_EQ(p.after, "NEXT");
    }
}

TEST_F(HowMuchData, ControlCharactersAreCountedAndTheLineStillRead) {
    // A hex escape in C++ takes in every hex digit that follows it, so \x03 must be followed by
    // something else, here the quote.
    const parsed p = parse("2 3 real header \"A\x02\x03\" ;\n");
    ASSERT_FALSE(p.o.stopped()) << p.o.out;
    EXPECT_TRUE(p.line.isok);
    EXPECT_THAT(p.o.out, HasSubstr(" ?? The \"how much data\" line contains 2 control characters."));
    EXPECT_THAT(p.o.out, HasSubstr(" %%WARNING. Is this really a text file (or perhaps a binary file)?"));
}

TEST_F(HowMuchData, NothingButCommentsIsTheEndOfTheFile) {
    for (const std::string text : {"", "! only a comment\n\n   \n  ! !! still a comment\n", "\n\n"}) {
        fresh();
        const parsed p = parse(text);
        ASSERT_FALSE(p.o.stopped()) << p.o.out;
        // Both flags are true: running out of file before any size is not a failure, so a caller
        // has to test imeof as well as isok before using the sizes.
        EXPECT_TRUE(p.line.imeof);
        EXPECT_TRUE(p.line.isok);
    }
}

// Each refusal of the parser, in recovery mode, where the call returns: the
// held text after the help of the type in hand, the line, and the failure
// codes.
TEST_F(HowMuchData, RefusedLinesShowTheirHelpAndTheLine) {
    // Which help a refusal shows depends on the type known when it happens: ri after real or
    // integer, chr after strings, both while no type has been read. So "2 real 3;" shows one help
    // and "2 row_order 3;" shows two.
    enum help { ri, chr, both, none };
    struct Case {
        std::string text;
        std::string message;
        help shown;
        char expected = ' ';  // the caller's type, when it knows it
    };
    const std::string long_name(71, 'n');
    // Refusals follow the order of reading. "3 real strings length 4;" fails at strings with real
    // already in hand, so it shows the real and integer help. Quoted and bracketed text must close
    // on the line where it opens. The thirteenth size is refused although dimsz has room for 15.
    const Case cases[] = {
        {"2 3 real header ABCD;", "was expecting \"", ri},
        {"2 header \"AB\n CD\";", "was expecting closing \"", both},
        {"2 header \"\";", "did not expect two adjacent \"", both},
        {"2 header \"ABCDE\";", "found header name with more than 4 characters", both},
        {"2 longname \"" + long_name + "\";", "found a long name with more than 70 characters", both},
        {"3 strings length x;", "expecting integer to indicate length of each string", chr},
        {"3 strings 12;", "expecting 'length'", chr},
        {"3 strings length 4 real;", "type was specified twice", chr},
        {"3 real strings length 4;", "Type already specified in character case", ri},
        {"strings length 4;", "no sizes were specified", chr, 'c'},
        {"2 real 3;", "found an integer after one of order, type etc was specified", ri},
        {"2 row_order 3;", "found an integer after one of order, type etc was specified", both},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13;", "found more than 12 sizes", both},
        {"2 integer real;", "type was specified twice", ri},
        {"2 row_order col_order;", "order found specified twice", both},
        {"2 coefficient X (A,B;", " Expecting closing )", both},
        {"2 coefficient X (\n A);", " Expecting closing )", both},
        {"2 coefficient X () ;", " Did not expect adjacent brackets ()", both},
        {"2 real bogus;", "encountered unexpected word 'bogus'", ri},
        {"real;", "no sizes were specified", ri},
        {"2 coefficient ;", "no coefficient name was specified", both},
        {"99999999999 real;", "found size 99999999999, larger than the largest integer 2147483647", both},
        {"3 strings length 4 spreadsheet;", "found order 'spreadsheet' for character string data", chr},
        {"2 3\x01 real;", "encountered unexpected word '3\x01'", both},
    };
    const std::string ri_help = " For real or integer data, the expected format is";
    const std::string c_help = " For character string data, the expected format is";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fresh();
        // Without recovery mode a refusal would end the run inside the call, and the result fields
        // checked below would never come back.
        base::zvsrec(true);
        const bool knowtp = c.expected != ' ';
        const parsed p = parse(c.text + "\n", knowtp, c.expected);
        ASSERT_FALSE(p.o.stopped()) << p.o.out;
        EXPECT_FALSE(p.line.isok);
        // "xxx" and 'x' mark a failed read. A type the caller already knew is left as it was, as
        // in the case with expected 'c'.
        EXPECT_EQ(p.line.dftopt, "xxx");
        EXPECT_EQ(p.dattp, knowtp ? c.expected : 'x');
        // The lead-in, the three-blank indent and the closing full stop are added around the
        // message, so the table holds just the middle. A message that begins with a blank is
        // indented by four.
        EXPECT_THAT(p.o.out, HasSubstr("  When reading \"amount of data\" information from a text file,\n   " +
                                       c.message + ".\n"));
        // Equality, not implication: a help that does not belong to the type must be absent too.
        EXPECT_EQ(p.o.has(ri_help), c.shown == ri || c.shown == both);
        EXPECT_EQ(p.o.has(c_help), c.shown == chr || c.shown == both);
        if (c.shown == both) { EXPECT_LT(p.o.out.find(ri_help), p.o.out.find(c_help)); }
        EXPECT_THAT(p.o.out, HasSubstr(" In all cases a semicolon ';' is required at the end."));
        EXPECT_THAT(p.o.out, HasSubstr("Syntax of Zelvaro text data files"));
        EXPECT_THAT(p.o.out, HasSubstr(" [file data.txt, line "));
    }
}

// Failures written at once, without the help: the end of the file inside
// the line, an overlong line, a type the caller does not take.
TEST_F(HowMuchData, FailuresWithoutHelp) {
    struct Case {
        std::string text;
        char expected;
        std::string message;
    };
    // "2 3 real" is 8 characters, so with 493 blanks the x stands in column 502, past the limit.
    // In the long run of '!' the marks pair up, and a pair stands for one '!' and starts no
    // comment, so that line is overlong too. "2;" has no type and counts as real, which a caller
    // expecting 'c' does not accept.
    const Case cases[] = {
        {"2 3\n real", ' ', "  End of file reached unexpectedly while reading data from a text file."},
        {"2 3 real" + std::string(493, ' ') + "x;", ' ', " above line from the file has more than 500 characters."},
        {"2 3 real" + std::string(600, ' ') + "x;", ' ', " above line from the file has more than 500 characters."},
        {"2 3 real " + std::string(2000000, '!') + ";", ' ', " above line from the file has more than 500 characters."},
        {"2 integer;", 'r', "Expected real data but found integer data on the file."},
        {"2 strings length 3;", 'i', "Expected integer data but found character data on the file."},
        {"2;", 'c', "Expected character data but found real data on the file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fresh();
        base::zvsrec(true);
        const parsed p = parse(c.text, c.expected != ' ', c.expected);
        ASSERT_FALSE(p.o.stopped()) << p.o.out;
        EXPECT_FALSE(p.line.isok);
        EXPECT_THAT(p.o.out, HasSubstr(c.message));
        EXPECT_THAT(p.o.out, Not(HasSubstr(" In all cases a semicolon")));
        EXPECT_THAT(p.o.out, HasSubstr("Line: "));
    }
    // The end of the file is reported on the last line of the file.
    fresh();
    base::zvsrec(true);
    const parsed p = parse("! one\n2 3\n real");
    EXPECT_THAT(p.o.out, HasSubstr(" [file data.txt, line 3.]"));
}

TEST_F(HowMuchData, OutsideRecoveryModeARefusalEndsTheRun) {
    // zvsrec is not called here, so the kind of refusal that returns in the tests above stops with
    // exit code 1, and the offending line is still shown.
    const parsed p = parse("2 3 bogus;\n");
    ASSERT_TRUE(p.o.stopped());
    EXPECT_EQ(p.o.message(), "E-Unexpected input in non-recovery mode");
    EXPECT_EQ(p.o.exit_code(), 1);
    EXPECT_THAT(p.o.out, HasSubstr("Line: 2 3 bogus;"));
}

TEST_F(HowMuchData, ShortFormAndMisuse) {
    // txhmd2: the type and the sizes; the end of the file stops the run.
    int unit = open_text("4 5 integer header \"a long header of more than four\";\n");
    std::int32_t numdim = 0;
    ints15 dimsz{};
    char dattp = ' ';
    Outcome o = run([&] {
        std::string errmes(70, ' ');
        text_data::txhmd2(unit, false, dattp, numdim, dimsz, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(numdim, 2);
    EXPECT_EQ(dimsz, sizes({4, 5}));
    EXPECT_EQ(dattp, 'i');
    // The first call used up the only line, so this one meets the end of the file. txhmd2 has no
    // flag for that among its arguments and stops the run instead.
    o = run([&] {
        std::string errmes(70, ' ');
        text_data::txhmd2(unit, false, dattp, numdim, dimsz, errmes);
    });
    EXPECT_EQ(o.message(), "E-Error reading how much data is on text file");
    EXPECT_EQ(o.exit_code(), 1);
    close(unit);

    fresh();
    hmd_line line;
    o = run([&] {
        std::string errmes(70, ' ');
        text_data::txhmdf(0, false, dattp, false, line, errmes);
    });
    EXPECT_EQ(o.message(), "E-Unexpected ACTUN");
    fresh();
    unit = open_text("2;\n");
    o = run([&] {
        std::string errmes(70, ' ');
        // The fourth argument asks for the coefficient check. txhmdf has no argument for the sets
        // that check needs, so it refuses; txhmdf2 takes them.
        text_data::txhmdf(unit, false, dattp, true, line, errmes);
    });
    EXPECT_EQ(o.message(), "E-Expect to call TXHMDF2 directly when CFCHK is true");
}

TEST_F(HowMuchData, CoefficientClauseCheckedAgainstTheSets) {
    const std::vector<std::string> names = {"REG", "COM"};
    const std::vector<std::int64_t> setsizes = {2, 3};
    // Sets are numbered from 1 in the order of names: REG is set 1 with 2 elements, COM is set 2
    // with 3.
    const text_data::hmd_sets sets{names, setsizes};
    struct Case {
        std::string text;
        bool stops;
        std::string message;  // the stop, or a text shown
        bool isok;
        std::vector<std::int32_t> arg;
    };
    // In arg a whole set appears as its number and a single element as minus the number of its
    // set, so (REG,"c1":COM) gives 1 and -2. A set must match the size in its place and an element
    // needs size 1: 2 1 passes and 2 2 stops. An unknown set name is only reported, with isok left
    // true, while wrong syntax or a wrong number of arguments makes isok false.
    const Case cases[] = {
        {"2 3 coefficient X (REG,COM);", false, " Coefficient = X (REG,COM).", true, {1, 2}},
        {"2 1 coefficient X (REG,\"c1\":COM);", false, " Coefficient = X (REG,\"c1\":COM).", true, {1, -2}},
        {"3 3 coefficient X (REG,COM);", true, "E-Dimension and set size mismatch", false, {}},
        {"2 2 coefficient X (REG,\"c1\":COM);", true, "E-set size mismatch for element argument", false, {}},
        {"2 coefficient X (REG,COM);", false, "Error. Found 2 arguments and 1 dimensions.", false, {}},
        {"2 3 coefficient X (REG,XYZ);", false, " Error in set names for coefficient information", true, {}},
        {"2 3 coefficient X (REG,\"c1\");", false, " Error in syntax for coefficient information", false, {}},
        {"2 3 coefficient X (REG,,COM);", false, " Error in syntax for coefficient information", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fresh();
        // Recovery mode does not cover the size mismatches: those cases still stop the run.
        base::zvsrec(true);
        const int unit = open_text(c.text + "\n");
        hmd_line line;
        char dattp = ' ';
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            text_data::txhmdf2(unit, false, dattp, true, &sets, line, errmes);
        });
        close(unit);
        if (c.stops) {
            EXPECT_EQ(o.message(), c.message) << o.out;
            continue;
        }
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_THAT(o.out, HasSubstr(c.message));
        EXPECT_EQ(line.isok, c.isok);
        if (!c.arg.empty()) {
            EXPECT_EQ(line.narg, static_cast<std::int32_t>(c.arg.size()));
            for (std::size_t j = 0; j < c.arg.size(); ++j) EXPECT_EQ(line.arg[j], c.arg[j]);
        }
    }
    // No sets at all: the clause names no coefficient.
    fresh();
    // With no sets to look the arguments up in, the clause is reported and then treated as absent:
    // cffnd is false and the line is still good.
    const text_data::hmd_sets none{};
    const int unit = open_text("2 coefficient X (REG);\n");
    hmd_line line;
    char dattp = ' ';
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        text_data::txhmdf2(unit, false, dattp, true, &none, line, errmes);
    });
    close(unit);
    EXPECT_THAT(o.out, HasSubstr(" No sets defined for coefficients."));
    EXPECT_FALSE(line.cffnd);
    EXPECT_TRUE(line.isok);
}

// ---------------------------------------------------------------------------
// txphmd2
// ---------------------------------------------------------------------------

class HowMuchDataStep : public TextDataTest {
protected:
    static hmd_request request(std::string_view acttp, int unit, char type, const ints15& orsz) {
        hmd_request r;
        r.acttp = acttp;
        r.actun = unit;
        r.rqdtp = type;
        r.orsz = orsz;
        return r;
    }
    // Writes the introduction of one array and gives the file's text.
    std::string written(hmd_request r, std::string dftopt, std::int32_t strlen = 0) {
        const int unit = create_text();
        r.acttp = "w";
        r.actun = unit;
        hmd_result res;
        res.lengthstringsonfile = strlen;
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            text_data::txphmd2(r, dftopt, res, errmes);
        });
        // EXPECT, since the fatal ASSERT macros return without a value and do not compile in a
        // function that returns a string.
        EXPECT_FALSE(o.stopped()) << o.out;
        EXPECT_TRUE(res.doneok);
        close(unit);
        return read_file("out.txt");
    }
};

TEST_F(HowMuchDataStep, RequiredSizes) {
    struct Case {
        ints15 orsz;
        bool fixdim;
        std::int32_t rqdim;
        ints15 rqsz, rqmap;
    };
    ints15 all1 = sizes({});
    ints15 map_none{};
    // Without fixdim, sizes of 1 are dropped and rqmap tells which dimension each kept size came
    // from: {1, 4, 1, 3} gives {4, 3} from 2 and 4. With fixdim, just the 1s after the last other
    // size go, so {3, 0, 1} keeps two dimensions and rqmap counts straight on to 15. A size of 0
    // is kept in both forms. When all sizes are 1, one dimension remains, and without fixdim rqmap
    // is all zero.
    const Case cases[] = {
        {sizes({1, 4, 1, 3}), false, 2, sizes({4, 3}), ints15{2, 4}},
        {sizes({1, 4, 1, 3}), true, 4, sizes({1, 4, 1, 3}), ints15{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {all1, false, 1, all1, map_none},
        {all1, true, 1, all1, ints15{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {sizes({0, 1, 2}), false, 2, sizes({0, 2}), ints15{1, 3}},
        {sizes({3, 0, 1}), true, 2, sizes({3, 0}), ints15{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        fresh();
        // Unit 0 makes this a terminal read, so the sizes are worked out from orsz alone with no
        // file.
        hmd_request r = request("r", 0, 'r', c.orsz);
        r.fixdim = c.fixdim;
        hmd_result res;
        std::string dftopt = "row";
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            text_data::txphmd2(r, dftopt, res, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_TRUE(res.isrd && res.isterm && !res.iswr);
        EXPECT_EQ(res.rqdim, c.rqdim);
        EXPECT_EQ(res.rqsz, c.rqsz);
        EXPECT_EQ(res.rqmap, c.rqmap);
    }
    // A terminal read announces the size instead of reading a line.
    fresh();
    hmd_result res;
    std::string dftopt = "row";
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        text_data::txphmd2(request("r", 0, 'i', sizes({4, 1, 3})), dftopt, res, errmes);
    });
    EXPECT_THAT(o.out, HasSubstr(" Expecting input of an array of size 4x3\n"));
}

TEST_F(HowMuchDataStep, LinesReadAreCheckedAgainstTheCallersSizes) {
    struct Case {
        std::string file;
        bool knowsz;
        ints15 orsz;
        bool doneok, perfm;
        std::int32_t rqdim;
        ints15 rqsz;
        std::string order, shown;
    };
    // A line may give the sizes without the 1s or in full: {4, 1, 3} accepts "4 3" with perfm
    // false and "4 1 3" with perfm true. "3 4" is refused, but rqsz still holds what the file
    // said. With knowsz false the file's sizes are taken as they are.
    const Case cases[] = {
        {"4 3 real;\n", true, sizes({4, 1, 3}), true, false, 2, sizes({4, 3}), "row", ""},
        {"4 1 3 real col_order;\n", true, sizes({4, 1, 3}), true, true, 3, sizes({4, 1, 3}), "col", ""},
        {"3 4 real;\n", true, sizes({4, 1, 3}), false, false, 2, sizes({3, 4}), "row", " Expecting "},
        {"7 2 real spreadsheet;\n", false, sizes({}), true, false, 2, sizes({7, 2}), "sso", ""},
        {"! nothing\n", true, sizes({4}), false, false, 0, sizes({}), "row",
         " There is no \"how much data\" information on the file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fresh();
        const int unit = open_text(c.file);
        hmd_request r = request("r", unit, 'r', c.orsz);
        r.knowsz = c.knowsz;
        hmd_result res;
        std::string dftopt = "row";
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            text_data::txphmd2(r, dftopt, res, errmes);
        });
        close(unit);
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_EQ(res.doneok, c.doneok);
        EXPECT_EQ(res.perfm, c.perfm);
        if (c.rqdim > 0) {
            EXPECT_EQ(res.rqdim, c.rqdim);
            EXPECT_EQ(res.rqsz, c.rqsz);
            EXPECT_EQ(dftopt, c.order);
        }
        if (!c.shown.empty()) { EXPECT_THAT(o.out, HasSubstr(c.shown)); }
    }
    // The string length comes back from the file; txphmd keeps its own.
    fresh();
    int unit = open_text("3 strings length 12;\n3 strings length 9;\n");
    hmd_result res;
    // 77 differs from both lengths in the file, so it shows whether a call wrote to the field.
    res.lengthstringsonfile = 77;
    std::string dftopt = "row";
    run([&] {
        std::string errmes(70, ' ');
        text_data::txphmd2(request("r", unit, 'c', sizes({3})), dftopt, res, errmes);
    });
    EXPECT_EQ(res.lengthstringsonfile, 12);
    res.lengthstringsonfile = 77;
    run([&] {
        std::string errmes(70, ' ');
        text_data::txphmd(request("r", unit, 'c', sizes({3})), dftopt, res, errmes);
    });
    EXPECT_EQ(res.lengthstringsonfile, 77);
    EXPECT_TRUE(res.doneok);
    close(unit);
}

TEST_F(HowMuchDataStep, WrittenIntroductions) {
    struct Case {
        std::string what;
        char type;
        ints15 orsz;
        std::string order;
        std::string datsep;
        bool solnfl, wras, usesei, wrhdln;
        std::int32_t strlen;
        std::string file;
    };
    const std::string rows5 = "\n ! (Entries are written one \"row\" at a time - maximum of 5 per line.)\n";
    // In a spreadsheet the separator goes between the sizes unless it is ';', which would end the
    // line at the first size: "2;3" reads as the single size 2. A vector gets neither an order
    // word nor the note on entries per line. That note counts 5 per line, but 4 for labelled
    // reals. "sse" writes no how-much-data line at all, at most the note on matrices.
    const Case cases[] = {
        {"vector", 'r', sizes({7}), "row", "", false, false, false, false, 0, "\n \n 7  real ;\n \n"},
        {"matrix rows", 'r', sizes({2, 3}), "row", "", false, false, false, false, 0,
         rows5 + "\n \n 2 3  real row_order;\n \n"},
        {"matrix columns, labelled reals", 'r', sizes({2, 3}), "col", "", false, false, true, false, 0,
         "\n ! (Entries are written one \"column\" at a time - maximum of 4 per line.)\n\n \n 2 3  real col_order;\n \n"},
        {"labelled integers", 'i', sizes({2, 3}), "row", "", false, false, true, false, 0,
         rows5 + "\n \n 2 3  integer row_order;\n \n"},
        {"spreadsheet with commas", 'r', sizes({2, 3}), "sso", ",", false, false, false, false, 0,
         "\n \n 2,3, real spreadsheet;\n \n"},
        {"spreadsheet with semicolons", 'r', sizes({2, 3}), "sso", ";", false, false, false, false, 0,
         "\n \n 2 3  real spreadsheet;\n \n"},
        {"spreadsheet of matrices", 'r', sizes({2, 3, 4}), "sso", ",", false, false, false, false, 0,
         "\n! (The next array is shown as 4 matrices - each of size 2x3.)\n\n \n 2,3,4, real spreadsheet;\n \n"},
        {"size shown", 'r', sizes({4, 1, 3}), "row", "", false, true, false, false, 0,
         "\n ! Showing this as an array of size 4x3\n" + rows5 + "\n \n 4 3  real row_order;\n \n"},
        {"solutions by column", 'r', sizes({2, 3}), "col", "", true, false, false, false, 0,
         "\n ! Solutions in rows, each column is a different component (max of 5/line),\n\n \n 2 3  real col_order;\n \n"},
        {"solutions by row", 'r', sizes({2, 3, 2}), "row", "", true, false, false, false, 0,
         "\n ! Solutions in columns (max of 5/line) - each row is a different component\n\n \n"
         " 2 3 2  real row_order;\n \n"},
        {"solutions in a spreadsheet", 'r', sizes({2, 3, 2}), "sso", ",", true, false, false, false, 0,
         "\n ! Solutions in columns - each row is a different component\n\n \n 2,3,2, real spreadsheet;\n \n"},
        {"header and long name", 'i', sizes({5}), "row", "", false, false, false, true, 0,
         "\n 5  integer  header \"HEAD\" longname\n \"The long name\" ;\n \n"},
        {"strings", 'c', sizes({3}), "row", "", false, false, false, true, 12,
         "\n 3  strings length 12  header \"HEAD\" longname\n \"The long name\" ;\n"},
        {"strings, no header", 'c', sizes({2, 3}), "col", "", false, false, false, false, 4,
         "\n \n 2 3  strings length 4 col_order;\n"},
        {"labelled spreadsheet", 'r', sizes({2, 3, 4}), "sse", ",", false, false, true, false, 0, ""},
        {"spreadsheet with names", 'r', sizes({2, 3, 4}), "sse", ",", false, false, false, false, 0,
         "\n! (The next array is shown as 4 matrices - each of size 2x3.)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        hmd_request r = request("w", 0, c.type, c.orsz);
        r.datsep = c.datsep;
        r.solnfl = c.solnfl;
        r.wras = c.wras;
        r.usesei = c.usesei;
        r.wrhdln = c.wrhdln;
        // The trailing blanks must not reach the quotes in the file, where "HEAD" and "The long
        // name" stand trimmed.
        r.wrhead = "HEAD  ";
        r.wrlnm = "The long name   ";
        const std::string file = written(r, c.order, c.strlen);
        EXPECT_EQ(file, c.file);

        // What is written reads back as the array written.
        if (c.order == "sse") continue;
        fresh();
        const int unit = open_text(file);
        // The original sizes are asked for, 1s included, so the "size shown" case also checks that
        // a written "4 3" is accepted for {4, 1, 3}.
        hmd_request back = request("r", unit, c.type, c.orsz);
        hmd_result res;
        std::string dftopt = "row";
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            text_data::txphmd2(back, dftopt, res, errmes);
        });
        close(unit);
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_TRUE(res.doneok);
        // A vector's line carries no order word and so reads back as row. The condition looks at
        // the second size, so {4, 1, 3} takes the same branch; its order is row in any case.
        EXPECT_EQ(dftopt, c.orsz[1] == 1 && c.order != "sso" ? "row" : c.order);
        EXPECT_EQ(res.lengthstringsonfile, c.strlen);
    }
}

TEST_F(HowMuchDataStep, Misuse) {
    struct Case {
        std::string acttp;
        char type;
        bool knowsz;
        std::string order;
        std::string message;
    };
    // Unknown sizes are allowed only when a file line can supply them, so knowsz false is refused
    // both when writing and when reading from the terminal.
    const Case cases[] = {
        {"x", 'r', true, "row", "E-Unexpected ACTTP"},
        {"w", 'd', true, "row", "E-Unexpected RQDTP"},
        {"w", 'r', false, "row", "E-Unexpected KNOWSZ"},
        {"r", 'r', false, "row", "E-Unexpected KNOWSZ"},  // the terminal
        {"w", 'r', true, "abc", "E-Unexpected DFTOPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fresh();
        const int unit = c.acttp == "w" ? create_text() : 0;
        hmd_request r = request(c.acttp, unit, c.type, sizes({2, 3}));
        r.knowsz = c.knowsz;
        hmd_result res;
        std::string dftopt = c.order;
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            text_data::txphmd2(r, dftopt, res, errmes);
        });
        EXPECT_EQ(o.message(), c.message);
        // Wrong arguments from the calling code end with code 4, whereas bad input in the tests
        // above ends with code 1.
        EXPECT_EQ(o.exit_code(), 4);
        if (unit != 0) close(unit);
    }
}

}  // namespace
}  // namespace text_data_test
