// The solution-method and accuracy settings, read from real Command files.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "run_files/solution_method.h"
#include "tests/base/run_capture.h"
#include "tests/input/input_fixture.h"

namespace solution_method_test {
namespace {

using input_test::Outcome;

// Checks how kyondf_settings turns the statements of a Command file and the words of the command
// line into a solution method, step numbers, subintervals, Newton options and accuracy settings.
// Settings gathers the four records the routine works on: a test fills in words beforehand and
// inspects the other three afterwards. Each case goes through settle, which resets the state,
// reads the Command file and runs the routine inside run(), so that a stop comes back as an
// Outcome. Accepted cases compare the records and the printed lines; refused ones compare the stop
// message and exit code.
struct Settings {
    run_files::method_command_line words;
    run_files::accuracy_settings acc;
    run_files::method_settings ms;
    run_files::newton_settings nwt;
};

class SolutionMethodTest : public input_test::InputTest {
protected:
    // Reads the Command file and runs the settings stretch of a simulating run.
    Outcome settle(const std::string& cmf, Settings& s, bool pgdsim = true,
                   const std::function<void()>& before_reading = nullptr) {
        // Resetting comes first, since table rows share one fixture. before_reading runs after it,
        // so that a switch it sets, such as a debug option, is in place when the Command file is
        // read and the settings are made.
        fresh();
        if (before_reading) before_reading();
        const Outcome read = read_command_file(cmf);
        // The reading itself must succeed even in the fault tables: a stop expected there has to
        // come from kyondf_settings and not from the reader.
        EXPECT_FALSE(read.stopped()) << read.out;
        base::zvscmf(true);
        return run([&] {
            std::string errmes(70, ' ');
            // The second argument says that there is a Command file. The records in s are updated
            // in place, so each case needs a new Settings.
            run_files::kyondf_settings(pgdsim, true, s.words, s.acc, s.ms, s.nwt, input::zvcm, errmes);
        });
    }
};

// ---- Statements that are accepted ------------------------------------------------

TEST_F(SolutionMethodTest, AcceptedMethodsAndSteps) {
    struct Case {
        std::string name;
        std::string cmf;
        std::function<void(Settings&)> words;
        // Method names are held blank-padded to six characters, so the padding is part of the
        // comparison: "path" is stored with two blanks.
        std::string method;
        std::vector<int> steps;
        int nsint;
        // Each must equal a whole printed line, leading blanks included, whereas the texts in
        // absent are searched for anywhere in the output.
        std::vector<std::string> lines;  // lines that must be printed
        std::vector<std::string> absent;  // texts that must not be printed
    };
    // Euler takes 2 and 3 together, a mixture that gragg refuses in FaultsStopTheRun. Johansen is
    // stored as euler with a single step, and its statement "steps = 4 8" has no effect. Automatic
    // accuracy without a steps statement fills in 2, 4, 6 and two subintervals.
    const Case cases[] = {
        {"gragg by default", "steps = 2 4 6 ;\n", nullptr, "gragg ", {2, 4, 6}, 1,
         {"  (Method is gragg.)", "  (Extrapolating from 2, 4 and 6-step solutions.)"}, {}},
        {"two euler calculations of mixed parity", "method = euler ;\nsteps = 2 3 ;\nsubintervals = 4 ;\n", nullptr,
         "euler ", {2, 3}, 4, {"  (Extrapolating from 2 and 3-step solutions.)", "  (Number of subintervals is 4.)"}, {}},
        {"johansen reads no steps", "method = johansen ;\nsteps = 4 8 ;\n", nullptr, "euler ", {1}, 1,
         {"  (Using Johansen's method.)"}, {"Doing a single", "Method is"}},
        {"single midpoint", "method = midpoint ;\nsteps = 5 ;\n", nullptr, "midpt ", {5}, 1,
         {"  (Doing a single 5-step midpt solution.)"}, {}},
        {"step numbers of several digits", "method = euler ;\nsteps = 2 10 120 ;\n", nullptr, "euler ", {2, 10, 120},
         1, {"  (Extrapolating from 2, 10 and 120-step solutions.)"}, {}},
        {"a single step number of two digits", "steps = 10 ;\n", nullptr, "gragg ", {10}, 1,
         {"  (Doing a single 10-step gragg solution.)"}, {}},
        {"automatic accuracy defaults", "automatic accuracy = yes ;\n", nullptr, "gragg ", {2, 4, 6}, 2,
         {" (Setting 2 subintervals initially, by default.)", "  (Extrapolating from 2, 4 and 6-step solutions.)",
          " (Using default accuracy figures value of 4.)"},
         {}},
        {"command-line Euler in capitals is Euler", "steps = 3 ;\n",
         [](Settings& s) {
             // The case of the word does not matter: the message repeats it as typed, but the
             // stored method is in small letters.
             s.words.solutionmethodsetcommandline = true;
             s.words.solutionmethodcommandline = "Euler ";
         },
         "euler ", {3}, 1, {" [Method is \"Euler\" (command line)]", "  (Method is euler.)"}, {}},
        {"command-line steps replace the statement's", "steps = 1 ;\n",
         [](Settings& s) {
             // The statement alone would give a single 1-step solution; the command line's list
             // replaces it completely, giving three.
             s.words.stepssetcommandline = true;
             s.words.stepscommandline = "2,4,6";
         },
         "gragg ", {2, 4, 6}, 1, {"  [Steps set as 2,4,6 (from command line).]"}, {}},
        {"msc 3 keeps the third", "steps = 2 4 6 ;\n",
         [](Settings& s) {
             // The digits after msc= are positions in the list of steps, not step numbers: 3 picks
             // the third of 2 4 6, which leaves one 6-step solution and no extrapolation.
             s.words.multistepcalcssetcommandline = true;
             s.words.multistepcalcscommandline = "3     ";
         },
         "gragg ", {6}, 1, {"  [Doing a single 6-step solution (from command line).]"}, {}},
        {"msc 13 keeps the first and third", "steps = 2 4 6 ;\n",
         [](Settings& s) {
             // Two digits pick two positions: 13 keeps the first and third of 2 4 6, so steps 2
             // and 6 are extrapolated.
             s.words.multistepcalcssetcommandline = true;
             s.words.multistepcalcscommandline = "13";
         },
         "gragg ", {2, 6}, 1, {"  [Doing 2 and 6-step solutions (from command line).]"}, {}},
        {"newton with its options", "method = newton ;\nsteps = 3 ;\nnewton shock = no ;\n"
                                    "newton extra-steps-at-end = -2 ;\n",
         nullptr, "euler ", {3}, 1,
         {"    (Usual shocks for each euler step.)", "    (Newton extra-steps-at-end set at -2.)",
          "  (Method is newton.", "  (Each euler step followed by 2 newton corrections,",
          "   with -2 extra newton corrections after the last step.)"},
         {}},
        {"command-line subintervals", "steps = 2 4 ;\n",
         [](Settings& s) {
             // Three subintervals are accepted because there are two solutions to extrapolate
             // from; with "steps = 2" alone the same number stops the run.
             s.words.numsubintsetcommandline = true;
             s.words.numsubintcommandline = 3;
         },
         "gragg ", {2, 4}, 3, {" [Using 3 subintervals (command line)]", "  (Number of subintervals is 3.)"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        if (c.words) c.words(s);
        const Outcome o = settle(c.cmf, s);
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_EQ(s.ms.method, c.method);
        // ASSERT, so that the loop below does not read entries of mstsl beyond those the run has
        // set.
        ASSERT_EQ(s.ms.nmstsl, static_cast<int>(c.steps.size()));
        for (std::size_t k = 0; k < c.steps.size(); ++k) EXPECT_EQ(s.ms.mstsl[k], c.steps[k]);
        // Extrapolation is on exactly when more than one solution is computed, so it can be worked
        // out from the expected steps.
        EXPECT_EQ(s.ms.extrap, c.steps.size() > 1);
        EXPECT_EQ(s.ms.nsint, c.nsint);
        const auto lines = run_capture::split_lines(o.out);
        for (const std::string& line : c.lines) EXPECT_THAT(lines, testing::Contains(line)) << o.out;
        for (const std::string& text : c.absent) EXPECT_FALSE(o.has(text)) << o.out;
    }
}

TEST_F(SolutionMethodTest, NewtonSettingsAndThePathMethod) {
    Settings s;
    Outcome o = settle("method = newton ;\nsteps = 4 ;\nnewton steps-per-euler = 3 ;\n", s);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(s.nwt.nwmeth);
    EXPECT_TRUE(s.ms.usenwt);
    // Set by the steps-per-euler statement. Without that statement the number of corrections is 2,
    // as the newton row of the table above prints.
    EXPECT_EQ(s.nwt.nwtcad, 3);
    EXPECT_EQ(s.nwt.nwtucd, 'c');

    // The path method is offered only under debug option 130; it takes one
    // 1-step calculation and accepts several subintervals.
    Settings p;
    // DEBG is indexed from zero, so option 130 is element 129. It is passed as before_reading
    // because settle starts by resetting.
    o = settle("method = path ;\nsubintervals = 3 ;\n", p, true, [] { base::kydebg.DEBG[129] = 1; });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(p.ms.method, "path  ");
    EXPECT_EQ(p.ms.nmstsl, 1);
    EXPECT_EQ(p.ms.nsint, 3);
}

// ---- Statements and words that stop the run ------------------------------------------

TEST_F(SolutionMethodTest, FaultsStopTheRun) {
    struct Case {
        std::string cmf;
        std::function<void(Settings&)> words;
        std::string stop;
        // Only searched for when not empty; it checks that the user is given an explanation as
        // well as the short stop text.
        std::string printed;  // a text printed before the stop ("" for none)
    };
    // These helpers return a function that sets one command-line word together with its flag. The
    // text is captured by value because the returned function is called long after the helper has
    // ended.
    auto meth = [](std::string v) {
        return [v](Settings& s) {
            s.words.solutionmethodsetcommandline = true;
            s.words.solutionmethodcommandline = v;
        };
    };
    // The list must have commas and no blanks: "2,4,6" is accepted in the earlier table, while "2,
    // 4" is refused here, as is a fourth number.
    auto steps = [](std::string v) {
        return [v](Settings& s) {
            s.words.stepssetcommandline = true;
            s.words.stepscommandline = v;
        };
    };
    // The positions must exist: with "steps = 2 4" there is no third calculation, so both 3 and 13
    // are refused. Three digits are refused even when three steps were given.
    auto msc = [](std::string v) {
        return [v](Settings& s) {
            s.words.multistepcalcssetcommandline = true;
            s.words.multistepcalcscommandline = v;
        };
    };
    // Command-line steps replace a steps statement but do not stand in for one: "method = euler"
    // with 2,4,6 on the command line still stops. Newton makes 2 corrections per step by default,
    // so extra-steps-at-end = -2 leaves 0 after the last step and is accepted, while -3 would
    // leave -1 and stops.
    const Case cases[] = {
        {"method = gragg ;\nsteps = 2 3 ;\n", nullptr, "E-Step numbers inconsistent",
         "For this method, all step numbers must be even or all must be odd."},
        {"steps = 4 4 ;\n", nullptr, "E-Step numbers not in increasing order", "?"},
        {"steps = 2 4 6 8 ;\n", nullptr, "E-Too many solutions requested", "At most 3 separate solutions"},
        {"steps = 2x ;\n", nullptr, "E-Integer steps >= 1 expected", "must be integer and at least 1."},
        {"steps = 0 ;\n", nullptr, "E-number of steps at least 1", "Number of steps must be at least 1."},
        {"method = euler ;\n", nullptr, "E-Number of steps not specified", "Number of steps has not been specified."},
        {"method = euler ;\n", steps("2,4,6"), "E-Number of steps not specified", ""},
        {"method = newton ;\nsteps = 2 4 ;\n", nullptr, "E-Newton's method and nmstsl > 1",
         "only one number  after steps is allowed, not 2."},
        {"method = euler ;\nsteps = 2 ;\nnewton shock = yes ;\n", nullptr, "E - wrong method for newton shock command",
         "method must be newton."},
        {"method = euler ;\nsteps = 2 ;\nnewton steps-per-euler = 2 ;\n", nullptr,
         "E - wrong method for newton step-per-euler command", ""},
        {"method = newton ;\nsteps = 2 ;\nnewton shock = maybe ;\n", nullptr, "E-Newton shock not = yes/no", ""},
        {"method = newton ;\nsteps = 2 ;\nnewton extra-steps-at-end = -3 ;\n", nullptr,
         "E-Unexpected Newton extra-steps-at-end", "Newton steps after final step must be > or = 0."},
        {"method = newton ;\nsteps = 2 ;\nnewton steps-per-euler = -1 ;\n", nullptr,
         "E-Unexpected Newton steps-per-euler", ""},
        {"steps = 2 ;\nsubintervals = 3 ;\n", nullptr, "E-Subinterval/steps problem",
         "You have specified 3 subintervals but are only"},
        {"steps = 2 4 ;\nsubintervals = 0 ;\n", nullptr, "E-Subinterval number problem", ""},
        {"steps = 2 4 ;\nsteps = 2 4 ;\n", nullptr, "E-Two 'STEPS =' statements", ""},
        {"automatic accuracy = yes ;\nsteps = 2 4 ;\n", nullptr, "E-Unexpected number of steps specified", ""},
        {"method = johansen ;\nautomatic accuracy = yes ;\n", nullptr, "E-Johansen and auto accuracy inconsistent",
         ""},
        {"steps = 2 4 ;\n", steps("2, 4"), "E-Expect up to 3 integers after \"-steps=\" on command line", ""},
        {"steps = 2 4 ;\n", steps("2,4,6,8"), "E-Expect up to 3 integers after \"-steps=\" on command line", ""},
        // A single step number 0 from the command line is refused.
        {"steps = 2 ;\n", steps("0"), "E-number of steps at least 1", "Number of steps must be at least 1."},
        {"steps = 2 ;\n", msc("12"), "E-Unexpected value after \"msc=\" on command line:12", ""},
        {"steps = 2 4 6 ;\n", msc("123"), "E-Unexpected value after \"msc=\" on command line:123", ""},
        {"steps = 2 4 6 ;\n", msc(""), "E-No values after -msc= on command line", ""},
        // A calculation that was not given is refused, not taken from before.
        {"steps = 2 4 ;\n", msc("3"), "E-Unexpected value after \"msc=\" on command line:3", ""},
        {"steps = 2 4 ;\n", msc("13"), "E-Unexpected value after \"msc=\" on command line:13", ""},
        // A method word that is no method is refused.
        {"steps = 2 ;\n", meth("xyz"), "E-Unexpected method after -meth= on command line",
         "Unknown solution method \"xyz\""},
        {"steps = 2 ;\n", meth("path"), "E-Unexpected method after -meth= on command line", ""},
        {"steps = 2 ;\n", meth(""), "E-Unexpected method after -meth= on command line", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmf + " / " + c.stop);
        Settings s;
        if (c.words) c.words(s);
        const Outcome o = settle(c.cmf, s);
        // ASSERT, so that a case wrongly accepted fails with the printed output and does not go on
        // to examine a stop that never happened.
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_THAT(o.message(), testing::HasSubstr(c.stop));
        if (!c.printed.empty()) {
            EXPECT_TRUE(o.has(c.printed)) << o.out;
        }
    }
}

TEST_F(SolutionMethodTest, NwtOptionCannotGoWithMethodNewton) {
    Settings s;
    // Set before the call because nwtopt is an input here: the routine has to notice that it
    // conflicts with the statement "method = newton".
    s.nwt.nwtopt = true;
    const Outcome o = settle("method = newton ;\nsteps = 2 ;\n", s);
    ASSERT_TRUE(o.stopped());
    EXPECT_THAT(o.message(), testing::HasSubstr("E-NWT not needed with method=newton"));
}

// ---- Automatic accuracy and range tests -------------------------------------------------

TEST_F(SolutionMethodTest, AccuracyStatementsAreReadOnlyWithAutomaticAccuracy) {
    Settings s;
    Outcome o = settle("accuracy figures = 5 ;\nsteps = 2 ;\n", s);
    ASSERT_FALSE(o.stopped()) << o.out;
    // The statement asks for 5, but without automatic accuracy it is not read, so the default 4
    // stays and no line about it is printed.
    EXPECT_EQ(s.acc.accfig, 4);
    EXPECT_FALSE(o.has("Accuracy figures"));
    // Without automatic accuracy both range tests only warn, 'w'. With it, further down, they
    // become 'b' for updated values and 'y' for initial ones.
    EXPECT_EQ(s.acc.udrtst, 'w');
    EXPECT_EQ(s.acc.inrtst, 'w');
    EXPECT_TRUE(o.has("(Range test of updated or extrapolated values will produce warnings.)"));
    EXPECT_TRUE(o.has("(Range test of initial values will produce warnings.)"));

    Settings a;
    // Automatic accuracy from the command line is enough by itself: the Command file is empty, and
    // even the steps come from the defaults.
    a.words.automaticaccuracysetcommandline = true;
    o = settle("", a);
    ASSERT_FALSE(o.stopped()) << o.out;
    const auto lines = run_capture::split_lines(o.out);
    for (const char* line : {" [Doing automatic accuracy (command line)]", " (Using default accuracy figures value of 4.)",
                             " (Using default accuracy criterion DATA.)",
                             " (Will STOP - the default - if minimum subinterval length fails.)",
                             " (Will range test both updated and extrapolated values.)",
                             " (Will range test initial values.)"}) {
        EXPECT_THAT(lines, testing::Contains(std::string(line))) << o.out;
    }
    // Only the beginning of the line is checked, so the way the percentage is printed is left
    // open.
    EXPECT_TRUE(o.has("(Using default accuracy percent value of "));
    EXPECT_TRUE(a.acc.autacc);
    EXPECT_EQ(a.acc.udrtst, 'b');
    EXPECT_EQ(a.acc.inrtst, 'y');
}

TEST_F(SolutionMethodTest, AccuracyValues) {
    struct Case {
        std::string statements;  // after "automatic accuracy = yes ;"
        std::string stop;        // "" when accepted
        // Null in the rows that stop; it is called only when stop is empty, so an accepted row
        // must supply one.
        std::function<void(const run_files::accuracy_settings&)> check;
    };
    // The limits are tried from both sides. Figures accept 6 but neither 0 nor 7; the percentage
    // accepts 0 and 100 themselves but not 100.5. Word options are stored as one small letter, yet
    // the word must be given in full: "sol" is refused although SOLUTION is accepted.
    const Case cases[] = {
        {"accuracy figures = 6 ;", "", [](auto& a) { EXPECT_EQ(a.accfig, 6); }},
        {"accuracy figures = 7 ;", "E-Unexpected Accuracy figures", nullptr},
        {"accuracy figures = 0 ;", "E-Unexpected Accuracy figures", nullptr},
        {"accuracy percent = 0 ;", "", [](auto& a) { EXPECT_EQ(a.accpc, 0.0F); }},
        {"accuracy percent = 100 ;", "", [](auto& a) { EXPECT_EQ(a.accpc, 100.0F); }},
        {"accuracy percent = 100.5 ;", "E-Unexpected Accuracy percent", nullptr},
        {"accuracy criterion = SOLUTION ;", "", [](auto& a) { EXPECT_EQ(a.acctst, 's'); }},
        {"accuracy criterion = both ;", "", [](auto& a) { EXPECT_EQ(a.acctst, 'b'); }},
        {"accuracy criterion = sol ;", "E-Unexpected accuracy criterion", nullptr},
        {"minimum subinterval length = 0 ;", "", [](auto& a) { EXPECT_EQ(a.minsil, 0.0F); }},
        {"minimum subinterval length = -1 ;", "E-Unexpected Min subinterval length", nullptr},
        {"minimum subinterval fails = continue ;", "", [](auto& a) { EXPECT_EQ(a.minsfl, 'c'); }},
        {"minimum subinterval fails = go ;", "E-Unexpected min subint fails value", nullptr},
        {"range test updated values = extrapolated ;", "", [](auto& a) { EXPECT_EQ(a.udrtst, 'e'); }},
        {"range test updated values = yes ;", "E-Unexpected range test upd values", nullptr},
        {"range test initial values = no ;", "", [](auto& a) { EXPECT_EQ(a.inrtst, 'n'); }},
        {"range test initial values = updated ;", "E-Unexpected range test initial values", nullptr},
        {"scale equations = yes ;", "", [](auto& a) { EXPECT_TRUE(a.scaleq); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        Settings s;
        // The leading statement is needed in each row: without automatic accuracy the accuracy
        // statements are skipped, and the rows meant to stop would pass unnoticed.
        const Outcome o = settle("automatic accuracy = yes ;\n" + c.statements + "\n", s);
        if (c.stop.empty()) {
            ASSERT_FALSE(o.stopped()) << o.out;
            c.check(s.acc);
        } else {
            ASSERT_TRUE(o.stopped()) << o.out;
            EXPECT_EQ(o.exit_code(), 1);
            EXPECT_THAT(o.message(), testing::HasSubstr(c.stop));
        }
    }
}

TEST_F(SolutionMethodTest, ARunWithoutSimulationReadsOnlyTheInitialValueTest) {
    Settings t;
    // "steps = 0" stops a simulating run, so getting through shows that the method statements are
    // not looked at when pgdsim is false.
    const Outcome o = settle("steps = 0 ;\nautomatic accuracy = yes ;\n", t, false);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_FALSE(t.acc.autacc);
    EXPECT_EQ(t.acc.inrtst, 'w');
    // Here the updated-value test stays at 'b'; a simulating run without automatic accuracy would
    // have turned it to 'w'.
    EXPECT_EQ(t.acc.udrtst, 'b');
    // The complete output is compared, so one extra line about steps, method or accuracy would
    // fail the test.
    EXPECT_EQ(run_capture::split_lines(o.out),
              std::vector<std::string>{" (Range test of initial values will produce warnings.)"});
}

}  // namespace
}  // namespace solution_method_test
