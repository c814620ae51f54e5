// Formula group 10 of the Brantel model on small hand-valued fixtures: each
// statement routine runs in its frame (formulas::run_statement) on the
// model's tables with sets 6, 7 and 11 cut to a few elements. The large
// condensation formulas are fed values under which their terms collapse to a
// few operations that can be followed by hand; the values are chosen so that
// another precision or order of summation would give other results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/arith_report.h"
#include "base/fixed_text.h"
#include "formulas/statements.h"
#include "memory/variable_lists.h"
#include "models/brantel/group10.h"
#include "models/brantel/groups.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"
#include "tests/formulas/group_fixture.h"

// A namespace of its own: the test sources of the program are compiled a few
// at a time in one unit.
namespace group10_test {

using formula_group_test::expect_division_record;
using formula_group_test::expect_signed_values;
using formula_group_test::GroupFixture;
using formula_group_test::Outcome;
using formula_group_test::values_of;
using namespace model::brantel;

// Every coefficient that a routine of the group reads, the integer mapping
// c00041 apart.
const std::vector<int> operands = {2,   10,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,
                                   27,  28,  29,  36,  37,  40,  50,  128, 131, 145, 156, 157, 158, 159,
                                   160, 161, 162, 163, 164, 165, 170, 174, 175, 176, 177, 178, 179, 180,
                                   181, 182, 183, 188, 189};

class Group10Test : public GroupFixture {
protected:
    void SetUp() override {
        GroupFixture::SetUp();
        sizes(2, 2, 2);
    }

    // Sizes of set 6 (g), set 7 (l and m) and set 11 (n).
    static void sizes(int g, int l, int n) { GroupFixture::sizes({{6, g}, {7, l}, {11, n}}); }
    static std::size_t count(int csno) {
        const auto& cs = model_tables::cs;
        std::size_t n = 1;
        for (int j = 0; j < cs.csnind(csno); ++j) {
            n *= static_cast<std::size_t>(model_tables::st.ssz(cs.csstn(cs.csstnp(csno) + j)));
        }
        return n;
    }

    static void give_all(int csno, float value) { give(csno, std::vector<float>(count(csno), value)); }
    // The cells' markets, the mapping c00041.
    static void give_mapping(const std::vector<std::int32_t>& values) { give_integers(41, values); }

    // Every operand 0 but those that make each term of the large formulas
    // collapse: c00025, SHR_LinLWgl, SHR_LANDgl, SHR_VLANDgl, C00165, C00170,
    // C00175, c00010, c00028, c00145, C00189, C00178 and C00179 are 1;
    // c00050 is (3, 5). Then, term by term (for every g and l):
    //   C00181  T18 = T19 = 1, T20 = 0, T23 = T24 = -1: TERM = 1
    //   C00182  T15 = 1, T21 = T22 = -1, T23 = 0: TERM = -c00050(c00041(g))
    //   C00183  as C00182 without the mapped factor: TERM = -1
    //   C00184  only c00026 + [(c00025 - c00026) * SHR_LinLWgl] = 1 is left: TERM = 1
    //   C00185  likewise: TERM = 1
    //   C00193  T15 = T19 = T23 = 1, T24 = T26 = 0: TERM = -T23 * c00028 * C00189 * C00178 = -1
    //   C00194  T13 = T14 = T24 = 1, T15 = T27 = 0: TERM = -T14 * c00028 * C00189 * C00179 = -1
    static void collapsing_operands(const std::vector<std::int32_t>& mapping) {
        for (const int csno : operands) give_all(csno, 0.0F);
        for (const int csno : {25, 19, 15, 24, 165, 170, 175, 10, 28, 145, 189, 178, 179}) give_all(csno, 1.0F);
        give(50, {3.0F, 5.0F});
        give_mapping(mapping);
    }
};

struct routine_case {
    const formulas::statement_info& info;
    formulas::statement_routine routine;
    int csno;                 // the result
    std::vector<float> want;  // its values in storage order
};

// ---- the large formulas --------------------------------------------------------

TEST_F(Group10Test, LargeFormulasSumTheirTermsOverSet7) {
    // g = 1 belongs to market 2, g = 2 to market 1; two land types. A (g, n)
    // result is 0 off the market of g.
    const std::vector<routine_case> cases = {
        {kS00176, s00176, 182, {10, 6}},
        {kS00177, s00177, 183, {2, 2}},
        {kS00178, s00178, 184, {0, 2, 2, 0}},
        {kS00179, s00179, 185, {0, 2, 2, 0}},
        // Here every term of C00192 and its B vanish: each of its (g, n, m)
        // elements is written, with 0.
        {kS00186, s00186, 192, std::vector<float>(8, 0.0F)},
        {kS00187, s00187, 193, {0, -2, -2, 0}},
        {kS00188, s00188, 194, {0, -2, -2, 0}},
    };
    for (const routine_case& c : cases) {
        collapsing_operands({2, 1});
        give_all(c.csno, 9.0F);
        const Outcome o = run_routine(c.info, c.routine);
        ASSERT_FALSE(o.stopped()) << c.info.name << ": " << o.message();
        expect_signed_values(values_of(c.csno), c.want, std::string(c.info.name));
    }
}

TEST_F(Group10Test, C00192IsStoredWithMOutermost) {
    // Every operand 0 but c00025, SHR_WinLWgl, C00158, SHR_WWinWgl,
    // SHR_GinSGgl and C00160, which are 1, and c00145. Then in m: T17 = T18 =
    // T21 = 1, T20 = T22 = T23 = T24 = T29 = T31 = 0, so T25 = 1 and
    // B = T25 * c00145(g, m); with C00188 = C00189 = 0 every TERM is 0. So
    // C00192(g, n, m) = c00145(g, m) at the market of g.
    for (const int csno : operands) give_all(csno, 0.0F);
    for (const int csno : {25, 20, 158, 21, 37, 160}) give_all(csno, 1.0F);
    give(145, {1, 2, 3, 4});
    give_mapping({2, 1});
    give_all(192, 9.0F);
    const Outcome o = run_routine(kS00186, s00186);
    ASSERT_FALSE(o.stopped()) << o.message();
    // (g, n) for m = 1, then for m = 2.
    expect_signed_values(values_of(192), {0, 2, 1, 0, 0, 4, 3, 0}, "C00192");
}

TEST_F(Group10Test, C00181AddsItsConstantToTheSumInDouble) {
    // 2^24 + 1 + 1 = 2^24 + 2 in double; added term by term in single
    // precision each 1 would be lost (2^24 + 1 rounds to 2^24).
    collapsing_operands({1, 1});
    give(174, {0x1p24F, -3.0F});
    give_all(181, 9.0F);
    const Outcome o = run_routine(kS00175, s00175);
    ASSERT_FALSE(o.stopped()) << o.message();
    expect_signed_values(values_of(181), {0x1p24F + 2.0F, -1.0F}, "C00181");
}

TEST_F(Group10Test, OverAnEmptySet7TheSumsAreZeroOfTheirSign) {
    // C00181 is then C00174; C00182 and C00183 are +0 (A); the (g, n)
    // results are -0 (-A) at the market of g and +0 elsewhere; C00192 has no
    // element.
    sizes(2, 0, 2);
    const std::vector<routine_case> cases = {
        {kS00175, s00175, 181, {4.0F, -0.5F}},
        {kS00176, s00176, 182, {0.0F, 0.0F}},
        {kS00177, s00177, 183, {0.0F, 0.0F}},
        {kS00178, s00178, 184, {0.0F, -0.0F, -0.0F, 0.0F}},
        {kS00179, s00179, 185, {0.0F, -0.0F, -0.0F, 0.0F}},
        {kS00180, s00180, 186, {0.0F, -0.0F, -0.0F, 0.0F}},
        {kS00181, s00181, 187, {0.0F, -0.0F, -0.0F, 0.0F}},
        {kS00186, s00186, 192, {}},
        {kS00187, s00187, 193, {0.0F, -0.0F, -0.0F, 0.0F}},
        {kS00188, s00188, 194, {0.0F, -0.0F, -0.0F, 0.0F}},
    };
    for (const routine_case& c : cases) {
        collapsing_operands({2, 1});
        give(174, {4.0F, -0.5F});
        give_all(c.csno, 9.0F);
        const Outcome o = run_routine(c.info, c.routine);
        ASSERT_FALSE(o.stopped()) << c.info.name << ": " << o.message();
        expect_signed_values(values_of(c.csno), c.want, std::string(c.info.name));
    }
}

TEST_F(Group10Test, AMarketOutsideSet11IsAProgramErrorWhereItIsUsedAsAPosition) {
    // C00182 reads c00050 at the market of g; the (g, n) results only compare
    // it with n, so there it just matches no n.
    for (const std::int32_t bad : {0, 3, -1}) {
        collapsing_operands({1, bad});
        give_all(182, 9.0F);
        const Outcome o = run_routine(kS00176, s00176);
        ASSERT_TRUE(o.stopped()) << bad;
        EXPECT_EQ(o.exit_code(), 4) << bad;
        EXPECT_NE(o.message().find("E-Mapping"), std::string::npos) << o.message();

        give_all(184, 9.0F);
        const Outcome p = run_routine(kS00178, s00178);
        ASSERT_FALSE(p.stopped()) << p.message();
        expect_signed_values(values_of(184), {2, 0, 0, 0}, "C00184");
    }
}

// ---- the mapped sums C00186 and C00187 ---------------------------------------------

TEST_F(Group10Test, MappedSumsAddSinglePrecisionProductsInDouble) {
    // Three cells, three land types, two markets: cell 1 in market 2, cell 2
    // in none, cell 3 in market 1. For cell 1 the products are
    // [(1 + 2^-12)^2] = 1 + 2^-11 (a tie, rounded to even in single
    // precision; 1 + 2^-11 + 2^-24 in double), 2^-24 and 2^-24: their double
    // sum 1 + 2^-11 + 2^-23 is exact in single. Products in double would give
    // 1 + 2^-11 + 2^-22, a sum in single 1 + 2^-11.
    sizes(3, 3, 2);
    const float a = 1.0F + 0x1p-12F;
    const float t = 0x1p-24F;
    const float want = 1.0F + 0x1p-11F + 0x1p-23F;
    struct Case {
        const formulas::statement_info& info;
        formulas::statement_routine routine;
        int csno;
        std::vector<float> want;
    };
    const std::vector<Case> cases = {
        // c00050 = (2, 1): market 1 doubles its products.
        {kS00180, s00180, 186, {0, 0, 12, want, 0, 0}},
        {kS00181, s00181, 187, {0, 0, 6, want, 0, 0}},
    };
    for (const Case& c : cases) {
        give_mapping({2, 0, 1});
        give(10, {a, 5, 1, t, 5, 2, t, 5, 3});
        give(175, {a, 5, 1, 1, 5, 1, 1, 5, 1});
        give(50, {2, 1});
        give_all(c.csno, 9.0F);
        const Outcome o = run_routine(c.info, c.routine);
        ASSERT_FALSE(o.stopped()) << c.info.name << ": " << o.message();
        expect_signed_values(values_of(c.csno), c.want, std::string(c.info.name));
    }
}

// ---- the negative reciprocals C00188 to C00191 --------------------------------------

TEST_F(Group10Test, NegativeReciprocals) {
    struct Case {
        const formulas::statement_info& info;
        formulas::statement_routine routine;
        std::vector<std::pair<int, std::vector<float>>> inputs;
        int csno;
        std::vector<float> want;
    };
    const std::vector<Case> cases = {
        // -1 / (c00029 * C00181 + 1)
        {kS00182, s00182, {{29, {2, 0.5F}}, {181, {1, -4}}}, 188, {-1.0F / 3.0F, 1}},
        // -1 / (C00177 * C00188 * c00029 * C00180 + C00176)
        {kS00183, s00183, {{29, {0.5F, 1}}, {176, {1, -3}}, {177, {2, 1}}, {180, {1, 1}}, {188, {3, 1}}}, 189,
         {-0.25F, 0.5F}},
        {kS00184, s00184, {{128, {4, -0.5F}}}, 190, {-0.25F, 2}},
        {kS00185, s00185, {{131, {-8, 0.1F}}}, 191, {0.125F, -10}},
    };
    for (const Case& c : cases) {
        for (const auto& [csno, values] : c.inputs) give(csno, values);
        give_all(c.csno, 9.0F);
        const Outcome o = run_routine(c.info, c.routine);
        ASSERT_FALSE(o.stopped()) << c.info.name << ": " << o.message();
        expect_signed_values(values_of(c.csno), c.want, std::string(c.info.name));
    }
}

TEST_F(Group10Test, ZeroDenominatorsStoreOneAndReportTheFirstG) {
    sizes(3, 2, 2);
    struct Case {
        const formulas::statement_info& info;
        formulas::statement_routine routine;
        std::vector<std::pair<int, std::vector<float>>> inputs;
        int csno;
        std::vector<float> want;  // every element, the loop having run to its end
        int g;                    // the first failing g
        float den;
    };
    const float a = 1.0F + 0x1p-13F;
    const float b = -(1.0F - 0x1p-13F);
    const std::vector<Case> cases = {
        // g = 2: a * b = -(1 - 2^-26) is -1 in single precision, so the
        // denominator is 0 (2^-26 in double).
        {kS00182, s00182, {{29, {1, a, 1}}, {181, {1, b, -1}}}, 188, {-0.5F, 1, 1}, 2, 0.0F},
        {kS00183, s00183,
         {{29, {1, 1, 1}}, {176, {0, 4, -2}}, {177, {0, 0, 1}}, {180, {1, 1, 1}}, {188, {1, 1, 2}}}, 189,
         {1, -0.25F, 1}, 1, 0.0F},
        // -0 is zero.
        {kS00184, s00184, {{128, {2, -0.0F, 0}}}, 190, {-0.5F, 1, 1}, 2, -0.0F},
        {kS00185, s00185, {{131, {4, 8, -0.0F}}}, 191, {-0.25F, -0.125F, 1}, 3, -0.0F},
    };
    for (const Case& c : cases) {
        for (const auto& [csno, values] : c.inputs) give(csno, values);
        give_all(c.csno, 9.0F);
        const Outcome o = run_routine(c.info, c.routine);
        ASSERT_TRUE(o.stopped()) << c.info.name;
        EXPECT_EQ(o.exit_code(), 1) << c.info.name;
        EXPECT_EQ(o.message(), "E-Division by zero") << c.info.name;
        expect_signed_values(values_of(c.csno), c.want, std::string(c.info.name));
        ASSERT_NO_FATAL_FAILURE(expect_division_record({{"g", 6, c.g}}, -1.0F, c.den, std::string(c.info.name)));
        const auto& e = base::aritherror;
        EXPECT_EQ(std::signbit(e.errorrval2), std::signbit(c.den)) << c.info.name;
    }
}

TEST_F(Group10Test, ANaNDenominatorIsDividedAndReportedAsAnInvalidOperation) {
    // Not a zero denominator: the element takes the NaN quotient, the loop
    // goes on, and the check after the formula reports the invalid operation
    // (fatal by default).
    give(128, {std::nanf(""), 2.0F});
    give_all(190, 9.0F);
    const Outcome o = run_routine(kS00184, s00184);
    const std::vector<float> got = values_of(190);
    EXPECT_TRUE(std::isnan(got[0]));
    EXPECT_EQ(got[1], -0.5F);
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(o.message(), "E-Arithmetic error");
    EXPECT_NE(o.text().find("invalid operation"), std::string::npos) << o.text();
    EXPECT_NE(o.text().find("formula for coefficient \"C00190\""), std::string::npos) << o.text();
}

// ---- the driver ----------------------------------------------------------------------

TEST_F(Group10Test, TheDriverRunsTheFourteenFormulasInOrderUnderTheirFlags) {
    // C00188 reads the C00181 computed just before it: -1 / (1 * 3 + 1). The
    // flag "n" of C00183 leaves it alone and unechoed; a flag other than "y"
    // or "n" runs C00190 without its echo line.
    collapsing_operands({2, 1});
    give(174, {1.0F, 1.0F});
    give_all(29, 1.0F);
    give_all(176, 2.0F);
    give_all(128, 4.0F);
    give_all(131, 8.0F);
    for (const int csno : {181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194}) {
        give_all(csno, 9.0F);
    }
    const std::vector<const formulas::statement_info*> statements = {
        &kS00175, &kS00176, &kS00177, &kS00178, &kS00179, &kS00180, &kS00181,
        &kS00182, &kS00183, &kS00184, &kS00185, &kS00186, &kS00187, &kS00188};
    for (const auto* s : statements) model_tables::ig.doig(s->ig) = 'y';
    model_tables::ig.doig(kS00177.ig) = 'n';
    model_tables::ig.doig(kS00184.ig) = ' ';
    memory::jwinc1.echo1 = true;
    const Outcome o = run_driver(m00010);
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();

    std::vector<std::string> echoed;
    for (const std::string& line : o.lines) {
        if (line.find("Formula for '") != std::string::npos) echoed.push_back(line);
    }
    std::vector<std::string> want;
    for (const auto* s : statements) {
        if (s != &kS00177 && s != &kS00184) want.push_back(" Formula for '" + std::string(s->name) + "'");
    }
    EXPECT_EQ(echoed, want) << o.text();
    expect_signed_values(values_of(181), {3, 3}, "C00181");
    expect_signed_values(values_of(183), {9, 9}, "C00183");
    expect_signed_values(values_of(188), {-0.25F, -0.25F}, "C00188");
    expect_signed_values(values_of(190), {-0.25F, -0.25F}, "C00190");
    expect_signed_values(values_of(191), {-0.125F, -0.125F}, "C00191");
}

}  // namespace group10_test
