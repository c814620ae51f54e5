// Pools of fixed-size blocks for the index and value lists of the own pivot
// search, so that a list that grows or shrinks does not cost a system
// allocation each time.
//
// There is one pool per size class k = 1..31 for integers (`imem_pool`) and one
// for reals (`rmem_pool`); a block of class k holds pow2(k) = 2^(k-1) entries.
// An empty pool is refilled with nalloc(k) blocks carved from one chunk. Freed
// blocks go on the head of their class's free list, so the block returned last
// is handed out first. Nothing goes back to the system until destroy_pools /
// rdestroy_pools, which invalidate every block handed out before. The pools are
// process-wide: one analysis at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lu {

inline constexpr int npool_classes = 31;

// Entries of a block of class k: 2^(k-1).
std::int64_t pow2(int k);

// Blocks obtained at once when the pool of class k is empty:
// 2000000 / 2^(k-1), at least 1 and at most 2000.
int nalloc(int k);

// The class of a list that must hold x entries: the smallest k >= 1 with
// 2^(k-1) > x (0 entries: class 1; 2^j entries: class j+2). A list of 2^30
// entries or more has no class and stops the run ("Allocation would exceed
// memory limit").
int size_class(std::int64_t x);

// One integer block: its entries, and the link of the free list.
struct block {
    std::span<std::int32_t> ivec;
    block* next = nullptr;
};

// One real block.
struct rblock {
    std::span<float> rvec;
    rblock* next = nullptr;
};

// One chunk: the storage of nalloc(k) blocks and their headers (`parent`),
// block i viewing entries (i-1)*pow2(k) .. i*pow2(k)-1 of the storage.
// Chunks never move, so the views stay valid until the pools are destroyed.
template <class Block, class T>
struct pool_chunk {
    std::unique_ptr<T[]> storage;
    std::vector<Block> parent;
};
using mem_block = pool_chunk<block, std::int32_t>;
using rmem_block = pool_chunk<rblock, float>;

// The pool of one class: the chunk chain (first made first) and the head of
// the free list. The blocks of a chunk are handed out in order as they are
// first needed: chunks [0, opened) have been opened, and `unused` blocks of
// the last opened one are not handed out yet. A block given back goes on the
// free list, which is served first; so the order in which blocks are handed
// out is the one a free list holding a new chunk's blocks in order would give.
template <class Block, class T>
struct pool_class {
    std::vector<std::unique_ptr<pool_chunk<Block, T>>> chunks;
    Block* ffree = nullptr;
    std::size_t opened = 0;
    std::size_t unused = 0;
};
using mem_pool_p = pool_class<block, std::int32_t>;
using rmem_pool_p = pool_class<rblock, float>;

// The module: the integer and the real pools, index k-1 for class k.
struct mem_pool_module {
    std::array<mem_pool_p, npool_classes> imem_pool;
    std::array<rmem_pool_p, npool_classes> rmem_pool;
};
inline mem_pool_module mem_pool;

// Hands out a block of class ipow in iblock, making a new chunk first when the
// class's free list is empty. The block's entries are not initialised.
void get_block(block*& iblock, int ipow);
void get_block_r(rblock*& iblock, int ipow);

// Puts iblock (of class ipow) back on the head of its class's free list.
void return_block(block* iblock, int ipow);
void return_block_r(rblock* iblock, int ipow);

// Frees every chunk of every class and empties the free lists.
void destroy_pools();
void rdestroy_pools();

// Takes back every block handed out (all of them become free again, in the
// order of a fresh pool) but keeps the chunks for the next lists: the views
// handed out before are invalid afterwards, as after destroy_pools.
void recycle_pools();

}  // namespace lu
