// Permutes a square matrix stored by rows (ICN/A positions 1 ... NZ, row
// lengths LENR) to block lower triangular form: a zero-free diagonal by
// mc21a, the diagonal blocks by mc13d, then the entries of every row are
// split into those of its diagonal block (moved to the top of ICN/A, rows in
// permuted order, columns renumbered) and the off-diagonal ones (left at the
// front, grouped by input row, input column numbers). IDISP(1) and IDISP(2)
// give the two boundaries; IDISP(1) = -1 (structurally singular with
// mc23b.abort) or -2 (LICN too small) reports an error. errmes is not used.
#include <algorithm>

#include "base/output.h"
#include "base/callinfo.h"
#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {

namespace {

void mc23_error_line(const std::string& text) {
    const std::string line = std::string("Error return from MC23A since ") + " " + text;
    base::zv_to_out_1("t", 0, base::str(ma28_detail::trim_right(line)));
}

}  // namespace

void mc23ax(int n, std::span<int> icn_in, std::span<float> a_in, int licn,
            std::span<int> lenr_in, std::span<int> idisp_in, std::span<int> ip_in,
            std::span<int> iq_in, std::span<int> lenoff_in, std::span<int> iw,
            std::span<int> iw1, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("MC23AX");
    using ma28_detail::column;
    using ma28_detail::int_field;
    const one_based<int> icn(icn_in);
    const one_based<float> a(a_in);
    const one_based<int> lenr(lenr_in);
    const one_based<int> idisp(idisp_in);
    const one_based<int> ip(ip_in);
    const one_based<int> iq(iq_in);
    const one_based<int> lenoff(lenoff_in);
    const std::span<int> rowstart_s = column(iw1, n, 1);
    const std::span<int> permstart_s = column(iw1, n, 2);
    const one_based<int> rowstart(rowstart_s);
    const one_based<int> permstart(permstart_s);

    // row starts of the input; LENOFF keeps the full row lengths for now
    int total = 0;
    for (int i = 1; i <= n; ++i) {
        rowstart(i) = total + 1;
        total += lenr(i);
        lenoff(i) = lenr(i);
    }
    idisp(1) = total + 1;

    // zero-free diagonal
    mc21a(n, icn_in, licn, rowstart_s, lenr_in, ip_in, mc23b.numnz,
          iw.subspan(0, 4 * static_cast<std::size_t>(n)));
    if (mc23b.numnz != n && mc23b.abort) {
        idisp(1) = -1;
        mc23_error_line(" MATRIX IS STRUCTURALLY SINGULAR, RANK = " + int_field(mc23b.numnz, 6));
        return;
    }

    // the row-permuted matrix, and its strongly connected components; mc13d
    // leaves the new position of each column in IW(.,2)
    for (int i = 1; i <= n; ++i) {
        permstart(i) = rowstart(ip(i));
        lenr(i) = lenoff(ip(i));
    }
    const std::span<int> firstrow_s = column(iw, n, 4);
    mc13d(n, icn_in, licn, permstart_s, lenr_in, iq_in, firstrow_s, mc23b.num,
          iw.subspan(0, 3 * static_cast<std::size_t>(n)));
    const one_based<int> newpos(column(iw, n, 2));
    const one_based<int> firstrow(firstrow_s);

    if (mc23b.num == 1) {
        // irreducible: no block form; all entries to the end of the arrays
        for (int i = 1; i <= n; ++i) {
            ip(i) = i;
            iq(i) = i;
            lenr(i) = lenoff(i);
        }
        lenoff(1) = -1;
        mc23b.large = n;
        const int nz = idisp(1) - 1;
        idisp(1) = 1;
        idisp(2) = licn - nz + 1;
        if (nz != 0 && nz != licn) {
            for (int k = nz; k >= 1; --k) {
                icn(licn - nz + k) = icn(k);
                a(licn - nz + k) = a(k);
            }
        }
        return;
    }

    // the composite row permutation
    {
        const one_based<int> tmp(column(iw, n, 5));
        for (int i = 1; i <= n; ++i) tmp(i) = ip(iq(i));
        for (int i = 1; i <= n; ++i) ip(i) = tmp(i);
    }
    mc23b.large = 0;
    int ibeg = licn + 1;
    int iend = licn + 1;

    // moves the entries of IBEG ... IDISP(1)-1 that are still off-diagonal
    // (column index not 0) forward, closing the gaps
    auto compress = [&] {
        int to = ibeg;
        for (int p = ibeg; p <= idisp(1) - 1; ++p) {
            if (icn(p) == 0) continue;
            icn(to) = icn(p);
            a(to) = a(p);
            ++to;
        }
        idisp(1) = to;
    };

    // separate the diagonal-block entries, from the last block to the first
    for (int b = mc23b.num; b >= 1; --b) {
        const int i1 = firstrow(b);
        const int i2 = b == mc23b.num ? n : firstrow(b + 1) - 1;
        mc23b.large = std::max(mc23b.large, i2 - i1 + 1);
        for (int i = i2; i >= i1; --i) {
            const int r = ip(i);
            if (iend - idisp(1) < lenoff(r)) {
                bool short_of_room = ibeg > idisp(1) - 1;
                if (!short_of_room) {
                    compress();
                    short_of_room = iend - idisp(1) < lenoff(r);
                }
                if (short_of_room) {
                    idisp(1) = -2;
                    mc23_error_line(" LICN NOT BIG ENOUGH INCREASE BY " + int_field(n, 6));
                    return;
                }
                ibeg = licn + 1;
                int start = 1;
                for (int k = 1; k <= n; ++k) {
                    rowstart(k) = start;
                    start += lenoff(k);
                }
            }
            int count = 0;
            for (int p = rowstart(r) + lenoff(r) - 1; p >= rowstart(r); --p) {
                const int j = newpos(icn(p));
                if (j < i1) continue;
                --iend;
                a(iend) = a(p);
                icn(iend) = j;
                icn(p) = 0;
                ibeg = std::min(ibeg, p);
                ++count;
            }
            lenoff(r) -= count;
            lenr(i) = count;
        }
        ip(i2) = -ip(i2);
    }
    ip(n) = -ip(n);
    idisp(2) = iend;
    if (ibeg <= licn) compress();
}

}  // namespace sparse
