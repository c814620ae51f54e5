// Refactorises a matrix whose pattern lies within that of the last ma28ax,
// with its pivot sequence: the new values go into the factor structure
// (ma28dx) and ma30bx eliminates in place. ICN, IKEEP and ma28g must be as
// ma28ax left them; A receives the new factors.
//
// IFLAG: 0 success; -14 success after summing duplicate values; i > 0 row i
// had the smallest pivot ratio below ma28f.eps; -2 a pivot became unusable;
// -9 LICN < NZ; -10 NZ not positive; -11 N not positive; -12 indices out of
// range; -13 an entry outside the pattern; -15 ma28ax had dropped entries.
#include "base/output.h"
#include "base/callinfo.h"
#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {

void ma28bx(int n, int nz, std::span<float> a, int licn, std::span<const int> ivect,
            std::span<const int> jvect, std::span<int> icn, std::span<int> ikeep,
            std::span<int> iw, std::span<float> w_in, int& iflag, std::string& errmes) {
    BRANTEL_CALLINFO("MA28BX");
    using ma28_detail::column;
    if (ma28h.ndrop != 0) {
        iflag = -15;
        base::zv_to_out_n("t", 0, "\\\\n Error return from MA28B with IFLAG ",
                          ma28_detail::int_text(iflag), ".\\\\n ", ma28_detail::int_text(ma28h.ndrop),
                          " entries dropped from structure by MA28A.");
        return;
    }
    iflag = 0;
    ma30g.eps = ma28f.eps;
    ma30e.lp = ma28e.mp;

    if (n <= 0) {
        iflag = -11;
        return;
    }
    if (nz <= 0) {
        iflag = -10;
        return;
    }
    if (licn < nz) {
        iflag = -9;
        return;
    }
    const auto un = static_cast<std::size_t>(n);
    const auto unz = static_cast<std::size_t>(nz);
    if (a.size() < static_cast<std::size_t>(licn) || icn.size() < static_cast<std::size_t>(licn) ||
        ivect.size() < unz || jvect.size() < unz || ikeep.size() < 5 * un || iw.size() < 5 * un ||
        w_in.size() < un) {
        base::error_stop("MA28BX", "E-Unexpected array length in MA28BX", base::prog_err_id);
        iflag = -9;
        return;
    }
    if (!ma28_detail::ma28_layout_ok(n, licn, icn, ikeep, true)) {
        base::error_stop("MA28BX", "E-Unexpected factor layout in MA28BX", base::prog_err_id);
        iflag = -9;
        return;
    }

    // new values into the factor structure
    float themax = 0.0f;
    ma28dx(n, a, licn, ivect, jvect, nz, icn, column(ikeep, n, 1), column(ikeep, n, 4),
           column(ikeep, n, 5), column(ikeep, n, 2), column(ikeep, n, 3), iw.subspan(0, 3 * un),
           iw.subspan(3 * un, 2 * un), themax, iflag, errmes);
    ma28h.themax = themax;
    if (ma28h.lbig) ma30i.big = themax;
    if (iflag < 0) return;
    const bool duplicates = iflag == n + 1;

    // refactorise
    const std::span<const int> idisp(ma28g.idisp, 2);
    ma30bx(n, icn, a, licn, column(ikeep, n, 1), column(ikeep, n, 4), idisp, column(ikeep, n, 2),
           column(ikeep, n, 3), w_in, iw.subspan(0, un), iflag, errmes);
    ma28f.rmin = ma30g.rmin;
    if (iflag < 0) {
        iflag = -2;
        return;
    }

    // growth estimate
    if (ma28e.grow) {
        const auto from = static_cast<std::size_t>(ma28g.idisp[0] - 1);
        mc24a(n, std::span<const int>(icn).subspan(from), std::span<const float>(a).subspan(from),
              licn, column(ikeep, n, 1), column(ikeep, n, 4), w_in);
        w_in[0] = w_in[0] + themax;
        if (n > 1) w_in[1] = themax;
    }

    if (duplicates && iflag >= 0) iflag = -14;
}

}  // namespace sparse
