// Merging a statement's shocks into the shock list: insertion in component
// order, additional shocks compounding, target shocks replacing, the echo
// limit, the cross-check of debug option 257 and the refusal of the user's
// statements in an automated homogeneity simulation.
#include "shocks/shock_merge.h"

#include <gtest/gtest.h>

#include "base/debug_switches.h"
#include "tests/shocks/shock_list_fixture.h"

namespace shock_merge_test {

using input_test::Outcome;
using shock_list_fixture::shown;

// Runs single shock statements through the merge and checks the shock array, the counters and the
// echoed text that result. The tests stack statements with shock(), each one meeting the array,
// the counts and the statuses in sset left by those before it. Where a stop is expected or the
// statement itself is inspected, a test builds it and calls process directly.
class ShockMerge : public shock_list_fixture::ShockListTest {
protected:
    // The assertion on a stop returns from this helper only, so the calling test goes on and last
    // still holds the outcome of the statement before. Accepted statements therefore belong here,
    // refused ones do not.
    void shock(char thistp, int vnum, const std::vector<int>& comps, const std::vector<float>& values,
               char thistp2 = ' ') {
        shocks::shock_statement st = statement(thistp, thistp2, vnum, comps, values);
        const Outcome o = process(st);
        ASSERT_FALSE(o.stopped()) << o.out << o.message();
        last = o;
    }
    // After the last statement the statement loop turns "a" and "t" into "y".
    Outcome last;
};

TEST_F(ShockMerge, NewComponentsGoInComponentOrderBeforeLaterVariables) {
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "with the cross-check" : "plain");
        fresh_model();
        // Option numbers count from 1 and DEBG from 0, so index 256 is option 257.
        if (checked) base::kydebg.DEBG[256] = 1;
        // The array grows as 9, then 1 9, then 1 2 9, and component 3 finally goes between
        // components 2 and 5 to give 1 7 2 9.
        shock('s', 3, {1}, {9.0F});  // p_y, a later variable
        shock('s', 1, {2}, {1.0F});
        shock('s', 1, {5}, {2.0F});
        shock('s', 1, {3}, {7.0F});
        EXPECT_EQ(shocks_stored(), (std::vector<float>{1.0F, 7.0F, 2.0F, 9.0F}));
        EXPECT_EQ(memory::jwinc5.tshock, 4);
        EXPECT_FALSE(last.has("CMCHSH."));
    }
}

TEST_F(ShockMerge, AdditionalShocksCompoundAndTargetShocksReplace) {
    // Makes p_y a change variable, so that the two rules for additional shocks meet in one test.
    memory::jwinc1.cvctp(3) = 'c';
    shock('s', 1, {1, 2}, {10.0F, 4.0F});
    shock('s', 3, {2}, {5.0F});
    shock('a', 1, {1}, {10.0F});  // percentage changes compound
    shock('a', 3, {2}, {3.0F});   // changes add
    EXPECT_EQ(memory::jwinc5.tshock, 3);
    // 100 x (1.1 x 1.1 - 1) = 21, whereas plain addition would give 20.
    EXPECT_NEAR(shocks_stored()[0], 21.0F, 1e-4);
    // Index 2 is p_y, behind the two entries of p_x, and 5 + 3 = 8.
    EXPECT_EQ(shocks_stored()[2], 8.0F);
    EXPECT_TRUE(last.has(shown("(Accumulated shock for component number 2 of\n  variable \"p_y\" is 8.000000.)")))
        << last.out;

    shock('t', 1, {2}, {4.5F});  // replaces the shock 4
    EXPECT_TRUE(last.has(shown("(Target shock of 4.500000 for component number 2 of\n  variable \"p_x\" overrides other "
                         "shock to this.)")))
        << last.out;
    // Component 4 has no shock to replace, so it is inserted behind component 2 and moves the
    // entry of p_y from index 2 to 3.
    shock('t', 1, {4}, {6.0F});  // a new entry in component order
    EXPECT_EQ(memory::jwinc5.tshock, 4);
    EXPECT_EQ(memory::jwinc1.shcomp(1), 3);
    EXPECT_NEAR(shocks_stored()[0], 21.0F, 1e-4);
    EXPECT_EQ(shocks_stored()[1], 4.5F);
    EXPECT_EQ(shocks_stored()[2], 6.0F);
    EXPECT_EQ(shocks_stored()[3], 8.0F);
    // sset is indexed by component from 0, so component 1 shows its additional shock and
    // components 2 and 4 their target shocks.
    EXPECT_EQ(sset[0], 'a');
    EXPECT_EQ(sset[1], 't');
    EXPECT_EQ(sset[3], 't');
}

TEST_F(ShockMerge, ATargetShockFindsItsPlaceAfterEarlierTargetShocks) {
    shock('s', 1, {1, 2, 3}, {1.0F, 2.0F, 3.0F});
    shock('t', 1, {1}, {10.0F});
    shock('t', 1, {2}, {20.0F});  // component 1 now carries the status "t"
    // Component 1 has to be counted when the place of component 2 is found, although its status is
    // no longer "y"; otherwise 20 would not land in the second place.
    EXPECT_EQ(shocks_stored(), (std::vector<float>{10.0F, 20.0F, 3.0F}));
}

TEST_F(ShockMerge, AdditionalStatementOnShockedComponentsOnlyAddsNoEntry) {
    shock('s', 1, {1, 2}, {1.0F, 2.0F});
    shocks::shock_statement st = statement('a', ' ', 1, {1, 2}, {1.0F, 1.0F});
    ASSERT_FALSE(process(st).stopped());
    EXPECT_EQ(memory::jwinc5.tshock, 2);
    // Both components already had a shock, so no new entry is left to count for the statement.
    EXPECT_EQ(st.ncsh, 0);
    EXPECT_NEAR(shocks_stored()[1], 100.0F * (1.02F * 1.01F - 1.0F), 1e-4);
}

TEST_F(ShockMerge, EchoOfAccumulatedShocksStopsAfterTen) {
    memory::jwinc1.cvcncp(1) = 12;
    // The status array must cover the enlarged variable as well.
    sset.assign(40, 'n');
    std::vector<int> comps(12);
    for (int k = 0; k < 12; ++k) comps[static_cast<std::size_t>(k)] = k + 1;
    // As a change variable the sums are exact, 1 + 2 = 3, and can be compared without a tolerance.
    memory::jwinc1.cvctp(1) = 'c';
    shock('s', 1, comps, std::vector<float>(12, 1.0F));
    shock('a', 1, comps, std::vector<float>(12, 2.0F));
    std::size_t lines = 0;
    for (std::size_t p = last.out.find("(Accumulated shock"); p != std::string::npos;
         p = last.out.find("(Accumulated shock", p + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 10U);
    EXPECT_TRUE(last.has(shown("[Will No longer echo accumulated shock values for this shock statement.  Have already "
                         "echoed 10 values.]")));
    EXPECT_FALSE(last.has("component number 12 "));
    // The limit concerns the echo alone: components 11 and 12 are accumulated too.
    EXPECT_EQ(shocks_stored(), std::vector<float>(12, 3.0F));
}

TEST_F(ShockMerge, Refusals) {
    memory::jwinc1.cvctp(1) = 'n';
    // A plain shock to this type of variable is accepted; the additional one that follows is
    // refused.
    shock('s', 1, {1}, {1.0F});
    shocks::shock_statement st = statement('a', ' ', 1, {1}, {1.0F});
    Outcome o = process(st);
    EXPECT_EQ(o.message(), "E-Invalid ashock statement");
    EXPECT_TRUE(o.has(shown("\n %% ashock only allowed for change and percentage-change variables.\n  Hence not allowed "
                      "for variable 'p_x'.")));

    fresh_model();
    shocks::shock_statement user = statement('s', ' ', 2, {1}, {1.0F});
    shocks::merge_options options;
    options.refuse_user_statement = true;
    o = process(user, options);
    EXPECT_EQ(o.message(), "E-Normal shocks not allowed with auto homo sim");
    EXPECT_EQ(o.exit_code(), 1);
    EXPECT_TRUE(o.has(shown("\n %% Because you are carrying out an automated homogeneity simulation,\n   normal shock "
                      "statements (or ashock or final_level etc) are not allowed.\n  Please comment out (or delete) "
                      "such statements from your Command file.\n")));
}

}  // namespace shock_merge_test
