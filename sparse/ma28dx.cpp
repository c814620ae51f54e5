// Places the NZ new values A(k), at rows IVECT(k) and columns JVECT(k) of the
// input numbering, into the factor structure that ma28ax left (off-diagonal
// blocks from position 1, factors from IDISP(1), all in pivot numbering), for
// ma28bx. Positions that receive no value become 0; W1 receives the largest
// new absolute value. Values for the same position are summed (IFLAG = N+1);
// an index out of range gives -12, a position outside the pattern -13.
// Positions are marked during the placement by negating their ICN entries.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/output.h"
#include "base/callinfo.h"
#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {

void ma28dx(int n, std::span<float> a_in, int /*licn*/, std::span<const int> ivect_in,
            std::span<const int> jvect_in, int nz, std::span<int> icn_in,
            std::span<const int> lenr_in, std::span<const int> lenrl_in,
            std::span<const int> lenoff_in, std::span<const int> ip_in,
            std::span<const int> iq_in, std::span<int> iw1, std::span<int> iw, float& w1,
            int& iflag, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("MA28DX");
    using ma28_detail::column;
    using ma28_detail::int_text;
    using ma28_detail::real_text;
    const one_based<float> a(a_in);
    const one_based<const int> ivect(ivect_in);
    const one_based<const int> jvect(jvect_in);
    const one_based<int> icn(icn_in);
    const one_based<const int> lenr(lenr_in);
    const one_based<const int> lenrl(lenrl_in);
    const one_based<const int> lenoff(lenoff_in);
    const one_based<const int> ip(ip_in);
    const one_based<const int> iq(iq_in);
    const one_based<int> block(column(iw1, n, 1));
    const one_based<int> new_row(column(iw1, n, 2));
    const one_based<int> new_col(column(iw1, n, 3));
    const one_based<int> off_start(column(iw, n, 1));
    const one_based<int> row_start(column(iw, n, 2));
    const int idisp1 = ma28g.idisp[0];
    const int idisp2 = ma28g.idisp[1];
    const bool has_off = lenoff(1) >= 0;

    // block of each pivot row, inverse permutations, row starts
    {
        int b = 1;
        int off = 1;
        int fac = idisp1;
        for (int i = 1; i <= n; ++i) {
            block(i) = b;
            if (ip(i) < 0) ++b;
            new_row(std::abs(ip(i))) = i;
            new_col(std::abs(iq(i))) = i;
            off_start(i) = off;
            if (has_off) off += lenoff(i);
            row_start(i) = fac;
            fac += lenr(i);
        }
    }

    // place the values, following chains of displaced input values
    bool stop = false;
    for (int k = 1; k <= nz && !stop; ++k) {
        if (k <= idisp2 && icn(k) < 0) continue;
        float v = a(k);
        int ii = ivect(k);
        int jj = jvect(k);
        for (int step = 1; step <= nz; ++step) {
            if (ii < 1 || ii > n || jj < 1 || jj > n) {
                iflag = -12;
                base::zv_to_out_n("t", 0, "\\\\n Element ", int_text(k), " with value ", real_text(v),
                                  " has");
                base::zv_to_out_n("t", 0, "  indices ", int_text(ii), ", ", int_text(jj),
                                  " which are out of range.");
                stop = true;
                break;
            }
            const int i = new_row(ii);
            const int j = new_col(jj);
            const int bi = block(i);
            const int bj = block(j);
            int found = 0;
            if (bi > bj) {
                for (int p = off_start(i); p < off_start(i) + lenoff(i); ++p) {
                    if (std::abs(icn(p)) == j) {
                        found = p;
                        break;
                    }
                }
            } else if (bi < bj) {
                iflag = -13;
                base::zv_to_out_n("t", 0, "\\\\n (Is nonzero ", int_text(ii), ", ", int_text(jj),
                                  " in zero off-diagonal block.)");
                stop = true;
                break;
            } else if (j < i) {
                // the L part is ordered by pivot position: halve it
                int lo = row_start(i);
                int hi = row_start(i) + lenrl(i) - 1;
                for (int halving = 0; halving <= n && lo <= hi; ++halving) {
                    const int mid = (lo + hi) / 2;
                    const int c = std::abs(icn(mid));
                    if (c == j) {
                        found = mid;
                        break;
                    }
                    if (c < j) {
                        lo = mid + 1;
                    } else {
                        hi = mid - 1;
                    }
                }
            } else {
                for (int p = row_start(i) + lenrl(i); p < row_start(i) + lenr(i); ++p) {
                    if (std::abs(icn(p)) == j) {
                        found = p;
                        break;
                    }
                }
            }
            if (found == 0) {
                iflag = -13;
                base::zv_to_out_n("t", 0, "\\\\n (Element ", int_text(ii), ", ", int_text(jj),
                                  " was not in L/U pattern.)");
                stop = true;
                break;
            }

            const int p = found;
            if (icn(p) < 0) {
                // a second value for this position
                a(p) = a(p) + v;
                iflag = n + 1;
                break;
            }
            icn(p) = -icn(p);
            if (p > nz || p <= k) {
                a(p) = v;
                break;
            }
            // position p still holds an input value: place v, carry that one on
            const float displaced = a(p);
            a(p) = v;
            v = displaced;
            ii = ivect(p);
            jj = jvect(p);
        }
    }

    // unmark the positions that received values; zero the others
    w1 = 0.0f;
    for (int p = 1; p <= idisp2; ++p) {
        if (icn(p) < 0) {
            icn(p) = -icn(p);
            w1 = std::max(w1, std::fabs(a(p)));
        } else {
            a(p) = 0.0f;
        }
    }
}

}  // namespace sparse
