/*
 * Checks the hash table used to find duplicate names, a global vector in zvdup1 whose slots hold
 * -1 when free or the 1-based number of a name in the caller's list. allhst must create the table
 * before zvhashpr searches it, and the caller enters a new name itself in the slot that the search
 * returns. The fixture clears the shared table around each case, and exit_code_of turns a
 * run-ending exception into a code that can be compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/dup_table.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"

namespace {

using ::testing::HasSubstr;

// Returns -1 when the action comes back normally, otherwise the exit code of the RunEnd it threw.
// The message is written only in the second case, so a caller's text stays as it was if nothing
// stopped.
int exit_code_of(const std::function<void()>& action, std::string* message = nullptr) {
    testing::internal::CaptureStdout();
    int code = -1;
    try {
        action();
    } catch (const base::RunEnd& end) {
        code = end.exit_code;
        if (message) *message = end.message;
    }
    testing::internal::GetCapturedStdout();
    // a stop marks the run as stopping; leave a fresh run to the next case
    base::zvbas1_variables.reset();
    base::reset_run_switches();
    return code;
}

class DupTable : public ::testing::Test {
protected:
    // The table is global and allhst("p") refuses to run while one exists, so a table left by
    // another case would stop this one.
    void SetUp() override { base::zvdup1.reset(); }
    void TearDown() override { base::zvdup1.reset(); }

    struct Result {
        int stat;
        int pos;
        int skips;
    };

    // Tests each name in turn and enters it when it is new, as the callers
    // that look for duplicate names do.
    std::vector<Result> enter_all(const std::vector<std::string>& names, int slots, int lencheck, bool ignorecase) {
        std::string errmes(70, ' ');
        base::allhst("p", slots, errmes);
        std::vector<Result> results;
        for (std::size_t i = 0; i < names.size(); ++i) {
            int pos = 0;
            int stat = -1;
            int skips = 0;
            base::zvhashpr(names[i], names, static_cast<int>(names.size()), 12, lencheck, ignorecase,
                           base::zvdup1.hashtable, base::zvdup1.lenhashtable, pos, stat, skips, errmes);
            // Slots are 1-based, hence pos - 1, and store i + 1 so that they match the numbering
            // zvhashpr uses for names. A duplicate is not entered; its first occurrence keeps the
            // slot.
            if (stat == 0) base::zvdup1.hashtable[static_cast<std::size_t>(pos - 1)] = static_cast<int>(i) + 1;
            results.push_back({stat, pos, skips});
        }
        return results;
    }
};

// "ab" starts from 'b' (98): 98 * 16 + 97 = 1665, and 1665 modulo 1000 plus 1 gives 666. "ba"
// starts from 'a': 97 * 16 + 98 = 1650, so 651. An empty or blank text hashes to 0 and gets index
// 1.
TEST_F(DupTable, ElfIndexTakesTheTextLastCharacterFirst) {
    struct Case { const char* text; int size; int index; };
    const Case cases[] = {
        {"ab", 1000, 666},     // 'b' + 16 * 'a' = 1665
        {"ba", 1000, 651},
        {"ab   ", 1000, 666},  // trailing blanks do not count
        {"", 7, 1},
        {"   ", 7, 1},
        {"abcdefghijklmnop", 1000003, 562813},  // long enough to fold the top bits
        {"ABCDEFGHIJKL", 97, 65},
    };
    std::string errmes;
    for (const Case& c : cases) {
        int index = 0;
        base::zvelfhsh(c.text, c.size, index, errmes);
        EXPECT_EQ(index, c.index) << c.text;
    }
}

TEST_F(DupTable, FindsRepeatedNames) {
    const auto results = enter_all({"A", "B", "A"}, 9, 12, true);
    EXPECT_EQ(results[0].stat, 0);
    EXPECT_EQ(results[1].stat, 0);
    EXPECT_EQ(results[2].stat, 1);
    // For a duplicate, pos is the number of the earlier name in the list and not a slot: "A" is
    // name 1. For a new name it is the free slot.
    EXPECT_EQ(results[2].pos, 1);
}

TEST_F(DupTable, CaseAndCheckedLengthDecideEquality) {
    EXPECT_EQ(enter_all({"abc", "ABC"}, 6, 12, true)[1].stat, 1);
    // enter_all creates a table on each call, so the previous one has to be cleared first.
    base::zvdup1.reset();
    EXPECT_EQ(enter_all({"abc", "ABC"}, 6, 12, false)[1].stat, 0);
    base::zvdup1.reset();
    // only the first 4 characters are compared
    EXPECT_EQ(enter_all({"CommodityA", "CommodityB"}, 6, 4, false)[1].stat, 1);
}

TEST_F(DupTable, CollisionsProbeOnAndWrapToSlotOne) {
    // in 5 slots "E" and "J" both have index 5 (69 and 74 modulo 5 are 4)
    const auto results = enter_all({"E", "J"}, 5, 12, false);
    EXPECT_EQ(results[0].pos, 5);
    EXPECT_EQ(results[1].stat, 0);
    EXPECT_EQ(results[1].pos, 1);  // past the last slot to the first
    // One occupied slot was passed over before the free one was found.
    EXPECT_EQ(results[1].skips, 1);
}

TEST_F(DupTable, EmptyNameListNeedsNoTable) {
    int pos = 0;
    int stat = -1;
    int skips = 0;
    std::string errmes;
    // With no names to compare, the search answers "new" before it looks at the table. The same
    // empty table with three names ends the run, as the "no slots" case below shows.
    base::zvhashpr("X", {}, 0, 12, 12, true, {}, 0, pos, stat, skips, errmes);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(stat, 0);
}

TEST_F(DupTable, TableStorage) {
    std::string errmes(70, ' ');
    // A request for 0 slots still gives one, so the length is at least 1 after an allocation.
    base::allhst("p", 0, errmes);
    EXPECT_EQ(base::zvdup1.lenhashtable, 1);
    EXPECT_EQ(base::zvdup1.hashtable, std::vector<int>{-1});
    // "d" replaces an existing table, while "p" needs that there is none; the new slots all start
    // free.
    base::allhst("d", 4, errmes);
    EXPECT_EQ(base::zvdup1.hashtable, std::vector<int>(4, -1));
    base::dallhst(errmes);
    EXPECT_EQ(base::zvdup1.lenhashtable, 0);
    base::dallhst(errmes);  // nothing to free: nothing happens

    // Checks only that the run ended, whatever the exit code.
    EXPECT_NE(exit_code_of([&] { base::allhst("d", 3, errmes); }), -1);  // no table to replace
    base::allhst("p", 3, errmes);
    EXPECT_NE(exit_code_of([&] { base::allhst("p", 3, errmes); }), -1);  // one exists
    std::string message;
    EXPECT_EQ(exit_code_of([&] { base::allhst("x", 3, errmes); }, &message), 4);
    EXPECT_THAT(message, HasSubstr("E-Unexpected ACTION"));
}

TEST_F(DupTable, InconsistentTablesEndAsProgramErrors) {
    const std::vector<std::string> names{"E", "J", "T"};
    struct Case {
        const char* what;
        std::vector<int> table;
        int sizhash;
        const char* message;
    };
    // "T" has code 84, and 84 modulo 5 is 4, so each search in five slots starts at slot 5. In the
    // full table every slot names "E" or "J", so the probe goes all the way round without a match
    // or a free slot. In the second table slot 5 names entry 7 of a list of 3. The one-element
    // table claims 5 slots, so index 5 lies outside it.
    const Case cases[] = {
        {"full table", {2, 1, 2, 1, 2}, 5, "E-Hash table full"},
        {"slot names no entered name", {-1, -1, -1, -1, 7}, 5, "E-Q out of range"},
        {"no slots", {}, 0, "E-Inx out of range"},
        {"table shorter than its length", {-1}, 5, "E-Inx out of range"},
    };
    for (const Case& c : cases) {
        std::string message;
        int pos = 0, stat = 0, skips = 0;
        std::string errmes;
        const int code = exit_code_of(
            [&] { base::zvhashpr("T", names, 3, 12, 12, false, c.table, c.sizhash, pos, stat, skips, errmes); },
            &message);
        EXPECT_EQ(code, 4) << c.what;
        EXPECT_THAT(message, HasSubstr(c.message)) << c.what;
    }
}

}  // namespace
