// Filing rows of submatrices: plain mode with the overflow past the store's
// capacity into the E2K work file in filing order, right-hand-side mode with
// the shocked components' contributions, the zero switch, the overflow of the
// count, and the one-line reports.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "equations/submatrix_filing.h"
#include "tests/equations/filing_fixture.h"

namespace {

using filing_test::e2k_unit;
using filing_test::ewk_unit;
using filing_test::printed;
using filing_test::triple;

class SubmatrixFilingTest : public filing_test::FilingTest {
protected:
    // One row through kyanz2w; returns nz as it comes back.
    std::int32_t file_row(std::int32_t row, std::vector<float> ent, std::vector<std::int32_t> icn,
                          std::int32_t nrowbf, std::int32_t ncolbf, std::int32_t kstep = 1, bool strhs = false) {
        auto nz = static_cast<std::int32_t>(ent.size());
        equations::kyanz2w(static_cast<int>(ent.size()), nz, row, ent, icn, nrowbf, ncolbf, smnz, kstep, rhsnz,
                           ewk_unit, strhs, strhnz, false, errmes);
        return nz;
    }
    std::int32_t smnz = 0, rhsnz = 0, strhnz = 0;
    std::string errmes;
};

// Eight nonzeros into a store of five: the first five in the arrays, the
// other three on the E2K work file, all in filing order; zeros are dropped.
TEST_F(SubmatrixFilingTest, PlainModeOverflowsInFilingOrder) {
    make_store(5, 6, 7);
    EXPECT_EQ(file_row(1, {1.5F, 0.0F, 2.0F}, {1, 2, 3}, 10, 100), 0);
    EXPECT_EQ(file_row(2, {3.0F, 4.0F}, {2, 1}, 10, 100), 0);
    EXPECT_EQ(file_row(3, {}, {}, 10, 100), 0);
    EXPECT_EQ(file_row(1, {5.0F, 6.0F, 7.0F, 8.0F}, {4, 3, 2, 1}, 20, 200), 0);

    EXPECT_EQ(memory::kymnz.eqnz, 8);
    EXPECT_EQ(smnz, 8);
    EXPECT_EQ(rhsnz, 0);
    EXPECT_EQ(stored(5), (std::vector<triple>{{1.5F, 11, 101}, {2.0F, 11, 103}, {3.0F, 12, 102}, {4.0F, 12, 101},
                                              {5.0F, 21, 204}}));
    EXPECT_EQ(records(e2k_unit), (std::vector<triple>{{6.0F, 21, 203}, {7.0F, 21, 202}, {8.0F, 21, 201}}));
    EXPECT_TRUE(records(ewk_unit).empty());
}

// With kzc a zero entry is counted and filed; a row with nz = 0 changes
// nothing.
TEST_F(SubmatrixFilingTest, ZeroSwitchFilesZeros) {
    make_store(10, 10, 10);
    memory::jwinc1.kzc = true;
    file_row(2, {0.0F, 1.0F}, {1, 2}, 0, 0);
    std::int32_t nz = 0;
    const std::vector<float> none;
    const std::vector<std::int32_t> no_cols;
    equations::kyanz2w(4, nz, 3, none, no_cols, 0, 0, smnz, 1, rhsnz, ewk_unit, false, strhnz, false, errmes);
    EXPECT_EQ(memory::kymnz.eqnz, 2);
    EXPECT_EQ(smnz, 2);
    EXPECT_EQ(stored(2), (std::vector<triple>{{0.0F, 2, 1}, {1.0F, 2, 2}}));
}

// Plain mode with strhs: an entry of a shocked component is filed on the LHS
// and also written to the EWK work file.
TEST_F(SubmatrixFilingTest, PlainModeWritesShockedEntriesToEwk) {
    make_store(10, 10, 10);
    make_closure(4, 3, 0);
    memory::jwinc5.shenv(3, 1) = 's';
    memory::jwinc5.shenv(1, 1) = 'n';
    file_row(2, {1.0F, 2.0F}, {1, 3}, 1, 0, 1, true);
    EXPECT_EQ(stored(2), (std::vector<triple>{{1.0F, 3, 1}, {2.0F, 3, 3}}));
    EXPECT_EQ(records(ewk_unit), (std::vector<triple>{{2.0F, 3, 3}}));
    EXPECT_EQ(strhnz, 1);
}

// Right-hand-side mode: endogenous entries under their LHS column, shocked
// ones into cumcol (whole shock and their subtotals) and, in step 1 of two
// multi-step calculations, into plane 2 of mstsol; other codes dropped.
TEST_F(SubmatrixFilingTest, RightHandSideModeAddsShocks) {
    make_store(10, 10, 10);
    make_closure(5, 4, 3);
    auto& j5 = memory::jwinc5;
    memory::jwinc1.fmrhsc = true;
    j5.nmstsl = 2;
    j5.shenv(1, 1) = 'n';
    j5.lhsmap(1) = 7;
    j5.shenv(2, 1) = 's';  // subtotals 1 and 3 of 3
    j5.shenv(2, 2) = 's';
    j5.shenv(2, 4) = 's';
    j5.xshock(2) = 2.0F;
    j5.xshoc2(2) = 3.0F;
    j5.xshoc3(2) = 5.0F;
    j5.shenv(3, 1) = 'x';  // neither endogenous nor shocked

    file_row(2, {1.5F, 4.0F, 9.0F}, {1, 2, 3}, 1, 0, 1, true);

    EXPECT_EQ(memory::kymnz.eqnz, 1);
    EXPECT_EQ(smnz, 1);
    EXPECT_EQ(rhsnz, 1);
    EXPECT_EQ(stored(1), (std::vector<triple>{{1.5F, 3, 7}}));
    // 2.0 * 4.0 into columns 1, 2 and 4; 3.0 * 4.0 into plane 2; none into plane 3
    EXPECT_EQ(j5.cumcol(3, 1), 8.0F);
    EXPECT_EQ(j5.cumcol(3, 2), 8.0F);
    EXPECT_EQ(j5.cumcol(3, 3), 0.0F);
    EXPECT_EQ(j5.cumcol(3, 4), 8.0F);
    EXPECT_EQ(j5.mstsol(3, 1, 2), 12.0F);
    EXPECT_EQ(j5.mstsol(3, 2, 2), 12.0F);
    EXPECT_EQ(j5.mstsol(3, 3, 2), 0.0F);
    EXPECT_EQ(j5.mstsol(3, 4, 2), 12.0F);
    EXPECT_EQ(j5.mstsol(3, 1, 3), 0.0F);
    // the EWK record carries the component number
    EXPECT_EQ(records(ewk_unit), (std::vector<triple>{{4.0F, 3, 2}}));
    EXPECT_EQ(strhnz, 1);

    // three calculations, step 2: only cumcol
    j5.nmstsl = 3;
    file_row(1, {1.0F}, {2}, 1, 0, 2);
    EXPECT_EQ(j5.cumcol(2, 1), 2.0F);
    EXPECT_EQ(j5.mstsol(2, 1, 2), 0.0F);
    EXPECT_EQ(j5.mstsol(2, 1, 3), 0.0F);
}

// Right-hand-side mode past the capacity: the E2K record carries the LHS
// column, in filing order.
TEST_F(SubmatrixFilingTest, RightHandSideModeOverflowsWithLhsColumns) {
    make_store(1, 1, 1);
    make_closure(3, 2, 0);
    auto& j5 = memory::jwinc5;
    memory::jwinc1.fmrhsc = true;
    j5.nmstsl = 1;
    for (int p = 1; p <= 3; ++p) {
        j5.shenv(p, 1) = 'n';
        j5.lhsmap(p) = 10 * p;
    }
    file_row(1, {1.0F, 2.0F, 3.0F}, {3, 1, 2}, 1, 0);
    EXPECT_EQ(memory::kymnz.eqnz, 3);
    EXPECT_EQ(stored(1), (std::vector<triple>{{1.0F, 2, 30}}));
    EXPECT_EQ(records(e2k_unit), (std::vector<triple>{{2.0F, 2, 10}, {3.0F, 2, 20}}));
}

// Right-hand-side mode with kzc: a zero endogenous entry is filed, a zero
// shocked entry reaches neither the right-hand sides nor the EWK file.
TEST_F(SubmatrixFilingTest, RightHandSideModeZeroEntries) {
    make_store(10, 10, 10);
    make_closure(2, 2, 0);
    auto& j5 = memory::jwinc5;
    memory::jwinc1.fmrhsc = true;
    memory::jwinc1.kzc = true;
    j5.nmstsl = 1;
    j5.shenv(1, 1) = 'n';
    j5.lhsmap(1) = 1;
    j5.shenv(2, 1) = 's';
    j5.xshock(2) = 1.0F;
    file_row(1, {0.0F, 0.0F}, {1, 2}, 0, 0, 1, true);
    EXPECT_EQ(memory::kymnz.eqnz, 1);
    EXPECT_EQ(rhsnz, 0);
    EXPECT_TRUE(records(ewk_unit).empty());
}

// A count that would pass the largest 4-byte integer stops the run.
TEST_F(SubmatrixFilingTest, CountOverflowStops) {
    make_store(5, 5, 5);
    memory::kymnz.eqnz = std::numeric_limits<std::int32_t>::max();
    const auto out = run_capture::capture([&] { file_row(1, {1.0F}, {1}, 0, 0); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-MMNZ too large");
    EXPECT_TRUE(printed(out, "%% It seems that there are more than 2147483647 nonzeros in the Equations Matrix."));
    EXPECT_TRUE(printed(out, "At present Zelvaro does not allow this."));
    EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:KYNZTL)"));
}

// Entries past the capacity with the E2K file not in use would be counted
// and stored nowhere: an internal error.
TEST_F(SubmatrixFilingTest, FullStoreWithoutE2kIsInternalError) {
    make_store(1, 1, 1);
    equations::e2wk.use2un = false;
    const auto out = run_capture::capture([&] { file_row(1, {1.0F, 2.0F}, {1, 2}, 0, 0); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-LHS store full and the E2K file not in use");
}

// A failed write to the E2K work file stops the run with the count as it was.
TEST_F(SubmatrixFilingTest, FailedE2kWriteStops) {
    make_store(1, 1, 1);
    ASSERT_EQ(files::close_unit(e2k_unit), files::io_ok);
    memory::kymnz.eqnz = 0;
    const auto out = run_capture::capture([&] { file_row(1, {1.0F, 2.0F}, {1, 2}, 0, 0); });
    ASSERT_TRUE(out.end);
    EXPECT_NE(out.end->exit_code, 0);
    EXPECT_TRUE(printed(out, "At write error, TOTNZ=0 (may not be quite up-to-date)"));
    EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:KYANZ2)"));
}

TEST_F(SubmatrixFilingTest, Reports) {
    struct Case {
        std::int32_t lhsnz, rhsnz;
        std::string line;
    };
    const std::vector<Case> cases{
        {0, 0, "     (Number of nonzeros is 0.)"},
        {12, 3, "     (There are 12 nonzeros on the LHS and 3 corresponding to shocks.)"},
        {7, 0, "     (Number of nonzeros is 7, all on the LHS.)"},
        {0, 4, "     (Number of nonzeros is 4, all corresponding to shocks.)"},
        {-1, 5, "     (Number of nonzeros is 0.)"},
    };
    for (const Case& c : cases) {
        const auto out = run_capture::capture([&] { equations::kyenz2(c.lhsnz, c.rhsnz, errmes); });
        ASSERT_EQ(out.terminal.size(), 1U) << c.line;
        EXPECT_EQ(out.terminal[0], c.line);
    }
    const auto out = run_capture::capture([&] { equations::fhecnz(5, errmes); });
    ASSERT_EQ(out.terminal.size(), 1U);
    EXPECT_EQ(out.terminal[0], "     (Number of nonzeros is 5.)");
}

}  // namespace
