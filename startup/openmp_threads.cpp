// The number of threads the OpenMP runtime gives the program's parallel
// loops, as the start of a run echoes it. This source alone in the library is
// compiled with the OpenMP flag (see startup/CMakeLists.txt), so that the flag
// does not reach the library's other sources and their precompiled header.
#include "startup/openmp_threads.h"

#include <omp.h>

namespace startup {

std::int32_t openmp_max_threads() {
    // Every thread of one parallel region over all available threads stores
    // the same value; it is read once the region has ended.
    int threads = 1;
#pragma omp parallel shared(threads)
    {
        const int max_threads = omp_get_max_threads();
#pragma omp atomic write
        threads = max_threads;
    }
    return threads;
}

}  // namespace startup
