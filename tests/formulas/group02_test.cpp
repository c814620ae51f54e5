// Formula group 2 of the Brantel model on small hand-valued fixtures: each
// statement routine runs in its frame (formulas::run_statement) on the
// model's tables with the sets cut to a few elements, and its values are
// compared with hand calculations chosen so that another precision, order of
// summation or loop order would give other values. Zero denominators and
// LOGE arguments not above zero are tables of cases. Then the driver m00002,
// after m00001, on the synthetic data: the preliminary pass and a later one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/arith_report.h"
#include "data/components.h"
#include "formulas/statements.h"
#include "memory/variable_lists.h"
#include "models/brantel/group02.h"
#include "models/brantel/groups.h"
#include "model_tables/set_tables.h"
#include "tests/formulas/group_fixture.h"

namespace {

using formula_group_test::expect_division_record;
using formula_group_test::expect_values;
using formula_group_test::GroupDriverFixture;
using formula_group_test::GroupFixture;
using formula_group_test::index_want;
using formula_group_test::Outcome;
using formula_group_test::values;
using formula_group_test::values_of;
using namespace model::brantel;

constexpr float two_60 = 0x1p60F;

class Group02Test : public GroupFixture {
protected:
    void SetUp() override {
        GroupFixture::SetUp();
        // Small sets: r 3, i 2, a 2, the two terms 2, g 2, l 2, m 2, the scopes 2.
        sizes({{1, 3}, {2, 2}, {3, 2}, {5, 2}, {6, 2}, {7, 2}, {11, 2}, {14, 2}});
        // The named elements: e[5] the second land type, e[6] (the constant
        // term) the second and e[7] (the slope) the first of set 5, e[8] the
        // second scope.
        place_map(5, 1, {2});
        place_map(6, 2, {2});
        place_map(7, 3, {1});
        place_map(8, 4, {2});
    }
};

// ---- constants at named elements ---------------------------------------------

TEST_F(Group02Test, ConstantsGoOnlyToTheNamedElement) {
    const std::vector<value_case> cases = {
        // The column e[5] = 2 of a (g, l) coefficient.
        {kS00019, s00019, {}, 34, {9, 9, 0.000001F, 0.000001F}},
        {kS00020, s00020, {}, 35, {9, 9, 0.000001F, 0.000001F}},
        // ISLOCAL over the scopes at e[8] = 2.
        {kS00039, s00039, {}, 73, {9, 1}},
    };
    run_value_cases(cases);
}

// ---- the water shares --------------------------------------------------------

TEST_F(Group02Test, WaterSharesAddTheirDenominatorInSinglePrecision) {
    // (g, l) = (1, 1): 1 + 3*2^-25 rounds to 1 + 2^-23 in single precision,
    // and 1 / (1 + 2^-23) to 1 - 2^-23; a denominator added in double would
    // give 1 - 2^-24. (1, 2): zero by zero takes the default 0.5.
    give(8, {1.0F, 0.25F, 0.0F, 3.0F});
    give(9, {0x3p-25F, 0.75F, 0.0F, 1.0F});
    give(36, {9, 9, 9, 9});
    give(37, {9, 9, 9, 9});
    ASSERT_FALSE(run_routine(kS00021, s00021).stopped());
    ASSERT_FALSE(run_routine(kS00022, s00022).stopped());
    expect_values(values_of(36), {1.0F - 0x1p-23F, 0.25F, 0.5F, 0.75F}, "SHR_SinSGgl");
    expect_values(values_of(37), {0x1.7ffffep-24F, 0.75F, 0.5F, 0.25F}, "SHR_GinSGgl");
}

TEST_F(Group02Test, ZeroByZeroTakesTheDefaultInForceAndIsCountedInTheNote) {
    struct Case {
        float zdzval;
        bool echo;
    };
    for (const Case c : {Case{0.5F, true}, Case{0.5F, false}, Case{0.25F, true}, Case{0.0F, false}}) {
        memory::jwinc1.zdzval = c.zdzval;
        memory::jwinc1.echo1 = c.echo;
        give(8, {0.0F, 1.0F, -0.0F, 0.0F});
        give(9, {0.0F, 1.0F, -0.0F, 2.0F});
        give(36, {9, 9, 9, 9});
        const Outcome o = run_routine(kS00021, s00021);
        ASSERT_FALSE(o.stopped()) << o.message();
        expect_values(values_of(36), {c.zdzval, 0.5F, c.zdzval, 0.0F}, "SHR_SinSGgl");
        const bool noted = o.has_line(" (Number of ZERO DIVIDED BY ZERO operations was 2.)");
        EXPECT_EQ(noted, c.echo) << o.text();
    }
}

// ---- sums over mapped elements -----------------------------------------------

TEST_F(Group02Test, CropMarketTotalsSumEachLandTypeOnItsOwn) {
    // Cells 1 and 2 map to market 1, cell 3 to market 2, cells 4 and 5 to no
    // market (0 and 3). Market 1: l = 1 gives 2^60 + 1 = 2^60 in double,
    // l = 2 gives -2^60 + 1 = -2^60, so the total is 0; one sum in storage
    // order would give 1, one with g outermost 2.
    sizes({{6, 5}, {7, 2}, {11, 2}});
    struct Case {
        const formulas::statement_info& info;
        formulas::statement_routine routine;
        int value_csno, total_csno;
    };
    for (const Case c : {Case{kS00023, s00023, 10, 48}, Case{kS00024, s00024, 33, 47}}) {
        give_integers(41, {1, 1, 2, 0, 3});
        give(c.value_csno, {two_60, 1.0F, 0.5F, 100.0F, 1000.0F, -two_60, 1.0F, 0.25F, 100.0F, 1000.0F});
        give(c.total_csno, {9, 9});
        const Outcome o = run_routine(c.info, c.routine);
        ASSERT_FALSE(o.stopped()) << o.message();
        expect_values(values_of(c.total_csno), {0.0F, 0.75F}, std::string(c.info.name));
    }
}

TEST_F(Group02Test, CropRegionTotalsAreSummedInDoubleAndRoundedOnce) {
    // Markets 1 to 4 map to region 2, market 5 to none: 1 + 3 * 2^-25 is
    // 1 + 2^-23 once rounded, where a sum in single precision stays at 1.
    sizes({{1, 3}, {11, 5}});
    struct Case {
        const formulas::statement_info& info;
        formulas::statement_routine routine;
        int market_csno, region_csno;
    };
    for (const Case c : {Case{kS00026, s00026, 48, 45}, Case{kS00027, s00027, 47, 43}}) {
        give_integers(42, {2, 2, 2, 2, 0});
        give(c.market_csno, {1.0F, 0x1p-25F, 0x1p-25F, 0x1p-25F, 7.0F});
        give(c.region_csno, {9, 9, 9});
        const Outcome o = run_routine(c.info, c.routine);
        ASSERT_FALSE(o.stopped()) << o.message();
        expect_values(values_of(c.region_csno), {0.0F, 1.0F + 0x1p-23F, 0.0F}, std::string(c.info.name));
    }
}

TEST_F(Group02Test, CellPricesTakeTheirRegionsPrice) {
    give_integers(1, {3, 1});
    give(44, {10, 20, 30});
    give(32, {9, 9, 9, 9});
    ASSERT_FALSE(run_routine(kS00029, s00029).stopped());
    expect_values(values_of(32), {30, 10, 30, 10}, "PCROPgl");
}

TEST_F(Group02Test, AMappingValueOutsideItsCodomainIsAProgramError) {
    for (const std::int32_t bad : {0, 4, -1}) {
        give_integers(1, {1, bad});
        give(44, {10, 20, 30});
        give(32, {9, 9, 9, 9});
        const Outcome o = run_routine(kS00029, s00029);
        ASSERT_TRUE(o.stopped()) << bad;
        EXPECT_EQ(o.exit_code(), 4) << bad;
        EXPECT_NE(o.message().find("E-Mapping"), std::string::npos) << o.message();
    }
}

TEST_F(Group02Test, TheGrandPriceDividesTheUnroundedSums) {
    // (2^24 + 1) / 10 = 1677721.7, stored as 1677721.75; rounding the value
    // sum to 2^24 first would give 1677721.625.
    sizes({{1, 2}});
    give(45, {0x1p24F, 1.0F});
    give(43, {2.0F, 8.0F});
    give(57, {9});
    ASSERT_FALSE(run_routine(kS00031, s00031).stopped());
    expect_values(values_of(57), {1677721.75F}, "PCROP");
}

TEST_F(Group02Test, LocalDemandSharesSumTheirDenominatorOverNForEachA) {
    // QDCROPr(1, a, n) for a = 1, 2 and n = 1, 2: the denominator is
    // (2^60 + 1) + (-2^60 + 512) = 2^60 + (-2^60 + 512) = 512 in double, the
    // numerators 0 and 513; one sum in storage order would give 513.
    sizes({{1, 1}, {3, 2}, {14, 2}});
    give(69, {two_60, -two_60, 1.0F, 512.0F});
    give(72, {9, 9});
    ASSERT_FALSE(run_routine(kS00038, s00038).stopped());
    expect_values(values_of(72), {0.0F, 513.0F / 512.0F}, "SHRQDCROPr");
}

// ---- logarithms ----------------------------------------------------------------

TEST_F(Group02Test, ElasticitiesAreTakenInDoubleFromTheNamedTerms) {
    // Constant -ln 2 rounded to single (at e[6] = 2), slope 1 (at e[7] = 1),
    // INC_PC 2: in double the result is what the rounding of ln 2 lost,
    // about -1.9e-9; in single precision it would be 0.
    sizes({{1, 1}, {2, 1}});
    const float ln2 = 0.6931472F;
    const float want = static_cast<float>(std::log(2.0) - static_cast<double>(ln2));
    ASSERT_NE(want, 0.0F);
    struct Case {
        const formulas::statement_info& info;
        formulas::statement_routine routine;
        int coef_csno, out_csno;
    };
    for (const Case c : {Case{kS00033, s00033, 61, 63}, Case{kS00034, s00034, 62, 64}}) {
        give(58, {2.0F});
        give(c.coef_csno, {1.0F, -ln2});
        give(c.out_csno, {9});
        const Outcome o = run_routine(c.info, c.routine);
        ASSERT_FALSE(o.stopped()) << o.message();
        expect_values(values_of(c.out_csno), {want}, std::string(c.info.name));
    }
}

TEST_F(Group02Test, ALogeArgumentNotAboveZeroStopsTheRunAtOnce) {
    // Sets: i 2, r 3; loops r outer, i inner. The elements before the failing
    // one are stored, the failing one and those after it keep their values.
    struct Case {
        std::vector<float> inc_pc;
        int r;  // the first r whose argument fails
        float arg;
    };
    const std::vector<Case> cases = {
        {{1.0F, 0.0F, -1.0F}, 2, 0.0F},
        {{1.0F, -3.0F, 0.0F}, 2, -3.0F},
        {{-0.0F, 1.0F, 1.0F}, 1, -0.0F},
    };
    for (const Case& c : cases) {
        give(58, c.inc_pc);
        give(61, {2.0F, 3.0F, 5.0F, 7.0F});  // constant column e[6] = 2: 5, 7
        give(63, std::vector<float>(6, 9.0F));
        const Outcome o = run_routine(kS00033, s00033);
        ASSERT_TRUE(o.stopped()) << c.r;
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_EQ(o.message(), "E-loge of zero or of a negative number");
        const auto& a = base::aritherror;
        EXPECT_EQ(a.errorlogeno, 1);
        ASSERT_EQ(a.numactiveind, 2);
        EXPECT_EQ(base::trim_right(a.errorindname[0]), "i");
        EXPECT_EQ(base::trim_right(a.errorindname[1]), "r");
        EXPECT_EQ(a.errorindsetno[0], 2);
        EXPECT_EQ(a.errorindsetno[1], 1);
        EXPECT_EQ(a.errorindval[1], 1);
        EXPECT_EQ(a.errorindval[2], c.r);
        EXPECT_EQ(a.errorrval1, c.arg);
        EXPECT_EQ(std::signbit(a.errorrval1), std::signbit(c.arg));
        // ln 1 = 0: the elements of the r before the failing one hold the constants.
        std::vector<float> want(6, 9.0F);
        for (int r = 1; r < c.r; ++r) {
            want[static_cast<std::size_t>(2 * (r - 1))] = 5.0F;
            want[static_cast<std::size_t>(2 * (r - 1) + 1)] = 7.0F;
        }
        expect_values(values_of(63), want, "adhocEINC");
    }
}

TEST_F(Group02Test, NoLogeIsTakenOverAnEmptySet) {
    sizes({{2, 0}});
    give(58, {0.0F, -1.0F, 0.0F});
    give(61, {});
    give(63, {});
    const Outcome o = run_routine(kS00033, s00033);
    EXPECT_FALSE(o.stopped()) << o.message();
}

// ---- zero denominators ---------------------------------------------------------

TEST_F(Group02Test, ZeroDenominatorsStoreOneAndReportTheFirstElementInLoopOrder) {
    struct Case {
        const char* what;
        const formulas::statement_info& info;
        formulas::statement_routine routine;
        std::vector<std::pair<int, std::vector<float>>> inputs;
        int out_csno;
        std::vector<float> want;  // every element, the loop having run to its end
        std::string stop;
        std::vector<index_want> indices;
        float num, den;
    };
    const std::string code2 = "E-Division by zero";
    const std::string code4 = "E-Unexpected division of nonzero by zero";
    const std::vector<Case> cases = {
        // Nonzero over zero under the zero-by-zero default: (g, l) = (2, 1)
        // comes before (1, 2) with l outermost.
        {"water share", kS00021, s00021, {{8, {1, 2, -1, 1}}, {9, {1, -2, 1, 1}}}, 36, {0.5F, 1, 1, 0.5F},
         code4, {{"g", 6, 2}, {"l", 7, 1}}, 2, 0},
        // No default: zero over zero is an error as well, -0 is zero.
        {"market price", kS00025, s00025, {{48, {3, 0}}, {47, {2, -0.0F}}}, 46, {1.5F, 1}, code2,
         {{"m", 11, 2}}, 0, 0},
        {"region price", kS00028, s00028, {{45, {1, 2, 3}}, {43, {0, 4, -0.0F}}}, 44, {1, 0.5F, 1}, code2,
         {{"r", 1, 1}}, 1, 0},
        // (i, r) = (2, 1) comes before (1, 2) with r outermost.
        {"consumer price", kS00030, s00030, {{55, {1, 2, 3, 4, 5, 6}}, {54, {1, 0, 0, 2, 1, 3}}}, 56,
         {1, 1, 1, 2, 5, 2}, code2, {{"i", 2, 2}, {"r", 1, 1}}, 2, 0},
        {"consumption per head", kS00032, s00032, {{54, {1, 2, 3, 4, 5, 6}}, {59, {2, 0, 4}}}, 60,
         {0.5F, 1, 1, 1, 1.25F, 1.5F}, code2, {{"i", 2, 1}, {"r", 1, 2}}, 3, 0},
        // Nonzero values that add up to zero; no index; the numerator is the
        // value sum rounded.
        {"grand price", kS00031, s00031, {{45, {3, 1.5F, -0.5F}}, {43, {1, -1, 0}}}, 57, {1}, code2, {}, 4, 0},
        // All of QDCROPr zero at r = 2: every m of it, the first m reported.
        {"local demand share", kS00038, s00038, {{69, {1, 0, 0, 3, 0, 0, 2, 0, 0, 2, 0, 0}}}, 72,
         {0.5F, 1, 1, 0.5F, 1, 1}, code2, {{"r", 1, 2}, {"m", 14, 1}}, 0, 0},
    };
    for (const Case& c : cases) {
        for (const auto& [csno, values] : c.inputs) give(csno, values);
        give(c.out_csno, std::vector<float>(c.want.size(), 9.0F));
        const Outcome o = run_routine(c.info, c.routine);
        ASSERT_TRUE(o.stopped()) << c.what;
        EXPECT_EQ(o.exit_code(), 1) << c.what;
        EXPECT_EQ(o.message(), c.stop) << c.what;
        expect_values(values_of(c.out_csno), c.want, c.what);
        ASSERT_NO_FATAL_FAILURE(expect_division_record(c.indices, c.num, c.den, c.what));
    }
}

// ---- copies --------------------------------------------------------------------

TEST_F(Group02Test, CopiesTakeTheirSourceUnchanged) {
    struct Case {
        const formulas::statement_info& info;
        formulas::statement_routine routine;
        int from, to;
        std::vector<float> values;
    };
    const std::vector<Case> cases = {
        {kS00035, s00035, 63, 65, {0.1F, -2, 3e-30F, 4e30F, -0.0F, 6}},
        {kS00036, s00036, 64, 66, {0.3F, 2, -3e-30F, 4e-30F, 5, 1e38F}},
        {kS00037, s00037, 44, 71, {0.7F, 8, 9e-9F}},
    };
    for (const Case& c : cases) {
        give(c.from, c.values);
        give(c.to, std::vector<float>(c.values.size(), 9.0F));
        ASSERT_FALSE(run_routine(c.info, c.routine).stopped()) << c.info.name;
        expect_values(values_of(c.to), c.values, std::string(c.info.name));
    }
}

// ---- the driver on the synthetic data -------------------------------------------

class Group02DriverTest : public GroupDriverFixture {
protected:
    // Groups 1 and 2 as a pass runs them; group 1 works out the sets that
    // group 2 reads.
    Outcome groups_1_and_2() {
        return run([&] {
            std::string errmes;
            m00001(ctx, errmes);
            m00002(ctx, errmes);
        });
    }
    static std::int64_t size(int set) { return model_tables::st.ssz(set); }
    static std::int64_t named(int subset) { return memory::jwinc6.ssmp(model_tables::ss.ssmpst(subset)); }
};

TEST_F(Group02DriverTest, ThePreliminaryPassComputesTheGroupOnTheData) {
    const Outcome o = groups_1_and_2();
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_TRUE(o.has_line(" Formula for 'QWATSRFgl'")) << o.text();
    EXPECT_TRUE(o.has_line(" Formula for 'ISLOCAL'")) << o.text();
    EXPECT_EQ(memory::jwinc1.zdzval, 0.5F);

    const std::int64_t ng = size(6), nl = size(7), nm = size(11), nr = size(1), ni = size(2);
    ASSERT_GT(ng, 0);
    ASSERT_GT(nm, 0);
    ASSERT_GT(nr, 0);
    ASSERT_GT(ni, 0);
    const auto v10 = values(10).r, srf = values(8).r, grd = values(9).r;
    const auto share_s = values(36).r, share_g = values(37).r;
    const auto to_market = values(41).i, to_region = values(42).i, cell_region = values(1).i;
    // The column e[5] of the two water quantities is the small constant.
    for (std::int64_t g = 1; g <= ng; ++g) {
        EXPECT_EQ(values(34).r(g + (named(5) - 1) * ng), 0.000001F) << g;
        EXPECT_EQ(values(35).r(g + (named(5) - 1) * ng), 0.000001F) << g;
    }
    // The two water shares add up to 1 where there is water.
    int shares = 0;
    for (std::int64_t k = 1; k <= ng * nl; ++k) {
        if (srf(k) + grd(k) > 0) {
            EXPECT_NEAR(share_s(k) + share_g(k), 1.0, 1e-6) << k;
            ++shares;
        }
    }
    EXPECT_GT(shares, 0);
    // Totals by market and by region add up to the grand total.
    double all_cells = 0.0, all_markets = 0.0, all_regions = 0.0;
    for (std::int64_t k = 1; k <= ng * nl; ++k) all_cells += v10(k);
    for (std::int64_t m = 1; m <= nm; ++m) all_markets += values(48).r(m);
    for (std::int64_t r = 1; r <= nr; ++r) all_regions += values(45).r(r);
    EXPECT_NEAR(all_markets, all_cells, 1e-5 * std::abs(all_cells));
    EXPECT_NEAR(all_regions, all_cells, 1e-5 * std::abs(all_cells));
    // Market 1's total sums its own cells; region prices reach the cells.
    double market_1 = 0.0;
    for (std::int64_t l = 1; l <= nl; ++l) {
        for (std::int64_t g = 1; g <= ng; ++g) {
            if (to_market(g) == 1) market_1 += v10(g + (l - 1) * ng);
        }
    }
    EXPECT_NEAR(values(48).r(1), market_1, 1e-5 * std::abs(market_1));
    for (std::int64_t m = 1; m <= nm; ++m) EXPECT_GE(to_region(m), 1);
    for (std::int64_t l = 1; l <= nl; ++l) {
        for (std::int64_t g = 1; g <= ng; ++g) {
            EXPECT_EQ(values(32).r(g + (l - 1) * ng), values(44).r(cell_region(g))) << g << "," << l;
        }
    }
    // Copies are exact; the local demand shares of a region add up to 1.
    for (std::int64_t k = 1; k <= ni * nr; ++k) {
        EXPECT_EQ(values(65).r(k), values(63).r(k)) << k;
        EXPECT_EQ(values(66).r(k), values(64).r(k)) << k;
    }
    for (std::int64_t r = 1; r <= nr; ++r) {
        EXPECT_EQ(values(71).r(r), values(44).r(r)) << r;
        double sum = 0.0;
        for (std::int64_t m = 1; m <= size(14); ++m) sum += values(72).r(r + (m - 1) * nr);
        EXPECT_NEAR(sum, 1.0, 1e-6) << r;
    }
    EXPECT_EQ(values(73).r(named(8)), 1.0F);
}

TEST_F(Group02DriverTest, ALaterPassRunsOnlyTheFormulasOfEveryPass) {
    ASSERT_FALSE(groups_1_and_2().stopped());
    // Marks in a gated coefficient (PCROPr_loc) and in two of every pass
    // (EINC, whose flag is then "n", and EOP); then a pass after the first.
    ok([] {
        values(71).r(1) = 9.0F;
        values(65).r(1) = 9.0F;
        values(66).r(1) = 9.0F;
    });
    model_tables::ig.doig(278) = 'n';
    memory::jwinc1.zdzval = 0.0F;
    set_pass(data_test::pass::later);
    const Outcome later = groups_1_and_2();
    ASSERT_FALSE(later.stopped()) << later.message() << "\n" << later.text();
    EXPECT_FALSE(later.has_line(" Formula for 'PCROPr_loc'"));
    EXPECT_FALSE(later.has_line(" Formula for 'EINC'"));
    EXPECT_TRUE(later.has_line(" Formula for 'EOP'"));
    EXPECT_TRUE(later.has_line(" Formula for 'SHRQDCROPr'"));
    EXPECT_EQ(values(71).r(1), 9.0F);
    EXPECT_EQ(values(65).r(1), 9.0F);
    EXPECT_EQ(values(66).r(1), values(64).r(1));
    EXPECT_EQ(memory::jwinc1.zdzval, 0.5F);
}

}  // namespace
