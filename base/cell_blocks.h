// Per-cell loops spread over the threads of the OpenMP runtime in contiguous
// blocks of elements, with what a serial loop leaves behind unchanged: each
// element is worked by one thread, in one call of the block's body, exactly
// as a loop over all elements would work it; the floating-point flags that
// any block raised are raised on the calling thread when the loop ends; and
// an exception that a block throws reaches the caller, the one of the first
// block that threw, after every block has ended.
//
// The body may write only what belongs to its own elements, and must not
// touch what the run shares (messages, the call-information stack, the
// arithmetic-error record, the LHS store): anything to report is kept per
// block and reported after the loop, in block order, which is element order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace base {

// The elements first to last (1-based, inclusive) of block `block`.
struct cell_block {
    int block = 0;
    std::int64_t first = 1;
    std::int64_t last = 0;
};

// How many blocks a loop of n elements is cut into: up to
// cell_blocks_per_thread for each of the runtime's threads
// (omp_get_max_threads, so OMP_NUM_THREADS = 1 keeps a loop on the calling
// thread in one block), at most one per min_block_cells elements, and one
// inside a parallel region. Threads that run at different speeds (cores
// shared with other work, or the same work in fewer cycles on some) even out
// by taking the blocks that a slower one has not yet begun.
inline constexpr std::int64_t min_block_cells = 64;
inline constexpr int cell_blocks_per_thread = 16;
int cell_block_count(std::int64_t n);

// The same for a loop whose blocks must each hold at least per_block
// elements, so that a block's work outweighs waking a thread for it: at most
// one block for each per_block elements, and always at least one.
int cell_block_count(std::int64_t n, std::int64_t per_block);

// The threads the loops are cut for outside a parallel region
// (omp_get_max_threads), and a new count for the rest of the process (at
// least one). The blocks do not depend on it for their results.
int cell_block_threads();
void set_cell_block_threads(int threads);

// The threads the runtime gave the process when it started (OMP_NUM_THREADS,
// or the cores the process may run on): the most that a run may hold its
// loops to.
int cell_block_start_threads();

// Block b of count blocks over 1..n: the first n % count blocks hold one
// element more than the others.
cell_block cell_block_at(std::int64_t n, int count, int b);

namespace detail {
void run_cell_blocks(std::int64_t n, int count, void* body, void (*call)(void*, const cell_block&));
}  // namespace detail

// Calls body(const cell_block&) once for each of `count` blocks of 1..n
// (count from cell_block_count(n) unless given), block b on thread b where
// there are no more blocks than threads. With more, each thread has a run of
// consecutive blocks, the same run in every loop of that count, and works
// its own in order before it takes, in order, those of the other runs that
// no thread has begun. With one block the body runs on the calling thread
// and nothing else is done.
template <class Body>
void for_cell_blocks(std::int64_t n, int count, Body&& body) {
    using B = std::remove_reference_t<Body>;
    detail::run_cell_blocks(n, count, const_cast<void*>(static_cast<const void*>(std::addressof(body))),
                            [](void* object, const cell_block& b) { (*static_cast<B*>(object))(b); });
}

template <class Body>
void for_cell_blocks(std::int64_t n, Body&& body) {
    for_cell_blocks(n, cell_block_count(n), std::forward<Body>(body));
}

// Asks for the pages of [first, first + bytes), fresh memory that is about
// to be written, on the threads, each a part of at least populate_block_bytes,
// so that the writes that follow do not fault the pages in one at a time on
// the calling thread. What the memory holds is not changed; where the loop
// would run on one thread, or the address space is limited, nothing is done,
// and the pages are faulted in as they are written.
inline constexpr std::size_t populate_block_bytes = std::size_t{1} << 18;
void populate_on_threads(void* first, std::size_t bytes);

// Calls element(i) for every i of 1..n, the elements cut into blocks as
// above and worked in increasing i within each block.
template <class Element>
void for_cells(std::int64_t n, Element&& element) {
    for_cell_blocks(n, [&](const cell_block& b) {
        for (std::int64_t i = b.first; i <= b.last; ++i) element(i);
    });
}

}  // namespace base
