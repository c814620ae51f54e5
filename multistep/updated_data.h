// kyextdat: the updated values at the end of a subinterval. With one
// multi-step calculation, reads each updated coefficient's values from the
// calculation's UC5 work file into its updated-value array, writes them to the
// UC8 file (header "NNNN" = the coefficient number, long name "Updated NAME
// end subint K"), and range-tests them (kind 'e'). A failed range test under
// automatic accuracy (run_files::accuracy) clears contsi, and rtsiok. The UC
// files are deleted when done, and on every stop, unless debug option 6 keeps
// them. Extrapolation from two or three calculations is not built.
#pragma once

#include <cstdint>
#include <string>

namespace multistep {

void kyextdat(std::int32_t nmstsl,   // in: number of multi-step calculations
              std::int32_t ksint,    // in: current subinterval
              double silen,          // in: length of the subinterval
              float minsil,          // in: the minimum-subinterval rule (see data/range_checks.h)
              char minsfl,
              bool& contsi,          // out: true unless a range test failed under autacc
              bool& rtsiok,          // in/out: cleared by a failed range test
              std::string& errmes);

}  // namespace multistep
