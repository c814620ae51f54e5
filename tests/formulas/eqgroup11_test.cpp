// Equation group 1 of the Brantel model on small hand-valued fixtures: each
// submatrix routine runs in the submatrix frame on the model's tables with the
// sets cut to a few elements and the named elements placed by hand. Each
// variable's columns and each equation's rows are placed at 0, so the store
// holds the submatrix's own rows and columns. Expected entries are worked out
// by hand from the entry formulas, with values that single precision holds
// exactly.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include "base/fixed_text.h"
#include "equations/submatrix_runtime.h"
#include "files/unit_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/work_arrays.h"
#include "models/brantel/eqgroup11.h"
#include "models/brantel/equation_group_drivers.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "tests/formulas/group_fixture.h"
#include "tests/formulas/submatrix_harness.h"

namespace eqgroup11_test {
namespace {

using equations::submatrix_info;
using equations::submatrix_routine;
using formula_group_test::Outcome;
namespace g1 = model::brantel::eqgroup11;
using submatrix_harness::count_cell;
using submatrix_harness::store;
using submatrix_harness::triple;

class EqGroup11Test : public submatrix_harness::Frame<formula_group_test::GroupFixture> {
protected:
    struct entry_case {
        std::string what;
        const submatrix_info& info;
        submatrix_routine routine;
        std::int32_t ncp;
        std::vector<triple> want;
    };

    void run_entry_cases(const std::vector<entry_case>& cases) {
        for (const entry_case& c : cases) {
            SCOPED_TRACE(c.what);
            place(c.info, c.ncp);
            ASSERT_NO_FATAL_FAILURE(expect_filed(c.info, c.routine, c.want));
        }
    }
};

// Row r of E_QCROPr holds -VCROPm(j) in the columns j that c00042 sends to r;
// under kzc every other column of the row holds 0.
TEST_F(EqGroup11Test, QcroprTakesTheColumnsThatMapToItsRow) {
    sizes({{1, 2}, {11, 3}});
    give_integers(42, {2, 1, 2});
    give(48, {1.5F, 2.0F, 0.5F});
    run_entry_cases({{"kzc off", g1::kS00190, g1::s00190, 3, {{1, -2.0F, 2}, {2, -1.5F, 1}, {2, -0.5F, 3}}}});
    memory::jwinc1.kzc = true;
    run_entry_cases({{"kzc on",
                      g1::kS00190,
                      g1::s00190,
                      3,
                      {{1, 0.0F, 1}, {1, -2.0F, 2}, {1, 0.0F, 3}, {2, -1.5F, 1}, {2, 0.0F, 2}, {2, -0.5F, 3}}}});
}

// E_QCROPm's terms in p_PCROPm and p_QCROPm, k = 1 to 3 of set 6 sent by
// c00041 = (2, 1, 2) to columns of set 11. With c00029 = 2, c00188 = 1,
// c00177 = 0.5, c00180 = 1, c00189 = 0.5 and c00184 = 1 everywhere,
// P = 2 c00185, M = c00185 + 0.5 and the term is M (a + b) + 2 a c00185 + c
// for the arrays a, b, c of the variable: 6 c00185 + 2 + c00186 for
// p_PCROPm (a = c00182 = 1, b = c00178 = 3) and 10 c00185 + 2 + c00187 for
// p_QCROPm (a = c00183 = 3, b = c00179 = 1). Row 1: the term of k = 2 is 0
// and dropped, those of k = 1 and 3 merge in column 2; p_PCROPm's VCROPm(1)
// = 4 then takes column 1. Row 2: the terms of k = 1 and 3 (3 and -3)
// merge into one entry 0 in column 2, which the LHS store drops as it drops
// every 0 without kzc; VCROPm(2) = 0 is dropped by its own zero test.
TEST_F(EqGroup11Test, QcropmTermsMergeOnTheMappedColumns) {
    sizes({{6, 3}, {11, 2}});
    give_integers(41, {2, 1, 2});
    give(29, {2, 2, 2});
    give(188, {1, 1, 1});
    give(177, {0.5F, 0.5F, 0.5F});
    give(180, {1, 1, 1});
    give(189, {0.5F, 0.5F, 0.5F});
    give(184, {1, 1, 1, 1, 1, 1});
    give(185, {1, 0, 0.5F, 0, 1, 0});
    give(182, {1, 1, 1});
    give(178, {3, 3, 3});
    give(183, {3, 3, 3});
    give(179, {1, 1, 1});
    give(186, {0, -2, 0, 1, 0, -5});
    give(187, {0, -2, 0, 1, 0, -5});
    give(48, {4, 0});
    run_entry_cases({
        {"p_PCROPm", g1::kS00192, g1::s00192, 2, {{1, 13.0F, 2}, {1, 4.0F, 1}, {2, 8.0F, 1}}},
        {"p_QCROPm", g1::kS00193, g1::s00193, 2, {{1, 19.0F, 2}, {2, 12.0F, 1}}},
    });
    // Under kzc the zero term of k = 2 in row 1 takes column 1 (where
    // VCROPm(1) then adds in), and row 2 keeps its merged 0 in column 2,
    // where VCROPm(2) = 0 adds in.
    memory::jwinc1.kzc = true;
    run_entry_cases({
        {"p_PCROPm, kzc", g1::kS00192, g1::s00192, 2, {{1, 13.0F, 2}, {1, 4.0F, 1}, {2, 0.0F, 2}, {2, 8.0F, 1}}},
        {"p_QCROPm, kzc", g1::kS00193, g1::s00193, 2, {{1, 19.0F, 2}, {1, 0.0F, 1}, {2, 0.0F, 2}, {2, 12.0F, 1}}},
    });
}

// A mapping value outside its set is a fault of the model's data: the
// routines that use the value as a column or an index stop before they file
// anything, naming the mapping and its set.
TEST_F(EqGroup11Test, MappingOutsideItsSetStops) {
    sizes({{1, 2}, {6, 2}, {11, 2}});
    give_integers(41, {2, 3});
    give_integers(42, {1, 0});
    give(48, {1, 1});
    give(49, {1, 1});
    struct bad_case {
        const submatrix_info& info;
        submatrix_routine routine;
        int csno;
        int set;
        std::string value;
    };
    const std::vector<bad_case> cases = {{g1::kS00192, g1::s00192, 41, 11, "2 to 3"},
                                         {g1::kS00193, g1::s00193, 41, 11, "2 to 3"},
                                         {g1::kS00194, g1::s00194, 42, 1, "2 to 0"},
                                         {g1::kS00195, g1::s00195, 42, 1, "2 to 0"},
                                         {g1::kS00196, g1::s00196, 42, 1, "2 to 0"}};
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.info.variable_name);
        place(c.info, 2);
        const Outcome o = run_submatrix(c.info, c.routine);
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.exit_code(), 4);
        EXPECT_EQ(o.message(), "E-Mapping " + std::string(base::trim_right(model_tables::cs.csnam(c.csno))) +
                                   " sends position " + c.value + ", not a position of set '" +
                                   std::string(base::trim_right(model_tables::st.stnam(c.set))) + "'");
        EXPECT_TRUE(store().empty());
    }
}

// E_PCROPm_r, row r of set 11, through c00042 = (2, 1, 2) into set 1 and
// c00049 = (0.5, 3): rows that map to one column each get their own entry.
TEST_F(EqGroup11Test, PcropmrFollowsTheMapping) {
    sizes({{1, 2}, {11, 3}});
    give_integers(42, {2, 1, 2});
    give(49, {0.5F, 3.0F});
    run_entry_cases({
        {"p_QCROPr", g1::kS00194, g1::s00194, 2, {{1, -1.0F, 2}, {2, -1.0F, 1}, {3, -1.0F, 2}}},
        {"p_PCROPr", g1::kS00195, g1::s00195, 2, {{1, -3.0F, 2}, {2, -0.5F, 1}, {3, -3.0F, 2}}},
        {"p_PCROPm", g1::kS00196, g1::s00196, 3, {{1, 3.0F, 1}, {2, 0.5F, 2}, {3, 3.0F, 3}}},
    });
}

// E_QCONS_mkt and E_QCRPFEED_mkt over (r, k), r in set 1 (2), k in set 14
// (2): rows (1,1), (2,1), (1,2), (2,2). ISLOCAL = (1, 0), ISGLOBAL = (0, 1),
// c00067 = (2, 0.5); e11 is the second element of set 2, e10 the first and
// e12 the second of set 3.
TEST_F(EqGroup11Test, MarketRowsOverSets1And14) {
    sizes({{1, 2}, {2, 2}, {3, 2}, {14, 2}});
    place_map(10, 1, {1});
    place_map(11, 2, {2});
    place_map(12, 3, {2});
    give(73, {1, 0});
    give(74, {0, 1});
    give(67, {2, 0.5F});
    const std::vector<triple> p = {{1, -2.0F, 2}, {2, -0.5F, 4}, {3, -2.0F, 2}, {4, -0.5F, 4}};
    const std::vector<triple> pcrop = {{3, 2.0F, 1}, {4, 0.5F, 1}};
    const std::vector<triple> local = {{1, 2.0F, 1}, {2, 0.5F, 2}};
    run_entry_cases({
        {"s00216", g1::kS00216, g1::s00216, 4, {{1, -1.0F, 2}, {2, -1.0F, 4}, {3, -1.0F, 2}, {4, -1.0F, 4}}},
        {"s00217", g1::kS00217, g1::s00217, 4, p},
        {"s00218", g1::kS00218, g1::s00218, 1, pcrop},
        {"s00219", g1::kS00219, g1::s00219, 8, {{1, 1.0F, 1}, {2, 1.0F, 2}, {3, 1.0F, 5}, {4, 1.0F, 6}}},
        {"s00220", g1::kS00220, g1::s00220, 2, local},
        {"s00221", g1::kS00221, g1::s00221, 2, {{1, -1.0F, 1}, {2, -1.0F, 2}, {3, -1.0F, 1}, {4, -1.0F, 2}}},
        {"s00222", g1::kS00222, g1::s00222, 4, p},
        {"s00223", g1::kS00223, g1::s00223, 1, pcrop},
        {"s00224", g1::kS00224, g1::s00224, 8, {{1, 1.0F, 3}, {2, 1.0F, 4}, {3, 1.0F, 7}, {4, 1.0F, 8}}},
        {"s00225", g1::kS00225, g1::s00225, 2, local},
    });
}

// s_QWATGRDgl in E_QCROPm with sets 6, 7 and 11 of 2 elements and
// c00041 = (2, 1). With c00027 = c00037 = c00160 = c00163 = c00165 =
// c00170 = c00175 = 1, c00017 = -1, c00023 = 2, c00010 = 3, c00189 = 1 and
// every other coefficient 0: q63 = -1, q65 = 2, q67 = -2, q69 = 3, q68 =
// c00184 and every other quantity that E reads is 0, so E = 2 c00184, less
// q69 q63 (that is, plus 3) where c00041(k) = r. Column (k, l) is
// k + 2 (l - 1).
TEST_F(EqGroup11Test, QwatgrdglEntryAndTheMappedTerm) {
    sizes({{6, 2}, {7, 2}, {11, 2}});
    give_integers(41, {2, 1});
    const std::vector<float> z6(2, 0.0F), z67(4, 0.0F), z611(4, 0.0F), one67(4, 1.0F);
    for (int c : {15, 16, 18, 19, 20, 21, 22, 24, 25, 36, 158, 159, 161, 162, 164}) give(c, z67);
    for (int c : {26, 29, 40, 156, 157, 177, 180, 188}) give(c, z6);
    give(2, {0, 0});
    give(185, z611);
    for (int c : {37, 160, 163, 165, 170, 175}) give(c, one67);
    give(27, {1, 1});
    give(189, {1, 1});
    give(17, std::vector<float>(4, -1.0F));
    give(23, std::vector<float>(4, 2.0F));
    give(10, std::vector<float>(4, 3.0F));
    give(184, z611);
    run_entry_cases({{"c00184 = 0", g1::kS00191, g1::s00191, 4, {{1, 3.0F, 2}, {1, 3.0F, 4}, {2, 3.0F, 1}, {2, 3.0F, 3}}}});
    give(184, std::vector<float>(4, 1.0F));
    run_entry_cases({{"c00184 = 1",
                      g1::kS00191,
                      g1::s00191,
                      4,
                      {{1, 2.0F, 1},
                       {1, 5.0F, 2},
                       {1, 2.0F, 3},
                       {1, 5.0F, 4},
                       {2, 5.0F, 1},
                       {2, 2.0F, 2},
                       {2, 5.0F, 3},
                       {2, 2.0F, 4}}}});
    // With c00025 = 2, c00020 = c00021 = c00024 = c00158 = 1 and c00029 =
    // c00185 = c00188 = 1 as well: q1 = 1, q7 = q22 = q23 = q33 = 2, q16 = 2,
    // q21 = q63 = -2, q32 = 1, q37 = q38 = -2, q42 = -2, q64 = 12, so E = 16 +
    // 16 = 32, and 32 - 3 (-2) = 38 where c00041(k) = r.
    give(25, std::vector<float>(4, 2.0F));
    for (int c : {20, 21, 24, 158}) give(c, one67);
    give(29, {1, 1});
    give(188, {1, 1});
    give(185, std::vector<float>(4, 1.0F));
    run_entry_cases({{"the main terms",
                      g1::kS00191,
                      g1::s00191,
                      4,
                      {{1, 32.0F, 1},
                       {1, 38.0F, 2},
                       {1, 32.0F, 3},
                       {1, 38.0F, 4},
                       {2, 38.0F, 1},
                       {2, 32.0F, 2},
                       {2, 38.0F, 3},
                       {2, 32.0F, 4}}}});
}

// Varied values for coefficient csno: n values in storage order, none of
// them 0 or 1 and of both signs, different for every coefficient, so that a
// swapped array, a swapped index or a wrong grouping changes the result.
std::vector<float> varied(int csno, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        const int h = (csno * 37 + i * 11) % 23;
        const float x = 0.3F + static_cast<float>(h) / 16.0F;
        out.push_back((csno + i) % 5 == 0 ? -x : x);
    }
    return out;
}

// The given values of the coefficients of a fixture, by number.
using value_table = std::map<int, std::vector<float>>;

// The row's terms (column, value) in the order they are met, made into the
// entries that reach the store with kzc off: a term of value 0 is dropped; a
// term in a column already in the row is added to that entry in single
// precision; the store drops an entry that ends at 0.
std::vector<triple> predicted_row(std::int32_t row, const std::vector<std::pair<std::int32_t, float>>& terms) {
    std::vector<triple> built;
    for (const auto& [col, x] : terms) {
        if (x == 0.0F) continue;
        bool added = false;
        for (triple& t : built) {
            if (t.col == col) {
                t.value += x;
                added = true;
            }
        }
        if (!added) built.push_back({row, x, col});
    }
    std::vector<triple> out;
    for (const triple& t : built) {
        if (t.value != 0.0F) out.push_back(t);
    }
    return out;
}

// E_QCROPm's terms in p_PCROPm and p_QCROPm on varied values: set 6 of 4
// elements sent by c00041 = (3, 1, 3, 2) into set 11 of 4, so that the terms
// of k = 1 and 3 fall on one column, rows 1 to 3 receive a term on their own
// column (where s00192 adds VCROPm(r) into it) and row 4 none (VCROPm(4)
// gets a column of its own). The expected rows are worked out here from the
// terms P, M, A and B in single precision, merged in ascending k.
TEST_F(EqGroup11Test, QcropmTermsOnVariedValues) {
    const int n6 = 4, n11 = 4;
    sizes({{6, n6}, {11, n11}});
    const std::vector<std::int32_t> map = {3, 1, 3, 2};
    give_integers(41, map);
    value_table c;
    for (int no : {29, 177, 178, 179, 180, 182, 183, 188, 189}) c[no] = varied(no, n6);
    for (int no : {184, 185, 186, 187}) c[no] = varied(no, n6 * n11);
    c[48] = varied(48, n11);
    for (const auto& [no, v] : c) give(no, v);
    const auto k6 = [&](int no, int k) { return c[no][static_cast<std::size_t>(k - 1)]; };
    const auto kr = [&](int no, int k, int r) { return c[no][static_cast<std::size_t>(k - 1 + (r - 1) * n6)]; };
    // The term of k in row r, a and b the variable's arrays.
    const auto term = [&](int a, int b, int k, int r) {
        const float p = (kr(185, k, r) * k6(188, k)) * k6(29, k);
        const float m = ((k6(180, k) * p) + kr(184, k, r)) * k6(189, k);
        return (m * (((k6(29, k) * (k6(188, k) * k6(177, k))) * k6(a, k)) + k6(b, k))) + (k6(a, k) * p);
    };
    {
        std::vector<triple> pcropm, qcropm;
        for (int r = 1; r <= n11; ++r) {
            std::vector<std::pair<std::int32_t, float>> tp, tq;
            for (int k = 1; k <= n6; ++k) {
                const std::int32_t col = map[static_cast<std::size_t>(k - 1)];
                tp.emplace_back(col, term(182, 178, k, r) + kr(186, k, r));
                tq.emplace_back(col, term(183, 179, k, r) + kr(187, k, r));
            }
            tp.emplace_back(r, c[48][static_cast<std::size_t>(r - 1)]);
            for (const triple& t : predicted_row(r, tp)) pcropm.push_back(t);
            for (const triple& t : predicted_row(r, tq)) qcropm.push_back(t);
        }
        ASSERT_EQ(pcropm.size(), 13u);  // three merged columns in rows 1 to 3, four in row 4
        run_entry_cases({{"p_PCROPm", g1::kS00192, g1::s00192, n11, pcropm},
                         {"p_QCROPm", g1::kS00193, g1::s00193, n11, qcropm}});
    }
}

// The entry of s_QWATGRDgl at row r and column (k, l), worked out step by
// step as the quantities q1 to q69 are defined: a single quantity in float
// from float operands, a double quantity in double from its operands made
// double, then E in double less q69 q63 where c00041(k) = r, made single.
float qwatgrdgl_entry(value_table& c, int n6, int k, int l, int r, std::int32_t map_k) {
    const auto at = [&](int no, std::size_t i) { return c[no][i]; };
    const auto kk = [&](int no) { return at(no, static_cast<std::size_t>(k - 1)); };
    const auto kl = [&](int no) { return at(no, static_cast<std::size_t>(k - 1 + (l - 1) * n6)); };
    const auto krow = [&](int no) { return at(no, static_cast<std::size_t>(k - 1 + (r - 1) * n6)); };
    const float c2 = at(2, static_cast<std::size_t>(l - 1));
    const auto dk = [&](int no) { return static_cast<double>(kk(no)); };
    const auto dkl = [&](int no) { return static_cast<double>(kl(no)); };
    std::array<double, 70> q{};
    const auto f = [&](int n) { return static_cast<float>(q[static_cast<std::size_t>(n)]); };
    const auto set = [&](int n, double x) { q[static_cast<std::size_t>(n)] = x; };
    set(1, (krow(185) * kk(188)) * kk(29));
    set(2, kl(25) - kk(26));
    set(3, (kl(20) * f(2)) * kl(158));
    set(4, kl(21) * f(3));
    set(5, ((kl(36) * f(4)) * kl(159)) * kl(161));
    set(6, ((kk(40) * f(5)) * kl(37)) * kl(160));
    set(7, (f(4) * kl(37)) * kl(160));
    set(8, (f(6) - f(7)) * kl(162));
    set(9, kl(161) * ((kl(36) * kk(40)) * kl(159)));
    set(10, f(9) - 1.0F);
    set(11, (q[5] + (q[8] * q[10])) * dkl(163));
    set(12, c2 * kl(25));
    set(13, c2 * kk(26));
    set(14, f(12) - f(13));
    set(15, (((kl(20) * f(14)) - kk(27)) + f(13)) * kl(158));
    set(16, kk(27) - (f(15) * kl(21)));
    set(17, ((((kl(159) * (kl(36) * f(16))) * kl(161)) * kk(40)) * kl(37)) * kl(160));
    set(18, (f(16) * kl(37)) * kl(160));
    set(19, -f(17));
    set(20, -(((f(9) * kk(40)) * kl(37)) * kl(160)) - (kl(160) * ((1.0F - kl(37)) * kk(40))));
    set(21, (q[17] - q[18]) + (((q[19] + q[18]) * dkl(162)) * q[20]));
    set(22, (((q[11] * q[21]) + (q[8] * q[20])) - q[6]) + q[7]);
    set(23, dkl(24) * q[22]);
    set(24, ((kk(156) * kl(22)) * kk(157)) * c2);
    set(25, (kk(26) * f(24)) - (f(24) * kl(25)));
    set(26, (f(15) * f(25)) * kl(19));
    set(27, f(14) * kl(19));
    set(28, q[26] + q[27]);
    set(29, f(2) * kl(19));
    set(30, (f(3) * f(25)) * kl(19));
    set(31, ((dk(26) + (q[11] * q[28])) + q[29]) + q[30]);
    set(32, (dkl(24) * (1.0 - q[31])) * dkl(165));
    set(33, q[32] * q[22]);
    set(34, (((f(15) * kl(22)) * kk(156)) * kk(157)) * c2);
    set(35, (kl(25) * f(34)) - f(12));
    set(36, (((f(3) * kl(22)) * kk(156)) * kk(157)) * c2);
    set(37, (kl(25) * f(36)) - kl(25));
    set(38, (q[35] * q[11]) + q[37]);
    set(39, f(34) - c2);
    set(40, f(36) - 1.0F);
    set(41, (q[39] * q[11]) + q[40]);
    set(42, ((q[32] * q[41]) + (dkl(24) * q[41])) * dkl(170));
    set(43, kl(16) * kl(25));
    set(44, (f(43) * kl(164)) * kl(25));
    set(45, kl(18) * kk(157));
    set(46, c2 * f(45));
    set(47, kk(26) * f(46));
    set(48, f(46) * kl(25));
    set(49, f(47) - f(48));
    set(50, (((kl(20) * f(49)) + (f(45) * kk(27))) - f(47)) * kl(158));
    set(51, kl(21) * f(50));
    set(52, ((kl(36) * f(51)) * kl(159)) * kl(161));
    set(53, f(52) - kl(17));
    set(54, kk(40) * f(52));
    set(55, (dkl(37) * q[54]) * dkl(160));
    set(56, (f(51) * kl(37)) * kl(160));
    set(57, (q[55] - q[56]) * dkl(162));
    set(58, (q[53] + (q[10] * q[57])) * dkl(163));
    set(59, f(49) * kl(19));
    set(60, dkl(165) * ((((q[31] * dkl(15)) + (q[28] * q[58])) + q[59]) + ((q[50] * q[25]) * dkl(19))));
    set(61, ((((kl(22) * f(50)) * kk(156)) * kk(157)) * c2) * kl(25));
    set(62, (q[44] - (q[60] * q[38])) + (((((dkl(15) * q[38]) + q[48]) - q[43]) + q[61]) + (q[35] * q[58])));
    set(63, (((q[58] * q[21]) + ((dkl(15) * q[22]) - (q[60] * q[22]))) + ((q[57] * q[20]) - q[55])) + q[56]);
    set(64, ((((((q[32] * q[38]) + (dkl(24) * q[38])) + (q[42] * q[62])) * dkl(175)) * dkl(170)) * q[63]) +
                (q[42] * q[63]));
    set(65, kl(165) * kl(23));
    set(66, (kk(188) * kk(177)) * kk(29));
    set(67, (q[41] * q[65]) * dkl(170));
    set(68, ((kk(180) * f(1)) + krow(184)) * kk(189));
    set(69, (kl(175) * kl(10)) * kl(170));
    double e = (q[1] * (q[23] + (q[33] + q[64]))) +
               (((q[22] * q[65]) + (((q[66] * ((q[64] + q[33]) + q[23])) +
                                     ((dkl(170) * (dkl(175) * ((q[62] * q[67]) + (q[38] * q[65])))) * q[63])) +
                                    (q[67] * q[63]))) *
                q[68]);
    if (map_k == r) e -= q[69] * q[63];
    return static_cast<float>(e);
}

// s_QWATGRDgl in E_QCROPm on varied values of all its 38 arrays: sets 6, 7
// and 11 of 3, 2 and 2 elements, c00041 = (2, 1, 2). Every column (k, l) of
// every row holds the entry worked out step by step, bit for bit, columns
// in the order k + 3 (l - 1).
TEST_F(EqGroup11Test, QwatgrdglEntryOnVariedValues) {
    const int n6 = 3, n7 = 2, n11 = 2;
    sizes({{6, n6}, {7, n7}, {11, n11}});
    const std::vector<std::int32_t> map = {2, 1, 2};
    give_integers(41, map);
    value_table c;
    c[2] = varied(2, n7);
    for (int no : {26, 27, 29, 40, 156, 157, 177, 180, 188, 189}) c[no] = varied(no, n6);
    for (int no : {10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 36, 37, 158, 159, 160, 161, 162, 163, 164, 165,
                   170, 175}) {
        c[no] = varied(no, n6 * n7);
    }
    for (int no : {184, 185}) c[no] = varied(no, n6 * n11);
    ASSERT_EQ(c.size() + 1, 38u);
    for (const auto& [no, v] : c) give(no, v);
    std::vector<triple> want;
    for (int r = 1; r <= n11; ++r) {
        for (int l = 1; l <= n7; ++l) {
            for (int k = 1; k <= n6; ++k) {
                const float x = qwatgrdgl_entry(c, n6, k, l, r, map[static_cast<std::size_t>(k - 1)]);
                ASSERT_NE(x, 0.0F);
                want.push_back({r, x, k + (l - 1) * n6});
            }
        }
    }
    run_entry_cases({{"varied", g1::kS00191, g1::s00191, n6 * n7, want}});
}

// The market equations on varied values: rows (r, k), r in set 1 (3), k in
// set 14 (2), k outermost; e11 the second element of set 2 (2), e10 the
// third and e12 the first element of set 3 (3). Columns and values are
// worked out here from each routine's column and entry.
TEST_F(EqGroup11Test, MarketRowsOnVariedValues) {
    const int n1 = 3, n2 = 2, n3 = 3, n14 = 2;
    const int e10 = 3, e11 = 2, e12 = 1;
    sizes({{1, n1}, {2, n2}, {3, n3}, {14, n14}});
    place_map(10, 1, {e10});
    place_map(11, 2, {e11});
    place_map(12, 3, {e12});
    const std::vector<float> c67 = varied(67, n1), loc = varied(73, n14), glob = varied(74, n14);
    give(67, c67);
    give(73, loc);
    give(74, glob);
    using cell = std::function<std::pair<std::int32_t, float>(int r, int k, float c67r, float l, float g)>;
    const auto price_p = [&](int r, int, float c, float l, float g) {
        return std::pair<std::int32_t, float>{e11 + (r - 1) * n2, -((c * g) + (l * c))};
    };
    const auto pcrop = [](int, int, float c, float, float g) { return std::pair<std::int32_t, float>{1, g * c}; };
    const auto local = [](int r, int, float c, float l, float) { return std::pair<std::int32_t, float>{r, l * c}; };
    const auto demand = [&](int e) {
        return [=](int r, int k, float, float, float) {
            return std::pair<std::int32_t, float>{r + (e - 1) * n1 + (k - 1) * n1 * n3, 1.0F};
        };
    };
    struct market_case {
        const submatrix_info& info;
        submatrix_routine routine;
        std::int32_t ncp;
        cell at;
    };
    const std::vector<market_case> cases = {
        {g1::kS00216, g1::s00216, n2 * n1,
         [&](int r, int, float, float l, float g) { return std::pair<std::int32_t, float>{e11 + (r - 1) * n2, -(l + g)}; }},
        {g1::kS00217, g1::s00217, n2 * n1, price_p},
        {g1::kS00218, g1::s00218, 1, pcrop},
        {g1::kS00219, g1::s00219, n1 * n3 * n14, demand(e10)},
        {g1::kS00220, g1::s00220, n1, local},
        {g1::kS00221, g1::s00221, n1, [](int r, int, float, float l, float g) { return std::pair<std::int32_t, float>{r, -(l + g)}; }},
        {g1::kS00222, g1::s00222, n2 * n1, price_p},
        {g1::kS00223, g1::s00223, 1, pcrop},
        {g1::kS00224, g1::s00224, n1 * n3 * n14, demand(e12)},
        {g1::kS00225, g1::s00225, n1, local},
    };
    for (const market_case& m : cases) {
        std::vector<triple> want;
        for (int k = 1; k <= n14; ++k) {
            for (int r = 1; r <= n1; ++r) {
                const auto [col, x] = m.at(r, k, c67[static_cast<std::size_t>(r - 1)],
                                           loc[static_cast<std::size_t>(k - 1)], glob[static_cast<std::size_t>(k - 1)]);
                want.push_back({r + (k - 1) * n1, x, col});
            }
        }
        run_entry_cases({{std::string(m.info.variable_name) + " in " + std::string(m.info.equation_name), m.info,
                          m.routine, m.ncp, want}});
    }
}

// Every routine of the group behind its gates: with doeq false, or with its
// variable's gate smnd(v) at "n", nothing is filed and the count cell keeps
// its value; with set 1 empty, the routines whose rows run over it file
// nothing and store the count 0.
TEST_F(EqGroup11Test, GatesAndAnEmptySet) {
    const std::vector<std::pair<const submatrix_info*, submatrix_routine>> all = {
        {&g1::kS00190, g1::s00190}, {&g1::kS00191, g1::s00191}, {&g1::kS00192, g1::s00192},
        {&g1::kS00193, g1::s00193}, {&g1::kS00194, g1::s00194}, {&g1::kS00195, g1::s00195},
        {&g1::kS00196, g1::s00196}, {&g1::kS00216, g1::s00216}, {&g1::kS00217, g1::s00217},
        {&g1::kS00218, g1::s00218}, {&g1::kS00219, g1::s00219}, {&g1::kS00220, g1::s00220},
        {&g1::kS00221, g1::s00221}, {&g1::kS00222, g1::s00222}, {&g1::kS00223, g1::s00223},
        {&g1::kS00224, g1::s00224}, {&g1::kS00225, g1::s00225}};
    for (const bool doeq : {false, true}) {
        for (const auto& [info, routine] : all) {
            SCOPED_TRACE(std::string(info->variable_name) + (doeq ? ", gate n" : ", doeq false"));
            place(*info, 1);
            if (doeq) model_tables::vc.smnd(info->v) = 'n';
            ectx.doeq = doeq;
            count_cell(*info) = 7.0F;
            const Outcome o = run_submatrix(*info, routine);
            ASSERT_FALSE(o.stopped()) << o.message();
            EXPECT_TRUE(store().empty());
            EXPECT_EQ(count_cell(*info), 7.0F);
        }
    }
    ectx.doeq = true;
    sizes({{1, 0}, {2, 2}, {3, 2}, {11, 2}, {14, 2}});
    place_map(10, 1, {1});
    place_map(11, 2, {1});
    place_map(12, 3, {1});
    give_integers(42, {1, 1});
    give(48, {1, 2});
    for (int no : {67, 73, 74}) give(no, varied(no, no == 67 ? 0 : 2));
    for (const auto& [info, routine] : all) {
        const std::int32_t e = info->e;
        if (e != 27 && e != 37 && e != 38) continue;
        run_entry_cases({{std::string(info->variable_name) + ", set 1 empty", *info, routine, 2, {}}});
    }
}

// Right-hand-side mode: an entry whose component is marked "x" is dropped,
// the constant 1 of p_QDCROPr as well as a computed entry; the others are
// filed under their LHS columns and counted.
TEST_F(EqGroup11Test, ColumnMaskDropsMarkedComponents) {
    sizes({{1, 2}, {2, 1}, {3, 1}, {14, 1}});
    place_map(10, 3, {1});
    give(67, {2.0F, 0.5F});
    give(73, {3.0F});
    memory::jwinc1.fmrhsc = true;
    auto& j5 = memory::jwinc5;
    j5.shenv.allocate({2, 1}, 'n');
    j5.shenv(2, 1) = 'x';
    j5.lhsmap.allocate(2);
    j5.lhsmap(1) = 101;
    j5.lhsmap(2) = 102;
    j5.xshock.allocate(2, 0.0F);
    j5.cumcol.allocate({4, 1}, 0.0F);
    j5.nsubto = 0;
    j5.nmstsl = 1;
    run_entry_cases({{"p_QDCROPr", g1::kS00219, g1::s00219, 2, {{1, 1.0F, 101}}},
                     {"p_PCROPr_loc", g1::kS00220, g1::s00220, 2, {{1, 6.0F, 101}}}});
    memory::reset_jwinc5();
}

// One record of the Auxiliary Statement file: the 4-byte label, then the
// fields in turn.
class axs_record_bytes {
public:
    axs_record_bytes& text(const std::string& t, std::size_t n) {
        std::string f = t.substr(0, n);
        f.resize(n, ' ');
        bytes_ += f;
        return *this;
    }
    axs_record_bytes& i4(std::int32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);
        bytes_.append(b, 4);
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_ = "    ";
};

// The driver's calls in their order, seen through the echo: the records of
// E_QCROPr's stored submatrix (p_QCROPr, the constant 1 at (r, r)) are read
// before s00190 runs, the three routines of E_QCROPm follow, then the three
// of E_PCROPm_r, and only then does E_PCROPm_r's stored submatrix ask for its
// records, which the file here does not hold: the run stops there.
TEST_F(EqGroup11Test, DriverCallsInTheirOrder) {
    sizes({{1, 2}, {6, 2}, {7, 1}, {11, 2}});
    give_integers(41, {1, 2});
    give_integers(42, {2, 1});
    give(2, varied(2, 1));
    for (int no : {26, 27, 29, 40, 156, 157, 177, 178, 179, 180, 182, 183, 188, 189}) give(no, varied(no, 2));
    for (int no : {10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 36, 37, 158, 159, 160, 161, 162, 163, 164, 165,
                   170, 175}) {
        give(no, varied(no, 2));
    }
    for (int no : {184, 185, 186, 187}) give(no, varied(no, 4));
    for (int no : {48, 49}) give(no, varied(no, 2));
    for (const submatrix_info* info : {&g1::kS00190, &g1::kS00191, &g1::kS00192, &g1::kS00193, &g1::kS00194,
                                       &g1::kS00195, &g1::kS00196}) {
        place(*info, 2);
    }

    constexpr int axs_unit = 91;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("eqgroup11_driver_" + std::to_string(::getpid()) + ".axs");
    files::open_request rq;
    rq.name = file;
    rq.status = files::open_status::replace;
    rq.form = files::form_kind::unformatted;
    ASSERT_EQ(files::open_unit(axs_unit, rq), files::io_ok);
    const auto put = [&](const axs_record_bytes& r) {
        ASSERT_EQ(files::write_record(axs_unit, files::as_bytes(r.bytes())), files::io_ok);
    };
    put(axs_record_bytes().text("sf", 2));
    put(axs_record_bytes().i4(27).i4(60).text("rc", 2).i4(0));
    put(axs_record_bytes().text("+", 1).text("rc", 2).i4(1).text("1", 20).i4(27).i4(1).i4(0).i4(1).i4(1).i4(60).i4(1)
            .i4(0).i4(1).i4(2));
    ASSERT_EQ(files::rewind_unit(axs_unit), files::io_ok);

    ectx.axsun = axs_unit;
    memory::jwinc1.echo1 = true;
    const Outcome o = run([&] {
        std::string errmes(70, ' ');
        model::brantel::m00011(ectx, errmes);
    });
    files::close_unit(axs_unit, files::close_status::remove);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-End of file reading the Auxiliary Statement file");
    std::vector<std::string> calls;
    for (const std::string& line : o.lines) {
        for (const std::string_view mark : {"Equation '", "Submatrix for variable '"}) {
            const std::size_t at = line.find(mark);
            if (at != std::string::npos) calls.emplace_back(base::trim_right(std::string_view(line).substr(at)));
        }
    }
    const std::vector<std::string> want = {
        "Equation 'E_QCROPr'",   "Submatrix for variable 'p_QCROPr'",    "Submatrix for variable 'p_PCROPm'",
        "Equation 'E_QCROPm'",   "Submatrix for variable 's_QWATGRDgl'", "Submatrix for variable 'p_PCROPm'",
        "Submatrix for variable 'p_QCROPm'",  "Equation 'E_PCROPm_r'", "Submatrix for variable 'p_QCROPr'",
        "Submatrix for variable 'p_PCROPr'",  "Submatrix for variable 'p_PCROPm'"};
    EXPECT_EQ(calls, want) << o.text();
}

}  // namespace
}  // namespace eqgroup11_test
