// The FILE statement: the entry it adds to the file table, and the messages
// by which it refuses what it cannot take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra_statements/parsers/file_statement.h"
#include "model_tables/file_tables.h"
#include "tests/extra_statements/parsers/file_subset_fixture.h"
#include "tests/extra_statements/parsers/parser_fixture.h"

namespace {

// googletest builds a new object for each test, so eof, fhn and label start afresh there; between
// several read() calls of one test, eof and fhn keep their last values.
class FileStatement : public file_subset_fixture::statement_fixture {
protected:
    parser_fixture::outcome read(std::string_view text) {
        return parse(text, [this](extra_statements::statement_context& ctx) {
            // The label goes in as 80 blanks, so text from an earlier statement cannot pass for
            // that of the present one.
            label.assign(80, ' ');
            extra_statements::fhsfl(eof, fhn, label, ctx);
        });
    }
    bool eof = false;
    // Neither 0, the result of a refused statement, nor the number of an entry, so a first call
    // that leaves it alone is noticed.
    int fhn = -1;
    std::string label;
};

// An accepted statement and the entry it makes.
struct file_stmt_accepted {
    // The members after the text are the expected columns of entry 6. Three-character columns are
    // compared with their blanks, so "   " means that no output order applies, while flanam is
    // compared without its trailing blanks.
    const char* text;
    const char* fltyp;
    char flfm;
    const char* fltoo;
    char flspsp;
    const char* flanam;
    char flstat;
};

TEST_F(FileStatement, AcceptedStatementsFillTheNewEntry) {
    // With no qualifiers the file is an old Header Array file. A new text file gets row order
    // unless told otherwise, and SSE without a separator gets a comma. "TAB" in either letter case
    // stands for the tab character. flstat is 'a' where an actual name is given and 'u' where it
    // is not.
    const std::vector<file_stmt_accepted> cases = {
        {"xfile inp ;", "old", 'h', "   ", ' ', "", 'u'},
        {"xfile (new, text) out ;", "new", 't', "row", ' ', "", 'u'},
        {"xfile (NEW, TEXT, SSE) out ;", "new", 't', "sse", ',', "", 'u'},
        {"xfile (new, text, spreadsheet, separator = \";\") out \"out.csv\" ;", "new", 't', "sso", ';', "out.csv",
         'a'},
        {"xfile (text, new, row_order) out ;", "new", 't', "row", ' ', "", 'u'},
        {"xfile (new, text, col_order) out ;", "new", 't', "col", ' ', "", 'u'},
        {"xfile (new, text, sse, separator = \"TAB\") out ;", "new", 't', "sse", '\t', "", 'u'},
        {"xfile (new, text, sse, separator = \"tab\") out ;", "new", 't', "sse", '\t', "", 'u'},
        {"xfile (new, gams) g1 ;", "new", 'g', "   ", ' ', "", 'u'},
        {"xfile (old, text) t1 \"data/t1.txt\" ;", "old", 't', "   ", ' ', "data/t1.txt", 'a'},
        {"xfile (new) h1 #results# \"my file.har\" ;", "new", 'h', "   ", ' ', "my file.har", 'a'},
    };
    for (const file_stmt_accepted& c : cases) {
        SCOPED_TRACE(c.text);
        // Winds the table back to the five files of the small model. The next statement then fills
        // entry 6 again, the name "out" can be used in several cases, and the table, with room for
        // ten files, does not fill up.
        model_tables::fl.numfl = 5;
        // The error counts are not cleared by begin(), so they are set to zero by hand before each
        // statement.
        extra_statements::fhsdec.nsyer = 0;
        extra_statements::fhsdec.nsmer = 0;
        const parser_fixture::outcome out = read(c.text);
        const auto& fl = model_tables::fl;
        // Ends the test on a stop, since the entry examined below might then not have been filled.
        ASSERT_FALSE(out.stopped()) << out.text();
        EXPECT_TRUE(extra_statements::fhsdec.zvok) << out.text();
        EXPECT_EQ(fl.numfl, 6);
        EXPECT_EQ(fhn, 6);
        EXPECT_FALSE(eof);
        EXPECT_EQ(fl.fltyp(6), c.fltyp);
        EXPECT_EQ(fl.flfm(6), c.flfm);
        EXPECT_EQ(fl.fltoo(6), c.fltoo);
        EXPECT_EQ(fl.flspsp(6), c.flspsp);
        EXPECT_EQ(base::trim_right(fl.flanam(6)), c.flanam);
        EXPECT_EQ(fl.flstat(6), c.flstat);
        EXPECT_EQ(extra_statements::fhsdec.nsyer + extra_statements::fhsdec.nsmer, 0);
    }
}

TEST_F(FileStatement, TheLogicalNameAndTheLabelAreKept) {
    read("xfile (new) Results #The results of the run# ;");
    // The name keeps the letter case it was typed in, although names are compared without regard
    // to case.
    EXPECT_EQ(model_tables::fl.fllnam(6), base::pad_to("Results", 20));
    EXPECT_EQ(base::trim_right(label), "The results of the run");
    // The label must still have its full width of 80, with blanks after the text.
    EXPECT_EQ(label.size(), 80u);
}

// A statement refused; the parser goes on to the ";" (semantic errors and
// some syntax errors) or gives it up (the rest).
struct file_stmt_refused {
    const char* text;
    // Expected values of nsyer and nsmer. The two kinds are counted apart, and a syntax error does
    // not always end the reading: a second actual file name counts as one, yet the parser goes on.
    int syntax;
    int semantic;
    std::vector<const char*> lines;
};

TEST_F(FileStatement, RefusedStatementsReportEachProblem) {
    // The cases keep only a pointer into this string, so it must outlive them and stay unchanged.
    const std::string qualifier_line = "  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.";
    // Lines are compared whole, leading blanks included. Qualifiers are judged in the order they
    // come: "row_order, new, text" is refused because the file is not yet known to be new and
    // text. Problems add up where the parser goes on: "(old, new) BaseData "x" "y"" gives two
    // semantic errors, for the origin and the used name, and one syntax error for the second
    // actual name.
    const std::vector<file_stmt_refused> cases = {
        {"xfile (row_order, new, text) out ;", 0, 1, {" This is only valid for a NEW, TEXT file."}},
        {"xfile (old, new) f ;", 0, 1, {" File origin [OLD/NEW] has already been specified."}},
        {"xfile (for_updates) f ;", 0, 1, {" File qualifier FOR_UPDATES is not allowed in \"extra\" statements."}},
        {"xfile (old, for_updates) f ;",
         0,
         2,
         {" File origin [OLD/NEW] has already been specified.",
          " File qualifier FOR_UPDATES is not allowed in \"extra\" statements."}},
        {"xfile (gams, new) f ;", 0, 1, {" This is only valid for a NEW file."}},
        {"xfile (header, text) f ;", 0, 1, {" File form [HEADER/TEXT/GAMS] has already been specified."}},
        {"xfile (new, text, row_order, col_order) f ;",
         0,
         1,
         {" Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] has already been specified."}},
        {"xfile (new, text, separator = \",\") f ;",
         0,
         1,
         {" This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order."}},
        {"xfile (new, text, sse, separator = \";\", separator = \":\") f ;",
         0,
         1,
         {"Spreadsheet output separator character has already been specified."}},
        {"xfile BaseData ;", 0, 1, {" This has already been used as a logical file name."}},
        {"xfile f \"a.har\" \"b.har\" ;", 1, 0,
         {" More than one actual file name given. All but the first are ignored."}},
        {"xfile f #one# #two# ;", 1, 0, {" More than one lot of information given.  All but the first are ignored."}},
        {"xfile f \"abcdefghij/abcdefghij/abcdefghij/abcdefghi.har\" ;",
         1,
         0,
         {" Actual file names are restricted to 40 characters."}},
        {"xfile (old, new) BaseData \"x\" \"y\" ;",
         1,
         2,
         {" File origin [OLD/NEW] has already been specified.", " This has already been used as a logical file name.",
          " More than one actual file name given. All but the first are ignored."}},
        {"xfile 123 ;", 1, 0, {" Logical file names must begin with a letter."}},
        // A name of blanks could never be opened.
        {"xfile f \"\" ;", 0, 1, {" The actual file name must not be blank."}},
        {"xfile f \"   \" ;", 0, 1, {" The actual file name must not be blank."}},
        // Given up at once.
        {"xfile LT ;", 1, 0, {" LT is reserved as an operator. It cannot be used as the name of a FILE."}},
        {"xfile , ;", 1, 0, {" , is reserved as an operator. It cannot be used as the name of a FILE."}},
        {"xfile (new, blah) f ;", 1, 0, {qualifier_line.c_str()}},
        {"xfile (new, 3) f ;", 1, 0, {qualifier_line.c_str()}},
        {"xfile \"a.har\" ;", 1, 0, {" Expected logical file name or '('."}},
        {"xfile (new) \"a.har\" ;", 1, 0, {" Expected logical file name."}},
        {"xfile f g ;", 1, 0, {" Expected actual file name, information or ';'."}},
        {"xfile f \"a\" g ;", 1, 0, {" Expected information or ';'."}},
        {"xfile f #l# g ;", 1, 0, {" Expected actual file name or ';'."}},
        {"xfile f \"a\" #l# g ;", 1, 0, {" Expected ';'."}},
        {"xfile (new f ;", 1, 0, {" Expected ',' or ')'."}},
        {"xfile (new, text, sse, separator = \",\" f ;", 1, 0, {" Expected ')'."}},
        {"xfile (new, text, sse, separator) f ;", 1, 0, {" Expected '=' following 'SEPARATOR'."}},
        {"xfile (new, text, sse, separator = x) f ;", 1, 0, {" Expecting \"<ch>\" - SEPARATOR character."}},
    };
    for (const file_stmt_refused& c : cases) {
        SCOPED_TRACE(c.text);
        model_tables::fl.numfl = 5;
        extra_statements::fhsdec.nsyer = 0;
        extra_statements::fhsdec.nsmer = 0;
        extra_statements::fhpflags.semok = true;
        const parser_fixture::outcome out = read(c.text);
        ASSERT_FALSE(out.stopped()) << out.text();
        // A refused statement must leave the file count as it was and return 0 as its entry
        // number.
        EXPECT_EQ(model_tables::fl.numfl, 5) << out.text();
        EXPECT_EQ(fhn, 0);
        EXPECT_FALSE(extra_statements::fhsdec.zvok);
        EXPECT_FALSE(extra_statements::fhpflags.semok);
        // Exact counts catch a message reported under the wrong kind, and also one that is not in
        // the list of lines.
        EXPECT_EQ(extra_statements::fhsdec.nsyer, c.syntax) << out.text();
        EXPECT_EQ(extra_statements::fhsdec.nsmer, c.semantic) << out.text();
        for (const char* line : c.lines) EXPECT_TRUE(out.has_line(line)) << line << "\n" << out.text();
    }
}

TEST_F(FileStatement, TheQualifierLineTakesTwoLines) {
    const parser_fixture::outcome out = read("xfile (new, blah) f ;");
    // The message is written as two terminal lines, and has_line() matches one line at a time, so
    // each half needs its own check.
    EXPECT_TRUE(out.has_line(" Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],")) << out.text();
    EXPECT_TRUE(out.has_line("  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.")) << out.text();
}

TEST_F(FileStatement, AnOperatorAsTheNameGivesTheManualReference) {
    const parser_fixture::outcome out = read("xfile LT ;");
    // The section number can be found because the fixture's SetUp installs the manual's reference
    // table.
    EXPECT_TRUE(out.mentions("4.2.1")) << out.text();
    EXPECT_TRUE(out.mentions("Syntax error in Command file statement number 1 near")) << out.text();
    // "xfile" and its blank take six characters, so LT starts at the seventh.
    EXPECT_TRUE(out.mentions("character number 7.")) << out.text();
}

TEST_F(FileStatement, AnOverlongActualNameKeepsItsFirstFortyCharacters) {
    // The name has 46 characters: three groups of eleven, then thirteen. The cut at 40 keeps the
    // 33 of the groups and "abcdefg".
    read("xfile f \"abcdefghij/abcdefghij/abcdefghij/abcdefghi.har\" ;");
    // The statement was refused, so numfl no longer counts entry 6, but its row lies within the
    // ten allocated and still holds what the parser stored.
    EXPECT_EQ(model_tables::fl.flanam(6), "abcdefghij/abcdefghij/abcdefghij/abcdefg");
}

TEST_F(FileStatement, AnIllegalLogicalNameGivesTheReasonOfTheNameRules) {
    // Twenty-one characters, one more than a logical name may have.
    const parser_fixture::outcome out = read("xfile abcdefghijabcdefghijk ;");
    EXPECT_EQ(extra_statements::fhsdec.nsyer, 1);
    EXPECT_TRUE(out.mentions(" Logical file names are restricted to 20 characters.")) << out.text();
    EXPECT_EQ(model_tables::fl.numfl, 5);
}

TEST_F(FileStatement, TheEndOfTheTextBeforeTheSemicolonSetsEof) {
    // The closing ";" is left out on purpose, so the text ends where information or ";" is due:
    // the parser reports that and sets eof.
    const parser_fixture::outcome out = read("xfile f \"a.har\"");
    EXPECT_TRUE(eof);
    EXPECT_TRUE(out.has_line(" Expected information or ';'.")) << out.text();
    EXPECT_EQ(model_tables::fl.numfl, 5);
}

TEST_F(FileStatement, ALongSeparatorTextIsRefused) {
    // Two characters where one is wanted. Only the word TAB may be longer, as the accepted cases
    // show.
    const parser_fixture::outcome out = read("xfile (new, text, sse, separator = \";;\") f ;");
    EXPECT_EQ(extra_statements::fhsdec.nsmer, 1) << out.text();
    EXPECT_EQ(model_tables::fl.numfl, 5);
}

TEST_F(FileStatement, AFailedStatementLeavesTheNextOneItsEntry) {
    read("xfile (old, new) f ;");
    EXPECT_EQ(model_tables::fl.numfl, 5);
    extra_statements::fhsdec.zvok = true;
    // The same name must be accepted now: the refused statement's entry was given up, so "f" does
    // not count as used. The new entry takes row 6 and must show its own qualifiers and the
    // default row order.
    read("xfile (new, text) f ;");
    EXPECT_EQ(model_tables::fl.numfl, 6);
    EXPECT_EQ(model_tables::fl.fltyp(6), "new");
    EXPECT_EQ(model_tables::fl.fltoo(6), "row");
}

TEST_F(FileStatement, ASecondExtraFileMayNotReuseTheFirstOnesName) {
    read("xfile (new) extra1 ;");
    ASSERT_EQ(model_tables::fl.numfl, 6);
    // Differs from the first name only in letter case. The check must cover the entries added by
    // earlier extra statements as well as the model's own files.
    const parser_fixture::outcome out = read("xfile EXTRA1 ;");
    EXPECT_TRUE(out.has_line(" This has already been used as a logical file name.")) << out.text();
    EXPECT_EQ(model_tables::fl.numfl, 6);
}

}  // namespace

namespace {

// Has no read() helper, because its statement comes from the Command-file reader and not from
// begin().
class FileStatementRead : public file_subset_fixture::statement_fixture {};

// The statement as the Command-file reader stores it: a semicolon inside
// double quotes belongs to the text, not to the end of the statement.
TEST_F(FileStatementRead, SemicolonsInQuotedTextsStayInTheStatement) {
    parser_fixture::outcome reader;
    // Three semicolons: the separator, the one inside the file name and the real end. A reader
    // that stopped at either of the first two would cut the statement short.
    ASSERT_TRUE(parser_fixture::read_command_file(
        "xfile (new, text, spreadsheet, separator = \";\") Out1 \"out;1.csv\" ;\n", &reader))
        << reader.text();
    // next_statement() does not set these two flags, and begin(), which does, would replace the
    // stored statement.
    extra_statements::fhpflags.semchk = true;
    extra_statements::fhpflags.semok = true;
    parser_fixture::next_statement(statement, 1);
    // Starts at the opposite of the expected value, so the check below shows that the parser
    // itself set it to false.
    bool eof = true;
    int fhn = 0;
    std::string label;
    const parser_fixture::outcome out =
        parser_fixture::run([&] { extra_statements::fhsfl(eof, fhn, label, statement.ctx); });
    ASSERT_EQ(fhn, 6) << out.text();
    EXPECT_FALSE(eof);
    const auto& fl = model_tables::fl;
    // The separator and the file name must both arrive with their semicolons, which shows that the
    // text came through the reader and the parser whole.
    EXPECT_EQ(fl.fltoo(6), "sso");
    EXPECT_EQ(fl.flspsp(6), ';');
    EXPECT_EQ(base::trim_right(fl.flanam(6)), "out;1.csv");
    EXPECT_EQ(base::trim_right(fl.fllnam(6)), "Out1");
}

}  // namespace
