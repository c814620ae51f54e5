// ma48i: default controls of the MA48 drivers. Reads debug switch 207 (a denser
// switch to full-matrix processing); touches nothing else.
#include <cstddef>  // base/debug_switches.h uses size_t

#include "base/debug_switches.h"
#include "sparse/ma48.h"

namespace sparse {

void ma48i(ma48_cntl& cntl, ma48_icntl& icntl) {
    cntl(1) = base::kydebg.on(207) ? 0.5f : 0.4f;  // density switch
    cntl(2) = 0.1f;                                // threshold u
    cntl(3) = 0.0f;                                // drop tolerance
    cntl(4) = 0.0f;                                // pivot tolerance
    cntl(5) = 0.5f;                                // refinement stagnation factor

    icntl(1) = 0;    // error unit
    icntl(2) = 0;    // diagnostic unit
    icntl(3) = 0;    // print level
    icntl(4) = 3;    // pivot search limit
    icntl(5) = 128;  // dense block size
    icntl(6) = 1;    // minimum block size of the block triangular form
    icntl(7) = 1;    // structurally singular: error
    icntl(8) = 0;    // no changed columns
    icntl(9) = 10;   // refinement passes
}

}  // namespace sparse
