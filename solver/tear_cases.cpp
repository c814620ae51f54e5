/*
 * Supplies an empty table, so a search of it matches nothing.
 */
#include "solver/tear_cases.h"

namespace solver {

std::span<const tear_case> tear_case_table() { return {}; }

}  // namespace solver
