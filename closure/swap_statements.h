// Swap statements: the components of one side, all of one closure status,
// take the opposite status, and the same number of components of the other
// side, all of that opposite status, take the first side's.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "closure/closure_types.h"
#include "input/command_file.h"
#include "input/component_statements.h"
#include "input/component_syntax.h"

namespace closure {

// One side of a swap: the name as written (a variable's name or its levels
// name), and its components: count -1 for all of them, otherwise the count of
// component numbers in comps.
struct swap_side {
    std::string name;
    std::span<const int> comps;
    int count = -1;
};

// Checks a swap read from Command-file statement where.cmdnum and carries it
// out: the letters of both sides and the two variables' counts change, and one
// line is echoed. Every failed check shows the statement with a marker, prints
// its lines and stops ("E-Swap failed"); nothing changes before all checks
// have passed. With tables (set and element information) components are
// described by their elements.
void encksw(const swap_side& left, const swap_side& right, const closure_variables& vars, closure_state& state,
            const input::component_tables* tables, input::statement_position where, const input::zvcm_module& cm,
            std::string& errmes);

// Gives status type ('x' or 'n') to one side's components (count -1: all
// ncomp of them, else comps(1..count)) in env, whose first column of the
// variable follows colbf, and moves the variable's counts: a component that
// really changes status leaves the other count and joins type's.
void enchvc(char type, std::span<const int> comps, int count, int ncomp, int colbf, std::span<char> env, int& exog,
            int& endog);

}  // namespace closure
