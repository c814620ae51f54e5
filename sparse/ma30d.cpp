// Compresses the active part IACTIV ... ITOP of a row-wise (ICN with A, when
// reals) or column-wise (IRN) store: the lists whose starts lie at or above
// IACTIV are packed against ITOP in their order, freed positions (index 0)
// disappear, and IPTR and IACTIV follow. Every list at or above IACTIV must
// be non-empty; a start below IACTIV (such as 0) marks a list left alone.
#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {

void ma30d(std::span<float> a_in, std::span<int> icn_in, std::span<int> iptr_in, int n,
           int& iactiv, int itop, bool reals) {
    const one_based<float> a(a_in);
    const one_based<int> icn(icn_in);
    const one_based<int> iptr(iptr_in);
    if (reals) {
        ma30f.icncp += 1;
    } else {
        ma30f.irncp += 1;
    }

    // mark the first element of every list by minus its number, keeping the
    // element's own index in IPTR
    for (int j = 1; j <= n; ++j) {
        const int start = iptr(j);
        if (start < iactiv) continue;
        iptr(j) = icn(start);
        icn(start) = -j;
    }

    // pack from the top downwards
    int kn = itop + 1;
    for (int k = itop; k >= iactiv; --k) {
        if (icn(k) == 0) continue;
        --kn;
        if (icn(k) < 0) {
            const int j = -icn(k);
            icn(k) = iptr(j);
            iptr(j) = kn;
        }
        if (kn != k) {
            icn(kn) = icn(k);
            if (reals) a(kn) = a(k);
            icn(k) = 0;
        }
    }
    iactiv = kn;
}

}  // namespace sparse
