// Formula group 1 of the Brantel model: each statement routine runs in its
// frame (formulas::run_statement) on the model's tables with sets 6 (g) and
// 7 (l) cut to a few elements and values chosen by hand, so that another
// array, index, precision or loop order would give other values; then the
// driver m00001 on the synthetic data in the preliminary pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "formulas/statements.h"
#include "memory/variable_lists.h"
#include "models/brantel/group01.h"
#include "models/brantel/groups.h"
#include "model_tables/set_tables.h"
#include "tests/formulas/group_fixture.h"

namespace group01_test {
namespace {

using formula_group_test::expect_reported_indices;
using formula_group_test::expect_values;
using formula_group_test::GroupDriverFixture;
using formula_group_test::GroupFixture;
using formula_group_test::Outcome;
using formula_group_test::values;
using formula_group_test::values_of;
namespace mb = model::brantel;

class Group01Test : public GroupFixture {
protected:
    void SetUp() override {
        GroupFixture::SetUp();
        memory::jwinc1.zdzval = 0.25F;
        // g has 2 elements, l 3; e[4] is the first l, e[5] the third.
        sizes({{6, 2}, {7, 3}});
        place_map(4, 1, {1});
        place_map(5, 2, {3});
    }
};

TEST_F(Group01Test, IsirriIsSetAtItsTwoNamedElementsOnly) {
    give(2, {7, 7, 7});
    ASSERT_FALSE(run_routine(mb::kS00001, mb::s00001).stopped());
    ASSERT_FALSE(run_routine(mb::kS00002, mb::s00002).stopped());
    expect_values(values_of(2), {1, 7, 0}, "ISIRRI");
    // The named element is looked up at each execution.
    place_map(4, 1, {2});
    ASSERT_FALSE(run_routine(mb::kS00001, mb::s00001).stopped());
    expect_values(values_of(2), {1, 1, 0}, "ISIRRI after e[4] moved");
}

TEST_F(Group01Test, AggregatesAddAndSubtractElementByElement) {
    const std::vector<value_case> cases = {
        {mb::kS00003, mb::s00003, {{8, {1, 2, 3, 4, 5, 6}}, {9, {0.25F, 0.5F, 0.75F, 1, 1.25F, 1.5F}}}, 5,
         {1.25F, 2.5F, 3.75F, 5, 6.25F, 7.5F}},
        {mb::kS00004, mb::s00004, {{5, {1, 2, 3, 4, 5, 6}}, {6, {10, 20, 30, 40, 50, 60}}}, 11,
         {11, 22, 33, 44, 55, 66}},
        {mb::kS00005, mb::s00005, {{4, {1, 2, 3, 4, 5, 6}}, {11, {100, 0, 100, 0, 100, 0}}}, 12,
         {101, 2, 103, 4, 105, 6}},
        {mb::kS00006, mb::s00006, {{10, {10, 10, 10, 10, 10, 10}}, {12, {1, 2, 3, 4, 5, 6}}}, 7,
         {9, 8, 7, 6, 5, 4}},
    };
    run_value_cases(cases);
}

TEST_F(Group01Test, TotalsOverLAreSummedInDoubleAndRoundedOnce) {
    // g1: 1 + 2^-24 + 2^-24 is 1 + 2^-23 in double but 1 summed in single
    // precision; g2 reaches the same value either way.
    const float tiny = 0x1p-24F;
    const std::vector<float> parts{1, tiny, tiny, tiny, tiny, 1};
    const float want = 1.0F + 0x1p-23F;
    struct Case {
        const char* what;
        const formulas::statement_info& info;
        formulas::statement_routine routine;
        int in, out;
    };
    for (const Case& c : {Case{"VLANDg", mb::kS00007, mb::s00007, 4, 13},
                          Case{"QLANDg", mb::kS00012, mb::s00012, 3, 14}}) {
        give(c.in, parts);
        give(c.out, {9, 9});
        ASSERT_FALSE(run_routine(c.info, c.routine).stopped()) << c.what;
        expect_values(values_of(c.out), {want, want}, c.what);
    }
    // Over an empty set 7 a total is 0.
    model_tables::st.ssz(7) = 0;
    give(4, {});
    give(13, {9, 9});
    ASSERT_FALSE(run_routine(mb::kS00007, mb::s00007).stopped());
    expect_values(values_of(13), {0, 0}, "VLANDg over no l");
}

TEST_F(Group01Test, SharesDivideTheirOwnArrays) {
    // Every denominator a power of two, so that each quotient is exact.
    give(3, {3, 6, 9, 12, 15, 18});    // QLANDgl
    give(4, {1, 2, 3, 4, 5, 6});       // VLANDgl
    give(5, {5, 5, 5, 5, 5, 5});       // VWATSGgl
    give(6, {6, 7, 8, 9, 10, 11});     // VWEQPTgl
    give(7, {7, 1, 7, 1, 7, 1});       // VNLANDgl
    give(10, {1, 2, 4, 8, 16, 32});    // c00010
    give(11, {2, 4, 8, 2, 4, 8});      // VWATERgl
    give(12, {4, 4, 2, 2, 1, 1});      // VLNDWTRgl
    give(13, {2, 4});                  // VLANDg
    give(14, {8, 16});                 // QLANDg
    const std::vector<value_case> cases = {
        {mb::kS00008, mb::s00008, {}, 15, {1, 1, 0.75F, 0.5F, 0.3125F, 0.1875F}},
        {mb::kS00009, mb::s00009, {}, 16, {7, 0.5F, 1.75F, 0.125F, 0.4375F, 0.03125F}},
        {mb::kS00010, mb::s00010, {}, 17, {5, 2.5F, 1.25F, 0.625F, 0.3125F, 0.15625F}},
        {mb::kS00011, mb::s00011, {}, 18, {6, 3.5F, 2, 1.125F, 0.625F, 0.34375F}},
        {mb::kS00013, mb::s00013, {}, 19, {0.25F, 0.5F, 1.5F, 2, 5, 6}},
        {mb::kS00014, mb::s00014, {}, 20, {0.5F, 1, 4, 1, 4, 8}},
        {mb::kS00015, mb::s00015, {}, 21, {2.5F, 1.25F, 0.625F, 2.5F, 1.25F, 0.625F}},
        {mb::kS00016, mb::s00016, {}, 22, {3, 1.75F, 1, 4.5F, 2.5F, 1.375F}},
        // The denominator indexed by g only.
        {mb::kS00017, mb::s00017, {}, 24, {0.5F, 0.5F, 1.5F, 1, 2.5F, 1.5F}},
        {mb::kS00018, mb::s00018, {}, 23, {0.375F, 0.375F, 1.125F, 0.75F, 1.875F, 1.125F}},
    };
    run_value_cases(cases);
}

TEST_F(Group01Test, ZeroTotalsFollowTheDivisionDefault) {
    struct Case {
        const char* what;
        const formulas::statement_info& info;
        formulas::statement_routine routine;
        float zdzval;
        std::vector<std::pair<int, std::vector<float>>> inputs;
        int out;
        std::vector<float> want;
        std::string stop;  // empty: the run goes on
        int g = 0, l = 0;
        float num = 0;
    };
    const std::vector<Case> cases = {
        // A zero part of a zero total at (g2, l1): the default.
        {"SHR_LANDgl zero by zero", mb::kS00008, mb::s00008, 0.25F,
         {{4, {1, 0, 1, 1, 1, 1}}, {10, {2, 0, 2, 2, 2, 2}}}, 15, {0.5F, 0.25F, 0.5F, 0.5F, 0.5F, 0.5F}, ""},
        // VLANDg(g2) is 0 and so is every VLANDgl(g2, l).
        {"SHR_VLANDgl over a zero total", mb::kS00017, mb::s00017, 0.5F, {{4, {1, 0, 1, 0, 2, 0}}, {13, {4, 0}}},
         24, {0.25F, 0.5F, 0.25F, 0.5F, 0.5F, 0.5F}, ""},
        // In post-simulation passes 2 and 3 the default stays 0.
        {"SHR_WATSGgl without an assigned default", mb::kS00010, mb::s00010, 0.0F,
         {{5, {0, 1, 1, 1, 1, 1}}, {10, {0, 2, 2, 2, 2, 2}}}, 17, {0, 0.5F, 0.5F, 0.5F, 0.5F, 0.5F}, ""},
        // A nonzero part of a zero total: 1.0, the loop goes on, then code 4
        // for the first such element, (g1, l2) before (g2, l3).
        {"SHR_LANDgl nonzero by zero", mb::kS00008, mb::s00008, 0.25F,
         {{4, {1, 1, 3, 1, 1, 5}}, {10, {2, 2, 0, 2, 2, -0.0F}}}, 15, {0.5F, 0.5F, 1, 0.5F, 0.5F, 1},
         "E-Unexpected division of nonzero by zero", 1, 2, 3},
    };
    for (const Case& c : cases) {
        memory::jwinc1.zdzval = c.zdzval;
        for (const auto& [csno, values] : c.inputs) give(csno, values);
        give(c.out, {9, 9, 9, 9, 9, 9});
        const Outcome o = run_routine(c.info, c.routine);
        expect_values(values_of(c.out), c.want, c.what);
        if (c.stop.empty()) {
            EXPECT_FALSE(o.stopped()) << c.what << ": " << o.message();
            continue;
        }
        EXPECT_EQ(o.exit_code(), 1) << c.what;
        EXPECT_EQ(o.message(), c.stop) << c.what;
        const auto& a = base::aritherror;
        expect_reported_indices({{"g", 6, c.g}, {"l", 7, c.l}}, c.what);
        EXPECT_EQ(a.errorrval1, c.num) << c.what;
        EXPECT_EQ(a.errorrval2, 0.0F) << c.what;
        EXPECT_EQ(a.currentaction2, base::pad_to("at line 559 in the MYX file", 120)) << c.what;
    }
}

// ---- the driver on the synthetic data -------------------------------------------

class Group01DriverTest : public GroupDriverFixture {
protected:
    static float at(int csno, std::int64_t k) { return values(csno).r(k); }
};

TEST_F(Group01DriverTest, ThePreliminaryPassComputesTheGroupOnTheData) {
    const Outcome o = run_driver(mb::m00001);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    // The echo of the group's first formula, and the default last assigned.
    EXPECT_TRUE(o.has_line(" Formula for 'ISIRRI'")) << o.text();
    EXPECT_EQ(memory::jwinc1.zdzval, 0.5F);

    const std::int64_t ng = model_tables::st.ssz(6);
    const std::int64_t nl = model_tables::st.ssz(7);
    ASSERT_GT(ng, 0);
    ASSERT_GT(nl, 1);
    const std::int64_t e4 = memory::jwinc6.ssmp(model_tables::ss.ssmpst(4));
    const std::int64_t e5 = memory::jwinc6.ssmp(model_tables::ss.ssmpst(5));
    EXPECT_EQ(at(2, e4), 1.0F);
    EXPECT_EQ(at(2, e5), 0.0F);
    int shares_checked = 0;
    for (std::int64_t g = 1; g <= ng; ++g) {
        double vland = 0.0;
        for (std::int64_t l = 1; l <= nl; ++l) {
            const std::int64_t k = g + (l - 1) * ng;
            vland += at(4, k);
            // Land and water make up the land-and-water value.
            if (at(12, k) > 0) {
                EXPECT_NEAR(at(19, k) + at(20, k), 1.0, 1e-6) << g << "," << l;
                ++shares_checked;
            }
            // Surface and ground water, and equipment, make up the water value.
            if (at(11, k) > 0) {
                EXPECT_NEAR(at(21, k) + at(22, k), 1.0, 1e-6) << g << "," << l;
                ++shares_checked;
            }
        }
        EXPECT_EQ(at(13, g), static_cast<float>(vland)) << g;
    }
    EXPECT_GT(shares_checked, static_cast<int>(ng));
}

TEST_F(Group01DriverTest, LaterPassesLeaveIsirriAndVnlandglAsTheyWere) {
    const Outcome first = run_driver(mb::m00001);
    ASSERT_FALSE(first.stopped()) << first.message();
    // Marks in the two gated coefficients, then a pass after the first.
    ok([] {
        std::string errmes;
        const auto isirri = data::coefficient_storage(2, errmes).r;
        for (std::int64_t k = 1; k <= isirri.size(); ++k) isirri(k) = 9.0F;
        data::coefficient_storage(7, errmes).r(1) = 9.0F;
        data::coefficient_storage(15, errmes).r(1) = 9.0F;
    });
    set_pass(data_test::pass::later);
    const Outcome later = run_driver(mb::m00001);
    ASSERT_FALSE(later.stopped()) << later.message() << "\n" << later.text();
    EXPECT_FALSE(later.has_line(" Formula for 'ISIRRI'"));
    EXPECT_FALSE(later.has_line(" Formula for 'VNLANDgl'"));
    EXPECT_TRUE(later.has_line(" Formula for 'SHR_LANDgl'"));
    for (std::int64_t k = 1; k <= model_tables::st.ssz(7); ++k) EXPECT_EQ(at(2, k), 9.0F) << k;
    EXPECT_EQ(at(7, 1), 9.0F);
    // An ungated share is computed again.
    EXPECT_NE(at(15, 1), 9.0F);
}

}  // namespace
}  // namespace group01_test
