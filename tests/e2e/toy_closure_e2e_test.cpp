// The toy model's closure and shocks, end to end: the program `toy` on the
// toy's data with a closure and levels-based shocks, checked against the
// model worked out by hand.
//
// The hand derivation (models/toy/toy.desc): COM = (AGR, MAN), X = (2, 3),
// Y = X^2 = (4, 9), Z = X + Y = (6, 12), T = 18. The condensed system has 7
// columns (p_X 2, p_Y 2, p_Z 2, c_T 1) and 5 rows (E_Y 2, E_Z 2, E_T 1), so a
// valid closure has 7 - 5 = 2 exogenous components. p_X is a percentage-change
// variable with levels X; c_T a change variable with levels T. So:
//   final_level p_X = 3 6       -> 100 (3 - 2) / 2 = 50, 100 (6 - 3) / 3 = 100
//   final_level c_T = 27        -> 27 - 18 = 9
//   percent_change p_X("AGR") = 10 -> 10
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files/file_hooks.h"
#include "headers/har_hooks.h"
#include "tests/base/run_capture.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/message_text.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace toy_closure_e2e_test {

namespace fs = std::filesystem;
using e2e::has;

class ToyClosureTest : public toy_e2e::FileLayerTest {
protected:
    // Runs `toy` on the toy's data with the statements given after the data
    // files and the method, from the Command file `cmf`.
    void run_cmf(const std::string& statements, const std::string& cmf = "sim.cmf") {
        ASSERT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        if (!fs::exists(dir.path() / "toydata.har")) {
            fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        }
        // A simulation's Solution file needs a verbal description.
        const std::string verbal =
            statements.find("verbal description") == std::string::npos ? "verbal description = toy ;\n" : "";
        dir.write(cmf,
                  "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n" +
                      verbal + "method = johansen ;\n" + statements);
        run = test_support::run_program({toy_e2e::toy_built(), "-cmf", cmf}, dir.path().string());
        ASSERT_TRUE(run.started) << run.failure;
        ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.out;
    }

    // The run goes through its closure and shocks, solves its step,
    // backsolves it and ends without error.
    void expect_first_backsolve() const {
        EXPECT_EQ(run.exit_status, 0) << run.out;
        EXPECT_TRUE(has(run.out, " " + e2e::first_backsolve)) << run.out;
    }

    // Runs `toy` with the closure and shock statements given, saving the
    // closure in the Environment file toyenv.
    void run_toy(const std::string& statements) {
        ASSERT_NO_FATAL_FAILURE(run_cmf("save environment file toyenv ;\n" + statements));
        expect_first_backsolve();
    }

    // The first lines of a text file the run wrote.
    std::vector<std::string> first_lines(const std::string& leaf, std::size_t count) const {
        std::ifstream in(dir.path() / leaf);
        EXPECT_TRUE(in.good()) << leaf << " not written\n" << run.out;
        std::vector<std::string> lines;
        for (std::string line; lines.size() < count && std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    void expect_lines(const std::vector<std::string>& lines) const {
        const std::optional<std::string> missing = test_support::first_message_out_of_order(run.out, lines);
        ASSERT_FALSE(missing) << "missing or out of order: " << *missing << "\n" << run.out;
    }

    test_support::temp_dir dir{"toyclos"};
    test_support::program_result run;
};

TEST_F(ToyClosureTest, FinalLevelsOfAWhollyExogenousVariableBecomePercentageChanges) {
    ASSERT_NO_FATAL_FAILURE(run_toy("exogenous p_X ;\nrest endogenous ;\nfinal_level p_X = 3 6 ;\n"));
    expect_lines({"  CHOICE OF ECONOMIC ENVIRONMENT", "  (All components of 'p_X' chosen to be exogenous.)",
                  "  [ Current closure is valid, namely,\n    there are 2 exogenous and 5 endogenous.]",
                  e2e::closure_done, "  FINAL_LEVEL STATEMENTS", "  (All components of 'p_X' chosen to be shocked.)",
                  "Final Level values:\n  Component 1, value 3.000000 ;  component 2, value 6.000000",
                  "Shock values (percent changes):\n  Component 1, value 50.00000 ;  component 2, value 100.0000",
                  " (Total number of nonzero shocks is 2.)", "  [Starting KYCSM2W submatrices]"});

    // The saved closure: p_X wholly exogenous, the other three wholly
    // endogenous, so neither list has entries.
    toy_e2e::HarReader env(dir.path() / "toyenv.en4");
    EXPECT_EQ(env.strings("VARS"), (std::vector<std::string>{"p_X", "p_Y", "p_Z", "c_T"}));
    EXPECT_EQ(env.ints("VNCP"), (std::vector<std::int32_t>{2, 2, 2, 1}));
    EXPECT_EQ(env.ints("OREX"), (std::vector<std::int32_t>{2, 0, 0, 0}));
    EXPECT_EQ(env.ints("ORND"), (std::vector<std::int32_t>{0, 2, 2, 1}));
    EXPECT_TRUE(env.ints("OREL").empty());
    EXPECT_TRUE(env.ints("ORNL").empty());
}

TEST_F(ToyClosureTest, AChangeVariableAndAPartlyExogenousVariableAreShockedByTheirOwnRules) {
    ASSERT_NO_FATAL_FAILURE(run_toy(
        "exogenous c_T p_X(\"AGR\") ;\nrest endogenous ;\nfinal_level c_T = 27 ;\npercent_change p_X(\"AGR\") = 10 ;\n"));
    expect_lines({"  [ Current closure is valid, namely,\n    there are 2 exogenous and 5 endogenous.]",
                  e2e::closure_done, "  FINAL_LEVEL STATEMENTS", "Final Level values:\n  Component 1,  value 27.00000",
                  "Shock values (changes):\n  Component 1,  value 9.000000", "  PERCENT_CHANGE STATEMENTS",
                  "Percent_change values:\n  Component 1,  value 10.00000",
                  "Shock values (percent changes):\n  Component 1,  value 10.00000",
                  " (Total number of nonzero shocks is 2.)"});

    // p_X(AGR) exogenous and p_X(MAN) endogenous: each list names its one
    // component of p_X.
    toy_e2e::HarReader env(dir.path() / "toyenv.en4");
    EXPECT_EQ(env.ints("OREX"), (std::vector<std::int32_t>{1, 0, 0, 1}));
    EXPECT_EQ(env.ints("OREL"), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(env.ints("ORND"), (std::vector<std::int32_t>{1, 2, 2, 0}));
    EXPECT_EQ(env.ints("ORNL"), (std::vector<std::int32_t>{2}));
}

// Too few exogenous components: the closure is reported invalid and the run
// ends before any shock is read.
TEST_F(ToyClosureTest, AnInvalidClosureEndsTheRunBeforeTheShocks) {
    fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
    dir.write("bad.cmf",
              "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
                  "verbal description = toy ;\n"
              "method = johansen ;\nexogenous c_T ;\nrest endogenous ;\nshock c_T = 1 ;\n");
    run = test_support::run_program({toy_e2e::toy_built(), "-cmf", "bad.cmf"}, dir.path().string());
    ASSERT_TRUE(run.exited) << run.failure;
    EXPECT_EQ(run.exit_status, 1) << run.out;
    // The diagnosis by argument types: the scalar equation E_T has no
    // endogenous scalar left, and the two equations over COM face three
    // wholly endogenous variables.
    expect_lines({"  [ Closure is not yet valid.\n    Current closure : 1 exog, 6 endog.",
                  "    You require     : 2 exog, 5 endog.  ]", "    (You require 1 more exogenous.)",
                  "   Current Closure on Command file:",
                  " ! SCALARS (ie MACROS)\n !1 equations\n !0 variables with ALL components endogenous\n"
                  "  ?? Possible closure problem here ??\n Exogenous\n c_T\n  ;",
                  " ! COM  [Size: 2.]\n !2 equations\n !3 variables with ALL components endogenous\n"
                  "  ?? Possible closure problem here ??\n Endogenous\n p_X\n p_Y\n p_Z\n  ;",
                  "  There may be a problem with the following 2 argument types:\n   SCALARS (ie MACROS)\n   COM",
                  "  End of Closure on Command file.", "  %% E-Environment not ok for using.",
                  " (E-Environment not ok for using)"});
    EXPECT_FALSE(has(run.out, "SHOCKS")) << run.out;
}

// A variable line of a Closure or Set/Variable Information file: number
// (I5), name (15 wide), components (I10), arguments (I5), closure letter and
// label, each field after a blank.
std::string variable_line(int number, const std::string& name, int components, int arguments, char letter,
                          const std::string& label) {
    char line[128];
    std::snprintf(line, sizeof line, "%5d %-15s %10d %5d %c%s", number, name.c_str(), components, arguments, letter,
                  label.c_str());
    return line;
}

// The #VARIABLES section of the toy's Information files for the closure
// "exogenous c_T p_X("AGR")": the condensed variables and the backsolved p_S,
// each over COM (set 1) but c_T; in the Closure Information file p_X is
// partly exogenous (letter x, its one exogenous component 1 as the run 1 to
// 1, then 0 0), c_T wholly (X), the others not at all (N). The Set/Variable
// Information file has "?" for every letter and no component lists.
std::vector<std::string> toy_variables_section(bool closure) {
    const auto letter = [closure](char c) { return closure ? c : '?'; };
    std::vector<std::string> lines{"#VARIABLES", "         5",
                                   variable_line(1, "p_X", 2, 1, letter('x'), "Percentage change in X"), "    1"};
    if (closure) lines.insert(lines.end(), {"        1", "        1        1", "        0        0"});
    lines.insert(lines.end(), {variable_line(2, "p_Y", 2, 1, letter('N'), "Percentage change in Y"), "    1",
                               variable_line(3, "p_Z", 2, 1, letter('N'), "Percentage change in Z"), "    1",
                               variable_line(4, "c_T", 1, 0, letter('X'), "Change in T"),
                               variable_line(5, "p_S", 2, 1, letter('N'), "Percentage change in S"), "    1"});
    return lines;
}

TEST_F(ToyClosureTest, TheInformationFilesDescribeTheClosureOfTheRun) {
    ASSERT_NO_FATAL_FAILURE(run_toy(
        "svi file = toy.svi ;\nclosure information file = toy.cli ;\nexogenous c_T p_X(\"AGR\") ;\nrest endogenous ;\n"
        "shock c_T = 1 ;\n"));
    for (const bool closure : {false, true}) {
        SCOPED_TRACE(closure ? "toy.cli" : "toy.svi");
        const std::vector<std::string> lines = first_lines(closure ? "toy.cli" : "toy.svi", 40);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "#SETS");
        const auto at = std::find(lines.begin(), lines.end(), "#VARIABLES");
        ASSERT_NE(at, lines.end());
        const std::vector<std::string> expected = toy_variables_section(closure);
        ASSERT_GE(lines.end() - at, static_cast<std::ptrdiff_t>(expected.size()));
        EXPECT_EQ(std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(expected.size())), expected);
    }
}

// "simulation = analyse-closure ;": the closure's errors are passed over and
// the run goes on, writes its Closure Information file, skips the
// submatrices and stops where it would write its Solution file instead of
// solving; a passed-over error never ends the run as a program error.
TEST_F(ToyClosureTest, AnAnalyseClosureRunPassesTheClosureErrorsOverAndGoesOn) {
    const std::string notice = "  %% Since you have \"simulation = closure-only ;\" in your Command file,";
    struct analyse_case {
        const char* closure;
        bool invalid;
    };
    for (const analyse_case& c : {analyse_case{"exogenous p_X ;\nrest endogenous ;\nshock p_X = uniform 1 ;\n", false},
                                  analyse_case{"exogenous c_T ;\nrest endogenous ;\nshock c_T = 1 ;\n", true}}) {
        SCOPED_TRACE(c.closure);
        ASSERT_NO_FATAL_FAILURE(run_cmf(std::string("simulation = analyse-closure ;\n"
                                                    "closure information file = clos.cli ;\n"
                                                    "verbal description = closure analysis ;\n") +
                                        c.closure));
        EXPECT_EQ(run.exit_status, 1) << run.out;
        EXPECT_TRUE(has(run.out, " (E-Solution contains closure and zero endogenous values)")) << run.out;
        EXPECT_TRUE(has(run.out, "  %% Have now completed the \"simulation = analyse-closure ;\" case.")) << run.out;
        // The Solution file stays, marked as an analyse-closure file, with
        // the closure and zero results; so does the SLC file.
        {
            const toy_e2e::HarReader sl4((dir.path() / "sim.sl4").string());
            EXPECT_EQ(sl4.strings("ANCL"), std::vector<std::string>{"y"});
            const std::vector<float> cums = sl4.reals("CUMS");
            EXPECT_FALSE(cums.empty());
            EXPECT_EQ(std::count(cums.begin(), cums.end(), 0.0F), static_cast<std::ptrdiff_t>(cums.size()));
        }
        EXPECT_TRUE(fs::exists(dir.path() / "sim.slc"));
        EXPECT_FALSE(fs::exists(dir.path() / "sim.cdk"));
        EXPECT_EQ(has(run.out, notice), c.invalid) << run.out;
        if (c.invalid) expect_lines({"  [ Closure is not yet valid.", notice, "  SHOCKS"});
        EXPECT_TRUE(has(run.out, "  [This is \"simulation = analyse-closure ;\" run so skipping submatrices.]"))
            << run.out;
        EXPECT_FALSE(has(run.out, "internal program error")) << run.out;
        // c_T exogenous or not, and p_X the other way.
        const std::vector<std::string> lines = first_lines("clos.cli", 40);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "#SETS");
        const std::string c_t = variable_line(4, "c_T", 1, 0, c.invalid ? 'X' : 'N', "Change in T");
        EXPECT_NE(std::find(lines.begin(), lines.end(), c_t), lines.end()) << c_t;
    }
}

// An analyse-closure run whose closure names no valid variable and that has
// no shock statements: the one zero shock it would put on the first
// exogenous component has no place, and the run ends as the user's error.
TEST_F(ToyClosureTest, AnAnalyseClosureRunWithNothingExogenousEndsAsAUserError) {
    ASSERT_NO_FATAL_FAILURE(run_cmf("simulation = analyse-closure ;\nexogenous zzz ;\nrest endogenous ;\n"));
    EXPECT_EQ(run.exit_status, 1) << run.out;
    EXPECT_TRUE(has(run.out, "(E-Did not find exogenous component)")) << run.out;
    EXPECT_FALSE(has(run.out, "internal program error")) << run.out;
}

// An Environment file that an analyse-closure run cannot use. One that
// cannot be opened: the opener's stop is passed over too, and the run ends
// as a user error at the shocks (nothing is exogenous). One that is not a
// Header Array file: the reader cannot go on, and the run ends as a user
// error there. Either way the run's end is written and its work files are
// removed.
TEST_F(ToyClosureTest, AnAnalyseClosureRunWithAnUnusableEnvironmentFileEndsAsAUserError) {
    struct unusable_case {
        const char* file;  // the Environment file's contents; none: no file
        std::vector<std::string> lines;
    };
    const std::string notice = "  %% Since you have \"simulation = closure-only ;\" in your Command file,";
    const std::string error_end = " (The program terminated with an error.)";
    for (const unusable_case& c :
         {unusable_case{nullptr, {"  %% UNABLE TO OPEN FILE 'bad.en4'.", notice, "  SHOCKS", error_end}},
          unusable_case{"not a Header Array file\n", {notice, " (ERROR RETURN FROM ROUTINE:ZAZUVI)", error_end}}}) {
        SCOPED_TRACE(c.file == nullptr ? "no file" : c.file);
        fs::remove(dir.path() / "bad.en4");
        if (c.file != nullptr) dir.write("bad.en4", c.file);
        ASSERT_NO_FATAL_FAILURE(
            run_cmf("simulation = analyse-closure ;\nuse environment file bad ;\nshock p_X = 1 2 ;\n"));
        EXPECT_EQ(run.exit_status, 1) << run.out;
        expect_lines(c.lines);
        EXPECT_FALSE(has(run.out, "internal program error")) << run.out;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        std::vector<std::string> expected{"sim.cmf", "toydata.har"};
        if (c.file != nullptr) expected.insert(expected.begin(), "bad.en4");
        EXPECT_EQ(left, expected);
    }
}

// Plain shocks come before the reads of the first pass; shocks given as
// final levels after the formulas that compute the levels. A run without
// simulation takes its closure and shocks the same way and stops after its
// equations.
TEST_F(ToyClosureTest, ShocksComeBeforeTheReadsUnlessTheyNeedTheLevels) {
    struct order_case {
        const char* statements;
        bool before_reads;
        const std::string& stop;
    };
    for (const order_case& c : {order_case{"shock p_X = 1 2 ;\n", true, e2e::first_backsolve},
                                order_case{"final_level p_X = 3 6 ;\n", false, e2e::first_backsolve},
                                order_case{"simulation = no ;\nshock p_X = 1 2 ;\n", true,
                                           e2e::run_completed}}) {
        SCOPED_TRACE(c.statements);
        ASSERT_NO_FATAL_FAILURE(run_cmf(std::string("exogenous p_X ;\nrest endogenous ;\n") + c.statements));
        EXPECT_EQ(run.exit_status, 0) << run.out;
        EXPECT_TRUE(has(run.out, " " + c.stop)) << run.out;
        const std::size_t closure = run.out.find(e2e::closure_done);
        const std::size_t shocks = run.out.find("  SHOCKS\n");
        const std::size_t reads = run.out.rfind(" Reading X(COM)");
        const std::size_t levels = run.out.rfind("  Formula for 'S'");
        ASSERT_NE(closure, std::string::npos) << run.out;
        ASSERT_NE(shocks, std::string::npos) << run.out;
        ASSERT_NE(reads, std::string::npos) << run.out;
        ASSERT_NE(levels, std::string::npos) << run.out;
        EXPECT_LT(closure, shocks);
        EXPECT_LT(closure, reads);
        if (c.before_reads) {
            EXPECT_LT(shocks, reads) << run.out;
        } else {
            EXPECT_GT(shocks, levels) << run.out;
        }
    }
}

// Subtotals: their statements are read after the shocks into the subtotal
// work file, which the shocks of the step read back; the file goes with the
// other work files when the run ends.
TEST_F(ToyClosureTest, SubtotalStatementsAreReadAfterTheShocks) {
    ASSERT_NO_FATAL_FAILURE(run_toy("exogenous p_X ;\nrest endogenous ;\nshock p_X = 1 2 ;\n"
                                    "subtotal p_X(\"AGR\") = agr part ;\nsubtotal p_X = all of X ;\n"));
    const std::string sbt = (fs::canonical(dir.path()) / "sim.sbt").string();
    expect_lines({" (Total number of nonzero shocks is 2.)", " (Opened new binary file '" + sbt + "'.)",
                  "  SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER 1", "  (Subtotal description is 'agr part'.)",
                  "   Total number (of components) chosen to\n    be summed over is 1.",
                  "  SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER 2", "  (Subtotal description is 'all of X'.)",
                  "   Total number (of components) chosen to\n    be summed over is 2.",
                  "  (Number of subtotal columns is 2.)", " Reading X(COM)", "  [Starting KYCSM2W submatrices]"});
    // A work file: it goes when the run ends.
    EXPECT_FALSE(fs::exists(dir.path() / "sim.sbt"));
}

// A closure saved in an Environment file is the closure of a later run that
// uses it, and the start of one that modifies it.
TEST_F(ToyClosureTest, ASavedClosureIsUsedAndModifiedByALaterRun) {
    ASSERT_NO_FATAL_FAILURE(run_toy("exogenous c_T p_X(\"AGR\") ;\nrest endogenous ;\nshock c_T = 1 ;\n"));
    ASSERT_NO_FATAL_FAILURE(
        run_cmf("use environment file toyenv ;\nsave environment file again ;\nshock c_T = 1 ;\n", "use.cmf"));
    expect_first_backsolve();
    expect_lines({"  CHOICE OF ECONOMIC ENVIRONMENT", " ENVIRONMENT FILE TO BE USED",
                  "  [ Current closure is valid, namely,\n    there are 2 exogenous and 5 endogenous.]",
                  e2e::closure_done, "  SHOCKS"});
    {
        toy_e2e::HarReader env(dir.path() / "again.en4");
        EXPECT_EQ(env.ints("OREX"), (std::vector<std::int32_t>{1, 0, 0, 1}));
        EXPECT_EQ(env.ints("OREL"), (std::vector<std::int32_t>{1}));
        EXPECT_EQ(env.ints("ORND"), (std::vector<std::int32_t>{1, 2, 2, 0}));
        EXPECT_EQ(env.ints("ORNL"), (std::vector<std::int32_t>{2}));
    }
    ASSERT_NO_FATAL_FAILURE(run_cmf("modify closure from environment file toyenv ;\n"
                                    "swap p_X(\"AGR\") = p_X(\"MAN\") ;\nshock c_T = 1 ;\n"
                                    "save environment file swapped ;\n",
                                    "modify.cmf"));
    expect_first_backsolve();
    expect_lines({" ENVIRONMENT FILE TO BE USED", "  (Swapped 1 component(s) of 'p_X' and 'p_X'.)",
                  "  [ Current closure is valid, namely,\n    there are 2 exogenous and 5 endogenous.]",
                  e2e::closure_done});
    // The swap made p_X(MAN) exogenous in place of p_X(AGR).
    toy_e2e::HarReader env(dir.path() / "swapped.en4");
    EXPECT_EQ(env.ints("OREX"), (std::vector<std::int32_t>{1, 0, 0, 1}));
    EXPECT_EQ(env.ints("OREL"), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(env.ints("ORND"), (std::vector<std::int32_t>{1, 2, 2, 0}));
    EXPECT_EQ(env.ints("ORNL"), (std::vector<std::int32_t>{1}));
}

}  // namespace toy_closure_e2e_test
