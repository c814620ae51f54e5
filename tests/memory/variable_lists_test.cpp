/*
 * Checks the allocators of the variable lists and the subset map store, whose state is spread over
 * jwinc1, jwinc6 and the shared model tables. A call runs inside capture where its outcome
 * matters, and the recorded dimensions are compared with the real array sizes. The store is
 * followed from allocation through growth to the 4-byte copies made from it and the subset table.
 * Because the tables are shared and a stop is remembered, cases that follow a stop reset the run
 * state, and those needing fresh tables reset these too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "memory/variable_lists.h"
#include "model_tables/compiler_tables.h"
#include "model_tables/formula_tables.h"
#include "tests/memory/memory_fixture.h"

namespace {

using memory::jwinc1;
using memory::jwinc6;
using run_capture::capture;

class VariableLists : public memory_test::MemoryTest {};

TEST_F(VariableLists, StartUpAllocatorsRecordTheirCapacitiesAndStopWhenRepeated) {
    // Separates the recorded capacity from the size of one representative array, so a count that
    // is stored but not used for the allocation would show up.
    struct Case {
        const char* routine;
        std::function<void(int)> allocate;
        std::function<int()> capacity;
        std::function<int()> size;
    };
    const std::vector<Case> cases = {
        {"ALLCVC", [](int n) { memory::allcvc(n, "E-twice"); }, [] { return jwinc1.mmncvc; },
         [] { return jwinc1.cvcvpqtype.size(); }},
        {"ALLBVC", [](int n) { memory::allbvc(n, "E-twice"); }, [] { return jwinc1.mmnbvc; },
         [] { return jwinc1.bvclvn.size(); }},
        {"ALLCVS", [](int n) { memory::allcvs(n, "E-twice"); }, [] { return jwinc1.dcvcsn; },
         [] { return jwinc1.cvcstn.size(); }},
        {"ALLBVS", [](int n) { memory::allbvs(n, "E-twice"); }, [] { return jwinc1.dbvcsn; },
         [] { return jwinc1.bvcstn.size(); }},
        {"ALLCSS", [](int n) { memory::allcss(n, "E-twice"); }, [] { return jwinc1.dcsstn; },
         [] { return model_tables::cs.csstn.size(); }},
        {"ALLVCS", [](int n) { memory::allvcs(n, "E-twice"); }, [] { return jwinc1.dvcstn; },
         [] { return model_tables::vc.vcstn.size(); }},
        {"ALLCMV", [](int n) { memory::allcmv(n, "E-twice"); }, [] { return model_tables::cs_lists.dcsmvc; },
         [] { return model_tables::cs_lists.csmvc.size(); }},
        {"ALCSVR", [](int n) { memory::alcsvr(n, "E-twice"); }, [] { return model_tables::cs_lists.dcsvrs; },
         [] { return model_tables::cs_lists.csvrst.size(); }},
        {"AllOccInfo", [](int n) { memory::alloccinfo(n, n + 1, "E-twice"); },
         [] { return model_tables::eq.dimeqoccinfo; }, [] { return model_tables::eq.eqoccinfo.size(); }},
    };
    for (const Case& c : cases) {
        memory_test::reset_all();
        run_capture::reset_run();
        auto out = capture([&] { c.allocate(3); });
        ASSERT_FALSE(out.end) << c.routine;
        EXPECT_EQ(c.capacity(), 3) << c.routine;
        EXPECT_EQ(c.size(), 3) << c.routine;
        out = capture([&] { c.allocate(5); });
        memory_test::expect_allocation_stop(out, c.routine, "E-twice");
        // As the stop comes after the new count is stored, the field says 5 while the arrays were
        // made with 3.
        EXPECT_EQ(c.capacity(), 5) << c.routine;
    }
    // Names in the lists have their declared widths.
    EXPECT_EQ(jwinc1.cvcnam.size(), 0);
    // The last table case began with a full reset and allocated only occurrence data, so the lists
    // do not exist yet and this uncaptured call does not stop.
    memory::allcvc(1, "E-x");
    EXPECT_EQ(jwinc1.cvcnam(1).size(), 15u);
    EXPECT_EQ(jwinc1.cvclvn(1).size(), 12u);
}

TEST_F(VariableLists, OccurrenceInformationHasAtLeastOneEntry) {
    // Counts of 0 are raised to 1, for the recorded dimensions as well as the arrays.
    const auto out = capture([] { memory::alloccinfo(0, 0, "E-x"); });
    ASSERT_FALSE(out.end);
    const auto& eq = model_tables::eq;
    EXPECT_EQ(eq.dimeqoccinfo, 1);
    EXPECT_EQ(eq.dimvcoccinfo, 1);
    EXPECT_EQ(eq.eqoccinfo.size(), 1);
    EXPECT_EQ(eq.vcoccinfo.size(), 1);
    EXPECT_EQ(eq.vcoccsinfo.size(), 1);
}

TEST_F(VariableLists, SubsetMapStoreStartsZeroedAndRejectsOtherActions) {
    std::string errmes(70, ' ');
    auto out = capture([&] { memory::allssm("p", 4, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc6.dssmp, 4);
    EXPECT_EQ(jwinc6.ssmp.values(), std::vector<std::int64_t>(4, 0));

    // The action is checked before anything else is reported, even though the store already
    // exists. The text is also returned in errmes, padded with blanks to its 70 characters.
    out = capture([&] { memory::allssm("x", 4, errmes); });
    memory_test::expect_program_stop(out, "ALLSSM", "E-Unexpected ACTION");
    EXPECT_EQ(errmes, base::pad_to("E-Unexpected ACTION", 70));

    memory_test::reset_all();
    run_capture::reset_run();
    // After the reset there is no store, and releasing it is an error here, not a silent no-op.
    out = capture([&] { memory::allssm("d", 4, errmes); });
    memory_test::expect_release_stop(out);
}

TEST_F(VariableLists, SubsetMapStoreGrowsByHalfOrToTheMinimumKeepingItsEntries) {
    struct Case {
        std::int64_t curval, minsiz, capacity;
    };
    // The new capacity is the larger of one and a half times the old and the minimum asked for.
    // From 10, a minimum of 11 gives 15 and 40 gives 40. From 1, the integer half adds nothing, so
    // the minimum of 2 decides. A minimum of 10 or 3 is already met and leaves the size alone.
    for (const Case& c : {Case{10, 11, 15}, Case{10, 40, 40}, Case{1, 2, 2}, Case{10, 10, 10}, Case{10, 3, 10}}) {
        memory_test::reset_all();
        run_capture::reset_run();
        std::string errmes = "E-grow";
        memory::allssm("p", c.curval, errmes);
        // Entries become 101, 102 and so on, none of them zero, so kept entries can be told from
        // the zeroed space added behind them.
        for (std::int64_t i = 1; i <= c.curval; ++i) jwinc6.ssmp(i) = 100 + i;
        const auto out = capture([&] { memory::kyincpi8(c.minsiz, c.curval, "DSSMP", errmes); });
        ASSERT_FALSE(out.end) << c.curval << " " << c.minsiz;
        EXPECT_EQ(jwinc6.dssmp, c.capacity) << c.curval << " " << c.minsiz;
        ASSERT_EQ(jwinc6.ssmp.size(), c.capacity);
        for (std::int64_t i = 1; i <= c.capacity; ++i)
            EXPECT_EQ(jwinc6.ssmp(i), i <= c.curval ? 100 + i : 0) << i;
        // A depth of 0 shows that the routine has undone each call-information entry it made, also
        // when no growth was needed.
        EXPECT_EQ(base::callinfo_depth(), 0);
    }
}

TEST_F(VariableLists, SubsetMapGrowthChecksTheStoreAndItsSize) {
    std::string errmes = "E-grow";
    memory::allssm("p", 10, errmes);
    auto out = capture([&] { memory::kyincpi8(20, 10, "MMEL", errmes); });
    memory_test::expect_program_stop(out, "KYINCPI8", "E-Unexpected DNAME 'MMEL'");
    run_capture::reset_run();
    // The caller's idea of the current size must equal the recorded capacity. Here 9 is passed
    // while the store has 10.
    out = capture([&] { memory::kyincpi8(20, 9, "DSSMP", errmes); });
    memory_test::expect_program_stop(out, "KYINCPI8", "E-curval/DSSMP problem");
}

TEST_F(VariableLists, FourByteCopiesFollowTheStoreAndTheSubsetTable) {
    std::string errmes = "E-ssi4";
    auto& ss = model_tables::ss;
    // Capacity 6 with 3 entries in use: the 4-byte copy takes over both numbers, and only the
    // first 3 values are compared.
    memory::allssm("p", 6, errmes);
    jwinc6.nssmp = 3;
    for (int i = 1; i <= 3; ++i) jwinc6.ssmp(i) = 10 * i;
    model_tables::allss("p", 2, errmes);

    // No subsets: one start is copied and no offset.
    ss.numss = 0;
    ss.ssmpst(1) = 1;
    auto out = capture([&] { memory::setupssi4(errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc6.dssmpi4, 6);
    EXPECT_EQ(jwinc6.nssmpi4, 3);
    EXPECT_EQ(jwinc6.ssmpi4.size(), 6);
    EXPECT_EQ(jwinc6.ssmpsti4.size(), 3);
    EXPECT_EQ(jwinc6.ssiosi4.size(), 2);
    EXPECT_EQ(jwinc6.ssmpsti4(1), 1);
    EXPECT_EQ(jwinc6.ssiosi4(1), 0);
    EXPECT_EQ((std::vector<std::int32_t>(jwinc6.ssmpi4.values().begin(), jwinc6.ssmpi4.values().begin() + 3)),
              (std::vector<std::int32_t>{10, 20, 30}));

    // A second call without deallssi4 replaces the copies.
    ss.numss = 2;
    ss.ssmpst(2) = 3;
    ss.ssmpst(3) = 4;
    ss.ssios(1) = 7;
    ss.ssios(2) = 8;
    // With 2 subsets, numss + 1 = 3 starts and 2 offsets are copied. The copies from the first
    // call are replaced without a stop.
    out = capture([&] { memory::setupssi4(errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc6.ssmpsti4.values(), (std::vector<std::int32_t>{1, 3, 4}));
    EXPECT_EQ(jwinc6.ssiosi4.values(), (std::vector<std::int32_t>{7, 8}));

    // The second call finds nothing left and does nothing, so releasing twice is allowed.
    memory::deallssi4(errmes);
    memory::deallssi4(errmes);
    EXPECT_FALSE(jwinc6.ssmpi4.allocated());
    EXPECT_FALSE(jwinc6.ssmpsti4.allocated());

    // A value beyond the 4-byte range stops the copy.
    jwinc6.ssmp(2) = std::int64_t{1} << 40;
    // Two to the power 40 is far above 2147483647, and entry 2 is among the 3 in use, so the
    // conversion stops the run instead of storing a truncated value.
    out = capture([&] { memory::setupssi4(errmes); });
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->message, "E-IntI8 is too large");
}

}  // namespace
