// Shock values from a coefficient: the refusals, the coefficient's argument
// list and the match of its sets with the variable's. The sets are those of
// the input tests' component model: COM (3), REG (2), FOODS (2, in COM),
// MFG1 (1, in FOODS).
#include "shocks/shock_coefficient.h"

#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "closure/component_tables_fill.h"
#include "tests/data/component_fixture.h"
#include "tests/shocks/shock_statement_fixture.h"

namespace shock_coefficient_test {

using input_test::Outcome;

class ShockCoefficient : public shock_statement_fixture::ShockTest {
protected:
    void SetUp() override {
        ShockTest::SetUp();
        // name, argument sets, post-simulation, values calculated
        add("C_XR", {1, 2});
        add("C_RC", {2, 1});
        add("C_F", {3});
        add("PS", {1}, 'y');
        add("C_R", {2});
        add("C_RM", {2, 4});
        add("C_NC", {1, 2}, 'n', 'n');
        add("SYS", {1});
        add("PSS", {1}, 'y');
        numucs = 7;
    }

    void add(const std::string& name, const std::vector<int>& sets, char postsim = 'n', char calc = 'y') {
        auto& cs = model_tables::cs;
        ++cs.numcs;
        cs.csnam.values().push_back(name);
        cs.csnind.values().push_back(static_cast<int>(sets.size()));
        cs.csstnp.values().push_back(static_cast<int>(cs.csstn.values().size()) + 1);
        for (int s : sets) cs.csstn.values().push_back(s);
        cs.cspostsim.values().push_back(postsim);
        cs.cscalc.values().push_back(calc);
    }

    Outcome values(const std::string& text, int vnum, int ncsh, int nextra, char which = 'a',
                   std::string_view caller = "ky") {
        st = value_statement(text, vnum, ncsh, nextra);
        st.which = which;
        // Arguments after the variable, as the statement loop reads them.
        const std::size_t open = text.find('(');
        if (open != std::string::npos && open < text.find('=')) {
            st.isarg = true;
            st.which = 's';
            if (text.find("\"food\",REG") != std::string::npos) {
                st.narg = 2;
                st.arg = {0, 2};
                st.arge = {"food", ""};
            } else if (text.find("(FOODS,REG)") != std::string::npos) {
                st.narg = 2;
                st.arg = {3, 2};
                st.arge = {"", ""};
            } else {
                st.narg = 1;
                st.arg = {2};
                st.arge = {""};
            }
        }
        std::vector<float> shock(20, -1.0F);
        shocks::value_source src = source(shock);
        src.numucs = numucs;
        src.caller = caller;
        return run([&] {
            std::string errmes;
            shocks::read_shock_values(st, src, errmes);
        });
    }

    shocks::shock_statement st;
    int numucs = 0;
};

TEST_F(ShockCoefficient, RefusalsBeforeTheNameIsRead) {
    Outcome o = values("shock p_x 1 2 = coefficient NOPE ;", 1, 2, 2, 's');
    EXPECT_EQ(o.message(), "E-Var comp numbers not allowed with shock from coeff");
    EXPECT_TRUE(o.has("    Sorry, compoment numbers after the variable are not")) << o.out;

    fresh();
    o = values("shock p_x = coefficient NOPE ;", 1, 6, 6, 'a', "wq");
    EXPECT_EQ(o.message(), "E-Shock from coeff not allowed with NEBRU");

    fresh();
    base::kydebg.DEBG[221] = 1;
    o = values("shock p_x = coefficient NOPE ;", 1, 6, 6);
    EXPECT_EQ(o.message(), "E-Do not allow HaveKeyWordCoefficient to be true");
    EXPECT_EQ(o.exit_code(), 4);
}

TEST_F(ShockCoefficient, TheCoefficientAndItsArguments) {
    using row = shock_statement_fixture::statement_row;
    const std::vector<row> rows = {
        {"shock p_x = coefficient NOPE ;", 1, 6, 6, "E-Not a coeff", "    Sorry, \"NOPE\" is not a Coefficient."},
        {"shock p_x = coefficient PS ;", 1, 6, 6, "E-Postsim coefficients not allowed",
         "    Sorry, post-simulation Coefficients cannot be used here."},
        // post-simulation and system-initiated: the first refusal is given
        {"shock p_x = coefficient PSS ;", 1, 6, 6, "E-Postsim coefficients not allowed", nullptr},
        {"shock p_x = coefficient SYS ;", 1, 6, 6, "E-System-initiated coefficients not allowed",
         "    Sorry, system-initiated Coefficients cannot be used here."},
        {"shock p_x = coefficient C_XR(COM) ;", 1, 6, 6, "E-Wrong number of arguments for coeff",
         "   Coefficient \"C_XR\" should have 2 arguments,"},
        {"shock p_x = coefficient C_XR(REG,REG) ;", 1, 6, 6, "E-Not a subset",
         "  Sorry, argument number 1, \"REG\", of \"C_XR\" is not a subset"},
        {"shock p_x = coefficient C_XR(\"zzz\",REG) ;", 1, 6, 6, "E-Element not in expected set",
         "  Sorry, element \"zzz         \" is not in the expected set \"COM         \"."},
        {"shock p_x = coefficient C_R ;", 1, 6, 6, "E-Var and coeff args do not match",
         "    Sorry, the number of arguments in coeff \"C_R\" is not as"},
        {"shock p_y = coefficient C_F ;", 3, 1, 1, "E-Var and coeff args do not match",
         "the corresponding argument \"REG\" of the variable \"p_y\"."},
        {"shock p_x = coefficient C_NC ;", 1, 6, 6, "E-Values of coeff C_NC not calculated", nullptr},
        // The set of one element drops out; the coefficient has a value for
        // both components of p_y, the statement shocks only one.
        {"shock p_y = coefficient C_RM ;", 3, 1, 1, "E-Error reading shocks",
         "Expected 1 values from coefficient \"C_RM\" but found 2."},
        // An element on both sides drops out; a subset on both sides must agree.
        // (C_NC has the sets of C_XR: its refusal comes after the match.)
        {"shock p_x(\"food\",REG) = coefficient C_NC(\"food\",REG) ;", 1, 2, 2, "E-Values of coeff C_NC", nullptr},
        {"shock p_x(FOODS,REG) = coefficient C_NC(FOODS,REG) ;", 1, 4, 4, "E-Values of coeff C_NC", nullptr},
        {"shock p_x(FOODS,REG) = coefficient C_XR ;", 1, 4, 4, "E-Var and coeff args do not match",
         "    Sorry, argument number 1 \"COM\" in coeff \"C_XR\""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        fresh();
        const Outcome o = values(r.text, r.vnum, r.ncsh, r.nextra);
        shock_statement_fixture::expect_stop(o, r, true);
    }
}

TEST_F(ShockCoefficient, EveryMismatchingArgumentIsReportedBeforeTheStop) {
    Outcome o = values("shock p_x = coefficient C_RC ;", 1, 6, 6);
    EXPECT_EQ(o.message(), "E-Var and coeff args do not match");
    std::size_t count = 0;
    for (std::size_t p = o.out.find("is not identical to"); p != std::string::npos;
         p = o.out.find("is not identical to", p + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2U) << o.out;
    EXPECT_FALSE(o.has("select from")) << o.out;

    // With "select from" the variable's declared sets count, and the reminder
    // follows each mismatch.
    fresh();
    o = values("shock p_y(REG) = select from coefficient C_F ;", 3, 1, 2);
    EXPECT_EQ(o.message(), "E-Var and coeff args do not match");
    EXPECT_TRUE(o.has("[Remember that, in the \"select from\" case it is the sets")) << o.out;
}

}  // namespace shock_coefficient_test

namespace shock_coefficient_test {

// The copy itself, on the data tests' model: sets A = (a, b, c), B = (p, q),
// a coefficient C2(A, B) with values 11 21 31 12 22 32, and one condensed
// variable v(A, B).
class CoefficientCopy : public data_test::ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        c2 = add_coefficient("C2", 'r', {a, b});
        fill("cs", c2, {11, 21, 31, 12, 22, 32});
        model_tables::cs.cscalc(c2) = 'y';
        auto& jw = memory::jwinc1;
        jw.numcvc = 1;
        jw.cvcnin.values() = {2};
        jw.cvcstn.values() = {a, b};
        ok([&] {
            std::string errmes;
            closure::fill_component_tables(store, errmes);
        });
    }
    void TearDown() override {
        memory::jwinc1 = memory::jwinc1_module{};
        input::zvcm.reset();
        ComponentFixture::TearDown();
    }

    // The statement as the only one of the Command-file store.
    static void store_statement(const std::string& text) {
        auto& cm = input::zvcm;
        cm.reset();
        cm.cmch.assign(text.begin(), text.end());
        cm.cmst = {1};
        cm.cmen = {static_cast<int>(text.size())};
        cm.ncm = 1;
        cm.mmcm = 1;
        cm.mmcmch = static_cast<int>(text.size());
        cm.allocated = true;
    }

    std::vector<float> copied(const std::string& text, int nextra, std::vector<int> arg = {},
                              std::vector<std::string> arge = {}) {
        store_statement(text);
        shocks::shock_statement st;
        st.cmdnum = 1;
        st.vnum = 1;
        st.ncsh = nextra;
        st.nextra = nextra;
        st.which = arg.empty() ? 'a' : 's';
        st.isarg = !arg.empty();
        st.narg = static_cast<int>(arg.size());
        st.arg = arg;
        st.arge = arge;
        st.word = "coefficient";
        st.valpos = static_cast<int>(text.find("coefficient")) + 1;
        st.startp = st.valpos + 11;
        std::vector<float> shock(16, -1.0F);
        const std::vector<std::string> names{"v"};
        const std::vector<int> ncomp{6};
        shocks::value_source src;
        src.cm = &input::zvcm;
        src.tables = &store.tables;
        src.cvcnam = names;
        src.cvcncp = ncomp;
        src.shock = shock;
        src.tshock = 1;
        src.numucs = model_tables::cs.numcs;
        ok([&] {
            std::string errmes;
            shocks::read_shock_values(st, src, errmes);
        });
        return shock;
    }

    int c2 = 0;
    closure::component_tables_store store;
};

TEST_F(CoefficientCopy, TheValuesGoAfterTheWorkingSpaceInComponentOrder) {
    // One shock stored, six chosen: values from position 8 on.
    std::vector<float> shock = copied("shock v = coefficient C2 ;", 6);
    EXPECT_EQ(std::vector<float>(shock.begin() + 6, shock.begin() + 14),
              (std::vector<float>{-1, 11, 21, 31, 12, 22, 32, -1}));

    // Element "b" of A on both sides: 21 and 22.
    shock = copied("shock v(\"b\",B) = coefficient C2(\"b\",B) ;", 2, {0, b}, {"b", ""});
    EXPECT_EQ(std::vector<float>(shock.begin() + 2, shock.begin() + 6), (std::vector<float>{-1, 21, 22, -1}));
}

}  // namespace shock_coefficient_test
