// Bringing a pass's nonzeros into memory (kycmnz): an overflowed store
// re-made and refilled from the E2K work file (case A, with and without the
// in-memory copies of DEBG(125)), a store that fitted but is short of the
// factorisation's room (case B), and the stops.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "equations/lhs_into_memory.h"
#include "equations/submatrix_filing.h"
#include "memory/work_array.h"
#include "tests/equations/filing_fixture.h"

namespace {

using filing_test::e2k_unit;
using filing_test::printed;
using filing_test::triple;

class LhsIntoMemoryTest : public filing_test::FilingTest {
protected:
    // Files n entries (k, row k, column 100 + k), k = 1..n, in plain mode.
    void file_entries(std::int32_t n) {
        std::string errmes;
        std::int32_t smnz = 0, rhsnz = 0, strhnz = 0;
        for (std::int32_t k = 1; k <= n; ++k) {
            const std::vector<float> ent{static_cast<float>(k)};
            const std::vector<std::int32_t> icn{k};
            std::int32_t nz = 1;
            equations::kyanz2w(1, nz, k, ent, icn, 0, 100, smnz, 1, rhsnz, filing_test::ewk_unit, false, strhnz,
                               false, errmes);
        }
    }
    static std::vector<triple> entries(std::vector<std::int32_t> ks) {
        std::vector<triple> t;
        for (std::int32_t k : ks) t.push_back({static_cast<float>(k), k, 100 + k});
        return t;
    }
    void run(bool pgdsim, std::int32_t totrow) {
        std::string errmes;
        equations::kycmnz(pgdsim, false, false, 1, true, false, totrow, e2k_unit, base::kydebg.DEBG, errmes);
    }
};

// Case A, no simulation: the store becomes exactly eqnz long and holds the
// overflow entries first, then the entries that were in memory.
TEST_F(LhsIntoMemoryTest, OverflowWithoutSimulationPutsOverflowFirst) {
    make_store(5, 5, 5);
    file_entries(8);
    const auto out = run_capture::capture([&] { run(false, 4); });
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_TRUE(printed(out, "  [Organising LHS into memory - are 8 nonzeros.]"));
    const auto& s = memory::kymnz;
    EXPECT_EQ(s.mmnz, 8);
    EXPECT_EQ(s.mmnz1, 8);
    EXPECT_EQ(s.mmnz2, 8);
    EXPECT_EQ(s.eqnz, 8);
    EXPECT_EQ(stored(8), entries({6, 7, 8, 1, 2, 3, 4, 5}));
}

// Case A, simulation with DEBG(125): the in-memory entries are kept aside,
// so the store ends in filing order; with DEBG(106) the sizes are exactly
// 2 * eqnz.
TEST_F(LhsIntoMemoryTest, OverflowWithCopiesKeepsFilingOrder) {
    make_store(5, 5, 5);
    file_entries(8);
    base::kydebg.DEBG[124] = 1;
    base::kydebg.DEBG[105] = 1;
    const auto out = run_capture::capture([&] { run(true, 4); });
    ASSERT_FALSE(out.end) << out.end->message;
    const auto& s = memory::kymnz;
    EXPECT_EQ(s.mmnz, 16);
    EXPECT_EQ(s.mmnz1, 16);
    EXPECT_EQ(s.mmnz2, 16);
    EXPECT_EQ(stored(8), entries({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(base::kydebg.DEBG[124], 1);
}

// Case A with DEBG(125) when the copies cannot be allocated (60 bytes for
// five entries, above a ceiling of 59; the arrays of 12 entries, 48 bytes
// each, fit): DEBG(125) is cleared and the work file is used instead.
TEST_F(LhsIntoMemoryTest, CopiesThatCannotBeAllocatedFallBackToTheWorkFile) {
    make_store(5, 5, 5);
    file_entries(6);
    base::kydebg.DEBG[124] = 1;
    base::kydebg.DEBG[105] = 1;
    memory::set_allocation_ceiling(59);
    const auto out = run_capture::capture([&] { run(true, 4); });
    memory::set_allocation_ceiling(std::nullopt);
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_EQ(base::kydebg.DEBG[124], 0);
    EXPECT_EQ(memory::kymnz.mmnz, 12);
    EXPECT_EQ(stored(6), entries({6, 1, 2, 3, 4, 5}));
}

// Case A, simulation without the copies: room for 2 * eqnz + totrow, the
// overflow entries first.
TEST_F(LhsIntoMemoryTest, OverflowWithSimulationMakesRoom) {
    make_store(5, 5, 5);
    file_entries(8);
    const auto out = run_capture::capture([&] { run(true, 4); });
    ASSERT_FALSE(out.end) << out.end->message;
    EXPECT_GE(memory::kymnz.minmmnz, 20);
    EXPECT_EQ(stored(8), entries({6, 7, 8, 1, 2, 3, 4, 5}));
}

// Case B: eqnz 100, totrow 30, capacities 200, 250, 260 without memory
// sharing: need 230 > 200, so the sizes 230, 250, 260 are asked for with
// headroom ("e": 1.2 fits, then 1.1 times each: 253, 275, 286); the order is
// kept and numnwalnz rises by 1.
TEST_F(LhsIntoMemoryTest, FittedStoreShortOfRoomIsRemade) {
    make_store(200, 250, 260);
    file_entries(100);
    const auto out = run_capture::capture([&] { run(true, 30); });
    ASSERT_FALSE(out.end) << out.end->message;
    const auto& s = memory::kymnz;
    EXPECT_EQ(s.mmnz, 253);
    EXPECT_EQ(s.mmnz1, 275);
    EXPECT_EQ(s.mmnz2, 286);
    EXPECT_EQ(s.numnwalnz, 1);
    std::vector<std::int32_t> all(100);
    for (std::int32_t k = 1; k <= 100; ++k) all[static_cast<std::size_t>(k - 1)] = k;
    EXPECT_EQ(stored(100), entries(all));
}

// Case B with a store large enough, and eqnz = minmmnz: nothing is read,
// written or re-made.
TEST_F(LhsIntoMemoryTest, LargeEnoughStoreIsLeftAlone) {
    make_store(40, 40, 40);
    file_entries(10);
    run(true, 20);
    EXPECT_EQ(memory::kymnz.mmnz, 40);
    EXPECT_EQ(memory::kymnz.numnwalnz, 0);
    EXPECT_TRUE(records(e2k_unit).empty());

    memory::reset_lhs_nonzeros();
    make_store(6, 6, 6);
    file_entries(6);
    run(false, 20);
    EXPECT_EQ(memory::kymnz.mmnz, 6);
    EXPECT_TRUE(records(e2k_unit).empty());
    EXPECT_EQ(stored(6), entries({1, 2, 3, 4, 5, 6}));
}

// 2 * eqnz + totrow beyond the 4-byte range: the overflow report naming
// MMNZUSE and a stop.
TEST_F(LhsIntoMemoryTest, IntegerOverflowStops) {
    make_store(5, 5, 5);
    file_entries(5);
    memory::kymnz.eqnz = 1073741824;
    const auto out = run_capture::capture([&] { run(true, 3); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_EQ(out.end->message, "E-integer overflow");
    EXPECT_TRUE(printed(out, "%% Integer overflow while calculating MMNZUSE."));
    EXPECT_TRUE(printed(out, "EQNZ=1073741824 and TOTROW=3.]"));
}

// An E2K work file with fewer records than the overflow: the end-of-file
// report and a stop.
TEST_F(LhsIntoMemoryTest, ShortE2kFileStops) {
    make_store(5, 5, 5);
    file_entries(6);
    memory::kymnz.eqnz = 8;  // two overflow records missing
    const auto out = run_capture::capture([&] { run(false, 0); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 1);
    EXPECT_TRUE(printed(out, "end of file reached during"));
    EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:KYCMNZ)"));
}

}  // namespace
