#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/hash.h"

namespace {

TEST(JoaatHash, GoldenValuesOfTexts) {
    struct Case { const char* key; std::int64_t hash; };
    const Case cases[] = {
        {"", 0},
        {"a", 0xca2e9442},
        {"general", 1798635104},
        {"GENERAL", 1798635104},  // A to Z fold to lower case
        {"GeNeRaL", 1798635104},
    };
    for (const Case& c : cases) EXPECT_EQ(base::joaat_hash_str(c.key), c.hash) << c.key;
    EXPECT_EQ(base::joaat_hash_str(base::str("general")), 1798635104);
}

TEST(JoaatHash, OnlyLettersAToZAreFolded) {
    // '[' and '{' differ by the same 32 as 'A' and 'a', but are not letters
    EXPECT_NE(base::joaat_hash_str("x["), base::joaat_hash_str("x{"));
    EXPECT_NE(base::joaat_hash_str("ab "), base::joaat_hash_str("ab"));
}

TEST(JoaatHash, IntegerVectorsTakeEachElementWhole) {
    EXPECT_EQ(base::joaat_hash(std::vector<std::int32_t>{}), 0);
    // an element of 97 mixes in exactly as the character 'a' does
    EXPECT_EQ(base::joaat_hash(std::vector<std::int32_t>{97}), 0xca2e9442);
    EXPECT_EQ(base::joaat_hash(std::vector<std::int32_t>{-1}), 2925896852);  // as 0xFFFFFFFF
    EXPECT_EQ(base::joaat_hash(std::vector<std::int32_t>{1, 2}), 1166838264);
}

}  // namespace
