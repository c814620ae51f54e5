// The tokenizer of the extra statements and its two error reporters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/parsers/statement_reader.h"
#include "tests/extra_statements/parsers/parser_fixture.h"

namespace {

using parser_fixture::outcome;
using parser_fixture::statement;

// Runs the tokenizer extra_statements::fhsnt2 over short statements and compares the kind, text,
// length and position of its tokens, then checks the reports and counters for texts it refuses.
// parser_fixture::begin loads the statement and leaves the reading position behind its keyword;
// each call inside parser_fixture::run then hands back the next token until kind 'f', the end of
// the text. Position, error counts and flags live in the globals fhsdec and fhpflags, so the error
// tests reset them between cases. The last suite takes its statements from the command file reader
// instead.
class TokenizerTest : public parser_fixture::ParserTest {};

// The kinds seen in these tests are n for a name, d for digits, r for a number with a point, o for
// an operator or mark, q for quoted text, i for text between # marks, $ for $POS, e for a refused
// token and f for the end of the text. sttok counts the statement's characters from 1.
struct tokenizer_token {
    char type;
    std::string text;
    int ltoken;
    int sttok;
};

// Every token of "xwrite <text> ;" up to the first end of text (at most 60).
std::vector<tokenizer_token> tokenizer_all(statement& s, const std::string& text, outcome* out = nullptr) {
    parser_fixture::begin(s, {"xwrite " + text + " ;"});
    std::vector<tokenizer_token> tokens;
    outcome o = parser_fixture::run([&] {
        // The bound ends the loop should 'f' never come. An 'e' token does not end it, so tokens
        // after an error are collected too, and 'f' itself is stored before the break.
        for (int k = 0; k < 60; ++k) {
            char type = ' ';
            int sttok = 0;
            std::string token;
            int ltoken = 0;
            extra_statements::fhsnt2(false, type, sttok, token, ltoken, s.ctx);
            tokens.push_back({type, token, ltoken, sttok});
            if (type == 'f') break;
        }
    });
    if (out) *out = o;
    return tokens;
}

// The tokens as "type:text" words, the end of text and the ";" left out.
std::vector<std::string> tokenizer_words(const std::string& text) {
    statement s;
    std::vector<std::string> words;
    // A ";" inside the text is dropped like the closing one, so "a;b" gives two names and shows
    // that reading goes on past a ";".
    for (const tokenizer_token& t : tokenizer_all(s, text)) {
        if (t.type == 'f' || (t.type == 'o' && t.text == ";")) continue;
        words.push_back(std::string(1, t.type) + ":" + t.text);
    }
    return words;
}

TEST_F(TokenizerTest, TokensOfTable) {
    struct tokenizer_case {
        std::string text;
        std::vector<std::string> words;
    };
    // Rules the cases pin down: "<=" and "le" both give LE; operator words count only as whole
    // words, in either case, so "summ" is a name; digits with letters behind them make a name, as
    // in "12a"; a point after a name starts a new token; there is no exponent, so "1.5E3" is 1.5
    // and E3; "-+" is one operator but "+-" is two.
    const std::vector<tokenizer_case> cases = {
        {"x<=3", {"n:x", "o:LE", "d:3"}},
        {"x<>y", {"n:x", "o:NE", "n:y"}},
        {"a < b", {"n:a", "o:LT", "n:b"}},
        {"a>=b", {"n:a", "o:GE", "n:b"}},
        {"a<b", {"n:a", "o:LT", "n:b"}},
        {"a>b", {"n:a", "o:GT", "n:b"}},
        {"lt Lt sum MaXs", {"o:LT", "o:LT", "o:SUM", "o:MAXS"}},
        {"le gt ge eq ne or if and not prod mins",
         {"o:LE", "o:GT", "o:GE", "o:EQ", "o:NE", "o:OR", "o:IF", "o:AND", "o:NOT", "o:PROD", "o:MINS"}},
        {"ifx summ prods", {"n:ifx", "n:summ", "n:prods"}},
        {"12", {"d:12"}},
        {"12a _x @x 2abc", {"n:12a", "n:_x", "n:@x", "n:2abc"}},
        {"12.5 .5 12.", {"r:12.5", "r:.5", "r:12."}},
        {"abc.5", {"n:abc", "r:.5"}},
        {"1.5E3", {"r:1.5", "n:E3"}},
        {"c++ -+ +-", {"n:c", "o:++", "o:-+", "o:+", "o:-"}},
        {",()*/=[]{}^:&\\", {"o:,", "o:(", "o:)", "o:*", "o:/", "o:=", "o:[", "o:]", "o:{", "o:}", "o:^", "o::",
                             "o:&", "o:\\"}},
        {"(food,mfg)", {"o:(", "n:food", "o:,", "n:mfg", "o:)"}},
        {"\"my file.har\"", {"q:my file.har"}},
        {"#label ! text#", {"i:label ! text"}},
        {"$pos $POS", {"$:$POS", "$:$POS"}},
        {"a\tb", {"n:a", "n:b"}},
        {"a;b", {"n:a", "n:b"}},
    };
    for (const tokenizer_case& c : cases) {
        EXPECT_EQ(tokenizer_words(c.text), c.words) << c.text;
    }
}

TEST_F(TokenizerTest, PositionsAndLengths) {
    // "xwrite x<=3 ;": x at 8, "<=" at 9 and 10, 3 at 12, ";" at 14.
    statement s;
    // The 7 characters of "xwrite " put x at 8, "<=" at 9 and 10, 3 at 11 and, after a blank, ";"
    // at 13. sttok is the first character of the token.
    const std::vector<tokenizer_token> t = tokenizer_all(s, "x<=3");
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].sttok, 8);
    EXPECT_EQ(t[0].ltoken, 1);
    EXPECT_EQ(t[1].sttok, 9);
    EXPECT_EQ(t[1].ltoken, 2);
    EXPECT_EQ(t[2].sttok, 11);
    EXPECT_EQ(t[3].sttok, 13);
    // The end of the text has no character of its own: it stays on the ";" at 13 and returns a
    // single blank of length 1.
    EXPECT_EQ(t[4].type, 'f');
    EXPECT_EQ(t[4].sttok, 13);
    EXPECT_EQ(t[4].text, " ");
    EXPECT_EQ(t[4].ltoken, 1);
    EXPECT_EQ(extra_statements::fhsdec.rdcpos, 13);
}

TEST_F(TokenizerTest, QuotedTextEndsOnClosingMark) {
    statement s;
    parser_fixture::begin(s, {"xfile \"a b\" x ;"});
    char type = ' ';
    int sttok = 0;
    std::string token;
    int ltoken = 0;
    parser_fixture::run([&] { extra_statements::fhsnt2(false, type, sttok, token, ltoken, s.ctx); });
    EXPECT_EQ(type, 'q');
    EXPECT_EQ(token, "a b");
    EXPECT_EQ(ltoken, 3);
    // The opening mark is at 7 and the text at 8 to 10. sttok points at the mark, ltoken leaves
    // both marks out, and rdcpos rests on the closing mark at 11, so the next call starts behind
    // it.
    EXPECT_EQ(sttok, 7);
    EXPECT_EQ(extra_statements::fhsdec.rdcpos, 11);
}

TEST_F(TokenizerTest, EmptyQuotedText) {
    statement s;
    const std::vector<tokenizer_token> t = tokenizer_all(s, "\"\"");
    ASSERT_GE(t.size(), 1u);
    EXPECT_EQ(t[0].type, 'q');
    EXPECT_EQ(t[0].text, " ");
    EXPECT_EQ(t[0].ltoken, 1);
}

TEST_F(TokenizerTest, EndOfTextRepeats) {
    statement s;
    parser_fixture::begin(s, {"xwrite ;"});
    std::vector<char> types;
    parser_fixture::run([&] {
        for (int k = 0; k < 4; ++k) {
            char type = ' ';
            int sttok = 0;
            std::string token;
            int ltoken = 0;
            extra_statements::fhsnt2(false, type, sttok, token, ltoken, s.ctx);
            types.push_back(type);
        }
    });
    // Asking again past the end is allowed: 'f' is repeated and rdcpos stays at 8, the place of
    // the ";".
    EXPECT_EQ(types, (std::vector<char>{'o', 'f', 'f', 'f'}));
    EXPECT_EQ(extra_statements::fhsdec.rdcpos, 8);
}

TEST_F(TokenizerTest, ErrorsOfTable) {
    struct tokenizer_error_case {
        std::string text;
        std::vector<std::string> lines;  // the tokenizer's own line(s)
        char type;                       // kind of the failing token
        std::string token;               // its text
        int column;                      // the character number the report names
    };
    // The columns count the keyword, so the text starts at 8 and the second point of "12.5.3" is
    // character 12. An unclosed quote or # runs to the end of the statement, so the report names
    // its last character, the added ";": 15 after the open quote and 13 for "#abc".
    const std::vector<tokenizer_error_case> cases = {
        {"12.5.3", {"Two decimal points."}, 'e', " ", 12},
        {". x", {"Not a real number. (No digit before or after dot.)"}, 'r', ".", 8},
        {"a \"abc", {"Expected '\"'."}, 'e', " ", 15},
        {"#abc", {"Expected '#'."}, 'e', " ", 13},
        {"!comment!", {"Myrax-like comments are not allowed in \"extra\" statements."}, 'e', " ", 8},
        {"$abc", {"Unexpected word."}, 'e', " ", 8},
        {"%", {"Unexpected character '%'.", "[ICHAR value is 37.]"}, 'e', " ", 8},
    };
    for (const tokenizer_error_case& c : cases) {
        statement s;
        outcome out;
        const std::vector<tokenizer_token> tokens = tokenizer_all(s, c.text, &out);
        const tokenizer_token* bad = nullptr;
        for (const tokenizer_token& t : tokens) {
            // A lone point is reported as an error but keeps kind 'r', so a search for 'e' alone
            // would miss it.
            if (t.type == 'e' || (t.type == 'r' && t.text == ".")) {
                bad = &t;
                break;
            }
        }
        ASSERT_NE(bad, nullptr) << c.text;
        EXPECT_EQ(bad->type, c.type) << c.text;
        EXPECT_EQ(bad->text, c.token) << c.text;
        EXPECT_EQ(bad->ltoken, 1) << c.text;
        for (const std::string& line : c.lines) EXPECT_TRUE(out.mentions(line)) << c.text << "\n" << out.text();
        EXPECT_TRUE(out.has_line(" %% Syntax error in Command file statement number 1 near")) << out.text();
        EXPECT_TRUE(out.mentions("     character number " + std::to_string(c.column) + ".")) << c.text << "\n"
                                                                                             << out.text();
        EXPECT_FALSE(out.stopped()) << c.text;
        EXPECT_GE(extra_statements::fhsdec.nsyer, 1) << c.text;
        EXPECT_FALSE(extra_statements::fhsdec.zvok) << c.text;
        EXPECT_FALSE(extra_statements::fhsdec.zvsyok) << c.text;
        EXPECT_FALSE(extra_statements::fhpflags.semok) << c.text;
        parser_fixture::reset_parser_modules();
    }
}

TEST_F(TokenizerTest, ReportLineComesBeforeTheTokenizersLine) {
    statement s;
    outcome out;
    tokenizer_all(s, "a % b", &out);
    int report = -1, own = -1;
    for (int k = 0; k < static_cast<int>(out.lines.size()); ++k) {
        if (out.lines[k].find("%% Syntax error") != std::string::npos && report < 0) report = k;
        if (out.lines[k].find("Unexpected character '%'.") != std::string::npos) own = k;
    }
    ASSERT_GE(report, 0) << out.text();
    EXPECT_GT(own, report) << out.text();
    // The window shows the statement with "?" under the "%" (character 10).
    EXPECT_TRUE(out.has_line(" xwrite a % b ;")) << out.text();
    // The printed line has a blank in front, so character 10 of the statement stands in column 11
    // and 10 blanks go before the "?".
    EXPECT_TRUE(out.has_line(std::string(10, ' ') + "?")) << out.text();
}

TEST_F(TokenizerTest, OverlongWordAndQuotedTextAreRefused) {
    {
        statement s;
        outcome out;
        const std::vector<tokenizer_token> t = tokenizer_all(s, std::string(300, 'a'), &out);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t[0].type, 'e');
        EXPECT_TRUE(out.has_line(" Token longer than 255 characters.")) << out.text();
        EXPECT_FALSE(out.stopped());
    }
    parser_fixture::reset_parser_modules();
    {
        statement s;
        outcome out;
        // The closing mark is there, at character 309, but the limit of 255 is reached first, so
        // the message is that of a missing mark and not the one for a long token.
        const std::vector<tokenizer_token> t = tokenizer_all(s, "\"" + std::string(300, 'b') + "\"", &out);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t[0].type, 'e');
        EXPECT_TRUE(out.has_line(" Expected '\"'.")) << out.text();
        // Left on the last character that fitted: the quote at 8, then 255.
        EXPECT_EQ(t[0].sttok, 8 + 255);
    }
    parser_fixture::reset_parser_modules();
    {
        // 255 characters fit exactly.
        statement s;
        const std::vector<tokenizer_token> t = tokenizer_all(s, std::string(255, 'c'));
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t[0].type, 'n');
        EXPECT_EQ(t[0].ltoken, 255);
    }
}

TEST_F(TokenizerTest, WithoutSemanticCheckingAnyCharacterStartsAWord) {
    statement s;
    parser_fixture::begin(s, {"xwrite %ab ;"});
    extra_statements::fhpflags.semchk = false;
    char type = ' ';
    int sttok = 0;
    std::string token;
    int ltoken = 0;
    outcome out = parser_fixture::run([&] { extra_statements::fhsnt2(false, type, sttok, token, ltoken, s.ctx); });
    // With checking on, "%" is an error, as ErrorsOfTable shows. With semchk false it starts a
    // name that runs on to the blank, and no error is counted.
    EXPECT_EQ(type, 'n');
    EXPECT_EQ(token, "%ab");
    EXPECT_EQ(extra_statements::fhsdec.nsyer, 0);
}

TEST_F(TokenizerTest, SemanticErrorReportAndCounts) {
    statement s;
    parser_fixture::begin(s, {"xfile (new) out ;"});
    // Character 13 is the "o" of out: "xfile " takes 1 to 6, "(new)" 7 to 11 and a blank 12.
    outcome out = parser_fixture::run([&] { extra_statements::fhsme2(0, 13, s.ctx); });
    EXPECT_FALSE(out.stopped());
    EXPECT_TRUE(out.has_line(" %% Semantic error in Command file statement number 1 near")) << out.text();
    EXPECT_TRUE(out.mentions("character number 13.")) << out.text();
    EXPECT_EQ(extra_statements::fhsdec.nsmer, 1);
    EXPECT_EQ(extra_statements::fhsdec.nsyer, 0);
    EXPECT_FALSE(extra_statements::fhsdec.zvok);
    // Unlike a syntax error, a semantic one leaves zvsyok true; zvok and semok become false in
    // both cases.
    EXPECT_TRUE(extra_statements::fhsdec.zvsyok);
    EXPECT_FALSE(extra_statements::fhpflags.semok);
}

TEST_F(TokenizerTest, SyntaxErrorReportOfTheSecondStatement) {
    statement s;
    // The last argument makes statement 2 the current one. Positions run on through the text of
    // both statements while the report counts within one, so 17 becomes 17 - 10 + 1 = 8.
    parser_fixture::begin(s, {"xfile a ;", "xset b c ;"}, 2);
    // Statement 2 starts at 10; position 17 is its "c", character 8.
    outcome out = parser_fixture::run([&] { extra_statements::fhsse2(0, 17, s.ctx); });
    EXPECT_TRUE(out.has_line(" %% Syntax error in Command file statement number 2 near")) << out.text();
    EXPECT_TRUE(out.mentions("character number 8.")) << out.text();
    EXPECT_EQ(extra_statements::fhsdec.nsyer, 1);
}

TEST_F(TokenizerTest, SemanticErrorWithoutCheckingIsAProgramError) {
    statement s;
    parser_fixture::begin(s, {"xfile a ;"});
    extra_statements::fhpflags.semchk = false;
    outcome out = parser_fixture::run([&] { extra_statements::fhsme2(0, 7, s.ctx); });
    ASSERT_TRUE(out.stopped());
    EXPECT_EQ(out.exit_code(), 4);
    EXPECT_TRUE(out.mentions("E-Cannot be semantic error if SEMCHK is FALSE")) << out.text();
    EXPECT_EQ(extra_statements::fhsdec.nsmer, 0);
}

TEST_F(TokenizerTest, ParserLineReachesTheInformationUnit) {
    extra_statements::fhunits.infun = 77;
    outcome out = parser_fixture::run([] { extra_statements::parser_line(" Unknown set."); });
    EXPECT_TRUE(out.has_line(" Unknown set.")) << out.text();
    bool on_unit = false;
    // A captured entry pairs a unit number with a line. The text has to be found under 77, as its
    // presence in out.lines says nothing about the unit.
    for (const run_capture::UnitLine& u : out.units) {
        if (u.first == 77 && u.second.find("Unknown set.") != std::string::npos) on_unit = true;
    }
    EXPECT_TRUE(on_unit);
}

}  // namespace

namespace {

class TokenizerReaderTest : public parser_fixture::ParserTest {};

TEST_F(TokenizerReaderTest, StatementsAsTheCommandFileReaderKeepsThem) {
    // Two extra statements over three lines, with a comment line between.
    outcome out;
    ASSERT_TRUE(parser_fixture::read_command_file("xset COM2 (food,\n  mfg) ;\n! a comment\nXWRITE (all,c,COM) x to"
                                                  " terminal;\n",
                                                  &out))
        << out.text();
    ASSERT_EQ(input::zvcm.ncm, 2);
    statement s;
    parser_fixture::begin(s, {"xset a ;"});
    // Read once more because begin, needed to prepare s, has loaded "xset a ;". The two statements
    // of the file must be in place when next_statement picks them by number, counted from 1.
    parser_fixture::read_command_file("xset COM2 (food,\n  mfg) ;\n! a comment\nXWRITE (all,c,COM) x to terminal;\n");
    std::vector<std::string> words;
    for (int k = 1; k <= 2; ++k) {
        parser_fixture::next_statement(s, k);
        parser_fixture::run([&] {
            for (int n = 0; n < 20; ++n) {
                char type = ' ';
                int sttok = 0;
                std::string token;
                int ltoken = 0;
                extra_statements::fhsnt2(false, type, sttok, token, ltoken, s.ctx);
                if (type == 'f') break;
                words.push_back(std::string(1, type) + ":" + token);
            }
        });
        // Marks the end of a statement, so a token that slipped into the neighbouring statement
        // would show. It cannot be taken for a token, whose word has a kind and a colon in front.
        words.push_back("|");
    }
    const std::vector<std::string> expected = {"n:COM2", "o:(", "n:food", "o:,", "n:mfg", "o:)", "o:;", "|",
                                               "o:(", "n:all", "o:,", "n:c", "o:,", "n:COM", "o:)", "n:x",
                                               "n:to", "n:terminal", "o:;", "|"};
    EXPECT_EQ(words, expected);
    EXPECT_EQ(extra_statements::fhsdec.nsyer, 0);
}

}  // namespace
