// The single-precision BLAS as the dense kernels use it. The BLAS runs on one
// thread so that results never depend on the number of threads.
#pragma once

namespace sparse {

// Sets the BLAS to one thread; cheap after the first call.
void blas_single_thread();

}  // namespace sparse
