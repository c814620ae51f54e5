// The location part of READ, WRITE and DISPLAY statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "extra_statements/parsers/file_location.h"
#include "extra_statements/parsers/statement_reader.h"
#include "tests/extra_statements/parsers/parser_fixture.h"

namespace {

using extra_statements::fhsdec;
using parser_fixture::outcome;
using parser_fixture::statement;

class LocationTest : public parser_fixture::ParserTest {
protected:
    // The reset comes first because the helpers behind small_model() number each entry one past
    // the current count. From cleared tables BASEDATA becomes file 1 and UPDV file 5, the numbers
    // the cases below expect.
    void SetUp() override {
        parser_fixture::ParserTest::SetUp();
        parser_fixture::small_model();
    }
};

struct location_result {
    char loctp = ' ';
    // Starts at a value no case expects: -1 stands for the terminal and 0 for an unknown logical
    // file, so -99 in a failure shows that the routine never set the number.
    int fileno = -99;
    std::string header, lname;
    // tkproc tells whether the routine used the token it was given; when it is false, the same
    // token is still waiting.
    bool done = false, syer = false, tkproc = true;
    std::string last_token;  // the token of the last call
    outcome out;
};

// Feeds the tokens of "xwrite <text> ;" to the location routine, as a parser
// does: the same token again after a call that did not use it, until the
// location is done or a syntax error is reported. kind 'S' is passed on as
// the routine leaves it, the way a caller keeps its own variable.
location_result location_read(const std::string& text, char kind, bool hdreq, int first_subst = 1) {
    statement s;
    // The keyword only fixes the reading position: begin() places it just past "xwrite", so the
    // first token read is the first word of the location, and the one wrapper serves the kinds
    // that read as well.
    parser_fixture::begin(s, {"xwrite " + text + " ;"});
    location_result r;
    r.loctp = kind;
    // Declared outside the loop, so that what the routine leaves in it at one token is there at
    // the call for the next.
    int subst = first_subst;
    r.out = parser_fixture::run([&] {
        char type = ' ';
        int sttok = 0;
        std::string token;
        int ltoken = 0;
        bool need_token = true;
        // The bound keeps a routine that never finishes from hanging the test. The longest
        // location here has eight tokens with its ";", so 30 rounds leave room for tokens offered
        // twice; running out leaves done and syer false, which the callers' checks report.
        for (int k = 0; k < 30; ++k) {
            if (need_token) extra_statements::fhsnt2(false, type, sttok, token, ltoken, s.ctx);
            // Leaves before the location routine is called with such a token; done and syer then
            // keep their false values.
            if (type == 'f' || type == 'e') break;
            extra_statements::fhsloc(r.loctp, subst, token, type, sttok, hdreq, r.fileno, r.header, r.lname, r.done,
                                     r.syer, r.tkproc, s.ctx);
            // Copied out because token lives only inside the captured call. When tkproc ends up
            // false, this is the token the caller still has to deal with.
            r.last_token = token;
            if (r.done || r.syer) break;
            need_token = r.tkproc;
        }
    });
    return r;
}

TEST_F(LocationTest, CompleteLocations) {
    struct location_case {
        std::string text;
        char kind;
        bool hdreq;
        int fileno;
        std::string header;
        std::string lname;
        bool tkproc;  // of the call that said done
    };
    // tkproc is false where the routine must see one token more to know that the location is over.
    // After "to file OUTHAR header "V1B"" a LONGNAME could follow, so it takes the ";" to end it;
    // when reading, the header text itself ends it. An empty long name becomes a marker text for
    // kind 'w' but stays blank for kind 'W'.
    const std::vector<location_case> cases = {
        {"from file BASEDATA header \"BAS1\"", 'r', true, 1, "BAS1", "", true},
        {"FROM FILE basedata HEADER \"ab\"", 'r', false, 1, "ab", "", true},
        {"from terminal", 'r', false, -1, "", "", true},
        {"from file INTXT", 'r', false, 4, "", "", false},
        {"to file OUTHAR header \"V1B\"", 'w', false, 2, "V1B", "", false},
        {"to file OUTHAR header \"V1B\" longname \"Values of V1B\"", 'w', false, 2, "V1B", "Values of V1B", true},
        {"to file OUTHAR header \"V1B\" longname \"\"", 'w', false, 2, "V1B", " % Blank long name %", true},
        {"to file OUTTXT", 'w', false, 3, "", "", false},
        {"to terminal", 'w', false, -1, "", "", true},
        {"to file UPDV header \"UV1\"", 'W', false, 5, "UV1", "", false},
        {"to file BASEDATA header \"UV1\" longname \"\"", 'W', false, 1, "UV1", "", true},
        {"updated value to file BASEDATA header \"UV2\"", 'W', false, 1, "UV2", "", false},
    };
    for (const location_case& c : cases) {
        // rfind with position 0 can match only at the start, so this is a prefix test. Texts that
        // open with "updated" start in substate 11, where UPDATED VALUE is read before TO; the
        // others start in substate 1 at FROM or TO.
        const location_result r = location_read(c.text, c.kind, c.hdreq, c.text.rfind("updated", 0) == 0 ? 11 : 1);
        EXPECT_TRUE(r.done) << c.text << "\n" << r.out.text();
        EXPECT_FALSE(r.syer) << c.text;
        EXPECT_EQ(r.fileno, c.fileno) << c.text;
        // The routine returns fixed-width texts: "ab" is expected as "ab" and two blanks, with its
        // letter case kept.
        EXPECT_EQ(r.header, base::pad_to(c.header, 4)) << c.text;
        EXPECT_EQ(r.lname, base::pad_to(c.lname, 70)) << c.text;
        EXPECT_EQ(r.tkproc, c.tkproc) << c.text;
        EXPECT_TRUE(r.out.lines.empty()) << c.text << "\n" << r.out.text();
        EXPECT_TRUE(fhsdec.zvok) << c.text;
        // In this order, since small_model() adds to the current counts: without the reset first,
        // a case could meet the entries and flags of the one before.
        parser_fixture::reset_parser_modules();
        parser_fixture::small_model();
    }
}

TEST_F(LocationTest, TokenAfterTheLocationIsLeftForTheCaller) {
    // The helper adds a ";" of its own, so the statement holds two. The location must stop at the
    // first, and the text file INTXT needs no header before it.
    const location_result r = location_read("from file INTXT ;", 'r', false);
    EXPECT_TRUE(r.done);
    EXPECT_FALSE(r.tkproc);
    EXPECT_EQ(r.last_token, ";");
}

TEST_F(LocationTest, SemanticErrorsGoOn) {
    // A semantic error is reported and counted, but reading goes on to the end of the location.
    // The fields therefore hold what was still understood: the number of a file of the wrong type,
    // 0 for an unknown name, and texts cut to their width, as "ABCDE" to "ABCD".
    struct location_semantic_case {
        std::string text;
        char kind;
        bool hdreq;
        std::vector<std::string> lines;
        int fileno;
        std::string header;
        std::string lname;
    };
    // One character over the limit of 70, so the expected long name is its first 70.
    const std::string long_name(71, 'n');
    const std::vector<location_semantic_case> cases = {
        {"from file OUTHAR header \"AB\"", 'r', false, {" Wrong file type to read from."}, 2, "AB", ""},
        {"to file BASEDATA header \"AB\"", 'w', false, {" Wrong file type to write to."}, 1, "AB", ""},
        {"to file OUTHAR header \"AB\"", 'W', false, {" Wrong file type to write updated values to."}, 2, "AB", ""},
        {"from file INTXT", 'r', true, {" Header Array file expected."}, 4, "", ""},
        {"from file NOSUCH header \"AB\"", 'r', false, {" Unknown logical file."}, 0, "AB", ""},
        {"from file BASEDATA ;", 'r', false, {" Header not specified but file is Header Array file."}, 1, "", ""},
        {"from file INTXT header \"AB\"", 'r', false, {" Header specified but file is not Header Array file."}, 4,
         "AB", ""},
        {"to file OUTTXT header \"AB\" longname \"x\"", 'w', false,
         {" Header specified but file is not Header Array file.",
          " Longname specified but file is not Header Array file."},
         3, "AB", "x"},
        {"from file BASEDATA header \"xxab\"", 'r', false,
         {" Headers beginning with XX are reserved for system use."}, 1, "xxab", ""},
        {"from file BASEDATA header \"ABCDE\"", 'r', false, {" Headers must not have more than 4 characters."}, 1,
         "ABCD", ""},
        {"from file BASEDATA header \"\"", 'r', false, {" Headers must contain an nonblank character."}, 1, "", ""},
        {"to file OUTHAR header \"AB\" longname \"" + long_name + "\"", 'w', false,
         {" Long names must not have more than 70 characters."}, 2, "AB", long_name.substr(0, 70)},
    };
    for (const location_semantic_case& c : cases) {
        const location_result r = location_read(c.text, c.kind, c.hdreq);
        EXPECT_TRUE(r.done) << c.text << "\n" << r.out.text();
        EXPECT_FALSE(r.syer) << c.text;
        EXPECT_EQ(r.fileno, c.fileno) << c.text;
        EXPECT_EQ(r.header, base::pad_to(c.header, 4)) << c.text;
        EXPECT_EQ(r.lname, base::pad_to(c.lname, 70)) << c.text;
        for (const std::string& line : c.lines) EXPECT_TRUE(r.out.has_line(line)) << c.text << "\n" << r.out.text();
        // One count for each expected line, so an additional message fails the case even though
        // has_line() looks only for the listed ones. OUTTXT with header and longname gives two
        // lines and a count of 2.
        EXPECT_EQ(fhsdec.nsmer, static_cast<int>(c.lines.size())) << c.text;
        EXPECT_EQ(fhsdec.nsyer, 0) << c.text;
        EXPECT_FALSE(fhsdec.zvok) << c.text;
        EXPECT_TRUE(fhsdec.zvsyok) << c.text;
        // begin() sets zvok and zvsyok again but leaves nsmer and nsyer alone; without this reset
        // the counts would add up over the cases.
        parser_fixture::reset_parser_modules();
        parser_fixture::small_model();
    }
}

TEST_F(LocationTest, UnknownFileSkipsTheHeaderChecks) {
    // A name that is no logical file: only the unknown-file line, whatever follows.
    const location_result r = location_read("from file NOSUCH ;", 'r', true);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.fileno, 0);
    EXPECT_TRUE(r.out.has_line(" Unknown logical file.")) << r.out.text();
    // Here a header is required and none is given, so the count of 1 is what shows that neither of
    // those complaints was added to the unknown-file line.
    EXPECT_EQ(fhsdec.nsmer, 1) << r.out.text();
}

TEST_F(LocationTest, SyntaxErrors) {
    struct location_syntax_case {
        std::string text;
        char kind;
        bool hdreq;
        std::string line;
        // True only for the terminal where a header is required: that location is complete when
        // the error is found, while the other cases break off in the middle.
        bool done;
    };
    const std::vector<location_syntax_case> cases = {
        {"to file OUTHAR", 'r', false, " Expecting 'FROM'.", false},
        {"from file OUTHAR", 'w', false, " Expecting 'TO'.", false},
        {"\"from\" file x", 'r', false, " Expecting 'FROM'.", false},
        {"from disk BASEDATA", 'r', false, " Expecting 'FILE' or 'TERMINAL'.", false},
        {"from file \"BASEDATA\"", 'r', false, " Expecting a logical file name.", false},
        {"from file BASEDATA header BAS1", 'r', false, " Expecting a header.", false},
        {"to file OUTHAR header \"AB\" longname ln", 'w', false, " Expecting a long name.", false},
        {"from terminal", 'r', true, " Header Array file required here.", true},
        {"update value to file BASEDATA", 'W', false, " Expecting 'UPDATED'.", false},
        {"updated values to file BASEDATA", 'W', false, " Expecting 'VALUE'.", false},
    };
    for (const location_syntax_case& c : cases) {
        // Tests for "update", not "updated", so that the misspelt "update value" also starts in
        // substate 11, where the word UPDATED is due.
        const int first = c.text.rfind("update", 0) == 0 ? 11 : 1;
        const location_result r = location_read(c.text, c.kind, c.hdreq, first);
        EXPECT_TRUE(r.syer) << c.text << "\n" << r.out.text();
        EXPECT_EQ(r.done, c.done) << c.text;
        EXPECT_TRUE(r.out.has_line(c.line)) << c.text << "\n" << r.out.text();
        EXPECT_TRUE(r.out.has_line(" %% Syntax error in Command file statement number 1 near")) << c.text;
        // The helper stops at the first syntax error, so exactly one is counted however much text
        // is left.
        EXPECT_EQ(fhsdec.nsyer, 1) << c.text;
        EXPECT_FALSE(fhsdec.zvsyok) << c.text;
        parser_fixture::reset_parser_modules();
        parser_fixture::small_model();
    }
}

TEST_F(LocationTest, TerminalWithHeaderRequiredGivesTheTerminal) {
    const location_result r = location_read("from terminal", 'r', true);
    // The file number is set in spite of the error, which the table of syntax errors does not
    // check.
    EXPECT_EQ(r.fileno, -1);
    EXPECT_TRUE(r.done);
    EXPECT_TRUE(r.syer);
}

TEST_F(LocationTest, KindSEndsAfterTheFileName) {
    // WRITE(ALLSETS) to a Header Array file: no HEADER follows, and none is
    // asked for, although the caller now holds the kind 'w'.
    const location_result r = location_read("to file OUTHAR ;", 'S', true);
    EXPECT_EQ(r.loctp, 'w');
    EXPECT_TRUE(r.done);
    EXPECT_FALSE(r.tkproc);
    EXPECT_EQ(r.fileno, 2);
    EXPECT_EQ(r.last_token, ";");
    EXPECT_TRUE(r.out.lines.empty()) << r.out.text();
    // The next location of kind 'w' asks for its header again.
    parser_fixture::reset_parser_modules();
    parser_fixture::small_model();
    // hdreq is false, so the message comes from OUTHAR being a Header Array file and not from a
    // demand of the caller.
    const location_result w = location_read("to file OUTHAR ;", 'w', false);
    EXPECT_TRUE(w.out.has_line(" Header not specified but file is Header Array file.")) << w.out.text();
}

TEST_F(LocationTest, ProgramErrorsOfTheCaller) {
    // Each round has one wrong argument: first the kind 'x' with a good substate, then the
    // substate 8 with a good kind, so each message can be tied to its cause.
    for (int bad : {0, 1}) {
        statement s;
        parser_fixture::begin(s, {"xwrite from ;"});
        char loctp = bad == 0 ? 'x' : 'r';
        int subst = bad == 0 ? 1 : 8;
        int fileno = 0;
        std::string header, lname;
        bool done = false, syer = false, tkproc = false;
        outcome out = parser_fixture::run([&] {
            // The token is passed by hand: "from" starts at character 8, after the seven
            // characters of "xwrite" and its blank.
            extra_statements::fhsloc(loctp, subst, "from", 'n', 8, false, fileno, header, lname, done, syer, tkproc,
                                     s.ctx);
        });
        // Checked first because exit_code() gives 0 when there was no stop. run() has already
        // cleared the stopping state, so the second round can run normally.
        ASSERT_TRUE(out.stopped()) << bad;
        EXPECT_EQ(out.exit_code(), 4);
        EXPECT_TRUE(out.mentions(bad == 0 ? "E-Unexpected type" : "E-Unexpected substate")) << out.text();
    }
}

}  // namespace
