// zveqn1: the label of an LHS row, the name of its equation with the row's
// element names, for the messages that name rows (Newton error terms, the
// bordered block form, residual warnings).
#pragma once

#include <cstdint>
#include <string>

#include "lu/empty_rows.h"

namespace lu {

// Rows count through the equations in table order, only those of status "c"
// (the condensed system) owning rows, each as many as the product of its
// argument sets' sizes. char_ receives the label over its present length (64,
// 128 or 256 characters at the callers), lchar its length. A row beyond the
// rows of all equations stops the run with "E-EQBLNO problem no 1".
void zveqn1(std::int64_t eqnum, std::string& char_, int& lchar, std::string& errmes);

// The model's tables as the naming services of the LHS checks read them: the
// sets with their element names, the equation blocks (rows of status "c"),
// and the condensed variables whose endogenous components are the LHS
// columns (module jwinc1 cvcnam, cvcncp, endcmp, cvcnin, cvcstn; jwinc5
// endlst). The views stay valid while the tables are not reallocated.
set_naming model_set_naming();
equation_naming model_equation_naming();
variable_naming lhs_variable_naming();

}  // namespace lu
