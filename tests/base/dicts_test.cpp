/*
 * Pins down the behaviour of dictionaries with text keys and integer-vector keys, built on chained
 * hash buckets. The cases create a dictionary, fill it through the set functions and read it back
 * through get, haskey, size and items. Item order is compared exactly, since it follows buckets
 * and chains and not insertion, and some cases look at hash_entries directly to see when the table
 * doubles. Misuse and printed reports run inside stop_of, whose result holds the output, the
 * message and the exit code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/dicts.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"
#include "tests/base/stop_capture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using stop_capture::Stop;
using stop_capture::stop_of;

// Keeps the order in which items returns the pairs. Sorting here would hide a change in the hash,
// in the chain order or in the moment of growth.
std::vector<std::string> keys_in_item_order(const base::dict_str_int& dict) {
    std::vector<std::string> keys;
    for (const auto& pair : base::dict_str_int_items(dict)) keys.push_back(pair.key.chars());
    return keys;
}

TEST(HashDictionary, WarningTypesIterateInBucketOrder) {
    // the warning counts: "general" first, then the types as they occur
    base::dict_str_int warnings = base::create_dict_str_int(20, "WARNINGS");
    base::dict_str_int_set(warnings, base::str("general"), 0);
    for (const char* type : {"accuracy", "convergence", "input", "arithmetic problem"}) {
        base::dict_str_int_set(warnings, base::str(type), 1);
    }
    // Five keys in 20 buckets stay far below the growth limit, so no rebuild disturbs the order:
    // "convergence" is set after "accuracy" but its bucket comes first.
    EXPECT_EQ(keys_in_item_order(warnings),
              (std::vector<std::string>{"general", "convergence", "accuracy", "input", "arithmetic problem"}));
}

TEST(HashDictionary, ChainsPutTheNewestKeyFirstAndRebuildsReverseThem) {
    // k1, k37 and k41 share bucket 9 of 25
    base::dict_str_int shared = base::create_dict_str_int();
    for (const char* key : {"k1", "k37", "k41"}) base::dict_str_int_set(shared, base::str(key), 1);
    EXPECT_EQ(keys_in_item_order(shared), (std::vector<std::string>{"k41", "k37", "k1"}));
    // Removing the head must link the bucket to the rest of the chain, or k37 and k1 would be lost
    // with it.
    base::dict_str_int_del(shared, base::str("k41"));  // the chain's first key
    EXPECT_EQ(keys_in_item_order(shared), (std::vector<std::string>{"k37", "k1"}));
    // Deleting a key that was never set is allowed and leaves the count at 2.
    base::dict_str_int_del(shared, base::str("absent"));
    EXPECT_EQ(base::dict_str_int_size(shared), 2);

    // two buckets doubled three times on the way to eight keys
    base::dict_str_int grown = base::create_dict_str_int(2);
    // The load is judged on the keys stored before the new one: the third key finds 2 in 2
    // buckets, the fourth 3 in 4 and the seventh 6 in 8, which gives 4, 8 and then 16 buckets. The
    // order expected below therefore depends on the starting size as well as on the hash.
    for (const char* key : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"}) {
        base::dict_str_int_set(grown, base::str(key), 1);
    }
    EXPECT_EQ(grown.hash_entries.size(), 16u);
    EXPECT_EQ(keys_in_item_order(grown), (std::vector<std::string>{"theta", "beta", "eta", "gamma", "alpha",
                                                                    "delta", "epsilon", "zeta"}));
}

TEST(HashDictionary, KeysIgnoreCaseAndKeepTheirFirstSpelling) {
    base::dict_str_int dict = base::create_dict_str_int();
    base::dict_str_int_set(dict, base::str("Alpha"), 1);
    // This finds the entry made for "Alpha" and replaces its value only, so the count stays 1 and
    // items still shows the first spelling.
    base::dict_str_int_set(dict, base::str("ALPHA"), 2);
    EXPECT_EQ(base::dict_str_int_size(dict), 1);
    EXPECT_TRUE(base::dict_str_int_haskey(dict, base::str("alpha")));
    // Case is folded but a trailing blank is part of the key, unlike in the fixed-width text
    // routines.
    EXPECT_FALSE(base::dict_str_int_haskey(dict, base::str("alpha ")));
    const auto items = base::dict_str_int_items(dict);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].key.chars(), "Alpha");
    EXPECT_EQ(items[0].val, 2);
    // Reading a missing key with a default returns the default and must not insert the key, as the
    // size check after it shows.
    EXPECT_EQ(base::dict_str_int_get(dict, base::str("missing"), 0), 0);
    EXPECT_EQ(base::dict_str_int_size(dict), 1);
}

TEST(HashDictionary, GrowsPastTwoThirdsLoadOnNewKeysOnly) {
    base::dict_str_int dict = base::create_dict_str_int();
    // Two thirds of 25 is 16.67. The 17th key finds 16 stored and goes in without growth; the 18th
    // finds 17, which is past the limit, and doubles the table to 50.
    for (int i = 1; i <= 17; ++i) base::dict_str_int_set(dict, base::str("key" + std::to_string(i)), i);
    EXPECT_EQ(dict.hash_entries.size(), 25u);
    base::dict_str_int_set(dict, base::str("key1"), 100);  // replacing never grows
    EXPECT_EQ(dict.hash_entries.size(), 25u);
    base::dict_str_int_set(dict, base::str("key18"), 18);
    EXPECT_EQ(dict.hash_entries.size(), 50u);
    // Reads each key back in another case after the rebuild, so an entry lost or misplaced while
    // moving to 50 buckets would show; key1 has the replaced value 100.
    for (int i = 1; i <= 18; ++i) {
        EXPECT_EQ(base::dict_str_int_get(dict, base::str("KEY" + std::to_string(i))), i == 1 ? 100 : i);
    }
}

TEST(HashDictionary, BucketCountStopsBelowOneMillion) {
    // from 20 buckets the doublings end at 655360: 1310720 would pass the cap
    base::dict_str_int dict = base::create_dict_str_int(20);
    // Two thirds of 655360 is about 436907, so the last few thousand keys are past the load limit.
    // They must still be stored and found, in longer chains, though the table no longer doubles.
    for (int i = 0; i < 440000; ++i) base::dict_str_int_set(dict, base::str(std::to_string(i)), i);
    EXPECT_EQ(dict.hash_entries.size(), 655360u);
    EXPECT_EQ(base::dict_str_int_size(dict), 440000);
    EXPECT_EQ(base::dict_str_int_get(dict, base::str("439999")), 439999);
}

TEST(HashDictionary, IntegerVectorValuesHaveValDimElements) {
    base::dict_ivec_ivec dict = base::create_dict_ivec_ivec(2, 4, 50, "routine_to_id");
    base::dict_ivec_ivec_set(dict, std::vector<std::int32_t>{1, 2}, std::vector<std::int32_t>{5, 6, 7, 8});
    // The value has one element more than the dictionary's value length of 4; the first four are
    // kept and the fifth is dropped.
    base::dict_ivec_ivec_set(dict, std::vector<std::int32_t>{1, 2}, std::vector<std::int32_t>{9, 9, 9, 9, 9});
    EXPECT_EQ(base::dict_ivec_ivec_get(dict, std::vector<std::int32_t>{1, 2}), (std::vector<std::int32_t>{9, 9, 9, 9}));
    // Key order matters, so {2, 1} is missing although {1, 2} is present. The single default 0
    // fills all four elements of the result.
    EXPECT_EQ(base::dict_ivec_ivec_get(dict, std::vector<std::int32_t>{2, 1}, 0), (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_TRUE(base::dict_ivec_ivec_haskey(dict, std::vector<std::int32_t>{1, 2}));
    base::dict_ivec_ivec_del(dict, std::vector<std::int32_t>{1, 2});
    EXPECT_EQ(base::dict_ivec_ivec_size(dict), 0);

    std::vector<base::ivec_ivec_key_val> items;
    // Listing this dictionary also prints its item count, here 0, so the call is captured to check
    // the line.
    const Stop listing = stop_of([&] { items = base::dict_ivec_ivec_items(dict); });
    EXPECT_EQ(listing.out, " " + std::string(19, ' ') + "0\n");  // one blank, then 20 characters
    EXPECT_TRUE(items.empty());
}

TEST(HashDictionary, CreatedWithoutBucketsStillWorks) {
    base::dict_str_int dict = base::create_dict_str_int(0);
    // With no buckets there is nothing to take a remainder by, so the table must get some before
    // the first key is placed.
    for (int i = 0; i < 5; ++i) base::dict_str_int_set(dict, base::str("k" + std::to_string(i)), i);
    EXPECT_EQ(base::dict_str_int_get(dict, base::str("k4")), 4);
    EXPECT_EQ(base::dict_str_int_size(dict), 5);
}

TEST(HashDictionary, DestroyingTwiceOnlyReports) {
    base::dict_str_int dict = base::create_dict_str_int(25, "Map Checks");
    base::dict_str_int_set(dict, base::str("a"), 1);
    base::dict_str_int_destroy(dict);
    const Stop second = stop_of([&] { base::dict_str_int_destroy(dict); });
    EXPECT_EQ(second.exit_code, -1);
    // The two blanks after "destroy" enclose an empty name: "Map Checks" is gone after the first
    // destroy.
    EXPECT_THAT(second.out, HasSubstr("Check the code. Tried to destroy  but it did not exist"));
}

TEST(HashDictionary, MisuseEndsAsAProgramError) {
    // One misuse and its expected trace: line is the first line printed, where an empty text means
    // that the output is not checked, and message is a part of the message that ends the run.
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* line;
        const char* message;
    };
    // Stays as default-constructed, without a create call, which set and items must both detect.
    base::dict_str_int never;
    base::dict_str_int words = base::create_dict_str_int();
    base::dict_ivec_ivec vectors = base::create_dict_ivec_ivec(2, 1);
    const Case cases[] = {
        {"set before create", [&] { base::dict_str_int_set(never, base::str("a"), 1); }, "", "ERROR: dict is not initialized"},
        {"items before create", [&] { base::dict_str_int_items(never); }, "", "ERROR: dict is not initialized"},
        {"missing text key", [&] { base::dict_str_int_get(words, base::str("nokey")); }, " KEY ERROR: nokey",
         "ERROR: key not in dict, check before use with the haskey function or provide default"},
        {"missing vector key", [&] { base::dict_ivec_ivec_get(vectors, std::vector<std::int32_t>{1, -2}); },
         " KEY ERROR:            1          -2", "ERROR: key not in dict"},
    };
    for (const Case& c : cases) {
        const Stop stop = stop_of(c.action);
        EXPECT_EQ(stop.exit_code, 4) << c.what;
        if (*c.line) {
            EXPECT_THAT(stop.out, StartsWith(std::string(c.line) + "\n")) << c.what;
        }
        EXPECT_THAT(stop.message, HasSubstr(c.message)) << c.what;
    }
}

}  // namespace
