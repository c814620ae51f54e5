// The step of two condensed variables that the tests of a step's full
// solution share: v1 with 2 endogenous components and v2 with 1 shocked
// component whose shock belongs to subtotal 1; the step solver's columns are
// the cumulative one and subtotal 1's.
#pragma once

#include <vector>

#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "tests/simulation/multistep_fixture.h"

namespace step_turn_fixture {

// The lists, shock and columns of that step in memory::jwinc1/jwinc5 (the
// model variables themselves are the caller's). cumcol: the two columns of
// two values each; fulsol starts at 0.
inline void two_variable_step(float shock, const std::vector<float>& cumcol) {
    using multistep_fixture::set_column;
    auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    j1.numcvc = 2;
    j1.numbvc = 2;
    j1.totcol = 3;
    j1.totrow = 2;
    set_column(j1.cvcncp, {2, 1});
    set_column(j1.endcmp, {2, 0});
    set_column(j1.excmp, {0, 1});
    set_column(j1.shcomp, {0, 1});
    set_column(j1.bvcncp, {2, 1});
    for (auto* list : {&j5.endlst, &j5.exlst, &j5.shlst}) set_column(*list, {0});
    j5.mmlist = 1;
    set_column(j5.shock, {shock});
    j5.mmshk = 1;
    j5.tshock = 1;
    j5.mmnrow = 2;
    j5.mmsbt = 1;
    j5.nsubto = 1;
    j5.cumcol.allocate({2, 2});
    j5.cumcol.values() = cumcol;
    j5.shenv.allocate({3, 2}, ' ');
    j5.shenv(1, 1) = 'n';
    j5.shenv(2, 1) = 'n';
    j5.shenv(3, 1) = 's';
    j5.shenv(3, 2) = 's';
    j5.mbncol = 3;
    set_column(j5.fulsol, {0.0F, 0.0F, 0.0F});
}

}  // namespace step_turn_fixture
