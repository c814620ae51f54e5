// Refactorises, in place, a matrix of the pattern that ma30ax factorised,
// with ma30ax's pivot sequence: each row of the factors in turn is eliminated
// by the rows above it. A pivot that has become zero (or a non-zero where a
// singular block must stay zero) ends the call with IFLAG = -i and a message;
// the smallest pivot ratio below EPS is reported as IFLAG = i and in RMIN.
// The new values must already stand in the factor positions (ma28dx).
#include <algorithm>
#include <cmath>

#include "base/output.h"
#include "base/callinfo.h"
#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {

void ma30bx(int n, std::span<const int> icn_in, std::span<float> a_in, int /*licn*/,
            std::span<const int> lenr_in, std::span<const int> lenrl_in,
            std::span<const int> idisp_in, std::span<const int> ip_in,
            std::span<const int> iq_in, std::span<float> w_in, std::span<int> iw_in, int& iflag,
            std::string& /*errmes*/) {
    BRANTEL_CALLINFO("MA30BX");
    const one_based<const int> icn(icn_in);
    const one_based<float> a(a_in);
    const one_based<const int> lenr(lenr_in);
    const one_based<const int> lenrl(lenrl_in);
    const one_based<const int> idisp(idisp_in);
    const one_based<const int> ip(ip_in);
    const one_based<const int> iq(iq_in);
    const one_based<float> w(w_in);
    const one_based<int> start(iw_in);  // start of each row of the factors

    ma30g.rmin = ma30g.eps;
    iflag = 0;
    const bool lbig = ma30i.lbig;
    auto raise_big = [lbig](float v) {
        if (lbig) ma30i.big = std::max(ma30i.big, std::fabs(v));
    };
    for (int i = 1; i <= n; ++i) w(i) = 0.0f;
    {
        int p = idisp(1);
        for (int i = 1; i <= n; ++i) {
            start(i) = p;
            p += lenr(i);
        }
    }
    auto pivot_of = [&](int k) -> float& { return a(start(k) + lenrl(k)); };
    auto has_pivot = [&](int k) { return lenr(k) > lenrl(k); };

    int stretch_first = 0;  // first row of the open singular stretch, 0 when none
    for (int i = 1; i <= n; ++i) {
        const int row_begin = start(i);
        const int row_end = start(i) + lenr(i);  // one past the last entry
        const int l_end = start(i) + lenrl(i);

        // scatter the row, eliminate with the rows of its L part, gather it
        for (int p = row_begin; p < row_end; ++p) w(icn(p)) = a(p);
        for (int p = row_begin; p < l_end; ++p) {
            const int k = icn(p);
            const float m = w(k) / pivot_of(k);
            a(p) = -m;
            w(k) = 0.0f;
            raise_big(m);
            for (int q = start(k) + lenrl(k) + 1; q < start(k) + lenr(k); ++q) {
                const int j = icn(q);
                w(j) = w(j) - m * a(q);
                raise_big(w(j));
            }
        }
        for (int p = l_end; p < row_end; ++p) {
            a(p) = w(icn(p));
            w(icn(p)) = 0.0f;
        }

        bool failed = false;
        if (iq(i) < 1) {
            // a singular row of ma30ax: it and the columns from the start of
            // its stretch on must stay zero
            if (stretch_first == 0) stretch_first = i;
            for (int p = row_begin; p < row_end && !failed; ++p) {
                if (icn(p) >= stretch_first && a(p) != 0.0f) failed = true;
            }
            if (!failed && has_pivot(i)) pivot_of(i) = 1.0f;
        } else {
            if (!has_pivot(i) || pivot_of(i) == 0.0f) {
                failed = true;
            } else if (ma30g.eps <= 1.0f) {
                const float piv = std::fabs(pivot_of(i));
                float rowmax = piv;
                for (int p = l_end + 1; p < row_end; ++p) rowmax = std::max(rowmax, std::fabs(a(p)));
                const float ratio = piv / rowmax;
                if (ratio < ma30g.rmin) {
                    iflag = i;
                    ma30g.rmin = ratio;
                }
            }
        }
        if (failed) {
            base::zv_to_out_n("t", 0, "\\\\n (Cannot reuse pivots - singularity detected by MA30B in row ",
                              ma28_detail::int_text(i), ".)");
            iflag = -i;
            // restore the zero pivots of the open stretch
            if (stretch_first != 0) {
                for (int k = stretch_first; k < i; ++k) {
                    if (has_pivot(k)) pivot_of(k) = 0.0f;
                }
            }
            return;
        }

        // at the end of a block the singular stretch closes: its pivots are 0 again
        if (ip(i) < 1 || i == n) {
            if (stretch_first != 0) {
                for (int k = stretch_first; k <= i; ++k) {
                    if (has_pivot(k)) pivot_of(k) = 0.0f;
                }
                stretch_first = 0;
            }
        }
    }
}

}  // namespace sparse
