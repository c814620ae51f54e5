// The switches between the approximate and the accurate run (kycppr), the
// approximate run's closure and shocks from its per-column flags (kycpep) and
// its step lengths (kycprs).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "complementarity/run_pair_state.h"
#include "complementarity/runs.h"
#include "files/unit_runtime.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "run_files/solution_method.h"
#include "startup/command_file_options.h"
#include "tests/input/input_fixture.h"

namespace {

// The state under test lives in namespace-level objects, so each test has to start from defaults.
// SetUp and TearDown cover that once per test; tests that loop over cases call fresh() and
// runs_reset() again on each pass, since one case would otherwise start from the figures the last
// one left.
class ComplementarityRuns : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        runs_reset();
    }
    void TearDown() override {
        runs_reset();
        InputTest::TearDown();
    }
    // Puts back the run state, kycppr's own memory, the accuracy settings, the command file
    // options, both list modules and the termination state. The debug switches are not among them,
    // which is why tests set DEBG and the options only after calling this.
    static void runs_reset() {
        complementarity::cp = complementarity::run_state{};
        complementarity::reset_kycppr();
        run_files::accuracy = run_files::accuracy_settings{};
        startup::cmf_options = startup::command_file_options{};
        memory::reset_jwinc1();
        memory::reset_jwinc5();
        base::reset_termination();
    }
};

// ---- kycprs ----------------------------------------------------------------

// One step's figures before and after kycprs, the expected ones worked out
// from the rules: a redo shortens the step to max(cpslfr, cpslmf) of it (no
// minimum with debug option 190) or, when the shortened step changed no
// state, lengthens it by 1.01, 1.08, 1.15 or 1.3 by its length; the total is
// clipped at the end of the subinterval and taken as 1 from 0.9999995 on.
struct runs_step {
    // The cases fill this by position and all five members are doubles, so reordering them would
    // still compile and silently shift the figures. The order is step length, part done before the
    // step, total at its end, fraction, and length of the previous step.
    double cpslen, cpsdon, cpstot, cpslfr, cpslenpreviousstep;
};

TEST_F(ComplementarityRuns, StepLengthsAfterEachStep) {
    // Widened from float on purpose: 0.005F as a double differs from the double 0.005, and the
    // exact comparisons below would fail with the latter.
    const double minimum = static_cast<double>(0.005F);  // the 4-byte default of cpslmf
    struct Case {
        const char* name;
        // cprdos asks for the step to be redone; cprds2 says the shortened step changed no state,
        // which turns a redo from shortening into lengthening.
        bool cprdos, cprds2, debug190;
        runs_step before;
        runs_step after;
    };
    // The normal step length, which an accepted step goes back to whatever length it had itself,
    // unless less than that remains of the subinterval.
    const double cpslor = 0.25;
    // Expected figures are spelled out as products and quotients because they are compared
    // exactly; simplifying (0.1 * 0.3) / 0.1 to 0.3 could change the last bit. An accepted 0.1
    // after 0.7 gives 0.8 done, and 0.25 more would pass 1, so the next step is 0.2. Lengthening
    // 0.1 to 0.101 from 0.95 is cut to 0.05, and the fraction 0.5 becomes 0.25. A redo of
    // 0.0999996 from 0.9 totals 0.9999996, which counts as 1 while the length stays 0.0999996.
    const Case cases[] = {
        {"redo, 0.3 of the step", true, false, false, {0.1, 0.2, 0.3, 0.3, 0.7},
         {0.1 * 0.3, 0.2, 0.2 + 0.1 * 0.3, (0.1 * 0.3) / 0.1, 0.7}},
        {"redo, at least the minimum fraction", true, false, false, {0.1, 0.2, 0.3, 0.001, 0.7},
         {0.1 * minimum, 0.2, 0.2 + 0.1 * minimum, (0.1 * minimum) / 0.1, 0.7}},
        {"redo, no minimum with debug option 190", true, false, true, {0.1, 0.2, 0.3, 0.001, 0.7},
         {0.1 * 0.001, 0.2, 0.2 + 0.1 * 0.001, (0.1 * 0.001) / 0.1, 0.7}},
        {"no state change in the shortened step, 0.002 long", true, true, false, {0.002, 0.5, 0.502, 0.3, 0.7},
         {0.002 * 1.01, 0.5, 0.5 + 0.002 * 1.01, (0.002 * 1.01) / 0.002 * 0.3, 0.7}},
        {"the same, 0.0005 long", true, true, false, {0.0005, 0.5, 0.5005, 0.3, 0.7},
         {0.0005 * 1.08, 0.5, 0.5 + 0.0005 * 1.08, (0.0005 * 1.08) / 0.0005 * 0.3, 0.7}},
        {"the same, 0.00005 long", true, true, false, {0.00005, 0.5, 0.50005, 0.3, 0.7},
         {0.00005 * 1.15, 0.5, 0.5 + 0.00005 * 1.15, (0.00005 * 1.15) / 0.00005 * 0.3, 0.7}},
        {"the same, 0.000005 long", true, true, false, {0.000005, 0.5, 0.500005, 0.3, 0.7},
         {0.000005 * 1.3, 0.5, 0.5 + 0.000005 * 1.3, (0.000005 * 1.3) / 0.000005 * 0.3, 0.7}},
        {"a lengthened step clipped at the end", true, true, false, {0.1, 0.95, 1.0, 0.5, 0.7},
         {1.0 - 0.95, 0.95, 1.0, (1.0 - 0.95) / 0.1 * 0.5, 0.7}},
        {"a total within 0.0000005 of the end counts as the end", true, false, false, {0.1, 0.9, 1.0, 0.999996, 0.7},
         {0.1 * 0.999996, 0.9, 1.0, (0.1 * 0.999996) / 0.1, 0.7}},
        {"accepted: the normal length next", false, false, false, {0.03, 0.2, 0.23, 0.3, 0.7},
         {cpslor, 0.2 + 0.03, 0.2 + 0.03 + cpslor, 0.3, 0.03}},
        {"accepted after a redo that changed no state", false, true, false, {0.03, 0.2, 0.23, 0.3, 0.7},
         {cpslor, 0.2 + 0.03, 0.2 + 0.03 + cpslor, 0.3, 0.03}},
        {"accepted: the next step clipped at the end", false, false, false, {0.1, 0.7, 0.8, 0.3, 0.7},
         {1.0 - (0.7 + 0.1), 0.7 + 0.1, 1.0, 0.3, 0.1}},
        {"accepted: the subinterval done", false, false, false, {0.25, 0.75, 1.0, 0.3, 0.7},
         {0.25, 1.0, 1.0, 0.3, 0.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        runs_reset();
        // DEBG is indexed from zero, so debug option 190 is element 189.
        if (c.debug190) base::kydebg.DEBG[189] = 1;
        complementarity::run_state& s = complementarity::cp;
        s.cprdos = c.cprdos;
        s.cprds2 = c.cprds2;
        s.cpslor = cpslor;
        s.cpslen = c.before.cpslen;
        s.cpsdon = c.before.cpsdon;
        s.cpstot = c.before.cpstot;
        s.cpslfr = c.before.cpslfr;
        s.cpslenpreviousstep = c.before.cpslenpreviousstep;
        // Marker values: with false as the first argument, kycprs must leave both counters alone
        // even on a redo, which the checks at the end of the loop confirm.
        std::int32_t strhnz = 9;
        std::int32_t lfnowr = 9;
        const input_test::Outcome o = run([&] {
            std::string errmes;
            complementarity::kycprs(false, strhnz, 0, 0, lfnowr, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message();
        // EXPECT_EQ on doubles is exact, so a change in the order of arithmetic inside kycprs can
        // fail here even if the result is equally good numerically.
        EXPECT_EQ(s.cpslen, c.after.cpslen);
        EXPECT_EQ(s.cpsdon, c.after.cpsdon);
        EXPECT_EQ(s.cpstot, c.after.cpstot);
        EXPECT_EQ(s.cpslfr, c.after.cpslfr);
        EXPECT_EQ(s.cpslenpreviousstep, c.after.cpslenpreviousstep);
        EXPECT_EQ(s.cprdos, c.cprdos);
        // cprds2 survives only while a redo is under way. The case accepted after a redo starts
        // with it set and must end with it cleared, or the next redo would lengthen a step that
        // should be shortened. cprdos itself is left as it was.
        EXPECT_EQ(s.cprds2, c.cprdos && c.cprds2);
        EXPECT_EQ(o.has("(Redoing this step to change state more gradually.)"), c.cprdos) << o.out;
        EXPECT_FALSE(o.has("[CPSLEN=")) << o.out;
        EXPECT_EQ(strhnz, 9);
        EXPECT_EQ(lfnowr, 9);
    }
}

TEST_F(ComplementarityRuns, ARedoIsAnnouncedWithTheStepLengthUnderDebugOption188) {
    for (const bool debug188 : {false, true}) {
        SCOPED_TRACE(debug188);
        fresh();
        runs_reset();
        if (debug188) base::kydebg.DEBG[187] = 1;
        complementarity::run_state& s = complementarity::cp;
        // Only the inputs of a first shortening are set. cpstot is left at its default because
        // kycprs works it out afresh: 0.1 * 0.3 = 0.03, and 0.2 + 0.03 = 0.23, the figures in the
        // text below.
        s.cprdos = true;
        s.cpslen = 0.1;
        s.cpsdon = 0.2;
        s.cpslfr = 0.3;
        std::int32_t strhnz = 0;
        std::int32_t lfnowr = 0;
        const input_test::Outcome o = run([&] {
            std::string errmes;
            complementarity::kycprs(false, strhnz, 0, 0, lfnowr, errmes);
        });
        ASSERT_FALSE(o.stopped()) << o.message();
        const std::string lines =
            "\n  (Redoing this step to change state more gradually.)\n"
            "  Have completed 0.2000000 of the approximate run so far.\n"
            "  Will have done 0.2300000 by the end of this (redone) step.\n";
        // The bracketed line is searched for together with the three before it, so it has to
        // follow them directly; the next check makes sure it is absent without the option.
        EXPECT_TRUE(o.has(lines + (debug188 ? "   [CPSLEN=3.0000000E-02.]\n" : ""))) << o.out;
        EXPECT_EQ(o.has("[CPSLEN="), debug188) << o.out;
    }
}

// A redo rewinds the stored right-hand sides and, when there is no accurate
// run, starts the writes again; an accepted step does neither.
TEST_F(ComplementarityRuns, ARedoRewindsTheStoredRightHandSidesAndRestartsTheWrites) {
    // Both flags are varied because the two effects have different conditions: the rewind depends
    // on the redo alone, the restart of the writes on the redo and the skipped accurate run
    // together.
    for (const bool redo : {true, false}) {
        for (const bool skip_accurate : {false, true}) {
            SCOPED_TRACE(std::string(redo ? "redo" : "accepted") + (skip_accurate ? ", no accurate run" : ""));
            fresh();
            runs_reset();
            startup::cmf_options.cpskac = skip_accurate;
            complementarity::cp.cprdos = redo;
            complementarity::cp.cpslen = 0.5;
            complementarity::cp.cpslfr = 0.5;
            complementarity::cp.cpslor = 0.5;
            const int unit = input_test::open_unit("rhs.wk", "new", "formatted");
            // Two records leave the unit positioned after the second one. A later read then tells
            // the outcomes apart: it returns "first" if the unit was rewound and finds no record
            // if it was not.
            ASSERT_EQ(files::write_line(unit, "first"), files::io_ok);
            ASSERT_EQ(files::write_line(unit, "second"), files::io_ok);
            std::int32_t strhnz = 7;
            std::int32_t lfnowr = 3;
            const input_test::Outcome o = run([&] {
                std::string errmes;
                complementarity::kycprs(true, strhnz, unit, 0, lfnowr, errmes);
            });
            ASSERT_FALSE(o.stopped()) << o.message();
            // Zero goes with the rewound unit, whether or not there is an accurate run; an
            // accepted step keeps the 7.
            EXPECT_EQ(strhnz, redo ? 0 : 7);
            // With an accurate run to come, lfnowr stays at 3 even on a redo.
            EXPECT_EQ(lfnowr, redo && skip_accurate ? 0 : 3);
            std::string line;
            if (redo) {
                ASSERT_EQ(files::read_line(unit, line), files::io_ok);
                EXPECT_EQ(line, "first");
            } else {
                EXPECT_NE(files::read_line(unit, line), files::io_ok);
            }
            // Each pass opens the same unit name as new, so the unit is closed before the next
            // one.
            input_test::close_unit(unit);
        }
    }
}

// ---- kycppr ----------------------------------------------------------------

// The run driver's settings of a Command file with Gragg 2, 4, 6 steps,
// automatic accuracy and extrapolation, as the driver keeps them in the run
// state before the first approximate run.
struct runs_settings {
    // The method name is padded with a blank to six characters, and the expected values "gragg "
    // and "euler " carry the same padding.
    std::string method = "gragg ";
    std::int32_t nmstsl = 3;
    std::array<std::int32_t, 3> mstsl{2, 4, 6};
    // Any value other than 1 would do: the approximate run normally cuts the passes to 1, so 4
    // shows both the cut and the restoring.
    std::int32_t nmstps = 4;
    bool extrap = true, autacc = true, svef = true, dowr = true, dods = true;

    // The result points into this object, so the object must outlive it, and kycppr's changes are
    // read back from the settings themselves. Switches not set here, such as cpstar or cpskac,
    // keep the defaults of kycppr_args until a test changes them.
    complementarity::kycppr_args args(std::string_view which, std::int32_t ksinta) {
        complementarity::kycppr_args a;
        a.which = which;
        a.method = &method;
        a.nmstsl = &nmstsl;
        a.dmstsl = 3;
        a.mstsl = mstsl;
        a.nmstps = &nmstps;
        a.extrap = &extrap;
        a.autacc = &autacc;
        a.svef = &svef;
        a.dowr = &dowr;
        a.dods = &dods;
        a.ksinta = ksinta;
        return a;
    }
};

// These are what the accurate run takes its method, step numbers and automatic accuracy from.
// Passes, extrapolation, writes and displays are not stored here, so kycppr has to remember them
// from the approximate call that comes before the accurate one.
void runs_keep_command_file_settings(const runs_settings& s) {
    complementarity::cp.meth0 = s.method;
    complementarity::cp.nmsts0 = s.nmstsl;
    complementarity::cp.mstsl0 = s.mstsl;
    run_files::accuracy.autac0 = s.autacc;
}

// Runs one switch with its output captured, so that a stop comes back as an Outcome for the test
// to examine.
input_test::Outcome runs_switch(const complementarity::kycppr_args& a) {
    return input_test::run_captured([&] {
        std::string errmes;
        complementarity::kycppr(a, errmes);
    });
}

TEST_F(ComplementarityRuns, ApproximateAndAccurateSettingsRoundTrip) {
    struct Case {
        const char* name;
        // With -1 the approximate run takes the sum of the step numbers, 2 + 4 + 6 = 12; a
        // positive value such as 5 replaces that sum.
        std::int32_t cpstar;
        bool cpskac, wtalls, dsalls;
        std::int32_t steps;        // of the approximate run
        std::int32_t nmstps;       // passes of the approximate run
        bool dowr, dods;           // in the approximate run
    };
    const Case cases[] = {
        {"the total of the step numbers", -1, false, false, false, 12, 1, false, false},
        {"steps_approx_run = 5", 5, false, false, false, 5, 1, false, false},
        {"writes and displays at all steps", -1, false, true, true, 12, 1, true, true},
        {"no accurate run keeps passes, writes and displays", -1, true, false, false, 12, 4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        runs_reset();
        runs_settings s;
        runs_keep_command_file_settings(s);
        // There is no reset between the two subintervals: the second approximate run starts from
        // what the first accurate run restored, so an incomplete restoring would show up there
        // too.
        for (const std::int32_t ksinta : {1, 2}) {
            SCOPED_TRACE(ksinta);
            complementarity::kycppr_args a = s.args("approx", ksinta);
            a.cpstar = c.cpstar;
            a.cpskac = c.cpskac;
            a.wtalls = c.wtalls;
            a.dsalls = c.dsalls;
            input_test::Outcome o = runs_switch(a);
            ASSERT_FALSE(o.stopped()) << o.message();
            EXPECT_EQ(s.method, "euler ");
            EXPECT_EQ(s.nmstsl, 1);
            // Only the first step number is used by the one-solution Euler run. The accurate run
            // must bring back the 2 that 12 or 5 has overwritten here.
            EXPECT_EQ(s.mstsl[0], c.steps);
            EXPECT_EQ(s.nmstps, c.nmstps);
            EXPECT_FALSE(s.autacc);
            EXPECT_FALSE(s.extrap);
            EXPECT_EQ(s.dowr, c.dowr);
            EXPECT_EQ(s.dods, c.dods);
            // The approximate run leaves the Equations-file switch alone; the
            // first accurate run has cleared it.
            EXPECT_EQ(s.svef, ksinta == 1);
            EXPECT_TRUE(o.has("\n  ===> Beginning approximate complementarity run (" + std::to_string(c.steps) +
                              "-step Euler).\n"))
                << o.out;

            // Fresh arguments with the default switches: the restoring does not need the
            // approximate call's cpstar, wtalls or dsalls passed again.
            o = runs_switch(s.args("accurate", ksinta));
            ASSERT_FALSE(o.stopped()) << o.message();
            EXPECT_EQ(s.method, "gragg ");
            EXPECT_EQ(s.nmstsl, 3);
            EXPECT_EQ(s.mstsl, (std::array<std::int32_t, 3>{2, 4, 6}));
            EXPECT_EQ(s.nmstps, 4);
            EXPECT_TRUE(s.autacc);
            EXPECT_TRUE(s.extrap);
            EXPECT_TRUE(s.dowr);
            EXPECT_TRUE(s.dods);
            EXPECT_FALSE(s.svef);
            EXPECT_TRUE(o.has("\n  ===> Beginning accurate complementarity calculation.\n")) << o.out;
        }
    }
}

TEST_F(ComplementarityRuns, RunsThatComplementaritiesCannotHaveStopInTheFirstSubinterval) {
    struct Case {
        const char* name;
        bool usoebc, dolev;
        const char* text;
        const char* message;
    };
    // Each case breaks one rule and satisfies the other, so the message identifies the check that
    // fired.
    const Case cases[] = {
        {"an old Equations file", true, true,
         "\n  %% Cannot use existing Equations and BCV file\n    when model contains complementarities.\n",
         "E-Using old Eq/BCV not allowed with complementarities"},
        {"levels results = no", false, false,
         "\n  %% You must calculate levels results \n    when model contains complementarities.\n"
         "   Remove \"levels results = no ;\" statement from CMF file.\n",
         "E-Ignoring levels results not allowed with complementarities"},
    };
    for (const Case& c : cases) {
        // The checks belong to the first subinterval. In the second, the same forbidden switches
        // pass and the run changes to Euler.
        for (const std::int32_t ksinta : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", subinterval " + std::to_string(ksinta));
            fresh();
            runs_reset();
            runs_settings s;
            complementarity::kycppr_args a = s.args("approx", ksinta);
            a.usoebc = c.usoebc;
            a.dolev = c.dolev;
            const input_test::Outcome o = runs_switch(a);
            if (ksinta == 1) {
                ASSERT_TRUE(o.stopped());
                EXPECT_EQ(o.exit_code(), 1);
                EXPECT_EQ(o.message(), c.message);
                EXPECT_TRUE(o.has(c.text)) << o.out;
                // The stop comes before any setting is switched, so the method is still the one
                // from the Command file.
                EXPECT_EQ(s.method, "gragg ");
            } else {
                EXPECT_FALSE(o.stopped()) << o.message();
                EXPECT_EQ(s.method, "euler ");
            }
        }
    }
}

TEST_F(ComplementarityRuns, AnUnexpectedWhichIsAProgramError) {
    runs_settings s;
    // "approximate" begins with the valid word "approx", so this also shows that the word is
    // compared whole. Exit code 4 marks a program error, against 1 for the user's mistakes in the
    // test above.
    const input_test::Outcome o = runs_switch(s.args("approximate", 1));
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 4);
    EXPECT_EQ(o.message(), "E-Unexpected WHICH");
    EXPECT_EQ(s.method, "gragg ");
}

// ---- kycpep ----------------------------------------------------------------

// Three condensed variables of 2, 3 and 1 components (LHS columns 1-2, 3-5,
// 6); list capacity 10.
class ComplementarityFlagLists : public ComplementarityRuns {
protected:
    void SetUp() override {
        ComplementarityRuns::SetUp();
        start("xxxnxn", "nyyyyn");
    }
    // Takes one letter per LHS column: x or n for exogenous or not in xn, y or n for shocked or
    // not in sh. Tests call it again with other flags, so it resets everything first.
    void start(const std::string& xn, const std::string& sh) {
        fresh();
        runs_reset();
        memory::jwinc1_module& c1 = memory::jwinc1;
        c1.numcvc = 3;
        c1.cvcncp.values() = {2, 3, 1};
        // Counts and list totals start at -1, a value no rebuild can produce, so a zero in the
        // results proves that kycpep wrote it.
        c1.excmp.values().assign(3, -1);
        c1.endcmp.values().assign(3, -1);
        c1.shcomp.values().assign(3, -1);
        memory::jwinc5_module& j5 = memory::jwinc5;
        j5.mmlist = 10;
        j5.cpxnap.values().assign(xn.begin(), xn.end());
        j5.cpshap.values().assign(sh.begin(), sh.end());
        j5.exlst.values().assign(10, 0);
        j5.endlst.values().assign(10, 0);
        j5.shlst.values().assign(10, 0);
        j5.texlst = j5.tndlst = j5.tshlst = -1;
    }
    static input_test::Outcome rebuild() {
        return run([] {
            std::string errmes;
            complementarity::kycpep(errmes);
        });
    }
    // Only entries up to the list's total mean anything; the rest of the ten still hold their
    // initial zeros and are left out of the comparison.
    static std::vector<int> first(const memory::column<std::int32_t>& list, int n) {
        return std::vector<int>(list.values().begin(), list.values().begin() + n);
    }
};

TEST_F(ComplementarityFlagLists, WholeVariablesAreCountedAndPartlyFlaggedOnesListed) {
    const input_test::Outcome o = rebuild();
    ASSERT_FALSE(o.stopped()) << o.message();
    const memory::jwinc1_module& c1 = memory::jwinc1;
    const memory::jwinc5_module& j5 = memory::jwinc5;
    // "xx" "xnx" "n": the first exogenous, the second mixed, the third
    // endogenous.
    EXPECT_EQ(c1.excmp.values(), (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(c1.endcmp.values(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(j5.texlst, 2);
    // List entries are component numbers within their variable, not columns: the x flags of the
    // second variable stand in columns 3 and 5 but are listed as 1 and 3. The first variable is
    // wholly exogenous, so its count of 2 says everything and it adds no entries.
    EXPECT_EQ(first(j5.exlst, 2), (std::vector<int>{1, 3}));
    EXPECT_EQ(j5.tndlst, 1);
    EXPECT_EQ(first(j5.endlst, 1), (std::vector<int>{2}));
    // "ny" "yyy" "n": the first mixed, the second shocked whole.
    EXPECT_EQ(c1.shcomp.values(), (std::vector<int>{1, 3, 0}));
    EXPECT_EQ(j5.tshlst, 1);
    // Only the "ny" variable is listed, with its component 2. The whole shock of "yyy" shows in
    // its count of 3 alone.
    EXPECT_EQ(first(j5.shlst, 1), (std::vector<int>{2}));
}

TEST_F(ComplementarityFlagLists, AFlagOfAnotherLetterIsAProgramError) {
    struct Case {
        const char* xn;
        const char* sh;
        const char* message;
    };
    // The letters are checked per array: x is valid in cpxnap but an error in cpshap. A blank flag
    // is an error as well, and its message ends after "character" because nothing visible follows.
    const Case cases[] = {
        {"xxxuxn", "nyyyyn", "E-Unexpected CPXNAP character u"},
        {"xxxnxn", "nyyxyn", "E-Unexpected CPSHAP character x"},
        {"xxxnxn", "nyyyy ", "E-Unexpected CPSHAP character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        start(c.xn, c.sh);
        const input_test::Outcome o = rebuild();
        ASSERT_TRUE(o.stopped());
        EXPECT_EQ(o.exit_code(), 4);
        EXPECT_EQ(o.message(), c.message);
    }
}

TEST_F(ComplementarityFlagLists, FlagsShorterThanTheColumnsAreAProgramError) {
    // Five flags for 2 + 3 + 1 = 6 columns, so the last variable has none. Only the exit code is
    // checked here, not the wording of the message.
    start("xxxnx", "nyyyyn");
    const input_test::Outcome o = rebuild();
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 4);
}

}  // namespace
