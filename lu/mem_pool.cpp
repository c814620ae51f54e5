// The block pools: size classes, handing blocks out, taking them back and
// freeing the pools (see mem_pool.h).
#include "lu/mem_pool.h"

#include <algorithm>
#include <new>
#include <string>

#include "base/reporters.h"
#include "base/termination.h"

namespace lu {

namespace {

[[noreturn]] void pool_stop(std::string_view caller, const std::string& errmes, int kind) {
    base::error_stop(caller, errmes, kind);
    // error_stop returns only where a context passes the error over; the pool cannot go on.
    throw base::RunEnd{4, "E-" + errmes};
}

// Runs before the pool arrays are indexed with ipow - 1, so class 0 or 32 stops the run instead of
// reaching outside the 31 pools.
void check_class(std::string_view caller, int ipow) {
    if (ipow < 1 || ipow > npool_classes) {
        pool_stop(caller, "Block size class " + std::to_string(ipow) + " outside 1 to 31", base::prog_err_id);
    }
}

// Appends a chunk of nalloc(k) blocks to the chain of class k, opened: its
// blocks are handed out in order, each given its view when it goes out.
template <class Block, class T>
void new_chunk(pool_class<Block, T>& pool, int k, std::string_view caller) {
    const std::int64_t len = pow2(k);
    const int count = nalloc(k);
    try {
        auto chunk = std::make_unique<pool_chunk<Block, T>>();
        chunk->storage = std::make_unique_for_overwrite<T[]>(static_cast<std::size_t>(len * count));
        chunk->parent.resize(static_cast<std::size_t>(count));
        // The chunk joins the chain only after both of its allocations have succeeded, so running
        // out of memory leaves no half-built chunk behind for take to open.
        pool.chunks.push_back(std::move(chunk));
    } catch (const std::bad_alloc&) {
        base::memory_ran_out(caller, "a chunk of the factors' storage pool",
                             base::bytes_sum({base::bytes_of<T>(len * count), base::bytes_of<Block>(count)}), " Allocation would exceed memory limit");
    }
}

// Serves the free list first and otherwise cuts the next block from the last opened chunk. The
// pointer returned points into the chunk's parent vector, which therefore must not be resized once
// blocks are out.
template <class Block, class T>
Block* take(pool_class<Block, T>& pool, int ipow, std::span<T> Block::*view, std::string_view caller) {
    Block* b = pool.ffree;
    if (b != nullptr) {
        pool.ffree = b->next;
    } else {
        // Also true for a pool that has never been used, where opened is 0; past this branch
        // opened is at least 1, so opened - 1 is a valid index.
        if (pool.unused == 0) {
            // open the next kept chunk, or a new one
            if (pool.opened == pool.chunks.size()) new_chunk(pool, ipow, caller);
            ++pool.opened;
            pool.unused = pool.chunks[pool.opened - 1]->parent.size();
        }
        pool_chunk<Block, T>& chunk = *pool.chunks[pool.opened - 1];
        // Counts up as unused counts down: in a chunk of 2000 blocks, unused 2000 gives block 0
        // and unused 1999 gives block 1.
        const std::size_t i = chunk.parent.size() - pool.unused;
        --pool.unused;
        const auto len = static_cast<std::size_t>(pow2(ipow));
        b = &chunk.parent[i];
        b->*view = std::span<T>(chunk.storage.get() + len * i, len);
    }
    b->next = nullptr;
    return b;
}

// The block must have come from this same class and must not be on the list already: returning the
// head twice would link it to itself.
template <class Block, class T>
void give_back(pool_class<Block, T>& pool, Block* b) {
    b->next = pool.ffree;
    pool.ffree = b;
}

template <class Pools>
void destroy(Pools& pools) {
    for (auto& pool : pools) {
        pool.chunks.clear();
        pool.ffree = nullptr;
        pool.opened = 0;
        pool.unused = 0;
    }
}

// With opened back at 0 while chunks keeps its size, take walks the kept chunks again from the
// first and sets each view anew before it allocates more.
template <class Pools>
void recycle(Pools& pools) {
    for (auto& pool : pools) {
        pool.ffree = nullptr;
        pool.opened = 0;
        pool.unused = 0;
    }
}

}  // namespace

std::int64_t pow2(int k) { return std::int64_t{1} << (k - 1); }

int nalloc(int k) {
    // Class 1 gives 2000 (capped), class 11 gives 2000000 / 1024 = 1953, and from class 22 on the
    // quotient is 0 and is raised to 1.
    return static_cast<int>(std::clamp<std::int64_t>(2000000 / pow2(k), 1, 2000));
}

int size_class(std::int64_t x) {
    int k = 1;
    // For x = 5 the sizes 1, 2 and 4 are passed and k ends at 4, a block of 8. Equality moves on
    // too, so a block always has at least one entry to spare.
    while (k <= npool_classes && pow2(k) <= x) {
        ++k;
    }
    if (k > npool_classes) {
        base::memory_ran_out("size_class", "a block of the factors' storage pool", INT64_MAX,
                             " Allocation would exceed memory limit");
    }
    return k;
}

void get_block(block*& iblock, int ipow) {
    check_class("get_block", ipow);
    iblock = take(mem_pool.imem_pool[static_cast<std::size_t>(ipow - 1)], ipow, &block::ivec, "get_block");
}

void get_block_r(rblock*& iblock, int ipow) {
    check_class("get_block_r", ipow);
    iblock = take(mem_pool.rmem_pool[static_cast<std::size_t>(ipow - 1)], ipow, &rblock::rvec, "get_block_r");
}

void return_block(block* iblock, int ipow) {
    check_class("return_block", ipow);
    give_back(mem_pool.imem_pool[static_cast<std::size_t>(ipow - 1)], iblock);
}

void return_block_r(rblock* iblock, int ipow) {
    check_class("return_block_r", ipow);
    give_back(mem_pool.rmem_pool[static_cast<std::size_t>(ipow - 1)], iblock);
}

void destroy_pools() { destroy(mem_pool.imem_pool); }

void rdestroy_pools() { destroy(mem_pool.rmem_pool); }

void recycle_pools() {
    recycle(mem_pool.imem_pool);
    recycle(mem_pool.rmem_pool);
}

}  // namespace lu
