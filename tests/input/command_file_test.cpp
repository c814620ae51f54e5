/*
 * Feeds small command texts through read_command_file and checks three results: the statements
 * kept in the global store input::zvcm, the text printed, and the message and exit code if the run
 * stopped. Reading has a counting pass that sizes the store and a storing pass that fills it, so
 * several checks compare the two. The store and the option flags in base::kydebg are globals,
 * which is why a test that runs the reader more than once calls fresh() in between. The closing
 * tests call the store allocator and the line helpers directly, with no command file.
 */
#include <gmock/gmock.h>

#include "input_fixture.h"

namespace input_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each template is one statement pattern: alternatives are separated by bars, and a blank and a
// semicolon close it. The count and the two spot checks by index pin the order as well as the
// content, so inserting a template in the middle fails here even if the new entry is well formed.
TEST_F(InputTest, TemplateTableHoldsEveryTemplateWithinItsLimits) {
    const std::vector<std::string> t = input::statement_templates();
    ASSERT_EQ(t.size(), 119u);
    for (const std::string& s : t) {
        EXPECT_LE(s.size(), 256u) << s;
        EXPECT_TRUE(s.ends_with(" ;")) << s;
    }
    EXPECT_EQ(t[14], "method = johansen|euler|midpoint|GRAGG|newton ;");
    EXPECT_EQ(t[118], "mc66-blocks = * ;");
    // Index 129 counts from zero, so this is the option called 130 in the tests below. It is set
    // after t has been filled, because the check above needs the entry without "path". The table
    // must then be asked for again, since t keeps its earlier content.
    base::kydebg.DEBG[129] = 1;
    EXPECT_EQ(input::statement_templates()[14], "method = johansen|euler|midpoint|GRAGG|newton|path ;");
}

// Each piece of the input exercises one rule. The exogenous statement runs over two lines and
// loses its extra blanks. "rest en ; Method = Eul ;" puts two abbreviated statements on one line,
// and both are completed. "a!!b.har" keeps a single "!", the tabs around "=" count as blanks, and
// neither the "\r" before a line end nor the Control-Z closing the last line reaches the store.
TEST_F(InputTest, ValidFileIsStoredInNormalisedForm) {
    const Outcome o = read_command_file(
        "! A comment line\n"
        "Exogenous  p_x   p_y\n"
        "  p_z ;\n"
        "file BASEDATA=base.har;\n"
        "file basedata = ;\r\n"
        "rest en ; Method = Eul ;\n"
        "steps = 1 2 3 ;   ! three calculations\n"
        "updated file x = a!!b.har ;\n"
        "solution file = \"my sim.sl4\" ;\n"
        "NEQ\t=\tyes ;\n"
        "\n"
        "levels results = no ;\x1a\n");
    ASSERT_FALSE(o.stopped()) << o.out;
    // Keywords and listed values take the spelling of the template table, so "Method" becomes
    // "method", while free text such as BASEDATA keeps the case it was typed in. A file statement
    // may have an empty value, unlike "NEQ = ;", which is reported as an error further down.
    EXPECT_THAT(stored(), ElementsAre("exogenous p_x p_y p_z ;", "file BASEDATA = base.har ;", "file basedata = ;",
                                      "rest endogenous ;", "method = euler ;", "steps = 1 2 3 ;",
                                      "updated file x = a!b.har ;", "solution file = \"my sim.sl4\" ;",
                                      "NEQ = yes ;", "levels results = no ;"));
    // The counting pass sized the store exactly.
    EXPECT_EQ(input::zvcm.mmcm, 10);
    // Index 9 is the tenth and last statement. Its end equals the total character count, so the
    // counting and the storing pass agreed to the character and no room is left over.
    EXPECT_EQ(input::zvcm.cmen[9], input::zvcm.mmcmch);
    EXPECT_THAT(o.out, HasSubstr(" --> Reading the Command file."));
    // The echo shows the line as typed, with its comment, although the comment is not part of the
    // stored statement.
    EXPECT_THAT(o.out, HasSubstr(" steps = 1 2 3 ;   ! three calculations\n"));
    EXPECT_THAT(o.out, HasSubstr(" (Finished reading the command file.)"));
    // The line store is released after the storing pass.
    EXPECT_TRUE(input::zvcm.cmflines.empty());
}

// Comments and blank lines alone are legal input and give zero statements; having no statement at
// all is not an error.
TEST_F(InputTest, FileWithoutStatementsReadsWithoutError) {
    const Outcome o = read_command_file("! nothing here\n\n   \n");
    EXPECT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(input::zvcm.ncm, 0);
}

// This statement keeps its line structure, while others are squeezed to single blanks. Line ends
// are stored as "|" and leading blanks stay. The long line has 69 + 1 + 50 = 120 characters and is
// broken at its blank, which the bar replaces. The NEQ statement after it shows that normal
// treatment resumes after the semicolon.
TEST_F(InputTest, VerbalDescriptionKeepsItsLines) {
    const std::string long_line = std::string(69, 'a') + " " + std::string(50, 'b');
    const Outcome o = read_command_file(
        "verbal description =\n"
        "First line\n"
        "  indented second\n" +
        long_line + "\n" + "last ;\nNEQ = no ;\n");
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(stored(), ElementsAre("verbal description =First line|  indented second|" + std::string(69, 'a') +
                                          "|" + std::string(50, 'b') + "|last ;",
                                      "NEQ = NO ;"));
}

struct FaultCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    const char* file;
    std::vector<std::string> reports;  // error lines, in order
};

class FaultyStatements : public InputTest, public ::testing::WithParamInterface<FaultCase> {};

// An error does not end the reading at once: the reader goes on to the end of the file, gathers
// further reports and then stops with one common message. What tells the cases apart is therefore
// the list of reports, not the message.
TEST_P(FaultyStatements, AreReportedAndEndTheRun) {
    const FaultCase& c = GetParam();
    const Outcome o = read_command_file(c.file);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(o.message(), "E-Error in command file input");
    EXPECT_THAT(o.out, HasSubstr(" There is at least one error in your Command file."));
    std::vector<std::string> reports;
    std::istringstream lines(o.out);
    for (std::string line; std::getline(lines, line);) {
        // Report lines begin with two blanks, and the first is dropped to match the table.
        // Comparing the whole list afterwards also catches a report too many, such as a follow-on
        // error from a statement that should have been skipped.
        if (line.starts_with("  %% ")) {
            reports.push_back(line.substr(1));
        }
    }
    EXPECT_EQ(reports, c.reports);
}

// "rest e" fails because "e" begins both exogenous and endogenous, whereas "rest exo" in the case
// "unknown" is accepted and adds no report. In "end_in_comment" the semicolon vanishes with the
// comment, so the statement never ends. "NEQ = maybe" yields two reports for one word: it is not
// an allowed value, and it is also the last word before the file ends without a semicolon.
INSTANTIATE_TEST_SUITE_P(
    Table, FaultyStatements,
    ::testing::Values(
        // The ";" in error does not end the skipping: the next statement is skipped whole.
        FaultCase{"missing_value", "NEQ = ;\nNEQ = yes ;\nNDS = yes ;\n", {" %% Unexpected input ';'"}},
        FaultCase{"two_alternatives", "rest e ;\n", {" %% Unexpected input 'e'"}},
        FaultCase{"ambiguous", "s = 3 ;\nex p ;\n", {" %% Ambiguous keyword 's'", " %% Ambiguous keyword 'ex'"}},
        FaultCase{"unknown", "Exogeneous p ;\nrest exo ;\n", {" %% Unknown keyword 'Exogeneous'"}},
        FaultCase{"no_keyword", "= yes ;\n", {" %% Unknown keyword '='"}},
        FaultCase{"misspelt_value", "method = oiler ;\n", {" %% Unexpected input 'oiler'"}},
        FaultCase{"too_many_words", "rest exogenous now ;\n", {" %% Unexpected input 'now'"}},
        FaultCase{"end_in_comment", "method = euler ! ;\n", {" %% Last command not complete 'euler'"}},
        FaultCase{"unterminated_after_error", "NEQ = maybe\n", {" %% Unexpected input 'maybe'",
                                                                  " %% Last command not complete 'maybe'"}},
        FaultCase{"path_needs_option_130", "method = path ;\n", {" %% Unexpected input 'path'"}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(InputTest, PathMethodIsAcceptedWithDebugOption130) {
    // Has to be set before the file is read, because the same method is refused without it, as the
    // case path_needs_option_130 shows. "pa" is then enough to select "path".
    base::kydebg.DEBG[129] = 1;
    const Outcome o = read_command_file("method = pa ;\n");
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(stored(), ElementsAre("method = path ;"));
}

TEST_F(InputTest, ControlCharactersEndTheReadingWithTheirPlace) {
    struct Case {
        std::string file;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"NEQ = yes ;\nNDS \f= yes ;\n",
         {"  %% Found a Control Character in the Command file",
          "    at character position 5 of line number 2.",
          "    [The offending character has ICHAR value 12.]"}},
        {"NEQ = yes ;\nNDS = \x1a yes ;\n",
         {"  %% Found a Control-Z character in the Command file", "    at character position 7 of line number 2.",
          " [Having such a character before the end of the file will  confuse some compilers and editors.]"}},
        // A Control-Z that ends a line is accepted, but nothing may follow it.
        {"NEQ = yes ;\x1a\n\nNDS = yes ;\n",
         {"  %% Found a Control-Z character in the Command file", "    at character position 12 of line number 1."}},
        // A carriage return that is not part of the line end.
        {"NEQ = yes ;\rNDS = no ;\n", {"    at character position 12 of line number 1.",
                                       "    [The offending character has ICHAR value 13.]"}},
    };
    for (const Case& c : cases) {
        // The case before stopped in the middle of reading, so each one starts again from a clean
        // state.
        fresh();
        const Outcome o = read_command_file(c.file);
        ASSERT_TRUE(o.stopped()) << c.file;
        EXPECT_EQ(o.message(), "E-Control character in Command file");
        EXPECT_EQ(o.exit_code(), 1);
        for (const std::string& line : c.lines) {
            EXPECT_THAT(o.out, HasSubstr(line + "\n")) << c.file;
        }
    }
}

TEST_F(InputTest, OverLongLineEndsTheRun) {
    // 9 + 490 + 6 = 505 characters, five over the limit of 500.
    const std::string line = "file x = " + std::string(490, 'y') + ".har ;";
    const Outcome o = read_command_file("NEQ = yes ;\n" + line + "\n");
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Line too long");
    EXPECT_THAT(o.out, HasSubstr("  At most 500 characters are allowed in each line."));
    // A long comment does not count.
    fresh();
    // The raw line has 518 characters, but just 12 remain once the comment is cut off. The limit
    // applies to what is left.
    const Outcome ok = read_command_file("NEQ = yes ; !" + std::string(505, 'c') + "\n");
    EXPECT_FALSE(ok.stopped()) << ok.out;
}

// The reader keeps each extra statement as typed, word by word, for the
// checker that runs once the model tables are filled.
TEST_F(InputTest, ExtraStatementsAreStoredForTheirChecker) {
    const Outcome o = read_command_file("NEQ = yes ;\nxset abc (a-b) ;\nXWrite COM to file f1 ;\n");
    ASSERT_FALSE(o.stopped()) << o.out;
    ASSERT_EQ(input::zvcm.ncm, 3);
    // statement() counts from one, and the NEQ statement is number 1. The part in parentheses
    // comes through untouched.
    EXPECT_EQ(input::zvcm.statement(2), "xset abc (a-b) ;");
    // The first word takes the table's lower-case form, while COM keeps its capitals.
    EXPECT_EQ(input::zvcm.statement(3), "xwrite COM to file f1 ;");
}

TEST_F(InputTest, StoreAllocationGuardsItsArrays) {
    struct Case {
        std::vector<std::string> actions;
        std::string message;
        // A value of -1 means that any non-zero code will do; 0 goes with an empty message, for a
        // run that did not stop.
        int exit_code;
    };
    const Case cases[] = {
        {{"p", "d"}, "", 0},
        {{"p", "p"}, "E-Trying to allocate something already allocated", -1},
        {{"d"}, "E-Trying to deallocate something not allocated", -1},
        {{"x"}, "E-Unexpected ACTION", 4},
    };
    for (const Case& c : cases) {
        // Needed for more than tidiness: the case "p", "p" stops with the arrays still allocated,
        // and the next case expects "d" to find nothing to release.
        fresh();
        const Outcome o = run([&] {
            for (const std::string& a : c.actions) {
                std::string errmes = "E-Trying to " + std::string(a == "d" ? "deallocate something not allocated"
                                                                           : "allocate something already allocated");
                input::zvalcm(a, 2, 30, errmes);
            }
        });
        EXPECT_EQ(o.message(), c.message) << c.actions.back();
        if (c.exit_code >= 0) {
            EXPECT_EQ(o.exit_code(), c.exit_code);
        } else {
            EXPECT_NE(o.exit_code(), 0);  // the termination routine decides by kind
        }
    }
    fresh();
    std::string errmes;
    // The two numbers are the statement count and the character count, in that order: cmst gets
    // one entry for each of 2 statements and cmch gets 30 characters.
    input::zvalcm("p", 2, 30, errmes);
    EXPECT_EQ(input::zvcm.cmch.size(), 30u);
    EXPECT_EQ(input::zvcm.cmst.size(), 2u);
}

TEST_F(InputTest, MissingCommandFileEndsTheRun) {
    const Outcome o = run([] {
        // Both strings are handed over at a fixed length and filled with blanks, not empty.
        std::string errmes(70, ' ');
        std::string newname(512, ' ');
        input::kyrwcmf("absent.cmf", newname, errmes);
    });
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Could not open original Command file");
}

TEST_F(InputTest, LineRules) {
    struct Comment {
        std::string line;
        std::string kept;
    };
    // "!!" stands for a literal "!", and pairs are taken from the left: in "a!!!c" the first two
    // give "!" and the third starts a comment, leaving "a!". Quotes give no protection, so "\"q!\"
    // x" is cut inside them.
    const Comment comments[] = {
        {"abc ! comment", "abc "}, {"abc!", "abc"}, {"a!!b", "a!b"}, {"a!!!c", "a!"},
        {"x!!", "x!"},              {"!all", ""},   {"\"q!\" x", "\"q"},
    };
    for (const Comment& c : comments) {
        std::string line = c.line;
        int newlen = -1;
        std::string errmes;
        input::zvisex(line, newlen, errmes);
        // The kept text is the first newlen characters, and anything beyond that is not compared.
        // A newlen left at -1 would turn into the largest size and select the whole line.
        EXPECT_EQ(line.substr(0, static_cast<std::size_t>(newlen)), c.kept) << c.line;
    }

    struct Match {
        const char* word;
        const char* target;
        bool ismat;
        const char* form;
    };
    // A word matches if it begins exactly one alternative. "exo" does, "e" begins two and so
    // matches none, and "yess" is longer than "yes". The patterns "*" and "..." accept the word
    // given and return it as typed; otherwise the result is the full spelling from the target.
    const Match matches[] = {
        {"exo", "exogenous|endogenous", true, "exogenous"},
        {"e", "exogenous|endogenous", false, ""},
        {"steps", "Newton|steps-per-euler", true, "steps-per-euler"},
        {"NO", "yes|NO", true, "NO"},
        {"yess", "yes|NO", false, ""},
        {";", "*", true, ";"},
        {"Abc", "...", true, "Abc"},
    };
    for (const Match& m : matches) {
        bool ismat = false;
        std::string form(20, ' ');
        // Starts at 0 so that the value 1 expected after a failed match is known to come from the
        // routine.
        int endm = 0;
        std::string errmes;
        input::cmmat(m.word, m.target, ismat, form, endm, errmes);
        EXPECT_EQ(ismat, m.ismat) << m.word;
        if (ismat) {
            EXPECT_EQ(form.substr(0, static_cast<std::size_t>(endm)), m.form);
        } else {
            EXPECT_EQ(endm, 1);
        }
    }

    std::string out(6, '#');
    bool anycc = false;
    int fstpos = 0, numcc = 0;
    std::string errmes;
    // The tab is in the first list and becomes its partner, a blank, without being counted. The
    // characters \x01 and \x7f are not listed, so both become "?" and numcc is 2. The first of
    // them is the fourth character, hence fstpos 4. The byte \xe9 is not treated as a control
    // character and passes through.
    input::zvrmcc2("a\tb\x01\x7f\xe9", "\t", " ", '?', true, out, anycc, fstpos, numcc, errmes);
    EXPECT_EQ(out, "a b??\xe9");
    EXPECT_TRUE(anycc);
    EXPECT_EQ(fstpos, 4);
    EXPECT_EQ(numcc, 2);
}

}  // namespace
}  // namespace input_test
