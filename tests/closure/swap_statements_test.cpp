/*
 * Swap statements are tested by two routes: as Command file text applied by the closure reader
 * enincf, and as ready-made sides handed straight to encksw. Both work on a model_closure, whose
 * status letters, 'x' for exogenous and 'n' for endogenous, must agree with its counts exog and
 * endog for each variable. A good swap changes letters and counts together, and a failed one is
 * expected to leave them alone. The counting done by enchvc is also tested by itself on a small
 * array.
 */
#include "closure/swap_statements.h"

#include <gtest/gtest.h>

#include "closure/closure_statements.h"
#include "tests/closure/closure_statements_fixture.h"

namespace swap_statements_test {

using closure_statements_test::ClosureStatements;
using closure_statements_test::model_closure;
using closure_statements_test::Outcome;

// The closure has 16 components in one row of letters: p_x takes positions 0 to 5, gdp 6, q_y 9 to
// 14 and tax 15. Component numbers in statements and sides start at 1 within their variable.
class SwapStatements : public ClosureStatements {
protected:
    // The closure "exogenous p_x 1-3 gdp ; rest endogenous ;" followed by the
    // statements given, applied by the closure reader.
    static Outcome apply(model_closure& c, const std::string& more) {
        fresh();
        // Two statements come before the one under test, which is why the errors speak of
        // statement number 3.
        command_file("exogenous p_x 1-3 gdp ;\nrest endogenous ;\n" + more);
        const input::component_tables t = c.m.tables();
        return run([&] {
            std::string errmes;
            // The tests read the result from c, so the state has to work on c's own letters and
            // counts.
            closure::closure_state st = c.state();
            closure::enincf(false, c.variables(), st, true, t, input::zvcm, errmes);
        });
    }
    // encksw on the closure "p_x 1-3 and gdp exogenous, the rest endogenous"
    // for a swap stored as statement 1.
    static Outcome swap(model_closure& c, const closure::swap_side& left, const closure::swap_side& right,
                        bool with_tables) {
        fresh();
        // The stored text only gives an error a statement to refer to. The sides that are swapped
        // come from the arguments and may differ from it.
        command_file("swap p_x 1 = p_x 4 ;\n");
        c.env.assign(16, 'n');
        // The first three are p_x 1-3, and 6 is gdp, which follows the six components of p_x.
        for (int k : {0, 1, 2, 6}) c.env[static_cast<std::size_t>(k)] = 'x';
        // The letters are set by hand here, so the counts must be too. For each variable exog and
        // endog add up to its number of components: 3+3, 1+0, 0+2, 0+6 and 0+1, in all 16.
        c.exog = {3, 1, 0, 0, 0};
        c.endog = {3, 0, 2, 6, 1};
        const input::component_tables t = c.m.tables();
        return run([&] {
            std::string errmes;
            closure::closure_state st = c.state();
            // With tables the messages name the elements, as in p_x("mfg","north"); with a null
            // pointer they give component numbers only.
            closure::encksw(left, right, c.variables(), st, with_tables ? &t : nullptr, {1, 6}, input::zvcm, errmes);
        });
    }
};

TEST_F(SwapStatements, FailedSwapsStopWithTheirLinesAndChangeNothing) {
    struct row {
        std::string what;
        std::string swap;
        std::vector<std::string> lines;
    };
    // Each row breaks one rule: q_y has 6 components against 2; p_x 3 is exogenous but p_x 4
    // endogenous; p_x 1 and gdp are both exogenous, so exchanging them would mean nothing.
    const std::vector<row> rows = {
        {"numbers differ", "swap q_y = p_x 1-2 ;",
         {" Number of components to be swapped between 'q_y'\n  and 'p_x' not compatible.",
          " This is because the number of swap components (6) of  on the left hand side",
          " is not equal to the number (2) on the right hand side."}},
        {"left side of two statuses", "swap p_x 3-4 = q_y 1-2 ;",
         {" p_x(\"mfg\",\"north\") [this is component number 3] and\n  p_x(\"agr\",\"south\") [this is component number 4]"
          " on the LHS side of the swap\n  statement are of different exogenous/endogenous types.",
          "   [First is exogenous while the second is endogenous.]"}},
        {"right side of the left status", "swap p_x 1 = gdp ;",
         {" gdp [this is component number 1] on the RHS side of the\n  swap statement is of the SAME "
          "exogenous/endogenous type as all\n  components on the LHS of the swap statement, namely exogenous.",
          "  [Those on RHS should be of opposite type from those on LHS.]"}},
    };
    for (const row& r : rows) {
        // A new closure for each row, so that the letters checked below owe nothing to an earlier
        // row.
        model_closure c;
        const Outcome o = apply(c, r.swap + "\n");
        ASSERT_TRUE(o.stopped()) << r.what << o.out;
        EXPECT_EQ(o.message(), "E-Swap failed") << r.what;
        EXPECT_EQ(o.exit_code(), 1) << r.what;
        EXPECT_TRUE(o.has("%% Semantic error in Command file statement number 3")) << r.what << o.out;
        for (const std::string& line : r.lines) {
            EXPECT_TRUE(o.shows(line)) << r.what << "\n" << line << "\n" << o.out;
        }
        // This is the closure as the first two statements left it, before the swap.
        EXPECT_EQ(c.letters(), "xxxnnnxnnnnnnnnn") << r.what;
        EXPECT_EQ(c.exog, (std::vector<int>{3, 1, 0, 0, 0})) << r.what;
    }
}

TEST_F(SwapStatements, ASwapBeforeTheStatementsItNeedsPointsToTheirOrder) {
    model_closure c;
    fresh();
    // When the swap is reached p_x has no status yet, neither exogenous nor endogenous. That is an
    // error of its own, and the message reminds the user that order matters.
    command_file("swap p_x 1 = q_y 1 ;\nexogenous p_x ;\nrest endogenous ;\n");
    const input::component_tables t = c.m.tables();
    const Outcome o = run([&] {
        std::string errmes;
        closure::closure_state st = c.state();
        closure::enincf(false, c.variables(), st, true, t, input::zvcm, errmes);
    });
    ASSERT_TRUE(o.stopped()) << o.out;
    EXPECT_EQ(o.message(), "E-Swap failed");
    EXPECT_TRUE(o.shows(" p_x(\"agr\",\"north\") [this is component number 1] on the LHS of the swap\n "
                      " statement has not been specified as exogenous or endogenous."))
        << o.out;
    EXPECT_TRUE(o.has("  [Remember that the order of exog/endog/swap statements is important.]")) << o.out;
    EXPECT_TRUE(o.has("[TopicID:diz3.5.2.4]")) << o.out;
}

// The checks without element information, and those that statements cannot
// reach (the reader finds unknown names and bad numbers first).
TEST_F(SwapStatements, ChecksOfTheSidesAsGiven) {
    const std::vector<int> two{1, 2};
    const std::vector<int> one_three{1, 3};
    const std::vector<int> c1{1};
    const std::vector<int> c4{4};
    const std::vector<int> c10{10};
    const std::vector<int> three_four{3, 4};
    struct row {
        std::string what;
        closure::swap_side left;
        closure::swap_side right;
        std::vector<std::string> lines;
    };
    // The third value of a side is its number of components. In the second row both sides give 2,
    // so the numbers agree and the error can only be that gdp has a single component. Component 10
    // is out of range because q_y has 6.
    const std::vector<row> rows = {
        {"unknown name", {"zz", c1, 1}, {"p_x", c4, 1}, {" There is no variable called 'zz'."}},
        {"more listed than the variable has", {"gdp", two, 2}, {"p_y", two, 2},
         {" Swap of components of variables 'gdp' and 'p_y' failed because:",
          " The number of swap components (2) of 'gdp' is greater than",
          " the total number of components of 'gdp', (1)."}},
        {"numbers differ, a levels name written", {"p_x", c1, 1}, {"Y", one_three, 2},
         {" Number of components to be swapped between 'p_x'\n  and 'Y' not compatible."}},
        {"right component out of range", {"p_x", c1, 1}, {"q_y", c10, 1},
         {" Swap of components of variables 'p_x' and 'q_y' failed because:",
          " Component 10 is not in range of valid components for q_y."}},
        {"left statuses differ", {"p_x", three_four, 2}, {"q_y", two, 2},
         {" Component numbers 3 and 4 of p_x\n  on the LHS side of the swap statement are\n"
          "  of different exogenous/endogenous types."}},
        {"right of the left status", {"p_x", c1, 1}, {"GDP", c1, 1},
         {" Component number 1 of gdp on the RHS side of the\n  swap statement is of the SAME exogenous/endogenous"
          " type as all\n  components on the LHS of the swap statement, namely exogenous."}},
    };
    for (const row& r : rows) {
        model_closure c;
        // No tables are passed, so the expected lines speak of component numbers and not of
        // elements.
        const Outcome o = swap(c, r.left, r.right, false);
        ASSERT_TRUE(o.stopped()) << r.what << o.out;
        EXPECT_EQ(o.message(), "E-Swap failed") << r.what;
        EXPECT_EQ(o.exit_code(), 1) << r.what;
        for (const std::string& line : r.lines) {
            EXPECT_TRUE(o.shows(line)) << r.what << "\n" << line << "\n" << o.out;
        }
        EXPECT_EQ(c.letters(), "xxxnnnxnnnnnnnnn") << r.what;
    }
}

TEST_F(SwapStatements, SwapsOfNoComponentsChangeNothing) {
    model_closure c;
    // A count of 0 means no components at all and is accepted, unlike -1, which means the whole
    // variable. The swap still reports itself, with 0 in the message.
    const Outcome o = swap(c, {"p_x", {}, 0}, {"q_y", {}, 0}, true);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(o.has(" (Swapped 0 component(s) of 'p_x' and 'q_y'.)")) << o.out;
    EXPECT_EQ(c.letters(), "xxxnnnxnnnnnnnnn");
}

TEST_F(SwapStatements, AWholeVariableSwapsAllItsComponents) {
    model_closure c;
    // With -1 no list is needed. The letter of gdp at position 6 goes from x to n and that of tax
    // at position 15 from n to x; their counts move with them, and the other variables keep
    // theirs.
    const Outcome o = swap(c, {"gdp", {}, -1}, {"tax", {}, -1}, true);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(c.letters(), "xxxnnnnnnnnnnnnx");
    EXPECT_EQ(c.exog, (std::vector<int>{3, 0, 0, 0, 1}));
    EXPECT_EQ(c.endog, (std::vector<int>{3, 1, 2, 6, 0}));
}

TEST_F(SwapStatements, SwapsNeedACommandFile) {
    model_closure c;
    fresh();
    // Without a Command file the swap stops before it looks at its sides. The exit code is 4 here,
    // while a swap that fails its checks gives 1.
    base::zvscmf(false);
    const Outcome o = run([&] {
        std::string errmes;
        closure::closure_state st = c.state();
        closure::encksw({"p_x", {}, -1}, {"q_y", {}, -1}, c.variables(), st, nullptr, {}, input::zvcm, errmes);
    });
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Expect Command file");
    EXPECT_EQ(o.exit_code(), 4);
}

TEST(Enchvc, CountsFollowTheLettersThatChange) {
    std::vector<char> env{'x', 'x', 'n', 'u'};
    int exog = 2;
    int endog = 1;
    const std::vector<int> comps{1, 2, 2};
    // Component 1 changes from x to n, giving counts 1 and 2, then component 2, giving 0 and 3.
    // Its second listing finds an n already there and is not counted; counting each listing would
    // end at -1 and 4. The 'u' is not listed and stays.
    closure::enchvc('n', comps, 3, 4, 0, env, exog, endog);  // component 2 listed twice
    EXPECT_EQ(std::string(env.begin(), env.end()), "nnnu");
    EXPECT_EQ(exog, 0);
    EXPECT_EQ(endog, 3);
}

}  // namespace swap_statements_test

namespace swap_statements_test {

// A run that only analyses the closure passes the stop over: the swap returns
// at once, with the closure unchanged.
TEST_F(SwapStatements, AFailedSwapReturnsWhenTheStopIsPassedOver) {
    model_closure c;
    fresh();
    command_file("swap p_x 1 = p_x 4 ;\n");
    // With every letter 'n' both p_x 1 and q_y 1 are endogenous, so the swap fails because its
    // sides have the same status.
    c.env.assign(16, 'n');
    std::string errmes;
    const std::vector<int> c1{1};
    const Outcome o = run([&] {
        // The context lasts only as long as this block, so the stop is passed over for this call
        // alone.
        base::ErrorContext closure_only("kyjwen1clos");
        closure::closure_state st = c.state();
        closure::encksw({"p_x", c1, 1}, {"q_y", c1, 1}, c.variables(), st, nullptr, {1, 6}, input::zvcm, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    // As the run goes on, errmes is the only way for the caller to learn that the swap failed.
    EXPECT_EQ(errmes, "E-Swap failed");
    EXPECT_EQ(c.letters(), std::string(16, 'n'));
    // The line reporting a completed swap must not appear, which shows that encksw returned at the
    // failed check and did not carry on.
    EXPECT_FALSE(o.has("(Swapped"));
}

}  // namespace swap_statements_test
