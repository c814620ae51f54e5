// ma50e: dense LU factorisation with row interchanges, level-1 BLAS, left-
// looking. A column without a pivot above PIVTOL is moved to the end (zero
// from its failing row down) and recorded as IPIV(p) = -q; RANK pivots.
#include <cmath>

#include <cblas.h>

#include "sparse/blas_setup.h"
#include "sparse/ma48.h"

namespace sparse {

void ma50e(int m, int n, std::span<float> a_in, int lda, float pivtol, std::span<int> ipiv_in,
           int& rank) {
    blas_single_thread();
    float* a0 = a_in.data();
    auto A = [&](int i, int j) -> float& {
        return a0[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * lda];
    };
    const one_based<int> ipiv(ipiv_in);
    int j = 1;
    for (int k = 1; k <= n; ++k) {
        // Update column j by the earlier pivots.
        for (int jj = 1; jj <= j - 1 && jj < m; ++jj)
            cblas_saxpy(m - jj, -A(jj, j), &A(jj + 1, jj), 1, &A(jj + 1, j), 1);
        if (j <= m) {
            const int p = j + static_cast<int>(cblas_isamax(m - j + 1, &A(j, j), 1));
            ipiv(j) = p;
            if (std::fabs(A(p, j)) > pivtol) {
                cblas_sswap(n - (k - j), &A(j, 1), lda, &A(p, 1), lda);
                if (j < m) cblas_sscal(m - j, 1.0f / A(j, j), &A(j + 1, j), 1);
                ++j;
                continue;
            }
            for (int i = j; i <= m; ++i) A(i, j) = 0.0f;
        }
        // No pivot: the column goes to the end.
        if (k < n) cblas_sswap(m, &A(1, j), 1, &A(1, n - k + j), 1);
        ipiv(n - k + j) = -j;
    }
    rank = j - 1;
}

}  // namespace sparse
