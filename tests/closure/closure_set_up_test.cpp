#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/registry.h"
#include "closure/closure.h"
#include "closure/complementarity_presets.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "platform/platform.h"
#include "tests/input/input_fixture.h"

namespace closure_set_up_test {

std::string name12(const std::string& s) { return s + std::string(12 - s.size(), ' '); }

// The model's variables, the first two not condensed:
//   1 q_b(FOODS) backsolved, 2 z_s(COM,REG) neither, 3 p_x(REG,COM) condensed,
//   4 gdp condensed without arguments, 5 p_y(MFG) condensed.
// Coefficients: 2 LEV3 and 3 LEV3B both stand for variable 3 (the first wins),
// 4 LEV1 for variable 1.
class ClosureSetUp : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        prepare();
    }
    static void prepare() {
        clear();
        // A stop of an earlier case must not count against the next one.
        base::reset_termination();
        auto& vc = model_tables::vc;
        vc.numvc = 5;
        vc.vcnam.values() = {"q_b", "z_s", "p_x", "gdp", "p_y"};
        vc.vcstat.values() = {'b', 's', 'c', 'c', 'c'};
        vc.vcnind.values() = {1, 2, 2, 0, 1};
        vc.vcstn.values() = {3, 1, 2, 2, 1, 4};
        // Deliberately stale: the fill keeps its own running position.
        vc.vcstnp.values() = {1, 1, 1, 1, 1};
        auto& cs = model_tables::cs;
        cs.numcs = 4;
        cs.csnam.values() = {"A", "LEV3", "LEV3B", "LEV1"};
        cs.csdif.values() = {0, 3, 3, 1};
        auto& jw = memory::jwinc1;
        jw.numcvc = 3;
        jw.numbvc = 4;
        jw.cvcnin.values().assign(3, -1);
        jw.cvclvn.values().assign(3, "?");
        jw.bvclvn.values().assign(4, "?");
        jw.dcvcsn = 3;
        jw.cvcstn.values().assign(3, -1);
    }
    void TearDown() override {
        clear();
        InputTest::TearDown();
    }
    static void clear() {
        model_tables::reset_coefficient_tables();
        memory::reset_jwinc1();
        memory::reset_work_arrays();
    }
    static input_test::Outcome fill(std::string& errmes) {
        return run([&] { closure::fill_condensed_variable_tables(errmes); });
    }
};

TEST_F(ClosureSetUp, CondensedVariablesGetTheirArgumentSetsAndLevelsPartners) {
    std::string errmes;
    const input_test::Outcome o = fill(errmes);
    ASSERT_FALSE(o.stopped()) << o.out;
    const auto& jw = memory::jwinc1;
    EXPECT_EQ(jw.cvcnin.values(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(jw.ncvcsn, 3);
    EXPECT_EQ(jw.cvcstn.values(), (std::vector<int>{2, 1, 4}));
    EXPECT_EQ(jw.cvclvn.values(), (std::vector<std::string>{name12("LEV3"), name12(""), name12("")}));
    EXPECT_EQ(jw.bvclvn.values(),
              (std::vector<std::string>{name12("LEV1"), name12("LEV3"), name12(""), name12("")}));
}

TEST_F(ClosureSetUp, InconsistentTablesAreProgramErrors) {
    struct Case {
        const char* name;
        int numcvc, numbvc, dcvcsn;
        const char* message;
    };
    const Case cases[] = {
        {"argument list one short", 3, 4, 2, "E-DCVCSN error"},
        {"one condensed variable too few", 2, 4, 3, "E - NUMCVC incorrect"},
        {"one condensed variable too many", 4, 4, 3, "E - NUMCVC incorrect"},
        {"backsolved count wrong", 3, 3, 3, "E - NUMBVC incorrect"},
    };
    for (const Case& c : cases) {
        fresh();
        prepare();
        auto& jw = memory::jwinc1;
        jw.numcvc = c.numcvc;
        jw.numbvc = c.numbvc;
        jw.dcvcsn = c.dcvcsn;
        std::string errmes;
        const input_test::Outcome o = fill(errmes);
        ASSERT_TRUE(o.stopped()) << c.name;
        EXPECT_EQ(o.exit_code(), 4) << c.name;
        EXPECT_EQ(o.message(), c.message) << c.name;
    }
}

TEST_F(ClosureSetUp, InAClosureOnlyRunTheOverflowStopReturnsWithoutWritingPastTheList) {
    memory::jwinc1.dcvcsn = 2;
    std::string errmes;
    input_test::Outcome o;
    {
        base::ErrorContext closure_only("kyjwen1clos");
        o = fill(errmes);
    }
    EXPECT_FALSE(o.stopped());
    EXPECT_TRUE(closure::failed(errmes));
    EXPECT_EQ(memory::jwinc1.ncvcsn, 2);
    EXPECT_EQ(memory::jwinc1.cvcstn(3), -1);
}

TEST_F(ClosureSetUp, UnknownCallerIsAProgramError) {
    const input_test::Outcome o = run([] {
        closure::kyen_arguments a;
        a.caller = "zz";
        std::string errmes;
        closure::kyen(a, input::zvcm, errmes);
    });
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Unexpected CALLER: zz");
}

// kycpbc: columns 1..6 of the closure record (3 condensed variables of 1, 2
// and 3 components), an eighth character that must stay as it is.
TEST_F(ClosureSetUp, PresetEmptiesTheClosureOrStops) {
    struct Case {
        const char* name;
        int numcp;
        bool iscmdf;
        int dsset;
        bool closure_only;
        const char* message;  // empty: no stop
    };
    const Case cases[] = {
        {"no complementarities", 0, false, 7, false, ""},
        {"record too small", 0, true, 5, false, "E-DSSET not large enough"},
        {"complementarities without a Command file", 1, false, 7, false, "E-Command file must be used"},
        {"complementarities without \"$del_Comp\"", 1, true, 7, false, "E-Comp variable not found in condensed"},
        {"closure only: the stop returns", 0, true, 5, true, "E-DSSET not large enough"},
    };
    const std::vector<std::string> names{"a", "b", "c"};
    const std::vector<int> ncp{1, 2, 3};
    for (const Case& c : cases) {
        fresh();
        base::reset_termination();
        memory::jwcomp.numcp = c.numcp;
        std::vector<int> excmp{9, 9, 9}, endcmp{9, 9, 9};
        std::string subset = "xxxxxxx#";
        std::string errmes;
        input_test::Outcome o;
        {
            std::optional<base::ErrorContext> closure_only;
            if (c.closure_only) closure_only.emplace("kyjwen1clos");
            o = run([&] {
                closure::kycpbc(3, names, {}, 3, names, ncp, excmp, endcmp, c.dsset, 0, subset, c.iscmdf, errmes);
            });
        }
        memory::jwcomp.numcp = 0;
        const std::string expected_message = c.message;
        if (expected_message.empty() || c.closure_only) {
            EXPECT_FALSE(o.stopped()) << c.name;
            EXPECT_EQ(closure::failed(errmes), !expected_message.empty()) << c.name;
        } else {
            ASSERT_TRUE(o.stopped()) << c.name;
            EXPECT_EQ(o.exit_code(), 1 + 3 * (expected_message == "E-DSSET not large enough")) << c.name;
            EXPECT_EQ(o.message(), expected_message) << c.name;
        }
        const bool emptied = c.dsset >= 6 && !(c.numcp > 0 && !c.iscmdf);
        EXPECT_EQ(subset, emptied ? "uuuuuux#" : "xxxxxxx#") << c.name;
        EXPECT_EQ(excmp, emptied ? std::vector<int>(3, 0) : std::vector<int>(3, 9)) << c.name;
        if (c.numcp > 0 && !c.iscmdf) {
            EXPECT_TRUE(o.has("%% A Command file must be used when there are")) << c.name;
        }
    }
}

// kycpbc on a model with two complementarities: C over both bounds (its
// dummy, expression and two bound-difference variables) and E over a lower
// bound only (no upper-bound difference variable). Model variables:
//   1 x, 2 $del_Comp, 3 c_dummy, 4 c_expr, 5 c_lbd, 6 c_ubd, 7 e_dummy,
//   8 e_expr, 9 e_lbd, all condensed. The condensed list holds them in
// another order, "$del_Comp" written in capitals, with the components
// below; the closure record has one character more than the capacity
// named, which must stay as it is.
class ClosureComplementarityPresets : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        start();
    }
    // The tables above, a fresh closure record and no stop yet.
    void start() {
        fresh();
        base::reset_termination();
        memory::reset_work_arrays();
        std::string work;
        memory::jwcomp.numcp = 2;
        memory::kyalcp("p", 2, work);
        set_variables(1, 3, 4, 5, 6);
        set_variables(2, 7, 8, 9, 0);
        vcstat.assign(9, 'c');
        cvcnam = {"x", "c_expr", "$DEL_COMP", "c_dummy", "c_lbd", "c_ubd", "e_dummy", "e_expr", "e_lbd"};
        excmp.assign(9, 7);
        endcmp.assign(9, 7);
        subset = std::string(14, '?') + "#";
        errmes.clear();
    }
    void TearDown() override {
        memory::reset_work_arrays();
        InputTest::TearDown();
    }
    static void set_variables(int k, int dummy, int expression, int lower, int upper) {
        memory::jwcomp.cpint_at(7, k) = dummy;
        memory::jwcomp.cpint_at(4, k) = expression;
        memory::jwcomp.cpint_at(9, k) = lower;
        memory::jwcomp.cpint_at(11, k) = upper;
    }
    input_test::Outcome preset() {
        return run([&] {
            closure::kycpbc(9, vcnam, vcstat, 9, cvcnam, cvcncp, excmp, endcmp, 14, 0, subset, true, errmes);
        });
    }

    std::vector<std::string> vcnam{"x", "$del_Comp", "c_dummy", "c_expr", "c_lbd", "c_ubd", "e_dummy", "e_expr", "e_lbd"};
    std::vector<char> vcstat;
    std::vector<std::string> cvcnam;
    std::vector<int> cvcncp{2, 2, 1, 2, 2, 2, 1, 1, 1};
    std::vector<int> excmp, endcmp;
    std::string subset;
    std::string errmes;
};

TEST_F(ClosureComplementarityPresets, AddedVariablesArePresetWholeAndAnnounced) {
    const input_test::Outcome o = preset();
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_FALSE(closure::failed(errmes));
    //                  x   c_expr $DEL c_dummy c_lbd c_ubd e_dummy e_expr e_lbd
    EXPECT_EQ(subset, "uu" "nn"  "x"  "xx"    "nn"  "nn"  "x"     "n"    "n" "#");
    EXPECT_EQ(excmp, (std::vector<int>{0, 0, 1, 2, 0, 0, 1, 0, 0}));
    EXPECT_EQ(endcmp, (std::vector<int>{0, 2, 0, 0, 2, 2, 0, 1, 1}));
    const auto line = [](const char* name, const char* how) {
        return std::string(" (All components of complementarity variable \"") + name + "\"\n   automatically set " +
               how + ".)";
    };
    // In table order: "$del_Comp" once, then each complementarity's dummy,
    // expression and bound-difference variables.
    std::size_t at = 0;
    for (const std::string& expected :
         {line("$DEL_COMP", "exogenous"), line("c_dummy", "exogenous"), line("c_expr", "endogenous"),
          line("c_lbd", "endogenous"), line("c_ubd", "endogenous"), line("e_dummy", "exogenous"),
          line("e_expr", "endogenous"), line("e_lbd", "endogenous")}) {
        const std::size_t found = o.out.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << "\n" << o.out;
        at = found + expected.size();
    }
    EXPECT_EQ(o.out.find("$DEL_COMP", o.out.find("$DEL_COMP") + 1), std::string::npos) << o.out;
}

TEST_F(ClosureComplementarityPresets, TwoComplementaritiesSharingAVariableSetItTwiceTheLaterWinning) {
    // E's expression variable is C's dummy: preset exogenous by C, then
    // endogenous by E.
    set_variables(2, 7, 3, 9, 0);
    const input_test::Outcome o = preset();
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(subset, "uu" "nn" "x" "nn" "nn" "nn" "x" "u" "n" "#");
    EXPECT_EQ(excmp, (std::vector<int>{0, 0, 1, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(endcmp, (std::vector<int>{0, 2, 0, 2, 2, 2, 0, 0, 1}));
}

// A failed check stops the run; in a closure-only simulation the stop
// returns, and kycpbc then returns at once: the variables preset before the
// failure keep their closure, the one that failed and every later one are
// left unspecified, and nothing past the capacity is written.
TEST_F(ClosureComplementarityPresets, AFailedCheckStopsOrReturnsHavingSetNothingMore) {
    struct Case {
        const char* name;
        int variable;     // model variable made faulty
        bool condensed_out;  // its status becomes "b"; else its condensed name is changed
        const char* message;
        const char* text;
        const char* subset;  // what the closure-only run leaves
    };
    const Case cases[] = {
        {"a dummy condensed out", 3, true, "E-Complementarity variable condensed out",
         "%% System-initiated variables associated with\n     complementarities must be left in the condensed "
         "system..  But variable \"c_dummy\" is not in the condensed system.",
         "uu" "uu" "x" "uu" "uu" "uu" "u" "u" "u" "#"},
        {"a bound difference missing from the condensed list", 9, false, "E-Comp variable not found in condensed",
         "", "uu" "nn" "x" "xx" "nn" "nn" "x" "n" "u" "#"},
        {"no \"$del_Comp\"", 2, false, "E-Comp variable not found in condensed", "",
         "uu" "uu" "u" "uu" "uu" "uu" "u" "u" "u" "#"},
    };
    for (const Case& c : cases) {
        for (const bool closure_only : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (closure_only ? ", closure only" : ""));
            start();
            const std::size_t v = static_cast<std::size_t>(c.variable - 1);
            if (c.condensed_out) {
                vcstat[v] = 'b';
            } else {
                // The condensed list names another variable in its place.
                const std::size_t at = static_cast<std::size_t>(
                    std::find_if(cvcnam.begin(), cvcnam.end(),
                                 [&](const std::string& n) { return base::equal_ignore_case(n, vcnam[v]); }) -
                    cvcnam.begin());
                cvcnam[at] = "other";
            }
            input_test::Outcome o;
            {
                std::optional<base::ErrorContext> context;
                if (closure_only) context.emplace("kyjwen1clos");
                o = preset();
            }
            EXPECT_TRUE(o.has(c.text)) << o.out;
            if (closure_only) {
                EXPECT_FALSE(o.stopped());
                EXPECT_EQ(base::trim_right(errmes), c.message);
                EXPECT_EQ(subset, c.subset);
            } else {
                ASSERT_TRUE(o.stopped());
                EXPECT_EQ(o.exit_code(), 1);
                EXPECT_EQ(o.message(), c.message);
            }
        }
    }
}

// kyen on a model of two condensed variables of one component each and one
// equation, with the closure chosen at the terminal.
class ClosureSetUpRun : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        prepare();
    }
    static void prepare() {
        clear();
        base::reset_termination();
        auto& vc = model_tables::vc;
        vc.numvc = 2;
        vc.vcnam.values() = {"a", "d"};
        vc.vcstat.values() = {'c', 'c'};
        vc.vcnind.values() = {0, 0};
        auto& jw = memory::jwinc1;
        jw.numcvc = 2;
        jw.numbvc = 2;
        jw.cvcnam.values() = {"a", "d"};
        jw.cvcncp.values() = {1, 1};
        jw.cvcnin.values().assign(2, -1);
        jw.cvclvn.values().assign(2, "");
        jw.bvclvn.values().assign(2, "");
        jw.colbfc.values().assign(2, 0);
        jw.excmp.values().assign(2, 9);
        jw.endcmp.values().assign(2, 9);
        jw.totcol = 2;
        jw.totrow = 1;
        jw.pgdsim = true;
        auto& j5 = memory::jwinc5;
        j5.mmncol = 2;
        j5.env.values().assign(2, ' ');
        j5.sbset1.values().assign(2, ' ');
        j5.bgset1.values().assign(2, ' ');
        j5.mmlist = 2;
        j5.exlst.values().assign(2, 0);
        j5.endlst.values().assign(2, 0);
        j5.mmcomp = 1;
        model_tables::ss.ssmpst.values() = {1};  // no subsets
        base::zvscmf(false);
    }
    void TearDown() override {
        clear();
        InputTest::TearDown();
    }
    static void clear() {
        model_tables::reset_coefficient_tables();
        model_tables::reset_set_tables();
        memory::reset_jwinc1();
        memory::reset_jwinc5();
        memory::reset_jwinc6();
    }
    static input_test::Outcome kyen(closure::kyen_results& r, std::string& errmes, bool usoebc = false) {
        return run([&] {
            closure::kyen_arguments a;
            a.model = "toy";
            a.usoebc = usoebc;
            r = closure::kyen(a, input::zvcm, errmes);
        });
    }
};

TEST_F(ClosureSetUpRun, GivingUpAbandonsTheSimulationWithoutTheSaveDialogue) {
    type("g\n");
    closure::kyen_results r;
    std::string errmes;
    const input_test::Outcome o = kyen(r, errmes);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(o.has("CHOICE OF ECONOMIC ENVIRONMENT")) << o.out;
    EXPECT_TRUE(r.abtsim);
    EXPECT_FALSE(o.has("Environment file")) << o.out;
    EXPECT_FALSE(o.has("Harwell")) << o.out;
    // the preset emptied the closure before the sources ran
    EXPECT_EQ(memory::jwinc1.excmp.values(), (std::vector<int>{0, 0}));
}

TEST_F(ClosureSetUpRun, ARunThatDoesNotSimulateWithAnEquationsFileEndsAfterTheSaveDialogue) {
    memory::jwinc1.totrow = 0;
    memory::jwinc1.pgdsim = false;
    type("x\n\n\n");
    closure::kyen_results r;
    std::string errmes;
    const input_test::Outcome o = kyen(r, errmes, true);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(o.has("(Completed specifying a closure.)")) << o.out;
    EXPECT_TRUE(o.has("Do you wish to save an Environment file")) << o.out;
    EXPECT_FALSE(o.has("Harwell")) << o.out;
    EXPECT_TRUE(r.abtsim);
    EXPECT_EQ(memory::jwinc1.excmp.values(), (std::vector<int>{1, 1}));
}

// A run that simulates settles the Harwell parameter after the save dialogue
// and goes on, with or without an existing Equations file.
TEST_F(ClosureSetUpRun, ARunThatSimulatesSettlesTheHarwellParameter) {
    for (const bool usoebc : {false, true}) {
        fresh();
        prepare();
        memory::jwinc1.totrow = 0;
        type("x\n\nn\n0.5\n");
        closure::kyen_results r;
        std::string errmes;
        const input_test::Outcome o = kyen(r, errmes, usoebc);
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_FALSE(r.abtsim) << usoebc;
        EXPECT_TRUE(o.has("(Value of Harwell parameter U to be used is")) << o.out;
        EXPECT_FLOAT_EQ(r.uma28, 0.5F) << usoebc;
    }
}

// An old LU decomposition may be reused only in a run that uses an existing
// Equations file and does not decompose the transpose; otherwise a use
// statement naming an LU file is refused before the file is looked for.
TEST_F(ClosureSetUpRun, AnLuFileIsUsedOnlyWithAnEquationsFileAndNoTranspose) {
    const platform::sleeper old_sleeper = platform::set_sleeper([](std::int32_t) {});
    struct Case {
        bool usoebc, transpose, refused;
    };
    for (const Case c : {Case{false, false, true}, Case{true, true, true}, Case{true, false, false}}) {
        fresh();
        prepare();
        base::zvscmf(true);
        input::zvcm = input_test::statements_store({"use lu file old ;"});
        closure::kyen_results r;
        std::string errmes;
        const input_test::Outcome o = run([&] {
            closure::kyen_arguments a;
            a.model = "toy";
            a.usoebc = c.usoebc;
            a.ludecomposetranspose = c.transpose;
            r = closure::kyen(a, input::zvcm, errmes);
        });
        // there is no file old.lu4: a use that is allowed stops when opening it
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.has(" Cannot use LU file here. Can only take closure from it."), c.refused) << o.out;
        EXPECT_EQ(o.message() == "E-Cannot use LU file", c.refused) << o.message();
    }
    platform::set_sleeper(old_sleeper);
}

}  // namespace closure_set_up_test
