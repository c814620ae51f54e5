// ma50c: solve A x = b or A^T x = b with the factors of ma50b: substitution
// through the packed columns here, the dense block through ma50h. Keeps no
// state. Debug switch 24 reports large solution components of A x = b.
#include <cmath>

#include "base/debug_switches.h"
#include "base/output.h"
#include "base/str.h"
#include "sparse/kernel_print.h"
#include "sparse/ma48.h"

namespace sparse {

void ma50c(int m, int n, const ma50_icntl& icntl, std::span<const int> iq_in, int np, bool trans,
           int /*lfact*/, std::span<const float> fact_in, std::span<const int> irnf_in,
           std::span<const int> iptrl_in, std::span<const int> iptru_in, std::span<const float> b_in,
           std::span<float> x_in, std::span<float> w_in, ma50_info& info) {
    const int lp = icntl(3) <= 0 ? 0 : icntl(1);
    if (m < 1 || n < 1) {
        info(1) = -1;
        if (lp > 0) {
            kernel_line(lp, "");
            kernel_line(lp, " **** Error return from MA50C ****");
            kernel_line(lp, " M =" + fi(m, 8) + " N =" + fi(n, 8));
        }
        return;
    }
    const one_based<const int> iq(iq_in), irnf(irnf_in), iptrl(iptrl_in), iptru(iptru_in);
    const one_based<const float> fact(fact_in), b(b_in);
    const one_based<float> x(x_in), w(w_in);
    const int if1 = iptrl(n) + 1;
    const int mf = irnf(2);
    const int nf = n - np;
    auto lprev = [&](int j) { return j == 1 ? 2 : iptrl(j - 1); };  // IPTRL(0) = 2
    const std::span<const float> dense = fact_in.subspan(static_cast<std::size_t>(if1 - 1));
    const std::span<const int> dpiv = irnf_in.subspan(static_cast<std::size_t>(if1 + mf - 1));

    if (!trans) {
        // Forward substitution through the packed L.
        for (int i = 1; i <= m; ++i) w(i) = b(i);
        for (int i = 1; i <= np; ++i) {
            const int ia1 = iptru(i) + 1;
            if (ia1 > iptrl(i)) continue;
            x(i) = w(irnf(ia1)) * fact(ia1);
            if (x(i) != 0.0f) {
                for (int ii = ia1 + 1; ii <= iptrl(i); ++ii) w(irnf(ii)) = w(irnf(ii)) - fact(ii) * x(i);
            }
        }
        // The dense part.
        if (mf > 0 && nf > 0) {
            for (int i = 1; i <= mf; ++i) w(i) = w(irnf(if1 + i - 1));
            ma50h(false, mf, nf, dense, mf, dpiv, w_in, icntl(5));
            for (int i = 1; i <= nf; ++i) x(np + i) = w(i);
        } else {
            for (int i = 1; i <= nf; ++i) x(np + i) = 0.0f;
        }
        // Back substitution through the packed U.
        for (int j = n; j >= std::max(2, np + 1); --j) {
            for (int ii = lprev(j) + 1; ii <= iptru(j); ++ii) x(irnf(ii)) = x(irnf(ii)) + fact(ii) * x(j);
        }
        for (int j = np; j >= 2; --j) {
            if (iptru(j) >= iptrl(j)) {
                x(j) = 0.0f;
            } else {
                for (int ii = lprev(j) + 1; ii <= iptru(j); ++ii) x(irnf(ii)) = x(irnf(ii)) + fact(ii) * x(j);
            }
        }
        if (np >= 1 && iptru(1) >= iptrl(1)) x(1) = 0.0f;
        // The column permutation.
        if (iq(1) > 0) {
            for (int i = 1; i <= n; ++i) w(i) = x(i);
            for (int i = 1; i <= n; ++i) x(iq(i)) = w(i);
        }
        // Large-value report (debug switch 24).
        if (base::kydebg.on(24)) {
            for (int i = 1; i <= n; ++i) {
                if (std::fabs(x(i)) > 1.0e6f)
                    base::zv_to_out_4("t", 0, base::str("MA50C. Large value. I="), base::str_from_int(i),
                                      base::str(", X(I)="), base::str_from_re(x(i)));
            }
        }
        return;
    }

    // The transposed solve: the right-hand side in pivot order, x cleared.
    for (int i = 1; i <= n; ++i) w(i) = iq(1) > 0 ? b(iq(i)) : b(i);
    for (int i = 1; i <= m; ++i) x(i) = 0.0f;
    // Forward substitution through the packed U^T.
    for (int i = 2; i <= n; ++i) {
        float prod = 0.0f;
        for (int ii = lprev(i) + 1; ii <= iptru(i); ++ii) prod = prod + fact(ii) * w(irnf(ii));
        w(i) = w(i) + prod;
    }
    // The dense part, scattered in place (highest first).
    for (int i = 1; i <= nf; ++i) x(i) = w(np + i);
    if (mf > 0 && nf > 0) {
        ma50h(true, mf, nf, dense, mf, dpiv, x_in, icntl(5));
    } else {
        for (int i = 1; i <= mf; ++i) x(i) = 0.0f;
    }
    for (int i = mf; i >= 1; --i) {
        const int j = irnf(if1 + i - 1);
        if (j != i) x(j) = x(i);
    }
    // Back substitution through the packed L^T.
    for (int i = np; i >= 1; --i) {
        const int ia1 = iptru(i) + 1;
        if (ia1 > iptrl(i)) continue;
        float prod = 0.0f;
        for (int ii = ia1 + 1; ii <= iptrl(i); ++ii) prod = prod + fact(ii) * x(irnf(ii));
        x(irnf(ia1)) = (w(i) - prod) * fact(ia1);
    }
}

}  // namespace sparse
