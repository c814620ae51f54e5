// One-time setting of the BLAS to a single thread, and its work buffer taken
// at once (see blas_setup.h).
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

namespace {
bool work_reserved = false;
}

void blas_reserve_work() {
    blas_single_thread();
    static const bool done = [] {
        const float a = 1.0F;
        float b = 1.0F;
        cblas_strsv(CblasColMajor, CblasLower, CblasNoTrans, CblasUnit, 1, &a, 1, &b, 1);
        return true;
    }();
    work_reserved = done;
}

bool blas_work_reserved() { return work_reserved; }

}  // namespace sparse
