// The number of threads of the program's parallel loops.
#pragma once

#include <cstdint>

namespace startup {

// The team size of a parallel region (`omp_get_max_threads`): OMP_NUM_THREADS when
// it is set, else the runtime's default (the processor count).
std::int32_t openmp_max_threads();

}  // namespace startup
