// The statement texts of a model description: small texts turned into their
// token cells (each table entry written by hand from the cell format), and
// the refusals of the description reader.
#include "tools/statement_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "tests/base/run_capture.h"
#include "tools/model_description.h"

namespace {

// Sets COM, REG, CELL and TIME; coefficients A, B, X over COM, T without
// arguments, the mapping CELLREG from CELL to REG, K over TIME, G over REG, H
// over CELL; the condensed variable p_X and p_S, backsolved from equation
// E_S; formula 1 (any coefficient), the update of X.
const char* const kBase = R"(set 1 COM from=list elements=AGR,MAN
set 2 REG from=list elements=NORTH,SOUTH
set 3 CELL from=list elements=C1,C2,C3
set 4 TIME from=list elements=T0,T1,T2
set 5 PLACE from=file file=1 header=PLCE bound=9
file 1 DATA origin=old form=h
coef 1 A type=r args=1 computed=none
coef 2 B type=r args=1 computed=none
coef 3 X type=r args=1 computed=all updated=y
coef 4 T type=r args=- computed=all
coef 5 CELLREG type=i args=3 computed=none domain=3 codomain=2
coef 6 K type=r args=4 computed=none
coef 7 G type=r args=2 computed=none
coef 8 H type=r args=3 computed=all
coef 9 W type=r args=5 computed=none
var 1 p_X args=1 stat=c
var 2 p_S args=1 stat=b bseq=1
var 3 p_T args=1 stat=c
equation 1 E_S args=1 stat=b
equation 2 E_T args=1 stat=c
occurs 2 vars=3
stmt 1 kind=fl tbn=1
stmt 2..6 kind=st tbn=1
stmt 7 kind=fm tbn=1
stmt 8..9 kind=eq tbn=1
stmt 10 kind=ud tbn=1
update 1 coef=3 kind=c uses=+3,-1
)";

int base_line_count() { return static_cast<int>(std::count(kBase, kBase + std::strlen(kBase), '\n')); }

// The description is parsed once, at the first call, and then shared by the table's cases. It is
// handed out as const because a case that changed it would alter the numbers the later cases rely
// on. If the parse throws, the static stays uninitialized and the next call tries again, so an
// error in kBase shows up in each case that asks for it.
const tools::ModelDescription& base_description() {
    static const tools::ModelDescription d = tools::parse_model_description(kBase, "base.desc");
    return d;
}

// A cell from its visible characters, padded with blanks to 4.
std::string c(const char* s) {
    std::string out(s);
    // Resizing cuts as well as pads: "I1" becomes "I1" and two blanks, but a fifth character would
    // be dropped without notice, so a longer text must be written in the table as several cells.
    out.resize(4, ' ');
    return out;
}
// A cell of a short text: the letter, the text and NULs.
std::string nul(const char* s) {
    std::string out(s);
    // The NULs count towards the length of a std::string and take part in comparison, so nul("R0")
    // and c("R0") are different cells. A text that already fills four characters, such as "fMAX",
    // comes out the same from both helpers.
    out.resize(4, '\0');
    return out;
}

struct CellsCase {
    const char* what;
    // The kind decides the opening and closing cells: fm gives OBFM and OEFM, ud gives OBUD and
    // OEUD, while bs and sm share OBEQ and OEEQ.
    const char* kind;
    // For fm and ud, first is the number of the formula or update and second stays 0. For bs and
    // sm, first is an equation and second a variable: "bs 1 2" is p_S backsolved from E_S, and "sm
    // 2 3" is the entry of p_T in E_T.
    int first, second;
    // The text is written without the closing ';', which belongs to the record in a description
    // file; these cases bypass the record reader.
    const char* text;
    std::vector<std::string> cells;
};

// WithParamInterface supplies only the parameter, so RunTest remains the one gtest base;
// TestWithParam would bring in a second.
class TextCells : public run_capture::RunTest, public ::testing::WithParamInterface<CellsCase> {};

TEST_P(TextCells, TextGivesTheCellsWrittenByHand) {
    const CellsCase& k = GetParam();
    tools::DescText t;
    t.kind = k.kind;
    t.first = k.first;
    t.second = k.second;
    t.text = k.text;
    std::vector<std::string> index_names;
    // Two steps are checked together: statement_tokens parses the text against the description and
    // enters new index names in index_names, then token_cells cuts the tokens into cells of four
    // characters.
    const std::vector<std::string> cells = tools::token_cells(tools::statement_tokens(base_description(), t, index_names));
    EXPECT_EQ(cells, k.cells) << k.what;
}

// Indices are numbered in order of first use (c, t or k is index 1);
// sets, coefficients and variables by the numbers of kBase.
INSTANTIATE_TEST_SUITE_P(
    Table, TextCells,
    ::testing::Values(
        // The worked example: over all c in COM, X(c) := A(c) / B(c).
        CellsCase{"worked example", "fm", 1, 0, "(ALL,c,COM) X(c) = A(c) / B(c)",
                  {c("OBFM"), c("OALL"), c("I1"), c("S1"), c("C3"), c("I1"), c("O:="), c("C1"), c("I1"), c("O/"),
                   c("C2"), c("I1"), c("XEAL"), c("OEFM")}},
        CellsCase{"sum with a condition", "fm", 1, 0, "T = SUM(c,COM: A(c) GT 0, X(c))",
                  {c("OBFM"), c("C4"), c("O:="), c("XRSU"), c("I1"), c("S1"), c("XBCO"), c("C1"), c("I1"), c("OGT"),
                   nul("R0"), c("XECO"), c("C3"), c("I1"), c("XESU"), c("OEFM")}},
        CellsCase{"IF", "fm", 1, 0, "(ALL,c,COM) X(c) = IF(A(c) NE 0, B(c))",
                  {c("OBFM"), c("OALL"), c("I1"), c("S1"), c("C3"), c("I1"), c("O:="), c("OBCE"), c("XBCO"), c("C1"),
                   c("I1"), c("ONE"), nul("R0"), c("XECO"), c("C2"), c("I1"), c("OECE"), c("XEAL"), c("OEFM")}},
        CellsCase{"IF with an IN test", "fm", 1, 0, "(ALL,c,COM) X(c) = IF(c IN COM, A(c))",
                  {c("OBFM"), c("OALL"), c("I1"), c("S1"), c("C3"), c("I1"), c("O:="), c("OBCE"), c("XBCO"), c("I1"),
                   c("OIN"), c("S1"), c("XECO"), c("C1"), c("I1"), c("OECE"), c("XEAL"), c("OEFM")}},
        CellsCase{"function of four letters", "fm", 1, 0, "(ALL,c,COM) X(c) = LOGE(A(c))",
                  {c("OBFM"), c("OALL"), c("I1"), c("S1"), c("C3"), c("I1"), c("O:="), c("fLOG"), c("*E"), c("O("),
                   c("XBFA"), c("C1"), c("I1"), c("XEFA"), c("O)"), c("XEAL"), c("OEFM")}},
        CellsCase{"function of two arguments", "fm", 1, 0, "T = MAX(1, 0.5)",
                  {c("OBFM"), c("C4"), c("O:="), nul("fMAX"), c("O("), c("XBFA"), nul("R1"), c("XEFA"), c("O,"),
                   c("XBFA"), c("R0.5"), c("XEFA"), c("O)"), c("OEFM")}},
        CellsCase{"element argument", "fm", 1, 0, "T = A(\"MAN\")",
                  {c("OBFM"), c("C4"), c("O:="), c("C1"), c("E2"), c("S1"), c("OEFM")}},
        CellsCase{"offsets", "fm", 1, 0, "(ALL,t,TIME) K(t) = K(t-1) + K(t+1)",
                  {c("OBFM"), c("OALL"), c("I1"), c("S4"), c("C6"), c("I1"), c("O:="), c("C6"), c("J1"), c("o-1"),
                   c("OR+"), c("C6"), c("J1"), c("o1"), c("XEAL"), c("OEFM")}},
        CellsCase{"mapping", "fm", 1, 0, "(ALL,k,CELL) H(k) = G(CELLREG(k))",
                  {c("OBFM"), c("OALL"), c("I1"), c("S3"), c("C8"), c("I1"), c("O:="), c("C7"), c("m5"), c("I1"),
                   c("XEAL"), c("OEFM")}},
        CellsCase{"unary minus", "fm", 1, 0, "(ALL,c,COM) X(c) = -A(c) - B(c)",
                  {c("OBFM"), c("OALL"), c("I1"), c("S1"), c("C3"), c("I1"), c("O:="), c("ORN"), c("C1"), c("I1"),
                   c("OR-"), c("C2"), c("I1"), c("XEAL"), c("OEFM")}},
        CellsCase{"power and a constant of two cells", "fm", 1, 0, "(ALL,c,COM) X(c) = A(c) ^ 2 * 1.05",
                  {c("OBFM"), c("OALL"), c("I1"), c("S1"), c("C3"), c("I1"), c("O:="), c("C1"), c("I1"), c("O^"),
                   nul("R2"), c("O*"), c("R1.0"), c("*5"), c("XEAL"), c("OEFM")}},
        CellsCase{"parentheses, AND, NOT", "fm", 1, 0,
                  "(ALL,c,COM: NOT A(c) LE 0 AND (B(c) GT 1 OR B(c) LT -1)) X(c) = (A(c) + 1) * B(c)",
                  {c("OBFM"), c("OALL"), c("I1"), c("S1"), c("XBCO"), c("ONOT"), c("C1"), c("I1"), c("OLE"), nul("R0"),
                   c("OAND"), c("O("), c("C2"), c("I1"), c("OGT"), nul("R1"), c("OOR"), c("C2"), c("I1"), c("OLT"),
                   c("ORN"), nul("R1"), c("O)"), c("XECO"), c("C3"), c("I1"), c("O:="), c("O("), c("C1"), c("I1"),
                   c("OR+"), nul("R1"), c("O)"), c("O*"), c("C2"), c("I1"), c("XEAL"), c("OEFM")}},
        CellsCase{"product, maximum and minimum", "fm", 1, 0,
                  "T = PROD(c,COM, A(c)) + MAXS(c,COM, A(c)) - MINS(c,COM: B(c) GT 0, B(c))",
                  {c("OBFM"), c("C4"), c("O:="), c("XRPR"), c("I1"), c("S1"), c("C1"), c("I1"), c("XEPR"), c("OR+"),
                   c("XMAX"), c("I1"), c("S1"), c("C1"), c("I1"), c("XEMA"), c("OR-"), c("XMIN"), c("I1"), c("S1"),
                   c("XBCO"), c("C2"), c("I1"), c("OGT"), nul("R0"), c("XECO"), c("C2"), c("I1"), c("XEMI"),
                   c("OEFM")}},
        CellsCase{"update", "ud", 1, 0, "(ALL,c,COM) X(c) = X(c) * p_X(c) / 100",
                  {c("OBUD"), c("OALL"), c("I1"), c("S1"), c("C3"), c("I1"), c("O:="), c("C3"), c("I1"), c("O*"),
                   c("V1"), c("I1"), c("O/"), c("R100"), c("XEAL"), c("OEUD")}},
        CellsCase{"backsolve", "bs", 1, 2, "(ALL,c,COM) p_S(c) = p_X(c) - A(c)",
                  {c("OBEQ"), c("OALL"), c("I1"), c("S1"), c("V2"), c("I1"), c("O:="), c("V1"), c("I1"), c("OR-"),
                   c("C1"), c("I1"), c("XEAL"), c("OEEQ")}},
        CellsCase{"submatrix entry", "sm", 2, 3, "(ALL,c,COM) -2 * A(c)",
                  {c("OBEQ"), c("OALL"), c("I1"), c("S1"), c("ORN"), nul("R2"), c("O*"), c("C1"), c("I1"), c("XEAL"),
                   c("OEEQ")}},
        CellsCase{"submatrix entry without quantifiers", "sm", 2, 3, "100",
                  {c("OBEQ"), c("R100"), c("OEEQ")}}));

// ---- refusals ------------------------------------------------------------------

struct RefusalCase {
    const char* what;
    // The faulty record has to begin on the first line of this text, since the test expects the
    // error one line after kBase.
    const char* record;  // the text record(s) added after kBase
    // Positions in these messages count from 1 within the statement text, after the "text fm 1: "
    // prefix. In "T = 1 +" the missing operand is at 8, one past the seven characters; in "T = Q"
    // the name is at 5.
    const char* reason;  // part of the message
};

class TextRefusals : public run_capture::RunTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TextRefusals, NamesTheLineAndTheReason) {
    const RefusalCase& k = GetParam();
    const int base_lines = base_line_count();
    try {
        tools::parse_model_description(std::string(kBase) + k.record, "t.desc");
        // FAIL leaves the test body here, so a record that is wrongly accepted is reported by its
        // case name. An exception of another type is not caught below and gtest reports it as a
        // failure.
        FAIL() << k.what << ": accepted";
    } catch (const tools::DescriptionError& e) {
        EXPECT_NE(std::string(e.what()).find(k.reason), std::string::npos) << k.what << ": " << e.what();
        EXPECT_EQ(e.line(), base_lines + 1) << k.what << ": " << e.what();
    }
}

// Several cases lean on details of kBase. PLACE is read from a file, so the description cannot
// know whether "P1" belongs to it. E_T lists only variable 3, so "sm 2 1" is refused where "sm 2
// 3" passes in the cell table. Only p_S has a backsolve equation, so "bs 2 1" fails. The index
// abcdefghijklm has 13 letters, one over the limit.
INSTANTIATE_TEST_SUITE_P(
    Table, TextRefusals,
    ::testing::Values(
        RefusalCase{"unknown kind", "text xx 1: T = 1;\n", "unknown text kind 'xx'"},
        RefusalCase{"missing number", "text bs 1: T = 1;\n", "text bs takes 2 number(s)"},
        RefusalCase{"no such formula", "text fm 2: T = 1;\n", "text fm 2: there is no formula 2"},
        RefusalCase{"no such update", "text ud 2: T = 1;\n", "there is no update 2"},
        RefusalCase{"no such equation", "text bs 5 2: p_S = 1;\n", "there is no equation 5"},
        RefusalCase{"no such variable", "text sm 1 9: 1;\n", "there is no variable 9"},
        RefusalCase{"not backsolved there", "text bs 2 1: (ALL,c,COM) p_X(c) = 1;\n",
                    "variable p_X is not backsolved from equation 2"},
        RefusalCase{"no ';'", "text fm 1: T = 1\n", "text record without its closing ';'"},
        RefusalCase{"text after ';'", "text fm 1: T = 1; T\n", "text after the ';'"},
        RefusalCase{"syntax, with the position", "text fm 1: T = 1 +;\n",
                    "text fm 1, position 8: an operand expected, found the end of the text"},
        RefusalCase{"unbalanced", "text fm 1: T = (1 + 2;\n", "position 11: ')' expected"},
        RefusalCase{"unknown character", "text fm 1: T = 1 ! 2;\n", "position 7: unexpected character '!'"},
        RefusalCase{"unknown name", "text fm 1: T = Q;\n", "position 5: 'Q' is not a coefficient, variable or function"},
        RefusalCase{"unknown set", "text fm 1: (ALL,c,NOSET) X(c) = 1;\n", "'NOSET' is not a set of the model"},
        RefusalCase{"too many arguments", "text fm 1: (ALL,c,COM) X(c) = A(c, c);\n",
                    "A takes 1 argument(s), found 2"},
        RefusalCase{"missing arguments", "text fm 1: T = A;\n", "A takes 1 argument(s)"},
        RefusalCase{"arguments to a scalar", "text fm 1: T = T(c);\n", "T has no arguments"},
        RefusalCase{"function arguments", "text fm 1: T = MAX(1);\n", "MAX takes 2 or more argument(s), found 1"},
        RefusalCase{"index not in scope", "text fm 1: T = A(c);\n", "position 7: the index 'c' is not in scope here"},
        RefusalCase{"index in use", "text fm 1: (ALL,c,COM) X(c) = SUM(c,COM, A(c));\n", "index 'c' is already in use"},
        RefusalCase{"element not in the set", "text fm 1: T = A(\"XYZ\");\n", "\"XYZ\" is not an element of set COM"},
        RefusalCase{"element of a set not listed", "text fm 1: T = W(\"P1\");\n",
                    "set PLACE does not"},
        RefusalCase{"condition on a backsolve's quantifier", "text bs 1 2: (ALL,c,COM: A(c) GT 0) p_S(c) = 1;\n",
                    "takes no condition"},
        RefusalCase{"IN inside a larger condition", "text fm 1: (ALL,c,COM) X(c) = IF(c IN COM AND A(c) GT 0, 1);\n",
                    "an IN test is the whole condition of an IF"},
        RefusalCase{"IN outside IF", "text fm 1: T = SUM(c,COM: c IN COM, 1);\n",
                    "allowed only as the whole condition of an IF"},
        RefusalCase{"a condition as the value", "text fm 1: T = A(\"AGR\") GT 0;\n",
                    "the expression must be a value, not a condition"},
        RefusalCase{"a value as the condition", "text fm 1: T = IF(1, 2);\n", "the condition must be a condition, not a value"},
        RefusalCase{"wrong left-hand side", "text ud 1: (ALL,c,COM) A(c) = 1;\n",
                    "the left-hand side must be coefficient X"},
        RefusalCase{"variable in a submatrix entry", "text sm 2 3: (ALL,c,COM) p_X(c);\n",
                    "a submatrix entry holds no variable"},
        RefusalCase{"variable not in the equation", "text sm 2 1: 1;\n", "variable p_X does not occur in equation E_T"},
        RefusalCase{"constant too long", "text fm 1: T = 1.0000000000000000000000001;\n",
                    "longer than 24 characters"},
        RefusalCase{"index name too long", "text fm 1: (ALL,abcdefghijklm,COM) X(abcdefghijklm) = 1;\n",
                    "longer than 12 characters"}));

// The second of two texts for one formula is the one refused, on its own line.
TEST(TextRecords, TwiceIsReportedAtTheSecond) {
    try {
        tools::parse_model_description(std::string(kBase) + "text fm 1: T = 1;\n\ntext fm 1: T = 2;\n", "t.desc");
        FAIL() << "accepted";
    } catch (const tools::DescriptionError& e) {
        // The first text is on line base + 1, the blank line is base + 2 and the repeat is base +
        // 3, so this also shows that blank lines are counted.
        EXPECT_EQ(e.line(), base_line_count() + 3) << e.what();
        EXPECT_NE(std::string(e.what()).find("text fm 1 is given twice"), std::string::npos) << e.what();
    }
}

// A text runs over lines up to its ';', which a quoted element may hold.
TEST(TextRecords, RunOverLinesJoinedWithOneBlank) {
    const tools::ModelDescription d = tools::parse_model_description(
        std::string(kBase) + "text fm 1: T = A(\"AGR\")\n   + 1;   # a comment\nindex 1 zz\n", "t.desc");
    // An assertion rather than an expectation, because the checks below index texts[0].
    ASSERT_EQ(d.texts.size(), 1u);
    // Four blanks stand before the '+': one from joining the lines and three from the indentation
    // of the second line, which is kept. The ';' and the comment after it are not part of the
    // text.
    EXPECT_EQ(d.texts[0].text, "T = A(\"AGR\")    + 1");
    // A text spread over several lines carries the line on which its record starts.
    EXPECT_EQ(d.texts[0].line, base_line_count() + 1);
    // The index record is still read as a record of its own, so the text stopped at its ';' and
    // did not swallow the following line.
    EXPECT_EQ(d.indexes.size(), 1u);
    // The nine cells are OBFM, C4, O:=, C1, E1, S1, OR+, R1 and OEFM; the extra blanks add none.
    EXPECT_EQ(d.texts[0].cells.size(), 9u);
}

// New index names go after the index records and loop indices, in order of
// first use, compared without regard to case.
TEST(TextRecords, IndexTableGrowsInOrderOfFirstUse) {
    const tools::ModelDescription d = tools::parse_model_description(
        std::string("index 1 r\n") + kBase +
            "text fm 1: (ALL,t,TIME) K(t) = SUM(q,COM, A(q)) + SUM(R,COM, B(r));\n",
        "t.desc");
    // The record supplies r, then t and q are added as the formula is read from left to right. The
    // later R matches r, so it reuses that entry and the table ends with three names instead of
    // four.
    EXPECT_EQ(d.index_names, (std::vector<std::string>{"r", "t", "q"}));
}

TEST(TextRecords, HeaderNames) {
    tools::DescText t;
    t.kind = "fm";
    // No description is passed to text_header_name, so 12 need not be the number of an existing
    // formula or equation. The same object is reused below, with first left at 12 throughout.
    t.first = 12;
    EXPECT_EQ(tools::text_header_name(t), "FM12");
    t.kind = "ud";
    EXPECT_EQ(tools::text_header_name(t), "UD12");
    t.kind = "sm";
    // Kinds with two numbers mark them with E for the equation and V for the variable, giving
    // SME12V3, where fm and ud put the single number right after the kind. The value 3 also serves
    // the bs check that follows.
    t.second = 3;
    EXPECT_EQ(tools::text_header_name(t), "SME12V3");
    t.kind = "bs";
    EXPECT_EQ(tools::text_header_name(t), "BSE12V3");
}

}  // namespace
