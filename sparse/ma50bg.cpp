// ma50bg: the growing form of the block factorisation kernel ma50b. It
// factorises exactly as ma50b does, but where the factor arrays are too short
// for the next column it suspends itself in the caller's hold arrays
// (info5(1) = 11, the needed LFACT in holdint50b(33)); the caller enlarges
// FACT and IRNF and calls again, and the kernel resumes that column.
#include <algorithm>

#include "sparse/ma48g.h"
#include "sparse/ma50b_core.h"

namespace sparse {

void ma50bg(int m, int n, int ne, int job, std::span<const float> aa, std::span<const int> irna,
            std::span<const int> iptra, const ma50_cntl& cntl5, const ma50_icntl& icntl5,
            std::span<int> ip, std::span<const int> iq, int np, int lfact, std::span<float> fact,
            std::span<int> irnf, std::span<int> iptrl, std::span<int> iptru, std::span<float> w,
            std::span<int> iw, ma50_info& info5, float& rinfo5, int mmdebg,
            std::span<const int> debg, std::span<int, 34> holdint50b,
            std::span<float, 5> holdreal50b, std::string& errmes) {
    // Only the switches that both the length and the array cover are read.
    const std::size_t nd = std::min(debg.size(), static_cast<std::size_t>(std::max(mmdebg, 0)));
    ma50b_growth growth{debg.first(nd), holdint50b, holdreal50b, errmes};
    ma50b_kernel(m, n, ne, job, aa, irna, iptra, cntl5, icntl5, ip, iq, np, lfact, fact, irnf, iptrl,
                 iptru, w, iw, info5, rinfo5, &growth);
}

}  // namespace sparse
