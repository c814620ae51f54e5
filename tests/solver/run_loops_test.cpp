// The loops of a toy simulation, followed through the run driver's phase
// observer: which passes each multi-step calculation makes (kstep, kstepa),
// the banners they print, the closing pass of a one-calculation run (one
// pass, with neither banner nor backsolve heading), the extra pass of debug
// option 161 (once in a calculation), a failed solve, which ends the run
// as a user error with its files closed, the end of a subinterval (accepted, redone, at the minimum length) and the
// stop for too low accuracy, made once every file is written; the heads of a
// subinterval and of an attempt on their own, the driver's accuracy words of
// the command line, a singular LHS met under automatic accuracy, and the
// stops of subtotals with Newton corrections.
//
// The passes by hand: a preliminary pass 0 comes first in calculation 1;
// Johansen is a 1-step Euler; Euler and midpoint with N steps make N passes,
// Gragg N + 1; calculation 2 of a one-calculation run is its closing pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "base/debug_switches.h"
#include "base/kybas1.h"
#include "base/termination.h"
#include "driver/driver.h"
#include "driver/run_phases.h"
#include "equations/organise.h"
#include "lu/step_records.h"
#include "lu/wqiflg.h"
#include "memory/solution_arrays.h"
#include "memory/work_arrays.h"
#include "models/toy/toy_data.h"
#include "models/toy/toy_newton_model.h"
#include "platform/interrupts.h"
#include "multistep/accuracy_faces.h"
#include "run_files/run_file_opening.h"
#include "run_files/pass_state.h"
#include "run_files/solution_method.h"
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

// Three multi-step calculations, extrapolated: each makes its passes
// (Euler N, Gragg N + 1), the preliminary pass only before the first, then
// the closing calculation makes one pass, announced as the extrapolation and
// with no pass banner of its own. The run is stopped at that pass's backsolve.
struct three_case {
    const char* name;
    std::string statements;
    std::vector<int> passes;  // of calculations 1 to 3
};
void PrintTo(const three_case& c, std::ostream* os) { *os << c.name; }

class RunLoopsThreeCalculations : public RunLoopsTest, public testing::WithParamInterface<three_case> {};

TEST_P(RunLoopsThreeCalculations, MakeTheirPassesThenOneExtrapolationPass) {
    const three_case& c = GetParam();
    write_toy_cmf("three.cmf", "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n" + c.statements);
    std::vector<pass_at> seen;
    std::vector<bool> isextp;
    driver::phase_observer = [&](driver::phase at, const driver::pass_loops& p) {
        if (at == driver::phase::data_part) {
            seen.push_back({p.kmstsl, p.kstep, p.kstepa, p.udcpas});
            isextp.push_back(p.isextp);
        }
        if (at == driver::phase::backsolve && p.isextp) {
            driver::stop_run("E-Test stop at the extrapolation", base::user_err_id);
        }
    };
    const data_test::Outcome out = run_toy("three.cmf");
    ASSERT_EQ(out.message(), "E-Test stop at the extrapolation") << out.text();

    std::vector<pass_at> want{{1, 0, 0, false}};
    for (int calc = 1; calc <= 3; ++calc) {
        for (int k = 1; k <= c.passes[static_cast<std::size_t>(calc - 1)]; ++k) want.push_back({calc, k, k, false});
    }
    want.push_back({4, 1, 1, false});
    EXPECT_EQ(seen, want);
    ASSERT_EQ(isextp.size(), want.size());
    EXPECT_TRUE(isextp.back());
    EXPECT_EQ(std::count(isextp.begin(), isextp.end(), true), 1);

    int banners = 0;
    for (int calc = 1; calc <= 3; ++calc) {
        const std::string n = std::to_string(c.passes[static_cast<std::size_t>(calc - 1)]);
        for (int k = 1; k <= c.passes[static_cast<std::size_t>(calc - 1)]; ++k) {
            EXPECT_TRUE(out.has_line(" --->  Beginning pass number " + std::to_string(k) + " of " + n +
                                     "-pass calculation."))
                << calc << " " << k;
            ++banners;
        }
    }
    EXPECT_EQ(count_lines_starting(out, " --->  Beginning pass number "), banners) << out.text();
    EXPECT_EQ(count_lines_starting(out, " ---> Beginning the extrapolation."), 1) << out.text();
    EXPECT_EQ(count_lines_starting(out, " --->  Beginning the preliminary pass"), 1) << out.text();
}

INSTANTIATE_TEST_SUITE_P(Methods, RunLoopsThreeCalculations,
                         testing::Values(three_case{"euler_2_4_6", "method = euler ;\nsteps = 2 4 6 ;\n", {2, 4, 6}},
                                         three_case{"gragg_2_4_6", "method = gragg ;\nsteps = 2 4 6 ;\n", {3, 5, 7}}),
                         [](const testing::TestParamInfo<three_case>& i) { return std::string(i.param.name); });

// One pass of a run with several subintervals or attempts.
struct attempt_pass {
    int ksint, ksinta, kmstsl, kstep, kstepa;
    bool operator==(const attempt_pass&) const = default;
};
void PrintTo(const attempt_pass& p, std::ostream* os) {
    *os << "(subinterval " << p.ksint << ", attempt " << p.ksinta << ", calc " << p.kmstsl << ", kstep " << p.kstep
        << ", kstepa " << p.kstepa << ")";
}

// The passes of the calculations with steps 1, 2 and 3 and the closing
// calculation, in subinterval ksint, attempt ksinta; with the preliminary
// pass first when asked.
std::vector<attempt_pass> euler_1_2_3_passes(int ksint, int ksinta, bool preliminary) {
    std::vector<attempt_pass> want;
    if (preliminary) want.push_back({ksint, ksinta, 1, 0, 0});
    for (int calc = 1; calc <= 3; ++calc) {
        for (int k = 1; k <= calc; ++k) want.push_back({ksint, ksinta, calc, k, k});
    }
    want.push_back({ksint, ksinta, 4, 1, 1});
    return want;
}

// Two subintervals: the second repeats the three calculations and the
// extrapolation, without a preliminary pass, under its own banners.
TEST_F(RunLoopsTest, TwoSubintervalsRepeatTheCalculationsWithoutAPreliminaryPass) {
    write_toy_cmf("two.cmf", "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n"
                             "method = euler ;\nsteps = 1 2 3 ;\nsubintervals = 2 ;\n");
    std::vector<attempt_pass> seen;
    std::vector<double> sidone;
    driver::phase_observer = [&](driver::phase at, const driver::pass_loops& p) {
        if (at == driver::phase::data_part && !run_files::psimmod1.postsimjob) {
            seen.push_back({p.ksint, p.ksinta, p.kmstsl, p.kstep, p.kstepa});
        }
        if (at == driver::phase::attempt_head) sidone.push_back(p.sidone);
        if (at == driver::phase::end_of_subinterval && p.ksint == 2) {
            driver::stop_run("E-Test stop at the end of subinterval 2", base::user_err_id);
        }
    };
    const data_test::Outcome out = run_toy("two.cmf");
    ASSERT_EQ(out.message(), "E-Test stop at the end of subinterval 2") << out.text();

    std::vector<attempt_pass> want = euler_1_2_3_passes(1, 1, true);
    const std::vector<attempt_pass> second = euler_1_2_3_passes(2, 2, false);
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(seen, want);
    EXPECT_EQ(sidone, (std::vector<double>{0.0, 0.5}));
    EXPECT_TRUE(out.has_line(" +++>  Beginning subinterval number 1.")) << out.text();
    EXPECT_TRUE(out.has_line(" +++>  Beginning subinterval number 2.")) << out.text();
    EXPECT_TRUE(out.has_line(" --->  Beginning pass number 3 of 3-pass calculation, subinterval 2.")) << out.text();
    EXPECT_EQ(count_lines_starting(out, " --->  Beginning the preliminary pass"), 1) << out.text();
}

// Automatic accuracy with the command line's test switch that gives up
// subinterval 1 after the last pass of calculation 3: the subinterval is
// attempted again, shorter, from calculation 1 without a preliminary pass,
// and its first pass reuses the stored first step: no reads and formulas.
TEST_F(RunLoopsTest, AutomaticAccuracyRedoesAGivenUpSubintervalFromItsStoredFirstStep) {
    write_toy_cmf("redo.cmf", "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n"
                              "method = euler ;\nsteps = 1 2 3 ;\nautomatic accuracy = yes ;\n");
    std::vector<attempt_pass> seen;
    bool redo_docbc = true, redo_rustp1 = false, redo_strhs = true, redo_rhonew = false;
    double redo_silen = 1.0;
    driver::phase_observer = [&](driver::phase at, const driver::pass_loops& p) {
        if (at == driver::phase::data_part) seen.push_back({p.ksint, p.ksinta, p.kmstsl, p.kstep, p.kstepa});
        if (at == driver::phase::equations && p.ksinta == 2) {
            redo_docbc = p.docbc;
            redo_rustp1 = p.rustp1;
            redo_strhs = p.strhs;
            redo_rhonew = p.rhonew;
            redo_silen = p.silen;
            driver::stop_run("E-Test stop at the redo's equations", base::user_err_id);
        }
    };
    const data_test::Outcome out = run_toy("redo.cmf", [] {
        auto& cl = driver::cmdline_settings;
        cl.csifludset = true;
        cl.csifludksint = 1;
        cl.csifludkmstsl = 3;
        driver::run_passes();
    });
    ASSERT_EQ(out.message(), "E-Test stop at the redo's equations") << out.text();

    std::vector<attempt_pass> want{{1, 1, 1, 0, 0}};
    for (int calc = 1; calc <= 3; ++calc) {
        for (int k = 1; k <= calc; ++k) want.push_back({1, 1, calc, k, k});
    }
    want.push_back({1, 2, 1, 1, 1});
    EXPECT_EQ(seen, want);
    EXPECT_TRUE(out.has_line("[CONTSI,RTSIOK set false after this KMSTSL (command line).]")) << out.text();
    EXPECT_TRUE(out.has_line(" +++>  Redoing subinterval number 1.")) << out.text();
    EXPECT_FALSE(redo_docbc);
    EXPECT_TRUE(redo_rustp1);
    // The redo stores no first step of its own; the store it reads was kept
    // as the subinterval began (strhs true then: no debug option 74, no
    // SVEF run).
    EXPECT_FALSE(redo_strhs);
    EXPECT_TRUE(redo_rhonew);
    EXPECT_LT(redo_silen, 1.0);
    EXPECT_EQ(count_lines_starting(out, " ---> Beginning the extrapolation."), 0) << out.text();
}

// The command line's minimum face numbers are kept where the accuracy faces
// read them; a run without them leaves every minimum unset.
struct faces_case {
    const char* name;
    std::vector<std::string> words;  // after -cmf
    bool set;
    std::vector<int> minimums;  // variables, data, overall variables, overall data
};
void PrintTo(const faces_case& c, std::ostream* os) { *os << c.name; }

class RunLoopsFaces : public RunLoopsTest, public testing::WithParamInterface<faces_case> {};

TEST_P(RunLoopsFaces, TheCommandLinesMinimumFaceNumbersReachTheAccuracyFaces) {
    const faces_case& c = GetParam();
    write_toy_cmf("faces.cmf", "method = euler ;\nsteps = 2 4 6 ;\n");
    std::vector<std::string> words{"-cmf", "faces.cmf"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const data_test::Outcome out = run([&] {
        model::register_model_procedures(model::toy::make_toy_model());
        driver::start_up(words);
    });
    ASSERT_FALSE(out.stopped()) << out.message() << "\n" << out.text();
    const auto& b = base::kybas1;
    for (const bool set : {b.minvfacesetcommandline, b.mindfacesetcommandline, b.minoallvfacesetcommandline,
                           b.minoalldfacesetcommandline}) {
        EXPECT_EQ(set, c.set);
    }
    EXPECT_EQ((std::vector<int>{b.minvfaceintcommandline, b.mindfaceintcommandline, b.minoallvfaceintcommandline,
                                b.minoalldfaceintcommandline}),
              c.minimums);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, RunLoopsFaces,
    testing::Values(faces_case{"given", {"-minvf=3", "-mindf=4", "-minoallvf=5", "-minoalldf=6"}, true, {3, 4, 5, 6}},
                    faces_case{"absent", {}, false, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<faces_case>& i) { return std::string(i.param.name); });

// An automated homogeneity simulation makes its own shocks: the user's
// shock statement is refused once it has been read, when the simulation
// starts in the first step, before that step is solved.
TEST_F(RunLoopsTest, AnAutomatedHomogeneitySimulationRefusesTheUsersShocks) {
    const data_test::Outcome out = run_loops("method = euler ;\nsteps = 2 ;\nhomogeneity simulation = real ;\n");
    EXPECT_EQ(out.message(), "E-Normal shocks not allowed with auto homo sim") << out.text();
    EXPECT_EQ(out.exit_code(), 1);
    EXPECT_EQ(passes, (std::vector<pass_at>{{1, 0, 0, false}, {1, 1, 1, false}}));
}

// The homogeneity check of the equations runs when the first step's LHS is
// assembled and leaves the passes as they are.
TEST_F(RunLoopsTest, TheHomogeneityCheckLeavesThePassesAsTheyAre) {
    const data_test::Outcome out = run_loops("method = euler ;\nsteps = 2 ;\nhomogeneity check = real ;\n");
    ASSERT_EQ(out.message(), "E-Test stop at the end of the subinterval") << out.text();
    EXPECT_EQ(passes, (std::vector<pass_at>{{1, 0, 0, false}, {1, 1, 1, false}, {1, 2, 2, false}, {2, 1, 1, false}}));
    EXPECT_NE(out.text().find("Begin checking REAL homogeneity"), std::string::npos) << out.text();
    EXPECT_NE(out.text().find("Finished checking REAL homogeneity"), std::string::npos) << out.text();
}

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

// One attempt at a subinterval, as the loops begin it.
struct attempt_at {
    int ksint, ksinta;
    double sidone, silen;
    bool operator==(const attempt_at&) const = default;
};
void PrintTo(const attempt_at& a, std::ostream* os) {
    *os << "(subinterval " << a.ksint << ", attempt " << a.ksinta << ", done " << a.sidone << ", length "
        << a.silen << ")";
}

// A toy simulation run to its end, the attempts at its subintervals
// recorded; `set` changes the run's settings once it is set up (the command
// line's test switches).
class RunSubintervals : public RunLoopsTest {
protected:
    data_test::Outcome run_to_end(const std::string& name, const std::string& statements,
                                  const std::function<void()>& set = [] {}) {
        write_toy_cmf(name + ".cmf", "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n" + statements);
        attempts.clear();
        driver::phase_observer = [this](driver::phase at, const driver::pass_loops& p) {
            if (at == driver::phase::calculation_head && p.kmstsl == 0 && !run_files::psimmod1.postsimjob) {
                attempts.push_back({p.ksint, p.ksinta, p.sidone, p.silen});
            }
        };
        return run_toy(name + ".cmf", [&] {
            set();
            driver::run_passes();
        });
    }
    // The test switch that gives up subinterval 1 once, after its
    // extrapolated updates: its values count as out of range.
    static void give_up_subinterval_1() {
        driver::cmdline_settings.csifludexsiset = true;
        driver::cmdline_settings.csifludexsi = 1;
    }
    std::vector<attempt_at> attempts;
};

struct subinterval_case {
    const char* name;
    std::string statements;
    bool give_up_first;
    std::vector<attempt_at> attempts;
    int exit_code;
    std::string message;
    bool redone;
    // The command line fails subinterval 1 once ("aaflsi"), any accuracy
    // being enough otherwise (no figure required).
    bool forced_failure_of_1 = false;
};
void PrintTo(const subinterval_case& c, std::ostream* os) { *os << c.name; }

class RunSubintervalRouting : public RunSubintervals, public testing::WithParamInterface<subinterval_case> {};

TEST_P(RunSubintervalRouting, EndsEachSubintervalByItsDecision) {
    const subinterval_case& c = GetParam();
    const data_test::Outcome out = run_to_end(c.name, c.statements, [&c] {
        if (c.give_up_first) give_up_subinterval_1();
        if (c.forced_failure_of_1) {
            driver::cmdline_settings.autaccfailsisetcommandline = true;
            driver::cmdline_settings.autaccfailsiintegercommandline = 1;
            run_files::accuracy.accfig = 0;
        }
    });
    EXPECT_EQ(out.exit_code(), c.exit_code) << out.message() << "\n" << out.text();
    if (!c.message.empty()) {
        EXPECT_EQ(out.message(), c.message) << out.text();
    }
    ASSERT_EQ(attempts.size(), c.attempts.size()) << out.text();
    for (std::size_t k = 0; k < attempts.size(); ++k) {
        EXPECT_EQ(attempts[k].ksint, c.attempts[k].ksint) << k;
        EXPECT_EQ(attempts[k].ksinta, c.attempts[k].ksinta) << k;
        EXPECT_DOUBLE_EQ(attempts[k].sidone, c.attempts[k].sidone) << k;
        EXPECT_DOUBLE_EQ(attempts[k].silen, c.attempts[k].silen) << k;
    }
    EXPECT_EQ(out.has_line(" +++>  Redoing subinterval number 1."), c.redone) << out.text();
    EXPECT_EQ(count_lines_starting(out, " +++>  Redoing subinterval number "), c.redone ? 1 : 0) << out.text();
    if (c.give_up_first) {
        EXPECT_EQ(count_lines_starting(out, "[CONTSI,RTSIOK set false after KYUDEX (command line).]"), 1)
            << out.text();
    }
    EXPECT_EQ(count_lines_starting(out, " [This subinterval deemed not sufficiently accurate (command line).]"),
              c.forced_failure_of_1 ? 1 : 0)
        << out.text();
    if (c.exit_code == 0) {
        EXPECT_TRUE(fs::exists(std::string(c.name) + ".sl4"));
    }
}

// The lengths by hand. Without automatic accuracy two subintervals of 1/2.
// With it (three Euler calculations, one subinterval to start with, any
// accuracy enough): subinterval 1 (length 1), given up with its values out of
// range, is redone at 0.6 of its length (the single-precision 0.6 widened);
// the redo is accepted and the next length, at least as long, is cut to what
// is left of the shock, 1 - 0.6. At the minimum length (1 here) the failure
// stops the run ("stop") or is accepted as it is ("continue"), which ends the
// shock.
const std::string automatic =
    "method = euler ;\nsteps = 1 2 3 ;\nautomatic accuracy = yes ;\nsubintervals = 1 ;\naccuracy percent = 0 ;\n";
const double redo_length = static_cast<double>(0.6F);
// A forced failure at 100 percent against 80: max(1/2.5, (100/80) 1/1.5).
const double forced_redo_length = 1.25 / 1.5;

INSTANTIATE_TEST_SUITE_P(
    Subintervals, RunSubintervalRouting,
    testing::Values(
        subinterval_case{"two_subintervals", "method = euler ;\nsteps = 1 2 3 ;\nsubintervals = 2 ;\n", false,
                         {{1, 1, 0.0, 0.5}, {2, 2, 0.5, 0.5}}, 0, "", false},
        subinterval_case{"accepted_after_a_redo", automatic, true,
                         {{1, 1, 0.0, 1.0}, {1, 2, 0.0, redo_length}, {2, 3, redo_length, 1.0 - redo_length}}, 0,
                         "", true},
        subinterval_case{"minimum_length_stops",
                         automatic + "minimum subinterval length = 1 ;\nminimum subinterval fails = stop ;\n", true,
                         {{1, 1, 0.0, 1.0}}, 1, "E-Insufficient accuracy", false},
        subinterval_case{"minimum_length_goes_on",
                         automatic + "minimum subinterval length = 1 ;\nminimum subinterval fails = continue ;\n",
                         true, {{1, 1, 0.0, 1.0}}, 0, "", false},
        subinterval_case{"forced_failure_once",
                         "method = euler ;\nsteps = 1 2 3 ;\nautomatic accuracy = yes ;\nsubintervals = 1 ;\n",
                         false,
                         {{1, 1, 0.0, 1.0},
                          {1, 2, 0.0, forced_redo_length},
                          {2, 3, forced_redo_length, 1.0 - forced_redo_length}},
                         0, "", true, true}),
    [](const testing::TestParamInfo<subinterval_case>& i) { return std::string(i.param.name); });

// Accuracy found too low at the last subinterval: the run goes on to its end,
// writes and keeps its results, and only then stops with the fatal error.
TEST_F(RunSubintervals, TooLowAccuracyStopsOnceEveryFileIsWritten) {
    multistep::kylowacc.programaccuracytoolow = false;
    const std::string name = "lowacc";
    write_toy_cmf(name + ".cmf", "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n"
                                 "method = euler ;\nsteps = 2 4 6 ;\n");
    driver::phase_observer = [](driver::phase at, const driver::pass_loops&) {
        if (at == driver::phase::run_summaries) multistep::kylowacc.programaccuracytoolow = true;
    };
    const data_test::Outcome out = run_toy(name + ".cmf");
    multistep::kylowacc.programaccuracytoolow = false;
    EXPECT_EQ(out.exit_code(), 1) << out.text();
    EXPECT_EQ(out.message(), "E-Accuracy too low") << out.text();
    EXPECT_TRUE(out.has_line("  was too low at the end of the final subinterval.")) << out.text();
    EXPECT_TRUE(fs::exists(name + ".sl4"));
    EXPECT_TRUE(fs::exists("toyupd.har"));
}

// A stop, by a signal or by the run's own fatal error, leaves none of the
// run's work files (the UC files of the multi-step calculations, the CND and
// IWK work files) and no output that the run did not finish under its real
// name: a complete SLC file stays as it is, an unfinished one goes, or, when
// debug option 124 keeps the work files, is kept as "<name>.partial". The
// signal is noted at a phase of the run, as the handler notes it, and the run
// acts on it at its next routine.
struct stop_case {
    const char* name;
    std::string statements;
    driver::phase at;
    int kmstsl, ksint;          // where the signal (or the driver's stop) comes; -1: none
    std::string message;
    std::vector<std::string> written;  // leaves of files that are there before the stop
    std::vector<std::string> gone;     // leaves that must not be left
    std::vector<std::string> kept;     // leaves kept as they were
    std::string text = {};             // what the stop says
};
void PrintTo(const stop_case& c, std::ostream* os) { *os << c.name; }
const std::string interrupted = "E-Run interrupted by signal SIGTERM";
const std::string driver_stop = "E-Test stop by the run driver";
const std::string shock = "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n";

class RunStops : public RunLoopsTest, public testing::WithParamInterface<stop_case> {
protected:
    void SetUp() override {
        RunLoopsTest::SetUp();
        run_files::opened_run_files = {};  // a run's keep flags start clear
    }
    void TearDown() override {
        run_files::opened_run_files = {};
        base::reset_termination();  // the signal's stop is remembered until then
        RunLoopsTest::TearDown();
    }
};

TEST_P(RunStops, LeaveNoWorkFileAndNoUnfinishedOutput) {
    const stop_case& c = GetParam();
    write_toy_cmf(std::string(c.name) + ".cmf", c.statements);
    std::vector<std::string> there;
    driver::phase_observer = [&](driver::phase at, const driver::pass_loops& p) {
        if (c.kmstsl < 0 || at != c.at || p.kmstsl != c.kmstsl || p.ksint != c.ksint || !there.empty()) return;
        for (const auto& e : fs::directory_iterator(".")) there.push_back(e.path().filename().string());
        if (c.message == driver_stop) driver::stop_run(driver_stop, base::user_err_id);
        platform::simulate_interrupt(SIGTERM);
    };
    const data_test::Outcome out = run_toy(std::string(c.name) + ".cmf");
    EXPECT_EQ(out.exit_code(), 1) << out.text();
    EXPECT_EQ(out.message(), c.message) << out.text();
    for (const std::string& leaf : c.written) {
        EXPECT_TRUE(std::find(there.begin(), there.end(), leaf) != there.end()) << leaf << " was not written";
    }
    std::string left;
    for (const auto& e : fs::directory_iterator(".")) left += e.path().filename().string() + " ";
    for (const std::string& leaf : c.gone) EXPECT_FALSE(fs::exists(leaf)) << leaf << " is left: " << left;
    for (const std::string& leaf : c.kept) EXPECT_TRUE(fs::exists(leaf)) << leaf << " is not kept: " << left;
    EXPECT_NE(out.text().find(c.text), std::string::npos) << out.text();
}

INSTANTIATE_TEST_SUITE_P(
    Stops, RunStops,
    testing::Values(
        // Calculations 1 and 2 have written their UC files; the SLC file of a
        // model without post-simulation is complete after the first pass.
        stop_case{"calc3", shock + "method = euler ;\nsteps = 2 4 6 ;\n", driver::phase::calculation_head, 3, 1, interrupted,
                  {"calc3-1-1.uc5", "calc3-1-2.uc6", "calc3.cdk", "calc3.slc"},
                  {"calc3-1-1.uc5", "calc3-1-2.uc6", "calc3.cdk", "calc3.sl4"}, {"calc3.slc"}},
        // Before the first pass the SLC file is unfinished.
        stop_case{"unfinished", shock + "method = euler ;\nsteps = 2 4 6 ;\ndebug options = 124 ;\n",
                  driver::phase::calculation_head, 0, 1, interrupted, {"unfinished.slc"}, {"unfinished.slc"},
                  {"unfinished.slc.partial", "unfinished.swk"},
                  " (Incomplete SLC file has been kept as"},
        // Subinterval 2 has rewritten the Interval Work file.
        stop_case{"iwk", shock + "method = euler ;\nsteps = 1 2 3 ;\nsubintervals = 2 ;\n", driver::phase::calculation_head,
                  2, 2, interrupted, {"iwk.iwk", "iwk-2-1.uc5"}, {"iwk.iwk", "iwk-2-1.uc5", "iwk.cdk", "iwk.sl4"},
                  {"iwk.slc"}},
        // The same stopped by the run driver, which closes the run's files
        // itself (as after a failed solve) before the end of the run.
        stop_case{"driver", shock + "method = euler ;\nsteps = 2 4 6 ;\ndebug options = 124 ;\n",
                  driver::phase::calculation_head, 0, 1, driver_stop, {"driver.slc"}, {"driver.slc"},
                  {"driver.slc.partial", "driver.swk"}, " (Incomplete SLC file has been kept as"},
        // No signal: automatic accuracy stops at the minimum length.
        stop_case{"accuracy",
                  "exogenous p_X ;\nrest endogenous ;\nshock p_X = 20 -10 ;\nmethod = euler ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\naccuracy criterion = solution ;\n"
                  "accuracy figures = 6 ;\naccuracy percent = 100 ;\nminimum subinterval length = 0.3 ;\n"
                  "minimum subinterval fails = stop ;\n",
                  driver::phase::finished, -1, 0, "E-Insufficient accuracy", {},
                  {"accuracy.cdk", "accuracy.iwk", "accuracy.sl4", "accuracy-1-1.uc5"}, {"accuracy.slc"}}),
    [](const testing::TestParamInfo<stop_case>& i) { return std::string(i.param.name); });

// A run that ended well has begun its closing lines, and the mark stays in
// the process after it; a later run in the same process still stops at a
// signal, as a run of its own.
TEST_F(RunStops, ASignalStopsARunThatFollowsAnotherInTheSameProcess) {
    base::begin_closing_lines();  // as the earlier run left it
    write_toy_cmf("second.cmf", shock + "method = euler ;\nsteps = 2 4 6 ;\n");
    bool signalled = false;
    driver::phase_observer = [&](driver::phase at, const driver::pass_loops& p) {
        if (signalled || at != driver::phase::calculation_head || p.kmstsl != 1) return;
        signalled = true;
        platform::simulate_interrupt(SIGTERM);
    };
    const data_test::Outcome second = run_toy("second.cmf");
    EXPECT_TRUE(signalled);
    EXPECT_EQ(second.exit_code(), 1) << second.text();
    EXPECT_EQ(second.message(), interrupted) << second.text();
}

// The running averages of movement take in the second subinterval weighted
// by the part of the shock done before it and its own length (1/2 each), not
// by the position the end of the subinterval has moved on to: each new
// average is (past * 1/2 + this subinterval's * 1/2) / 1, rounded once.
TEST_F(RunLoopsTest, MovementAveragesWeighTheSubintervalJustFinished) {
    write_toy_cmf("moves.cmf", "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n"
                               "method = euler ;\nsteps = 1 2 3 ;\nsubintervals = 2 ;\n");
    std::vector<float> past, now, after;
    double done_before = -1.0, length = -1.0;
    driver::phase_observer = [&](driver::phase at, const driver::pass_loops& p) {
        const auto& jw = memory::jwinc5;
        const auto n = static_cast<std::size_t>(jw.tbcol);
        if (at == driver::phase::subinterval_decision && p.ksint == 2) {
            past.assign(jw.mvmeap.values().begin(), jw.mvmeap.values().begin() + n);
            now.assign(jw.mvmeac.values().begin(), jw.mvmeac.values().begin() + n);
            done_before = p.sidone;
            length = p.silen;
        }
        if (at == driver::phase::end_of_run && after.empty()) {
            after.assign(jw.mvmeap.values().begin(), jw.mvmeap.values().begin() + n);
        }
    };
    const data_test::Outcome out = run_toy("moves.cmf");
    ASSERT_EQ(out.exit_code(), 0) << out.message() << "\n" << out.text();
    ASSERT_EQ(done_before, 0.5);
    ASSERT_EQ(length, 0.5);
    ASSERT_FALSE(past.empty());
    ASSERT_EQ(after.size(), past.size());
    // The two subintervals moved the variables at different rates.
    EXPECT_NE(past, now);
    for (std::size_t i = 0; i < past.size(); ++i) {
        const double want = (static_cast<double>(past[i]) * 0.5 + static_cast<double>(now[i]) * 0.5) / 1.0;
        EXPECT_EQ(after[i], static_cast<float>(want)) << i;
    }
}

// ---- The loop heads and the driver's command-line words, one phase or the
// start-up at a time.

// The head of a subinterval or of an attempt, run on its own: the loop
// counters go in, the phase's answers come out.
class RunLoopHeads : public RunLoopsTest {
protected:
    void TearDown() override {
        driver::reset_driver();
        RunLoopsTest::TearDown();
    }
    // Runs one phase on p; the next phase comes back.
    driver::phase run_head(driver::phase at, driver::pass_loops& p, data_test::Outcome& out) {
        driver::phase next = at;
        out = run([&] { next = driver::run_phase(at, p); });
        return next;
    }
};

// The entry to the loops: one calculation more than the steps list (the
// closing one) in a simulation with equations, extrapolated when there are
// several; under automatic accuracy the first subinterval is 1/nsint long.
struct entry_case {
    const char* name;
    bool autacc;
    bool pgdsim;
    int nmstsl;
    int nsint;
    int nmstps;
    bool extrap;
    double sidone, silen, sitot;
};
void PrintTo(const entry_case& c, std::ostream* os) { *os << c.name; }

class RunLoopsEntry : public RunLoopHeads, public testing::WithParamInterface<entry_case> {};

TEST_P(RunLoopsEntry, SetsTheCalculationsAndTheFirstLength) {
    const entry_case& c = GetParam();
    run_files::accuracy.autacc = c.autacc;
    auto& s = driver::run_set_up_data;
    s.does.pgdoeq = true;
    s.does.pgdsim = c.pgdsim;
    s.ondf.ms.nsint = c.nsint;
    const int nmstsl_before = memory::jwinc5.nmstsl;
    memory::jwinc5.nmstsl = c.nmstsl;
    driver::pass_loops p;
    p.ksint = p.ksinta = 5;
    p.sidone = p.silen = p.sitot = 9.0;
    data_test::Outcome out;
    const driver::phase next = run_head(driver::phase::run_entry, p, out);
    memory::jwinc5.nmstsl = nmstsl_before;
    EXPECT_EQ(next, driver::phase::subinterval_head);
    ASSERT_FALSE(out.stopped()) << out.message();
    EXPECT_EQ(p.nmstps, c.nmstps);
    EXPECT_EQ(p.extrap, c.extrap);
    EXPECT_EQ(p.nsint, c.nsint);
    EXPECT_EQ(p.ksint, 0);
    EXPECT_EQ(p.ksinta, 0);
    EXPECT_EQ(p.sidone, c.sidone);
    EXPECT_EQ(p.silen, c.silen);
    EXPECT_EQ(p.sitot, c.sitot);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RunLoopsEntry,
    testing::Values(entry_case{"automatic_three_calculations", true, true, 3, 4, 4, true, 0.0, 0.25, 0.25},
                    entry_case{"fixed_one_calculation", false, true, 1, 2, 2, false, 9.0, 9.0, 9.0},
                    entry_case{"no_simulation", true, false, 3, 2, 1, false, 0.0, 0.5, 0.5}),
    [](const testing::TestParamInfo<entry_case>& i) { return std::string(i.param.name); });

// Automatic accuracy: an attempt whose sitot reaches the single-precision
// value of 0.9999995 (0.99999952316... in double precision) is the last
// subinterval, with sitot exactly 1; below it one more subinterval follows.
// Without automatic accuracy nsint and sitot stay as the subinterval head
// left them.
struct end_rule_case {
    const char* name;
    bool autacc;
    double sitot;
    int nsint_out;
    double sitot_out;
};
void PrintTo(const end_rule_case& c, std::ostream* os) { *os << c.name; }

class RunLoopsEndRule : public RunLoopHeads, public testing::WithParamInterface<end_rule_case> {};

TEST_P(RunLoopsEndRule, DecidesWhetherThisIsTheLastSubinterval) {
    const end_rule_case& c = GetParam();
    run_files::accuracy.autacc = c.autacc;
    driver::pass_loops p;
    p.ksint = 4;
    p.ksinta = 6;
    p.nsint = 9;
    p.sitot = c.sitot;
    p.rtsiok = p.cpsiok = false;
    data_test::Outcome out;
    EXPECT_EQ(run_head(driver::phase::attempt_head, p, out), driver::phase::calculation_head);
    ASSERT_FALSE(out.stopped()) << out.message();
    EXPECT_EQ(p.nsint, c.nsint_out);
    EXPECT_EQ(p.sitot, c.sitot_out);
    EXPECT_EQ(p.ksint, 4);
    EXPECT_EQ(p.ksinta, 7);
    EXPECT_TRUE(p.rtsiok);
    EXPECT_TRUE(p.cpsiok);
    EXPECT_EQ(p.kmstsl, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Attempts, RunLoopsEndRule,
    testing::Values(end_rule_case{"above_the_end", true, 0.99999953, 4, 1.0},
                    end_rule_case{"at_the_end", true, 0.9999995231628418, 4, 1.0},
                    end_rule_case{"just_below_the_end", true, 0.9999995, 5, 0.9999995},
                    end_rule_case{"half_way", true, 0.5, 5, 0.5},
                    end_rule_case{"without_automatic_accuracy", false, 0.99999953, 9, 0.99999953}),
    [](const testing::TestParamInfo<end_rule_case>& i) { return std::string(i.param.name); });

// The head of a subinterval: the counter steps on, the banner appears with
// several subintervals or automatic accuracy, the length comes from the
// subinterval number without automatic accuracy (the last one ending at
// exactly 1), and the first step's store is kept only under automatic
// accuracy, without debug option 74 and, in subinterval 1, without SVEF.
// The redo flags and the store's count start afresh.
struct head_case {
    const char* name;
    bool autacc;
    bool debug74;
    bool svef;
    int nsint;
    int ksint_before;
    bool banner;
    bool strhs;
    double sidone, silen, sitot;  // as the head leaves them
};
void PrintTo(const head_case& c, std::ostream* os) { *os << c.name; }

class RunLoopsSubintervalHead : public RunLoopHeads, public testing::WithParamInterface<head_case> {};

TEST_P(RunLoopsSubintervalHead, StartsTheSubinterval) {
    const head_case& c = GetParam();
    run_files::accuracy.autacc = c.autacc;
    if (c.debug74) base::kydebg.DEBG[73] = 1;
    driver::run_set_up_data.does.svef = c.svef;
    driver::pass_loops p;
    p.nsint = c.nsint;
    p.ksint = c.ksint_before;
    // What an accuracy test left for the next subinterval.
    p.sidone = 0.25;
    p.silen = 0.125;
    p.sitot = 0.375;
    p.rustp1 = p.rhonew = true;
    p.strhnz = 7;
    data_test::Outcome out;
    EXPECT_EQ(run_head(driver::phase::subinterval_head, p, out), driver::phase::attempt_head);
    ASSERT_FALSE(out.stopped()) << out.message();
    const int ksint = c.ksint_before + 1;
    EXPECT_EQ(p.ksint, ksint);
    EXPECT_EQ(out.has_line(" +++>  Beginning subinterval number " + std::to_string(ksint) + "."), c.banner)
        << out.text();
    EXPECT_EQ(p.strhs, c.strhs);
    EXPECT_EQ(p.strhs_at_subinterval, c.strhs);
    EXPECT_FALSE(p.rustp1);
    EXPECT_FALSE(p.rhonew);
    EXPECT_EQ(p.strhnz, 0);
    EXPECT_EQ(p.sidone, c.sidone);
    EXPECT_EQ(p.silen, c.silen);
    EXPECT_EQ(p.sitot, c.sitot);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, RunLoopsSubintervalHead,
    testing::Values(
        // Without automatic accuracy: (k - 1)/n, 1/n, k/n, and 1 for the last.
        head_case{"one_subinterval", false, false, false, 1, 0, false, false, 0.0, 1.0, 1.0},
        head_case{"second_of_four", false, false, false, 4, 1, true, false, 0.25, 0.25, 0.5},
        head_case{"last_of_three", false, false, false, 3, 2, true, false, 2.0 / 3.0, 1.0 / 3.0, 1.0},
        // With it: the lengths the accuracy test left.
        head_case{"automatic_first", true, false, false, 1, 0, true, true, 0.25, 0.125, 0.375},
        head_case{"automatic_debug_74", true, true, false, 1, 0, true, false, 0.25, 0.125, 0.375},
        head_case{"automatic_svef_first", true, false, true, 1, 0, true, false, 0.25, 0.125, 0.375},
        head_case{"automatic_svef_second", true, false, true, 2, 1, true, true, 0.25, 0.125, 0.375}),
    [](const testing::TestParamInfo<head_case>& i) { return std::string(i.param.name); });

// The driver's words for the accuracy tests and the forced failures, read
// at start-up: their settings and echo lines.
TEST_F(RunLoopHeads, TheAccuracyWordsOfTheCommandLineAreKept) {
    write_toy_cmf("words.cmf", "method = euler ;\nsteps = 2 4 6 ;\n");
    const data_test::Outcome out = run([] {
        model::register_model_procedures(model::toy::make_toy_model());
        driver::start_up({"-cmf", "words.cmf", "-csiflud=2,3", "-csifludexsi=4", "-aaflsi=5", "-aaflsia=6",
                          "-aafllast"});
    });
    ASSERT_FALSE(out.stopped()) << out.message() << "\n" << out.text();
    const auto& cl = driver::cmdline_settings;
    EXPECT_TRUE(cl.csifludset);
    EXPECT_EQ(cl.csifludksint, 2);
    EXPECT_EQ(cl.csifludkmstsl, 3);
    EXPECT_TRUE(cl.csifludexsiset);
    EXPECT_EQ(cl.csifludexsi, 4);
    EXPECT_TRUE(cl.autaccfailsisetcommandline);
    EXPECT_EQ(cl.autaccfailsiintegercommandline, 5);
    EXPECT_TRUE(cl.autaccfailsiasetcommandline);
    EXPECT_EQ(cl.autaccfailsiaintegercommandline, 6);
    EXPECT_TRUE(cl.autaccfaillastsisetcommandline);
    EXPECT_TRUE(out.has_line(" [CSIFLUD set to KSINT=2, KMSTSL=3 (command line)]")) << out.text();
    EXPECT_TRUE(out.has_line(" [CSIFLUDEXSI set to 4 (command line)]")) << out.text();
}

// Bad values of those words end the run as user errors.
struct word_case {
    const char* name;
    std::string word;
    std::string message;
};
void PrintTo(const word_case& c, std::ostream* os) { *os << c.name; }

class RunLoopsBadWord : public RunLoopHeads, public testing::WithParamInterface<word_case> {};

TEST_P(RunLoopsBadWord, EndsTheRunWithItsMessage) {
    const word_case& c = GetParam();
    write_toy_cmf("words.cmf", "method = euler ;\nsteps = 2 4 6 ;\n");
    const data_test::Outcome out = run([&] {
        model::register_model_procedures(model::toy::make_toy_model());
        driver::start_up({"-cmf", "words.cmf", c.word});
    });
    EXPECT_EQ(out.message(), c.message) << out.text();
    EXPECT_EQ(out.exit_code(), 1);
}

const std::string two_integers_message = "E-Expect two integers after \"-csiflud=\"";
INSTANTIATE_TEST_SUITE_P(
    Words, RunLoopsBadWord,
    testing::Values(word_case{"csiflud_three", "-csiflud=1,2,3", two_integers_message},
                    word_case{"csiflud_not_a_number", "-csiflud=1,x", two_integers_message},
                    word_case{"csiflud_signed", "-csiflud=-1,2", two_integers_message},
                    word_case{"csiflud_empty_entry", "-csiflud=1,", two_integers_message},
                    word_case{"csiflud_too_long", "-csiflud=1," + std::string(130, '2'), two_integers_message},
                    word_case{"csifludexsi_not_a_number", "-csifludexsi=x",
                              "E-csifludexsi string not a positive integer"},
                    word_case{"aaflsi_without_value", "-aaflsi", "E-aaflsi string not a positive integer"},
                    word_case{"aaflsia_not_a_number", "-aaflsia=2.5", "E-aaflsi string not a positive integer"},
                    word_case{"aaflsi_family", "-aaflsib=2", "E-Unexpected AAFLSI word:aaflsib"}),
    [](const testing::TestParamInfo<word_case>& i) { return std::string(i.param.name); });

// Subtotals with Newton corrections, on the toy's Newton variant: the
// Command file's statements are refused together when the run's files are
// set up (end to end in tests/e2e); subtotals that reach the passes of a
// Newton run all the same are a program error at the first data part,
// before any pass is made.
TEST_F(RunLoopsTest, SubtotalsWithNewtonCorrectionsStopAtTheFirstPass) {
    model::toy::write_toy_newton_data(fs::current_path());
    std::ofstream("newton.cmf", std::ios::binary)
        << "auxiliary files = toy_newton ;\nfile TOYDATA = toynewtondata.har ;\n"
        << "updated file TOYDATA = toyupd.har ;\nverbal description = toy Newton ;\n"
        << "method = newton ;\nsteps = 2 ;\nexogenous p_X $del_Newton ;\nrest endogenous ;\n"
        << "shock p_X = 20 -10 ;\n";
    std::vector<int> seen;
    driver::phase_observer = [&](driver::phase at, const driver::pass_loops& p) {
        if (at == driver::phase::data_part) seen.push_back(p.kstepa);
    };
    const data_test::Outcome out = run_toy(
        "newton.cmf",
        [] {
            memory::jwinc5.nsubto = 1;
            driver::run_passes();
        },
        "toy_newton", &model::toy_newton::make_toy_newton_model);
    EXPECT_EQ(out.message(), "E-Subtotals and Newton's method not compatible") << out.text();
    EXPECT_EQ(out.exit_code(), 4);
    EXPECT_EQ(seen, std::vector<int>{0});
}

// A step solver that finds the LHS singular at one step (kstep) of the
// run's first attempt, as the real solver reports it inside the driver's
// singular-LHS context: the flag set, the message left, no stop.
std::int32_t singular_kstep = 0;
void singular_at_one_step(equations::kyeqb_arguments& a, const equations::kyeqb_pass_state& pass,
                          std::string& errmes) {
    if (a.ksinta == 1 && pass.kstep == singular_kstep) {
        lu::kysin1.lhsing = true;
        errmes = "E-LHS singular in this test";
        return;
    }
    solver::kysim_opt(a, pass, errmes);
}

// A singular LHS after the first step under automatic accuracy has the
// subinterval redone; at the first step, or without automatic accuracy, it
// ends the run as a user error with the solver's message.
struct singular_case {
    const char* name;
    std::int32_t kstep;
    bool autacc;
    bool redone;
};
void PrintTo(const singular_case& c, std::ostream* os) { *os << c.name; }

class RunLoopsSingular : public RunLoopsTest, public testing::WithParamInterface<singular_case> {};

TEST_P(RunLoopsSingular, RedoesTheSubintervalOnlyAfterTheFirstStepUnderAutomaticAccuracy) {
    const singular_case& c = GetParam();
    write_toy_cmf("singular.cmf", std::string("exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\n"
                                              "method = euler ;\nsteps = 1 2 3 ;\n") +
                                      (c.autacc ? "automatic accuracy = yes ;\n" : ""));
    singular_kstep = c.kstep;
    int attempts = 0;
    std::vector<pass_at> first_attempt;
    driver::phase_observer = [&](driver::phase at, const driver::pass_loops& p) {
        if (at == driver::phase::attempt_head) ++attempts;
        if (at == driver::phase::data_part && p.ksinta == 1) {
            first_attempt.push_back({p.kmstsl, p.kstep, p.kstepa, p.udcpas});
        }
        if (at == driver::phase::data_part && p.ksinta == 2) {
            driver::stop_run("E-Test stop at the redo", base::user_err_id);
        }
    };
    const data_test::Outcome out = run_toy("singular.cmf", [] {
        equations::register_step_solvers({&singular_at_one_step, equations::step_solvers().kytearcve});
        driver::run_passes();
    });
    const std::string notice = " (Will redo this subinterval to try to avoid this singularity.)";
    if (c.redone) {
        EXPECT_EQ(out.message(), "E-Test stop at the redo") << out.text();
        EXPECT_TRUE(out.has_line(notice)) << out.text();
        EXPECT_TRUE(out.has_line(" +++>  Redoing subinterval number 1.")) << out.text();
        EXPECT_EQ(attempts, 2);
        // The attempt is given up at once: its singular step is its last.
        ASSERT_FALSE(first_attempt.empty());
        EXPECT_EQ(first_attempt.back(), (pass_at{2, 2, 2, false}));
    } else {
        EXPECT_EQ(out.message(), "E-LHS singular in this test") << out.text();
        EXPECT_EQ(out.exit_code(), 1);
        EXPECT_FALSE(out.has_line(notice)) << out.text();
        EXPECT_EQ(attempts, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Solves, RunLoopsSingular,
                         testing::Values(singular_case{"second_step_automatic", 2, true, true},
                                         singular_case{"first_step_automatic", 1, true, false},
                                         singular_case{"second_step_fixed", 2, false, false}),
                         [](const testing::TestParamInfo<singular_case>& i) { return std::string(i.param.name); });

// The accuracy summaries of a simulation start empty at its set-up, whatever
// an earlier run left.
TEST_F(RunLoopsTest, TheAccuracySummariesStartEmpty) {
    write_toy_cmf("summaries.cmf", "exogenous p_X ;\nrest endogenous ;\nshock p_X = 3 4 ;\nmethod = johansen ;\n");
    auto& acc = memory::zvaccsum;
    acc.numvarsumstrings = 3;
    acc.numdatasumstrings = 2;
    acc.varaccsumtype = 'o';
    acc.dataaccsumtype = '1';
    std::vector<int> counts;
    std::string types;
    driver::phase_observer = [&](driver::phase at, const driver::pass_loops&) {
        if (at != driver::phase::run_entry) return;
        counts = {acc.numvarsumstrings, acc.numdatasumstrings};
        types = {acc.varaccsumtype, acc.dataaccsumtype};
        driver::stop_run("E-Test stop at the run entry", base::user_err_id);
    };
    const data_test::Outcome out = run_toy("summaries.cmf");
    ASSERT_EQ(out.message(), "E-Test stop at the run entry") << out.text();
    EXPECT_EQ(counts, (std::vector<int>{0, 0}));
    EXPECT_EQ(types, "  ");
}

}  // namespace run_loops_test
