#include "closure/component_tables_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "base/termination.h"
#include "input/component_syntax.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "tests/input/input_fixture.h"

namespace component_tables_fill_test {

// A model whose first variable is NOT condensed:
//   sets 1 COM = (agr, food, mfg), 2 REG = (north, south), 3 FOODS = (food, mfg),
//        4 LATE = (agr), known only after the simulation
//   relations 1: FOODS in COM (map 2, 3), 2: LATE in COM (post-simulation, no map)
//   variables 1 q_b(REG) backsolved, 2 p_x(COM) condensed
// The condensed list (module jwinc1) holds p_x alone, with argument set COM.
class ComponentTablesFill : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        clear();
        auto& st = model_tables::st;
        st.numst = 4;
        st.stnam.values() = {"COM", "REG", "FOODS", "LATE"};
        st.ssz.values() = {3, 2, 2, -1};
        st.stelst.values() = {'k', 'k', 'k', 'u'};
        st.sttp.values() = {'n', 'n', 'n', 'n'};
        st.stadd.values() = {1, 4, 6, 0};
        memory::jwinc3.stel.values() = {"agr", "food", "mfg", "north", "south", "food", "mfg"};

        auto& ss = model_tables::ss;
        ss.numss = 2;
        ss.ssltsn.values() = {3, 4};
        ss.ssbgsn.values() = {1, 1};
        ss.sspostsim.values() = {'n', 'y'};
        ss.ssios.values() = {model_tables::ss_unset, model_tables::ss_unset};
        ss.ssmpst.values() = {1, model_tables::ss_unset, 3};
        std::string errmes;
        memory::allssm("p", 2, errmes);
        memory::jwinc6.ssmp(1) = 2;
        memory::jwinc6.ssmp(2) = 3;
        memory::jwinc6.nssmp = 2;

        auto& vc = model_tables::vc;
        vc.numvc = 2;
        vc.vcnam.values() = {"q_b", "p_x"};
        vc.vcstat.values() = {'b', 'c'};
        vc.vcnind.values() = {1, 1};
        vc.vcstn.values() = {2, 1};

        auto& jw = memory::jwinc1;
        jw.numcvc = 1;
        jw.cvcnam.values() = {"p_x"};
        jw.cvcncp.values() = {3};
        jw.cvcnin.values() = {1};
        jw.cvcstn.values() = {1};
    }
    void TearDown() override {
        clear();
        InputTest::TearDown();
    }
    static void clear() {
        base::reset_termination();
        closure::reset_model_component_tables();
        model_tables::reset_set_tables();
        model_tables::reset_coefficient_tables();
        memory::reset_jwinc1();
        memory::reset_jwinc6();
        memory::reset_work_arrays();
    }

    // The components that clcmpa chooses for p_x with the one argument given
    // (a set name, or an element in double quotes).
    static input_test::Outcome choose(const input::component_tables& t, int code, const std::string& element,
                                      std::vector<int>& comps) {
        return run([&] {
            std::string errmes;
            std::vector<int> arg{code};
            std::vector<std::string> arge{element};
            const std::vector<std::string> names{"p_x"};
            const std::vector<std::string> levels{""};
            const input::variable_names v{1, names, false, levels};
            comps.assign(10, 0);
            int ncmp = 0;
            bool argok = false, isinc = false;
            input::clcmpa("p_x", 7, 1, arg, arge, t, v, "MMCOMP", 0, comps, ncmp, argok, isinc, errmes);
            comps.resize(static_cast<std::size_t>(ncmp));
        });
    }
};

TEST_F(ComponentTablesFill, CondensedVariablesKeepTheirOwnArgumentSets) {
    std::string errmes;
    closure::build_model_component_tables(errmes);
    ASSERT_TRUE(closure::model_component_tables_built());
    const input::component_tables& t = closure::model_component_tables();
    EXPECT_TRUE(t.stvaav);
    EXPECT_TRUE(t.ssinav);
    EXPECT_EQ(t.numst, 4);
    EXPECT_EQ(t.numss, 2);
    EXPECT_EQ(t.nssmp, 2);
    EXPECT_EQ(std::vector<int>(t.vcnind.begin(), t.vcnind.end()), std::vector<int>{1});
    EXPECT_EQ(std::vector<int>(t.vcstn.begin(), t.vcstn.end()), std::vector<int>{1});
    // the post-simulation relation takes part in no chain
    EXPECT_EQ(std::vector<int>(t.ssltsn.begin(), t.ssltsn.end()), (std::vector<int>{3, 0}));

    // condensed variable 1 is p_x over COM: "food" is its second component;
    // the model's first variable (over REG) must not stand in for it
    std::vector<int> comps;
    auto o = choose(t, 0, "food", comps);
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_EQ(comps, std::vector<int>{2});

    o = choose(t, 0, "north", comps);
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has("This is not an element of the required set 'COM'.")) << o.out;

    // a subset through its element map
    o = choose(t, 3, "", comps);
    ASSERT_FALSE(o.stopped()) << o.message() << o.out;
    EXPECT_EQ(comps, (std::vector<int>{2, 3}));
}

TEST_F(ComponentTablesFill, PostSimulationSubsetIsAUserError) {
    std::string errmes;
    closure::build_model_component_tables(errmes);
    std::vector<int> comps;
    const auto o = choose(closure::model_component_tables(), 4, "", comps);
    EXPECT_EQ(o.exit_code(), 1) << o.message();
    EXPECT_TRUE(o.has("This is not a subset of the required set 'COM'.")) << o.out;
}

TEST_F(ComponentTablesFill, AMapEntryBeyondFourBytesStopsAndKeepsTheEarlierTables) {
    std::string errmes;
    closure::build_model_component_tables(errmes);
    memory::jwinc6.ssmp(2) = 3000000000LL;
    {
        // a run that only analyses the closure: the stop returns
        base::ErrorContext guard("kyjwen1clos");
        input_test::Outcome o = run([&] { closure::build_model_component_tables(errmes); });
        EXPECT_FALSE(o.stopped());
        EXPECT_EQ(errmes, "E-IntI8 is too large");
    }
    EXPECT_EQ(closure::model_component_tables().nssmp, 2);
    EXPECT_EQ(closure::model_component_tables().ssmp[1], 3);

    const auto o = run([&] { closure::build_model_component_tables(errmes); });
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-IntI8 is too large");
}

}  // namespace component_tables_fill_test
