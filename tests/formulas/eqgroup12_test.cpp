// Equation group 2 of the Brantel model on small fixtures: each submatrix
// routine runs in its frame on the model's tables with set 1 cut to three
// elements, set 2 to three, set 3 to two and set 14 to two; the fixed
// elements e8 and e9 at the second and first element of set 14, e11 at the
// second of set 2 and e14 at the second of set 3. The first tests use values
// chosen so that the entries are exact (elements that must not be read hold
// 99); a second set of tests runs every routine on varied values against its
// formula evaluated here in long double, the rows and columns predicted from
// the equation's sets and fixed elements. Row bases are 10 (e - 30) and column
// bases 10 (v - 50), so a filed row names its equation and a filed column its
// variable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/arith.h"
#include "base/arith_report.h"
#include "equations/submatrix_filing.h"
#include "equations/submatrix_runtime.h"
#include "files/program_files.h"
#include "headers/classic_headers.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "models/brantel/eqgroup12.h"
#include "models/brantel/equation_group_drivers.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "tests/formulas/group34_fixture.h"
#include "tests/formulas/submatrix_harness.h"

namespace eqgroup12_test {
namespace {

using namespace model::brantel::eqgroup12;
using equations::submatrix_info;
using equations::submatrix_routine;
using formula_group_test::expect_reported_indices;
using formula_group_test::index_want;
using formula_group_test::Outcome;
using submatrix_harness::count_cell;
using submatrix_harness::store;
using submatrix_harness::triple;

std::int32_t rowbf(std::int32_t e) { return 10 * (e - 30); }
std::int32_t colbf(std::int32_t v) { return 10 * (v - 50); }

// Variables and their components at these sizes: over set 1 three, over
// (set 2, set 1) nine, p_PCROP one, p_QDCROPr (set 1, set 3, set 14) twelve,
// p_QSCROPr (set 1, set 14) six.
const std::vector<std::pair<std::int32_t, std::int32_t>> kVariables = {
    {60, 3}, {61, 3}, {62, 3}, {68, 3}, {80, 3}, {71, 9}, {72, 9}, {73, 9}, {74, 1}, {78, 12}, {79, 6}};
constexpr std::int32_t kColumns = 400;  // beyond every column base + 12
constexpr std::int32_t kRows = 200;     // beyond every row base + 6

// Coefficient arrays.
constexpr int kQcropr = 43, kVcropr = 45, kQcons = 54, kVcons = 55, kC67 = 67, kC68 = 68, kQdcropr = 69,
              kQscropr = 70, kShrqd = 72, kIslocal = 73, kIsglobal = 74, kShrqs = 75;

struct Case {
    const submatrix_info& info;
    submatrix_routine routine;
    std::vector<triple> filed;
};

class EqGroup12Test : public submatrix_harness::Frame<group34_test::Group34Fixture, 12, 100> {
protected:
    void SetUp() override {
        Frame::SetUp();
        place_map(14, 8, {2});
        for (const auto& [v, n] : kVariables) {
            auto& vc = model_tables::vc;
            vc.ncp(v) = n;
            vc.colbf(v) = colbf(v);
            vc.smnd(v) = 'y';
        }
        for (std::int32_t e = 39; e <= 47; ++e) model_tables::eq.rowbf(e) = rowbf(e);
        ectx.axtun = files::kyun1.axtun;
    }

    void expect_cases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
            ASSERT_NO_FATAL_FAILURE(expect_filed(c.info, c.routine, c.filed));
        }
    }
};

// The market equations over (set 1, set 14), rows j + 3 (i - 1): ISLOCAL =
// (1, 0.5), ISGLOBAL = (0, 2), so ISLOCAL + ISGLOBAL = (1, 2.5);
// c00067 = (2, 4, 0.5) and c00068 = (1, 3, 0.25). ISGLOBAL(1) = 0 drops the
// p_PCROP entries of rows 1 to 3.
TEST_F(EqGroup12Test, MarketEquationsWeighLocalAndGlobalScopes) {
    give(kIslocal, {1, 0.5F});
    give(kIsglobal, {0, 2});
    give(kC67, {2, 4, 0.5F});
    give(kC68, {1, 3, 0.25F});
    const auto food = [](std::int32_t r) { return rowbf(39) + r; };
    const auto supply = [](std::int32_t r) { return rowbf(41) + r; };
    const std::int32_t qf = colbf(68), p = colbf(73), pc = colbf(74), qd = colbf(78), loc = colbf(80);
    const std::int32_t qc = colbf(60), pr = colbf(61);
    expect_cases({
        {kS00226, s00226,
         {{food(1), -1, qf + 1}, {food(2), -1, qf + 2}, {food(3), -1, qf + 3}, {food(4), -2.5F, qf + 1},
          {food(5), -2.5F, qf + 2}, {food(6), -2.5F, qf + 3}}},
        // -c00067(j) (ISGLOBAL(i) + ISLOCAL(i)) at (e11, j) = 2, 5, 8.
        {kS00227, s00227,
         {{food(1), -2, p + 2}, {food(2), -4, p + 5}, {food(3), -0.5F, p + 8}, {food(4), -5, p + 2},
          {food(5), -10, p + 5}, {food(6), -1.25F, p + 8}}},
        {kS00228, s00228, {{food(4), 4, pc + 1}, {food(5), 8, pc + 1}, {food(6), 1, pc + 1}}},
        // (j, e14, i): j + 3 + 6 (i - 1).
        {kS00229, s00229,
         {{food(1), 1, qd + 4}, {food(2), 1, qd + 5}, {food(3), 1, qd + 6}, {food(4), 1, qd + 10},
          {food(5), 1, qd + 11}, {food(6), 1, qd + 12}}},
        {kS00230, s00230,
         {{food(1), 2, loc + 1}, {food(2), 4, loc + 2}, {food(3), 0.5F, loc + 3}, {food(4), 1, loc + 1},
          {food(5), 2, loc + 2}, {food(6), 0.25F, loc + 3}}},
        {kS00234, s00234,
         {{supply(1), -1, qc + 1}, {supply(2), -1, qc + 2}, {supply(3), -1, qc + 3}, {supply(4), -2.5F, qc + 1},
          {supply(5), -2.5F, qc + 2}, {supply(6), -2.5F, qc + 3}}},
        {kS00235, s00235,
         {{supply(1), 1, pr + 1}, {supply(2), 3, pr + 2}, {supply(3), 0.25F, pr + 3}, {supply(4), 2.5F, pr + 1},
          {supply(5), 7.5F, pr + 2}, {supply(6), 0.625F, pr + 3}}},
        {kS00236, s00236, {{supply(4), -2, pc + 1}, {supply(5), -6, pc + 1}, {supply(6), -0.5F, pc + 1}}},
        {kS00238, s00238,
         {{supply(1), -1, loc + 1}, {supply(2), -3, loc + 2}, {supply(3), -0.25F, loc + 3},
          {supply(4), -0.5F, loc + 1}, {supply(5), -1.5F, loc + 2}, {supply(6), -0.125F, loc + 3}}},
    });
}

// The price links over set 1 read the shares at e9 (first) and e8 (second)
// element of set 14: SHRQDCROPr(., e9) = (0.25, 0.5, 0.125), (., e8) =
// (0.75, 0.5, 0); SHRQSCROPr(j, l) = j + 3 (l - 1).
TEST_F(EqGroup12Test, PriceLinksReadTheSharesAtTheirFixedElements) {
    give(kShrqd, {0.25F, 0.5F, 0.125F, 0.75F, 0.5F, 0});
    give(kShrqs, {1, 2, 3, 4, 5, 6});
    const auto ep = [](std::int32_t r) { return rowbf(40) + r; };
    const auto er = [](std::int32_t r) { return rowbf(42) + r; };
    const std::int32_t p = colbf(73), pc = colbf(74), loc = colbf(80);
    expect_cases({
        {kS00231, s00231, {{ep(1), 1, p + 2}, {ep(2), 1, p + 5}, {ep(3), 1, p + 8}}},
        {kS00232, s00232, {{ep(1), -0.25F, pc + 1}, {ep(2), -0.5F, pc + 1}, {ep(3), -0.125F, pc + 1}}},
        {kS00233, s00233, {{ep(1), -0.75F, loc + 1}, {ep(2), -0.5F, loc + 2}}},
        {kS00240, s00240, {{er(1), -1, pc + 1}, {er(2), -2, pc + 1}, {er(3), -3, pc + 1}}},
        {kS00241, s00241, {{er(1), -4, loc + 1}, {er(2), -5, loc + 2}, {er(3), -6, loc + 3}}},
    });
}

// QDCROPr(j, k, l) = j + 10 k + 100 l and QSCROPr(j, l) = j + 10 l: the
// regional rows take several columns (j, k, e) in increasing k, E_PCROP's
// single row every (j, k, e9) with k outer.
TEST_F(EqGroup12Test, CropQuantitiesFillSeveralColumnsAndTheSingleRow) {
    std::vector<float> qd;
    for (int l = 1; l <= 2; ++l)
        for (int k = 1; k <= 2; ++k)
            for (int j = 1; j <= 3; ++j) qd.push_back(static_cast<float>(j + 10 * k + 100 * l));
    give(kQdcropr, qd);
    give(kQscropr, {11, 12, 13, 21, 22, 23});
    const auto loc = [](std::int32_t r) { return rowbf(43) + r; };
    const std::int32_t all = rowbf(44) + 1;
    const auto trade = [](std::int32_t r) { return rowbf(47) + r; };
    const std::int32_t d = colbf(78), s = colbf(79);
    expect_cases({
        {kS00243, s00243,
         {{loc(1), -211, d + 7}, {loc(1), -221, d + 10}, {loc(2), -212, d + 8}, {loc(2), -222, d + 11},
          {loc(3), -213, d + 9}, {loc(3), -223, d + 12}}},
        {kS00244, s00244, {{loc(1), 21, s + 4}, {loc(2), 22, s + 5}, {loc(3), 23, s + 6}}},
        {kS00245, s00245,
         {{all, -111, d + 1}, {all, -112, d + 2}, {all, -113, d + 3}, {all, -121, d + 4}, {all, -122, d + 5},
          {all, -123, d + 6}}},
        {kS00246, s00246, {{all, 11, s + 1}, {all, 12, s + 2}, {all, 13, s + 3}}},
        {kS00253, s00253,
         {{trade(1), 111, d + 1}, {trade(1), 121, d + 4}, {trade(2), 112, d + 2}, {trade(2), 122, d + 5},
          {trade(3), 113, d + 3}, {trade(3), 123, d + 6}}},
        {kS00254, s00254, {{trade(1), -11, s + 1}, {trade(2), -12, s + 2}, {trade(3), -13, s + 3}}},
    });
}

// The price indices' single rows: QCROPr = (1, 2, 1), VCROPr = (2, 4, 2):
// SQ = 4, SV = 8, SV/SQ^2 = 0.5, -1/SQ = -0.25. At e11 QCONS = (1, 1, 2) and
// VCONS = (4, 0, 4): TQ = 4, TV = 8; VCONS(e11, 2) = 0 drops its entry.
TEST_F(EqGroup12Test, PriceIndicesDivideTheSumsOverSetOne) {
    give(kQcropr, {1, 2, 1});
    give(kVcropr, {2, 4, 2});
    give(kQcons, {99, 1, 99, 99, 1, 99, 99, 2, 99});
    give(kVcons, {99, 4, 99, 99, 0, 99, 99, 4, 99});
    const std::int32_t qs = rowbf(45) + 1, qdr = rowbf(46) + 1;
    const std::int32_t q = colbf(60), v = colbf(62), qc = colbf(71), vc = colbf(72);
    expect_cases({
        {kS00247, s00247, {{qs, 0.5F, q + 1}, {qs, 1, q + 2}, {qs, 0.5F, q + 3}}},
        {kS00248, s00248, {{qs, -0.5F, v + 1}, {qs, -1, v + 2}, {qs, -0.5F, v + 3}}},
        {kS00250, s00250, {{qdr, 0.5F, qc + 2}, {qdr, 0.5F, qc + 5}, {qdr, 1, qc + 8}}},
        {kS00251, s00251, {{qdr, -1, vc + 2}, {qdr, -1, vc + 8}}},
    });
}

// A quotient formed in double: SQ = 3, SV = 5, so the entry at QCROPr = 3
// is (5/9) 3 = 5/3 rounded once, 0x1.aaaaaap+0, where single steps would
// give 0x1.aaaaacp+0.
TEST_F(EqGroup12Test, PriceIndexQuotientIsFormedInDouble) {
    give(kQcropr, {3, 0, 0});
    give(kVcropr, {5, 0, 0});
    const Outcome o = run_submatrix(kS00247, s00247);
    ASSERT_FALSE(o.stopped()) << o.message();
    const std::vector<triple> filed = store();
    ASSERT_EQ(filed.size(), 1U);
    EXPECT_EQ(filed[0].value, 0x1.aaaaaap+0F);
}

// A sum over set 1 that cancels to 0 (QCROPr or QCONS(e11, .) = (1, -1, 0)):
// the quotient is 1, so the entries are the column's coefficient itself; the
// first zero divisor is recorded with its division number and the element r
// of its column, and the run ends with one report.
TEST_F(EqGroup12Test, ZeroSumsTakeTheQuotientOneAndReportOnce) {
    struct ZeroCase {
        const char* what;
        const submatrix_info& info;
        submatrix_routine routine;
        std::vector<triple> filed;
        int divno;
        float num;
    };
    const std::int32_t qs = rowbf(45) + 1, qdr = rowbf(46) + 1;
    const std::vector<ZeroCase> cases = {
        {"s00247", kS00247, s00247, {{qs, 1, colbf(60) + 1}, {qs, -1, colbf(60) + 2}}, 1, 8},
        {"s00248", kS00248, s00248, {{qs, 2, colbf(62) + 1}, {qs, 4, colbf(62) + 2}, {qs, 2, colbf(62) + 3}}, 3, -1},
        {"s00250", kS00250, s00250, {{qdr, 1, colbf(71) + 2}, {qdr, -1, colbf(71) + 5}}, 1, 8},
        {"s00251", kS00251, s00251, {{qdr, 4, colbf(72) + 2}, {qdr, 4, colbf(72) + 8}}, 3, -1},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.what);
        give(kQcropr, {1, -1, 0});
        give(kVcropr, {2, 4, 2});
        give(kQcons, {99, 1, 99, 99, -1, 99, 99, 0, 99});
        give(kVcons, {99, 4, 99, 99, 0, 99, 99, 4, 99});
        const Outcome o = run_submatrix(c.info, c.routine);
        ASSERT_TRUE(o.stopped());
        EXPECT_NE(o.exit_code(), 0);
        EXPECT_EQ(o.message(), "E-Division by zero");
        EXPECT_EQ(store(), c.filed);
        EXPECT_EQ(count_cell(c.info), static_cast<float>(c.filed.size()));
        const auto& a = base::aritherror;
        EXPECT_EQ(a.errordivno, c.divno);
        EXPECT_EQ(a.errorrval1, c.num);
        EXPECT_EQ(a.errorrval2, 0.0F);
        expect_reported_indices({{"r", 1, 1}}, c.what);
    }
}

// Keep-zeros on: ISGLOBAL(1) = 0 leaves zero p_PCROP entries in rows 1 to 3.
TEST_F(EqGroup12Test, KeepZerosKeepsTheZeroEntries) {
    give(kIsglobal, {0, 2});
    give(kC67, {2, 4, 0.5F});
    memory::jwinc1.kzc = true;
    const auto food = [](std::int32_t r) { return rowbf(39) + r; };
    const std::int32_t pc = colbf(74);
    expect_cases({{kS00228, s00228,
                   {{food(1), 0, pc + 1}, {food(2), 0, pc + 1}, {food(3), 0, pc + 1}, {food(4), 4, pc + 1},
                    {food(5), 8, pc + 1}, {food(6), 1, pc + 1}}}});
}

// Right-hand-side mode: the constant 1 of E_P in column (e11, 2) is masked.
TEST_F(EqGroup12Test, ColumnMaskDropsAMaskedConstant) {
    const std::int32_t p = colbf(73);
    submatrix_harness::mask({p + 5}, kColumns, kRows);
    const auto ep = [](std::int32_t r) { return rowbf(40) + r; };
    expect_cases({{kS00231, s00231, {{ep(1), 1, p + 2}, {ep(3), 1, p + 8}}}});
}

// Empty sets: set 1 empty leaves the regional equations without rows and the
// single rows empty; set 3 empty leaves s00243's rows and s00245's row
// without entries; set 14 empty leaves the market equations without rows.
// Every count is 0.
TEST_F(EqGroup12Test, EmptySetsGiveNoEntriesAndCountZero) {
    struct EmptyCase {
        const char* what;
        int set;
        std::vector<formula_group_test::input> inputs;  // at the cut sizes
        std::vector<std::pair<const submatrix_info*, submatrix_routine>> routines;
    };
    const std::vector<EmptyCase> cases = {
        {"set 1", 1,
         {{kIslocal, {1, 1}}, {kIsglobal, {1, 1}}, {kC67, {}}, {kQdcropr, {}}, {kQcropr, {}}, {kVcropr, {}},
          {kQcons, {}}, {kVcons, {}}},
         {{&kS00226, s00226}, {&kS00231, s00231}, {&kS00243, s00243}, {&kS00245, s00245}, {&kS00247, s00247},
          {&kS00251, s00251}}},
        {"set 3", 3, {{kQdcropr, {}}}, {{&kS00243, s00243}, {&kS00245, s00245}}},
        {"set 14", 14, {{kIslocal, {}}, {kIsglobal, {}}, {kC67, {2, 4, 0.5F}}, {kC68, {1, 3, 0.25F}}},
         {{&kS00226, s00226}, {&kS00227, s00227}, {&kS00229, s00229}, {&kS00235, s00235}, {&kS00238, s00238}}},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.what);
        sizes({{1, 3}, {3, 2}, {14, 2}});
        sizes({{c.set, 0}});
        model_tables::vc.ncp(78) = 0;
        for (const auto& in : c.inputs) give(in.csno, in.values);
        for (const auto& [info, routine] : c.routines) {
            SCOPED_TRACE(std::string(info->variable_name));
            const Outcome o = run_submatrix(*info, routine);
            ASSERT_FALSE(o.stopped()) << o.message();
            EXPECT_TRUE(store().empty());
            EXPECT_EQ(count_cell(*info), 0.0F);
        }
    }
}

// ---- every routine against its formula evaluated apart ----------------------

// The fixture's sizes and fixed elements, as SetUp places them.
constexpr int kNr = 3, kNa = 3, kNk = 2, kNi = 2;
constexpr int kE8 = 2, kE9 = 1, kE11 = 2, kE14 = 2;

// The coefficients of a scenario in storage order (first argument fastest).
struct inputs {
    std::vector<float> isl, isg;        // set 14
    std::vector<float> c67, c68;        // set 1
    std::vector<float> shrqd, shrqs;    // (set 1, set 14)
    std::vector<float> qd;              // (set 1, set 3, set 14)
    std::vector<float> qs;              // (set 1, set 14)
    std::vector<float> qc, vc;          // set 1
    std::vector<float> qcons, vcons;    // (set 2, set 1)
};

// The coefficients read by element, in long double.
struct coefficients {
    const inputs& d;
    static long double at(const std::vector<float>& x, int offset) { return x.at(static_cast<std::size_t>(offset)); }
    long double isl(int i) const { return at(d.isl, i - 1); }
    long double isg(int i) const { return at(d.isg, i - 1); }
    long double c67(int j) const { return at(d.c67, j - 1); }
    long double c68(int j) const { return at(d.c68, j - 1); }
    long double shrqd(int j, int l) const { return at(d.shrqd, (j - 1) + kNr * (l - 1)); }
    long double shrqs(int j, int l) const { return at(d.shrqs, (j - 1) + kNr * (l - 1)); }
    long double qd(int j, int k, int l) const { return at(d.qd, (j - 1) + kNr * (k - 1) + kNr * kNk * (l - 1)); }
    long double qs(int j, int l) const { return at(d.qs, (j - 1) + kNr * (l - 1)); }
    long double qc(int j) const { return at(d.qc, j - 1); }
    long double vc(int j) const { return at(d.vc, j - 1); }
    long double qcons(int a, int j) const { return at(d.qcons, (a - 1) + kNa * (j - 1)); }
    long double vcons(int a, int j) const { return at(d.vcons, (a - 1) + kNa * (j - 1)); }
};

// Columns within the variables over several sets.
int col_p(int a, int j) { return a + kNa * (j - 1); }  // p_P, p_QCONS, p_VCONS
int col_qd(int j, int k, int l) { return j + kNr * (k - 1) + kNr * kNk * (l - 1); }
int col_qs(int j, int l) { return j + kNr * (l - 1); }

// One term of a row as its formula gives it, before the zero test and the
// column mask: LHS row and column, the value, and whether it is a constant
// entry (no zero test).
struct term {
    std::int32_t row;
    std::int32_t col;
    long double value;
    bool constant = false;
};
using terms = std::vector<term>;

// Rows (j, i) of an equation over (set 1, set 14), i outer; one term a row.
template <class Col, class Val>
terms market(int e, int v, Col col, Val val, bool constant = false) {
    terms t;
    for (int i = 1; i <= kNi; ++i) {
        for (int j = 1; j <= kNr; ++j) {
            t.push_back({rowbf(e) + j + kNr * (i - 1), colbf(v) + col(j, i), val(j, i), constant});
        }
    }
    return t;
}

// Rows j of an equation over set 1; one term a row.
template <class Col, class Val>
terms regional(int e, int v, Col col, Val val, bool constant = false) {
    terms t;
    for (int j = 1; j <= kNr; ++j) t.push_back({rowbf(e) + j, colbf(v) + col(j), val(j), constant});
    return t;
}

// Rows j over set 1 with the terms sign QDCROPr(j, k, l) in columns (j, k, l),
// k ascending.
terms several(int e, const coefficients& c, int l, long double sign) {
    terms t;
    for (int j = 1; j <= kNr; ++j) {
        for (int k = 1; k <= kNk; ++k) t.push_back({rowbf(e) + j, colbf(78) + col_qd(j, k, l), sign * c.qd(j, k, l)});
    }
    return t;
}

// The single row of an equation without sets: one term per j of set 1.
template <class Col, class Val>
terms single_row(int e, int v, Col col, Val val) {
    terms t;
    for (int j = 1; j <= kNr; ++j) t.push_back({rowbf(e) + 1, colbf(v) + col(j), val(j)});
    return t;
}

long double sum_over_r(long double (coefficients::*x)(int) const, const coefficients& c) {
    long double s = 0;
    for (int l = 1; l <= kNr; ++l) s += (c.*x)(l);
    return s;
}
long double sum_at_e11(long double (coefficients::*x)(int, int) const, const coefficients& c) {
    long double s = 0;
    for (int l = 1; l <= kNr; ++l) s += (c.*x)(kE11, l);
    return s;
}

// What identifies a submatrix: e, IG, v, ceq, cvc and the names.
struct facts {
    std::int32_t e, ig, v, ceq, cvc;
    std::string_view equation, variable;
};

struct formula_case {
    const submatrix_info& info;
    submatrix_routine routine;
    facts id;
    terms (*formula)(const coefficients&);
};

const auto j_ = [](int j, int) { return j; };
const auto one_ = [](int, int) { return 1; };
const auto rj_ = [](int j) { return j; };
const auto r1_ = [](int) { return 1; };

// The group's 24 computed submatrices, each with its formula.
const std::vector<formula_case>& formula_cases() {
    static const std::vector<formula_case> cases = {
        {kS00226, s00226, {39, 320, 68, 12, 10, "E_QCRPFOOD_mkt", "p_QCRPFOOD"},
         [](const coefficients& c) {
             return market(39, 68, j_, [&](int, int i) { return -(c.isl(i) + c.isg(i)); });
         }},
        {kS00227, s00227, {39, 320, 73, 12, 15, "E_QCRPFOOD_mkt", "p_P"},
         [](const coefficients& c) {
             return market(39, 73, [](int j, int) { return col_p(kE11, j); },
                           [&](int j, int i) { return -(c.c67(j) * c.isg(i) + c.isl(i) * c.c67(j)); });
         }},
        {kS00228, s00228, {39, 320, 74, 12, 16, "E_QCRPFOOD_mkt", "p_PCROP"},
         [](const coefficients& c) {
             return market(39, 74, one_, [&](int j, int i) { return c.isg(i) * c.c67(j); });
         }},
        {kS00229, s00229, {39, 320, 78, 12, 20, "E_QCRPFOOD_mkt", "p_QDCROPr"},
         [](const coefficients&) {
             return market(39, 78, [](int j, int i) { return col_qd(j, kE14, i); }, [](int, int) { return 1.0L; },
                           true);
         }},
        {kS00230, s00230, {39, 320, 80, 12, 22, "E_QCRPFOOD_mkt", "p_PCROPr_loc"},
         [](const coefficients& c) {
             return market(39, 80, j_, [&](int j, int i) { return c.isl(i) * c.c67(j); });
         }},
        {kS00231, s00231, {40, 322, 73, 13, 15, "E_P", "p_P"},
         [](const coefficients&) {
             return regional(40, 73, [](int j) { return col_p(kE11, j); }, [](int) { return 1.0L; }, true);
         }},
        {kS00232, s00232, {40, 322, 74, 13, 16, "E_P", "p_PCROP"},
         [](const coefficients& c) {
             return regional(40, 74, r1_, [&](int j) { return -c.shrqd(j, kE9); });
         }},
        {kS00233, s00233, {40, 322, 80, 13, 22, "E_P", "p_PCROPr_loc"},
         [](const coefficients& c) {
             return regional(40, 80, rj_, [&](int j) { return -c.shrqd(j, kE8); });
         }},
        {kS00234, s00234, {41, 323, 60, 14, 2, "E_QSCROP_mkt", "p_QCROPr"},
         [](const coefficients& c) {
             return market(41, 60, j_, [&](int, int i) { return -(c.isl(i) + c.isg(i)); });
         }},
        {kS00235, s00235, {41, 323, 61, 14, 3, "E_QSCROP_mkt", "p_PCROPr"},
         [](const coefficients& c) {
             return market(41, 61, j_, [&](int j, int i) { return c.isl(i) * c.c68(j) + c.c68(j) * c.isg(i); });
         }},
        {kS00236, s00236, {41, 323, 74, 14, 16, "E_QSCROP_mkt", "p_PCROP"},
         [](const coefficients& c) {
             return market(41, 74, one_, [&](int j, int i) { return -(c.isg(i) * c.c68(j)); });
         }},
        {kS00238, s00238, {41, 323, 80, 14, 22, "E_QSCROP_mkt", "p_PCROPr_loc"},
         [](const coefficients& c) {
             return market(41, 80, j_, [&](int j, int i) { return -(c.isl(i) * c.c68(j)); });
         }},
        {kS00240, s00240, {42, 326, 74, 15, 16, "E_PCROPr", "p_PCROP"},
         [](const coefficients& c) {
             return regional(42, 74, r1_, [&](int j) { return -c.shrqs(j, kE9); });
         }},
        {kS00241, s00241, {42, 326, 80, 15, 22, "E_PCROPr", "p_PCROPr_loc"},
         [](const coefficients& c) {
             return regional(42, 80, rj_, [&](int j) { return -c.shrqs(j, kE8); });
         }},
        {kS00243, s00243, {43, 327, 78, 16, 20, "E_PCROPr_loc", "p_QDCROPr"},
         [](const coefficients& c) { return several(43, c, kE8, -1); }},
        {kS00244, s00244, {43, 327, 79, 16, 21, "E_PCROPr_loc", "p_QSCROPr"},
         [](const coefficients& c) {
             return regional(43, 79, [](int j) { return col_qs(j, kE8); }, [&](int j) { return c.qs(j, kE8); });
         }},
        {kS00245, s00245, {44, 328, 78, 17, 20, "E_PCROP", "p_QDCROPr"},
         [](const coefficients& c) {
             terms t;  // k outer, j inner
             for (int k = 1; k <= kNk; ++k) {
                 for (int j = 1; j <= kNr; ++j) {
                     t.push_back({rowbf(44) + 1, colbf(78) + col_qd(j, k, kE9), -c.qd(j, k, kE9)});
                 }
             }
             return t;
         }},
        {kS00246, s00246, {44, 328, 79, 17, 21, "E_PCROP", "p_QSCROPr"},
         [](const coefficients& c) {
             return single_row(44, 79, [](int j) { return col_qs(j, kE9); }, [&](int j) { return c.qs(j, kE9); });
         }},
        {kS00247, s00247, {45, 332, 60, 18, 2, "E_PCROP_QS", "p_QCROPr"},
         [](const coefficients& c) {
             const long double sv = sum_over_r(&coefficients::vc, c), sq = sum_over_r(&coefficients::qc, c);
             return single_row(45, 60, rj_, [&](int j) { return sv / (sq * sq) * c.qc(j); });
         }},
        {kS00248, s00248, {45, 332, 62, 18, 4, "E_PCROP_QS", "p_VCROPr"},
         [](const coefficients& c) {
             const long double sq = sum_over_r(&coefficients::qc, c);
             return single_row(45, 62, rj_, [&](int j) { return -1 / sq * c.vc(j); });
         }},
        {kS00250, s00250, {46, 336, 71, 19, 13, "E_PCROP_QD", "p_QCONS"},
         [](const coefficients& c) {
             const long double tv = sum_at_e11(&coefficients::vcons, c), tq = sum_at_e11(&coefficients::qcons, c);
             return single_row(46, 71, [](int j) { return col_p(kE11, j); },
                               [&](int j) { return tv / (tq * tq) * c.qcons(kE11, j); });
         }},
        {kS00251, s00251, {46, 336, 72, 19, 14, "E_PCROP_QD", "p_VCONS"},
         [](const coefficients& c) {
             const long double tq = sum_at_e11(&coefficients::qcons, c);
             return single_row(46, 72, [](int j) { return col_p(kE11, j); },
                               [&](int j) { return -1 / tq * c.vcons(kE11, j); });
         }},
        {kS00253, s00253, {47, 340, 78, 20, 20, "E_QCRPTRADEr", "p_QDCROPr"},
         [](const coefficients& c) { return several(47, c, kE9, 1); }},
        {kS00254, s00254, {47, 340, 79, 20, 21, "E_QCRPTRADEr", "p_QSCROPr"},
         [](const coefficients& c) {
             return regional(47, 79, [](int j) { return col_qs(j, kE9); }, [&](int j) { return -c.qs(j, kE9); });
         }},
    };
    return cases;
}

// Non-trivial values, no two alike and none exact in binary.
inputs varied() {
    inputs d;
    d.isl = {1.25F, 0.375F};
    d.isg = {0.45F, 1.6F};
    d.c67 = {2.3F, -0.85F, 1.7F};
    d.c68 = {0.6F, 3.1F, -1.45F};
    d.shrqd = {0.21F, 0.33F, 0.46F, 0.79F, 0.67F, 0.54F};
    d.shrqs = {0.15F, 0.4F, 0.45F, 0.85F, 0.6F, 0.55F};
    for (int l = 1; l <= kNi; ++l) {
        for (int k = 1; k <= kNk; ++k) {
            for (int j = 1; j <= kNr; ++j) {
                d.qd.push_back(1.1F * static_cast<float>(j) + 0.37F * static_cast<float>(k) -
                               0.9F * static_cast<float>(l));
            }
        }
    }
    d.qs = {1.3F, 2.7F, 0.35F, 4.1F, 0.95F, 3.3F};
    d.qc = {1.7F, 2.9F, 0.45F};
    d.vc = {3.2F, 1.15F, 2.6F};
    d.qcons = {0.3F, 1.9F, 0.7F, 2.2F, 0.8F, 1.4F, 0.6F, 2.75F, 1.05F};
    d.vcons = {1.1F, 3.4F, 0.2F, 0.9F, 1.35F, 2.5F, 1.8F, 0.65F, 0.4F};
    return d;
}

// The same with zeros where a formula's value becomes 0: ISGLOBAL(1),
// c00067(2), c00068(3), SHRQDCROPr(3, e8), SHRQSCROPr(1, e9), QDCROPr(2, 1, .),
// QSCROPr(2, .), QCROPr(3), VCROPr(1) and VCONS(e11, 1).
inputs with_zeros() {
    inputs d = varied();
    d.isg[0] = 0;
    d.c67[1] = 0;
    d.c68[2] = 0;
    d.shrqd[2 + kNr * (kE8 - 1)] = 0;
    d.shrqs[0 + kNr * (kE9 - 1)] = 0;
    for (int l = 1; l <= kNi; ++l) d.qd[static_cast<std::size_t>(1 + kNr * kNk * (l - 1))] = 0;
    d.qs[1] = 0;
    d.qs[1 + kNr] = 0;
    d.qc[2] = 0;
    d.vc[0] = 0;
    d.vcons[static_cast<std::size_t>(kE11 - 1)] = 0;
    return d;
}

// What a routine must file from its terms: a computed term whose value
// rounds to 0 is dropped unless zeros are kept, a term in a masked column is
// dropped, the others are filed in order.
terms predicted(const terms& all, bool kzc, const std::set<std::int32_t>& masked) {
    terms out;
    for (const term& t : all) {
        if (!t.constant && static_cast<float>(t.value) == 0.0F && !kzc) continue;
        if (masked.count(t.col) != 0) continue;
        out.push_back(t);
    }
    return out;
}

// Runs every routine on each scenario: the filed rows and columns are the
// predicted ones in their order, every value agrees with its formula within
// the rounding of a few single-precision steps, the count of the entries
// filed is in the submatrix's cell and the arithmetic context names it.
TEST_F(EqGroup12Test, EveryRoutineFilesItsFormulaInThePredictedPattern) {
    struct scenario {
        const char* what;
        inputs d;
        bool kzc;
        std::set<std::int32_t> masked;  // LHS columns marked "x"; empty: plain mode
    };
    std::set<std::int32_t> masked;
    for (const auto& [v, n] : kVariables) masked.insert(colbf(v) + 2);
    masked.insert(colbf(74) + 1);
    masked.insert(colbf(78) + col_qd(2, kE14, 2));
    const std::vector<scenario> scenarios = {
        {"varied values", varied(), false, {}},
        {"zeros dropped", with_zeros(), false, {}},
        {"zeros kept", with_zeros(), true, {}},
        {"column mask", with_zeros(), false, masked},
    };
    for (const scenario& sc : scenarios) {
        SCOPED_TRACE(sc.what);
        give(kIslocal, sc.d.isl);
        give(kIsglobal, sc.d.isg);
        give(kC67, sc.d.c67);
        give(kC68, sc.d.c68);
        give(kShrqd, sc.d.shrqd);
        give(kShrqs, sc.d.shrqs);
        give(kQdcropr, sc.d.qd);
        give(kQscropr, sc.d.qs);
        give(kQcropr, sc.d.qc);
        give(kVcropr, sc.d.vc);
        give(kQcons, sc.d.qcons);
        give(kVcons, sc.d.vcons);
        memory::jwinc1.kzc = sc.kzc;
        if (!sc.masked.empty()) {
            submatrix_harness::mask(std::vector<std::int32_t>(sc.masked.begin(), sc.masked.end()), kColumns, kRows);
        }
        const coefficients c{sc.d};
        for (const formula_case& fc : formula_cases()) {
            SCOPED_TRACE(std::string(fc.info.equation_name) + " " + std::string(fc.info.variable_name));
            const terms want = predicted(fc.formula(c), sc.kzc, sc.masked);
            const Outcome o = run_submatrix(fc.info, fc.routine);
            ASSERT_FALSE(o.stopped()) << o.message();
            const std::vector<triple> got = store();
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t k = 0; k < want.size(); ++k) {
                EXPECT_EQ(got[k].row, want[k].row) << "entry " << k + 1;
                EXPECT_EQ(got[k].col, want[k].col) << "entry " << k + 1;
                const long double tolerance = 4 * std::numeric_limits<float>::epsilon() * std::fabs(want[k].value);
                EXPECT_LE(std::fabs(static_cast<long double>(got[k].value) - want[k].value), tolerance)
                    << "entry " << k + 1 << ": " << got[k].value << " against " << static_cast<double>(want[k].value);
            }
            const auto& eq = model_tables::eq;
            EXPECT_EQ(eq.ceqrinfo(fc.id.ceq + (fc.id.cvc - 1) * eq.numceq), static_cast<float>(want.size()));
            const auto& a = base::aritherror;
            EXPECT_EQ(a.currentigno, fc.id.ig);
            EXPECT_EQ(a.currentactno1, fc.id.e);
            EXPECT_EQ(a.currentactno2, fc.id.v);
            EXPECT_EQ(base::trim_right(a.currentaction),
                      "submatrix for variable \"" + std::string(fc.id.variable) + "\"");
            EXPECT_EQ(base::trim_right(a.currentaction2), " in equation \"" + std::string(fc.id.equation) + "\"");
        }
    }
}

// E_QCRPFOOD_mkt's p_P entry is formed as written, two single-precision
// products added: on these values it differs in the last bit from
// c00067(j) (ISGLOBAL(i) + ISLOCAL(i)) in rows (j, 1).
TEST_F(EqGroup12Test, ScopeWeightedPriceEntryAddsTheTwoProductsInSingle) {
    const inputs d = varied();
    give(kIslocal, d.isl);
    give(kIsglobal, d.isg);
    give(kC67, d.c67);
    const Outcome o = run_submatrix(kS00227, s00227);
    ASSERT_FALSE(o.stopped()) << o.message();
    const std::vector<triple> got = store();
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kNr * kNi));
    int differs = 0;
    for (int i = 1; i <= kNi; ++i) {
        for (int j = 1; j <= kNr; ++j) {
            const float c = d.c67[static_cast<std::size_t>(j - 1)];
            const float g = d.isg[static_cast<std::size_t>(i - 1)];
            const float l = d.isl[static_cast<std::size_t>(i - 1)];
            const float first = c * g;
            const float second = l * c;
            const float want = -(first + second);
            const float sum = g + l;
            const float factored = -(c * sum);
            differs += want != factored ? 1 : 0;
            const triple& t = got[static_cast<std::size_t>(j - 1 + kNr * (i - 1))];
            EXPECT_EQ(t.value, want) << std::hexfloat << "row (" << j << ", " << i << "): " << t.value;
        }
    }
    EXPECT_GT(differs, 0) << "the values do not tell the two groupings apart";
}

// The variable gate "n" and a pass without equations compute nothing: no
// entry, the count cell keeps its old value.
TEST_F(EqGroup12Test, GateAndDoeqFalseFileNothing) {
    const inputs d = varied();
    give(kQcropr, d.qc);
    give(kVcropr, d.vc);
    auto& eq = model_tables::eq;
    const auto cell = kS00247.ceq + (kS00247.cvc - 1) * eq.numceq;
    for (const bool gate : {true, false}) {
        SCOPED_TRACE(gate ? "smnd n" : "doeq false");
        model_tables::vc.smnd(kS00247.v) = gate ? 'n' : 'y';
        ectx.doeq = gate;
        eq.ceqrinfo(cell) = 77;
        const Outcome o = run_submatrix(kS00247, s00247);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_TRUE(store().empty());
        EXPECT_EQ(eq.ceqrinfo(cell), 77.0F);
    }
}

// E_PCROP_QS with the sum of QCROPr 0 and both of its routines' divisors
// zero: the first routine still files every entry (quotient 1), its count is
// stored, and its report of the division by zero ends the run, so there is
// exactly one report and the second routine never runs.
TEST_F(EqGroup12Test, ZeroSumInPriceIndexEquationGivesOneReport) {
    give(kQcropr, {1.5F, -1.5F, 0});
    give(kVcropr, {2, 4, 2});
    auto& eq = model_tables::eq;
    const auto cell = [&](const submatrix_info& info) { return info.ceq + (info.cvc - 1) * eq.numceq; };
    eq.ceqrinfo(cell(kS00248)) = 77;
    memory::kymnz.eqnz = 0;
    base::aritherror.reset();
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        using equations::equation_call;
        equations::equation("E_PCROP_QS",
                            {equation_call::computed(kS00247, s00247), equation_call::computed(kS00248, s00248),
                             equation_call::from_records()},
                            ectx, errmes);
    });
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(o.message(), "E-Division by zero");
    const std::int32_t row = rowbf(45) + 1;
    EXPECT_EQ(store(), (std::vector<triple>{{row, 1.5F, colbf(60) + 1}, {row, -1.5F, colbf(60) + 2}}));
    EXPECT_EQ(eq.ceqrinfo(cell(kS00247)), 2.0F);
    EXPECT_EQ(eq.ceqrinfo(cell(kS00248)), 77.0F);
    int reports = 0;
    int headings = 0;
    for (const std::string& l : o.lines) {
        const std::string_view t = base::trim_right(std::string_view(l));
        const std::size_t first = t.find_first_not_of(' ');
        if (first == std::string_view::npos) continue;
        reports += t.substr(first) == "Arithmetic error report" ? 1 : 0;
        headings += t.substr(first) == "Division by zero when this is not allowed." ? 1 : 0;
    }
    EXPECT_EQ(reports, 1) << o.text();
    EXPECT_EQ(headings, 1) << o.text();
    EXPECT_EQ(base::aritherror.errordivno, 1);
    EXPECT_EQ(base::aritherror.errorrval1, 8.0F);
    EXPECT_EQ(base::aritherror.errorrval2, 0.0F);
    expect_reported_indices({{"r", 1, 1}}, "s00247");
}

// A fixed element outside the set it indexes is a program error naming its
// subset, never a column outside the variable: e14 at position 3 of set 3.
TEST_F(EqGroup12Test, FixedElementOutsideItsSetStops) {
    place_map(14, 8, {3});
    const Outcome o = run_submatrix(kS00229, s00229);
    ASSERT_TRUE(o.stopped());
    EXPECT_NE(o.exit_code(), 0);
    EXPECT_EQ(o.message().rfind("E-Named element of subset 14 is at position 3", 0), 0U) << o.message();
    EXPECT_TRUE(store().empty());
}

// Every fixed element is checked before it indexes a column or a
// coefficient: a position beyond its set is a program error naming the
// subset, and nothing is filed.
TEST_F(EqGroup12Test, FixedElementsOutsideTheirSetsStop) {
    struct bad_element {
        int subset;
        std::int64_t m0;  // where the fixture placed the subset's map
        const submatrix_info& info;
        submatrix_routine routine;
    };
    give(kC67, {2, 4, 0.5F});
    give(kIslocal, {1, 0.5F});
    give(kIsglobal, {0, 2});
    give(kShrqd, {0.25F, 0.5F, 0.125F, 0.75F, 0.5F, 0});
    give(kQdcropr, std::vector<float>(12, 1.0F));
    give(kQcons, std::vector<float>(9, 1.0F));
    give(kVcons, std::vector<float>(9, 1.0F));
    const std::vector<bad_element> cases = {
        {11, 5, kS00227, s00227}, {11, 5, kS00231, s00231}, {11, 5, kS00250, s00250},
        {8, 3, kS00233, s00233},  {8, 3, kS00243, s00243},  {9, 4, kS00245, s00245},
    };
    for (const bad_element& c : cases) {
        SCOPED_TRACE(std::string(c.info.variable_name) + " in " + std::string(c.info.equation_name));
        const std::int64_t good = memory::jwinc6.ssmp(c.m0);
        place_map(c.subset, c.m0, {4});
        const Outcome o = run_submatrix(c.info, c.routine);
        place_map(c.subset, c.m0, {good});
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.exit_code(), 4);  // a program error
        const std::string want = "E-Named element of subset " + std::to_string(c.subset) + " is at position 4";
        EXPECT_EQ(o.message().rfind(want, 0), 0U) << o.message();
        EXPECT_TRUE(store().empty());
    }
}

// A pass that builds no equations still reads the model's statement records:
// after group 1, the driver's six stored submatrices each find the record of
// their own equation (a record of another equation would stop the run as a
// damaged file), and group 3 then finds its own; nothing is filed and no
// count is written.
TEST_F(EqGroup12Test, DriverKeepsTheStatementRecordsInStepWithoutEquations) {
    auto& eq = model_tables::eq;
    const auto cell = kS00247.ceq + (kS00247.cvc - 1) * eq.numceq;
    eq.ceqrinfo(cell) = 77;
    ectx.doeq = false;
    memory::kymnz.eqnz = 0;
    // The records are checked against the set sizes and the coefficients'
    // dimensions: sets the fixture leaves unknown get two elements, and every
    // coefficient is allocated at the fixture's sizes.
    auto& st = model_tables::st;
    for (int set = 1; set <= st.numst; ++set) {
        if (st.ssz(set) < 0) st.ssz(set) = 2;
    }
    for (int csno = 1; csno <= model_tables::cs.numcs; ++csno) {
        ok([&] {
            std::string errmes;
            model::kyda1c(csno, errmes);
            model::kyal1c(csno, errmes);
        });
    }
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        std::string tempch(4, ' ');
        headers::posfil(files::kyun1.axsun, "BEQS", tempch, errmes);
        ectx.axsun = files::kyun1.axsun;
        model::brantel::m00011(ectx, errmes);
        model::brantel::m00012(ectx, errmes);
        model::brantel::m00013(ectx, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    EXPECT_TRUE(store().empty());
    EXPECT_EQ(eq.ceqrinfo(cell), 77.0F);
}

}  // namespace
}  // namespace eqgroup12_test
