// The index iterator: walks, contiguous runs and subset mappings.
#include <gtest/gtest.h>

#include <vector>

#include "headers/indexer.h"

namespace {

using headers::indexer_ref;

std::vector<std::int64_t> element_walk(headers::indexer& ix) {
    std::vector<std::int64_t> out;
    headers::walk_elements(ix, [&](std::int64_t off) { out.push_back(off); });
    return out;
}

TEST(Indexer, ContiguousRunsAndBlockWalk) {
    struct Case {
        std::vector<std::int32_t> dims, start, count;
        int nmemcontdim;
        std::int64_t nmemcontel, nitertot, initial_offset;
        std::vector<std::int64_t> blocks;
    };
    const Case cases[] = {
        {{3, 4, 5}, {1, 1, 2}, {3, 4, 2}, 2, 12, 24, 13, {13, 25}},
        {{3, 4, 5}, {1, 1, 1}, {3, 2, 5}, 1, 3, 30, 1, {}},
        {{}, {}, {}, 0, 1, 1, 1, {1}},
        {{3, 4}, {1, 1}, {3, 0}, 1, 3, 0, 1, {}},
    };
    for (const Case& c : cases) {
        indexer_ref ix;
        headers::indexer_init(ix, c.dims, c.start, c.count);
        EXPECT_EQ(ix->nmemcontdim, c.nmemcontdim);
        EXPECT_EQ(ix->nmemcontel, c.nmemcontel);
        EXPECT_EQ(ix->nitertot, c.nitertot);
        EXPECT_EQ(ix->initial_offset, c.initial_offset);
        if (!c.blocks.empty()) {
            std::vector<std::int64_t> blocks;
            headers::walk_runs(*ix, [&](std::int64_t off, std::int64_t) { blocks.push_back(off); });
            EXPECT_EQ(blocks, c.blocks);
        }
        EXPECT_EQ(ix->at_end, c.nitertot == 0);
        EXPECT_EQ(ix->offset, ix->initial_offset);
    }
}

TEST(Indexer, ElementWalkIsColumnMajorAndRestartable) {
    indexer_ref ix;
    const std::int32_t dims[] = {3, 4}, start[] = {2, 2}, count[] = {2, 2};
    headers::indexer_init(ix, dims, start, count);
    const std::vector<std::int64_t> expect = {5, 6, 8, 9};
    EXPECT_EQ(element_walk(*ix), expect);
    EXPECT_EQ(element_walk(*ix), expect);  // the walk restarted itself
    for (int k = 0; k < ix->ndim; ++k) EXPECT_EQ(ix->inds[static_cast<std::size_t>(k)].pos, 2);
}

TEST(Indexer, MappedDimensions) {
    const std::int32_t dims[] = {6, 2}, start[] = {1, 1}, count[] = {3, 2};
    std::vector<headers::mappings> maps(2);
    maps[0].map = std::vector<std::int64_t>{2, 5, 3};
    indexer_ref ix;
    headers::indexer_init(ix, dims, start, count, &maps);
    EXPECT_EQ(ix->nmemcontdim, 0);
    EXPECT_EQ(ix->nmemcontel, 1);
    EXPECT_EQ(ix->inds[0].full_decrement, 1);
    EXPECT_EQ(element_walk(*ix), (std::vector<std::int64_t>{2, 5, 3, 8, 11, 9}));
    // A one-entry map stays on its index.
    std::vector<headers::mappings> one(2);
    one[0].map = std::vector<std::int64_t>{4};
    const std::int32_t c1[] = {1, 2};
    indexer_ref iy;
    headers::indexer_init(iy, dims, start, c1, &one);
    EXPECT_EQ(iy->inds[0].full_decrement, 0);
    EXPECT_EQ(element_walk(*iy), (std::vector<std::int64_t>{4, 10}));
}

TEST(Indexer, VectorOffsetAndSharing) {
    const std::int32_t dims[] = {2}, start[] = {1}, count[] = {2};
    indexer_ref ix;
    headers::indexer_init(ix, dims, start, count, nullptr, {}, 5);
    EXPECT_EQ(element_walk(*ix), (std::vector<std::int64_t>{5, 6}));
    indexer_ref other;
    headers::indexer_retain(other, ix);
    EXPECT_EQ(ix.use_count(), 2);
    headers::indexer_release(ix);
    EXPECT_FALSE(ix);
    EXPECT_EQ(other.use_count(), 1);
    headers::indexer_release(ix);  // an empty handle: nothing happens
}

TEST(ProcessMapping, ChainsOfSubsetsAndBlockOffsets) {
    // Subset 1 lies at positions (2, 4, 6) of its superset; subset 2 at
    // (1, 3) of subset 1; subset 3 is an unbroken block after position 10.
    const std::int32_t nssmap[] = {0, 2, -1};
    const std::int32_t ssdecn[] = {2, 1, 3};
    const std::int64_t ssmp[] = {2, 4, 6, 1, 3};
    const std::int64_t ssmpst[] = {1, 4, 1};
    const std::int64_t ssios[] = {0, 0, 10};
    const std::int64_t stpos[] = {3, 1, 2};
    const std::int64_t num[] = {4, 2, 5};
    std::vector<headers::mappings> mapping;
    std::vector<std::int64_t> offset;
    headers::process_mapping(3, nssmap, ssdecn, ssmp, ssmpst, ssios, stpos, num, mapping, offset);
    EXPECT_FALSE(mapping[0].map);
    ASSERT_TRUE(mapping[1].map);
    EXPECT_EQ(*mapping[1].map, (std::vector<std::int64_t>{2, 6}));
    EXPECT_FALSE(mapping[2].map);
    EXPECT_EQ(offset, (std::vector<std::int64_t>{3, 1, 12}));
}

}  // namespace
