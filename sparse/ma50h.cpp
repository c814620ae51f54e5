// ma50h: solve with the dense factors of ma50e/f/g (unit lower L strictly
// below the diagonal, U on and above, interchanges in IPIV), in place on B.
// ICNTL5 > 0 uses level-2 triangular solves, otherwise level-1 loops.
#include <algorithm>
#include <utility>

#include <cblas.h>

#include "sparse/blas_setup.h"
#include "sparse/ma48.h"

namespace sparse {

// Solves with the leading rank by rank triangles only. The direct solve applies the row
// interchanges, then L, then U, and finally undoes the column moves; the transposed solve takes
// these steps in reverse. Unknowns beyond the rank become zero, and equations beyond it are not
// checked. b needs room for the larger of m and n.
void ma50h(bool trans, int m, int n, std::span<const float> a_in, int lda, std::span<const int> ipiv_in,
           std::span<float> b_in, int icntl5) {
    blas_single_thread();
    const float* a0 = a_in.data();
    auto A = [&](int i, int j) -> const float& {
        return a0[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * lda];
    };
    const one_based<const int> ipiv(ipiv_in);
    const one_based<float> b(b_in);
    // The factorisation leaves negative entries in positions rank + 1 to n, so ipiv = (2, 3, -2,
    // -1) with m = 3 starts at 3 and stops at rank 2.
    int rank = std::min(m, n);
    while (rank > 0 && ipiv(rank) <= 0) --rank;

    if (!trans) {
        for (int i = 1; i <= rank; ++i) std::swap(b(i), b(ipiv(i)));
        if (icntl5 > 0) {
            cblas_strsv(CblasColMajor, CblasLower, CblasNoTrans, CblasUnit, rank, a0, lda, &b(1), 1);
            cblas_strsv(CblasColMajor, CblasUpper, CblasNoTrans, CblasNonUnit, rank, a0, lda, &b(1), 1);
        } else {
            for (int j = 1; j <= rank - 1; ++j) {
                if (b(j) != 0.0f) cblas_saxpy(rank - j, -b(j), &A(j + 1, j), 1, &b(j + 1), 1);
            }
            for (int j = rank; j >= 2; --j) {
                if (b(j) != 0.0f) {
                    b(j) = b(j) / A(j, j);
                    cblas_saxpy(j - 1, -b(j), &A(1, j), 1, &b(1), 1);
                }
            }
            if (rank >= 1) b(1) = b(1) / A(1, 1);
        }
        for (int i = rank + 1; i <= n; ++i) b(i) = 0.0f;
        // Ascending order undoes the column moves, which filled the end positions from n
        // downwards. With ipiv(3) = -2 and ipiv(4) = -1, b(3) and b(2) swap before b(4) and b(1).
        for (int i = rank + 1; i <= n; ++i) std::swap(b(i), b(-ipiv(i)));
    } else {
        for (int i = n; i >= rank + 1; --i) std::swap(b(i), b(-ipiv(i)));
        if (icntl5 > 0) {
            cblas_strsv(CblasColMajor, CblasUpper, CblasTrans, CblasNonUnit, rank, a0, lda, &b(1), 1);
            cblas_strsv(CblasColMajor, CblasLower, CblasTrans, CblasUnit, rank, a0, lda, &b(1), 1);
        } else {
            if (rank >= 1) {
                b(1) = b(1) / A(1, 1);
                for (int k = 2; k <= rank; ++k)
                    b(k) = (b(k) - cblas_sdot(k - 1, &A(1, k), 1, &b(1), 1)) / A(k, k);
            }
            for (int k = rank - 1; k >= 1; --k) b(k) = b(k) - cblas_sdot(rank - k, &A(k + 1, k), 1, &b(k + 1), 1);
        }
        // Must precede the interchanges, which can carry these zeros up into rows 1 to rank.
        for (int i = rank + 1; i <= m; ++i) b(i) = 0.0f;
        for (int i = rank; i >= 1; --i) std::swap(b(i), b(ipiv(i)));
    }
}

}  // namespace sparse
