// Adding up step solutions: the rules by method and variable type, the first
// step, the subtotal compounding term, the -100 flag, the change-variable
// warning and the movement statistics.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/arith.h"
#include "base/cell_blocks.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "memory/solution_arrays.h"
#include "memory/work_array.h"
#include "multistep/combine.h"
#include "tests/base/stop_capture.h"
#include "tests/support/manual_table.h"

namespace combine_test {

// One variable of one component, two subtotal indices, one calculation.
struct one_column {
    char type = 'c';
    std::string method = "euler ";
    std::vector<std::int32_t> ncp{1};
    std::vector<char> tp{'c'};
    std::vector<std::string> nam{"p_X            "};
    std::vector<std::int32_t> nind{0};
    std::vector<std::int32_t> stn{1};
    memory::work_array<float, 3> mstsol;
    memory::work_array<float, 2> lstsol;
    std::vector<float> cpmsol{0.0F};
    bool scpvoc = false;
    int tbcol = 1;

    explicit one_column(char t, std::string m = "euler ") : method(std::move(m)) {
        tp[0] = t;
        mstsol.allocate({1, 2, 1}, 0.0F);
        lstsol.allocate({1, 2}, memory::lstsol_unset);
    }
    multistep::backsolved_list list() const {
        multistep::backsolved_list l;
        l.numbvc = 1;
        l.bvcncp = ncp;
        l.bvctp = tp;
        l.bvcnam = nam;
        l.bvcnin = nind;
        l.bvcstn = stn;
        return l;
    }
    // Step kstep (kstepa = kstep) of nstep with step value d for index ksubto.
    void step(int kstep, int nstep, float d, int ksubto = 1, bool cprdos = false, int kmstsl = 1) {
        const std::vector<float> fulsol{d};
        std::string errmes;
        multistep::kycbsl(1, tbcol, 1, mstsol, kmstsl, fulsol, 1, lstsol, cprdos, cpmsol, list(), method, kstep,
                          kstep, nstep, scpvoc, 1, ksubto, errmes);
    }
    float value(int ksubto = 1) { return mstsol(1, ksubto, 1); }
};

struct rule_case {
    char type;
    std::string method;
    int nstep;
    std::vector<float> steps;  // the step values; Gragg's extra pass when steps > nstep
    float expected;
};

TEST(Combine, RulesByMethodAndType) {
    const rule_case cases[] = {
        {'c', "euler ", 2, {10, 10}, 20},
        {'p', "euler ", 2, {10, 10}, 21},  // 10 + 10 + 10*10/100
        {'n', "euler ", 2, {10, 7}, 7},
        {'p', "euler ", 1, {10}, 10},  // the first step takes the value as it is
        // midpoint: d1; 0 + 2 d2; d1 + 2 d3
        {'c', "midpt ", 1, {1}, 1},
        {'c', "midpt ", 2, {1, 2}, 4},
        {'c', "midpt ", 3, {1, 2, 4}, 9},
        // Gragg's extra pass d4: 0.5 (d4 + (2 d2 + (d1 + 2 d3))) = 0.5 (8 + (4 + 9))
        {'c', "gragg ", 3, {1, 2, 4, 8}, 10.5F},
        // percentage, every step 50: 50; 100 + 50*100/100 = 150;
        // (50 + 100) + 150*100/100 = 300; extra 0.5 ((150 + 300 + 50) + 50*300/100)
        {'p', "midpt ", 2, {50, 50}, 150},
        {'p', "midpt ", 3, {50, 50, 50}, 300},
        {'p', "gragg ", 3, {50, 50, 50, 50}, 325},
        {'n', "gragg ", 3, {1, 2, 4, 8}, 8},
    };
    for (const rule_case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " " + c.method + " " + std::to_string(c.steps.size()));
        one_column col(c.type, c.method);
        for (std::size_t k = 0; k < c.steps.size(); ++k) col.step(static_cast<int>(k) + 1, c.nstep, c.steps[k]);
        EXPECT_EQ(col.value(), c.expected);
    }
}

// Percentage and midpoint/Gragg rules are worked out in 8-byte arithmetic and
// rounded once when stored: with 2^-24 (half a 4-byte unit at 1) in the sums,
// step-by-step 4-byte sums fall back to 1 where the once-rounded value does not.
struct precision_case {
    char type;
    std::string method;
    int kstep, nstep;  // kstep > nstep: Gragg's extra pass
    float x, l, d;     // C = X: the cumulative index
    float expected;
};

TEST(Combine, RulesRoundOnceFromEightByteSums) {
    const float h = std::ldexp(1.0F, -24);
    const precision_case cases[] = {
        // (1 + h) + h*1/100 lies above the midpoint 1 + h: 1 + 2h
        {'p', "euler ", 2, 2, 1, 0, h, 1 + 2 * h},
        // (1 + 2(h/2)) + 1*2(h/2)/100: 1 + 2h
        {'p', "midpt ", 2, 2, 1, 1, h / 2, 1 + 2 * h},
        // 0.5 (h + (1 + h)) = 0.5 + h exactly
        {'c', "gragg ", 3, 2, h, 1, h, 0.5F + h},
        // 0.5 (((1 + h) + h) + h*h/100): 0.5 + h
        {'p', "gragg ", 3, 2, h, 1, h, 0.5F + h},
    };
    for (const precision_case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " " + c.method);
        one_column col(c.type, c.method);
        col.mstsol(1, 1, 1) = c.x;
        col.lstsol(1, 1) = c.l;
        col.step(c.kstep, c.nstep, c.d);
        EXPECT_EQ(col.value(), c.expected);
        if (c.method != "euler ") {
            EXPECT_EQ(col.lstsol(1, 1), c.x);
        }
    }
}

TEST(Combine, FirstStepZeroesLastValuesForMidpointAndGragg) {
    one_column col('c', "gragg ");
    col.step(1, 3, 5);
    EXPECT_EQ(col.lstsol(1, 1), 0.0F);
    EXPECT_EQ(col.lstsol(1, 2), memory::lstsol_unset);
    one_column euler('c');
    euler.step(1, 3, 5);
    EXPECT_EQ(euler.lstsol(1, 1), memory::lstsol_unset);
}

TEST(Combine, SubtotalCompoundsWithTheCumulativeValueOfTheStepStart) {
    // Two Euler steps; each step the subtotal (index 2, step value 5) comes
    // before the cumulative index (step value 10).
    one_column col('p');
    col.step(1, 2, 5, 2);
    col.step(1, 2, 10, 1);
    col.step(2, 2, 5, 2);
    EXPECT_EQ(col.value(2), 10.5F);  // (5 + 5) + 5*10/100, C = 10 not 21
    col.step(2, 2, 10, 1);
    EXPECT_EQ(col.value(1), 21.0F);

    // A redone complementarity step compounds with the saved cumulative value.
    one_column redo('p');
    redo.step(1, 2, 5, 2);
    redo.cpmsol = {20.0F};
    redo.step(2, 2, 5, 2, true);
    EXPECT_EQ(redo.value(2), 11.0F);  // (5 + 5) + 5*20/100
}

TEST(Combine, MinusOneHundredSetsTheFlag) {
    // Every first step is 0. Euler tests the value just stored, the other
    // methods the cumulative value (index 1).
    struct flag_case {
        std::string method;
        int ksubto;
        float second_step;
        bool expected;
    };
    const flag_case cases[] = {
        {"euler ", 1, -100.0F, true},   // (0 + d) + d*0/100 = d
        {"euler ", 1, -99.99F, false},
        {"euler ", 2, -100.0F, true},   // the subtotal itself
        {"midpt ", 1, -60.0F, true},    // 0 + 2d + 0 = -120
        {"midpt ", 2, -60.0F, false},   // subtotal -120, cumulative still 0
    };
    for (const flag_case& c : cases) {
        SCOPED_TRACE(c.method + std::to_string(c.ksubto) + " " + std::to_string(c.second_step));
        one_column col('p', c.method);
        col.step(1, 2, 0, c.ksubto);
        if (c.ksubto != 1) col.step(1, 2, 0, 1);
        col.step(2, 2, c.second_step, c.ksubto);
        EXPECT_EQ(col.scpvoc, c.expected);
    }
}

TEST(Combine, RefusedCalls) {
    struct refused_case {
        char type;
        std::string method;
        bool cprdos;
        int kmstsl;
        std::string message;
    };
    const refused_case cases[] = {
        {'x', "euler ", false, 1, "E-Not implemented"},
        {'c', "midpt ", true, 1, "E-Expect CPRDOS false except for Euler"},
        // a calculation past the planes of mstsol is never touched
        {'c', "euler ", false, 2, "E-KMSTSL, KSUBTO or TBCOL out of range"},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.message);
        one_column col(c.type, c.method);
        const stop_capture::Stop s = stop_capture::stop_of([&] {
            col.step(1, 2, 1, 1, false, c.kmstsl);
            col.step(2, 2, 1, 1, c.cprdos, c.kmstsl);
        });
        EXPECT_EQ(s.exit_code, 4);
        EXPECT_EQ(s.message, c.message);
        if (c.type == 'x') {
            EXPECT_NE(s.out.find("  Combining solutions for variables of\n   unspecified type is not yet implemented."),
                      std::string::npos)
                << s.out;
        }
    }
}

TEST(Combine, ChangeVariableWarning) {
    struct warning_case {
        double c, d;
        bool fires;
    };
    // T = |C| + |D|; fires when T >= 100 and |C D|/100 >= 100 T:
    // 200 < 3e4; 1e6 < 2e6; 1e8 >= 2e7.
    const warning_case cases[] = {{100, 200, false}, {1e4, 1e4, false}, {1e5, 1e5, true}};
    one_column col('p');
    for (const warning_case& c : cases) {
        SCOPED_TRACE(c.c);
        bool warnch = false;
        std::string errmes;
        const stop_capture::Stop s =
            stop_capture::stop_of([&] { multistep::kywnch(col.nam[0], c.c, c.d, warnch, 1, 1, col.list(), errmes); });
        EXPECT_EQ(s.exit_code, -1) << s.message;
        EXPECT_EQ(warnch, c.fires);
        if (c.fires) {
            EXPECT_EQ(errmes, "W-Should p_X             be a Change variable?");
            EXPECT_NE(s.out.find("%%WARNING. Should \"p_X\" be a \"Variable (Change)\" in the Myrax file?"),
                      std::string::npos)
                << s.out;
            EXPECT_NE(s.out.find("  [Warning generated from results for p_X.]"), std::string::npos) << s.out;
        } else {
            EXPECT_EQ(errmes, "");
            EXPECT_EQ(s.out, "");
        }
    }
    base::reset_warning_counts();
}

// Two variables of n components over the set CELL (elements c1 ... cn): xc
// of type "c" in columns 1 to n, xp of type "p" in columns n + 1 to 2n.
// Every column holds 1 and its step value is 1, except the columns a case
// plants; the last values hold `last`.
template <int N>
struct cell_variables {
    static constexpr int n = N;
    std::vector<std::int32_t> ncp{n, n};
    std::vector<char> tp{'c', 'p'};
    std::vector<std::string> nam{"xc", "xp"};
    std::vector<std::int32_t> nind{1, 1};
    std::vector<std::int32_t> stn{1, 1};
    std::vector<int> ssz{n};
    std::vector<int> elad{1};
    std::vector<std::string> stel;
    memory::work_array<float, 3> mstsol;
    memory::work_array<float, 2> lstsol;
    std::vector<float> fulsol = std::vector<float>(2 * n, 1.0F);
    bool scpvoc = false;

    explicit cell_variables(float last = memory::lstsol_unset) {
        stel.reserve(n);
        for (int e = 1; e <= n; ++e) stel.push_back("c" + std::to_string(e));
        mstsol.allocate({2 * n, 1, 1}, 1.0F);
        lstsol.allocate({2 * n, 1}, last);
    }
    multistep::backsolved_list list() const { return {2, ncp, tp, nam, nind, stn, "k", ssz, elad, stel}; }
    // The second of two steps of `method` for the cumulative index.
    void combine(std::string_view method = "euler ") {
        int tbcol = 2 * n;
        std::string errmes;
        multistep::kycbsl(2 * n, tbcol, 1, mstsol, 1, fulsol, 2 * n, lstsol, false, {}, list(), method, 2, 2, 2,
                          scpvoc, 1, 1, errmes);
    }
};
using two_variables = cell_variables<6000>;

// A problem in one component is reported with that component's name, in the
// order of the columns, wherever the component lies in its variable; the
// other components are combined as when nothing went wrong. A component is
// planted by its column (xc's component e is column e, xp's is 6000 + e) with
// the value X before the step and the step value D. In xp, X is also the
// cumulative value C that the change-variable test reads.
// The report of an arithmetic problem as the terminal shows it: the heading
// (fatal or a warning), the problems found, where they occurred, and the
// manual's section on arithmetic problems (no local copy of the manual).
std::string report(bool fatal, const std::string& problems, const std::string& place, const std::string& item = "") {
    std::string text = " \n";
    text += fatal ? "  %% Have encountered the following arithmetic problem(s)\n"
                  : "  %%WARNING. Have encountered the following arithmetic problem(s)\n";
    text += "    " + problems + "\n  This problem occurred  " + place + "\n";
    if (!item.empty()) text += "    for " + item + ".\n";
    return text +
           "   [See Section 34.3 of the Zelvaro Manual, \"Reporting arithmetic errors\".]\n   [TopicID:diz9.7.4]\n"
           "   The reference given above is for the version of ZVMANUAL.HTM dated\n"
           "   16 December 2026. A local copy of ZVMANUAL.HTM was not found. Download\n"
           "   the appropriate version at:\n     https://www.brantel-models.example/manual.\n";
}

// A problem in one component is reported with that component's name, in the
// order of the columns, wherever the component lies in its variable; the
// other components are combined as when nothing went wrong. A component is
// planted by its column (xc's component e is column e, xp's is 6000 + e) with
// the value X before the step and the step value D. In xp, X is also the
// cumulative value C that the change-variable test reads.
// Whether this build's ordered comparisons raise "invalid operation" when
// they meet a NaN: g++ compiles them to the signalling comparison, clang to
// the quiet one. The cases of a NaN in xp rely on it.
bool comparing_a_nan_signals() {
    volatile float nan = std::numeric_limits<float>::quiet_NaN();
    volatile float limit = -100.0F;
    std::feclearexcept(FE_ALL_EXCEPT);
    const volatile bool below = nan <= limit;
    (void)below;
    const bool raised = std::fetestexcept(FE_INVALID) != 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    return raised;
}

TEST(Combine, ArithmeticProblemsAreReportedForTheirComponent) {
    test_support::install_manual_table();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string combining = "while combining multistep solutions";
    const std::string checking = "while checking solutions in subroutine KYWNCH";
    struct planted {
        int column;
        float x, d;
    };
    struct problem_case {
        std::string name;
        bool fatal;
        std::vector<planted> columns;
        int exit_code;
        std::string message;
        std::string printed;  // the whole output up to the end of the run, if it ends
    };
    const problem_case cases[] = {
        // 3E38 + 3E38 overflows 4-byte arithmetic in component 5000 of xc.
        {"overflow", false, {{5000, 3.0E38F, 3.0E38F}}, -1, "",
         report(false, "arithmetic overflow", combining, "xc(\"c5000\")")},
        // A NaN that xp carries in from earlier steps raises no flag when it is
        // combined; the change-variable test of component 5500 (a comparison
        // of a NaN) raises "invalid operation", and its own check reports it.
        {"NaN, fatal", true, {{6000 + 5500, nan, 1.0F}}, 1, "E-Arithmetic problem - invalid operation",
         report(true, "invalid operation", checking)},
        // Component 3000 of xp fires the change-variable test (C = D = 1E5) and
        // xp's later components are no longer tested: the NaN of component
        // 5500 raises "invalid operation" in the test against -100, which the
        // check after the next component reports.
        {"warning, overflow, NaN",
         false,
         {{5000, 3.0E38F, 3.0E38F}, {6000 + 3000, 1.0E5F, 1.0E5F}, {6000 + 5500, nan, 1.0F}},
         -1,
         "",
         report(false, "arithmetic overflow", combining, "xc(\"c5000\")") +
             "  %%WARNING. Should \"xp\" be a \"Variable (Change)\" in the Myrax file?\n"
             "   [Warning generated from results for xp(c3000).]\n" +
             report(false, "invalid operation", combining, "xp(\"c5501\")")},
        // With problems fatal, a component's problem is reported, the other
        // components are combined, and the run stops after the last variable.
        {"overflow, fatal", true, {{5000, 3.0E38F, 3.0E38F}}, 1,
         "E-Arithmetic problem encountered during routine KYCBSL",
         report(true, "arithmetic overflow", combining, "xc(\"c5000\")")},
    };
    const bool nan_signals = comparing_a_nan_signals();
    for (const problem_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!nan_signals && std::string(c.name).find("NaN") != std::string::npos) continue;
        two_variables v;
        for (const planted& p : c.columns) {
            v.mstsol(p.column, 1, 1) = p.x;
            v.fulsol[static_cast<std::size_t>(p.column - 1)] = p.d;
        }
        base::reset_ieee();
        const stop_capture::Stop s = stop_capture::stop_of([&] {
            base::zvbas1_variables.arithmeticproblemfatal = c.fatal;
            v.combine();
        });
        base::reset_ieee();
        base::reset_warning_counts();
        EXPECT_EQ(s.exit_code, c.exit_code) << s.out;
        EXPECT_EQ(s.message, c.message);
        if (c.exit_code == -1) {
            EXPECT_EQ(s.out, c.printed);
        } else {
            EXPECT_EQ(s.out.substr(0, c.printed.size()), c.printed) << s.out;
        }
        if (s.exit_code == 1) continue;  // stopped inside xp
        // Every column not planted holds 1 + 1 (xc) or (1 + 1) + 1 x 1 / 100 (xp).
        int unexpected = 0;
        for (int k = 1; k <= 2 * two_variables::n; ++k) {
            bool is_planted = false;
            for (const planted& p : c.columns) is_planted = is_planted || p.column == k;
            const float expected = k <= two_variables::n ? 2.0F : static_cast<float>(2.0 + 1.0 / 100.0);
            if (!is_planted && v.mstsol(k, 1, 1) != expected) ++unexpected;
        }
        EXPECT_EQ(unexpected, 0);
        EXPECT_EQ(v.mstsol(5000, 1, 1), std::numeric_limits<float>::infinity());
        EXPECT_FALSE(v.scpvoc);
    }
}

// With an integer overflow pending every check reports it, so the call
// combines every component with its checks: the overflow of xc's component
// 5000 is reported with the integer overflow, and the change-variable test's
// check of each of xp's components up to the one that fires (3000) reports
// it again, each report counted (those past the twentieth not printed).
// The values are those of a call without the overflow pending.
TEST(Combine, AnIntegerOverflowPendingChecksEveryComponent) {
    test_support::install_manual_table();
    for (const bool pending : {false, true}) {
        SCOPED_TRACE(pending);
        two_variables v;
        v.mstsol(5000, 1, 1) = 3.0E38F;
        v.fulsol[4999] = 3.0E38F;
        v.mstsol(two_variables::n + 3000, 1, 1) = 1.0E5F;
        v.fulsol[two_variables::n + 2999] = 1.0E5F;
        base::reset_ieee();
        int reports = 0;
        const stop_capture::Stop s = stop_capture::stop_of([&] {
            base::zvbas1_variables.arithmeticproblemfatal = false;
            base::zvbas1_variables.intarithproblem = pending;
            v.combine();
            reports = base::zvbas1_variables.numberarithmeticproblemsfound;
        });
        base::reset_ieee();
        base::reset_warning_counts();
        EXPECT_EQ(s.exit_code, -1) << s.message;
        const std::string problems = pending ? "arithmetic overflow, integer overflow" : "arithmetic overflow";
        std::string printed;
        if (pending) printed += report(false, "integer overflow", "before calling subroutine KYCBSL");
        printed += report(false, problems, "while combining multistep solutions", "xc(\"c5000\")");
        EXPECT_EQ(s.out.substr(0, printed.size()), printed);
        EXPECT_NE(s.out.find("[Warning generated from results for xp(c3000).]"), std::string::npos);
        EXPECT_EQ(reports, pending ? 1 + 1 + 3000 + 1 : 1);
        int unexpected = 0;
        for (int k = 1; k <= 2 * two_variables::n; ++k) {
            if (k == 5000 || k == two_variables::n + 3000) continue;
            const float expected = k <= two_variables::n ? 2.0F : static_cast<float>(2.0 + 1.0 / 100.0);
            if (v.mstsol(k, 1, 1) != expected) ++unexpected;
        }
        EXPECT_EQ(unexpected, 0);
        EXPECT_EQ(v.mstsol(5000, 1, 1), std::numeric_limits<float>::infinity());
    }
}

// Two variables of 262,144 components, a later Gragg step (not the extra
// pass), every last value 0.5. With four threads the columns are combined
// ahead in four parts of 131,072, xc in the first two and xp in the last two:
// component e of xp lies in the third part up to 131072 and in the fourth
// after it. The threads must leave every value, message, warning, stop,
// -100 flag and floating-point flag as the serial loop (one thread) leaves
// them.
using long_variables = cell_variables<262144>;

struct combined_run {
    int exit_code = 0;
    std::string message;
    std::string out;
    bool scpvoc = false;
    int flags = 0;  // raised when the call returned
    std::vector<float> x, l;
};

// kycbsl on a fresh copy of the planted columns, with `threads` threads.
combined_run combine_long(const long_variables& v, bool fatal, int threads) {
    long_variables w = v;
    combined_run r;
    const int before = base::cell_block_threads();
    base::set_cell_block_threads(threads);
    std::feclearexcept(FE_ALL_EXCEPT);
    const stop_capture::Stop s = stop_capture::stop_of([&] {
        base::zvbas1_variables.arithmeticproblemfatal = fatal;
        w.combine("gragg ");
        r.flags = std::fetestexcept(FE_ALL_EXCEPT);
    });
    base::set_cell_block_threads(before);
    base::reset_ieee();
    base::reset_warning_counts();
    r.scpvoc = w.scpvoc;
    r.exit_code = s.exit_code;
    r.message = s.message;
    r.out = s.out;
    r.x = w.mstsol.values();
    r.l = w.lstsol.values();
    return r;
}

TEST(Combine, TheThreadsGiveWhatTheSerialLoopGives) {
    test_support::install_manual_table();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr int p = long_variables::n;  // xp's component e is column p + e
    struct planted {
        int column;
        float x, d;
    };
    struct thread_case {
        std::string name;
        bool fatal;
        std::vector<planted> columns;
        std::vector<std::string> printed;  // in this order in the output
        bool scpvoc;
        bool needs_signalling_nan = false;
    };
    const thread_case cases[] = {
        // 3E38 + 2 x 3E38 overflows in the middle of a block of the second
        // part; the block is combined again with the checks.
        {"overflow on another thread", false, {{200000, 3.0E38F, 3.0E38F}}, {"xc(\"c200000\")"}, false},
        // Two change-like components (C = D = 1E5) in xp, the first in the
        // third part: the warning names it alone. A -100 result (X = 0,
        // D = -60: 0.5 - 120) in the fourth part.
        {"first change-like in order, -100",
         false,
         {{p + 200000, 1.0E5F, 1.0E5F}, {p + 100000, 1.0E5F, 1.0E5F}, {p + 250000, 0.0F, -60.0F}},
         {"Should \"xp\" be a \"Variable (Change)\"", "[Warning generated from results for xp(c100000).]"},
         true},
        // The only -100 result lies in a block that overflowed: the checked
        // loop finds it.
        {"-100 in a block combined again",
         false,
         {{p + 140000, 3.0E38F, 3.0E38F}, {p + 140001, 0.0F, -60.0F}},
         {"xp(\"c140000\")"},
         true},
        // With xp warned already, a NaN carried into its last component of
        // the third part raises "invalid operation" in the test against -100
        // after that component's check: the check after the first component
        // of the fourth part reports it, though that block met no problem.
        {"a flag left for the next part",
         false,
         {{p + 10, 1.0E5F, 1.0E5F}, {p + 131072, nan, 1.0F}},
         {"[Warning generated from results for xp(c10).]", "invalid operation", "xp(\"c131073\")"},
         false,
         true},
        // Fatal: the report, the other columns combined, the stop after xp.
        {"overflow, fatal", true, {{200000, 3.0E38F, 3.0E38F}, {p + 250000, 0.0F, -60.0F}}, {"xc(\"c200000\")"},
         true},
    };
    const bool nan_signals = comparing_a_nan_signals();
    for (const thread_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_signalling_nan && !nan_signals) continue;
        long_variables v(0.5F);
        for (const planted& pl : c.columns) {
            v.mstsol(pl.column, 1, 1) = pl.x;
            v.fulsol[static_cast<std::size_t>(pl.column - 1)] = pl.d;
        }
        const combined_run serial = combine_long(v, c.fatal, 1);
        const combined_run threads = combine_long(v, c.fatal, 4);
        std::size_t from = 0;
        for (const std::string& text : c.printed) {
            const std::size_t at = serial.out.find(text, from);
            ASSERT_NE(at, std::string::npos) << text << " in\n" << serial.out;
            from = at + text.size();
        }
        EXPECT_EQ(serial.scpvoc, c.scpvoc);
        EXPECT_EQ(serial.exit_code, c.fatal ? 1 : -1);
        EXPECT_EQ(threads.out, serial.out);
        EXPECT_EQ(threads.exit_code, serial.exit_code);
        EXPECT_EQ(threads.message, serial.message);
        EXPECT_EQ(threads.scpvoc, serial.scpvoc);
        EXPECT_EQ(threads.flags, serial.flags);
        ASSERT_EQ(threads.x.size(), serial.x.size());
        EXPECT_EQ(std::memcmp(threads.x.data(), serial.x.data(), serial.x.size() * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(threads.l.data(), serial.l.data(), serial.l.size() * sizeof(float)), 0);
        // An unplanted column of xc holds 0.5 + 2; of xp 0.5 + 2 + 1 x 2 / 100.
        EXPECT_EQ(serial.x[1], 2.5F);
        EXPECT_EQ(serial.x[static_cast<std::size_t>(p) + 1], static_cast<float>(2.5 + 2.0 / 100.0));
    }
}

TEST(Combine, MovementStatisticsOfTheSecondOfFourSteps) {
    // silen 0.5, 4 steps: cstepl = 0.125, prlen = (1/4) * 0.5 = 0.125, so the
    // mean is the plain average of the two movements 0.25/0.125 and 0.5/0.125.
    std::vector<float> mvmaxc(1, -1), mvmeac(1, -1);
    std::vector<char> mvxtpc(1, 'b');
    std::vector<std::int32_t> mvsint(1, 7);
    std::string errmes;
    multistep::kysmv(1, 1, std::vector<float>{0.25F}, 1, mvmaxc, mvmeac, mvxtpc, mvsint, 0.5, 4, 1, 1, 2, errmes);
    EXPECT_EQ(mvmaxc[0], 2.0F);
    EXPECT_EQ(mvmeac[0], 2.0F);
    EXPECT_EQ(mvxtpc[0], ' ');
    EXPECT_EQ(mvsint[0], 7);  // cleared only in the first subinterval
    multistep::kysmv(1, 1, std::vector<float>{-0.5F}, 1, mvmaxc, mvmeac, mvxtpc, mvsint, 0.5, 4, 2, 1, 2, errmes);
    EXPECT_EQ(mvmaxc[0], 4.0F);
    EXPECT_EQ(mvmeac[0], 3.0F);
    // The first step of the second calculation: the first calculation counts as
    // the whole length 0.5, so (6 x 0.125 + 3 x 0.5) / (0.5 + 0.125) = 3.6.
    multistep::kysmv(1, 1, std::vector<float>{0.75F}, 1, mvmaxc, mvmeac, mvxtpc, mvsint, 0.5, 4, 1, 2, 2, errmes);
    EXPECT_EQ(mvmaxc[0], 6.0F);
    EXPECT_EQ(mvmeac[0], 3.6F);
    multistep::kysmv(1, 1, std::vector<float>{0.25F}, 1, mvmaxc, mvmeac, mvxtpc, mvsint, 0.5, 4, 1, 1, 1, errmes);
    EXPECT_EQ(mvsint[0], 0);
}

}  // namespace combine_test
