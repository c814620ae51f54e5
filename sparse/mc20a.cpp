// Groups the MAXA entries of a matrix in coordinate form, in place, by their
// group number JNUM(k) + JDISP (a counting sort followed by placement along
// cycles), and returns the start of each group in JPTR. The values A and the
// companion indices INUM move with their entries; every JNUM(k) is left at
// -JDISP. Callers guarantee 1 <= JNUM(k) + JDISP <= NC; no check is made.
#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {



void mc20a(int nc, int maxa, std::span<float> a_in, std::span<int> inum_in,
           std::span<int> jptr_in, std::span<int> jnum_in, int jdisp) {
    const one_based<float> a(a_in);
    const one_based<int> inum(inum_in);
    const one_based<int> jptr(jptr_in);
    const one_based<int> jnum(jnum_in);

    // count the entries of each group
    for (int j = 1; j <= nc; ++j) jptr(j) = 0;
    for (int k = 1; k <= maxa; ++k) {
        const int g = jnum(k) + jdisp;
        jptr(g) = jptr(g) + 1;
    }

    // counts to starts
    int start = 1;
    for (int j = 1; j <= nc; ++j) {
        const int count = jptr(j);
        jptr(j) = start;
        start += count;
    }

    // place every entry by following the cycle it opens; a cleared key
    // (group 0) marks a position that already holds its final entry
    for (int k = 1; k <= maxa; ++k) {
        int g = jnum(k) + jdisp;
        if (g == 0) continue;
        float carried_value = a(k);
        int carried_index = inum(k);
        jnum(k) = -jdisp;
        for (int step = 1; step <= maxa; ++step) {
            const int loc = jptr(g);
            jptr(g) = loc + 1;
            const float next_value = a(loc);
            const int next_index = inum(loc);
            a(loc) = carried_value;
            inum(loc) = carried_index;
            carried_value = next_value;
            carried_index = next_index;
            g = jnum(loc) + jdisp;
            jnum(loc) = -jdisp;
            if (g == 0) break;
        }
    }

    // each JPTR(j) now holds the start of group j+1: shift back
    for (int j = nc; j >= 2; --j) jptr(j) = jptr(j - 1);
    if (nc >= 1) jptr(1) = 1;
}

}  // namespace sparse
