// The single-precision BLAS as the dense kernels use it. The BLAS runs on one
// thread so that results never depend on the number of threads.
#pragma once

#include <cstdint>

namespace sparse {

// Sets the BLAS to one thread; cheap after the first call.
void blas_single_thread();

// The work buffer that the BLAS takes at its first triangular solve and
// keeps for the rest of the process. When the memory for it is not there,
// the BLAS does not fail: it asks again for ever.
inline constexpr std::int64_t blas_work_bytes = std::int64_t{128} << 20;

// Has the BLAS take its work buffer now (one triangular solve of order 1),
// so that no later solve asks for memory the run may have spent. The caller
// makes sure first that blas_work_bytes can still be had.
void blas_reserve_work();
// Whether blas_reserve_work has taken the buffer.
bool blas_work_reserved();

}  // namespace sparse
