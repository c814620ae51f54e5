// The toy model's simulation end to end: the program `toy` runs a whole
// simulation (Johansen, Euler, midpoint and Gragg) on the toy's data, and its
// Solution file and updated data are checked against the model worked out
// by hand, step by step, apart from the program.
//
// The hand derivation is in tests/e2e/toy_hand_model.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/e2e/toy_hand_model.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace toy_simulation_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

// ---- the toy worked out by hand (tests/e2e/toy_hand_model.h) ---------------

using toy_hand::linear_step;
using toy_hand::method;
using toy_hand::outcome;
using toy_hand::results;
using toy_hand::simulate;
using toy_hand::x_start;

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
        if (!own_data) {
            fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har",
                          fs::copy_options::overwrite_existing);
        }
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

    // Writes the data file toydata.har of the runs with these headers, in
    // order, each of two reals, in place of the toy's own data.
    void write_data(const std::vector<std::pair<std::string, std::array<float, 2>>>& headers_) {
        ASSERT_NO_FATAL_FAILURE(toy_e2e::write_toy_levels(dir.path() / "toydata.har", headers_));
        own_data = true;
    }

    test_support::temp_dir dir{"toysim"};
    test_support::program_result run;
    bool own_data = false;  // the test wrote toydata.har itself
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
    // Each variable's kind of change, as the description gives it: c_T is an
    // ordinary change, the others percentage changes.
    EXPECT_EQ(sl4.strings("VCT0"), (std::vector<std::string>{"p", "p", "p", "c", "p", "p"}));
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

// X given the required range X <= 3.1, its updated values tested with
// failures fatal ("both" or "updated"): the first of two Euler steps of the
// shock 10 takes X(MAN) from 3 to 3.15, out of that range, and the run ends
// with a user error after that step's update.
TEST_F(ToySimulation, AnUpdatedValueOutOfRangeEndsTheRun) {
    const fs::path program = toy_e2e::toy_with_range(dir.path(), "X", "LE3.1");
    ASSERT_FALSE(program.empty());
    for (const char* setting : {"both", "updated"}) {
        SCOPED_TRACE(setting);
        ASSERT_NO_FATAL_FAILURE(run_sim("method = euler ;\nsteps = 2 ;\n", "10 10",
                                        "range test updated values = " + std::string(setting) + " ;\n",
                                        program.string()));
        EXPECT_EQ(run.exit_status, 1) << run.out;
        std::size_t at = 0;
        for (const std::string& line :
             {std::string(" %% Test that updated values of X LE 3.1 fails since\n    X(\"MAN\")=3.150000"),
              std::string("\n  Updated values of at least one coefficient are \n   not in the required range.\n"
                          "  (See the earlier message(s) referring to \"test that updated value\".)"),
              std::string("(E-Updated value out of range)")}) {
            const std::size_t found = run.out.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.out;
            at = found + line.size();
        }
        EXPECT_FALSE(has(run.out, "Beginning pass number 2")) << run.out;
    }
}

// With final updates off ("nud = yes") the updated data of the last
// subinterval are not extrapolated, and its calculations leave no updated-data
// work file behind.
TEST_F(ToySimulation, NoUpdatedDataWorkFileIsLeftWithoutFinalUpdates) {
    for (const char* subintervals : {"", "subintervals = 2 ;\n"}) {
        SCOPED_TRACE(subintervals);
        ASSERT_NO_FATAL_FAILURE(
            run_sim("method = gragg ;\nsteps = 2 4 6 ;\nnud = yes ;\n" + std::string(subintervals), "10 10"));
        EXPECT_EQ(run.exit_status, 0) << run.out;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
            const std::string ext = e.path().extension().string();
            EXPECT_TRUE(ext != ".uc5" && ext != ".uc6" && ext != ".uc7" && ext != ".uc8") << e.path();
        }
    }
}

// An infinity or a NaN in the data file passes the read; where a formula
// uses it, the run stops with the arithmetic error report, naming the value
// produced with its element and the element of the data it was read from,
// file and header (never a value read at another element, which is not
// behind it); it leaves no Solution file and no updated data. A header
// of the file that the model never reads stops nothing. With arithmetic
// problems as warnings, every place the value reaches is reported instead.
TEST_F(ToySimulation, ANonFiniteDataValueStopsTheRunWhereAFormulaUsesIt) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string what;
        std::vector<std::pair<std::string, std::array<float, 2>>> headers;
        std::vector<std::string> lines;  // in this order; none: the run succeeds
        std::string statements = {};
        int exit_status = 1;
        std::vector<std::string> never = {};  // lines the run must not print
    };
    const std::string read_from = " from header \"XLEV\" of file \"toydata.har\".";
    const std::vector<Case> cases = {
        {"an infinity", {{"XLEV", {2.0F, inf}}},
         {" %% Have encountered the following arithmetic problem(s)\n    arithmetic overflow",
          "   The value of Y(\"MAN\") is +infinity.", "   X(\"MAN\") was read as +infinity" + read_from,
          "   This occurred doing formula for coefficient \"Y\",\n     at line 6 in the MYX file.",
          "(E-Arithmetic error)"}},
        {"a minus infinity", {{"XLEV", {-inf, 3.0F}}},
         {"   The value of Y(\"AGR\") is +infinity.", "   X(\"AGR\") was read as -infinity" + read_from,
          "(E-Arithmetic error)"}},
        {"a NaN", {{"XLEV", {nan, 3.0F}}},
         {" %% Have encountered the following arithmetic problem(s)\n    invalid operation",
          "   The value of Y(\"AGR\") is NaN.", "   X(\"AGR\") was read as NaN" + read_from, "(E-Arithmetic error)"}},
        // X(AGR) squared overflows; the NaN read at MAN is not behind it.
        {"an overflow beside a NaN read",
         {{"XLEV", {2e20F, nan}}},
         {" %% Have encountered the following arithmetic problem(s)\n    arithmetic overflow",
          "   The value of Y(\"AGR\") is +infinity.",
          "   This occurred doing formula for coefficient \"Y\",\n     at line 6 in the MYX file.",
          "(E-Arithmetic error)"},
         "",
         1,
         {"was read as"}},
        {"an infinity never read", {{"XLEV", {2.0F, 3.0F}}, {"JUNK", {inf, nan}}}, {}, "", 0},
        // Arithmetic problems as warnings: each place the infinity reaches is
        // reported and the run goes on, the entries of the stored submatrices
        // included.
        {"warnings",
         {{"XLEV", {2.0F, inf}}},
         {" %%WARNING. Have encountered the following arithmetic problem(s)\n    arithmetic overflow",
          "   The value of Y(\"MAN\") is +infinity.", "   X(\"MAN\") was read as +infinity" + read_from,
          "   The LHS entry in row 2 of equation \"E_Y\", in the column of p_X(\"MAN\"), is -infinity.",
          "   The LHS entry in row 2 of equation \"E_Z\", in the column of p_X(\"MAN\"), is -infinity (the value "
          "of X(\"MAN\")).",
          "   X(\"MAN\") was read as +infinity" + read_from,
          "while calculating submatrix for variable \"p_X\"",
          // The update multiplies the infinity by the shock: no flag of the
          // processor's, yet reported.
          "   The change of X(\"MAN\") is +infinity.", "   The updated value of X(\"MAN\") is +infinity.",
          "arithmetic problem warnings."},
         "arithmetic problems = warn ;\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* f : {"sim.sl4", "toyupd.har"}) fs::remove(dir.path() / f);
        ASSERT_NO_FATAL_FAILURE(write_data(c.headers));
        ASSERT_NO_FATAL_FAILURE(run_sim("method = euler ;\nsteps = 2 ;\n", "10 10", c.statements));
        EXPECT_EQ(run.exit_status, c.exit_status) << run.out;
        if (c.lines.empty()) {
            EXPECT_TRUE(has(run.out, e2e::run_completed)) << run.out;
            EXPECT_FALSE(has(run.out, "infinity")) << run.out;
            const std::vector<float> x = updated_x();
            ASSERT_EQ(x.size(), 2U);
            EXPECT_NEAR(x[0], 2.2, 1e-5);
            EXPECT_NEAR(x[1], 3.3, 1e-5);
            continue;
        }
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = run.out.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.out;
            at = found + line.size();
        }
        for (const std::string& line : c.never) EXPECT_FALSE(has(run.out, line)) << line << "\n" << run.out;
        if (c.exit_status == 0) continue;
        // The formulas of the first pass stopped it: nothing was solved.
        EXPECT_FALSE(has(run.out, "Beginning pass number 2")) << run.out;
        EXPECT_FALSE(fs::exists(dir.path() / "sim.sl4"));
        EXPECT_FALSE(fs::exists(dir.path() / "toyupd.har"));
    }
}

}  // namespace toy_simulation_e2e_test
