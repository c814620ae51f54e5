/*
 * Exercises the growable lists of base::str, int and 32-character text through their free
 * functions. Positions count from 1, a full list doubles its volume, and a size of -1 marks a list
 * that was never created or has been destroyed. Calls expected to warn or to end the run go
 * through stop_of, which hands back the output, exit code and message so that the test can carry
 * on. The three kinds differ in places, notably in what an empty list gives and in what a misuse
 * prints.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/lists.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "tests/base/stop_capture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using stop_capture::Stop;
using stop_capture::stop_of;

TEST(GrowableList, DefaultCreationAndDoubling) {
    base::list_str list = base::create_list_str();
    EXPECT_EQ(list.list_vol, 20);
    EXPECT_EQ(list.list_name.chars(), "UKNOWN");
    EXPECT_EQ(base::list_str_size(list), 0);
    for (int i = 1; i <= 41; ++i) {
        base::list_str_append(list, base::str(std::to_string(i)));
        // Growth happens only when an append finds the list full: the 20th entry still fits in 20,
        // the 21st makes the volume 40 and the 41st makes it 80.
        const int expected = i <= 20 ? 20 : i <= 40 ? 40 : 80;
        ASSERT_EQ(list.list_vol, expected) << "after append " << i;
    }
    EXPECT_EQ(base::list_str_get(list, 41).chars(), "41");
}

TEST(GrowableList, ClearKeepsTheVolume) {
    base::list_int list = base::create_list_int();
    for (int i = 0; i < 30; ++i) base::list_int_append(list, i);
    base::list_int_clear(list);
    EXPECT_EQ(base::list_int_size(list), 0);
    EXPECT_EQ(list.list_vol, 40);
    // The 30 appends above took the volume from 20 to 40, and the clear set only the size back. So
    // 40 entries fit again without growth, and the 41st doubles the volume to 80.
    for (int i = 0; i < 40; ++i) base::list_int_append(list, i);
    EXPECT_EQ(list.list_vol, 40);
    base::list_int_append(list, 40);
    EXPECT_EQ(list.list_vol, 80);
}

TEST(GrowableList, InsertAndDeleteKeepOrder) {
    // Reads positions 1 to size through the list's own get, so a wrong shift shows up as a wrong
    // order and a wrong size as a wrong length.
    auto contents = [](const base::list_int& list) {
        std::vector<int> v;
        for (int i = 1; i <= base::list_int_size(list); ++i) v.push_back(base::list_int_get(list, i));
        return v;
    };
    base::list_int list = base::create_list_int(2);
    base::list_int_append(list, 1);
    base::list_int_append(list, 2);
    // Insert and set take the value before the position: (list, 0, 1) puts 0 in first place, and
    // (list, 7, 2) overwrites the second entry with 7.
    base::list_int_insert(list, 3, 3);  // at size+1: an append, growing the list
    EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 3}));
    base::list_int_insert(list, 0, 1);  // at 1: everything moves up
    EXPECT_EQ(contents(list), (std::vector<int>{0, 1, 2, 3}));
    base::list_int_delete(list, 1);
    EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 3}));
    // Position 3 is the last entry here, so nothing has to move down, unlike the delete at 1
    // before it.
    base::list_int_delete(list, 3);
    EXPECT_EQ(contents(list), (std::vector<int>{1, 2}));
    base::list_int_set(list, 7, 2);
    // Top leaves the entry in place and pop removes it, so both give 7 and only then is the list
    // down to {1}.
    EXPECT_EQ(base::list_int_top(list), 7);
    EXPECT_EQ(base::list_int_pop(list), 7);
    EXPECT_EQ(contents(list), (std::vector<int>{1}));
}

TEST(GrowableList, StrListTopAndPopOfEmptyListGiveEmptyStr) {
    base::list_str list = base::create_list_str();
    // An empty list_str answers with an initialised str of length 0 and its size stays 0, whereas
    // the top of an empty list_ch32 and the pop of an empty list_int end the run.
    const base::str top = base::list_str_top(list);
    const base::str popped = base::list_str_pop(list);
    EXPECT_TRUE(top.initialised());
    EXPECT_EQ(top.length(), 0);
    EXPECT_EQ(popped.length(), 0);
    EXPECT_EQ(base::list_str_size(list), 0);
}

TEST(GrowableList, JoinUsesTheFirstCharacterOfTheSeparator) {
    base::list_str list = base::create_list_str();
    EXPECT_EQ(base::join_list_str(list, ",;").chars(), "");
    for (const char* s : {"a", "b", "c"}) base::list_str_append(list, base::str(s));
    // Only the comma is used, and only between entries; the semicolon is ignored and nothing
    // trails the last entry.
    EXPECT_EQ(base::join_list_str(list, ",;").chars(), "a,b,c");
}

TEST(GrowableList, ValuesAreCopiesNotReferences) {
    base::list_str strings = base::create_list_str();
    base::str original("before");
    base::list_str_append(strings, original);
    // Changing the source after the append must not reach the entry already in the list.
    original = base::str("after");
    EXPECT_EQ(base::list_str_get(strings, 1).chars(), "before");

    base::list_ch32 texts = base::create_list_ch32();
    std::string buffer = "name";
    base::list_ch32_append(texts, buffer);
    buffer = "changed";
    // Entries have a fixed width of 32, so the 4 characters of "name" come back followed by 28
    // blanks.
    EXPECT_EQ(base::list_ch32_get(texts, 1), "name" + std::string(28, ' '));
    base::list_ch32_set(texts, std::string(40, 'x'), 1);  // cut to 32 characters
    EXPECT_EQ(base::list_ch32_pop(texts), std::string(32, 'x'));
}

TEST(GrowableList, CreatedWithoutRoomStillTakesEntries) {
    // Doubling a volume of 0 would leave it at 0, so growth from no room has to start at 1. A
    // negative volume is accepted too and behaves as no room.
    base::list_str strings = base::create_list_str(0);
    base::list_int ints = base::create_list_int(-5);
    base::list_ch32 texts = base::create_list_ch32(0);
    for (int i = 1; i <= 3; ++i) {
        base::list_str_insert(strings, base::str(std::to_string(i)), 1);
        base::list_int_append(ints, i);
        base::list_ch32_append(texts, "t");
    }
    // Each insert goes in at position 1 and pushes the earlier entries up, so the last one, "3",
    // stands first.
    EXPECT_EQ(base::list_str_get(strings, 1).chars(), "3");
    EXPECT_EQ(base::list_int_get(ints, 3), 3);
    EXPECT_EQ(base::list_ch32_size(texts), 3);
    EXPECT_EQ(ints.list_vol, 4);  // 1, 2, 4
}

TEST(GrowableList, SizeAndDestroyLifecycle) {
    base::list_str never;
    // -1 keeps a list that was never created apart from a created but empty one, whose size is 0.
    EXPECT_EQ(base::list_str_size(never), -1);
    Stop quiet = stop_of([&] { base::list_str_destroy(never); });
    EXPECT_EQ(quiet.out, "");  // a never-created list_str is destroyed silently

    base::list_str list = base::create_list_str(3, "named");
    base::list_str_append(list, base::str("x"));
    base::list_str_destroy(list);
    EXPECT_EQ(base::list_str_size(list), -1);
    EXPECT_EQ(list.list_vol, 0);

    base::list_int ints;
    Stop warned = stop_of([&] { base::list_int_destroy(ints); });
    // Destroying a never-created list_int only warns: the exit code is -1, not the 4 that comes
    // with a program error.
    EXPECT_EQ(warned.exit_code, -1);
    EXPECT_EQ(warned.out, " WARNING: list is not in use check code for destructor \n");
    EXPECT_EQ(base::list_int_size(ints), -1);

    // A list_str created with volume 0 does draw the warning, although a never-created one is
    // destroyed silently; the size reads -1 afterwards in both cases.
    base::list_str roomless = base::create_list_str(0);
    Stop roomless_warned = stop_of([&] { base::list_str_destroy(roomless); });
    EXPECT_THAT(roomless_warned.out, HasSubstr("WARNING: list is not in use"));
    EXPECT_EQ(base::list_str_size(roomless), -1);
}

TEST(GrowableList, OutOfBoundsLineOfAStrList) {
    base::list_str list = base::create_list_str(20, "extra_output");
    base::list_str_append(list, base::str("a"));
    base::list_str_append(list, base::str("b"));
    // The list holds 2 entries, so 3 is the first position past the end. The line gives the list's
    // name, the position asked for and the size.
    const Stop stop = stop_of([&] { base::list_str_get(list, 3); });
    EXPECT_EQ(stop.exit_code, 4);
    // free format: a number is preceded by one blank and right-aligned in 11
    // characters, and so is a text that follows a number
    EXPECT_THAT(stop.out, StartsWith(" Get List 'extra_output' out of bounds at pos            3  size=           2\n"));
    EXPECT_EQ(base::list_str_size(list), 2);
}

TEST(GrowableList, MisuseEndsAsAProgramError) {
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* line;     // the list's own line, "" for none
        const char* message;  // the stop text
    };
    base::list_str strings = base::create_list_str(5, "L");
    base::list_int ints = base::create_list_int();
    base::list_ch32 texts = base::create_list_ch32();
    base::list_int never_ints;
    base::list_str never_strings;
    base::list_int_append(ints, 1);
    base::list_str_append(strings, base::str("s"));
    // The actions share the lists above by reference, and strings and ints hold one entry each.
    // Position 2 is therefore already out of bounds for get, set and delete, but insert needs 3,
    // since 2 is size + 1 and would append. The pop case clears ints and so comes after the cases
    // that count on its entry.
    const Case cases[] = {
        {"str get before create", [&] { base::list_str_get(never_strings, 1); }, "", "list is not initialized"},
        {"int append before create", [&] { base::list_int_append(never_ints, 1); }, "", "list is not initialized"},
        {"str get at 0", [&] { base::list_str_get(strings, 0); }, " Get List 'L' out of bounds at pos            0  size=           1", ""},
        {"str delete", [&] { base::list_str_delete(strings, 2); }, " Delete List 'L' out of bounds at pos            2  size=           1", ""},
        {"str insert", [&] { base::list_str_insert(strings, base::str("x"), 3); }, " Insert List 'L' out of bounds at pos            3  size=           1", ""},
        {"str set", [&] { base::list_str_set(strings, base::str("x"), 2); }, " Set List 'L' out of bounds at pos            2  size=           1", "entry out of bounds"},
        {"int get", [&] { base::list_int_get(ints, 2); }, "", "list_get out of bounds"},
        {"int set", [&] { base::list_int_set(ints, 0, 2); }, "", "entry out of bounds"},
        {"int insert", [&] { base::list_int_insert(ints, 0, 3); }, "", "entry out of bounds"},
        {"ch32 delete", [&] { base::list_ch32_delete(texts, 1); }, "", "entry out of bounds"},
        {"ch32 get", [&] { base::list_ch32_get(texts, 1); }, "", "list_get out of bounds"},
        {"ch32 top of empty", [&] { base::list_ch32_top(texts); }, "", "list out of bounds"},
        {"int pop of empty", [&] { base::list_int_clear(ints); base::list_int_pop(ints); }, "", "list out of bounds"},
    };
    for (const Case& c : cases) {
        const Stop stop = stop_of(c.action);
        EXPECT_EQ(stop.exit_code, 4) << c.what;
        // An empty line or message means that this part is not compared, not that it has to be
        // absent.
        if (*c.line) {
            EXPECT_THAT(stop.out, StartsWith(std::string(c.line) + "\n")) << c.what;
        }
        if (*c.message) {
            EXPECT_THAT(stop.message, HasSubstr(c.message)) << c.what;
        }
    }
    EXPECT_EQ(base::list_str_size(strings), 1);  // nothing changed before the stops
}

}  // namespace
