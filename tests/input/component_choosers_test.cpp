// The choosing dialogues, answered from a Stored-input file or the terminal,
// over the small model of component_model.h.

#include <gmock/gmock.h>

#include "component_model.h"
#include "input/component_choosers.h"
#include "input_fixture.h"

namespace input_test {
namespace {

using ::testing::HasSubstr;

// Candidates ("exogenous"): p_x components 1, 2, 4; all of gdp and p_y; none
// of q_y and tax.
class ComponentChoosers : public InputTest {
protected:
    // The prompt setting made here gives the long prompts, which many tests match word for word;
    // the brief menu test switches it off for itself. It comes after the base SetUp, as does the
    // parser reset.
    void SetUp() override {
        InputTest::SetUp();
        input::reset_component_parsers();
        base::zvsfpr(true);
    }

    struct Chosen {
        Outcome o;
        std::vector<int> counts;
        std::vector<int> list;
        // Keeps -1 if the dialogue stops before it has set a total.
        int totalc = -1;
        // Variable numbers, counted from one, and filled just when menu() is called with remord.
        std::vector<int> order;
    };

    // Runs one dialogue of chss over fixed candidates. Answers must be supplied beforehand with
    // type() or stored_input(). The letters of globan are the choices the menu offers; the brief
    // menu test shows the seven entries that "am1fsLw" produces.
    Chosen menu(const std::string& globan, bool remord = false) {
        Chosen c;
        // One count per variable of the model. Component numbers are listed just for a variable
        // that is partly included: p_x has 3 of its 6 components, so cand_list holds 1, 2, 4. The
        // counts 1 and 2 for gdp and p_y equal their sizes, meaning all, and need no list entries.
        const std::vector<int> cand_count{3, 1, 2, 0, 0};
        const std::vector<int> cand_list{1, 2, 4};
        // Filled with -1 so that a count the dialogue never set shows up, since 0 is a real
        // result.
        std::vector<int> counts(5, -1);
        std::vector<int> list(20, 0);
        int length = -1;
        std::string bset(16, ' ');
        std::string sset(16, ' ');
        std::vector<int> vord(5, 0);
        int nvch = -1;
        // order refers to vord and nvch, so both must outlive the run below.
        input::choice_order order{remord, vord, &nvch};
        const auto t = model_.tables();
        c.o = run([&] {
            std::string errmes;
            input::chss("exogenous", "shocked", globan, model_.vars(), "MMLIST", {cand_count, 3, cand_list},
                        input::component_list_ref{counts, length, list}, c.totalc, 80, bset, sset, t, order, errmes);
        });
        c.counts = counts;
        // The length is still -1 if the run stops early, and without the limit at 0 the end of the
        // range would lie before its beginning.
        c.list.assign(list.begin(), list.begin() + std::max(length, 0));
        if (remord) {
            c.order.assign(vord.begin(), vord.begin() + std::max(nvch, 0));
        }
        return c;
    }

    component_model model_;
};

TEST_F(ComponentChoosers, LineCommandsReplayedFromAStoredInputFile) {
    // "L" selects line commands. "a p_x" takes all candidates of p_x, "s p_y" asks how many
    // components and then which ones, answered by 1 and 2, "c" displays the choice and "f"
    // finishes.
    stored_input("L\n"
                 "a p_x\n"
                 "s p_y\n"
                 "1\n"
                 "2\n"
                 "c\n"
                 "f\n");
    const Chosen c = menu("am1fsLw", true);
    ASSERT_FALSE(c.o.stopped()) << c.o.out;
    EXPECT_EQ(c.counts, (std::vector<int>{3, 0, 1, 0, 0}));
    // The lists of the variables follow each other without separators. The counts tell them apart:
    // the first three entries belong to p_x, and the final 2 is the single component of p_y.
    EXPECT_EQ(c.list, (std::vector<int>{1, 2, 4, 2}));
    EXPECT_EQ(c.totalc, 4);
    // p_x is variable 1 and p_y variable 3, in the order in which they were chosen.
    EXPECT_EQ(c.order, (std::vector<int>{1, 3}));
    EXPECT_THAT(c.o.out, HasSubstr("    CHOICE OF WHICH exogenous VARIABLES YOU WANT\n"
                                   "                 TO BE shocked."));
    EXPECT_THAT(c.o.out, HasSubstr("   L     LISTS of variables, all or some of whose\n"
                                   "          components are to be shocked."));
    EXPECT_THAT(c.o.out, HasSubstr(" Enter your choice now. ('L' is the default.)"));
    EXPECT_THAT(c.o.out, HasSubstr(" (The following components of 'p_x' have been chosen to be shocked :"));
    // the "c" command shows the choice so far
    EXPECT_THAT(c.o.out, HasSubstr("TOTAL NUMBER OF shocked VARIABLES (SO FAR) IS 4."));
    EXPECT_THAT(c.o.out, HasSubstr(" Just 1 of the 2 components of 'p_y' -- namely components:"));
    EXPECT_THAT(c.o.out, HasSubstr("   be shocked is 4."));
}

TEST_F(ComponentChoosers, BriefMenuAndTheWholeChoices) {
    base::zvsfpr(false);
    type("A\n");
    Chosen c = menu("am1fsLw");
    ASSERT_FALSE(c.o.stopped()) << c.o.out;
    EXPECT_THAT(c.o.out, HasSubstr("\n   L(ists - the default) A(ll) M(acros) 1(one) F(ew) S(ome) W(hich)\n"));
    EXPECT_EQ(c.counts, (std::vector<int>{3, 1, 2, 0, 0}));
    // p_y is chosen in full, so it adds nothing to the list.
    EXPECT_EQ(c.list, (std::vector<int>{1, 2, 4}));

    type("m\n");
    c = menu("amnw", true);
    // Both gdp and tax are macros, that is, variables without arguments, but tax has no candidate
    // components and so stays at 0.
    EXPECT_EQ(c.counts, (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(c.order, (std::vector<int>{2}));

    type("n\n");
    c = menu("amnw", true);
    // Choosing none is an explicit menu answer and gives a total of 0, whereas finishing the line
    // commands with nothing chosen is refused in the next test.
    EXPECT_EQ(c.totalc, 0);
    EXPECT_TRUE(c.order.empty());
}

TEST_F(ComponentChoosers, AnEmptyChoiceIsRefusedAndTheMenuShownAgain) {
    type("\n"    // the default: L
         "f\n"   // finish with nothing chosen
         "w\n"   // which are the candidates
         "a\n");
    // Both the refused choice and "w" lead back to the menu, so a further answer is needed each
    // time. "w" just displays the candidates, 3 + 1 + 2 = 6 components, and the final "a" takes
    // them all.
    const Chosen c = menu("am1fsLw");
    ASSERT_FALSE(c.o.stopped()) << c.o.out;
    EXPECT_THAT(c.o.out, HasSubstr("This is not a valid choice since there must be at least one."));
    EXPECT_THAT(c.o.out, HasSubstr("TOTAL NUMBER OF exogenous VARIABLES IS 6."));
    EXPECT_THAT(c.o.out, HasSubstr(" You will now be asked again to choose the\n       shocked variables."));
    EXPECT_EQ(c.totalc, 6);
}

TEST_F(ComponentChoosers, OneFewAndSomeVariables) {
    // With a single letter in the option string there is no menu to answer, so the first line
    // typed is already the name.
    type("p_y\n");
    Chosen c = menu("1");
    ASSERT_FALSE(c.o.stopped()) << c.o.out;
    EXPECT_THAT(c.o.out, HasSubstr(" Enter the NAME of the vector to be shocked."));
    EXPECT_EQ(c.counts, (std::vector<int>{0, 0, 2, 0, 0}));

    // "f" answers the menu, 2 is the number of variables, and the names follow. The result is
    // ordered by variable number, not by the order of typing.
    type("f\n2\ngdp\np_x\n");
    c = menu("fn");
    ASSERT_FALSE(c.o.stopped()) << c.o.out;
    EXPECT_THAT(c.o.out, HasSubstr(" Enter the NAME of the first vector to be shocked."));
    EXPECT_THAT(c.o.out, HasSubstr(" Enter the NAME of the last vector to be shocked."));
    EXPECT_EQ(c.counts, (std::vector<int>{3, 1, 0, 0, 0}));

    // some: p_x asked which, then two of its components; gdp none; p_y all
    type("w\ns\n2\n4 1\nn\na\n");
    // "s" goes through the variables that have candidates; q_y and tax have none and are not asked
    // about. The reply "4 1" comes back as 1, 4, because lists are kept in increasing order.
    c = menu("s");
    ASSERT_FALSE(c.o.stopped()) << c.o.out;
    EXPECT_THAT(c.o.out, HasSubstr(" Just 3 of the 6 components of variable 'p_x' are\n    exogenous. These are components numbered:\n"
                                   "  1, 2, 4\n"));
    EXPECT_EQ(c.counts, (std::vector<int>{2, 0, 2, 0, 0}));
    EXPECT_EQ(c.list, (std::vector<int>{1, 4}));
}

TEST_F(ComponentChoosers, BadAnswersStopABatchRun) {
    type("p_x\np_x\n");
    // Recovery is not switched on here, so a bad answer ends the run instead of bringing the
    // question back.
    Chosen c = menu("f");  // count prompt answers "p_x": not an integer
    EXPECT_TRUE(c.o.stopped());

    // a repeated variable
    type("2\np_x\np_x\n");
    c = menu("f");
    EXPECT_THAT(c.o.out, HasSubstr("This is a repetition since vector 'p_x' has"));
    EXPECT_EQ(c.o.message(), "E-Unexpected input in non-recovery mode");

    // no macro variable among the candidates
    type("m\n");
    Chosen none;
    {
        // chss is called directly because menu() has fixed candidates. Here gdp has a count of 0
        // too, which leaves no macro to choose from.
        const std::vector<int> cand_count{3, 0, 2, 0, 0};
        const std::vector<int> cand_list{1, 2, 4};
        std::vector<int> counts(5, 0);
        std::vector<int> list(20, 0);
        int length = 0;
        int totalc = 0;
        std::string bset(16, ' '), sset(16, ' ');
        int nvch = 0;
        // The order of choosing is not wanted, so the list is empty and the flag is false.
        input::choice_order order{false, {}, &nvch};
        const auto t = model_.tables();
        none.o = run([&] {
            std::string errmes;
            input::chss("exogenous", "shocked", "amw", model_.vars(), "MMLIST", {cand_count, 3, cand_list},
                        input::component_list_ref{counts, length, list}, totalc, 80, bset, sset, t, order, errmes);
        });
    }
    EXPECT_THAT(none.o.out, HasSubstr("  None of the exogenous variables are macros."));
    EXPECT_THAT(none.o.out, HasSubstr(" Please make your choice again."));
    // The prompt to choose again is printed, yet the run still ends, with exit code 1.
    EXPECT_EQ(none.o.exit_code(), 1);

    // a letter the menu does not know
    c = menu("ax");
    EXPECT_EQ(c.o.message(), "E--UNEXPECTED CHOICE IN GLOBANSCHOICE");
}

TEST_F(ComponentChoosers, LineCommandHelpAndRecovery) {
    // With recovery on, a wrong command is answered with a message and the dialogue continues.
    // That lets one script go through several mistakes.
    base::zvsrec(true);
    // "(REG)" names variables by their argument sets, which fits p_y, and "(COM,REG)" fits p_x but
    // not q_y, whose sets are in the other order. The "n" after "q" declines to quit, so the
    // choice made so far survives until "f".
    type("L\n"
         "?\n"
         "? a m\n"
         "? ??\n"
         "? x\n"
         " f\n"
         "y\n"
         "a (REG)\n"
         "a (COM,REG) gdp\n"
         "a p_x(\"agr\",REG)\n"
         "m\n"
         "q\n"
         "n\n"
         "f\n");
    const Chosen c = menu("Lw");
    ASSERT_FALSE(c.o.stopped()) << c.o.out;
    EXPECT_THAT(c.o.out, HasSubstr("\n The commands are:\n COMMAND          MEANING\n"));
    EXPECT_THAT(c.o.out, HasSubstr(" TO CHOOSE ALL exogenous COMPONENTS OF A VARIABLE"));
    EXPECT_THAT(c.o.out, HasSubstr(" TO CHOOSE ALL exogenous MACRO VARIABLES"));
    EXPECT_THAT(c.o.out, HasSubstr(" There is no command called 'x'."));
    EXPECT_THAT(c.o.out, HasSubstr(" This is not one of the expected commands."));
    // p_x("agr",REG) stands for components 1 and 4, both already taken by "(COM,REG)". In this
    // dialogue a repetition is reported and not counted twice.
    EXPECT_THAT(c.o.out, HasSubstr(" Some components of 'p_x' have been specified more than once."));
    // Comes from "m": gdp is the one macro with candidates and had already been chosen by name.
    EXPECT_THAT(c.o.out, HasSubstr(" (1 of these components were already shocked.)"));
    EXPECT_THAT(c.o.out, HasSubstr(" Are you sure [y/n] ?"));
    // p_y by its set, p_x's candidates, gdp by name and again as a macro
    EXPECT_EQ(c.counts, (std::vector<int>{3, 1, 2, 0, 0}));
}

TEST_F(ComponentChoosers, ComponentNumbersOverSeveralLines) {
    // Three numbers are wanted and the first line holds two, so reading goes on to the next line.
    type("3 1\n5\n");
    std::vector<int> comp(6, 0);
    std::string reply;
    std::string errmes(40, ' ');
    Outcome o = run([&] { input::rdcmp("DCOMP", comp, 3, 1, 250, reply, errmes); });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(reply, "ok");
    // The argument 1 after the count is an offset: the numbers land in comp[1] to comp[3], and
    // comp[0] is left out of the comparison.
    EXPECT_EQ(std::vector<int>(comp.begin() + 1, comp.begin() + 4), (std::vector<int>{3, 1, 5}));
    EXPECT_THAT(o.out, HasSubstr(" Only the first 200 characters per line will be read."));
    // The width asked for was 250, which is cut to 200. That is a warning in errmes and does not
    // stop the run. The text is trimmed because errmes is a blank-filled string of fixed length.
    EXPECT_EQ(base::trim_right(errmes), "W-INPUT LINE SHORTENED IN RDCMP");

    type("2 x\n");
    o = run([&] { input::rdcmp("DCOMP", comp, 3, 0, 80, reply, errmes); });
    EXPECT_EQ(reply, "no");
    // The "?" stands under the word that could not be read: the echoed line starts with a blank,
    // so "x" is in column 4.
    EXPECT_THAT(o.out, HasSubstr(" 2 x\n   ?\n  Expecting an integer."));
}

}  // namespace
}  // namespace input_test
