// Estimates the largest entry met during an MA30 factorisation from its
// factors: W(1) = (largest |U| entry off the diagonal) x (largest row sum of
// |L|); W(2 ... N) keep the column maxima of |U| off the diagonal. The factors
// start at icn[0]/a[0], row i holding LENRL(i) L entries, the pivot and the
// rest of its U row (LENR(i) entries in all). licn is not used.
#include <algorithm>
#include <cmath>

#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {



void mc24a(int n, std::span<const int> icn_in, std::span<const float> a_in, int /*licn*/,
           std::span<const int> lenr_in, std::span<const int> lenrl_in, std::span<float> w_in) {
    if (n < 1) {
        if (!w_in.empty()) w_in[0] = 0.0f;
        return;
    }
    const one_based<const int> icn(icn_in);
    const one_based<const float> a(a_in);
    const one_based<const int> lenr(lenr_in);
    const one_based<const int> lenrl(lenrl_in);
    const one_based<float> w(w_in);

    for (int j = 1; j <= n; ++j) w(j) = 0.0f;
    float amaxl = 0.0f;
    int row_start = 1;
    for (int i = 1; i <= n; ++i) {
        if (lenr(i) > 0) {
            float lsum = 0.0f;
            for (int p = row_start; p < row_start + lenrl(i); ++p) lsum = lsum + std::fabs(a(p));
            amaxl = std::max(amaxl, lsum);
            // U entries after the pivot
            for (int p = row_start + lenrl(i) + 1; p < row_start + lenr(i); ++p) {
                const int j = icn(p);
                w(j) = std::max(w(j), std::fabs(a(p)));
            }
        }
        row_start += lenr(i);
    }
    float amaxu = 0.0f;
    for (int j = 1; j <= n; ++j) amaxu = std::max(amaxu, w(j));
    w(1) = amaxu * amaxl;
}

}  // namespace sparse
