// ma48a: analysis of a sparse M by N matrix in coordinate form. Drops
// out-of-range entries, sums duplicates, puts a square matrix in block
// triangular form (mc21a, mc13d), merges small blocks and chooses the pivots of
// each non-triangular diagonal block with ma50a. Leaves in KEEP, IRN and JCN
// what ma48b needs (layout in ma48.h), and the block statistics in kyma48a1 and
// kyma48a2. Allocates nothing: temporaries live in IW, in unused sections of
// KEEP and in the upper halves of A, IRN and JCN.
//
// The same driver serves the growing form ma48ag (ma48ag.cpp), which works on
// the LHS nonzero store and grows it when a block's kernel ma50ag suspends.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "base/arith.h"
#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"
#include "sparse/kernel_print.h"
#include "sparse/ma48.h"
#include "sparse/ma48a_core.h"
#include "sparse/ma50a_core.h"

namespace sparse {

void ma48a(int m, int n, int ne, int job, int la, std::span<float> a, std::span<int> irn,
           std::span<int> jcn, std::span<int> keep, const ma48_cntl& cntl,
           const ma48_icntl& icntl, std::span<int> iw, ma48_info& info, float& rinfo) {
    ma48a_core(m, n, ne, job, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo, nullptr);
}

void ma48a_core(int m, int n, int ne, int job, int la, std::span<float> a_in, std::span<int> irn_in,
                std::span<int> jcn_in, std::span<int> keep_in, const ma48_cntl& cntl,
                const ma48_icntl& icntl, std::span<int> iw_in, ma48_info& info, float& rinfo,
                ma48a_growth* growth) {
    const int lp = icntl(3) >= 1 ? icntl(1) : 0;
    const int mp = icntl(2);
    const bool warn = mp > 0 && icntl(3) >= 2;
    const std::string head = " Error return from MA48A/AD because ";

    // ---- The growing form: the store's arrays, its debug switches, the
    // statistics it returns, its timing and its closing reports.
    const bool growing = growth != nullptr;
    auto debug = [&](int k) {
        return growing && k >= 1 && static_cast<std::size_t>(k) <= growth->debg.size() &&
               growth->debg[static_cast<std::size_t>(k - 1)] != 0;
    };
    auto take_store = [&] {
        a_in = growth->store.eqcoef();
        irn_in = growth->store.eqrow();
        jcn_in = growth->store.eqcol();
        la = static_cast<int>(std::min<std::size_t>({a_in.size(), irn_in.size(), jcn_in.size(), INT_MAX}));
    };
    if (growing) take_store();
    int& maxnzbeforediag = growing ? growth->maxnzbeforediag : kyma48a1.maxnzbeforediag;
    int& maxnzbeforediagblocknumber =
        growing ? growth->maxnzbeforediagblocknumber : kyma48a1.maxnzbeforediagblocknumber;
    int& maxnzbeforediagblocksize = growing ? growth->maxnzbeforediagblocksize : kyma48a1.maxnzbeforediagblocksize;
    int& totnztriangblocks = growing ? growth->totnztriangblocks : kyma48a2.totnztriangblocks;
    int& totnzoffdiagonal = growing ? growth->totnzoffdiagonal : kyma48a2.totnzoffdiagonal;
    const bool reportcpucompress = debug(113) && base::zvbas1_variables.pgknowscputimes;
    const bool reportcpureallocate = debug(178) && base::zvbas1_variables.pgknowscputimes;
    float cpuforcompressions = 0.0f, cpuforreallocates = 0.0f;
    int numberreallocates = 0;
    std::array<float, 2> largestcpu{0.0f, 0.0f};
    std::array<int, 2> blocknumbercpu{0, 0}, blocksizecpu{0, 0};
    std::array<std::string, 2> blocktypecpu{std::string(20, ' '), std::string(20, ' ')};
    std::string cpu_errmes;
    auto fatal = [&](const std::string& text) {
        base::set_errmes(growth->errmes, text);
        base::error_stop("MA48AG", growth->errmes, base::prog_err_id);
    };
    // Every return of the growing form after the argument checks ends here.
    // The store lengths are reported only when INFO(3) and INFO(4) have been
    // set by this call.
    auto closing_reports = [&](bool lengths_set) {
        if (lengths_set)
            base::zv_to_out_n("t", 0, " [MA48AG. Minimum value of MMNZ to analyse is ", base::str_from_int(info(3)),
                              ".\\\\n    Estimate of minimum value to factorise is ", base::str_from_int(info(4)),
                              ".]");
        base::zvbas1_variables.totalcpuforreallocatesma48 += cpuforreallocates;
        if (reportcpucompress && cpuforcompressions > 0.0f)
            base::zv_to_out_n("t", 0, " CPU time for compressions in MA50A is ",
                              base::str_from_re(cpuforcompressions, "F12.2"), " seconds");
        base::zvbas1_variables.totalcpuforcompressionsma48a += cpuforcompressions;
        if (reportcpureallocate && numberreallocates > 0) {
            base::zv_to_out_n("t", 0, " There were ", base::str_from_int(numberreallocates),
                              " reallocations of MMNZ etc in MA48AG via routine KYSVRAMNZ.");
            base::zv_to_out_n("t", 0, "  CPU time for these reallocations was ",
                              base::str_from_re(cpuforreallocates, "F12.2"), " seconds.");
        }
    };

    // ---- Argument checks of the growing form: each ends the run.
    if (growing) {
        if (m < 1 || n < 1) {
            fatal("E-Expect M and N > 0");
            return;
        }
        if (ne < 1) {
            fatal("E-Expect NE > 0");
            return;
        }
        if (la < 2 * static_cast<long long>(ne)) {
            base::zv_to_out_n("t", 0, "LA=", base::str_from_int(la), ", NE=", base::str_from_int(ne));
            fatal("E-Expect LA >= 2*NE");
            return;
        }
        if (job < 1 || job > 3) {
            base::zv_to_out_n("t", 0, "JOB=", base::str_from_int(job));
            fatal("E-Unexpected JOB");
            return;
        }
    }

    // ---- Argument checks.
    if (m < 1 || n < 1) {
        info(1) = -1;
        kernel_line(lp, head + "M =" + fi(m, 10) + " and N =" + fi(n, 10));
        return;
    }
    if (ne < 1) {
        info(1) = -2;
        kernel_line(lp, head + "NE =" + fi(ne, 10));
        return;
    }
    if (la < 2 * static_cast<long long>(ne)) {
        info(1) = -3;
        info(3) = 2 * ne;
        kernel_line(lp, head + "LA is" + fi(la, 10));
        kernel_line(lp, " and must be at least" + fi(info(3), 10));
        return;
    }
    if (job < 1 || job > 3) {
        info(1) = -6;
        kernel_line(lp, head + "JOB = " + fi(job, 10));
        return;
    }

    one_based<float> a(a_in);
    one_based<int> irn(irn_in), jcn(jcn_in);
    const one_based<int> keep(keep_in), iw(iw_in);
    const keep_layout kl{m, n};
    const int iptrl = kl.iptrl(), iptru = kl.iptru(), iptrd = kl.iptrd(), iptro = kl.iptro();
    const int nblock = kl.nblock(), mblock = kl.mblock(), kblock = kl.kblock();

    // ---- The given permutations (JOB = 2). Marks after the changed-column
    // flags IW(1..N), which must survive until changed columns are moved last.
    if (job == 2) {
        const int mk = n;  // marks at IW(mk+1 .. mk+max(M,N))
        for (int k = 1; k <= std::max(m, n); ++k) iw(mk + k) = 0;
        bool bad = false;
        for (int i = 1; i <= m && !bad; ++i) {
            const int r = keep(i);
            if (r < 1 || r > m || iw(mk + r) == 1) bad = true; else iw(mk + r) = 1;
        }
        for (int j = 1; j <= n && !bad; ++j) {
            const int c = keep(m + j);
            if (c < 1 || c > n || iw(mk + c) == 2) bad = true; else iw(mk + c) = 2;
        }
        if (bad) {
            info(1) = -5;
            kernel_line(lp, head + "faulty permutations input when JOB = 2");
            if (growing) closing_reports(false);
            return;
        }
    }

    // ---- Initialisation.
    info(1) = 0;
    info(2) = 0;
    info(3) = 2 * ne;
    info(4) = ne;
    for (int k = 5; k <= 9; ++k) info(k) = 0;
    info(10) = std::min(m, n);
    info(11) = info(12) = 0;
    rinfo = 0.0f;
    ma50_cntl cntl5;
    for (int k = 1; k <= 4; ++k) cntl5(k) = cntl(k);
    ma50_icntl icntl5;
    icntl5(1) = icntl(1);
    icntl5(2) = icntl(2);
    icntl5(3) = 0;
    icntl5(4) = icntl(4);
    icntl5(5) = icntl(5);
    icntl5(6) = 0;
    icntl5(7) = job == 2 ? 2 : (job == 3 ? 1 : 0);
    if (job == 2) icntl5(4) = 1;
    const float tol = cntl(4);
    const int minblk = std::max(1, icntl(6));

    // IW layout until changed columns are moved last (IW(1..N) holds the changed-column flags):
    const int hd = n;              // column list heads       IW(hd+1 .. hd+N)
    const int st = 2 * n;          // column starts           IW(st+1 .. st+N)
    const int ln = 3 * n;          // column lengths          IW(ln+1 .. ln+N)
    const int rm = 4 * n;          // row marks               IW(rm+1 .. rm+M)
    const int pm = 4 * n + m;      // transversal             IW(pm+1 .. pm+N)
    const int st2 = 5 * n + m;     // permuted starts         IW(st2+1 .. st2+N)
    const int ln2 = 6 * n + m;     // permuted lengths        IW(ln2+1 .. ln2+N)
    const int ibk = 7 * n + m;     // block starts of mc13d   IW(ibk+1 .. ibk+N)

    // ---- Column lists threaded through JCN, out-of-range entries ignored.
    for (int j = 1; j <= n; ++j) iw(hd + j) = 0;
    for (int k = 1; k <= ne; ++k) {
        const int i = irn(k), j = jcn(k);
        if (i < 1 || i > m || j < 1 || j > n) {
            ++info(12);
            if (growing) {
                base::zv_to_out_n("t", 0, "\\\\n Index out of range for entry in position", base::str_from_int(k), ".",
                                  "\\\\n Row and column indices are ", base::str_from_int(i), " and ",
                                  base::str_from_int(j), " while N=", base::str_from_int(n), ".");
                fatal("E-Index out of range for an entry");
            }
            if (info(12) <= 10 && warn)
                kernel_line(mp, " Message from MA48A/AD .. indices for entry " + fi(k, 7) + " are" +
                                    fi(i, 6) + fi(j, 6));
            jcn(k) = 0;
        } else {
            jcn(k) = iw(hd + j);
            iw(hd + j) = k;
        }
    }

    // No entry in range: there is no matrix to analyse (the kernels need at
    // least one entry), so the call ends as for NE < 1.
    if (info(12) == ne) {
        info(1) = -2;
        kernel_line(lp, head + "NE =" + fi(0, 10));
        if (growing) closing_reports(true);
        return;
    }

    // ---- Block triangular form.
    bool a7ran = false;
    bool btf = false;
    int nb = 1;
    if (minblk < n && m == n && job == 1) {
        a7ran = true;
        // Distinct row indices by columns into IRN(NE+1..).
        for (int i = 1; i <= m; ++i) iw(rm + i) = 0;
        int pos = ne;
        for (int j = 1; j <= n; ++j) {
            iw(st + j) = pos + 1 - ne;
            for (int k = iw(hd + j); k != 0; k = jcn(k)) {
                const int i = irn(k);
                if (iw(rm + i) == j) {
                    ++info(11);
                    if (growing) {
                        base::zv_to_out_n("t", 0, "\\\\n Duplicate entry in position ", base::str_from_int(pos + 1 - ne),
                                          " with indices ", base::str_from_int(i), " and ", base::str_from_int(j));
                        fatal("E-Duplicate entry");
                    }
                    if (info(11) <= 10 && warn)
                        kernel_line(mp, " Message from MA48A/AD .. duplicate in position " + fi(k, 7) +
                                            " with indices" + fi(i, 6) + fi(j, 6));
                    continue;
                }
                iw(rm + i) = j;
                ++pos;
                irn(pos) = i;
            }
            iw(ln + j) = pos + 1 - ne - iw(st + j);
        }
        const std::span<const int> pattern = irn_in.subspan(static_cast<std::size_t>(ne));
        // Maximum transversal (work KEEP(2M+1..2M+4N)).
        int numnz = 0;
        mc21a(n, pattern, la - ne, iw_in.subspan(static_cast<std::size_t>(st), n),
              iw_in.subspan(static_cast<std::size_t>(ln), n), iw_in.subspan(static_cast<std::size_t>(pm), n),
              numnz, keep_in.subspan(static_cast<std::size_t>(2 * m), 4 * static_cast<std::size_t>(n)));
        info(10) = numnz;
        if (info(10) < n) {
            // Structurally singular.
            if (icntl(7) != 0) {
                info(1) = -4;
                kernel_line(lp, head + "matrix structurally " + " singular");
                kernel_line(lp, " order is " + fi(n, 7) + " and structural rank" + fi(info(10), 7));
                if (growing) closing_reports(true);
                return;
            }
        } else {
            btf = true;
            // Columns permuted by the transversal, then the components.
            for (int k = 1; k <= n; ++k) {
                iw(st2 + k) = iw(st + iw(pm + k));
                iw(ln2 + k) = iw(ln + iw(pm + k));
            }
            int num = 0;
            mc13d(n, pattern, la - ne, iw_in.subspan(static_cast<std::size_t>(st2), n),
                  iw_in.subspan(static_cast<std::size_t>(ln2), n),
                  keep_in.subspan(static_cast<std::size_t>(m), n),
                  iw_in.subspan(static_cast<std::size_t>(ibk), n), num,
                  keep_in.subspan(static_cast<std::size_t>(2 * m), 3 * static_cast<std::size_t>(n)));
            // Block sizes; 1x1 blocks are triangular and runs of them
            // merge; small blocks absorb their successors.
            nb = 0;
            auto emit = [&](int size) {
                ++nb;
                keep(nblock + 3 * nb) = std::abs(size);
                keep(mblock + 3 * nb) = size;
            };
            // First pass: sizes, runs of 1x1 blocks merged into one negative
            // size (kept in IW(st+1..), free once the columns are permuted).
            int nraw = 0;
            int run = 0;
            for (int k = 1; k <= num; ++k) {
                const int size = (k < num ? iw(ibk + k + 1) : n + 1) - iw(ibk + k);
                if (size == 1) {
                    ++run;
                    continue;
                }
                if (run > 0) iw(st + (++nraw)) = -run;
                run = 0;
                iw(st + (++nraw)) = size;
            }
            if (run > 0) iw(st + (++nraw)) = -run;
            // Second pass: a block smaller than minblk absorbs the next one.
            int cur = iw(st + 1);
            for (int k = 2; k <= nraw; ++k) {
                const int size = iw(st + k);
                if (std::abs(cur) < minblk) {
                    cur = std::abs(cur) + std::abs(size);
                } else {
                    emit(cur);
                    cur = size;
                }
            }
            emit(cur);
        }
    }

    // ---- Permutations.
    if (btf) {
        for (int k = 1; k <= n; ++k) {
            const int r = keep(m + k);  // IOR(K): row (node) at position K
            keep(r) = k;
            keep(m + k) = iw(pm + r);   // the column matched with that row
        }
    } else {
        if (job != 2) {
            for (int i = 1; i <= m; ++i) keep(i) = i;
            for (int j = 1; j <= n; ++j) keep(m + j) = j;
        }
        nb = 1;
        keep(nblock + 3) = n;
        keep(mblock + 3) = 0;
    }
    const int lblock = kl.lblock(nb);

    // ---- Changed columns go last in their block.
    if (icntl(8) != 0) {
        if (job == 2) {
            int j0 = 0;
            for (int j = 1; j <= n; ++j) {
                if (iw(j) == 0) {
                    j0 = j;
                    break;
                }
            }
            keep(lblock + 1) = j0 == 0 ? 0 : n + 1 - j0;
        } else {
            int j1 = 1;
            for (int jb = 1; jb <= nb; ++jb) {
                const int nc = keep(nblock + 3 * jb);
                keep(lblock + jb) = 0;
                if (keep(mblock + 3 * jb) >= 0 && nc > 1) {
                    int front = j1, back = j1 + nc - 1, count = 0;
                    while (front < back) {
                        if (iw(keep(m + front)) != 0) {
                            ++front;
                        } else {
                            ++count;
                            std::swap(keep(m + front), keep(m + back));
                            --back;
                        }
                    }
                    // The column where the pointers meet is examined too (a
                    // changed column left before the tail would keep stale
                    // factors), within the limit of order - 1 columns.
                    if (front == back && iw(keep(m + front)) == 0 && count < nc - 1) ++count;
                    keep(lblock + jb) = count;
                }
                j1 += nc;
            }
        }
    }

    // ---- The row marks of the gathering cleared, and the block count kept.
    const int rmark = 2 * n;      // row marks: column stamp   IW(rmark+1 .. rmark+M)
    const int rslot = 2 * n + m;  // row marks: slot           IW(rslot+1 .. rslot+M)
    for (int i = 1; i <= m; ++i) {
        iw(rmark + i) = 0;
        iw(rslot + i) = 0;
    }
    keep(kblock + 3) = nb;

    // ---- Gather the entries by permuted columns into slots: in-block
    // entries at the front (1 upward), off-diagonal ones at the back (NE down).
    int front = 0;  // last front slot used
    int back = ne + 1;  // last back slot used
    {
        int j1 = 1;
        for (int jb = 1; jb <= nb; ++jb) {
            const int nc = keep(nblock + 3 * jb);
            const int j2 = j1 + nc - 1;
            const bool triangular = keep(mblock + 3 * jb) < 0;
            for (int j = j1; j <= j2; ++j) {
                keep(iptrd + j) = front + 1;
                keep(iptro + j) = back;
                if (triangular) {
                    ++front;
                    a(ne + front) = 0.0f;
                    irn(ne + front) = j;
                    iw(rmark + j) = j;
                    iw(rslot + j) = front;
                }
                for (int k = iw(hd + keep(m + j)); k != 0;) {
                    const int next = jcn(k);
                    const int r = keep(irn(k));
                    if (iw(rmark + r) == j) {
                        const int slot = iw(rslot + r);
                        a(ne + slot) = a(ne + slot) + a(k);
                        jcn(k) = slot;
                        const bool diagonal_slot = triangular && r == j && slot == keep(iptrd + j);
                        if (!a7ran && !diagonal_slot) {
                            ++info(11);
                            if (info(11) <= 10 && warn)
                                kernel_line(mp, " Message from MA48A/AD .. duplicate in position " +
                                                    fi(k, 7) + " with indices" + fi(irn(k), 6) +
                                                    fi(keep(m + j), 6));
                        }
                    } else {
                        int slot;
                        if (m != n || (r >= j1 && r <= j2)) {
                            slot = ++front;
                        } else {
                            slot = --back;
                        }
                        iw(rmark + r) = j;
                        iw(rslot + r) = slot;
                        a(ne + slot) = a(k);
                        irn(ne + slot) = r;
                        jcn(k) = slot;
                    }
                    k = next;
                }
            }
            j1 = j2 + 1;
        }
    }
    // ---- Row indices to IRN(1..NE); the gap cleared.
    keep(iptrd + n + 1) = front + 1;
    keep(iptro + n + 1) = back - 1;
    for (int k = 1; k <= front; ++k) irn(k) = irn(ne + k);
    for (int k = back; k <= ne; ++k) irn(k) = irn(ne + k);
    for (int k = front + 1; k < back; ++k) irn(k) = 0;

    // ---- Analyse the non-triangular blocks, from the last to the
    // first (a kernel call overwrites the values of the later blocks only).
    // IW layout for the kernels: row vectors of M, column vectors of N. The
    // row and column orders (IP, IQ) of block JB stay at offset J1-1 of their
    // vectors until the final layout. LENC and LASTC live in the IPTRU and IPTRL
    // sections of KEEP, after the forecasts of the blocks already done.
    const int ipall = 0, jfst = m, lenr = 2 * m, lastr = 3 * m, nextr = 4 * m, iwk = 5 * m;
    const int iqall = 6 * m, ifst = 6 * m + n, nextc = 6 * m + 2 * n;
    const auto iwsub = [&](int origin, int len) {
        return iw_in.subspan(static_cast<std::size_t>(origin), static_cast<std::size_t>(len));
    };
    const auto keepsub = [&](int origin, int len) {
        return keep_in.subspan(static_cast<std::size_t>(origin), static_cast<std::size_t>(len));
    };
    maxnzbeforediag = 0;
    maxnzbeforediagblocknumber = -1;
    maxnzbeforediagblocksize = -1;
    {
        int j1 = n + 1;
        for (int jb = nb; jb >= 1; --jb) {
            const int nc = keep(nblock + 3 * jb);
            j1 -= nc;
            const int p = nb - jb;  // blocks done so far
            if (keep(mblock + 3 * jb) < 0) {
                const float dtol = std::max(tol, 0.0f);
                for (int j = j1; j < j1 + nc; ++j) {
                    if (std::fabs(a(ne + keep(iptrd + j))) > dtol) ++info(5);
                }
                continue;
            }
            const int rows = nb == 1 ? m : nc;
            const int start = keep(iptrd + j1);
            const int nzb = keep(iptrd + j1 + nc) - start;
            for (int q = 0; q < nzb; ++q) irn(ne + start + q) = irn(start + q) - (j1 - 1);
            for (int c = 1; c <= nc; ++c) iw(iqall + j1 - 1 + c) = keep(iptrd + j1 + c - 1) - start + 1;
            if (job == 2) {
                for (int i = 1; i <= rows; ++i) iw(ipall + j1 - 1 + i) = i;
                for (int k = 1; k <= nc; ++k) iw(ifst + k) = k;
            }
            if (nzb > maxnzbeforediag) {
                maxnzbeforediag = nzb;
                maxnzbeforediagblocknumber = jb;
                maxnzbeforediagblocksize = rows;
            }
            info(7) = std::max(info(7), rows);
            info(8) += nc;
            info(9) += nzb;
            icntl5(6) = icntl(8) != 0 ? keep(lblock + jb) : 0;
            ma50_info info5;
            float rinfo5 = 0.0f;
            auto call_kernel = [&](ma50a_growth* g) {
                const int lak = la - ne - (start - 1);
                ma50a_kernel(rows, nc, nzb, lak, a_in.subspan(static_cast<std::size_t>(ne + start - 1), lak),
                             irn_in.subspan(static_cast<std::size_t>(ne + start - 1), lak),
                             jcn_in.subspan(static_cast<std::size_t>(ne), lak), iwsub(iqall + j1 - 1, nc), cntl5,
                             icntl5, iwsub(ipall + j1 - 1, rows), keep(mblock + 3 * jb), iwsub(jfst, rows),
                             iwsub(lenr, rows), iwsub(lastr, rows), iwsub(nextr, rows), iwsub(iwk, rows),
                             iwsub(ifst, nc), keepsub(iptru + p, nc), keepsub(iptrl + p, nc), iwsub(nextc, nc),
                             info5, rinfo5, g);
            };
            if (!growing) {
                call_kernel(nullptr);
            } else {
                // ---- The growing form: the kernel is called again after every
                // suspension, on the store as it then is.
                const std::string ch8 = fi(jb, 8);
                if (debug(112))
                    base::zv_to_out_n("t", 0, " [MA48AX. Calling MA50AX, JB=", base::str_from_int(jb), ", NR=",
                                      base::str_from_int(rows), ".]");
                base::zvaprw(base::pad_to("before calling MA50AG for block number " + ch8, 63), " ", growth->errmes);
                std::array<int, 58> holdint50a{};
                std::array<float, 11> holdreal50a{};
                bool reallocrequestedbutnotdone = false;
                float xx1 = 0.0f;
                for (;;) {
                    if (debug(136)) {
                        base::zv_to_out_1("t", 0, base::str("About to call MA50AG. C/R to continue"));
                        std::string pause(8, ' ');
                        debug_pause(pause, growth->errmes);
                    }
                    if (debug(127) || debug(117)) base::zvcpu(xx1, cpu_errmes);
                    const std::string policy = base::pad_to(base::zvbas1_variables.compressma48a, 3);
                    ma50a_growth g{growth->debg, holdint50a, holdreal50a, policy, reallocrequestedbutnotdone,
                                   cpuforcompressions, growth->errmes};
                    call_kernel(&g);
                    base::zvaprw(base::pad_to("after calling MA50AG for block number " + ch8, 63), " ",
                                 growth->errmes);
                    if (info5(1) != 11) break;
                    // Suspended: the store must reach NE + k + holdint50a(57).
                    float cpu1 = 0.0f, cpu2 = 0.0f;
                    base::zvcpu(cpu1, cpu_errmes);
                    const bool trymore = !debug(128);
                    const int laprevious = la;
                    const long long minlanew = static_cast<long long>(ne) + (start - 1) + holdint50a[56];
                    base::zv_to_out_n("t", 0,
                                      "\\\\n [Exit from MA50AG since must increase MMNZ, MMNZ1 and MMNZ2\\\\n   from ",
                                      base::str_from_int(laprevious), " to at least ",
                                      base::str_from_int8(minlanew), ".]");
                    // A length beyond the largest 4-byte integer cannot be
                    // had; the store refuses it as a negative request.
                    growth->store.kysvramnz("ma48ag", "3", trymore,
                                            minlanew > INT_MAX ? -1 : static_cast<int>(minlanew),
                                            reallocrequestedbutnotdone, growth->errmes);
                    take_store();
                    a = one_based<float>(a_in);
                    irn = one_based<int>(irn_in);
                    jcn = one_based<int>(jcn_in);
                    base::zvcpu(cpu2, cpu_errmes);
                    ++numberreallocates;
                    cpuforreallocates += cpu2 - cpu1;
                }
                if (debug(127) || debug(117)) {
                    float xx2 = 0.0f;
                    base::zvcpu(xx2, cpu_errmes);
                    const float thiscpu = xx2 - xx1;
                    const std::string thistype = base::pad_to("non-triangular", 20);
                    if (debug(117))
                        base::zv_to_out_n("t", 0, "MA48AG. Block ", base::str_from_int(jb), ", size ",
                                          base::str_from_int(rows), " (", thistype, "). CPU=",
                                          base::str_from_re(thiscpu, "F12.2"), " seconds");
                    if (debug(127)) {
                        if (thiscpu > largestcpu[0]) {
                            largestcpu[1] = largestcpu[0];
                            blocknumbercpu[1] = blocknumbercpu[0];
                            blocksizecpu[1] = blocksizecpu[0];
                            blocktypecpu[1] = blocktypecpu[0];
                            largestcpu[0] = thiscpu;
                            blocknumbercpu[0] = jb;
                            blocksizecpu[0] = rows;
                            blocktypecpu[0] = thistype;
                        } else if (thiscpu > largestcpu[1]) {
                            largestcpu[1] = thiscpu;
                            blocknumbercpu[1] = jb;
                            blocksizecpu[1] = rows;
                            blocktypecpu[1] = thistype;
                        }
                    }
                }
            }
            // Merge the kernel's flag and counts.
            switch (info5(1)) {
                case 1:
                    if (info(1) == 0 || info(1) == 4) info(1) += 2;
                    break;
                case 2:
                    if (info(1) == 0 || info(1) == 2) info(1) += 4;
                    break;
                case 3:
                    if (info(1) >= 0) info(1) = 6;
                    break;
                case -3:
                    info(1) = -3;
                    break;
                default:
                    break;
            }
            info(2) += info5(2);
            info(3) = static_cast<int>(std::min<long long>(
                std::max<long long>(info(3), static_cast<long long>(start) + ne + info5(3) - 1), INT_MAX));
            info(5) += info5(5);
            info(6) += info5(6);
            rinfo += rinfo5;
            keep(iptru + p + 1) = info5(4);             // forecast F
            keep(iptrl + p + 1) = info5(4) - 2 * rows;  // F - 2*rows
        }
    }
    {
        long long cum = 0, best = 0;
        bool any = false;
        for (int jb = 1; jb <= nb; ++jb) {
            if (keep(mblock + 3 * jb) < 0) continue;
            const int p = nb - jb;
            const long long v = cum + keep(iptru + p + 1);
            best = any ? std::max(best, v) : v;
            any = true;
            cum += keep(iptrl + p + 1);
        }
        // Held at the largest 4-byte integer when the forecast is larger.
        info(4) = any ? static_cast<int>(std::min<long long>(ne + best, INT_MAX)) : ne;
    }
    if (debug(127)) {
        const char* lead[2] = {"Largest CPU is block ", "2nd largest CPU is block "};
        for (int e = 0; e < 2; ++e) {
            if (largestcpu[e] > 0.0f)
                base::zv_to_out_n("t", 0, lead[e], base::str_from_int(blocknumbercpu[e]), ", size ",
                                  base::str_from_int(blocksizecpu[e]), " (", blocktypecpu[e], "). CPU=",
                                  base::str_from_re(largestcpu[e], "F12.2"), " seconds");
        }
    }
    if (info(1) == -3) {
        kernel_line(lp, head + "LA is" + fi(la, 10));
        kernel_line(lp, " and must be at least" + fi(info(3), 10));
        if (growing) closing_reports(true);
        return;
    }

    // ---- The final layout. Block-order row r goes to finalrow(r); final
    // column position j is block-order position cpos(j).
    const int frow = jfst;  // IW(frow+1 .. frow+M)
    const int cpos = nextc;  // IW(cpos+1 .. cpos+N)
    const int ncol = ifst;  // IW(ncol+1 .. ncol+N): input column at position j
    {
        int j1 = 1;
        for (int jb = 1; jb <= nb; ++jb) {
            const int nc = keep(nblock + 3 * jb);
            if (keep(mblock + 3 * jb) < 0) {
                for (int k = j1; k < j1 + nc; ++k) {
                    iw(frow + k) = k;
                    iw(cpos + k) = k;
                }
            } else {
                const int rows = nb == 1 ? m : nc;
                for (int lr = 1; lr <= rows; ++lr) iw(frow + j1 - 1 + lr) = j1 - 1 + iw(ipall + j1 - 1 + lr);
                for (int q = 1; q <= nc; ++q) iw(cpos + j1 - 1 + q) = j1 - 1 + iw(iqall + j1 - 1 + q);
            }
            j1 += nc;
        }
        for (int j = 1; j <= n; ++j) iw(ncol + j) = keep(m + iw(cpos + j));
    }
    // Old slot pointers saved in the IPTRL and IPTRU sections.
    const int oldd_end = keep(iptrd + n + 1);
    const int oldo_end = keep(iptro + n + 1);
    for (int c = 1; c <= n; ++c) {
        keep(iptrl + c) = keep(iptrd + c);
        keep(iptru + c) = keep(iptro + c);
    }
    for (int k = 1; k <= ne; ++k) irn(ne + k) = irn(k);
    int pos = 0;
    for (int j = 1; j <= n; ++j) {
        const int c = iw(cpos + j);
        const int s0 = keep(iptrl + c);
        const int s1 = (c < n ? keep(iptrl + c + 1) : oldd_end) - 1;
        keep(iptrd + j) = pos + 1;
        for (int slot = s0; slot <= s1; ++slot) {
            ++pos;
            irn(pos) = iw(frow + irn(ne + slot));
            jcn(ne + slot) = pos;
        }
    }
    keep(iptrd + n + 1) = pos + 1;
    for (int j = 1; j <= n; ++j) {
        const int c = iw(cpos + j);
        const int s0 = c < n ? keep(iptru + c + 1) : oldo_end + 1;
        const int s1 = keep(iptru + c) - 1;
        keep(iptro + j) = pos + 1;
        for (int slot = s0; slot <= s1; ++slot) {
            ++pos;
            irn(pos) = iw(frow + irn(ne + slot));
            jcn(ne + slot) = pos;
        }
    }
    keep(iptro + n + 1) = pos + 1;
    for (int i = 1; i <= m; ++i) keep(i) = iw(frow + keep(i));
    for (int j = 1; j <= n; ++j) keep(m + j) = iw(ncol + j);
    for (int k = 1; k <= ne; ++k) jcn(k) = jcn(k) == 0 ? ne : jcn(ne + jcn(k));

    // ---- Duplicates and out-of-range entries.
    if (info(11) > 0) {
        info(1) += 1;
        if (mp > 0 && icntl(3) > 1)
            kernel_line(mp, " Message from MA48A/AD .." + fi(info(11), 8) + " duplicates found");
        jcn(1) = -jcn(1);
    }
    if (info(12) > 0) {
        if (info(11) == 0) info(1) += 1;
        if (mp > 0 && icntl(3) > 1)
            kernel_line(mp, " Message from MA48A/AD .." + fi(info(12), 8) + " out-of-range indices found");
    }
    // ---- The rank estimate never exceeds the structural rank.
    if (info(10) < info(5)) {
        info(5) = info(10);
        if (info(1) == 0 || info(1) == 1 || info(1) == 4 || info(1) == 5) info(1) += 2;
    }
    // ---- Entry counts of the triangular blocks and off the diagonal.
    totnztriangblocks = 0;
    totnzoffdiagonal = 0;
    {
        int j1 = 1;
        for (int jb = 1; jb <= nb; ++jb) {
            const int nc = keep(nblock + 3 * jb);
            if (keep(mblock + 3 * jb) < 0) {
                for (int j = j1; j < j1 + nc; ++j)
                    totnztriangblocks += keep(iptrd + j + 1) - keep(iptrd + j);
            }
            j1 += nc;
        }
        if (keep(iptrd + n + 1) < keep(iptro + n + 1)) {
            for (int j = 1; j <= n; ++j) {
                const int d = keep(iptro + j + 1) - keep(iptro + j);
                if (d > 0) totnzoffdiagonal += d;
            }
        }
    }
    if (growing) closing_reports(true);
}

}  // namespace sparse
