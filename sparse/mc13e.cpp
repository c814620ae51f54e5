// mc13e: Tarjan's strongly connected components without recursion. On return
// ARP (the caller's IOR) holds the new order (ARP(K) = node at position K), IB
// the first position of each block and NUM the number of blocks; components
// are numbered in the order they are completed. Pure: no state, no output.
#include <algorithm>

#include "sparse/ma48.h"

namespace sparse {

void mc13e(int n, std::span<const int> icn_in, int /*licn*/, std::span<const int> ip_in,
           std::span<const int> lenr_in, std::span<int> arp_in, std::span<int> ib_in, int& num,
           std::span<int> lowl_in, std::span<int> numb_in, std::span<int> prev_in) {
    num = 0;
    if (n < 1) return;
    const one_based<const int> icn(icn_in), ip(ip_in), lenr(lenr_in);
    const one_based<int> arp(arp_in), ib(ib_in), lowl(lowl_in), numb(numb_in), prev(prev_in);

    for (int j = 1; j <= n; ++j) {
        numb(j) = 0;
        arp(j) = lenr(j) - 1;
    }
    int icnt = 0;  // nodes placed so far

    for (int isn = 1; isn <= n && icnt < n; ++isn) {
        if (numb(isn) != 0) continue;
        // Start a search at node isn; the stack lives at the top of ib.
        int iv = isn;
        int ist = 1;
        lowl(iv) = 1;
        numb(iv) = 1;
        ib(n) = iv;

        for (int step = 1; step <= 2 * n - 1; ++step) {
            // Examine the unexamined arcs of iv.
            if (arp(iv) >= 0) {
                const int i2 = ip(iv) + lenr(iv) - 1;
                bool pushed = false;
                for (int ii = i2 - arp(iv); ii <= i2; ++ii) {
                    const int w = icn(ii);
                    if (numb(w) == 0) {
                        arp(iv) = i2 - ii - 1;
                        prev(w) = iv;
                        iv = w;
                        ++ist;
                        lowl(iv) = ist;
                        numb(iv) = ist;
                        ib(n + 1 - ist) = iv;
                        pushed = true;
                        break;
                    }
                    lowl(iv) = std::min(lowl(iv), lowl(w));
                }
                if (pushed) continue;
                arp(iv) = -1;
            }
            // iv roots a component: pop it off the stack.
            if (lowl(iv) >= numb(iv)) {
                ++num;
                const int ist1 = n + 1 - ist;
                const int lcnt = icnt + 1;
                for (int stp = ist1; stp <= n; ++stp) {
                    const int w = ib(stp);
                    lowl(w) = n + 1;
                    ++icnt;
                    numb(w) = icnt;
                    --ist;
                    if (w == iv) break;
                }
                ib(num) = lcnt;
                if (ist == 0) break;  // this search is over
            }
            // Backtrack.
            const int w = iv;
            iv = prev(iv);
            lowl(iv) = std::min(lowl(iv), lowl(w));
        }
    }

    // ARP(position) = node.
    for (int i = 1; i <= n; ++i) arp(numb(i)) = i;
}

}  // namespace sparse
