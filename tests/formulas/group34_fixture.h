// The Brantel model's tables with its sets cut to a few elements and the
// named elements placed by hand, for running the statement routines of
// formula groups 3 and 4 on hand-chosen values. The named elements sit at
// other positions than the model's own, so a routine that did not read them
// from the subset maps would give other values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/formulas/group_fixture.h"

namespace group34_test {

using formula_group_test::expect_division_report;
using formula_group_test::expect_values;
using formula_group_test::index_want;
using formula_group_test::input;
using formula_group_test::Outcome;
using formula_group_test::values_of;

class Group34Fixture : public formula_group_test::GroupFixture {
protected:
    void SetUp() override {
        GroupFixture::SetUp();
        // r 3, i 3, a 2, g 6, l 2, m 2.
        sizes({{1, 3}, {2, 3}, {3, 2}, {6, 6}, {7, 2}, {14, 2}});
        // e[4] the second and e[5] the first land type; e[8] the second and
        // e[9] the first scope; e[11], e[13] and e[15] the second, third and
        // first element of set 2.
        place_map(4, 1, {2});
        place_map(5, 2, {1});
        place_map(8, 3, {2});
        place_map(9, 4, {1});
        place_map(11, 5, {2});
        place_map(13, 6, {3});
        place_map(15, 7, {1});
    }

    // One routine whose zero denominators stop the run: its inputs given,
    // its result starting at 9 everywhere; the report names the given
    // indices and operands, and every element of the result holds its value,
    // the loop having run to its end.
    void expect_division_case(const std::string& what, const value_case& values, const std::vector<index_want>& indices,
                              float num, float den) {
        for (const input& in : values.inputs) give(in.csno, in.values);
        give(values.out_csno, std::vector<float>(values.want.size(), 9.0F));
        const Outcome o = run_routine(values.info, values.routine);
        expect_division_report(o, indices, num, den, what);
        expect_values(values_of(values.out_csno), values.want, what);
    }
};

}  // namespace group34_test
