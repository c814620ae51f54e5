// The tear-case export: the step's LHS reordered to singly-bordered
// block-diagonal form, with its right-hand side, written beside the Solution
// file as <name>.LHS (Header Array file) and <name>.SBBD (text file).
#pragma once

#include <span>
#include <string>

#include "solver/tear_cases.h"

namespace solver {

// Exports the LHS of the pass under the case named by "tear-case = * ;",
// looked up in tear_case_table(). Returns normally or ends the run; errmes
// keeps its text unless an equation failed the tear-set test (a "W-" text).
void kytearcve(std::string& errmes);

// The same with the cases of `table`.
void kytearcve_with(std::span<const tear_case> table, std::string& errmes);

}  // namespace solver
