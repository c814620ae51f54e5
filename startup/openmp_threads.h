// The number of threads of the program's parallel loops.
#pragma once

#include <cstdint>

namespace startup {

// `omp_get_max_threads` as a parallel region sees it: OMP_NUM_THREADS when
// it is set, else the runtime's default (the processor count).
std::int32_t openmp_max_threads();

}  // namespace startup
