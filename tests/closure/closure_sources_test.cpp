/*
 * Runs closure::enini on a small condensed system and checks the exogenous and endogenous counts
 * it leaves in shared arrays, along with its messages and exit codes. The closure comes from
 * Command file statements, from an Environment file the test writes itself, or from letters typed
 * at the terminal menu. prepare() fills jwinc1, jwinc5 and the set tables, the enini() helper
 * hands them to the reader, and the checks then read the same arrays. Table-driven tests call
 * fresh() and then prepare() for each row; a row's own totrow or terminal mode is set after that,
 * because prepare() sets 5 equations and Command file mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "base/run_switches.h"
#include "closure/closure.h"
#include "closure/closure_types.h"
#include "closure/environment_file.h"
#include "files/openers.h"
#include "headers/har_hooks.h"
#include "input/command_file.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "platform/platform.h"
#include "tests/input/component_model.h"
#include "tests/input/input_fixture.h"

namespace closure_sources_test {

using input_test::statements_store;
using input_test::stored_input;

// The condensed system: a (1 component), b(REG) (2), c(COM) (3), d (1):
// 7 columns; with 5 equations a valid closure has 2 exogenous components.
class ClosureSources : public input_test::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        prepare();
    }
    // Runs from SetUp and again for each row of a table, so it clears the shared arrays before
    // filling them. The list lengths texlst and tndlst are not assigned below and depend on that
    // reset.
    void prepare() {
        clear();
        // A stop of an earlier case must not count against the next one.
        base::reset_termination();
        auto& jw = memory::jwinc1;
        jw.numcvc = 4;
        jw.cvcnam.values() = {"a", "b", "c", "d"};
        jw.cvcncp.values() = {1, 2, 3, 1};
        // cvcnin counts the arguments of each variable and cvcstn holds their set numbers one
        // after another. a and d take none, b takes the first entry (set 2, REG) and c the second
        // (set 1, COM). The entries needed are 0+1+1+0 = 2, which is ncvcsn; the three must change
        // together.
        jw.cvcnin.values() = {0, 1, 1, 0};
        jw.cvcstn.values() = {2, 1};
        jw.ncvcsn = 2;
        jw.cvclvn.values() = {"", "", "", ""};
        // The first-column offsets start at -1, which no real offset can be, so a test can tell
        // that enini worked them out from the component counts.
        jw.colbfc.values() = {-1, -1, -1, -1};
        jw.excmp.values() = {0, 0, 0, 0};
        jw.endcmp.values() = {0, 0, 0, 0};
        // totcol is the sum of cvcncp, 1+2+3+1 = 7. A valid closure has totcol - totrow exogenous
        // components, here 7 - 5 = 2; tests change totrow to make the same statements valid or
        // invalid.
        jw.totcol = 7;
        jw.totrow = 5;
        auto& j5 = memory::jwinc5;
        j5.mmncol = 7;
        // The letter arrays hold one letter per column, so their length follows totcol. The
        // component lists below get 7 places as well, since a closure can't list more components
        // than there are columns.
        j5.env.values().assign(7, 'u');
        j5.sbset1.values().assign(7, 'u');
        j5.bgset1.values().assign(7, ' ');
        j5.mmlist = 7;
        j5.exlst.values().assign(7, 0);
        j5.endlst.values().assign(7, 0);
        // The largest component count of a single variable, that of c. The enini() helper passes
        // the same 3 and sizes its work lists by it, so a bigger variable means changing both
        // places.
        j5.mmcomp = 3;
        auto& st = model_tables::st;
        st.numst = 4;
        st.stnam.values() = model_.stnam;
        st.ssz.values() = model_.ssz;
        tables_ = model_.tables();
        // The model's own tables describe its uncondensed variables, so the argument counts and
        // set numbers are replaced by those of a to d. This has to follow the assignment of
        // tables_, which would overwrite them.
        tables_.vcnind = memory::jwinc1.cvcnin.values();
        tables_.vcstn = memory::jwinc1.cvcstn.values();
        // Statements come from the stored Command file by default; TerminalMenu turns this off
        // again after calling prepare().
        base::zvscmf(true);
    }
    void TearDown() override {
        clear();
        InputTest::TearDown();
    }
    // Resets the shared state that prepare() and the tests fill, including the stored statements,
    // so that neither closure counts nor statements carry over.
    static void clear() {
        memory::reset_jwinc1();
        memory::reset_jwinc5();
        model_tables::reset_set_tables();
        input::zvcm.reset();
    }

    // Calls the reader inside run(), so that a stop shows up in the returned Outcome and the test
    // can go on to check it. r and errmes belong to the caller and can be read after a stop too.
    // olupos says whether a "use lu file" statement is acceptable: with false the reader refuses
    // it, with true it goes on to the file.
    input_test::Outcome enini(closure::enini_results& r, std::string& errmes, bool olupos = false) {
        return run([&] {
            closure::enini_arguments a;
            a.model = "toy";
            a.olupos = olupos;
            a.mmcomp = 3;
            a.mmncol = 7;
            a.unit1 = unit1_;
            // The variables and state are fetched on each call, after prepare() and any change a
            // test made to the arrays, and the results land in those same arrays, where excmp()
            // and endcmp() look for them.
            closure::closure_variables vars = closure::current_variables();
            closure::closure_state state = closure::current_state();
            // Three entries each, matching a.mmcomp: enough for the components of c, the largest
            // variable.
            cmplst_.assign(3, 0);
            cmlst2_.assign(3, 0);
            auto& j5 = memory::jwinc5;
            const closure::enini_work work{cmplst_, cmlst2_, j5.bgset1.values(), j5.sbset1.values()};
            closure::enini(a, vars, memory::jwinc1.colbfc.values(), state, work, tables_, input::zvcm, r, errmes);
        });
    }

    static std::vector<int> excmp() { return memory::jwinc1.excmp.values(); }
    static std::vector<int> endcmp() { return memory::jwinc1.endcmp.values(); }

    // Stays 0 except in the Environment file test, which gets a real unit number for the reader to
    // open the earlier file on.
    int unit1_ = 0;
    input_test::component_model model_;
    input::component_tables tables_;
    std::vector<int> cmplst_, cmlst2_;
};

TEST_F(ClosureSources, ValidCommandFileClosureIsUsed) {
    input::zvcm = statements_store({"exogenous a d ;", "rest endogenous ;"});
    closure::enini_results r;
    std::string errmes;
    const input_test::Outcome o = enini(r, errmes);
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(o.has("(Completed specifying a closure.)")) << o.out;
    EXPECT_FALSE(r.giveup);
    // a and d give 1+1 = 2 exogenous components, just the 7 - 5 that are needed, and the rest
    // statement makes b and c endogenous with 2 and 3.
    EXPECT_EQ(excmp(), (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(endcmp(), (std::vector<int>{0, 2, 3, 0}));
    // The lists name components only of variables that are partly exogenous and partly endogenous.
    // Here each variable is wholly one or the other, so both lists are empty.
    EXPECT_EQ(memory::jwinc5.texlst, 0);
    EXPECT_EQ(memory::jwinc5.tndlst, 0);
    // Each offset is the number of columns before the variable: 0, then 0+1 = 1, 1+2 = 3 and 3+3 =
    // 6.
    EXPECT_EQ(memory::jwinc1.colbfc.values(), (std::vector<int>{0, 1, 3, 6}));
}

// A closure saved in an Environment file by an earlier run (a exogenous, and
// component 2 of c) is taken as it stands, or modified by the statements
// beside the modify statement; either way it ends in the run's closure lists.
TEST_F(ClosureSources, ClosureTakenOrModifiedFromAnEnvironmentFile) {
    struct Case {
        std::string name;
        std::vector<std::string> statements;
        std::vector<int> excmp, endcmp, exlst, endlst;
        bool modenv;
    };
    const Case cases[] = {
        {"take", {"take closure from environment file old.en4 ;"}, {1, 0, 1, 0}, {0, 2, 2, 1}, {2}, {1, 3}, false},
        // swap a = d moves a's exogenous component to d; the second swap makes
        // c's first component exogenous in place of its second
        {"modify",
         {"modify closure from environment file old ;", "swap a = d ;", "swap c 2 = c 1 ;", "rest exogenous ;"},
         {0, 0, 1, 1},
         {1, 2, 2, 0},
         {1},
         {2, 3},
         true},
    };
    // Each row writes its own copy of the earlier file, then reads it back through statements. The
    // modify row names it "old" without the suffix and must still reach old.en4.
    for (const Case& c : cases) {
        fresh();
        prepare();
        headers::register_header_array_layer();
        base::zvbas1_variables.programenvfilewritetype = "ha";
        {
            const std::vector<std::string> vnam{"a", "b", "c", "d"};
            std::string errmes;
            int unit = 0;
            files::zvunit("new", unit, errmes);
            bool ok = false;
            files::opflpn(unit, "old.en4", "new", closure::open_kind_for_env(), ok, errmes);
            ASSERT_TRUE(ok) << errmes;
            closure::write_environment_file_start(unit, false, "test program", errmes);
            // The saved closure has a exogenous and c split: component 2 exogenous (a list of
            // length 1), components 1 and 3 endogenous (length 2). That is 1+1 = 2 exogenous
            // components of 7, so it is valid for 5 equations without any change.
            closure::wren4(unit, "toy", 1, "toy model", 4, vnam, std::vector<int>{1, 2, 3, 1},
                           std::vector<int>{1, 0, 1, 0}, std::vector<int>{0, 2, 2, 1}, 7, 1, std::vector<int>{2}, 2,
                           std::vector<int>{1, 3}, errmes);
            ASSERT_FALSE(closure::failed(errmes)) << errmes;
            files::clseq(unit, "keep", errmes);
            // The writing unit is closed and given back before a new one is asked for, so the
            // reader starts with a unit that has no file on it.
            files::zvunit("end", unit, errmes);
            files::zvunit("new", unit1_, errmes);
        }
        input::zvcm = statements_store(c.statements);
        closure::enini_results r;
        std::string errmes;
        const input_test::Outcome o = enini(r, errmes);
        ASSERT_FALSE(o.stopped()) << c.name << o.out;
        EXPECT_FALSE(closure::failed(errmes)) << c.name << errmes;
        EXPECT_TRUE(o.has("(Completed specifying a closure.)")) << c.name << o.out;
        EXPECT_EQ(r.modenv, c.modenv) << c.name;
        EXPECT_FALSE(r.luopen) << c.name;
        EXPECT_EQ(excmp(), c.excmp) << c.name;
        EXPECT_EQ(endcmp(), c.endcmp) << c.name;
        const auto& j5 = memory::jwinc5;
        // The arrays have 7 places from prepare(), but only the first texlst of them belong to the
        // list, so the comparison is cut there. The same holds for endlst and tndlst.
        EXPECT_EQ(std::vector<int>(j5.exlst.values().begin(), j5.exlst.values().begin() + j5.texlst), c.exlst)
            << c.name;
        EXPECT_EQ(std::vector<int>(j5.endlst.values().begin(), j5.endlst.values().begin() + j5.tndlst), c.endlst)
            << c.name;
        // A statement's cmst entry turns negative once it is taken and stays positive until then.
        // The vector counts from 0, so entry 0 is statement 1, and entry 3 below is the "rest
        // exogenous" statement.
        EXPECT_LT(input::zvcm.cmst[0], 0) << c.name;
        if (c.modenv) {
            EXPECT_GT(input::zvcm.cmst[3], 0) << "a rest statement is not read when modifying";
        }
    }
}

TEST_F(ClosureSources, CommandFileStopsWithTheirMessages) {
    struct Case {
        std::vector<std::string> statements;
        bool olupos;
        int totrow;
        std::vector<std::string> lines;  // in this order
        int exit_code;
        std::string message;
    };
    const Case cases[] = {
        {{"exogenous a ;", "rest endogenous ;"},
         false,
         5,
         {"Current Closure on Command file:", "[Variables are grouped according to their set arguments.]",
          "[Only variables and equations in the condensed system", "End of Closure on Command file.",
          "%% E-Environment not ok for using."},
         1,
         "E-Environment not ok for using"},
        {{"exogenous a ;", "rest endogenous ;"},
         false,
         7,
         {"%% E-Environment not ok for using.", "%% Serious problem. You do not have more equations",
          "[That is why required number of exog is shown as 0.]"},
         1,
         "E-Environment not ok for using"},
        {{"use lu file x ;"},
         false,
         5,
         {" Cannot use LU file here. Can only take closure from it."},
         1,
         "E-Cannot use LU file"},
        {{"take closure from environment file e ;", "exogenous a ;"},
         false,
         5,
         {"%% Error in command file syntax", "'take closure from...' cannot be used with statements:",
          "'exogenous...' 'endogenous...' 'swap...'", "To modify a existing closure, the statement is :",
          "'modify closure from .....'"},
         1,
         "E-Error in command file input"},
        {{"use environment file e ;", "swap a = d ;"},
         false,
         5,
         {" 'use environment file' cannot be used with statements:"},
         1,
         "E-Error in command file input"},
        {{"take closure from environment file e ;", "take closure from lu file f ;"},
         false,
         5,
         {"%% Found more than one command beginning with", "'take closure from'", "This should not happen."},
         1,
         "E-Repeated command not allowed here"},
        {{"modify closure from environment file e ;", "modify closure from solution file f ;"},
         false,
         5,
         {"%% Found more than one command beginning with", "'modify closure from'", "This should not happen."},
         1,
         "E-Repeated command not allowed here"},
        {{"modify closure from slc file e ;"}, false, 5, {}, 4, "E-Unexpected CLFLTP"},
    };
    // In the first row one exogenous component stands against the two needed, so the closure is
    // printed and then refused. With totrow 7 the needed number is 7 - 7 = 0 and the same
    // statements fail with an extra explanation. The remaining rows stop over the statements
    // themselves, before a closure is completed.
    for (const Case& c : cases) {
        fresh();
        prepare();
        // Has to follow prepare(), which sets 5 equations.
        memory::jwinc1.totrow = c.totrow;
        input::zvcm = statements_store(c.statements);
        closure::enini_results r;
        std::string errmes;
        const input_test::Outcome o = enini(r, errmes, c.olupos);
        const std::string& name = c.statements.front();
        ASSERT_TRUE(o.stopped()) << name << o.out;
        EXPECT_EQ(o.exit_code(), c.exit_code) << name;
        EXPECT_EQ(o.message(), c.message) << name;
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            // The search resumes behind the previous match, so the lines must come in the listed
            // order and a repeated line would need a second occurrence in the output.
            const std::size_t found = o.out.find(line, at);
            ASSERT_NE(found, std::string::npos) << name << ": " << line << "\n" << o.out;
            at = found + line.size();
        }
        EXPECT_FALSE(o.has("(Completed specifying a closure.)")) << name;
    }
}

TEST_F(ClosureSources, AnEarlierFileThatCannotBeReadStopsTheRunWithAMessage) {
    // The opener's pauses between its tries return at once.
    const platform::sleeper old_sleeper = platform::set_sleeper([](std::int32_t) {});
    struct Case {
        std::vector<std::string> statements;
        bool olupos;
        int untaken;  // statement that must stay untaken
    };
    const Case cases[] = {
        // the rest statement beside a take statement is not read
        {{"take closure from environment file e ;", "rest exogenous ;"}, false, 2},
        // the LU file named by the use statement wins; the take statement stays
        {{"use lu file x ;", "take closure from environment file e ;"}, true, 2},
    };
    for (const Case& c : cases) {
        fresh();
        prepare();
        input::zvcm = statements_store(c.statements);
        closure::enini_results r;
        std::string errmes;
        const input_test::Outcome o = enini(r, errmes, c.olupos);
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.exit_code(), 1);
        // Messages in these tests begin with "E-", so more than two characters means that there is
        // text after that prefix. The exact wording isn't fixed here.
        EXPECT_GT(o.message().size(), 2u) << o.out;
        // untaken counts statements from 1 while cmst is indexed from 0, hence the subtraction.
        // The statement naming the file (entry 0) counts as taken even though its file could not
        // be read.
        EXPECT_GT(input::zvcm.cmst[static_cast<std::size_t>(c.untaken - 1)], 0) << c.statements.front();
        EXPECT_LT(input::zvcm.cmst[0], 0) << c.statements.front();
    }
    platform::set_sleeper(old_sleeper);
}

TEST_F(ClosureSources, InRecoveryModeAnUnusableEarlierFileReturnsWithTheError) {
    const platform::sleeper old_sleeper = platform::set_sleeper([](std::int32_t) {});
    // With recovery on, the same missing file that ends a batch run with exit code 1 makes enini
    // return, and the error is passed back in errmes. Callers must therefore look at errmes and
    // not take a normal return as success.
    base::zvsrec(true);
    input::zvcm = statements_store({"take closure from environment file e ;"});
    closure::enini_results r;
    std::string errmes;
    const input_test::Outcome o = enini(r, errmes);
    // Put back straight after the run, before the checks, so that a failed check doesn't leave the
    // silent sleeper in place.
    platform::set_sleeper(old_sleeper);
    EXPECT_FALSE(o.stopped()) << o.out;
    EXPECT_TRUE(closure::failed(errmes)) << errmes;
    EXPECT_FALSE(r.giveup);
    EXPECT_FALSE(o.has("(Completed specifying a closure.)"));
}

TEST_F(ClosureSources, InAClosureOnlyRunAStopReturnsAndNothingMoreIsDone) {
    // The same kind of conflict, a take statement beside "exogenous", that ends an ordinary run
    // with exit code 1.
    input::zvcm = statements_store({"take closure from environment file e ;", "exogenous a ;"});
    closure::enini_results r;
    std::string errmes;
    input_test::Outcome o;
    {
        // The context lasts only as long as this block, so it covers the call and nothing after
        // it; the outcome is declared outside for that reason.
        base::ErrorContext closure_only("kyjwen1clos");
        o = enini(r, errmes);
    }
    EXPECT_FALSE(o.stopped());
    EXPECT_TRUE(closure::failed(errmes));
    EXPECT_TRUE(o.has("will ignore the"));
    EXPECT_FALSE(o.has("(Completed specifying a closure.)"));
    // Still the zeros from prepare(): the "exogenous a" statement was not applied after the error.
    EXPECT_EQ(excmp(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(ClosureSources, TerminalMenu) {
    struct Case {
        std::string name;
        bool recovery;
        bool full;
        int totrow;
        std::string typed;
        bool stops;
        bool giveup;
        std::vector<std::string> lines;   // in this order
        std::vector<std::string> absent;
        std::vector<int> excmp;
    };
    const std::vector<std::string> none;
    const Case cases[] = {
        {"all exogenous, use by default", false, true, 0, "x\n\n", false, false,
         {"How do you want to start specifying your closure ?",
          "    From an EXISTING closure (which you may modify if you wish)?   [e]",
          "    GIVE UP trying to specify a closure                            [g]", "Please enter your choice now.",
          "Do you wish to USE this closure?      [U]   (the default)", "(Completed specifying a closure.)"},
         {"Type a CARRIAGE RETURN"},
         {1, 2, 3, 1}},
        {"brief prompts", false, false, 7, "N\n\n", false, false,
         {" E(xisting) P(rompts) X(exogenous) N(endogenous) G(ive up)", " U(se) M(odify) S(tart again) G(ive up) ?",
          "(Completed specifying a closure.)"},
         {"Please enter your choice now."},
         {0, 0, 0, 0}},
        {"invalid closure, start again, then give up", false, true, 5, "n\ns\ng\n", false, true,
         {"Type a CARRIAGE RETURN (or [m]) if you wish", " to modify the current exogenous/endogenous split.",
          "(Alternativly, type [s] to start again", "How do you want to start specifying your closure ?"},
         {"Are you sure?", "(Completed specifying a closure.)"},
         {0, 0, 0, 0}},
        {"give up asks again in recovery mode", true, true, 0, "g\nn\nx\nu\n", false, false,
         {"Are you sure?   [Y/n]", "How do you want to start specifying your closure ?",
          "(Completed specifying a closure.)"},
         none,
         {1, 2, 3, 1}},
        {"give up confirmed", true, true, 0, "g\n\n", false, true, {"Are you sure?   [Y/n]"},
         {"(Completed specifying a closure.)"}, {0, 0, 0, 0}},
        {"prompts: all exogenous", false, true, 0, "p\na\n\n", false, false,
         {"CHOICE OF WHICH", "(Completed specifying a closure.)"}, none, {1, 2, 3, 1}},
        {"wrong letter in batch", false, true, 0, "q\n", true, false, {"Your choice 'q' is not one of those expected."},
         none, {0, 0, 0, 0}},
        {"wrong letter asked again in recovery mode", true, true, 0, "q\nx\n\n", false, false,
         {"Please enter your choice again.", "(Completed specifying a closure.)"}, none, {1, 2, 3, 1}},
    };
    // An empty line picks the default, which is U at the last menu and Y at "Are you sure?".
    // Recovery mode changes two things: giving up asks for confirmation, and a wrong letter is
    // asked again where batch input stops. In the "start again" row, n leaves 0 exogenous
    // components where 7 - 5 = 2 are needed, so USE is not accepted and s leads back to the first
    // menu.
    for (const Case& c : cases) {
        fresh();
        prepare();
        // Must come after prepare(), which switches Command file mode on; otherwise the typed
        // letters would not be asked for.
        base::zvscmf(false);
        base::zvsrec(c.recovery);
        base::zvsfpr(c.full);
        // The number of equations decides which answer gives a valid closure: 0 needs all 7
        // components exogenous (x), 7 needs none (n), and 5 accepts neither.
        memory::jwinc1.totrow = c.totrow;
        stored_input(c.typed);
        closure::enini_results r;
        std::string errmes;
        const input_test::Outcome o = enini(r, errmes);
        EXPECT_EQ(o.stopped(), c.stops) << c.name << o.out;
        EXPECT_EQ(r.giveup, c.giveup) << c.name;
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = o.out.find(line, at);
            ASSERT_NE(found, std::string::npos) << c.name << ": " << line << "\n" << o.out;
            at = found + line.size();
        }
        for (const std::string& line : c.absent) EXPECT_FALSE(o.has(line)) << c.name << ": " << line;
        EXPECT_EQ(excmp(), c.excmp) << c.name;
        // The table holds only exogenous counts; this sum pins down the endogenous ones. After
        // "N", for example, the exogenous counts are 0, so the endogenous ones must be 1, 2, 3 and
        // 1. A run that stopped or gave up has no complete closure to check.
        if (!c.stops && !c.giveup) {
            // a complete closure: every component exogenous or endogenous
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(excmp()[i] + endcmp()[i], memory::jwinc1.cvcncp(static_cast<int>(i) + 1)) << c.name;
            }
        }
    }
}

}  // namespace closure_sources_test
