// print_identified_lindep: one set of linearly dependent columns found by the
// analysis, named as variables or, after a transposed factorisation, as
// equations (the columns of the transpose are the LHS rows).
#include <string>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/str.h"
#include "solver/factorize_matrix.h"

namespace solver {

void print_identified_lindep(std::span<const int> lindepj, bool decomposetr, const lu::lhs_names& names) {
    using base::say;
    say("\\\\n A singluarity has been detected during analysis stage \\\\n");
    if (!decomposetr) {
        say("\\\\n To help with debugging, one set of linear dependent variables has been identified");
        say(" If you are interested in linear dependent Equations solve with 'LU decompose transpose=yes;'\\\\n");
        say(" The set of linear dependent variables is:\\\\n");
    } else {
        say("\\\\n To help with debugging, one set of linear dependent equations has been identified");
        say(" If you are interested in linear dependent variables solve with 'LU decompose transpose=no;'\\\\n");
        say(" The set of linear dependent equations is:\\\\n");
    }
    const auto& namer = decomposetr ? names.row : names.column;
    for (const int j : lindepj) {
        const std::string name = namer ? namer(j) : std::to_string(j);
        say("   " + std::string(base::trim_right(name)));
    }
}

}  // namespace solver
