// The number of threads the OpenMP runtime gives the program's parallel
// loops, as the start of a run echoes it. This source alone in the library is
// compiled with the OpenMP flag (see startup/CMakeLists.txt), so that the flag
// does not reach the library's other sources and their precompiled header.
#include "startup/openmp_threads.h"

#include <omp.h>

namespace startup {

std::int32_t openmp_max_threads() {
    // Asked outside a parallel region, the runtime gives the team size that
    // a parallel region would have, without starting the team's threads: a
    // run that starts none keeps to one thread, and the program's file can
    // be replaced as soon as the run has ended.
    return omp_get_max_threads();
}

}  // namespace startup
