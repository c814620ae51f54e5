// The closure taken from an Environment, Solution or LU file of an earlier
// run: loaded when the variable lists agree, refused by the size rule or by
// the compatibility check, and an LU file kept open only when its
// decomposition may be reused.
#include <sys/stat.h>

#include "base/registry.h"
#include "closure/earlier_closure.h"
#include "tests/closure/closure_files_fixture.h"

namespace earlier_closure_test {

using closure_files_test::ClosureFiles;
using closure_files_test::Outcome;
using closure_files_test::small_closure;

// The current model's condensed variables and room for its closure.
struct model_closure {
    std::vector<std::string> names;
    std::vector<int> ncomp;
    std::vector<int> colbf;
    std::vector<char> env;
    std::vector<int> exog, endog;
    // The value -7 can be neither a count nor a component number, so a test can tell an array the
    // load left alone from one it filled. The lists have room for 20 entries, more than the 8
    // columns of the small model.
    std::vector<int> exlst = std::vector<int>(20, -7), endlst = std::vector<int>(20, -7);
    int texlst = -7, tndlst = -7;
    closure::closure_variables vars;

    // Builds the variable tables the load compares with the file. Names are padded to 15
    // characters first.
    model_closure(std::vector<std::string> n, std::vector<int> c) : names(std::move(n)), ncomp(std::move(c)) {
        for (auto& s : names) s = base::pad_to(s, 15);
        const auto nv = names.size();
        exog.assign(nv, -7);
        endog.assign(nv, -7);
        // The column base is stored before the count is added, so it is the number of columns
        // ahead of the variable. Counts 3, 1, 4 give bases 0, 3, 4 and 8 columns in all.
        int col = 0;
        for (int k : ncomp) {
            colbf.push_back(col);
            col += k;
        }
        // One character for each column. The start letter 'u' is neither the 'x' nor the 'n' that
        // the editor's tests find for exogenous and endogenous columns.
        env.assign(static_cast<std::size_t>(col), 'u');
        vars.nvar = static_cast<int>(nv);
        vars.vname = names;
        vars.ncomp = ncomp;
        vars.colbf = colbf;
        vars.ncol = col;
    }
    // The tests read the outcome from this object's own arrays after the load, so the object has
    // to outlive the state. The final 20 is the room in both lists and must change together with
    // their lengths above.
    closure::closure_state state() { return {env, exog, endog, exlst, texlst, endlst, tndlst, 20}; }
    // The first n entries of a list, with n the total the load returned. It must lie between 0 and
    // 20; the start value -7 is not a usable length.
    std::vector<int> list(const std::vector<int>& v, int n) const { return {v.begin(), v.begin() + n}; }
};

model_closure small_model() { return model_closure({"p_A", "p_B", "p_C"}, {3, 1, 4}); }

// One attempt: the current model, the file asked for, and what came of it.
struct attempt {
    model_closure m;
    // Filled by position: the kind letter ('e' Environment, 's' Solution, 'l' LU), uselu, the file
    // name, olupos. The tests that type their answers at the terminal leave the name empty.
    closure::earlier_source src;
    closure::earlier_result r;
    int unit = 0;
    // The default of 10 is above the largest variable here (4 components), so just the test of
    // short work lists depends on it.
    int mmcomp = 10;  // the work lists' room for the components of one variable
};

class EarlierClosure : public ClosureFiles {
protected:
    // Loads the closure of src into m, with errmes as the caller holds it.
    Outcome load(attempt& a, std::string& errmes) {
        // Both the unit number and the load are obtained inside run, so a stop in either is caught
        // and becomes part of the Outcome. After a stop a.r was never assigned and still holds its
        // initial values.
        return run([&] {
            files::zvunit("new", a.unit, errmes);
            closure::closure_state st = a.m.state();
            a.r = closure::load_earlier_closure(a.src, a.m.vars, st, "MODEL", 3, a.mmcomp, a.unit, errmes);
        });
    }
    // For tests that don't look at the error text; it is discarded on return.
    Outcome load(attempt& a) {
        std::string errmes;
        return load(a, errmes);
    }
    // A failing inquiry counts as not open, so a false result covers both a closed unit and one
    // that can't be inquired about.
    static bool open(int unit) {
        files::unit_inquiry info;
        return files::inquire_unit(unit, info) == files::io_ok && info.opened;
    }
};

TEST_F(EarlierClosure, EnvironmentFileWithOrWithoutSuffix) {
    // Written once and read in both passes, so fresh() at the end of a pass must leave the file in
    // place.
    write_environment("old.en4", small_closure{});
    for (const std::string name : {"old", "old.en4"}) {
        SCOPED_TRACE(name);
        command_file("take closure from environment file " + name + " ;\n");
        attempt a{small_model(), {'e', false, name, true}, {}, 0};
        const Outcome o = load(a);
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        EXPECT_TRUE(a.r.loaded);
        EXPECT_FALSE(a.r.luopen);
        EXPECT_TRUE(o.has("ENVIRONMENT FILE TO BE USED")) << o.out;
        // Counts of exogenous components for p_A (3), p_B (1) and p_C (4): one of three, all,
        // none. The lists hold component numbers of partly exogenous variables alone, so p_A gives
        // 2 here and 1, 3 in the endogenous list, while p_B and p_C add nothing.
        EXPECT_EQ(a.m.exog, (std::vector<int>{1, 1, 0}));
        EXPECT_EQ(a.m.list(a.m.exlst, a.m.texlst), (std::vector<int>{2}));
        EXPECT_EQ(a.m.list(a.m.endlst, a.m.tndlst), (std::vector<int>{1, 3}));
        EXPECT_FALSE(open(a.unit));
        fresh();
    }
}

TEST_F(EarlierClosure, EnvironmentFileOfWriteType4b) {
    // Set before the file is written, so that the file takes this form. The load is told nothing
    // about the form and has to find it out from the file.
    set_write_type("4b");
    write_environment("old.en4", small_closure{});
    command_file("use environment file old ;\n");
    attempt a{small_model(), {'e', false, "old", true}, {}, 0};
    const Outcome o = load(a);
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(a.r.loaded);
    EXPECT_EQ(a.m.exog, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(a.m.list(a.m.endlst, a.m.tndlst), (std::vector<int>{1, 3}));
}

TEST_F(EarlierClosure, FewerVariablesAreRefusedByTheCompatibilityCheck) {
    small_closure c;
    // The count and both tables shrink together so that the file stays consistent in itself. The
    // component lists need no change, since they hold entries of p_A alone.
    c.nvar = 2;
    c.vnam.pop_back();
    c.ncomp.pop_back();
    write_environment("two.en4", c);
    command_file("take closure from environment file two ;\n");
    attempt a{small_model(), {'e', false, "two", true}, {}, 0};
    const Outcome o = load(a);
    // This refusal is no stop: the load returns normally with loaded false and the unit closed, so
    // a caller has to look at the result and not just at the error text.
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_FALSE(a.r.loaded);
    EXPECT_TRUE(o.has("' is not compatible with your model.)")) << o.out;
    EXPECT_TRUE(o.has(" (Giving up attempt to specify a closure.)")) << o.out;
    EXPECT_FALSE(open(a.unit));
}

// Work lists with less room than the file's largest variable (p_C, 4
// components) are acceptable only when the variable lists disagree anyway;
// room for exactly 4 is enough.
TEST_F(EarlierClosure, WorkListsShorterThanAVariableOfTheFile) {
    small_closure two;
    two.nvar = 2;
    two.vnam.pop_back();
    two.ncomp.pop_back();
    write_environment("three.en4", small_closure{});
    write_environment("two.en4", two);
    struct row {
        std::string name;
        int mmcomp;
        bool stopped, loaded;
    };
    // In "three" the lists agree, so p_C with 4 components against room for 3 stops the run, and
    // room for 4 loads. In "two" even p_A with 3 components exceeds the room of 1, but two
    // variables against three already disagree, so the result is a plain refusal.
    for (const row& t : {row{"three", 3, true, false}, row{"three", 4, false, true}, row{"two", 1, false, false}}) {
        SCOPED_TRACE(t.name);
        command_file("take closure from environment file " + t.name + " ;\n");
        attempt a{small_model(), {'e', false, t.name, true}, {}, 0, t.mmcomp};
        const Outcome o = load(a);
        EXPECT_EQ(o.stopped(), t.stopped) << o.out;
        EXPECT_EQ(o.has(" Incompatible environment not handled by call to COMPAT"), t.stopped) << o.out;
        if (t.stopped) {
            EXPECT_EQ(o.message(), "E-MMCOMP too small");
            EXPECT_EQ(o.exit_code(), 4);
        }
        // For the stopped row this reads the initial value of the result, because the assignment
        // in load was never reached.
        EXPECT_EQ(a.r.loaded, t.loaded);
        fresh();
    }
}

// Solution files over a (3, condensed), b (2, backsolved), c (4, condensed).
ClosureFiles::solution_file solution(const std::string& wt, const std::string& vcs0) {
    ClosureFiles::solution_file s;
    s.write_type = wt;
    s.vcnm = {"a", "b", "c"};
    s.vcs0 = vcs0;
    s.vars = {"a", "b", "c"};
    s.ncp = {3, 2, 4};
    // orex counts the exogenous components of each variable and orel lists them one after another.
    // With counts 1, 0, 2 the list 2, 1, 4 splits into component 2 of a, nothing for b, and
    // components 1 and 4 of c.
    s.orex = {1, 0, 2};
    s.orel = {2, 1, 4};
    return s;
}

TEST_F(EarlierClosure, SolutionFileWithBacksolvedVariables) {
    write_solution("run.sl4", solution("ha", "cbc"));
    command_file("take closure from solution file run ;\n");
    // The current model has the condensed a and c but not b, so the load must leave out the
    // backsolved variable while keeping its place in the lists of the others.
    attempt a{model_closure({"a", "c"}, {3, 4}), {'s', false, "run", true}, {}, 0};
    const Outcome o = load(a);
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(a.r.loaded);
    EXPECT_EQ(a.m.exog, (std::vector<int>{1, 2}));
    EXPECT_EQ(a.m.list(a.m.exlst, a.m.texlst), (std::vector<int>{2, 1, 4}));
    EXPECT_EQ(a.m.endog, (std::vector<int>{2, 2}));
    // The endogenous list is the complement within each variable: a has 3 components with 2
    // exogenous, leaving 1, 3; c has 4 with 1 and 4 exogenous, leaving 2, 3.
    EXPECT_EQ(a.m.list(a.m.endlst, a.m.tndlst), (std::vector<int>{1, 3, 2, 3}));
}

TEST_F(EarlierClosure, SizeRuleRefusals) {
    struct row {
        const char* what;
        std::string write_type, vcs0;
        const char* message;
        const char* shown;
    };
    // The model has two variables. The 4b file is refused because it holds three, although two of
    // them are marked condensed as in the test above that loads. The "ha" file is refused because
    // "cbb" leaves one condensed variable against two.
    const std::vector<row> rows = {
        {"4b Solution file with more variables", "4b", "cbc", "E-Inappropriate closure",
         " [Note that a pre-Release 9 Solution file containing solutions for"},
        {"other number of condensed variables", "ha", "cbb", "E-Inappropriate closure from Solution file",
         "  1 variables in the condensed system but the current model"},
    };
    for (const row& t : rows) {
        SCOPED_TRACE(t.what);
        write_solution("run.sl4", solution(t.write_type, t.vcs0));
        command_file("take closure from solution file run ;\n");
        attempt a{model_closure({"a", "c"}, {3, 4}), {'s', false, "run", true}, {}, 0};
        const Outcome o = load(a);
        // Unlike the compatibility check, the size rule stops the run, here with exit code 1.
        ASSERT_TRUE(o.stopped()) << o.out;
        EXPECT_EQ(o.message(), t.message);
        EXPECT_EQ(o.exit_code(), 1);
        EXPECT_TRUE(o.has(t.shown)) << o.out;
        fresh();
    }
}

TEST_F(EarlierClosure, LuFileKeptOpenOnlyForReuse) {
    write_environment("f.lu4", small_closure{}, true);
    struct row {
        bool olupos, uselu, luopen;
    };
    // The rows are olupos, uselu and the expected luopen: the file stays open when both flags are
    // set. Either one alone still gives the closure, but the file is closed.
    for (const row t : {row{false, true, false}, row{true, false, false}, row{true, true, true}}) {
        SCOPED_TRACE(std::to_string(t.olupos) + std::to_string(t.uselu));
        command_file("use lu file f ;\n");
        attempt a{small_model(), {'l', t.uselu, "f", t.olupos}, {}, 0};
        const Outcome o = load(a);
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        EXPECT_TRUE(a.r.loaded);
        EXPECT_EQ(a.r.luopen, t.luopen);
        // Three places must agree on whether the file is open: the result, the shared flag and the
        // unit itself. A later step that trusted one of them while another differed would read
        // from a closed unit or leave one open.
        EXPECT_EQ(files::kylg1.luop, t.luopen);
        EXPECT_EQ(open(a.unit), t.luopen);
        // The message follows olupos alone. When reuse is possible but was not asked for, as in
        // the second row, nothing is said about starting from scratch.
        EXPECT_EQ(o.has("(Will calculate LU decomposition of LHS matrix from scratch"), !t.olupos) << o.out;
        if (t.luopen) {
            EXPECT_EQ(files::kyun1.envun, a.unit);
        }
        fresh();
    }
}

TEST_F(EarlierClosure, TerminalLuFileAnsweredCIsReadAsEnvironmentFile) {
    write_environment("f.lu4", small_closure{}, true);
    // The three answers are the kind of file, its name, and "c" to take just the closure.
    terminal("l\nf\nc\n");
    attempt a{small_model(), {'e', false, "", true}, {}, 0};
    const Outcome o = load(a);
    ASSERT_FALSE(o.stopped()) << o.out << o.message();
    EXPECT_TRUE(a.r.loaded);
    EXPECT_FALSE(a.r.luopen);
    // The source must end up describing an Environment file with uselu off, although "l" was
    // typed, so that the caller does not go on to look for factors.
    EXPECT_EQ(a.src.onvan, 'e');
    EXPECT_FALSE(a.src.uselu);
    EXPECT_FALSE(open(a.unit));
    EXPECT_TRUE(o.has("or just take the closure from this file?  [c]")) << o.out;
}

// At the terminal in recovery mode a name that does not open (here a named
// pipe, which is refused) is followed by another name (the closure of that
// file is loaded) or by giving up (nothing is loaded and no error is left
// behind, so that the caller asks again).
TEST_F(EarlierClosure, TerminalNameThatDoesNotOpen) {
    struct row {
        std::string typed;
        bool loaded;
    };
    // The typed lines are the kind "e", the name of the pipe, and then "y" with a second name or
    // "n" to give up.
    for (const row& t : {row{"e\npipe\ny\nold\n", true}, row{"e\npipe\nn\n", false}}) {
        SCOPED_TRACE(t.typed);
        write_environment("old.en4", small_closure{});
        // mkfifo fails when the name exists, which is why the pipe is removed at the end of the
        // pass.
        ASSERT_EQ(::mkfifo("pipe.en4", 0600), 0);
        base::zvsrec(true);
        terminal(t.typed);
        attempt a{small_model(), {'e', false, "", true}, {}, 0};
        std::string errmes;
        const Outcome o = load(a, errmes);
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        EXPECT_EQ(a.r.loaded, t.loaded) << o.out;
        EXPECT_FALSE(closure::failed(errmes)) << errmes;
        // Giving up leaves the start marks untouched: no part of the closure may be written before
        // a file has been opened and accepted.
        EXPECT_EQ(a.m.exog, t.loaded ? (std::vector<int>{1, 1, 0}) : (std::vector<int>{-7, -7, -7}));
        EXPECT_FALSE(open(a.unit));
        std::filesystem::remove("pipe.en4");
        fresh();
    }
}

TEST_F(EarlierClosure, PassedOverStopReturnsAtOnce) {
    write_solution("run.sl4", solution("4b", "cbc"));
    command_file("take closure from solution file run ;\n");
    attempt a{model_closure({"a", "c"}, {3, 4}), {'s', false, "run", true}, {}, 0};
    std::string errmes;
    // A named object, so that the context lasts through the load and to the end of the test. The
    // same file stops the run in the size rule test; under this context the stop is passed over.
    base::ErrorContext analyse("kyjwen1clos");
    const Outcome o = load(a, errmes);
    ASSERT_FALSE(o.stopped()) << o.out;
    // The message that would have stopped the run is left in errmes, which is then how the caller
    // learns of the failure. It is trimmed because the text may carry trailing blanks.
    EXPECT_EQ(base::trim_right(errmes), "E-Inappropriate closure");
    EXPECT_FALSE(a.r.loaded);
    EXPECT_EQ(a.m.exog, (std::vector<int>{-7, -7}));
    EXPECT_FALSE(open(a.unit));
}

}  // namespace earlier_closure_test
