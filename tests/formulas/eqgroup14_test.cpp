// Equation group 4 of the Brantel model on small hand-valued fixtures: the
// short submatrix routines run in the submatrix frame on the model's tables
// with the sets cut to a few elements (set 1: 3, set 2: 3, set 6: 6, set 7:
// 2; e4 the second and e5 the first element of set 7, e11, e13 and e15 the
// second, third and first of set 2). Each variable's columns and each
// equation's rows are placed at 0, so the store holds the submatrix's own
// rows and columns. The driver runs on stored descriptions written here, its
// calls shown by their echo lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "equations/submatrix_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/work_arrays.h"
#include "models/brantel/eqgroup14.h"
#include "models/brantel/eqgroup14_long.h"
#include "models/brantel/equation_group_drivers.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "tests/formulas/eqgroup13_stored_records.h"
#include "tests/formulas/group34_fixture.h"
#include "tests/formulas/submatrix_harness.h"

namespace eqgroup14_test {
namespace {

using data_test::Outcome;
using equations::submatrix_info;
using submatrix_harness::count_cell;
using submatrix_harness::store;
using submatrix_harness::triple;

class EqGroup14Test : public submatrix_harness::Frame<group34_test::Group34Fixture> {};

// E_QNCRPFOOD: one column (e15, i) = 1 + 3 (i − 1) per row: the constant −1
// of p_QCONS is kept whatever kzc says; −c00086 is kept only when not 0 or
// under kzc.
TEST_F(EqGroup14Test, OneColumnPerRowAtE15) {
    struct Case {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        float c86;
        bool kzc;
        float want;  // in every row; NaN for none
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {model::brantel::s00290_info, model::brantel::s00290, 0.0F, false, -1.0F},
        {model::brantel::s00291_info, model::brantel::s00291, 2.5F, false, -2.5F},
        {model::brantel::s00291_info, model::brantel::s00291, 0.0F, false, none},
        {model::brantel::s00291_info, model::brantel::s00291, 0.0F, true, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.variable_name) + " kzc " + std::to_string(c.kzc));
        give(86, {c.c86});
        place(c.info, 9);
        memory::jwinc1.kzc = c.kzc;
        const Outcome o = run_submatrix(c.info, c.routine);
        ASSERT_FALSE(o.stopped()) << o.message();
        std::vector<triple> want;
        if (!std::isnan(c.want)) want = {{1, c.want, 1}, {2, c.want, 4}, {3, c.want, 7}};
        EXPECT_EQ(store(), want);
    }
}

// E_QCONS_LIVESTOCK: 1 at (e13, i) and −c00087(i) at (e11, i); where e11
// equals e13 the two meet in one entry 1 − c00087(i). A sum of 0 stays in
// the row but is not filed (the store files zeros only under keep-zeros).
TEST_F(EqGroup14Test, TwoPriceTermsMergeWhereTheirColumnsMeet) {
    give(87, {0.5F, 0.0F, 1.0F});
    place(model::brantel::s00294_info, 9);
    Outcome o = run_submatrix(model::brantel::s00294_info, model::brantel::s00294);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(store(), (std::vector<triple>{{1, 1.0F, 3}, {1, -0.5F, 2}, {2, 1.0F, 6}, {3, 1.0F, 9}, {3, -1.0F, 8}}));

    place_map(11, 5, {3});  // e11 = e13
    o = run_submatrix(model::brantel::s00294_info, model::brantel::s00294);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(store(), (std::vector<triple>{{1, 0.5F, 3}, {2, 1.0F, 6}}));
    memory::jwinc1.kzc = true;
    o = run_submatrix(model::brantel::s00294_info, model::brantel::s00294);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(store(), (std::vector<triple>{{1, 0.5F, 3}, {2, 1.0F, 6}, {3, 0.0F, 9}}));
    memory::jwinc1.kzc = false;
    place_map(11, 5, {2});

    // E_QCONS_PRCFOOD: 1 at (e15, i), −c00089(i) at (e11, i) = (2, i).
    give(89, {0.25F, 2.0F, 0.0F});
    place(model::brantel::s00296_info, 9);
    o = run_submatrix(model::brantel::s00296_info, model::brantel::s00296);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_EQ(store(), (std::vector<triple>{{1, 1.0F, 1}, {1, -0.25F, 2}, {2, 1.0F, 4}, {2, -2.0F, 5}, {3, 1.0F, 7}}));
}

// The scalar equations: one row, −c(j, e) at column j + 3 (e − 1), zeros
// dropped; with set 1 empty the row is handed on with no entries.
TEST_F(EqGroup14Test, SingleRowSumsAtE4AndE5) {
    give(109, {1, 2, 3, 4, 0, 6});
    give(113, {7, 0, 9, 10, 11, 12});
    struct Case {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        std::vector<triple> want;
    };
    const std::vector<Case> cases = {
        {model::brantel::s00302_info, model::brantel::s00302, {{1, -4, 4}, {1, -6, 6}}},
        {model::brantel::s00304_info, model::brantel::s00304, {{1, -1, 1}, {1, -2, 2}, {1, -3, 3}}},
        {model::brantel::s00315_info, model::brantel::s00315, {{1, -10, 4}, {1, -11, 5}, {1, -12, 6}}},
        {model::brantel::s00317_info, model::brantel::s00317, {{1, -7, 1}, {1, -9, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.info.equation_name));
        place(c.info, 6);
        ASSERT_NO_FATAL_FAILURE(expect_filed(c.info, c.routine, c.want));
    }

    sizes({{1, 0}});
    give(109, {});
    place(model::brantel::s00302_info, 0);
    const Outcome o = run_submatrix(model::brantel::s00302_info, model::brantel::s00302);
    ASSERT_FALSE(o.stopped()) << o.message();
    EXPECT_TRUE(store().empty());
    EXPECT_EQ(count_cell(model::brantel::s00302_info), 0.0F);
}


// Keep-zeros, the column mask and a merge in single precision for the two
// p_P terms of E_QCONS_LIVESTOCK: row i holds 1 at (e13, i) and
// -c00087(i) at (e11, i), or 1 - c00087(i) where the columns meet.
TEST_F(EqGroup14Test, TwoPriceTermsUnderKeepZerosMaskAndMerge) {
    using model::brantel::s00294;
    using model::brantel::s00294_info;
    const std::vector<float> share = {0.3F, 0.0F, 1.7F};
    give(87, share);
    place(s00294_info, 9);
    struct Case {
        const char* what;
        bool kzc;
        std::int64_t e11;            // position of e11 in set 2 (e13 is 3)
        std::vector<std::int32_t> masked;  // columns marked "x"
        std::vector<triple> want;
    };
    const float merged1 = 1.0F - share[0], merged3 = 1.0F - share[2];
    const std::vector<Case> cases = {
        {"keep zeros", true, 2, {}, {{1, 1, 3}, {1, -0.3F, 2}, {2, 1, 6}, {2, 0, 5}, {3, 1, 9}, {3, -1.7F, 8}}},
        {"merged", false, 3, {}, {{1, merged1, 3}, {2, 1, 6}, {3, merged3, 9}}},
        {"first column masked", false, 2, {3}, {{1, -0.3F, 2}, {2, 1, 6}, {3, 1, 9}, {3, -1.7F, 8}}},
        {"second column masked", false, 2, {8}, {{1, 1, 3}, {1, -0.3F, 2}, {2, 1, 6}, {3, 1, 9}}},
        {"merged, column masked", false, 3, {3}, {{2, 1, 6}, {3, merged3, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memory::jwinc1.kzc = c.kzc;
        place_map(11, 5, {c.e11});
        if (!c.masked.empty()) {
            submatrix_harness::mask(c.masked, 64, 16);
        } else {
            memory::jwinc1.fmrhsc = false;
        }
        ASSERT_NO_FATAL_FAILURE(expect_filed(s00294_info, s00294, c.want));
    }
}

// A fixed element outside its set is a fault of the model's tables: the
// routine stops with a program error naming the subset before it files
// anything.
TEST_F(EqGroup14Test, FixedElementOutsideItsSetStops) {
    using namespace model::brantel;
    give(86, {2.5F});
    give(87, {0.5F, 1.5F, 2.5F});
    give(89, {0.5F, 1.5F, 2.5F});
    give(109, {1, 2, 3, 4, 5, 6});
    give(113, {1, 2, 3, 4, 5, 6});
    struct Case {
        const submatrix_info& info;
        equations::submatrix_routine routine;
        std::int32_t ncp, subset, start, home, bad;
    };
    const std::vector<Case> cases = {
        {s00290_info, s00290, 9, 15, 7, 1, 4}, {s00291_info, s00291, 9, 15, 7, 1, 4},
        {s00294_info, s00294, 9, 13, 6, 3, 4}, {s00294_info, s00294, 9, 11, 5, 2, 4},
        {s00296_info, s00296, 9, 15, 7, 1, 4}, {s00296_info, s00296, 9, 11, 5, 2, 4},
        {s00302_info, s00302, 6, 4, 1, 2, 3},  {s00304_info, s00304, 6, 5, 2, 1, 3},
        {s00315_info, s00315, 6, 4, 1, 2, 3},  {s00317_info, s00317, 6, 5, 2, 1, 3},
    };
    for (const Case& c : cases) {
        for (const std::int64_t bad : {std::int64_t{c.bad}, std::int64_t{0}}) {
            SCOPED_TRACE(std::string(c.info.equation_name) + ", subset " + std::to_string(c.subset) + " at " +
                         std::to_string(bad));
            place(c.info, c.ncp);
            ASSERT_NO_FATAL_FAILURE(expect_fixed_element_stop(c.info, c.routine, c.subset, c.start, c.home, bad));
        }
    }
}


// Each routine's equation and variable numbers are those of its names in the
// model's tables.
TEST_F(EqGroup14Test, ContextNumbersNameTheirEquationsAndVariables) {
    using namespace model::brantel;
    for (const submatrix_info* i : {&s00290_info, &s00291_info, &s00294_info, &s00296_info, &s00302_info,
                                    &s00304_info, &s00315_info, &s00317_info}) {
        EXPECT_EQ(base::trim_right(model_tables::eq.eqnam(i->e)), i->equation_name);
        EXPECT_EQ(base::trim_right(model_tables::vc.vcnam(i->v)), i->variable_name);
    }
}


// m00014 makes its calls in the group's order: each equation's heading, its
// computed submatrices, then its stored ones, reading exactly the nineteen
// descriptions there are. The long entries are all 0 here (their values are
// checked on their own), so only the short routines file entries.
TEST_F(EqGroup14Test, DriverMakesItsCallsInTheGroupOrder) {
    using namespace model::brantel;
    constexpr int unit = 975;
    constexpr std::int32_t stored_variable = 67;
    // sets 1: 3, 6: 6, 7: 2; cells 1 to 3 and 4 to 6 in regions 1 to 3,
    // selling on markets 1, 2, 1, 2, 1, 2.
    give_integers(1, {1, 2, 3, 1, 2, 3});
    give_integers(41, {1, 2, 1, 2, 1, 2});
    for (const int csno : {26, 27, 28, 29, 40, 156, 157, 177, 178, 179, 180, 182, 183, 188, 189}) {
        give(csno, std::vector<float>(6, 0.0F));
    }
    for (const int csno : {3, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 33, 34, 36, 37, 158, 159, 160, 161, 162,
                           163, 164, 165, 170, 175}) {
        give(csno, std::vector<float>(12, 0.0F));
    }
    give(2, {0.0F, 0.0F});
    model_tables::st.ssz(model_tables::cs.csstn(model_tables::cs.csstnp(50))) = 2;
    give(50, {0.0F, 0.0F});
    give(86, {2.5F});
    give(87, {0.5F, 1.5F, 2.5F});
    give(89, {0.25F, 0.75F, 1.25F});
    give(109, {1, 2, 3, 4, 5, 6});
    give(113, {7, 8, 9, 10, 11, 12});
    for (const auto& [info, ncp] :
         {std::pair{&s00290_info, 9}, std::pair{&s00291_info, 9}, std::pair{&s00302_info, 6},
          std::pair{&s00315_info, 6}, std::pair{&s00298_info, 12}, std::pair{&s00299_info, 2},
          std::pair{&s00300_info, 2}}) {
        place(*info, ncp);
    }
    for (const std::int32_t e : {62, 63, 66, 68, 71, 73}) model_tables::eq.rowbf(e) = 0;
    model_tables::vc.smnd(stored_variable) = 'y';
    model_tables::vc.ncp(stored_variable) = 3;
    const std::string s(base::trim_right(model_tables::vc.vcnam(stored_variable)));
    const driver_table table = {
        {"E_QNCRPFOOD", {"p_QCONS", "p_P", s, s}},
        {"E_QCONS_LIVESTOCK", {"p_P", s}},
        {"E_QCONS_PRCFOOD", {"p_P", s}},
        {"E_QCROPrl", {"s_QWATGRDgl", "p_PCROPm", "p_QCROPm", s}},
        {"E_QCROPwi", {"p_QCROPrl", s}},
        {"E_QCROPwr", {"p_QCROPrl", s}},
        {"E_QCROPw", {s, s, s}},
        {"E_QLANDrl", {"s_QWATGRDgl", "p_PCROPm", "p_QCROPm", s}},
        {"E_QLANDr", {s, s}},
        {"E_QLANDwi", {"p_QLANDrl", s}},
        {"E_QLANDwr", {"p_QLANDrl", s}},
        {"E_QLANDw", {s, s, s}},
        {"E_QWATSRFr", {"s_QWATGRDgl", "p_PCROPm", "p_QCROPm", s}},
    };
    expect_driver_calls(m00014, table, stored_variable, 19, unit, "group4.axs");
}

}  // namespace
}  // namespace eqgroup14_test
