// Analyses and factorises a sparse N x N matrix given by NZ coordinate
// entries: checks the input (listing bad and duplicate entries), groups the
// entries by rows (mc20a), sums duplicates, optionally permutes to block lower
// triangular form (mc23ax), factorises with the MA30 kernel (ma30ax), permutes
// the off-diagonal blocks to pivot order (mc22a) and estimates the growth
// (mc24a). Afterwards A/ICN hold the factors and IKEEP(N,5) holds LENR, IP,
// IQ, LENRL and LENOFF, which ma28bx and ma28c need with ma28g.idisp.
//
// IFLAG: 0 success; 1, 2 structurally or numerically singular (carried on);
// -14 success after summing duplicates; -1 structurally singular; -2
// numerically singular; -3 to -6 storage too small in ma30ax; -7 LICN too
// small for mc23ax; -8 N out of range; -9 NZ not positive; -10 LICN < NZ;
// -11 LIRN < NZ; -12 indices out of range.
#include <algorithm>
#include <cmath>

#include "base/output.h"
#include "base/termination.h"
#include "base/callinfo.h"
#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {

namespace {

// The one-line failure message: a fixed 36-character opening and the cause.
void failure_line(const std::string& cause) {
    const std::string line = " Error return from MA28A because    " + cause;
    base::zv_to_out_1("t", 0, base::str(ma28_detail::trim_right(line)));
}

}  // namespace

void ma28ax(int n, int nz, std::span<float> a_in, int licn, std::span<int> irn_in, int lirn,
            std::span<int> icn_in, float u, std::span<int> ikeep, std::span<int> iw,
            std::span<float> w_in, int& iflag, std::string& errmes) {
    BRANTEL_CALLINFO("MA28AX");
    using ma28_detail::column;
    using ma28_detail::int_field;
    using ma28_detail::int_text;
    using ma28_detail::real_text;

    // copy the controls
    iflag = 0;
    ma30e.abort1 = ma28f.abort1;
    mc23b.abort = ma28f.abort1;
    ma30e.abort2 = ma28f.abort2;
    mc23b.lp = ma28e.lp;
    ma30e.lp = ma28e.lp;
    ma30i.tol = ma28h.tol;
    ma30i.lbig = ma28h.lbig;
    ma30i.nsrch = ma28h.nsrch;
    float upriv = u;

    // check the arguments
    if (n <= 0) {
        iflag = -8;
        failure_line("N OUT OF RANGE = " + int_field(n, 10));
        return;
    }
    if (nz <= 0) {
        iflag = -9;
        failure_line("NZ NON POSITIVE = " + int_field(nz, 10));
        return;
    }
    if (licn < nz) {
        iflag = -10;
        failure_line("LICN TOO SMALL = " + int_field(licn, 10));
        return;
    }
    if (lirn < nz) {
        iflag = -11;
        failure_line("LIRN TOO SMALL = " + int_field(lirn, 10));
        return;
    }
    // the arrays must be as long as the caller says
    const auto un = static_cast<std::size_t>(n);
    if (a_in.size() < static_cast<std::size_t>(licn) || icn_in.size() < static_cast<std::size_t>(licn) ||
        irn_in.size() < static_cast<std::size_t>(lirn) || ikeep.size() < 5 * un ||
        iw.size() < 8 * un || w_in.size() < un) {
        base::error_stop("MA28AX", "E-Unexpected array length in MA28AX", base::prog_err_id);
        iflag = -10;
        return;
    }

    const one_based<float> a(a_in);
    const one_based<int> irn(irn_in);
    const one_based<int> icn(icn_in);
    const one_based<float> w(w_in);

    // range check of every entry
    for (int k = 1; k <= nz; ++k) {
        if (irn(k) >= 1 && irn(k) <= n && icn(k) >= 1 && icn(k) <= n) continue;
        if (iflag == 0) {
            base::zv_to_out_1(
                "t", 0,
                base::str("\\\\n Error return from MA28A because indices found out of range.\\\\n"));
        }
        iflag = -12;
        base::zv_to_out_n("t", 0, " Element number ", int_text(k), " with value ", real_text(a(k)),
                          " is out of range with");
        base::zv_to_out_n("t", 0, "  indices ", int_text(irn(k)), " and ", int_text(icn(k)), ".");
    }
    if (iflag < 0) return;

    // group the entries by rows; IRN becomes zero
    const std::span<int> rowstart_s = column(iw, n, 1);
    mc20a(n, nz, a_in, icn_in, rowstart_s, irn_in, 0);
    const one_based<int> rowstart(rowstart_s);

    // sum duplicates, closing the gaps; the largest absolute value
    const one_based<int> lenr(column(ikeep, n, 1));
    const one_based<int> seen_in_row(column(iw, n, 2));
    const one_based<int> first_at(column(iw, n, 3));
    for (int j = 1; j <= n; ++j) seen_in_row(j) = 0;
    float themax = 0.0f;
    bool duplicates = false;
    int write = 1;
    for (int i = 1; i <= n; ++i) {
        const int begin = rowstart(i);
        const int end = i < n ? rowstart(i + 1) : nz + 1;
        const int row_first = write;
        for (int k = begin; k < end; ++k) {
            const int j = icn(k);
            if (seen_in_row(j) == i) {
                duplicates = true;
                base::zv_to_out_n("t", 0, "\\\\n Duplicate element in position ", int_text(i), ", ",
                                  int_text(j), " with value ", real_text(a(k)), ".");
                const int f = first_at(j);
                a(f) = a(f) + a(k);
                themax = std::max(themax, std::fabs(a(f)));
                continue;
            }
            seen_in_row(j) = i;
            themax = std::max(themax, std::fabs(a(k)));
            icn(write) = j;
            a(write) = a(k);
            first_at(j) = write;
            ++write;
        }
        lenr(i) = write - row_first;
    }
    const int nzd = write - 1;  // distinct entries

    // block triangular form, or the whole matrix as one block
    const one_based<int> ip(column(ikeep, n, 2));
    const one_based<int> iq(column(ikeep, n, 3));
    const one_based<int> lenoff(column(ikeep, n, 5));
    const std::span<int> idisp_s(ma28g.idisp, 2);
    if (ma28e.lblock) {
        mc23ax(n, icn_in, a_in, licn, column(ikeep, n, 1), idisp_s, column(ikeep, n, 2),
               column(ikeep, n, 3), column(ikeep, n, 5), iw.subspan(0, 5 * un),
               iw.subspan(5 * un, 2 * un), errmes);
        if (ma28g.idisp[0] < 1) {
            iflag = ma28g.idisp[0] == -1 ? -1 : -7;
            failure_line("ERROR RETURN FROM MC23A/AD");
            return;
        }
    } else {
        for (int k = nzd; k >= 1; --k) {
            icn(licn - nzd + k) = icn(k);
            a(licn - nzd + k) = a(k);
        }
        ma28g.idisp[0] = 1;
        ma28g.idisp[1] = licn - nzd + 1;
        for (int i = 1; i <= n; ++i) {
            ip(i) = i;
            iq(i) = i;
        }
        lenoff(1) = -1;
    }

    // factorise
    if (ma28h.lbig) ma30i.big = themax;
    const bool column_lists = n < ma28h.nsrch;
    ma30ax(n, icn_in, a_in, licn, column(ikeep, n, 1), column(ikeep, n, 4), idisp_s,
           column(ikeep, n, 2), column(ikeep, n, 3), irn_in, lirn, column(iw, n, 1),
           column(iw, n, 2), column(iw, n, 3), column(iw, n, 4),
           column_lists ? column(iw, n, 7) : std::span<int>(),
           column_lists ? column(iw, n, 8) : std::span<int>(), column(iw, n, 5),
           column(iw, n, 6), upriv, iflag, errmes);
    ma28f.minirn = std::max(ma30f.minirn, nz);
    ma28f.minicn = std::max(ma30f.minicn, nz);
    ma28f.irncp = ma30f.irncp;
    ma28f.icncp = ma30f.icncp;
    ma28f.irank = ma30f.irank;
    ma28h.ndrop = ma30i.ndrop;
    if (ma28h.lbig) ma28h.big = ma30i.big;
    ma28h.themax = themax;
    if (iflag < 0) {
        failure_line("ERROR RETURN FROM MA30A/AD");
        return;
    }

    // off-diagonal blocks to pivot order
    if (ma28g.idisp[0] != 1) {
        mc22a(n, icn_in, a_in, ma28g.idisp[0] - 1, column(ikeep, n, 5), column(ikeep, n, 2),
              column(ikeep, n, 3), iw.subspan(0, 2 * un), irn_in);
    }

    // growth estimate
    if (ma28e.grow) {
        const auto from = static_cast<std::size_t>(ma28g.idisp[0] - 1);
        mc24a(n, std::span<const int>(icn_in).subspan(from),
              std::span<const float>(a_in).subspan(from), licn, column(ikeep, n, 1),
              column(ikeep, n, 4), w_in);
        w(1) = w(1) + themax;
        if (n > 1) w(2) = themax;
    }

    if (duplicates && iflag >= 0) iflag = -14;
}

}  // namespace sparse
