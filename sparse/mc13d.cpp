// mc13d: strongly connected components of a pattern with a zero-free diagonal.
// Splits IW(N,3) into its columns and calls mc13e, with IOR serving as the arc
// pointer until the end.
#include "sparse/ma48.h"

namespace sparse {

void mc13d(int n, std::span<const int> icn, int licn, std::span<const int> ip,
           std::span<const int> lenr, std::span<int> ior, std::span<int> ib, int& num,
           std::span<int> iw) {
    const std::size_t nn = n > 0 ? static_cast<std::size_t>(n) : 0;
    mc13e(n, icn, licn, ip, lenr, ior, ib, num, iw.subspan(0, nn), iw.subspan(nn, nn),
          iw.subspan(2 * nn, nn));
}

}  // namespace sparse
