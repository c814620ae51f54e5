// The reference form of the transversal, kept to prove that the fast analysis
// of sparse/ gives the same pivots: a copy of sparse/mc21a.cpp that calls the
// reference mc21b, in a namespace of its own, used only by the tests that
// compare the two. Never edit it to follow the kernels: it stands for the
// pivots they must give.
//
// mc21a: maximum transversal of a sparse pattern given by lines. Splits the
// caller's work array IW(N,4) into its four columns and calls mc21b.
#include "sparse/ma48.h"
#include "tests/sparse/speed_reference_analysis.h"

namespace speed_reference {
using namespace sparse;

void mc21a(int n, std::span<const int> icn, int licn, std::span<const int> ip,
           std::span<const int> lenr, std::span<int> iperm, int& numnz, std::span<int> iw) {
    const std::size_t nn = n > 0 ? static_cast<std::size_t>(n) : 0;
    speed_reference::mc21b(n, icn, licn, ip, lenr, iperm, numnz, iw.subspan(0, nn), iw.subspan(nn, nn),
          iw.subspan(2 * nn, nn), iw.subspan(3 * nn, nn));
}

}  // namespace speed_reference
