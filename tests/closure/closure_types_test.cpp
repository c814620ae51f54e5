/*
 * Checks that closure::current_variables places each variable's components after those of the
 * variables before it, and that closure::failed goes by the leading letter of a message.
 */
#include "closure/closure_types.h"

#include <gtest/gtest.h>

#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"

namespace closure_types_test {

TEST(ClosureTypes, ColumnsBeforeEachVariableFollowTheComponentCounts) {
    auto& jw = memory::jwinc1;
    jw.numcvc = 3;
    jw.cvcncp.values() = {2, 0, 3};
    jw.colbfc.values() = {-1, -1, -1};
    jw.cvcnam.values() = {"a", "b", "c"};
    jw.cvclvn.values() = {"", "", ""};
    const auto v = closure::current_variables();
    ASSERT_EQ(v.nvar, 3);
    // Running sums of the counts 2, 0, 3: a variable without components shares its offset with the
    // next.
    EXPECT_EQ(std::vector<int>(v.colbf.begin(), v.colbf.end()), (std::vector<int>{0, 2, 2}));
    EXPECT_EQ(v.vname[2], "c");
    EXPECT_TRUE(closure::failed("E-x"));
    EXPECT_FALSE(closure::failed("W-x"));
    EXPECT_FALSE(closure::failed(""));
}

}  // namespace closure_types_test
