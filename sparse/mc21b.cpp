// mc21b: maximum transversal by depth-first search for augmenting paths, with
// a look-ahead that takes a free index of a line cheaply. On return IPERM(I) is
// the line matched with index I; unmatched positions are completed so that
// IPERM is always a permutation, and NUMNZ is the structural rank. Pure: no
// state, no output.
//
// The search skips lines that can never lead to a free index, without
// changing the order in which it tries the others, so that it finds the same
// paths as a search that visits everything. A set of matched lines is dead
// when every index of every line in it is matched with a line of the set: no
// augmenting path can enter it, so the matching never changes there and it
// stays dead for good. The search finds such sets as the strongly connected
// components (by preorder numbers and low links) that it leaves completely
// without having found a free index, and marks their lines; later searches
// pass over the indices matched with marked lines, as they would have come
// back from them empty-handed. Without this, a search may wander again and
// again through the whole matched part of the matrix behind a line (block
// triangular matrices with dense couplings), and the time grows with the
// square of the order.
#include <algorithm>
#include <vector>

#include "sparse/ma48.h"

namespace sparse {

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
    // Per line: preorder number and low link in the current search, dead
    // mark; the lines whose component is not complete yet.
    const std::size_t nn = static_cast<std::size_t>(n) + 1;
    std::vector<int> order(nn, 0), low(nn, 0);
    std::vector<char> dead(nn, 0);
    std::vector<int> open;
    open.reserve(nn);
    int counter = 0;
    auto enter = [&](int line) {
        order[static_cast<std::size_t>(line)] = low[static_cast<std::size_t>(line)] = ++counter;
        open.push_back(line);
    };
    // Line `line` is left: a completed component is dead, else the parent
    // inherits its low link.
    auto leave = [&](int line, int parent) {
        const std::size_t l = static_cast<std::size_t>(line);
        if (low[l] == order[l]) {
            int top = 0;
            do {
                top = open.back();
                open.pop_back();
                dead[static_cast<std::size_t>(top)] = 1;
            } while (top != line);
        } else if (parent != -1) {
            low[static_cast<std::size_t>(parent)] = std::min(low[static_cast<std::size_t>(parent)], low[l]);
        }
    };

    for (int jord = 1; jord <= n; ++jord) {
        int j = jord;
        pr(j) = -1;
        open.clear();
        enter(j);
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
                        const int next = iperm(i);
                        if (dead[static_cast<std::size_t>(next)]) continue;
                        if (cv(i) == jord) {
                            // Visited in this search, so its line's component is open.
                            low[static_cast<std::size_t>(j)] =
                                std::min(low[static_cast<std::size_t>(j)], order[static_cast<std::size_t>(next)]);
                            continue;
                        }
                        const int j1 = j;
                        j = next;
                        cv(i) = jord;
                        pr(j) = j1;
                        out(j1) = in2 - ii - 1;
                        enter(j);
                        descended = true;
                        break;
                    }
                    if (descended) break;
                }
                // Backtrack.
                leave(j, pr(j));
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

}  // namespace sparse
