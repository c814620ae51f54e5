// The reference form of the transversal search, kept to prove that the fast
// analysis of sparse/ gives the same pivots: a copy of sparse/mc21b.cpp that
// visits every line in each search, without passing over the dead sets of
// matched lines, in a namespace of its own, used only by the tests that compare
// the two. Never edit it to follow the kernels: it stands for the pivots they
// must give.
//
// mc21b: maximum transversal by depth-first search for augmenting paths, with
// a look-ahead that takes a free index of a line cheaply. On return IPERM(I) is
// the line matched with index I; unmatched positions are completed so that
// IPERM is always a permutation, and NUMNZ is the structural rank. Pure: no
// state, no output.
#include "sparse/ma48.h"
#include "tests/sparse/speed_reference_analysis.h"

namespace speed_reference {
using namespace sparse;

void mc21b(int n, std::span<const int> icn_in, int /*licn*/, std::span<const int> ip_in,
           std::span<const int> lenr_in, std::span<int> iperm_in, int& numnz,
           std::span<int> pr_in, std::span<int> arp_in, std::span<int> cv_in,
           std::span<int> out_in) {
    // Inputs: the pattern by lines. Outputs: iperm, numnz. Work: pr (previous
    // line on the path), arp (look-ahead pointer), cv (pass of last visit),
    // out (depth-first pointer).
    numnz = 0;
    if (n < 1) return;
    const one_based<const int> icn(icn_in), ip(ip_in), lenr(lenr_in);
    const one_based<int> iperm(iperm_in), pr(pr_in), arp(arp_in), cv(cv_in), out(out_in);

    for (int i = 1; i <= n; ++i) {
        arp(i) = lenr(i) - 1;
        cv(i) = 0;
        iperm(i) = 0;
    }

    for (int jord = 1; jord <= n; ++jord) {
        int j = jord;
        pr(j) = -1;
        int i = 0, ii = 0, in2 = 0;
        bool found = false;
        for (int k = 1; k <= jord && !found; ++k) {
            // Look-ahead: a free index among the line's entries not tried yet.
            if (arp(j) >= 0) {
                in2 = ip(j) + lenr(j) - 1;
                for (ii = in2 - arp(j); ii <= in2; ++ii) {
                    i = icn(ii);
                    if (iperm(i) == 0) {
                        found = true;
                        break;
                    }
                }
                if (found) break;
                arp(j) = -1;
            }
            // Depth-first search from line j.
            out(j) = lenr(j) - 1;
            bool descended = false;
            for (int kk = 1; kk <= jord; ++kk) {
                if (out(j) >= 0) {
                    in2 = ip(j) + lenr(j) - 1;
                    for (ii = in2 - out(j); ii <= in2; ++ii) {
                        i = icn(ii);
                        if (cv(i) == jord) continue;
                        const int j1 = j;
                        j = iperm(i);
                        cv(i) = jord;
                        pr(j) = j1;
                        out(j1) = in2 - ii - 1;
                        descended = true;
                        break;
                    }
                    if (descended) break;
                }
                // Backtrack.
                j = pr(j);
                if (j == -1) break;
            }
            if (!descended) break;  // no augmenting path for this line
        }
        if (!found) continue;

        // Assign, then reverse the matching along the path.
        iperm(i) = j;
        arp(j) = in2 - ii - 1;
        ++numnz;
        for (int k = 1; k <= jord; ++k) {
            j = pr(j);
            if (j == -1) break;
            ii = ip(j) + lenr(j) - out(j) - 2;
            i = icn(ii);
            iperm(i) = j;
        }
    }

    // Complete the permutation when the matrix is structurally singular: the
    // K-th unmatched index takes the K-th unmatched line.
    if (numnz == n) return;
    for (int i = 1; i <= n; ++i) arp(i) = 0;
    int k = 0;
    for (int i = 1; i <= n; ++i) {
        if (iperm(i) == 0) {
            ++k;
            out(k) = i;
        } else {
            arp(iperm(i)) = i;
        }
    }
    k = 0;
    for (int i = 1; i <= n; ++i) {
        if (arp(i) != 0) continue;
        ++k;
        iperm(out(k)) = i;
    }
}

}  // namespace speed_reference
