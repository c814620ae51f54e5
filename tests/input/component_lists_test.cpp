// Component lists and flag arrays, and the list utilities.

#include <gmock/gmock.h>

#include "input/component_lists.h"
#include "input_fixture.h"

namespace input_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ComponentLists : public InputTest {};

// The numbers are printed in the order given, without sorting. Two neighbours stay separate, as in
// "9, 10", and in 5, 3, 4 the rising run is just two long, so no range is formed.
TEST_F(ComponentLists, PrcmpJoinsRunsOfThreeOrMoreIntoRanges) {
    struct Case {
        std::vector<int> numbers;
        int width;
        std::string printed;  // terminal text (each line starts with the terminal's blank)
    };
    // The width does not count the blank that the terminal puts in front. " 1000, 2000," is
    // exactly 12 characters including its closing comma, so it fits. With width 8, " 1, 5 - 8"
    // would take 9, and the range moves to the next line as a whole.
    const std::vector<Case> cases{
        {{1, 2, 3, 4, 7, 9, 10}, 80, "  1 - 4, 7, 9, 10\n"},
        {{9, 10}, 80, "  9, 10\n"},
        {{8, 9, 10}, 80, "  8 - 10\n"},
        {{5, 3, 4}, 80, "  5, 3, 4\n"},
        {{1000, 2000, 3000}, 12, "  1000, 2000,\n  3000\n"},
        // a range that does not fit closes the line with a comma and starts the next
        {{1, 5, 6, 7, 8}, 8, "  1,\n  5 - 8\n"},
    };
    for (const auto& c : cases) {
        std::string errmes;
        const Outcome o = run([&] { input::prcmp(0, c.numbers, static_cast<int>(c.numbers.size()), 0, c.width, errmes); });
        ASSERT_FALSE(o.stopped()) << o.out;
        EXPECT_EQ(o.out, c.printed);
    }
}

// A number of six digits cannot fit a line of width 5 even when it stands alone. Starting another
// line would not help, so the routine stops.
TEST_F(ComponentLists, PrcmpStopsWhenNotEvenOneNumberFits) {
    const std::vector<int> numbers{123456};
    std::string errmes;
    const Outcome o = run([&] { input::prcmp(0, numbers, 1, 0, 5, errmes); });
    EXPECT_EQ(o.message(), "E-No room to write next part");
}

TEST_F(ComponentLists, FlagsAndListsConvertBothWays) {
    // variable 1 (5 components): 4 and 2 chosen; variable 2 (3): all; variable 3 (1): none
    const std::vector<int> ncomp{5, 3, 1};
    const std::vector<int> counts{2, 3, 0};
    const std::vector<int> list{4, 2};
    std::string flags(9, '?');
    std::string errmes;
    // Variable 1 gives "nynyn", variable 2 "yyy" and variable 3 "n". The order 4, 2 in the list
    // leaves no trace in the flags, which is why the way back yields 2, 4.
    input::ssltc('y', 'n', counts, list, ncomp, 9, 3, 1, flags, errmes);
    EXPECT_EQ(flags, "nynynyyyn");

    std::vector<int> back(5, 0);
    int length = -1;
    // The counts are input here, not a result: ssctl compares them with the flags it finds, as the
    // next test shows.
    input::ssctl('y', 1, flags, 3, ncomp, 0, counts, "MMLIST", 0, back, length, errmes);
    EXPECT_EQ(length, 2);
    EXPECT_THAT(back, ElementsAre(2, 4, 0, 0, 0));  // blocks come back increasing

    // only the chosen components are written with justspecial
    std::string some(9, 'x');
    input::ssltc2(true, 'y', 'n', counts, list, ncomp, 9, 3, 1, some, errmes);
    EXPECT_EQ(some, "xyxyxyyyx");
}

TEST_F(ComponentLists, SsctlProvesTheCounts) {
    const std::vector<int> ncomp{3, 2};
    std::vector<int> out(4, 0);
    int length = 0;
    std::string errmes;
    // a variable whose flags are all a third letter counts 0; "n"/"t" mixed with no "y" counts 0
    const std::string flags = "ttt" "nt";
    const std::vector<int> zero{0, 0};
    Outcome o = run([&] { input::ssctl('y', 1, flags, 2, ncomp, 0, zero, "MMLIST", 0, out, length, errmes); });
    EXPECT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(length, 0);

    // The flags "yyy" give 3 chosen components for variable 1, while the count claims 1. This
    // exits with code 4, not with the 1 used for errors in the user's input.
    const std::vector<int> wrong{1, 0};
    o = run([&] { input::ssctl('y', 1, "yyy" "nn", 2, ncomp, 0, wrong, "MMLIST", 0, out, length, errmes); });
    EXPECT_EQ(o.message(), "E-Count mismatch");
    EXPECT_EQ(o.exit_code(), 4);

    // a list too small for the mixed components
    std::vector<int> tiny(1, 0);
    const std::vector<int> two{2, 0};
    o = run([&] { input::ssctl('y', 1, "yny" "nn", 2, ncomp, 0, two, "MMLIST", 0, tiny, length, errmes); });
    EXPECT_EQ(o.message(), "E-Parameter value problem");
    EXPECT_TRUE(o.has("(Parameter problem with 'MMLIST'.)"));
}

TEST_F(ComponentLists, CopyClearAndMacros) {
    const std::vector<int> sizes{1, 4, 1, 1};
    const std::vector<int> old{1, 2, 0, 1};
    const std::vector<int> oldlis{3, 1};
    // Filled with 9 so that entries the copy fails to write are noticed.
    std::vector<int> counts(4, 9);
    std::vector<int> list(4, 0);
    int length = 0;
    std::string errmes;
    // Copies counts and list as they stand. The list keeps its order 3, 1 and is not sorted, and
    // entries past the length stay untouched.
    input::eqptr(4, old, 2, oldlis, counts, length, list, errmes);
    EXPECT_THAT(counts, ElementsAre(1, 2, 0, 1));
    EXPECT_EQ(length, 2);
    EXPECT_THAT(list, ElementsAre(3, 1, 0, 0));

    int navmac = 0;
    // Keeps the choice just for variables of size 1. Variable 2 has four components, so its count
    // drops to 0 and its two list entries go with it, giving length 0. Variable 3 has size 1 but
    // was not chosen, hence two macros, not three.
    input::mcptr(4, sizes, old, counts, length, navmac, errmes);
    EXPECT_THAT(counts, ElementsAre(1, 0, 0, 1));
    EXPECT_EQ(length, 0);
    EXPECT_EQ(navmac, 2);

    input::zroptr(4, counts, length, errmes);
    EXPECT_THAT(counts, ElementsAre(0, 0, 0, 0));
}

TEST_F(ComponentLists, ComplementMembershipAndRanks) {
    std::string errmes;
    std::vector<int> finaln(3, 0);
    std::vector<int> finall(10, 0);
    std::vector<int> work(10, 0);
    int totinf = 0;
    // variable 1: 2 and 4 of 5 listed; variable 2: all 5; variable 3: none of 5
    input::opptr(3, std::vector<int>{5, 5, 5}, std::vector<int>{2, 5, 0}, 2, std::vector<int>{2, 4}, finaln, totinf,
                 finall, work, errmes);
    EXPECT_THAT(finaln, ElementsAre(3, 0, 5));
    EXPECT_EQ(totinf, 3);
    EXPECT_THAT(std::vector<int>(finall.begin(), finall.begin() + 3), ElementsAre(1, 3, 5));

    // a repeated number is not a proper list
    const Outcome o = run([&] {
        input::opptr(1, std::vector<int>{5}, std::vector<int>{2}, 2, std::vector<int>{2, 2}, finaln, totinf, finall,
                     work, errmes);
    });
    EXPECT_EQ(o.message(), "E-addition check failed");

    std::vector<int> fun(5, -1);
    int tbigse = 0;
    int tsubse = 0;
    // Marks which entries of the larger list also belong to the smaller one. The larger list is 1,
    // 2, 4 and the smaller is 4, so the third mark is 1. The marks follow the entries of the list,
    // not the component numbers.
    input::sbset(1, std::vector<int>{5}, std::vector<int>{3}, 3, std::vector<int>{1, 2, 4}, std::vector<int>{1}, 1,
                 std::vector<int>{4}, fun, tbigse, tsubse, work, errmes);
    EXPECT_EQ(tbigse, 3);
    EXPECT_EQ(tsubse, 1);
    EXPECT_THAT(std::vector<int>(fun.begin(), fun.begin() + 3), ElementsAre(0, 0, 1));

    std::vector<int> positi(6, -1);
    // On entry this is the number of list entries already used, here the 9 of an earlier block. It
    // is advanced past the block that is read, so the next call can carry on from there.
    int nlistu = 1;
    input::cntpos(6, 2, std::vector<int>{9, 5, 2}, nlistu, positi, errmes);
    // The two entries read are 5 and 2. Position 5 gets rank 1 and position 2 gets rank 2;
    // components not in the block get 0.
    EXPECT_THAT(positi, ElementsAre(0, 2, 0, 0, 1, 0));
    EXPECT_EQ(nlistu, 3);
}

TEST_F(ComponentLists, WhichcNamesEveryChosenVariable) {
    const std::vector<std::string> names{"p_x", "gdp", "p_y"};
    const std::vector<int> sizes{6, 1, 2};
    const std::vector<int> counts{4, 1, 0};
    const std::vector<int> list{1, 2, 3, 6};
    std::string errmes;
    // The total is 4 + 1 + 0 = 5. p_y has nothing chosen and is not mentioned. The blank at the
    // end of "exogenous " is dropped, or the heading would show two in a row.
    Outcome o = run([&] { input::whichc(0, 3, names, sizes, counts, 4, list, "exogenous ", 80, errmes); });
    ASSERT_FALSE(o.stopped()) << o.out;
    EXPECT_EQ(o.out,
              " \n"
              "   TOTAL NUMBER OF exogenous VARIABLES IS 5.\n"
              "     THEY ARE AS FOLLOWS:\n"
              "  \n"
              "  Just 4 of the 6 components of 'p_x -- namely components:\n"
              "  1 - 3, 6\n"
              "  All 1 components of 'gdp\n");

    const std::vector<int> none{0, 0, 0};
    o = run([&] { input::whichc(0, 3, names, sizes, none, 0, list, "shocked", 80, errmes); });
    EXPECT_THAT(o.out, HasSubstr("TOTAL NUMBER OF shocked VARIABLES IS 0."));
    // With nothing chosen the heading still appears, but no line for a variable follows.
    EXPECT_THAT(o.out, ::testing::Not(HasSubstr("components of")));
}

}  // namespace
}  // namespace input_test
