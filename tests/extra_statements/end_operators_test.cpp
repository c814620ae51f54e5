// The end-operator emitter and the function-call emitter on stacks set up by
// hand: which constructs wrap their value, which attach a condition to the
// operator below, which leave no cells, and their stops.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "extra_statements/compiler/end_operators.h"
#include "extra_statements/compiler/function_calls.h"
#include "tests/extra_statements/expression_compiler_fixture.h"

namespace {

using compiler_tests::fhstack;
using compiler_tests::statement_cells;
using compiler_tests::stop_of;

// SetUp gives each test empty stacks with capacities of 4, and the tests fill them by hand.
// close() does not push topop, so the test has to push the operator first and its value after it,
// and the name passed to close() has to be the one pushed.
class EndOperators : public compiler_tests::ExpressionCompilerTest {
protected:
    // Closes the construct opened by topop with the end operator tkop (its
    // cells given as the input); returns anxst as the routine leaves it,
    // starting from 10.
    int close(std::string_view topop, std::string_view tkop) {
        end_cells = statement_cells().op(tkop);
        int anxst = 10;
        std::string errmes;
        // The end operator is one cell, so the token starts at position 1 and the next one at 2,
        // the same pair push_op_cells passes as 1 and size + 1.
        extra_statements::fhrwoe(topop, tkop, 0, std::span<const std::string>(end_cells.cells()), 1, 2, anxst, false,
                                 false, errmes);
        return anxst;
    }
    // Expected cells are encoded by the token writer's own routine, so the tests compare whole
    // cells without spelling out their layout.
    std::string cell_of(std::string_view tktp, std::string_view text) {
        std::string errmes;
        return extra_statements::one_cell_token(tktp, text, errmes);
    }
    statement_cells end_cells;
};

// Both the "(" entry and its cell leave the operator stacks, while the value keeps its three cells
// (P, R+, Q) and its complexity 'w'.
TEST_F(EndOperators, ParenthesesAroundARealValueLeaveNoCells) {
    compiler_tests::push_op("(");
    compiler_tests::push_value('r', 'w', statement_cells().words("P R+ Q"));
    close("(", ")");
    EXPECT_EQ(fhstack.tpopsk, 0);
    EXPECT_EQ(fhstack.tpoesk, 0);
    EXPECT_EQ(fhstack.velsk(1), 3);
    EXPECT_EQ(fhstack.ecsk(1), 'w');
    EXPECT_EQ(compiler_tests::text_of_value(model, 1), "P + Q");
}

TEST_F(EndOperators, ParenthesesAroundAConditionAreKept) {
    compiler_tests::push_op("(");
    compiler_tests::push_value('l', 't', statement_cells().words("P LT Q"));
    close("(", ")");
    // Three cells of P LT Q plus one for each parenthesis; the rebuild shows the outermost pair as
    // braces.
    EXPECT_EQ(fhstack.velsk(1), 5);
    EXPECT_EQ(fhstack.vtsk(1), 'l');
    EXPECT_EQ(fhstack.ecsk(1), 't');
    EXPECT_EQ(compiler_tests::text_of_value(model, 1), "{P LT Q}");
}

// The value entry itself survives with length 0, so later operators still find an operand. The
// three cells of the sum (operator, index, set) are dropped, and the complexity goes from 's' to
// 't'.
TEST_F(EndOperators, ASumOfAZeroTermDisappears) {
    compiler_tests::push_op_cells("VSUM", statement_cells().over_i("VSUM"));
    compiler_tests::push_value('z', 's', statement_cells());
    close("VSUM", "ESUM");
    EXPECT_EQ(fhstack.tpoesk, 0);
    EXPECT_EQ(fhstack.tpvesk, 0);
    EXPECT_EQ(fhstack.vtsk(1), 'z');
    EXPECT_EQ(fhstack.velsk(1), 0);
    EXPECT_EQ(fhstack.ecsk(1), 't');
}

// A value of type '0' has no cells of its own, so the constant has to be put between BFARG and
// EFARG; the result then counts as an ordinary real value of three cells.
TEST_F(EndOperators, AZeroArgumentIsWrittenAsTheConstant) {
    compiler_tests::push_op("BFARG");
    compiler_tests::push_value('0', 't', statement_cells());
    close("BFARG", "EFARG");
    ASSERT_EQ(fhstack.velsk(1), 3);
    EXPECT_EQ(fhstack.vtsk(1), 'r');
    EXPECT_EQ(fhstack.vesk(1), cell_of("op", "BFARG"));
    EXPECT_EQ(fhstack.vesk(2), cell_of("rc", "0"));
    EXPECT_EQ(fhstack.vesk(3), cell_of("op", "EFARG"));
}

TEST_F(EndOperators, StatementEndsMoveTheBodyStartAsTheirKindSays) {
    compiler_tests::push_op("BEQ");
    compiler_tests::push_value('z', 't', statement_cells());
    EXPECT_EQ(close("BEQ", "EEQ"), 11);  // past the one cell of BEQ
    EXPECT_EQ(fhstack.vtsk(1), 'v');
    EXPECT_EQ(fhstack.velsk(1), 2);

    // Each case leaves its finished statement on the value stack, and the checks read entry 1, so
    // the stacks must be emptied in between.
    compiler_tests::fresh_stacks();
    compiler_tests::push_op("BFM");
    compiler_tests::push_value('r', 'w', statement_cells().words("P := Q"));
    // BFM does not move the body start, although its cell is kept: 1 + 3 + 1 = 5 cells.
    EXPECT_EQ(close("BFM", "EFM"), 10);
    EXPECT_EQ(fhstack.velsk(1), 5);

    compiler_tests::fresh_stacks();
    compiler_tests::push_op_cells("ALL", statement_cells().over_i("ALL"));
    compiler_tests::push_value('r', 'w', statement_cells().words("P := Q"));
    EXPECT_EQ(close("ALL", "EALL"), 13);  // past ALL, its index and its set
    // Three cells of the quantifier, three of P := Q and one of EALL.
    EXPECT_EQ(fhstack.velsk(1), 7);
}

// The opening operator decides which end cell is written, not the token that was read: BCE is
// closed with ECE even though ESUM came in.
TEST_F(EndOperators, AConditionalExpressionClosedByASumEndGetsItsOwnEnd) {
    compiler_tests::push_op("BCE");
    compiler_tests::push_value('r', 't', statement_cells().words("P"));
    close("BCE", "ESUM");
    ASSERT_EQ(fhstack.velsk(1), 3);
    EXPECT_EQ(fhstack.vesk(3), cell_of("op", "ECE"));
}

// The condition of a sum becomes part of the sum's operator cells: the sum,
// "BCOND", the condition and "ECOND".
TEST_F(EndOperators, AConditionIsAttachedToItsSum) {
    // The sum has to be on the stack before BCOND, because the condition is attached to the
    // operator directly below.
    compiler_tests::push_op_cells("RSUM", statement_cells().over_i("RSUM"));
    compiler_tests::push_op("BCOND");
    compiler_tests::push_value('l', 't', statement_cells().cs_i(compiler_tests::cs_a).words("GT #0"));
    close("BCOND", "ECOND");
    EXPECT_EQ(fhstack.tpopsk, 1);
    EXPECT_EQ(fhstack.tpvtsk, 0);
    EXPECT_EQ(fhstack.tpvesk, 0);
    // Three cells of the sum, BCOND, four of the condition (coefficient, index, GT, 0) and ECOND
    // make 9, which puts BCOND at 4 and ECOND at 9.
    EXPECT_EQ(fhstack.oelsk(1), 3 + 1 + 4 + 1);
    EXPECT_EQ(fhstack.tpoesk, 9);
    EXPECT_EQ(fhstack.oesk(4), cell_of("op", "BCOND"));
    EXPECT_EQ(fhstack.oesk(9), cell_of("op", "ECOND"));
}

TEST_F(EndOperators, Stops) {
    struct stop_case {
        std::string_view topop, tkop;
        char vt;
        std::string_view message;
    };
    // The first and last cases both have BCOND with no operator below it. With a logical value the
    // missing operator is reported, with a real one the value type, so the type is checked first.
    const std::vector<stop_case> cases = {
        {"BCOND", "ECOND", 'l', "E-Unexp OPSK at ECOND"},
        {"RPROD", "EPROD", 'i', "E-UNEXPECTED VALUE TYPE: i"},
        {"RSUM", "EPROD", 'r', "E-UNEXPECTED OPERATIONS"},
        {"BCOND", "ECOND", 'r', "E-UNEXPECTED VALUE TYPE: r"},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.message);
        compiler_tests::fresh_stacks();
        compiler_tests::push_op(c.topop);
        compiler_tests::push_value(c.vt, 't', statement_cells().words("P"));
        const auto r = stop_of([&] { close(c.topop, c.tkop); });
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.exit_code, 4);
        // The text may reach the terminal or the RunEnd message, so both are searched.
        EXPECT_NE((r.terminal + r.message).find(c.message), std::string::npos) << r.terminal << r.message;
    }
}

// A call with one argument: the name, "(", the argument with its "BFARG"
// and "EFARG", ")": one value of type "r" and complexity "t", state 2.
TEST_F(EndOperators, FunctionCallOfOneArgument) {
    std::string errmes;
    int state = 1;
    extra_statements::fhrwof(state, "fn", "      ", "LOGE", 4, false, false, errmes);
    EXPECT_EQ(state, 6);
    extra_statements::fhrwof(state, "op", "(     ", "(", 1, false, false, errmes);
    EXPECT_EQ(state, 7);
    extra_statements::fhrwof(state, "op", "BFARG ", "BFARG", 5, false, false, errmes);
    // State 1 expects a value again, here the argument, which is pushed by hand.
    EXPECT_EQ(state, 1);
    compiler_tests::push_value('r', 't', statement_cells().words("P"));
    close("BFARG", "EFARG");
    // close() has no access to the state, so the test sets the one in which ")" is accepted after
    // an argument.
    state = 8;
    extra_statements::fhrwof(state, "op", ")     ", ")", 1, false, false, errmes);
    EXPECT_EQ(state, 2);
    // The ")" merges the call's entry and the argument's entry into one.
    ASSERT_EQ(fhstack.tpvtsk, 1);
    EXPECT_EQ(fhstack.vtsk(1), 'r');
    EXPECT_EQ(fhstack.ecsk(1), 't');
    EXPECT_EQ(fhstack.velsk(1), 2 + 1 + 3 + 1);  // "LOGE" (two cells), "(", BFARG P EFARG, ")"
    EXPECT_EQ(extra_statements::fhjwim.tpfskfhrwof, 0);
    EXPECT_EQ(compiler_tests::text_of_value(model, 1), "LOGE{P}");
}

TEST_F(EndOperators, FunctionCallStops) {
    std::string errmes;
    // No arguments: after "(" only "BFARG" is accepted.
    int state = 1;
    extra_statements::fhrwof(state, "fn", "      ", "SQRT", 4, false, false, errmes);
    extra_statements::fhrwof(state, "op", "(     ", "(", 1, false, false, errmes);
    // The state is still 7 here, where ")" is refused before the value stack is looked at.
    const auto empty = stop_of([&] { extra_statements::fhrwof(state, "op", ")     ", ")", 1, false, false, errmes); });
    EXPECT_NE((empty.terminal + empty.message).find("E-Unexpected operator for this state"), std::string::npos);
    // A ")" with only the call on the value stack.
    state = 8;
    // Setting state 8 gets past the state check, so the count of values is what stops the run:
    // SQRT's entry is there from the calls above, but no argument is.
    const auto few = stop_of([&] { extra_statements::fhrwof(state, "op", ")     ", ")", 1, false, false, errmes); });
    EXPECT_NE((few.terminal + few.message).find("E-Expected TPVTSK at least 2"), std::string::npos);
    state = 1;
    const auto not_fn = stop_of([&] { extra_statements::fhrwof(state, "rv", "      ", "", 1, false, false, errmes); });
    EXPECT_NE((not_fn.terminal + not_fn.message).find("E-Expected function"), std::string::npos);
}

}  // namespace
