// Newton corrections: the choice of each pass (from the Command-file settings
// or asked at the terminal, the refused methods) and the report of the
// equations' error terms.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "input/terminal_lines.h"
#include "multistep/newton.h"
#include "run_files/pass_state.h"
#include "tests/base/stop_capture.h"
#include "tests/support/manual_table.h"

namespace newton_test {

// ---- kynewt --------------------------------------------------------------------

// A pass of a Newton run at step kstepa of npassa passes.
multistep::newton_pass newton_run(std::int32_t kstepa) {
    multistep::newton_pass p;
    p.pgdsim = true;
    p.usenwt = true;
    p.method = "euler ";
    p.kstepa = kstepa;
    return p;
}

struct choice_case {
    const char* name;
    multistep::newton_pass pass;
    run_files::newton_settings nwt;
    std::int32_t npassa;  // before the call
    bool dostep;
    char newtan;
    std::int32_t newtca;
    std::int32_t npassa_after;
};

run_files::newton_settings settings(char nwtucd, std::int32_t nwtcad, std::int32_t nwtext) {
    run_files::newton_settings s;
    s.nwtucd = nwtucd;
    s.nwtcad = nwtcad;
    s.nwtext = nwtext;
    return s;
}

TEST(Kynewt, ChoicesFromTheSettings) {
    const auto with = [](multistep::newton_pass p, auto change) {
        change(p);
        return p;
    };
    const run_files::newton_settings defaults;
    const choice_case cases[] = {
        // The starting values: "c" with 2 corrections, 2 + 4 at the last pass.
        {"defaults", newton_run(1), defaults, 3, true, 'c', 2, 5},
        {"defaults at the last pass", newton_run(3), defaults, 3, true, 'c', 6, 9},
        // No corrections at all: the answer still comes from the settings.
        {"no corrections", newton_run(2), settings('u', 0, 0), 2, true, 'u', 0, 2},
        {"extra only", newton_run(2), settings('c', 0, 3), 2, true, 'c', 3, 5},
        // Runs and passes without Newton steps.
        {"no simulation", with(newton_run(1), [](auto& p) { p.pgdsim = false; }), defaults, 3, true, 'u', 0, 3},
        {"no Newton", with(newton_run(1), [](auto& p) { p.usenwt = false; }), defaults, 3, true, 'u', 0, 3},
        {"preliminary", with(newton_run(0), [](auto& p) { p.prelim = true; }), defaults, 0, true, 'u', 0, 0},
        {"closing calculation", with(newton_run(1), [](auto& p) { p.isextp = true; }), defaults, 3, false, 'n', 0, 3},
        {"calculations done", with(newton_run(1), [](auto& p) { p.kmstsl = 2; }), defaults, 3, false, 'n', 0, 3},
        {"no equations", with(newton_run(1), [](auto& p) { p.doeq = false; }), defaults, 3, false, 'n', 0, 3},
    };
    for (const choice_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t npassa = c.npassa;
        std::string errmes;
        multistep::newton_choice got;
        const stop_capture::Stop s =
            stop_capture::stop_of([&] { got = multistep::kynewt(c.pass, npassa, c.nwt, errmes); });
        ASSERT_EQ(s.exit_code, -1) << s.message;
        EXPECT_EQ(s.out, "");
        EXPECT_EQ(got.dostep, c.dostep);
        EXPECT_EQ(got.newtan, c.newtan);
        EXPECT_EQ(got.newtca, c.newtca);
        EXPECT_EQ(npassa, c.npassa_after);
    }
}

// A method other than Euler stops the run, in the preliminary pass too.
TEST(Kynewt, AMethodOtherThanEulerStops) {
    test_support::install_manual_table();
    for (const bool prelim : {false, true}) {
        for (const char* method : {"midpt ", "gragg "}) {
            SCOPED_TRACE(std::string(method) + (prelim ? " prelim" : ""));
            multistep::newton_pass p = newton_run(1);
            p.method = method;
            p.prelim = prelim;
            std::int32_t npassa = 3;
            std::string errmes;
            const stop_capture::Stop s =
                stop_capture::stop_of([&] { multistep::kynewt(p, npassa, run_files::newton_settings{}, errmes); });
            EXPECT_EQ(s.exit_code, 1);
            EXPECT_EQ(s.message, "E - Newton solution needs Euler method");
            EXPECT_NE(s.out.find("For Newton solution, you must select Newton's  method or Euler's method."),
                      std::string::npos)
                << s.out;
            EXPECT_NE(s.out.find("diz3.7.5"), std::string::npos) << s.out;  // the manual reference
            EXPECT_EQ(npassa, 3);
        }
    }
    base::reset_manref();
}

// Asked at the terminal: the answer and the count typed (a negative count is
// none), the prompts shown, npassa raised by the count.
TEST(Kynewt, AnswersTypedAtTheTerminal) {
    struct typed_case {
        std::string typed;
        char newtan;
        std::int32_t newtca;
    };
    const typed_case cases[] = {{"c\n3\n", 'c', 3}, {"u\n-2\n", 'u', 0}, {"U\n0\n", 'u', 0}};
    run_files::newton_settings nwt;
    nwt.nwtask = true;
    for (const typed_case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::istringstream terminal(c.typed);
        input::set_terminal_input(&terminal);
        std::int32_t npassa = 4;
        std::string errmes;
        multistep::newton_choice got;
        // At the last pass the typed count stands alone: no extra corrections.
        const stop_capture::Stop s =
            stop_capture::stop_of([&] { got = multistep::kynewt(newton_run(4), npassa, nwt, errmes); });
        input::set_terminal_input(nullptr);
        ASSERT_EQ(s.exit_code, -1) << s.message << s.out;
        EXPECT_EQ(got.newtan, c.newtan);
        EXPECT_EQ(got.newtca, c.newtca);
        EXPECT_EQ(npassa, 4 + c.newtca);
        EXPECT_TRUE(got.dostep);
        for (const char* prompt : {"Do you want to", "give the usual shocks                        [u] or",
                                   "add a Newton correction to the usual shocks  [c], or",
                                   "How many (if any) subsequent Newton corrections do you want?"}) {
            EXPECT_NE(s.out.find(prompt), std::string::npos) << prompt << "\n" << s.out;
        }
    }
}

// ---- kyrele --------------------------------------------------------------------

// The condensed variables of a small model with the Newton variable (one
// component) among them, and labels of the rows as the equations name them.
struct report_model {
    std::vector<std::string> cvcnam{"p_X", "$DEL_NEWTON", "p_Y"};
    std::vector<std::int32_t> cvcncp{2, 1, 2};
    std::string label(std::int32_t row) const { return "E_" + std::to_string(row); }

    stop_capture::Stop report(const multistep::newton_report_when& when, const std::vector<float>& terms,
                              float nwtres) const {
        return stop_capture::stop_of([&] {
            std::string errmes;
            multistep::kyrele(when, static_cast<int>(cvcnam.size()), cvcnam, cvcncp, terms,
                              static_cast<std::int32_t>(terms.size()), nwtres,
                              [this](std::int32_t row) { return label(row); }, errmes);
        });
    }
};

bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

TEST(Kyrele, HeadingsByWhenTheReportIsMade) {
    struct heading_case {
        multistep::newton_report_when when;
        std::string heading;
    };
    const heading_case cases[] = {
        {{2, 1, 'n', true}, "Final Newton error terms (based on updated data)."},
        {{2, 1, 'n', false}, "Newton error terms (as at the start of this Newton correction step)."},
        {{2, 1, 'c', false}, "Newton error terms (as at the start of this simulation step)."},
        {{1, 1, 'c', false}, "Newton error terms (based on initial data)."},
        {{1, 2, 'u', false}, "Newton error terms (at the start of this subinterval)."},
    };
    const report_model m;
    for (const heading_case& c : cases) {
        SCOPED_TRACE(c.heading);
        const stop_capture::Stop s = m.report(c.when, {0.0F}, 0.0F);
        EXPECT_EQ(s.exit_code, -1);
        EXPECT_TRUE(has(s.out, c.heading)) << s.out;
        // One heading only.
        EXPECT_EQ(s.out.find("Newton error terms"), s.out.rfind("Newton error terms")) << s.out;
    }
}

// Terms 0, -3, 4, 0.5, -4 above 1: rows 2, 3 and 5 listed; the sum of
// magnitudes 11.5; the norm sqrt(41.25) = 6.4226163; the largest the first of
// the two of magnitude 4, row 3.
TEST(Kyrele, ListsTheTermsAboveTheThresholdWithTheirSumNormAndLargest) {
    const report_model m;
    const stop_capture::Stop s = m.report({3, 1, 'u', false}, {0.0F, -3.0F, 4.0F, 0.5F, -4.0F}, 1.0F);
    ASSERT_EQ(s.exit_code, -1) << s.message;
    EXPECT_TRUE(has(s.out, "Newton error = -3.000000 in equation E_2.")) << s.out;
    EXPECT_TRUE(has(s.out, "Newton error = 4.000000 in equation E_3.")) << s.out;
    EXPECT_TRUE(has(s.out, "Newton error = -4.000000 in equation E_5.")) << s.out;
    EXPECT_FALSE(has(s.out, "E_1.")) << s.out;
    EXPECT_FALSE(has(s.out, "equation E_4.")) << s.out;
    EXPECT_TRUE(has(s.out, "Sum of absolute values of the del_Newton terms is 11.50000.")) << s.out;
    EXPECT_TRUE(has(s.out, "The norm of this del_Newton terms vector is 6.422616.")) << s.out;
    EXPECT_TRUE(has(s.out, "Largest $del_Newton term is in equation E_3.")) << s.out;
    EXPECT_TRUE(has(s.out, "The $del_newton term in this is 4.000000.")) << s.out;

    // With the threshold 0 every nonzero term is listed, never a zero one.
    const stop_capture::Stop all = m.report({3, 1, 'u', false}, {0.0F, -3.0F, 0.5F}, 0.0F);
    EXPECT_TRUE(has(all.out, "equation E_2.")) << all.out;
    EXPECT_TRUE(has(all.out, "Newton error = 0.5000000 in equation E_3.")) << all.out;
    EXPECT_FALSE(has(all.out, "in equation E_1.")) << all.out;
}

TEST(Kyrele, AllTermsZeroGiveZeroSumsAndNoLargest) {
    const report_model m;
    const stop_capture::Stop s = m.report({1, 1, 'u', false}, {0.0F, 0.0F, 0.0F}, 0.0F);
    EXPECT_EQ(s.exit_code, -1);
    EXPECT_TRUE(has(s.out, "Sum of absolute values of the del_Newton terms is 0.000000.")) << s.out;
    EXPECT_TRUE(has(s.out, "The norm of this del_Newton terms vector is 0.000000.")) << s.out;
    EXPECT_FALSE(has(s.out, "Largest")) << s.out;
    EXPECT_FALSE(has(s.out, "Newton error =")) << s.out;
}

TEST(Kyrele, WithoutTheNewtonVariableOfOneComponentNothingIsReported) {
    report_model missing;
    missing.cvcnam = {"p_X", "p_Y"};
    missing.cvcncp = {2, 2};
    const stop_capture::Stop s = missing.report({1, 1, 'u', false}, {5.0F}, 0.0F);
    EXPECT_EQ(s.exit_code, -1);
    EXPECT_TRUE(has(s.out, "Variable $del_newton not found.")) << s.out;
    EXPECT_FALSE(has(s.out, "Newton error")) << s.out;

    report_model two;
    two.cvcncp = {2, 2, 2};
    const stop_capture::Stop t = two.report({1, 1, 'u', false}, {5.0F}, 0.0F);
    EXPECT_EQ(t.exit_code, -1);
    EXPECT_EQ(t.out, "");
}

// ---- kyrele's terms from the LHS ----------------------------------------------

// A column-sorted LHS of 4 rows over the columns of report_model: p_X in
// columns 1 and 2, the Newton variable in column 3, p_Y in 4 and 5. The
// Newton column has -4 in row 1 and two parts, 2.5 and 0.5, in row 3.
struct newton_lhs {
    std::vector<float> eqcoef{1.0F, 2.0F, 3.0F, -4.0F, 2.5F, 0.5F, 1.0F, 7.0F};
    std::vector<std::int32_t> eqrow{1, 2, 2, 1, 3, 3, 4, 1};
    std::vector<std::int32_t> colptr{1, 3, 4, 7, 8};
    std::int32_t totcol = 5;
    std::int32_t totrow = 4;
};

stop_capture::Stop newton_terms_of(const report_model& m, const newton_lhs& l, std::vector<float>& newterr,
                                   bool& found) {
    return stop_capture::stop_of([&] {
        std::string errmes;
        found = multistep::kyrele_terms(static_cast<int>(m.cvcnam.size()), m.cvcnam, m.cvcncp, l.colptr, l.totcol,
                                        l.eqcoef, l.eqrow, static_cast<std::int32_t>(l.eqcoef.size()), l.totrow,
                                        newterr, errmes);
    });
}

TEST(KyreleTerms, EachRowTakesTheSumOfTheNewtonColumnsEntriesInIt) {
    const report_model m;
    const newton_lhs l;
    // What an earlier pass left is not kept.
    std::vector<float> newterr(6, 9.0F);
    bool found = false;
    const stop_capture::Stop s = newton_terms_of(m, l, newterr, found);
    ASSERT_EQ(s.exit_code, -1) << s.message;
    EXPECT_TRUE(found);
    EXPECT_EQ(newterr, (std::vector<float>{-4.0F, 0.0F, 3.0F, 0.0F, 9.0F, 9.0F}));
}

TEST(KyreleTerms, TheLastColumnRunsToTheLastEntry) {
    report_model last;
    last.cvcnam = {"p_X", "$del_Newton"};
    last.cvcncp = {2, 1};
    newton_lhs l;
    l.eqcoef = {1.0F, 2.0F, 5.0F, -0.25F};
    l.eqrow = {1, 2, 2, 3};
    l.colptr = {1, 2, 3};
    l.totcol = 3;
    l.totrow = 3;
    std::vector<float> newterr(3, 0.0F);
    bool found = false;
    ASSERT_EQ(newton_terms_of(last, l, newterr, found).exit_code, -1);
    EXPECT_TRUE(found);
    EXPECT_EQ(newterr, (std::vector<float>{0.0F, 5.0F, -0.25F}));
}

TEST(KyreleTerms, NoNewtonVariableOfOneComponentLeavesTheTermsAlone) {
    report_model two;
    two.cvcncp = {2, 2, 2};
    std::vector<float> newterr(4, 1.5F);
    bool found = true;
    EXPECT_EQ(newton_terms_of(two, newton_lhs{}, newterr, found).exit_code, -1);
    EXPECT_FALSE(found);
    EXPECT_EQ(newterr, std::vector<float>(4, 1.5F));
}

TEST(KyreleTerms, PointersOrRowsOutsideTheArraysStopTheRun) {
    const report_model m;
    const std::vector<std::function<void(newton_lhs&)>> faults = {
        [](newton_lhs& l) { l.eqrow[4] = 5; },       // a row beyond totrow
        [](newton_lhs& l) { l.colptr[3] = 12; },     // past the last entry
        [](newton_lhs& l) { l.colptr.resize(2); },   // the column has no pointer
        [](newton_lhs& l) { l.totrow = 9; },         // more rows than terms
    };
    for (std::size_t k = 0; k < faults.size(); ++k) {
        SCOPED_TRACE(k);
        newton_lhs l;
        faults[k](l);
        std::vector<float> newterr(4, 0.0F);
        bool found = false;
        const stop_capture::Stop s = newton_terms_of(m, l, newterr, found);
        EXPECT_EQ(s.exit_code, 4);
        EXPECT_EQ(s.message, "E-Newton column outside the LHS");
    }
}

// A pass that filed only the endogenous columns has no Newton column: the
// report says so under its heading instead of showing terms.
TEST(Kyrele, WithoutTheNewtonColumnTheReportSaysTheTermsAreNotAvailable) {
    const report_model m;
    multistep::newton_report_when when{2, 1, 'n', false};
    when.terms_unavailable = true;
    const stop_capture::Stop s = m.report(when, {0.0F, 3.0F}, 0.0F);
    EXPECT_EQ(s.exit_code, -1);
    EXPECT_TRUE(has(s.out, "Newton error terms (as at the start of this Newton correction step).")) << s.out;
    EXPECT_TRUE(has(s.out, " (Not available: this pass filed only the endogenous columns of its equations.)"))
        << s.out;
    EXPECT_FALSE(has(s.out, "Newton error =")) << s.out;
    EXPECT_FALSE(has(s.out, "Sum of absolute values")) << s.out;
}

}  // namespace newton_test
