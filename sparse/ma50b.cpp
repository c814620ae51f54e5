// ma50b: factorisation of one block (M by N, by columns in AA/IRNA/IPTRA) as
// P L U Q with the pivot sequence recommended by ma50a. The first NP columns of
// the pivot order are eliminated in packed storage by a left-looking column
// algorithm; the rest form a dense block factorised by ma50e, ma50f or ma50g.
// JOB 1: first factorisation (threshold pivoting); 2: same pivots, new values;
// 3: as 1, keeping the leading unchanged columns. Factors go to FACT/IRNF with
// column pointers IPTRL/IPTRU (layout in ma48.h and ma50c.cpp). Keeps no state.
//
// The same kernel serves the growing form ma50bg (ma50bg.cpp): given its hold
// arrays, it suspends at the head of a column that does not fit instead of
// giving up, and a later call with longer FACT/IRNF moves the part stored from
// the end of the arrays up by the growth and resumes that column.
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "base/convert.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"
#include "sparse/kernel_print.h"
#include "sparse/ma48.h"
#include "sparse/ma50b_core.h"

namespace sparse {

namespace {

// Positions in holdint50b (1-based) of the locals that carry over between
// columns; the others of the table are kept at 0 (this kernel keeps them per
// column, so they need no saving).
enum hold_int : int {
    h_state = 1, h_drop = 3, h_ia1 = 8, h_ia2 = 9, h_if1 = 10, h_if2 = 11, h_il1 = 13, h_il2 = 14,
    h_iu1 = 17, h_iu2 = 18, h_jlast = 23, h_k = 24, h_lp = 25, h_mf = 26, h_mord = 27, h_mp = 28,
    h_neu = 29, h_nf = 30, h_minlfactnew = 33, h_previouslfact = 34
};
enum hold_real : int { h_u = 5 };

}  // namespace

void ma50b_kernel(int m, int n, int ne, int job, std::span<const float> aa_in,
                  std::span<const int> irna_in, std::span<const int> iptra_in,
                  const ma50_cntl& cntl5, const ma50_icntl& icntl5, std::span<int> ip_in,
                  std::span<const int> iq_in, int np, int lfact, std::span<float> fact_in,
                  std::span<int> irnf_in, std::span<int> iptrl_in, std::span<int> iptru_in,
                  std::span<float> w_in, std::span<int> iw_in, ma50_info& info5, float& rinfo5,
                  ma50b_growth* growth) {
    // ---- The growing form's entry: a fresh start or the resumption of a
    // suspended factorisation.
    const bool growing = growth != nullptr;
    auto debug = [&](int k) {
        return growing && k >= 1 && static_cast<std::size_t>(k) <= growth->debg.size() &&
               growth->debg[static_cast<std::size_t>(k - 1)] != 0;
    };
    auto hold = [&](int k) -> int& { return growth->holdint50b[static_cast<std::size_t>(k - 1)]; };
    auto fatal = [&](const char* text, int kind) {
        base::set_errmes(growth->errmes, text);
        base::error_stop("MA50BG", growth->errmes, kind);
    };
    const bool may_suspend = growing && !debug(109);
    bool resuming = false;
    if (growing) {
        if (hold(h_state) != 0 && hold(h_state) != 1) {
            fatal("E-Unexpected value of HoldInt50B(1)", base::prog_err_id);
            return;
        }
        resuming = hold(h_state) == 1;
    }

    // ---- The message unit and the information cleared.
    const int lp = icntl5(3) >= 1 ? icntl5(1) : 0;
    info5(1) = 0;
    if (!resuming) {
        info5(4) = info5(5) = info5(6) = info5(7) = 0;
        rinfo5 = 0.0f;
    }
    auto error_head = [&](const char* text) {
        kernel_line(lp, "");
        kernel_line(lp, text);
    };
    const char* head = " **** Error return from MA50B ****";
    const char* head_blank = " **** Error return from MA50B **** ";
    auto error_lfact = [&] {
        info5(1) = -3;
        if (lp > 0) {
            error_head(head_blank);
            kernel_line(lp, " LFACT must be increased from" + fi(lfact, 7) + " to at least" + fi(info5(4), 7));
        }
    };

    // ---- Argument checks (a resumed call was checked when it started).
    if (!resuming) {
        if (m < 1 || n < 1) {
            info5(1) = -1;
            if (lp > 0) {
                error_head(head);
                kernel_line(lp, " M =" + fi(m, 8) + " N =" + fi(n, 8));
            }
            return;
        }
        if (ne < 1) {
            info5(1) = -2;
            if (lp > 0) {
                error_head(head);
                kernel_line(lp, " NE =" + fi(ne, 6));
            }
            return;
        }
        if (np < 0 || np > n) {
            info5(1) = -7;
            if (lp > 0) {
                error_head(head);
                kernel_line(lp, " NP =" + fi(np, 8) + " N =" + fi(n, 8));
            }
            return;
        }
        if (lfact < std::max(m, ne + 2)) {
            info5(4) = std::max(m, ne + 2);
            error_lfact();
            return;
        }
    }
    const one_based<const float> aa(aa_in);
    const one_based<const int> irna(irna_in), iptra(iptra_in), iq(iq_in);
    const one_based<float> fact(fact_in), w(w_in);
    const one_based<int> ip(ip_in), irnf(irnf_in), iptrl(iptrl_in), iptru(iptru_in), iw(iw_in);
    if (!resuming) {
        if ((job == 2 || job == 3) && irnf(1) != 0) {
            info5(1) = -6;
            if (lp > 0) {
                error_head(" **** Error return from MA50B ***");
                kernel_line(lp, " Call with JOB=" + fi(job, 1) + " follows JOB=1 call in which entries were dropped");
            }
            return;
        }
        if (job < 1 || job > 3) {
            info5(1) = -5;
            if (lp > 0) {
                error_head(head);
                kernel_line(lp, " JOB =" + fi(job, 2));
            }
            return;
        }
    }

    // ---- Resumption: the locals come back from the hold arrays.
    int k0 = 0, previouslfact = 0;
    if (resuming) {
        if (hold(h_drop) != 0 && hold(h_drop) != 1) {
            fatal("E-Unexpected HoldInt50B(3) value", base::prog_err_id);
            return;
        }
        k0 = hold(h_k);
        previouslfact = hold(h_previouslfact);
        const int jl = hold(h_jlast), mfh = hold(h_mf), if1h = hold(h_if1), if2h = hold(h_if2);
        const int iu2h = hold(h_iu2);
        // A saved state that no suspension can have left would make the
        // kernel address outside its arrays.
        const bool consistent = (job == 1 || job == 3) && jl >= 0 && k0 > jl && k0 <= n &&
                                mfh >= 0 && mfh <= m && previouslfact >= 1 && iu2h >= 2 &&
                                if2h <= previouslfact && if1h <= if2h + 1 && (if1h > if2h || if1h >= 1);
        if (!consistent) {
            fatal("E-Unexpected value of HoldInt50B(1)", base::prog_err_id);
            return;
        }
    }

    // ---- The columns kept from the last call, the controls and the work arrays cleared.
    const int jlast = resuming ? hold(h_jlast)
                      : (job > 1 && icntl5(6) > 0 && icntl5(6) < n) ? std::min(np, n - icntl5(6))
                                                                  : 0;
    const float u = resuming ? growth->holdreal50b[h_u - 1] : std::min(std::max(cntl5(2), 0.0f), 1.0f);
    const float droptol = cntl5(3);
    const float pivtol = cntl5(4);
    if (!resuming) {
        for (int i = 1; i <= m; ++i) {
            w(i) = 0.0f;
            iw(n + i) = 0;
        }
    }
    int mord = resuming ? hold(h_mord) : 0;
    int if1 = resuming ? hold(h_if1) : lfact + 1;
    int if2 = resuming ? hold(h_if2) : lfact;
    const int nf = n - np;
    int mf = resuming ? hold(h_mf) : 0;
    int il2 = jlast > 0 ? iptrl(jlast) : 2;
    long long neu = resuming ? hold(h_neu) : 0;
    const bool natural = iq(1) <= 0;
    auto colj = [&](int k) { return natural ? k : iq(k); };
    auto col_range = [&](int j, int& ia1, int& ia2) {
        ia1 = iptra(j);
        ia2 = j < n ? iptra(j + 1) - 1 : ne;
    };
    auto lprev = [&](int k) { return k == 1 ? 2 : iptrl(k - 1); };  // IPTRL(0) = 2

    // The dense block: its rows (those not yet pivotal) in increasing index.
    auto dense_setup = [&] {
        mf = m - mord;
        int r = 0;
        for (int i = 1; i <= m; ++i) {
            if (ip(i) > 0) {
                ++r;
                iw(n + i) = n;
                irnf(lfact - mf + r) = i;
                ip(i) = np + r;
            }
        }
        if1 = lfact + 1 - static_cast<int>(std::max(static_cast<long long>(mf) * nf,
                                                     static_cast<long long>(mf) + nf));
        if2 = if1 - 1;
    };
    auto dense_count = [&](int mm, int nn) {
        for (int k = 1; k <= std::min(mm, nn); ++k)
            rinfo5 = rinfo5 + (static_cast<float>(mm - k + 1) +
                               2.0f * static_cast<float>(nn - k) * static_cast<float>(mm - k));
    };
    // Dense factorisation of the MF by NF block at FACT(IF1).
    auto dense_factorise = [&](int f1) {
        if (mf > 0 && nf > 0) {
            int rank = 0;
            const std::span<float> blk = fact_in.subspan(static_cast<std::size_t>(f1 - 1));
            const std::span<int> piv = irnf_in.subspan(static_cast<std::size_t>(f1 + mf - 1));
            if (icntl5(5) > 1) ma50g(mf, nf, blk, mf, icntl5(5), pivtol, piv, rank);
            else if (icntl5(5) == 1) ma50f(mf, nf, blk, mf, pivtol, piv, rank);
            else ma50e(mf, nf, blk, mf, pivtol, piv, rank);
            info5(5) += rank;
            dense_count(mf, nf);
        }
        if (info5(5) < std::min(m, n)) info5(1) = 1;
    };


    // The growing form's check of the dense part's size MF*NF at position
    // `pos`; false when it overflows (the run has then been stopped). The
    // product is formed in 64 bits: the run's sticky overflow flag, which an
    // earlier unrelated operation may have set, must not fail a valid block.
    auto dense_size_ok = [&](const char* pos) {
        if (!growing) return true;
        if (static_cast<long long>(mf) * nf <= INT_MAX) return true;
        base::zv_to_out_n("t", 0, " Integer overflow calculating MF*NF since\\\\n    MF=", base::str_from_int(mf),
                          ", NF=", base::str_from_int(nf), " (in pos ", pos, ").");
        base::zv_to_out_n("t", 0,
                          " This occurs because wanted to swith to full matrix processing\\\\n  for a submatrix with ",
                          base::str_from_int(mf), " rows in a diagonal block with ", base::str_from_int(m), " rows.");
        base::zv_to_out_n("t", 0,
                          " At present, this software cannot handle such a large full\\\\n  submatrix since it "
                          "would have more than 2^31 entries\\\\n   so must stop with an error.");
        const std::string text = std::string("E-Integer overflow calculating MF*NF, pos ") + pos;
        fatal(text.c_str(), base::user_err_id);
        return false;
    };
    // The growing form's guard before a column is stored in dense form.
    auto dense_column_fits = [&](const char* tail, const char* text) {
        if (!growing || static_cast<long long>(if2) + mf <= lfact) return true;
        base::zv_to_out_n("t", 0, "\\\\n %% IF2=", base::str_from_int(if2), ", MF=", base::str_from_int(mf),
                          " so LFACT=", base::str_from_re(static_cast<float>(lfact)), tail);
        fatal(text, base::prog_err_id);
        return false;
    };

    // ---- JOB = 2: the pivots of the last JOB = 1 call on new values.
    if (job == 2 && !resuming) {
        mf = irnf(2);
        const int f1 = iptrl(n) + 1;
        if2 = f1 - 1;
        const long long need =
            std::max(static_cast<long long>(f1) + static_cast<long long>(mf) * nf - 1,
                     static_cast<long long>(f1) + mf + nf - 1);
        if (need > lfact) {  // the factor arrays no longer hold the kept layout
            info5(4) = static_cast<int>(std::min<long long>(need, 2147483647LL));
            error_lfact();
            return;
        }
        for (int k = 1; k <= jlast; ++k) {
            if (k <= np && iptru(k) < iptrl(k)) ++info5(5);  // kept pivots count in the rank
        }
        for (int k = jlast + 1; k <= n; ++k) {
            const int j = colj(k);
            int ia1, ia2;
            col_range(j, ia1, ia2);
            for (int ii = ia1; ii <= ia2; ++ii) w(irna(ii)) = aa(ii);
            // Apply the stored U entries, from the last to the first.
            for (int p = iptru(k); p >= lprev(k) + 1; --p) {
                const int jj = irnf(p);
                const int r = irnf(iptru(jj) + 1);
                const float amult = -w(r) * fact(iptru(jj) + 1);
                fact(p) = amult;
                w(r) = 0.0f;
                for (int q = iptru(jj) + 2; q <= iptrl(jj); ++q) w(irnf(q)) = w(irnf(q)) + fact(q) * amult;
                rinfo5 = (rinfo5 + 1.0f) + static_cast<float>(2 * (iptrl(jj) - iptru(jj) - 1));
            }
            if (k <= np) {
                if (iptru(k) < iptrl(k)) {
                    for (int q = iptru(k) + 1; q <= iptrl(k); ++q) {
                        fact(q) = w(irnf(q));
                        w(irnf(q)) = 0.0f;
                    }
                    const float piv = fact(iptru(k) + 1);
                    if (std::fabs(piv) <= pivtol) {
                        info5(1) = -(7 + k);
                        if (lp > 0) {
                            error_head(head_blank);
                            kernel_line(lp, " Small pivot found in column" + fi(k, 6) + " of the permuted matrix.");
                        }
                        return;
                    }
                    fact(iptru(k) + 1) = 1.0f / piv;
                    ++info5(5);
                    rinfo5 += 1.0f;
                } else {
                    // A column without pivot: clear what it left in W, as the
                    // first factorisation did, so that it cannot reach later columns.
                    for (int ii = ia1; ii <= ia2; ++ii) w(irna(ii)) = 0.0f;
                    for (int p = lprev(k) + 1; p <= iptru(k); ++p) {
                        const int jj = irnf(p);
                        for (int q = iptru(jj) + 2; q <= iptrl(jj); ++q) w(irnf(q)) = 0.0f;
                    }
                }
            } else {
                if (!dense_column_fits(" is too small. [JOB=2]", "E-LFACT too small. Full column case [JOB=2]"))
                    return;
                for (int r = 1; r <= mf; ++r) {
                    const int row = irnf(f1 + r - 1);
                    fact(if2 + r) = w(row);
                    w(row) = 0.0f;
                }
                if2 += mf;
            }
        }
        info5(4) = std::max(f1 + mf + nf - 1, if2);
        info5(7) = mf;
        dense_factorise(f1);
        return;
    }

    // ---- JOB = 3 rebuilds IP from the stored factors.
    if (job == 3 && !resuming) {
        for (int j = 1; j <= np; ++j) {
            if (iptru(j) < iptrl(j)) {
                const int r = irnf(iptru(j) + 1);
                if (j <= jlast) {
                    ip(r) = -j;
                    ++mord;
                    ++info5(5);  // a kept pivot counts in the rank
                } else {
                    ip(r) = j;
                }
            }
        }
        const int mfold = irnf(2);
        const int f1 = iptrl(n) + 1;
        for (int r = 1; r <= mfold; ++r) ip(irnf(f1 + r - 1)) = np + r;
        mf = mfold;
    }
    // ---- The L column starts of the columns kept from the last call.
    const int mn = m + n;
    if (!resuming) {
        for (int j = 1; j <= jlast; ++j) iw(mn + j) = iptrl(j);
    }

    bool counting = false;                       // info5(1) = -3: only the space is counted
    int front = resuming ? hold(h_iu2) : il2;    // end of the finished columns at the front

    // ---- Give up; IP becomes a complete recommendation.
    auto give_up = [&](int k) {
        std::vector<std::pair<int, int>> rest;
        for (int i = 1; i <= m; ++i) {
            if (ip(i) <= 0) ip(i) = -ip(i);
            else rest.emplace_back(ip(i), i);
        }
        std::sort(rest.begin(), rest.end());
        int next = k;
        for (const auto& [old, i] : rest) ip(i) = next++;
        error_lfact();
    };

    // The growing form's suspension at the head of column k: the locals go to
    // the hold arrays and the caller is told the smallest LFACT that fits.
    auto suspend = [&](int k, int ia1, int ia2, int iu1, int iu2, int il1, int lend) {
        const long long need = static_cast<long long>(lfact) + iu2 + 1 + m - il1;
        if (need > INT_MAX) {
            base::zv_to_out_1("t", 0,
                              base::str("\\\\n It seems that there has been integer overflow when \\\\n  "
                                        "calculating minimum size of MMNZ for LU decomposition."));
            base::zv_to_out_1("t", 0,
                              base::str(" Sorry, that means that you cannot access enough memory\\\\n  to "
                                        "complete the LU decomposition."));
            base::manreftt("diz9.4.1.1", "[See section 4.1.1 of ZAV-9.]", growth->errmes);
            base::zv_to_out_n("t", 0, " [Current value of LFACT is ", base::str_from_int(lfact),
                              ". Now need to add ", base::str_from_int8(need - lfact), " to it.]");
            fatal("E-MinMMNZ too large", base::user_err_id);
            return;
        }
        std::fill(growth->holdint50b.begin(), growth->holdint50b.end(), 0);
        std::fill(growth->holdreal50b.begin(), growth->holdreal50b.end(), 0.0f);
        hold(h_state) = 1;
        hold(h_ia1) = ia1;
        hold(h_ia2) = ia2;
        hold(h_if1) = if1;
        hold(h_if2) = if2;
        hold(h_il1) = il1;
        hold(h_il2) = lend;
        hold(h_iu1) = iu1;
        hold(h_iu2) = iu2;
        hold(h_jlast) = jlast;
        hold(h_k) = k;
        hold(h_lp) = lp;
        hold(h_mf) = mf;
        hold(h_mord) = mord;
        hold(h_mp) = icntl5(3) >= 2 ? icntl5(2) : 0;
        hold(h_neu) = static_cast<int>(neu);
        hold(h_nf) = nf;
        hold(h_minlfactnew) = static_cast<int>(need);
        hold(h_previouslfact) = lfact;
        growth->holdreal50b[h_u - 1] = u;
        info5(1) = 11;
    };
    // The resumed column's shift: what is stored from the end of FACT and
    // IRNF moves up by the growth; the front area stays where it is.
    auto shift = [&](int k, int iu2, int& il1, int& lend) {
        hold(h_state) = 0;
        const int x = lfact - previouslfact;
        if (x <= 0) {
            base::zv_to_out_n("t", 0, "\\\\n [MA50BG. LFACT=", base::str_from_int(lfact), ", PreviousLFACT=",
                              base::str_from_int(previouslfact), ".]");
            fatal("E-Expect LFACTExtra > 0", base::prog_err_id);
            return false;
        }
        for (int i = if2; i >= if1; --i) fact(i + x) = fact(i);
        if (k > np) {
            // The old arrays end at previouslfact: nothing below position 1 is moved.
            const int low = std::max(lfact - mf - nf + 1, x + 1);
            for (int i = lfact; i >= low; --i) irnf(i) = irnf(i - x);
        }
        il1 += x;
        lend += x;
        if1 += x;
        if2 += x;
        if (il1 - iu2 <= m) {
            fatal("E-Reallocation does not solve problem", base::prog_err_id);
            return false;
        }
        return true;
    };

    // ---- The column loop.
    for (int k = resuming ? k0 : jlast + 1; k <= n; ++k) {
        const bool resumed_here = resuming && k == k0;
        if (debug(20) && !resumed_here && k % 50 == 0)
            base::zv_to_out_n("t", 0, "MA50BG. When K=", base::str_from_int(k), ", INFO(4)=",
                              base::str_from_int(info5(4)));
        if (k == np + 1 && !resumed_here) {  // the first column of the dense part
            dense_setup();
            if (!dense_size_ok("1")) return;
        }
        // ---- Column j's entries and the room its U and L parts start from.
        const int j = colj(k);
        int ia1, ia2;
        col_range(j, ia1, ia2);
        int iu1 = front + 1;
        int iu2 = iu1 - 1;
        int il1 = if1 - 1 + ia1 - ia2;
        int lend = il1 - 1;
        if (resumed_here) {
            if (!shift(k, iu2, il1, lend)) return;
        } else {
            info5(4) = static_cast<int>(std::max<long long>(info5(4), neu + lfact - il1 + iu2 + m + 1));
        }
        // ---- Room test.
        if (il1 - iu2 <= m && may_suspend) {
            suspend(k, ia1, ia2, iu1, iu2, il1, lend);
            return;
        }
        if (il1 - iu2 <= m) {
            if (counting) {
                give_up(k);
                return;
            }
            info5(1) = -3;
            counting = true;
            neu = static_cast<long long>(iu2) + lfact + 1 - mf - if1;
            if1 = lfact + 1 - mf;
            if2 = if1 - 1;
            int p = 2;
            for (int jj = 1; jj <= std::min(k - 1, np); ++jj) {
                const int len = iptrl(jj) - iptru(jj);
                const int src = iptru(jj) + 1;
                iptru(jj) = p;
                for (int q = 0; q < len; ++q) {
                    fact(p + 1 + q) = fact(src + q);
                    irnf(p + 1 + q) = irnf(src + q);
                }
                p += len;
                iptrl(jj) = p;
                iw(mn + jj) = p;
                neu -= len;
            }
            front = p;
            iu1 = front + 1;
            iu2 = iu1 - 1;
            il1 = if1 - 1 + ia1 - ia2;
            lend = il1 - 1;
            if (il1 - iu2 <= m) {
                give_up(k);
                return;
            }
        }
        // ---- Load column j.
        for (int ii = ia1; ii <= ia2; ++ii) {
            const int i = irna(ii);
            if (iw(n + i) == -1) {
                info5(1) = -4;
                if (lp > 0) {
                    error_head(head_blank);
                    kernel_line(lp, " Entry in row" + fi(i, 9) + " and column" + fi(j, 9) + " duplicated");
                }
                return;
            }
            iw(n + i) = -1;
            w(i) = aa(ii);
            irnf(il1 + ii - ia1) = i;
        }
        iptrl(k) = il1 + ia2 - ia1;
        iw(mn + k) = iptrl(k);
        iw(k) = il1;
        // ---- Depth-first search for the updating columns.
        {
            int jc = k;
            for (;;) {
                bool descended = false;
                const int pend = std::abs(iw(mn + jc));
                for (int p = iw(jc); p <= pend; ++p) {
                    const int i = irnf(p);
                    if (iw(n + i) >= k) continue;
                    if (ip(i) <= 0) {
                        const int jn = -ip(i);
                        iw(n + i) = -jc;
                        iw(jc) = p + 1;
                        jc = jn;
                        iw(jc) = iptru(jc) + 2;
                        descended = true;
                        break;
                    }
                    iw(n + i) = k;
                    --il1;
                    irnf(il1) = i;
                }
                if (descended) continue;
                if (jc == k) break;
                const int r = irnf(iptru(jc) + 1);
                ++iu2;
                irnf(iu2) = r;
                jc = -iw(n + r);
                iw(n + r) = k;
            }
        }
        // ---- Eliminate, over the U list from its last entry to its first.
        for (int p = iu2; p >= iu1; --p) {
            const int r = irnf(p);
            const int jj = -ip(r);
            if (std::fabs(w(r)) >= droptol) {
                const float amult = -w(r) * fact(iptru(jj) + 1);
                w(r) = amult;
                for (int q = iptru(jj) + 2; q <= iptrl(jj); ++q) w(irnf(q)) = w(irnf(q)) + fact(q) * amult;
                rinfo5 = (rinfo5 + 1.0f) + static_cast<float>(2 * (iptrl(jj) - iptru(jj) - 1));
            }
        }
        // ---- Store U (the step numbers and the multipliers).
        {
            int q = iu1 - 1;
            for (int p = iu1; p <= iu2; ++p) {
                const int r = irnf(p);
                if (droptol > 0.0f && std::fabs(w(r)) < droptol) {
                    ++info5(6);
                } else {
                    ++q;
                    irnf(q) = -ip(r);
                    fact(q) = w(r);
                }
                w(r) = 0.0f;
            }
            if (counting) {
                neu += q - iu1 + 1;
                iu2 = iu1 - 1;
            } else {
                iu2 = q;
            }
        }
        iptru(k) = iu2;
        bool drop = false;
        int colend = iu2;
        if (k <= np) {
            // ---- A sparse column.
            if (droptol > 0.0f) {
                int dst = lend + 1;
                for (int q = lend; q >= il1; --q) {
                    const int i = irnf(q);
                    if (std::fabs(w(i)) < droptol) {
                        ++info5(6);
                        w(i) = 0.0f;
                        drop = true;
                    } else {
                        irnf(--dst) = i;
                    }
                }
                il1 = dst;
            }
            float maxent = 0.0f;
            for (int q = il1; q <= lend; ++q) maxent = std::max(maxent, std::fabs(w(irnf(q))));
            const float pivlim = u * maxent;
            const int nl = lend - il1 + 1;
            int best = 0;
            int q = iu2;
            for (int p = il1; p <= lend; ++p) {
                const int i = irnf(p);
                ++q;
                irnf(q) = i;
                fact(q) = w(i);
                w(i) = 0.0f;
                const float av = std::fabs(fact(q));
                if (av >= pivlim && av > pivtol && (best == 0 || ip(i) < ip(irnf(best)))) best = q;
            }
            if (nl > 0 && best == 0) {
                if (droptol > 0.0f) info5(6) += nl;  // the L part is discarded
            } else if (nl > 0) {
                std::swap(irnf(best), irnf(iu2 + 1));
                std::swap(fact(best), fact(iu2 + 1));
                ++info5(5);
                fact(iu2 + 1) = 1.0f / fact(iu2 + 1);
                rinfo5 += 1.0f;
                ++mord;
                ip(irnf(iu2 + 1)) = -k;
                if (debug(27) && irnf(iu2 + 1) != k)
                    base::zv_to_out_n("t", 0, " [MA50BG. Recommended pivot number ", base::str_from_int(k),
                                      " changed to be in row ", base::str_from_int(irnf(iu2 + 1)), ".]");
                colend = iu2 + nl;
            }
        } else {
            // ---- A dense column.
            if (!counting && !dense_column_fits(" is too small.", "E-LFACT too small. Full column case")) return;
            for (int r = 1; r <= mf; ++r) {
                const int row = irnf(lfact - mf + r);
                if (!counting) fact(if2 + r) = w(row);
                w(row) = 0.0f;
            }
            if (!counting) if2 += mf;
        }
        // ---- Column end, then pruning of the L columns that updated it.
        iptrl(k) = colend;
        iw(mn + k) = colend;
        front = colend;
        if (!drop) {
            for (int p = iu1; p <= iu2; ++p) {
                const int jj = irnf(p);
                if (iw(mn + jj) < 0) continue;
                const int lb = iptru(jj) + 2, le = iptrl(jj);
                if (k <= np) {
                    bool has = false;
                    for (int q = lb; q <= le && !has; ++q) has = ip(irnf(q)) == -k;
                    if (!has) continue;
                }
                int last = lb - 1;
                for (int q = lb; q <= le; ++q) {
                    if (ip(irnf(q)) <= 0) {
                        ++last;
                        std::swap(irnf(q), irnf(last));
                        std::swap(fact(q), fact(last));
                    }
                }
                iw(mn + jj) = -last;
            }
        }
    }

    // ---- After the loop: the dense part moved next to the sparse factors.
    if (np == n) {
        dense_setup();
        if (!dense_size_ok("2")) return;
    }
    for (int i = 1; i <= m; ++i) ip(i) = std::abs(ip(i));
    irnf(1) = info5(6);
    irnf(2) = mf;
    info5(7) = mf;
    fact(1) = droptol;
    fact(2) = pivtol;
    if (counting) {
        error_lfact();
        return;
    }
    if (!dense_size_ok("3")) return;
    const int f1 = iptrl(n) + 1;
    for (long long q = 0; q < static_cast<long long>(mf) * nf; ++q)
        fact(f1 + static_cast<int>(q)) = fact(if1 + static_cast<int>(q));
    for (int r = 0; r < mf; ++r) irnf(f1 + r) = irnf(lfact - mf + 1 + r);
    // ---- The dense block.
    dense_factorise(f1);
}


void ma50b(int m, int n, int ne, int job, std::span<const float> aa, std::span<const int> irna,
           std::span<const int> iptra, const ma50_cntl& cntl5, const ma50_icntl& icntl5,
           std::span<int> ip, std::span<const int> iq, int np, int lfact, std::span<float> fact,
           std::span<int> irnf, std::span<int> iptrl, std::span<int> iptru, std::span<float> w,
           std::span<int> iw, ma50_info& info5, float& rinfo5) {
    ma50b_kernel(m, n, ne, job, aa, irna, iptra, cntl5, icntl5, ip, iq, np, lfact, fact, irnf, iptrl,
                 iptru, w, iw, info5, rinfo5, nullptr);
}

}  // namespace sparse
