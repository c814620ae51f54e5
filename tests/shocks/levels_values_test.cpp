// The levels-based stage of a shock statement: values of "select from"
// statements, components of statements over all exogenous components, the
// echo, the conversions of final levels, changes, percentage changes and
// rate% values, and their stops.
#include "shocks/levels_values.h"

#include <gtest/gtest.h>

#include <numeric>

#include "base/debug_switches.h"
#include "tests/data/component_fixture.h"
#include "tests/shocks/shock_list_fixture.h"

namespace levels_values_test {

using input_test::Outcome;
using shock_list_fixture::shown;

// Builds single shock statements on a small in-memory model, runs them through the levels
// conversion and compares the converted values, the echoed text, the stop message and the exit
// code with worked results. Model tables, shock list and debug switches are globals, so a test
// first resets the model, then sets levels and closure, then builds the statement, which writes
// its values into the shock list, and only then converts. Tests here take levels from the text of
// a declaration; the second fixture further down takes them from a coefficient's stored values.
class LevelsValues : public shock_list_fixture::ShockListTest {};

// One conversion: a variable of a given type and level, one given value, and the shock that must
// stand in its place afterwards.
struct conversion_case {
    const char* what;
    char type;          // of the variable: "c" or "p"
    const char* level;  // declared levels value
    char thistp;
    // The kind of the value given, which can differ from the family in thistp: an additional
    // change has family 'a' and kind 'c', a target change 't' and 'c'.
    char thistp2;
    bool ratepc;
    float given;
    float shock;
};

// The same final level gives different shocks by variable type: 220 at level 200 is 10 (per cent)
// on a 'p' variable but 20 on a 'c' variable. In the rate% rows the level is a power, 1 +
// rate/100: power 1.2 is a rate of 20, raised by 50 per cent to 30, so the power becomes 1.3 and
// the shock is about 8.33. With -200 the rate turns to -20 and the power to 0.8, a shock of about
// -33.33.
TEST_F(LevelsValues, ConversionsByTypeAndKind) {
    const conversion_case cases[] = {
        {"final level on a percentage-change variable", 'p', "100", 'l', 'l', false, 110.0F, 10.0F},
        {"final level on a change variable", 'c', "100", 'l', 'l', false, 110.0F, 10.0F},
        {"change on a percentage-change variable", 'p', "200", 'c', 'c', false, 22.0F, 11.0F},
        {"final level on a percentage-change variable at level 200", 'p', "200", 'l', 'l', false, 220.0F, 10.0F},
        {"final level on a change variable at level 200", 'c', "200", 'l', 'l', false, 220.0F, 20.0F},
        {"change on a change variable", 'c', "200", 'c', 'c', false, 7.0F, 7.0F},
        {"percentage change on a percentage-change variable", 'p', "200", 'p', 'p', false, 7.0F, 7.0F},
        {"additional change on a change variable keeps its value", 'c', "200", 'a', 'c', false, 7.0F, 7.0F},
        {"percentage change on a change variable", 'c', "200", 'p', 'p', false, 10.0F, 20.0F},
        {"percentage change on a change variable at level 0", 'c', "0", 'p', 'p', false, 10.0F, 0.0F},
        {"change 0 on a percentage-change variable at level 0", 'p', "0", 'c', 'c', false, 0.0F, 0.0F},
        {"target change keeps the plain conversion", 'p', "50", 't', 'c', false, 5.0F, 10.0F},
        {"rate% 50 at power 1.2", 'p', "1.2", 's', ' ', true, 50.0F, 100.0F * (1.3F - 1.2F) / 1.2F},
        {"rate% at power 1 (rate 0)", 'p', "1", 's', ' ', true, 75.0F, 0.0F},
        {"rate% -200 at power 1.2 (rate -20)", 'p', "1.2", 's', ' ', true, -200.0F, 100.0F * (0.8F - 1.2F) / 1.2F},
    };
    for (const conversion_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_model();
        // Must follow fresh_model(), which replaces the whole variable table and with it the
        // declared level.
        declared_level(1, c.type, c.level);
        shocks::shock_statement st = statement(c.thistp, c.thistp2, 1, {2}, {c.given});
        st.ratepc = c.ratepc;
        const Outcome o = convert(st);
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        EXPECT_NEAR(value(st, 1), c.shock, 1e-4);
        // The heading of the converted values follows the type of the variable, not the kind of
        // statement.
        EXPECT_TRUE(o.has(c.type == 'c' ? "Shock values (changes):" : "Shock values (percent changes):"));
    }
}

// An existing shock moves the base of the conversion: 10 per cent on 200 gives 220, so a change of
// 22 is 10 per cent there, but 11 per cent for component 2, still at 200.
TEST_F(LevelsValues, AdditionalChangeMovesTheLevelByTheExistingShockFirst) {
    // Component 1 of p_x carries the shock 10 (per cent); its level is 200.
    declared_level(1, 'p', "200");
    shocks::shock_statement first = statement('s', ' ', 1, {1}, {10.0F});
    // Conversion and merge both run here, because the shock must be in the list, and its status
    // letter set, before the next statement is built.
    ASSERT_FALSE(process(first).stopped());
    // achange 22 on components 1 (shocked) and 2 (not): the first converts
    // against 220, the second against the plain 200.
    shocks::shock_statement st = statement('a', 'c', 1, {1, 2}, {22.0F, 22.0F});
    const Outcome o = convert(st);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_NEAR(value(st, 1), 10.0F, 1e-5);
    EXPECT_NEAR(value(st, 2), 11.0F, 1e-5);
    // The merge then compounds 10 and 10 into 21.
    const Outcome m = run([&] {
        std::string errmes;
        shocks::merge_shocks(st, place, {}, errmes);
    });
    ASSERT_FALSE(m.stopped()) << m.out;
    // Two entries and not three: component 1 already had a place in the list, so its new shock is
    // combined there (1.1 * 1.1 = 1.21, that is 21 per cent).
    EXPECT_EQ(shocks_stored().size(), 2U);
    EXPECT_NEAR(shocks_stored()[0], 21.0F, 1e-4);
    EXPECT_NEAR(shocks_stored()[1], 11.0F, 1e-5);
}

// The shock list holds the variables one after another, so finding the shock of component 5 means
// passing p_x's entry and then q_y's first. Picking up the 5 of component 2 instead would give
// level 205 and a shock of 20.5 rather than 21.
TEST_F(LevelsValues, AdditionalPercentChangeFindsTheExistingShockAfterEarlierVariables) {
    // p_x (before q_y) carries one shock; q_y, a change variable at level 200,
    // carries 5 at component 2 and 10 at component 5.
    declared_level(4, 'c', "200");
    // Variable 1 has no levels value here; a plain shock converts without one.
    shocks::shock_statement first = statement('s', ' ', 1, {1}, {7.0F});
    ASSERT_FALSE(process(first).stopped());
    shocks::shock_statement second = statement('s', ' ', 4, {2, 5}, {5.0F, 10.0F});
    ASSERT_FALSE(process(second).stopped());
    // apercent_change 10 on components 3 (no shock: level 200) and 5 (level
    // 200 + 10 = 210)
    shocks::shock_statement st = statement('a', 'p', 4, {3, 5}, {10.0F, 10.0F});
    const Outcome o = process(st);
    ASSERT_FALSE(o.stopped()) << o.out;
    // q_y's block in component order: 5, 20, 10 + 21
    EXPECT_EQ(shocks_stored(), (std::vector<float>{7.0F, 5.0F, 20.0F, 31.0F}));
}

// Six values are read for two components. The conversion picks values 2 and 5 and moves them to
// the front of the statement's block, where the merge expects one value per chosen component.
TEST_F(LevelsValues, SelectFromKeepsTheNamedComponentsValues) {
    shocks::shock_statement st = statement('s', ' ', 1, {2, 5}, {10, 20, 30, 40, 50, 60});
    st.select = true;
    ASSERT_FALSE(convert(st).stopped());
    EXPECT_EQ(value(st, 1), 20.0F);
    EXPECT_EQ(value(st, 2), 50.0F);
}

TEST_F(LevelsValues, AllExogenousComponentsOfAPartlyExogenousVariable) {
    // q_y has components 2 and 5 exogenous; p_y (before it) only component 2.
    set_closure({6, 1, 1, 2, 1}, {2, 2, 5}, 400);
    shocks::shock_statement st = statement('s', ' ', 4, {}, {1, 2, 3, 4, 5, 6});
    st.which = 'a';
    st.number = 0;
    st.ncsh = 2;
    st.select = true;
    memory::jwinc5.tshock = 0;
    // With no components named, statement() left ncsh at 0 and wrote the values from position 1.
    // Now that ncsh is 2 the block starts at position 3, so the values are written again there.
    for (int k = 1; k <= 6; ++k) memory::jwinc5.shock(2 + k) = static_cast<float>(k);
    ASSERT_FALSE(convert(st).stopped());
    // The conversion itself fills in number and comps from the closure when the statement covers
    // all exogenous components.
    EXPECT_EQ(st.number, 2);
    EXPECT_EQ(st.comps, (std::vector<int>{2, 5}));
    EXPECT_EQ(value(st, 1), 2.0F);
    EXPECT_EQ(value(st, 2), 5.0F);
}

TEST_F(LevelsValues, EchoOfTheValuesRead) {
    struct echo_case {
        const char* what;
        int n;
        bool equal;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    };
    // Three equal values are summed up in one line, two are still listed. Listed values go two to
    // a line, with an odd last one alone, and 200 is the largest count echoed without the debug
    // option.
    const echo_case cases[] = {
        {"three equal", 3, true, {"  All 3 are equal to 5.000000."}, {" Component "}},
        {"two equal", 2, true, {" Component 1, value 5.000000 ;  component 2, value 5.000000"}, {"  All "}},
        {"five", 5, false,
         {" Component 1, value 1.000000 ;  component 2, value 2.000000",
          " Component 3, value 3.000000 ;  component 4, value 4.000000", " Component 5,  value 5.000000"},
         {}},
        {"201", 201, false, {"  [Values not echoed - more than 200 of them]"}, {" Component "}},
        {"200", 200, false, {" Component 199, value 199.0000 ;  component 200, value 200.0000"}, {"not echoed"}},
    };
    for (const echo_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_model();
        memory::jwinc1.cvcncp(1) = c.n;
        // Variable 1 has just been given c.n components, so the status letters must grow with it:
        // statement() indexes them by component.
        sset.assign(static_cast<std::size_t>(c.n) + 20, 'n');
        std::vector<int> comps(static_cast<std::size_t>(c.n));
        std::iota(comps.begin(), comps.end(), 1);
        std::vector<float> values(static_cast<std::size_t>(c.n));
        for (int k = 0; k < c.n; ++k) values[static_cast<std::size_t>(k)] = c.equal ? 5.0F : static_cast<float>(k + 1);
        shocks::shock_statement st = statement('s', ' ', 1, comps, values);
        const Outcome o = convert(st);
        ASSERT_FALSE(o.stopped()) << o.message();
        // The added line end makes sure that nothing follows on the same line.
        for (const std::string& line : c.lines) EXPECT_TRUE(o.has(shown(line) + "\n")) << o.out.substr(0, 400);
        for (const std::string& text : c.absent) EXPECT_FALSE(o.has(text));
    }
    // Debug option 168 lifts the limit.
    base::kydebg.DEBG[167] = 1;
    memory::jwinc1.cvcncp(1) = 201;
    sset.assign(230, 'n');
    std::vector<int> comps(201);
    std::iota(comps.begin(), comps.end(), 1);
    shocks::shock_statement st = statement('s', ' ', 1, comps, std::vector<float>(201, 0.0F));
    // One differing value keeps the block from being summed up as all equal, so that component 201
    // appears in the list.
    memory::jwinc5.shock(memory::jwinc5.tshock + st.ncsh + 201) = 1.0F;
    const Outcome o = convert(st);
    EXPECT_TRUE(o.has(shown(" Component 201,  value 1.000000")));
}

TEST_F(LevelsValues, HeadingsOfTheFamilies) {
    declared_level(1, 'p', "100");
    shocks::shock_statement st = statement('l', 'l', 1, {1}, {110.0F});
    const Outcome o = convert(st);
    // One string for both blocks checks that the values as given come first and the converted ones
    // follow directly.
    EXPECT_TRUE(o.has(shown("Final Level values:\n Component 1,  value 110.0000\nShock values (percent changes):\n"
                      " Component 1,  value 10.00000\n")))
        << o.out;
}

struct stop_case {
    const char* what;
    char type;
    // Source of the levels: 0 for none, -1 for the value declared in the variable table, a
    // positive number for the coefficient of that number.
    int vclev;
    const char* level;
    const char* levname;
    char thistp2;
    bool ratepc;
    float given;
    std::vector<std::string> lines;
    const char* stop;
    // In these rows 1 goes with statements that are refused with an explanation, 4 with model
    // tables that contradict themselves or cannot be read.
    int exit_code;
};

// The limits themselves are refused too: -600 at power 1.2 takes the rate of 20 to 20 * (1 - 6) =
// -100, which would leave a power of 0. A level of 0 stops a percentage-change shock because the
// percentage would divide by it.
TEST_F(LevelsValues, Refusals) {
    const stop_case cases[] = {
        {"no levels values", 'p', 0, "", "", 'l', false, 110.0F,
         {"\n %% No levels values have been specified for variable \"p_x\".\n  This linear variable is not "
          "associated with a\n    levels variable, and there is no ORIG_LEVEL\n     qualifier in its declaration.",
          "  Hence the corresponding \"final_level\" statement is not allowed."},
         "E-Values of coeff not available", 1},
        {"levels coefficient not available", 'p', 0, "", "X", 'c', false, 1.0F,
         {"\n %% The values of the coefficient \"X\" giving the levels   values assocated with linear variable "
          "\"p_x\" are not available.",
          "  Hence the corresponding \"change\" statement is not allowed."},
         "E-Values of coeff not available", 1},
        {"rate% without levels", 'p', 0, "", "", ' ', true, 1.0F,
         {"  Hence the corresponding \"rate%\" statement is not allowed."}, "E-Values of coeff not available", 1},
        {"change 1 at level 0", 'p', -1, "0", "", 'c', false, 1.0F,
         {"\n %% ORIG_LEVEL value of linear variable \"p_x\".\n  Original levels value of p_x(food,south) is zero.",
          "  Cannot change value by 1.000000 via a percentage-change shock."},
         "E-CHANGE not possible via %-change shock", 1},
        {"final level at level 0", 'p', -1, "0", "", 'l', false, 3.0F,
         {"  Cannot move to levels value 3.000000 via a percentage-change shock."},
         "E-LEVEL not possible via %-change shock", 1},
        {"rate% on a change variable", 'c', -1, "1.2", "", ' ', true, 5.0F,
         {"\n %% Change variables such as \"p_x\" are not allowed in\n    Rate% shock statements."},
         "E-Change variables not allowed with Rate%", 1},
        {"rate% at a power of 0", 'p', -1, "0", "", ' ', true, 5.0F,
         {"\n %% A pre-simulation value in this Rate% shock is zero or negative.\n  This is not allowed. "
          "[Pre-sim value is "},
         "E-Pre-sim value must be positive for Rate%", 1},
        {"rate% reaching -100", 'p', -1, "1.2", "", ' ', true, -600.0F,
         {"\n %% A post-simulation rate in this Rate% shock is negative\n  and larger than 100. This is not "
          "allowed.\n  [Pre-sim power is 1.200000, Post-sim ad valorem rate would be "},
         "E-Post-sim rate out of range in Rate% case", 1},
        {"declared levels value not a number", 'p', -1, "abc", "", 'l', false, 1.0F, {},
         "E-VCLEVC conversion error", 4},
        {"declared value and a levels name", 'p', -1, "1", "X", 'l', false, 1.0F, {}, "E-VCLEV/CVCLVN problem", 4},
        {"untyped variable", 'n', -1, "1", "", 'l', false, 1.0F, {}, "E-Unexpected CVCTP: n", 4},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_model();
        memory::jwinc1.cvctp(1) = c.type;
        memory::jwinc1.cvclvn(1) = c.levname;
        // The tables are set directly because declared_level() fixes vclev at -1, while some rows
        // need 0.
        model_tables::vc.vclev(1) = c.vclev;
        model_tables::vc.vclevc(1) = c.level;
        // Component 5 is the one the messages call p_x(food,south). The rate% rows have a blank
        // kind and belong to the plain family 's'.
        shocks::shock_statement st = statement(c.ratepc ? 's' : c.thistp2, c.thistp2, 1, {5}, {c.given});
        st.ratepc = c.ratepc;
        const Outcome o = convert(st);
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.message(), c.stop);
        EXPECT_EQ(o.exit_code(), c.exit_code);
        for (const std::string& line : c.lines) EXPECT_TRUE(o.has(shown(line))) << o.out;
    }
}

// With no exogenous component and no value there is nothing to convert, yet the missing levels
// values still stop the statement: that check does not depend on the number of shocks.
TEST_F(LevelsValues, NoLevelsStopsEvenWhenNothingIsShocked) {
    set_closure({0, 1, 2, 6, 1}, {}, 400);
    shocks::shock_statement st = statement('l', 'l', 1, {}, {});
    st.which = 'a';
    st.ncsh = 0;
    const Outcome o = convert(st);
    EXPECT_EQ(o.message(), "E-Values of coeff not available");
}

TEST_F(LevelsValues, LevelsCoefficientNotCalculated) {
    auto& cs = model_tables::cs;
    cs.numcs = 1;
    // Names are padded to 12 characters, and the stop message repeats the padding: hence the gap
    // after LEVX in the expected text.
    cs.csnam.values() = {"LEVX        "};
    cs.cscalc.values() = {'n'};
    cs.cssize.values() = {6};
    memory::jwinc1.cvclvn(1) = "LEVX";
    model_tables::vc.vclev(1) = 1;
    shocks::shock_statement st = statement('p', 'p', 1, {1}, {1.0F});
    const Outcome o = convert(st);
    EXPECT_EQ(o.message(), "E-Values of coeff LEVX         not calculated");
    EXPECT_EQ(o.exit_code(), 4);
}

// A statement with named components (which 's') but a number of 0 contradicts its own count of one
// new shock. The stop prints the fields that disagree.
TEST_F(LevelsValues, WhichAndNumberThatDoNotFit) {
    shocks::shock_statement st = statement('s', ' ', 1, {}, {1.0F});
    st.ncsh = 1;
    st.number = 0;
    const Outcome o = convert(st);
    EXPECT_EQ(o.message(), "E-WHICH/NUMBER problem");
    EXPECT_TRUE(o.has(shown("WHICH=s, NUMBER=0\nVNAME=p_x, NCSH=1\n"))) << o.out;
}

// Levels values from the model's levels coefficient: the linear variable v
// over A = (a, b, c) whose levels coefficient LEV holds 100, 0 and 50.
class LevelsCoefficient : public data_test::ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        lev = add_coefficient("LEV", 'r', {a});
        fill("cs", lev, {100.0F, 0.0F, 50.0F});
        model_tables::cs.cscalc(lev) = 'y';
        model_tables::cs.cssize(lev) = 3;
        const int v = add_variable("v", {a});
        // A positive vclev is the number of the coefficient that holds the levels, so the
        // conversion reads LEV instead of a declared value.
        model_tables::vc.vclev(v) = lev;
        auto& j1 = memory::jwinc1;
        j1.numcvc = 1;
        j1.cvcnam.values() = {"v"};
        j1.cvcncp.values() = {3};
        j1.cvcnin.values() = {1};
        j1.cvctp.values() = {'p'};
        j1.cvclvn.values() = {"LEV"};
        j1.excmp.values() = {3};
        j1.shcomp.values() = {0};
        memory::jwinc5.shock.values().assign(20, 0.0F);
        memory::jwinc5.tshock = 0;
        tables.vcnind = vcnind;
        tables.vcstn = vcstn;
        tables.ssz = ssz;
        tables.stelst = stelst;
        tables.elad = elad;
        tables.stel = stel;
        place.sset = sset;
        place.tables = &tables;
    }
    void TearDown() override {
        // These modules are globals; without the reset the one-variable model would still be there
        // for later tests.
        memory::jwinc1 = memory::jwinc1_module{};
        memory::jwinc5 = memory::jwinc5_module{};
        ComponentFixture::TearDown();
    }
    // Final levels v2 and v3 for components 2 and 3 of v, whose original levels are 0 and 50.
    data_test::Outcome convert(float v2, float v3) {
        st.thistp = 'l';
        st.thistp2 = 'l';
        st.vnum = 1;
        st.which = 's';
        st.comps = {2, 3};
        st.number = 2;
        st.ncsh = 2;
        st.nextra = 2;
        // The block follows the working space: tshock 0 plus ncsh 2 puts the first value at
        // position 3.
        memory::jwinc5.shock(3) = v2;
        memory::jwinc5.shock(4) = v3;
        return run([&] {
            std::string errmes;
            shocks::convert_levels_values(st, place, errmes);
        });
    }
    int lev = 0;
    std::vector<int> vcnind{1}, vcstn{1}, ssz{3}, elad{1};
    std::vector<char> stelst{'k'};
    std::vector<std::string> stel{"a", "b", "c"};
    std::vector<char> sset = std::vector<char>(3, 'y');
    input::component_tables tables;
    shocks::statement_place place;
    shocks::shock_statement st;
};

// A level of 0 is accepted when the final level is 0 as well. Component 3 must be matched with its
// own level: against the 100 of component 1, a final level of 60 would give -40 instead of 20.
TEST_F(LevelsCoefficient, LevelsOfEachComponentFromTheCoefficient) {
    const data_test::Outcome o = convert(0.0F, 60.0F);
    ASSERT_FALSE(o.stopped()) << o.message() << o.text();
    EXPECT_EQ(memory::jwinc5.shock(3), 0.0F);   // level 0, final level 0: no change
    EXPECT_EQ(memory::jwinc5.shock(4), 20.0F);  // 50 to 60
}

// When the levels come from a coefficient, the message names the coefficient's element, LEV(b),
// and not the variable's as it does for a declared level.
TEST_F(LevelsCoefficient, ZeroLevelNamesTheCoefficientsComponent) {
    const data_test::Outcome o = convert(5.0F, 60.0F);
    EXPECT_EQ(o.message(), "E-LEVEL not possible via %-change shock");
    EXPECT_TRUE(o.has_line(" %% Coefficient \"LEV\" corresponding to linear variable \"v\".")) << o.text();
    EXPECT_TRUE(o.has_line("  Original levels value of LEV(b) is zero.")) << o.text();
    EXPECT_TRUE(o.has_line("  Cannot move to levels value 5.000000 via a percentage-change shock.")) << o.text();
}

}  // namespace levels_values_test
