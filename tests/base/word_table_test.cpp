/*
 * Looks words up in one small table with base::find_word and compares the value pointed to with
 * the expected one. A null pointer stands for a word without an entry.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "base/word_table.h"

namespace {

// NEW has two values, so a search that kept the last match would give 'x'. OLD begins OLDER, so a
// prefix match would give 'o' for OLDER.
constexpr base::word_value<char> letters[] = {{"OLD", 'o'}, {"NEW", 'n'}, {"OLDER", 'r'}, {"NEW", 'x'}};

struct Lookup {
    std::string_view word;
    base::word_case compare;
    char expected;  // 0: no entry
};

TEST(WordTable, GivesTheValueOfTheFirstEqualWord) {
    const Lookup cases[] = {
        {"OLD", base::word_case::exact, 'o'},
        {"OLDER", base::word_case::exact, 'r'},
        {"NEW", base::word_case::exact, 'n'},        // the first of two entries
        {"old", base::word_case::exact, 0},          // case counts
        {"old", base::word_case::ignored, 'o'},
        {"nEw", base::word_case::ignored, 'n'},
        {"OLD ", base::word_case::exact, 0},         // a trailing blank is a character
        {"OL", base::word_case::ignored, 0},         // no prefix matches
        {"", base::word_case::ignored, 0},
    };
    for (const Lookup& c : cases) {
        const char* value = base::find_word(letters, c.word, c.compare);
        if (c.expected == 0) {
            EXPECT_EQ(value, nullptr) << "'" << c.word << "'";
        } else {
            // ASSERT leaves the test on null, before the next line dereferences the pointer.
            ASSERT_NE(value, nullptr) << "'" << c.word << "'";
            EXPECT_EQ(*value, c.expected) << "'" << c.word << "'";
        }
    }
}

}  // namespace
