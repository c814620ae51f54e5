// Permutes, in place, the rows and columns of NZ entries stored by rows: new
// row i holds the entries of old row |IP(i)| in their old order, each column
// index c renumbered to the position j with |IQ(j)| = c, and LENROW(i) becomes
// the new length of row i. Entries move along the cycles of the permutation.
#include <cstdlib>

#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {



void mc22a(int n, std::span<int> icn_in, std::span<float> a_in, int nz,
           std::span<int> lenrow_in, std::span<const int> ip_in, std::span<const int> iq_in,
           std::span<int> iw_in, std::span<int> iw1_in) {
    if (nz <= 0 || n <= 0) return;
    const one_based<int> icn(icn_in);
    const one_based<float> a(a_in);
    const one_based<int> lenrow(lenrow_in);
    const one_based<const int> ip(ip_in);
    const one_based<const int> iq(iq_in);
    const one_based<int> displacement(ma28_detail::column(iw_in, n, 1));
    const one_based<int> work2(ma28_detail::column(iw_in, n, 2));
    const one_based<int> owner(iw1_in);  // new row (by its old number) of each position

    // old row starts and lengths
    int start = 1;
    for (int r = 1; r <= n; ++r) {
        displacement(r) = start;
        work2(r) = lenrow(r);
        start += lenrow(r);
    }

    // new lengths, the displacement from new to old position of each row,
    // and the owner of every new position
    int new_start = 1;
    for (int i = 1; i <= n; ++i) {
        const int r = std::abs(ip(i));
        const int len = work2(r);
        lenrow(i) = len;
        if (len == 0) continue;
        displacement(r) = displacement(r) - new_start;
        for (int k = new_start; k < new_start + len; ++k) owner(k) = r;
        new_start += len;
    }

    // inverse column permutation
    const one_based<int> newcol = work2;
    for (int j = 1; j <= n; ++j) newcol(std::abs(iq(j))) = j;

    // move the entries along their cycles
    for (int k = 1; k <= nz; ++k) {
        int owner_k = owner(k);
        if (owner_k == 0) continue;
        owner(k) = 0;
        if (displacement(owner_k) == 0) {
            icn(k) = newcol(icn(k));
            continue;
        }
        const int kept_col = icn(k);
        const float kept_val = a(k);
        int cur = k;
        for (int step = 1; step <= nz - 1; ++step) {
            const int src = cur + displacement(owner_k);
            if (src == k) break;
            icn(cur) = newcol(icn(src));
            a(cur) = a(src);
            owner_k = owner(src);
            owner(src) = 0;
            cur = src;
        }
        icn(cur) = newcol(kept_col);
        a(cur) = kept_val;
    }
}

}  // namespace sparse
