// Formula group 9 of the Brantel model on small hand-valued fixtures: the
// routines run in their frame (formulas::run_statement), or the whole group
// through its driver m00009, on the model's tables with the sets cut to a
// few elements. Most inputs are 1; the few chosen values make every other
// term vanish or stay exact, so that the expected values follow by hand, and
// are picked so that another precision (a DEN or a sum in single instead of
// double, a sum rounded too early), another order or another loop order
// would give other values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "formulas/statements.h"
#include "memory/variable_lists.h"
#include "models/brantel/group09.h"
#include "models/brantel/groups.h"
#include "model_tables/set_tables.h"
#include "run_files/pass_state.h"
#include "tests/formulas/group_fixture.h"

// A named namespace: the test program is built in batches of source files,
// and the other groups' tests have helpers of the same names.
namespace group09_test {

using formula_group_test::expect_division_record;
using formula_group_test::expect_values;
using formula_group_test::GroupFixture;
using formula_group_test::index_want;
using formula_group_test::input;
using formula_group_test::Outcome;
using formula_group_test::values_of;
using namespace model::brantel;

// The real coefficients that group 9 reads over (l), (g,l) and (g); c00031
// (over the regions), c00050 (over the markets) and the two mappings
// c00001 and c00041 are given apart.
constexpr int over_l[] = {2};
constexpr int over_gl[] = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 36, 37, 38, 39};
constexpr int over_g[] = {26, 27, 28, 40};
// Its results, over (g,l) and over (g).
constexpr int results_gl[] = {158, 159, 160, 161, 162, 163, 164, 165, 170, 175};
constexpr int results_g[] = {156, 157, 166, 167, 168, 169, 171, 172, 173, 174, 176, 177, 178, 179, 180};

const group09_statement& statement(int routine) { return group09_statements.at(routine - 150); }

class Group09Test : public GroupFixture {
protected:
    // Cuts the sets to n6 grid cells and n7 land types (regions and markets 3)
    // and gives every input of the group the value 1, every result the value
    // `result` (results are inputs of the later routines), the mappings the
    // first region and market.
    static void fixture(int n6, int n7, float result = 1.0F) {
        sizes({{1, 3}, {6, n6}, {7, n7}, {11, 3}});
        const auto n = [](int k) { return static_cast<std::size_t>(k); };
        for (int c : over_l) give(c, std::vector<float>(n(n7), 1.0F));
        for (int c : over_gl) give(c, std::vector<float>(n(n6 * n7), 1.0F));
        for (int c : over_g) give(c, std::vector<float>(n(n6), 1.0F));
        give(31, {1, 1, 1});
        give(50, {1, 1, 1});
        give_integers(1, std::vector<std::int32_t>(n(n6), 1));
        give_integers(41, std::vector<std::int32_t>(n(n6), 1));
        for (int c : results_gl) give(c, std::vector<float>(n(n6 * n7), result));
        for (int c : results_g) give(c, std::vector<float>(n(n6), result));
    }

    // Runs one statement routine in its frame, its flag set to flag.
    Outcome run_routine(int routine, char flag = ' ') {
        const group09_statement& s = statement(routine);
        return GroupFixture::run_routine(s.info, s.routine, flag);
    }

    // Runs the group's driver with every flag set to flag.
    Outcome run_driver(char flag = ' ') {
        for (const group09_statement& s : group09_statements) model_tables::ig.doig(s.info.ig) = flag;
        return run_flags_as_set();
    }
    Outcome run_flags_as_set() { return GroupFixture::run_driver(m00009); }

    // Runs one statement routine, which must not stop; its result csno, of
    // one element, must then hold want.
    void expect_result(int routine, int csno, float want) {
        const Outcome o = run_routine(routine);
        ASSERT_FALSE(o.stopped()) << routine << ": " << o.message();
        expect_values(values_of(csno), {want}, "s00" + std::to_string(routine));
    }
};

// ---- C = -1 / DEN ---------------------------------------------------------------

TEST_F(Group09Test, SingleDenominatorsAreRoundedBeforeTheDivision) {
    // Each DEN is 2^-24 + 1, a tie that single precision rounds to 1, so C is
    // -1; a DEN kept in double would give -(1 - 2^-24).
    constexpr float tiny = 0x1p-24F;
    struct Case {
        int routine, csno;
        std::vector<input> inputs;
    };
    const std::vector<Case> cases = {
        {151, 157, {{27, {tiny}}, {156, {1}}}},                    // c00027 C00156 + 1
        {152, 158, {{2, {0}}, {27, {tiny}}, {156, {1}}, {157, {1}}}},  // T1 c00027 + ... + 1 - T3, T2 = T3 = 0
        {155, 161, {{36, {0}}, {40, {tiny}}, {159, {1}}}},          // (1 - SinSG) c00040 C00159 + 1
        {156, 162, {{36, {0}}, {37, {0}}, {40, {tiny}}}},           // C00160 (c00040 (1 - GinSG)) + (0 + 1)
    };
    for (const Case& c : cases) {
        fixture(1, 1);
        for (const input& in : c.inputs) give(in.csno, in.values);
        ASSERT_NO_FATAL_FAILURE(expect_result(c.routine, c.csno, -1.0F));
    }
}

TEST_F(Group09Test, DoubleDenominatorsKeepWhatSinglePrecisionWouldLose) {
    struct Case {
        int routine, csno;
        std::vector<input> inputs;
        float want;
    };
    const std::vector<Case> cases = {
        // C00163: c00040 = 0 and C00158 = 0 leave T2 = 1, T3 = SinSG = -2^-22,
        // T4 = 0, T5 = C00160 and T6 = -1, so DEN = -(1 + 2^-23)^2 + 2^-22 + 1
        // = -2^-46 in double; in single the product loses its 2^-46 and DEN
        // is 0.
        {157,
         163,
         {{2, {0}}, {40, {0}}, {158, {0}}, {36, {-0x1p-22F}}, {160, {1 + 0x1p-23F}}, {162, {1 + 0x1p-23F}}},
         0x1p46F},
        // C00165: ISIRRI = 0 and SHR_WinLWgl = 0 leave only
        // T14 = (c00025 - c00026) SHR_LinLWgl = 2^-23 / 4, so
        // DEN = 1 - (1 + 2^-25) = -2^-25 in double, 0 in single.
        {159, 165, {{2, {0}}, {20, {0}}, {25, {1 + 0x1p-23F}}, {19, {0.25F}}}, 0x1p25F},
        // C00170: ISIRRI = 0 and c00025 = c00026 leave T15 = -1, T26 = 1 and
        // no other term but SHR_LANDgl, so DEN = (1 - LAND) - 1 + 1 +
        // LAND C00165 = -2^30 + 1 + 2^30 + 2^7 = 129 in double; in single the
        // 1 is lost beside 2^30 and DEN is 128.
        {164, 170, {{2, {0}}, {15, {0x1p30F}}, {165, {1 + 0x1p-23F}}}, static_cast<float>(-1.0 / 129.0)},
    };
    for (const Case& c : cases) {
        fixture(1, 1);
        for (const input& in : c.inputs) give(in.csno, in.values);
        ASSERT_NO_FATAL_FAILURE(expect_result(c.routine, c.csno, c.want));
    }
}

TEST_F(Group09Test, DenominatorsReadTheMappedRegionAndMarket) {
    // C00156(g) = -1 / -c00031(c00001(g)); C00175 with C00170 = 0 is
    // -1 / c00050(c00041(g)) at every l.
    fixture(3, 2);
    give_integers(1, {3, 1, 2});
    give(31, {2, 4, -8});
    ASSERT_FALSE(run_routine(150).stopped());
    expect_values(values_of(156), {-0.125F, 0.5F, 0.25F}, "C00156");

    give_integers(41, {3, 1, 2});
    give(50, {2, 4, 8});
    give(170, {0, 0, 0, 0, 0, 0});
    ASSERT_FALSE(run_routine(169).stopped());
    expect_values(values_of(175), {-0.125F, -0.5F, -0.25F, -0.125F, -0.5F, -0.25F}, "C00175");
}

TEST_F(Group09Test, AMappingValueOutsideItsSetIsAProgramError) {
    struct Case {
        int routine, mapping;
        std::string name;
    };
    for (const Case& c : {Case{150, 1, "MAPGR"}, Case{169, 41, "MAPGM"}, Case{172, 41, "MAPGM"}}) {
        for (const std::int32_t bad : {0, 4, -1}) {
            fixture(2, 1);
            give_integers(c.mapping, {1, bad});
            const Outcome o = run_routine(c.routine);
            ASSERT_TRUE(o.stopped()) << c.routine << " " << bad;
            EXPECT_EQ(o.exit_code(), 4) << c.routine;
            EXPECT_NE(o.message().find("E-Mapping " + c.name), std::string::npos) << o.message();
        }
    }
}

TEST_F(Group09Test, ZeroDenominatorsStoreOneAndReportTheFirstInLoopOrder) {
    // The loops run l outer, g inner; the loop goes to its end, every zero
    // DEN (-0 included) stores 1, and only the first is reported: code 2,
    // division 1, numerator -1.
    struct Case {
        int routine;
        int n6, n7;
        std::vector<input> inputs;
        std::pair<int, std::vector<std::int32_t>> mapping;
        int csno;
        std::vector<float> want;
        std::vector<index_want> indices;
        float den;
    };
    const std::vector<Case> cases = {
        // DEN = -c00031(c00001(g)): -0 at g = 1, +0 at g = 3.
        {150, 3, 1, {{31, {0, 5, -0.0F}}}, {1, {1, 2, 3}}, 156, {1, 0.2F, 1}, {{"g", 6, 1}}, -0.0F},
        // DEN = -c00038: zero at (2,1) and (1,2); (2,1) comes first.
        {153, 2, 2, {{38, {2, 0, -0.0F, 4}}}, {}, 159, {0.5F, 1, 1, 0.25F}, {{"g", 6, 2}, {"l", 7, 1}}, -0.0F},
        // DEN = -c00025 - c00030: zero at (1,1) and (1,2).
        {158, 2, 2, {{25, {1, 2, 3, 4}}, {30, {-1, 0, -3, 0}}}, {}, 164, {1, 0.5F, 1, 0.25F},
         {{"g", 6, 1}, {"l", 7, 1}}, 0.0F},
        // A DEN in double: C00170 = 0 leaves DEN = c00050(c00041(g)), zero
        // for the cell of market 1.
        {169, 2, 2, {{50, {0, 4, 8}}, {170, {0, 0, 0, 0}}}, {41, {1, 2}}, 175, {1, -0.25F, 1, -0.25F},
         {{"g", 6, 1}, {"l", 7, 1}}, 0.0F},
    };
    for (const Case& c : cases) {
        fixture(c.n6, c.n7, 9.0F);
        if (c.mapping.first != 0) give_integers(c.mapping.first, c.mapping.second);
        for (const input& in : c.inputs) give(in.csno, in.values);
        const Outcome o = run_routine(c.routine);
        const std::string what = "s00" + std::to_string(c.routine);
        ASSERT_TRUE(o.stopped()) << what;
        EXPECT_EQ(o.exit_code(), 1) << what;
        EXPECT_EQ(o.message(), "E-Division by zero") << what;
        expect_values(values_of(c.csno), c.want, what);
        const auto& a = base::aritherror;
        const std::string name(statement(c.routine).info.name);
        EXPECT_EQ(base::trim_right(a.currentaction), "formula for coefficient \"" + name + "\"") << what;
        EXPECT_EQ(base::trim_right(a.currentaction2), "introduced during condensation") << what;
        EXPECT_EQ(a.currentigno, statement(c.routine).info.ig) << what;
        EXPECT_EQ(a.currentactno1, c.routine) << what;
        ASSERT_NO_FATAL_FAILURE(expect_division_record(c.indices, -1.0F, c.den, what));
        EXPECT_EQ(std::signbit(a.errorrval2), std::signbit(c.den)) << what;
    }
}

TEST_F(Group09Test, ANaNDenominatorIsDividedAndReportedAsAnInvalidOperation) {
    // A NaN DEN is not zero: the element becomes NaN, the loop goes on, no
    // division error is recorded, and the check after the routine ends the
    // run on the invalid operation.
    fixture(2, 1);
    give(38, {std::numeric_limits<float>::quiet_NaN(), 2});
    const Outcome o = run_routine(153);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_NE(o.message(), "E-Division by zero");
    EXPECT_NE(o.text().find("invalid operation"), std::string::npos) << o.text();
    const std::vector<float> c = values_of(159);
    ASSERT_EQ(c.size(), 2U);
    EXPECT_TRUE(std::isnan(c[0]));
    EXPECT_EQ(c[1], 0.5F);
}

// ---- sums over l ------------------------------------------------------------------

TEST_F(Group09Test, SumsRunInDoubleInAscendingOrderAndAreRoundedOnce) {
    // Two cells, three land types; C00165 and c00028 are 1, so X is
    // SHR_QLANDgl. C00166(1): acc = -1 - 2^60 + 2^60 = 0 in ascending order,
    // so C00166 = 1 (descending or exact: 2). C00167(1): acc =
    // -(1 + 1.5 * 2^-24), rounded to -(1 + 2^-23) and negated; summed in
    // single it would stay at 1.
    struct Case {
        int routine, csno;
        std::vector<float> qland;  // (g,l), g fastest
        std::vector<float> want;
    };
    const std::vector<Case> cases = {
        {160, 166, {1, 0.5F, 0x1p60F, 0.25F, -0x1p60F, 0}, {1, 1.75F}},
        {161, 167, {1, 2, 0x3p-26F, 0, 0x3p-26F, 0}, {1 + 0x1p-23F, 2}},
    };
    for (const Case& c : cases) {
        fixture(2, 3);
        give(23, c.qland);
        give(c.csno, {9, 9});
        ASSERT_FALSE(run_routine(c.routine).stopped()) << c.routine;
        expect_values(values_of(c.csno), c.want, "s00" + std::to_string(c.routine));
    }
}

TEST_F(Group09Test, PairedSumsShareTheirTermsAndAddTheUnroundedSum) {
    // One cell, two land types. The chosen inputs reduce X of C00168 to
    // SHR_VLANDgl c00028 and X of C00171 to -2 C00170 c00028 (c00028 = 2);
    // their partners C00169 and C00172 sum X without that last factor. The
    // sums acc = -1 + 2^-30 and 1 + 2^-30 are added to 1, C00167 = -1 and
    // C00166 = -2 in double: rounding acc first would give 0.
    fixture(1, 2);
    give(28, {2});
    give(25, {0, 0});
    give(26, {0});
    give(24, {-1, 0x1p-30F});
    ASSERT_FALSE(run_routine(162).stopped());
    ASSERT_FALSE(run_routine(163).stopped());
    expect_values(values_of(168), {-2}, "C00168");
    expect_values(values_of(169), {0x1p-30F}, "C00169");

    fixture(1, 2);
    give(28, {2});
    give(2, {0, 0});
    give(170, {1, 0x1p-30F});
    give(166, {-2});
    give(167, {-1});
    ASSERT_FALSE(run_routine(165).stopped());
    ASSERT_FALSE(run_routine(166).stopped());
    expect_values(values_of(171), {0x1p-29F}, "C00171");
    expect_values(values_of(172), {0x1p-30F}, "C00172");
}

TEST_F(Group09Test, TheLargeSumsStartFromTheirEarlierCoefficientWithTheirOwnSign) {
    // ISIRRI = 0 and the other inputs 1 reduce X to -C00170 c00028 for
    // C00173 (acc - X) and to C00170 C00175 c00028 for C00176 and C00180
    // (acc + X); their partners drop c00028. One cell, two land types:
    // C00170 = 2, 3, C00175 = 0.5, 4, c00028 = 2.
    struct Case {
        int routine, csno;
        int earlier;
        float start;
        float want;
    };
    const std::vector<Case> cases = {
        {167, 173, 168, 0.5F, 0.5F + (2 + 3) * 2},
        {168, 174, 169, 0.25F, 0.25F + (2 + 3)},
        {170, 176, 171, 1, 1 + (2 * 0.5F + 3 * 4) * 2},
        {171, 177, 172, -1, -1 + (2 * 0.5F + 3 * 4)},
        {174, 180, 173, 5, 5 + (2 * 0.5F + 3 * 4) * 2},
    };
    for (const Case& c : cases) {
        fixture(1, 2);
        give(c.csno, {9});
        give(2, {0, 0});
        give(28, {2});
        give(170, {2, 3});
        give(175, {0.5F, 4});
        give(c.earlier, {c.start});
        ASSERT_NO_FATAL_FAILURE(expect_result(c.routine, c.csno, c.want));
    }
}

TEST_F(Group09Test, TheLastFactorOfC00178IsTheValueAtTheCellsMarket) {
    // ISIRRI = 0 and the other inputs 1 reduce X of C00178 to
    // -C00175 c00050(c00041(g)) and that of C00179 to -C00175; both sum -X.
    fixture(2, 2);
    give(2, {0, 0});
    give_integers(41, {2, 3});
    give(50, {1, 2, 4});
    give(175, {1, 0.5F, 2, 0.25F});
    ASSERT_FALSE(run_routine(172).stopped());
    ASSERT_FALSE(run_routine(173).stopped());
    expect_values(values_of(178), {3 * 2, 0.75F * 4}, "C00178");
    expect_values(values_of(179), {3, 0.75F}, "C00179");
}

// ---- the driver --------------------------------------------------------------------

TEST_F(Group09Test, WithNoLandTypesTheSumsGiveTheirEarlierCoefficientsOrTheirStart) {
    // The whole group in driver order, outside the first pass (no statement
    // of the group is under the first-pass gate). C00156 = 1 /
    // c00031(c00001(g)) = 0.25, 2; C00157 = -1 / (c00027 C00156 + 1) = -0.8,
    // 1/3; the sums over the empty set 7 start from 1, -0 or 0 or copy what
    // they add to. The group leaves the division defaults alone.
    ASSERT_FALSE(run_files::kyrun1.fstpas || memory::jwinc1.prelim);
    fixture(2, 0, 9.0F);
    give_integers(1, {2, 1});
    give(31, {0.5F, 4, 1});
    give(27, {1, -2});
    const Outcome o = run_driver();
    ASSERT_FALSE(o.stopped()) << o.message();
    expect_values(values_of(156), {0.25F, 2}, "C00156");
    expect_values(values_of(157), {-0.8F, 1.0F / 3.0F}, "C00157");
    const std::vector<std::pair<int, float>> sums = {
        {166, 1}, {167, -0.0F}, {168, 0}, {169, 1}, {171, 1}, {172, 0}, {173, 0},
        {174, 1}, {176, 1},     {177, 0},  {178, 0}, {179, 0}, {180, 0},
    };
    for (const auto& [csno, want] : sums) expect_values(values_of(csno), {want, want}, "C00" + std::to_string(csno));
    EXPECT_TRUE(std::signbit(values_of(167)[0])) << "C00167 is the negated empty sum";
    EXPECT_EQ(memory::jwinc1.zdzval, 0.5F);
    for (int c : results_gl) EXPECT_TRUE(values_of(c).empty()) << c;
}

TEST_F(Group09Test, WithNoGridCellsNothingIsComputedAndNothingFails) {
    fixture(0, 2);
    const Outcome o = run_driver();
    EXPECT_FALSE(o.stopped()) << o.message();
}

TEST_F(Group09Test, TheDriverEchoesFlagYRunsOtherFlagsSilentlyAndSkipsN) {
    struct Case {
        bool echo;
        char flag;       // of every statement but 902 (C00157, flag "n")
        bool echoed;
    };
    for (const Case c : {Case{true, 'y', true}, Case{true, 'x', false}, Case{false, 'y', false}}) {
        fixture(1, 0, 9.0F);
        memory::jwinc1.echo1 = c.echo;
        for (const group09_statement& s : group09_statements) model_tables::ig.doig(s.info.ig) = c.flag;
        model_tables::ig.doig(902) = 'n';
        const Outcome o = run_flags_as_set();
        ASSERT_FALSE(o.stopped()) << o.message();
        std::vector<std::string> want;
        if (c.echoed) {
            for (const group09_statement& s : group09_statements) {
                if (s.info.ig != 902) want.push_back(" Formula for '" + std::string(s.info.name) + "'");
            }
        }
        EXPECT_EQ(o.lines, want) << c.flag;
        // C00156 is computed, C00157 keeps its value.
        expect_values(values_of(156), {1}, "C00156");
        expect_values(values_of(157), {9}, "C00157");
        expect_values(values_of(166), {1}, "C00166");
    }
}

}  // namespace group09_test
