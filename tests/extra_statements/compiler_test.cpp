// The expression compiler as the arithmetic-problem report calls it: the
// worked formula compiled and searched, the search for each operation kind
// with the n-th occurrence in reduction order, operator precedence as the
// compiled text shows it, the stops of the main loop, statements that
// outgrow the stacks' first capacities, and the count of the searched
// operations of a statement.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "extra_statements/compiler/compiler.h"
#include "tests/extra_statements/expression_compiler_fixture.h"

namespace {

using compiler_tests::compile_as_report;
using compiler_tests::compiled;
using compiler_tests::fhstack;
using compiler_tests::statement_cells;
using compiler_tests::stop_of;
using compiler_tests::cs_a;
using compiler_tests::cs_b;
using compiler_tests::cs_P;
using compiler_tests::cs_Q;
using compiler_tests::cs_R;
using compiler_tests::cs_x;
using compiler_tests::text_of_vesk;

class ExpressionCompiler : public compiler_tests::ExpressionCompilerTest {};

// The formula over all i in S of x(i) := a(i) / b(i).
statement_cells worked_example() {
    statement_cells st;
    st.op("BFM").over_i("ALL").cs_i(cs_x).op(":=").cs_i(cs_a).op("/").cs_i(cs_b).op("EALL").op("EFM");
    return st;
}

TEST_F(ExpressionCompiler, WorkedExampleCompilesBackToItsCells) {
    const statement_cells st = worked_example();
    ASSERT_EQ(st.size(), 14);  // BFM, ALL i S, x i, :=, a i, /, b i, EALL, EFM
    const compiled c = compile_as_report(model, st, "fm", "divz", 0);
    EXPECT_FALSE(c.errorfound);
    // One value: the whole statement above the one cell skipped, in the
    // order the tokens came, since the formula needs no parentheses.
    ASSERT_EQ(fhstack.tpvtsk, 1);
    EXPECT_EQ(fhstack.tpopsk, 0);
    EXPECT_EQ(fhstack.tpvesk, 15);
    EXPECT_EQ(fhstack.vtsk(1), 'r');
    for (int p = 1; p <= 14; ++p) EXPECT_EQ(fhstack.vesk(p + 1), st.cells()[static_cast<std::size_t>(p - 1)]) << p;
    EXPECT_EQ(c.nquant, 1);
    // The body starts after BFM's position and the quantifier's 3 cells;
    // the 8 cells of x(i) := a(i) / b(i) end it.
    EXPECT_EQ(c.anxst, 5);
    EXPECT_EQ(c.anxend, 12);
    EXPECT_EQ(text_of_vesk(model, 2, 15), "(ALL,i,S) x(i) = a(i) / b(i)");
}

// The search stops when "EALL" is about to reduce the division: the three
// operands x(i), a(i) and b(i) lie on the value stack, "/" is still on top
// of ":=", "ALL" and "BFM".
TEST_F(ExpressionCompiler, WorkedExampleSearchStopsAtTheDivision) {
    const statement_cells st = worked_example();
    const compiled c = compile_as_report(model, st, "fm", "divz", 1);
    ASSERT_TRUE(c.errorfound);
    EXPECT_EQ(c.lenerrorexp1, 2);
    EXPECT_EQ(c.lenerrorexp2, 2);
    EXPECT_EQ(c.errorexpend, 7);
    EXPECT_EQ(fhstack.tpvtsk, 3);
    EXPECT_EQ(fhstack.tpvesk, 7);
    ASSERT_EQ(fhstack.tpopsk, 4);
    EXPECT_EQ(fhstack.opsk(1), "BFM   ");
    EXPECT_EQ(fhstack.opsk(2), "ALL   ");
    EXPECT_EQ(fhstack.opsk(3), ":=    ");
    EXPECT_EQ(fhstack.opsk(4), "/     ");
    // x(i), a(i), b(i): the cells of the coefficients and their index.
    const std::vector<std::string>& in = st.cells();
    EXPECT_EQ(fhstack.vesk(2), in[4]);
    EXPECT_EQ(fhstack.vesk(3), in[5]);
    EXPECT_EQ(fhstack.vesk(4), in[7]);
    EXPECT_EQ(fhstack.vesk(6), in[10]);
    EXPECT_EQ(text_of_vesk(model, c.errorexpend - c.lenerrorexp1 - c.lenerrorexp2 + 1,
                           c.errorexpend - c.lenerrorexp2),
              "a(i)");
    EXPECT_EQ(text_of_vesk(model, c.errorexpend - c.lenerrorexp2 + 1, c.errorexpend), "b(i)");
}

// A search case: the statement's body after "BFM P :=" in words, the kind
// searched, the occurrence, and the operands' text (none when not found).
struct search_case {
    std::string_view body;
    std::string_view kind;
    int n;
    bool found;
    std::string_view left;   // for a two-operand operation
    std::string_view right;  // the right operand, or the function's argument
};

statement_cells formula_P(std::string_view body) {
    statement_cells st;
    st.op("BFM").cs(cs_P).op(":=");
    // A function call is written NAME( ... ): the name, "(", "BFARG", the
    // argument, "EFARG", ")".
    std::string_view rest = body;
    while (!rest.empty()) {
        const std::size_t open = rest.find("F:");
        if (open == std::string_view::npos) {
            st.words(rest);
            break;
        }
        st.words(rest.substr(0, open));
        rest = rest.substr(open + 2);
        const std::size_t name_end = rest.find(' ');
        st.fn(rest.substr(0, name_end)).op("(").op("BFARG");
        rest = name_end == std::string_view::npos ? std::string_view() : rest.substr(name_end);
    }
    st.op("EFM");
    return st;
}

// Functions in the bodies: "F:NAME" opens a call and its first argument;
// "EFARG )" closes it.
TEST_F(ExpressionCompiler, SearchFindsTheNthOccurrenceInReductionOrder) {
    const std::vector<search_case> cases = {
        // Divisions of equal precedence reduce from the left.
        {"Q / R / S", "divz", 1, true, "Q", "R"},
        {"Q / R / S", "divz", 2, true, "Q / R", "S"},
        {"Q / R / S", "divz", 3, false, "", ""},
        // A division in parentheses, or in a sum, is reduced before the one
        // read before it.
        {"Q / ( R / S )", "divz", 1, true, "R", "S"},
        {"Q / ( R / S )", "divz", 2, true, "Q", "R / S"},
        {"Q R+ R / S R- T / U", "divz", 1, true, "R", "S"},
        {"Q R+ R / S R- T / U", "divz", 2, true, "T", "U"},
        // Subtraction binds more tightly than addition: in a - b + c the
        // difference is reduced first, in a + b - c the sum is reduced last;
        // the divisions inside keep their order.
        {"Q / R R- S R+ T / U", "divz", 2, true, "T", "U"},
        // Powers group from the left; a power in parentheses comes first.
        {"Q ^ R ^ S", "power", 1, true, "Q", "R"},
        {"Q ^ R ^ S", "power", 2, true, "{Q}^{R}", "S"},
        {"Q ^ ( R ^ S )", "power", 1, true, "R", "S"},
        {"Q ^ ( R ^ S )", "power", 2, true, "Q", "{R}^{S}"},
        // A power binds more tightly than the negation before it.
        {"RN Q ^ #2", "power", 1, true, "Q", "2"},
        // A division is not counted when powers are searched.
        {"Q / R ^ S", "power", 1, true, "R", "S"},
        {"Q / R ^ S", "power", 2, false, "", ""},
        // Functions are counted when their call closes: the inner call first.
        {"F:SQRT F:SQRT Q EFARG ) R+ R EFARG )", "sqrt", 1, true, "", "Q"},
        {"F:SQRT F:SQRT Q EFARG ) R+ R EFARG )", "sqrt", 2, true, "", "SQRT{Q} + R"},
        {"F:SQRT F:SQRT Q EFARG ) R+ R EFARG )", "sqrt", 3, false, "", ""},
        {"F:LOGE Q EFARG ) / F:LOGE R / S EFARG )", "loge", 2, true, "", "R / S"},
        {"F:LOGE Q EFARG ) / F:LOGE R / S EFARG )", "divz", 1, true, "R", "S"},
        {"F:LOGE Q EFARG ) / F:LOGE R / S EFARG )", "divz", 2, true, "LOGE{Q}", "LOGE{R / S}"},
        {"F:LOG10 Q EFARG ) R+ F:LOGNORMAL R EFARG ) R+ F:CUMLOGNORMAL S EFARG )", "log10", 1, true, "", "Q"},
        {"F:LOG10 Q EFARG ) R+ F:LOGNORMAL R EFARG ) R+ F:CUMLOGNORMAL S EFARG )", "logn", 1, true, "", "R"},
        {"F:LOG10 Q EFARG ) R+ F:LOGNORMAL R EFARG ) R+ F:CUMLOGNORMAL S EFARG )", "clogn", 1, true, "", "S"},
        {"F:LOG10 Q EFARG ) R+ F:LOGNORMAL R EFARG ) R+ F:CUMLOGNORMAL S EFARG )", "loge", 1, false, "", ""},
        {"F:LOG10 Q EFARG ) R+ F:LOGNORMAL R EFARG ) R+ F:CUMLOGNORMAL S EFARG )", "clogn", 2, false, "", ""},
    };
    for (const search_case& s : cases) {
        SCOPED_TRACE(std::string(s.body) + " / " + std::string(s.kind) + " " + std::to_string(s.n));
        compiler_tests::fresh_stacks();
        const statement_cells st = formula_P(s.body);
        const compiled c = compile_as_report(model, st, "fm", s.kind, s.n);
        ASSERT_EQ(c.errorfound, s.found);
        if (!s.found) {
            EXPECT_EQ(fhstack.tpvtsk, 1);  // the whole statement was compiled
            continue;
        }
        const bool function = s.kind != "divz" && s.kind != "power";
        if (function) {
            EXPECT_EQ(c.lenerrorexp1, 0);
        }
        EXPECT_EQ(c.errorexpend, fhstack.tpvesk);
        EXPECT_EQ(c.lenerrorexp2, fhstack.velsk(fhstack.tpvtsk));
        if (!function) {
            EXPECT_EQ(text_of_vesk(model, c.errorexpend - c.lenerrorexp1 - c.lenerrorexp2 + 1,
                                   c.errorexpend - c.lenerrorexp2),
                      s.left);
        }
        EXPECT_EQ(text_of_vesk(model, c.errorexpend - c.lenerrorexp2 + 1, c.errorexpend), s.right);
    }
}

// The whole statement as compiled: parentheses of the input are dropped and
// put back where the operands' complexity needs them.
TEST_F(ExpressionCompiler, CompiledTextShowsThePrecedenceGrouping) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"Q R+ R R- S", "P = Q + R - S"},
        {"Q R- R R+ S", "P = Q - R + S"},
        {"Q R- ( R R+ S )", "P = Q - {R + S}"},
        {"( Q R+ R ) * S", "P = {Q + R} * S"},
        {"Q / ( R * S )", "P = Q / {R * S}"},
        {"( ( Q ) )", "P = Q"},
        {"RN Q ^ #2", "P = -{[Q]^[2]}"},
        {"RN ( Q R+ R )", "P = -{Q + R}"},
        {"F:MAX Q EFARG , BFARG R R+ S EFARG )", "P = MAX{Q , R + S}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        compiler_tests::fresh_stacks();
        const compiled out = compile_as_report(model, formula_P(c.first), "fm", "divz", 0);
        ASSERT_EQ(fhstack.tpvtsk, 1);
        EXPECT_FALSE(out.errorfound);
        EXPECT_EQ(text_of_vesk(model, 2, fhstack.tpvesk), c.second);
    }
}

// Sums, conditions and conditional expressions close around their bodies.
TEST_F(ExpressionCompiler, SumsConditionsAndConditionalExpressions) {
    statement_cells st;
    st.op("BFM").cs(cs_P).op(":=").over_i("RSUM").op("BCOND").cs_i(cs_a).op("GT").rc("0").op("ECOND");
    st.cs_i(cs_a).op("/").cs_i(cs_b).op("ESUM").op("R+");
    st.op("BCE").op("BCOND").cs(cs_Q).op("NE").rc("0").op("ECOND").cs(cs_R).op("/").cs(cs_Q).op("ECE").op("EFM");
    const compiled all = compile_as_report(model, st, "fm", "divz", 0);
    ASSERT_EQ(fhstack.tpvtsk, 1);
    EXPECT_EQ(text_of_vesk(model, 2, fhstack.tpvesk),
              "P = SUM(i,S: a(i) GT 0 , a(i) / b(i)) +  IF( Q NE 0 , R / Q)");
    compiler_tests::fresh_stacks();
    const compiled second = compile_as_report(model, st, "fm", "divz", 2);
    ASSERT_TRUE(second.errorfound);
    EXPECT_EQ(text_of_vesk(model, second.errorexpend - second.lenerrorexp2 + 1, second.errorexpend), "Q");
    EXPECT_EQ(text_of_vesk(model, second.errorexpend - second.lenerrorexp1 - second.lenerrorexp2 + 1,
                           second.errorexpend - second.lenerrorexp2),
              "R");
    (void)all;
}

// The count of each searched operation, in the order the search counts them.
TEST_F(ExpressionCompiler, CountOfTheSearchedOperations) {
    const statement_cells st = formula_P("Q / R ^ S / F:SQRT T EFARG ) R+ F:LOGE U / Q EFARG )");
    std::string errmes;
    const auto counts = extra_statements::count_searched_operations(st.cells(), "fm", model.names, model.cstp, errmes);
    EXPECT_EQ(counts[extra_statements::op_divz], 3);
    EXPECT_EQ(counts[extra_statements::op_power], 1);
    EXPECT_EQ(counts[extra_statements::op_sqrt], 1);
    EXPECT_EQ(counts[extra_statements::op_loge], 1);
    EXPECT_EQ(counts[extra_statements::op_log10], 0);
    EXPECT_EQ(counts[extra_statements::op_logn], 0);
    EXPECT_EQ(counts[extra_statements::op_clogn], 0);
}

// Statements deeper than the stacks' first capacities: 12000 parentheses
// around one operand (the search mode sets up 10000 operators), 150 nested
// calls (the function stack of the emitter starts with 100).
TEST_F(ExpressionCompiler, StacksGrowForStatementsBeyondTheirFirstCapacity) {
    fhstack.reset();
    extra_statements::fhjwim.reset();
    statement_cells st;
    st.op("BFM").cs(cs_P).op(":=");
    for (int k = 0; k < 12000; ++k) st.op("(");
    st.cs(cs_Q);
    for (int k = 0; k < 12000; ++k) st.op(")");
    st.op("EFM");
    compiled c = compile_as_report(model, st, "fm", "divz", 0);
    ASSERT_EQ(fhstack.tpvtsk, 1);
    EXPECT_GT(fhstack.mmopsk, 10000);
    EXPECT_EQ(text_of_vesk(model, 2, fhstack.tpvesk), "P = Q");

    fhstack.reset();
    extra_statements::fhjwim.reset();
    statement_cells calls;
    calls.op("BFM").cs(cs_P).op(":=");
    for (int k = 0; k < 150; ++k) calls.fn("SQRT").op("(").op("BFARG");
    calls.cs(cs_Q);
    for (int k = 0; k < 150; ++k) calls.op("EFARG").op(")");
    calls.op("EFM");
    c = compile_as_report(model, calls, "fm", "sqrt", 150);
    ASSERT_TRUE(c.errorfound);
    EXPECT_GT(extra_statements::fhjwim.mmfskfhrwof, 100);
    std::string errmes;
    EXPECT_EQ(extra_statements::count_searched_operations(calls.cells(), "fm", model.names, model.cstp,
                                                          errmes)[extra_statements::op_sqrt],
              150);
}

struct stop_case {
    std::string_view name;
    statement_cells cells;
    std::string_view igtype;
    std::string_view message;
    int exit_code;
};

TEST_F(ExpressionCompiler, StopsOfTheMainLoop) {
    std::vector<stop_case> cases;
    cases.push_back({"no begin operator", statement_cells().cs(cs_P).op(":=").cs(cs_Q).op("EFM"), "fm",
                     "E-BEQ operator expected", 1});
    cases.push_back({"begin of another kind", statement_cells().words("BEQ P := Q EEQ"), "fm",
                     "E-Begin operator expected. TKOP=BEQ", 4});
    cases.push_back({"equation kind from the solver", statement_cells().words("BEQ P := Q EEQ"), "eq",
                     "E-Begin operator expected. TKOP=BEQ", 4});
    cases.push_back({"variable on the left of a formula", statement_cells().words("BFM v := Q EFM"), "fm",
                     "E-Expected LHS of update/formula", 4});
    cases.push_back({"coefficient on the left of a backsolve", statement_cells().words("BEQ P := Q EEQ"), "bs",
                     "E-Expected LHS of backsolve", 4});
    cases.push_back({"left-hand side without :=", statement_cells().words("BFM P R+ Q EFM"), "fm", "E-Expected :=",
                     4});
    cases.push_back({"operator where an operand must come", statement_cells().words("BFM P := R+ Q EFM"), "fm",
                     "E-Invalid operator for state 1: R+", 1});
    cases.push_back({"header token where an operand must come",
                     statement_cells().words("BFM P :=").token("hd", 0, "ABCD").op("EFM"), "fm",
                     "E-Invalid token type", 1});
    cases.push_back({"a cell left after the end", statement_cells().words("BFM P := Q EFM R"), "fm",
                     "E-problem at EEQ", 4});
    cases.push_back({"parenthesis never closed", statement_cells().words("BFM P := ( Q EFM"), "fm",
                     "E-Invalid use of an operation", 1});
    cases.push_back({"no end operator", statement_cells().words("BFM P := Q R+ R"), "fm",
                     "E-Statement ends before its end operator", 4});
    cases.push_back({"quantifier condition in a backsolve",
                     statement_cells().op("BEQ").over_i("ALL").op("BCOND").cs(cs_P).op("GT").rc("0").op("ECOND"), "bs",
                     "E-ALL condition not allowed in eq/bs", 4});
    cases.push_back({"index expression outside a condition",
                     statement_cells().words("BFM P :=").token("in", 1).op("EFM"), "fm", "E-IE not allowed here", 4});
    cases.push_back({"IN test not followed by ECOND",
                     statement_cells().words("BFM P := BCE BCOND").token("in", 1).op("IN").token("st", 1).words(
                         "R+ Q ECOND Q ECE EFM"),
                     "fm", "E-Expect ECOND", 4});
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.name);
        compiler_tests::fresh_stacks();
        const auto r = stop_of([&] { compile_as_report(model, c.cells, c.igtype, "divz", 0); });
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_NE((r.terminal + r.message).find(c.message), std::string::npos) << r.terminal << r.message;
    }
}

// The line before "E-problem at EEQ" names the positions that disagree.
TEST_F(ExpressionCompiler, UnbalancedEndNamesTheCellsLeft) {
    const auto r = stop_of([&] { compile_as_report(model, statement_cells().words("BFM P := Q EFM R"), "fm"); });
    EXPECT_NE(r.terminal.find("NXTPOS=6, RDEND=6"), std::string::npos) << r.terminal;
}

}  // namespace

namespace {

// Each kind of statement the report recompiles: its begin and end operators,
// its left-hand side, and the search inside it.
TEST_F(ExpressionCompiler, EachKindOfStatementIsCompiledAndSearched) {
    struct kind_case {
        std::string_view igtype;
        statement_cells cells;
        std::string_view text;   // the whole statement
        std::string_view right;  // the denominator of the first division
    };
    std::vector<kind_case> cases;
    cases.push_back({"ud", statement_cells().words("BUD P := P * Q / R EUD"), "P = P * Q / R", "R"});
    cases.push_back({"bs", statement_cells().words("BEQ v := P / ( Q R+ R ) EEQ"), "v = P / {Q + R}", "Q + R"});
    cases.push_back({"sm",
                     statement_cells().op("BEQ").over_i("ALL").cs_i(cs_a).op("/").cs_i(cs_b).op("EALL").op("EEQ"),
                     "(ALL,i,S) a(i) / b(i)", "b(i)"});
    for (const kind_case& k : cases) {
        SCOPED_TRACE(k.igtype);
        compiler_tests::fresh_stacks();
        const compiled all = compile_as_report(model, k.cells, k.igtype, "divz", 0);
        ASSERT_EQ(fhstack.tpvtsk, 1);
        EXPECT_FALSE(all.errorfound);
        EXPECT_EQ(text_of_vesk(model, 2, fhstack.tpvesk), k.text);
        compiler_tests::fresh_stacks();
        const compiled first = compile_as_report(model, k.cells, k.igtype, "divz", 1);
        ASSERT_TRUE(first.errorfound);
        EXPECT_EQ(text_of_vesk(model, first.errorexpend - first.lenerrorexp2 + 1, first.errorexpend), k.right);
    }
}

// A formula whose right-hand side is the function RAS_MATRIX is not
// compiled: its cells are copied whole above the cell skipped.
TEST_F(ExpressionCompiler, RasMatrixFormulaIsCopiedUncompiled) {
    statement_cells st;
    st.words("BFM P :=").fn("RAS_MATRIX").words("( BFARG Q EFARG ) EFM");
    const compiled c = compile_as_report(model, st, "fm", "divz", 1);
    EXPECT_FALSE(c.errorfound);
    EXPECT_EQ(c.anxend, 1 + 1 + st.size() - 1);
    EXPECT_EQ(fhstack.tpvesk, c.anxend);
    for (int p = 1; p <= st.size(); ++p) EXPECT_EQ(fhstack.vesk(p + 1), st.cells()[static_cast<std::size_t>(p - 1)]);
}

}  // namespace

namespace {

// Operands with every kind of argument, the maximum over a set, and a
// conditional expression whose condition is an IN test compile back to
// their text.
TEST_F(ExpressionCompiler, ArgumentsMaximaAndInTests) {
    struct text_case {
        std::string_view name;
        statement_cells body;
        std::string_view text;
    };
    std::vector<text_case> cases;
    cases.push_back({"element", statement_cells().cs(cs_a).token("el", 1).token("st", 1), "P = a(\"e1\")"});
    cases.push_back({"offset", statement_cells().cs(cs_a).token("jn", 1).token("os", 1), "P = a(i+1)"});
    cases.push_back({"mapping", statement_cells().cs(cs_a).token("mp", cs_x).token("in", 1), "P = a(x(i))"});
    cases.push_back({"maximum", statement_cells().over_i("MAXS").cs_i(cs_a).op("EMAXS"), "P = MAXS(i,S,a(i))"});
    cases.push_back({"IN test",
                     statement_cells().words("BCE BCOND").token("in", 1).op("IN").token("st", 1).words("ECOND Q ECE"),
                     "P =  IF( i IN S  , Q)"});
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.name);
        compiler_tests::fresh_stacks();
        const statement_cells st = statement_cells().words("BFM P :=").then(c.body).op("EFM");
        const compiled out = compile_as_report(model, st, "fm");
        ASSERT_EQ(fhstack.tpvtsk, 1);
        EXPECT_FALSE(out.errorfound);
        EXPECT_EQ(text_of_vesk(model, 2, fhstack.tpvesk), c.text);
    }
}

}  // namespace
