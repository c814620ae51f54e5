// The long submatrices of equation group 4 of the Brantel model on small
// hand-valued fixtures: each routine runs in the submatrix frame on the
// model's tables with the sets cut to a few elements (set 1: 2 regions, set 6:
// 3 cells, set 7: 2 land types; e4 the second land type). Cells 1 and 3 lie
// in region 1 and cell 2 in region 2 (c00001); cells 1 and 3 sell on market 2
// and cell 2 on market 1 (c00041). Each variable's columns and each
// equation's rows are placed at 0, so the store holds the submatrix's own
// rows and columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cfenv>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "equations/submatrix_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/work_arrays.h"
#include "models/brantel/eqgroup14_long.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "tests/formulas/eqgroup14_long_terms.h"
#include "tests/formulas/group34_fixture.h"
#include "tests/formulas/submatrix_harness.h"

namespace eqgroup14_long_test {
namespace {

using data_test::Outcome;
using equations::submatrix_info;
using submatrix_harness::store;
using submatrix_harness::triple;

// The real coefficients that the long entries read: one argument over set 6
// (or set 7 for c00002), two over set 6 and set 7, and the market prices.
const std::vector<int> kCellArrays = {26, 27, 28, 29, 40, 156, 157, 177, 178, 179, 180, 182, 183, 188, 189};
const std::vector<int> kCellLandArrays = {3,  15, 16, 17, 18, 19, 20,  21,  22,  23,  24,  25,  33,  34,
                                          36, 37, 158, 159, 160, 161, 162, 163, 164, 165, 170, 175};

class EqGroup14LongTest : public submatrix_harness::Frame<group34_test::Group34Fixture> {
protected:
    void SetUp() override {
        Frame::SetUp();
        sizes({{1, 2}, {6, 3}, {7, 2}});
        give_integers(1, {1, 2, 1});
        give_integers(41, {2, 1, 2});
    }

    // Every real coefficient of the entries: `cell` values constant over the
    // cells, `land` values per land type (l = 1, 2) constant over the cells,
    // 0 for the others; the market prices c00050 at 7.
    void coefficients(const std::map<int, float>& cell, const std::map<int, std::vector<float>>& land) {
        for (int csno : kCellArrays) {
            const auto it = cell.find(csno);
            give(csno, std::vector<float>(3, it == cell.end() ? 0.0F : it->second));
        }
        give(2, {0.0F, 0.0F});
        for (int csno : kCellLandArrays) {
            const auto it = land.find(csno);
            const std::vector<float> l = it == land.end() ? std::vector<float>{0.0F, 0.0F} : it->second;
            give(csno, {l[0], l[0], l[0], l[1], l[1], l[1]});
        }
        // c00050 runs over the markets: two of them.
        model_tables::st.ssz(model_tables::cs.csstn(model_tables::cs.csstnp(50))) = 2;
        give(50, {7.0F, 7.0F});
    }
};

// The routines of the market columns: over the crop markets and over the
// land markets.
using market_routines = std::vector<std::pair<const submatrix_info*, equations::submatrix_routine>>;
const market_routines kCropMarkets = {{&model::brantel::s00299_info, &model::brantel::s00299},
                                      {&model::brantel::s00300_info, &model::brantel::s00300}};
const market_routines kLandMarkets = {{&model::brantel::s00310_info, &model::brantel::s00310},
                                      {&model::brantel::s00311_info, &model::brantel::s00311}};

struct routine_case {
    const submatrix_info& info;
    equations::submatrix_routine routine;
    std::int32_t ncp;
    std::int32_t rows;
};

const std::vector<routine_case>& all_routines() {
    using namespace model::brantel;
    static const std::vector<routine_case> cases = {
        {s00298_info, s00298, 6, 4}, {s00299_info, s00299, 2, 4}, {s00300_info, s00300, 2, 4},
        {s00309_info, s00309, 6, 4}, {s00310_info, s00310, 2, 4}, {s00311_info, s00311, 2, 4},
        {s00322_info, s00322, 6, 2}, {s00323_info, s00323, 2, 2}, {s00324_info, s00324, 2, 2},
    };
    return cases;
}

// With every coefficient 0 every entry is 0: dropped without keep-zeros;
// with it, s_QWATGRDgl holds all 3 x 2 cell columns in every row (the second
// pass merging into the columns of the row's land type) and the market
// variables one entry per distinct market, in the order the cells first
// reach it (market 2 before market 1).
TEST_F(EqGroup14LongTest, ZeroCoefficientsGiveZeroEntriesKeptOnlyUnderKeepZeros) {
    coefficients({}, {});
    for (const bool kzc : {false, true}) {
        for (const routine_case& c : all_routines()) {
            SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name) + " kzc " +
                         std::to_string(kzc));
            memory::jwinc1.kzc = kzc;
            place(c.info, c.ncp);
            const Outcome o = run_submatrix(c.info, c.routine);
            ASSERT_FALSE(o.stopped()) << o.message();
            std::vector<triple> want;
            if (kzc) {
                for (std::int32_t row = 1; row <= c.rows; ++row) {
                    if (c.ncp == 6) {
                        for (std::int32_t col = 1; col <= 6; ++col) want.push_back({row, 0.0F, col});
                    } else {
                        want.push_back({row, 0.0F, 2});
                        want.push_back({row, 0.0F, 1});
                    }
                }
            }
            EXPECT_EQ(store(), want);
        }
    }
}

// s00298 with c00026 = a = 0.5, c00024 = t = 1, c00015 = b = 2, c00033 = 1,
// c00165 = 1, c00020 = c00021 = c00037 = c00158 = c00160 = 1, c00188 =
// c00029 = c00180 = c00189 = 1, c00028 = 0.25, c00170 = 0 at land type 1
// and 1 at land type 2, the rest 0. The row's land type g gives T81 = a b
// and T89 = a b c00170(k, g); the column's q gives T48 = -a, T50 = -ab + a^2 b,
// T23 = t (1 - a), and T56 = -a (T23 + t) = -0.75 where c00170(k, q) = 0
// (T28 = 0), but T28 T50 + T56's other terms = (-1.5)(-0.5) - 0.75 = 0 where
// it is 1. So F1 is -0.75 at (k, 1) and 0 at (k, 2) in rows of land type 2,
// and 0 in rows of land type 1 (T89 = 0). F2 at (k, 2) = -T44 T37 with
// T44 = -ab + a^2 b = -0.5 and T37 = c00033 c00170 = 1 gives 0.5; 0 at
// (k, 1). Rows (i, g) = i + 2 (g - 1).
TEST_F(EqGroup14LongTest, WaterColumnsOfCropsTakeBothPassesInColumnOrder) {
    coefficients({{26, 0.5F}, {29, 1}, {28, 0.25F}, {180, 1}, {188, 1}, {189, 1}},
                 {{24, {1, 1}}, {15, {2, 2}}, {33, {1, 1}}, {165, {1, 1}}, {20, {1, 1}}, {21, {1, 1}},
                  {37, {1, 1}}, {158, {1, 1}}, {160, {1, 1}}, {170, {0, 1}}});
    place(model::brantel::s00298_info, 6);
    Outcome o = run_submatrix(model::brantel::s00298_info, model::brantel::s00298);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(store(), (std::vector<triple>{{3, -0.75F, 1}, {3, -0.75F, 3}, {3, 0.5F, 4}, {3, 0.5F, 6},
                                            {4, -0.75F, 2}, {4, 0.5F, 5}}));

    // Keep-zeros: every row holds all six columns; the 0 of the first pass at
    // (k, 2) and F2 meet in one entry.
    memory::jwinc1.kzc = true;
    o = run_submatrix(model::brantel::s00298_info, model::brantel::s00298);
    ASSERT_FALSE(o.stopped()) << o.message();
    std::vector<triple> want;
    for (std::int32_t row = 1; row <= 2; ++row) {
        for (std::int32_t col = 1; col <= 6; ++col) want.push_back({row, 0.0F, col});
    }
    const std::vector<triple> region1 = {{3, -0.75F, 1}, {3, 0, 2}, {3, -0.75F, 3},
                                         {3, 0.5F, 4},   {3, 0, 5}, {3, 0.5F, 6}};
    const std::vector<triple> region2 = {{4, 0, 1}, {4, -0.75F, 2}, {4, 0, 3}, {4, 0, 4}, {4, 0.5F, 5}, {4, 0, 6}};
    want.insert(want.end(), region1.begin(), region1.end());
    want.insert(want.end(), region2.begin(), region2.end());
    EXPECT_EQ(store(), want);
}

// s00322 on rows i, with e4 (the second land type) in place of the row's
// land type: c00034 = 1 at land type 2 only, c00161 = c00037 = c00160 = 1,
// c00040 = 2, the rest 0. F1 is 0 (T61 = 0 without c00163, T104 = 0 without
// c00188) and F2 = -D(T2) = -c00034 c00161 c00040 c00037 c00160 = -2 at
// (k, e4) = k + 3, 0 had e4 been the first land type.
TEST_F(EqGroup14LongTest, SurfaceWaterTakesItsFixedLandTypeForTheRowsLandType) {
    coefficients({{40, 2}}, {{34, {0, 1}}, {161, {1, 1}}, {37, {1, 1}}, {160, {1, 1}}});
    place(model::brantel::s00322_info, 6);
    ASSERT_NO_FATAL_FAILURE(expect_store(model::brantel::s00322_info, model::brantel::s00322,
                                         std::vector<triple>{{1, -2, 4}, {1, -2, 6}, {2, -2, 5}}));
}

// s00299 and s00300 with c00026 = 2, c00015 = 3, c00033 = c00170 = c00165 =
// 1, c00188 = c00029 = c00180 = c00189 = 1, c00028 = 0.5, c00177 = 0, and
// weights c00182 = c00183 = 2, shifts c00178 = c00179 = 1: T25 = 2 x 3,
// T28 = T34 = 6, T32 = T33 = 0, so P = Q = 1 x (6 + 6 x 0.5) + 6 x 2 = 21.
// Cells 1 and 3 of region 1 both reach market 2 and merge into 42.
TEST_F(EqGroup14LongTest, MarketColumnsMergeTheCellsOfARegion) {
    coefficients({{26, 2}, {29, 1}, {28, 0.5F}, {180, 1}, {188, 1}, {189, 1}, {182, 2}, {183, 2}, {178, 1},
                  {179, 1}},
                 {{15, {3, 3}}, {33, {1, 1}}, {170, {1, 1}}, {165, {1, 1}}});
    for (const auto& [info, routine] : kCropMarkets) {
        SCOPED_TRACE(std::string(info->variable_name));
        place(*info, 2);
        memory::jwinc1.kzc = false;
        ASSERT_NO_FATAL_FAILURE(
            expect_store(*info, routine, std::vector<triple>{{1, 42, 2}, {2, 21, 1}, {3, 42, 2}, {4, 21, 1}}));

        // Keep-zeros: region 1's row holds market 2 first, then market 1 at 0.
        memory::jwinc1.kzc = true;
        ASSERT_NO_FATAL_FAILURE(expect_store(*info, routine,
                                             std::vector<triple>{{1, 42, 2}, {1, 0, 1}, {2, 0, 2}, {2, 21, 1},
                                                                 {3, 42, 2}, {3, 0, 1}, {4, 0, 2}, {4, 21, 1}}));
    }
}

// The same with c00026 = c00015 = 1 + 2^-12: their product T25 is formed
// in double, 1 + 2^-11 + 2^-24 (1 + 2^-11 in single precision), and P = Q =
// 3.5 T25 rounds once to 3.5 + 7 x 2^-12 + 2^-22 (3.5 + 7 x 2^-12 from a
// single product). Region 1's two cells add in single precision, exactly.
TEST_F(EqGroup14LongTest, MarketEntriesKeepTheDoubleProductsUntilTheLastRounding) {
    constexpr float near_one = 1 + 0x1p-12F;
    coefficients({{26, near_one}, {29, 1}, {28, 0.5F}, {180, 1}, {188, 1}, {189, 1}, {182, 2}, {183, 2}, {178, 1},
                  {179, 1}},
                 {{15, {near_one, near_one}}, {33, {1, 1}}, {170, {1, 1}}, {165, {1, 1}}});
    constexpr float p = 3.5F + 0x1.cp-10F + 0x1p-22F;
    for (const auto& [info, routine] : kCropMarkets) {
        SCOPED_TRACE(std::string(info->variable_name));
        place(*info, 2);
        ASSERT_NO_FATAL_FAILURE(
            expect_store(*info, routine, std::vector<triple>{{1, 2 * p, 2}, {2, p, 1}, {3, 2 * p, 2}, {4, p, 1}}));
    }
}

// s00310 and s00311 with c00003 = 3 (QCROPgl c00033 = 5 is not read),
// c00026 = 0.5, c00015 = 1, c00165 = 1, c00029 = c00188 = 1, weights c00182 =
// c00183 = 2, the rest 0: T15 = 0.5, T26 = 0.5, T32 = 3 x 0.5 x 1 = 1.5, T35 =
// T42 = 0 (no c00170, c00175), T43 = -1.5, and without c00189 only the
// weight's summand is left: P = Q = 2 x (1 x ((1 x (0.5 x -0) - 1.5) x 1)) = -3.
TEST_F(EqGroup14LongTest, LandMarketColumnsReadTheLandQuantity) {
    coefficients({{26, 0.5F}, {29, 1}, {188, 1}, {182, 2}, {183, 2}},
                 {{3, {3, 3}}, {33, {5, 5}}, {15, {1, 1}}, {165, {1, 1}}});
    for (const auto& [info, routine] : kLandMarkets) {
        SCOPED_TRACE(std::string(info->variable_name));
        place(*info, 2);
        ASSERT_NO_FATAL_FAILURE(
            expect_store(*info, routine, std::vector<triple>{{1, -6, 2}, {2, -3, 1}, {3, -6, 2}, {4, -3, 1}}));
    }
}

// A cell whose market lies outside the variable's components stops the run
// with a program error that names the mapping, before any row is filed.
TEST_F(EqGroup14LongTest, MarketOutsideTheVariableIsAProgramError) {
    coefficients({}, {});
    give_integers(41, {2, 3, 2});
    for (const routine_case& c : all_routines()) {
        if (c.ncp != 2) continue;
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
        place(c.info, 2);
        const Outcome o = run_submatrix(c.info, c.routine);
        ASSERT_TRUE(o.stopped());
        EXPECT_NE(o.message().find("E-Mapping C00041 sends element 2 of set 6 to component 3 of variable " +
                                   std::string(c.info.variable_name) + ", outside 1 to 2"),
                  std::string::npos)
            << o.message();
        EXPECT_EQ(memory::kymnz.eqnz, 0);
    }
}

// ---- entry values on varied coefficients -------------------------------------

// Every coefficient of the entries with its own values, different across
// cells, land types, arrays and draws (the three quantities QLANDgl, QCROPgl
// and QWATSRFgl included), so that a wrong array, index, grouping or
// precision changes the entries. Three land types, so that the row's g, the
// column's q and the fixed e4 (the second) can all differ. Read by the
// reference transcription of the entries.
struct varied_values {
    std::int32_t n6 = 3;
    std::int32_t n7 = 3;
    std::vector<std::int32_t> region = {1, 2, 1};      // c00001
    std::vector<std::int32_t> market = {2, 1, 2};      // c00041
    std::vector<float> isirri;                         // c00002
    std::vector<float> prices;                         // c00050
    std::map<int, std::vector<float>> arrays;
    std::uint32_t state;

    explicit varied_values(std::uint32_t seed) : state(seed) {
        for (int csno : kCellArrays) arrays[csno] = draw(n6);
        for (int csno : kCellLandArrays) arrays[csno] = draw(n6 * n7);
        isirri = draw(n7);
        prices = draw(2);
    }
    // n values from 0.3 to 1.8 in steps of 1/64, from a small congruential
    // sequence.
    std::vector<float> draw(int n) {
        std::vector<float> v;
        for (int p = 0; p < n; ++p) {
            state = state * 1103515245U + 12345U;
            v.push_back(0.3F + static_cast<float>((state >> 16) % 97) / 64.0F);
        }
        return v;
    }

    float cell(int csno, int k) const { return arrays.at(csno)[static_cast<std::size_t>(k - 1)]; }
    float cell_land(int csno, int k, int l) const {
        return arrays.at(csno)[static_cast<std::size_t>(k - 1 + n6 * (l - 1))];
    }
    float land(int l) const { return isirri[static_cast<std::size_t>(l - 1)]; }
    float price(int k) const { return prices[static_cast<std::size_t>(market[static_cast<std::size_t>(k - 1)] - 1)]; }
};

using exact_entries = long_entries<varied_values, float, double>;
using wide_entries = long_entries<varied_values, long double, long double>;

// One expected entry: the value from the float/double steps and the one
// carried in long double.
struct entry_want {
    std::int32_t row;
    std::int32_t col;
    float exact;
    long double wide;
};

// A row's entries in the order their columns first occur; a repeated column
// adds in single precision (and in long double for the wide value). A value
// that rounds to 0 is not kept.
void add_entry(std::vector<entry_want>& row_entries, std::int32_t row, std::int32_t col, float exact,
               long double wide) {
    if (exact == 0.0F) return;
    for (entry_want& e : row_entries) {
        if (e.row == row && e.col == col) {
            e.exact = exact + e.exact;
            e.wide += wide;
            return;
        }
    }
    row_entries.push_back({row, col, exact, wide});
}

enum class equation_kind { crop, land, water };

struct long_case {
    const submatrix_info& info;
    equations::submatrix_routine routine;
    equation_kind kind;
    bool cells;  // s_QWATGRDgl columns; else the market columns
    bool quantity;  // p_QCROPm (Q); else p_PCROPm (P)
};

const std::vector<long_case>& all_cases() {
    using namespace model::brantel;
    static const std::vector<long_case> cases = {
        {s00298_info, s00298, equation_kind::crop, true, false},
        {s00299_info, s00299, equation_kind::crop, false, false},
        {s00300_info, s00300, equation_kind::crop, false, true},
        {s00309_info, s00309, equation_kind::land, true, false},
        {s00310_info, s00310, equation_kind::land, false, false},
        {s00311_info, s00311, equation_kind::land, false, true},
        {s00322_info, s00322, equation_kind::water, true, false},
        {s00323_info, s00323, equation_kind::water, false, false},
        {s00324_info, s00324, equation_kind::water, false, true},
    };
    return cases;
}

class EqGroup14LongValuesTest : public EqGroup14LongTest {
protected:
    // No processor flag left over from an earlier case.
    void SetUp() override {
        EqGroup14LongTest::SetUp();
        std::feclearexcept(FE_ALL_EXCEPT);
    }

    // Gives the coefficients of draw `seed`.
    void draw(std::uint32_t seed) {
        v = varied_values(seed);
        sizes({{7, v.n7}});
        for (const auto& [csno, values] : v.arrays) give(csno, values);
        give(2, v.isirri);
        give_integers(1, v.region);
        give_integers(41, v.market);
        model_tables::st.ssz(model_tables::cs.csstn(model_tables::cs.csstnp(50))) = 2;
        give(50, v.prices);
    }

    // The rows of the submatrix as the mappings and the entry formulas give
    // them: rows (i, g) with g outer (rows i with g = e4 = 2 for E_QWATSRFr);
    // in a row of s_QWATGRDgl first F1(k, q) for q outer and k inner over the
    // cells of region i, then F2(k) added at (k, g); in a market row P(k) or
    // Q(k) at market c00041(k), cell by cell.
    std::vector<entry_want> predicted(const long_case& c) const {
        const exact_entries x{v};
        const wide_entries w{v};
        const std::int32_t n1 = 2;
        const std::int32_t e4 = 2;
        std::vector<entry_want> out;
        const auto row_of = [&](std::int32_t i, std::int32_t g) {
            std::vector<entry_want> r;
            const std::int32_t row = c.kind == equation_kind::water ? i : i + n1 * (g - 1);
            const auto member = [&](std::int32_t k) { return v.region[static_cast<std::size_t>(k - 1)] == i; };
            if (c.cells) {
                for (std::int32_t q = 1; q <= v.n7; ++q) {
                    for (std::int32_t k = 1; k <= v.n6; ++k) {
                        if (!member(k)) continue;
                        switch (c.kind) {
                            case equation_kind::crop:
                                add_entry(r, row, k + v.n6 * (q - 1), x.s00298_f1(k, q, g), w.s00298_f1(k, q, g));
                                break;
                            case equation_kind::land:
                                add_entry(r, row, k + v.n6 * (q - 1), x.s00309_f1(k, q, g), w.s00309_f1(k, q, g));
                                break;
                            case equation_kind::water:
                                add_entry(r, row, k + v.n6 * (q - 1), x.s00322_f1(k, q, g), w.s00322_f1(k, q, g));
                                break;
                        }
                    }
                }
                for (std::int32_t k = 1; k <= v.n6; ++k) {
                    if (!member(k)) continue;
                    switch (c.kind) {
                        case equation_kind::crop:
                            add_entry(r, row, k + v.n6 * (g - 1), x.s00298_f2(k, g), w.s00298_f2(k, g));
                            break;
                        case equation_kind::land:
                            add_entry(r, row, k + v.n6 * (g - 1), x.s00309_f2(k, g), w.s00309_f2(k, g));
                            break;
                        case equation_kind::water:
                            add_entry(r, row, k + v.n6 * (g - 1), x.s00322_f2(k, g), w.s00322_f2(k, g));
                            break;
                    }
                }
            } else {
                for (std::int32_t k = 1; k <= v.n6; ++k) {
                    if (!member(k)) continue;
                    std::pair<float, float> xe;
                    std::pair<long double, long double> we;
                    switch (c.kind) {
                        case equation_kind::crop:
                            xe = x.s00299_pq(k, g);
                            we = w.s00299_pq(k, g);
                            break;
                        case equation_kind::land:
                            xe = x.s00310_pq(k, g);
                            we = w.s00310_pq(k, g);
                            break;
                        case equation_kind::water:
                            xe = x.s00323_pq(k, g);
                            we = w.s00323_pq(k, g);
                            break;
                    }
                    add_entry(r, row, v.market[static_cast<std::size_t>(k - 1)], c.quantity ? xe.second : xe.first,
                              c.quantity ? we.second : we.first);
                }
            }
            out.insert(out.end(), r.begin(), r.end());
        };
        if (c.kind == equation_kind::water) {
            for (std::int32_t i = 1; i <= n1; ++i) row_of(i, e4);
        } else {
            for (std::int32_t g = 1; g <= v.n7; ++g) {
                for (std::int32_t i = 1; i <= n1; ++i) row_of(i, g);
            }
        }
        return out;
    }

    varied_values v{1};
};

// Every long entry on varied coefficients: the stored entries stand where the
// mappings put them, equal bit for bit to the terms formed in their float and
// double steps, and close to the same terms carried in long double.
TEST_F(EqGroup14LongValuesTest, EntriesFollowTheirTermsStepByStep) {
    for (const std::uint32_t seed : {1U, 2U, 3U}) {
        draw(seed);
        for (const long_case& c : all_cases()) {
            SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name) + " draw " +
                         std::to_string(seed));
            place(c.info, c.cells ? v.n6 * v.n7 : 2);
            const Outcome o = run_submatrix(c.info, c.routine);
            ASSERT_FALSE(o.stopped()) << o.message();
            const std::vector<triple> got = store();
            const std::vector<entry_want> want = predicted(c);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t n = 0; n < want.size(); ++n) {
                SCOPED_TRACE("entry " + std::to_string(n));
                EXPECT_EQ(got[n].row, want[n].row);
                EXPECT_EQ(got[n].col, want[n].col);
                EXPECT_EQ(got[n].value, want[n].exact);
                // The single steps of the terms, with their cancellations, leave
                // the entries some parts in a million from the long double ones.
                const long double tolerance = 1e-4L * std::max(1.0L, std::fabs(want[n].wide));
                EXPECT_NEAR(static_cast<double>(got[n].value), static_cast<double>(want[n].wide),
                            static_cast<double>(tolerance));
            }
        }
    }
}

// A value of cell 1 that overflows single precision makes the entries it
// reaches infinite or NaN: they are kept in their rows like any nonzero, every
// row is filed, and the processor's flag ends the run after the routine with
// the arithmetic error. Cell 2's entries stand as on finite values. One run
// per routine, since the first error ends the run.
class EqGroup14LongOverflowTest : public EqGroup14LongValuesTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(EqGroup14LongOverflowTest, OverflowingCoefficientGivesNonFiniteEntriesAndTheArithmeticError) {
    draw(1);
    v.arrays.at(26)[0] = 3e38F;
    give(26, v.arrays.at(26));
    {
        const long_case& c = all_cases()[GetParam()];
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
        place(c.info, c.cells ? v.n6 * v.n7 : 2);
        const Outcome o = run_submatrix(c.info, c.routine);
        ASSERT_TRUE(o.stopped());
        EXPECT_NE(o.message().find("E-Arithmetic error"), std::string::npos) << o.message();
        const std::vector<triple> got = store();
        const std::vector<entry_want> want = predicted(c);
        ASSERT_EQ(got.size(), want.size());
        bool non_finite = false;
        for (std::size_t n = 0; n < want.size(); ++n) {
            SCOPED_TRACE("entry " + std::to_string(n));
            EXPECT_EQ(got[n].row, want[n].row);
            EXPECT_EQ(got[n].col, want[n].col);
            if (std::isnan(want[n].exact)) {
                EXPECT_TRUE(std::isnan(got[n].value)) << got[n].value;
            } else {
                EXPECT_EQ(got[n].value, want[n].exact);
            }
            non_finite = non_finite || !std::isfinite(got[n].value);
        }
        EXPECT_TRUE(non_finite);
    }
}

INSTANTIATE_TEST_SUITE_P(AllRoutines, EqGroup14LongOverflowTest, ::testing::Range<std::size_t>(0, 9));

}  // namespace
}  // namespace eqgroup14_long_test
