// Per-cell loops on the OpenMP threads. See cell_blocks.h. This source alone
// in the library is compiled with the OpenMP flag (see base/CMakeLists.txt).
#include "base/cell_blocks.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/memory_pages.h"

namespace base {

namespace {

// The threads the runtime gave the process at its start.
int start_threads = 1;

[[gnu::constructor]] void note_start_threads() { start_threads = std::max(1, omp_get_max_threads()); }

}  // namespace

int cell_block_count(std::int64_t n) {
    if (n <= min_block_cells || omp_in_parallel()) return 1;
    const std::int64_t by_size = (n + min_block_cells - 1) / min_block_cells;
    const int threads = std::max(1, omp_get_max_threads());
    const std::int64_t most = threads == 1 ? 1 : std::int64_t{threads} * cell_blocks_per_thread;
    return static_cast<int>(std::clamp<std::int64_t>(by_size, 1, most));
}

int cell_block_count(std::int64_t n, std::int64_t per_block) {
    const std::int64_t by_work = per_block > 0 ? n / per_block : n;
    return static_cast<int>(std::clamp<std::int64_t>(by_work, 1, cell_block_count(n)));
}

int cell_block_threads() { return std::max(1, omp_get_max_threads()); }

void set_cell_block_threads(int threads) { omp_set_num_threads(std::max(1, threads)); }

int cell_block_start_threads() { return start_threads; }

cell_block cell_block_at(std::int64_t n, int count, int b) {
    const std::int64_t base_size = n / count;
    const std::int64_t longer = n % count;
    const std::int64_t first = 1 + b * base_size + std::min<std::int64_t>(b, longer);
    const std::int64_t size = base_size + (b < longer ? 1 : 0);
    return {b, first, first + size - 1};
}

void populate_on_threads(void* first, std::size_t bytes) {
    const std::size_t page = platform::page_size();
    const platform::page_range whole = platform::whole_pages(first, bytes);
    const std::uintptr_t begin = whole.begin;
    const std::uintptr_t end = whole.end;
    if (end == begin) return;
    // Under a limited address space the threads' stacks are part of what the
    // run must fit in: pages are not worth starting threads for there.
    if (platform::address_space_limited()) return;
    const auto pages = static_cast<std::int64_t>((end - begin) / page);
    const int count = cell_block_count(pages, static_cast<std::int64_t>(populate_block_bytes / page));
    if (count <= 1) return;
    for_cell_blocks(pages, count, [&](const cell_block& b) {
        const std::uintptr_t at = begin + static_cast<std::uintptr_t>(b.first - 1) * page;
        platform::populate_pages(reinterpret_cast<void*>(at), static_cast<std::size_t>(b.last - b.first + 1) * page);
    });
}

namespace detail {

void run_cell_blocks(std::int64_t n, int count, void* body, void (*call)(void*, const cell_block&)) {
    if (n <= 0) return;
    if (count <= 1) {
        call(body, {0, 1, n});
        return;
    }
    // Every block runs under the calling thread's floating-point environment
    // (rounding, and the flags cleared), and its raised flags are gathered;
    // the caller's own flags are kept and the gathered ones added to them.
    std::fenv_t caller{};
    std::fegetenv(&caller);
    std::fexcept_t caller_flags{};
    std::fegetexceptflag(&caller_flags, FE_ALL_EXCEPT);
    std::vector<int> raised(static_cast<std::size_t>(count), 0);
    std::vector<std::exception_ptr> thrown(static_cast<std::size_t>(count));

    // Every loop asks for the same team, all the threads the loops are cut
    // for, however few blocks it has: a runtime that is asked for a smaller
    // team than the last ends the threads it no longer needs, and starts them
    // again for the next larger one. The threads past the last block have
    // nothing to do.
    const int team = cell_block_threads();
    //
    // With no more blocks than threads, block b runs on thread b, so that
    // loops over the same cells one after another find each block's values
    // in the cache of the thread that worked them last. With more, thread t
    // owns the run of blocks t * count / team up to (t + 1) * count / team,
    // works it in order, and then takes from the runs after its own those
    // blocks no thread has begun: the cache still serves where the threads
    // keep pace, and a thread that falls behind is helped. A runtime that
    // gives fewer threads than asked leaves every block to whichever thread
    // is free next, in block order. What a block leaves is its own, whichever
    // thread ran it.
    struct alignas(64) block_run {
        std::atomic<int> next{0};
        int end = 0;
    };
    std::vector<block_run> runs(count > team ? static_cast<std::size_t>(team) : 0);
    for (std::size_t t = 0; t < runs.size(); ++t) {
        runs[t].next.store(static_cast<int>(std::int64_t{count} * static_cast<std::int64_t>(t) / team),
                           std::memory_order_relaxed);
        runs[t].end = static_cast<int>(std::int64_t{count} * static_cast<std::int64_t>(t + 1) / team);
    }
    std::atomic<int> next_block{0};
#pragma omp parallel num_threads(team)
    {
        const auto work = [&](int b) {
            const auto at = static_cast<std::size_t>(b);
            std::fesetenv(&caller);
            std::feclearexcept(FE_ALL_EXCEPT);
            try {
                call(body, cell_block_at(n, count, b));
            } catch (...) {
                thrown[at] = std::current_exception();
            }
            raised[at] = std::fetestexcept(FE_ALL_EXCEPT);
        };
        const int threads = omp_get_num_threads();
        const int me = omp_get_thread_num();
        if (count <= threads) {
            if (me < count) work(me);
        } else if (threads == team) {
            for (int k = 0; k < team; ++k) {
                block_run& run = runs[static_cast<std::size_t>((me + k) % team)];
                for (int b = run.next.fetch_add(1, std::memory_order_relaxed); b < run.end;
                     b = run.next.fetch_add(1, std::memory_order_relaxed)) {
                    work(b);
                }
            }
        } else {
            for (int b = next_block.fetch_add(1, std::memory_order_relaxed); b < count;
                 b = next_block.fetch_add(1, std::memory_order_relaxed)) {
                work(b);
            }
        }
    }

    std::fesetenv(&caller);
    std::fesetexceptflag(&caller_flags, FE_ALL_EXCEPT);
    int all = 0;
    for (const int r : raised) all |= r;
    if (all != 0) std::feraiseexcept(all);
    for (const std::exception_ptr& e : thrown) {
        if (e) std::rethrow_exception(e);
    }
}

}  // namespace detail

}  // namespace base
