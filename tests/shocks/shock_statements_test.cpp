// The shock statement loop: family order and headings, duplicates between
// the families, the shock list in global component order, the room check,
// the case of no statements, variables without exogenous components and the
// automatic shock of the complementarity variable.
#include "shocks/shock_statements.h"

#include <gtest/gtest.h>

#include "base/registry.h"
#include "tests/shocks/shock_statement_fixture.h"

namespace shock_statements_test {

using input_test::Outcome;

// Closure used unless a test says otherwise: p_x (6) and gdp (1) wholly
// exogenous, component 2 of p_y (2) exogenous, q_y (6) and tax (1) endogenous.
class ShockStatements : public shock_statement_fixture::ShockTest {
protected:
    // The base SetUp must run first: it clears the modules that set_closure then fills, and it
    // builds the tables that args points to. Because args holds a pointer, a test may still change
    // tables afterwards and the routine will see it.
    void SetUp() override {
        ShockTest::SetUp();
        set_closure({6, 1, 1, 0, 0}, {2});
        args.tables = &tables;
        args.cm = &input::zvcm;
        args.numucs = 0;
    }

    // Stores the text as the Command file, takes a free unit for shock files and runs the whole
    // statement loop. The closure is left alone, so shocks of an earlier call stay in the modules
    // until set_closure resets them.
    Outcome shocks_of(const std::string& cmf) {
        store_of(cmf);
        args.shkun = free_unit();
        return run([&] {
            std::string errmes;
            shocks::cmchsh(args, errmes);
        });
    }

    // Neither fresh() nor set_closure resets these arguments, so a flag set in one part of a test
    // still holds in the next parts.
    shocks::cmchsh_args args;
};

TEST_F(ShockStatements, FamiliesAreTakenInTheirOrderWithTheirHeadings) {
    // Written in the reverse of the order in which they must take effect. Taken as written, the
    // plain shock would come last and hide the other two.
    const Outcome o = shocks_of("tshock p_x 2 = 3 ;\nashock p_x 1 = 2 ;\nshock p_x = uniform 10 ;\n");
    ASSERT_FALSE(o.stopped()) << o.out;
    const std::size_t a = o.out.find("ADDITIONAL SHOCKS (ashocks)");
    const std::size_t t = o.out.find("TARGET SHOCKS (tshocks)");
    ASSERT_NE(a, std::string::npos) << o.out;
    ASSERT_NE(t, std::string::npos);
    EXPECT_LT(a, t);
    EXPECT_TRUE(o.has(" ---------------------------"));
    // The plain shock came first, the additional shock compounded with it
    // (1.1 x 1.02 = 1.122), the target replaced it.
    const std::vector<float> s = shocks_stored();
    ASSERT_EQ(s.size(), 6U);
    EXPECT_NEAR(s[0], 12.2F, 1e-4);
    EXPECT_EQ(std::vector<float>(s.begin() + 1, s.end()), (std::vector<float>{3.0F, 10.0F, 10.0F, 10.0F, 10.0F}));
    EXPECT_EQ(shocked_counts(), (std::vector<int>{6, 0, 0, 0, 0}));
    // p_x is wholly shocked, so its components need no list entries.
    EXPECT_TRUE(shock_list().empty());
}

// Plain shocks and final levels share one family, in which a component may be named once. A later
// additional or target shock may change a plain one, and a statement of the same type may be
// repeated, but an additional and a target shock to one component exclude each other. The value
// 3.02 is 100 x (1.01 x 1.02 - 1).
TEST_F(ShockStatements, ComponentsNamedTwice) {
    struct row {
        const char* cmf;
        const char* stop;  // nullptr: accepted
        float first;       // then the shock of component 1 of p_x
    };
    const std::vector<row> rows = {
        {"shock p_x 1 = 1 ;\nfinal_level p_x 1 = 2 ;",
         "E-Some components specified more than once in SHOCK statements.", 0.0F},
        {"shock p_x 1 = 1 ;\nshock p_x 1 2 = 2 3 ;", "E-Some components specified more than once in SHOCK statements.",
         0.0F},
        {"ashock p_x 1 = 1 ;\ntshock p_x 1 = 2 ;",
         "E-Some components specified more than once in TSHOCK and or ASHOCK statements.", 0.0F},
        {"shock p_x 1 = 1 ;\nashock p_x 1 = 2 ;", nullptr, 3.02F},
        {"shock p_x 1 = 1 ;\ntshock p_x 1 = 2 ;", nullptr, 2.0F},
        {"ashock p_x 1 = 1 ;\nashock p_x 1 = 2 ;", nullptr, 3.02F},
        {"tshock p_x 1 = 1 ;\ntshock p_x 1 = 2 ;", nullptr, 2.0F},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.cmf);
        fresh();
        // Sets the counts and totals back to zero, so that no row sees the shocks of the one
        // before.
        set_closure({6, 1, 1, 0, 0}, {2});
        const Outcome o = shocks_of(r.cmf);
        if (r.stop == nullptr) {
            ASSERT_FALSE(o.stopped()) << o.out;
            // Both statements name component 1, so the second one changes the stored entry and
            // adds none.
            ASSERT_EQ(shocks_stored().size(), 1U);
            EXPECT_NEAR(shocks_stored()[0], r.first, 1e-5);
            continue;
        }
        EXPECT_EQ(o.message(), r.stop) << o.out;
        EXPECT_EQ(o.exit_code(), 1);
        // rfind with position 0 tests how the text begins. Among the refused rows only the one
        // mixing ashock and tshock begins this way, and it has a message of its own.
        if (std::string(r.cmf).rfind("ashock", 0) == 0) {
            EXPECT_TRUE(o.has("have been specified more than once  in Target [tshock etc]/Additional [ashock etc] "
                              "shock statements."))
                << o.out;
            EXPECT_TRUE(o.has("  [Cannot give two Target-types to the same component of a variable.]  [Cannot give "
                              "Target-type to component already given Additional-type.]"));
        } else {
            EXPECT_TRUE(o.has("Some components of \"p_x\" have been specified more than once.")) << o.out;
        }
    }
}

TEST_F(ShockStatements, TheShockListFollowsTheGlobalComponentOrder) {
    // The variables are named in reverse order, yet the values must come out as p_x 2, p_x 4, gdp,
    // p_y 2.
    const Outcome o = shocks_of("shock p_y = uniform 4 ;\nshock gdp = 7 ;\nshock p_x 2 4 = 1 2 ;\n");
    ASSERT_FALSE(o.stopped()) << o.out;
    // Only the exogenous component 2 of p_y is taken.
    EXPECT_EQ(shocks_stored(), (std::vector<float>{1.0F, 2.0F, 7.0F, 4.0F}));
    EXPECT_EQ(shocked_counts(), (std::vector<int>{2, 1, 1, 0, 0}));
    // 2 and 4 belong to p_x and the last 2 to p_y. gdp is wholly shocked and has no entry between
    // them, so the counts are needed to tell whose entries these are.
    EXPECT_EQ(shock_list(), (std::vector<int>{2, 4, 2}));
}

TEST_F(ShockStatements, TheValuesMustFitTheShockArray) {
    // 0 shocks stored + 6 chosen + 6 values = 12 positions.
    set_closure({6, 1, 1, 0, 0}, {2}, 12);
    Outcome o = shocks_of("shock p_x = uniform 1 ;");
    // Exactly 12 positions are still accepted, although only 6 shocks are kept in the end.
    EXPECT_FALSE(o.stopped()) << o.out;

    fresh();
    // One position short of the 12 needed.
    set_closure({6, 1, 1, 0, 0}, {2}, 11);
    o = shocks_of("shock p_x = uniform 1 ;");
    EXPECT_EQ(o.message(), "E-Parameter value problem");
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_TRUE(o.has("(Need room in SHOCK array for at least 12 numbers.)")) << o.out;
}

TEST_F(ShockStatements, WithoutStatementsOneZeroShockOrAStop) {
    args.zero_shock_ok = true;
    Outcome o = shocks_of("method = euler ;");
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(shocks_stored(), (std::vector<float>{0.0F}));
    // The zero goes to component 1 of the first variable that has exogenous components. p_x has
    // six, so it is partly shocked and the list names component 1.
    EXPECT_EQ(shocked_counts(), (std::vector<int>{1, 0, 0, 0, 0}));
    EXPECT_EQ(shock_list(), (std::vector<int>{1}));
    EXPECT_TRUE(o.has("[No shock statements so put in one shock of zero.]"));

    // The first variable with exogenous components has one component: no list.
    fresh();
    // With p_x wholly endogenous, the search passes on to gdp.
    set_closure({0, 1, 1, 0, 0}, {2});
    o = shocks_of("method = euler ;");
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(shocked_counts(), (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_TRUE(shock_list().empty());

    fresh();
    set_closure({6, 1, 1, 0, 0}, {2});
    // Must be turned off explicitly, as it is still on from the first part.
    args.zero_shock_ok = false;
    o = shocks_of("method = euler ;");
    EXPECT_EQ(o.message(), "E-No shock statements");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has("There are no \"shock\" statements in the Command file.")) << o.out;
}

TEST_F(ShockStatements, AVariableWithoutExogenousComponents) {
    // Refused by the choosing routine unless the run option allows it.
    args.sh0xok = false;
    Outcome o = shocks_of("shock q_y = uniform 1 ;");
    EXPECT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Shocked variable is not exogenous");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has("No components of 'q_y' are exogenous, so none can be shocked.")) << o.out;
    EXPECT_TRUE(o.has("make it exogenous")) << o.out;

    fresh();
    set_closure({6, 1, 1, 0, 0}, {2});
    args.sh0xok = true;
    o = shocks_of("shock q_y = uniform 1 ;\nshock gdp = 2 ;");
    ASSERT_FALSE(o.stopped()) << o.out;
    // The statement for q_y is passed over without an entry, and the loop goes on to shock gdp.
    EXPECT_EQ(shocked_counts(), (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(shocks_stored(), (std::vector<float>{2.0F}));
}

TEST_F(ShockStatements, TheComplementarityVariableIsShockedByOne) {
    // Index 4 is variable 5, otherwise tax. It has one component and is endogenous in this
    // closure, so the automatic shock does not depend on the variable being exogenous.
    memory::jwinc1.cvcnam.values()[4] = "$del_Comp";
    model.var[4] = "$del_Comp";
    Outcome o = shocks_of("shock p_x 1 = 5 ;");
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(o.has(" (Complementarity variable $del_Comp automatically shocked by 1.)")) << o.out;
    // The 1 stands last because the variable is the last of the model, not because it is added
    // last.
    EXPECT_EQ(shocks_stored(), (std::vector<float>{5.0F, 1.0F}));
    EXPECT_EQ(shocked_counts(), (std::vector<int>{1, 0, 0, 0, 1}));

    // Naming it again, without exogenous components, is refused even when
    // such statements are allowed.
    fresh();
    set_closure({6, 1, 1, 0, 0}, {2});
    memory::jwinc1.cvcnam.values()[4] = "$del_Comp";
    // Shows that the refusal does not depend on this option, which let the statement for q_y pass
    // in the test before.
    args.sh0xok = true;
    o = shocks_of("shock $del_Comp = uniform 2 ;");
    EXPECT_EQ(o.message(), "E-Invalid shock statement");
    EXPECT_TRUE(o.has("Hence none can be chosen to be shocked.")) << o.out;

    // With "select from" it is only told.
    fresh();
    set_closure({6, 1, 1, 0, 0}, {2});
    memory::jwinc1.cvcnam.values()[4] = "$del_Comp";
    o = shocks_of("shock $del_Comp = select from 5 ;\nshock gdp = 2 ;");
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(o.has("%% For information only. No components of variable '$del_Comp")) << o.out;
    EXPECT_TRUE(o.has("  are exogenous, so none will be shocked."));
    // Only the statement on the variable is without effect: the automatic shock of 1 still follows
    // the shock to gdp.
    EXPECT_EQ(shocks_stored(), (std::vector<float>{2.0F, 1.0F}));

    // Without the automatic shock nothing of it is shocked.
    fresh();
    set_closure({6, 1, 1, 0, 0}, {2});
    memory::jwinc1.cvcnam.values()[4] = "$del_Comp";
    args.autshk = false;
    o = shocks_of("shock gdp = 2 ;");
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(shocks_stored(), (std::vector<float>{2.0F}));
}

TEST_F(ShockStatements, AnAutomatedHomogeneitySimulationShocksEveryExogenousComponentByOnePerCent) {
    args.autohomosimtodo = 'r';
    // The store must have room for the generated statements.
    const std::string other = "verbal description = room for the statements that the simulation writes ;";
    Outcome o = shocks_of(other);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(o.has("Shocks are for your automated homogeneity simulation.")) << o.out;
    // The closure has 6 + 1 + 1 = 8 exogenous components, and each one gets a shock of 1.
    EXPECT_EQ(shocks_stored(), std::vector<float>(8, 1.0F));
    EXPECT_EQ(shocked_counts(), (std::vector<int>{6, 1, 1, 0, 0}));
    EXPECT_EQ(shock_list(), (std::vector<int>{2}));
    // The generated statements must not stay in the store: after the run it holds the one original
    // statement, with its text unchanged.
    EXPECT_EQ(input::zvcm.ncm, 1);
    EXPECT_EQ(input::zvcm.statement(1), other);

    // A statement of the user's own is refused.
    fresh();
    set_closure({6, 1, 1, 0, 0}, {2});
    // args still asks for the homogeneity simulation, so this otherwise valid statement stops the
    // run.
    o = shocks_of("shock gdp = 1 ;");
    EXPECT_EQ(o.message(), "E-Normal shocks not allowed with auto homo sim");
}

TEST_F(ShockStatements, ArgumentListsNeedSetInformation) {
    // args points to this table, so the loop finds the set information switched off.
    tables.ssinav = false;
    const Outcome o = shocks_of("shock p_x(COM,REG) = uniform 1 ;");
    EXPECT_EQ(o.message(), "E-Set or variable info not available");
    EXPECT_TRUE(o.has("Cannot process 'p_x(COM,REG)'.")) << o.out;
}

TEST_F(ShockStatements, ArgumentsChooseTheComponents) {
    // p_x("food",REG): components 2 and 5.
    const Outcome o = shocks_of("shock p_x(\"food\",REG) = 1 2 ;");
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(shocks_stored(), (std::vector<float>{1.0F, 2.0F}));
    EXPECT_EQ(shock_list(), (std::vector<int>{2, 5}));
}

TEST_F(ShockStatements, AStopPassedOverReturnsAtOnce) {
    store_of("method = euler ;");
    std::string errmes;
    // shocks_of() keeps its message string to itself, so the loop is called directly here to be
    // able to read errmes after the return.
    const Outcome o = run([&] {
        base::ErrorContext closure_only("kyjwen1clos");
        shocks::cmchsh(args, errmes);
    });
    EXPECT_FALSE(o.stopped());
    // The expected text has 21 characters. Comparing up to 22 therefore also fails if anything is
    // appended to it.
    EXPECT_EQ(errmes.substr(0, 22), "E-No shock statements");
    // A loop that went on after the passed-over stop could still have stored a shock.
    EXPECT_EQ(memory::jwinc5.tshock, 0);
}

TEST_F(ShockStatements, OnlyTheThreeCallersAreKnown) {
    // The statement itself is valid, so the stop can only come from the caller's name.
    args.caller = "xx";
    const Outcome o = shocks_of("shock gdp = 1 ;");
    EXPECT_EQ(o.message(), "E-Unexpected CALLER: xx");
    EXPECT_EQ(o.exit_code(), 4);
}

}  // namespace shock_statements_test
