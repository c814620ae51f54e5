// One-time setting of the BLAS to a single thread (see blas_setup.h).
#include "sparse/blas_setup.h"

#include <cblas.h>

namespace sparse {

void blas_single_thread() {
    static const bool done = [] {
        openblas_set_num_threads(1);
        return true;
    }();
    (void)done;
}

}  // namespace sparse
