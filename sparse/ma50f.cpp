// ma50f: dense LU factorisation with row interchanges, level-2 BLAS (one
// column update and one row of U per step). Same pivots and layout as ma50e.
#include <cmath>

#include <cblas.h>

#include "sparse/blas_setup.h"
#include "sparse/ma48.h"

namespace sparse {

// Each pass of k tries one column as pivot j, with k - j rejected columns already at the end. Rows
// j to m of that column are updated, searched for the largest entry and scaled. Row j of U is then
// completed to the right, since later column updates read it as final.
void ma50f(int m, int n, std::span<float> a_in, int lda, float pivtol, std::span<int> ipiv_in,
           int& rank) {
    blas_single_thread();
    float* a0 = a_in.data();
    auto A = [&](int i, int j) -> float& {
        return a0[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * lda];
    };
    const one_based<int> ipiv(ipiv_in);
    int j = 1;
    for (int k = 1; k <= n; ++k) {
        if (j <= m) {
            if (j > 1)
                cblas_sgemv(CblasColMajor, CblasNoTrans, m - j + 1, j - 1, -1.0f, &A(j, 1), lda,
                            &A(1, j), 1, 1.0f, &A(j, j), 1);
            const int p = j + static_cast<int>(cblas_isamax(m - j + 1, &A(j, j), 1));
            ipiv(j) = p;
            if (std::fabs(A(p, j)) > pivtol) {
                // Starting at column 1 swaps the multipliers too, which lets ma50h apply all row
                // interchanges before its L solve.
                cblas_sswap(n - (k - j), &A(j, 1), lda, &A(p, 1), lda);
                if (j < m) cblas_sscal(m - j, 1.0f / A(j, j), &A(j + 1, j), 1);
                if (j < n && j > 1)
                    cblas_sgemv(CblasColMajor, CblasTrans, j - 1, n - j, -1.0f, &A(1, j + 1), lda,
                                &A(j, 1), lda, 1.0f, &A(j, j + 1), lda);
                ++j;
                continue;
            }
            for (int i = j; i <= m; ++i) A(i, j) = 0.0f;
        }
        if (k < n) cblas_sswap(m, &A(1, j), 1, &A(1, n - k + j), 1);
        // Stored after ipiv(j) = p because at k = n both are the same element. With n = 4, a
        // failure at k = 3, j = 2 gives ipiv(3) = -2.
        ipiv(n - k + j) = -j;
    }
    rank = j - 1;
}

}  // namespace sparse
