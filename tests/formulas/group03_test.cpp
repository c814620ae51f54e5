// Formula group 3 of the Brantel model on small hand-valued fixtures: each
// statement routine runs in its frame on the model's tables with the sets cut
// to a few elements; values are chosen so that another precision, row or
// named element would give other values. Zero denominators are a table of
// cases; the driver is run in a pass that closes the first-pass gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/brantel/group03.h"
#include "models/brantel/groups.h"
#include "tests/formulas/group34_fixture.h"

namespace group34_test {
namespace {

using namespace model::brantel;
using formula_group_test::formula_echoes;

class Group03Test : public Group34Fixture {};

TEST_F(Group03Test, ConstantsCopiesAndComplementsWriteOnlyTheirOwnElements) {
    // e[9] is the first and e[8] the second scope.
    const std::vector<value_case> cases = {
        {kS00040, s00040, {}, 73, {0, 9}},
        {kS00041, s00041, {}, 74, {1, 9}},
        {kS00042, s00042, {}, 74, {9, 0}},
        {kS00047, s00047, {{81, {1.5F, -2, 0x1p-30F}}}, 79, {1.5F, -2, 0x1p-30F}},
        {kS00048, s00048, {{82, {3, 0, -7}}}, 80, {3, 0, -7}},
        {kS00050, s00050, {{87, {0.25F, 1, -0.5F}}}, 88, {0.75F, 0, 1.5F}},
        {kS00052, s00052, {{89, {0.5F, 0, 2}}}, 90, {0.5F, 1, -1}},
        {kS00053, s00053, {}, 91, {1, 1, 1}},
        {kS00054, s00054, {}, 98, {1, 1, 1}},
        {kS00055, s00055, {}, 92, {1, 1, 1}},
        {kS00056, s00056, {}, 99, {1, 1, 1}},
        {kS00057, s00057, {}, 95, {1, 1, 1}},
        {kS00058, s00058, {}, 102, {1, 1, 1}},
        {kS00059, s00059, {}, 93, {1}},
    };
    run_value_cases(cases);
}

TEST_F(Group03Test, ScopeSharesDivideByTheUnroundedDoubleSum) {
    // Row 1 is (1, 3 * 2^-25): its sum 1 + 3 * 2^-25 in double gives the
    // share 1 - 2^-24; rounded to single first (1 + 2^-23) it would give
    // 1 - 2^-23.
    const std::vector<value_case> cases = {
        {kS00043, s00043, {{70, {1, 1, 2, 0x3p-25F, 3, 2}}}, 75,
         {1.0F - 0x1p-24F, 0.25F, 0.5F, 0x1.7ffffep-24F, 0.75F, 0.5F}},
    };
    run_value_cases(cases);
}

TEST_F(Group03Test, AveragePricesDivideTwoDoubleSums) {
    // 1 + 2^-24 + 2^-24 is 1 + 2^-23 in double and 1 in single precision.
    // PCROP_QD reads row e[11] = 2 of VCONS and QCONS.
    constexpr float e = 0x1p-24F;
    const std::vector<value_case> cases = {
        {kS00044, s00044, {{45, {1, e, e}}, {43, {2, 0, 0}}}, 76, {0.5F + 0x1p-24F}},
        {kS00045, s00045, {{55, {9, 1, 9, 9, e, 9, 9, e, 9}}, {54, {5, 0.5F, 5, 5, 0.25F, 5, 5, 0.25F, 5}}}, 77,
         {1.0F + 0x1p-23F}},
    };
    run_value_cases(cases);
}

TEST_F(Group03Test, CropTradeIsTakenInDoubleAndRoundedOnce) {
    // At e[9] = 1: r = 1 has QSCROPr 1 and QDCROPr 2^-30 and 1, so the trade
    // is 1e-9 - 2^-30 (exact); in single precision the demand would be 1 and
    // the trade 1e-9. The other scope holds 100s that must not be read.
    const std::vector<value_case> cases = {
        {kS00046, s00046,
         {{70, {1, 5, 0.5F, 100, 100, 100}},
          {69, {0x1p-30F, 2, 0.25F, 1, 3, 0.25F, 100, 100, 100, 100, 100, 100}}},
         78, {1.0E-9F - 0x1p-30F, 1.0E-9F, 1.0E-9F}},
    };
    run_value_cases(cases);
}

TEST_F(Group03Test, WithNoUsesOfCropsTheTradeIsSupplyPlusTheConstant) {
    sizes({{3, 0}});
    const std::vector<value_case> cases = {
        {kS00046, s00046, {{70, {0, 5, 0x1p-40F, 100, 100, 100}}, {69, {}}}, 78,
         {1.0E-9F, 5, 0x1p-40F + 1.0E-9F}},
    };
    run_value_cases(cases);
}

TEST_F(Group03Test, FeedAndFoodSharesAddTheirDenominatorInSinglePrecision) {
    // Row e[11] = 2 of P; r = 1: the denominator 3 * 2^-25 + 1 is 1 + 2^-23
    // in single precision and the share 1 - 2^-23 (1 - 2^-24 in double).
    const std::vector<float> p = {0, 1, 0, 0, 2, 0, 0, 0.5F, 0};
    const std::vector<float> want = {1.0F - 0x1p-23F, 0.5F, 1};
    const std::vector<value_case> cases = {
        {kS00049, s00049, {{56, p}, {52, {1, 1, 2}}, {81, {0x3p-25F, 2, 0}}}, 87, want},
        {kS00051, s00051, {{56, p}, {53, {1, 1, 2}}, {82, {0x3p-25F, 2, 0}}}, 89, want},
    };
    run_value_cases(cases);
}

TEST_F(Group03Test, ZeroDenominatorsStoreOneAndReportTheFirstElementInLoopOrder) {
    // No division default is in force in this group, although zdzval is 0.5
    // at run time: zero by zero is an error as well, and -0 is zero.
    struct Case {
        const char* what;
        int set1_size;
        value_case values;
        std::vector<index_want> indices;
        float num, den;
    };
    const std::vector<Case> cases = {
        // Rows 2 and 3 sum to zero; every m of them takes 1.0, r = 2 with m = 1
        // is reported.
        {"scope share", 3, {kS00043, s00043, {{70, {1, 0, -0.0F, 3, 0, -0.0F}}}, 75, {0.25F, 1, 1, 0.75F, 1, 1}},
         {{"r", 1, 2}, {"m", 14, 1}}, 0, 0},
        // An empty set 1 makes both sums zero.
        {"average supply price", 0, {kS00044, s00044, {{45, {}}, {43, {}}}, 76, {1}}, {}, 0, 0},
        // Nonzero values that add up to zero; the numerator is the value sum.
        {"average demand price", 3,
         {kS00045, s00045, {{55, {9, 1, 9, 9, 2, 9, 9, -0.5F, 9}}, {54, {9, 1, 9, 9, -1, 9, 9, -0.0F, 9}}}, 77, {1}},
         {}, 2.5F, 0},
        // -0 + -0 at r = 2, 0 + 0 at r = 3.
        {"feed share", 3,
         {kS00049, s00049, {{56, {0, 1, 0, 0, 1, 0, 0, 1, 0}}, {52, {1, -0.0F, 0}}, {81, {1, -0.0F, 0}}}, 87,
          {0.5F, 1, 1}},
         {{"r", 1, 2}}, -0.0F, -0.0F},
    };
    for (const Case& c : cases) {
        sizes({{1, c.set1_size}});
        expect_division_case(c.what, c.values, c.indices, c.num, c.den);
    }
}

TEST_F(Group03Test, InALaterPassTheDriverRunsOnlyTheSharesEveryPass) {
    // Neither fstpas nor prelim: the fifteen gated formulas are neither
    // echoed nor run, even with their flags "y"; SHRQSCROPr and the four feed
    // and food shares run and echo in driver order.
    memory::jwinc1.echo1 = true;
    for (const group03_statement& s : group03_statements) model_tables::ig.doig(s.info->ig) = 'y';
    give(70, {1, 1, 2, 3, 3, 2});
    give(56, {0, 1, 0, 0, 1, 0, 0, 1, 0});
    give(52, {1, 1, 1});
    give(53, {1, 1, 1});
    give(81, {1, 3, 0});
    give(82, {3, 1, 0});
    for (const int csno : {75, 87, 88, 89, 90}) give(csno, std::vector<float>(csno == 75 ? 6 : 3, 9.0F));
    // Some of the gated formulas' coefficients, which must keep their values.
    give(73, {9, 9});
    give(76, {9});
    give(79, {9, 9, 9});
    give(91, {9, 9, 9});
    give(93, {9});

    const Outcome o = run_driver(m00003);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    const std::vector<std::string> want_lines = {" Formula for 'SHRQSCROPr'", " Formula for 'SHRCRPFEED'",
                                                 " Formula for 'SHRNCRPFEED'", " Formula for 'SHRCRPFOOD'",
                                                 " Formula for 'SHRNCRPFOOD'"};
    EXPECT_EQ(formula_echoes(o), want_lines) << o.text();
    expect_values(values_of(75), {0.25F, 0.25F, 0.5F, 0.75F, 0.75F, 0.5F}, "SHRQSCROPr");
    expect_values(values_of(87), {0.5F, 0.25F, 1}, "SHRCRPFEED");
    expect_values(values_of(88), {0.5F, 0.75F, 0}, "SHRNCRPFEED");
    expect_values(values_of(89), {0.25F, 0.5F, 1}, "SHRCRPFOOD");
    expect_values(values_of(90), {0.75F, 0.5F, 0}, "SHRNCRPFOOD");
    expect_values(values_of(73), {9, 9}, "ISLOCAL");
    expect_values(values_of(76), {9}, "PCROP_QS");
    expect_values(values_of(79), {9, 9, 9}, "QNCRPFEED");
    expect_values(values_of(91), {9, 9, 9}, "AOCRPFEED");
    expect_values(values_of(93), {9}, "AFCRPFEEDW");
}

}  // namespace
}  // namespace group34_test
