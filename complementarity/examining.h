// The parts of the examining entry kycpsc that act on the whole call rather
// than on one complementarity.
#pragma once

#include <string>

#include "complementarity/kycpsc.h"

namespace complementarity {

// The reaction to problems that the state routine reported after an
// accurate run or the whole simulation: with automatic accuracy the
// subinterval is shortened (a.cpsiok cleared); otherwise the setting
// "complementarity state/bound_error" (startup::cmf_options.cpsbef) decides
// between a stop and a warning, whose W- text is left in errmes.
void react_to_problems(const kycpsc_args& a, std::string& errmes);

// The SLC file of a model with complementarities, which the end of the
// simulation closes rather than the writer of its values: deleted when the
// run asked for that, else reported and kept.
void close_slc_file(std::string& errmes);

}  // namespace complementarity
