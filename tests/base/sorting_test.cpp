#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/sorting.h"
#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"

namespace {

using ::testing::HasSubstr;

struct Sorted {
    std::vector<float> keys;
    std::vector<std::int32_t> order;
};

Sorted sort_copy(std::vector<float> keys, bool rankdown) {
    std::vector<std::int32_t> order(keys.size(), 0);
    base::zvqsort(static_cast<int>(keys.size()), rankdown, keys, order);
    return {keys, order};
}

TEST(Sorting, GoldenOrdersIncludingTies) {
    struct Case {
        const char* what;
        std::vector<float> keys;
        bool rankdown;
        std::vector<float> sorted;
        std::vector<std::int32_t> order;
    };
    const Case cases[] = {
        {"three keys", {3, 1, 2}, false, {1, 2, 3}, {2, 3, 1}},
        {"three keys down", {3, 1, 2}, true, {3, 2, 1}, {1, 3, 2}},
        {"ties by simple exchange", {2, 2, 1, 1, 2, 2}, false, {1, 1, 2, 2, 2, 2}, {3, 4, 1, 2, 5, 6}},
        {"ties through the partition", {2, 1, 2, 1, 2, 1, 2, 1, 3, 0}, false,
         {0, 1, 1, 1, 1, 2, 2, 2, 2, 3}, {10, 2, 8, 4, 6, 7, 5, 3, 1, 9}},
        {"ties down: the exact reverse", {2, 1, 2, 1, 2, 1, 2, 1, 3, 0}, true,
         {3, 2, 2, 2, 2, 1, 1, 1, 1, 0}, {9, 1, 3, 5, 7, 6, 4, 8, 2, 10}},
        {"all equal", {5, 5, 5, 5, 5, 5, 5, 5}, false, {5, 5, 5, 5, 5, 5, 5, 5}, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"one key", {4}, false, {4}, {1}},
    };
    for (const Case& c : cases) {
        const Sorted got = sort_copy(c.keys, c.rankdown);
        EXPECT_EQ(got.keys, c.sorted) << c.what;
        EXPECT_EQ(got.order, c.order) << c.what;
    }
}

TEST(Sorting, NothingToSortChangesNothing) {
    std::vector<float> keys{2, 1};
    std::vector<std::int32_t> order{7, 7};
    base::zvqsort(0, false, keys, order);
    EXPECT_EQ(keys, (std::vector<float>{2, 1}));
    EXPECT_EQ(order, (std::vector<std::int32_t>{7, 7}));
}

TEST(Sorting, EightByteKeysAreSigned) {
    std::vector<std::int64_t> keys{5, -3, 9, -3, 0, 7, -1, 2};
    std::vector<std::int32_t> order(keys.size());
    base::zvqsorti8(static_cast<int>(keys.size()), false, keys, order);
    EXPECT_EQ(keys, (std::vector<std::int64_t>{-3, -3, -1, 0, 2, 5, 7, 9}));
    EXPECT_EQ(order, (std::vector<std::int32_t>{4, 2, 7, 5, 8, 1, 6, 3}));
}

TEST(Sorting, LongListsComeOutSortedWithAMatchingOrder) {
    std::mt19937 generator(12345);
    std::uniform_int_distribution<int> draw(0, 40);  // many ties
    std::vector<float> original(5000);
    for (float& v : original) v = static_cast<float>(draw(generator));
    const Sorted up = sort_copy(original, false);
    const Sorted down = sort_copy(original, true);
    EXPECT_TRUE(std::is_sorted(up.keys.begin(), up.keys.end()));
    for (std::size_t k = 0; k < original.size(); ++k) {
        ASSERT_EQ(up.keys[k], original[static_cast<std::size_t>(up.order[k] - 1)]);
        ASSERT_EQ(down.order[k], up.order[original.size() - 1 - k]);
    }
    std::vector<std::int32_t> positions = up.order;
    std::sort(positions.begin(), positions.end());
    std::vector<std::int32_t> expected(original.size());
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(positions, expected);
}

TEST(Sorting, RankingLeavesTheValuesUntouched) {
    const std::vector<float> values{3, 1, 2};
    std::vector<float> ranked(3);
    std::vector<std::int32_t> order(3);
    std::string errmes(70, ' ');
    base::zvrank(3, true, values, ranked, order, errmes);
    EXPECT_EQ(values, (std::vector<float>{3, 1, 2}));
    EXPECT_EQ(ranked, (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 3, 2}));
}

TEST(BlockCopy, CopiesOnlyTheBlock) {
    // a 3 x 4 array (first index fastest): copy rows 2..3 of columns 2..3
    const base::dims7 d{3, 4, 1, 1, 1, 1, 1};
    std::vector<float> source(12);
    std::iota(source.begin(), source.end(), 1.0f);
    std::vector<float> target(12, 0.0f);
    std::string errmes(70, ' ');
    base::zveqar(d, source, target, {2, 2, 1, 1, 1, 1, 1}, {2, 2, 1, 1, 1, 1, 1}, errmes);
    EXPECT_EQ(target, (std::vector<float>{0, 0, 0, 0, 5, 6, 0, 8, 9, 0, 0, 0}));

    std::vector<double> wide_source(12, 2.5);
    std::vector<double> wide_target(12, 0.0);
    base::zveqardbl(d, wide_source, wide_target, {1, 1, 1, 1, 1, 1, 1}, {3, 0, 1, 1, 1, 1, 1}, errmes);
    EXPECT_EQ(wide_target, std::vector<double>(12, 0.0));  // a zero count copies nothing

    base::zveqr7(d, source, target, errmes);
    EXPECT_EQ(target, source);
}

TEST(BlockCopy, BadBlocksStopWithTheCodeOfTheFailedCheck) {
    const base::dims7 d{2, 2, 2, 2, 2, 2, 2};
    std::vector<float> a(128, 1.0f);
    std::vector<float> b(128, 0.0f);
    struct Case {
        base::dims7 s;
        base::dims7 n;
        const char* message;
    };
    const Case cases[] = {
        {{1, 1, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, "TYPE: 1  POSITION: 130"},
        {{1, 1, 1, 1, 1, 1, 1}, {1, -1, 1, 1, 1, 1, 1}, "TYPE: 1  POSITION: 220"},
        {{1, 1, 1, 1, 1, 1, 2}, {1, 1, 1, 1, 1, 1, 2}, "TYPE: 1  POSITION: 370"},
        {{0, 1, 1, 1, 1, 1, 1}, {3, 1, 1, 1, 1, 1, 1}, "TYPE: 1  POSITION: 110"},  // first failed check wins
    };
    for (const Case& c : cases) {
        std::string errmes(70, ' ');
        std::string message;
        int code = -1;
        testing::internal::CaptureStdout();
        try {
            base::zveqar(d, a, b, c.s, c.n, errmes);
        } catch (const base::RunEnd& end) {
            code = end.exit_code;
            message = end.message;
        }
        testing::internal::GetCapturedStdout();
        base::zvbas1_variables.reset();  // a fresh run for the next case
        base::reset_run_switches();
        EXPECT_EQ(code, 4) << c.message;
        EXPECT_THAT(message, HasSubstr(c.message));
    }
    EXPECT_EQ(b, std::vector<float>(128, 0.0f));
}

}  // namespace
