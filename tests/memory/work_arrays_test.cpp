/*
 * Exercises the allocators of the memory module and checks the sizes, recorded dimensions and
 * initial contents they leave in shared stores such as jwinc3, jwcomp and zvrwk. Calls whose
 * outcome matters run inside capture, whose result tells through its end member whether the
 * routine stopped the run, so a test can continue after an expected stop. Since the stores outlive
 * a single call, later steps in a test often depend on the arrays that earlier steps left behind.
 * Scenarios that need a fresh start reset the run state, and the memory state too where old arrays
 * would interfere.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "memory/work_arrays.h"
#include "tests/memory/memory_fixture.h"

namespace {

using memory::jwinc3;
using run_capture::capture;

// stem followed by the digits of i.
std::string numbered(const char* stem, int i) {
    // Room for 23 characters and the terminator; snprintf would cut anything longer. The longest
    // text made here is "Long10".
    std::array<char, 24> text{};
    std::snprintf(text.data(), text.size(), "%s%d", stem, i);
    return text.data();
}

class WorkArrays : public memory_test::MemoryTest {
protected:
    // The caller's text, which an allocation failure reports as its message; wrong arguments are
    // reported with the routines' own texts instead.
    std::string errmes = "E-work";
};

TEST_F(WorkArrays, ElementNamesStartBlankAndAreDiscardedWhenRecreated) {
    auto out = capture([&] { memory::allel("p", 0, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc3.mmel, 1);
    EXPECT_EQ(jwinc3.stel.values(), std::vector<std::string>{std::string(12, ' ')});
    EXPECT_EQ(jwinc3.longstel.values(), std::vector<std::string>{std::string(40, ' ')});

    // A non-blank name lets the check after "d" tell new elements from kept ones.
    jwinc3.stel(1) = base::pad_to("C1", 12);
    out = capture([&] { memory::allel("d", 5, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc3.mmel, 5);
    EXPECT_EQ(jwinc3.stel.values(), std::vector<std::string>(5, std::string(12, ' ')));
}

TEST_F(WorkArrays, ElementNamesGrowByHalfOrToTheMinimumKeepingTheirNames) {
    struct Case {
        int minsiz, curval, capacity;
    };
    // Growth takes the larger of one and a half times the current size and the minimum: from 10, a
    // minimum of 11 gives 15, while 100 exceeds 15 and is used itself. A minimum of 10 is already
    // met, so nothing grows.
    for (const Case& c : {Case{11, 10, 15}, Case{100, 10, 100}, Case{10, 10, 10}}) {
        // The previous case leaves its arrays in the shared store, so they are cleared before "p"
        // creates new ones.
        memory_test::reset_all();
        run_capture::reset_run();
        memory::allel("p", c.curval, errmes);
        for (int i = 1; i <= c.curval; ++i) {
            jwinc3.stel(i) = base::pad_to(numbered("E", i), 12);
            jwinc3.longstel(i) = base::pad_to(numbered("Long", i), 40);
        }
        const auto out = capture([&] { memory::kyincp(c.minsiz, c.curval, "MMEL", errmes); });
        ASSERT_FALSE(out.end) << c.minsiz;
        EXPECT_EQ(jwinc3.mmel, c.capacity) << c.minsiz;
        ASSERT_EQ(jwinc3.stel.size(), c.capacity);
        ASSERT_EQ(jwinc3.longstel.size(), c.capacity);
        EXPECT_EQ(jwinc3.stel(10), base::pad_to("E10", 12));
        EXPECT_EQ(jwinc3.longstel(1), base::pad_to("Long1", 40));
        // The last element is a blank added by growth, except in the case without growth, where it
        // is still the tenth name.
        EXPECT_EQ(jwinc3.stel(c.capacity), c.capacity > 10 ? std::string(12, ' ') : base::pad_to("E10", 12));
        // Every entry made on the call stack must have been removed again by the time the routine
        // returns.
        EXPECT_EQ(base::callinfo_depth(), 0);
    }
}

TEST_F(WorkArrays, IntegerStackGrowsToTwiceTheMinimumOrElseTheMinimum) {
    memory::kyaiinsvsk("p", 5, 5, errmes);
    for (int i = 1; i <= 5; ++i) jwinc3.iins_values_stack(i) = i;

    // Memory enough: twice the minimum.
    auto out = capture([&] { memory::kyincp(8, 5, "Dim_IINS_Values_Stack", errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc3.dim_iins_values_stack, 16);
    ASSERT_EQ(jwinc3.iins_values_stack.size(), 16);

    // 16 entries cannot be had: 8 are accepted, the old entries kept.
    memory_test::reset_all();
    memory::kyaiinsvsk("p", 5, 5, errmes);
    for (int i = 1; i <= 5; ++i) jwinc3.iins_values_stack(i) = i;
    // With 4-byte entries, 16 need 64 bytes and exceed this ceiling, while 8 need 32 and fit.
    memory::set_allocation_ceiling(40);
    out = capture([&] { memory::kyincp(8, 5, "Dim_IINS_Values_Stack", errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc3.dim_iins_values_stack, 8);
    ASSERT_EQ(jwinc3.iins_values_stack.size(), 8);
    EXPECT_EQ((std::vector<std::int32_t>(jwinc3.iins_values_stack.values().begin(),
                                         jwinc3.iins_values_stack.values().begin() + 5)),
              (std::vector<std::int32_t>{1, 2, 3, 4, 5}));

    // Neither can be had: memory ran out.
    memory::set_allocation_ceiling(20);
    // The current size passed is 8, as left by the reduced growth above; another value would stop
    // at the size check before memory is tried. Even the minimum of 9 entries needs 36 bytes, and
    // the stop names the allocating routine, not kyincp.
    out = capture([&] { memory::kyincp(9, 8, "Dim_IINS_Values_Stack", errmes); });
    memory_test::expect_memory_stop(out, "FHAIINSVSK");
}

TEST_F(WorkArrays, GrowthChecksTheStoreNameAndItsCurrentSize) {
    memory::allel("p", 4, errmes);
    memory::kyaiinsvsk("p", 3, 3, errmes);
    struct Case {
        int curval;
        const char* dname;
        const char* message;
    };
    // The true sizes are 4 for MMEL and 3 for the stack, so the first two cases each pass the
    // wrong one. The third passes a correct 4 but names the array instead of its dimension.
    for (const Case& c : {Case{3, "MMEL", "E-curval/MMEL problem"},
                          Case{4, "Dim_IINS_Values_Stack", "E-curval/Dim_IINS_Values_Stack problem"},
                          Case{4, "STEL", "E-Unexpected DNAME 'STEL'"}}) {
        run_capture::reset_run();
        const auto out = capture([&] { memory::kyincp(20, c.curval, c.dname, errmes); });
        memory_test::expect_program_stop(out, "KYINCP", c.message);
    }
}

TEST_F(WorkArrays, ActionLettersOtherThanPAndDStop) {
    // Each call is paired with the routine name expected in the stop, which for kyaiinsvsk is
    // FHAIINSVSK.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"ALLEL", [&] { memory::allel("x", 1, errmes); }},
        {"FHAIINSVSK", [&] { memory::kyaiinsvsk("x", 1, 1, errmes); }},
        {"ALLCOW", [&] { memory::allcow("x", 1, errmes); }},
        {"KYALCP", [&] { memory::kyalcp("x", 1, errmes); }},
    };
    for (const auto& [routine, call] : cases) {
        run_capture::reset_run();
        const auto out = capture(call);
        memory_test::expect_program_stop(out, routine, "E-Unexpected ACTION");
    }
    // "d" on arrays that do not exist is a release failure.
    for (const auto& call : std::vector<std::function<void()>>{[&] { memory::allel("d", 1, errmes); },
                                                                 [&] { memory::kyaiinsvsk("d", 2, 1, errmes); },
                                                                 [&] { memory::allcow("d", 1, errmes); },
                                                                 [&] { memory::kyalcp("d", 1, errmes); }}) {
        run_capture::reset_run();
        memory_test::expect_release_stop(capture(call));
    }
}

TEST_F(WorkArrays, LentWorkArraysMustBeReturnedBeforeTheyAreLentAgain) {
    auto out = capture([&] { memory::zvacw(2, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(memory::zvcwk.cwork(2), std::string(1024, ' '));
    // The character array from the first call has not been returned through zvdcw, so lending it
    // again fails as an allocation.
    out = capture([&] { memory::zvacw(2, errmes); });
    memory_test::expect_allocation_stop(out, "ZVACW", "E-work");

    run_capture::reset_run();
    out = capture([&] {
        memory::zvdcw(errmes);
        memory::zvaiw(3, errmes);
        memory::zvdiw(errmes);
        memory::zvarw(4, errmes);
    });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(memory::zvrwk.drwork, 4);
    EXPECT_EQ(memory::zvrwk.rwork.size(), 4);
    // The integer array was already returned in the sequence above, so there is nothing left to
    // release.
    out = capture([&] { memory::zvdiw(errmes); });
    memory_test::expect_release_stop(out);

    // An 8-byte extent of 2^62 fails without an attempt.
    run_capture::reset_run();
    // The real array lent above must go back first, or the next stop could come from lending it
    // twice and not from the extent.
    memory::zvdrw(errmes);
    out = capture([&] { memory::zvarwi8(std::int64_t{1} << 62, errmes); });
    memory_test::expect_allocation_stop(out, "ZVARWI8", "E-work");
    // The dimension is recorded even though the allocation fails, so drwork alone does not show
    // that rwork exists.
    EXPECT_EQ(memory::zvrwk.drwork, std::int64_t{1} << 62);
    EXPECT_FALSE(memory::zvrwk.rwork.allocated());
}

TEST_F(WorkArrays, ComplementarityTablesHaveOneColumnPerComplementarity) {
    auto out = capture([&] { memory::kyalcp("p", 3, errmes); });
    ASSERT_FALSE(out.end);
    const auto& cp = memory::jwcomp;
    EXPECT_EQ(cp.mmncp, 3);
    // Each complementarity takes 11 integers and 2 reals, hence 33 and 6 for three of them.
    EXPECT_EQ(cp.cpint.size(), 33);
    EXPECT_EQ(cp.cpreal.size(), 6);
    // Columns lie one after another: column 2 begins after 11 entries, so flat position 17 is its
    // row 6. Likewise, real position 6 is row 2 of column 3, after two columns of 2.
    memory::jwcomp.cpint_at(memory::cpubcn, 2) = 7;
    EXPECT_EQ(cp.cpint(17), 7);
    memory::jwcomp.cpreal_at(memory::cpubr, 3) = 1.5F;
    EXPECT_EQ(cp.cpreal(6), 1.5F);
    EXPECT_EQ(cp.cpchar(3).size(), 63u);
    EXPECT_EQ(cp.cpeactol.size(), 3);
    EXPECT_EQ(cp.cpbactol.size(), 3);

    out = capture([&] { memory::kyalcp("d", 1, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(cp.cpint.size(), 11);
    // The arrays still exist from the "d" call, and "p" does not replace them.
    out = capture([&] { memory::kyalcp("p", 1, errmes); });
    memory_test::expect_allocation_stop(out, "KYALCP", "E-work");
}

TEST_F(WorkArrays, SparseArraysAreRecreatedAndResultsAllocatedOnce) {
    auto out = capture([&] {
        memory::allmco1(4, errmes);
        memory::allmco1(2, errmes);
        memory::allsmr(3, errmes);
        memory::allcow("p", 2, errmes);
        memory::allcow("d", 5, errmes);
    });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(memory::jwinc5b.mco, 2);
    EXPECT_EQ(memory::jwinc5b.ent.size(), 2);
    EXPECT_EQ(memory::simres0.dsmres, 3);
    EXPECT_EQ(memory::jwinc8.rcow.size(), 5);

    // With one array of the group gone, the next allmco1 cannot release the old set and stops
    // instead of skipping the missing one.
    memory::jwinc5b.icn.release();
    out = capture([&] { memory::allmco1(2, errmes); });
    memory_test::expect_release_stop(out);
}

TEST_F(WorkArrays, AccuracySummaryLinesAreMadeAnew) {
    // Stale values make the reset of the count and the type visible.
    memory::zvaccsum.numvarsumstrings = 7;
    memory::zvaccsum.varaccsumtype = 'x';
    // A count of zero still allocates the array, leaving it empty.
    auto out = capture([&] { memory::kyacsall("v", 0, errmes); });
    ASSERT_FALSE(out.end);
    EXPECT_TRUE(memory::zvaccsum.varaccsumstrings.allocated());
    EXPECT_EQ(memory::zvaccsum.varaccsumstrings.size(), 0);
    EXPECT_EQ(memory::zvaccsum.numvarsumstrings, 0);
    EXPECT_EQ(memory::zvaccsum.varaccsumtype, ' ');

    // Here "d" selects the data summary and does not mean discard; the second call replaces the 2
    // lines with 3 blank ones.
    out = capture([&] {
        memory::kyacsall("d", 2, errmes);
        memory::kyacsall("d", 3, errmes);
    });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(memory::zvaccsum.dataaccsumstrings.values(), std::vector<std::string>(3, std::string(132, ' ')));

    out = capture([&] { memory::kyacsall("x", 1, errmes); });
    memory_test::expect_program_stop(out, "KYACSALL", "E-Unexpected SumType");
}

}  // namespace
