// The work files of the solution arrays: each group goes to its file and
// comes back with the same values, the file order is the one the readers of
// single columns rely on, and a read that gives back another count than was
// written stops the run instead of leaving a short array.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/closers.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"
#include "memory/solution_work_files.h"
#include "tests/memory/memory_fixture.h"
#include "tests/support/temp_dir.h"

namespace solution_work_files_test {

using memory::jwinc5;
using memory::kymemwf;
using run_capture::capture;

// Small arrays: 3 results columns in use of 5, 4 LHS columns, one subtotal,
// every work file open on its own unit in a scratch directory.
class SolutionWorkFiles : public memory_test::MemoryTest {
protected:
    // The base fixture runs first and the resets follow, so the dimensions set here are not wiped.
    // The unit numbers given to open must agree with those stored in kymemwf below and with the
    // range closed in TearDown. mmsbt is the subtotal capacity the arrays are sized by, and nsubto
    // is the count in use.
    void SetUp() override {
        memory_test::MemoryTest::SetUp();
        memory::reset_solution_work_files();
        kymemwf.reset();
        jwinc5.mmsbt = 1;
        jwinc5.nsubto = 1;
        jwinc5.dmstsl = 3;
        jwinc5.tbcol = 3;
        open(61, "sim.smk");
        open(62, "sol1.s1k");
        open(63, "mstsol.msk");
        open(64, "mv.mvk");
        open(65, "fga.fak");
        kymemwf.usesimwk = kymemwf.usesol1wk = kymemwf.usemstsolwk = kymemwf.usemvwk = kymemwf.usefgawk = true;
        kymemwf.simwkun = 61;
        kymemwf.sol1wkun = 62;
        kymemwf.mstsolwkun = 63;
        kymemwf.mvwkun = 64;
        kymemwf.fgawkun = 65;
    }
    // Undoes SetUp in reverse, with the base fixture last. The dir member is destroyed only after
    // TearDown returns, so the units are closed while the scratch directory object still exists.
    void TearDown() override {
        for (int unit = 61; unit <= 65; ++unit) files::close_unit(unit);
        kymemwf.reset();
        memory::reset_solution_work_files();
        memory_test::MemoryTest::TearDown();
    }
    // A fatal gtest assertion needs a function returning void, and it leaves only this helper:
    // SetUp would carry on with the next unit after a failure.
    void open(int unit, const std::string& leaf) {
        files::open_request s;
        s.name = dir / leaf;
        s.status = files::open_status::replace;
        s.access = files::access_kind::sequential;
        s.form = files::form_kind::unformatted;
        ASSERT_EQ(files::open_unit(unit, s), files::io_ok);
    }
    // The counts of the arrays stored on a unit, in file order.
    std::vector<std::int32_t> stored_counts(int unit) {
        // Rewinds, then reads one stored array after another until the reader stops the run, which
        // is how the end of the data is recognised. The capture keeps that stop from reaching the
        // test. The scratch buffer limits an array to 64 values, and the unit is left at its end,
        // so whatever reads it next must position it again.
        std::vector<std::int32_t> counts;
        files::zvrew(unit, errmes);
        std::vector<float> scratch(64);
        for (;;) {
            std::int32_t n = 0;
            auto out = capture([&] { headers::rd1r1(unit, 64, scratch, 1, n, errmes); });
            if (out.end) break;
            counts.push_back(n);
        }
        return counts;
    }
    test_support::temp_dir dir{"work-files"};
    std::string errmes = std::string(70, ' ');
};

TEST_F(SolutionWorkFiles, SimGroupGoesToItsFileAndComesBack) {
    // Covers a run without levels values and one with two of them, because the levels arrays are
    // stored only in the second case.
    for (int tlval : {0, 2}) {
        SCOPED_TRACE(tlval);
        // The reset also clears the dimensions from SetUp, so those needed here are set again
        // before anything is allocated.
        memory::reset_jwinc5();
        jwinc5.mmsbt = 1;
        jwinc5.tbcol = 3;
        jwinc5.tlval = tlval;
        ASSERT_FALSE(capture([&] {
                         // The levels arrays keep at least one element, so a count of 0 still
                         // allocates 1.
                         memory::alllva(std::max(1, tlval), true, "E-t");
                         memory::allbnc(5, "E-t");
                         memory::allmnc(4, "E-t");
                     }).end);
        if (tlval > 0) {
            jwinc5.prelev.values() = {1.5F, 2.5F};
            jwinc5.pstlvi.values() = {-7.0F, 8.0F};
        }
        // Only the first tbcol = 3 of the 5 values are in use. The 99s mark the unused tail, which
        // is not expected back from the file. Each assignment replaces the underlying vector, so a
        // list must be as long as its array.
        jwinc5.endsol.values() = {1, 2, 3, 99, 99};
        jwinc5.pndsol.values() = {4, 5, 6, 99, 99};
        jwinc5.lhsmap.values() = {3, 1, 2, 0};
        jwinc5.cpfsol.values() = {0.25F, 0.5F, 0.75F, 0.0F};
        jwinc5.cpxnap.values() = {'a', 'b', 'c', ' '};
        jwinc5.colptr.values()[0] = 11;

        // The first argument is the number of LHS columns in use, 3 of the 4 allocated, and true
        // asks for writing before the release. The levels arrays are not dropped like the rest but
        // shrink to one element.
        ASSERT_FALSE(capture([&] { memory::kywdsimwk(3, true, errmes); }).end);
        EXPECT_EQ(jwinc5.prelev.size(), 1);
        EXPECT_FALSE(jwinc5.endsol.allocated());
        EXPECT_FALSE(jwinc5.lhsmap.allocated());
        EXPECT_FALSE(jwinc5.env.allocated());
        EXPECT_TRUE(jwinc5.colptr.allocated());  // colptr and shenv stay
        EXPECT_TRUE(jwinc5.shenv.allocated());

        // Reading re-creates the arrays at their full capacities, 5 and 4, and fills in the 3
        // stored values. The elements behind those are left out of the comparisons.
        ASSERT_FALSE(capture([&] { memory::kyarsimwk(3, errmes); }).end);
        if (tlval > 0) {
            EXPECT_EQ(jwinc5.prelev.values(), (std::vector<float>{1.5F, 2.5F}));
            EXPECT_EQ(jwinc5.pstlvi.values(), (std::vector<float>{-7.0F, 8.0F}));
        } else {
            EXPECT_EQ(jwinc5.prelev.size(), 1);
        }
        ASSERT_EQ(jwinc5.endsol.size(), 5);
        EXPECT_EQ(std::vector<float>(jwinc5.endsol.values().begin(), jwinc5.endsol.values().begin() + 3),
                  (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(jwinc5.pndsol.values()[2], 6.0F);
        ASSERT_EQ(jwinc5.lhsmap.size(), 4);
        EXPECT_EQ(jwinc5.lhsmap.values()[0], 3);
        EXPECT_EQ(jwinc5.cpfsol.values()[2], 0.75F);
        EXPECT_EQ(jwinc5.cpxnap.values()[1], 'b');
        EXPECT_EQ(jwinc5.colptr.values()[0], 11);
        // The levels arrays lead the file only when there are levels values.
        const std::vector<std::int32_t> counts = stored_counts(61);
        // The first stored count tells which array leads the file: 2 is the number of levels
        // values, 3 the number of columns in use.
        EXPECT_EQ(counts.front(), tlval > 0 ? 2 : 3);
    }
}

TEST_F(SolutionWorkFiles, SimGroupWithoutWritingReleasesAllTheSame) {
    ASSERT_FALSE(capture([&] {
                     memory::alllva(1, true, "E-t");
                     memory::allbnc(5, "E-t");
                     memory::allmnc(4, "E-t");
                 }).end);
    // With false the arrays are released just the same but the file stays empty, so the values are
    // gone for good.
    ASSERT_FALSE(capture([&] { memory::kywdsimwk(3, false, errmes); }).end);
    EXPECT_FALSE(jwinc5.endsol.allocated());
    EXPECT_FALSE(jwinc5.cpfsol.allocated());
    EXPECT_TRUE(stored_counts(61).empty());
}

TEST_F(SolutionWorkFiles, ReadsThatGiveAnotherCountStop) {
    ASSERT_FALSE(capture([&] {
                     memory::alllva(1, true, "E-t");
                     memory::allbnc(5, "E-t");
                     memory::allmnc(4, "E-t");
                 }).end);
    ASSERT_FALSE(capture([&] { memory::kywdsimwk(3, true, errmes); }).end);
    // The end solutions were written with 3 values; now 2 are expected.
    jwinc5.tbcol = 2;
    // The reader compares each stored count with the count jwinc5 now holds. The file has 3 and
    // tbcol says 2, so the run stops.
    auto out = capture([&] { memory::kyarsimwk(3, errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-NHERE,TBCOL problem");
    EXPECT_TRUE(memory_test::printed(out, "KYARSIMWK"));

    // SOL1: written with 3 values, read after the file was cut to fewer.
    jwinc5.mbncol = 5;
    ASSERT_FALSE(capture([&] { memory::all_sol1(5, "E-t"); }).end);
    ASSERT_FALSE(capture([&] { memory::kywdsol1(3, "euler ", errmes); }).end);
    // Rewinding and writing a single array of 2 values puts it where the first array of 3 stood,
    // so the reader meets a count other than the one kywdsol1 wrote.
    files::zvrew(62, errmes);
    std::vector<float> two{1, 2};
    headers::wr1r1(62, 2, two, 1, 2, 8000, errmes);
    std::int32_t ntoread = 0;
    out = capture([&] { memory::kyarsol1(true, ntoread, "euler ", errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-NHERE,NTOREAD problem");
}

TEST_F(SolutionWorkFiles, Sol1KeepsTheGraggColumnsOnlyForThoseMethods) {
    struct method_case {
        const char* method;
        std::size_t arrays;
    };
    // Method names are six characters wide, padded with blanks. Every method files fulsol and
    // cpmsol; the others add two more arrays, matching the mmsbt + 1 = 2 columns of lstsol.
    for (const method_case c : {method_case{"euler ", 2}, {"gragg ", 4}, {"midpt ", 4}, {"graggx", 4}}) {
        SCOPED_TRACE(c.method);
        // The last kyarsol1 of the previous pass leaves the arrays allocated, so they are released
        // before being allocated again. On the first pass there is nothing to release.
        memory::dall_sol1("E-t");
        memory::dall_lstsol("E-t");
        jwinc5.mbncol = 5;
        ASSERT_FALSE(capture([&] {
                         memory::all_sol1(5, "E-t");
                         memory::all_lstsol(5, "E-t");
                     }).end);
        jwinc5.fulsol.values() = {1, 2, 3, 0, 0};
        jwinc5.cpmsol.values() = {4, 5, 6, 0, 0};
        jwinc5.lstsol(3, 2) = 9.0F;
        ASSERT_FALSE(capture([&] { memory::kywdsol1(3, c.method, errmes); }).end);
        EXPECT_FALSE(jwinc5.fulsol.allocated());
        // Counting the arrays moves the unit to its end, so the read that follows also shows that
        // kyarsol1 finds the start of the file by itself.
        EXPECT_EQ(stored_counts(62).size(), c.arrays);
        std::int32_t ntoread = 0;
        // ntoread is an output: it starts at 0 and returns the 3 values per array that were
        // written.
        ASSERT_FALSE(capture([&] { memory::kyarsol1(true, ntoread, c.method, errmes); }).end);
        EXPECT_EQ(ntoread, 3);
        EXPECT_EQ(jwinc5.cpmsol.values()[1], 5.0F);
        if (c.arrays == 4) { EXPECT_EQ(jwinc5.lstsol(3, 2), 9.0F); }
        // Without reading, the arrays come back empty (lstsol unset).
        ASSERT_FALSE(capture([&] { memory::kyarsol1(false, ntoread, c.method, errmes); }).end);
        EXPECT_EQ(jwinc5.fulsol.values()[0], 0.0F);
        if (c.arrays == 4) { EXPECT_EQ(jwinc5.lstsol(1, 1), memory::lstsol_unset); }
    }
}

TEST_F(SolutionWorkFiles, MultiStepColumnsAreFiledSubtotalFirstCalculationInside) {
    jwinc5.mbncol = 4;
    ASSERT_FALSE(capture([&] { memory::all_mstsol(4, "E-t"); }).end);
    // Each value spells out its own indices as 100 * k + 10 * m + i, so a column fetched from the
    // wrong place is recognised at once. Subtotal 2, calculation 3, row 1 gives 231.
    for (int k = 1; k <= 2; ++k)
        for (int m = 1; m <= 3; ++m)
            for (int i = 1; i <= 3; ++i) jwinc5.mstsol(i, k, m) = static_cast<float>(100 * k + 10 * m + i);
    // Without the file in use the column comes from memory.
    kymemwf.usemstsolwk = false;
    std::vector<float> in_memory(4);
    ASSERT_FALSE(capture([&] { memory::readpartmstsol(2, 3, 4, in_memory, errmes); }).end);
    EXPECT_EQ(in_memory[0], 231.0F);
    kymemwf.usemstsolwk = true;

    // Writes 3 of the 4 rows of each column. The array is then cut down to a first extent of 1, so
    // the column reads below cannot be served from memory.
    ASSERT_FALSE(capture([&] { memory::kywdmstsol(3, 0, errmes); }).end);
    EXPECT_EQ(jwinc5.dim1_mstsol, 1);
    // From the file, every (k, m) gives the same column as it had in memory.
    for (int k = 1; k <= 2; ++k) {
        for (int m = 1; m <= 3; ++m) {
            // The -1 filler makes an element that the read did not touch visible. Rows 1 and 3 are
            // the first and last of the 3 stored values; the fourth lies beyond them.
            std::vector<float> w(4, -1.0F);
            ASSERT_FALSE(capture([&] { memory::readpartmstsol(k, m, 4, w, errmes); }).end);
            EXPECT_EQ(w[0], static_cast<float>(100 * k + 10 * m + 1)) << k << m;
            EXPECT_EQ(w[2], static_cast<float>(100 * k + 10 * m + 3)) << k << m;
        }
    }
    std::int32_t ntoread = 0;
    // The whole array is rebuilt after the single-column reads, whatever position they left the
    // unit in. Element (2, 2, 1) must be 200 + 10 + 2 = 212.
    ASSERT_FALSE(capture([&] { memory::kyarmstsol(true, ntoread, 0, errmes); }).end);
    EXPECT_EQ(ntoread, 3);
    EXPECT_EQ(jwinc5.mstsol(2, 2, 1), 212.0F);

    // Range checks of single-column reads.
    struct range_case {
        int subto, mstsl, dim;
        const char* message;
    };
    // Valid subtotals run from 1 to nsubto + 1 = 2 and valid calculations from 1 to dmstsl = 3, so
    // each index is tried just below and just above its range. The last case has valid indices but
    // room for 2 values where 3 are stored.
    for (const range_case c : {range_case{0, 1, 4, "E-ThisSubto or ThisMSTSL out of expected range"},
                               {3, 1, 4, "E-ThisSubto or ThisMSTSL out of expected range"},
                               {1, 0, 4, "E-ThisSubto or ThisMSTSL out of expected range"},
                               {1, 4, 4, "E-ThisSubto or ThisMSTSL out of expected range"},
                               {1, 1, 2, "E-DimWorkArray is too small"}}) {
        std::vector<float> w(4);
        auto out = capture([&] { memory::readpartmstsol(c.subto, c.mstsl, c.dim, w, errmes); });
        ASSERT_TRUE(out.end) << c.subto << c.mstsl << c.dim;
        EXPECT_EQ(out.end->message, c.message);
        EXPECT_EQ(out.end->exit_code, 4);
    }
}

TEST_F(SolutionWorkFiles, DebugOptionPrintsTheMultiStepSolutionsLeftInMemory) {
    kymemwf.usemstsolwk = false;
    jwinc5.mbncol = 3;
    jwinc5.dmstsl = 1;
    ASSERT_FALSE(capture([&] { memory::all_mstsol(3, "E-t"); }).end);
    jwinc5.mstsol(2, 1, 1) = 2.5F;
    // The second argument, 0 in the test above, turns on the printing. With no work file in use
    // the array has to stay in memory, so its first extent is still 3 afterwards.
    auto out = capture([&] { memory::kywdmstsol(3, 1, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_TRUE(memory_test::printed(out, "2.5000000"));
    EXPECT_EQ(jwinc5.dim1_mstsol, 3);
}

TEST_F(SolutionWorkFiles, ConvergenceRecordsAndAccuracyCodesComeBack) {
    jwinc5.tnummv = 2;
    ASSERT_FALSE(capture([&] { memory::allmv(2, "E-t"); }).end);
    jwinc5.mvmeac.values() = {0.5F, 1.5F};
    jwinc5.mvsint.values() = {3, 4};
    jwinc5.mvxtpc.values() = {'x', 'y'};
    // Writing also releases the group, which is why kyarmv can create the arrays anew below.
    ASSERT_FALSE(capture([&] { memory::kywdmv(errmes); }).end);
    EXPECT_FALSE(jwinc5.mvmaxp.allocated());
    jwinc5.tnummv = 0;  // the count comes from the file
    ASSERT_FALSE(capture([&] { memory::kyarmv(false, errmes); }).end);
    EXPECT_EQ(jwinc5.mvmeac.size(), 1);
    // The read without values left one-element arrays, and these are replaced here. The count is
    // set back to 2 first, and both records are then expected from the file.
    jwinc5.tnummv = 2;
    ASSERT_FALSE(capture([&] { memory::kyarmv(true, errmes); }).end);
    EXPECT_EQ(jwinc5.mvmeac.values()[1], 1.5F);
    EXPECT_EQ(jwinc5.mvsint.values()[0], 3);
    EXPECT_EQ(jwinc5.mvxtpc.values()[1], 'y');

    jwinc5.tvnfga = 2;
    // Room for 3 entries with 2 in use, so the capacity and the stored count differ.
    ASSERT_FALSE(capture([&] { memory::allfga(3, "E-t"); }).end);
    jwinc5.vnfga.values()[0] = "AB   1";
    jwinc5.vnfga.values()[1] = "CD   2";
    // Unlike kywdmv, the writer is followed by a separate release. Releasing before the read means
    // the values checked below can have come only from the file.
    ASSERT_FALSE(capture([&] {
                     memory::kywfga(errmes);
                     memory::dalfga(errmes);
                     memory::kyarfga(true, errmes);
                 }).end);
    EXPECT_EQ(jwinc5.tvnfga, 2);
    EXPECT_EQ(jwinc5.vnfga.values()[1], "CD   2");
}

}  // namespace solution_work_files_test
