/*
 * Checks that the interpreter's arrays get the requested sizes and that allocating them twice, or
 * releasing them before they exist, stops the run. The calls act on shared records, so each test's
 * steps build on what the earlier calls left there, including the capacities noted by a refused
 * call.
 */
#include <gtest/gtest.h>

#include <string>

#include "memory/interpreter_arrays.h"
#include "model_tables/positions.h"
#include "model_tables/statement_table.h"
#include "tests/memory/memory_fixture.h"

namespace {

using memory::jwinc1b;
using run_capture::capture;

class InterpreterArrays : public memory_test::MemoryTest {};

TEST_F(InterpreterArrays, InstructionListsAreAllocatedOnce) {
    auto out = capture([] { memory::alloir(2, 3, 4, 5, "E-oir"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc1b.mmjwop, 2);
    EXPECT_EQ(jwinc1b.mmjwic, 5);
    EXPECT_EQ(jwinc1b.jwop.size(), 2);
    EXPECT_EQ(jwinc1b.jwint.size(), 3);
    EXPECT_EQ(jwinc1b.jwrc.size(), 4);
    EXPECT_EQ(jwinc1b.jwic.size(), 5);
    // The arrays from the first call still exist, so this one stops, yet mmjwop ends as 1: the
    // capacity is recorded even when the allocation is refused.
    out = capture([] { memory::alloir(1, 1, 1, 1, "E-oir"); });
    memory_test::expect_allocation_stop(out, "ALLOIR", "E-oir");
    EXPECT_EQ(jwinc1b.mmjwop, 1);
}

TEST_F(InterpreterArrays, EvaluationArraysHaveDmmtogRowsAndAreRebuiltAfterRelease) {
    auto out = capture([] { memory::deallril("E-ril"); });
    memory_test::expect_release_stop(out);

    // The captured stop is cleared before the next call that is expected to succeed.
    run_capture::reset_run();
    out = capture([] { memory::allril(2, 3, 0, "E-ril"); });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc1b.rs.extent(1), 50);
    EXPECT_EQ(jwinc1b.rs.extent(2), 2);
    EXPECT_EQ(jwinc1b.is.extent(2), 3);
    EXPECT_EQ(jwinc1b.lg.size(), 0);

    // Though refused, this call leaves mmjwlg at 1, which the rebuild below passes on; lg
    // therefore goes from no elements to 7 by 1.
    out = capture([] { memory::allril(2, 3, 1, "E-ril"); });
    memory_test::expect_allocation_stop(out, "ALLRIL", "E-ril");

    run_capture::reset_run();
    // A new row count reaches the arrays only through release and reallocation.
    jwinc1b.dmmtog = 7;
    out = capture([] {
        memory::deallril("E-ril");
        memory::allril(jwinc1b.mmjwrs, jwinc1b.mmjwis, jwinc1b.mmjwlg, "E-ril");
    });
    ASSERT_FALSE(out.end);
    EXPECT_EQ(jwinc1b.rs.extent(1), 7);
    EXPECT_EQ(jwinc1b.lg.extent(1), 7);
    EXPECT_EQ(jwinc1b.lg.extent(2), 1);
}

TEST_F(InterpreterArrays, StringConstantArraysHaveTheirFixedSizes) {
    // A request for 0 strings still gives one entry in the length and start arrays.
    auto out = capture([] { memory::allocate_string_constant_arrays(0, "E-str"); });
    ASSERT_FALSE(out.end);
    const auto& f = model_tables::fhkycom1;
    EXPECT_EQ(f.dimjwchconst, 5000);
    EXPECT_EQ(f.jwchconst.size(), 5000);
    EXPECT_EQ(f.dimlenjwchconst, 50);
    EXPECT_EQ(f.lenjwchconst.size(), 50);
    EXPECT_EQ(f.mmjwstr, 1);
    EXPECT_EQ(f.jwstrlen.size(), 1);
    EXPECT_EQ(f.jwstrstartpos.size(), 1);
    EXPECT_EQ(model_tables::fhkycom1_work.dimjwstrwork, 20000);
    EXPECT_EQ(model_tables::fhkycom1_work.jwstrwork.size(), 20000);

    out = capture([] { memory::allocate_string_constant_arrays(9, "E-str"); });
    memory_test::expect_allocation_stop(out, "ZAZUVI", "E-str");
    EXPECT_EQ(f.mmjwstr, 9);
}

}  // namespace
