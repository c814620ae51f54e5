// The rebuild of model-language text from token cells: the text of each kind
// of token, the bracket cycling, conditions of quantifiers, sums and IF, the
// 75-column lines with their 5-blank indent and the 37-character rule of
// argument lists. The expected texts are written from the layout rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/arith_report.h"
#include "extra_statements/compiler/expression_text.h"
#include "extra_statements/compiler/stacks.h"
#include "tests/extra_statements/compiler_fixture.h"
#include "tests/support/name_tables.h"

namespace {

using compiler_test::cells_of;
using compiler_test::token;
using run_capture::capture;

constexpr int inf_unit = 77;

// Coefficients PRICE(1), MAP(1), TOTAL(2), SHARE(0), LONGCOEFNAME(1),
// LONGMAPNAME1(1); variables x(1), y(0), so that variable 3 is "Zero"; sets
// REG (NORTH, SOUTH) and COM (FOOD, CARS, and a name longer than 12
// characters), both with known elements; indices r, c.
struct text_model : test_support::name_tables {
    text_model() {
        csnam = {"PRICE       ", "MAP         ", "TOTAL       ", "SHARE       ", "LONGCOEFNAME", "LONGMAPNAME1"};
        csnind = {1, 1, 2, 0, 1, 1};
        vcnam = {"x              ", "y              "};
        vcnind = {1, 0};
        stnam = {"REG         ", "COM         "};
        stelst = {'k', 'k'};
        stszub = {2, 3};
        stadd = {1, 3};
        stel = {"NORTH", "SOUTH", "FOOD", "CARS", "VERYLONGNAMEXYZ"};
        innam = {"r           ", "c           "};
    }
};

class ExpressionText : public compiler_test::CompilerTest {
protected:
    void SetUp() override {
        compiler_test::CompilerTest::SetUp();
        extra_statements::fhunits.infun = inf_unit;
        base::aritherror.currentigtp = "fm";
    }

    // The lines of the text of the cells, in mode "INF": each line L is a
    // record of 5 blanks and L followed by an empty record; the records come
    // back here as the lines L (their trailing blanks gone).
    std::vector<std::string> inf_lines(const std::vector<std::string>& cells) {
        const auto out = run("INF", cells);
        EXPECT_FALSE(out.end) << (out.end ? out.end->message : "");
        std::vector<std::string> lines;
        for (std::size_t k = 0; k < out.units.size(); ++k) {
            EXPECT_EQ(out.units[k].first, inf_unit);
            if (k % 2 == 1) {
                EXPECT_EQ(out.units[k].second, "") << k;
                continue;
            }
            const std::string& record = out.units[k].second;
            if (record.empty()) {  // a line of nothing but its indent
                lines.emplace_back();
                continue;
            }
            EXPECT_EQ(record.substr(0, 5), "     ");
            lines.push_back(record.size() > 5 ? record.substr(5) : std::string());
        }
        return lines;
    }

    run_capture::Captured run(std::string_view mode, const std::vector<std::string>& cells, int stpos = 1,
                              int endpos = -1) {
        const int n = static_cast<int>(cells.size());
        return capture([&] {
            extra_statements::fhcndm2("kyjw", 0, n, cells, stpos, endpos < 0 ? n : endpos, mode, 0,
                                      model.names(), errmes);
        });
    }

    text_model model;
    std::string errmes = std::string(60, ' ');
};

// Five blanks and the text: how a line of text is shown.
std::string indented(std::string_view text) { return "     " + std::string(text); }

TEST_F(ExpressionText, FormulaWithQuantifierOffsetAndConstant) {
    // (ALL,r,REG) PRICE(r) = TOTAL(r,c+1) / 2
    const auto cells = cells_of({{"op", 0, "BFM"},
                                 {"op", 0, "ALL"},
                                 {"in", 1, ""},
                                 {"st", 1, ""},
                                 {"rv", 1, ""},
                                 {"in", 1, ""},
                                 {"op", 0, ":="},
                                 {"rv", 3, ""},
                                 {"in", 1, ""},
                                 {"jn", 2, ""},
                                 {"os", 1, ""},
                                 {"op", 0, "/"},
                                 {"rc", 0, "2"},
                                 {"op", 0, "EFM"}});
    EXPECT_EQ(inf_lines(cells), std::vector<std::string>{indented("(ALL,r,REG) PRICE(r) = TOTAL(r,c+1) / 2")});
}

TEST_F(ExpressionText, EachTokenHasItsText) {
    struct text_case {
        const char* what;
        std::vector<token> tokens;
        std::string text;
    };
    const std::vector<text_case> cases = {
        {"operators",
         {{"rv", 4, ""}, {"op", 0, "*"}, {"rv", 4, ""}, {"op", 0, "SM"}, {"rv", 4, ""}, {"op", 0, "R+"},
          {"rv", 4, ""}, {"op", 0, "V-"}, {"op", 0, "RN"}, {"rv", 4, ""}, {"op", 0, "^"}, {"rc", 0, "0.5"}},
         "SHARE * SHARE * SHARE + SHARE - -SHARE^0.5"},
        {"unary plus, comparisons and logic",
         {{"op", 0, "RP"}, {"rv", 4, ""}, {"op", 0, "LE"}, {"rc", 0, "1"}, {"op", 0, "AND"}, {"op", 0, "NOT"},
          {"rv", 4, ""}, {"op", 0, "EQ"}, {"rc", 0, "0"}, {"op", 0, "OR"}, {"rv", 4, ""}, {"op", 0, "NE"},
          {"rc", 0, "2"}},
         " SHARE LE 1 AND  NOT SHARE EQ 0 OR  SHARE NE 2"},
        {"separators and markers",
         {{"op", 0, "BUD"}, {"rv", 4, ""}, {"op", 0, ","}, {"rv", 4, ""}, {"op", 0, ";"}, {"op", 0, "!"},
          {"op", 0, "EUD"}, {"op", 0, "EALL"}, {"op", 0, "BFARG"}, {"op", 0, "EFARG"}},
         "SHARE , SHARE ;  !"},
        {"functions", {{"fn", 0, "LOGE"}, {"op", 0, "("}, {"rv", 4, ""}, {"op", 0, ")"}}, "LOGE{SHARE}"},
        {"variables and Zero", {{"vv", 1, ""}, {"in", 1, ""}, {"op", 0, "V+"}, {"vv", 2, ""}, {"op", 0, "V+"},
                                {"vv", 3, ""}}, "x(r) + y + Zero"},
        {"an element in quotes",
         {{"rv", 3, ""}, {"el", 1, ""}, {"st", 1, ""}, {"in", 2, ""}}, "TOTAL(\"NORTH\",c)"},
        {"an element name cut to 12 characters", {{"rv", 1, ""}, {"el", 3, ""}, {"st", 2, ""}},
         "PRICE(\"VERYLONGNAME\")"},
        {"two mappings, the inner with an offset",
         {{"rv", 1, ""}, {"mp", 2, ""}, {"np", 2, ""}, {"os", 1, ""}, {"in", 1, ""}}, "PRICE(MAP(MAP(r)+1))"},
        {"an index with a negative offset", {{"rv", 1, ""}, {"jn", 1, ""}, {"os", -2, ""}}, "PRICE(r-2)"},
        {"an index expression and IN", {{"in", 2, ""}, {"op", 0, "IN"}, {"st", 2, ""}}, "c IN COM"},
        {"$POS", {{"$p", 0, ""}, {"in", 1, ""}, {"st", 1, ""}}, "$POS(r , REG )"},
        {"nested parentheses cycle {[(",
         {{"op", 0, "("}, {"op", 0, "("}, {"op", 0, "("}, {"op", 0, "("}, {"rv", 4, ""}, {"op", 0, ")"},
          {"op", 0, ")"}, {"op", 0, ")"}, {"op", 0, ")"}},
         "{[({SHARE})]}"},
        {"a sum with a condition",
         {{"op", 0, "RSUM"}, {"in", 2, ""}, {"st", 2, ""}, {"op", 0, "BCOND"}, {"rv", 4, ""}, {"op", 0, "GT"},
          {"rc", 0, "0"}, {"op", 0, "ECOND"}, {"rv", 1, ""}, {"in", 2, ""}, {"op", 0, "ESUM"}},
         "SUM(c,COM: SHARE GT 0 , PRICE(c))"},
        {"a product, a maximum and a minimum without conditions",
         {{"op", 0, "IPROD"}, {"in", 1, ""}, {"st", 1, ""}, {"rv", 4, ""}, {"op", 0, "EPROD"}, {"op", 0, "R+"},
          {"op", 0, "MAXS"}, {"in", 1, ""}, {"st", 1, ""}, {"rv", 4, ""}, {"op", 0, "EMAXS"}, {"op", 0, "R+"},
          {"op", 0, "IMINS"}, {"in", 2, ""}, {"st", 2, ""}, {"rv", 4, ""}, {"op", 0, "EMINS"}},
         "PROD(r,REG,SHARE) + MAXS(r,REG,SHARE) + MINS(c,COM,SHARE)"},
        {"a sum over an index pointer", {{"op", 0, "VSUM"}, {"i*", 3, ""}, {"st", 1, ""}, {"vv", 2, ""},
                                         {"op", 0, "ESUM"}}, "SUM(*03,REG,y)"},
        {"a conditional expression",
         {{"op", 0, "BICE"}, {"op", 0, "BCOND"}, {"rv", 4, ""}, {"op", 0, "GT"}, {"rc", 0, "0"},
          {"op", 0, "ECOND"}, {"rc", 0, "1"}, {"op", 0, "ECE"}},
         " IF( SHARE GT 0 , 1)"},
        {"a quantifier with a condition",
         {{"op", 0, "ALL"}, {"in", 1, ""}, {"st", 1, ""}, {"op", 0, "BCOND"}, {"rv", 4, ""}, {"op", 0, "GT"},
          {"rc", 0, "0"}, {"op", 0, "ECOND"}, {"rv", 1, ""}, {"in", 1, ""}, {"op", 0, ":="}, {"rc", 0, "1"}},
         "(ALL,r,REG:  SHARE GT 0 ) PRICE(r) = 1"},
        {"a set", {{"st", 2, ""}}, "COM"},
        {"a constant longer than a cell group of 24 characters",
         {{"rc", 0, "0.1234567890123456789012345678"}}, "0.1234567890123456789012345678"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inf_lines(cells_of(c.tokens)), std::vector<std::string>{indented(c.text)}) << c.what;
        run_capture::reset_run();
    }
}

TEST_F(ExpressionText, CoefficientNumbersOfZeroOrLessNameTheStatementKind) {
    const auto cells = cells_of({{"rv", 0, ""}, {"op", 0, "R+"}, {"rv", -1, ""}, {"in", 1, ""}});
    base::aritherror.currentigtp = "as";
    EXPECT_EQ(inf_lines(cells), std::vector<std::string>{indented("Assertion + Assertion(r)")});
    base::aritherror.currentigtp = "st";
    EXPECT_EQ(inf_lines(cells), std::vector<std::string>{indented("Data dependent set + Data dependent set(r)")});
    base::aritherror.currentigtp = "fm";
    const auto out = run("INF", cells);
    compiler_test::expect_stop(out, "E-unexpected currentIGTP with tkint<0");
}

TEST_F(ExpressionText, LongStatementContinuesOnIndentedLines) {
    // Ten SHAREs joined by " + ": a line's text ends by column 74 unless it
    // is the first fragment of a line, so nine SHAREs and eight " + " fill the
    // first line (69 characters from column 6).
    std::vector<token> tokens;
    for (int i = 0; i < 10; ++i) {
        if (i > 0) tokens.push_back({"op", 0, "R+"});
        tokens.push_back({"rv", 4, ""});
    }
    EXPECT_EQ(inf_lines(cells_of(tokens)),
              (std::vector<std::string>{
                  indented("SHARE + SHARE + SHARE + SHARE + SHARE + SHARE + SHARE + SHARE + SHARE"),
                  indented(" + SHARE")}));
}

TEST_F(ExpressionText, ArgumentFragmentsLongerThan37CharactersStartANewLine) {
    // LONGCOEFNAME(LONGMAPNAME1(LONGMAPNAME1(r))) is one fragment of 43 characters.
    const std::vector<token> coefficient = {{"rv", 5, ""}, {"mp", 6, ""}, {"mp", 6, ""}, {"in", 1, ""}};
    std::vector<token> after_share = {{"rv", 4, ""}, {"op", 0, "R+"}};
    after_share.insert(after_share.end(), coefficient.begin(), coefficient.end());
    EXPECT_EQ(inf_lines(cells_of(after_share)),
              (std::vector<std::string>{indented("SHARE +"), indented("LONGCOEFNAME(LONGMAPNAME1(LONGMAPNAME1(r)))")}));
    // At the start of the text the line holds only its indent: an empty line comes first.
    EXPECT_EQ(inf_lines(cells_of(coefficient)),
              (std::vector<std::string>{"", indented("LONGCOEFNAME(LONGMAPNAME1(LONGMAPNAME1(r)))")}));
    // Fragments of 37 characters or less stay on the line while they fit:
    // TOTAL(r, is one fragment and c) the next.
    std::vector<token> total;
    for (int i = 0; i < 8; ++i) total.push_back({"rv", 4, ""}), total.push_back({"op", 0, "R+"});
    total.insert(total.end(), {{"rv", 3, ""}, {"in", 1, ""}, {"in", 2, ""}});
    // 8 times "SHARE + " is 64 characters: "TOTAL(r," (8) would end at column 77,
    // so it starts the next line.
    EXPECT_EQ(inf_lines(cells_of(total)),
              (std::vector<std::string>{
                  indented("SHARE + SHARE + SHARE + SHARE + SHARE + SHARE + SHARE + SHARE +"),
                  indented("TOTAL(r,c)")}));
}

TEST_F(ExpressionText, TerminalLinesStartWithABlankAndEndWithANewLine) {
    const auto cells = cells_of({{"rv", 1, ""}, {"in", 1, ""}, {"op", 0, "/"}, {"rv", 4, ""}});
    const auto out = run("TER", cells);
    ASSERT_FALSE(out.end);
    EXPECT_TRUE(out.units.empty());
    // The routine writes " " + L + "\\n"; the terminal adds its own blank.
    ASSERT_GE(out.terminal.size(), 1u);
    EXPECT_EQ(out.terminal[0], "  " + indented("PRICE(r) / SHARE"));
}

TEST_F(ExpressionText, BothModeWritesTheTerminalAndTheInformationFile) {
    const auto cells = cells_of({{"rv", 4, ""}});
    const auto out = run("BOT", cells);
    ASSERT_FALSE(out.end);
    ASSERT_GE(out.terminal.size(), 1u);
    EXPECT_EQ(out.terminal[0], "  " + indented("SHARE"));
    ASSERT_EQ(out.units.size(), 2u);
    EXPECT_EQ(out.units[0], (run_capture::UnitLine{inf_unit, "     " + indented("SHARE")}));
    EXPECT_EQ(out.units[1], (run_capture::UnitLine{inf_unit, ""}));
}

TEST_F(ExpressionText, FileModeWritesTheLinesToTheCallersUnit) {
    std::vector<token> tokens;
    for (int i = 0; i < 10; ++i) {
        if (i > 0) tokens.push_back({"op", 0, "R+"});
        tokens.push_back({"rv", 4, ""});
    }
    const auto cells = cells_of(tokens);
    const auto out = capture([&] {
        extra_statements::fhcndm2("kyjw", 0, static_cast<int>(cells.size()), cells, 1,
                                  static_cast<int>(cells.size()), "FIL", 78, model.names(), errmes);
    });
    ASSERT_FALSE(out.end);
    EXPECT_TRUE(out.terminal.empty());
    // Every line but the last ends with a line break, which the output routine
    // writes as a line of its own continuation blank.
    EXPECT_EQ(out.units,
              (std::vector<run_capture::UnitLine>{
                  {78, indented("SHARE + SHARE + SHARE + SHARE + SHARE + SHARE + SHARE + SHARE + SHARE")},
                  {78, " "},
                  {78, indented(" + SHARE")}}));
    // The model compiler has no such mode.
    const auto refused = capture([&] {
        extra_statements::fhcndm2("myrax", 0, 1, cells, 1, 1, "FIL", 78, model.names(), errmes);
    });
    compiler_test::expect_stop(refused, "E-Invalid MODE value for myrax: FIL");
}

TEST_F(ExpressionText, AnEmptyRangeWritesNothing) {
    const auto cells = cells_of({{"rv", 4, ""}});
    const auto out = run("BOT", cells, 2, 1);
    EXPECT_FALSE(out.end);
    EXPECT_TRUE(out.units.empty());
    EXPECT_TRUE(out.terminal.empty());
}

TEST_F(ExpressionText, TokensWithoutATextAreSkippedWithAWarning) {
    const auto cells = cells_of({{"rv", 4, ""}, {"hd", 0, "ABCD"}, {"op", 0, "BREAD"}, {"op", 0, "R+"},
                                 {"rv", 4, ""}});
    const auto out = run("TER", cells);
    ASSERT_FALSE(out.end);
    EXPECT_TRUE(compiler_test::shows(out, "%%W Record number 2 ignored. TKTP is 'hd'."));
    EXPECT_TRUE(compiler_test::shows(out, "%%W Record number 4 ignored. TKTP is 'op'."));
    EXPECT_TRUE(compiler_test::shows(out, "  [TKOP=\"BREAD\"]"));
    EXPECT_TRUE(compiler_test::shows(out, indented("SHARE + SHARE")));
    EXPECT_EQ(base::trim_right(errmes), "W-Unexpected token encountered in FHCNDM2");
}

TEST_F(ExpressionText, InconsistentCellsStop) {
    struct stop_case {
        std::vector<token> tokens;
        const char* message;
        int exit_code;
    };
    const std::vector<stop_case> cases = {
        {{{"op", 0, "ECOND"}}, "E-MOSK problem", 4},
        {{{"op", 0, "BCOND"}}, "E-Expect TPMOSK > 0", 4},
        {{{"rv", 1, ""}, {"el", 1, ""}, {"st", 1, ""}, {"op", 0, "+"}}, nullptr, 0},
        {{{"rv", 1, ""}, {"jn", 1, ""}, {"os", 1, ""}}, nullptr, 0},
        {{{"$p", 0, ""}, {"in", 1, ""}, {"in", 1, ""}}, "E-Expect set for $POS", 4},
        {{{"rv", 9, ""}}, "E-Coefficient number 9 out of range", 4},
        {{{"st", 5, ""}}, "E-Set number 5 out of range", 4},
    };
    for (const auto& c : cases) {
        const auto out = run("INF", cells_of(c.tokens));
        if (c.message == nullptr) {
            EXPECT_FALSE(out.end);
        } else {
            compiler_test::expect_stop(out, c.message, c.exit_code);
        }
        run_capture::reset_run();
    }
    // A mode or caller the routine does not know.
    auto out = capture([&] {
        extra_statements::fhcndm2("other", 0, 0, {}, 1, 0, "TER", 0, model.names(), errmes);
    });
    compiler_test::expect_stop(out, "E-unexpected caller: other");
    run_capture::reset_run();
    out = capture([&] { extra_statements::fhcndm2("kyjw", 0, 0, {}, 1, 0, "LOG", 0, model.names(), errmes); });
    compiler_test::expect_stop(out, "E-Invalid MODE value: LOG");
}

TEST_F(ExpressionText, ModeStackIsEmptiedOnEntryAndGrowsByOne) {
    extra_statements::fhamok("p", 1, 1, errmes);
    extra_statements::fhstack.tpmosk = 1;
    extra_statements::fhstack.mosk(1) = 'a';
    // Two open conditions need two entries: the stack grows by one.
    const auto cells = cells_of({{"op", 0, "BCE"}, {"op", 0, "BCE"}, {"op", 0, "BCOND"}, {"rv", 4, ""},
                                 {"op", 0, "ECOND"}, {"rc", 0, "1"}, {"op", 0, "ECE"}, {"op", 0, "ECOND"}});
    EXPECT_EQ(inf_lines(cells), std::vector<std::string>{indented(" IF( IF( SHARE , 1) ,")});
    EXPECT_EQ(extra_statements::fhstack.mmmosk, 2);
    EXPECT_EQ(extra_statements::fhstack.tpmosk, 0);
}

}  // namespace
