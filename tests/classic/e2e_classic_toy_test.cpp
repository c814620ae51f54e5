// The classic step solver ("ZelvaroLU = no ;") end to end on the toy model:
// every solution method gives the default step solver's results and the
// toy's answers worked out by hand (tests/e2e/toy_hand_model.h), with MA48
// and with MA28, with and without shared memory and levels results; no run
// changes a byte of what it reads; later steps of the same pattern reuse the first step's
// pivots; a store started too small grows; a
// structurally singular closure is solved as modified equations in one Euler
// step, or stops with the advice; the alternatives test and the block
// report write their lines.
//
// The toy's condensed LHS (p_X exogenous) is lower triangular: E_Y(c) holds
// p_Y(c) alone, E_Z(c) holds p_Y(c) and p_Z(c), E_T holds c_T and both p_Z:
// 2 + 4 + 3 = 9 entries in 5 rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/e2e/toy_hand_model.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace e2e_classic_toy_test {

namespace fs = std::filesystem;
using e2e::has;
using toy_hand::method;

constexpr std::string_view e2e_classic = "ZelvaroLU = no ;\n";
constexpr std::string_view e2e_ma28 = "ZelvaroLU = no ;\nM28 = yes ;\n";
const std::string e2e_reuse_line = " (Calculating the LU decomposition reusing pivots.)";

std::size_t e2e_count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// One run of the built toy in a directory of its own, and what it left.
struct e2e_toy_run {
    test_support::temp_dir dir{"classictoy"};
    test_support::program_result r;
    std::vector<float> cums;
    std::vector<std::string> headers;  // of the Solution file, when there is one
    bool has_header(const std::string& name) const {
        return std::find(headers.begin(), headers.end(), name) != headers.end();
    }
};

// Runs the toy with the closure given (p_X exogenous by default) and the
// statements given; reads CUMS of the Solution file when there is one.
void e2e_run_toy(e2e_toy_run& run, const std::string& statements,
                 const std::string& closure = "exogenous p_X ;\nrest endogenous ;\nshock p_X = 50 -30 ;\n") {
    ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
    fs::copy_file(toy_e2e::example("toydata.har"), run.dir.path() / "toydata.har");
    run.dir.write("sim.cmf",
                  "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
                  "verbal description = toy classic ;\n" +
                      closure + statements);
    const std::string cmf_before = run.dir.read("sim.cmf");
    const std::string data_before = run.dir.read("toydata.har");
    run.r = test_support::run_program({toy_e2e::toy_built(), "-cmf", "sim.cmf"}, run.dir.path().string());
    ASSERT_TRUE(run.r.started) << run.r.failure;
    ASSERT_TRUE(run.r.exited) << "signal " << run.r.signal << "\n" << run.r.out;
    // Whatever the run did, what it read is as it was, byte for byte.
    EXPECT_TRUE(run.dir.read("sim.cmf") == cmf_before) << "sim.cmf has changed\n" << run.r.out;
    EXPECT_TRUE(run.dir.read("toydata.har") == data_before) << "toydata.har has changed\n" << run.r.out;
    if (fs::exists(run.dir.path() / "sim.sl4")) {
        files::reset_file_layer();
        headers::reset_headers_state();
        const toy_e2e::HarReader sl4(run.dir.path() / "sim.sl4");
        run.headers = sl4.header_names();
        if (run.has_header("CUMS")) run.cums = sl4.reals("CUMS");
        files::reset_file_layer();
        headers::reset_headers_state();
    }
}

void e2e_expect_close(const std::vector<float>& got, const std::vector<double>& want, double relative,
                      const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], relative * std::max(1.0, std::fabs(want[i]))) << what << " row " << i + 1;
}

std::vector<double> e2e_widen(const std::vector<float>& v) { return {v.begin(), v.end()}; }

struct e2e_method_case {
    const char* name;
    std::string statements;
    // The hand model applies to one calculation of one subinterval.
    bool hand = false;
    method m = method::johansen;
    int steps = 1;
};

const e2e_method_case e2e_method_cases[] = {
    {"johansen", "method = johansen ;\n", true, method::johansen, 1},
    {"euler_3", "method = euler ;\nsteps = 3 ;\n", true, method::euler, 3},
    {"midpoint_4", "method = midpoint ;\nsteps = 4 ;\n", true, method::midpoint, 4},
    // One step of Gragg's method makes two passes: with shared memory the
    // data updated by the first wait in the file of odd steps.
    {"gragg_1", "method = gragg ;\nsteps = 1 ;\n", true, method::gragg, 1},
    {"gragg_2", "method = gragg ;\nsteps = 2 ;\n", true, method::gragg, 2},
    {"gragg_extrapolated", "method = gragg ;\nsteps = 2 4 6 ;\n"},
    {"euler_subintervals", "method = euler ;\nsteps = 1 2 3 ;\nsubintervals = 3 ;\n"},
    {"midpoint_extrapolated_subintervals", "method = midpoint ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n"},
};

class E2eClassicToyMethods : public testing::TestWithParam<e2e_method_case> {};

// Each method with MA48 and with MA28, with and without shared memory, with
// and without levels results, gives the default solver's cumulative
// results, and, for one calculation, the hand model's. Without levels
// results the Solution file has no levels headers; with them it has both.
TEST_P(E2eClassicToyMethods, ResultsAgreeWithTheDefaultSolverAndTheHandModel) {
    const e2e_method_case& c = GetParam();
    e2e_toy_run base;
    ASSERT_NO_FATAL_FAILURE(e2e_run_toy(base, c.statements));
    ASSERT_EQ(base.r.exit_status, 0) << base.r.out;
    ASSERT_EQ(base.cums.size(), 7U) << base.r.out;
    for (std::string_view solver : {e2e_classic, e2e_ma28}) {
        for (std::string_view sharing : {"", "share_memory yes ;\n"}) {
            for (const bool levels : {true, false}) {
                const std::string statements = c.statements + std::string(solver) + std::string(sharing) +
                                               (levels ? "" : "levels results = no ;\n");
                SCOPED_TRACE(statements);
                e2e_toy_run run;
                ASSERT_NO_FATAL_FAILURE(e2e_run_toy(run, statements));
                ASSERT_EQ(run.r.exit_status, 0) << run.r.out;
                EXPECT_FALSE(has(run.r.out, "(E-")) << run.r.out;
                EXPECT_TRUE(has(run.r.out, e2e::lu_decomposition_line)) << run.r.out;
                EXPECT_EQ(run.has_header("LEVB"), levels) << run.r.out;
                EXPECT_EQ(run.has_header("LEVA"), levels) << run.r.out;
                e2e_expect_close(run.cums, e2e_widen(base.cums), 1e-5, "against the default solver");
                if (c.hand) {
                    const toy_hand::outcome want = toy_hand::simulate(c.m, c.steps, {50.0F, -30.0F});
                    e2e_expect_close(run.cums, {want.cumulative.begin(), want.cumulative.end()}, 1e-5,
                                     "against the hand model");
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, E2eClassicToyMethods, testing::ValuesIn(e2e_method_cases),
                         [](const testing::TestParamInfo<e2e_method_case>& info) { return std::string(info.param.name); });

// The toy's LHS keeps its pattern from step to step: every step after the
// first refactorises with the stored pivots (MA48B with JOB 2, or MA28B),
// and only the first analyses. Without reuse ("NRP = yes ;") every step
// analyses afresh; the results are the same.
TEST(E2eClassicToy, LaterStepsOfTheSamePatternReusePivots) {
    const std::string euler4 = "method = euler ;\nsteps = 4 ;\n";
    e2e_toy_run base;
    ASSERT_NO_FATAL_FAILURE(e2e_run_toy(base, euler4));
    ASSERT_EQ(base.r.exit_status, 0) << base.r.out;
    struct reuse_case {
        std::string statements;
        std::size_t reused;  // steps that reuse the pivots
    };
    const reuse_case cases[] = {
        {std::string(e2e_classic), 3},
        {std::string(e2e_ma28), 3},
        {std::string(e2e_classic) + "pivots keep adding MA48 = no ;\npivots modify MA48 = no ;\n", 3},
        {std::string(e2e_classic) + "NRP = yes ;\n", 0},
        {std::string(e2e_ma28) + "NRP = yes ;\n", 0},
    };
    for (const reuse_case& c : cases) {
        SCOPED_TRACE(c.statements);
        e2e_toy_run run;
        ASSERT_NO_FATAL_FAILURE(e2e_run_toy(run, euler4 + c.statements));
        ASSERT_EQ(run.r.exit_status, 0) << run.r.out;
        EXPECT_EQ(e2e_count(run.r.out, e2e_reuse_line), c.reused) << run.r.out;
        EXPECT_EQ(e2e_count(run.r.out, e2e::lu_decomposition_line), 4U) << run.r.out;
        EXPECT_FALSE(has(run.r.out, "(Unable to reuse pivots")) << run.r.out;
        EXPECT_FALSE(has(run.r.out, "reusing pivots unsuccessful")) << run.r.out;
        e2e_expect_close(run.cums, e2e_widen(base.cums), 1e-5, "against the default solver");
    }
}

// Started with room for fewer entries than the LHS and its factors need,
// the store grows and the results are those of a run that started large
// enough.
TEST(E2eClassicToy, AStoreStartedTooSmallGrowsAndAgrees) {
    const std::string euler2 = "method = euler ;\nsteps = 2 ;\n";
    e2e_toy_run base;
    ASSERT_NO_FATAL_FAILURE(e2e_run_toy(base, euler2));
    ASSERT_EQ(base.r.exit_status, 0) << base.r.out;
    for (std::string_view solver : {e2e_classic, e2e_ma28}) {
        SCOPED_TRACE(std::string(solver));
        e2e_toy_run run;
        ASSERT_NO_FATAL_FAILURE(e2e_run_toy(
            run, euler2 + std::string(solver) + "start with MMNZ = 12 ;\nstart with MMNZ1 = 12 ;\nstart with MMNZ2 = 12 ;\n"));
        ASSERT_EQ(run.r.exit_status, 0) << run.r.out;
        EXPECT_TRUE(has(run.r.out, " [Have been 1 extra reallocations of MMNZ,MMNZ1.")) << run.r.out;
        e2e_expect_close(run.cums, e2e_widen(base.cums), 1e-5, "against the default solver");
    }
}

// p_X("AGR") and p_Z("AGR") exogenous: E_Y("AGR") and E_Z("AGR") both hold
// only p_Y("AGR") of the endogenous variables, so the LHS has structural
// rank 4 of 5.
const std::string e2e_singular_closure =
    "exogenous p_X(\"AGR\") p_Z(\"AGR\") ;\nrest endogenous ;\nshock p_X(\"AGR\") = 1 ;\n";

// With the statement the equation left unused and the variable that cannot
// be solved for are replaced by an identity: the run does one Euler step,
// writes the altered equations and variables on the Solution file and ends
// with the singular LHS as its error. No pivots are stored, reused or
// reported for a second step. A run asked for automatic accuracy over two
// subintervals becomes the same one-step run without it.
TEST(E2eClassicToy, AStructurallySingularClosureIsSolvedAsModifiedEquationsInOneStep) {
    struct Case {
        std::string_view solver;
        std::string_view steps;
    };
    const Case cases[] = {
        {e2e_classic, "steps = 4 ;\n"},
        {e2e_ma28, "steps = 4 ;\n"},
        {e2e_classic, "steps = 2 4 6 ;\nautomatic accuracy = yes ;\nsubintervals = 2 ;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.solver) + std::string(c.steps));
        e2e_toy_run run;
        ASSERT_NO_FATAL_FAILURE(e2e_run_toy(run,
                                            "method = euler ;\n" + std::string(c.steps) + std::string(c.solver) +
                                                "structurally singular solve modified equations = yes ;\n",
                                            e2e_singular_closure));
        EXPECT_EQ(run.r.exit_status, 1) << run.r.out;
        EXPECT_TRUE(has(run.r.out, "Structural rank is 4. Hence rank deficiency is 1.")) << run.r.out;
        EXPECT_TRUE(has(run.r.out, " Have modified the 1 equations above and will now")) << run.r.out;
        EXPECT_TRUE(has(run.r.out, " Note that program will only do one step and then stop.")) << run.r.out;
        EXPECT_TRUE(has(run.r.out, "E-LHS Structurally Singular")) << run.r.out;
        EXPECT_FALSE(has(run.r.out, "pass number 2 of")) << run.r.out;
        EXPECT_FALSE(has(run.r.out, e2e_reuse_line)) << run.r.out;
        EXPECT_FALSE(has(run.r.out, "Pivot info read from")) << run.r.out;
        EXPECT_FALSE(has(run.r.out, "E-Structurally singular again")) << run.r.out;
        ASSERT_TRUE(fs::exists(run.dir.path() / "sim.sl4")) << run.r.out;
        files::reset_file_layer();
        headers::reset_headers_state();
        {
            const toy_e2e::HarReader sl4(run.dir.path() / "sim.sl4");
            const std::vector<std::string> eqs = sl4.strings("STSE");
            const std::vector<std::string> vars = sl4.strings("STSV");
            ASSERT_EQ(eqs.size(), 1U);
            ASSERT_EQ(vars.size(), 1U);
            EXPECT_TRUE(std::regex_search(eqs[0], std::regex(R"re(^E_(Y|Z)\("AGR"\))re"))) << eqs[0];
            EXPECT_TRUE(std::regex_search(vars[0], std::regex(R"re(^(p_X\("MAN"\)|p_Y\("MAN"\)|p_Z\("MAN"\)|c_T))re")))
                << vars[0];
        }
        files::reset_file_layer();
        headers::reset_headers_state();
    }
}

// Without the statement the run gives the advice that names it and stops
// before any solution.
TEST(E2eClassicToy, AStructurallySingularClosureWithoutTheStatementStopsWithTheAdvice) {
    e2e_toy_run run;
    ASSERT_NO_FATAL_FAILURE(e2e_run_toy(run, "method = euler ;\nsteps = 2 ;\n" + std::string(e2e_classic),
                                        e2e_singular_closure));
    EXPECT_EQ(run.r.exit_status, 1) << run.r.out;
    EXPECT_TRUE(has(run.r.out, " %% LHS Matrix is structurally singular. If you would")) << run.r.out;
    EXPECT_TRUE(has(run.r.out, "\"structurally singular solve modified equations = yes ;\"")) << run.r.out;
    EXPECT_TRUE(has(run.r.out, e2e::lhs_singular_stop)) << run.r.out;
    EXPECT_FALSE(has(run.r.out, "Have modified the")) << run.r.out;
    EXPECT_FALSE(has(run.r.out, e2e::first_backsolve)) << run.r.out;
}

// DEBG(177): the first LU is done six ways, in the order MA48, MA48 on the
// transpose, MA28, MA28 on the transpose, MA48 with Markowitz search on the
// LHS and on its transpose; the comparison follows and the run ends without
// a solution.
TEST(E2eClassicToy, TheAlternativesTestFactorisesSixWaysAndEndsTheRun) {
    e2e_toy_run run;
    ASSERT_NO_FATAL_FAILURE(e2e_run_toy(run, "method = euler ;\nsteps = 2 ;\n" + std::string(e2e_classic) +
                                                 "debug options = 177 ;\n"));
    EXPECT_EQ(run.r.exit_status, 0) << run.r.out;
    EXPECT_TRUE(has(run.r.out, "Setting TestLUAlternatives true")) << run.r.out;
    const std::array<std::string, 6> pass_lines = {
        " ---> LU decomposing LHS using MA48\n",
        " ---> LU decomposing transpose of LHS using MA48\n",
        " ---> LU decomposing LHS using MA28\n",
        " ---> LU decomposing transpose of LHS using MA28\n",
        " ---> LU decomposing LHS using MA48 and Markowitz pivots\n",
        " ---> LU decomposing transpose of LHS using MA48 and Markowitz pivots\n",
    };
    std::size_t at = 0;
    std::vector<std::size_t> starts;
    for (const std::string& line : pass_lines) {
        EXPECT_EQ(e2e_count(run.r.out, line), 1U) << line << run.r.out;
        const std::size_t found = run.r.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << run.r.out;
        starts.push_back(found);
        at = found + line.size();
    }
    // The transpose is formed in passes 2, 4 and 6 only.
    const std::string transposed = " [Have formed transpose of LHS matrix.]";
    EXPECT_EQ(e2e_count(run.r.out, transposed), 3U) << run.r.out;
    for (std::size_t p = 0; p < 6; ++p) {
        const std::size_t end = p + 1 < 6 ? starts[p + 1] : std::string::npos;
        const std::string pass_text = run.r.out.substr(starts[p], end == std::string::npos ? end : end - starts[p]);
        EXPECT_EQ(has(pass_text, transposed), p % 2 == 1) << "pass " << p + 1 << "\n" << pass_text;
    }
    // The six results. MA28 reports its sizes with the LHS copy left out.
    const std::array<std::string, 6> heads = {
        " CPU for LU decomp of LHS using MA48 was ",
        " CPU for LU decomp of transpose of LHS using MA48 was ",
        " CPU for LU decomp of LHS using MA28 was ",
        " CPU for LU decomp of transpose of LHS using MA28 was ",
        " CPU for LU decomp via MA48 and Markowitz pivots was ",
        " CPU for LU decomp of transpose via MA48 and Markowitz was ",
    };
    for (std::size_t p = 0; p < 6; ++p) {
        const bool ma28 = p == 2 || p == 3;
        const std::string sizes = ma28 ? R"( +Min value of MMNZ1=MMNZ2 is (\d+) and min value of MMNZ is (\d+)\.)"
                                       : R"( +Min value of MMNZ=MMNZ1 is (\d+) and min value of MMNZ2 is (\d+)\.)";
        std::string head = heads[p];
        const std::regex line(std::regex_replace(head, std::regex(R"([.()\[\]])"), R"(\$&)") +
                              R"( *\d+\.\d\d seconds,\n)" + sizes);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run.r.out, m, line)) << head << "\n" << run.r.out;
        // The factors of the 9 entries need at least those 9 places.
        EXPECT_GE(std::stoi(m[1].str()), 9) << head;
        EXPECT_GE(std::stoi(m[2].str()), ma28 ? 9 : 1) << head;
    }
    EXPECT_GT(run.r.out.find(heads[0]), starts[5]) << run.r.out;
    EXPECT_FALSE(has(run.r.out, "(E-")) << run.r.out;
    EXPECT_FALSE(has(run.r.out, e2e::cumulative_solution_line)) << run.r.out;
    EXPECT_FALSE(has(run.r.out, "pass number 2 of")) << run.r.out;
    EXPECT_TRUE(run.cums.empty()) << run.r.out;
    // Having simulated nothing, the run leaves no Solution, SLC or updated
    // data file and none of its work files: only what it read.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(run.dir.path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"sim.cmf", "toydata.har"})) << run.r.out;
}

// DEBG(2): after the factorisation the block report of MA48 brackets its
// lines; the toy's LHS is triangular, so no block is non-triangular, and
// its 9 entries lie in the triangular blocks and off them.
TEST(E2eClassicToy, TheBlockReportDescribesTheTriangularLhs) {
    e2e_toy_run run;
    ASSERT_NO_FATAL_FAILURE(
        e2e_run_toy(run, "method = johansen ;\n" + std::string(e2e_classic) + "debug options = 2 ;\n"));
    ASSERT_EQ(run.r.exit_status, 0) << run.r.out;
    const std::size_t open = run.r.out.find("[Information about diagonal and off-diagonal blocks.] ----");
    const std::size_t close = run.r.out.find("[End of info about diagonal and off-diagonal blocks.] ----");
    ASSERT_NE(open, std::string::npos) << run.r.out;
    ASSERT_NE(close, std::string::npos) << run.r.out;
    EXPECT_LT(open, close);
    const std::string report = run.r.out.substr(open, close - open);
    EXPECT_TRUE(has(report, " (Largest non-triangular diag block is of order 0.)")) << report;
    EXPECT_TRUE(has(report, " (Sum of orders of all non-triangular diag blocks is 0.)")) << report;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(report, m,
                                  std::regex(R"( \(Are (\d+) nonzeros in triangular digaonal blocks and\n +(\d+) nonzeros in the off-diagonal blocks\.\))")))
        << report;
    EXPECT_EQ(std::stoi(m[1].str()) + std::stoi(m[2].str()), 9) << report;
}

}  // namespace e2e_classic_toy_test
