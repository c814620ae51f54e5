// Choosing components from Command-file statements (cmchss and the routines
// it calls), over the small model of component_model.h.

#include <gmock/gmock.h>

#include "component_model.h"
#include "input/component_statements.h"
#include "input_fixture.h"

namespace input_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Candidates ("endogenous"): p_x components 1, 2, 4; all of gdp and p_y; none
// of q_y and tax.
class ComponentStatements : public InputTest {
protected:
    // These two settings are repeated in choose(), because it calls fresh() before reading its own
    // file.
    void SetUp() override {
        InputTest::SetUp();
        input::reset_component_parsers();
        base::zvscmf(true);
    }

    struct Chosen {
        Outcome o;
        std::vector<int> counts;
        std::vector<int> list;
        int totalc = -1;
        // Description of a subtotal; it keeps its filling of "#" if no statement sets one.
        std::string sbtdes;
    };

    // Reads cmf as a whole command file and then has cmchss collect the components from the
    // statements that begin with keyword. deflt decides what happens when there is no such
    // statement.
    Chosen choose(const std::string& cmf, const std::string& keyword, char deflt = 'a',
                  const std::string& olddes = "endogenous") {
        Chosen c;
        fresh();
        base::zvscmf(true);
        input::reset_component_parsers();
        // Has to come before cmchss, which does not read the file itself but finds its statements
        // in input::zvcm. A failure here would mean that the test's own text is wrong.
        const Outcome read = read_command_file(cmf);
        EXPECT_FALSE(read.stopped()) << read.out;
        const std::vector<int> cand_count{3, 1, 2, 0, 0};
        const std::vector<int> cand_list{1, 2, 4};
        // A second choice, used just for deflt 'd': gdp and tax in full, so no list is needed. It
        // is not limited to the candidates, since tax is not among them.
        const std::vector<int> def_count{0, 1, 0, 0, 1};
        std::vector<int> counts(5, -1);
        std::vector<int> list(10, 0);
        int length = -1;
        std::string bset(16, ' ');
        std::string sset(16, ' ');
        std::vector<int> comps(20, 0);
        // Its length of 20 is the longest description allowed, as the subtotal tests show.
        std::string sbtdes(20, '#');
        input::cmchss_request req;
        req.olddes = olddes;
        req.newdes = keyword;
        req.deflt = deflt;
        req.name1 = "MMLIST";
        req.dname = "MMCOMP";
        req.sbtdes = &sbtdes;
        const auto t = model_.tables();
        c.o = run([&] {
            std::string errmes;
            input::cmchss(req, model_.vars(), {cand_count, 3, cand_list}, {def_count, 0, {}},
                          input::component_list_ref{counts, length, list}, c.totalc, bset, sset, comps, t,
                          model_.names(), input::zvcm, errmes);
        });
        c.counts = counts;
        // Guards against the -1 that remains when the run stops before a list has been made.
        c.list.assign(list.begin(), list.begin() + std::max(length, 0));
        c.sbtdes = sbtdes;
        return c;
    }

    component_model model_;
};

TEST_F(ComponentStatements, StatementsChooseComponents) {
    struct Case {
        std::string statements;
        std::vector<int> counts;
        std::vector<int> list;
    };
    // The statements must begin with exactly the words that are also passed as the keyword, so
    // both are built from this one string.
    const std::string kw = "cumulatively-retained endogenous";
    // "p_x 4 1 gdp" gives 1, 4 for p_x, sorted, and the next name ends the numbers. In
    // p_x("agr",REG) the first argument varies fastest, so agr is component 1 for north and 4 for
    // south. "(REG)" picks variables with just that argument, which is p_y. For "%Macro", tax is
    // left out because it is not a candidate.
    const std::vector<Case> cases{
        {kw + " %all ;", {3, 1, 2, 0, 0}, {1, 2, 4}},
        {kw + " p_x 4 1 gdp ;", {2, 1, 0, 0, 0}, {1, 4}},
        {kw + " p_x gdp ;", {3, 1, 0, 0, 0}, {1, 2, 4}},
        {kw + " p_x(\"agr\",REG) ;", {2, 0, 0, 0, 0}, {1, 4}},
        {kw + " (REG) ;", {0, 0, 2, 0, 0}, {}},
        {kw + " %Macro ;", {0, 1, 0, 0, 0}, {}},
        {kw + " %scalar ;", {0, 1, 0, 0, 0}, {}},
        // several statements add up to one choice
        {kw + " p_x 2 ;\n" + kw + " p_y ;", {1, 0, 2, 0, 0}, {2}},
        // a levels name does not stand for its variable here
    };
    for (const auto& c : cases) {
        const Chosen r = choose(c.statements, kw);
        ASSERT_FALSE(r.o.stopped()) << c.statements << "\n" << r.o.out;
        EXPECT_EQ(r.counts, c.counts) << c.statements;
        EXPECT_EQ(r.list, c.list) << c.statements;
        int total = 0;
        for (int n : c.counts) {
            total += n;
        }
        // Components are counted, not variables: "%all" gives 3 + 1 + 2 = 6.
        EXPECT_EQ(r.totalc, total);
        EXPECT_THAT(r.o.out, HasSubstr("  Total number (of components) chosen to\n    be " + kw + " is " +
                                       std::to_string(total) + "."));
        fresh();
        base::zvscmf(true);
    }
}

// Words are worked through from left to right. "%none" empties the choice made so far, so p_y
// survives when it comes after and is lost when it comes before.
TEST_F(ComponentStatements, NoneUndoesWhatCameBefore) {
    Chosen r = choose("XAC-retained %none p_y ;", "XAC-retained", 'd', "all");
    EXPECT_EQ(r.counts, (std::vector<int>{0, 0, 2, 0, 0}));
    fresh();
    r = choose("XAC-retained p_y %none ;", "XAC-retained", 'd', "all");
    EXPECT_EQ(r.counts, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(r.totalc, 0);
}

// The letter gives the fallback: 'd' takes the default choice, 'a' all candidates and 'n' nothing.
// With '?' there is no fallback, and a missing statement stops the run. Another letter, such as
// 'x', is an error of the caller.
TEST_F(ComponentStatements, WithoutAStatementTheDefaultApplies) {
    Chosen r = choose("", "XAC-retained", 'd', "all");
    EXPECT_EQ(r.counts, (std::vector<int>{0, 1, 0, 0, 1}));
    r = choose("", "cumulatively-retained endogenous", 'a');
    EXPECT_EQ(r.counts, (std::vector<int>{3, 1, 2, 0, 0}));
    EXPECT_EQ(r.list, (std::vector<int>{1, 2, 4}));
    r = choose("", "cumulatively-retained endogenous", 'n');
    EXPECT_EQ(r.counts, (std::vector<int>{0, 0, 0, 0, 0}));
    r = choose("", "subtotal", '?', "exogenous");
    EXPECT_EQ(r.o.message(), "E-set not specified");
    EXPECT_TRUE(r.o.has(" The subtotal variables have not been specified."));
    r = choose("", "subtotal", 'x', "exogenous");
    EXPECT_EQ(r.o.message(), "E-Unexpected DEFLT");
}

TEST_F(ComponentStatements, SubtotalStatementsOneAtATime) {
    // One call handles one subtotal statement, in contrast to the other keywords, whose statements
    // add up. That is why p_y from the second statement is not in the counts.
    Chosen r = choose("subtotal p_x 1 2 = tariff   cut ;\nsubtotal p_y = ;", "subtotal", '?', "exogenous");
    ASSERT_FALSE(r.o.stopped()) << r.o.out;
    EXPECT_EQ(r.counts, (std::vector<int>{2, 0, 0, 0, 0}));
    // The inner blanks are squeezed to one while the file is read. The 10 characters left are
    // filled up with blanks to the full 20.
    EXPECT_EQ(r.sbtdes, "tariff cut          ");
    EXPECT_TRUE(r.o.has("(Subtotal description is 'tariff cut'.)"));
    EXPECT_TRUE(r.o.has("be summed over is 2."));

    // a variable without candidates is summed over with nothing chosen
    r = choose("subtotal q_y = none ;", "subtotal", '?', "exogenous");
    ASSERT_FALSE(r.o.stopped()) << r.o.out;
    EXPECT_TRUE(r.o.has("(Zero components of 'q_y' have been chosen to be summed over.)"));

    // The description has 27 characters. It is refused, not cut down to 20.
    r = choose("subtotal p_x 1 = a description of twenty-one ;", "subtotal", '?', "exogenous");
    EXPECT_EQ(r.o.message(), "E-Subtotal too long");
    EXPECT_TRUE(r.o.has("(Subtotal descriptions cannot exceed 20 characters.)"));
}

TEST_F(ComponentStatements, ErrorsInStatementsStopTheRun) {
    const std::string kw = "cumulatively-retained endogenous";
    struct Case {
        std::string statement;
        std::string message;  // the final text of the run
        std::string shown;    // a line the user sees
        int exit_code;
    };
    // Naming a component twice is an error here. The final message depends on how the second
    // mention is written: by name or number it refers to CHAI1V, by set arguments to CLCMPA. "%al"
    // shows that the % commands cannot be shortened. Component 3 of p_x exists but is not a
    // candidate, so it gets a different report from 0 and 7, which lie outside 1 to 6.
    const std::vector<Case> cases{
        {kw + " %ALL p_x ;", "E-NOTNEW > 0 after CHAI1V called.", "Some components of 'p_x' have been specified more than once.", 1},
        {kw + " p_x(\"agr\",REG) p_x 1 ;", "E-NOTNEW > 0 after CHAI1V called.", "specified more than once", 1},
        {kw + " p_x 4 p_x(\"agr\",REG) ;", "E-NOTNEW > 0 after CLCMPA called.", "specified more than once", 1},
        {kw + " %al ;", "E-Unknown % command", " Unknown % command '%al',.", 1},
        {kw + " %allx ;", "E-Unknown % command", " Unknown % command '%allx',.", 1},
        {kw + " % ;", "E-Unknown % command", " Unknown % command '%',.", 1},
        {kw + " p_z ;", "E-Unknown variable", " 'p_z' is not one of the variables.", 1},
        {kw + " q_y ;", "E-Unexpected input in non-recovery mode", " No components of 'q_y' are endogenous.", 1},
        {kw + " p_x 0 ;", "E-Unexpected input in non-recovery mode", " Component number 0 chosen is out of range.", 1},
        {kw + " p_x 7 ;", "E-Unexpected input in non-recovery mode", " Variable 'p_x' only has 6 components.", 1},
        {kw + " p_x 3 ;", "E-Unexpected input in non-recovery mode",
         " p_x(\"mfg\",\"north\") [this is component number 3] is not endogenous", 1},
        {kw + " p_x 2-1 ;", "E- can not find components.", "Input of the form M - N", 1},
        {kw + " p_x(REG) ;", "E-Unexpected input in non-recovery mode",
         " Expected 2 arguments for variable 'p_x', but found 1.", 1},
        {kw + " p_x(COM ;", "E-Error reading set arguments", "Expected ',' or ')'.", 1},
        {kw + " (COM,COM) ;", "E-None chosen from set list", " '(COM,COM)'", 1},
    };
    for (const auto& c : cases) {
        const Chosen r = choose(c.statement, kw);
        EXPECT_EQ(r.o.message(), c.message) << c.statement << "\n" << r.o.out;
        // The line shown to the user is checked apart from the final message, because several
        // cases share the same final message.
        EXPECT_TRUE(r.o.has(c.shown)) << c.statement << "\n" << r.o.out;
        EXPECT_EQ(r.o.exit_code(), c.exit_code) << c.statement;
        fresh();
        base::zvscmf(true);
    }
}

TEST_F(ComponentStatements, TheOffendingWordIsMarked) {
    const Chosen r = choose("cumulatively-retained endogenous gdp %bad ;", "cumulatively-retained endogenous");
    EXPECT_EQ(r.o.message(), "E-Unknown % command");
    // "%bad" starts at character 38 of the statement, and the display puts two blanks in front, so
    // the mark belongs in column 40, after 39 blanks.
    EXPECT_THAT(r.o.out, HasSubstr("  cumulatively-retained endogenous gdp %bad ;\n" + std::string(39, ' ') + "?\n"));
}

TEST_F(ComponentStatements, NamesAndNumbersOfAStatementWord) {
    ASSERT_FALSE(read_command_file("cumulatively-retained endogenous p_x 1 3-5, 6 gdp ;").stopped());
    std::vector<int> comps(10, 0);
    int nextp = 0;
    int ncmp = 0;
    bool isinc = false;
    std::string vnam;
    std::string which;
    std::string errmes;
    const Outcome o = run([&] {
        // Position 34 is where p_x starts: the keyword takes 32 characters and a blank follows.
        // Positions count from one, as does the statement number 1.
        input::cmgvcl(1, 34, nextp, vnam, which, model_.vars(), model_.names(), "MMCOMP", comps, ncmp, isinc,
                      input::zvcm, errmes);
    });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(vnam, "p_x");
    EXPECT_EQ(which, "s");
    // "3-5" is expanded to 3, 4, 5, and the comma merely separates. Component 3 is accepted
    // because this routine is given no list of candidates; that check is made elsewhere.
    EXPECT_EQ(std::vector<int>(comps.begin(), comps.begin() + ncmp), (std::vector<int>{1, 3, 4, 5, 6}));
    // True because 1, 3, 4, 5, 6 is in increasing order.
    EXPECT_TRUE(isinc);
    // nextp points to the first word that was not used, so a caller can go on from there; one is
    // subtracted because the string counts from zero.
    EXPECT_EQ(input::zvcm.statement(1).substr(static_cast<std::size_t>(nextp - 1), 3), "gdp");
}

}  // namespace
}  // namespace input_test
