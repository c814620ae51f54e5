// kyface: the accuracy face numbers of a simulation, worked out from the
// differences between the results of three multi-step calculations. With
// fewer calculations there are no such figures, and nothing is done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace multistep {

// whencalled "endint" (end of a subinterval) or "veryend" (end of the run).
// Returns at once unless nmstsl is 3; three calculations (extrapolation) are
// not built: they stop the run as a program error.
void kyface(std::string_view whencalled, std::int32_t nmstsl, std::string& errmes);

}  // namespace multistep
