// ma50ag: the growing form of the block analysis kernel ma50a. It analyses
// exactly as ma50a does, but a shortage of room is met by the caller's
// compression policy and, when room is still short, by a suspension in the
// caller's hold arrays (info5(1) = 11, the needed length in holdint50a(57));
// the caller lengthens A, IRN and JCN and calls again, and the analysis
// resumes at the placement that failed.
#include <algorithm>

#include "sparse/ma48g.h"
#include "sparse/ma50a_core.h"

namespace sparse {

void ma50ag(int m, int n, int ne, int la, std::span<float> a, std::span<int> irn, std::span<int> jcn,
            std::span<int> iq, const ma50_cntl& cntl5, const ma50_icntl& icntl5, std::span<int> ip,
            int& np, std::span<int> jfirst, std::span<int> lenr, std::span<int> lastr,
            std::span<int> nextr, std::span<int> iw, std::span<int> ifirst, std::span<int> lenc,
            std::span<int> lastc, std::span<int> nextc, ma50_info& info5, float& rinfo5, int mmdebg,
            std::span<const int> debg, std::span<int, 58> holdint50a, std::span<float, 11> holdreal50a,
            std::string_view compressma48a, bool reallocrequestedbutnotdone, float& cpuforcompressions,
            std::string& errmes) {
    // Only the switches that both the length and the array cover are read.
    const std::size_t nd = std::min(debg.size(), static_cast<std::size_t>(std::max(mmdebg, 0)));
    ma50a_growth growth{debg.first(nd), holdint50a, holdreal50a, compressma48a, reallocrequestedbutnotdone,
                        cpuforcompressions, errmes};
    ma50a_kernel(m, n, ne, la, a, irn, jcn, iq, cntl5, icntl5, ip, np, jfirst, lenr, lastr, nextr, iw, ifirst,
                 lenc, lastc, nextc, info5, rinfo5, &growth);
}

}  // namespace sparse
