// Equation group 3 of the Brantel model on small hand-valued fixtures: each
// submatrix routine runs in its frame on the model's tables with set 1 and
// set 2 cut to three elements, the fixed elements e11, e13 and e15 at the
// second, third and first element of set 2, and coefficient values chosen so
// that the entries are exact, or varied values checked bit for bit against
// the entry formulas evaluated here step by step in their own precision;
// other elements of set 2 hold values that must not be read. Row bases are
// 10 (e - 50) and column bases 10 (v - 60), so a filed row names its
// equation and a filed column its variable. The driver runs on stored
// descriptions written here, its calls shown by their echo lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/arith.h"
#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "equations/submatrix_filing.h"
#include "equations/submatrix_runtime.h"
#include "files/program_files.h"
#include "files/unit_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "models/brantel/eqgroup13.h"
#include "models/brantel/equation_group_drivers.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "tests/formulas/eqgroup13_stored_records.h"
#include "tests/formulas/group34_fixture.h"
#include "tests/formulas/submatrix_harness.h"

namespace eqgroup13_test {
namespace {

using namespace model::brantel;
using equations::submatrix_info;
using equations::submatrix_routine;
using formula_group_test::expect_reported_indices;
using formula_group_test::index_want;
using formula_group_test::input;
using formula_group_test::Outcome;
using submatrix_harness::count_cell;
using submatrix_harness::store;
using submatrix_harness::triple;

std::int32_t rowbf(std::int32_t e) { return 10 * (e - 50); }
std::int32_t colbf(std::int32_t v) { return 10 * (v - 60); }

// The variables of the group: those over set 1 have 3 components, those over
// set 2 and set 1 have 9.
constexpr std::int32_t kOverSet1[] = {67, 68, 84, 85, 88, 89, 104, 106};
constexpr std::int32_t kOverSets21[] = {71, 72, 73};
constexpr std::int32_t kEquations[] = {54, 55, 56, 57, 58, 59, 60};
constexpr std::int32_t kColumns = 500;  // beyond every column base + 9
constexpr std::int32_t kRows = 120;     // beyond every row base + 3

class EqGroup13Test : public submatrix_harness::Frame<group34_test::Group34Fixture, 9, 100> {
protected:
    void SetUp() override {
        Frame::SetUp();
        for (const std::int32_t v : kOverSet1) set_variable(v, 3);
        for (const std::int32_t v : kOverSets21) set_variable(v, 9);
        for (const std::int32_t e : kEquations) model_tables::eq.rowbf(e) = rowbf(e);
        ectx.axtun = files::kyun1.axtun;
    }

    void give_varied_demand();

    static void set_variable(std::int32_t v, std::int32_t components) {
        auto& vc = model_tables::vc;
        vc.ncp(v) = components;
        vc.colbf(v) = colbf(v);
        vc.smnd(v) = 'y';
    }
};

// Row r of the demand equations: D = VCONS(use, r), F = P(e11, r) Q(r),
// G = PN(r) QN(r), S = (F/D) AF(r) + (G/D) AFN(r).
//   r = 1: D 4, F 2 * 1, G 1 * 2, AF 1, AFN 1: S = 1.
//   r = 2: D 8, F 4 * 2, G 3 * 2, AF 1, AFN 4: S = 1 + 3 = 4.
//   r = 3: D 2, F 1 * 1, G 1 * 1, AF 0, AFN 2: S = 0 + 1 = 1.
// VCONS holds D at the feed use (third element of set 2) and at the food use
// (first); P holds its prices at e11 (second). The 99s must not be read.
const std::vector<float> kVcons = {4, 99, 4, 8, 99, 8, 2, 99, 2};
const std::vector<float> kPrice = {99, 2, 99, 99, 4, 99, 99, 1, 99};
const std::vector<float> kQ = {1, 2, 1}, kQn = {2, 2, 1}, kPn = {1, 3, 1};
const std::vector<float> kAf = {1, 1, 0}, kAfn = {1, 4, 2};

TEST_F(EqGroup13Test, DemandEntriesFollowTheShareFormulas) {
    // Crop term AF ((P (-1/S) Q) / D): -0.5, -0.25 and 0 (dropped); non-crop
    // term AFN ((PN (-1/S) QN) / D): -0.5, -0.75, -1; the value entry
    // (-1/S) (AF (-F/D) - (G/D) AFN) is 1 in every row.
    struct Case {
        const submatrix_info& info;
        submatrix_routine routine;
        std::vector<triple> filed;
    };
    const auto feed = [](std::int32_t r) { return rowbf(54) + r; };
    const auto food = [](std::int32_t r) { return rowbf(56) + r; };
    const std::vector<Case> cases = {
        {kS00262, s00262, {{feed(1), -0.5F, colbf(67) + 1}, {feed(2), -0.25F, colbf(67) + 2}}},
        {kS00263, s00263, {{feed(1), 1, colbf(72) + 3}, {feed(2), 1, colbf(72) + 6}, {feed(3), 1, colbf(72) + 9}}},
        {kS00264, s00264, {{feed(1), -0.5F, colbf(73) + 2}, {feed(2), -0.25F, colbf(73) + 5}}},
        {kS00265, s00265,
         {{feed(1), -0.5F, colbf(84) + 1}, {feed(2), -0.75F, colbf(84) + 2}, {feed(3), -1, colbf(84) + 3}}},
        {kS00266, s00266,
         {{feed(1), -0.5F, colbf(88) + 1}, {feed(2), -0.75F, colbf(88) + 2}, {feed(3), -1, colbf(88) + 3}}},
        {kS00271, s00271, {{food(1), -0.5F, colbf(68) + 1}, {food(2), -0.25F, colbf(68) + 2}}},
        {kS00272, s00272, {{food(1), 1, colbf(72) + 1}, {food(2), 1, colbf(72) + 4}, {food(3), 1, colbf(72) + 7}}},
        {kS00273, s00273, {{food(1), -0.5F, colbf(73) + 2}, {food(2), -0.25F, colbf(73) + 5}}},
        {kS00274, s00274,
         {{food(1), -0.5F, colbf(85) + 1}, {food(2), -0.75F, colbf(85) + 2}, {food(3), -1, colbf(85) + 3}}},
        {kS00275, s00275,
         {{food(1), -0.5F, colbf(89) + 1}, {food(2), -0.75F, colbf(89) + 2}, {food(3), -1, colbf(89) + 3}}},
    };
    give(55, kVcons);
    give(56, kPrice);
    for (const int q : {52, 53}) give(q, kQ);
    for (const int qn : {79, 80}) give(qn, kQn);
    for (const int pn : {83, 84}) give(pn, kPn);
    for (const int af : {92, 99}) give(af, kAf);
    for (const int afn : {95, 102}) give(afn, kAfn);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
        ASSERT_NO_FATAL_FAILURE(expect_filed(c.info, c.routine, c.filed));
    }
}

// The weighted totals over V = VCONS(use, .) = (1, 1, 2), T = 4, and
// TFP = (2, 4, 1): the value entry at (use, y) is
// V(y) (-TFP(y)/4) + sum over l of TFP(l) V(l) / 16 * V(y)
// = V(y) (0.5 - TFP(y)/4) = 0 (dropped), -0.5, 0.5; the TFP entry at y is
// (-V(y)/4) TFP(y) = -0.5, -1, -0.5. One row.
TEST_F(EqGroup13Test, WeightedTotalsFillTheirOneRow) {
    struct Case {
        const submatrix_info& info;
        submatrix_routine routine;
        std::vector<triple> filed;
    };
    const std::int32_t feed = rowbf(55) + 1;
    const std::int32_t food = rowbf(57) + 1;
    const std::vector<Case> cases = {
        {kS00268, s00268, {{feed, -0.5F, colbf(72) + 6}, {feed, 0.5F, colbf(72) + 9}}},
        {kS00269, s00269, {{feed, -0.5F, colbf(104) + 1}, {feed, -1, colbf(104) + 2}, {feed, -0.5F, colbf(104) + 3}}},
        {kS00277, s00277, {{food, -0.5F, colbf(72) + 4}, {food, 0.5F, colbf(72) + 7}}},
        {kS00278, s00278, {{food, -0.5F, colbf(106) + 1}, {food, -1, colbf(106) + 2}, {food, -0.5F, colbf(106) + 3}}},
    };
    give(55, {1, 99, 1, 1, 99, 1, 2, 99, 2});
    give(105, {2, 4, 1});
    give(107, {2, 4, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
        ASSERT_NO_FATAL_FAILURE(expect_filed(c.info, c.routine, c.filed));
    }
}

// With V = TFP = (b, b, b), b = 1 + 2^-12, the value entry is exactly
// (p - b^2) / (3b) when each product TFP(l) V(l) is rounded to single
// precision first (p = 1 + 2^-11, b^2 rounds down from the tie
// 1 + 2^-11 + 2^-24): -2^-24 / (3b) in every column, where products in
// double would cancel to nothing.
TEST_F(EqGroup13Test, WeightedValueFormsTheProductsInSinglePrecision) {
    constexpr float b = 1.0F + 0x1p-12F;
    give(55, {b, 99, b, b, 99, b, b, 99, b});
    give(105, {b, b, b});
    const Outcome o = run_submatrix(kS00268, s00268);
    ASSERT_FALSE(o.stopped()) << o.message();
    const std::vector<triple> filed = store();
    ASSERT_EQ(filed.size(), 3U);
    const double want = -0x1p-24 / (3.0 * static_cast<double>(b));
    for (const triple& t : filed) EXPECT_NEAR(t.value, want, 1e-6 * std::fabs(want)) << t;
}

// Zero divisors: the quotient is 1, every row is still filed, the run ends
// with the arithmetic report of the first one.
TEST_F(EqGroup13Test, ZeroDivisorsTakeTheQuotientOneAndRecordTheFirst) {
    struct Case {
        const char* what;
        const submatrix_info& info;
        submatrix_routine routine;
        std::vector<input> inputs;
        std::vector<triple> filed;
        int divno;
        float num, den;
        std::vector<index_want> indices;
    };
    const auto feed = [](std::int32_t r) { return rowbf(54) + r; };
    const std::int32_t total = rowbf(55) + 1;
    // Row 2 has D = 0: S = AF + AFN = 1 + 4 = 5; the crop entry is AF, the
    // non-crop entry AFN, the value entry (-1/5) (AF - AFN) = 0.6.
    const std::vector<float> d0 = {4, 99, 4, 8, 99, 0, 2, 99, 2};
    // Row 1 has S = 0 (AF 1, AFN -1, F = G = 2) and D 4: the crop entry is
    // AF ((Q P) / D) = 0.5 and the value entry (AF (-F/D) - (G/D) AFN) = 0.
    const std::vector<float> s0_afn = {-1, 4, 2};
    const std::vector<Case> cases = {
        {"crop term, D = 0",
         kS00262,
         s00262,
         {{55, d0}},
         {{feed(1), -0.5F, colbf(67) + 1}, {feed(2), 1, colbf(67) + 2}},
         1,
         8,
         0,
         {{"r", 1, 2}}},
        {"value term, D = 0",
         kS00263,
         s00263,
         {{55, d0}},
         {{feed(1), 1, colbf(72) + 3}, {feed(2), 0.6F, colbf(72) + 6}, {feed(3), 1, colbf(72) + 9}},
         9,
         8,
         0,
         {{"r", 1, 2}}},
        {"non-crop term, D = 0",
         kS00265,
         s00265,
         {{55, d0}},
         {{feed(1), -0.5F, colbf(84) + 1}, {feed(2), 4, colbf(84) + 2}, {feed(3), -1, colbf(84) + 3}},
         27,
         8,
         0,
         {{"r", 1, 2}}},
        {"crop term, S = 0",
         kS00262,
         s00262,
         {{95, s0_afn}},
         {{feed(1), 0.5F, colbf(67) + 1}, {feed(2), -0.25F, colbf(67) + 2}},
         3,
         -1,
         0,
         {{"r", 1, 1}}},
        {"TFP term, T = 0",
         kS00269,
         s00269,
         {{55, {9, 9, 0, 9, 9, 0, 9, 9, 0}}, {105, {2, 0, 1}}},
         {{total, 2, colbf(104) + 1}, {total, 1, colbf(104) + 3}},
         5,
         0,
         0,
         {{"y", 1, 1}}},
        {"value total, T = 0",
         kS00268,
         s00268,
         {{55, {9, 9, 0, 9, 9, 0, 9, 9, 0}}, {105, {2, 0, 1}}},
         {},
         1,
         -2,
         0,
         {{"y", 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        give(55, kVcons);
        give(56, kPrice);
        give(52, kQ);
        give(79, kQn);
        give(83, kPn);
        give(92, kAf);
        give(95, kAfn);
        give(105, {2, 4, 1});
        for (const input& in : c.inputs) give(in.csno, in.values);
        const Outcome o = run_submatrix(c.info, c.routine);
        ASSERT_TRUE(o.stopped());
        EXPECT_NE(o.exit_code(), 0);
        EXPECT_EQ(o.message(), "E-Division by zero");
        int reports = 0;
        for (const std::string& l : o.lines) {
            const std::size_t first = l.find_first_not_of(' ');
            if (first != std::string::npos && base::trim_right(l.substr(first)) == "Arithmetic error report") ++reports;
        }
        EXPECT_EQ(reports, 1) << o.text();
        EXPECT_EQ(store(), c.filed);
        EXPECT_EQ(count_cell(c.info), static_cast<float>(c.filed.size()));
        const auto& a = base::aritherror;
        EXPECT_EQ(a.errordivno, c.divno);
        EXPECT_EQ(a.errorrval1, c.num);
        EXPECT_EQ(a.errorrval2, c.den);
        expect_reported_indices(c.indices, c.what);
    }
}

// The quantity and price links: -1 at (use, r) of p_QCONS in every row; x at
// (e11, r) and -x at (use, r) of p_P, x the scalar coefficient.
TEST_F(EqGroup13Test, LinksFileConstantsAndScalarPairs) {
    struct Case {
        const submatrix_info& info;
        submatrix_routine routine;
        std::vector<triple> filed;
    };
    const auto row = [](std::int32_t e, std::int32_t r) { return rowbf(e) + r; };
    const std::int32_t q = colbf(71), p = colbf(73);
    give(85, {1.5F});
    give(86, {0.25F});
    const std::vector<Case> cases = {
        {kS00281, s00281, {{row(58, 1), -1, q + 3}, {row(58, 2), -1, q + 6}, {row(58, 3), -1, q + 9}}},
        {kS00282,
         s00282,
         {{row(58, 1), 1.5F, p + 2},
          {row(58, 1), -1.5F, p + 3},
          {row(58, 2), 1.5F, p + 5},
          {row(58, 2), -1.5F, p + 6},
          {row(58, 3), 1.5F, p + 8},
          {row(58, 3), -1.5F, p + 9}}},
        {kS00283, s00283, {{row(59, 1), -1, q + 3}, {row(59, 2), -1, q + 6}, {row(59, 3), -1, q + 9}}},
        {kS00284, s00284, {{row(59, 1), -1.5F, p + 3}, {row(59, 2), -1.5F, p + 6}, {row(59, 3), -1.5F, p + 9}}},
        {kS00288, s00288, {{row(60, 1), -1, q + 1}, {row(60, 2), -1, q + 4}, {row(60, 3), -1, q + 7}}},
        {kS00289,
         s00289,
         {{row(60, 1), 0.25F, p + 2},
          {row(60, 1), -0.25F, p + 1},
          {row(60, 2), 0.25F, p + 5},
          {row(60, 2), -0.25F, p + 4},
          {row(60, 3), 0.25F, p + 8},
          {row(60, 3), -0.25F, p + 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.equation_name) + " " + std::string(c.info.variable_name));
        ASSERT_NO_FATAL_FAILURE(expect_filed(c.info, c.routine, c.filed));
    }
}

// A zero scalar gives no p_P entries unless keep-zeros is on; the -1 entries
// need no zero test. With e11 at the feed use the two columns merge into one
// entry 0, which the store takes only with keep-zeros on.
TEST_F(EqGroup13Test, ZeroScalarsAndMergedColumns) {
    const std::int32_t p = colbf(73);
    const auto row = [](std::int32_t r) { return rowbf(58) + r; };
    struct Case {
        const char* what;
        float x;
        bool e11_at_use;
        bool kzc;
        std::vector<triple> filed;
    };
    const std::vector<Case> cases = {
        {"x = 0", 0, false, false, {}},
        {"x = 0, keep zeros", 0, false, true,
         {{row(1), 0, p + 2}, {row(1), 0, p + 3}, {row(2), 0, p + 5}, {row(2), 0, p + 6}, {row(3), 0, p + 8},
          {row(3), 0, p + 9}}},
        {"merged", 1.5F, true, false, {}},
        {"merged, keep zeros", 1.5F, true, true, {{row(1), 0, p + 3}, {row(2), 0, p + 6}, {row(3), 0, p + 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        give(85, {c.x});
        place_map(11, 5, {c.e11_at_use ? 3 : 2});
        memory::jwinc1.kzc = c.kzc;
        // stale marks of an earlier call
        for (std::int32_t j = 1; j <= 9; ++j) {
            memory::jwinc5b.lrw(j) = 1;
            memory::jwinc5b.adr(j) = 1;
        }
        ASSERT_NO_FATAL_FAILURE(expect_filed(kS00282, s00282, c.filed));
    }
    give(85, {0});
    memory::jwinc1.kzc = false;
    const Outcome o = run_submatrix(kS00281, s00281);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(store().size(), 3U);
}

// Right-hand-side mode: column (e11, 1) of p_P is marked "x", so row 1 of
// E_QCRPFEED keeps only -x at (e13, 1).
TEST_F(EqGroup13Test, ColumnMaskDropsTheMarkedFirstColumn) {
    give(85, {1.5F});
    const std::int32_t p = colbf(73);
    submatrix_harness::mask({p + 2}, kColumns, kRows);
    const Outcome o = run_submatrix(kS00282, s00282);
    ASSERT_FALSE(o.stopped()) << o.message();
    const auto row = [](std::int32_t r) { return rowbf(58) + r; };
    EXPECT_EQ(store(), (std::vector<triple>{{row(1), -1.5F, p + 3},
                                            {row(2), 1.5F, p + 5},
                                            {row(2), -1.5F, p + 6},
                                            {row(3), 1.5F, p + 8},
                                            {row(3), -1.5F, p + 9}}));
    EXPECT_EQ(count_cell(kS00282), 5.0F);
}

// An empty set 1: the equations over it have no rows, the one-row totals hand
// over an empty row; every count is 0.
TEST_F(EqGroup13Test, EmptySetOneGivesNoEntriesAndCountZero) {
    sizes({{1, 0}});
    for (const int csno : {52, 79, 83, 92, 95, 105}) give(csno, {});
    give(55, {});
    give(56, {});
    give(85, {1});
    const std::vector<std::pair<const submatrix_info*, submatrix_routine>> cases = {
        {&kS00262, s00262}, {&kS00263, s00263}, {&kS00268, s00268}, {&kS00269, s00269},
        {&kS00281, s00281}, {&kS00282, s00282}};
    for (const auto& [info, routine] : cases) {
        SCOPED_TRACE(std::string(info->variable_name));
        const Outcome o = run_submatrix(*info, routine);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_TRUE(store().empty());
        EXPECT_EQ(count_cell(*info), 0.0F);
    }
}


// ---- values against the formulas, written out in their own steps -----------

// Varied values (no two arrays alike) over set 2 and set 1 for VCONS and P,
// over set 1 for the rest; the feed and the food arrays differ, so that a
// swapped array or a wrong grouping shows in the last bits.
struct demand_fixture {
    int q, qn, pn, af, afn;  // coefficient numbers
    std::int32_t use;        // position of the use in set 2
    std::vector<float> vq, vqn, vpn, vaf, vafn;
};
const std::vector<float> kVaryVcons = {1.7F, 2.9F, 0.37F, 3.1F, 0.61F, 5.3F, 0.83F, 7.1F, 2.3F};
const std::vector<float> kVaryPrice = {1.9F, 0.43F, 2.7F, 6.1F, 1.37F, 0.53F, 0.29F, 3.3F, 1.1F};
const demand_fixture kFeed{52, 79, 83, 92, 95, 3, {2.3F, 0.7F, 1.9F}, {0.31F, 4.3F, 1.3F},
                           {1.1F, 0.9F, 2.9F}, {0.47F, 0.0F, 1.9F}, {0.77F, 0.3F, 2.1F}};
const demand_fixture kFood{53, 80, 84, 99, 102, 1, {1.3F, 2.1F, 0.9F}, {2.2F, 0.57F, 3.7F},
                           {0.6F, 1.7F, 0.45F}, {1.3F, 0.8F, 0.35F}, {0.4F, 2.6F, 1.15F}};

// The varied values of the demand equations' coefficients.
void EqGroup13Test::give_varied_demand() {
    give(55, kVaryVcons);
    give(56, kVaryPrice);
    for (const demand_fixture* u : {&kFeed, &kFood}) {
        give(u->q, u->vq);
        give(u->qn, u->vqn);
        give(u->pn, u->vpn);
        give(u->af, u->vaf);
        give(u->afn, u->vafn);
    }
}

// One row r of a demand equation, in the order and precision that the
// equation's entries are defined in: F and G single, all else double.
struct demand_row {
    double d, s, af, afn, p, q, pn, qn, f, g;
};
demand_row demand_at(const demand_fixture& u, std::int32_t r) {
    const auto at = [](std::int32_t a, std::int32_t rr) { return static_cast<std::size_t>(a + 3 * (rr - 1) - 1); };
    const auto i = static_cast<std::size_t>(r - 1);
    demand_row w{};
    w.d = kVaryVcons[at(u.use, r)];
    w.p = kVaryPrice[at(2, r)];  // e11
    w.q = u.vq[i];
    w.qn = u.vqn[i];
    w.pn = u.vpn[i];
    w.af = u.vaf[i];
    w.afn = u.vafn[i];
    w.f = kVaryPrice[at(2, r)] * u.vq[i];
    w.g = u.vpn[i] * u.vqn[i];
    w.s = (w.f / w.d) * w.af + (w.g / w.d) * w.afn;
    return w;
}
float crop_term(const demand_row& w) { return static_cast<float>(w.af * ((w.p * (-1.0 / w.s) * w.q) / w.d)); }
float noncrop_term(const demand_row& w) { return static_cast<float>(w.afn * ((w.pn * (-1.0 / w.s) * w.qn) / w.d)); }
float value_term(const demand_row& w) {
    return static_cast<float>((-1.0 / w.s) * (w.af * (-w.f / w.d) - (w.g / w.d) * w.afn));
}

TEST_F(EqGroup13Test, DemandEntriesAgreeWithTheirFormulasBitForBit) {
    give_varied_demand();
    enum class col { own, e11, use };
    struct Case {
        const submatrix_info& info;
        submatrix_routine routine;
        const demand_fixture& u;
        float (*value)(const demand_row&);
        col c;
    };
    const std::vector<Case> cases = {
        {kS00262, s00262, kFeed, crop_term, col::own},    {kS00263, s00263, kFeed, value_term, col::use},
        {kS00264, s00264, kFeed, crop_term, col::e11},    {kS00265, s00265, kFeed, noncrop_term, col::own},
        {kS00266, s00266, kFeed, noncrop_term, col::own}, {kS00271, s00271, kFood, crop_term, col::own},
        {kS00272, s00272, kFood, value_term, col::use},   {kS00273, s00273, kFood, crop_term, col::e11},
        {kS00274, s00274, kFood, noncrop_term, col::own}, {kS00275, s00275, kFood, noncrop_term, col::own},
    };
    for (const bool kzc : {false, true}) {
        memory::jwinc1.kzc = kzc;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.info.variable_name) + " in " + std::string(c.info.equation_name) +
                         (kzc ? ", keep zeros" : ""));
            std::vector<triple> want;
            for (std::int32_t r = 1; r <= 3; ++r) {
                const float x = c.value(demand_at(c.u, r));
                const std::int32_t j = c.c == col::own ? r : (c.c == col::e11 ? 2 : c.u.use) + 3 * (r - 1);
                if (x != 0.0F || kzc) want.push_back({rowbf(c.info.e) + r, x, colbf(c.info.v) + j});
            }
            ASSERT_NO_FATAL_FAILURE(expect_filed(c.info, c.routine, want));
        }
    }
}

// The weighted totals, with T and every sum over l in double from 0 and each
// product TFP(l) VCONS(use, l) single: the value entry's factor VCONS(use, y)
// multiplies every term of the sum over l.
float weighted_value_entry(const std::vector<float>& v, const std::vector<float>& tfp, std::size_t y) {
    double t = 0.0;
    for (const float x : v) t += static_cast<double>(x);
    double sum = 0.0;
    for (std::size_t l = 0; l < v.size(); ++l) {
        const float product = tfp[l] * v[l];
        sum += ((-static_cast<double>(product)) / (t * t)) * static_cast<double>(v[y]);
    }
    return static_cast<float>(static_cast<double>(v[y]) * (-static_cast<double>(tfp[y]) / t) - sum);
}
float weighted_tfp_entry(const std::vector<float>& v, const std::vector<float>& tfp, std::size_t y) {
    double t = 0.0;
    for (const float x : v) t += static_cast<double>(x);
    return static_cast<float>((-static_cast<double>(v[y]) / t) * static_cast<double>(tfp[y]));
}

TEST_F(EqGroup13Test, WeightedTotalsAgreeWithTheirFormulasBitForBit) {
    const std::vector<float> feed_use = {0.83F, 5.3F, 2.3F}, food_use = {1.7F, 3.1F, 0.83F};
    // VCONS(e13, .) = feed_use, VCONS(e15, .) = food_use; the second element
    // of set 2 must not be read.
    give(55, {food_use[0], 99, feed_use[0], food_use[1], 99, feed_use[1], food_use[2], 99, feed_use[2]});
    const std::vector<float> tfp_feed = {1.37F, 0.29F, 2.9F}, tfp_food = {0.61F, 4.1F, 1.9F};
    give(105, tfp_feed);
    give(107, tfp_food);
    struct Case {
        const submatrix_info& info;
        submatrix_routine routine;
        const std::vector<float>& v;
        const std::vector<float>& tfp;
        bool value;
        std::int32_t use;
    };
    const std::vector<Case> cases = {
        {kS00268, s00268, feed_use, tfp_feed, true, 3},
        {kS00269, s00269, feed_use, tfp_feed, false, 3},
        {kS00277, s00277, food_use, tfp_food, true, 1},
        {kS00278, s00278, food_use, tfp_food, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.variable_name) + " in " + std::string(c.info.equation_name));
        std::vector<triple> want;
        for (std::size_t y = 0; y < 3; ++y) {
            const auto yy = static_cast<std::int32_t>(y + 1);
            const float x = c.value ? weighted_value_entry(c.v, c.tfp, y) : weighted_tfp_entry(c.v, c.tfp, y);
            const std::int32_t j = c.value ? c.use + 3 * (yy - 1) : yy;
            if (x != 0.0F) want.push_back({rowbf(c.info.e) + 1, x, colbf(c.info.v) + j});
        }
        ASSERT_NO_FATAL_FAILURE(expect_filed(c.info, c.routine, want));
    }
}

// Where the value entry cancels in exact arithmetic (TFP equal everywhere),
// what is left is rounding, and the place of the factor VCONS(use, y)
// decides it: multiplied into each term of the sum over l it leaves tiny
// nonzero entries; multiplied once after the sum it would leave none.
TEST_F(EqGroup13Test, WeightedValueMultipliesEveryTermOfTheSum) {
    const std::vector<float> v = {27.15625F, 25.1171875F, 10.34375F};
    const std::vector<float> tfp = {42.453125F, 42.453125F, 42.453125F};
    double t = 0.0;
    for (const float x : v) t += static_cast<double>(x);
    struct Case {
        const submatrix_info* info;
        submatrix_routine routine;
        int tfp_csno;
    };
    for (const auto& [info, routine, tfp_csno] : {Case{&kS00268, s00268, 105}, Case{&kS00277, s00277, 107}}) {
        SCOPED_TRACE(std::string(info->equation_name));
        const std::int32_t use = info == &kS00268 ? 3 : 1;
        std::vector<float> vcons(9, 99.0F);
        for (std::int32_t y = 1; y <= 3; ++y) vcons[static_cast<std::size_t>(use + 3 * (y - 1) - 1)] = v[y - 1];
        give(55, vcons);
        give(tfp_csno, tfp);
        std::vector<triple> want;
        for (std::size_t y = 0; y < 3; ++y) {
            const float inside = weighted_value_entry(v, tfp, y);
            double sum = 0.0;
            for (std::size_t l = 0; l < 3; ++l) sum += (-static_cast<double>(tfp[l] * v[l])) / (t * t);
            const float outside = static_cast<float>(static_cast<double>(v[y]) * (-static_cast<double>(tfp[y]) / t) -
                                                     sum * static_cast<double>(v[y]));
            ASSERT_NE(inside, outside) << "the fixture does not tell the two placings apart";
            ASSERT_NE(inside, 0.0F);
            want.push_back({rowbf(info->e) + 1, inside, colbf(72) + use + 3 * static_cast<std::int32_t>(y)});
        }
        ASSERT_NO_FATAL_FAILURE(expect_store(*info, routine, want));
    }
}

// A fixed element outside set 2 is a fault of the model's tables: the
// routine stops with a program error that names the subset, before it files
// anything.
TEST_F(EqGroup13Test, FixedElementOutsideItsSetStops) {
    give_varied_demand();
    give(85, {1.5F});
    give(86, {0.25F});
    give(105, {1, 2, 3});
    give(107, {1, 2, 3});
    struct Case {
        const submatrix_info& info;
        submatrix_routine routine;
        std::int32_t subset, start, home;
    };
    const std::vector<Case> cases = {
        {kS00262, s00262, 11, 5, 2}, {kS00263, s00263, 13, 6, 3}, {kS00268, s00268, 13, 6, 3},
        {kS00269, s00269, 13, 6, 3}, {kS00272, s00272, 15, 7, 1}, {kS00278, s00278, 15, 7, 1},
        {kS00281, s00281, 13, 6, 3}, {kS00282, s00282, 11, 5, 2}, {kS00284, s00284, 13, 6, 3},
        {kS00288, s00288, 15, 7, 1}, {kS00289, s00289, 15, 7, 1},
    };
    for (const Case& c : cases) {
        for (const std::int64_t bad : {std::int64_t{4}, std::int64_t{0}}) {
            SCOPED_TRACE(std::string(c.info.variable_name) + " in " + std::string(c.info.equation_name) +
                         ", position " + std::to_string(bad));
            ASSERT_NO_FATAL_FAILURE(expect_fixed_element_stop(c.info, c.routine, c.subset, c.start, c.home, bad));
        }
    }
}

// The variable gate and a pass without equations: nothing is filed and the
// count cell keeps its old value.
TEST_F(EqGroup13Test, ClosedGateOrNoEquationsFilesNothing) {
    give(85, {1.5F});
    for (const bool gate_closed : {true, false}) {
        SCOPED_TRACE(gate_closed ? "smnd n" : "doeq false");
        model_tables::vc.smnd(73) = gate_closed ? 'n' : 'y';
        ectx.doeq = gate_closed;
        auto& eq = model_tables::eq;
        eq.ceqrinfo(kS00282.ceq + (kS00282.cvc - 1) * eq.numceq) = -7.0F;
        const Outcome o = run_submatrix(kS00282, s00282);
        ASSERT_FALSE(o.stopped()) << o.message();
        EXPECT_TRUE(store().empty());
        EXPECT_EQ(count_cell(kS00282), -7.0F);
    }
}


// ---- the driver ---------------------------------------------------------------

// m00013 makes its calls in the group's order: each equation's heading, then
// its computed and stored submatrices as the group's table places them, the
// stored ones reading exactly the fourteen descriptions there are.
TEST_F(EqGroup13Test, DriverMakesItsCallsInTheGroupOrder) {
    constexpr int unit = 974;
    constexpr std::int32_t stored_variable = 108;
    give_varied_demand();
    give(85, {1.5F});
    give(86, {0.25F});
    give(105, {1, 2, 3});
    give(107, {3, 1, 2});
    std::string errmes;
    memory::reset_lhs_nonzeros();
    memory::kymnz.allmnz2("p", 400, 400, 400, errmes);
    set_variable(stored_variable, 1);
    const std::string s(base::trim_right(model_tables::vc.vcnam(stored_variable)));
    const driver_table table = {
        {"E_VNCRPFOODg", {s, s, s}},
        {"E_VNCRPFEEDg", {s, s, s}},
        {"E_TFP_LVSTOCK", {"p_QCRPFEED", "p_VCONS", "p_P", "p_QNCRPFEED", "p_PNCRPFEED", s}},
        {"E_TFP_LVSTOCKW", {"p_VCONS", "p_TFP_LVSTOCK", s}},
        {"E_TFP_PROC_FD", {"p_QCRPFOOD", "p_VCONS", "p_P", "p_QNCRPFOOD", "p_PNCRPFOOD", s}},
        {"E_TFP_PROC_FDW", {"p_VCONS", "p_TFP_PROC_FD", s}},
        {"E_QCRPFEED", {s, "p_QCONS", "p_P"}},
        {"E_QNCRPFEED", {"p_QCONS", "p_P", s, s}},
        {"E_QCRPFOOD", {s, "p_QCONS", "p_P"}},
    };
    expect_driver_calls(m00013, table, stored_variable, 14, unit, "group3.axs");
}


// Each routine's equation and variable numbers are those of its names in the
// model's tables.
TEST_F(EqGroup13Test, ContextNumbersNameTheirEquationsAndVariables) {
    for (const submatrix_info* i :
         {&kS00262, &kS00263, &kS00264, &kS00265, &kS00266, &kS00268, &kS00269, &kS00271, &kS00272, &kS00273,
          &kS00274, &kS00275, &kS00277, &kS00278, &kS00281, &kS00282, &kS00283, &kS00284, &kS00288, &kS00289}) {
        EXPECT_EQ(base::trim_right(model_tables::eq.eqnam(i->e)), i->equation_name);
        EXPECT_EQ(base::trim_right(model_tables::vc.vcnam(i->v)), i->variable_name);
    }
}

}  // namespace
}  // namespace eqgroup13_test
