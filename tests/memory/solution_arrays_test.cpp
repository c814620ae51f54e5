/*
 * Exercises the allocate and release routines for the solution arrays held in the shared jwinc5
 * state. Each test sets the governing dimensions, makes its calls inside capture, and looks at the
 * end member of the result to learn whether the run was stopped before it examines extents,
 * capacities and initial values. The arrays outlive a single capture, so a later call in the same
 * test meets what an earlier one left behind. Several tests depend on this to provoke a stop for
 * arrays that already exist or for a group that is only partly allocated.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "memory/solution_arrays.h"
#include "model_tables/axt_reader.h"
#include "tests/memory/memory_fixture.h"

namespace {

using memory::jwinc5;
using run_capture::capture;

class SolutionArrays : public memory_test::MemoryTest {};

TEST_F(SolutionArrays, LuStepVectorsHaveTheirExtentsAndAreRecreated) {
    // The expected extents grow with the argument: dkeep1 is 17 for 1 and 47 for 4, which fits 10
    // * n + 7, and iww holds 9 * n elements, 9 and then 36.
    auto out = capture([] { memory::all_sim1(1, "E-sim1"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc5.dkeep1, 17);
    // A braced list in a range-for needs pointers of one single type, so the arrays that can be
    // handled together are looped over and the others are checked by themselves.
    for (auto* c : {&jwinc5.rhs, &jwinc5.itrefy, &jwinc5.itrefr, &jwinc5.itrfar, &jwinc5.itrefaccwarnvalues})
        EXPECT_EQ(c->size(), 1);
    EXPECT_EQ(jwinc5.itrfdr.size(), 1);
    EXPECT_EQ(jwinc5.iww.size(), 9);
    EXPECT_EQ(jwinc5.ikeep1.size(), 17);

    // A second call releases the eight arrays and creates them again.
    out = capture([] { memory::all_sim1(4, "E-sim1"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc5.dkeep1, 47);
    EXPECT_EQ(jwinc5.rhs.size(), 4);
    EXPECT_EQ(jwinc5.itrfdr.size(), 4);
    EXPECT_EQ(jwinc5.iww.size(), 36);
    EXPECT_EQ(jwinc5.ikeep1.size(), 47);

    // A member missing when the group is re-created is a release failure.
    jwinc5.ikeep1.release();
    // The other seven arrays are still allocated here, so re-creation has to release the old group
    // first and stops because ikeep1 is already gone.
    out = capture([] { memory::all_sim1(2, "E-sim1"); });
    memory_test::expect_release_stop(out);
}

TEST_F(SolutionArrays, SolutionArraysHaveOneColumnPerSubtotalAndTheirFirstValues) {
    // The second extent is mmsbt + 1, so 2 gives 3 columns. It must be set before the calls
    // because the allocators take the subtotal count from jwinc5 and not from an argument.
    jwinc5.mmsbt = 2;
    auto out = capture([] {
        memory::allmnr(4, "E-x");
        memory::allmnc(1, "E-x");
        memory::all_lstsol(3, "E-x");
    });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc5.mmnrow, 4);
    EXPECT_EQ(jwinc5.cumcol.extent(1), 4);
    EXPECT_EQ(jwinc5.cumcol.extent(2), 3);

    // allmnc(1): two column pointers, one row of shenv, blanks and zeros.
    EXPECT_EQ(jwinc5.mmncol, 1);
    EXPECT_EQ(jwinc5.colptr.size(), 2);
    EXPECT_EQ(jwinc5.shenv.extent(1), 1);
    EXPECT_EQ(jwinc5.shenv.extent(2), 3);
    EXPECT_EQ(jwinc5.cpxnap(1), ' ');
    EXPECT_EQ(jwinc5.cpshap(1), ' ');
    EXPECT_EQ(jwinc5.lhsmap(1), 0);
    EXPECT_EQ(jwinc5.cpfsol(1), 0.0F);
    for (auto* c : {&jwinc5.xshock, &jwinc5.xshoc2, &jwinc5.xshoc3}) EXPECT_EQ(c->size(), 1);
    for (auto* c : {&jwinc5.env, &jwinc5.bgset1, &jwinc5.sbset1}) EXPECT_EQ(c->size(), 1);

    // Every lstsol element, subtotal columns not in use included.
    EXPECT_EQ(jwinc5.dim1_lstsol, 3);
    // Three rows by mmsbt + 1 = 3 columns make the 9 elements. values() exposes the whole storage
    // as a zero-based vector, while the call operator counts from 1, so lstsol(3, 3) is the last
    // element.
    EXPECT_EQ(jwinc5.lstsol.values(), std::vector<float>(9, -167.123F));
    EXPECT_EQ(jwinc5.lstsol(3, 3), -167.123F);
}

TEST_F(SolutionArrays, MultiStepSolutionsAreZeroAndCannotBeAllocatedTwice) {
    // With no subtotals one column remains, so the array is 5 x 1 x 3 and holds 15 elements.
    jwinc5.mmsbt = 0;
    jwinc5.dmstsl = 3;
    auto out = capture([] { memory::all_mstsol(5, "E-mstsol"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc5.mstsol.extent(1), 5);
    EXPECT_EQ(jwinc5.mstsol.extent(2), 1);
    EXPECT_EQ(jwinc5.mstsol.extent(3), 3);
    EXPECT_EQ(jwinc5.mstsol.values(), std::vector<float>(15, 0.0F));
    EXPECT_EQ(jwinc5.dim1_mstsol, 5);

    // Unlike all_sim1, this allocator does not replace an existing array. The stop has to carry
    // both the routine name and the message passed in.
    out = capture([] { memory::all_mstsol(5, "E-mstsol"); });
    memory_test::expect_allocation_stop(out, "ALL_MSTSOL", "E-mstsol");

    // Released (and its extent forgotten) once; a second release does nothing.
    out = capture([] {
        memory::dall_mstsol("E-x");
        memory::dall_mstsol("E-x");
    });
    ASSERT_FALSE(out.end);
    EXPECT_FALSE(jwinc5.mstsol.allocated());
    EXPECT_EQ(jwinc5.dim1_mstsol, 0);
}

TEST_F(SolutionArrays, LevelsValuesAreRecreatedAndZeroedOnlyOnRequest) {
    auto out = capture([] { memory::alllva(3, true, "E-lva"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc5.mmlval, 3);
    EXPECT_EQ(jwinc5.pstlvi.values(), std::vector<float>(3, 0.0F));
    jwinc5.prelev(1) = 5.0F;

    // Existing arrays are replaced here without a stop, and their size drops from 3 to 2. No
    // zeroing is requested with false, so only the sizes are compared and not the contents.
    out = capture([] { memory::alllva(2, false, "E-lva"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc5.mmlval, 2);
    for (auto* c : {&jwinc5.prelev, &jwinc5.pstlev, &jwinc5.prelvi, &jwinc5.pstlvi}) EXPECT_EQ(c->size(), 2);
}

TEST_F(SolutionArrays, EveryAllocatorStopsWhenItsArraysExistAndKeepsTheNewCapacity) {
    // One row per allocator: the name expected in the stop, the call itself, and a getter for the
    // recorded capacity. The getter is a function because the field has to be read again after
    // each call.
    struct Case {
        const char* routine;
        std::function<void(int)> allocate;
        std::function<int()> capacity;
    };
    const std::vector<Case> cases = {
        {"ALLIN", [](int n) { memory::allin(n, "E-twice"); }, [] { return model_tables::jwinc5_index.mmnin; }},
        {"ALL_NewtErr", [](int n) { memory::all_newterr(n, "E-twice"); }, [] { return jwinc5.newterr_dim; }},
        {"ALLMNR", [](int n) { memory::allmnr(n, "E-twice"); }, [] { return jwinc5.mmnrow; }},
        {"ALLMNC", [](int n) { memory::allmnc(n, "E-twice"); }, [] { return jwinc5.mmncol; }},
        {"ALLMLI", [](int n) { memory::allmli(n, "E-twice"); }, [] { return jwinc5.mmlist; }},
        {"ALLSH", [](int n) { memory::allsh(n, "E-twice"); }, [] { return jwinc5.mmshk; }},
        {"ALLBNC", [](int n) { memory::allbnc(n, "E-twice"); }, [] { return jwinc5.mbncol; }},
        {"ALL_LEVRES", [](int n) { memory::all_levres(n, "E-twice"); }, [] { return jwinc5.dlevres; }},
        {"ALLMV", [](int n) { memory::allmv(n, "E-twice"); }, [] { return jwinc5.dimmv; }},
        {"ALLFGA", [](int n) { memory::allfga(n, "E-twice"); }, [] { return jwinc5.dvnfga; }},
        {"ALLDATNFGA", [](int n) { memory::alldatnfga(n, "E-twice"); }, [] { return jwinc5.dimdatnfga; }},
    };
    for (const Case& c : cases) {
        // The previous pass ended in a stop with its arrays still recorded, so both the tables and
        // the run state are reset before the next allocator is tried.
        memory_test::reset_all();
        run_capture::reset_run();
        auto out = capture([&] { c.allocate(2); });
        ASSERT_FALSE(out.end) << c.routine;
        EXPECT_EQ(c.capacity(), 2) << c.routine;
        out = capture([&] { c.allocate(6); });
        memory_test::expect_allocation_stop(out, c.routine, "E-twice");
        // The capacity reads 6 although the call stopped, which means the new count is stored
        // before the existing arrays are detected. After such a stop the field does not describe
        // the arrays made with 2.
        EXPECT_EQ(c.capacity(), 6) << c.routine;
    }
}

TEST_F(SolutionArrays, ArraysBeforeAFailedOneExistAndTheRestDoNot) {
    jwinc5.mmsbt = 10;
    memory::set_allocation_ceiling(100);  // 20 x 11 shenv characters do not fit
    const auto out = capture([] { memory::allmnc(20, "E-short"); });
    memory_test::expect_memory_stop(out, "ALLMNC");
    // This fixes the order of creation inside allmnc: these six come before shenv, whose 220
    // characters exceed the ceiling of 100, and bgset1 and cpfsol come after it. Reordering the
    // allocations would change which arrays survive a failure.
    EXPECT_TRUE(model_tables::all_allocated(jwinc5.colptr, jwinc5.xshock, jwinc5.xshoc2, jwinc5.xshoc3,
                                            jwinc5.lhsmap, jwinc5.env));
    EXPECT_FALSE(jwinc5.shenv.allocated());
    EXPECT_FALSE(jwinc5.bgset1.allocated());
    EXPECT_FALSE(jwinc5.cpfsol.allocated());
}

TEST_F(SolutionArrays, AByteCountBeyondEightBytesIsAFailedAllocation) {
    // mmsbt + 1 is then 2147483647, the largest signed 4-byte value, so the column count itself
    // still fits. The product does not: 2147483647 x 2147483647 x 3 is about 1.4e19 elements,
    // above the signed 8-byte limit of about 9.2e18 even before multiplying by the element size.
    jwinc5.mmsbt = 2147483646;
    jwinc5.dmstsl = 3;
    const auto out = capture([] { memory::all_mstsol(2147483647, "E-huge"); });
    memory_test::expect_memory_stop(out, "ALL_MSTSOL");
    EXPECT_TRUE(memory_test::printed(out, "its size is too large to be held."));
    EXPECT_FALSE(jwinc5.mstsol.allocated());
    // The extent is 0 after the failure, in contrast to the counts in the repeated-allocation
    // test, which keep the new value.
    EXPECT_EQ(jwinc5.dim1_mstsol, 0);
}

TEST_F(SolutionArrays, GroupReleasesNeedEveryPartner) {
    // Nothing allocated: nothing to do.
    auto out = capture([] {
        memory::dall_sol1("E-x");
        memory::dallbnc("E-x");
        memory::dallmv("E-x");
        memory::dalfga("E-x");
    });
    ASSERT_FALSE(out.end);

    out = capture([] {
        memory::all_sol1(3, "E-x");
        memory::allbnc(3, "E-x");
    });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc5.fulsol.values(), std::vector<float>(3, 0.0F));
    EXPECT_EQ(jwinc5.pndsol.values(), std::vector<float>(3, 0.0F));
    out = capture([] { memory::dall_sol1("E-x"); });
    ASSERT_FALSE(out.end);
    EXPECT_FALSE(jwinc5.cpmsol.allocated());

    // A group release has three outcomes: nothing happens when no member exists, all go when all
    // exist, and the run stops when only some do. Removing pndsol by hand creates the third case.
    jwinc5.pndsol.release();
    out = capture([] { memory::dallbnc("E-x"); });
    memory_test::expect_release_stop(out);
}

TEST_F(SolutionArrays, DatnfgaIsRecreatedAtTheCountInUse) {
    auto out = capture([] { memory::kyardatnfga("E-x"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc5.datnfga.size(), 1);
    // The count in use decides the new size, and the array left by the first call is replaced
    // rather than reported as already existing.
    jwinc5.tdatnfga = 4;
    out = capture([] { memory::kyardatnfga("E-x"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc5.dimdatnfga, 4);
    EXPECT_EQ(jwinc5.datnfga(4), "    ");
}

}  // namespace
