// Solves A x = b (mtype = 1) or A' x = b (any other mtype) with the factors
// that ma30ax or ma30bx left: the LU factors of the diagonal blocks from
// IDISP(1) and, when LENOFF(1) >= 0, the off-diagonal blocks from position 1,
// all in pivot numbering. Right-hand-side values that fall on the singular
// rows of a block are dropped; the largest goes to ma30h.resid.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {

void ma30c(int n, std::span<const int> icn_in, std::span<const float> a_in, int /*licn*/,
           std::span<const int> lenr_in, std::span<const int> lenrl_in,
           std::span<const int> lenoff_in, std::span<const int> idisp_in, std::span<int> ip_in,
           std::span<const int> iq_in, std::span<float> x_in, std::span<float> w_in, int mtype) {
    ma30h.resid = 0.0f;
    if (n < 1) return;
    const one_based<const int> icn(icn_in);
    const one_based<const float> a(a_in);
    const one_based<const int> lenr(lenr_in);
    const one_based<const int> lenrl(lenrl_in);
    const one_based<const int> lenoff(lenoff_in);
    const one_based<const int> idisp(idisp_in);
    const one_based<int> ip(ip_in);
    const one_based<const int> iq(iq_in);
    const one_based<float> x(x_in);
    const one_based<float> w(w_in);
    const bool use_off = lenoff(1) >= 0;

    // starts of the factor rows and of the off-diagonal rows
    std::vector<int> row_start(static_cast<std::size_t>(n) + 1);
    std::vector<int> off_start(static_cast<std::size_t>(n) + 1);
    {
        int p = idisp(1);
        int q = 1;
        for (int i = 1; i <= n; ++i) {
            row_start[static_cast<std::size_t>(i)] = p;
            p += lenr(i);
            off_start[static_cast<std::size_t>(i)] = q;
            if (use_off) q += lenoff(i);
        }
    }
    auto start_of = [&row_start](int i) { return row_start[static_cast<std::size_t>(i)]; };
    auto off_of = [&off_start](int i) { return off_start[static_cast<std::size_t>(i)]; };

    if (mtype == 1) {
        // the last row closes the last block for the duration of the solve
        ip(n) = -ip(n);
        for (int i = 1; i <= n; ++i) w(i) = x(std::abs(ip(i)));
        int block_first = 1;
        for (int i = 1; i <= n; ++i) {
            float wi = w(i);
            if (use_off) {
                for (int p = off_of(i); p < off_of(i) + lenoff(i); ++p) wi = wi - a(p) * w(icn(p));
            }
            // L part: the multipliers are stored with their sign reversed
            for (int p = start_of(i); p < start_of(i) + lenrl(i); ++p) wi = wi + a(p) * w(icn(p));
            w(i) = wi;
            if (ip(i) >= 0) continue;

            // row i closes a block: back-substitute it, singular tail first
            int r = i;
            while (r >= block_first && iq(r) <= 0) {
                ma30h.resid = std::max(ma30h.resid, std::fabs(w(r)));
                w(r) = 0.0f;
                --r;
            }
            for (; r >= block_first; --r) {
                const int piv = start_of(r) + lenrl(r);
                float wr = w(r);
                for (int p = piv + 1; p < start_of(r) + lenr(r); ++p) wr = wr - a(p) * w(icn(p));
                w(r) = wr / a(piv);
            }
            block_first = i + 1;
        }
        for (int i = 1; i <= n; ++i) x(std::abs(iq(i))) = w(i);
        ip(n) = -ip(n);
        return;
    }

    // transposed system: blocks from the last to the first
    for (int i = 1; i <= n; ++i) w(i) = x(std::abs(iq(i)));
    int block_last = n;
    while (block_last >= 1) {
        int block_first = block_last;
        while (block_first > 1 && ip(block_first - 1) >= 0) --block_first;

        // U' forward, row by row; a singular row starts the singular tail
        bool singular_tail = false;
        for (int r = block_first; r <= block_last; ++r) {
            if (!singular_tail && iq(r) < 0) singular_tail = true;
            if (singular_tail) {
                ma30h.resid = std::max(ma30h.resid, std::fabs(w(r)));
                w(r) = 0.0f;
                continue;
            }
            if (w(r) == 0.0f) continue;
            const int piv = start_of(r) + lenrl(r);
            const float wr = w(r) / a(piv);
            w(r) = wr;
            for (int p = piv + 1; p < start_of(r) + lenr(r); ++p) {
                w(icn(p)) = w(icn(p)) - a(p) * wr;
            }
        }

        // L' backward, then the off-diagonal rows of the block
        for (int r = block_last; r >= block_first; --r) {
            const float wr = w(r);
            if (wr == 0.0f) continue;
            for (int p = start_of(r); p < start_of(r) + lenrl(r); ++p) {
                w(icn(p)) = w(icn(p)) + a(p) * wr;
            }
        }
        if (use_off) {
            for (int r = block_last; r >= block_first; --r) {
                const float wr = w(r);
                if (wr == 0.0f) continue;
                for (int p = off_of(r); p < off_of(r) + lenoff(r); ++p) {
                    w(icn(p)) = w(icn(p)) - a(p) * wr;
                }
            }
        }
        block_last = block_first - 1;
    }
    for (int i = 1; i <= n; ++i) x(std::abs(ip(i))) = w(i);
}

}  // namespace sparse
