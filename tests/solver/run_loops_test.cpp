// The loops of a toy simulation, followed through the run driver's phase
// observer: which passes each multi-step calculation makes (kstep, kstepa),
// the banners they print, the closing pass of a one-calculation run (one
// pass, with neither banner nor backsolve heading), the extra pass of debug
// option 161 (once in a calculation), and a failed solve, which ends the run
// as a user error with its files closed.
//
// The passes by hand: a preliminary pass 0 comes first in calculation 1;
// Johansen is a 1-step Euler; Euler and midpoint with N steps make N passes,
// Gragg N + 1; calculation 2 of a one-calculation run is its closing pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "driver/run_phases.h"
#include "lu/step_records.h"
#include "run_files/run_state.h"
#include "solver/kysim_zv.h"
#include "tests/equations/toy_run_fixture.h"

namespace run_loops_test {

namespace fs = std::filesystem;

// One pass as the data part sees it.
struct pass_at {
    int kmstsl, kstep, kstepa;
    bool udcpas;
    bool operator==(const pass_at&) const = default;
};
void PrintTo(const pass_at& p, std::ostream* os) {
    *os << "(calc " << p.kmstsl << ", kstep " << p.kstep << ", kstepa " << p.kstepa << (p.udcpas ? ", udc" : "")
        << ")";
}

class RunLoopsTest : public toy_test::ToyRunFixture {
protected:
    void TearDown() override {
        driver::phase_observer = nullptr;
        solver::reset_step_solver();
        ToyRunFixture::TearDown();
    }

    // Runs the toy simulation with p_X shocked by (3, 4), recording the pass
    // of every data part of the simulation (not of the post-simulation job)
    // and stopping the run when its subinterval ends.
    // Writes the Command file `name` of a toy simulation with the statements
    // given after its data files and verbal description.
    static void write_toy_cmf(const std::string& name, const std::string& statements) {
        std::ofstream(name, std::ios::binary)
            << "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
            << "verbal description = toy loops ;\n" << statements;
    }

    data_test::Outcome run_loops(const std::string& statements) {
        write_toy_cmf("loops.cmf", "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n" + statements);
        passes.clear();
        driver::phase_observer = [this](driver::phase at, const driver::pass_loops& p) {
            if (at == driver::phase::data_part && !run_files::psimmod1.postsimjob) {
                passes.push_back({p.kmstsl, p.kstep, p.kstepa, p.udcpas});
            }
            if (at == driver::phase::end_of_subinterval) {
                driver::stop_run("E-Test stop at the end of the subinterval", base::user_err_id);
            }
        };
        return run_toy("loops.cmf");
    }

    std::vector<pass_at> passes;
};

int count_lines_starting(const data_test::Outcome& out, const std::string& start) {
    return static_cast<int>(std::count_if(out.lines.begin(), out.lines.end(),
                                          [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

struct method_case {
    const char* name;
    std::string statements;
    int passes;  // of calculation 1
};
void PrintTo(const method_case& c, std::ostream* os) { *os << c.name; }

class RunLoopsByMethod : public RunLoopsTest, public testing::WithParamInterface<method_case> {};

TEST_P(RunLoopsByMethod, MakesItsPassesThenOneClosingPass) {
    const method_case& c = GetParam();
    const data_test::Outcome out = run_loops(c.statements);
    ASSERT_EQ(out.message(), "E-Test stop at the end of the subinterval") << out.text();

    std::vector<pass_at> want{{1, 0, 0, false}};
    for (int k = 1; k <= c.passes; ++k) want.push_back({1, k, k, false});
    want.push_back({2, 1, 1, false});
    EXPECT_EQ(passes, want);

    // A banner and a backsolve heading for every pass of calculation 1, and
    // none for the closing pass.
    const std::string n = std::to_string(c.passes);
    for (int k = 1; k <= c.passes; ++k) {
        const std::string kk = std::to_string(k);
        EXPECT_TRUE(out.has_line(" --->  Beginning pass number " + kk + " of " + n + "-pass calculation.")) << kk;
        EXPECT_TRUE(out.has_line(" (Beginning the backsolve after pass " + kk + " of this " + n + "-pass calculation.)"))
            << kk;
    }
    EXPECT_EQ(count_lines_starting(out, " --->  Beginning pass number "), c.passes) << out.text();
    EXPECT_EQ(count_lines_starting(out, " (Beginning the backsolve after pass "), c.passes) << out.text();
    EXPECT_TRUE(out.has_line(" --->  Beginning the preliminary pass (aimed at sets and subsets).")) << out.text();
    EXPECT_EQ(count_lines_starting(out, "[CPU for all of this 0-step"), 0) << out.text();
}

INSTANTIATE_TEST_SUITE_P(Methods, RunLoopsByMethod,
                         testing::Values(method_case{"johansen", "method = johansen ;\n", 1},
                                         method_case{"euler_3", "method = euler ;\nsteps = 3 ;\n", 3},
                                         method_case{"midpoint_2", "method = midpoint ;\nsteps = 2 ;\n", 2},
                                         method_case{"gragg_2", "method = gragg ;\nsteps = 2 ;\n", 3}),
                         [](const testing::TestParamInfo<method_case>& i) { return std::string(i.param.name); });

// Debug option 161 without a UDC file: after the last pass of calculation 1
// one extra pass, which goes on through the rest of a pass and then ends the
// calculation; the closing pass has none.
TEST_F(RunLoopsTest, DebugOption161MakesOneExtraPassInTheCalculation) {
    const data_test::Outcome out = run_loops("method = euler ;\nsteps = 2 ;\ndebug options = 161 ;\n");
    ASSERT_EQ(out.message(), "E-Test stop at the end of the subinterval") << out.text();
    const std::vector<pass_at> want{{1, 0, 0, false}, {1, 1, 1, false}, {1, 2, 2, false}, {1, 3, 3, true},
                                    {2, 1, 1, false}};
    EXPECT_EQ(passes, want);
    EXPECT_EQ(count_lines_starting(out, " [Doing extra pass to get updated coefficient values"), 1) << out.text();
}

// Runs that need parts not built yet are refused once their files are
// open, before any pass, as user errors.
struct refusal_case {
    const char* name;
    std::string statements;
    std::string what;
    std::string message;
};
void PrintTo(const refusal_case& c, std::ostream* os) { *os << c.name; }

class RunLoopsRefusal : public RunLoopsTest, public testing::WithParamInterface<refusal_case> {};

TEST_P(RunLoopsRefusal, IsMadeBeforeAnyPass) {
    const refusal_case& c = GetParam();
    const data_test::Outcome out = run_loops(c.statements);
    EXPECT_EQ(out.message(), c.message) << out.text();
    EXPECT_EQ(out.exit_code(), 1);
    EXPECT_TRUE(out.has_line(" %% This program cannot yet " + c.what + ".")) << out.text();
    EXPECT_TRUE(passes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    NotBuilt, RunLoopsRefusal,
    testing::Values(refusal_case{"extrapolation", "method = gragg ;\nsteps = 2 4 6 ;\n",
                                 "extrapolate results from several multi-step calculations",
                                 "E-Extrapolation is not built yet"},
                    refusal_case{"automatic_accuracy", "method = euler ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n",
                                 "do automatic accuracy", "E-Automatic accuracy is not built yet"}),
    [](const testing::TestParamInfo<refusal_case>& i) { return std::string(i.param.name); });

// The whole Johansen run: it ends without error, keeping its Solution file
// (written at the closing pass) and the updated data.
TEST_F(RunLoopsTest, AJohansenRunEndsWithoutErrorWithItsResults) {
    write_toy_cmf("full.cmf", "method = johansen ;\nexogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n");
    const data_test::Outcome out = run_toy("full.cmf");
    EXPECT_EQ(out.exit_code(), 0) << out.message() << "\n" << out.text();
    EXPECT_TRUE(out.has_line(" (Final cumulative solution written to Solution file.)")) << out.text();
    EXPECT_TRUE(fs::exists("full.sl4"));
    EXPECT_TRUE(fs::exists("toyupd.har"));
}

// A structurally singular LHS: the solver's message ends the run as a user
// error, after the run's files are closed, so that the Solution file begun
// at the first step is not left behind.
TEST_F(RunLoopsTest, AFailedSolveEndsTheRunWithItsFilesClosed) {
    write_toy_cmf("sing.cmf", "method = johansen ;\nexogenous p_X(\"AGR\") p_Z(\"AGR\") ;\nrest endogenous ;\n"
                              "shock p_X(\"AGR\") = 1 ;\n");
    const data_test::Outcome out = run_toy("sing.cmf");
    ASSERT_TRUE(out.stopped()) << out.text();
    EXPECT_EQ(out.message(), "E-LHS structurally singular") << out.text();
    EXPECT_EQ(out.exit_code(), 1);
    EXPECT_FALSE(fs::exists("sing.sl4"));
    EXPECT_FALSE(fs::exists("toyupd.har"));
}

}  // namespace run_loops_test
