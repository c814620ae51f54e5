// The state routine of one complementarity on small hand-built cases: the
// states on and around the bounds, the fraction of a step at which a state
// changed and the redo decision, the accurate run's closure and shocks, the
// checks after an accurate run and after the simulation, the CPINFO state
// array, and the summary lines. Expected values are worked out by hand in
// each test (in 4-byte or 8-byte terms where the routine's arithmetic is).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "complementarity/kycps1.h"
#include "complementarity/run_pair_state.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/set_tables.h"
#include "startup/command_file_options.h"

namespace {

using complementarity::cp;

// A condensed variable of the hand-built system: its name, its number of
// components, its set (0 for a scalar), its closure ('x'/'n') and shock flags
// ('y'/'n') per component.
struct state_variable {
    std::string name;
    std::string closure;  // one letter per component
    std::string shocked;  // one letter per component
    int set = 1;          // 1: COM (c1 c2 c3 c4 ...), 0: scalar
};

template <class T>
void state_fill(model_tables::column<T>& c, const std::vector<T>& values) {
    c.release();
    c.allocate(static_cast<int>(values.size()));
    c.values() = values;
}

// The set COM with elements c1 .. c10, known.
void state_sets() {
    state_fill(model_tables::st.stelst, std::vector<char>{'k'});
    state_fill(model_tables::st.ssz, std::vector<std::int32_t>{10});
    state_fill(model_tables::st.stadd, std::vector<std::int32_t>{1});
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i) names.push_back(base::pad_to("c" + std::to_string(i), memory::llstel));
    state_fill(memory::jwinc3.stel, names);
}

// The system, the arguments and what a call leaves behind.
struct state_system {
    std::vector<state_variable> vars;
    std::vector<std::int32_t> cvcncp, colbfc, excmp, endcmp, shcomp;
    std::vector<char> xnenv, shenv;
    std::vector<float> shock;
    std::int32_t tshock = 0;
    std::vector<char> cpcst;
    std::vector<std::int32_t> cmpwk1;
    std::vector<float> starr;
    std::vector<double> c1pre, e1pre, c1pst, e1pst, lbpre, ubpre, lbpst, ubpst;
    bool cpacpr = false;
    complementarity::kycps1_args a;

    // Variables in condensed order; the shock list holds `shocks` (one per
    // "y" flag, in column order) with room for `room` values.
    void set_variables(const std::vector<state_variable>& v, std::vector<float> shocks = {}, int room = 20) {
        vars = v;
        cvcncp.clear(), colbfc.clear(), excmp.clear(), endcmp.clear(), shcomp.clear();
        xnenv.clear(), shenv.clear();
        auto& j1 = memory::jwinc1;
        std::vector<std::string> names;
        std::vector<std::int32_t> nin, stn;
        std::int32_t cols = 0;
        for (const auto& x : vars) {
            const auto n = static_cast<std::int32_t>(x.closure.size());
            cvcncp.push_back(n);
            colbfc.push_back(cols);
            cols += n;
            excmp.push_back(static_cast<std::int32_t>(std::count(x.closure.begin(), x.closure.end(), 'x')));
            endcmp.push_back(n - excmp.back());
            shcomp.push_back(static_cast<std::int32_t>(std::count(x.shocked.begin(), x.shocked.end(), 'y')));
            xnenv.insert(xnenv.end(), x.closure.begin(), x.closure.end());
            shenv.insert(shenv.end(), x.shocked.begin(), x.shocked.end());
            names.push_back(base::pad_to(x.name, memory::llcvc));
            nin.push_back(x.set == 0 ? 0 : 1);
            if (x.set != 0) stn.push_back(x.set);
        }
        j1.mmncvc = j1.numcvc = static_cast<int>(vars.size());
        state_fill(j1.cvcnam, names);
        state_fill(j1.cvcnin, nin);
        state_fill(j1.cvcstn, stn);
        j1.dcvcsn = j1.ncvcsn = static_cast<int>(stn.size());
        tshock = static_cast<std::int32_t>(shocks.size());
        shocks.resize(static_cast<std::size_t>(room), 0.0F);
        shock = shocks;
    }

    // One complementarity of n components over COM: variable cpvcvn, its
    // expression variable cpecvn and dummy cpdcvn.
    void set_complementarity(char type, int n, std::int32_t cpvcvn, std::int32_t cpecvn, std::int32_t cpdcvn) {
        a.cpname = base::pad_to("QUOTA", 20);
        a.cpno = 1;
        a.numcp = 1;
        a.cptp = type;
        a.cplbtp = type == 'U' ? ' ' : 's';
        a.cpubtp = type == 'L' ? ' ' : 's';
        a.d = {n, 1, 1, 1, 1, 1, 1};
        a.n = {n, 1, 1, 1, 1, 1, 1};
        a.cpvcvn = cpvcvn;
        a.cpecvn = cpecvn;
        a.cpdcvn = cpdcvn;
        a.cpvcnm = base::pad_to("XLEV", 12);
        a.cpvltp = 'c';
        a.cpeltp = 'c';
        a.cpbactol = 1.0E-5F;
        a.cpeactol = 1.0E-5F;
        cmpwk1.clear();
        for (int k = 1; k <= n; ++k) cmpwk1.push_back(k);
        const auto un = static_cast<std::size_t>(n);
        c1pre.assign(un, 0.0), e1pre.assign(un, 0.0), c1pst.assign(un, 0.0), e1pst.assign(un, 0.0);
        lbpre.assign(un, 0.0), ubpre.assign(un, 0.0), lbpst.assign(un, 0.0), ubpst.assign(un, 0.0);
        cpcst.assign(un, ' ');
        starr.assign(10 * un, -1.0F);
    }

    // A system of three variables over n components: the complementarity
    // variable x (1), the expression e (2) and the dummy (3, exogenous).
    void simple(char type, int n) {
        set_variables({{"x", std::string(static_cast<std::size_t>(n), 'n'), std::string(static_cast<std::size_t>(n), 'n')},
                       {"e", std::string(static_cast<std::size_t>(n), 'n'), std::string(static_cast<std::size_t>(n), 'n')},
                       {"dum", std::string(static_cast<std::size_t>(n), 'x'), std::string(static_cast<std::size_t>(n), 'n')}});
        set_complementarity(type, n, 1, 2, 3);
    }

    void bind(std::string_view action) {
        a.action = action;
        a.c1pre = c1pre, a.e1pre = e1pre, a.c1pst = c1pst, a.e1pst = e1pst;
        a.lbpre = lbpre, a.ubpre = ubpre, a.lbpst = lbpst, a.ubpst = ubpst;
        a.cvcncp = cvcncp, a.colbfc = colbfc, a.excmp = excmp, a.endcmp = endcmp, a.shcomp = shcomp;
        a.xnenv = xnenv, a.shenv = shenv;
        a.tshock = &tshock;
        a.shock = shock;
        a.cpcst = cpcst;
        a.cmpwk1 = cmpwk1;
        a.starr = starr;
        a.cpacpr = &cpacpr;
    }
};

struct state_outcome {
    std::string out;
    std::optional<base::RunEnd> end;
    std::string errmes;
    bool has(std::string_view text) const { return out.find(text) != std::string::npos; }
    std::size_t count(std::string_view text) const {
        std::size_t n = 0;
        for (std::size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
        return n;
    }
};

state_outcome state_run(state_system& s, std::string_view action) {
    s.bind(action);
    state_outcome o;
    o.errmes = std::string(70, ' ');
    ::testing::internal::CaptureStdout();
    try {
        complementarity::kycps1(s.a, o.errmes);
    } catch (const base::RunEnd& end) {
        o.end = end;
    }
    o.out = ::testing::internal::GetCapturedStdout();
    return o;
}

class StateTracking : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        state_sets();
    }
    void TearDown() override { reset(); }
    static void reset() {
        cp = {};
        base::kydebg.reset();
        startup::cmf_options = {};
        base::reset_warning_counts();
        base::reset_termination();
        base::callinfo_reset();
    }
};

// The post state (block 2 of the CPINFO array) and the pre state (block 1)
// for values on and around the bounds; the test value is the variable minus
// the expression, each taken to 4 bytes first.
TEST_F(StateTracking, StatesOnAndAroundTheBounds) {
    struct state_case {
        char type;
        float lower, upper;
        std::vector<double> c, e;
        std::vector<float> states;
    };
    const std::vector<state_case> cases = {
        // L, lower bound 1: below is 1, on and above 2.
        {'L', 1.0F, 0.0F, {0.5, 1.0, 1.5, 1.5, 1.0 - 1.0E-9}, {0.0, 0.0, 0.0, 1.0, 0.0}, {1, 2, 2, 1, 2}},
        // U, upper bound 2: up to the bound 2, above 3.
        {'U', 0.0F, 2.0F, {1.5, 2.0, 2.5, 3.0, 2.0 + 1.0E-9}, {0.0, 0.0, 0.0, 1.0, 0.0}, {2, 2, 3, 2, 2}},
        // B, bounds 1 and 2.
        {'B', 1.0F, 2.0F, {0.5, 1.0, 1.5, 2.0, 2.5, 2.5}, {0.0, 0.0, 0.0, 0.0, 0.0, 1.0}, {1, 2, 2, 2, 3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.type));
        state_system s;
        const int n = static_cast<int>(c.c.size());
        s.simple(c.type, n);
        s.a.cpstlv = c.lower;
        s.a.cpstuv = c.upper;
        s.c1pre = s.c1pst = c.c;
        s.e1pre = s.e1pst = c.e;
        s.a.pgdocpsim = true;
        s.a.cpbactol = s.a.cpeactol = 10.0F;  // no bound report
        const state_outcome o = state_run(s, "end");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(s.starr[static_cast<std::size_t>(k)], c.states[static_cast<std::size_t>(k)]) << k;
            EXPECT_EQ(s.starr[static_cast<std::size_t>(n + k)], c.states[static_cast<std::size_t>(k)]) << k;
        }
    }
}

// The fraction of the step at which the earliest state change happened, by
// linear interpolation of the test value; into state 2 just past the crossing
// (x 1.00001 as a 4-byte constant). The step is then redone at that fraction
// plus 1.0E-4 (4-byte constant).
TEST_F(StateTracking, StepFractionAndRedo) {
    const double past = static_cast<double>(1.00001F);
    const double margin = static_cast<double>(1.0E-4F);
    EXPECT_EQ(past, 1.0000100135803223);
    struct fraction_case {
        const char* what;
        char type;
        float lower, upper;
        std::vector<double> pre, post;
        double fraction;  // earliest stfrac, before the margin
    };
    const std::vector<fraction_case> cases = {
        {"2 to 1 at a quarter: 0.375 -> -0.125", 'L', 0.0F, 0.0F, {0.375}, {-0.125}, 0.75},
        {"1 to 2: -0.2 -> 0.2", 'L', 0.0F, 0.0F, {-0.2}, {0.2}, 0.5 * past},
        {"2 to 3: 0.5 -> 1.5 under 1", 'U', 0.0F, 1.0F, {0.5}, {1.5}, 0.5},
        {"3 to 2: 1.5 -> 0.5 under 1", 'U', 0.0F, 1.0F, {1.5}, {0.5}, 0.5 * past},
        {"1 to 3 across [0, 1]: -1 -> 3", 'B', 0.0F, 1.0F, {-1.0}, {3.0}, 0.5},
        {"earliest of two: 0.5 and 2/3", 'B', 0.0F, 1.0F, {0.5, 0.5}, {-0.5, 1.25}, 0.5},
        {"earliest of 0.5 and 0.25", 'L', 0.0F, 0.0F, {1.0, 0.25}, {-1.0, -0.75}, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cp = {};
        cp.cpslen = 0.5;
        state_system s;
        const int n = static_cast<int>(c.pre.size());
        s.simple(c.type, n);
        s.a.cpstlv = c.lower;
        s.a.cpstuv = c.upper;
        s.c1pre = c.pre;
        s.c1pst = c.post;
        s.a.kstep = 2;
        const state_outcome o = state_run(s, "end-step");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_TRUE(cp.cprdos);
        EXPECT_FALSE(cp.cprds2);
        EXPECT_EQ(cp.cpslfr, c.fraction + margin);
    }
}

// 0.3 -> -0.1 about a lower bound of 0: the fraction 0.3 / 0.4 in 8 bytes of
// the 4-byte values, and the state-change report with it as a 4-byte real.
TEST_F(StateTracking, StepFractionOfFourByteValues) {
    cp.cpslen = 0.5;
    cp.cpdoap = true;
    state_system s;
    s.simple('L', 2);
    s.c1pre = {1.0, 0.3};
    s.c1pst = {1.0, -0.1};
    s.a.kstep = 2;
    const state_outcome o = state_run(s, "end-step");
    ASSERT_FALSE(o.end.has_value()) << o.out;
    const double pre = static_cast<double>(0.3F);
    const double post = static_cast<double>(-0.1F);
    const double stfrac = pre / (pre - post);
    EXPECT_NEAR(stfrac, 0.75, 1.0E-7);
    EXPECT_EQ(cp.cpslfr, stfrac + static_cast<double>(1.0E-4F));
    EXPECT_TRUE(cp.cprdos);
    EXPECT_TRUE(cp.cpstatechthisstep);
    EXPECT_EQ(cp.nstch, 1);
    EXPECT_TRUE(o.has(" [Complementarity QUOTA(\"c2\"):\n    State change from 2 to 1 during this step.\n"
                      "     Occurs after 0.7500000 part of the step.]"))
        << o.out;
    EXPECT_EQ(o.count("State change from"), 1U);
}

// The redo decision at the last complementarity of the end of a step.
TEST_F(StateTracking, RedoDecision) {
    struct redo_case {
        const char* what;
        double cpslen;
        bool change;       // a component crosses at half the step
        bool redoing;      // the step is a redone one
        bool redo_steps;   // "complementarity redo_steps"
        std::vector<int> debug;
        bool cprdos, cprds2;
        double cpslfr;
        bool message;
    };
    const double half = 0.5;
    const double m1 = static_cast<double>(1.0E-4F);
    const double m2 = static_cast<double>(2.0E-4F);
    const std::vector<redo_case> cases = {
        {"no change", 0.5, false, false, true, {}, false, false, 1.0, false},
        {"a change", 0.5, true, false, true, {}, true, false, half + m1, false},
        {"step at the 4-byte 1.0E-5", static_cast<double>(1.0E-5F), true, false, true, {}, false, false, half, false},
        {"step of 8-byte 1.0E-5, above the 4-byte one", 1.0E-5, true, false, true, {}, true, false, half + m1, false},
        {"redo_steps off", 0.5, true, false, false, {}, false, false, half, false},
        {"option 189 and a step of 5.0E-5", 5.0E-5, true, false, true, {189}, false, false, half, false},
        {"option 183: no margin", 0.5, true, false, true, {183}, true, false, half, false},
        {"option 192: two margins", 0.5, true, false, true, {192}, true, false, half + m1 + m2, false},
        {"redone step with a change", 0.5, true, true, true, {}, false, false, 0.6, false},
        {"redone step without a change", 0.5, false, true, true, {}, true, true, 0.6, true},
        {"redone step without a change, option 187", 0.5, false, true, true, {187}, false, false, 0.6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cp = {};
        base::kydebg.reset();
        for (int d : c.debug) base::kydebg.DEBG[static_cast<std::size_t>(d - 1)] = 1;
        startup::cmf_options.cprsar = c.redo_steps;
        cp.cpslen = c.cpslen;
        cp.cprdos = c.redoing;
        cp.cprds2 = c.redoing;
        cp.cpslfr = c.redoing ? 0.6 : 0.3;  // a normal step starts again from 1
        state_system s;
        s.simple('L', 1);
        s.c1pre = {c.change ? 1.0 : 2.0};
        s.c1pst = {c.change ? -1.0 : 2.0};
        s.a.kstep = 3;
        const state_outcome o = state_run(s, "end-step");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_EQ(cp.cprdos, c.cprdos);
        EXPECT_EQ(cp.cprds2, c.cprds2);
        EXPECT_EQ(cp.cpslfr, c.cpslfr);
        EXPECT_EQ(o.has("No state change when redoing this step.\n  Will increase step length slightly and redo the "
                        "step again."),
                  c.message)
            << o.out;
    }
}

// A redone step without a change over two complementarities: the decision
// and its message come once, at the last one.
TEST_F(StateTracking, RedoMessageOnceAtTheLastComplementarity) {
    cp.cprdos = true;
    cp.cpslen = 0.5;
    state_outcome first, second;
    for (int kcp = 1; kcp <= 2; ++kcp) {
        state_system s;
        s.simple('U', 2);
        s.a.cpstuv = 5.0F;
        s.c1pre = s.c1pst = {1.0, 2.0};
        s.a.cpno = kcp;
        s.a.numcp = 2;
        s.a.kstep = 2;
        (kcp == 1 ? first : second) = state_run(s, "end-step");
        if (kcp == 1) {
            EXPECT_TRUE(cp.cprdos);
            EXPECT_FALSE(cp.cprds2);
        }
    }
    EXPECT_FALSE(first.has("No state change"));
    EXPECT_EQ(second.count("No state change when redoing this step."), 1U);
    EXPECT_TRUE(cp.cprdos);
    EXPECT_TRUE(cp.cprds2);
}

// During a redone step changes are reported and counted but do not lower
// the step fraction.
TEST_F(StateTracking, RedoneStepKeepsItsFraction) {
    cp.cprdos = true;
    cp.cpslfr = 0.8;
    cp.cpslen = 0.5;
    state_system s;
    s.simple('L', 1);
    s.c1pre = {0.5};
    s.c1pst = {-0.5};
    s.a.kstep = 2;
    const state_outcome o = state_run(s, "end-step");
    ASSERT_FALSE(o.end.has_value()) << o.out;
    EXPECT_TRUE(o.has("State change from 2 to 1 during this step."));
    EXPECT_EQ(cp.cpslfr, 0.8);
    EXPECT_FALSE(cp.cprdos);
}

// The numbers initially in each state, written at the end of the first step.
TEST_F(StateTracking, InitialStateLines) {
    struct initial_case {
        char type;
        std::vector<double> c;
        const char* line;
    };
    const std::vector<initial_case> cases = {
        {'L', {-1.0, 0.5, 0.5}, " [Complementarity QUOTA. Numbers initially in states\n   1 and 2 are 1 and 2 respectively.]"},
        {'U', {0.5, 1.5, 1.5}, " [Complementarity QUOTA. Numbers initially in states\n   2 and 3 are 1 and 2 respectively.]"},
        {'B', {-1.0, 0.5, 1.5}, " [Complementarity QUOTA. Numbers initially in states\n   1, 2 and 3 are 1, 1 and 1 respectively.]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.type));
        cp = {};
        cp.cpslen = 0.5;
        state_system s;
        s.simple(c.type, 3);
        s.a.cpstlv = 0.0F;
        s.a.cpstuv = 1.0F;
        s.c1pre = s.c1pst = c.c;
        s.a.cpbactol = s.a.cpeactol = 10.0F;
        s.a.kstep = 1;
        const state_outcome o = state_run(s, "end-step");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_TRUE(o.has(c.line)) << o.out;
        // not at a later step
        s.a.kstep = 2;
        EXPECT_FALSE(state_run(s, "end-step").has("Numbers initially"));
    }
}

// The pre-step states for the singular-LHS report, one line per component,
// and no count.
TEST_F(StateTracking, RepStatesListsPreStates) {
    state_system s;
    s.simple('B', 3);
    s.a.cpstlv = 0.0F;
    s.a.cpstuv = 1.0F;
    s.c1pre = {-1.0, 0.5, 2.0};
    s.c1pst = {5.0, 5.0, 5.0};  // not looked at
    cp.nstch = 7;
    const state_outcome o = state_run(s, "rep-states");
    ASSERT_FALSE(o.end.has_value()) << o.out;
    EXPECT_EQ(o.out, "  Complementarity QUOTA(\"c1\"): Pre-step state is 1.\n"
                     "  Complementarity QUOTA(\"c2\"): Pre-step state is 2.\n"
                     "  Complementarity QUOTA(\"c3\"): Pre-step state is 3.\n");
    EXPECT_EQ(cp.nstch, 0);
}

// The accuracy warnings: at the end of the first step for a pre state whose
// condition does not hold within the tolerance; with debug option 186 for
// any state not met exactly.
TEST_F(StateTracking, AccuracyWarnings) {
    struct accuracy_case {
        const char* what;
        double c, e;
        bool exact;  // option 186
        bool warned;
    };
    const std::vector<accuracy_case> cases = {
        {"at the bound within tolerance", -5.0E-6, 0.0, false, false},
        {"below the bound by 2.0E-5", -2.0E-5, 0.0, false, true},
        {"inside, expression within tolerance", 1.0, 5.0E-6, false, false},
        {"inside, expression off by 0.5", 1.0, 0.5, false, true},
        {"inside, tiny expression, option 186", 1.0, 5.0E-6, true, true},
        {"inside, zero expression, option 186", 1.0, 0.0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cp = {};
        base::kydebg.reset();
        if (c.exact) base::kydebg.DEBG[185] = 1;
        state_system s;
        s.simple('L', 1);
        s.c1pre = s.c1pst = {c.c};
        s.e1pre = s.e1pst = {c.e};
        // the pre state at the end of the first step
        s.a.kstep = 1;
        state_outcome o = state_run(s, "end-step");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_EQ(o.has(" %%WARNING for Complementarity QUOTA(\"c1\"):\n    Pre-sim state "), c.warned) << o.out;
        EXPECT_EQ(base::trim_right(o.errmes) == "W-At least one pre-sim state not very accurate", c.warned);
        // not at a later step
        s.a.kstep = 2;
        o = state_run(s, "end-step");
        EXPECT_FALSE(o.has("WARNING")) << o.out;
        // the post state after an accurate run
        s.cpcst = {c.c < 0.0 ? '1' : '2'};
        o = state_run(s, "end-subint");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_EQ(o.has(" %%WARNING for Complementarity QUOTA(\"c1\"):\n    Post-sim state "), c.warned) << o.out;
        EXPECT_EQ(base::trim_right(o.errmes) == "W-At least one post-sim state not very accurate", c.warned);
    }
}

// One "accuracy" warning is counted for each component concerned, as the
// end of the run reports.
TEST_F(StateTracking, AccuracyWarningsCountedPerComponent) {
    state_system s;
    s.simple('L', 3);
    s.c1pre = s.c1pst = {-2.0E-5, 1.0, 1.0};
    s.e1pre = s.e1pst = {0.0, 0.5, 0.0};
    s.a.kstep = 1;
    const state_outcome o = state_run(s, "end-step");
    ASSERT_FALSE(o.end.has_value()) << o.out;
    EXPECT_EQ(o.count("%%WARNING for Complementarity"), 2U);
    ::testing::internal::CaptureStdout();
    try {
        base::zvstop("");
    } catch (const base::RunEnd&) {
    }
    const std::string end = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(end.find("(There were 2 accuracy warnings.)"), std::string::npos) << end;
}

// "acc": the approximate run's states recorded, the dummy made endogenous and
// one column per component made exogenous and shocked; the shocks go into the
// list in column order, whichever variable comes first. Here the expression
// variable (3) comes before the complementarity variable (5).
TEST_F(StateTracking, AccurateRunClosureAndShockOrder) {
    state_system s;
    s.set_variables({{"f", "xx", "yy"},
                     {"dum", "xxx", "nnn"},
                     {"e", "nnn", "nnn"},
                     {"g", "x", "y", 0},
                     {"x", "nnn", "nnn"},
                     {"h", "x", "y", 0}},
                    {10.0F, 20.0F, 90.0F, 130.0F});
    s.set_complementarity('B', 3, 5, 3, 2);
    s.a.cpstlv = 0.0F;
    s.a.cpstuv = 10.0F;
    // component 1 ends below 0, component 2 inside, component 3 above 10
    s.c1pre = {2.0, 4.0, 8.0};
    s.e1pre = {0.0, 0.5, 0.0};
    s.c1pst = {-1.0, 4.0, 12.0};
    s.e1pst = {0.0, 0.0, 0.0};
    const state_outcome o = state_run(s, "acc");
    ASSERT_FALSE(o.end.has_value()) << o.out;
    EXPECT_EQ(std::string(s.cpcst.begin(), s.cpcst.end()), "123");
    // columns: f 1-2, dum 3-5, e 6-8, g 9, x 10-12, h 13
    EXPECT_EQ(std::string(s.xnenv.begin(), s.xnenv.end()), "xxnnnnxnxxnxx");
    EXPECT_EQ(std::string(s.shenv.begin(), s.shenv.end()), "yynnnnynyynyy");
    ASSERT_EQ(s.tshock, 7);
    const std::vector<float> expected{10.0F, 20.0F, -0.5F, 90.0F, -2.0F, 2.0F, 130.0F};
    EXPECT_EQ(std::vector<float>(s.shock.begin(), s.shock.begin() + 7), expected);
    EXPECT_EQ(s.excmp, (std::vector<std::int32_t>{2, 0, 1, 1, 2, 1}));
    EXPECT_EQ(s.endcmp, (std::vector<std::int32_t>{0, 3, 2, 0, 1, 0}));
    EXPECT_EQ(s.shcomp, (std::vector<std::int32_t>{2, 0, 1, 1, 2, 1}));
    // the summary of the approximate run's states
    EXPECT_TRUE(o.has("  [Are 1 changing from state 2 to state 1, and\n        1 changing from state 2 to state 3.]"))
        << o.out;
}

// A complementarity over part of its variable, whose other component is
// shocked already: the new shocks still go after it in column order.
TEST_F(StateTracking, AccurateRunShocksAfterShockedComponentsOfTheVariable) {
    state_system s;
    s.set_variables({{"x", "xnn", "ynn"}, {"e", "nn", "nn"}, {"dum", "xx", "nn"}}, {7.0F});
    s.set_complementarity('U', 2, 1, 2, 3);
    s.cmpwk1 = {2, 3};
    s.a.cpstuv = 1.0F;
    s.c1pre = {0.5, 0.25};
    s.c1pst = {3.0, 3.0};
    const state_outcome o = state_run(s, "acc");
    ASSERT_FALSE(o.end.has_value()) << o.out;
    ASSERT_EQ(s.tshock, 3);
    EXPECT_EQ(std::vector<float>(s.shock.begin(), s.shock.begin() + 3), (std::vector<float>{7.0F, 0.5F, 0.75F}));
    EXPECT_EQ(std::string(s.xnenv.begin(), s.xnenv.end()), "xxxnnnn");
}

// The shock values for the variable and the expression, in change and
// percentage-change form.
TEST_F(StateTracking, AccurateRunShockValues) {
    struct value_case {
        const char* what;
        char cpvltp, cpeltp;
        double c, e, cpst;  // pre values; post value of the variable
        float cpepst;
        float shock;
        const char* stop;
    };
    // bounds [0, 5]
    const std::vector<value_case> cases = {
        {"change to the upper bound", 'c', 'c', 4.0, 0.0, 6.0, 0.0F, 1.0F, nullptr},
        {"percentage to the upper bound", 'p', 'c', 4.0, 0.0, 6.0, 0.0F, 25.0F, nullptr},
        {"percentage to a lower bound of 0", 'p', 'c', 4.0, 0.0, -1.0, 0.0F, -100.0F, nullptr},
        {"percentage, already at the bound", 'p', 'c', 5.0, 0.0, 6.0, 0.0F, 0.0F, nullptr},
        {"percentage from 0", 'p', 'c', 0.0, 0.0, 6.0, 0.0F, 0.0F, "E-Division by zero getting Comp Var shock"},
        {"expression change", 'c', 'c', 2.0, 0.5, 2.0, 0.0F, -0.5F, nullptr},
        {"expression percentage to 0", 'c', 'p', 2.0, 0.5, 2.0, 0.0F, -100.0F, nullptr},
        {"expression percentage to 1", 'c', 'p', 2.0, 0.5, 2.0, 1.0F, 100.0F, nullptr},
        {"expression percentage already there", 'c', 'p', 2.0, 1.0, 2.0, 1.0F, 0.0F, nullptr},
        {"expression percentage from 0", 'c', 'p', 2.0, 0.0, 2.0, 1.0F, 0.0F,
         "E-Division by zero getting Comp Exp shock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state_system s;
        s.simple('B', 1);
        s.a.cpstlv = 0.0F;
        s.a.cpstuv = 5.0F;
        s.a.cpvltp = c.cpvltp;
        s.a.cpeltp = c.cpeltp;
        s.a.cpepst = c.cpepst;
        s.c1pre = {c.c};
        s.e1pre = {c.e};
        s.c1pst = {c.cpst};
        const state_outcome o = state_run(s, "acc");
        if (c.stop != nullptr) {
            ASSERT_TRUE(o.end.has_value());
            EXPECT_EQ(o.end->exit_code, 1);
            EXPECT_EQ(base::trim_right(o.errmes), c.stop);
            continue;
        }
        ASSERT_FALSE(o.end.has_value()) << o.out;
        ASSERT_EQ(s.tshock, 1);
        EXPECT_EQ(s.shock[0], c.shock);
    }
}

// A component at a bound that is the levels of a variable: the bound's
// difference variable is shocked when the bound variable is endogenous in
// that component, else the complementarity variable itself.
TEST_F(StateTracking, AccurateRunBoundDifference) {
    struct difference_case {
        char type;
        char bound_closure;
        double post;
        const char* closure;  // x e dum bound difference
        float shock;
    };
    // bound before 3, after 3.5; the variable 4.25 before
    const std::vector<difference_case> cases = {
        {'L', 'n', 3.0, "nnnnx", 3.0F - 4.25F},   // cprel0 - rc1pre
        {'L', 'x', 3.0, "xnnxn", 3.5F - 4.25F},   // to the bound after
        {'U', 'n', 5.0, "nnnnx", 3.0F - 4.25F},   // cpreu0 - rc1pre
        {'U', 'x', 5.0, "xnnxn", 3.5F - 4.25F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + c.bound_closure);
        state_system s;
        s.set_variables({{"x", "n", "n", 0},
                         {"e", "n", "n", 0},
                         {"dum", "x", "n", 0},
                         {"bnd", std::string(1, c.bound_closure), "n", 0},
                         {"dif", "n", "n", 0}});
        s.set_complementarity(c.type, 1, 1, 2, 3);
        if (c.type == 'L') {
            s.a.cplbtp = 'a', s.a.lblevv = true, s.a.lbcvn = 4, s.a.ldcvn = 5;
            s.lbpre = {3.0}, s.lbpst = {3.5};
        } else {
            s.a.cpubtp = 'a', s.a.ublevv = true, s.a.ubcvn = 4, s.a.udcvn = 5;
            s.ubpre = {3.0}, s.ubpst = {3.5};
        }
        s.c1pre = {4.25};
        s.c1pst = {c.post};
        const state_outcome o = state_run(s, "acc");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        ASSERT_EQ(s.tshock, 1);
        EXPECT_EQ(std::string(s.xnenv.begin(), s.xnenv.end()), c.closure);
        EXPECT_EQ(s.shock[0], c.shock);
        EXPECT_EQ(std::string(s.cpcst.begin(), s.cpcst.end()), c.type == 'L' ? "1" : "3");
    }
    // a shocked difference variable is a fault of the model's closure
    for (const char type : {'L', 'U'}) {
        SCOPED_TRACE(type);
        base::reset_termination();
        state_system s;
        s.set_variables({{"x", "n", "n", 0}, {"e", "n", "n", 0}, {"dum", "x", "n", 0}, {"dif", "x", "y", 0}}, {1.0F});
        s.set_complementarity(type, 1, 1, 2, 3);
        (type == 'L' ? s.a.ldcvn : s.a.udcvn) = 4;
        s.c1pre = s.c1pst = {0.5};
        s.a.cpstuv = 1.0F;
        const state_outcome o = state_run(s, "acc");
        ASSERT_TRUE(o.end.has_value());
        EXPECT_EQ(o.end->exit_code, 1);
        EXPECT_EQ(base::trim_right(o.errmes), type == 'L' ? "E-Expect no shock in approx run to lower-bound-diff"
                                                          : "E-Expect no shock in approx run to upper-bound-diff");
    }
}

// The stops of "acc" on closures and shock lists that do not fit.
TEST_F(StateTracking, AccurateRunStops) {
    struct stop_case {
        const char* what;
        std::vector<state_variable> vars;
        std::vector<float> shocks;
        int room;
        const char* message;
        int exit_code;
    };
    const std::vector<stop_case> cases = {
        {"shocked dummy", {{"x", "n", "n", 0}, {"e", "n", "n", 0}, {"dum", "x", "y", 0}}, {1.0F}, 5,
         "E-Dummy variable was shocked in approx sim", 4},
        {"endogenous dummy", {{"x", "n", "n", 0}, {"e", "n", "n", 0}, {"dum", "n", "n", 0}}, {}, 5,
         "E-Unexpected DPOS value n", 4},
        {"exogenous variable", {{"x", "x", "n", 0}, {"e", "n", "n", 0}, {"dum", "x", "n", 0}}, {}, 5,
         "E-Unexpected VPOS/EPOS value x n", 4},
        {"full shock list", {{"x", "n", "n", 0}, {"e", "n", "n", 0}, {"dum", "x", "n", 0}, {"f", "x", "y", 0}},
         {1.0F}, 1, "E-Shock array too small for the accurate run", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        base::reset_termination();
        state_system s;
        s.set_variables(c.vars, c.shocks, c.room);
        s.set_complementarity('L', 1, 1, 2, 3);
        s.c1pre = {1.0};
        s.c1pst = {-1.0};
        const state_outcome o = state_run(s, "acc");
        ASSERT_TRUE(o.end.has_value());
        EXPECT_EQ(o.end->exit_code, c.exit_code);
        EXPECT_EQ(base::trim_right(o.errmes), c.message);
        if (c.room == 1) {
            EXPECT_EQ(s.shock[0], 1.0F);
        }
    }
}

// "end-subint": a state different from the approximate run's is only
// information when both states hold within tolerance, else a failure.
TEST_F(StateTracking, EndSubintervalInformationOrFailure) {
    struct subint_case {
        const char* what;
        double c;
        bool information, failure;
    };
    const std::vector<subint_case> cases = {
        {"variable within tolerance of the bound", 1.0E-6, true, false},
        {"variable away from the bound", 1.0E-3, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state_system s;
        s.simple('L', 1);
        s.cpcst = {'1'};
        s.c1pre = s.c1pst = {c.c};
        s.cpacpr = true;  // cleared at the first complementarity
        const state_outcome o = state_run(s, "end-subint");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_EQ(s.cpacpr, c.failure);
        EXPECT_EQ(o.has("  %\\INFORMATION. Complementarity QUOTA(\"c1\"): State 2 after\n    accurate simulation is "
                        "different from state 1 after\n     approx run, but states are sufficiently close to be ok."),
                  c.information)
            << o.out;
        EXPECT_EQ(o.has("  %% Complementarity QUOTA(\"c1\"): State 2 after accurate\n    simulation is different "
                        "from state 1 after approx\n     run (so complementarity simulation has not worked)."),
                  c.failure)
            << o.out;
        // the summary follows a failure (no heading was printed)
        EXPECT_EQ(o.has("[Are "), c.failure);
    }
}

// The bound checks after the simulation, with the variable tolerance
// relative to the bound (absolute at 0), in 4-byte arithmetic.
TEST_F(StateTracking, BoundThresholds) {
    struct bound_case {
        char type;
        float bound;
        double value;
        bool reported;
    };
    const std::vector<bound_case> cases = {
        {'L', 0.0F, -2.0E-5, true},     {'L', 0.0F, -5.0E-6, false},    {'L', 100.0F, 99.9995, false},
        {'L', 100.0F, 99.998, true},    {'L', -100.0F, -100.0005, false}, {'L', -100.0F, -100.002, true},
        {'U', 0.0F, 2.0E-5, true},      {'U', 0.0F, 5.0E-6, false},     {'U', 100.0F, 100.0005, false},
        {'U', 100.0F, 100.002, true},   {'U', -100.0F, -99.9995, false}, {'U', -100.0F, -99.998, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " " + std::to_string(c.bound) + " " + std::to_string(c.value));
        state_system s;
        s.simple(c.type, 1);
        s.a.cpstlv = s.a.cpstuv = c.bound;
        s.c1pre = s.c1pst = {c.value};
        s.a.pgdocpsim = false;
        const state_outcome o = state_run(s, "end");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_EQ(s.cpacpr, c.reported);
        const char* text = c.type == 'L' ? "This is lower than specified lower bound of "
                                         : "This is larger than specified upper bound of ";
        EXPECT_EQ(o.has(text), c.reported) << o.out;
    }
}

// The whole bound message after an accurate run.
TEST_F(StateTracking, BoundMessageAfterAccurateRun) {
    state_system s;
    s.simple('L', 2);
    s.a.cpstlv = 100.0F;
    s.c1pre = s.c1pst = {101.0, 99.998};
    s.e1pre = s.e1pst = {0.0, -1.0};
    s.cpcst = {'2', '2'};
    s.a.cpeactol = 2.0F;
    const state_outcome o = state_run(s, "end-subint");
    ASSERT_FALSE(o.end.has_value()) << o.out;
    EXPECT_TRUE(o.has("  %% Complementarity QUOTA: Value of complementarity variable\n    XLEV(\"c2\") after accurate "
                      "simulation is 99.99800.\n   This is lower than specified lower bound of 100.0000\n     (so "
                      "complementarity simulation has not worked).\n"))
        << o.out;
    EXPECT_TRUE(s.cpacpr);
}

// "end": a state change over the simulation is a failure unless the run
// handled the complementarities itself; the CPINFO array in both layouts.
TEST_F(StateTracking, EndStateChangeAndStateArray) {
    for (const bool pgdocpsim : {false, true}) {
        SCOPED_TRACE(pgdocpsim);
        state_system s;
        s.simple('U', 2);
        s.a.cpstuv = 1.0F;
        s.c1pre = {0.5, 1.0};
        s.e1pre = {0.0, 0.0};
        s.c1pst = {1.0, 1.25};
        s.e1pst = {0.0, 0.0};
        s.a.cpbactol = 0.5F;
        s.a.pgdocpsim = pgdocpsim;
        const state_outcome o = state_run(s, "end");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_EQ(s.cpacpr, !pgdocpsim);
        EXPECT_EQ(o.has("  %% Complementarity QUOTA(\"c2\"): Post-sim state 3\n    is different from pre-sim state 2\n"
                        "     so complementarity simulation has not worked."),
                  !pgdocpsim)
            << o.out;
        // type U: 8 blocks of 2
        const std::vector<float> expected{2, 2, 2, 3, 0.5F, 1.0F, 1.0F, 1.25F, 0, 0, 0, 0, 1, 1, 1, 1};
        EXPECT_EQ(std::vector<float>(s.starr.begin(), s.starr.begin() + 16), expected);
        EXPECT_EQ(s.starr[16], -1.0F);
    }
}

TEST_F(StateTracking, StateArrayLayouts) {
    struct layout_case {
        char type;
        bool option181;
        std::vector<float> blocks;  // one component
    };
    // pre: x 0.5, e 0.25; post: x 3, e 0; bounds [0 .. 2] as arrays, before 0 and 2, after 0.125 and 2.5
    const std::vector<layout_case> cases = {
        {'B', false, {2, 3, 0.5F, 3, 0.25F, 0, 0, 0.125F, 2, 2.5F}},
        {'B', true, {0.5F, 0.25F, 0, 2, 2, 3, 0, 0.125F, 2.5F, 3}},
        {'L', false, {2, 2, 0.5F, 3, 0.25F, 0, 0, 0.125F}},
        {'L', true, {0.5F, 0.25F, 0, 2, 3, 0, 0.125F, 2}},
        {'U', true, {0.5F, 0.25F, 2, 2, 3, 0, 2.5F, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + (c.option181 ? " 181" : ""));
        base::kydebg.reset();
        if (c.option181) base::kydebg.DEBG[180] = 1;
        state_system s;
        s.simple(c.type, 1);
        s.a.cplbtp = c.type == 'U' ? ' ' : 'a';
        s.a.cpubtp = c.type == 'L' ? ' ' : 'a';
        s.lbpre = {0.0};
        s.ubpre = {2.0};
        s.lbpst = {0.125};
        s.ubpst = {2.5};
        s.c1pre = {0.5};
        s.e1pre = {0.25};
        s.c1pst = {3.0};
        s.e1pst = {0.0};
        s.a.pgdocpsim = true;
        s.a.cpbactol = 10.0F;
        const state_outcome o = state_run(s, "end");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_EQ(std::vector<float>(s.starr.begin(), s.starr.begin() + static_cast<long>(c.blocks.size())), c.blocks);
    }
}

// The summary lines of the state changes.
TEST_F(StateTracking, SummaryLines) {
    struct summary_case {
        const char* what;
        char type;
        std::vector<double> pre, post;
        std::string lines;
    };
    const std::vector<summary_case> cases = {
        {"L, one of 4 from 2 to 1", 'L', {1, 1, 1, 1}, {1, -1, 1, 1},
         "   [Are 0 changing from state 1 to state 2, and\n        1 changing from state 2 to state 1.]\n"
         "   [Are 0 remaining unchanged in state 1, and\n        3 remaining unchanged in state 2.]\n"
         "   [Total numbers in post-sim states 1 and 2 are\n     1 and 3 respectively.]\n"},
        {"U, one 2 to 3 and one staying in 3", 'U', {0, 2, 0}, {2, 2, 0},
         "   [Are 1 changing from state 2 to state 3, and\n        0 changing from state 3 to state 2.]\n"
         "   [Are 1 remaining unchanged in state 2, and\n        1 remaining unchanged in state 3.]\n"
         "   [Total numbers in post-sim states 2 and 3 are\n     1 and 2 respectively.]\n"},
        {"B, 10 without change", 'B', {-1, -1, -1, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
         {-1, -1, -1, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
         "   [Are no state changes.]\n"
         "   [Total numbers in pre- and post-sim states 1,2 and 3 are\n     3, 7 and 0 respectively.]\n"},
        {"B, changes", 'B', {-1, -1, 0.5, 2, 2, 0.5}, {0.5, 2, -1, -1, 0.5, 0.5},
         "   [Are 1 changing from state 1 to state 2, and\n        1 changing from state 1 to state 3.]\n"
         "   [Are 1 changing from state 2 to state 1, and\n        0 changing from state 2 to state 3.]\n"
         "   [Are 1 changing from state 3 to state 1, and\n        1 changing from state 3 to state 2.]\n"
         "   [Numbers remaining unchanged in states 1,2 and 3 are\n     0, 1 and 0 respectively.]\n"
         "   [Total numbers in post-sim states 1,2 and 3 are\n     2, 3 and 1 respectively.]\n"},
        {"L, none", 'L', {1, -1}, {1, -1},
         "   [Are no state changes.]\n"
         "   [Total numbers in pre- and post-sim states 1 and 2 are\n     1 and 1 respectively.]\n"},
        {"U, none", 'U', {0, 2}, {0, 2},
         "   [Are no state changes.]\n"
         "   [Total numbers in pre- and post-sim states 2 and 3 are\n     1 and 1 respectively.]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state_system s;
        const int n = static_cast<int>(c.pre.size());
        s.simple(c.type, n);
        s.a.cpstlv = 0.0F;
        s.a.cpstuv = 1.0F;
        s.c1pre = c.pre;
        s.c1pst = c.post;
        s.a.pgdocpsim = true;
        s.a.cpbactol = s.a.cpeactol = 10.0F;
        const state_outcome o = state_run(s, "end");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_EQ(o.out, c.lines);
    }
}

// At "end-subint" the summary is printed only under the caller's heading or
// after a failure.
TEST_F(StateTracking, SubintervalSummaryOnlyWhenAsked) {
    for (const bool wrsmei : {false, true}) {
        state_system s;
        s.simple('L', 1);
        s.cpcst = {'2'};
        s.c1pre = s.c1pst = {1.0};
        s.a.wrsmei = wrsmei;
        const state_outcome o = state_run(s, "end-subint");
        ASSERT_FALSE(o.end.has_value()) << o.out;
        EXPECT_EQ(o.out, wrsmei ? "   [Are no state changes.]\n"
                                  "   [Total numbers in pre- and post-sim states 1 and 2 are\n     0 and 1 "
                                  "respectively.]\n"
                                : "");
    }
}

// Calls the routine cannot serve stop as program errors.
TEST_F(StateTracking, Stops) {
    struct bad_case {
        const char* what;
        std::function<void(state_system&)> spoil;
        std::string_view action;
        const char* message;
    };
    const std::vector<bad_case> cases = {
        {"unknown action", [](state_system&) {}, "start", "E-Unexpected ACTION"},
        {"expression of another size", [](state_system& s) { s.cvcncp[1] = 3; }, "end", "E-CVCNCP problem"},
        {"variable smaller than the complementarity", [](state_system& s) { s.cvcncp[0] = 1; }, "end",
         "E-CVCNCP problem"},
        {"approximate state missing", [](state_system& s) { s.cpcst = {'2', ' '}; }, "end-subint",
         "E-Unexpected APRPST value"},
        {"state array too small", [](state_system& s) { s.starr.resize(11); }, "end", "E-STARR too small"},
        {"value array too small", [](state_system& s) { s.c1pst.resize(1); }, "end",
         "E-Complementarity value array too small"},
        // a crossing into state 2 so early that it is 0 in 4 bytes
        {"crossing fraction 0 in 4 bytes", [](state_system& s) { s.c1pre = {1.0, -1.0E-30}, s.c1pst = {1.0, 1.0E30}; },
         "end-step", "E-STFRA0 problem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        base::reset_termination();
        base::callinfo_reset();
        state_system s;
        s.simple('L', 2);
        s.c1pre = s.c1pst = {1.0, 2.0};
        s.cpcst = {'2', '2'};
        s.a.kstep = 2;
        c.spoil(s);
        const state_outcome o = state_run(s, c.action);
        ASSERT_TRUE(o.end.has_value()) << o.out;
        EXPECT_EQ(o.end->exit_code, 4);
        EXPECT_EQ(base::trim_right(o.errmes), c.message);
    }
}

}  // namespace
