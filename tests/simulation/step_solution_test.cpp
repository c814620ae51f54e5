// The full solution of a step: the cumulative column over mixed variables,
// one subtotal column, and the values handed to the model's variable arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_array.h"
#include "multistep/step_solution.h"
#include "tests/base/stop_capture.h"
#include "tests/data/component_fixture.h"
#include "tests/simulation/multistep_fixture.h"
#include "tests/simulation/step_turn_fixture.h"

namespace step_solution_test {

// The condensed lists of four variables: A all endogenous (3 components);
// B endogenous at 1 and 3, exogenous at 2 and 4, 4 shocked; C all exogenous
// and all shocked (2); D endogenous at 2, exogenous at 1 and 3, 3 shocked.
struct lists {
    std::vector<std::int32_t> ncomp{3, 4, 2, 3};
    std::vector<std::int32_t> endcmp{3, 2, 0, 1};
    std::vector<std::int32_t> excmp{0, 2, 2, 2};
    std::vector<std::int32_t> shcmp{0, 1, 2, 1};
    std::vector<std::int32_t> endlst{1, 3, 2};
    std::vector<std::int32_t> exlst{2, 4, 1, 3};
    std::vector<std::int32_t> shlst{4, 3};
    std::vector<float> endsol{1, 2, 3, 4, 5, 60};
    std::vector<float> shock{9, 7, 8, 6};

    std::vector<float> full() const {
        std::vector<float> fulsol(12, -1.0F);
        std::string errmes;
        multistep::fulsln(4, ncomp, endcmp, excmp, shcmp, 10, endlst, exlst, shlst, 10,
                          static_cast<int>(shock.size()), shock, 10, endsol, 12, fulsol, errmes);
        return fulsol;
    }
};

TEST(StepSolution, CumulativeColumnOverMixedVariables) {
    // Endogenous values in order; exogenous zero; shocks last, over the zero;
    // list positions move only for the mixed variables B and D.
    EXPECT_EQ(lists{}.full(), (std::vector<float>{1, 2, 3, 4, 0, 5, 9, 7, 8, 0, 60, 6}));
}

TEST(StepSolution, ShortListStopsAsProgramError) {
    lists l;
    l.shlst = {4};  // D's shocked entry missing
    const stop_capture::Stop s = stop_capture::stop_of([&] { l.full(); });
    EXPECT_EQ(s.exit_code, 4);
    EXPECT_EQ(s.message, "E-Component list, solution or shocks overrun");
}

// Five columns: endogenous, shocked (another subtotal's), endogenous, shocked
// (this subtotal's), exogenous not shocked.
struct subtotal_case {
    int totrow;
    int tshock;
    std::string message;  // empty: no stop
};

TEST(StepSolution, SubtotalColumnTakesOnlyItsOwnShocks) {
    memory::work_array<char, 2> shenv;
    ASSERT_TRUE(shenv.allocate({5, 3}, ' '));
    const char col1[] = "nsnsx";
    for (int k = 1; k <= 5; ++k) shenv(k, 1) = col1[k - 1];
    shenv(2, 3) = 's';
    shenv(4, 2) = 's';
    const std::vector<float> endsol{10, 20, 30};
    const std::vector<float> shock{1, 2, 3};
    const subtotal_case cases[] = {
        {2, 2, ""},
        {3, 2, "E--TYPE: 1  POSITION: 360"},
        {2, 3, "E--TYPE: 2  POSITION: 360"},
    };
    for (const subtotal_case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<float> fulsol(5, -1.0F);
        const stop_capture::Stop s = stop_capture::stop_of([&] {
            std::string errmes;
            multistep::kyfssb(3, c.tshock, shock, 3, c.totrow, endsol, 5, 5, fulsol, 2, 2, 2, shenv, errmes);
        });
        if (c.message.empty()) {
            EXPECT_EQ(s.exit_code, -1) << s.message;
            EXPECT_EQ(fulsol, (std::vector<float>{10, 0, 20, 2, 0}));
        } else {
            EXPECT_EQ(s.exit_code, 4);
            EXPECT_EQ(s.message, c.message);
            EXPECT_NE(s.out.find("Two unequal integers should have been equal."), std::string::npos);
        }
    }
}

class ModelValues : public data_test::ComponentFixture {};

TEST_F(ModelValues, SelectedVariablesTakeTheirValuesInOrder) {
    const int v1 = add_variable("v1", {b}, 'c');   // 2 components
    const int v2 = add_variable("v2", {}, 'b');    // 1
    const int v3 = add_variable("v3", {a}, 'B');   // 3, never written
    const int v4 = add_variable("v4", {a}, 'o');   // not in the lists
    const int v5 = add_variable("v5", {}, 'c');    // 1
    static_cast<void>(v4);  // status "o": no storage, skipped by the walk
    fill("vc", v1, {0, 0});
    fill("vc", v2, {0});
    fill("vc", v3, {0, 0, 0});
    fill("vc", v5, {0});
    const std::vector<float> orig{1, 2, 3, 4, 5};
    auto spread = [&](std::string_view action) {
        return run([&] {
            std::string errmes;
            multistep::kyspdv(action, model_tables::vc.numvc, model_tables::vc.vcstat.values(), 5, orig, 0, {},
                              false, errmes);
        });
    };
    ASSERT_FALSE(spread("c").stopped());
    EXPECT_EQ(values_of("vc", v1), (std::vector<float>{1, 2}));
    EXPECT_EQ(values_of("vc", v2), std::vector<float>{0});
    EXPECT_EQ(values_of("vc", v5), std::vector<float>{3});

    ASSERT_FALSE(spread("b").stopped());
    EXPECT_EQ(values_of("vc", v1), (std::vector<float>{1, 2}));
    EXPECT_EQ(values_of("vc", v2), std::vector<float>{3});
    EXPECT_EQ(values_of("vc", v5), std::vector<float>{4});
    EXPECT_EQ(values_of("vc", v3), std::vector<float>(3, 0.0F));

    const data_test::Outcome o = spread("x");
    EXPECT_EQ(o.message(), "E-Unexpected ACTION");
    EXPECT_EQ(o.exit_code(), 4);
}

// The driver's turn on the module arrays: v1 (2 components, endogenous) and
// v2 (1 component, shocked by 9, which belongs to subtotal 1). The step
// solver's columns: cumulative (1, 2), subtotal 1 (3, 4).
class StepTurn : public data_test::ComponentFixture {
protected:
    void TearDown() override {
        memory::reset_jwinc1();
        memory::reset_jwinc5();
        ComponentFixture::TearDown();
    }
};

using multistep_fixture::set_column;

TEST_F(StepTurn, SubtotalThenCumulativeIntoTheModelArrays) {
    const int v1 = add_variable("v1", {b}, 'c');
    const int v2 = add_variable("v2", {}, 'c');
    fill("vc", v1, {0, 0});
    fill("vc", v2, {0});
    step_turn_fixture::two_variable_step(9.0F, {1, 2, 3, 4});
    auto& j5 = memory::jwinc5;

    auto turn = [&](int ksubto) {
        return run([&] {
            std::string errmes;
            multistep::kypbu(1, 1, ksubto, errmes);
        });
    };
    ASSERT_FALSE(turn(2).stopped());
    EXPECT_EQ(j5.fulsol.values(), (std::vector<float>{3, 4, 9}));
    EXPECT_EQ(values_of("vc", v1), (std::vector<float>{3, 4}));
    EXPECT_EQ(j5.tbcol, 3);
    ASSERT_FALSE(turn(1).stopped());
    EXPECT_EQ(values_of("vc", v1), (std::vector<float>{1, 2}));
    EXPECT_EQ(values_of("vc", v2), std::vector<float>{9});

    // A redo of a step needs the copies its first attempt kept; without
    // them the turn stops before it reads past its arrays.
    const data_test::Outcome o = run([&] {
        std::string errmes;
        multistep::complementarity_step cp;
        cp.cpdoap = true;
        cp.cprdos = true;
        multistep::kypbu(2, 1, 1, errmes, cp);
    });
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-TOTCOL or TBCOL exceeds the step solution arrays");
}

}  // namespace step_solution_test
