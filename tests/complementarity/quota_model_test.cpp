// The complementarity model "quota": its state formulas at the 4-byte
// boundaries, its formulas and linear system on the shipped data and on
// moved data (each state of each complementarity), read back from the
// Equations file that a run of the program in process writes, and the
// linearised equations against finite differences of the levels equations.
// Every expected value is worked out here from the levels, apart from the
// model's code.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/components.h"
#include "memory/variable_lists.h"
#include "model/model_procedures.h"
#include "model/update_groups.h"
#include "models/quota/quota_data.h"
#include "models/quota/quota_model.h"
#include "tests/data/update_arrays.h"
#include "tests/equations/equations_file_reader.h"
#include "tests/equations/toy_run_fixture.h"

namespace quota_model_test {

namespace mq = model::quota;

// ---- the state formulas ----------------------------------------------------

// 2^-23, the spacing of floats just above 1 (below 1 it is 2^-24).
constexpr float quota_ulp1 = 0x1p-23F;

struct QuotaStateCase {
    const char* what;
    float variable;
    float expression;
    float state;
};

// QUOTA: state 1 while TQ - EQ, formed as a float, is below 1.
TEST(QuotaStates, QuotaStateOfTheFloatDifference) {
    const std::array<QuotaStateCase, 8> cases{{
        {"at the bound, slack quota", 1.0F, 0.1F, 1.0F},
        {"at the bound, no slack", 1.0F, 0.0F, 2.0F},
        {"at the bound, slack -0", 1.0F, -0.0F, 2.0F},
        {"slack 2^-24: 1 - 2^-24 is a float", 1.0F, 0x1p-24F, 1.0F},
        {"slack 2^-25: 1 - 2^-25 rounds to 1 (ties to even)", 1.0F, 0x1p-25F, 2.0F},
        {"slack 3 2^-26: rounds down to 1 - 2^-24", 1.0F, 0x1.8p-25F, 1.0F},
        {"rent above the bound, quota binding", 1.2F, 0.0F, 2.0F},
        {"just above the bound with slack 2^-23", 1.0F + quota_ulp1, quota_ulp1, 2.0F},
    }};
    for (const QuotaStateCase& c : cases) EXPECT_EQ(mq::quota_state(c.variable, c.expression), c.state) << c.what;
}

// CEIL: state 2 while P - EC, formed as a float, does not exceed 1.1f.
TEST(QuotaStates, CeilStateOfTheFloatDifference) {
    const float up = 1.1F;
    const float next = std::nextafter(up, 2.0F);  // 1.1f + 2^-23
    const std::array<QuotaStateCase, 7> cases{{
        {"inside, market cleared", 1.0F, 0.0F, 2.0F},
        {"at the ceiling, market cleared", up, 0.0F, 2.0F},
        {"at the ceiling, excess demand", up, -0.5F, 3.0F},
        {"excess demand 2^-26 rounds away in the sum", up, -0x1p-26F, 2.0F},
        {"excess demand 2^-23 reaches the next float", up, -quota_ulp1, 3.0F},
        {"1 - (1 - 1.1f) is 1.1f exactly", 1.0F, 1.0F - up, 2.0F},
        {"1 - (1 - next) is the next float", 1.0F, 1.0F - next, 3.0F},
    }};
    for (const QuotaStateCase& c : cases) EXPECT_EQ(mq::ceil_state(c.variable, c.expression), c.state) << c.what;
}

// ---- runs of the program in process ----------------------------------------

// Rows and columns of the linear system: every equation over COM in model
// order (row 2 (e - 1) + c), every variable over COM in model order (column
// 2 (v - 1) + c), the scalar $del_Comp last (column 23).
constexpr int quota_rows = 14;
constexpr int quota_columns = 23;
int quota_row(int e, int c) { return 2 * (e - 1) + c; }
int quota_column(int v, int c) { return v == mq::kDelComp ? quota_columns : 2 * (v - 1) + c; }

using QuotaMatrix = std::map<std::pair<int, int>, float>;  // (row, column) -> entry

// The levels the formulas give and the states, worked out by hand for one
// data set.
struct QuotaExpected {
    std::array<float, 2> q, eq, sq, s, d, ec, sc;
};

struct QuotaDataCase {
    const char* what;
    mq::quota_levels levels;
    QuotaExpected expected;
};

// The shipped data: QUOTA at its bound with a slack quota, CEIL inside.
QuotaDataCase quota_shipped() {
    return {"shipped", {}, {{1.0F, 1.0F}, {1.1F - 1.0F, 0.5F}, {1.0F, 1.0F}, {1.0F, 1.0F}, {1.0F, 1.0F}, {0.0F, 0.0F}, {2.0F, 2.0F}}};
}

// Moved data: G1 with the quota binding and overshot (TQ = 1.2, QMAX =
// 0.95, EQ = -0.05: state 2) and the
// price above the ceiling with excess demand (P = 1.15: state 3); G2 below
// the bound with a slack quota (TQ = 0.98: state 1) and inside the ceiling
// (state 2). Off their bounds, the components in states 1 and 3 give the
// $del_Comp column entries that pull them back: -100 (1 - 0.98) and
// -100 (1.1 - 1.15).
QuotaDataCase quota_moved() {
    mq::quota_levels l;
    l.pw = {1.2F, 1.2F};
    l.tq = {1.2F, 0.98F};
    l.qmax = {0.95F, 1.5F};
    l.bd = {1.5F, 1.0F};
    l.pp = {1.15F, 1.0F};
    const float q2 = static_cast<float>(static_cast<double>(1.2F) / static_cast<double>(0.98F));
    const float d1 = static_cast<float>(1.5 / static_cast<double>(1.15F));
    return {"moved", l, {{1.0F, q2}, {0.95F - 1.0F, 1.5F - q2}, {2.0F, 1.0F}, {1.15F, 1.0F}, {d1, 1.0F}, {1.15F - d1, 0.0F}, {3.0F, 2.0F}}};
}

// Data on the 4-byte boundaries: G1 with TQ - EQ = 1 exactly (state 2) and
// G2 one float below (QMAX = 1 + 2^-23: state 1); CEIL with P - EC = 1.1f
// exactly (B = 1.1f: state 2) and one float above (state 3).
QuotaDataCase quota_boundary() {
    mq::quota_levels l;
    const float next = std::nextafter(1.1F, 2.0F);
    l.qmax = {1.0F, 1.0F + quota_ulp1};
    l.bd = {1.1F, next};
    return {"boundary", l, {{1.0F, 1.0F}, {0.0F, quota_ulp1}, {2.0F, 1.0F}, {1.0F, 1.0F}, {1.1F, next}, {1.0F - 1.1F, 1.0F - next}, {2.0F, 3.0F}}};
}

// The linear system as the model's equations give it (each row multiplied
// through), from the levels and the states; an entry of 0 is not stored.
QuotaMatrix quota_expected_matrix(const mq::quota_levels& l, const QuotaExpected& x) {
    QuotaMatrix m;
    auto put = [&m](int e, int c, int v, float value) {
        if (value != 0.0F) m[{quota_row(e, c), quota_column(v, c)}] = value;
    };
    for (int c = 1; c <= 2; ++c) {
        const std::size_t k = static_cast<std::size_t>(c - 1);
        put(mq::kE_Q, c, mq::kpQ, x.q[k]);
        put(mq::kE_Q, c, mq::kpPW, -x.q[k]);
        put(mq::kE_Q, c, mq::kpTQ, x.q[k]);
        put(mq::kE_QUOTA_E, c, mq::kcEQ, 100.0F);
        put(mq::kE_QUOTA_E, c, mq::kpQ, x.q[k]);
        if (x.sq[k] == 1.0F) {
            put(mq::kE_QUOTA, c, mq::kpTQ, l.tq[k]);
            put(mq::kE_QUOTA, c, mq::kDelComp, -100.0F * (1.0F - l.tq[k]));
        } else {
            put(mq::kE_QUOTA, c, mq::kcEQ, 100.0F);
            put(mq::kE_QUOTA, c, mq::kDelComp, 100.0F * x.eq[k]);
        }
        put(mq::kE_QUOTA, c, mq::kdQUOTA, 100.0F);
        put(mq::kE_S, c, mq::kpS, 1.0F);
        put(mq::kE_S, c, mq::kpP, -1.0F);
        put(mq::kE_D, c, mq::kpD, 1.0F);
        put(mq::kE_D, c, mq::kpB, -1.0F);
        put(mq::kE_D, c, mq::kpP, 1.0F);
        put(mq::kE_CEIL_E, c, mq::kcEC, 100.0F);
        put(mq::kE_CEIL_E, c, mq::kpS, -x.s[k]);
        put(mq::kE_CEIL_E, c, mq::kpD, x.d[k]);
        if (x.sc[k] == 2.0F) {
            put(mq::kE_CEIL, c, mq::kcEC, 100.0F);
            put(mq::kE_CEIL, c, mq::kDelComp, 100.0F * x.ec[k]);
        } else {
            put(mq::kE_CEIL, c, mq::kpP, l.pp[k]);
            put(mq::kE_CEIL, c, mq::kDelComp, -100.0F * (1.1F - l.pp[k]));
        }
        put(mq::kE_CEIL, c, mq::kdCEIL, 100.0F);
    }
    return m;
}

void PrintTo(const QuotaDataCase& c, std::ostream* os) { *os << c.what; }

class QuotaRun : public toy_test::ToyRunFixture, public testing::WithParamInterface<QuotaDataCase> {
protected:
    // Writes the data and a Command file that builds the linear system into
    // an Equations file without simulating, and runs the program `quota` on
    // them in process.
    data_test::Outcome run_quota_equations(const mq::quota_levels& levels) {
        mq::write_quota_data(std::filesystem::current_path(), levels);
        std::ofstream("quota_equations.cmf") << "auxiliary files = quota ;\n"
                                                "file QUOTADATA = quotadata.har ;\n"
                                                "equations file = quota_equations ;\n"
                                                "simulation = no ;\n";
        return run_toy("quota_equations.cmf", [] { driver::run_passes(); }, "quota", &mq::make_quota_model, "quota");
    }

    // The matrix of the Equations file the run wrote, with its column names.
    static QuotaMatrix equations_file_matrix(std::vector<std::string>& names) {
        const equations_file_test::read_back r = equations_file_test::read_equations_file("quota_equations.eq4");
        EXPECT_EQ(r.sizes.nvar, 12);
        EXPECT_EQ(r.sizes.nequat, quota_rows);
        EXPECT_EQ(r.sizes.numcol, quota_columns);
        EXPECT_EQ(r.totnum, quota_columns);
        names = r.names;
        return r.entries();
    }
};

TEST_P(QuotaRun, FormulasAndLinearSystem) {
    const QuotaDataCase& dc = GetParam();
    const data_test::Outcome out = run_quota_equations(dc.levels);
    ASSERT_TRUE(out.stopped());
    ASSERT_EQ(out.exit_code(), 0) << out.message() << "\n" << out.text();
    const QuotaExpected& x = dc.expected;
    auto pair = [](const std::array<float, 2>& v) { return std::vector<float>{v[0], v[1]}; };
    EXPECT_EQ(values(mq::kQ), pair(x.q));
    EXPECT_EQ(values(mq::kEQ), pair(x.eq));
    EXPECT_EQ(values(mq::kSQ), pair(x.sq));
    EXPECT_EQ(values(mq::kS), pair(x.s));
    EXPECT_EQ(values(mq::kD), pair(x.d));
    EXPECT_EQ(values(mq::kEC), pair(x.ec));
    EXPECT_EQ(values(mq::kSC), pair(x.sc));

    std::vector<std::string> names;
    const QuotaMatrix m = equations_file_matrix(names);
    EXPECT_EQ(names, (std::vector<std::string>{"p_PW", "p_TQ", "p_Q", "c_EQ", "d_QUOTA", "p_B", "p_P", "p_S", "p_D",
                                               "c_EC", "d_CEIL", "$del_Comp"}));
    EXPECT_EQ(m, quota_expected_matrix(dc.levels, x));
}

INSTANTIATE_TEST_SUITE_P(QuotaData, QuotaRun, testing::Values(quota_shipped(), quota_moved(), quota_boundary()),
                         [](const testing::TestParamInfo<QuotaDataCase>& i) { return std::string(i.param.what); });

// The levels equations of the model in double precision, from the levels
// read from the data, written here apart from the model's formulas.
struct QuotaLevels {
    std::array<double, 2> pw, tq, q, eq, b, p, s, d, ec;
};
QuotaLevels quota_levels_of(const mq::quota_levels& l, const std::array<double, 4>& moved) {
    // moved: the relative changes of PW, TQ, B and P.
    QuotaLevels v{};
    for (std::size_t k = 0; k < 2; ++k) {
        v.pw[k] = static_cast<double>(l.pw[k]) * (1.0 + moved[0]);
        v.tq[k] = static_cast<double>(l.tq[k]) * (1.0 + moved[1]);
        v.b[k] = static_cast<double>(l.bd[k]) * (1.0 + moved[2]);
        v.p[k] = static_cast<double>(l.pp[k]) * (1.0 + moved[3]);
        v.q[k] = static_cast<double>(l.aq[k]) * v.pw[k] / v.tq[k];
        v.eq[k] = static_cast<double>(l.qmax[k]) - v.q[k];
        v.s[k] = static_cast<double>(l.as[k]) * v.p[k];
        v.d[k] = v.b[k] / v.p[k];
        v.ec[k] = v.s[k] - v.d[k];
    }
    return v;
}

// Row r of m times x: the sum and the sum of the magnitudes of its terms.
std::pair<double, double> quota_row_times(const QuotaMatrix& m, int r, const std::array<double, quota_columns + 1>& x) {
    double sum = 0.0, scale = 0.0;
    for (const auto& [at, a] : m) {
        if (at.first != r) continue;
        const double term = static_cast<double>(a) * x[static_cast<std::size_t>(at.second)];
        sum += term;
        scale += std::fabs(term);
    }
    return {sum, scale};
}

// The linear system of the moved data (every state present) against finite
// differences of the levels equations: a small move of the levels satisfies
// the linearised equations to second order; and the state equations hold for
// the moves that define the shift of "$del_Comp" and the dummies: at its
// bound a variable V moves by (bound - V) del - d, inside it the expression
// X by -X del - d.
TEST_F(QuotaRun, LinearisedEquationsMatchFiniteDifferences) {
    const QuotaDataCase dc = quota_moved();
    ASSERT_EQ(run_quota_equations(dc.levels).exit_code(), 0);
    std::vector<std::string> names;
    const QuotaMatrix m = equations_file_matrix(names);
    ASSERT_FALSE(m.empty());

    // Levels moved by small relative changes of PW, TQ, B and P; the
    // variables are the percentage changes and changes they make.
    const QuotaLevels v0 = quota_levels_of(dc.levels, {0.0, 0.0, 0.0, 0.0});
    const QuotaLevels v1 = quota_levels_of(dc.levels, {1e-4, 0.7e-4, 1.3e-4, -0.5e-4});
    std::array<double, quota_columns + 1> x{};
    auto pct = [](double a, double b) { return 100.0 * (b - a) / a; };
    for (int c = 1; c <= 2; ++c) {
        const std::size_t k = static_cast<std::size_t>(c - 1);
        auto at = [&x, c](int var) -> double& { return x[static_cast<std::size_t>(quota_column(var, c))]; };
        at(mq::kpPW) = pct(v0.pw[k], v1.pw[k]);
        at(mq::kpTQ) = pct(v0.tq[k], v1.tq[k]);
        at(mq::kpQ) = pct(v0.q[k], v1.q[k]);
        at(mq::kcEQ) = v1.eq[k] - v0.eq[k];
        at(mq::kpB) = pct(v0.b[k], v1.b[k]);
        at(mq::kpP) = pct(v0.p[k], v1.p[k]);
        at(mq::kpS) = pct(v0.s[k], v1.s[k]);
        at(mq::kpD) = pct(v0.d[k], v1.d[k]);
        at(mq::kcEC) = v1.ec[k] - v0.ec[k];
    }
    for (int e : {mq::kE_Q, mq::kE_QUOTA_E, mq::kE_S, mq::kE_D, mq::kE_CEIL_E}) {
        for (int c = 1; c <= 2; ++c) {
            const auto [sum, scale] = quota_row_times(m, quota_row(e, c), x);
            EXPECT_GT(scale, 1e-4) << "equation " << e << " row " << c;
            EXPECT_LE(std::fabs(sum), 1e-3 * scale) << "equation " << e << " row " << c;
        }
    }

    // The state equations: the shift del and the dummies d move the
    // component in its state. Moved data: QUOTA G1 inside (EQ), G2 at the
    // bound 1 (TQ = 0.98); CEIL G1 at the bound 1.1 (P = 1.15), G2 inside (EC).
    const double del = 1e-3, d_quota = 2e-4, d_ceil = -3e-4;
    std::array<double, quota_columns + 1> y{};
    y[static_cast<std::size_t>(quota_column(mq::kDelComp, 1))] = del;
    for (int c = 1; c <= 2; ++c) {
        y[static_cast<std::size_t>(quota_column(mq::kdQUOTA, c))] = d_quota;
        y[static_cast<std::size_t>(quota_column(mq::kdCEIL, c))] = d_ceil;
    }
    const double tq2 = v0.tq[1], p1 = v0.p[0];
    y[static_cast<std::size_t>(quota_column(mq::kcEQ, 1))] = -v0.eq[0] * del - d_quota;
    y[static_cast<std::size_t>(quota_column(mq::kpTQ, 2))] = pct(tq2, tq2 + (1.0 - tq2) * del - d_quota);
    y[static_cast<std::size_t>(quota_column(mq::kpP, 1))] = pct(p1, p1 + (static_cast<double>(1.1F) - p1) * del - d_ceil);
    y[static_cast<std::size_t>(quota_column(mq::kcEC, 2))] = -v0.ec[1] * del - d_ceil;
    for (int e : {mq::kE_QUOTA, mq::kE_CEIL}) {
        for (int c = 1; c <= 2; ++c) {
            const auto [sum, scale] = quota_row_times(m, quota_row(e, c), y);
            EXPECT_GT(scale, 1e-4) << "equation " << e << " row " << c;
            EXPECT_LE(std::fabs(sum), 1e-5 * scale) << "equation " << e << " row " << c;
        }
    }
}

// The update group after the first Euler step on the shipped data: PW, TQ,
// B and P by the levels rule X + X p_X / 100, EQ and EC by their changes.
TEST_F(QuotaRun, UpdatesMoveLevelsByTheirChanges) {
    ASSERT_EQ(run_quota_equations({}).exit_code(), 0);
    const data_test::Outcome o = run([] {
        std::string errmes;
        update_arrays::reallocate_updated_and_variables(errmes);
        const std::array<std::pair<std::int32_t, std::array<float, 2>>, 6> moves{{
            {mq::kpPW, {10.0F, 20.0F}},
            {mq::kpTQ, {5.0F, -5.0F}},
            {mq::kpB, {44.0F, 10.0F}},
            {mq::kpP, {20.0F, 5.0F}},
            {mq::kcEQ, {-0.25F, 0.125F}},
            {mq::kcEC, {0.5F, -0.5F}},
        }};
        for (const auto& [vcno, x] : moves) {
            const auto p = data::variable_storage(vcno, errmes).r;
            ASSERT_EQ(p.size(), 2);
            p(1) = x[0];
            p(2) = x[1];
        }
        memory::jwinc1.method = "euler ";
        model::update_group_context ctx;
        ctx.kstep = 1;
        ctx.nstep = 1;
        auto& mp = model::registered_model_procedures();
        ASSERT_EQ(mp.update_groups(), 1);
        mp.run_update_group(1, ctx, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.message() << "\n" << o.text();
    auto updated = [](std::int32_t csno) {
        std::string errmes;
        const auto u = data::updated_storage(csno, errmes).r;
        return std::vector<float>{u(1), u(2)};
    };
    // 1 + 10/100 and 1 + 20/100 in single precision, and so on.
    EXPECT_EQ(updated(mq::kPW), (std::vector<float>{1.1F, 1.2F}));
    EXPECT_EQ(updated(mq::kTQ), (std::vector<float>{1.05F, 0.95F}));
    EXPECT_EQ(updated(mq::kB), (std::vector<float>{1.44F, 1.1F}));
    EXPECT_EQ(updated(mq::kP), (std::vector<float>{1.2F, 1.05F}));
    // EQ = (1.1 - 1, 0.5), EC = (0, 0) before the step.
    EXPECT_EQ(updated(mq::kEQ), (std::vector<float>{(1.1F - 1.0F) - 0.25F, 0.625F}));
    EXPECT_EQ(updated(mq::kEC), (std::vector<float>{0.5F, -0.5F}));
    EXPECT_EQ(values(mq::kPW), (std::vector<float>{1.0F, 1.0F})) << "the current values stay";
}

}  // namespace quota_model_test
