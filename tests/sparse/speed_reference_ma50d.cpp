// The reference form of the compression, kept to prove that the fast analysis
// of sparse/ gives the same pivots: a copy of sparse/ma50d.cpp, so that the
// reference analysis compresses with its own, in a namespace of its own, used
// only by the tests that compare the two. Never edit it to follow the kernels:
// it stands for the pivots they must give.
//
// ma50d: compresses a file of N rows or columns held in IND (and the values in
// A when REALS is true) so that its items fill positions 1 .. DISP-1 without
// gaps, keeping their relative order. IPTR gets the new starts; pointers that
// are 0 or negative are left alone. Requires: every positive IPTR(j) is the
// first item of j, no two are equal, and free slots below DISP hold IND = 0.
#include "sparse/ma48.h"
#include "tests/sparse/speed_reference_analysis.h"

namespace speed_reference {
using namespace sparse;

void ma50d(int /*la*/, std::span<float> a_in, std::span<int> ind_in, std::span<int> iptr_in,
           int n, int& disp, bool reals) {
    const one_based<float> a(a_in);
    const one_based<int> ind(ind_in), iptr(iptr_in);

    // Mark the first item of each j with -j, keeping its index in IPTR(j).
    for (int j = 1; j <= n; ++j) {
        const int k = iptr(j);
        if (k > 0) {
            iptr(j) = ind(k);
            ind(k) = -j;
        }
    }
    // Slide the items down.
    int kn = 0;
    for (int k = 1; k <= disp - 1; ++k) {
        if (ind(k) == 0) continue;
        ++kn;
        if (reals) a(kn) = a(k);
        if (ind(k) <= 0) {
            const int j = -ind(k);
            ind(k) = iptr(j);
            iptr(j) = kn;
        }
        ind(kn) = ind(k);
    }
    disp = kn + 1;
}

}  // namespace speed_reference
