// Block pools: size classes, chunk sizes, handing blocks out and taking them
// back (last returned, first handed out), recycling and freeing the pools.
#include "lu/mem_pool.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "../base/stop_capture.h"

namespace mem_pool_test {

// Drives the integer and real block pools through the one global lu::mem_pool and checks which
// block comes out, how long it is and how many chunks a class holds. Requests take a free block of
// their class, and a chunk is added when there is none. The pools outlive a test, so the fixture
// destroys both kinds before and after each one, and chunk counts start at zero. Classes count
// from 1 and the arrays from 0, hence the k - 1 in the helpers.
class MemPool : public testing::Test {
protected:
    void SetUp() override { free_all(); }
    void TearDown() override { free_all(); }
    static void free_all() {
        lu::destroy_pools();
        lu::rdestroy_pools();
    }
    static std::size_t ichunks(int k) { return lu::mem_pool.imem_pool[static_cast<std::size_t>(k - 1)].chunks.size(); }
    static std::size_t rchunks(int k) { return lu::mem_pool.rmem_pool[static_cast<std::size_t>(k - 1)].chunks.size(); }
};

TEST_F(MemPool, SizeClassIsTheSmallestWithMoreRoomThanTheEntries) {
    struct Case {
        std::int64_t entries;
        int k;
    };
    // Class k holds 2^(k-1) entries and must be longer than the list: 3 entries fit class 3 (room
    // for 4), but 4 entries need class 4 (room for 8). A negative length counts as an empty list.
    const Case cases[] = {{0, 1},  {1, 2},  {2, 3},    {3, 3},     {4, 4},           {7, 4},
                          {8, 5},  {15, 5}, {16, 6},   {1024, 12}, {1073741823, 31}, {-1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(lu::size_class(c.entries), c.k) << c.entries;
    }
}

TEST_F(MemPool, ListOfTwoToTheThirtyEntriesHasNoClass) {
    const auto stop = stop_capture::stop_of([] { lu::size_class(std::int64_t{1} << 30); });
    EXPECT_EQ(stop.exit_code, 1);
    EXPECT_EQ(stop.message, "E-Insufficient memory for a block of the factors' storage pool");
    EXPECT_NE(stop.out.find("its size is too large to be held."), std::string::npos) << stop.out;
}

TEST_F(MemPool, BlockSizesAndChunkSizes) {
    struct Case {
        int k;
        std::int64_t pow2;
        int nalloc;
    };
    // The counts fit 2000000 entries per chunk divided by the block size, rounded down and kept
    // within 1 to 2000: class 11 gives 2000000 / 1024 = 1953, class 10 would give 3906 and is held
    // at 2000, class 31 would give 0 and is raised to 1.
    const Case cases[] = {{1, 1, 2000},     {2, 2, 2000},     {10, 512, 2000}, {11, 1024, 1953},
                          {12, 2048, 976},  {16, 32768, 61},  {20, 524288, 3}, {21, 1048576, 1},
                          {31, 1073741824, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(lu::pow2(c.k), c.pow2) << c.k;
        EXPECT_EQ(lu::nalloc(c.k), c.nalloc) << c.k;
    }
}

TEST_F(MemPool, NewChunkHandsOutItsBlocksInOrder) {
    lu::block* a = nullptr;
    lu::block* b = nullptr;
    lu::get_block(a, 3);
    lu::get_block(b, 3);
    EXPECT_EQ(ichunks(3), 1u);
    ASSERT_EQ(a->ivec.size(), 4u);
    ASSERT_EQ(b->ivec.size(), 4u);
    // The blocks of a chunk share one run of storage, each starting where the one before it ends.
    EXPECT_EQ(b->ivec.data(), a->ivec.data() + 4);
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(ichunks(2), 0u);
    EXPECT_EQ(rchunks(3), 0u);  // the real pools are separate
}

TEST_F(MemPool, LastReturnedIsFirstHandedOut) {
    lu::block* a = nullptr;
    lu::block* b = nullptr;
    lu::get_block(a, 5);
    lu::get_block(b, 5);
    lu::return_block(a, 5);
    lu::return_block(b, 5);
    lu::block* again = nullptr;
    lu::get_block(again, 5);
    EXPECT_EQ(again, b);
    lu::get_block(again, 5);
    EXPECT_EQ(again, a);

    lu::rblock* r = nullptr;
    lu::get_block_r(r, 5);
    ASSERT_EQ(r->rvec.size(), 16u);
    lu::return_block_r(r, 5);
    lu::rblock* r2 = nullptr;
    lu::get_block_r(r2, 5);
    EXPECT_EQ(r2, r);
    EXPECT_EQ(ichunks(5), 1u);
    EXPECT_EQ(rchunks(5), 1u);
}

TEST_F(MemPool, EmptyClassMakesAnotherChunk) {
    // class 21: one block of 2^20 entries per chunk
    lu::rblock* a = nullptr;
    lu::rblock* b = nullptr;
    lu::get_block_r(a, 21);
    lu::get_block_r(b, 21);
    EXPECT_EQ(rchunks(21), 2u);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->rvec.size(), 1048576u);
}

TEST_F(MemPool, AfterDestroyTheNextBlockComesFromANewChunk) {
    lu::block* a = nullptr;
    lu::rblock* r = nullptr;
    lu::get_block(a, 1);
    lu::get_block_r(r, 12);
    lu::destroy_pools();
    EXPECT_EQ(ichunks(1), 0u);
    // A free list left standing would hand out a block of a chunk that is gone.
    EXPECT_EQ(lu::mem_pool.imem_pool[0].ffree, nullptr);
    EXPECT_EQ(rchunks(12), 1u);  // the real pools have their own destroy
    lu::rdestroy_pools();
    EXPECT_EQ(rchunks(12), 0u);

    // Class 1 was used only for integers and class 12 only for reals, so each pool is tried on a
    // class it had used and on one it had not.
    for (int k : {1, 12}) {
        lu::block* b = nullptr;
        lu::get_block(b, k);
        EXPECT_EQ(ichunks(k), 1u) << k;
        lu::rblock* rb = nullptr;
        lu::get_block_r(rb, k);
        EXPECT_EQ(rchunks(k), 1u) << k;
    }
}

// Recycled pools hand out the blocks of the chunks they kept, from the first
// chunk's first block on, before any new chunk is made: class 21 has one
// block per chunk, so two blocks take two chunks, and a third only after both.
TEST_F(MemPool, RecycledPoolsHandOutTheirKeptBlocksInOrder) {
    lu::rblock* a = nullptr;
    lu::rblock* b = nullptr;
    lu::get_block_r(a, 21);
    lu::get_block_r(b, 21);
    lu::block* i1 = nullptr;
    lu::block* i2 = nullptr;
    lu::get_block(i1, 3);
    lu::get_block(i2, 3);
    lu::return_block(i1, 3);
    lu::recycle_pools();
    EXPECT_EQ(rchunks(21), 2u);
    EXPECT_EQ(ichunks(3), 1u);

    lu::rblock* again = nullptr;
    lu::get_block_r(again, 21);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->next, nullptr);
    lu::get_block_r(again, 21);
    EXPECT_EQ(again, b);
    EXPECT_EQ(again->rvec.size(), 1048576u);
    lu::get_block_r(again, 21);
    EXPECT_EQ(rchunks(21), 3u);
    lu::block* first = nullptr;
    lu::get_block(first, 3);
    EXPECT_EQ(first, i1);  // the free list was emptied: the chunk starts again
    // i2 was still out when the pools were recycled. Had the free list merely been kept, i1 would
    // come first all the same, but the second request would get the chunk's third block.
    lu::get_block(first, 3);
    EXPECT_EQ(first, i2);
    EXPECT_EQ(first->ivec.data(), i1->ivec.data() + 4);
}

TEST_F(MemPool, ClassOutsideTheRangeIsAProgramError) {
    // The two numbers just outside the valid classes 1 to 31.
    for (int k : {0, 32}) {
        const auto stop = stop_capture::stop_of([k] {
            lu::block* b = nullptr;
            lu::get_block(b, k);
        });
        EXPECT_EQ(stop.exit_code, 4) << k;
    }
}

}  // namespace mem_pool_test
