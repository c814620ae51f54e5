// The closure editor driven by typed lines (as a Stored-input file replays
// them), in recovery and non-recovery mode, over the small model of
// component_model.h: p_x 6 components, gdp 1, p_y 2, q_y 6, tax 1 (16 columns).

#include "closure/editor.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/registry.h"
#include "closure/environment_file.h"
#include "files/closers.h"
#include "files/prompting_openers.h"
#include "files/units.h"
#include "headers/har_hooks.h"
#include "input/terminal_lines.h"
#include "run_files/run_file_names.h"
#include "tests/input/component_model.h"
#include "tests/input/input_fixture.h"

namespace editor_test {

using ::testing::HasSubstr;
using ::testing::Not;

// Counts overlapping matches too, since the search resumes one character after the last hit: "aa"
// occurs twice in "aaa".
int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The closure the editor works on, with its arrays.
struct closure_arrays {
    input_test::component_model m;
    // Columns ahead of each variable. Component k of a variable is env[colbf + k - 1], so
    // component 2 of p_y is env[8], gdp is env[6] and tax env[15].
    std::vector<int> colbf{0, 6, 7, 9, 15};
    std::vector<char> env = std::vector<char>(16, ' ');
    std::vector<int> exog = std::vector<int>(5, 0);
    std::vector<int> endog{6, 1, 2, 6, 1};
    std::vector<int> exlst = std::vector<int>(16, 0);
    std::vector<int> endlst = std::vector<int>(16, 0);
    int texlst = 0;
    int tndlst = 0;

    // Exogenous counts and the list of the partly exogenous variables.
    void start(const std::vector<int>& counts, const std::vector<int>& list) {
        // Sets the counts and the exogenous list for the next run of the editor. For counts 3, 1,
        // 2, 0, 0 the endogenous counts become 3, 0, 0, 6, 1. The list must hold the components of
        // partly exogenous variables alone, here p_x. Neither env nor the endogenous list is set;
        // the results show that the editor works them out from the counts and this list.
        exog = counts;
        for (std::size_t i = 0; i < exog.size(); ++i) {
            endog[i] = m.vectle[i] - exog[i];
        }
        std::copy(list.begin(), list.end(), exlst.begin());
        // Entries beyond the new total may be left from an earlier run, so the list is to be read
        // through its total, as exlist does.
        texlst = static_cast<int>(list.size());
    }
    // The number of equations is the one free value, and it decides validity: with 16 columns a
    // closure needs 16 - nequat exogenous components.
    closure::closure_variables vars(int nequat) const {
        closure::closure_variables v;
        v.nvar = 5;
        v.vname = m.var;
        v.ncomp = m.vectle;
        v.colbf = colbf;
        v.ncol = 16;
        v.nequat = nequat;
        return v;
    }
    closure::closure_state state() { return {env, exog, endog, exlst, texlst, endlst, tndlst, 16}; }
    std::vector<int> exlist() const { return {exlst.begin(), exlst.begin() + texlst}; }
    std::vector<int> endlist() const { return {endlst.begin(), endlst.begin() + tndlst}; }
};

class Editor : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        headers::register_header_array_layer();
        input::register_terminal_reader_with_files();
        run_files::reset_run_outputs();
        // The write type is shared by the whole program and one test changes it, so every test
        // sets it afresh here.
        base::zvbas1_variables.programenvfilewritetype = "ha";
    }
    // Undoes the registrations and the shared state before the base class clears its own, in the
    // reverse order of SetUp.
    void TearDown() override {
        headers::reset_headers_state();
        run_files::reset_run_outputs();
        base::reset_termination();  // a stop passed over is remembered until the run ends
        InputTest::TearDown();
    }

    // Runs the editor on the typed lines.
    input_test::Outcome edit(const std::string& lines, int nequat, bool recovery) {
        // Runs the editor on the closure in c as it stands. c is not reset between calls, so a
        // second call in a test goes on from what the first left unless start is called.
        base::zvsrec(recovery);
        type(lines);
        closure::enmod_arguments a;
        a.model = "TOYMOD";
        a.modid = "toy model";
        a.versn = 2;
        a.prognv = "brantel test";
        a.modfil = modfil;
        std::string desc = "ENVUN";
        std::string errmes;
        // This runs outside run, so a stop here would not be caught as an Outcome. Its error text
        // is kept apart from errmes_, which belongs to the editor alone.
        files::zvuni2("new", a.unit, desc, errmes);
        const auto t = c.m.tables();
        const closure::closure_variables v = c.vars(nequat);
        closure::closure_state s = c.state();
        // Preset to true, so that a false afterwards was set by the editor.
        enok = true;
        errmes_ = std::string(70, ' ');
        // The state refers to the arrays of c, so the tests can compare these after the editor has
        // returned or been stopped.
        return run([&] { closure::enmod(a, v, s, t, enok, errmes_); });
    }

    closure_arrays c;
    bool enok = false;
    std::string errmes_;
    std::string modfil;
};

TEST_F(Editor, SummaryRows) {
    struct Case {
        std::vector<int> exog;
        int nequat;
        bool enok;
        std::vector<std::string> rows;
    };
    // With 16 columns and 10 equations 6 exogenous components are needed. 3 + 1 + 2 = 6 is valid,
    // 3 + 1 = 4 is two short, and 6 + 1 + 2 + 1 = 10 is four too many. With 18 equations the need
    // is -2, and the 16 endogenous components are two short.
    const std::vector<Case> cases{
        {{3, 1, 2, 0, 0}, 10, true, {"[ Current closure is valid, namely,", "there are 6 exogenous and 10 endogenous.]"}},
        {{3, 1, 0, 0, 0}, 10, false,
         {"[ Closure is not yet valid.", "Current closure : 4 exog, 12 endog.", "You require     : 6 exog, 10 endog.  ]",
          "(You require 2 more exogenous.)"}},
        {{6, 1, 2, 0, 1}, 10, false,
         {"Current closure : 10 exog, 6 endog.", "You require     : 6 exog, 10 endog.  ]",
          "(You require 4 more endogenous.)"}},
        // more equations than columns: the required number is shown as it is
        {{0, 0, 0, 0, 0}, 18, false, {"You require     : -2 exog, 18 endog.  ]", "(You require 2 more endogenous.)"}},
    };
    for (const Case& k : cases) {
        // Starts as the opposite of the expected value, so a summary that fails to set it is
        // noticed.
        bool ok = !k.enok;
        std::string errmes;
        const input_test::Outcome o = run([&] { closure::ensum(16, k.nequat, 5, k.exog, ok, errmes); });
        EXPECT_EQ(ok, k.enok);
        for (const std::string& row : k.rows) {
            EXPECT_THAT(o.out, HasSubstr(row));
        }
    }
}

TEST_F(Editor, CommandWordsInAnyCaseAndAnEmptyLine) {
    // 14 equations: two exogenous components make the closure valid
    const input_test::Outcome o = edit("\nSX gdp\nSx tax\nf\n", 14, false);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(enok);
    EXPECT_EQ(c.exog, (std::vector<int>{0, 1, 0, 0, 1}));
    EXPECT_EQ(c.endog, (std::vector<int>{6, 0, 2, 6, 0}));
    // on entry, after the empty line, after "SX gdp"
    EXPECT_EQ(count_of(o.out, "Closure is not yet valid."), 3);
    // One prompt for each typed line: the empty one, the two settings and "f".
    EXPECT_EQ(count_of(o.out, "> Next command (or ? for help)"), 4);
    EXPECT_THAT(o.out, HasSubstr("(Starting modifying your current closure.)"));
    EXPECT_THAT(o.out, HasSubstr("(Finished specifying closure.)"));
    // gdp and tax have one component each and so are wholly exogenous; as no variable is mixed,
    // both lists stay empty.
    EXPECT_EQ(c.exlist(), std::vector<int>{});
    EXPECT_EQ(c.endlist(), std::vector<int>{});
}

TEST_F(Editor, AWordThatIsNoCommand) {
    // "sxsx": its first four characters are no command
    input_test::Outcome o = edit("sxsx gdp\nsx gdp tax\nf\n", 14, true);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(o.out, HasSubstr("This is not one of the expected commands."));
    EXPECT_THAT(o.out, HasSubstr("(Enter '?' for a list of legal commands)"));
    EXPECT_TRUE(enok);

    // Without recovery the first wrong word ends the run, so no further lines are typed and the
    // hint about '?' is not shown.
    o = edit("sxsx gdp\n", 14, false);
    EXPECT_THAT(o.out, HasSubstr("This is not one of the expected commands."));
    EXPECT_THAT(o.out, Not(HasSubstr("(Enter '?'")));
    EXPECT_EQ(o.message(), "E-Unexpected input in non-recovery mode");
    EXPECT_EQ(o.exit_code(), 1);
}

TEST_F(Editor, Help) {
    struct Case {
        std::string line;
        std::vector<std::string> shown;
        std::vector<std::string> not_shown;
    };
    const std::string sx_help = "Command: sx <list>  (for 'Setting all eXogenous')";
    const std::string sn_help = "Command: sn <list>  (for 'Setting all eNdogenous')";
    // A bare "?" gives the table of commands. With words after it, the help for each named command
    // appears instead, in either case and with or without a blank after the mark. A second "?" as
    // the word shows nothing, not even the message for an unknown command.
    const std::vector<Case> cases{
        {"?", {"COMMAND           MEANING", "sx  <list>        Set eXogenous   all components of all variables in the list.",
               "sns <list>        Set eNdogenous Some components of the variables in the list.",
               "a                 Abort (Give up this attempt to specify closure)."},
         {sx_help}},
        {"?sx", {sx_help, "To set ALL components of a variable exogenous."}, {"COMMAND", sn_help}},
        {"? SX", {sx_help}, {"COMMAND"}},
        {"? sx sn", {sx_help, sn_help}, {"COMMAND"}},
        {"? ?", {}, {"COMMAND", "Command:", "There is no command"}},
        {"? zz", {"There is no command called 'zz'."}, {"COMMAND"}},
        {"? sxs", {"To set SOME components of a variable exdogenous.", "The ACTUAL components."}, {}},
    };
    for (const Case& k : cases) {
        // The "a" ends the editor without a question, as recovery is off, and leaves c unchanged
        // for the next case.
        const input_test::Outcome o = edit(k.line + "\na\n", 14, false);
        ASSERT_FALSE(o.stopped()) << k.line << o.out;
        for (const std::string& s : k.shown) {
            EXPECT_THAT(o.out, HasSubstr(s)) << k.line;
        }
        for (const std::string& s : k.not_shown) {
            EXPECT_THAT(o.out, Not(HasSubstr(s))) << k.line;
        }
    }
}

TEST_F(Editor, Swap) {
    // p_x components 1, 3, 5 exogenous; gdp and p_y exogenous; q_y and tax endogenous
    struct Case {
        std::string args;
        std::vector<std::string> rows;
        std::vector<int> exog;
    };
    // 3 + 1 + 2 = 6 exogenous components, just what 10 equations require, so each run begins and
    // ends with a valid closure.
    const std::vector<int> before{3, 1, 2, 0, 0};
    // A swap needs two known variables of equal size, neither of them mixed, with opposite status.
    // Each case but the last breaks one of these conditions and must leave the counts as they
    // were. Names match in any case, but the messages repeat them as typed, such as 'P_X'.
    const std::vector<Case> cases{
        {"", {"No variables specified.", "(No change made.)"}, before},
        {"gdp", {"Only one variable specified.", "(No change made.)"}, before},
        {"zz tax", {"There is no variable called 'zz'.", "(No change made.)"}, before},
        {"gdp zz", {"There is no variable called 'zz'.", "(No change made.)"}, before},
        {"gdp p_y", {"'gdp' does not have the same number of components as 'p_y'.", "(No change made.)"}, before},
        {"P_X q_y", {"Components of 'P_X' are a mixture of exogenous/endogenous.", "(No change made.)"}, before},
        {"q_y p_x", {"Components of 'p_x' are a mixture of exogenous/endogenous.", "(No change made.)"}, before},
        {"gdp GDP", {"Both variables are all exogenous.", "(No change made.)"}, before},
        {"tax tax", {"Both variables are all endogenous.", "(No change made.)"}, before},
        {"GDP tax",
         {"All 1 component(s) of variable 'GDP' set endogenous.", "All 1 component(s) of variable 'tax' set exogenous."},
         {3, 0, 2, 0, 1}},
    };
    for (const Case& k : cases) {
        // The last case alters the counts, so each case sets them again rather than relying on its
        // predecessor.
        c.start(before, {1, 3, 5});
        const input_test::Outcome o = edit("sw " + k.args + "\nf\n", 10, false);
        ASSERT_FALSE(o.stopped()) << k.args << o.out;
        for (const std::string& s : k.rows) {
            EXPECT_THAT(o.out, HasSubstr(s)) << k.args;
        }
        EXPECT_EQ(c.exog, k.exog) << k.args;
        // a swap never changes the summary: still valid
        EXPECT_TRUE(enok) << k.args;
    }
    // These checks see the closure after the last case, where gdp and tax changed places. p_x was
    // not part of it and keeps its mixed components in both lists.
    EXPECT_EQ(c.env[6], 'n');   // gdp
    EXPECT_EQ(c.env[15], 'x');  // tax
    EXPECT_EQ(c.exlist(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(c.endlist(), (std::vector<int>{2, 4, 6}));
}

TEST_F(Editor, WhichComponents) {
    c.start({3, 1, 2, 0, 0}, {1, 3, 5});
    // Without names "wx" goes through all variables under their stored names; with names it
    // answers for these alone and shows them as typed.
    input_test::Outcome o = edit("wx\nwn P_X tax\nf\n", 10, false);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(o.out, HasSubstr("The following component(s) of 'p_x' are exogenous.\n  1, 3, 5\n"));
    EXPECT_THAT(o.out, HasSubstr("All of the 1 component(s) of 'gdp' are exogenous."));
    EXPECT_THAT(o.out, HasSubstr("None of the 6 component(s) of 'q_y' are exogenous."));
    EXPECT_THAT(o.out, HasSubstr("The following component(s) of 'P_X' are endogenous.\n  2, 4, 6\n"));
    EXPECT_THAT(o.out, HasSubstr("All of the 1 component(s) of 'tax' are endogenous."));

    // a name that is no variable: the next word follows in recovery mode
    c.start({3, 1, 2, 0, 0}, {1, 3, 5});
    // The two runs differ in recovery alone: with it the unknown name is reported and gdp still
    // answered, without it the run stops before reaching gdp.
    o = edit("wx zz gdp\nf\n", 10, true);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(o.out, HasSubstr("There is no variable called 'zz'."));
    EXPECT_THAT(o.out, HasSubstr("All of the 1 component(s) of 'gdp' are exogenous."));

    c.start({3, 1, 2, 0, 0}, {1, 3, 5});
    o = edit("wx zz gdp\n", 10, false);
    EXPECT_EQ(o.message(), "E-Unexpected input in non-recovery mode");
    EXPECT_THAT(o.out, Not(HasSubstr("component(s) of 'gdp'")));
}

TEST_F(Editor, SetAllAndSomeComponents) {
    // "sx" on a partly exogenous variable counts only the new components
    c.start({3, 0, 0, 0, 0}, {1, 3, 5});
    // Three components of p_x are exogenous already, so the command adds 3 and not 6. The total of
    // 6 then fits 16 - 10; counting all again would give 9 and an invalid closure.
    input_test::Outcome o = edit("sx p_x\nf\n", 10, false);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(enok);
    EXPECT_EQ(c.exog, (std::vector<int>{6, 0, 0, 0, 0}));
    EXPECT_EQ(c.endog, (std::vector<int>{0, 1, 2, 6, 1}));
    EXPECT_EQ(std::string(c.env.begin(), c.env.end()), "xxxxxxnnnnnnnnnn");
    // p_x is no longer mixed, so its entries 1, 3, 5 must leave the list.
    EXPECT_TRUE(c.exlist().empty());

    // "sxs": how many and which components are asked for
    c.start({0, 1, 2, 0, 0}, {});
    // After "sxs" and "sns" come two answers, how many components and which. The result is 2
    // exogenous in p_x, none in gdp and 1 left in p_y, together 3 = 16 - 13.
    o = edit("sxs p_x\n2\n1 4\nsn gdp\nsns p_y\n1\n2\nf\n", 13, false);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(enok);
    EXPECT_EQ(c.exog, (std::vector<int>{2, 0, 1, 0, 0}));
    EXPECT_EQ(c.endog, (std::vector<int>{4, 1, 1, 6, 1}));
    // The lists run through the mixed variables in order without separators: 1, 4 belong to p_x
    // and the last 1 to p_y. The counts above are needed to split them.
    EXPECT_EQ(c.exlist(), (std::vector<int>{1, 4, 1}));
    EXPECT_EQ(c.endlist(), (std::vector<int>{2, 3, 5, 6, 2}));
    // p_x fills columns 0 to 5 with 1 and 4 exogenous, gdp is column 6, and p_y begins at 7 with
    // its first component exogenous.
    EXPECT_EQ(std::string(c.env.begin(), c.env.end()), "xnnxnnnxnnnnnnnn");
}

TEST_F(Editor, FinishAndAbort) {
    // an invalid closure cannot be finished; "a" answered "n" continues,
    // then blank gives up with the counts of entry
    c.start({3, 0, 0, 0, 0}, {1, 3, 5});
    // "sx gdp" makes 4 exogenous where 14 equations allow 2, so "f" is refused and the editor goes
    // on. The first "a" is taken back with "n"; the second is confirmed by the empty line, as yes
    // is the default.
    input_test::Outcome o = edit("sx gdp\nf\na\nn\na\n\n", 14, true);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_FALSE(enok);
    EXPECT_THAT(o.out, HasSubstr("(Because your current closure is invalid,"));
    EXPECT_THAT(o.out, HasSubstr("you must use the 'a' command to finish closure selection.)"));
    EXPECT_THAT(o.out, HasSubstr("WARNING - If you abort you will have lost all the changes you made"));
    EXPECT_THAT(o.out, HasSubstr("Do you still wish to abort?  [Y/n]"));
    EXPECT_THAT(o.out, HasSubstr("(Continuing to modify your current closure.)"));
    EXPECT_THAT(o.out, HasSubstr("(Giving up attempt to specify closure.)"));
    // The setting of gdp is undone: giving up restores counts and list as they were on entry.
    EXPECT_EQ(c.exog, (std::vector<int>{3, 0, 0, 0, 0}));
    EXPECT_EQ(c.endog, (std::vector<int>{3, 1, 2, 6, 1}));
    EXPECT_EQ(c.exlist(), (std::vector<int>{1, 3, 5}));
    // Giving up is a choice of the user and no error, so the caller learns of it through enok
    // alone.
    EXPECT_FALSE(closure::failed(errmes_));

    c.start({3, 0, 0, 0, 0}, {1, 3, 5});
    o = edit("a\ny\n", 14, true);
    EXPECT_FALSE(o.stopped());
    EXPECT_FALSE(enok);

    // non-recovery: "a" asks nothing; "f" on an invalid closure stops
    c.start({3, 0, 0, 0, 0}, {1, 3, 5});
    o = edit("a\n", 14, false);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(o.out, HasSubstr("(Aborting in non-recovery mode)"));
    EXPECT_THAT(o.out, Not(HasSubstr("Do you still wish to abort?")));
    EXPECT_FALSE(enok);

    // No start is needed here, as the abort before left the entry closure, which is still invalid
    // with 3 exogenous against 2.
    o = edit("f\n", 14, false);
    EXPECT_THAT(o.out, HasSubstr("(Because your current closure is invalid,"));
    EXPECT_EQ(o.message(), "E-Unexpected input in non-recovery mode");
    EXPECT_EQ(o.exit_code(), 1);
}

TEST_F(Editor, SaveIsRefusedForAnInvalidClosure) {
    // a word that goes on after the four letters of "save" is "save"
    c.start({3, 0, 0, 0, 0}, {1, 3, 5});
    // The refusal comes before a file name is asked for, so the line after "savefile" is already
    // the next command. A name typed there would be read as a command.
    input_test::Outcome o = edit("savefile\na\ny\n", 14, true);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(o.out, HasSubstr("(Your current closure cannot be used,"));
    EXPECT_THAT(o.out, HasSubstr(" and will NOT be saved to an Environment file.)"));
    EXPECT_THAT(o.out, Not(HasSubstr("ENVIRONMENT FILE TO BE SAVED")));

    // The abort restored the invalid closure, so the same refusal is met again, this time ending
    // the run.
    o = edit("save\n", 14, false);
    EXPECT_EQ(o.message(), "E-Unexpected input in non-recovery mode");
}

// Giving up after a save leaves the closure of entry, lists included.
TEST_F(Editor, GivingUpAfterASave) {
    c.start({3, 0, 0, 0, 0}, {1, 3, 5});
    // 12 equations need 4 exogenous components: the 3 of p_x and gdp make the closure valid, so
    // the save goes through before the editor is left with "a".
    const input_test::Outcome o = edit("sx gdp\nsave\nkept\na\ny\n", 12, true);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(o.out, HasSubstr("(Environment saved.)"));
    EXPECT_FALSE(enok);
    EXPECT_EQ(c.exog, (std::vector<int>{3, 0, 0, 0, 0}));
    EXPECT_EQ(c.endog, (std::vector<int>{3, 1, 2, 6, 1}));
    EXPECT_EQ(c.exlist(), (std::vector<int>{1, 3, 5}));
    // start left this total at 0, while a save has to work out the endogenous list for the file.
    // Giving up must put back the 0 as well, not just the counts.
    EXPECT_EQ(c.tndlst, 0);
}

// The saved file read back: the closure as the editor left it, in both write
// types (a file of type "ha" must read back as "ha").
TEST_F(Editor, SavedEnvironmentFileReadsBack) {
    for (const std::string wt : {"ha", "4b"}) {
        base::zvbas1_variables.programenvfilewritetype = wt;
        // Set in each pass, because the first pass leaves gdp endogenous and tax exogenous.
        // Exchanging the two keeps the total at 4 = 16 - 12, so the save is allowed.
        c.start({3, 1, 0, 0, 0}, {1, 3, 5});
        const input_test::Outcome o = edit("sn gdp\nsx tax\nsave\nclos" + wt + "\nf\n", 12, false);
        ASSERT_FALSE(o.stopped()) << wt << o.out;
        EXPECT_THAT(o.out, HasSubstr("ENVIRONMENT FILE TO BE SAVED\n"));
        EXPECT_THAT(o.out, HasSubstr("(Environment saved.)"));
        EXPECT_TRUE(enok);

        std::string model, modid;
        std::int32_t versn = 0;
        int nvar = 0, maxncomp = 0, texlst = 0, tndlst = 0;
        // The lengths 5 and 16 are passed to the reader as its room, so they must change together
        // with the arguments of rden4.
        std::vector<std::string> vnam(5);
        std::vector<int> ncomp(5), excmp(5), endcmp(5), exlst(16), endlst(16);
        const input_test::Outcome r = run([&] {
            std::string errmes;
            int unit = 0;
            std::string desc = "ENVUN";
            files::zvuni2("new", unit, desc, errmes);
            std::string fname;
            bool openok = false;
            files::opflps(unit, "old", closure::open_kind_for_env(), "clos" + wt, ".en4", fname, openok, errmes);
            // A failure here leaves just the lambda, not the test, so the checks after it still
            // run on the empty arrays.
            ASSERT_TRUE(openok);
            closure::rden4(unit, model, versn, modid, 5, "MMNVAR", nvar, vnam, ncomp, maxncomp, excmp, endcmp, 16,
                           "MMLIST", texlst, exlst, tndlst, endlst, false, errmes);
            files::clseq(unit, "keep", errmes);
        });
        ASSERT_FALSE(r.stopped()) << wt << r.out;
        EXPECT_EQ(nvar, 5);
        EXPECT_EQ(vnam[3].substr(0, 3), "q_y");
        EXPECT_EQ(ncomp, c.m.vectle);
        EXPECT_EQ(maxncomp, 6);
        // p_x keeps 3 of 6, gdp was set endogenous and tax exogenous. Only p_x is mixed, so the
        // lists below hold its components and nothing of tax.
        EXPECT_EQ(excmp, (std::vector<int>{3, 0, 0, 0, 1}));
        EXPECT_EQ(endcmp, (std::vector<int>{3, 1, 2, 6, 0}));
        EXPECT_EQ(std::vector<int>(exlst.begin(), exlst.begin() + texlst), (std::vector<int>{1, 3, 5}));
        EXPECT_EQ(std::vector<int>(endlst.begin(), endlst.begin() + tndlst), (std::vector<int>{2, 4, 6}));
        EXPECT_EQ(versn, 2);
    }
}

// A save never replaces the Environment file whose closure is being modified:
// in recovery mode the name may be given again (here declined), otherwise the
// run stops.
TEST_F(Editor, SaveRefusesTheFileBeingModified) {
    // The content is no real Environment file; it serves to show that the file was not
    // overwritten.
    write_file("old.en4", "the earlier closure");
    modfil = "old.en4";
    c.start({3, 1, 0, 0, 0}, {1, 3, 5});
    // The first save gives the refused name and declines another, so nothing is saved. The second
    // gives it again, accepts and names new1, which is saved. The name is typed without its suffix
    // and must still be recognised as old.en4.
    input_test::Outcome o = edit("save\nold\nn\nsave\nold\ny\nnew1\nf\n", 12, true);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_THAT(o.out, HasSubstr("This program uses that file as the old Environment file being modified,"));
    EXPECT_THAT(o.out, HasSubstr("(Current closure NOT saved to an Environment file.)"));
    EXPECT_EQ(count_of(o.out, "(Environment saved.)"), 1);
    EXPECT_TRUE(std::filesystem::exists("new1.en4"));
    EXPECT_EQ(read_file("old.en4"), "the earlier closure");
    EXPECT_TRUE(enok);

    // The closure finished above is still valid, so this stop comes from the file name and not
    // from the closure.
    o = edit("save\nold\n", 12, false);
    EXPECT_TRUE(o.stopped());
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_EQ(read_file("old.en4"), "the earlier closure");
    // the name is free again once the editor has finished with it
    EXPECT_EQ(files::input_use_of("old.en4"), "");
}

// In a run that only analyses its closure, a stop is passed over and the
// editor returns at once.
TEST_F(Editor, AStopPassedOverEndsTheEditor) {
    // The number of errors passed over carries on from earlier code, so the test compares with the
    // value before and not with 1.
    const int before = base::errors_passed_over();
    const base::ErrorContext context("kyjwen1clos");
    // Recovery is off, so "sxsx" would normally stop the run. Here the editor returns instead and
    // the remaining lines are not carried out: with them gdp and tax would be exogenous and the
    // closure valid.
    const input_test::Outcome o = edit("sxsx\nsx gdp tax\nf\n", 14, false);
    EXPECT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(base::errors_passed_over(), before + 1);
    // edit presets enok to true, so the editor itself must have cleared it. The error text stays
    // set for the caller, unlike after giving up with "a".
    EXPECT_FALSE(enok);
    EXPECT_TRUE(closure::failed(errmes_));
    EXPECT_EQ(c.exog, (std::vector<int>{0, 0, 0, 0, 0}));
}

}  // namespace editor_test
