/*
 * Drives the queries over the Command file statement store input::zvcm. Most tests fill the store
 * from text with store_of; two write its character array, statement bounds and statement count
 * directly. A query that finds a statement takes it by making its start position in cmst negative,
 * and later queries pass over it, so the order of calls within a test matters. Queries that may
 * stop the program go through run(), and the resulting Outcome gives the message, the exit code
 * and the printed text to compare.
 */
#include <gmock/gmock.h>

#include "base/debug_switches.h"
#include "input_fixture.h"

namespace input_test {
namespace {

using ::testing::HasSubstr;

// Statement numbers count from 1 in file order, and 0 means nothing was found. Whole words are
// matched without regard to case, so "REST" takes statement 1, and "rest endogenous" then takes
// statement 3.
TEST_F(InputTest, FindingAStatementTakesIt) {
    store_of("rest exogenous ;\nNEQ = yes ;\nrest endogenous ;\n");
    std::string errmes;
    int n = -1;
    input::cmgnck("rest exo", n, input::zvcm, errmes);
    EXPECT_EQ(n, 0);  // abbreviations do not match
    input::cmgnck("REST", n, input::zvcm, errmes);
    EXPECT_EQ(n, 1);
    EXPECT_LT(input::zvcm.cmst[0], 0);
    input::cmgnck("rest endogenous", n, input::zvcm, errmes);
    EXPECT_EQ(n, 3);
    input::cmgnck("rest", n, input::zvcm, errmes);
    // Statements 1 and 3 both begin with "rest" but have been taken, so nothing is left to match.
    EXPECT_EQ(n, 0);
    // An empty keyword matches the first statement not yet taken, here number 2.
    input::cmgnck("", n, input::zvcm, errmes);
    EXPECT_EQ(n, 2);

    std::string word;
    int nextp = 0;
    input::cmgnwc(word, 2, 1, nextp, 2, input::zvcm, errmes);
    EXPECT_EQ(word, "yes");
    // In "NEQ = yes ;" the word fills characters 7 to 9, so nextp is the position just past it.
    EXPECT_EQ(nextp, 10);
    // The seven characters "= yes ;" start at character 5 and go into a string of eight. The '#'
    // filling shows that the spare place is overwritten with a blank.
    std::string rest(8, '#');
    input::cmrfpc(2, 5, rest, input::zvcm, errmes);
    EXPECT_EQ(rest, "= yes ; ");
}

// The number after the value kind is the word where the value stands, with "=" counted as a word:
// 3 for "steps = 2", 4 for "log file = ...". The kind decides which of cval, ival and rval
// receives it.
TEST_F(InputTest, ValuesAreReadAfterTheKeywords) {
    store_of("steps = 2 ;\nlog file = \"my log.log\" ;\nHarwell parameter = 0.25 ;\n");
    std::string errmes;
    bool found = false;
    std::string cval(20, ' ');
    int ival = 0;
    float rval = 0;
    input::cmpsc("steps =", "i", 3, found, cval, ival, rval, input::zvcm, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(ival, 2);
    input::cmpsc("log file =", "c", 4, found, cval, ival, rval, input::zvcm, errmes);
    // The quotes are kept as part of the value: 12 characters, then 8 blanks to fill the string of
    // 20.
    EXPECT_EQ(cval, "\"my log.log\"        ");
    input::cmpsc("Harwell parameter =", "r", 4, found, cval, ival, rval, input::zvcm, errmes);
    EXPECT_FLOAT_EQ(rval, 0.25f);
    input::cmpsc("subintervals =", "i", 3, found, cval, ival, rval, input::zvcm, errmes);
    EXPECT_FALSE(found);
    // A query that finds nothing resets ival to -1; the 2 from the first query does not survive.
    EXPECT_EQ(ival, -1);
}

TEST_F(InputTest, FaultyValuesAreShownWithAMarker) {
    struct Case {
        std::string file;
        std::string keywd;
        std::string exval;
        int wrdno;
        std::string message;
        std::vector<std::string> lines;
    };
    // The statement is printed after two blanks, so the marker for character p stands in column p
    // + 2. In "log file = ;" the semicolon is character 12 and the "?" has 13 blanks before it.
    // The value 2147483648 is one more than the largest integer allowed. The value -1 is refused
    // as if no integer were there; it is also what ival holds when nothing is found. For the
    // repeated NEQ the second statement is the one shown, in the stored form "NO".
    const Case cases[] = {
        {"log file = ;\n", "log file =", "c", 4, "E-Expected word in Command file statement",
         {"  log file = ;", "             ?", " %% Semantic error in Command file statement number 1 near",
          "       character number 12.", " Expected word after \"log file =\"."}},
        {"steps = 2 4 ;\n", "steps =", "i", 3, "E-Error in Command file statement",
         {"  steps = 2 4 ;", "            ?", " Expected ';' but found '4'."}},
        {"subintervals = 2147483648 ;\n", "subintervals =", "i", 3, "E-Integer is too large",
         {"  After \"subintervals =\", largest integer allowed is 2147483647."}},
        {"subintervals = -1 ;\n", "subintervals =", "i", 3, "E-Expected integer in Command file statement",
         {" Expected integer after \"subintervals =\"."}},
        {"Harwell parameter = x1 ;\n", "Harwell parameter =", "r", 4,
         "E-Expected real number in Command file statement", {" Expected real number after \"Harwell parameter =\"."}},
        {"NEQ = yes ;\nNEQ = no ;\n", "NEQ", "c", 3, "E-Repeated command not allowed here",
         {"  NEQ = NO ;", "  ?", " %% Semantic error in Command file statement number 2 near",
          "       character number 1.", " %% Found more than one command beginning with ", "  'NEQ'"}},
    };
    for (const Case& c : cases) {
        fresh();
        store_of(c.file);
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            bool found = false;
            std::string cval(20, ' ');
            int ival = 0;
            float rval = 0;
            input::cmpsc(c.keywd, c.exval, c.wrdno, found, cval, ival, rval, input::zvcm, errmes);
        });
        ASSERT_TRUE(o.stopped()) << c.file;
        EXPECT_EQ(o.message(), c.message);
        EXPECT_EQ(o.exit_code(), 1);
        for (const std::string& line : c.lines) {
            // The added newline pins the end of the printed line, so extra text after the expected
            // words fails the check, while text before them does not.
            EXPECT_THAT(o.out, HasSubstr(line + "\n")) << c.file;
        }
    }
}

// Case and length of the answer do not matter: "Yes" and "n" both count. For a no, the message is
// built from the same text with "Not" in front and its first letter made small.
TEST_F(InputTest, YesOrNoStatements) {
    store_of("NDS = Yes ;\nNEQ = n ;\n");
    bool log = false;
    Outcome o = run([&] {
        std::string errmes;
        input::cmpyn("NDS", log, "Doing displays", "", input::zvcm, errmes);
    });
    EXPECT_TRUE(log);
    EXPECT_THAT(o.out, HasSubstr(" (Doing displays.)"));
    // The reader stored "NO".
    o = run([&] {
        std::string errmes;
        input::cmpyn("NEQ", log, "Doing equations", "", input::zvcm, errmes);
    });
    EXPECT_FALSE(log);
    EXPECT_THAT(o.out, HasSubstr(" (Not doing equations.)"));
    // Set to true first, because the query before left false: an absent statement must leave the
    // variable alone and print nothing.
    log = true;
    o = run([&] {
        std::string errmes;
        input::cmpyn("EAA", log, "x", "", input::zvcm, errmes);
    });
    EXPECT_TRUE(log);
    EXPECT_EQ(o.out, "");

    // A word that no option starts with.
    base::zvbas1_variables.cmdfil.clear();
    o = run([&] {
        std::string errmes(70, ' ');
        bool found = false;
        char value = ' ';
        // Neither x nor z starts the stored word "Yes", so the run would stop here, as it does for
        // CPU below, if NDS could still be found.
        input::cmpsoc("NDS", 3, "xz", found, value, input::zvcm, errmes);
    });
    EXPECT_FALSE(o.stopped());  // NDS was taken by the first query
    fresh();
    store_of("CPU = each-action ;\n");
    o = run([&] {
        std::string errmes(70, ' ');
        bool found = false;
        char value = ' ';
        input::cmpsoc("CPU", 3, "yn", found, value, input::zvcm, errmes);
    });
    EXPECT_EQ(o.message(), "E-Unexpected option each-action in Command file statement");
    EXPECT_THAT(o.out, HasSubstr(" %% Unexpected word number 3 \"each-action\" in Command file"));
}

TEST_F(InputTest, LongStatementIsShownAroundItsMarker) {
    // A stored statement of 200 characters, error at character 150.
    std::string text = "shock";
    // Taking i modulo 10 keeps every added piece at three characters. The text grows from 5 to
    // 200, is cut to 198, and the " ;" brings it back to exactly 200.
    for (int i = 0; text.size() < 198; ++i) {
        text += " v" + std::to_string(i % 10);
    }
    text = text.substr(0, 198) + " ;";
    ASSERT_EQ(text.size(), 200u);
    input::zvcm.ncm = 1;
    input::zvcm.cmch.assign(text.begin(), text.end());
    // Start and end positions count from 1 and include both ends.
    input::zvcm.cmst = {1};
    input::zvcm.cmen = {200};
    const Outcome o = run([] {
        std::string errmes;
        input::cmsep("sy", 1, 150, input::zvcm, errmes);
    });
    // The window is 76 characters wide, 113 to 188 of the statement, with trailing blanks dropped.
    // Character 150 has 37 characters before it in the window, hence the 37 blanks before the "?"
    // below.
    EXPECT_THAT(o.out, HasSubstr("  " + base::pad_to(text.substr(112, 76), 76).substr(0, base::len_trim(text.substr(112, 76))) + "\n"));
    EXPECT_THAT(o.out, HasSubstr("  " + std::string(37, ' ') + "?\n"));
    EXPECT_THAT(o.out, HasSubstr(" %% Syntax error in Command file statement number 1 near"));
    EXPECT_THAT(o.out, HasSubstr("character number 150."));
}

TEST_F(InputTest, DebugOptionsStatement) {
    struct Case {
        std::string file;
        std::string message;  // empty: accepted
        std::string line;
    };
    // The printed count is of numbers listed, not of different ones, so "7 7" gives 2. The
    // accepted range is 1 to 400, tried at both ends with 0, 400 and 401.
    const Case cases[] = {
        {"debug options = 130 7 ;\n", "", "(2 debug options set.)"},
        {"debug options = 7 7 ;\n", "", "(2 debug options set.)"},
        {"debug options = 400 ;\n", "", "(1 debug options set.)"},
        {"debug options = 401 ;\n", "E-debug option too large", " %% Debug options cannot exceed 400."},
        {"debug options = 0 ;\n", "E-integer debug options expected",
         " %% Positive integer debug options expected but not found."},
        {"debug options = -3 ;\n", "E-integer debug options expected",
         " %% Positive integer debug options expected but not found."},
        {"debug options = x ;\n", "E-integer debug options expected",
         " %% Positive integer debug options expected but not found."},
        {"debug options = ;\n", "E-No debug options listed", " %% No debug options listed."},
        {"debug options = 5 ;\nDebug Opt = 6 ;\n", "E-Two 'DEBUG OPTIONS =' statements",
         " %% Only one \"debug options = ... ;\" statement is allowed in a Command file."},
    };
    for (const Case& c : cases) {
        fresh();
        store_of(c.file);
        std::array<int, 400> debg{};
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            input::cmdbop(input::zvcm, 400, debg, errmes);
        });
        EXPECT_EQ(o.message(), c.message) << c.file;
        EXPECT_THAT(o.out, HasSubstr(c.line + "\n")) << c.file;
        if (c.message.empty()) {
            // Option n is held in element n - 1, and a repeated option is set to 1 rather than
            // added up. So "130 7" gives a sum of 2, and "7 7" and "400" give 1 each.
            EXPECT_EQ(debg[6] + debg[129] + debg[399], c.file.find("130") != std::string::npos ? 2 : 1);
        }
    }
    fresh();
    store_of("debug options = 5 ;\nDebug Opt = 6 ;\n");
    std::array<int, 400> debg{};
    run([&] {
        std::string errmes(70, ' ');
        input::cmdbop(input::zvcm, 400, debg, errmes);
    });
    EXPECT_EQ(debg[4], 1);  // the first statement's numbers are set before the repeat is found
}

TEST_F(InputTest, ExtraStatementsAreCountedByKind) {
    // The counting does not need the parsers: store the statements directly.
    input::zvcm_module& cm = input::zvcm;
    const std::vector<std::string> texts = {
        "xfile (new) out ;", "xset s1 # a # (a,b) ;", "xset s2 = s1 - s3 ;", "xset s4 read elements ;",
        "xset s5 = s1 union s2 ;", "xset s6 (c-d) ;", "xset s7 (a,b) UNION ;", "xsubset s1 is subset of s2 ;", "xwrite c1 to file out ;",
        "xdisplay c1 ;", "xtransfer h1 from file a to file b ;", "xpostsim (begin) ;", "NEQ = yes ;"};
    std::string all;
    for (const std::string& t : texts) {
        // The texts lie end to end without a gap. The first is 17 characters long, so it runs from
        // 1 to 17 and the second starts at 18.
        cm.cmst.push_back(static_cast<int>(all.size()) + 1);
        all += t;
        cm.cmen.push_back(static_cast<int>(all.size()));
    }
    cm.cmch.assign(all.begin(), all.end());
    cm.ncm = static_cast<int>(texts.size());
    input::extra_statement_counts counts;
    std::string errmes;
    input::kycexs(true, cm, counts, errmes);
    EXPECT_EQ(counts.nexfl, 1);
    EXPECT_EQ(counts.nexst, 6);
    EXPECT_EQ(counts.nexss, 2 + 2 + 1 + 2 + 1);  // s2 "=" (before "-"), s5 "=", s6 "(c-d)", s7, the xsubset
    EXPECT_EQ(counts.nexwr, 1);
    EXPECT_EQ(counts.nexds, 1);
    EXPECT_EQ(counts.nextr, 1);
    // The total is the sum of the six counts above, 18 here. The xpostsim and NEQ statements add
    // nothing to it.
    EXPECT_EQ(counts.nexig, 1 + 6 + 8 + 1 + 1 + 1);
    // The negative start hides "xset s1" from the count. The next result is 5 and not 11, which
    // shows that the counts start again from zero in each call.
    cm.cmst[1] = -cm.cmst[1];  // taken by another reader
    input::kycexs(true, cm, counts, errmes);
    EXPECT_EQ(counts.nexst, 5);
    // With false as first argument nothing is counted, and the figures of the call before are
    // cleared.
    input::kycexs(false, cm, counts, errmes);
    EXPECT_EQ(counts.nexig, 0);
}

}  // namespace
}  // namespace input_test
