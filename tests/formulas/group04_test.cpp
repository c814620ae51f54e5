// Formula group 4 of the Brantel model on small hand-valued fixtures: each
// statement routine runs in its frame on the model's tables with the sets cut
// to a few elements; values are chosen so that another precision, row, named
// element or order of summation would give other values. Zero denominators
// are a table of cases; the driver is run with the first-pass gate closed and
// open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/brantel/group04.h"
#include "models/brantel/groups.h"
#include "tests/formulas/group34_fixture.h"

namespace group34_test {
namespace {

using namespace model::brantel;

class Group04Test : public Group34Fixture {};

constexpr float e24 = 0x1p-24F;

TEST_F(Group04Test, ConstantsAreOne) {
    const std::vector<value_case> cases = {
        {kS00060, s00060, {}, 100, {1}},       {kS00061, s00061, {}, 96, {1}},
        {kS00062, s00062, {}, 103, {1}},       {kS00063, s00063, {}, 94, {1, 1, 1}},
        {kS00064, s00064, {}, 101, {1, 1, 1}}, {kS00065, s00065, {}, 97, {1, 1, 1}},
        {kS00066, s00066, {}, 104, {1, 1, 1}},
    };
    run_value_cases(cases);
}

TEST_F(Group04Test, WeightedCombinationsTakeSingleNumeratorsAndDoubleQuotients) {
    // P is read at row e[11] = 2, VCONS at row e[13] = 3 (TFP_LVSTOCK) or
    // e[15] = 1 (TFP_PROC_FD); the other rows hold 1000s.
    // r = 1: P × Q = (1 + 2^-12)^2 is 1 + 2^-11 in single precision; less 1
    //        leaves 2^-11 (2^-11 + 2^-24 with the product in double).
    // r = 2: 1/3 - 3/3 in double is -2/3 rounded once, -0x1.555556p-1
    //        (-0x1.555554p-1 with the quotient in single precision).
    // r = 3: (2/4 × 3 + 1/4 × 5) × 0.5 = 1.375 (1.625 with AF and AFN swapped).
    constexpr float j = 1000;
    const std::vector<float> p = {j, 1 + 0x1p-12F, j, j, 1, j, j, 2, j};
    const std::vector<float> vcons = {1, j, 1, 3, j, 3, 4, j, 4};
    const std::vector<float> q = {1 + 0x1p-12F, 1, 1};
    const std::vector<float> pn = {-1, -3, 1};
    const std::vector<float> qn = {1, 1, 1};
    const std::vector<float> af = {1, 1, 3};
    const std::vector<float> afn = {1, 1, 5};
    const std::vector<float> ao = {1, 1, 0.5F};
    const std::vector<float> want = {0x1p-11F, -0x1.555556p-1F, 1.375F};
    const std::vector<value_case> cases = {
        {kS00067, s00067,
         {{56, p}, {55, vcons}, {52, q}, {83, pn}, {79, qn}, {92, af}, {95, afn}, {91, ao}}, 105, want},
        {kS00069, s00069,
         {{56, p}, {55, vcons}, {53, q}, {84, pn}, {80, qn}, {99, af}, {102, afn}, {98, ao}}, 107, want},
    };
    run_value_cases(cases);
}

TEST_F(Group04Test, WeightedAveragesDivideByTheHoistedDoubleSum) {
    // VCONS (1, 2^-24, 2^-24) sums to 1 + 2^-23 in double; with the values
    // (1, 3, 3) the average is 1 + 2^-22 (1 + 3 × 2^-23 with the sum rounded
    // to single precision first).
    const std::vector<float> vcons = {1, 1000, 1, e24, 1000, e24, e24, 1000, e24};
    const std::vector<value_case> cases = {
        {kS00068, s00068, {{55, vcons}, {105, {1, 3, 3}}}, 106, {1 + 0x1p-22F}},
        {kS00070, s00070, {{55, vcons}, {107, {1, 3, 3}}}, 108, {1 + 0x1p-22F}},
    };
    run_value_cases(cases);
}

TEST_F(Group04Test, TotalsByRegionSumTheCellsThatTheMappingAssigns) {
    // Cells 1 to 3 belong to region 1, cell 6 to region 2; cells 4 and 5
    // (0 and 4) to no region, and region 3 has none. Region 1 sums
    // 1 + 2^-24 + 2^-24 (l = 1) and 2^-24 + 1 + 2^-24 (l = 2), 1 + 2^-23 in
    // double and 1 in single precision.
    const std::vector<float> cells = {1, e24, e24, 50, 60, 7, e24, 1, e24, 50, 60, 0.5F};
    const std::vector<float> by_land = {1 + 0x1p-23F, 7, 0, 1 + 0x1p-23F, 0.5F, 0};
    // e[4] is the second land type.
    const std::vector<float> at_e4 = {1 + 0x1p-23F, 0.5F, 0};
    give_integers(1, {1, 1, 1, 0, 4, 2});
    const std::vector<value_case> cases = {
        {kS00071, s00071, {{33, cells}}, 109, by_land},
        {kS00075, s00075, {{3, cells}}, 113, by_land},
        {kS00080, s00080, {{34, cells}}, 118, at_e4},
        {kS00082, s00082, {{35, cells}}, 120, at_e4},
    };
    run_value_cases(cases);
}

TEST_F(Group04Test, TotalsSumInDoubleAndSumsOfTwoAddInSingle) {
    // A (r, l) coefficient with its first column (1, 2^-24, 2^-24) and its
    // second (4, 5, 6): e[5] = 1 picks the first, e[4] = 2 the second.
    const std::vector<float> rl = {1, e24, e24, 4, 5, 6};
    const std::vector<value_case> cases = {
        {kS00072, s00072, {{109, rl}}, 110, {15}},
        {kS00073, s00073, {{109, rl}}, 111, {1 + 0x1p-23F}},
        {kS00074, s00074, {{110, {1.5F}}, {111, {-0.25F}}}, 112, {1.25F}},
        {kS00076, s00076, {{113, {0.5F, 1, 2, 1, 5, 6}}}, 114, {1.5F, 6, 8}},
        {kS00077, s00077, {{113, rl}}, 115, {15}},
        {kS00078, s00078, {{113, rl}}, 116, {1 + 0x1p-23F}},
        {kS00079, s00079, {{115, {2}}, {116, {0.5F}}}, 117, {2.5F}},
        {kS00081, s00081, {{118, {1, e24, e24}}}, 119, {1 + 0x1p-23F}},
        {kS00083, s00083, {{120, {e24, 1, e24}}}, 121, {1 + 0x1p-23F}},
        {kS00084, s00084, {{118, {1, 2, -3}}, {120, {0.5F, 0.25F, 3}}}, 123, {1.5F, 2.25F, 0}},
    };
    run_value_cases(cases);
}

TEST_F(Group04Test, OverAnEmptySet1TheTotalsAreZeroAndNothingFails) {
    // The average's denominator is zero too, but no element divides by it.
    sizes({{1, 0}});
    const std::vector<value_case> cases = {
        {kS00068, s00068, {{55, {}}, {105, {}}}, 106, {0}},
        {kS00072, s00072, {{109, {}}}, 110, {0}},
        {kS00078, s00078, {{113, {}}}, 116, {0}},
        {kS00081, s00081, {{118, {}}}, 119, {0}},
    };
    run_value_cases(cases);
}

TEST_F(Group04Test, ZeroDenominatorsStoreOneAndReportTheFirstElement) {
    // No division default is in force in this group, although zdzval is 0.5
    // at run time.
    struct Case {
        const char* what;
        value_case values;
        std::vector<index_want> indices;
        float num, den;
    };
    const std::vector<Case> cases = {
        // VCONS(e[13], r) is 0 at r = 2 and -0 at r = 3: both quotients take
        // 1.0, so the element is (AF + AFN) × AO; r = 2 is reported with
        // P × QCRPFEED as numerator.
        {"combination",
         {kS00067, s00067,
          {{56, {9, 1, 9, 9, 1, 9, 9, 1, 9}},
           {55, {9, 9, 2, 9, 9, 0, 9, 9, -0.0F}},
           {52, {1, 2, 3}},
           {83, {0, 7, 7}},
           {79, {1, 1, 1}},
           {92, {1, 2, 2}},
           {95, {1, 3, 3}},
           {91, {1, 0.5F, 0.5F}}},
          105,
          {0.5F, 2.5F, 2.5F}},
         {{"r", 1, 2}},
         2,
         0},
        // VCONS(e[13], y) sums to zero: each weight is 1.0, so the average is
        // the plain sum; y = 1 is reported with VCONS(e[13], 1).
        {"average", {kS00068, s00068, {{55, {9, 9, 1, 9, 9, -1, 9, 9, 0}}, {105, {2, 3, 4}}}, 106, {9}},
         {{"y", 1, 1}}, 1, 0},
    };
    for (const Case& c : cases) {
        expect_division_case(c.what, c.values, c.indices, c.num, c.den);
    }
}

TEST_F(Group04Test, TheDriverRunsOnlyUnderTheFirstPassGateAndFollowsTheFlags) {
    // AFCRPFOODW has flag "y", AFNCRPFEEDW another flag, every other
    // statement "n".
    struct Case {
        bool prelim, fstpas, echo;
        bool runs;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {false, false, true, false, {}},
        {true, false, true, true, {" Formula for 'AFCRPFOODW'"}},
        {false, true, true, true, {" Formula for 'AFCRPFOODW'"}},
        {false, true, false, true, {}},
    };
    for (const Case& c : cases) {
        memory::jwinc1.prelim = c.prelim;
        run_files::kyrun1.fstpas = c.fstpas;
        memory::jwinc1.echo1 = c.echo;
        for (const group04_statement& s : group04_statements) model_tables::ig.doig(s.info->ig) = 'n';
        model_tables::ig.doig(kS00060.ig) = 'y';
        model_tables::ig.doig(kS00061.ig) = 'x';
        give(100, {9});
        give(96, {9});
        give(103, {9});
        const Outcome o = run_driver(m00004);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(o.lines, c.lines) << o.text();
        const float ran = c.runs ? 1.0F : 9.0F;
        expect_values(values_of(100), {ran}, "AFCRPFOODW");
        expect_values(values_of(96), {ran}, "AFNCRPFEEDW");
        expect_values(values_of(103), {9}, "AFNCRPFOODW");
    }
}

}  // namespace
}  // namespace group34_test
