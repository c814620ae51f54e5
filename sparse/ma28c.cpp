// Solves A x = b (mtype = 1) or A' x = b (any other mtype) with the factors
// that the last ma28ax or ma28bx left in A, ICN, IKEEP and ma28g; rhs holds b
// and receives x. The largest right-hand-side value dropped in a singular
// block goes to ma28f.resid.
#include "base/termination.h"
#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {

void ma28c(int n, std::span<const float> a, int licn, std::span<const int> icn,
           std::span<int> ikeep, std::span<float> rhs, std::span<float> w, int mtype) {
    using ma28_detail::column;
    const auto un = static_cast<std::size_t>(n);
    if (n < 1 || rhs.size() < un || w.size() < un || a.size() < static_cast<std::size_t>(licn) ||
        !ma28_detail::ma28_layout_ok(n, licn, icn, ikeep, false)) {
        base::error_stop("MA28C", "E-Unexpected factor layout in MA28C", base::prog_err_id);
        return;
    }
    ma30c(n, icn, a, licn, column(ikeep, n, 1), column(ikeep, n, 4), column(ikeep, n, 5),
          std::span<const int>(ma28g.idisp, 2), column(ikeep, n, 2), column(ikeep, n, 3), rhs, w,
          mtype);
    ma28f.resid = ma30h.resid;
}

}  // namespace sparse
