// ma48b: factorisation of a matrix with the pattern and entry order of an
// earlier ma48a call. Places the values through the map in JCN, checks the
// triangular diagonal blocks, factorises every other diagonal block with
// ma50b and packs the factors after the permuted matrix in A and IRN. Fills
// kyma48b1. Needs: KEEP, IRN, JCN as ma48a left them. Leaves: the factors that
// ma48c reads (INFO(1) >= 0).
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "sparse/kernel_alloc.h"
#include "sparse/kernel_print.h"
#include "sparse/ma48.h"

namespace sparse {

void ma48b(int m, int n, int ne, int job, int la, std::span<float> a_in, std::span<int> irn_in,
           std::span<const int> jcn_in, std::span<int> keep_in, const ma48_cntl& cntl,
           const ma48_icntl& icntl, std::span<float> w_in, std::span<int> iw_in, ma48_info& info,
           float& rinfo) {
    // ---- The column order vector handed to the kernel (natural order).
    std::vector<int> iqb = allocate_iqb(n, "MA48B");
    const int lp = icntl(3) >= 1 ? icntl(1) : 0;
    const std::string head = " Error return from MA48B/BD ";

    // ---- Argument checks.
    if (m < 1 || n < 1) {
        info(1) = -1;
        kernel_line(lp, head + "because M =" + fi(m, 10) + " and N =" + fi(n, 10));
        return;
    }
    if (ne < 1) {
        info(1) = -2;
        kernel_line(lp, head + "because NE =" + fi(ne, 10));
        return;
    }
    auto la_message = [&] {
        kernel_line(lp, head + "because LA is" + fi(la, 10));
        kernel_line(lp, " and must be at least" + fi(info(4), 10));
    };
    if (la < 2 * ne) {
        info(1) = -3;
        info(4) = 2 * ne;
        la_message();
        return;
    }
    if (job < 1 || job > 3) {
        info(1) = -6;
        kernel_line(lp, head + "because JOB = " + fi(job, 10));
        return;
    }

    // ---- The kernel's controls, and where the analysis left its blocks in KEEP.
    info(1) = 0;
    ma50_cntl cntl5;
    for (int k = 1; k <= 4; ++k) cntl5(k) = cntl(k);
    ma50_icntl icntl5;
    icntl5(1) = icntl(1);
    icntl5(2) = icntl(2);
    icntl5(3) = 0;
    icntl5(4) = icntl(4);
    icntl5(5) = icntl(5);
    icntl5(6) = 0;
    icntl5(7) = 0;
    const one_based<float> a(a_in);
    const one_based<int> irn(irn_in), keep(keep_in), iw(iw_in);
    const one_based<const int> jcn(jcn_in);
    const keep_layout kl{m, n};
    const int iptrl = kl.iptrl(), iptru = kl.iptru(), iptrd = kl.iptrd(), iptro = kl.iptro();
    const int nblock = kl.nblock(), mblock = kl.mblock(), kblock = kl.kblock();
    const int nb = keep(kblock + 3);
    const int lblock = kl.lblock(nb);

    // ---- The values move to their analysed positions.
    info(4) = ne;
    info(5) = info(6) = 0;
    rinfo = 0.0f;
    const float tol = cntl(4);
    // The values are staged in A(NE+1..2NE), which may overlap the factor
    // area; when a refactorisation keeps the factors of unchanged columns
    // (JOB > 1 with changed columns), they are staged apart instead, so that
    // the kept factors survive.
    std::vector<float> staged;
    const bool keeps_factors = job > 1 && icntl(8) != 0;
    if (keeps_factors) staged.assign(a_in.begin(), a_in.begin() + ne);
    auto value = [&](int k) -> float { return keeps_factors ? staged[static_cast<std::size_t>(k - 1)] : a(ne + k); };
    if (!keeps_factors) {
        for (int k = 1; k <= ne; ++k) a(ne + k) = a(k);
    }
    if (jcn(1) < 1) {
        for (int k = 1; k <= ne; ++k) a(k) = 0.0f;
        a(-jcn(1)) = value(1);
        for (int k = 2; k <= ne; ++k) a(jcn(k)) = a(jcn(k)) + value(k);
    } else {
        for (int k = 1; k <= ne; ++k) a(jcn(k)) = value(k);
    }

    // ---- The factors' statistics cleared, and the factor area after the entries.
    kyma48b1.totnzludiag = 0;
    kyma48b1.maxnzludiag = 0;
    kyma48b1.maxnzludiagblocknumber = -1;
    iqb[0] = 0;
    const int newne = keep(iptro + n + 1) - 1;
    int offset = 0;
    auto incompatible = [&] {
        info(1) = -7;
        kernel_line(lp, head + "with JOB=2 because ");
        kernel_line(lp, " the matrix is incompatible with expectations");
        keep(kblock + 3) = nb;  // the block count stays readable after the failure
    };

    // ---- The blocks in order; a triangular block is only checked for small pivots.
    int j1 = 1;
    for (int jb = 1; jb <= nb; ++jb, j1 += keep(nblock + 3 * (jb - 1))) {
        const int nc = keep(nblock + 3 * jb);
        keep(kblock + 3 * jb) = 0;
        if (keep(mblock + 3 * jb) < 0) {
            for (int j = j1; j < j1 + nc; ++j) keep(iptrl + j) = keep(iptru + j) = 0;
            bool small = false;
            for (int j = j1; j < j1 + nc; ++j) {
                if (std::fabs(a(keep(iptrd + j))) <= std::max(tol, 0.0f)) small = true;
            }
            if (!small) {
                info(5) += nc;
                continue;
            }
            if (job == 2) {
                incompatible();
                return;
            }
            keep(mblock + 3 * jb) = nc;  // factorised as a general block from now on
        }
        // ---- A non-triangular block, factorised on its own numbering.
        if (icntl(8) != 0) icntl5(6) = keep(lblock + jb);
        const int rows = nb == 1 ? m : nc;
        const int start = keep(iptrd + j1);
        const int nzb = keep(iptrd + j1 + nc) - start;
        for (int k = start; k < start + nzb; ++k) irn(k) -= j1 - 1;
        for (int j = j1; j < j1 + nc; ++j) keep(iptrd + j) -= start - 1;
        for (int i = 1; i <= rows; ++i) iw(j1 - 1 + i) = i;
        ma50_info info5;
        float rinfo5 = 0.0f;
        const int lfact = la - newne - offset;
        const std::size_t f0 = static_cast<std::size_t>(newne + offset);
        ma50b(rows, nc, nzb, job, a_in.subspan(static_cast<std::size_t>(start - 1), nzb),
              irn_in.subspan(static_cast<std::size_t>(start - 1), nzb),
              keep_in.subspan(static_cast<std::size_t>(iptrd + j1 - 1), nc), cntl5, icntl5,
              iw_in.subspan(static_cast<std::size_t>(j1 - 1), rows), iqb, keep(mblock + 3 * jb), lfact,
              a_in.subspan(f0, lfact), irn_in.subspan(f0, lfact),
              keep_in.subspan(static_cast<std::size_t>(iptrl + j1 - 1), nc),
              keep_in.subspan(static_cast<std::size_t>(iptru + j1 - 1), nc), w_in,
              iw_in.subspan(static_cast<std::size_t>(m)), info5, rinfo5);
        const int last = j1 + nc - 1;
        const int np = keep(mblock + 3 * jb);
        // ---- LU entry counts.
        if (info5(1) >= -3) {
            const int numrowfullhere = irn(newne + offset + 2);
            // Formed in 64 bits; held at the largest 4-byte integer.
            const int numnzluhere = static_cast<int>(std::min<long long>(
                keep(iptrl + last) + static_cast<long long>(numrowfullhere) * numrowfullhere - 2, INT_MAX));
            kyma48b1.totnzludiag += numnzluhere;
            if (numnzluhere > kyma48b1.maxnzludiag) {
                kyma48b1.maxnzludiag = numnzluhere;
                kyma48b1.maxnzludiagblocknumber = jb;
                kyma48b1.nzbeforelargestnzlu = nzb;
            }
        }
        // ---- Back to whole-matrix numbering.
        for (int k = start; k < start + nzb; ++k) irn(k) += j1 - 1;
        for (int j = j1; j < j1 + nc; ++j) keep(iptrd + j) += start - 1;
        // ---- The kernel's flag, and the space the block takes.
        if (info5(1) == -6) {
            info(1) = -6;
            kernel_line(lp, head + "with JOB greater than 1");
            kernel_line(lp, " and entries dropped during previous factorization");
            keep(kblock + 3) = nb;
            return;
        }
        if (info5(1) < -7) {
            incompatible();
            return;
        }
        if (info5(1) == -3) {
            info(1) = -3;
            info(4) += info5(4);
            offset = 0;
            continue;
        }
        if (info(1) == -3) {
            info(4) += info5(4);
        } else {
            info(4) = std::max(info(4), newne + offset + info5(4));
            keep(kblock + 3 * jb) = offset + 1;
            // The block's space: its packed columns, then its dense block with
            // the dense row list and interchanges (MF rows as the kernel left
            // them, which may exceed rows - NP when a packed column had no pivot).
            const long long mf = irn(newne + offset + 2);
            const long long nf = nc - np;
            offset += keep(iptrl + last) + static_cast<int>(std::max(mf * nf, mf + nf));
            if (info5(1) == 1) info(1) = 2;
        }
        rinfo += rinfo5;
        info(5) += info5(5);
        info(6) += info5(6);
    }

    // ---- The space needed, and the block count kept.
    info(4) = std::max(info(4), 2 * ne);
    keep(kblock + 3) = nb;
    if (info(1) == -3) la_message();
}

}  // namespace sparse
