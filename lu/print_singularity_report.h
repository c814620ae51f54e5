// The report on a structurally singular LHS: its structural rank and rank
// deficiency, the variables that could not be solved for and the equations
// that would not be used, named as the user knows them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace lu {

// The names of the LHS's rows and columns by their numbers (1-based): a column
// is a variable component (variable name with its elements), a row an
// equation with its elements. Texts of up to 128 characters; longer ones are
// cut, trailing blanks do not count.
struct lhs_names {
    std::function<std::string(std::int64_t col)> column;
    std::function<std::string(std::int64_t row)> row;
};

// strank: the structural rank found by the analysis; totrow: N, the order of
// the LHS; keep: the analysis's KEEP array, whose entries 1 .. N-strank hold
// the rows and N+1 .. N+(N-strank) the columns of the analysed matrix left
// without a match. decomposetr: the analysed matrix was the transpose of the
// LHS, so that its unmatched rows are variables and its unmatched columns
// equations. Prints in mode "t"; stops the run as a program error when keep
// is too short or holds a number outside 1 .. N.
void print_singularity_report(int strank, bool decomposetr, int totrow, std::span<const std::int32_t> keep,
                              const lhs_names& names);

}  // namespace lu
