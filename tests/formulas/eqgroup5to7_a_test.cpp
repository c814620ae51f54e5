// Submatrix routines of E_QWATGRDr, E_QWAT2CROPr, E_zQLANDm, E_zQGRDm,
// E_zQSRFm, E_zQGRD_VIRm and E_zQSRF_VIRm on small fixtures: the routines run
// in the submatrix frame on the model's tables with the sets cut to a few
// elements (set 1: 2 regions, set 6: 3 cells, set 7: 2 land types, set 11: 2
// markets; g0 the second land type). Cells 1 and 3 lie in region 1 and market
// 1, cell 2 in region 2 and market 2. Each variable's columns and each
// equation's rows are placed at 0, so the store holds the submatrix's own
// rows and columns.
//
// In the first fixture the coefficients are zero except a few, chosen so that
// the long terms collapse to values worked out by hand (noted at each
// fixture). The second (EqGroup5to7AReferenceTest) gives every coefficient
// varied values and checks every entry against the separate evaluation of
// eqgroup5to7_a_reference.h; the third runs on the synthetic data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "equations/submatrix_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/work_arrays.h"
#include "models/brantel/eqgroup5to7_zq_pass.h"
#include "models/brantel/eqgroup5to7_routines.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "tests/formulas/eqgroup5to7_a_reference.h"
#include "tests/formulas/group34_fixture.h"
#include "tests/formulas/submatrix_harness.h"
#include "tests/formulas/pass_one_fixture.h"

namespace eqgroup5to7_a_test {
namespace {

using equations::submatrix_info;
using group34_test::Outcome;
using submatrix_harness::count_cell;
using submatrix_harness::store;
using submatrix_harness::triple;
using submatrix_harness::value_count;

// Every real coefficient that one of the routines reads.
const std::vector<int> kReal = {2,   15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,
                                35,  36,  37,  40,  50,  126, 127, 129, 130, 156, 157, 158, 159, 160, 161, 162,
                                163, 164, 165, 170, 175, 177, 178, 179, 180, 182, 183, 188, 189, 193, 194};

class EqGroup5to7ATest : public submatrix_harness::Frame<group34_test::Group34Fixture> {
protected:
    void SetUp() override {
        Frame::SetUp();
        cut_to_three_cells(kReal);
    }

    // E_QWATGRDr collapsed: c00002 = 1, c00025 = 0.5, c00015(g, .) = 3, 5, 2,
    // c00035 = c00040 = c00160 = c00162 = c00163 = c00170 = c00175 = 1, the
    // rest 0. At g0: t74 = t71 = -0.5, t77 = t88 = -1, t78 = t93 = t94 = 0, so
    // t89 = -0.5 + 0.5 c00015 = 1, 2, 0.5 and V4 = -t89, V3 = -t89 c00050(m);
    // t44 = -1 and t95 = t96 = t97 = 0 give V2 = 1; V1 = 0.
    void water_balance() {
        set_all(2, 1.0F);
        set_all(25, 0.5F);
        give(15, {3.0F, 5.0F, 2.0F, 3.0F, 5.0F, 2.0F});
        for (const int csno : {35, 40, 160, 162, 163, 170, 175}) set_all(csno, 1.0F);
        give(50, {3.0F, 5.0F});
    }

    // E_zQGRDm and E_zQSRFm collapsed: c00002 = 1, c00025 = 0.5, c00040 =
    // c00160 = c00162 = c00163 = c00175 = 1, c00161 = 2, c00126(g) =
    // c00127(g) = g, c00050 = 3, 5, the rest 0. Then t11 = -1, t41 = -0.5,
    // t52 = -0.5, t56 = t84 = 0, t95 = 2, t98 = -1, t102 = t103 = 0: the
    // p_PCROPm entries are 0.5 c00050(m) c00126(g) (E_zQGRDm) and
    // c00050(m) c00127(g) (E_zQSRFm), the p_QCROPm ones 0.5 c00126(g) and
    // c00127(g); t63 = 1 and t90 = 0 make term 2 of s_QWATGRDgl c00126(g) in
    // E_zQGRDm and 0 in E_zQSRFm, and term 1 is 0.
    void markets() {
        set_all(2, 1.0F);
        set_all(25, 0.5F);
        for (const int csno : {40, 160, 162, 163, 175}) set_all(csno, 1.0F);
        set_all(161, 2.0F);
        give(126, {1.0F, 2.0F, 3.0F});
        give(127, {1.0F, 2.0F, 3.0F});
        give(50, {3.0F, 5.0F});
    }
};

// p_PCROPm and p_QCROPm in E_QWATGRDr: one entry per row in column c00041(g),
// cells 1 and 3 of region 1 summed in ascending g; under kzc the unlinked
// cells add 0 entries in their own market's column.
TEST_F(EqGroup5to7ATest, WaterBalanceCropColumnsMergeTheRegionsCells) {
    water_balance();
    struct Case {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        bool kzc;
        std::vector<triple> want;
    };
    const std::vector<Case> cases = {
        {model::brantel::s00329_info, model::brantel::s00329, false, {{1, -4.5F, 1}, {2, -10.0F, 2}}},
        {model::brantel::s00330_info, model::brantel::s00330, false, {{1, -1.5F, 1}, {2, -2.0F, 2}}},
        {model::brantel::s00330_info, model::brantel::s00330, true, {{1, -1.5F, 1}, {1, 0.0F, 2}, {2, 0.0F, 1}, {2, -2.0F, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.variable_name) + " kzc " + std::to_string(c.kzc));
        memory::jwinc1.kzc = c.kzc;
        ASSERT_NO_FATAL_FAILURE(expect_store(c.info, c.routine, 2, c.want));
    }
    EXPECT_EQ(count_cell(44, 6), 4.0F);
}

// s_QWATGRDgl in E_QWATGRDr: with term 1 zero, term 2 appends its own entry
// in column (g, g0); under kzc term 1 fills every column in l-then-g order
// and term 2 adds into the (g, g0) entries.
TEST_F(EqGroup5to7ATest, WaterBalanceSecondTermFallsOnTheFixedLandType) {
    water_balance();
    Outcome o = run_submatrix(model::brantel::s00328_info, model::brantel::s00328, 6);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(store(), (std::vector<triple>{{1, 1.0F, 4}, {1, 1.0F, 6}, {2, 1.0F, 5}}));

    memory::jwinc1.kzc = true;
    o = run_submatrix(model::brantel::s00328_info, model::brantel::s00328, 6);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(store(), (std::vector<triple>{{1, 0.0F, 1},
                                            {1, 0.0F, 2},
                                            {1, 0.0F, 3},
                                            {1, 1.0F, 4},
                                            {1, 0.0F, 5},
                                            {1, 1.0F, 6},
                                            {2, 0.0F, 1},
                                            {2, 0.0F, 2},
                                            {2, 0.0F, 3},
                                            {2, 0.0F, 4},
                                            {2, 1.0F, 5},
                                            {2, 0.0F, 6}}));
}

// p_QCROPrl in E_QWAT2CROPr: 1 in column (r, g0) of every row, whatever the
// data.
TEST_F(EqGroup5to7ATest, OneConstantPerRegionAtTheFixedLandType) {
    ASSERT_NO_FATAL_FAILURE(expect_store(model::brantel::s00337_info, model::brantel::s00337, 4,
                                         std::vector<triple>{{1, 1.0F, 3}, {2, 1.0F, 4}}));
}

// E_zQLANDm: row m sums c00193(g, m) over the cells of each market column in
// ascending g, each addition rounded to single (1 + 2^-24 stays 1); a zero
// value gives no entry.
TEST_F(EqGroup5to7ATest, LandRowsSumEachMarketsCellsInSingle) {
    const float tiny = std::ldexp(1.0F, -24);
    for (const auto& [info, routine, csno] :
         {std::tuple{model::brantel::s00392_info, &model::brantel::s00392, 193}, std::tuple{model::brantel::s00393_info, &model::brantel::s00393, 194}}) {
        SCOPED_TRACE(std::string(info.variable_name));
        give(csno, {1.0F, 0.0F, tiny, 0.25F, 0.5F, 0.125F});
        ASSERT_NO_FATAL_FAILURE(
            expect_store(info, routine, 2, std::vector<triple>{{1, 1.0F, 1}, {2, 0.375F, 1}, {2, 0.5F, 2}}));
    }
}

// The p_PCROPm and p_QCROPm entries of E_zQGRDm and E_zQSRFm: column m of row
// m holds the sum over the market's cells (1 and 3 in market 1).
TEST_F(EqGroup5to7ATest, MarketCropEntries) {
    markets();
    struct Case {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        std::vector<triple> want;
    };
    const std::vector<Case> cases = {
        {model::brantel::s00344_info, model::brantel::s00344, {{1, 6.0F, 1}, {2, 5.0F, 2}}},
        {model::brantel::s00345_info, model::brantel::s00345, {{1, 2.0F, 1}, {2, 1.0F, 2}}},
        {model::brantel::s00348_info, model::brantel::s00348, {{1, 12.0F, 1}, {2, 10.0F, 2}}},
        {model::brantel::s00349_info, model::brantel::s00349, {{1, 4.0F, 1}, {2, 2.0F, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
        ASSERT_NO_FATAL_FAILURE(expect_store(c.info, c.routine, 2, c.want));
    }
}

// s_QWATGRDgl in E_zQGRDm and E_zQSRFm: term 1 zero, term 2 of E_zQGRDm
// appends c00126(g) at (g, g0); E_zQSRFm's rows stay empty.
TEST_F(EqGroup5to7ATest, MarketWaterSecondTerm) {
    markets();
    Outcome o = run_submatrix(model::brantel::s00343_info, model::brantel::s00343, 6);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(store(), (std::vector<triple>{{1, 1.0F, 4}, {1, 3.0F, 6}, {2, 2.0F, 5}}));

    o = run_submatrix(model::brantel::s00347_info, model::brantel::s00347, 6);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_TRUE(store().empty());
}

// A market mapping outside set 11 stops the run as a program error naming
// the mapping, before any entry is made.
TEST_F(EqGroup5to7ATest, MarketMappingOutsideItsSetStops) {
    give_integers(41, {1, 3, 1});
    for (const auto& [info, routine] : {std::pair{model::brantel::s00330_info, &model::brantel::s00330}, std::pair{model::brantel::s00392_info, &model::brantel::s00392},
                                        std::pair{model::brantel::s00344_info, &model::brantel::s00344}}) {
        SCOPED_TRACE(std::string(info.equation_name) + " " + std::string(info.variable_name));
        const Outcome o = run_submatrix(info, routine, 2);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), "E-Mapping C00041 takes element 2 of set 6 to 3, outside set 11 (1 to 2)");
        EXPECT_TRUE(store().empty());
    }
}

// So does a region mapping outside set 1 in E_QWATGRDr.
TEST_F(EqGroup5to7ATest, RegionMappingOutsideItsSetStops) {
    give_integers(1, {1, 0, 1});
    for (const auto& [info, routine, ncp] : {std::tuple{model::brantel::s00328_info, &model::brantel::s00328, 6},
                                             std::tuple{model::brantel::s00329_info, &model::brantel::s00329, 2}}) {
        SCOPED_TRACE(std::string(info.variable_name));
        const Outcome o = run_submatrix(info, routine, ncp);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.message(), "E-Mapping C00001 takes element 2 of set 6 to 0, outside set 1 (1 to 2)");
        EXPECT_TRUE(store().empty());
    }
}

// ---- values against an evaluation written apart ----------------------------

// One entry the model's rules predict: its column, its value in the model's
// own single and double steps, and its value in long double.
struct predicted_entry {
    std::int32_t col;
    float x;
    long double exact;
};

// The rows of one submatrix as the rules predict them: zero values dropped
// unless zeros are kept, a column reached again in a row summed into its
// entry (in single precision, where the column was first reached).
class predicted_rows {
public:
    predicted_rows(std::int32_t rows, bool kzc) : rows_(static_cast<std::size_t>(rows)), kzc_(kzc) {}
    void add(std::int32_t row, std::int32_t col, float x, long double exact) {
        if (x == 0.0F && !kzc_) return;
        auto& r = rows_[static_cast<std::size_t>(row - 1)];
        for (predicted_entry& e : r) {
            if (e.col == col) {
                e.x = x + e.x;
                e.exact += exact;
                return;
            }
        }
        r.push_back({col, x, exact});
    }
    void unlinked(std::int32_t row, std::int32_t col) { add(row, col, 0.0F, 0.0L); }
    std::int32_t count() const {
        std::size_t n = 0;
        for (const auto& r : rows_) n += r.size();
        return static_cast<std::int32_t>(n);
    }
    const std::vector<std::vector<predicted_entry>>& rows() const { return rows_; }

private:
    std::vector<std::vector<predicted_entry>> rows_;
    bool kzc_;
};

// Sets 1, 6, 7 and 11 of 2, 4, 3 and 3 elements, g0 the second land type;
// cells 1, 3 and 4 lie in region 1 and market 2, cell 2 in region 2 and
// market 1, and no cell in market 3. Every real coefficient holds varied
// values of about 0.35 to 1.15, no two arrays alike, so that a swapped array,
// a wrong element or a wrong grouping changes the entries.
// Trial value n of a coefficient: about 0.5 to 0.9, with a full mantissa.
float trial(int n) {
    const double f = 0.6180339887 * n;
    return static_cast<float>(0.5 + 0.4 * (f - std::floor(f)));
}

class EqGroup5to7AReferenceTest : public EqGroup5to7ATest {
protected:
    static constexpr std::int32_t kR = 2, kG = 4, kL = 3, kM = 3, kG0 = 2;

    void SetUp() override {
        EqGroup5to7ATest::SetUp();
        sizes({{1, kR}, {6, kG}, {7, kL}, {11, kM}});
        place_map(4, 1, {kG0});
        values.cells = kG;
        for (const int csno : kReal) {
            std::vector<float> v(value_count(csno));
            for (std::size_t i = 0; i < v.size(); ++i) {
                const double f = 0.7548776662 * csno + 0.5698402910 * static_cast<double>(i + 1);
                v[i] = static_cast<float>(0.35 + 0.8 * (f - std::floor(f)));
            }
            give(csno, v);
            values.v[csno] = v;
        }
        give_integers(1, region);
        give_integers(41, market);
    }

    // Gives coefficient csno the values of coefficient from.
    void copy(int csno, int from) {
        give(csno, values.v.at(from));
        values.v[csno] = values.v.at(from);
    }

    // Runs the routine and checks its rows against the prediction: the same
    // columns in the same order, each value equal bit for bit to the
    // evaluation in the model's steps and near the long double one, and the
    // count in ceqrinfo.
    void expect_rows(const submatrix_info& info, equations::submatrix_routine routine, std::int32_t ncp,
                     const predicted_rows& want) {
        const Outcome o = run_submatrix(info, routine, ncp);
        ASSERT_FALSE(o.stopped()) << o.message();
        std::vector<triple> w;
        for (std::size_t r = 0; r < want.rows().size(); ++r) {
            for (const predicted_entry& e : want.rows()[r]) w.push_back({static_cast<std::int32_t>(r + 1), e.x, e.col});
        }
        const std::vector<triple> got = store();
        EXPECT_EQ(got, w);
        std::size_t n = 0;
        for (std::size_t r = 0; r < want.rows().size(); ++r) {
            for (const predicted_entry& e : want.rows()[r]) {
                if (n < got.size()) {
                    const long double tol = 1e-4L * std::fabs(e.exact);
                    EXPECT_LE(std::fabs(static_cast<long double>(got[n].value) - e.exact), tol)
                        << "row " << r + 1 << " column " << e.col << " exact " << static_cast<double>(e.exact);
                }
                ++n;
            }
        }
        EXPECT_EQ(count_cell(info), static_cast<float>(want.count()));
    }

    std::int32_t col(std::int32_t g, std::int32_t l) const { return g + (l - 1) * kG; }
    std::int32_t region_of(std::int32_t g) const { return region[static_cast<std::size_t>(g - 1)]; }
    std::int32_t market_of(std::int32_t g) const { return market[static_cast<std::size_t>(g - 1)]; }

    // E_QWATGRDr: what s00328 (water), s00329 (pcrop) or s00330 gives.
    predicted_rows water_balance_rows(bool kzc, char which) const {
        predicted_rows p(kR, kzc);
        for (std::int32_t r = 1; r <= kR; ++r) {
            if (which == 'w') {
                for (std::int32_t l = 1; l <= kL; ++l) {
                    for (std::int32_t g = 1; g <= kG; ++g) {
                        if (region_of(g) != r) {
                            p.unlinked(r, col(g, l));
                            continue;
                        }
                        const water_balance_reference<float, double> f(values, g, kG0);
                        const water_balance_reference<long double, long double> x(values, g, kG0);
                        p.add(r, col(g, l), f.v1(l), x.v1(l));
                    }
                }
            }
            for (std::int32_t g = 1; g <= kG; ++g) {
                const std::int32_t c = which == 'w' ? col(g, kG0) : market_of(g);
                if (region_of(g) != r) {
                    p.unlinked(r, c);
                    continue;
                }
                const water_balance_reference<float, double> f(values, g, kG0);
                const water_balance_reference<long double, long double> x(values, g, kG0);
                const float c50 = values.b(50, market_of(g));
                if (which == 'w') p.add(r, c, f.v2(), x.v2());
                if (which == 'p') p.add(r, c, f.v3(c50), x.v3(c50));
                if (which == 'q') p.add(r, c, f.v4(), x.v4());
            }
        }
        return p;
    }

    // E_zQGRDm (grd) or E_zQSRFm and their _VIR forms, weighted by weight:
    // s_QWATGRDgl (water), p_PCROPm (pcrop) or p_QCROPm.
    predicted_rows market_rows(bool kzc, bool grd, int weight, char which) const {
        predicted_rows p(kM, kzc);
        for (std::int32_t m = 1; m <= kM; ++m) {
            if (which == 'w') {
                for (std::int32_t l = 1; l <= kL; ++l) {
                    for (std::int32_t g = 1; g <= kG; ++g) {
                        if (market_of(g) != m) {
                            p.unlinked(m, col(g, l));
                            continue;
                        }
                        const market_reference<float, double> f{values, g};
                        const market_reference<long double, long double> x{values, g};
                        p.add(m, col(g, l), f.water_first(grd, f.at(kG0), f.at(l), values.b(weight, g)),
                              x.water_first(grd, x.at(kG0), x.at(l), values.b(weight, g)));
                    }
                }
            }
            for (std::int32_t g = 1; g <= kG; ++g) {
                const std::int32_t c = which == 'w' ? col(g, kG0) : market_of(g);
                if (market_of(g) != m) {
                    p.unlinked(m, c);
                    continue;
                }
                const market_reference<float, double> f{values, g};
                const market_reference<long double, long double> x{values, g};
                const float w = values.b(weight, g);
                const float c50 = values.b(50, m);
                if (which == 'w') p.add(m, c, f.water_second(grd, f.at(kG0), kG0, w), x.water_second(grd, x.at(kG0), kG0, w));
                if (which == 'p') p.add(m, c, f.pcrop(grd, f.at(kG0), c50, w), x.pcrop(grd, x.at(kG0), c50, w));
                if (which == 'q') p.add(m, c, f.qcrop(grd, f.at(kG0), w), x.qcrop(grd, x.at(kG0), w));
            }
        }
        return p;
    }

    coefficient_values values;
    const std::vector<std::int32_t> region = {1, 2, 1, 1};
    const std::vector<std::int32_t> market = {2, 1, 2, 2};
};

// E_QWATGRDr and E_zQLANDm: every entry, its column and its place in the row
// as predicted, with and without kept zeros. The (g, g0) entry of
// s_QWATGRDgl is term 1's value rounded to single plus term 2's, rounded
// again; the crop entries sum the region's cells in ascending g, in single.
TEST_F(EqGroup5to7AReferenceTest, WaterBalanceAndLandEntriesAsEvaluatedApart) {
    for (const bool kzc : {false, true}) {
        SCOPED_TRACE("kzc " + std::to_string(kzc));
        memory::jwinc1.kzc = kzc;
        {
            SCOPED_TRACE("s00328");
            expect_rows(model::brantel::s00328_info, model::brantel::s00328, kG * kL, water_balance_rows(kzc, 'w'));
        }
        {
            SCOPED_TRACE("s00329");
            expect_rows(model::brantel::s00329_info, model::brantel::s00329, kM, water_balance_rows(kzc, 'p'));
        }
        {
            SCOPED_TRACE("s00330");
            expect_rows(model::brantel::s00330_info, model::brantel::s00330, kM, water_balance_rows(kzc, 'q'));
        }
        for (const auto& [info, routine, csno] :
             {std::tuple{model::brantel::s00392_info, &model::brantel::s00392, 193},
              std::tuple{model::brantel::s00393_info, &model::brantel::s00393, 194}}) {
            SCOPED_TRACE(std::string(info.variable_name));
            predicted_rows p(kM, kzc);
            for (std::int32_t m = 1; m <= kM; ++m) {
                for (std::int32_t g = 1; g <= kG; ++g) p.add(m, market_of(g), values.a(csno, g, m), values.a(csno, g, m));
            }
            expect_rows(info, routine, kM, p);
        }
    }
}

// The twelve routines of E_zQGRDm, E_zQSRFm, E_zQGRD_VIRm and E_zQSRF_VIRm:
// the branch, the weight and which variable's entries each files.
struct market_case {
    const submatrix_info& info;
    equations::submatrix_routine routine;
    bool grd;
    int weight;
    char which;  // 'w' s_QWATGRDgl, 'p' p_PCROPm, 'q' p_QCROPm
};

const std::vector<market_case>& market_cases() {
    using namespace model::brantel;
    static const std::vector<market_case> cases = {
        {s00343_info, s00343, true, 126, 'w'},  {s00344_info, s00344, true, 126, 'p'},
        {s00345_info, s00345, true, 126, 'q'},  {s00347_info, s00347, false, 127, 'w'},
        {s00348_info, s00348, false, 127, 'p'}, {s00349_info, s00349, false, 127, 'q'},
        {s00367_info, s00367, true, 129, 'w'},  {s00368_info, s00368, true, 129, 'p'},
        {s00369_info, s00369, true, 129, 'q'},  {s00371_info, s00371, false, 130, 'w'},
        {s00372_info, s00372, false, 130, 'p'}, {s00373_info, s00373, false, 130, 'q'},
    };
    return cases;
}

// E_zQGRDm, E_zQSRFm, E_zQGRD_VIRm and E_zQSRF_VIRm: every entry as
// predicted, each routine reading its own weight (the four weights differ);
// market 3, to which no cell belongs, has no entries.
TEST_F(EqGroup5to7AReferenceTest, MarketEntriesAsEvaluatedApart) {
    using namespace model::brantel;
    const std::vector<market_case>& cases = market_cases();
    for (const bool kzc : {false, true}) {
        memory::jwinc1.kzc = kzc;
        for (const market_case& c : cases) {
            SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name) + " kzc " +
                         std::to_string(kzc));
            expect_rows(c.info, c.routine, c.which == 'w' ? kG * kL : kM, market_rows(kzc, c.grd, c.weight, c.which));
        }
    }
}

// Within a run of their group the twelve routines read one table of terms:
// every entry is still the one predicted, and a second run of the group, on
// other coefficients, reads a table built from those (two passes of a
// multi-step run), whichever routine builds it.
TEST_F(EqGroup5to7AReferenceTest, OneTableOfTermsPerGroupRunFollowsItsCoefficients) {
    using namespace model::brantel;
    const std::vector<market_case>& cases = market_cases();
    for (const bool crop_first : {false, true}) {
        for (const int pass : {1, 2}) {
            if (pass == 2) {
                // Coefficients that only the terms read, at g0 and elsewhere.
                copy(23, 24);
                copy(158, 159);
                copy(26, 29);
            }
            const water::zq_table_pass group_run;
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const market_case& c = cases[crop_first ? cases.size() - 1 - k : k];
                SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name) +
                             " pass " + std::to_string(pass));
                expect_rows(c.info, c.routine, c.which == 'w' ? kG * kL : kM,
                            market_rows(false, c.grd, c.weight, c.which));
            }
        }
    }
}

// An overflow in the water terms alone (c00023 the largest float, read by
// the s_QWATGRDgl routines only) is reported after a routine that reads
// them, and not after the crop routines that share their table, whether a
// crop routine built the table or a water routine did.
TEST_F(EqGroup5to7AReferenceTest, SharedTermsRaiseOnlyTheProblemsOfTheTermsARoutineReads) {
    const std::vector<float> c23(values.v.at(23).size(), std::numeric_limits<float>::max());
    give(23, c23);
    values.v[23] = c23;
    using namespace model::brantel;
    struct Case {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        predicted_rows want;
    };
    const std::vector<Case> crops = {{s00344_info, s00344, market_rows(false, true, 126, 'p')},
                                     {s00345_info, s00345, market_rows(false, true, 126, 'q')},
                                     {s00348_info, s00348, market_rows(false, false, 127, 'p')}};
    const auto crop_routine_reports_nothing = [&](const Case& c) {
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
        base::reset_ieee();
        const Outcome o = run_submatrix(c.info, c.routine, kM);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_EQ(o.text().find("arithmetic"), std::string::npos) << o.text();
        expect_rows(c.info, c.routine, kM, c.want);
    };
    for (const bool crop_first : {true, false}) {
        SCOPED_TRACE(crop_first ? "table built by p_PCROPm" : "table built by s_QWATGRDgl");
        const water::zq_table_pass group_run;
        if (crop_first) crop_routine_reports_nothing(crops[0]);
        base::reset_ieee();
        const Outcome o = run_submatrix(s00343_info, s00343, kG * kL);
        EXPECT_NE(o.text().find("arithmetic overflow"), std::string::npos) << o.text();
        for (const Case& c : crops) crop_routine_reports_nothing(c);
    }
}

// The (g, g0) entry of s_QWATGRDgl is rounded twice: term 1's value is
// rounded to single, then term 2's addend is added to it in single. For cell
// 1 (market 2, region 1) one coefficient is set, from a list of trial values,
// to the first value for which this differs from rounding the sum of the two
// unrounded values once (found by the evaluation written apart); the entry
// must be the twice-rounded one.
TEST_F(EqGroup5to7AReferenceTest, FixedLandTypeEntryIsRoundedTwice) {
    struct Case {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        int csno;  // the coefficient tried at cell 1
        std::int32_t row;
        char kind;  // 'b' E_QWATGRDr, 'g' the E_zQGRDm shape, 's' the E_zQSRFm shape
    };
    using namespace model::brantel;
    const std::vector<Case> cases = {{s00328_info, s00328, 188, 1, 'b'}, {s00343_info, s00343, 126, 2, 'g'},
                                     {s00347_info, s00347, 127, 2, 's'}, {s00367_info, s00367, 129, 2, 'g'},
                                     {s00371_info, s00371, 130, 2, 's'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.equation_name));
        const std::vector<float> kept = values.v.at(c.csno);
        double first = 0, second = 0;
        bool found = false;
        for (int n = 1; n <= 256 && !found; ++n) {
            values.v[c.csno][0] = trial(n);
            if (c.kind == 'b') {
                const water_balance_reference<float, double, double> w(values, 1, kG0);
                first = w.v1(kG0);
                second = w.v2();
            } else {
                const market_reference<float, double, double> m{values, 1};
                const auto z = m.at(kG0);
                const float weight = values.b(c.csno, 1);
                first = m.water_first(c.kind == 'g', z, z, weight);
                second = m.water_second(c.kind == 'g', z, kG0, weight);
            }
            found = static_cast<float>(first) + static_cast<float>(second) != static_cast<float>(first + second);
        }
        ASSERT_TRUE(found);
        give(c.csno, values.v.at(c.csno));
        const Outcome o = run_submatrix(c.info, c.routine, kG * kL);
        ASSERT_FALSE(o.stopped()) << o.message();
        const std::vector<triple> got = store();
        const auto at = std::find_if(got.begin(), got.end(),
                                     [&](const triple& t) { return t.row == c.row && t.col == col(1, kG0); });
        ASSERT_NE(at, got.end());
        EXPECT_EQ(at->value, static_cast<float>(first) + static_cast<float>(second));
        values.v[c.csno] = kept;
        give(c.csno, kept);
    }
}

// The crop entries of a row sum its cells in ascending order, each addition
// rounded to single. A coefficient of cell 3 is set, from a list of trial
// values, to the first value for which the sum over cells 1, 3 and 4 in
// another order differs (found by the evaluation written apart); the entry
// must be the ascending one.
TEST_F(EqGroup5to7AReferenceTest, CropEntriesSumTheCellsInAscendingOrder) {
    struct Case {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        int csno;   // the coefficient tried at cell 3
        std::int32_t row;
        char kind;  // 'b' E_QWATGRDr, 'g' the E_zQGRDm shape, 's' the E_zQSRFm shape
        bool pcrop;
    };
    using namespace model::brantel;
    const std::vector<Case> cases = {{s00329_info, s00329, 182, 1, 'b', true}, {s00330_info, s00330, 183, 1, 'b', false},
                                     {s00344_info, s00344, 126, 2, 'g', true}, {s00349_info, s00349, 127, 2, 's', false},
                                     {s00368_info, s00368, 129, 2, 'g', true}, {s00373_info, s00373, 130, 2, 's', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
        const std::vector<float> kept = values.v.at(c.csno);
        const auto value = [&](std::int32_t g) {
            const float c50 = values.b(50, 2);
            if (c.kind == 'b') {
                const water_balance_reference<float, double> w(values, g, kG0);
                return c.pcrop ? w.v3(c50) : w.v4();
            }
            const market_reference<float, double> m{values, g};
            const auto z = m.at(kG0);
            const float weight = values.b(c.csno == 182 || c.csno == 183 ? 126 : c.csno, g);
            return c.pcrop ? m.pcrop(c.kind == 'g', z, c50, weight) : m.qcrop(c.kind == 'g', z, weight);
        };
        float ascending = 0;
        bool found = false;
        for (int n = 1; n <= 256 && !found; ++n) {
            values.v[c.csno][2] = trial(n);
            const float a = value(1), b = value(3), d = value(4);
            ascending = (a + b) + d;
            found = ascending != (d + b) + a || ascending != (a + d) + b;
        }
        ASSERT_TRUE(found);
        give(c.csno, values.v.at(c.csno));
        const Outcome o = run_submatrix(c.info, c.routine, kM);
        ASSERT_FALSE(o.stopped()) << o.message();
        const std::vector<triple> got = store();
        const auto at =
            std::find_if(got.begin(), got.end(), [&](const triple& t) { return t.row == c.row && t.col == 2; });
        ASSERT_NE(at, got.end());
        EXPECT_EQ(at->value, ascending);
        values.v[c.csno] = kept;
        give(c.csno, kept);
    }
}

// With c00129 equal to c00126 and c00130 to c00127, each _VIR routine files
// exactly what its base files, bit for bit.
TEST_F(EqGroup5to7AReferenceTest, VirFormsEqualTheirBasesWithEqualWeights) {
    copy(129, 126);
    copy(130, 127);
    using namespace model::brantel;
    const std::vector<std::tuple<const submatrix_info&, equations::submatrix_routine, const submatrix_info&,
                                 equations::submatrix_routine, std::int32_t>>
        pairs = {{s00343_info, s00343, s00367_info, s00367, kG * kL}, {s00344_info, s00344, s00368_info, s00368, kM},
                 {s00345_info, s00345, s00369_info, s00369, kM},      {s00347_info, s00347, s00371_info, s00371, kG * kL},
                 {s00348_info, s00348, s00372_info, s00372, kM},      {s00349_info, s00349, s00373_info, s00373, kM}};
    for (const bool kzc : {false, true}) {
        memory::jwinc1.kzc = kzc;
        for (const auto& [base_info, base, vir_info, vir, ncp] : pairs) {
            SCOPED_TRACE(std::string(vir_info.equation_name) + " " + std::string(vir_info.variable_name));
            Outcome o = run_submatrix(base_info, base, ncp);
            ASSERT_FALSE(o.stopped()) << o.message();
            const std::vector<triple> want = store();
            ASSERT_FALSE(want.empty());
            o = run_submatrix(vir_info, vir, ncp);
            ASSERT_FALSE(o.stopped()) << o.message();
            const std::vector<triple> got = store();
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t n = 0; n < got.size(); ++n) {
                EXPECT_EQ(got[n].row, want[n].row);
                EXPECT_EQ(got[n].col, want[n].col);
                std::uint32_t a = 0, b = 0;
                std::memcpy(&a, &got[n].value, sizeof a);
                std::memcpy(&b, &want[n].value, sizeof b);
                EXPECT_EQ(a, b) << "entry " << n;
            }
        }
    }
}

// On the synthetic data after pass 1's formulas (where none of these values
// is zero): every entry of E_QWATGRDr (rows over set 1) and of E_zQGRDm,
// E_zQSRFm and their _VIR forms (rows over set 11) is finite, and each row
// holds exactly the columns of the cells g linked to it (c00041(g) for the
// crop prices and quantities, (g, l) for s_QWATGRDgl), under kzc those of all
// cells, in the order in which the loops (l outer, g ascending) first reach
// them.
class EqGroup5to7ASyntheticTest : public formula_group_test::PassOneFixture {
protected:
    void TearDown() override {
        memory::reset_lhs_nonzeros();
        PassOneFixture::TearDown();
    }

    // Runs one submatrix with its rows and columns placed at 0 and a store
    // with room for n entries; the entries in order.
    std::vector<triple> entries(const submatrix_info& info, equations::submatrix_routine routine, std::int32_t n) {
        model_tables::eq.rowbf(info.e) = 0;
        model_tables::vc.colbf(info.v) = 0;
        model_tables::vc.smnd(info.v) = 'y';
        memory::jwinc1.fmrhsc = false;
        memory::jwinc1.echo1 = false;
        memory::reset_lhs_nonzeros();
        ok([&] {
            std::string errmes(70, ' ');
            memory::allmco1(model_tables::vc.ncp(info.v), errmes);
            memory::kymnz.allmnz2("p", n, n, n, errmes);
        });
        model::equation_group_context ectx;
        ectx.doeq = true;
        const Outcome o = run([&] {
            std::string errmes(70, ' ');
            equations::submatrix(info, routine, ectx, errmes);
        });
        EXPECT_FALSE(o.stopped()) << o.message();
        return store();
    }
};

// The twins over set 11 and set 1 give every column (g, l) of s_QWATGRDgl the
// same value bit for bit: E_zQGRDm and E_zQGRDr, E_zQSRFm and E_zQSRFr.
TEST_F(EqGroup5to7ASyntheticTest, TwinsOverMarketsAndRegionsAgreeBitForBit) {
    ASSERT_NO_FATAL_FAILURE(run_pass_one());
    const std::int32_t ncp = model_tables::st.ssz(6) * model_tables::st.ssz(7);
    const auto by_column = [&](const std::vector<triple>& list) {
        std::vector<std::uint32_t> bits(static_cast<std::size_t>(ncp), 0);
        std::vector<int> seen(static_cast<std::size_t>(ncp), 0);
        for (const triple& t : list) {
            std::memcpy(&bits[static_cast<std::size_t>(t.col - 1)], &t.value, sizeof t.value);
            ++seen[static_cast<std::size_t>(t.col - 1)];
        }
        for (std::int32_t j = 1; j <= ncp; ++j) EXPECT_EQ(seen[static_cast<std::size_t>(j - 1)], 1) << "column " << j;
        return bits;
    };
    memory::jwinc1.kzc = false;
    const std::int32_t room = 4 * ncp;
    EXPECT_EQ(by_column(entries(model::brantel::s00343_info, model::brantel::s00343, room)),
              by_column(entries(model::brantel::s00355_info, model::brantel::s00355, room)));
    EXPECT_EQ(by_column(entries(model::brantel::s00347_info, model::brantel::s00347, room)),
              by_column(entries(model::brantel::s00359_info, model::brantel::s00359, room)));
}

TEST_F(EqGroup5to7ASyntheticTest, CropColumnsFollowTheMappings) {
    ASSERT_NO_FATAL_FAILURE(run_pass_one());
    const std::int32_t nr = model_tables::st.ssz(1);
    const std::int32_t ng = model_tables::st.ssz(6);
    const std::int32_t nm = model_tables::st.ssz(11);
    const std::int32_t nl = model_tables::st.ssz(7);
    std::vector<std::int32_t> region(static_cast<std::size_t>(ng));
    std::vector<std::int32_t> market(static_cast<std::size_t>(ng));
    {
        std::string errmes;
        const auto r = data::coefficient_storage(1, errmes).i;
        const auto m = data::coefficient_storage(41, errmes).i;
        for (std::int32_t g = 1; g <= ng; ++g) {
            region[static_cast<std::size_t>(g - 1)] = r(g);
            market[static_cast<std::size_t>(g - 1)] = m(g);
        }
    }
    model::equation_group_context ectx;
    ectx.doeq = true;
    struct Case {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        bool by_region;  // rows over set 1 linked by c00001, else over set 11 by c00041
        bool water;      // s_QWATGRDgl: columns (g, l), else c00041(g)
    };
    const std::vector<Case> cases = {
        {model::brantel::s00328_info, model::brantel::s00328, true, true},
        {model::brantel::s00329_info, model::brantel::s00329, true, false},
        {model::brantel::s00330_info, model::brantel::s00330, true, false},
        {model::brantel::s00343_info, model::brantel::s00343, false, true},
        {model::brantel::s00344_info, model::brantel::s00344, false, false},
        {model::brantel::s00345_info, model::brantel::s00345, false, false},
        {model::brantel::s00347_info, model::brantel::s00347, false, true},
        {model::brantel::s00348_info, model::brantel::s00348, false, false},
        {model::brantel::s00349_info, model::brantel::s00349, false, false},
        {model::brantel::s00367_info, model::brantel::s00367, false, true},
        {model::brantel::s00368_info, model::brantel::s00368, false, false},
        {model::brantel::s00369_info, model::brantel::s00369, false, false},
        {model::brantel::s00371_info, model::brantel::s00371, false, true},
        {model::brantel::s00372_info, model::brantel::s00372, false, false},
        {model::brantel::s00373_info, model::brantel::s00373, false, false},
    };
    for (const bool kzc : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name) + " kzc " +
                         std::to_string(kzc));
            model_tables::eq.rowbf(c.info.e) = 0;
            model_tables::vc.colbf(c.info.v) = 0;
            model_tables::vc.smnd(c.info.v) = 'y';
            memory::jwinc1.kzc = kzc;
            memory::jwinc1.fmrhsc = false;
            memory::jwinc1.echo1 = false;
            memory::reset_lhs_nonzeros();
            ok([&] {
                std::string errmes(70, ' ');
                memory::allmco1(model_tables::vc.ncp(c.info.v), errmes);
                const std::int32_t n = ng * nl * (nr + nm);  // room for every column of every row
                memory::kymnz.allmnz2("p", n, n, n, errmes);
            });
            const Outcome o = run([&] {
                std::string errmes(70, ' ');
                equations::submatrix(c.info, c.routine, ectx, errmes);
            });
            ASSERT_FALSE(o.stopped()) << o.message();
            const std::int32_t rows = c.by_region ? nr : nm;
            std::vector<std::vector<std::int32_t>> want(static_cast<std::size_t>(rows));
            for (std::int32_t row = 1; row <= rows; ++row) {
                auto& w = want[static_cast<std::size_t>(row - 1)];
                for (std::int32_t l = 1; l <= (c.water ? nl : 1); ++l) {
                    for (std::int32_t g = 1; g <= ng; ++g) {
                        const std::int32_t link = c.by_region ? region[static_cast<std::size_t>(g - 1)]
                                                              : market[static_cast<std::size_t>(g - 1)];
                        const std::int32_t col = c.water ? g + (l - 1) * ng : market[static_cast<std::size_t>(g - 1)];
                        if ((kzc || link == row) && std::find(w.begin(), w.end(), col) == w.end()) w.push_back(col);
                    }
                }
            }
            std::vector<std::vector<std::int32_t>> got(static_cast<std::size_t>(rows));
            for (const triple& t : store()) {
                ASSERT_TRUE(t.row >= 1 && t.row <= rows) << t;
                EXPECT_TRUE(std::isfinite(t.value)) << t;
                got[static_cast<std::size_t>(t.row - 1)].push_back(t.col);
            }
            for (std::int32_t row = 1; row <= rows; ++row) {
                const auto& g = got[static_cast<std::size_t>(row - 1)];
                const auto& w = want[static_cast<std::size_t>(row - 1)];
                EXPECT_EQ(g, w) << "row " << row;
            }
        }
    }
}

}  // namespace
}  // namespace eqgroup5to7_a_test
