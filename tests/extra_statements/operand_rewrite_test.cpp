// The operator rewrites: each simplification and each parenthesis rule of the
// two-operand rewrite, the one-operand rules, the types and complexities of
// their results, and their stops. Values and operators are pushed by hand as
// the compiler pushes them; the result is shown as the text rebuild writes it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "extra_statements/compiler/operand_rewrite.h"
#include "tests/extra_statements/compiler_search_fixture.h"

namespace {

using compiler_tests::fhstack;
using compiler_tests::statement_cells;
using compiler_tests::stop_of;

// A value to push: its type, complexity and cells (in words).
struct value_spec {
    char vt;
    char ec;
    std::string_view words;
};

struct binary_case {
    std::string_view op;
    value_spec left, right;
    char vt;                // type of the result
    char ec;                // complexity of the result
    std::string_view text;  // the result as the text rebuild shows it
};

void push(const value_spec& v) {
    statement_cells cells;
    if (v.words == "1.0") {
        cells.rc("1.0");
    } else {
        cells.words(v.words);
    }
    compiler_tests::push_value(v.vt, v.ec, cells);
}

class OperandRewrite : public compiler_tests::CompilerTest {
protected:
    // Pushes the operands and the operator, applies fhrwob, and checks that
    // one value is left and the operator is gone.
    void apply(const binary_case& c) {
        push(c.left);
        push(c.right);
        compiler_tests::push_op(c.op);
        bool isdvbz = true;
        std::string errmes;
        extra_statements::fhrwob(c.op, false, isdvbz, false, false, errmes);
        EXPECT_FALSE(isdvbz);
        ASSERT_EQ(fhstack.tpvtsk, 1);
        EXPECT_EQ(fhstack.tpopsk, 0);
        EXPECT_EQ(fhstack.tpoesk, 0);
        EXPECT_EQ(fhstack.velsk(1), fhstack.tpvesk);
    }
    // Each case on fresh stacks: the result's type, complexity and text.
    void check_all(const std::vector<binary_case>& cases) {
        for (const binary_case& c : cases) {
            SCOPED_TRACE(std::string(c.op) + " on " + std::string(c.left.words) + " | " + std::string(c.right.words));
            compiler_tests::fresh_stacks();
            apply(c);
            EXPECT_EQ(fhstack.vtsk(1), c.vt);
            EXPECT_EQ(fhstack.ecsk(1), c.ec);
            EXPECT_EQ(compiler_tests::text_of_value(model, 1), c.text);
        }
    }
};

// The simplifications, in the order they are tested; each result is the
// zero, the zero term, the one, one operand, or the assignment of zero.
TEST_F(OperandRewrite, SimplificationsOfZerosAndOnes) {
    const std::vector<binary_case> cases = {
        {"SM", {'r', 't', "P"}, {'z', 't', ""}, 'z', 't', ""},
        {"*", {'r', 't', "P"}, {'0', 't', ""}, '0', 't', ""},
        {"^", {'r', 's', "P * Q"}, {'0', 't', ""}, '1', 't', "1.0"},
        {"*", {'0', 't', ""}, {'r', 't', "Q"}, '0', 't', ""},
        {"/", {'0', 't', ""}, {'r', 'w', "Q R+ R"}, '0', 't', ""},
        {"R+", {'r', 't', "P"}, {'0', 't', ""}, 'r', 't', "P"},
        {"R-", {'r', 's', "P * Q"}, {'0', 't', ""}, 'r', 's', "P * Q"},
        {"*", {'r', 't', "P"}, {'1', 't', "1.0"}, 'r', 't', "P"},
        {"/", {'r', 'w', "P R+ Q"}, {'1', 't', "1.0"}, 'r', 'w', "P + Q"},
        {"^", {'r', 't', "P"}, {'1', 't', "1.0"}, 'r', 't', "P"},
        {"V+", {'v', 't', "v"}, {'z', 't', ""}, 'v', 't', "v"},
        {"V-", {'v', 't', "v"}, {'z', 't', ""}, 'v', 't', "v"},
        {"^", {'1', 't', "1.0"}, {'r', 't', "Q"}, '1', 't', "1.0"},
        {"R+", {'0', 't', ""}, {'r', 's', "P * Q"}, 'r', 's', "P * Q"},
        {"*", {'1', 't', "1.0"}, {'r', 't', "Q"}, 'r', 't', "Q"},
        {"V+", {'z', 't', ""}, {'v', 't', "w"}, 'v', 't', "w"},
        {":=", {'r', 't', "P"}, {'0', 't', ""}, 'r', 't', "P = 0.0"},
        {":=", {'v', 't', "v"}, {'z', 't', ""}, 'v', 't', "v = 0.0"},
    };
    check_all(cases);
}

// The general combination: only the parentheses that the complexities ask
// for, and the type and complexity of each kind of result.
TEST_F(OperandRewrite, ParenthesesFollowTheOperandsComplexity) {
    const std::vector<binary_case> cases = {
        {"/", {'r', 's', "P * Q"}, {'r', 's', "Q * R"}, 'r', 's', "P * Q / {Q * R}"},
        {"/", {'r', 'w', "P R+ Q"}, {'r', 't', "R"}, 'r', 's', "{P + Q} / R"},
        {"/", {'r', 't', "P"}, {'r', 'w', "Q R- R"}, 'r', 's', "P / {Q - R}"},
        {"*", {'r', 's', "P * Q"}, {'r', 's', "R / S"}, 'r', 's', "P * Q * R / S"},
        {"*", {'r', 'w', "P R+ Q"}, {'r', 'w', "R R+ S"}, 'r', 's', "{P + Q} * {R + S}"},
        {"R-", {'r', 't', "P"}, {'r', 'w', "Q R+ R"}, 'r', 'w', "P - {Q + R}"},
        {"R-", {'r', 'w', "P R+ Q"}, {'r', 's', "R * S"}, 'r', 'w', "P + Q - R * S"},
        {"R+", {'r', 'w', "P R- Q"}, {'r', 'w', "R R- S"}, 'r', 'w', "P - Q + R - S"},
        {"^", {'r', 't', "P"}, {'r', 't', "Q"}, 'r', 'w', "{P}^{Q}"},
        {"^", {'0', 't', ""}, {'r', 't', "Q"}, 'r', 'w', "{0}^{Q}"},
        {"R-", {'0', 't', ""}, {'r', 't', "Q"}, 'r', 't', "-Q"},
        {"R-", {'0', 't', ""}, {'r', 's', "Q * R"}, 'r', 's', "-Q * R"},
        {"R-", {'0', 't', ""}, {'r', 'w', "Q R+ R"}, 'r', 't', "-{Q + R}"},
        {"V-", {'z', 't', ""}, {'v', 's', "P SM v"}, 'v', 's', "-P * v"},
        {"V-", {'z', 't', ""}, {'v', 't', "v"}, 'v', 't', "-v"},
        {"V-", {'v', 't', "v"}, {'v', 'w', "v V+ w"}, 'v', 'w', "v - {v + w}"},
        {"SM", {'r', 't', "P"}, {'v', 'w', "v V+ w"}, 'v', 's', "P * {v + w}"},
        {"LT", {'r', 'w', "P R+ Q"}, {'r', 't', "R"}, 'l', 't', "P + Q LT R"},
        {"AND", {'l', 't', "P LT Q"}, {'l', 't', "R GT S"}, 'l', 's', "P LT Q AND R GT S"},
        {"OR", {'l', 's', "P LT Q AND R GT S"}, {'l', 't', "P EQ Q"}, 'l', 'w', "P LT Q AND R GT S OR  P EQ Q"},
        {":=", {'r', 't', "P"}, {'r', 'w', "Q R+ R"}, 'r', 'w', "P = Q + R"},
        {"EQ", {'r', 't', "P"}, {'0', 't', ""}, 'l', 't', "P EQ 0"},
    };
    check_all(cases);
}

// A real value times a product of variable terms is written with "*", not
// with the operator's own "SM" cell.
TEST_F(OperandRewrite, ProductWithAProductOfVariableTermsIsWrittenAsStar) {
    apply({"SM", {'r', 't', "P"}, {'v', 's', "Q SM v"}, 'v', 's', "P * Q * v"});
    std::string errmes;
    EXPECT_EQ(fhstack.vesk(2), extra_statements::one_cell_token("op", "*", errmes));
    EXPECT_EQ(fhstack.vesk(4), extra_statements::one_cell_token("op", "SM", errmes));
}

TEST_F(OperandRewrite, DivisionByTheConstantZeroIsReportedBackWithTheStacksUnchanged) {
    push({'r', 't', "P"});
    push({'0', 't', ""});
    compiler_tests::push_op("/");
    const std::vector<std::string> cells = fhstack.vesk.values();
    bool isdvbz = false;
    std::string errmes;
    extra_statements::fhrwob("/", false, isdvbz, false, false, errmes);
    EXPECT_TRUE(isdvbz);
    EXPECT_EQ(fhstack.tpvtsk, 2);
    EXPECT_EQ(fhstack.tpopsk, 1);
    EXPECT_EQ(fhstack.tpoesk, 1);
    EXPECT_EQ(fhstack.tpvesk, 1);
    EXPECT_EQ(fhstack.vesk.values(), cells);

    const auto fatal = stop_of([&] { extra_statements::fhrwob("/", true, isdvbz, false, false, errmes); });
    EXPECT_TRUE(fatal.stopped);
    EXPECT_EQ(fatal.exit_code, 4);
    EXPECT_NE((fatal.terminal + fatal.message).find("E-Division by zero"), std::string::npos);
}

TEST_F(OperandRewrite, StopsOfTheTwoOperandRewrite) {
    struct stop_case {
        std::string_view op;
        value_spec left, right;
        std::string_view message;
        int exit_code;
    };
    const std::vector<stop_case> cases = {
        {"^", {'0', 't', ""}, {'0', 't', ""}, "E-Zero raised to the power zero is undefined", 1},
        {"AND", {'l', 'w', "P LT Q OR R LT S"}, {'l', 't', "P EQ Q"}, "E-Unexpected EC for AND", 4},
        {"R+", {'l', 't', "P LT Q"}, {'r', 't', "R"}, "E-Unexpected value types", 4},
        {"SM", {'r', 't', "P"}, {'r', 't', "Q"}, "E-Unexpected value types", 4},
        {"RSUM", {'r', 't', "P"}, {'r', 't', "Q"}, "E-UNEXPECTED OPERATION [2]:RSUM", 4},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.message);
        compiler_tests::fresh_stacks();
        push(c.left);
        push(c.right);
        compiler_tests::push_op(c.op);
        bool isdvbz = false;
        std::string errmes;
        const auto r = stop_of([&] { extra_statements::fhrwob(c.op, false, isdvbz, false, false, errmes); });
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_NE((r.terminal + r.message).find(c.message), std::string::npos) << r.terminal << r.message;
    }
    compiler_tests::fresh_stacks();
    push({'r', 't', "P"});
    compiler_tests::push_op("*");
    bool isdvbz = false;
    std::string errmes;
    const auto few = stop_of([&] { extra_statements::fhrwob("*", false, isdvbz, false, false, errmes); });
    EXPECT_NE((few.terminal + few.message).find("E-TOO FEW VALUES ON STACK"), std::string::npos);
}

struct unary_case {
    std::string_view op;
    value_spec operand;
    char vt;
    char ec;
    std::string_view text;
};

TEST_F(OperandRewrite, OneOperandRules) {
    const std::vector<unary_case> cases = {
        {"RN", {'r', 't', "P"}, 'r', 't', "-P"},
        {"RN", {'r', 's', "P * Q"}, 'r', 's', "-P * Q"},
        {"RN", {'r', 'w', "P R+ Q"}, 'r', 't', "-{P + Q}"},
        {"RN", {'1', 't', "1.0"}, 'r', 't', "-1.0"},
        {"RN", {'0', 't', ""}, '0', 't', ""},
        {"RP", {'r', 'w', "P R+ Q"}, 'r', 'w', "P + Q"},
        {"VN", {'v', 's', "P SM v"}, 'v', 's', "-P * v"},
        {"VN", {'v', 't', "v"}, 'v', 't', "-v"},
        {"VN", {'v', 'w', "v V+ w"}, 'v', 't', "-{v + w}"},
        {"VN", {'z', 't', ""}, 'z', 't', ""},
        {"VP", {'v', 'w', "v V+ w"}, 'v', 'w', "v + w"},
        {"NOT", {'l', 't', "P LT Q"}, 'l', 't', "NOT P LT Q"},
    };
    for (const unary_case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " on " + std::string(c.operand.words));
        compiler_tests::fresh_stacks();
        push(c.operand);
        compiler_tests::push_op(c.op);
        std::string errmes;
        extra_statements::fhrwou(c.op, false, false, errmes);
        ASSERT_EQ(fhstack.tpvtsk, 1);
        EXPECT_EQ(fhstack.tpopsk, 0);
        EXPECT_EQ(fhstack.tpoesk, 0);
        EXPECT_EQ(fhstack.velsk(1), fhstack.tpvesk);
        EXPECT_EQ(fhstack.vtsk(1), c.vt);
        EXPECT_EQ(fhstack.ecsk(1), c.ec);
        EXPECT_EQ(compiler_tests::text_of_value(model, 1), c.text);
    }
}

// A negated product of variable terms is written with the token "RN".
TEST_F(OperandRewrite, NegatedProductOfVariableTermsTakesTheRealNegation) {
    push({'v', 's', "P SM v"});
    compiler_tests::push_op("VN");
    std::string errmes;
    extra_statements::fhrwou("VN", false, false, errmes);
    EXPECT_EQ(fhstack.vesk(1), extra_statements::one_cell_token("op", "RN", errmes));
}

TEST_F(OperandRewrite, StopsOfTheOneOperandRewrite) {
    const std::vector<std::pair<unary_case, std::string_view>> cases = {
        {{"NOT", {'l', 's', "P LT Q AND R LT S"}, 'l', 's', ""}, "E-NOT only applies to t"},
        {{"NOT", {'r', 't', "P"}, 'r', 't', ""}, "E-UNEXPECTED VALUE TYPE FOR LOGICAL OPERATION:r"},
        {{"RN", {'v', 't', "v"}, 'v', 't', ""}, "E-UNEXPECTED VALUE TYPE FOR REAL OPERATION [2]:v"},
        {{"VN", {'r', 't', "P"}, 'r', 't', ""}, "E-UNEXPECTED VALUE TYPE FOR VECTOR OPERATION:r"},
    };
    for (const auto& entry : cases) {
        const unary_case& c = entry.first;
        SCOPED_TRACE(entry.second);
        compiler_tests::fresh_stacks();
        push(c.operand);
        compiler_tests::push_op(c.op);
        std::string errmes;
        const auto r = stop_of([&] { extra_statements::fhrwou(c.op, false, false, errmes); });
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.exit_code, 4);
        EXPECT_NE((r.terminal + r.message).find(entry.second), std::string::npos) << r.terminal << r.message;
    }
}

}  // namespace
