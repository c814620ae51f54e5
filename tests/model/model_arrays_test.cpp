// The model's arrays read as zero when allocated, whatever became of the
// memory before, and a fill writes every element unless the array still holds
// the zeros it was made with.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "model/model_arrays.h"

namespace {

using model::element_type;
using model::model_array;

model::extents_t extents(std::int64_t a, std::int64_t b, std::int64_t c) { return {a, b, c, 1, 1, 1, 1}; }

bool all_bits(const model_array& a, std::uint32_t bits) {
    auto& m = const_cast<model_array&>(a);
    if (m.type() == element_type::real) {
        for (float v : m.reals()) if (std::bit_cast<std::uint32_t>(v) != bits) return false;
    } else {
        for (std::int32_t v : m.integers()) if (static_cast<std::uint32_t>(v) != bits) return false;
    }
    return true;
}

TEST(ModelArrays, FreshArraysReadAsZeroAndFillsWriteWhatTheyAreGiven) {
    struct shape_case {
        element_type type;
        std::int64_t a, b, c;
    };
    // Small blocks come from reused memory, large ones from fresh pages.
    const shape_case shapes[] = {
        {element_type::real, 3, 4, 1}, {element_type::integer, 5, 1, 1}, {element_type::real, 0, 7, 1},
        {element_type::real, 1000, 300, 7}, {element_type::integer, 700, 700, 3},
    };
    for (const shape_case& s : shapes) {
        SCOPED_TRACE(s.a * s.b * s.c);
        for (int round = 0; round < 2; ++round) {
            model_array a;
            ASSERT_TRUE(a.allocate(s.type, 3, extents(s.a, s.b, s.c)));
            EXPECT_EQ(a.size(), s.a * s.b * s.c);
            EXPECT_TRUE(all_bits(a, 0));
            // Written through its values, then filled with zeros: the fill
            // must clear what was written.
            if (s.type == element_type::real) {
                for (float& v : a.reals()) v = 3.5f;
                a.fill(0.0f);
            } else {
                for (std::int32_t& v : a.integers()) v = 7;
                a.fill(std::int32_t{0});
            }
            EXPECT_TRUE(all_bits(a, 0));
            a.release();
            EXPECT_FALSE(a.allocated());
        }
    }
    // A fresh array filled with a negative zero, or with any other value,
    // holds that value everywhere; so does one filled after being pointed to.
    const float fills[] = {-0.0f, 1.25f, 0.0f};
    for (float f : fills) {
        model_array a;
        ASSERT_TRUE(a.allocate(element_type::real, 2, extents(600, 500, 1)));
        base::tpcsvcrpointers p;
        a.point(p);
        p.prvalues2(600, 500) = 2.0f;
        a.fill(f);
        EXPECT_TRUE(all_bits(a, std::bit_cast<std::uint32_t>(f))) << f;
        model_array b;
        ASSERT_TRUE(b.allocate(element_type::real, 1, extents(1000, 1, 1)));
        b.fill(f);
        EXPECT_TRUE(all_bits(b, std::bit_cast<std::uint32_t>(f))) << f;
    }
}

TEST(ModelArrays, AnAllocationThatCannotBeMadeIsRefusedAndChangesNothing) {
    model_array a;
    // Its byte count does not fit a signed 8-byte integer.
    EXPECT_FALSE(a.allocate(element_type::integer, 2, extents(std::int64_t{1} << 62, 4, 1)));
    EXPECT_FALSE(a.allocated());
    EXPECT_EQ(a.size(), 0);
    ASSERT_TRUE(a.allocate(element_type::integer, 1, extents(4, 1, 1)));
    EXPECT_FALSE(a.allocate(element_type::integer, 1, extents(4, 1, 1)));
    EXPECT_TRUE(all_bits(a, 0));
}

}  // namespace
