// The complementarity model "quota" run end to end by its program: each
// subinterval runs as an approximate Euler run whose states are tracked step
// by step (a step that crosses a bound is redone at the crossing), then as an
// accurate run whose closure the states fix. The answers are checked against
// the model's closed form, worked out here apart from the program:
//   QUOTA (type L): supply Q = AQ PW / TQ with TQ >= 1 and Q <= QMAX:
//     Q = min(AQ PW, QMAX), TQ = max(1, AQ PW / QMAX), EQ = QMAX - Q;
//   CEIL (type U): supply S = AS P, demand D = B / P, price P <= 1.1:
//     P = min(sqrt(B / AS), 1.1), EC = S - D.
// The data: PW = TQ = AQ = B = P = AS = 1 for both goods, QMAX = (1.1, 1.5).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "models/quota/identity.h"
#include "models/quota/quota_data.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace quota_runs_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

constexpr std::array<double, 2> qmax{1.1, 1.5};
constexpr double ceiling = static_cast<double>(1.1F);

// The model's answer after the world price rises by pw percent and demand by
// b[c] percent.
struct answer {
    std::array<double, 2> pw{}, tq{}, q{}, eq{}, b{}, p{}, ec{};
};

answer closed_form(double pw, const std::array<double, 2>& b) {
    answer a;
    for (std::size_t c = 0; c < 2; ++c) {
        a.pw[c] = 1.0 + pw / 100.0;
        const double wanted = a.pw[c];  // AQ = 1
        a.q[c] = std::min(wanted, qmax[c]);
        a.tq[c] = std::max(1.0, wanted / qmax[c]);
        a.eq[c] = qmax[c] - a.q[c];
        a.b[c] = 1.0 + b[c] / 100.0;
        a.p[c] = std::min(std::sqrt(a.b[c]), ceiling);  // AS = 1
        a.ec[c] = a.p[c] - a.b[c] / a.p[c];
    }
    return a;
}

std::string quota_program() { return (e2e::binary_dir() / "models" / "quota" / "quota").string(); }

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class QuotaRuns : public toy_e2e::FileLayerTest {
protected:
    test_support::temp_dir dir{"quotarun"};
    test_support::program_result run;
    std::string log;
    // A copy of the program beside auxiliary files of its own, which the runs
    // use; empty: the program of the build.
    fs::path aux;

    // Runs `quota` on its data with the world price up pw percent, demand up
    // b percent, and the statements given (the method among them).
    void run_quota(double pw, const std::array<double, 2>& b, const std::string& statements,
                   const std::string& closure = "exogenous p_PW p_B ;\nrest endogenous ;\n",
                   const model::quota::quota_levels* levels = nullptr) {
        if (levels != nullptr) {
            model::quota::write_quota_data(dir.path(), *levels);
        } else {
            const fs::path data = toy_e2e::example("quotadata.har");
            ASSERT_TRUE(fs::exists(data)) << "build the target quota_examples";
            fs::copy_file(data, dir.path() / "quotadata.har", fs::copy_options::overwrite_existing);
        }
        const fs::path stem = aux.empty() ? e2e::binary_dir() / "models" / "quota" / "quota" : aux;
        dir.write("sim.cmf", "auxiliary files = " + stem.string() +
                                 " ;\nfile QUOTADATA = quotadata.har ;\nupdated file QUOTADATA = upd.har ;\n"
                                 "verbal description = quota runs ;\n" + closure + "shock p_PW = " +
                                 std::to_string(pw) + " " + std::to_string(pw) + " ;\nshock p_B = " +
                                 std::to_string(b[0]) + " " + std::to_string(b[1]) +
                                 " ;\nsolution file = sim ;\nlog file = sim.log ;\n" + statements);
        run = test_support::run_program({aux.empty() ? quota_program() : aux.string(), "-cmf", "sim.cmf"},
                                        dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
        log = read_text(dir.path() / "sim.log");
    }

    std::vector<float> updated(const std::string& header) const {
        toy_e2e::HarReader upd(dir.path() / "upd.har");
        return upd.reals(header);
    }

    // The updated levels against the closed form, within tol (relative).
    void expect_answer(const answer& want, double tol) const {
        const std::vector<float> tq = updated("TQ"), pw = updated("PW"), p = updated("PP"), b = updated("BD");
        ASSERT_EQ(tq.size(), 2U);
        ASSERT_EQ(p.size(), 2U);
        for (std::size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE("good " + std::to_string(c + 1));
            EXPECT_NEAR(pw[c], want.pw[c], tol * want.pw[c]);
            EXPECT_NEAR(b[c], want.b[c], tol * want.b[c]);
            EXPECT_NEAR(tq[c], want.tq[c], tol * want.tq[c]);
            EXPECT_NEAR(p[c], want.p[c], tol * want.p[c]);
        }
    }
};

// A shock that crosses a bound in the middle of an approximate step for one
// component of each complementarity: the step is redone at the crossing, the
// states change, the accurate run (Gragg 2 4 6 with extrapolation) lands on
// the closed form, and the reports and the CPINFO headers say so.
TEST_F(QuotaRuns, StatesChangeInTheMiddleOfAStepAndTheAccurateRunHitsTheClosedForm) {
    // G1's supply reaches its quota of 1.1 at 5/9 of the shock (step 7 of
    // 12); G1's market price reaches the ceiling at B = 1.21, 21/44 of the
    // shock (step 6). G2 stays in its state in both.
    run_quota(18.0, {44.0, 10.0}, "method = gragg ;\nsteps = 2 4 6 ;\n");
    ASSERT_EQ(run.exit_status, 0) << run.out;
    expect_answer(closed_form(18.0, {44.0, 10.0}), 1e-5);

    EXPECT_TRUE(has(log, "===> Beginning approximate complementarity run (12-step Euler).")) << log;
    EXPECT_TRUE(has(log, "===> Beginning accurate complementarity calculation."));
    EXPECT_TRUE(has(log, " [Complementarity QUOTA(\"G1\"):"));
    EXPECT_TRUE(has(log, "   State change from 1 to 2 during this step."));
    EXPECT_TRUE(has(log, " [Complementarity CEIL(\"G1\"):"));
    EXPECT_TRUE(has(log, "   State change from 2 to 3 during this step."));
    EXPECT_FALSE(has(log, "QUOTA(\"G2\"):\n   State change"));
    EXPECT_GE(count_of(log, "(Redoing this step to change state more gradually.)"), 2U);
    EXPECT_TRUE(has(log, " [Complementarity QUOTA. Numbers initially in states"));
    EXPECT_TRUE(has(log, "  1 and 2 are 2 and 0 respectively.]"));
    EXPECT_TRUE(has(log, "  2 and 3 are 2 and 0 respectively.]"));
    // The summary over the whole simulation: one change in each.
    EXPECT_TRUE(has(log, "Summary of state changes over whole simulation:"));
    EXPECT_TRUE(has(log, "   [Are 1 changing from state 1 to state 2, and\n        0 changing from state 2 to state 1.]"));
    EXPECT_TRUE(has(log, "   [Are 1 changing from state 2 to state 3, and\n        0 changing from state 3 to state 2.]"));
    // (Each line of the LOG starts with a blank.)
    EXPECT_EQ(count_of(log, "   [Total numbers in post-sim states 1 and 2 are\n     1 and 1 respectively.]"), 2U)
        << log;  // after the approximate run and over the whole simulation
    EXPECT_EQ(count_of(log, "   [Total numbers in post-sim states 2 and 3 are\n     1 and 1 respectively.]"), 2U);
    EXPECT_FALSE(has(log, "%%WARNING"));

    // The CPINFO headers on the SLC file: dimensions COM x $CPINFO, the
    // states before and after, and the variable and expression after.
    toy_e2e::HarReader slc(dir.path() / "sim.slc");
    const std::vector<float> c1 = slc.reals("C001");
    const std::vector<float> c2 = slc.reals("C002");
    ASSERT_EQ(c1.size(), 16U);  // 2 goods x 8 entries (type L)
    ASSERT_EQ(c2.size(), 16U);  // type U
    const answer want = closed_form(18.0, {44.0, 10.0});
    // STATE-PRE, STATE-POST, VAR-PRE, VAR-POST, EXP-PRE, EXP-POST, bound pre, post.
    EXPECT_EQ(c1[0], 1.0F);
    EXPECT_EQ(c1[1], 1.0F);
    EXPECT_EQ(c1[2], 2.0F);
    EXPECT_EQ(c1[3], 1.0F);
    EXPECT_NEAR(c1[6], want.tq[0], 1e-5);
    EXPECT_NEAR(c1[7], want.tq[1], 1e-5);
    EXPECT_NEAR(c1[10], want.eq[0], 1e-5);
    EXPECT_NEAR(c1[11], want.eq[1], 1e-5);
    EXPECT_EQ(c1[12], 1.0F);  // the lower bound
    EXPECT_EQ(c2[0], 2.0F);
    EXPECT_EQ(c2[1], 2.0F);
    EXPECT_EQ(c2[2], 3.0F);
    EXPECT_EQ(c2[3], 2.0F);
    EXPECT_NEAR(c2[6], want.p[0], 1e-5);
    EXPECT_NEAR(c2[7], want.p[1], 1e-5);
    EXPECT_NEAR(c2[10], want.ec[0], 1e-5);
    EXPECT_NEAR(c2[11], want.ec[1], 1e-5);
    EXPECT_EQ(c2[14], 1.1F);  // the upper bound
}

// A shock that leaves every component in its state: no redo, no state
// change, and the answer of the unconstrained model.
TEST_F(QuotaRuns, AShockThatCrossesNoBoundChangesNoState) {
    run_quota(5.0, {10.0, 10.0}, "method = euler ;\nsteps = 4 8 16 ;\n");
    ASSERT_EQ(run.exit_status, 0) << run.out;
    expect_answer(closed_form(5.0, {10.0, 10.0}), 2e-4);
    EXPECT_FALSE(has(log, "State change from"));
    EXPECT_FALSE(has(log, "(Redoing this step to change state more gradually.)"));
    EXPECT_EQ(count_of(log, "  [Are no state changes.]"), 4U) << log;  // after the approximate run and at the end
    EXPECT_TRUE(has(log, "===> Beginning approximate complementarity run (28-step Euler)."));
}

// A crossing in the last step of the approximate run, over two
// subintervals: each subinterval has its approximate and accurate run, the
// second starts from the states the first ended in.
TEST_F(QuotaRuns, ACrossingInTheLastStepAndTwoSubintervals) {
    // G1's supply reaches its quota at 0.1 / 0.105 of the shock: in the last
    // of 12 steps of the first subinterval's approximate run when there is
    // one subinterval; in the second subinterval's last steps when there
    // are two.
    run_quota(10.5, {10.0, 10.0}, "method = gragg ;\nsteps = 2 4 6 ;\n");
    ASSERT_EQ(run.exit_status, 0) << run.out;
    expect_answer(closed_form(10.5, {10.0, 10.0}), 1e-5);
    EXPECT_TRUE(has(log, "   State change from 1 to 2 during this step."));

    run_quota(10.5, {44.0, 10.0}, "method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n");
    ASSERT_EQ(run.exit_status, 0) << run.out;
    expect_answer(closed_form(10.5, {44.0, 10.0}), 1e-5);
    EXPECT_EQ(count_of(log, "===> Beginning approximate complementarity run"), 2U);
    EXPECT_EQ(count_of(log, "===> Beginning accurate complementarity calculation."), 2U);
    EXPECT_EQ(count_of(log, "Summary of state changes after accurate"), 2U);
}

// Every multi-step method, several subintervals, automatic accuracy and the
// classic step solver: the accurate run lands on the closed form within the
// method's accuracy, and no state or bound check fails.
TEST_F(QuotaRuns, EveryMethodLandsOnTheClosedForm) {
    struct method_case {
        const char* statements;
        double tol;
    };
    const method_case cases[] = {
        {"method = euler ;\nsteps = 3 6 9 ;\n", 1e-4},
        {"method = midpoint ;\nsteps = 2 4 6 ;\n", 1e-5},
        {"method = gragg ;\nsteps = 4 ;\n", 1e-3},
        {"method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 3 ;\n", 1e-5},
        {"method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\n", 1e-5},
        {"method = gragg ;\nsteps = 2 4 6 ;\nZelvaroLU = no ;\nM28 = yes ;\n", 1e-5},
        {"method = gragg ;\nsteps = 2 4 6 ;\ncomplementarity steps_approx_run = 5 ;\n", 1e-5},
        {"method = gragg ;\nsteps = 2 4 6 ;\ncomplementarity redo_steps = no ;\n", 1e-5},
    };
    const answer want = closed_form(18.0, {44.0, 10.0});
    for (const method_case& c : cases) {
        SCOPED_TRACE(c.statements);
        run_quota(18.0, {44.0, 10.0}, c.statements);
        ASSERT_EQ(run.exit_status, 0) << run.out;
        expect_answer(want, c.tol);
        EXPECT_FALSE(has(log, "%%WARNING")) << log;
        EXPECT_TRUE(has(log, "===> Beginning accurate complementarity calculation."));
    }
}

// With UDC and AVC files asked for, whatever the method and the step solver:
// the run ends 0, its SLC file keeps its CPINFO headers, and its AVC file
// holds, for every coefficient the model declares itself, the average of the
// values before the simulation (SLC file) and after it (UDC file), worked out
// here from the two files. The model's auxiliary files count none of its
// coefficients as its own, so that its UDC and AVC files hold only the
// tables: the runs are made by a copy of the program beside auxiliary files
// written here from its description with all 14 counted (all real). The world price, shocked by 18 percent, is
// 1.18 after the simulation whatever the method: its average is 1.09.
TEST_F(QuotaRuns, TheAvcFileHoldsTheAveragesOfTheSlcAndUdcValues) {
    constexpr int coefficients = 14;
    tools::ModelDescription d = tools::load_model_description(
        std::string(BRANTEL_SOURCE_DIR) + "/models/quota/quota.desc", tools::statement_texts::as_written);
    ASSERT_EQ(d.coefs.size(), static_cast<std::size_t>(coefficients));
    d.facts["numucs"] = {std::to_string(coefficients)};
    const tools::AuxIdentity id(model::quota::quota_identity);
    fs::create_directory(dir.path() / "aux");
    aux = dir.path() / "aux" / "quota";
    tools::write_axs(d, aux.string() + ".axs", id);
    tools::write_axt(d, aux.string() + ".axt", id, nullptr, model::quota::quota_identity);
    files::reset_file_layer();
    fs::copy_file(quota_program(), aux);

    const char* const methods[] = {
        "method = johansen ;\n",
        "method = euler ;\nsteps = 3 6 9 ;\n",
        "method = midpoint ;\nsteps = 2 4 6 ;\n",
        "method = gragg ;\nsteps = 2 4 6 ;\n",
        "method = gragg ;\nsteps = 2 4 6 ;\nZelvaroLU = no ;\nM28 = yes ;\n",
    };
    for (const char* method : methods) {
        SCOPED_TRACE(method);
        run_quota(18.0, {44.0, 10.0}, std::string(method) + "udc file = yes ;\navc file = yes ;\n");
        ASSERT_EQ(run.exit_status, 0) << run.out;
        EXPECT_FALSE(has(run.out, "(E-")) << run.out;
        EXPECT_EQ(count_of(run.out, "(Writing Average values of all Coefficients to AVC file.)"), 1U) << run.out;
        const toy_e2e::HarReader slc(dir.path() / "sim.slc", 941);
        const toy_e2e::HarReader udc(dir.path() / "sim.udc", 942);
        const toy_e2e::HarReader avc(dir.path() / "sim.avc", 943);
        EXPECT_EQ(slc.reals("C001").size(), 16U);
        EXPECT_EQ(slc.reals("C002").size(), 16U);
        int moved = 0;
        for (int n = 1; n <= coefficients; ++n) {
            const std::string header = std::string(n < 10 ? "000" : "00") + std::to_string(n);
            SCOPED_TRACE(header);
            const std::vector<float> pre = slc.reals(header);
            const std::vector<float> post = udc.reals(header);
            const std::vector<float> got = avc.reals(header);
            ASSERT_EQ(pre.size(), 2U);
            ASSERT_EQ(post.size(), 2U);
            ASSERT_EQ(got.size(), 2U);
            for (std::size_t c = 0; c < 2; ++c) {
                EXPECT_EQ(got[c], static_cast<float>((static_cast<double>(pre[c]) + post[c]) * 0.5)) << c;
            }
            if (pre != post) ++moved;
        }
        EXPECT_GE(moved, 4) << "the simulation moves the prices, the quota's rent and the slacks";
        const std::vector<float> pw = avc.reals("0001");
        ASSERT_EQ(pw.size(), 2U);
        for (const float v : pw) EXPECT_NEAR(v, 1.09, 1e-6);
    }

    // With the program's own auxiliary files the run ends 0 too.
    aux.clear();
    run_quota(18.0, {44.0, 10.0}, "method = gragg ;\nsteps = 2 4 6 ;\nudc file = yes ;\navc file = yes ;\n");
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(fs::exists(dir.path() / "sim.avc"));
}

// The classic step solver with shared memory keeps the updated data of each
// step of the approximate run for the next, however many steps that run
// takes: one Johansen or Euler step planned, and another after each step
// redone shorter at a crossing, or steps of its own. Each run ends as the default
// solver's does, with the same results within 1e-5: the Solution file's
// cumulative results and every real header of the updated data.
TEST_F(QuotaRuns, TheClassicSolverSharingMemoryTakesAsManyApproximateStepsAsTheRunNeeds) {
    struct results {
        std::vector<float> cums;
        std::vector<std::pair<std::string, std::vector<float>>> updated;
    };
    const auto results_of_run = [&] {
        results r;
        r.cums = toy_e2e::HarReader(dir.path() / "sim.sl4").reals("CUMS");
        const toy_e2e::HarReader upd(dir.path() / "upd.har");
        for (const std::string& h : upd.header_names()) {
            if (upd.shape(h, 'r').type == 'r') r.updated.emplace_back(h, upd.whole(h).reals);
        }
        return r;
    };
    const auto expect_close = [](const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t k = 0; k < want.size(); ++k) {
            EXPECT_NEAR(got[k], want[k], 1e-5 * std::max(1.0, std::fabs(static_cast<double>(want[k]))))
                << what << " at " << k;
        }
    };
    const char* const methods[] = {
        "method = johansen ;\n",
        "method = johansen ;\nsubintervals = 2 ;\n",
        "method = johansen ;\ncomplementarity steps_approx_run = 4 ;\n",
        "method = euler ;\nsteps = 1 ;\n",
    };
    for (const char* method : methods) {
        SCOPED_TRACE(method);
        run_quota(20.0, {44.0, 10.0}, method);
        ASSERT_EQ(run.exit_status, 0) << run.out;
        const results want = results_of_run();
        ASSERT_FALSE(want.updated.empty());

        run_quota(20.0, {44.0, 10.0}, std::string(method) + "ZelvaroLU = no ;\nshare_memory yes ;\n");
        ASSERT_EQ(run.exit_status, 0) << run.out;
        EXPECT_FALSE(has(run.out, "(E-")) << run.out;
        EXPECT_TRUE(has(run.out, " [Sharing memory.]")) << run.out;
        EXPECT_TRUE(has(log, "===> Beginning accurate complementarity calculation.")) << log;
        EXPECT_TRUE(has(log, "(Redoing this step to change state more gradually.)")) << log;
        const results got = results_of_run();
        expect_close(got.cums, want.cums, "CUMS");
        ASSERT_EQ(got.updated.size(), want.updated.size());
        for (std::size_t h = 0; h < want.updated.size(); ++h) {
            EXPECT_EQ(got.updated[h].first, want.updated[h].first);
            expect_close(got.updated[h].second, want.updated[h].second, want.updated[h].first);
        }
    }
}

// Subtotals, worked out on the approximate run (the default, its cumulative
// solution the first subtotal) or on the accurate run, on one or two
// subintervals. The Solution file's results are the endogenous components of
// the approximate run's closure, in variable order: p_TQ, p_Q, c_EQ, p_P,
// p_S, p_D, c_EC, two each. G2's components keep their states: each shock's
// subtotal carries what that shock alone moves. G1's cross a bound: on the
// approximate run the quota's rent comes from the world price alone and the
// price at the ceiling from demand alone; the accurate run shocks them with
// shocks of its own, which no subtotal statement names.
TEST_F(QuotaRuns, SubtotalsOnEitherRunShareOutTheResults) {
    struct subtotal_case {
        const char* statements;
        bool on_approximate;
        double tol;  // relative error the run allows them
    };
    const subtotal_case cases[] = {
        {"", true, 2e-2},
        {"subintervals = 2 ;\n", true, 2e-2},
        {"complementarity subtotals = accurate ;\n", false, 1e-4},
        {"complementarity subtotals = accurate ;\nsubintervals = 2 ;\n", false, 1e-4},
    };
    const answer want = closed_form(18.0, {44.0, 10.0});
    const double p_tq = 100.0 * (want.tq[0] - 1.0);
    const double p_p = 100.0 * (want.p[0] - 1.0);
    const double p_q2 = 100.0 * (want.q[1] - 1.0);
    const double p_p2 = 100.0 * (want.p[1] - 1.0);
    for (const subtotal_case& c : cases) {
        SCOPED_TRACE(c.statements);
        run_quota(18.0, {44.0, 10.0},
                  std::string("method = gragg ;\nsteps = 2 4 6 ;\nsubtotal p_PW = world price ;\n"
                              "subtotal p_B = demand ;\n") +
                      c.statements);
        ASSERT_EQ(run.exit_status, 0) << run.out;
        expect_answer(want, 1e-5);
        toy_e2e::HarReader sl4(dir.path() / "sim.sl4");
        const int first = c.on_approximate ? 2 : 1;
        const auto header = [](int k) { return "00" + std::to_string(k) + "S"; };
        const std::vector<float> cums = sl4.reals("CUMS");
        const std::vector<float> pw = sl4.reals(header(first));
        const std::vector<float> b = sl4.reals(header(first + 1));
        ASSERT_EQ(cums.size(), 14U);
        ASSERT_EQ(pw.size(), 14U);
        ASSERT_EQ(b.size(), 14U);
        EXPECT_NEAR(cums[0], p_tq, 1e-4 * p_tq);
        EXPECT_NEAR(cums[6], p_p, 1e-4 * p_p);
        EXPECT_NEAR(pw[3], p_q2, c.tol * p_q2);
        EXPECT_NEAR(b[3], 0.0, c.tol * p_q2);
        EXPECT_NEAR(b[7], p_p2, c.tol * p_p2);
        EXPECT_NEAR(pw[7], 0.0, c.tol * p_p2);
        if (!c.on_approximate) {
            EXPECT_FALSE(has(run.out, "(Approximate solution will be first subtotal.)"));
            continue;
        }
        EXPECT_NEAR(pw[0], p_tq, c.tol * p_tq);
        EXPECT_NEAR(b[0], 0.0, c.tol * p_tq);
        EXPECT_NEAR(b[6], p_p, c.tol * p_p);
        EXPECT_NEAR(pw[6], 0.0, c.tol * p_p);
        // The approximate run's cumulative solution comes first.
        EXPECT_TRUE(has(run.out, "(Approximate solution will be first subtotal.)"));
        const std::vector<float> approx = sl4.reals(header(1));
        ASSERT_EQ(approx.size(), 14U);
        EXPECT_NEAR(approx[0], p_tq, c.tol * p_tq);
        EXPECT_NEAR(approx[6], p_p, c.tol * p_p);
    }
}

// A closure that holds a complementarity variable exogenous stops the run
// after its first approximate step, with the count of such components.
TEST_F(QuotaRuns, AComplementarityVariableMustBeEndogenous) {
    run_quota(18.0, {44.0, 10.0}, "method = gragg ;\nsteps = 2 4 6 ;\n",
              "exogenous p_PW p_B p_TQ ;\nendogenous d_QUOTA ;\nrest endogenous ;\n");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(has(run.out, "  %% Complementarity QUOTA. All components of the\n   variable p_TQ relevant to this "
                             "complementarity must be endogenous.\n  However, 2 such components are exogenous."))
        << run.out;
    EXPECT_TRUE(has(run.out, "(E-Problem with closure/shocks and complementarities)"));
    EXPECT_FALSE(has(run.out, "===> Beginning accurate complementarity calculation."));
}

// A singular LHS in the approximate run: with no supply of G1 (AQ = 0) the
// row of E_Q for G1 is empty. Before the run stops for the singular matrix,
// the pre-step state of every component is listed.
TEST_F(QuotaRuns, ASingularLhsInTheApproximateRunListsThePreStepStates) {
    model::quota::quota_levels levels;
    levels.aq = {0.0F, 1.0F};
    run_quota(18.0, {44.0, 10.0}, "method = gragg ;\nsteps = 2 4 6 ;\n", "exogenous p_PW p_B ;\nrest endogenous ;\n",
              &levels);
    EXPECT_EQ(run.exit_status, 1) << run.out;
    for (const char* line : {"  In order to analyse this singularity problem, you may need",
                             "  Complementarity QUOTA(\"G1\"): Pre-step state is 1.",
                             "  Complementarity QUOTA(\"G2\"): Pre-step state is 1.",
                             "  Complementarity CEIL(\"G1\"): Pre-step state is 2.",
                             "  Complementarity CEIL(\"G2\"): Pre-step state is 2.",
                             "  End of pre-step state information which you may need",
                             "  ** Earlier fatal error because LHS matrix is singular."}) {
        EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
    }
    EXPECT_FALSE(has(run.out, "===> Beginning accurate complementarity calculation."));
}

// Automatic accuracy that redoes a subinterval: the redo starts again with
// its approximate run, over the shorter length, and its steps' shocks are
// those of that length (the approximate run's shocks checked at its end).
TEST_F(QuotaRuns, ARedoneSubintervalRunsItsApproximateRunOverItsOwnLength) {
    run_quota(18.0, {44.0, 10.0},
              "method = euler ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\naccuracy figures = 5 ;\n"
              "accuracy percent = 100 ;\n");
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(has(log, "+++>  Redoing subinterval number 1.")) << log;
    EXPECT_FALSE(has(log, "problem accumulating the results"));
    expect_answer(closed_form(18.0, {44.0, 10.0}), 1e-4);
}

// The tolerance statements, read for the model's complementarities: a
// tolerance far below what the run reaches draws the accuracy warnings (and
// only a warning); faulty statements stop the run before the simulation with
// the statement shown and the reason.
TEST_F(QuotaRuns, ToleranceStatementsAreReadForTheModelsComplementarities) {
    run_quota(18.0, {44.0, 10.0}, "method = gragg ;\nsteps = 2 4 6 ;\ncomplementarity tolerance = 1e-12 ;\n");
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(has(log, "Post-sim state 2 is not very accurate.")) << log;
    EXPECT_TRUE(has(log, "accuracy warning"));

    struct faulty {
        const char* statements;
        const char* reason;
        const char* stop;
    };
    const faulty cases[] = {
        {"complementarity tolerance = 1e-3 ;\ncomplementarity tolerance = 1e-4 ;\n",
         "Complementarity tolerance has already been set.", "(E-conflict in setting complementarity tolerance)"},
        // The "tolerance" statements are taken first, whatever their place.
        {"complementarity variable_tolerance = 1e-6 CEIL ;\ncomplementarity tolerance = 1e-4 ceil ;\n",
         "Complementarity variable_tolerance for complementarity CEIL has already been set.",
         "(E-conflict in setting complementarity tolerance)"},
        {"complementarity expression_tolerance = 1e-3 quota2 ;\n", "Complementarity name \"quota2\" not in model",
         "(E-Complementarity name not found)"},
        {"complementarity variable_tolerance = abc ;\n", "Expected real value for complementarity tolerance",
         "(E-real value complementarity tolerance not valid)"},
    };
    for (const faulty& c : cases) {
        SCOPED_TRACE(c.statements);
        run_quota(18.0, {44.0, 10.0}, std::string("method = gragg ;\nsteps = 2 4 6 ;\n") + c.statements);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_TRUE(has(run.out, c.reason)) << run.out;
        EXPECT_TRUE(has(run.out, c.stop));
        EXPECT_FALSE(has(run.out, "===> Beginning approximate complementarity run"));
    }
}

// Without the approximate run the model is solved as it stands: a shock that
// crosses no bound ends with exit 0, and its SLC file is kept also without
// levels results (whose end would have closed it); one that crosses a bound
// is caught at the end, with the advice to do the two runs.
TEST_F(QuotaRuns, WithoutTheApproximateRunTheStatesAreCheckedAtTheEnd) {
    run_quota(5.0, {10.0, 10.0}, "method = gragg ;\nsteps = 2 4 6 ;\ncomplementarity do_approx_run = no ;\n"
                                 "levels results = no ;\n");
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(fs::exists(dir.path() / "sim.slc"));
    EXPECT_FALSE(has(log, "===> Beginning approximate complementarity run"));

    run_quota(18.0, {44.0, 10.0}, "method = gragg ;\nsteps = 2 4 6 ;\ncomplementarity do_approx_run = no ;\n");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(has(run.out, "(E-Need to do approx and accurate runs)")) << run.out;
    EXPECT_TRUE(has(run.out, "  %% You should remove the statement"));
}

// The accurate run skipped: allowed for one Euler calculation over one
// subinterval, whose approximate run is then the result; refused for Gragg.
TEST_F(QuotaRuns, TheAccurateRunCanBeSkippedOnlyAfterOneEulerCalculation) {
    run_quota(5.0, {10.0, 10.0}, "method = euler ;\nsteps = 20 ;\ncomplementarity do_acc_run = no ;\n");
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(has(log, "===> Beginning approximate complementarity run (20-step Euler)."));
    EXPECT_FALSE(has(log, "===> Beginning accurate complementarity calculation."));
    // Euler's error of 20 steps, against the closed form.
    expect_answer(closed_form(5.0, {10.0, 10.0}), 5e-3);

    run_quota(5.0, {10.0, 10.0}, "method = gragg ;\nsteps = 2 4 6 ;\ncomplementarity do_acc_run = no ;\n");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(has(run.out, "(E-Problem setting up not to do accurate run)")) << run.out;
}

}  // namespace quota_runs_e2e_test
