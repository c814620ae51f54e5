// The classic step solver's pivot work file: LHS sections and MA48 and MA28
// pivot information written and read back on a real work file, the checks of
// the readers with their messages, and the MA28 reuse decision of kysim4.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/reporters.h"
#include "classic/kysim5.h"
#include "classic/pivot_records.h"
#include "headers/counted_records.h"
#include "lu/step_records.h"
#include "tests/lu/lu_file_fixture.h"

namespace pwk_records_test {

namespace pwk = classic::pwk;
using lu_file_fixture::Captured;
using lu_file_fixture::has_line;
using lu_file_fixture::head;
using lu_file_fixture::small;

// Order of the small matrix. Offsets into KEEP such as 6 * n + 1 are computed from it, and with n
// = 4 that one is element 25 counted from zero.
constexpr int n = 4;
// Room in the value and index arrays, far above the 7 entries of the matrix, so a reader refusing
// a record in these tests is reacting to its contents or length and not to a full array.
constexpr int la = 200;
constexpr int rec = 7;  // three values a record: every array spans several
constexpr std::string_view routine = "KYSIM5A";

// Status "new" is used for each file a test creates and "old" for the cut copies that already
// exist. The names are relative, so the files land in the fixture's temporary directory.
int open(const std::string& name, const std::string& status) {
    return lu_file_fixture::open_unit(name, status, "unformatted");
}

// The small matrix analysed and factorised by the kernels.
struct pwk_step {
    std::vector<float> a;
    std::vector<int> irn, jcn, keep;
    // Number of leading values of a that the tests write and compare as factors; it is passed on
    // as nfact.
    int info4 = 0;
    // Number of row indices kept with the factors. KEEP holds the position one past the last of
    // them in its element 6*n+2 counted from one, hence index 6 * n + 1 here and the subtraction
    // of one.
    int luno() const { return keep[6 * n + 1] - 1; }
    // KEEP is allocated larger than what is in use; this is the length that goes to the file, so
    // comparisons after a read stop here.
    int nk() const { return lu_file_fixture::keep_used(n, keep); }
};

pwk_step pwk_factorise() {
    pwk_step s;
    s.info4 = lu_file_fixture::factorise_with_kernels(small, la, s.a, s.irn, s.jcn, s.keep);
    return s;
}

// Leaves whole and scaled unset, so the group carries the pattern and KEEP. A test that wants
// factors or scale factors sets those members and their arrays itself.
pwk::ma48_group_out pwk_group_of(const pwk_step& s) {
    pwk::ma48_group_out g;
    g.n = n;
    g.lhsnz = small.ne();
    g.eqrow = s.irn;
    g.eqcol = s.jcn;
    g.ikeep1 = s.keep;
    return g;
}

// Where the small matrix's group is read into.
pwk::ma48_group_in pwk_group_in(std::vector<int>& irn, std::vector<int>& jcn, std::vector<int>& keep, bool rowkp) {
    // The group refers to the caller's vectors and does not own them: the readers fill irn, jcn
    // and keep through it, so the three must outlive the group and must not be resized while it is
    // in use.
    pwk::ma48_group_in g;
    g.n = n;
    g.lhsnz = small.ne();
    g.eqrow = irn;
    g.eqcol = jcn;
    g.ikeep1 = keep;
    // With this set the reader also compares the row count stored in KEEP with the number of row
    // indices it found on the file.
    g.check_rowkp = rowkp;
    return g;
}

// The LHS pattern of the small matrix by columns: rows and column starts.
const std::vector<int> pwk_rows = {1, 2, 2, 3, 4, 3, 4};
// One start per column, counted from one, without the closing one. Column 3 starts at 4 and column
// 4 at 6, so column 3 holds entries 4 and 5, which are rows 3 and 4. The reader adds the closing
// start itself, here 7 + 1 = 8.
const std::vector<int> pwk_colptr = {1, 3, 4, 6};

// After a stop: the units and the run-end state back to a fresh start.
void reset_io_after_stop() { lu_file_fixture::reset_io(); }

// Puts errmes ahead of pivath so that the slot can default to "PIV1"; kysim4 itself takes these
// two the other way round.
void kysim4_call(std::int32_t kstepa, std::int32_t kmstsl, bool rupiv, bool canupv, int unit, std::int32_t lhscst,
                 bool& nd28a, std::int32_t (&idisp)[2], std::int32_t& n2, std::string& errmes,
                 std::string_view pivath = "PIV1") {
    classic::kysim4(kstepa, kmstsl, rupiv, canupv, unit, lhscst, nd28a, idisp, n2, pivath, errmes);
}

// The step records and the classic solver keep state outside the test objects, for example
// piv2lh2valid. It is cleared after each test so that one test's flags cannot steer the next, and
// the base class then does its own clean-up last.
class PwkRecords : public lu_file_fixture::InTempDir {
protected:
    PwkRecords() : InTempDir("pwk_records") {}
    void TearDown() override {
        lu::reset_step_records();
        classic::reset_classic_solver();
        InTempDir::TearDown();
    }
};

// Slot 1 starts the file; its pivot information ends with "LH2 "; slot 2's
// section follows and clears piv2lh2valid; both read back; starting slot 1
// afresh discards slot 2.
TEST_F(PwkRecords, LhsSectionsAndPivotInformationRoundTrip) {
    const pwk_step s = pwk_factorise();
    // The extra entry goes at the end, so the four column starts stay as they are and just the
    // closing start moves, from 8 to 9. A reader that kept the count of slot 1 would show up
    // there.
    const std::vector<int> rows2 = {1, 2, 2, 3, 4, 3, 4, 1};  // one more entry in column 4
    const std::vector<int> colptr2 = {1, 3, 4, 6};
    const int unit = open("w.pwk", "new");
    // A stop inside the lambda is caught and recorded in c.end. An ASSERT that fails in here
    // leaves the lambda alone, so the test still goes on to the check of c.end and closes the
    // unit.
    const Captured c = run_capture::capture([&] {
        std::string errmes;
        pwk::write_lhs_section(routine, unit, 1, true, pwk_rows, 7, pwk_colptr, n, rec, errmes);
        // Writing slot 1's section has already put "PIV1" at its end, so the group is written
        // straight after that marker without a write_marker call.
        pwk::position_after(routine, unit, "PIV1", errmes);
        const pwk::ma48_group_counts counts = pwk::write_ma48_group(routine, unit, "PIV1", pwk_group_of(s), rec,
                                                                    rec, errmes);
        EXPECT_EQ(counts.luno, s.luno());
        EXPECT_EQ(counts.nkeep1, s.nk());
        EXPECT_EQ(counts.numdiagblocks, 2);
        pwk::write_marker(routine, unit, "LH2 ", errmes);
        // Set by hand first, as otherwise the check after the write could pass on a flag that was
        // false all along.
        lu::kypiv2lh2.piv2lh2valid = true;
        pwk::write_lhs_section(routine, unit, 2, false, rows2, 8, colptr2, n, rec, errmes);
        EXPECT_FALSE(lu::kypiv2lh2.piv2lh2valid);
        ASSERT_FALSE(base::failed(errmes)) << errmes;

        // rows has room for 10, more than either section needs, and colptr has n + 1 elements
        // because the reader adds the closing start.
        std::vector<int> rows(10, 0), colptr(n + 1, 0);
        pwk::read_lhs_section(routine, unit, "LH1 ", rows, 7, colptr, n, errmes);
        EXPECT_EQ(head(rows, 7), pwk_rows);
        EXPECT_EQ(colptr, (std::vector<int>{1, 3, 4, 6, 8}));
        pwk::read_lhs_section(routine, unit, "LH2 ", rows, 8, colptr, n, errmes);
        EXPECT_EQ(head(rows, 8), rows2);
        EXPECT_EQ(colptr, (std::vector<int>{1, 3, 4, 6, 9}));

        std::vector<int> irn(la, 0), jcn(la, 0), keep(s.keep.size(), 0);
        // read_ma48_group begins at the current record and does not look for its slot, so the file
        // must be positioned after the slot's marker before each call.
        pwk::position_after(routine, unit, "PIV1", errmes);
        pwk::ma48_group_in g = pwk_group_in(irn, jcn, keep, true);
        pwk::read_ma48_group(routine, unit, "PIV1", g, errmes);
        ASSERT_FALSE(base::failed(errmes)) << errmes;
        EXPECT_EQ(g.sizeeqrowread, s.luno());
        EXPECT_EQ(g.nkeep1, s.nk());
        EXPECT_EQ(g.numdiagblocks, 2);
        // The two index arrays differ in length: irn has one row index for each factor position,
        // luno in all, while jcn has one map entry for each of the 7 LHS entries.
        EXPECT_EQ(head(irn, s.luno()), head(s.irn, s.luno()));
        EXPECT_EQ(head(jcn, 7), head(s.jcn, 7));
        EXPECT_EQ(head(keep, s.nk()), head(s.keep, s.nk()));
        // The slot's KEEP part alone: the index arrays are left alone.
        std::vector<int> irn2(la, -5), jcn2(la, -5), keep2(s.keep.size(), 0);
        pwk::position_after(routine, unit, "PIV1", errmes);
        // The same group object is used again with fresh arrays. The filler -5 is no valid index,
        // so a single element written by the reader would be noticed.
        g.eqrow = irn2;
        g.eqcol = jcn2;
        g.ikeep1 = keep2;
        g.justikeep1 = true;
        pwk::read_ma48_group(routine, unit, "PIV1", g, errmes);
        ASSERT_FALSE(base::failed(errmes)) << errmes;
        // The count of row indices is reported as -1 when those records were passed over, which a
        // caller can tell apart from a real count.
        EXPECT_EQ(g.sizeeqrowread, -1);
        EXPECT_EQ(irn2, std::vector<int>(la, -5));
        EXPECT_EQ(jcn2, std::vector<int>(la, -5));
        EXPECT_EQ(head(keep2, s.nk()), head(s.keep, s.nk()));

        // Slot 1 written afresh: the file ends with its "PIV1".
        EXPECT_TRUE(pwk::find_marker(routine, unit, "LH2 ", errmes));
        pwk::write_lhs_section(routine, unit, 1, true, pwk_rows, 7, pwk_colptr, n, rec, errmes);
        EXPECT_TRUE(pwk::find_marker(routine, unit, "PIV1", errmes));
        EXPECT_FALSE(pwk::find_marker(routine, unit, "LH2 ", errmes));
        EXPECT_FALSE(pwk::find_marker(routine, unit, "PIV2", errmes));
    });
    ASSERT_FALSE(c.end) << c.end->message;
    lu_file_fixture::close_unit(unit);
}

// The first-step factors and scale factors after KEEP, and the slot-2 KEEP
// marker.
TEST_F(PwkRecords, FactorsFollowKeepAndSlotTwoUsesItsMarker) {
    const pwk_step s = pwk_factorise();
    const std::vector<float> rscal = {0.5F, 1.0F, 1.5F, 2.0F}, cscal = {2.0F, 3.0F, 4.0F, 5.0F};
    const int unit = open("f.pwk", "new");
    const Captured c = run_capture::capture([&] {
        std::string errmes;
        pwk::write_marker(routine, unit, "PIV2", errmes);
        pwk::ma48_group_out g = pwk_group_of(s);
        // whole adds the factors after KEEP and scaled adds the row and column scale factors after
        // those. The reader is told separately whether scale factors are there, so both sides must
        // agree.
        g.whole = true;
        g.nfact = s.info4;
        g.eqcoef = s.a;
        g.scaled = true;
        g.rscal = rscal;
        g.cscal = cscal;
        pwk::write_ma48_group(routine, unit, "PIV2", g, rec, rec, errmes);
        EXPECT_EQ(pwk::keep_marker("PIV2"), "IKP2");
        // The records of the group are walked by hand from here: the "MA48" marker, two index
        // arrays, the KEEP marker, then KEEP. The order of these calls is the file layout, and
        // read_ma48_factors expects to start directly after KEEP.
        pwk::position_after(routine, unit, "PIV2", errmes);
        EXPECT_EQ(pwk::read_marker(routine, unit, errmes), "MA48");
        std::string tfilpb(4, ' ');
        // Passes over the row indices and the entry map, which brings the file to the KEEP marker.
        headers::skarb(unit, 2, "    ", tfilpb, errmes);
        EXPECT_EQ(pwk::read_marker(routine, unit, errmes), "IKP2");
        headers::skarb(unit, 1, "    ", tfilpb, errmes);
        std::vector<float> a(la, 0.0F), r(n, 0.0F), cs(n, 0.0F);
        pwk::read_ma48_factors(routine, unit, n, s.info4, a, true, r, cs, errmes);
        ASSERT_FALSE(base::failed(errmes)) << errmes;
        EXPECT_EQ(head(a, s.info4), head(s.a, s.info4));
        EXPECT_EQ(r, rscal);
        EXPECT_EQ(cs, cscal);
    });
    ASSERT_FALSE(c.end) << c.end->message;
    lu_file_fixture::close_unit(unit);
}

// Sections and groups that do not fit what the reader expects: each stops
// with its message, user errors with exit status 1, program errors with 4.
TEST_F(PwkRecords, ReadersRefuseWhatDoesNotFit) {
    const pwk_step s = pwk_factorise();
    const int nk = s.nk();
    // Writes one array in the counted form the readers expect, its length taken from the vector.
    // This lets a case store an array of the wrong length, which the regular writers would not
    // produce from a consistent group.
    const auto ints = [](int unit, const std::vector<int>& v) {
        std::string errmes;
        headers::wr1i1b(unit, static_cast<int>(v.size()), v, 1, static_cast<int>(v.size()), rec, "    ", errmes);
    };
    const auto marker = [](int unit, std::string_view m) {
        std::string errmes;
        pwk::write_marker(routine, unit, m, errmes);
    };
    // A group after "PIV1" with the given parts.
    const auto group = [&](int u, const std::vector<int>& irn, const std::vector<int>& jcn, std::string_view ikp,
                           const std::vector<int>& keep) {
        marker(u, "MA48");
        ints(u, irn);
        ints(u, jcn);
        marker(u, ikp);
        ints(u, keep);
    };
    const std::vector<int> irn = head(s.irn, s.luno()), jcn = head(s.jcn, 7), keep = head(s.keep, nk);
    std::vector<int> more_blocks = keep;
    // The used length of KEEP depends on its block count, so one more block makes the expected
    // length differ from the length actually stored.
    more_blocks[6 * n + 4] += 1;
    std::vector<int> bad_perm = keep;
    // With n = 4 this puts 7 in a permutation whose values must lie in 1 to 4.
    bad_perm[0] = n + 3;
    std::vector<int> bad_map = jcn;
    // 99 is still inside the 200 elements of the arrays, so a check against their room would not
    // catch it.
    bad_map[3] = 99;
    std::vector<int> long_irn = irn;
    // One index more than KEEP accounts for. The difference is looked for when check_rowkp is set,
    // which is why the "row count" case is the one that asks for it.
    long_irn.push_back(1);
    struct pwk_bad {
        std::string name;
        std::function<void(int)> write;      // the records after the file's first marker
        std::string first;                   // that marker
        std::function<void(int, std::string&)> read;
        // A line the run must have printed; empty when the case does not pin down the wording.
        std::string text;
        // The expected exit status, or -1 when any status other than zero will do.
        int exit_code;
    };
    // The returned function runs long after this call has ended, so it takes its own copies of the
    // slot name and the flag. Its arrays are created anew on each run.
    const auto read48 = [&](std::string_view pivath, bool rowkp) {
        return [=](int u, std::string& errmes) {
            std::vector<int> r(la, 0), j(la, 0), k(s.keep.size(), 0);
            pwk::position_after(routine, u, pivath, errmes);
            pwk::ma48_group_in g = pwk_group_in(r, j, k, rowkp);
            pwk::read_ma48_group(routine, u, pivath, g, errmes);
        };
    };
    // np is the entry count the caller expects and rows_room the size of the array offered. The
    // cases use room 10 with 6, 7 or 8 expected entries, so the count on the file is what decides.
    const auto readlhs = [&](int np, int rows_room) {
        return [=](int u, std::string& errmes) {
            std::vector<int> r(static_cast<std::size_t>(rows_room), 0), cp(n + 1, 0);
            pwk::read_lhs_section(routine, u, "LH1 ", r, np, cp, n, errmes);
        };
    };
    const auto lhs = [&](const std::vector<int>& rows, const std::vector<int>& colptr) {
        // The copies are necessary: several cases pass temporary vectors, which are gone by the
        // time the loop calls the writer.
        return [=](int u) {
            ints(u, rows);
            ints(u, colptr);
            marker(u, "PIV1");
        };
    };
    // Each case damages one thing. "short keep" stores 6 * 4 + 4 = 28 values, which ends just
    // before the block count at index 28, so the length of KEEP cannot be worked out. "keep
    // marker" puts "IKP1" in slot 2, where "IKP2" belongs. "lhs row" has row 9 in a matrix of 4
    // rows, and "colptr order" lets the starts fall from 4 to 3.
    const std::vector<pwk_bad> cases = {
        {"ma28 group", [&](int u) { marker(u, "MA28"); }, "PIV1", read48("PIV1", false), "E-THEAD should be MA48", 4},
        {"map count", [&](int u) { group(u, irn, head(s.jcn, 6), "IKP1", keep); }, "PIV1", read48("PIV1", false),
         "lhsnz /= n1", 1},
        {"keep marker", [&](int u) { group(u, irn, jcn, "IKP1", keep); }, "PIV2", read48("PIV2", false),
         "E-THEAD should be IKP2", 4},
        {"short keep", [&](int u) { group(u, irn, jcn, "IKP1", head(s.keep, 6 * n + 4)); }, "PIV1",
         read48("PIV1", false), "E-N1 problem", 4},
        {"block count", [&](int u) { group(u, irn, jcn, "IKP1", more_blocks); }, "PIV1", read48("PIV1", false),
         "nkeep1 /= n1", 1},
        {"row count", [&](int u) { group(u, long_irn, jcn, "IKP1", keep); }, "PIV1", read48("PIV1", true),
         "ikeep1(6*totrow+2)-1 /= n2", 1},
        {"permutation", [&](int u) { group(u, irn, jcn, "IKP1", bad_perm); }, "PIV1", read48("PIV1", false),
         "E-Pivot work file damaged", 4},
        {"entry map", [&](int u) { group(u, irn, bad_map, "IKP1", keep); }, "PIV1", read48("PIV1", false),
         "E-Pivot work file damaged", 4},
        {"no slot", [&](int u) { group(u, irn, jcn, "IKP1", keep); }, "PIV1", read48("PIV2", false), "PIV2", -1},
        {"lhs count", lhs(pwk_rows, pwk_colptr), "LH1 ", readlhs(6, 10), "", -1},
        {"lhs more", lhs(pwk_rows, pwk_colptr), "LH1 ", readlhs(8, 10), "lhsnzPivot /= n1", 1},
        {"colptr count", lhs(pwk_rows, head(pwk_colptr, 3)), "LH1 ", readlhs(7, 10), "totrow /= n1", 1},
        {"lhs row", lhs({1, 2, 2, 3, 9, 3, 4}, pwk_colptr), "LH1 ", readlhs(7, 10), "E-Pivot work file damaged", 4},
        {"colptr order", lhs(pwk_rows, {1, 4, 3, 6}), "LH1 ", readlhs(7, 10), "E-Pivot work file damaged", 4},
    };
    for (const pwk_bad& bc : cases) {
        SCOPED_TRACE(bc.name);
        // The position in the table gives each case its own file, as status "new" needs a name not
        // yet in use.
        const int unit = open("bad_" + std::to_string(&bc - cases.data()) + ".pwk", "new");
        marker(unit, bc.first);
        bc.write(unit);
        std::string errmes;
        // Just the read is captured. The records are written outside, so a stop while preparing
        // the file would not be taken for the refusal being tested.
        const Captured c = run_capture::capture([&] { bc.read(unit, errmes); });
        ASSERT_TRUE(c.end);
        if (bc.exit_code > 0) {
            EXPECT_EQ(c.end->exit_code, bc.exit_code) << c.end->message;
        } else {
            EXPECT_NE(c.end->exit_code, 0) << c.end->message;
        }
        if (!bc.text.empty()) { EXPECT_TRUE(has_line(c, bc.text)) << c.end->message; }
        // The stopped read leaves the unit open and the run marked as ended; without this the next
        // case could not start from a clean state.
        reset_io_after_stop();
    }
}

// A file cut anywhere before the end of what a reader needs stops the read
// cleanly, never reads beyond the arrays.
TEST_F(PwkRecords, CutFilesStopTheReaders) {
    const pwk_step s = pwk_factorise();
    {
        // The whole file is made once in its own scope and closed before its bytes are read, so
        // that nothing is left in the unit's buffer.
        const int unit = open("whole.pwk", "new");
        std::string errmes;
        pwk::write_lhs_section(routine, unit, 1, true, pwk_rows, 7, pwk_colptr, n, rec, errmes);
        pwk::ma48_group_out g = pwk_group_of(s);
        g.whole = true;
        g.nfact = s.info4;
        g.eqcoef = s.a;
        pwk::write_ma48_group(routine, unit, "PIV1", g, rec, rec, errmes);
        ASSERT_FALSE(base::failed(errmes)) << errmes;
        lu_file_fixture::close_unit(unit);
    }
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size("whole.pwk"));
    std::vector<char> bytes(static_cast<std::size_t>(size));
    std::ifstream("whole.pwk", std::ios::binary).read(bytes.data(), size);
    // Cuts at 1, 8, 15 and so on, staying below the full size, so each copy lacks at least its
    // last byte and has to stop a reader. The step is small enough to land inside records as well
    // as near their ends.
    for (std::int64_t cut = 1; cut < size; cut += 7) {
        SCOPED_TRACE(cut);
        const std::string name = "cut" + std::to_string(cut) + ".pwk";
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before the unit opens the file.
        std::ofstream(name, std::ios::binary).write(bytes.data(), cut);
        std::vector<int> rows(10, 0), colptr(n + 1, 0), irn(la, 0), jcn(la, 0), keep(s.keep.size(), 0);
        std::vector<float> a(la, 0.0F);
        const Captured c = run_capture::capture([&] {
            const int unit = open(name, "old");
            std::string errmes;
            // The three reads follow the file order, so the place of the cut decides which of them
            // stops: an early one hits the LHS section and a late one the factors. The group read
            // ends after KEEP, where the factors begin, so no positioning is needed between the
            // last two.
            pwk::read_lhs_section(routine, unit, "LH1 ", rows, 7, colptr, n, errmes);
            pwk::position_after(routine, unit, "PIV1", errmes);
            pwk::ma48_group_in g = pwk_group_in(irn, jcn, keep, false);
            pwk::read_ma48_group(routine, unit, "PIV1", g, errmes);
            pwk::read_ma48_factors(routine, unit, n, g.sizeeqrowread, a, false, {}, {}, errmes);
        });
        ASSERT_TRUE(c.end);
        EXPECT_NE(c.end->exit_code, 0) << c.end->message;
        reset_io_after_stop();
    }
}

// The writers refuse pivot information whose counts contradict themselves.
TEST_F(PwkRecords, WritersRefuseInconsistentCounts) {
    const pwk_step s = pwk_factorise();
    std::vector<int> many_blocks = s.keep;
    // Five diagonal blocks cannot exist in a matrix of order 4, since each block takes at least
    // one row.
    many_blocks[6 * n + 4] = n + 1;
    struct pwk_bad_write {
        std::string name;
        pwk::ma48_group_out g;
        std::string text;
    };
    pwk::ma48_group_out few = pwk_group_of(s);
    // One entry fewer than the row count held in KEEP, which the writer rejects with the ROWKP
    // message.
    few.lhsnz = s.luno() - 1;
    pwk::ma48_group_out blocks = pwk_group_of(s);
    blocks.ikeep1 = many_blocks;
    for (const pwk_bad_write& bc : {pwk_bad_write{"rows", few, "E-ROWKP problem"},
                                    pwk_bad_write{"blocks", blocks, "E-NunDiagBlocks problem"}}) {
        SCOPED_TRACE(bc.name);
        const int unit = open("w_" + bc.name + ".pwk", "new");
        const Captured c = run_capture::capture([&] {
            std::string errmes;
            pwk::write_ma48_group(routine, unit, "PIV1", bc.g, rec, rec, errmes);
        });
        ASSERT_TRUE(c.end);
        EXPECT_EQ(c.end->exit_code, 4);
        EXPECT_TRUE(has_line(c, bc.text)) << c.end->message;
        reset_io_after_stop();
    }
}

// The MA28 group round trip, and kysim4's answer: no analysis is needed only
// when reuse is allowed after the first step and the kept factors end before
// the position of the current LHS.
TEST_F(PwkRecords, Ma28GroupAndTheReuseDecision) {
    const std::vector<int> icn = {1, 2, 3, 4, 2, 3, 1, 4, 2};
    std::vector<int> ikeep(5 * n);
    // Fills the five columns of length n with 1, 2, 3, 4 repeated, so that k = 5 gives 1 + 1 = 2.
    // Values within 1 to n keep the array acceptable as index data.
    for (int k = 0; k < 5 * n; ++k) ikeep[k] = 1 + k % n;
    const std::vector<float> a = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int unit = open("m.pwk", "new");
    const Captured c = run_capture::capture([&] {
        std::string errmes;
        pwk::write_marker(routine, unit, "PIV1", errmes);
        pwk::ma28_group_out g;
        g.n = n;
        g.idisp1 = 3;
        // Equals the number of elements in icn and a. The decision table below turns on this
        // value, so changing it means changing the lhscst column too.
        g.idisp2 = 9;
        g.icn = icn;
        g.ikeep = ikeep;
        g.whole = true;
        g.a = a;
        pwk::write_ma28_group(routine, unit, g, rec, rec, errmes);
        pwk::write_marker(routine, unit, "PIV2", errmes);
        // The same group goes in both slots: the round trip reads slot 2, while the kysim4 calls
        // below use slot 1.
        pwk::write_ma28_group(routine, unit, g, rec, rec, errmes);

        pwk::position_after(routine, unit, "PIV2", errmes);
        std::vector<int> icn_in(20, 0), ikeep_in(5 * n, 0);
        std::vector<float> a_in(20, 0.0F);
        pwk::ma28_group_in r;
        r.n = n;
        r.icn = icn_in;
        r.ikeep = ikeep_in;
        r.whole = true;
        r.a = a_in;
        pwk::read_ma28_group(routine, unit, r, errmes);
        ASSERT_FALSE(base::failed(errmes)) << errmes;
        EXPECT_EQ(r.idisp1, 3);
        EXPECT_EQ(r.idisp2, 9);
        EXPECT_EQ(head(icn_in, 9), icn);
        EXPECT_EQ(ikeep_in, ikeep);
        EXPECT_EQ(head(a_in, 9), a);

        struct pwk_decision {
            std::int32_t kstepa, kmstsl;
            bool rupiv, canupv;
            std::int32_t lhscst;
            int unit;  // 0: the file must not be touched
            bool nd28a;
        };
        // The last two rows bracket the limit. The kept factors end at 9, so lhscst = 9 is reached
        // and a new analysis is needed, while with lhscst = 10 they end before it and can be
        // reused.
        const pwk_decision table[] = {
            {1, 1, true, true, 100, 0, true},     // first step of the first calculation
            {2, 1, false, true, 100, 0, true},    // no reuse in the run
            {2, 1, true, false, 100, 0, true},    // no reuse in this attempt
            {1, 2, true, true, 9, unit, true},    // the kept factors reach the current LHS
            {2, 1, true, true, 10, unit, false},  // they end just before it
        };
        for (const pwk_decision& d : table) {
            // Starts as the opposite of the expected answer, so a call that left it unset would
            // fail.
            bool nd28a = !d.nd28a;
            std::int32_t idisp[2] = {-1, -1};
            std::int32_t n2 = -1;
            kysim4_call(d.kstepa, d.kmstsl, d.rupiv, d.canupv, d.unit, d.lhscst, nd28a, idisp, n2, errmes);
            ASSERT_FALSE(base::failed(errmes)) << errmes;
            EXPECT_EQ(nd28a, d.nd28a) << d.kstepa << " " << d.lhscst;
            if (d.unit != 0) {
                EXPECT_EQ(idisp[0], 3);
                EXPECT_EQ(idisp[1], 9);
                EXPECT_EQ(n2, 9);
            } else {
                // Still the starting value, which shows that the answer came without reading the
                // pivot file.
                EXPECT_EQ(idisp[0], -1);
            }
        }
    });
    ASSERT_FALSE(c.end) << c.end->message;
    lu_file_fixture::close_unit(unit);
}

// kysim4 finding MA48 pivot information where MA28's should be: both values
// are shown and the run stops with "E 1 928" as a user error.
TEST_F(PwkRecords, Ma28CheckRefusesOtherPivotInformation) {
    const pwk_step s = pwk_factorise();
    const int unit = open("x.pwk", "new");
    // Declared outside the capture, so it is still alive when the stop cuts the lambda short.
    std::string errmes;
    const Captured c = run_capture::capture([&] {
        pwk::write_marker(routine, unit, "PIV2", errmes);
        pwk::write_ma48_group(routine, unit, "PIV2", pwk_group_of(s), rec, rec, errmes);
        bool nd28a = false;
        std::int32_t idisp[2] = {0, 0};
        std::int32_t n2 = 0;
        // Step 3 with both reuse flags on gets past the answers that need no file, so kysim4 has
        // to read slot 2 and meets "MA48" there.
        kysim4_call(3, 1, true, true, unit, 100, nd28a, idisp, n2, errmes, "PIV2");
    });
    ASSERT_TRUE(c.end);
    EXPECT_EQ(c.end->exit_code, 1) << c.end->message;
    EXPECT_TRUE(has_line(c, "E 1 928"));
    EXPECT_TRUE(has_line(c, "Unequal character variables should have been equal."));
    EXPECT_TRUE(has_line(c, "'MA28'"));
}

}  // namespace pwk_records_test
