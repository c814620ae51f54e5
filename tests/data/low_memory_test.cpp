// Low-memory handling of coefficients around the statements of a data job.
#include "data/low_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/kybas1.h"
#include "base/range_summary.h"
#include "files/program_files.h"
#include "memory/interpreter_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/axt_reader.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/statement_table.h"
#include "run_files/solution_method.h"
#include "tests/data/component_fixture.h"

namespace data_test {
namespace {

using model_tables::cs;
using model_tables::ig;

// One statement: its kind and its coefficient entries (first the assigned one
// for a read or formula).
struct statement {
    std::string kind;
    std::vector<std::int32_t> entries;
    // With 'n' the statement is skipped in this pass, and the coefficients it names do not count
    // as needed later.
    char doig = 'y';
};

// X and Y have one value for each of the three elements of set a, Z one for each of the two of set
// b, and ONE is a single number. A test installs a statement list, gives values to the inputs, and
// calls before and after around a statement to see which coefficients are still allocated.
class LowMemoryTest : public ComponentFixture {
protected:
    int x = 0, y = 0, z = 0, one = 0;

    void SetUp() override {
        ComponentFixture::SetUp();
        x = add_coefficient("X", 'r', {a});
        y = add_coefficient("Y", 'r', {a});
        z = add_coefficient("Z", 'r', {b});
        one = add_coefficient("ONE", 'r', {});
        // These switches are global and outlive a test, so they are cleared here and again in
        // TearDown; a test then turns on just the one it needs.
        base::kybas1.datamaniplowmem = false;
        base::kybas1.datamanipminmem = false;
        memory::jwinc1.prelim = false;
        data::reset_low_memory();
        fs::create_directory("scratch");
        files::scratch_directory.progscratchdir = "scratch";
    }
    void TearDown() override {
        base::kybas1.datamaniplowmem = false;
        base::kybas1.datamanipminmem = false;
        data::reset_low_memory();
        files::scratch_directory.progscratchdir.clear();
        ComponentFixture::TearDown();
    }

    static void install(const std::vector<statement>& statements) {
        ok([&] {
            model_tables::reset_ig_group();
            // The entries are counted first because the entry list is allocated once, for all
            // statements together.
            int entries = 0;
            for (const statement& s : statements) entries += static_cast<int>(s.entries.size());
            model_tables::allig(static_cast<int>(statements.size()), "E-ig");
            // At least one place is requested, so a list of statements without any entries still
            // gets an array.
            model_tables::allrig(std::max(entries, 1), "E-rig");
            ig.numig = static_cast<int>(statements.size());
            int k = 0;
            for (int i = 1; i <= ig.numig; ++i) {
                const statement& s = statements[static_cast<std::size_t>(i - 1)];
                ig.igtp(i) = s.kind;
                ig.ncsrig(i) = static_cast<std::int32_t>(s.entries.size());
                ig.doig(i) = s.doig;
                ig.igpostsim(i) = 'n';
                ig.igtbn(i) = 1;
                // All entries lie in one list, and k runs on across statements. For entry counts
                // 4, 1 and 1, the second statement owns place 5 and the third place 6; the start
                // of a statement follows from the counts before it.
                for (std::int32_t c : s.entries) ig.csrig(++k) = c;
            }
            ig.tcsrig = k;
        });
    }
    static bool allocated(int csno) { return static_cast<bool>(cs.csisallocated(csno)); }
    static void before(int igno) {
        ok([&] {
            std::string errmes;
            data::kychmembefig(igno, errmes);
        });
    }
    static void after(int igno) {
        ok([&] {
            std::string errmes;
            data::kychmemaftig(igno, errmes);
        });
    }
};

TEST_F(LowMemoryTest, WithNeitherSwitchOnlyTheAssignedCoefficientIsAllocated) {
    install({{"fm", {x, y}}, {"ds", {y}}});
    set_real_values(y, {1, 2, 3});
    before(1);
    EXPECT_TRUE(allocated(x));
    after(1);
    // Without a memory switch the statement is not marked done, and Y stays although the display
    // could have been its last use.
    EXPECT_FALSE(static_cast<bool>(ig.igdone(1)));
    EXPECT_TRUE(allocated(x));
    EXPECT_TRUE(allocated(y));
}

TEST_F(LowMemoryTest, LowMemoryReleasesWhatNoLaterStatementNeeds) {
    base::kybas1.datamaniplowmem = true;
    // X = Y + Z + ONE; a later display names Z; a later write that is skipped
    // in this pass names Y.
    install({{"fm", {x, y, z, one}}, {"ds", {z}}, {"wr", {y}, 'n'}});
    set_real_values(y, {1, 2, 3});
    set_real_values(z, {4, 5});
    set_real_values(one, {7});
    before(1);
    after(1);
    EXPECT_TRUE(static_cast<bool>(ig.igdone(1)));
    EXPECT_FALSE(allocated(x));  // nothing later uses it
    EXPECT_FALSE(allocated(y));
    EXPECT_TRUE(allocated(z));   // the display needs it
    EXPECT_TRUE(allocated(one)); // one element: never released
}

TEST_F(LowMemoryTest, ACoefficientWithARangeIsTestedBeforeItsRelease) {
    base::kybas1.datamaniplowmem = true;
    model_tables::cs_lists.csvrst.release();
    model_tables::cs_lists.csvrst.allocate(10);
    // The condition is stored as single characters: "GE0" fills places 1 to 3 and moves the length
    // from 0 to 3. The next line points Y at place 1, so the length must be 0 on entry, and the
    // test sets it back at its end.
    for (char ch : std::string("GE0")) model_tables::cs_lists.csvrst(++model_tables::cs_range_length.tpcsvr) = ch;
    cs.csvrp(y) = 1;
    cs.csow(y) = false;
    struct range_case {
        char inrtst;  // the run's initial-value setting
        std::vector<float> values;
        bool stops;
        bool listed;
    };
    // The same bad value -1 stops under 'y' but is only listed under 'w', after which Y is
    // released. The 0 in the last case passes, because GE includes equality.
    const std::vector<range_case> cases{
        {'y', {1, -1, 2}, true, true},
        {'w', {1, -1, 2}, false, true},
        {'y', {1, 0, 2}, false, false},
    };
    for (const range_case& c : cases) {
        SCOPED_TRACE(std::string(1, c.inrtst) + (c.listed ? " out of range" : " in range"));
        run_files::accuracy.inrtst = c.inrtst;
        base::kyrcw1.reset();
        // Set after the reset, so that the reset cannot undo it.
        base::kyrcw1.mxinrw = 5;
        // Marks the range test as still to be made, so that a case does not depend on the mark
        // left by the one before.
        cs.csrangecheckedthisstep(y) = 'n';
        // X = Y, and nothing later needs Y.
        install({{"fm", {x, y}}});
        // Allocates Y again, which the 'w' case has released.
        set_real_values(y, c.values);
        before(1);
        const Outcome o = run([] {
            std::string errmes;
            data::kychmemaftig(1, errmes);
        });
        EXPECT_TRUE(o.has_line(" (Checking that values of 'Y' are in the required range.)")) << o.text();
        EXPECT_EQ(o.has_line(" %% Test that initial values of Y GE 0 fails since"), c.listed) << o.text();
        EXPECT_EQ(o.has_line("   Y(\"b\")=-1.000000"), c.listed) << o.text();
        EXPECT_EQ(base::kyrcw1.ninrw, c.listed ? 1 : 0);
        EXPECT_EQ(o.stopped(), c.stops);
        if (c.stops) {
            EXPECT_EQ(o.message(), "E-Range test failed");
            EXPECT_EQ(o.exit_code(), 1);
        }
        // A failed test stops before the values are gone.
        EXPECT_EQ(allocated(y), c.stops);
    }
    base::kyrcw1.reset();
    model_tables::cs_range_length.tpcsvr = 0;
}

TEST_F(LowMemoryTest, NothingIsReleasedInsideALoop) {
    base::kybas1.datamaniplowmem = true;
    install({{"lp", {}}, {"fm", {x, y}}, {"lp", {}}});
    ig.igtbn(1) = 1;
    // Links statement 3 to entry 2 of the loop array, the end of the loop, while statement 1 keeps
    // entry 1, the beginning. This has to follow install, which gives every statement the number
    // 1.
    ig.igtbn(3) = 2;
    model_tables::fhkycom1.loopigarray(1).beginendtype = model_tables::lpigbegin;
    model_tables::fhkycom1.loopigarray(2).beginendtype = model_tables::lpigend;
    set_real_values(y, {1, 2, 3});
    before(2);
    // No later statement names X or Y, but the loop may come round to statement 2 again, so both
    // must stay.
    after(2);
    EXPECT_TRUE(allocated(x));
    EXPECT_TRUE(allocated(y));
}

TEST_F(LowMemoryTest, MinimumMemoryStoresAndReadsBackValues) {
    base::kybas1.datamanipminmem = true;
    // X = Y; then a formula assigning part of X from Z; then a display of X.
    install({{"fm", {x, y}}, {"fm", {x, z}}, {"ds", {x}}});
    set_real_values(y, {1, 2, 3});
    before(1);
    // Stands in for the evaluation of X = Y, which happens between before and after and is not run
    // here.
    fill("cs", x, {1, 2, 3});
    after(1);
    // X goes although two later statements use it, since its values are now in the scratch file.
    EXPECT_FALSE(allocated(x));
    EXPECT_FALSE(allocated(y));
    EXPECT_TRUE(fs::exists("scratch/X.har"));

    set_real_values(z, {9, 8});
    before(2);
    // The values the statement does not assign are the stored ones.
    EXPECT_EQ(values_of("cs", x), (std::vector<float>{1, 2, 3}));
    // Changes the second value only, as a formula assigning part of X would: {1, 2, 3} becomes {1,
    // 20, 3}. Reading 20 back before the display shows that the second store was used and not the
    // first.
    real_storage("cs", x).first[1] = 20;
    after(2);  // a second store of X replaces its scratch file
    EXPECT_FALSE(allocated(x));

    before(3);
    EXPECT_EQ(values_of("cs", x), (std::vector<float>{1, 20, 3}));
}

TEST_F(LowMemoryTest, ScratchActionMustBeReadOrWrite) {
    const Outcome o = run([] {
        std::string errmes;
        data::kyrwcsscr("x", 1, errmes);
    });
    ASSERT_TRUE(o.stopped());
    EXPECT_EQ(o.message(), "E-Unexpected ACTION: x");
}

TEST_F(LowMemoryTest, EvaluatorArraysFollowTheLargestSetUpTo100) {
    struct Case {
        std::int32_t largest;
        int dmmtog;
    };
    for (const Case c : {Case{40, 40}, Case{150, memory::dmmtog_initial}}) {
        ok([&] {
            // Starts each case from the initial sizes, so the 150 case cannot simply show the 40
            // left by the case before.
            memory::reset_jwinc1b();
            memory::allril(2, 3, 4, "E-ril");
            // Only the size entry is changed, not the elements, and it is put back to 3 at the end
            // of the loop. A largest size of 40 is taken over as it is, while 150 lies above the
            // limit and leaves the initial value.
            model_tables::st.ssz(a) = c.largest;
            std::string errmes;
            data::kychmmtog(errmes);
        });
        EXPECT_EQ(memory::jwinc1b.dmmtog, c.dmmtog) << c.largest;
        EXPECT_EQ(memory::jwinc1b.mmjwis, 3);
        model_tables::st.ssz(a) = 3;
    }
    memory::reset_jwinc1b();
}

}  // namespace
}  // namespace data_test
