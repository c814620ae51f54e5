// The "complementarity" option statements of the Command file, end to end:
// the program `toy` (a model without complementarities, so the settings have
// no further effect there) echoes each statement it reads, in the order the
// statements are read, and refuses values out of range; "complementarity
// do_acc_run = no ;" is allowed only for one Euler calculation over one
// subinterval without automatic accuracy.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/toy_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the built `toy` program on Command files made from a fixed header plus the statements under
// test, and judges it by its printed text and exit status alone. Both tests loop over a table of
// cases: opt_run writes opt.cmf into the temporary directory, starts the program on it and hands
// back the result. opt_expect_in_order then checks the sequence of the echoes, or the test looks
// for single texts. The cases of one test share the directory, so the data file is copied once
// while the Command file is written anew for each run.
class ComplementarityOptionStatements : public testing::Test {
protected:
    // Runs `toy` on its data, p_X exogenous and shocked, with the statements
    // given (the method among them; Johansen when none is given).
    test_support::program_result opt_run(const std::string& statements) {
        // This only records a failure and goes on; with the data file missing, the copy below
        // would then throw, so the message here is what tells the reader which target to build.
        EXPECT_TRUE(fs::exists(toy_e2e::example("toydata.har"))) << "build the target toy_examples";
        // copy_file without options refuses to overwrite an existing file, and a test calls
        // opt_run once per case in the same directory. Without this check the second case would
        // fail.
        if (!fs::exists(dir.path() / "toydata.har")) {
            fs::copy_file(toy_e2e::example("toydata.har"), dir.path() / "toydata.har");
        }
        // The search is for the exact text "method =", with one space. A case written as
        // "method=euler ;" would be given the Johansen line as well, so keep that spacing in new
        // cases.
        const std::string method =
            statements.find("method =") == std::string::npos ? "method = johansen ;\n" : std::string();
        dir.write("opt.cmf",
                  "auxiliary files = toy ;\nfile TOYDATA = toydata.har ;\nupdated file TOYDATA = toyupd.har ;\n"
                  "verbal description = toy ;\nexogenous p_X ;\nrest endogenous ;\nshock p_X = 20 -10 ;\n" +
                      method + statements);
        test_support::program_result r =
            test_support::run_program({toy_e2e::toy_built(), "-cmf", "opt.cmf"}, dir.path().string());
        // EXPECT and not ASSERT, because the fatal forms of GoogleTest return without a value and
        // so cannot be used in a function that returns a result.
        EXPECT_TRUE(r.started) << r.failure;
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.out;
        return r;
    }

    // GoogleTest builds a new fixture object for each test, so the two tests get a directory
    // object each, while the cases within a test reuse theirs.
    test_support::temp_dir dir{"cpopt"};
};

// The lines appear in this order, whatever the order of the statements.
void opt_expect_in_order(const std::string& out, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = out.find(line, at);
        // A fatal failure leaves only this function; the calling test carries on with its next
        // checks and cases. The whole output is printed because the line may be present but too
        // early.
        ASSERT_NE(found, std::string::npos) << line << "\n" << out;
        // Moving on by one character, not by the length of the match, lets neighbouring lines
        // share a newline. In "\nA\nB\n" the text "\nA\n" is found at 0 and "\nB\n" at 2; a search
        // from 3, the end of the first match, would miss the second.
        at = found + 1;
    }
}

// Each statement echoes what it sets; a value out of range stops the run.
TEST_F(ComplementarityOptionStatements, EachStatementEchoesWhatItSetsOrStops) {
    struct Case {
        const char* name;
        std::string statements;
        std::vector<std::string> lines;
        // Accepted cases leave this at 0 and refused ones give 1. It also decides below whether
        // the completion message must be present.
        int exit_status = 0;
    };
    // The yes case gives its nine statements in exactly the reverse order of the expected echoes,
    // and the no case gives its eight in the same order as the echoes, so together they show that
    // the echo order does not follow the file. The value 0.9 is the accepted upper limit, with
    // 0.95 refused further down. The no case needs Euler with a single step number, because it
    // also sets do_acc_run = no.
    const Case cases[] = {
        {"the yes values",
         "complementarity approx_as_subtot = first ;\ncomplementarity subtotals = approximate ;\n"
         "complementarity do_acc_run = yes ;\ncomplementarity state/bound_error = fatal ;\n"
         "complementarity redo_step_min_fraction = 0.9 ;\ncomplementarity redo_steps = yes ;\n"
         "complementarity steps_approx_run = 5 ;\ncomplementarity report_state_changes = yes ;\n"
         "complementarity do_approx_run = yes ;\n",
         {"\n  (Will do approx run for complementarities.)\n",
          "\n  (Will report state changes for complementarities.)\n",
          "\n  (Approximate run will use 5 Euler steps.)\n",
          "\n  (Will redo steps if state changes during approx run.)\n",
          "\n (Complmentarities: redo_step_min_fraction set at 0.9000000.)\n",
          "\n (State/bound errors for complementarities will be fatal.)\n",
          "\n  (Will do accurate run for complementarities.)\n",
          "\n  (Subtotals will be calculated on approximate run.)\n",
          "\n  (Approximate solution will be first subtotal.)\n"}},
        {"the no values",
         "method = euler ;\nsteps = 3 ;\n"
         "complementarity do_approx_run = no ;\ncomplementarity report_state_changes = no ;\n"
         "complementarity redo_steps = no ;\ncomplementarity redo_step_min_fraction = 0.25 ;\n"
         "complementarity state/bound_error = warn ;\ncomplementarity do_acc_run = no ;\n"
         "complementarity subtotals = ACCURATE ;\ncomplementarity approx_as_subtot = last ;\n",
         {"\n  (Will not do approx run for complementarities.)\n",
          "\n  (Not reporting state changes for complementarities.)\n",
          "\n  (Will not redo steps if state changes during approx run.)\n",
          "\n (Complmentarities: redo_step_min_fraction set at 0.2500000.)\n",
          "\n (State/bound errors for complementarities will not be fatal.)\n",
          "\n  (Will not do accurate run for complementarities.)\n",
          "\n  (Subtotals will be calculated on accurate run.)\n",
          "\n  (Approximate solution will be last subtotal.)\n"}},
        {"the first two letters of subtotals, yes as first",
         "complementarity subtotals = APx ;\ncomplementarity approx_as_subtot = yes ;\n",
         {"\n  (Subtotals will be calculated on approximate run.)\n",
          "\n  (Approximate solution will be first subtotal.)\n"}},
        {"accurate in another case, no subtotal",
         "complementarity subtotals = aC ;\ncomplementarity approx_as_subtot = no ;\n",
         {"\n  (Subtotals will be calculated on accurate run.)\n",
          "\n  (Approximate solution will not be a subtotal.)\n"}},
        {"no Euler step", "complementarity steps_approx_run = 0 ;\n",
         {"(E-Must be at least 1 Euler step in approx run)"}, 1},
        {"a redo fraction above 0.9", "complementarity redo_step_min_fraction = 0.95 ;\n",
         {"\n  %% redo_step_min_fraction value must be between zero and 0.9.\n",
          "(E-Unexpected redo_step_min_fraction)"}, 1},
        {"a negative redo fraction", "complementarity redo_step_min_fraction = -0.1 ;\n",
         {"\n  %% redo_step_min_fraction value must be between zero and 0.9.\n",
          "(E-Unexpected redo_step_min_fraction)"}, 1},
        {"subtotals neither approximate nor accurate", "complementarity subtotals = both ;\n",
         {"\n  %% Invalid statement \"COMPLEMENTARITY SUBTOTALS = both\"\n"
          "    [Should be \"APPROXIMATE\" or \"ACCURATE\" after \"=\".]\n"}, 1},
        {"state/bound_error neither fatal nor warn", "complementarity state/bound_error = maybe ;\n",
         {"(E-Unexpected option maybe in Command file statement)"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::program_result r = opt_run(c.statements);
        EXPECT_EQ(r.exit_status, c.exit_status) << r.out;
        opt_expect_in_order(r.out, c.lines);
        // The completion message must appear exactly when success is expected, so a refused value
        // that is reported while the simulation still runs to its end fails here.
        EXPECT_EQ(e2e::has(r.out, e2e::run_completed), c.exit_status == 0) << r.out;
        // A model without complementarities presets no closure for them.
        EXPECT_FALSE(e2e::has(r.out, "complementarity variable")) << r.out;
    }
}

TEST_F(ComplementarityOptionStatements, NoAccurateRunOnlyForOneEulerCalculationOverOneSubinterval) {
    // The refusal is compared as one string, so its line breaks, indentation and wording all
    // count.
    const std::string refusal =
        "\n  \"complementarity do_acc_run = no ;\" is only allowed\n   if are doing single multi-step Euler solve "
        "over one\n   subinterval without automatic accuracy. Since this\n   not the case here, will not continue.";
    struct Case {
        const char* name;
        std::string statements;
        bool allowed;
    };
    // The first case meets the conditions; the others break them by the method, by several step
    // numbers, by subintervals or by automatic accuracy. Each names its method, so opt_run adds no
    // Johansen line.
    const Case cases[] = {
        {"one Euler calculation", "method = euler ;\nsteps = 3 ;\n", true},
        {"Gragg", "method = gragg ;\nsteps = 3 ;\n", false},
        {"two Euler calculations", "method = euler ;\nsteps = 2 4 ;\n", false},
        // More than one subinterval asks for extrapolation (several
        // calculations), and automatic accuracy for three step numbers.
        {"two subintervals", "method = euler ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n", false},
        {"automatic accuracy", "method = euler ;\nautomatic accuracy = yes ;\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::program_result r = opt_run(c.statements + "complementarity do_acc_run = no ;\n");
        // The echo is expected in the refused cases too: the statement itself is read and
        // accepted, and the refusal depends on the rest of the settings.
        EXPECT_TRUE(e2e::has(r.out, "\n  (Will not do accurate run for complementarities.)\n")) << r.out;
        if (c.allowed) {
            EXPECT_EQ(r.exit_status, 0) << r.out;
            EXPECT_FALSE(e2e::has(r.out, refusal)) << r.out;
        } else {
            EXPECT_EQ(r.exit_status, 1) << r.out;
            EXPECT_TRUE(e2e::has(r.out, refusal)) << r.out;
            EXPECT_TRUE(e2e::has(r.out, "(E-Problem setting up not to do accurate run)")) << r.out;
        }
    }
}

}  // namespace
