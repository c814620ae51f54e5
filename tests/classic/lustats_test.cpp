// The block diagnostics after the MA48 analysis and the report on the
// diagonal and off-diagonal blocks after the factorisation, on KEEP arrays
// and kernel records made by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/debug_switches.h"
#include "classic/lu_statistics.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "sparse/ma28.h"
#include "sparse/ma48.h"
#include "tests/classic/singular_tables.h"

namespace lustats_test {

// MA48 KEEP of order n: row positions, the columns at the pivot positions,
// and the blocks (order, packed rows; negative: triangular).
void lustats_keep(int n, const std::vector<int>& rowpos, const std::vector<int>& cols,
                  const std::vector<std::pair<int, int>>& blocks) {
    // Indexed from 1 through its call operator, so the offsets below are KEEP positions as MA48
    // counts them.
    auto& keep = memory::jwinc5.ikeep1;
    for (int i = 1; i <= n; ++i) {
        keep(i) = rowpos[static_cast<std::size_t>(i - 1)];
        keep(n + i) = cols[static_cast<std::size_t>(i - 1)];
    }
    // The block count sits among the block records without a clash. For n = 3 it is at 23, while
    // block 1 uses 21 and 22, block 2 uses 24 and 25, and block 3 uses 27 and 28.
    keep(6 * n + 5) = static_cast<int>(blocks.size());
    for (std::size_t b = 1; b <= blocks.size(); ++b) {
        keep(6 * n + 3 * static_cast<int>(b)) = blocks[b - 1].first;
        keep(6 * n + 3 * static_cast<int>(b) + 1) = blocks[b - 1].second;
    }
}

// Clears the MA28 and MA48 kernel records after each test. The tests fill these globals by hand,
// and left-over figures could show up in the next report.
class LustatsReport : public singular_tables::StageTest {
protected:
    void TearDown() override {
        sparse::ma28_records_reset();
        sparse::kyma48a1.reset();
        sparse::kyma48a2.reset();
        sparse::kyma48b1.reset();
        singular_tables::StageTest::TearDown();
    }
};

// One general block of order 3 covers the whole matrix, with a hole on its diagonal. The same call
// has to print the block ends, the diagonal check, the totals and the pivot names.
TEST_F(LustatsReport, SingleBlockEndsAtTheOrderAndAMissingDiagonalIsReported) {
    const int n = 3;
    singular_tables::make_tables(n, 20);
    lustats_keep(n, {1, 2, 3}, {1, 2, 3}, {{3, 3}});
    // Diagonal-block entries by permuted column: rows {1,3}, {1}, {3,2}.
    auto& keep = memory::jwinc5.ikeep1;
    // Column starts into the row list, with one extra as the end. Column 1 owns positions 1 and 2,
    // column 2 position 3, and column 3 positions 4 and 5. Column 2 therefore holds row 1 alone,
    // which is the missing diagonal.
    keep(4 * n + 1) = 1;
    keep(4 * n + 2) = 3;
    keep(4 * n + 3) = 4;
    keep(4 * n + 4) = 6;
    const std::vector<int> rows{1, 3, 1, 3, 2};
    // Has to follow make_tables, which sets up the store these rows are written into.
    std::copy(rows.begin(), rows.end(), memory::kymnz.eqrow().begin());
    base::kydebg.DEBG[101] = 1;  // DEBG(102)
    base::kydebg.DEBG[149] = 1;  // DEBG(150)
    // The triangular test below sets this switch alone and still gets the block totals and the
    // pivot names, so those parts of the output depend on it and not on the other two.
    base::kydebg.DEBG[109] = 1;  // DEBG(110)
    singular_tables::step_call s(n);
    s.c.us48a = true;
    std::string errmes;
    const auto out = run_capture::capture([&] { classic::kysim_block_diagnostics(s.c, errmes); });
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    const std::string text = singular_tables::joined(out);
    // Each piece is searched for separately, so the order of the pieces is not checked. Lines
    // within one piece must follow each other exactly.
    for (const char* line : {" There are 1 diagonal blocks.\n",
                             " Diagonal blocks end at rows:\n",
                             "Beginning check on diag entries\nBlock number 1, size 3.\nBlock begin/end at rows 1 and 3\n"
                             "Block number 1. Has 3 rows in packed storage\nDiagonal entry not found in row/col 2\n"
                             "Ended check on diag entries\n",
                             " Are 1 diagonal blocks of which 1 are non-triangular.\n"
                             " Total size of non-triangular is 3. Largest is of size 3.\n"
                             " Total size of triangular blocks is 0.\n",
                             "Block number 1, size 3.\nBlock begin/end at rows 1 and 3.\n"
                             "Block number 1. Non-triangular and has 3 rows in packed storage.\n"
                             "Block 1, pivot number 1. Eq: E1, Var: x1\nBlock 1, pivot number 2. Eq: E2, Var: x2\n"
                             "Block 1, pivot number 3. Eq: E3, Var: x3\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    // The block-end list holds 3 alone, and only row 2 misses its diagonal.
    EXPECT_NE(text.find(" Diagonal blocks end at rows:\n 3\n"), std::string::npos) << text;
    // The message for row 2 was required above. Rows 1 and 3 have their diagonal entries, in
    // column 1 first and in column 3 as the first of two, so they must not be named.
    EXPECT_EQ(text.find("Diagonal entry not found in row/col 1"), std::string::npos);
    EXPECT_EQ(text.find("Diagonal entry not found in row/col 3"), std::string::npos);
}

// Uses permutations that differ from the identity, so a report that printed pivot positions
// instead of original rows and columns would fail.
TEST_F(LustatsReport, TriangularLhsListsItsPivotsByNameAlsoTransposed) {
    const int n = 3;
    for (const bool transposed : {false, true}) {
        SCOPED_TRACE(transposed);
        // The tables are made anew in each pass, so the second report does not build on the first.
        singular_tables::make_tables(n, 20);
        // Row 1 at position 3, row 2 at 1, row 3 at 2; columns 3, 1, 2 at
        // positions 1, 2, 3: the pivots are (2,3), (3,1), (1,2).
        lustats_keep(n, {3, 1, 2}, {3, 1, 2}, {{1, -1}, {1, -1}, {1, -1}});
        base::kydebg.DEBG[109] = 1;  // DEBG(110)
        singular_tables::step_call s(n);
        s.c.us48a = true;
        // The only input that differs between the two passes. KEEP is the same, and just the
        // naming of equations and variables may change.
        s.args.ludecomposetranspose = transposed;
        std::string errmes;
        const auto out = run_capture::capture([&] { classic::kysim_block_diagnostics(s.c, errmes); });
        ASSERT_FALSE(out.end.has_value()) << out.end->message;
        const std::string text = singular_tables::joined(out);
        // Three triangular blocks of order 1 give a total of 3, and the figures for non-triangular
        // blocks must come out as 0 rather than be left out.
        EXPECT_NE(text.find(" Are 3 diagonal blocks of which 0 are non-triangular.\n"
                            " Total size of non-triangular is 0. Largest is of size 0.\n"
                            " Total size of triangular blocks is 3.\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Block number 2. Block is triangular.\n"), std::string::npos);
        // Under transposition the rows of the factorised matrix are variables and its columns
        // equations. Pivot (2,3) thus reads E2 with x3 normally and E3 with x2 when transposed.
        const std::vector<std::string> pivots =
            transposed ? std::vector<std::string>{"Eq: E3, Var: x2", "Eq: E1, Var: x3", "Eq: E2, Var: x1"}
                       : std::vector<std::string>{"Eq: E2, Var: x3", "Eq: E3, Var: x1", "Eq: E1, Var: x2"};
        // Every block has order 1, so the pivot number within its block is 1 each time.
        for (int b = 1; b <= 3; ++b)
            EXPECT_NE(text.find("Block " + std::to_string(b) + ", pivot number 1. " +
                                pivots[static_cast<std::size_t>(b - 1)]),
                      std::string::npos)
                << text;
    }
}

// Two blocks of order 1 cover 2 rows of a matrix of order 3. The routine must stop on the mismatch
// instead of printing a list of block ends that does not reach the last row.
TEST_F(LustatsReport, BlockOrdersThatDoNotAddUpStop) {
    singular_tables::make_tables(3, 20);
    lustats_keep(3, {1, 2, 3}, {1, 2, 3}, {{1, -1}, {1, -1}});
    base::kydebg.DEBG[101] = 1;  // DEBG(102)
    singular_tables::step_call s(3);
    s.c.us48a = true;
    std::string errmes;
    const auto out = run_capture::capture([&] { classic::kysim_block_diagnostics(s.c, errmes); });
    ASSERT_TRUE(out.end.has_value());
    EXPECT_EQ(out.end->message, "E-CUREND,TOTROW problem");
}

// MA28 after MA28A: two blocks of two rows (block ends at rows 2 and 4),
// three factor entries in each, so that the first is the largest.
void lustats_ma28(int numd) {
    const int n = 4;
    // The layout here is that of MA28, not the one lustats_keep writes: entry counts per row in
    // the first n places, then the signed permutation.
    auto& keep = memory::jwinc5.ikeep1;
    // The negative signs at rows 2 and 4 mark the block ends. The counts add up to 2 + 1 = 3 in
    // each block, which gives the tie.
    const std::vector<int> counts{2, 1, 2, 1}, perm{3, -1, 4, -2};
    for (int r = 1; r <= n; ++r) {
        keep(r) = counts[static_cast<std::size_t>(r - 1)];
        keep(n + r) = perm[static_cast<std::size_t>(r - 1)];
    }
    sparse::mc23b.num = numd;
    // The factors run from position 3 to position 8, that is 8 - 3 + 1 = 6 entries, matching the
    // sum of the counts. The two positions before them correspond to the 2 off-diagonal entries in
    // the expected report.
    sparse::ma28g.idisp[0] = 3;
    sparse::ma28g.idisp[1] = 8;
    // Figures from before the factorisation, in the order the report shows them: largest block of
    // order 2, its 3 nonzeros, 5 entries in all diagonal blocks, block number 1. Here they are
    // merely set, so the 5 need not agree with the counts above.
    sparse::kyma28a = {2, 3, 5, 1};
}

// Both blocks have 3 factor entries. The expected block number is 1, so a later block may replace
// the largest so far only when it is strictly larger; a comparison that accepts equality would
// report 2.
TEST_F(LustatsReport, Ma28FormKeepsTheFirstOfEqualBlocks) {
    singular_tables::make_tables(4, 20);
    lustats_ma28(2);
    base::kydebg.DEBG[1] = 1;    // DEBG(2)
    base::kydebg.DEBG[101] = 1;  // DEBG(102)
    singular_tables::step_call s(4);
    s.c.us28a = true;
    s.c.use28 = true;
    std::string errmes;
    const auto out = run_capture::capture([&] { classic::kysim_lu_report(s.c, errmes); });
    ASSERT_FALSE(out.end.has_value()) << out.end->message;
    const std::string text = singular_tables::joined(out);
    EXPECT_NE(text.find(" Diagonal blocks end at rows:\n 2, 4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Information about diagonal and off-diagonal blocks.] ----\n"
                        " (Largest diagonal block is of order 2. It has 3 nonzeros before LU decomp.)\n"
                        "   [This is diagonal block number 1.]\n"
                        " (Total number of entries before LU in all diagonal blocks is 5.)\n"
                        " (Total number of entries in all off-diagonal blocks is 2.)\n"
                        " (Total number of nonzeros in diag blocks after LU decomp is 6.)\n"
                        " (Largest number of nonzeros in diagonal block after LU is 3.)\n"
                        "   [This is diagonal block number 1.]\n"
                        "[End of info about diagonal and off-diagonal blocks.] ----\n"),
              std::string::npos)
        << text;
    // The result is also left in the kyma48b1 record, although this is the MA28 form. Checking it
    // here guards readers of that record as well as the printed text.
    EXPECT_EQ(sparse::kyma48b1.maxnzludiag, 3);
    EXPECT_EQ(sparse::kyma48b1.maxnzludiagblocknumber, 1);
}

// Each case spoils one of two cross-checks. With numd = 3 the recorded number of blocks differs
// from the 2 block ends in the permutation. With idisp2 = 9 the positions 3 to 9 would hold 7
// entries, while the counts give 6.
TEST_F(LustatsReport, Ma28CountsThatDisagreeStop) {
    struct lustats_stop_case {
        int numd, idisp2;
        const char* message;
    };
    for (const auto& k : std::vector<lustats_stop_case>{{3, 8, "E-numd is not equal nd"},
                                                         {2, 9, "E-TOTNZDIAG,IDISP problem"}}) {
        SCOPED_TRACE(k.message);
        singular_tables::make_tables(4, 20);
        lustats_ma28(k.numd);
        // Must come after lustats_ma28, which stores 8 here. The first case writes 8 again, so
        // that only its block count is wrong.
        sparse::ma28g.idisp[1] = k.idisp2;
        base::kydebg.DEBG[1] = 1;
        singular_tables::step_call s(4);
        s.c.us28a = true;
        std::string errmes;
        const auto out = run_capture::capture([&] { classic::kysim_lu_report(s.c, errmes); });
        ASSERT_TRUE(out.end.has_value());
        EXPECT_EQ(out.end->message, k.message);
    }
}

// The kernel records are filled alike in both passes and only nd48a changes, so any difference in
// the report comes from that flag.
TEST_F(LustatsReport, Ma48FormShowsTheAnalysisFiguresOnlyAfterAnAnalysis) {
    for (const bool analysed : {true, false}) {
        SCOPED_TRACE(analysed);
        singular_tables::make_tables(3, 20);
        // The three records supply the remaining figures. The first gives 7 nonzeros before LU in
        // block 2 with 3 rows, the second 4 triangular and 5 off-diagonal nonzeros, and the third
        // a total of 9 and a largest of 8 in block 2, which had 7 before.
        sparse::kyma48a1 = {7, 2, 3};
        sparse::kyma48a2 = {4, 5};
        sparse::kyma48b1 = {9, 8, 2, 7};
        base::kydebg.DEBG[1] = 1;
        singular_tables::step_call s(3);
        s.c.nd48a = analysed;
        // Set in both passes, including the one without an analysis. The lines built from info
        // must then be missing because of the flag, not because the values are zero.
        s.c.info(7) = 3;
        s.c.info(8) = 3;
        s.c.info(9) = 7;
        std::string errmes;
        const auto out = run_capture::capture([&] { classic::kysim_lu_report(s.c, errmes); });
        ASSERT_FALSE(out.end.has_value());
        const std::string text = singular_tables::joined(out);
        const std::string info_lines = " (Largest non-triangular diag block is of order 3.)\n"
                                       " (Sum of orders of all non-triangular diag blocks is 3.)\n";
        // Comes from the kept record and not from info, so it is expected with and without an
        // analysis.
        const std::string before = " (Largest number of nonzeros in non-triang block before LU is 7.)\n"
                                   "   [This is diagonal block number 2. It has 3 rows.]\n";
        const std::string info9 = " (Total number of entries before LU in all non-triang diag blocks is 7.)\n";
        const std::string after = " (Largest number of nonzeros in non-triang block after LU is 8.)\n"
                                  "   [This is diagonal block number 2.]\n"
                                  "    [This block had 7 nonzeros before LU decomp.]\n"
                                  " (Total number of nonzeros in LU decomp of all non-triang diag blocks is 9.)\n"
                                  " (Are 4 nonzeros in triangular digaonal blocks and\n"
                                  "   5 nonzeros in the off-diagonal blocks.)\n"
                                  "[End of info about diagonal and off-diagonal blocks.] ----\n";
        const std::string head = "[Information about diagonal and off-diagonal blocks.] ----\n";
        // The parts are joined into one unbroken text. Without an analysis the heading must be
        // followed directly by the kept figures, so a stray analysis line between them makes the
        // search fail.
        const std::string expected = analysed ? head + info_lines + before + info9 + after : head + before + after;
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
}

}  // namespace lustats_test
