// Per-cell block loops: the blocks cover every element once, in order, for
// counts that do and do not divide the elements, and each block is worked
// once also where there are many more blocks than threads; the flags a later
// block raises reach the caller beside the caller's own; a slow thread's
// blocks are taken by the others; the first block's exception is the one the
// caller gets; loops of few and of many blocks run on one team of threads,
// which the runtime keeps from loop to loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/cell_blocks.h"

namespace cell_blocks_test {

TEST(CellBlocks, BlocksCoverEveryElementOnceInOrder) {
    struct Case {
        std::int64_t n;
        int count;
    };
    for (const Case c : {Case{10, 1}, Case{10, 3}, Case{1000, 8}, Case{1001, 3}, Case{5, 8}, Case{100003, 7},
                         Case{1000, 64}, Case{100003, 257}}) {
        std::vector<int> owner(static_cast<std::size_t>(c.n + 1), -1);
        std::vector<base::cell_block> seen(static_cast<std::size_t>(c.count));
        std::vector<std::atomic<int>> calls(static_cast<std::size_t>(c.count));
        base::for_cell_blocks(c.n, c.count, [&](const base::cell_block& b) {
            calls[static_cast<std::size_t>(b.block)].fetch_add(1);
            seen[static_cast<std::size_t>(b.block)] = b;
            for (std::int64_t i = b.first; i <= b.last; ++i) owner[static_cast<std::size_t>(i)] = b.block;
        });
        std::int64_t next = 1;
        for (int b = 0; b < c.count && c.count > 1; ++b) {
            const base::cell_block& k = seen[static_cast<std::size_t>(b)];
            EXPECT_EQ(k.first, next) << c.n << " in " << c.count << ", block " << b;
            EXPECT_LE(k.last - k.first, c.n / c.count) << c.n << " in " << c.count;
            next = k.last + 1;
        }
        for (int b = 0; b < c.count && c.count > 1; ++b) {
            EXPECT_EQ(calls[static_cast<std::size_t>(b)].load(), 1) << c.n << " in " << c.count << ", block " << b;
        }
        for (std::int64_t i = 1; i <= c.n; ++i) ASSERT_GE(owner[static_cast<std::size_t>(i)], 0) << i;
        for (std::int64_t i = 2; i <= c.n; ++i) {
            ASSERT_LE(owner[static_cast<std::size_t>(i - 1)], owner[static_cast<std::size_t>(i)]) << i;
        }
    }
}

TEST(CellBlocks, SmallLoopsStayOnOneBlock) {
    EXPECT_EQ(base::cell_block_count(0), 1);
    EXPECT_EQ(base::cell_block_count(base::min_block_cells), 1);
    EXPECT_GE(base::cell_block_count(1000000), 1);
}

// With a least block size, a loop gets one block for each such size at most,
// never more than cell_blocks_per_thread for each thread, and always one; on
// one thread, one block whatever its size.
TEST(CellBlocks, BlocksOfALeastSize) {
    base::set_cell_block_threads(4);
    constexpr int most = 4 * base::cell_blocks_per_thread;
    struct Case {
        std::int64_t n, per_block;
        int blocks;
    };
    for (const Case c : {Case{0, 1000, 1}, Case{999, 1000, 1}, Case{1999, 1000, 1}, Case{2000, 1000, 2},
                         Case{3999, 1000, 3}, Case{9999, 1000, 9}, Case{1000000, 1000, most}, Case{1000000, 0, most},
                         Case{64 * 40, 0, 40}}) {
        EXPECT_EQ(base::cell_block_count(c.n, c.per_block), c.blocks) << c.n << " by " << c.per_block;
    }
    base::set_cell_block_threads(1);
    EXPECT_EQ(base::cell_block_count(1000000), 1);
    EXPECT_EQ(base::cell_block_count(1000000, 1000), 1);
    base::set_cell_block_threads(base::cell_block_start_threads());
}

// A thread that falls behind is helped: the blocks of its run that it has
// not begun are taken by the other threads. Here the block that begins the
// first run waits for the rest of its run to be done, which only the other
// threads can do; without that help it waits for ever (the test stops it).
TEST(CellBlocks, TheRunOfASlowThreadIsFinishedByTheOthers) {
    base::set_cell_block_threads(4);
    constexpr int count = 4 * base::cell_blocks_per_thread;
    constexpr int first_run_end = count / 4;
    std::atomic<int> done_in_first_run{0};
    std::atomic<int> done_while_waiting{-1};
    std::vector<int> calls(count, 0);
    base::for_cell_blocks(count * 100, count, [&](const base::cell_block& b) {
        ++calls[static_cast<std::size_t>(b.block)];
        if (b.block == 0) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (done_in_first_run.load() < first_run_end - 1 && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            done_while_waiting = done_in_first_run.load();
        } else if (b.block < first_run_end) {
            done_in_first_run.fetch_add(1);
        }
    });
    base::set_cell_block_threads(base::cell_block_start_threads());
    EXPECT_EQ(done_while_waiting.load(), first_run_end - 1)
        << "of the first run's other blocks, only these were done while its first block waited";
    for (int b = 0; b < count; ++b) EXPECT_EQ(calls[static_cast<std::size_t>(b)], 1) << "block " << b;
}

TEST(CellBlocks, FlagsOfAnyBlockReachTheCallerBesideItsOwn) {
    for (const int count : {4, 64}) {
        SCOPED_TRACE(count);
        std::feclearexcept(FE_ALL_EXCEPT);
        std::feraiseexcept(FE_OVERFLOW);
        volatile double zero = 0.0;
        std::vector<double> out(1001, 0.0);
        base::for_cell_blocks(1000, count, [&](const base::cell_block& b) {
            for (std::int64_t i = b.first; i <= b.last; ++i) {
                out[static_cast<std::size_t>(i)] = (i == 900) ? 1.0 / zero : static_cast<double>(i);
            }
        });
        EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
        EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
        EXPECT_FALSE(std::fetestexcept(FE_INVALID));
        std::feclearexcept(FE_ALL_EXCEPT);

        base::for_cell_blocks(1000, count, [&](const base::cell_block& b) {
            for (std::int64_t i = b.first; i <= b.last; ++i) {
                out[static_cast<std::size_t>(i)] = static_cast<double>(i) * 2;
            }
        });
        EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID));
    }
}

TEST(CellBlocks, TheFirstBlocksExceptionReachesTheCallerAfterEveryBlock) {
    for (const int count : {8, 64}) {
        SCOPED_TRACE(count);
        std::vector<int> done(static_cast<std::size_t>(count), 0);
        try {
            base::for_cell_blocks(800, count, [&](const base::cell_block& b) {
                done[static_cast<std::size_t>(b.block)] = 1;
                if (b.block == 5 || b.block == 2) throw std::runtime_error("block " + std::to_string(b.block));
            });
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "block 2");
        }
        for (const int d : done) EXPECT_EQ(d, 1);
    }
}

// A loop of two blocks between loops of four asks for no smaller team: a
// runtime asked for fewer threads than its team ends the rest and starts new
// ones for the next larger loop, so that the threads the loops run on are
// new ones again and again.
TEST(CellBlocks, LoopsOfFewAndManyBlocksRunOnOneTeam) {
    const int before = base::cell_block_threads();
    base::set_cell_block_threads(4);
    std::mutex m;
    std::set<pid_t> threads;
    for (int round = 0; round < 20; ++round) {
        for (const int count : {4, 2}) {
            base::for_cell_blocks(1000, count, [&](const base::cell_block&) {
                const std::lock_guard<std::mutex> hold(m);
                threads.insert(::gettid());
            });
        }
    }
    base::set_cell_block_threads(before);
    EXPECT_LE(threads.size(), 4u) << "the loops ran on " << threads.size() << " threads";
}

// Pages asked for on the threads keep what they hold: the whole of memory
// already written, a part that starts and ends inside a page, one too small
// to be cut, and none.
TEST(CellBlocks, PopulatedPagesKeepWhatTheyHold) {
    const int before = base::cell_block_threads();
    base::set_cell_block_threads(4);
    std::vector<std::uint32_t> written(3u << 20);
    for (std::size_t i = 0; i < written.size(); ++i) written[i] = static_cast<std::uint32_t>(i * 2654435761u);
    const std::vector<std::uint32_t> expected = written;
    base::populate_on_threads(written.data(), written.size() * sizeof(std::uint32_t));
    base::populate_on_threads(reinterpret_cast<char*>(written.data()) + 3, written.size() * sizeof(std::uint32_t) - 10);
    base::populate_on_threads(written.data() + 5, 100);
    base::populate_on_threads(written.data(), 0);
    EXPECT_EQ(written, expected);
    base::set_cell_block_threads(before);
}

}  // namespace cell_blocks_test

