// The lists of the pivot search: chains of columns, merging sorted row lists
// with their values, dropping stale entries, growing row lists and adding fill
// to columns. Expected lists are worked by hand.
#include "lu/ma50flo_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "../base/stop_capture.h"
#include "lu/mem_pool.h"

namespace index_lists_test {

using entries = std::vector<std::pair<std::int32_t, float>>;

// A column list and its values in pool blocks of class ipow.
struct column {
    lu::ivec_p c;
    lu::rvec_p v;
};

// Builds a column with no stale entries: nelement equals vec_len, so a test that marks rows used
// must lower nelement itself. The list must be ascending by row, because the merges rely on it,
// and must fit the class: class 3 holds 4 entries, class 4 holds 8.
inline column make_column(const entries& list, int ipow) {
    column col;
    lu::get_block(col.c.block, ipow);
    lu::get_block_r(col.v.block, ipow);
    col.c.ivec = col.c.block->ivec;
    col.v.rvec = col.v.block->rvec;
    col.c.ipow = ipow;
    for (std::size_t p = 0; p < list.size(); ++p) {
        col.c.ivec[p] = list[p].first;
        col.v.rvec[p] = list[p].second;
    }
    // The block may be larger than the list. vec_len marks where the stored entries end, while
    // nelement counts those still live.
    col.c.vec_len = static_cast<std::int32_t>(list.size());
    col.c.nelement = col.c.vec_len;
    return col;
}

// Pairs each row with its value, so a merge that moves a row without its value fails the
// comparison.
inline entries read(std::span<const std::int32_t> rows, std::span<const float> vals, std::int32_t len) {
    entries out;
    for (std::int32_t p = 0; p < len; ++p) {
        out.emplace_back(rows[static_cast<std::size_t>(p)], vals[static_cast<std::size_t>(p)]);
    }
    return out;
}

inline std::vector<std::int32_t> read_rows(const lu::ivec_p& row) {
    return {row.ivec.begin(), row.ivec.begin() + row.vec_len};
}

// Chain order from the head, and from the tail backwards.
inline std::vector<std::int32_t> forward(const lu::ilinked_list_p& chain) {
    std::vector<std::int32_t> out;
    for (const lu::ilinked_list* n = chain.list; n != nullptr; n = n->next) out.push_back(n->val);
    return out;
}
// Follows prev from the tail and inserts at the front, so the result reads head to tail like
// forward(). The two agree when next and prev links describe the same chain.
inline std::vector<std::int32_t> backward(const lu::ilinked_list_p& chain) {
    std::vector<std::int32_t> out;
    for (const lu::ilinked_list* n = chain.last; n != nullptr; n = n->prev) out.insert(out.begin(), n->val);
    return out;
}

class IndexLists : public testing::Test {
protected:
    void SetUp() override {
        // Several tests compare block addresses to prove that a block went back to its pool, so
        // each test starts with pools that hold nothing from an earlier one.
        lu::destroy_pools();
        lu::rdestroy_pools();
        // One flag per row and column, for numbers 1 to 40; false means still in the active
        // matrix.
        lu::ma50flo_types.used_row.assign(40, false);
        lu::ma50flo_types.used_col.assign(40, false);
    }
    void TearDown() override {
        lu::destroy_pools();
        lu::rdestroy_pools();
        lu::ma50flo_types.used_row.clear();
        lu::ma50flo_types.used_col.clear();
    }
    // Numbers start at 1, flags at 0. Setting a flag only makes the stored entries stale: the
    // counts in the lists stay as they are, and the test must lower them where the code under test
    // expects it.
    static void use_row(int r) { lu::ma50flo_types.used_row[static_cast<std::size_t>(r - 1)] = true; }
    static void use_col(int c) { lu::ma50flo_types.used_col[static_cast<std::size_t>(c - 1)] = true; }
};

TEST_F(IndexLists, ChainInsertsAtTheHeadAndUnlinks) {
    // The chain links these nodes and does not copy them, as the address checks below show, so the
    // array must live as long as the chain is in use.
    lu::ilinked_list n[3];
    lu::ilinked_list_p chain;
    for (int i = 0; i < 3; ++i) {
        n[i].val = i + 1;
        lu::ll_add_element(n[i], chain);
    }
    EXPECT_EQ(forward(chain), (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_EQ(backward(chain), (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_EQ(chain.len_list, 3);

    lu::ll_remove_element(n[1], chain);  // middle
    EXPECT_EQ(forward(chain), (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(backward(chain), (std::vector<std::int32_t>{3, 1}));
    // A removed node keeps no pointer into the chain it left.
    EXPECT_EQ(n[1].next, nullptr);
    EXPECT_EQ(n[1].prev, nullptr);
    lu::ll_remove_element(n[2], chain);  // head
    // With one node left, head and tail must be the same node; removing it has to clear both.
    EXPECT_EQ(chain.list, &n[0]);
    EXPECT_EQ(chain.last, &n[0]);
    lu::ll_remove_element(n[0], chain);  // the only one
    EXPECT_EQ(chain.list, nullptr);
    EXPECT_EQ(chain.last, nullptr);
    EXPECT_EQ(chain.len_list, 0);
}

TEST_F(IndexLists, MoveToEndAppendsBehindTheTail) {
    lu::ilinked_list n[3];
    lu::ilinked_list_p chain;
    for (int i = 0; i < 3; ++i) {
        n[i].val = i + 1;
        lu::ll_add_element(n[i], chain);
    }
    lu::move_to_end(n[2], chain);  // the head
    EXPECT_EQ(forward(chain), (std::vector<std::int32_t>{2, 1, 3}));
    lu::move_to_end(n[0], chain);  // a middle node
    EXPECT_EQ(forward(chain), (std::vector<std::int32_t>{2, 3, 1}));
    lu::move_to_end(n[0], chain);  // already last
    EXPECT_EQ(forward(chain), (std::vector<std::int32_t>{2, 3, 1}));
    EXPECT_EQ(backward(chain), (std::vector<std::int32_t>{2, 3, 1}));
    // A move is neither an insertion nor a removal, so the length stays 3 through all three calls.
    EXPECT_EQ(chain.len_list, 3);
}

// The parked run: nodes 2 and 3 (row minima 7 and 4) moved to the end and
// parked; the run moves behind a later tail as a whole and in order, and
// shrinks, with its smallest minimum, as its nodes leave the chain.
TEST_F(IndexLists, ParkedRunMovesAsOneAndShrinksWithTheChain) {
    lu::ilinked_list n[5];
    lu::ilinked_list_p chain;
    // Nodes 1 and 5 have minimum 0, below both parked minima. If unparked nodes were counted into
    // the run, its smallest minimum would be 0 and not 4.
    const std::int32_t minc[5] = {0, 7, 4, 9, 0};
    // Insertion is at the head, so going from 4 down to 0 gives the chain 1, 2, 3, 4, 5.
    for (int i = 4; i >= 0; --i) {
        n[i].val = i + 1;
        n[i].minc = minc[i];
        lu::ll_add_element(n[i], chain);
    }
    // Both nodes must stand at the tail before they are parked, and the order of the moves becomes
    // the order of the run: 1, 3, 4, 5, 2 and then 1, 4, 5, 2, 3.
    lu::move_to_end(n[1], chain);
    lu::move_to_end(n[2], chain);
    lu::ilinked_list* const moved[] = {&n[1], &n[2]};
    lu::park_tail(&n[1], moved, chain);
    const lu::parked_run& run = chain.parked;
    EXPECT_EQ(forward(chain), (std::vector<std::int32_t>{1, 4, 5, 2, 3}));
    EXPECT_EQ(run.count, 2);
    // minc_count is ordered by minimum, so its first key is the smallest one in the run, here 4
    // out of 7 and 4.
    EXPECT_EQ(run.minc_count.begin()->first, 4);
    EXPECT_TRUE(n[1].parked && n[2].parked && !n[0].parked);

    lu::move_parked_to_end(chain);  // already the tail
    EXPECT_EQ(forward(chain), (std::vector<std::int32_t>{1, 4, 5, 2, 3}));
    // Node 1 lands behind the run, giving 4, 5, 2, 3, 1. The next call then relinks 2 and 3 as one
    // piece behind it.
    lu::move_to_end(n[0], chain);
    lu::move_parked_to_end(chain);
    EXPECT_EQ(forward(chain), (std::vector<std::int32_t>{4, 5, 1, 2, 3}));
    EXPECT_EQ(backward(chain), (std::vector<std::int32_t>{4, 5, 1, 2, 3}));
    EXPECT_EQ(run.first, &n[1]);
    EXPECT_EQ(run.last, &n[2]);

    // Taking out the run's last node must step run.last back to node 2 and remove the key 4, or
    // the run would still report a minimum that no parked node has.
    lu::ll_remove_element(n[2], chain);  // the run's last node, minimum 4
    EXPECT_EQ(run.count, 1);
    EXPECT_EQ(run.last, &n[1]);
    EXPECT_EQ(run.minc_count.begin()->first, 7);
    EXPECT_FALSE(n[2].parked);
    lu::ll_remove_element(n[1], chain);  // the last parked node
    EXPECT_EQ(run.count, 0);
    EXPECT_EQ(run.first, nullptr);
    EXPECT_TRUE(run.minc_count.empty());
    EXPECT_EQ(forward(chain), (std::vector<std::int32_t>{4, 5, 1}));

    lu::ilinked_list* const tail[] = {&n[0]};
    lu::park_tail(&n[0], tail, chain);
    // Dissolving clears the parked marks and the run but leaves the nodes in the chain in their
    // order, unlike ll_remove_element, which unlinks the node as well.
    lu::dissolve_parked(chain);
    EXPECT_EQ(run.count, 0);
    EXPECT_FALSE(n[0].parked);
    EXPECT_EQ(forward(chain), (std::vector<std::int32_t>{4, 5, 1}));
}

TEST_F(IndexLists, MergeKeepsRowsAscendingWithTheirValues) {
    // base values r + 0.25, augmented values -r: an equal row shows which copy is where
    struct Case {
        std::vector<std::int32_t> base;
        std::vector<std::int32_t> aug;
        entries merged;
    };
    // The cases cover interleaved lists, a row present in both, all augmented rows before or
    // behind the base, and either list empty. An equal row is kept twice, so the merged length is
    // nb + na in each case.
    const Case cases[] = {
        {{2, 5, 9}, {3, 7}, {{2, 2.25f}, {3, -3.0f}, {5, 5.25f}, {7, -7.0f}, {9, 9.25f}}},
        {{2, 5}, {5}, {{2, 2.25f}, {5, -5.0f}, {5, 5.25f}}},  // the base copy ends behind
        {{4, 6}, {1, 2}, {{1, -1.0f}, {2, -2.0f}, {4, 4.25f}, {6, 6.25f}}},
        {{1, 2}, {4, 6}, {{1, 1.25f}, {2, 2.25f}, {4, -4.0f}, {6, -6.0f}}},
        {{}, {3}, {{3, -3.0f}}},
        {{3}, {}, {{3, 3.25f}}},
    };
    for (const Case& c : cases) {
        const auto nb = static_cast<std::int32_t>(c.base.size());
        const auto na = static_cast<std::int32_t>(c.aug.size());
        // base gets room for both lists because the in-place merge writes its result there: {2, 5,
        // 9} with {3, 7} needs 5 places, of which nb = 3 are filled at first.
        std::vector<std::int32_t> base(c.base.size() + c.aug.size(), 0);
        std::vector<float> rbase(base.size(), 0.0f);
        std::vector<float> raug;
        for (std::size_t p = 0; p < c.base.size(); ++p) {
            base[p] = c.base[p];
            rbase[p] = static_cast<float>(c.base[p]) + 0.25f;
        }
        for (std::int32_t r : c.aug) raug.push_back(-static_cast<float>(r));

        // into separate arrays
        std::vector<std::int32_t> ivec(base.size(), 0);
        std::vector<float> rvec(base.size(), 0.0f);
        // This merge runs first, since the in-place one below overwrites base and rbase.
        EXPECT_EQ(lu::merge_list_ir(base, nb, c.aug, na, rbase, raug, ivec, rvec), nb + na);
        EXPECT_EQ(read(ivec, rvec, nb + na), c.merged);

        // in place
        lu::merge_list_ir_base(base, nb, c.aug, na, rbase, raug);
        EXPECT_EQ(read(base, rbase, nb + na), c.merged);
    }
}

TEST_F(IndexLists, MergeIntoSeparateArraysDropsUsedRows) {
    // One used row in each list: 5 in the base, 7 in the augmented one. Five entries go in and the
    // return value 3 counts the rows kept, not nb + na.
    use_row(5);
    use_row(7);
    const std::vector<std::int32_t> base{2, 5, 9};
    const std::vector<std::int32_t> aug{3, 7};
    const std::vector<float> rbase{20.0f, 50.0f, 90.0f};
    const std::vector<float> raug{30.0f, 70.0f};
    std::vector<std::int32_t> ivec(5, 0);
    std::vector<float> rvec(5, 0.0f);
    EXPECT_EQ(lu::merge_list_ir(base, 3, aug, 2, rbase, raug, ivec, rvec), 3);
    EXPECT_EQ(read(ivec, rvec, 3), (entries{{2, 20.0f}, {3, 30.0f}, {9, 90.0f}}));
}

TEST_F(IndexLists, FilterDropsStaleColumnsOnlyWhenTheCountsDiffer) {
    use_col(1);
    use_col(2);
    lu::ivec_p row;
    lu::get_block(row.block, 3);
    row.ipow = 3;
    row.ivec = row.block->ivec;
    const std::int32_t cols[] = {4, 1, 3, 2};
    std::copy(std::begin(cols), std::end(cols), row.ivec.begin());
    row.vec_len = 4;

    // Columns 1 and 2 are used, yet nothing is removed: equal nelement and vec_len are taken to
    // mean that no entry is stale. A caller that marks a column must therefore lower nelement for
    // the filter to act.
    row.nelement = 4;  // counts equal: nothing to do
    lu::filter_row_col(row);
    EXPECT_EQ(read_rows(row), (std::vector<std::int32_t>{4, 1, 3, 2}));

    // Two live out of four stored: columns 1 and 2 go, and 4 and 3 keep their order, which need
    // not be ascending in a row list.
    row.nelement = 2;
    lu::filter_row_col(row);
    EXPECT_EQ(read_rows(row), (std::vector<std::int32_t>{4, 3}));
}

TEST_F(IndexLists, ResizeRowWithRoomChangesNothing) {
    use_col(1);
    lu::ivec_p row;
    lu::get_block(row.block, 3);  // room for 4
    row.ipow = 3;
    row.ivec = row.block->ivec;
    row.ivec[0] = 4;
    row.ivec[1] = 1;
    row.ivec[2] = 3;
    row.vec_len = 3;
    // Column 1 is still stored but used, hence 2 live entries out of 3.
    row.nelement = 2;
    lu::block* const old = row.block;

    // Three stored entries fit the 4 places, so the block stays and even the stale column 1 is
    // left in.
    lu::resize_row_vec(row, 0);
    EXPECT_EQ(row.block, old);
    EXPECT_EQ(row.ipow, 3);
    EXPECT_EQ(read_rows(row), (std::vector<std::int32_t>{4, 1, 3}));

    // 3 + 2 entries need class 4: the live ones move, the old block goes back
    lu::resize_row_vec(row, 2);
    // The room is judged by the stored entries, not the live ones: 2 live + 2 new would have
    // fitted class 3. The stale column goes only now, with the copy.
    EXPECT_EQ(row.ipow, 4);
    EXPECT_EQ(row.ivec.size(), 8u);
    EXPECT_EQ(read_rows(row), (std::vector<std::int32_t>{4, 3}));
    lu::block* again = nullptr;
    // Getting the old address back from class 3 shows that the outgrown block was returned to its
    // pool.
    lu::get_block(again, 3);
    EXPECT_EQ(again, old);
}

TEST_F(IndexLists, ResizeRowWithWrongCountStops) {
    use_col(1);
    // Asking for one more place in a full block makes the live entries get counted. One is found
    // against a nelement of 2, and the run stops instead of going on with a count that is wrong.
    const auto stop = stop_capture::stop_of([] {
        lu::ivec_p row;
        lu::get_block(row.block, 2);
        row.ipow = 2;
        row.ivec = row.block->ivec;
        row.ivec[0] = 4;
        row.ivec[1] = 1;
        row.vec_len = 2;
        row.nelement = 2;  // column 1 is used: only one entry is live
        lu::resize_row_vec(row, 1);
    });
    EXPECT_EQ(stop.exit_code, 4);
    EXPECT_EQ(stop.message, "E-BAD");
}

TEST_F(IndexLists, FillGoesIntoASortedSideList) {
    // Class 3 leaves one free place in the base block, yet the fill below goes to a side list and
    // the base stays as it is.
    column col = make_column({{2, 20.0f}, {5, 50.0f}, {9, 90.0f}}, 3);
    const std::vector<std::int32_t> fill1{3, 7};
    const std::vector<float> val1{30.0f, 70.0f};
    lu::merge_col_val_fill(col.c, fill1, col.v, val1);
    ASSERT_NE(col.c.block2, nullptr);
    EXPECT_EQ(col.c.ipow2, 3);
    // nelement covers both lists, 3 + 2 = 5, while nelement_aug counts the side list alone.
    // Changes to the side list must keep the two in step.
    EXPECT_EQ(col.c.nelement, 5);
    EXPECT_EQ(col.c.nelement_aug, 2);
    EXPECT_EQ(read(col.c.ivec_aug, col.v.rvec_aug, col.c.vec_len_aug), (entries{{3, 30.0f}, {7, 70.0f}}));
    EXPECT_EQ(read(col.c.ivec, col.v.rvec, col.c.vec_len), (entries{{2, 20.0f}, {5, 50.0f}, {9, 90.0f}}));

    // one more fits in the side list's block
    lu::block* const aug_block = col.c.block2;
    lu::rblock* const raug_block = col.v.block2;
    // Row 4 is placed between 3 and 7 with its value; appending it would break the ascending order
    // that later merges need.
    lu::merge_col_val_fill(col.c, std::vector<std::int32_t>{4}, col.v, std::vector<float>{40.0f});
    EXPECT_EQ(col.c.block2, aug_block);
    EXPECT_EQ(read(col.c.ivec_aug, col.v.rvec_aug, col.c.vec_len_aug),
              (entries{{3, 30.0f}, {4, 40.0f}, {7, 70.0f}}));

    // row 4 leaves the active matrix (the search lowers the counts); two more
    // need class 4: the stale row goes, the old blocks go back to their pools
    use_row(4);
    // Both counts drop, as row 4 is in the side list: nelement 6 to 5, nelement_aug 3 to 2.
    // vec_len_aug stays 3 until the stale entry is dropped.
    col.c.nelement -= 1;
    col.c.nelement_aug -= 1;
    // Three stored entries + 2 new exceed the 4 places, so a class 4 block is taken. Without row 4
    // the counts become 2 + 2 = 4 aside and 5 + 2 = 7 in all.
    lu::merge_col_val_fill(col.c, std::vector<std::int32_t>{6, 8}, col.v, std::vector<float>{60.0f, 80.0f});
    EXPECT_EQ(col.c.ipow2, 4);
    EXPECT_EQ(col.c.nelement, 7);
    EXPECT_EQ(col.c.nelement_aug, 4);
    EXPECT_EQ(col.c.vec_len_aug, 4);
    EXPECT_EQ(read(col.c.ivec_aug, col.v.rvec_aug, col.c.vec_len_aug),
              (entries{{3, 30.0f}, {6, 60.0f}, {7, 70.0f}, {8, 80.0f}}));
    lu::block* again = nullptr;
    lu::rblock* ragain = nullptr;
    // Indices and values come from separate pools, so the return of each old block is checked on
    // its own.
    lu::get_block(again, 3);
    lu::get_block_r(ragain, 3);
    EXPECT_EQ(again, aug_block);
    EXPECT_EQ(ragain, raug_block);
}

TEST_F(IndexLists, TwentyFirstFillEntryFoldsTheColumn) {
    column col = make_column({{1, 1.5f}}, lu::size_class(1));
    std::vector<std::int32_t> fill;
    std::vector<float> vals;
    // Rows 2 to 21 make 20 entries, the most this test expects to stay aside; they need a block of
    // 32, class 6.
    for (int r = 2; r <= 21; ++r) {
        fill.push_back(r);
        vals.push_back(static_cast<float>(r) + 0.5f);
    }
    lu::merge_col_val_fill(col.c, fill, col.v, vals);
    EXPECT_EQ(col.c.nelement_aug, 20);  // 20 entries stay aside
    EXPECT_EQ(col.c.ipow2, 6);

    // The 21st side entry triggers the fold: 1 base + 20 side + 1 new = 22 rows in one list, again
    // in a class 6 block.
    lu::merge_col_val_fill(col.c, std::vector<std::int32_t>{22}, col.v, std::vector<float>{22.5f});
    EXPECT_EQ(col.c.block2, nullptr);
    EXPECT_TRUE(col.c.ivec_aug.empty());
    EXPECT_EQ(col.v.block2, nullptr);
    // -1 is the class of a side list that does not exist; it goes together with a null block2 and
    // zero side counts.
    EXPECT_EQ(col.c.ipow2, -1);
    EXPECT_EQ(col.c.nelement_aug, 0);
    EXPECT_EQ(col.c.vec_len_aug, 0);
    EXPECT_EQ(col.c.nelement, 22);
    EXPECT_EQ(col.c.vec_len, 22);
    EXPECT_EQ(col.c.ipow, 6);
    entries expected;
    for (int r = 1; r <= 22; ++r) expected.emplace_back(r, static_cast<float>(r) + 0.5f);
    EXPECT_EQ(read(col.c.ivec, col.v.rvec, col.c.vec_len), expected);
}

TEST_F(IndexLists, FoldInPlaceDropsStaleRowsOfBothLists) {
    column col = make_column({{2, 20.0f}, {5, 50.0f}, {9, 90.0f}}, 4);  // room for 8
    column side = make_column({{3, 30.0f}, {7, 70.0f}}, 3);
    // The side list is attached by hand, so each field that describes it must be set: blocks,
    // views, class and length. Afterwards col uses the blocks, and side serves only to remember
    // their addresses.
    col.c.block2 = side.c.block;
    col.c.ivec_aug = side.c.ivec;
    col.v.block2 = side.v.block;
    col.v.rvec_aug = side.v.rvec;
    col.c.ipow2 = 3;
    col.c.vec_len_aug = 2;
    use_row(5);
    use_row(7);
    // Five rows are stored and rows 5 and 7 are used, one in each list. Both counts must be
    // lowered to match before the fold.
    col.c.nelement = 3;  // rows 2, 9, 3
    col.c.nelement_aug = 1;
    lu::block* const base_block = col.c.block;

    lu::merge_col_val_vec(col.c, col.v);
    // The 3 live rows fit the 8 places, so the fold reuses the base block, and row 3 from the side
    // list is slotted in between 2 and 9.
    EXPECT_EQ(col.c.block, base_block);
    EXPECT_EQ(col.c.ipow, 4);
    EXPECT_EQ(col.c.ipow2, -1);
    EXPECT_EQ(col.c.block2, nullptr);
    EXPECT_EQ(read(col.c.ivec, col.v.rvec, col.c.vec_len), (entries{{2, 20.0f}, {3, 30.0f}, {9, 90.0f}}));
    lu::block* again = nullptr;
    lu::get_block(again, 3);
    EXPECT_EQ(again, side.c.block);  // the side block went back
}

TEST_F(IndexLists, FoldWithoutSideListCompactsTheBase) {
    column col = make_column({{2, 20.0f}, {5, 50.0f}, {9, 90.0f}}, 3);
    use_row(5);
    // With no side list, the fold still has work to do when nelement (2) is below vec_len (3): row
    // 9 moves up into the place of row 5 together with its value 90.
    col.c.nelement = 2;
    lu::merge_col_val_vec(col.c, col.v);
    EXPECT_EQ(col.c.ipow, 3);
    EXPECT_EQ(read(col.c.ivec, col.v.rvec, col.c.vec_len), (entries{{2, 20.0f}, {9, 90.0f}}));
}

}  // namespace index_lists_test
