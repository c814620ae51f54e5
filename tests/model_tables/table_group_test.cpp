/*
 * Checks grow_group, which allocates or resizes several columns together and keeps their shared
 * capacity in step. The action decides what happens to old entries: "p" is a first allocation, "d"
 * resizes and keeps them, "dnc" resizes and drops them. After the capacity come the wanted size
 * and the smaller size to settle for when memory does not allow it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/fixed_text.h"
#include "model_tables/table_group.h"
#include "tests/base/run_capture.h"

namespace {

using model_tables::column;
using run_capture::capture;

class TableGroup : public run_capture::RunTest {};

TEST_F(TableGroup, GrowKeepsTheEntriesAndDiscardsThemOnRequest) {
    column<int> counts;
    column<std::string> names;
    int capacity = 0;
    auto out = capture([&] { model_tables::grow_group("FHALXX", "p", capacity, 2, 1, "E-xx", counts, names); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(capacity, 2);
    counts(1) = 7;
    counts(2) = 8;
    names(2) = base::pad_to("b", 12);

    out = capture([&] { model_tables::grow_group("FHALXX", "d", capacity, 5, 3, "E-xx", counts, names); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(capacity, 5);
    EXPECT_EQ(counts.values(), (std::vector<int>{7, 8, 0, 0, 0}));
    EXPECT_EQ(names(2), base::pad_to("b", 12));

    out = capture([&] { model_tables::grow_group("FHALXX", "dnc", capacity, 4, 3, "E-xx", counts, names); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(counts.values(), (std::vector<int>{0, 0, 0, 0}));

    // A smaller size keeps what fits and never writes past the new columns.
    counts(4) = 9;
    counts(1) = 1;
    // Shrinking from 4 to 2 keeps the first two entries, 1 and 0; the 9 in position 4 is dropped.
    out = capture([&] { model_tables::grow_group("FHALXX", "d", capacity, 2, 2, "E-xx", counts, names); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(counts.values(), (std::vector<int>{1, 0}));
}

TEST_F(TableGroup, FailuresStopWithTheirKinds) {
    struct Case {
        const char* what;
        const char* action;
        bool allocated_first;
        int exit_code;
        const char* message;
    };
    // A failed allocation ends with the caller's message and exit code 1, while misuse ends with
    // grow_group's own message and exit code 4.
    for (const Case& c : {Case{"first allocation twice", "p", true, 1, "E-xx"},
                          Case{"release of a column never allocated", "d", false, 4, "E-Trying to deallocate something not allocated"},
                          Case{"unknown action", "q", true, 4, "E-Unexpected ACTION"}}) {
        run_capture::reset_run();
        column<int> counts;
        if (c.allocated_first) counts.allocate(1);
        // The capacity agrees with the column's state, so the action alone causes the stop.
        int capacity = c.allocated_first ? 1 : 0;
        const auto out = capture([&] { model_tables::grow_group("FHALXX", c.action, capacity, 3, 2, "E-xx", counts); });
        ASSERT_TRUE(out.end) << c.what;
        EXPECT_EQ(out.end->message, c.message) << c.what;
        EXPECT_EQ(out.end->exit_code, c.exit_code) << c.what;
    }
}

TEST_F(TableGroup, AllocationThatCannotBeMetFallsBackToTheMinimum) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer ends the process on an impossible allocation";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer ends the process on an impossible allocation";
#endif
#endif
    // With entries of 1 << 20 bytes, the largest int as a count asks for about 2^51 bytes, which
    // cannot be met, while the minimum of 3 needs only 3 MiB.
    struct megabyte {
        char bytes[1 << 20];
    };
    column<megabyte> values;
    int capacity = 0;
    // "d" releases the old column first, so without this allocation the run would stop before the
    // large request is tried.
    values.allocate(1);
    capacity = 1;
    const auto out = capture([&] {
        model_tables::grow_group("FHALXX", "d", capacity, std::numeric_limits<int>::max(), 3, "E-xx", values);
    });
    ASSERT_FALSE(out.end);
    // Falling back is not an error, so a caller learns the size it really got from the capacity.
    EXPECT_EQ(capacity, 3);
    EXPECT_EQ(values.size(), 3);
}

}  // namespace
