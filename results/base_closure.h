// The comparison of a policy-closure-analyse run's closure with a base
// closure read from an earlier Solution file.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace results {

// One component's marks: 'y' exogenous, 'n' endogenous, 's' shocked.
// Returns whether the component is listed in the comparison and, if so, its
// value (base_value: the base shock of the component, this_value: this run's).
bool closure_comparison_value(char base, char current, float base_value, float this_value, float& value);

// Replaces the shocked list and shock values of memory::jwinc5/jwinc1 by the
// comparison with the base closure named on the Command file.
void compare_base_closure(std::string& errmes);

}  // namespace results
