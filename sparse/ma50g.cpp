// ma50g: dense LU factorisation with row interchanges, level-3 BLAS in blocks
// of NB columns (within a block as ma50f; the rest of the matrix updated by
// strsm and sgemm when a block is complete). Same pivots and layout as ma50e.
#include <algorithm>
#include <cmath>

#include <cblas.h>

#include "sparse/blas_setup.h"
#include "sparse/ma48.h"

namespace sparse {

void ma50g(int m, int n, std::span<float> a_in, int lda, int nb, float pivtol,
           std::span<int> ipiv_in, int& rank) {
    blas_single_thread();
    float* a0 = a_in.data();
    auto A = [&](int i, int j) -> float& {
        return a0[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * lda];
    };
    const one_based<int> ipiv(ipiv_in);
    int j = 1;
    int j1 = 1;
    int j2 = std::min(n, nb);
    for (int k = 1; k <= n; ++k) {
        bool pivoted = false;
        if (j <= m) {
            // Update column j within the block.
            if (j > j1)
                cblas_sgemv(CblasColMajor, CblasNoTrans, m - j + 1, j - j1, -1.0f, &A(j, j1), lda,
                            &A(j1, j), 1, 1.0f, &A(j, j), 1);
            const int p = j + static_cast<int>(cblas_isamax(m - j + 1, &A(j, j), 1));
            ipiv(j) = p;
            if (std::fabs(A(p, j)) > pivtol) {
                cblas_sswap(j2 - j1 + 1, &A(j, j1), lda, &A(p, j1), lda);
                if (j < m) cblas_sscal(m - j, 1.0f / A(j, j), &A(j + 1, j), 1);
                if (j < j2 && j > j1)
                    cblas_sgemv(CblasColMajor, CblasTrans, j - j1, j2 - j, -1.0f, &A(j1, j + 1), lda,
                                &A(j, j1), lda, 1.0f, &A(j, j + 1), lda);
                ++j;
                pivoted = true;
            } else {
                for (int i = j; i <= m; ++i) A(i, j) = 0.0f;
            }
        }
        if (!pivoted) {
            // No pivot: the column goes to the end.
            ipiv(n - k + j) = -j;
            if (k < n) cblas_sswap(m, &A(1, j), 1, &A(1, n - k + j), 1);
            if (n - k + j > j2) {
                // The column brought in lies beyond the block: give it the
                // block's row exchanges so far and its U part within the block.
                for (int jj = j1; jj <= j - 1; ++jj) std::swap(A(jj, j), A(ipiv(jj), j));
                if (j > j1)
                    cblas_strsv(CblasColMajor, CblasLower, CblasNoTrans, CblasUnit, j - j1, &A(j1, j1),
                                lda, &A(j1, j), 1);
            } else {
                --j2;
            }
        }
        if (j > j2) {
            // The block is complete: row exchanges to the other columns, then
            // the rest of the matrix.
            for (int jj = j1; jj <= j2; ++jj) {
                const int p = ipiv(jj);
                if (p == jj) continue;
                for (int c = 1; c <= j1 - 1; ++c) std::swap(A(jj, c), A(p, c));
                for (int c = j2 + 1; c <= j2 + n - k; ++c) std::swap(A(jj, c), A(p, c));
            }
            if (k < n) {
                cblas_strsm(CblasColMajor, CblasLeft, CblasLower, CblasNoTrans, CblasUnit, j2 - j1 + 1,
                            n - k, 1.0f, &A(j1, j1), lda, &A(j1, j2 + 1), lda);
                if (j2 < m)
                    cblas_sgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m - j2, n - k, j2 - j1 + 1,
                                -1.0f, &A(j2 + 1, j1), lda, &A(j1, j2 + 1), lda, 1.0f,
                                &A(j2 + 1, j2 + 1), lda);
            }
            j1 = j2 + 1;
            j2 = std::min(j2 + nb, j2 + n - k);
        }
    }
    rank = j - 1;
}

}  // namespace sparse
