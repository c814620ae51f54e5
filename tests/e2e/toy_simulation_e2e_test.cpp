// The toy model's simulation end to end: the program `toy` runs a whole
// simulation (Johansen, Euler, midpoint and Gragg) on the toy's data, and its
// Solution file and updated data are checked against the model worked out
// by hand, step by step, apart from the program.
//
// The hand derivation (model/toy/toy.desc): COM = (AGR, MAN), X = (2, 3),
// Y = X^2, Z = X + Y, T = sum Z, S = X / Z. With p_X exogenous and the rest
// endogenous, one linear step at levels X with percentage changes d of X is
//   p_Y = 2 d;   p_Z = d (X + 2 Y) / Z = d (1 + 2 X) / (1 + X);
//   c_T = sum_c (X + 2 Y) d / 100;   p_S = d - p_Z   (backsolved from E_S).
// For the shock (3, 4) that is p_Y = (6, 8), p_Z = (5, 7), c_T = 1.14,
// p_S = (-2, -3).
//
// A calculation of n steps gives step k of a percentage-change shock v the
// share 100 v / ((k - 1) v + 100 n): the share that raises the levels value
// by the same amount, X0 v / (100 n), on every step. Step k's solution is
// the linear step at the levels X reached after k - 1 steps. The steps are
// combined per component by the variable's type (C the cumulative value, D
// the step value, L the value before the latest step):
//   Euler:        p: C + D + D C / 100          c: C + D
//   midpoint:     p: L + 2D + C 2D / 100        c: L + 2D       (first step: D)
//   Gragg's extra pass after n midpoint steps:
//                 p: 0.5 ((L + C + D) + D C / 100)   c: 0.5 (D + (L + C))
// and X moves by the levels rule change = (X p_X) / 100 in single precision:
// X + change (Euler, and every method's first step), X_prev + 2 change
// (midpoint steps), 0.5 ((X + X_prev) + change) (Gragg's extra pass). Every
// method brings X to X0 (1 + v / 100).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace toy_simulation_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

// ---- the toy worked out by hand ---------------------------------------------

constexpr std::array<float, 2> x_start = {2.0F, 3.0F};

// The endogenous results in the order of the Solution file's cumulative
// solution: p_Y(AGR), p_Y(MAN), p_Z(AGR), p_Z(MAN), c_T, p_S(AGR), p_S(MAN).
using results = std::array<double, 7>;
constexpr std::array<char, 7> result_types = {'p', 'p', 'p', 'p', 'c', 'p', 'p'};

// One linear step at levels x with percentage changes d of X.
results linear_step(const std::array<float, 2>& x, const std::array<double, 2>& d) {
    results r{};
    for (int c = 0; c < 2; ++c) {
        const double X = x[static_cast<std::size_t>(c)];
        const double Y = X * X;
        const double Z = X + Y;
        const double dc = d[static_cast<std::size_t>(c)];
        r[static_cast<std::size_t>(c)] = 2.0 * dc;
        r[static_cast<std::size_t>(2 + c)] = dc * (X + 2.0 * Y) / Z;
        r[4] += (X + 2.0 * Y) * dc / 100.0;
        r[static_cast<std::size_t>(5 + c)] = dc - dc * (X + 2.0 * Y) / Z;
    }
    return r;
}

enum class method { johansen, euler, midpoint, gragg };

// Step k's share of n steps of the percentage-change shock v.
float share(float v, int k, int n) {
    const double vd = v;
    return static_cast<float>(100.0 * vd / ((k - 1) * vd + 100.0 * n));
}

struct outcome {
    results cumulative{};
    std::array<float, 2> x{};  // the updated levels of X
};

// The simulation of the shock s in n steps by the method's rules.
outcome simulate(method m, int n, const std::array<float, 2>& s) {
    const bool euler = m == method::johansen || m == method::euler;
    const int passes = m == method::gragg ? n + 1 : n;
    std::array<float, 2> x = x_start, x_prev = x_start;
    std::array<float, 7> combined{}, last{};
    for (int k = 1; k <= passes; ++k) {
        const std::array<float, 2> d = {share(s[0], k, n), share(s[1], k, n)};
        const results step = linear_step(x, {d[0], d[1]});
        for (std::size_t i = 0; i < 7; ++i) {
            const float D4 = static_cast<float>(step[i]);
            const double D = D4;
            const double C = combined[i];  // no subtotals: the cumulative value is the value itself
            const double L = last[i];
            const bool pct = result_types[i] == 'p';
            if (k == 1) {
                combined[i] = D4;
                last[i] = 0.0F;
            } else if (euler) {
                combined[i] = pct ? static_cast<float>((C + D) + (D * C) / 100.0) : combined[i] + D4;
            } else if (k <= n) {
                last[i] = combined[i];
                combined[i] = static_cast<float>(pct ? (L + (D + D)) + (C * (D + D)) / 100.0 : L + (D + D));
            } else {
                last[i] = combined[i];
                combined[i] = static_cast<float>(pct ? 0.5 * (((L + C) + D) + (D * C) / 100.0) : 0.5 * (D + (L + C)));
            }
        }
        for (std::size_t c = 0; c < 2; ++c) {
            const float change = (x[c] * d[c]) / 100.0F;
            float next = x[c] + change;
            if (!euler && k > 1) next = k <= n ? x_prev[c] + 2.0F * change : 0.5F * ((x[c] + x_prev[c]) + change);
            x_prev[c] = x[c];
            x[c] = next;
        }
    }
    outcome o;
    for (std::size_t i = 0; i < 7; ++i) o.cumulative[i] = combined[i];
    o.x = x;
    return o;
}

// The hand solution of the derivation above, checked once so that the
// model the cases rest on is itself right.
TEST(ToySimulationModel, TheLinearStepIsTheHandSolution) {
    const results r = linear_step(x_start, {3.0, 4.0});
    const results want = {6.0, 8.0, 5.0, 7.0, 1.14, -2.0, -3.0};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(r[i], want[i], 1e-12) << i;
    // Every method brings X exactly (in exact arithmetic) to X0 (1 + v/100).
    for (const method m : {method::euler, method::midpoint, method::gragg}) {
        const outcome o = simulate(m, 4, {50.0F, -30.0F});
        EXPECT_NEAR(o.x[0], 3.0, 1e-5);
        EXPECT_NEAR(o.x[1], 2.1, 1e-5);
    }
}

// ---- reading the files back ---------------------------------------------------

// The header names of a Header Array file in the order they stand in it: its
// records, each framed by its byte count, hold a header's name alone in a
// record of four characters (data records start with four blanks).
std::vector<std::string> header_names_in_order(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> names;
    for (;;) {
        std::int32_t len = 0, tail = 0;
        if (!in.read(reinterpret_cast<char*>(&len), sizeof len)) break;
        if (len < 0) break;
        std::string record(static_cast<std::size_t>(len), '\0');
        if (!in.read(record.data(), len) || !in.read(reinterpret_cast<char*>(&tail), sizeof tail) || tail != len) {
            ADD_FAILURE() << "damaged record in " << path;
            break;
        }
        if (len == 4 && record != "    ") names.push_back(record);
    }
    return names;
}

// The cases of a whole simulation.
struct sim_case {
    const char* name;
    method m;
    int steps;
    std::array<float, 2> shock;
};
void PrintTo(const sim_case& c, std::ostream* os) { *os << c.name; }

const char* method_statement(method m) {
    switch (m) {
        case method::johansen: return "johansen";
        case method::euler: return "euler";
        case method::midpoint: return "midpoint";
        case method::gragg: return "gragg";
    }
    return "";
}

std::string real_text(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

class ToySimulation : public toy_e2e::FileLayerTest {
protected:
    // Runs `toy` (the built one, or `program`) with p_X exogenous and
    // shocked by `shock` through `method`, the statements given added.
    void run_sim(const std::string& method_text, const std::string& shock, const std::string& statements = "",
                 const std::string& program = "") {
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har",
                      fs::copy_options::overwrite_existing);
        dir.write("sim.cmf",
                  "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
                  "verbal description = toy simulation ;\n" +
                      method_text + "exogenous p_X ;\nrest endogenous ;\nshock p_X = " + shock + " ;\n" + statements);
        run = test_support::run_program({program.empty() ? toy_e2e::toy_built() : program, "-cmf", "sim.cmf"},
                                        dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    }
    void run_case(const sim_case& c) {
        run_sim(std::string("method = ") + method_statement(c.m) + " ;\nsteps = " + std::to_string(c.steps) + " ;\n",
                real_text(c.shock[0]) + " " + real_text(c.shock[1]));
    }

    void expect_results(const std::vector<float>& got, const results& want, double relative,
                        const std::string& what) const {
        ASSERT_EQ(got.size(), want.size()) << what << "\n" << run.out;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i], want[i], relative * std::max(1.0, std::fabs(want[i]))) << what << " row " << i + 1;
        }
    }

    std::vector<float> updated_x() const {
        toy_e2e::HarReader upd(dir.path() / "toyupd.har");
        return upd.reals("XLEV");
    }

    test_support::temp_dir dir{"toysim"};
    test_support::program_result run;
};

// ---- whole simulations against the rules ---------------------------------------

class ToySimulationCase : public ToySimulation, public testing::WithParamInterface<sim_case> {};

const sim_case sim_cases[] = {
    {"johansen", method::johansen, 1, {50.0F, -30.0F}},
    {"euler_2", method::euler, 2, {50.0F, -30.0F}},
    {"euler_4", method::euler, 4, {50.0F, -30.0F}},
    {"midpoint_3", method::midpoint, 3, {50.0F, -30.0F}},
    {"gragg_2", method::gragg, 2, {50.0F, -30.0F}},
    {"gragg_4", method::gragg, 4, {50.0F, -30.0F}},
};

TEST_P(ToySimulationCase, ResultsAndUpdatedDataFollowTheMethodsRules) {
    const sim_case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(run_case(c));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    const outcome want = simulate(c.m, c.steps, c.shock);

    {
        toy_e2e::HarReader sl4(dir.path() / "sim.sl4");
        // The shocks as given, and the cumulative results by the rules to the
        // rounding of single precision.
        EXPECT_EQ(sl4.reals("SHOC"), (std::vector<float>{c.shock[0], c.shock[1]}));
        expect_results(sl4.reals("CUMS"), want.cumulative, 1e-5, "CUMS");
        // The exogenous p_X comes out as its shock exactly: its levels after
        // the simulation are X0 (1 + v / 100).
        const std::vector<float> leva = sl4.reals("LEVA");
        ASSERT_GE(leva.size(), 2U) << run.out;
        for (std::size_t k = 0; k < 2; ++k) {
            EXPECT_FLOAT_EQ(leva[k], static_cast<float>(x_start[k] * (1.0 + c.shock[k] / 100.0))) << "p_X " << k + 1;
        }
    }

    // The updated data: the levels rule step by step in single precision,
    // which brings X to X0 (1 + v / 100).
    const std::vector<float> x = updated_x();
    ASSERT_EQ(x.size(), 2U);
    for (std::size_t k = 0; k < 2; ++k) {
        if (c.m == method::johansen) {
            EXPECT_EQ(x[k], x_start[k] + (x_start[k] * c.shock[k]) / 100.0F) << "X " << k + 1;
        } else {
            EXPECT_FLOAT_EQ(x[k], want.x[k]) << "X " << k + 1;
        }
        EXPECT_NEAR(x[k], x_start[k] * (1.0 + c.shock[k] / 100.0), 1e-5 * x_start[k]) << "X " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, ToySimulationCase, testing::ValuesIn(sim_cases),
                         [](const testing::TestParamInfo<sim_case>& i) { return std::string(i.param.name); });

// ---- the Solution file of a Johansen run -------------------------------------

TEST_F(ToySimulation, TheSolutionFileHoldsTheTopTheResultsAndTheLevelsInOrder) {
    ASSERT_NO_FATAL_FAILURE(run_sim("method = johansen ;\n", "3 4"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(fs::exists(dir.path() / "sim.slc")) << run.out;

    // The top's headers in their order, then the results and the levels.
    const std::vector<std::string> order = {"VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "VPQ0",
                                            "VDSC", "VARS", "VNCP", "OREX", "ORND", "UVAL", "SHCK", "PSHK",
                                            "SHOC", "CINA", "CMND", "PCUM", "CUMS", "LV61", "LVOK", "PLEV",
                                            "LEVB", "LEVA"};
    const std::vector<std::string> names = header_names_in_order(dir.path() / "sim.sl4");
    auto at = names.begin();
    for (const std::string& h : order) {
        at = std::find(at, names.end(), h);
        ASSERT_NE(at, names.end()) << h << " missing or out of order";
    }

    toy_e2e::HarReader sl4(dir.path() / "sim.sl4");
    // All six variables; the condensed and backsolved five; p_X's two shocks
    // at the start of SHOC; no subtotals; the results of p_Y, p_Z, c_T and
    // p_S (p_X is exogenous) from positions 1, 3, 5 and 6.
    EXPECT_EQ(sl4.strings("VCNM"), (std::vector<std::string>{"p_X", "p_Y", "p_Z", "c_T", "p_S", "f_Y"}));
    EXPECT_EQ(sl4.strings("VARS"), (std::vector<std::string>{"p_X", "p_Y", "p_Z", "c_T", "p_S"}));
    EXPECT_EQ(sl4.ints("PSHK"), (std::vector<std::int32_t>{1, 0, 0, 0, 0}));
    EXPECT_EQ(sl4.strings("CINA"), (std::vector<std::string>{"y", "n"}));
    EXPECT_EQ(sl4.ints("PCUM"), (std::vector<std::int32_t>{0, 1, 3, 5, 6}));
    expect_results(sl4.reals("CUMS"), {6.0, 8.0, 5.0, 7.0, 1.14, -2.0, -3.0}, 1e-6, "CUMS");
}

// Subtotals of the two shocks: each is the linear step of its own shock, and
// together they make up the cumulative result of the Johansen run.
TEST_F(ToySimulation, JohansenSubtotalsAddUpToTheCumulativeResult) {
    ASSERT_NO_FATAL_FAILURE(run_sim("method = johansen ;\n", "3 4",
                                    "subtotal p_X(\"AGR\") = agr ;\nsubtotal p_X(\"MAN\") = man ;\n"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    toy_e2e::HarReader sl4(dir.path() / "sim.sl4");
    EXPECT_EQ(sl4.strings("CINA"), (std::vector<std::string>{"b", "n"}));
    EXPECT_EQ(sl4.ints("STLS"), (std::vector<std::int32_t>{2, 7}));
    const std::vector<float> agr = sl4.reals("001S"), man = sl4.reals("002S"), cum = sl4.reals("CUMS");
    expect_results(agr, linear_step(x_start, {3.0, 0.0}), 1e-6, "subtotal agr");
    expect_results(man, linear_step(x_start, {0.0, 4.0}), 1e-6, "subtotal man");
    ASSERT_EQ(cum.size(), 7U);
    if (agr.size() == 7 && man.size() == 7) {
        for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(agr[i] + man[i], cum[i], 1e-5) << "row " << i + 1;
    }
}

// No shock: every result is exactly zero and the updated data are the data.
TEST_F(ToySimulation, AZeroShockGivesZeroResultsAndUnchangedData) {
    ASSERT_NO_FATAL_FAILURE(run_sim("method = euler ;\nsteps = 2 ;\n", "0 0"));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    {
        toy_e2e::HarReader sl4(dir.path() / "sim.sl4");
        EXPECT_EQ(sl4.reals("CUMS"), std::vector<float>(7, 0.0F));
    }
    const std::vector<float> x = updated_x();
    ASSERT_EQ(x.size(), 2U);
    for (std::size_t k = 0; k < 2; ++k) {
        std::uint32_t got = 0, want = 0;
        std::memcpy(&got, &x[k], sizeof got);
        std::memcpy(&want, &x_start[k], sizeof want);
        EXPECT_EQ(got, want) << "X " << k + 1;
    }
}

// ---- runs that stop ----------------------------------------------------------------

TEST_F(ToySimulation, GraggWithSeveralCalculationsStopsBeforeTheFirstPass) {
    ASSERT_NO_FATAL_FAILURE(run_sim("method = gragg ;\nsteps = 2 4 6 ;\n", "10 10"));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    EXPECT_TRUE(has(run.out, " %% This program cannot yet extrapolate results from several multi-step calculations."))
        << run.out;
    EXPECT_TRUE(has(run.out, "(E-Extrapolation is not built yet)")) << run.out;
    EXPECT_FALSE(has(run.out, "Beginning pass number 1")) << run.out;
}

// X given the required range X <= 3.1, its updated values tested with
// failures fatal: two Euler steps of the shock 10 take X(MAN) from 3 to 3.3,
// out of that range, and the run ends with a user error.
TEST_F(ToySimulation, AnUpdatedValueOutOfRangeEndsTheRun) {
    const fs::path program = toy_e2e::toy_with_range(dir.path(), "X", "LE3.1");
    ASSERT_FALSE(program.empty());
    ASSERT_NO_FATAL_FAILURE(run_sim("method = euler ;\nsteps = 2 ;\n", "10 10",
                                    "range test updated values = both ;\n", program.string()));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    std::size_t at = 0;
    for (const std::string& line :
         {std::string(" %% Test that "), std::string(" values of X LE 3.1 fails since\n    X(\"MAN\")=3.300000"),
          std::string("\n  Updated values of at least one coefficient are \n   not in the required range.\n"
                      "  (See the earlier message(s) referring to \"test that updated value\".)"),
          std::string("(E-Updated value out of range)")}) {
        const std::size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.out;
        at = found + line.size();
    }
}

}  // namespace toy_simulation_e2e_test
