// The one work array that ma48b, ma48c and ma48d allocate for a call (IQB). A
// failed allocation writes a line to the terminal and LOG file and ends the
// run as an allocation failure (kind 24200).
#pragma once

#include <vector>

namespace sparse {

// N integers (at least one). `routine` names the caller in the message.
std::vector<int> allocate_iqb(int n, const char* routine);

}  // namespace sparse
