// Formula group 5 of the Brantel model on hand-valued fixtures: the
// precision of its sums and quotients, the sums over cells selected by a
// mapping, the mappings used as positions, the zero divisors (never under a
// default), and the driver's first-pass gate and order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "models/brantel/group05.h"
#include "models/brantel/groups.h"
#include "tests/formulas/group5678_fixture.h"

namespace group5678_test {
namespace {

using namespace model::brantel;

class Group05Test : public Group5678Fixture {};

struct int_input {
    int csno;
    std::vector<std::int32_t> values;
};

struct formula_case {
    const formulas::statement_info* info;
    formulas::statement_routine routine;
    std::vector<group34_test::input> reals;
    std::vector<int_input> integers;
    int out;
    std::vector<float> want;
};

const float kTiny = 0x1p-24F;    // half an ulp of 1 in single precision
const float kOnePlus = 1.0F + 0x1p-23F;  // 1 + 2 kTiny: what a double sum of 1, kTiny, kTiny rounds to

// Cells 1..6 to markets: 4 maps to none, 5 to a market that does not exist.
const std::vector<std::int32_t> kMarketOfCell{1, 2, 1, 0, 3, 1};

TEST_F(Group05Test, FormulasComputeInTheirPrecisionAndOrder) {
    const std::vector<formula_case> cases{
        // QWAT2CROPr(r) = QWATSGr(r) / QCROPrl(r, e[4]), e[4] the second land type.
        {&kS00085, s00085, {{109, {9, 9, 9, 2, 4, 3}}, {123, {1, 1, 1}}}, {}, 124, {0.5F, 0.25F, 1.0F / 3.0F}},
        {&kS00086, s00086, {{109, {1, 2, 3, 4, 5, 6}}, {113, {2, 2, 2, 4, 4, 4}}}, {}, 122,
         {0.5F, 1, 1.5F, 1, 1.25F, 1.5F}},
        // The divisor of region 1 is 1 + 2^-24 in double but 1 in single:
        // the quotient lands one ulp below 2^-25 only when the divisor stays
        // double. e[9] is the second crop use.
        {&kS00087, s00087, {{70, {1, 2, 0.5F, 0x1p-25F, 6, 0.25F, 0x1p-25F, 8, 0.25F}}}, {}, 125,
         {std::nextafter(0x1p-25F, 0.0F), 0.375F, 0.25F}},
        {&kS00088, s00088, {{126, {1, 2, 3, 4, 5, 6}}, {127, {10, 20, 30, 40, 50, 60}}}, {}, 128,
         {11, 22, 33, 44, 55, 66}},
        // Sums over the cells of a market or region, rounded once: 1, kTiny
        // and kTiny give 1 + 2^-23 (a single sum would stay at 1). A mapping
        // value that is no position (0, 3 for two markets, 4 for three
        // regions) only leaves its cell out.
        {&kS00089, s00089, {{126, {1, 5, kTiny, 100, 200, kTiny}}}, {{41, kMarketOfCell}}, 138, {kOnePlus, 5}},
        {&kS00092, s00092, {{126, {kTiny, 200, 1, 7, 9, kTiny}}}, {{1, {3, 2, 3, 4, 2, 3}}}, 132,
         {0, 209, kOnePlus}},
        {&kS00103, s00103, {{131, {1, 2, 3, 4, 5, 6}}}, {{1, {1, 1, 2, 2, 2, 1}}}, 137, {9, 12, 0}},
        // A region's export share times the cell's quantity, the region taken
        // from the mapping.
        {&kS00095, s00095, {{125, {0.5F, 0.25F, 2}}, {126, {1, 2, 3, 4, 5, 6}}}, {{1, {3, 1, 2, 3, 1, 2}}}, 129,
         {2, 1, 0.75F, 8, 2.5F, 1.5F}},
        {&kS00097, s00097, {{129, {1, 2, 3, 4, 5, 6}}, {130, {10, 20, 30, 40, 50, 60}}}, {}, 131,
         {11, 22, 33, 44, 55, 66}},
        // The inner sum of each land type is added to the total unrounded:
        // 1 + 2^-24 and 2^-24 make 1 + 2^-23 (rounding the inner sums first
        // would give 1).
        {&kS00104, s00104, {{145, {1, 7, kTiny, 50, 50, 0, 0, 1, kTiny, 50, 50, 0}}}, {{41, kMarketOfCell}}, 151,
         {kOnePlus, 8}},
        {&kS00105, s00105, {{150, {3, 1}}, {151, {4, 3}}}, {}, 144, {0.75F, 1.0F / 3.0F}},
        {&kS00106, s00106, {{144, {2, 0.5F}}, {145, {1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60}}},
         {{41, {1, 2, 1, 2, 2, 1}}}, 146, {2, 1, 6, 2, 2.5F, 12, 20, 10, 60, 20, 25, 120}},
        {&kS00107, s00107, {{146, {1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60}}}, {{41, kMarketOfCell}}, 149,
         {10, 2, 100, 20}},
        {&kS00108, s00108, {{146, {1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60}}}, {{1, {1, 2, 1, 3, 3, 1}}}, 147,
         {10, 2, 9, 100, 20, 90}},
        {&kS00109, s00109, {{149, {1, 2, 4, 8}}}, {}, 150, {5, 10}},
    };
    for (const formula_case& c : cases) {
        const std::string what(c.info->name);
        for (const auto& in : c.reals) give(in.csno, in.values);
        for (const auto& in : c.integers) give_integers(in.csno, in.values);
        give(c.out, std::vector<float>(c.want.size(), -7.0F));
        const Outcome o = run_routine(*c.info, c.routine);
        ASSERT_FALSE(o.stopped()) << what << ": " << o.message() << "\n" << o.text();
        expect_values(values_of(c.out), c.want, what);
    }
}

struct zero_divisor_case {
    const formulas::statement_info* info;
    formulas::statement_routine routine;
    std::vector<group34_test::input> reals;
    int out;
    std::vector<float> want;  // 1 at every zero divisor, the loop run to its end
    std::vector<group34_test::index_want> indices;
    float num, den;
};

// No division default is in force in this group, not even for 0 / 0 with a
// default of 0.5 set: every zero divisor (-0 too) is an error with code 2,
// reported for the first one in loop order.
TEST_F(Group05Test, ZeroDivisorsStopWithTheFirstInLoopOrder) {
    const std::vector<zero_divisor_case> cases{
        {&kS00085, s00085, {{109, {9, 9, 9, 2, 0, -0.0F}}, {123, {1, 3, 0}}}, 124, {0.5F, 1, 1}, {{"r", 1, 2}}, 3, 0},
        // l is the outer loop: (r 3, l 1) comes before (r 1, l 2).
        {&kS00086, s00086, {{109, {1, 2, 3, 4, 5, 6}}, {113, {2, 2, 0, 0, 4, 4}}}, 122, {0.5F, 1, 1, 1, 1.25F, 1.5F},
         {{"r", 1, 3}, {"l", 7, 1}}, 3, 0},
        // A divisor that sums to zero; 0 / 0 for region 2.
        {&kS00087, s00087, {{70, {1, 0, 1, -1, 0, 1, 0, 0, 2}}}, 125, {1, 1, 0.25F}, {{"r", 1, 1}}, -1, 0},
        {&kS00105, s00105, {{150, {0, 2}}, {151, {-0.0F, 0}}}, 144, {1, 1}, {{"m", 11, 1}}, 0, -0.0F},
    };
    for (const zero_divisor_case& c : cases) {
        const std::string what(c.info->name);
        for (const auto& in : c.reals) give(in.csno, in.values);
        give(c.out, std::vector<float>(c.want.size(), -7.0F));
        const Outcome o = run_routine(*c.info, c.routine);
        expect_division_report(o, c.indices, c.num, c.den, what);
        expect_values(values_of(c.out), c.want, what);
    }
}

TEST_F(Group05Test, AMappingValueUsedAsAPositionIsCheckedFirst) {
    give(144, {2, 0.5F});
    give(145, std::vector<float>(12, 1.0F));
    give(146, std::vector<float>(12, -7.0F));
    give_integers(41, {1, 2, 1, 3, 2, 1});  // cell 4 to a third market, of two
    const Outcome o = run_routine(kS00106, s00106);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 4) << o.message();
    EXPECT_NE(o.message().find("sends position 4 to 3"), std::string::npos) << o.message();
}

class Group05DriverTest : public Group05Test {
protected:
    void give_inputs() {
        give(109, {1, 2, 4, 2, 4, 8});
        give(113, {1, 1, 1, 2, 2, 2});
        give(123, {1, 1, 1});
        give(70, std::vector<float>(9, 1.0F));
        give(126, {1, 2, 3, 4, 5, 6});
        give(127, {1, 1, 1, 1, 1, 1});
        give(145, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        give(150, {12, 3});  // zQLABORm as read, before its own formula
        give_integers(1, {1, 2, 3, 1, 2, 3});
        give_integers(41, {1, 1, 1, 2, 2, 2});
        // The reads of the group are passed over; its formulas run.
        flags('y');
        for (int ig : {612, 613, 669, 670}) model_tables::ig.doig(ig) = 'n';
    }
};

TEST_F(Group05DriverTest, OutsideTheFirstPassNothingIsComputed) {
    give_inputs();
    give(144, {-7, -7});
    const Outcome o = run_driver(m00005);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    expect_values(values_of(144), {-7, -7}, "zQJOB_RATEm");
    expect_values(values_of(150), {12, 3}, "zQLABORm");
}

// In the first pass every formula runs, each on what the ones before it
// left: zQJOB_RATEm takes zQLABORm as read, before zQLABORm's own formula
// (which then gives the same totals back).
TEST_F(Group05DriverTest, InTheFirstPassEveryFormulaRunsInOrder) {
    give_inputs();
    run_files::kyrun1.fstpas = true;
    const Outcome o = run_driver(m00005);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    // zQLANDm: 3 cells by 2 land types of 1 for each market.
    expect_values(values_of(151), {6, 6}, "zQLANDm");
    expect_values(values_of(144), {2, 0.5F}, "zQJOB_RATEm");
    expect_values(values_of(150), {12, 3}, "zQLABORm");
    expect_values(values_of(146), {2, 2, 2, 0.5F, 0.5F, 0.5F, 2, 2, 2, 0.5F, 0.5F, 0.5F}, "zQLABORgl");
    // Regions 1..3 each hold one cell of each market.
    expect_values(values_of(147), {2.5F, 2.5F, 2.5F, 2.5F, 2.5F, 2.5F}, "zQLABORrl");
    // Three equal crop uses: each region exports a third.
    expect_values(values_of(125), {1.0F / 3.0F, 1.0F / 3.0F, 1.0F / 3.0F}, "SHR_EXPORTSr");
    expect_values(values_of(124), {0.5F, 0.25F, 0.125F}, "QWAT2CROPr");
}

}  // namespace
}  // namespace group5678_test
