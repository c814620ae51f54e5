/*
 * Checks that a two-dimensional array pointer maps bounded subscripts onto caller-owned storage
 * and refuses those outside, and that a reset puts the global kybas1 state back.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "base/kybas1.h"

namespace {

TEST(Kybas1ArrayPointer, SubscriptsFollowBoundsInColumnMajorOrder) {
    std::vector<float> storage(12);
    base::array_pointer<float, 2> p;
    EXPECT_FALSE(p.associated());
    EXPECT_EQ(p.size(), 0);
    EXPECT_THROW(p(1, 1), std::out_of_range);

    // Rows 0..2, columns 5..8: element (r, c) is storage[(r - 0) + 3 * (c - 5)].
    p.associate(storage.data(), {3, 4}, {0, 5});
    EXPECT_EQ(p.size(), 12);
    EXPECT_EQ(&p(0, 5), &storage[0]);
    EXPECT_EQ(&p(2, 5), &storage[2]);
    EXPECT_EQ(&p(1, 6), &storage[4]);
    EXPECT_EQ(&p(2, 8), &storage[11]);
    // Each pair breaks one bound of one dimension. Checking only the total offset would not be
    // enough: (3, 5) gives 3 + 3 * 0 = 3, a valid element that belongs to (0, 6), so each
    // subscript needs its own check.
    for (auto bad : {std::pair{3, 5}, std::pair{-1, 5}, std::pair{0, 4}, std::pair{0, 9}}) {
        EXPECT_THROW(p(bad.first, bad.second), std::out_of_range);
    }

    // A negative extent is an empty dimension.
    p.associate(storage.data(), {3, -2});
    EXPECT_EQ(p.size(), 0);
    EXPECT_THROW(p(1, 1), std::out_of_range);
}

TEST(Kybas1Module, ResetClearsTheSetExpressionStorage) {
    base::kybas1.ntermssetexp.allocate(4);
    base::kybas1.dimntermssetexp = 4;
    base::kybas1.usedoublec = true;
    base::reset_kybas1();
    EXPECT_FALSE(base::kybas1.ntermssetexp.allocated());
    EXPECT_EQ(base::kybas1.dimntermssetexp, 0);
    EXPECT_FALSE(base::kybas1.usedoublec);
    EXPECT_EQ(base::kybas1.tempra3[0], 0.0F);
}

}  // namespace
