// Shared fixture of the work-array tests: every module of memory/ and the
// model-table arrays its allocators create start empty, and the allocation
// ceiling is lifted again after each test.
#pragma once

#include <gtest/gtest.h>

#include "memory/interpreter_arrays.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/file_tables.h"
#include "model_tables/set_tables.h"
#include "model_tables/statement_table.h"
#include "tests/base/run_capture.h"

namespace memory_test {

inline void reset_all() {
    memory::reset_jwinc5();
    memory::reset_jwinc1();
    memory::reset_jwinc6();
    memory::reset_work_arrays();
    memory::reset_jwinc1b();
    memory::set_allocation_ceiling(std::nullopt);
    model_tables::reset_coefficient_tables();
    model_tables::reset_set_tables();
    model_tables::reset_file_tables();
    model_tables::reset_fhkycom1();
}

class MemoryTest : public run_capture::RunTest {
protected:
    void SetUp() override {
        run_capture::RunTest::SetUp();
        reset_all();
    }
    void TearDown() override {
        reset_all();
        run_capture::RunTest::TearDown();
    }
};

inline bool printed(const run_capture::Captured& out, std::string_view line) {
    for (const auto& l : out.terminal)
        if (l.find(line) != std::string::npos) return true;
    return false;
}

// The action stopped as an allocation failure of `routine`: the caller's
// message, kind 24200 (exit 1) and status 5014.
inline void expect_allocation_stop(const run_capture::Captured& out, std::string_view routine,
                                   std::string_view errmes) {
    ASSERT_TRUE(out.end) << routine;
    EXPECT_EQ(out.end->exit_code, 1) << routine;
    EXPECT_EQ(out.end->message, errmes) << routine;
    EXPECT_TRUE(printed(out, "(IOSTAT value is 5014.)")) << routine;
    EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:" + std::string(routine) + ")")) << routine;
}

// The action stopped because memory ran out for the arrays of `routine`:
// the message names them and what they needed, kind 24200 (exit 1), the
// status of memory that ran out, and never the text of an array already
// allocated.
inline void expect_memory_stop(const run_capture::Captured& out, std::string_view routine) {
    ASSERT_TRUE(out.end) << routine;
    EXPECT_EQ(out.end->exit_code, 1) << routine;
    EXPECT_EQ(out.end->message, "E-Insufficient memory for the arrays of " + std::string(routine)) << routine;
    EXPECT_TRUE(printed(out, "%% Not enough memory for the arrays of " + std::string(routine) + ":")) << routine;
    EXPECT_TRUE(printed(out, "megabytes.") || printed(out, "its size is too large to be held.")) << routine;
    EXPECT_TRUE(printed(out, "(IOSTAT value is 12.)")) << routine;
    EXPECT_FALSE(printed(out, "already allocated")) << routine;
    EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:" + std::string(routine) + ")")) << routine;
}

// The action stopped as a release of a missing array: kind 24300, status 1.
inline void expect_release_stop(const run_capture::Captured& out) {
    ASSERT_TRUE(out.end);
    EXPECT_EQ(out.end->exit_code, 4);
    EXPECT_EQ(out.end->message, "E-Trying to deallocate something not allocated");
    EXPECT_TRUE(printed(out, "(IOSTAT value is 1.)"));
}

// The action stopped as an internal program error (kind 15300) of `routine`.
inline void expect_program_stop(const run_capture::Captured& out, std::string_view routine,
                                std::string_view message) {
    ASSERT_TRUE(out.end) << message;
    EXPECT_EQ(out.end->exit_code, 4) << message;
    EXPECT_EQ(out.end->message, message);
    EXPECT_TRUE(printed(out, "(ERROR RETURN FROM ROUTINE:" + std::string(routine) + ")")) << message;
}

}  // namespace memory_test
