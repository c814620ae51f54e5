// ma50a: analysis of one block (an M by N matrix held by columns) by threshold
// Markowitz pivoting. Simulates the sparse elimination on the pattern and the
// values until the reduced matrix is dense enough, then leaves the rest to the
// dense phase of ma50b. Needs: the block by columns in A/IRN(1..NE) with column
// starts IQ; positions NE+1..LA free. Leaves: IP(i) = position of row i,
// IQ(k) = column in position k, NP = columns to eliminate in sparse storage,
// the forecasts in INFO5 and RINFO5. Keeps no state.
//
// The same kernel serves the growing form ma50ag (ma50ag.cpp): given its hold
// arrays and compression policy, a column or row that does not fit suspends
// the analysis instead of failing, and a later call with longer arrays
// resumes it at the placement that failed.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include <cblas.h>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_switches.h"
#include "base/str.h"
#include "base/termination.h"
#include "sparse/kernel_print.h"
#include "sparse/ma48.h"
#include "sparse/ma50a_core.h"

namespace sparse {

namespace {

// Positions in holdint50a (1-based) of the quantities that a suspended
// analysis needs again. Element 1 is the resumption point, 57 the length the
// caller must provide and 58 the start of the column file when the failed
// column placement began; the rest is this kernel's own layout.
enum hold_int : int {
    h_state = 1, h_dispc = 2, h_dispr = 3, h_jlast = 4, h_nulli = 5, h_nullj = 6, h_mord = 7,
    h_nord = 8, h_ndrop = 9, h_nered = 10, h_minc = 11, h_nefact = 12, h_pivot = 13, h_ipiv = 14,
    h_jpiv = 15, h_pivbeg = 16, h_pivend = 17, h_lenpiv = 18, h_lenr0 = 19, h_lenc0 = 20,
    h_position = 21, h_off = 22, h_j = 23, h_ifill = 24, h_len = 25, h_pos = 26, h_dropped = 27,
    h_k = 28, h_minlanew = 57, h_dispcwas = 58
};
enum hold_real : int { h_amult = 2, h_cpiv = 6, h_u = 11 };

constexpr int maxnumbercompresses = 5;  // the "few" policy

bool policy_is(std::string_view policy, std::string_view word) {
    return base::equal_ignore_trailing_blanks(policy, word);
}

}  // namespace

void ma50a(int m, int n, int ne, int la, std::span<float> a, std::span<int> irn,
           std::span<int> jcn, std::span<int> iq, const ma50_cntl& cntl5,
           const ma50_icntl& icntl5, std::span<int> ip, int& np, std::span<int> jfirst,
           std::span<int> lenr, std::span<int> lastr, std::span<int> nextr, std::span<int> iw,
           std::span<int> ifirst, std::span<int> lenc, std::span<int> lastc,
           std::span<int> nextc, ma50_info& info5, float& rinfo5) {
    ma50a_kernel(m, n, ne, la, a, irn, jcn, iq, cntl5, icntl5, ip, np, jfirst, lenr, lastr, nextr,
                 iw, ifirst, lenc, lastc, nextc, info5, rinfo5, nullptr);
}

void ma50a_kernel(int m, int n, int ne, int la, std::span<float> a_in, std::span<int> irn_in,
                  std::span<int> jcn_in, std::span<int> iq_in, const ma50_cntl& cntl5,
                  const ma50_icntl& icntl5, std::span<int> ip_in, int& np,
                  std::span<int> jfirst_in, std::span<int> lenr_in, std::span<int> lastr_in,
                  std::span<int> nextr_in, std::span<int> iw_in, std::span<int> ifirst_in,
                  std::span<int> lenc_in, std::span<int> lastc_in, std::span<int> nextc_in,
                  ma50_info& info5, float& rinfo5, ma50a_growth* growth) {
    // ---- The growing form's entry: the pause, then a fresh analysis or the
    // resumption of a suspended one.
    const bool growing = growth != nullptr;
    auto debug = [&](int k) {
        return growing && k >= 1 && static_cast<std::size_t>(k) <= growth->debg.size() &&
               growth->debg[static_cast<std::size_t>(k - 1)] != 0;
    };
    auto hold = [&](int k) -> int& { return growth->holdint50a[static_cast<std::size_t>(k - 1)]; };
    auto holdr = [&](int k) -> float& { return growth->holdreal50a[static_cast<std::size_t>(k - 1)]; };
    auto fatal = [&](const char* text, int kind) {
        base::set_errmes(growth->errmes, text);
        base::error_stop("MA50AG", growth->errmes, kind);
    };
    int resume = 0;
    if (growing) {
        if (debug(136)) {
            base::zv_to_out_1("t", 0, base::str("Called MA50AG. C/R to continue"));
            std::string ch8(8, ' ');
            debug_pause(ch8, growth->errmes);
        }
        resume = hold(h_state);
        if (resume != 0 && resume != 1 && resume != 2) {
            fatal("E-Unexpected value of HoldInt50A(1)", base::prog_err_id);
            resume = 0;
        }
    }
    const bool may_suspend = growing && !debug(109);
    const std::string_view policy = growing ? growth->compressma48a : std::string_view("yes");

    const int lp = icntl5(3) >= 1 ? icntl5(1) : 0;
    const int mp = icntl5(3) >= 2 ? icntl5(2) : 0;
    auto error_head = [&] {
        kernel_line(lp, "");
        kernel_line(lp, " **** Error return from MA50A ****");
    };
    auto error_la = [&] {
        info5(1) = -3;
        if (lp > 0) {
            error_head();
            kernel_line(lp, " LA  must be increased from" + fi(la, 9) + " to at least" + fi(info5(3), 9));
        }
    };

    if (resume == 0) {
        // ---- Information.
        info5(1) = 0;
        info5(2) = 0;
        info5(3) = ne;
        info5(4) = ne;
        info5(5) = info5(6) = info5(7) = 0;
        rinfo5 = 0.0f;

        // ---- Checks.
        if (m < 1 || n < 1) {
            info5(1) = -1;
            if (lp > 0) {
                error_head();
                kernel_line(lp, " M =" + fi(m, 8) + " N =" + fi(n, 8));
            }
            return;
        }
        if (ne < 1) {
            info5(1) = -2;
            if (lp > 0) {
                error_head();
                kernel_line(lp, " NE =" + fi(ne, 10));
            }
            return;
        }
        if (la < ne) {
            info5(3) = ne;
            error_la();
            return;
        }
    }

    const one_based<float> a(a_in);
    const one_based<int> irn(irn_in), jcn(jcn_in), iq(iq_in), ip(ip_in), jfirst(jfirst_in),
        lenr(lenr_in), lastr(lastr_in), nextr(nextr_in), iw(iw_in), ifirst(ifirst_in),
        lenc(lenc_in), lastc(lastc_in), nextc(nextc_in);

    // ---- Parameters.
    float u = std::min(std::max(cntl5(2), 0.0f), 1.0f);
    const float droptol = cntl5(3);
    const float zerotol = cntl5(4);
    const int mode = icntl5(7);
    const bool rowlists = icntl5(4) <= 0;
    const int msrch = icntl5(4) == 0 ? n : icntl5(4);

    // The quantities of the search that live from pass to pass, and those of
    // the elimination step in progress (kept in the hold arrays at a
    // suspension).
    int jlast = 0, nulli = 0, nullj = 0, mord = 0, nord = 0, ndrop = 0, nered = 0;
    int dispc = 0, dispr = 0, minc = 1, nefact = 0, pivot = 1;
    int ipiv = 0, jpiv = 0, pivbeg = 0, pivend = 0, lenpiv = 0, lenr0 = 0, lenc0 = 0, position = 0;
    int off = 0, j = 0, ifill = 0, len = 0, pos = 0, dropped = 0, k = 0;
    int dispcwas = 0;
    long long minlanew = 0;
    float amult = 0.0f, cpiv = 0.0f;

    auto save = [&](int point) {
        std::fill(growth->holdint50a.begin(), growth->holdint50a.end(), 0);
        std::fill(growth->holdreal50a.begin(), growth->holdreal50a.end(), 0.0f);
        hold(h_state) = point;
        hold(h_dispc) = dispc, hold(h_dispr) = dispr, hold(h_jlast) = jlast, hold(h_nulli) = nulli;
        hold(h_nullj) = nullj, hold(h_mord) = mord, hold(h_nord) = nord, hold(h_ndrop) = ndrop;
        hold(h_nered) = nered, hold(h_minc) = minc, hold(h_nefact) = nefact, hold(h_pivot) = pivot;
        hold(h_ipiv) = ipiv, hold(h_jpiv) = jpiv, hold(h_pivbeg) = pivbeg, hold(h_pivend) = pivend;
        hold(h_lenpiv) = lenpiv, hold(h_lenr0) = lenr0, hold(h_lenc0) = lenc0;
        hold(h_position) = position, hold(h_off) = off, hold(h_j) = j, hold(h_ifill) = ifill;
        hold(h_len) = len, hold(h_pos) = pos, hold(h_dropped) = dropped, hold(h_k) = k;
        hold(h_minlanew) = static_cast<int>(std::min<long long>(minlanew, INT_MAX));
        hold(h_dispcwas) = dispcwas;
        holdr(h_amult) = amult, holdr(h_cpiv) = cpiv, holdr(h_u) = u;
        info5(1) = 11;
    };
    auto restore = [&] {
        dispc = hold(h_dispc), dispr = hold(h_dispr), jlast = hold(h_jlast), nulli = hold(h_nulli);
        nullj = hold(h_nullj), mord = hold(h_mord), nord = hold(h_nord), ndrop = hold(h_ndrop);
        nered = hold(h_nered), minc = hold(h_minc), nefact = hold(h_nefact), pivot = hold(h_pivot);
        ipiv = hold(h_ipiv), jpiv = hold(h_jpiv), pivbeg = hold(h_pivbeg), pivend = hold(h_pivend);
        lenpiv = hold(h_lenpiv), lenr0 = hold(h_lenr0), lenc0 = hold(h_lenc0);
        position = hold(h_position), off = hold(h_off), j = hold(h_j), ifill = hold(h_ifill);
        len = hold(h_len), pos = hold(h_pos), dropped = hold(h_dropped), k = hold(h_k);
        minlanew = hold(h_minlanew), dispcwas = hold(h_dispcwas);
        amult = holdr(h_amult), cpiv = holdr(h_cpiv), u = holdr(h_u);
        // A state that no suspension can have left would make the kernel
        // address outside its arrays: it is refused, never followed.
        const bool consistent =
            pivot >= 1 && pivot <= n && ipiv >= 1 && ipiv <= m && jpiv >= 1 && jpiv <= n && j >= 1 &&
            j <= n && j != jpiv && pivbeg >= 1 && pivend >= pivbeg && pivend <= la && lenpiv == pivend - pivbeg &&
            off >= 0 && off < lenr(ipiv) && ifill >= 1 && ifill <= lenpiv && len >= 0 && dispc >= 1 &&
            dispc <= la + 1 && dispr >= 1 && dispr <= la + 1 && dispcwas >= 1 && dispcwas <= la + 1 &&
            (resume == 1 || (k > pivbeg && k <= pivend && iq(j) >= 1 && pos > iq(j) &&
                             pos <= iq(j) + len + ifill && irn(k) >= 1 && irn(k) <= m));
        if (!consistent) {
            fatal("E-Unexpected value of HoldInt50A(1)", base::prog_err_id);
            info5(1) = -3;
            return false;
        }
        hold(h_state) = 0;
        info5(1) = 0;
        return true;
    };

    // Count lists: columns by JFIRST/NEXTC/LASTC, rows by IFIRST/NEXTR/LASTR.
    auto col_add = [&](int c) {
        const int h = jfirst(lenc(c));
        nextc(c) = h;
        lastc(c) = 0;
        if (h != 0) lastc(h) = c;
        jfirst(lenc(c)) = c;
    };
    auto col_remove = [&](int c) {
        const int l = lastc(c), nx = nextc(c);
        if (l != 0) nextc(l) = nx; else jfirst(lenc(c)) = nx;
        if (nx != 0) lastc(nx) = l;
    };
    auto row_add = [&](int i) {
        const int h = ifirst(lenr(i));
        nextr(i) = h;
        lastr(i) = 0;
        if (h != 0) lastr(h) = i;
        ifirst(lenr(i)) = i;
    };
    auto row_remove = [&](int i) {
        const int l = lastr(i), nx = nextr(i);
        if (l != 0) nextr(l) = nx; else ifirst(lenr(i)) = nx;
        if (nx != 0) lastr(nx) = l;
    };
    // An empty column takes the next position, or is parked after jlast.
    auto order_empty_column = [&](int c) {
        if (c <= jlast) {
            ++nord;
            iq(c) = -nord;
            if (nord == jlast) {
                nord = jlast + nullj;
                nullj = 0;
                jlast = n;
            }
        } else {
            ++nullj;
            iq(c) = -(jlast + nullj);
        }
        lastc(c) = 0;
        nextc(c) = 0;
    };

    if (resume == 0) {
        jlast = n - icntl5(6);
        if (jlast < 1 || jlast > n) jlast = n;

        // ---- Column counts.
        for (int c = 1; c < n; ++c) lenc(c) = iq(c + 1) - iq(c);
        lenc(n) = ne + 1 - iq(n);

        // ---- Initial drop.
        nered = ne;
        if (droptol > 0.0f) {
            int kk = 0;
            for (int c = 1; c <= n; ++c) {
                const int kb = iq(c);
                const int ke = kb + lenc(c) - 1;
                iq(c) = kk + 1;
                for (int p = kb; p <= ke; ++p) {
                    if (std::fabs(a(p)) >= droptol) {
                        ++kk;
                        a(kk) = a(p);
                        irn(kk) = irn(p);
                    } else {
                        ++info5(6);
                    }
                }
                lenc(c) = kk + 1 - iq(c);
            }
            nered = kk;
        }

        // ---- Mode 2 keeps the recommended row order.
        if (mode == 2) {
            for (int i = 1; i <= m; ++i) nextr(i) = ip(i);
            if (icntl5(4) != 1) {
                info5(1) = -6;
                if (lp > 0) {
                    error_head();
                    kernel_line(lp, " ICNTL(4) = " + fi(icntl5(4), 9));
                }
                return;
            }
        }

        // ---- The row file.
        for (int i = 1; i <= m; ++i) {
            iw(i) = 0;
            lenr(i) = 0;
            jfirst(i) = 0;
        }
        for (int kk = 1; kk <= nered; ++kk) ++lenr(irn(kk));
        ip(1) = lenr(1) + 1;
        for (int i = 2; i <= m; ++i) ip(i) = ip(i - 1) + lenr(i);
        dispc = nered + 1;
        dispr = nered + 1;
        for (int c = 1; c <= n; ++c) {
            for (int kk = iq(c); kk <= iq(c) + lenc(c) - 1; ++kk) {
                const int i = irn(kk);
                if (iw(i) == c) {
                    info5(1) = -4;
                    if (lp > 0) {
                        error_head();
                        kernel_line(lp, " Entry in row" + fi(i, 9) + " and column" + fi(c, 9) + " duplicated");
                    }
                    return;
                }
                iw(i) = c;
                --ip(i);
                jcn(ip(i)) = c;
            }
        }
        for (int i = 1; i <= m; ++i) iw(i) = 0;

        // ---- Rows; empty rows take the last positions.
        if (rowlists) {
            for (int c = 1; c <= n; ++c) ifirst(c) = 0;
        }
        for (int i = m; i >= 1; --i) {
            if (lenr(i) == 0) {
                ip(i) = nulli - m;
                ++nulli;
            } else if (rowlists) {
                row_add(i);
            }
        }
        // ---- Columns.
        for (int c = n; c >= 1; --c) {
            if (lenc(c) == 0) {
                if (mode != 2) {
                    order_empty_column(c);
                } else {
                    lastc(c) = 0;
                    nextc(c) = 0;
                }
            } else {
                col_add(c);
            }
        }
        minc = 1;
        nefact = 0;
        pivot = 1;
    } else if (!restore()) {
        return;
    }

    // Largest absolute value of column c.
    auto col_max = [&](int c) -> float {
        const int kb = iq(c);
        const int idx = static_cast<int>(cblas_isamax(lenc(c), &a(kb), 1));
        return std::fabs(a(kb + idx));
    };

    // Where the rows of a long column sit: for columns of at least
    // long_column entries, the offset of each row's entry from the column's
    // start (-1: none), so that the elimination finds the pivot row and the
    // rows of the pivot column in a long column without scanning it. The
    // offsets survive the moves and compressions of the column file, which
    // keep the order within a column; the elimination keeps them up to date
    // as it removes and adds entries. An offset is used only after checking
    // that the column holds that row there, so a stale one costs a scan,
    // never a different result.
    constexpr int long_column = 64;
    std::vector<int> hint_slot;             // column -> its offsets' slot, or -1
    std::vector<std::vector<int>> hints;    // per slot, offsets by row
    const long long hint_budget = 32LL * (m + 1);  // offsets of 32 columns at a time
    long long hint_used = 0;
    auto hinted = [&](int c) -> std::vector<int>* {
        if (hint_slot.empty()) return nullptr;
        const int sl = hint_slot[static_cast<std::size_t>(c)];
        return sl < 0 ? nullptr : &hints[static_cast<std::size_t>(sl)];
    };
    // Offsets for column c when it is long and the budget allows (rebuilt from
    // the column when they were dropped).
    auto hint_column = [&](int c) -> std::vector<int>* {
        if (lenc(c) < long_column) return nullptr;
        if (hint_slot.empty()) hint_slot.assign(static_cast<std::size_t>(n) + 1, -1);
        int& sl = hint_slot[static_cast<std::size_t>(c)];
        if (sl < 0) {
            sl = static_cast<int>(hints.size());
            hints.emplace_back();
        }
        std::vector<int>& h = hints[static_cast<std::size_t>(sl)];
        if (h.empty()) {
            if (hint_used + m + 1 > hint_budget) return nullptr;
            hint_used += m + 1;
            h.assign(static_cast<std::size_t>(m) + 1, -1);
            for (int q = 0; q < lenc(c); ++q) h[static_cast<std::size_t>(irn(iq(c) + q))] = q;
        }
        return &h;
    };
    // The offsets of column c no longer follow it (rebuilt when next needed).
    auto unhint_column = [&](int c) {
        if (std::vector<int>* h = hinted(c); h != nullptr && !h->empty()) {
            hint_used -= m + 1;
            h->clear();
            h->shrink_to_fit();
        }
    };
    // Position of row i in column c by its offset, or 0 when the offset does
    // not hold.
    auto hinted_position = [&](const std::vector<int>& h, int c, int i) {
        const int off = h[static_cast<std::size_t>(i)];
        if (off < 0 || off >= lenc(c)) return 0;
        const int pos = iq(c) + off;
        return irn(pos) == i ? pos : 0;
    };

    // Compressions. Pointers of active rows or columns that own no items may
    // coincide with another's first item (an empty column in mode 2 keeps its
    // input pointer; a row emptied when it loses the pivot column keeps its
    // pointer while a neighbour grows into its slot), so they are kept out of
    // the compression and point at the end of the compressed file afterwards.
    auto compress_columns = [&] {
        std::vector<int> idle;
        for (int c = 1; c <= n; ++c) {
            if (iq(c) > 0 && lenc(c) == 0) {
                idle.push_back(c);
                iq(c) = 0;
            }
        }
        ma50d(la, a_in, irn_in, iq_in, n, dispc, true);
        for (int c : idle) iq(c) = dispc;
    };
    auto compress_rows = [&] {
        std::vector<int> idle;
        for (int i = 1; i <= m; ++i) {
            if (ip(i) > 0 && lenr(i) == 0) {
                idle.push_back(i);
                ip(i) = 0;
            }
        }
        ma50d(la, a_in, jcn_in, ip_in, m, dispr, false);
        for (int i : idle) ip(i) = dispr;
    };
    // A compression of the growing form, timed.
    auto timed = [&](auto&& compress) {
        float t1 = 0.0f, t2 = 0.0f;
        base::zvcpu(t1, growth->errmes);
        compress();
        base::zvcpu(t2, growth->errmes);
        growth->cpuforcompressions += t2 - t1;
    };
    // The growing form's choice at a shortage: compress or not.
    auto shortage_compresses = [&] {
        ++info5(2);
        bool compress = policy_is(policy, "yes") ||
                        (policy_is(policy, "few") && info5(2) <= maxnumbercompresses);
        if (debug(121) && growth->reallocrequestedbutnotdone) {
            base::zv_to_out_1("t", 0, base::str("  [Suppressing next compression - DEBG(121) is set.]"));
            compress = false;
        }
        return compress;
    };
    auto raise_info3 = [&](long long v) {
        info5(3) = static_cast<int>(std::max<long long>(info5(3), std::min<long long>(v, INT_MAX)));
    };

    enum class placement { done, suspended, failed };

    // Room for `ifill` more entries of column j of length len (the elimination's fill of a column).
    auto place_column = [&]() -> placement {
        int kb = iq(j);
        int ke = kb + len - 1;
        int pfirst = 0;  // first occupied slot after the column
        // First: grow in place after the column.
        {
            const int lim = std::min(ke + ifill, dispc - 1);
            bool all_free = true;
            for (int p = ke + 1; p <= lim; ++p) {
                if (irn(p) != 0) {
                    all_free = false;
                    pfirst = p;
                    break;
                }
            }
            if (all_free) {
                if (ke + ifill <= dispc - 1) return placement::done;
                if (static_cast<long long>(ke) + ifill <= la) {
                    dispc = ke + ifill + 1;
                    return placement::done;
                }
                // The file's end: every slot up to LA is now free file space.
                for (int p = dispc; p <= la; ++p) irn(p) = 0;
                pfirst = la;
                dispc = la + 1;
            }
        }
        // Second: shift down into free slots before the column.
        bool scan_reached_1 = false;
        {
            const int jmore = ke + ifill - pfirst + 1;
            bool free_before = true;
            const int lowest = std::max(kb - jmore, 1);
            for (int p = kb - 1; p >= lowest; --p) {
                if (irn(p) != 0) {
                    free_before = false;
                    break;
                }
            }
            if (free_before && kb - jmore >= 1) {
                for (int q = 0; q < len; ++q) {
                    a(kb - jmore + q) = a(kb + q);
                    irn(kb - jmore + q) = irn(kb + q);
                }
                for (int p = std::max(kb - jmore + len, kb); p <= ke; ++p) irn(p) = 0;
                iq(j) = kb - jmore;
                return placement::done;
            }
            scan_reached_1 = free_before;
        }
        // Third: move the column to the end of the file.
        auto move = [&] {
            kb = iq(j);
            for (int q = 0; q < len; ++q) {
                a(dispc + q) = a(kb + q);
                irn(dispc + q) = irn(kb + q);
                irn(kb + q) = 0;
            }
            iq(j) = dispc;
            dispc += len + ifill;
        };
        auto reread_pivot = [&] {
            pivbeg = iq(jpiv);
            pivend = pivbeg + lenc(jpiv) - 1;
        };
        minlanew = static_cast<long long>(dispc) + len + ifill;
        if (!growing) {
            if (minlanew > static_cast<long long>(la) + 1) {
                ++info5(2);
                compress_columns();
                reread_pivot();
                minlanew = static_cast<long long>(dispc) + len + ifill;
                if (minlanew > static_cast<long long>(la) + 1) {
                    raise_info3(minlanew);
                    error_la();
                    return placement::failed;
                }
            }
            move();
            return placement::done;
        }
        if (policy_is(policy, "no") && scan_reached_1) raise_info3(minlanew);
        if (minlanew <= static_cast<long long>(la) + 1) {
            move();
            return placement::done;
        }
        if (shortage_compresses()) {
            timed(compress_columns);
            reread_pivot();
            minlanew = static_cast<long long>(dispc) + len + ifill;
            if (minlanew <= static_cast<long long>(la) + 1) {
                move();
                return placement::done;
            }
        }
        raise_info3(minlanew);
        if (!may_suspend) {
            error_la();
            return placement::failed;
        }
        return placement::suspended;
    };

    // Adds column j to the list of row i (the elimination's fill of a row).
    auto place_in_row = [&](int i) -> placement {
        int kb = ip(i);
        const int rlen = lenr(i);
        const int p = kb + rlen;
        if (p < dispr) {
            if (jcn(p) == 0) {
                jcn(p) = j;
                return placement::done;
            }
        } else if (p == dispr && dispr <= la) {
            jcn(p) = j;
            ++dispr;
            return placement::done;
        }
        if (kb > 1 && jcn(kb - 1) == 0) {
            ip(i) = kb - 1;
            jcn(kb - 1) = j;
            return placement::done;
        }
        auto move = [&] {
            kb = ip(i);
            for (int q = 0; q < rlen; ++q) {
                jcn(dispr + q) = jcn(kb + q);
                jcn(kb + q) = 0;
            }
            ip(i) = dispr;
            dispr += rlen;
            jcn(dispr) = j;
            ++dispr;
        };
        minlanew = static_cast<long long>(dispr) + rlen;
        if (!growing) {
            if (minlanew > la) {
                ++info5(2);
                compress_rows();
                minlanew = static_cast<long long>(dispr) + rlen;
                if (minlanew > la) {
                    raise_info3(minlanew);
                    error_la();
                    return placement::failed;
                }
            }
            move();
            return placement::done;
        }
        if (policy_is(policy, "no")) raise_info3(minlanew);
        if (minlanew <= la) {
            move();
            return placement::done;
        }
        if (shortage_compresses()) {
            timed(compress_rows);
            minlanew = static_cast<long long>(dispr) + rlen;
            if (minlanew <= la) {
                move();
                return placement::done;
            }
        }
        raise_info3(minlanew);
        if (!may_suspend) {
            error_la();
            return placement::failed;
        }
        return placement::suspended;
    };

    // Suspension at point 1 (column) or 2 (row of i), with the guard against
    // a needed length beyond the largest 4-byte integer.
    auto suspend = [&](int point, int i) {
        if (minlanew > INT_MAX) {
            base::zv_to_out_1("t", 0,
                              base::str("\\\\n It seems that there has been integer overflow when \\\\n  "
                                        "calculating minimum size of MMNZ for LU decomposition."));
            base::zv_to_out_1("t", 0,
                              base::str(" Sorry, that means that you cannot access enough memory\\\\n  "
                                        "to complete the LU decomposition."));
            base::manreftt("diz9.4.1.1", "[See section 4.1.1 of ZAV-9.]", growth->errmes);
            if (point == 1)
                base::zv_to_out_n("t", 0, " [The three integers summed were DISPC=", base::str_from_int(dispc),
                                  ", LENC(J)=", base::str_from_int(len), " and IFILL=",
                                  base::str_from_int(ifill), ".]");
            else
                base::zv_to_out_n("t", 0, " [The two integers added were DISPR=", base::str_from_int(dispr),
                                  " and LENR(I)=", base::str_from_int(lenr(i)), ".]");
            fatal("E-MinMMNZ too large", base::user_err_id);
        }
        save(point);
    };

    // ---- Main loop, one column ordered per pass.
    for (; pivot <= n; ++pivot) {
        if (resume == 0) {
            if (debug(122)) {
                const std::string line = std::string(pivot == 1 ? " " : "+") + " [MA50AG. Finding pivot number " +
                                         fi(pivot, 9) + " in block of size " + fi(n, 9) + ".]";
                std::fputs(line.c_str(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            }
            const int nc = n - nord;
            const int nr = m - mord;
            // ---- Density switch (the growing form keeps a very large
            // remainder out of dense processing).
            if (static_cast<float>(nered) >=
                (std::min(cntl5(1), 1.0f) * static_cast<float>(nc)) * static_cast<float>(nr)) {
                int sizelimit = 10000;
                if (growing && m - mord > sizelimit) {
                    std::string cmpile(6, ' ');
                    base::zvccmp(cmpile, growth->errmes);
                    if (base::equal_ignore_trailing_blanks(cmpile, "IF64") || base::equal_ignore_trailing_blanks(cmpile, "GF64") ||
                        base::equal_ignore_trailing_blanks(cmpile, "GFUnix"))
                        sizelimit = 45000;
                }
                if (!growing || m - mord <= sizelimit) break;
            }

            ipiv = 0;
            jpiv = 0;
            int ijpos = 0;
            cpiv = 0.0f;
            enum class Found { pivot, zero_column, none } found = Found::none;

            if (mode == 2) {
                // ---- The given column order.
                jpiv = ifirst(pivot);
                if (jpiv < 1 || jpiv > n || iq(jpiv) < 0) {
                    info5(1) = -5;
                    if (lp > 0) {
                        error_head();
                        kernel_line(lp, " Fault in component " + fi(pivot, 9) +
                                            " of column permutation given in IFIRST");
                    }
                    return;
                }
                float maxent = 0.0f;
                if (lenc(jpiv) > 0) maxent = col_max(jpiv);
                if (lenc(jpiv) == 0 || maxent <= zerotol) {
                    found = Found::zero_column;
                } else {
                    const float au = std::max(u * maxent, zerotol);
                    for (int kk = iq(jpiv); kk <= iq(jpiv) + lenc(jpiv) - 1; ++kk) {
                        if (std::fabs(a(kk)) < au) continue;
                        const int i = irn(kk);
                        if (ipiv == 0 || nextr(i) < nextr(ipiv)) {
                            ipiv = i;
                            ijpos = kk;
                        }
                    }
                    cpiv = static_cast<float>(lenc(jpiv) - 1) * static_cast<float>(lenr(ipiv) - 1);
                    found = Found::pivot;
                }
            } else {
                // ---- Search set-up.
                auto row_list_empty = [&](int c) { return c > n || ifirst(c) == 0; };
                while (minc <= nr && jfirst(minc) == 0 && (!rowlists || row_list_empty(minc))) ++minc;
                cpiv = static_cast<float>(n) * static_cast<float>(m);
                float pivrat = 0.0f;
                int ncol = 0;
                bool stop = false;
                for (int ln = minc; ln <= nr && !stop; ++ln) {
                    // ---- Columns of count ln.
                    const float alen = static_cast<float>(ln - 1);
                    if (rowlists && alen * alen >= cpiv) break;
                    int c = jfirst(ln);
                    for (int members = 1; members <= n && c != 0 && !stop; ++members, c = nextc(c)) {
                        if (c > jlast) continue;
                        if (growing && iq(c) < 0) {
                            // A listed column is never ordered; should the
                            // stop return, the column is passed over.
                            fatal("E-Expect IQ(J) positive here", base::prog_err_id);
                            continue;
                        }
                        const float maxent = col_max(c);
                        if (maxent <= zerotol) {
                            jpiv = c;
                            found = Found::zero_column;
                            stop = true;
                            break;
                        }
                        const float au = std::max(u * maxent, zerotol);
                        int kb = iq(c), ke = iq(c) + lenc(c) - 1;
                        if (mode == 1) {
                            int kd = 0;
                            for (int kk = kb; kk <= ke; ++kk) {
                                if (irn(kk) == c) {
                                    kd = kk;
                                    break;
                                }
                            }
                            if (kd == 0) continue;
                            kb = ke = kd;
                        }
                        for (int kk = kb; kk <= ke; ++kk) {
                            const float aa = std::fabs(a(kk));
                            if (aa < au) continue;
                            const int i = irn(kk);
                            const float cost = static_cast<float>(lenr(i) - 1) * alen;
                            if (cost < cpiv || (cost == cpiv && aa / maxent > pivrat)) {
                                cpiv = cost;
                                pivrat = aa / maxent;
                                ipiv = i;
                                jpiv = c;
                                ijpos = kk;
                                if (rowlists && cost <= alen * alen) {
                                    found = Found::pivot;
                                    stop = true;
                                    break;
                                }
                            }
                        }
                        if (stop) break;
                        ++ncol;
                        if (ncol >= msrch && pivrat > 0.0f) {
                            found = Found::pivot;
                            stop = true;
                        }
                    }
                    if (stop || !rowlists) continue;
                    // ---- Rows of count ln.
                    if (ln > nc) continue;
                    const float rlen = static_cast<float>(ln) * static_cast<float>(ln - 1);
                    if (rlen >= cpiv) break;
                    int i = ifirst(ln);
                    for (int members = 1; members <= m && i != 0 && !stop; ++members, i = nextr(i)) {
                        int kb = ip(i), ke = ip(i) + lenr(i) - 1;
                        if (mode == 1) {
                            int kd = 0;
                            for (int kk = kb; kk <= ke; ++kk) {
                                if (jcn(kk) == i) {
                                    kd = kk;
                                    break;
                                }
                            }
                            if (kd == 0) continue;
                            kb = ke = kd;
                        }
                        for (int kk = kb; kk <= ke; ++kk) {
                            const int jj = jcn(kk);
                            if (jj > jlast) continue;
                            const float cost =
                                static_cast<float>(lenc(jj) - 1) * static_cast<float>(ln - 1);
                            if (!(cost < cpiv)) continue;
                            const float maxent = col_max(jj);
                            int p = iq(jj);
                            while (irn(p) != i) ++p;
                            if (maxent <= zerotol) {
                                jpiv = jj;
                                found = Found::zero_column;
                                stop = true;
                                break;
                            }
                            const float aa = std::fabs(a(p));
                            if (aa >= u * maxent) {
                                cpiv = cost;
                                pivrat = aa / maxent;
                                ipiv = i;
                                jpiv = jj;
                                ijpos = p;
                                if (cost <= rlen) {
                                    found = Found::pivot;
                                    stop = true;
                                    break;
                                }
                            }
                        }
                    }
                }
                // ---- The held candidate, or no pivot.
                if (found == Found::none && pivrat > 0.0f) found = Found::pivot;
                if (found == Found::none) {
                    info5(1) += 2;
                    if (mp > 0) {
                        kernel_line(mp, " Warning message from MA50A: no suitable diagonal pivot");
                        kernel_line(mp, " found, so switched to full matrix processing.");
                    }
                    if (growing) {
                        base::zv_to_out_n("t", 0,
                                          " [Information from MA50AG: no suitable diagonal pivot found,\\\\n   "
                                          "so switched to full matrix processing. INFO(1)=",
                                          base::str_from_int(info5(1)), ".");
                        base::zv_to_out_n("t", 0, "  Full submatrix has ", base::str_from_int(m - mord),
                                          " rows in a diagonal block with ", base::str_from_int(m), " rows.]");
                    }
                    break;
                }
            }
            if (found == Found::zero_column) ipiv = 0;

            // ---- Order the pivot column (or zero column).
            nefact += lenc(jpiv);
            position = nord + 1;
            nord = position;
            if (nord == jlast) {
                nord = jlast + nullj;
                nullj = 0;
                jlast = n;
            }
            pivbeg = iq(jpiv);
            pivend = pivbeg + lenc(jpiv) - 1;

            // ---- The rows of the pivot column leave their count lists.
            if (rowlists) {
                for (int kk = pivbeg; kk <= pivend; ++kk) row_remove(irn(kk));
            }

            if (ipiv == 0) {
                // ---- Zero column.
                if (droptol > 0.0f) ndrop += lenc(jpiv);
                if (lenc(jpiv) > 0) col_remove(jpiv);
                // ---- Its rows lose it.
                for (int kk = pivbeg; kk <= pivend; ++kk) {
                    const int i = irn(kk);
                    const int kb = ip(i), ke = kb + lenr(i) - 1;
                    for (int p = kb; p <= ke; ++p) {
                        if (jcn(p) == jpiv) {
                            jcn(p) = jcn(ke);
                            jcn(ke) = 0;
                            break;
                        }
                    }
                    --lenr(i);
                }
                // ---- Its rows return to their count lists, or are ordered last when empty.
                nered -= lenc(jpiv);
                for (int kk = pivbeg; kk <= pivend; ++kk) {
                    const int i = irn(kk);
                    iw(i) = 0;
                    irn(kk) = 0;
                    if (lenr(i) == 0) {
                        ip(i) = nulli - m;
                        ++nulli;
                    } else if (rowlists) {
                        row_add(i);
                        minc = std::min(minc, lenr(i));
                    }
                }
                iq(jpiv) = -position;
                continue;
            }

            // ---- The pivot.
            lenr0 = lenr(ipiv);
            lenc0 = lenc(jpiv);
            nefact += lenr(ipiv) - 1;
            rinfo5 = rinfo5 + static_cast<float>(lenr(ipiv)) + 2.0f * cpiv;
            for (int kk = ip(ipiv); kk <= ip(ipiv) + lenr(ipiv) - 1; ++kk) col_remove(jcn(kk));
            unhint_column(jpiv);
            std::swap(a(ijpos), a(pivbeg));
            std::swap(irn(ijpos), irn(pivbeg));
            lenpiv = lenc(jpiv) - 1;

            // ---- Offsets of the other rows; every row loses the pivot column.
            for (int kk = pivbeg + 1; kk <= pivend; ++kk) iw(irn(kk)) = kk - pivbeg;
            for (int kk = pivbeg; kk <= pivend; ++kk) {
                const int i = irn(kk);
                const int kb = ip(i), ke = kb + lenr(i) - 1;
                for (int p = kb; p <= ke; ++p) {
                    if (jcn(p) == jpiv) {
                        jcn(p) = jcn(ke);
                        jcn(ke) = 0;
                        break;
                    }
                }
                --lenr(i);
            }
            off = 0;
        }

        // ---- Eliminate, column by column of the pivot row.
        for (; off < lenr(ipiv); ++off) {
            if (resume == 0) {
                j = jcn(ip(ipiv) + off);
                std::vector<int>* hj = hint_column(j);
                // Remove the pivot row from column j.
                const int kb = iq(j);
                const int ke = kb + lenc(j) - 1;
                int p = hj != nullptr ? hinted_position(*hj, j, ipiv) : 0;
                if (p == 0) {
                    p = kb;
                    while (irn(p) != ipiv) ++p;
                }
                amult = -a(p) / a(pivbeg);
                a(p) = a(ke);
                irn(p) = irn(ke);
                irn(ke) = 0;
                --lenc(j);
                if (hj != nullptr) {
                    (*hj)[static_cast<std::size_t>(irn(p))] = p - kb;
                    (*hj)[static_cast<std::size_t>(ipiv)] = -1;
                }
                // Update the entries in rows of the pivot column. In a long
                // column holding every row of the pivot column these entries
                // are found by their offsets; each is updated once either way.
                if (lenpiv == 0) continue;
                int nmet = 0;
                bool all_found = false;
                if (hj != nullptr && 4 * lenpiv < lenc(j)) {
                    all_found = true;
                    for (int kk = pivbeg + 1; kk <= pivend && all_found; ++kk)
                        all_found = hinted_position(*hj, j, irn(kk)) != 0;
                }
                if (all_found) {
                    for (int kk = pivbeg + 1; kk <= pivend; ++kk) {
                        const int i = irn(kk);
                        const int q = hinted_position(*hj, j, i);
                        a(q) = a(q) + amult * a(pivbeg + iw(i));
                        iw(i) = -iw(i);
                    }
                    nmet = lenpiv;
                } else {
                    for (int kk = kb; kk <= kb + lenc(j) - 1; ++kk) {
                        const int i = irn(kk);
                        if (iw(i) > 0) {
                            a(kk) = a(kk) + amult * a(pivbeg + iw(i));
                            ++nmet;
                            iw(i) = -iw(i);
                        }
                    }
                }
                // Drop small entries.
                if (droptol > 0.0f) {
                    int kn = kb - 1;
                    int ndropped = 0;
                    const int kend = kb + lenc(j) - 1;
                    for (int kk = kb; kk <= kend; ++kk) {
                        if (std::fabs(a(kk)) < droptol) {
                            const int i = irn(kk);
                            const int rb = ip(i), re = rb + lenr(i) - 1;
                            for (int q = rb; q <= re; ++q) {
                                if (jcn(q) == j) {
                                    jcn(q) = jcn(re);
                                    jcn(re) = 0;
                                    break;
                                }
                            }
                            --lenr(i);
                            ++ndropped;
                        } else {
                            ++kn;
                            a(kn) = a(kk);
                            irn(kn) = irn(kk);
                        }
                    }
                    for (int kk = kn + 1; kk <= kend; ++kk) irn(kk) = 0;
                    if (ndropped > 0) unhint_column(j);
                    lenc(j) -= ndropped;
                    nered -= ndropped;
                    info5(6) += ndropped;
                }
                // Fill-ins.
                ifill = lenpiv - nmet;
                nered += ifill;
                info5(3) = std::max(info5(3), nered + lenc(j));
                if (ifill == 0) {
                    for (int kk = pivbeg + 1; kk <= pivend; ++kk) iw(irn(kk)) = std::abs(iw(irn(kk)));
                    continue;
                }
                len = lenc(j);
                dispcwas = dispc;
            }
            // Room for ifill more entries (again after a suspension there).
            if (resume != 2) {
                if (resume == 1) {
                    if (static_cast<long long>(dispc) + len + ifill > static_cast<long long>(la) + 1 &&
                        !growth->reallocrequestedbutnotdone)
                        fatal("E-Reallocation does not solve col problem", base::prog_err_id);
                    dispc = dispcwas;
                    resume = 0;
                }
                const placement r = place_column();
                if (r == placement::failed) return;
                if (r == placement::suspended) {
                    suspend(1, 0);
                    return;
                }
                pos = iq(j) + len;
                dropped = 0;
                k = pivbeg + 1;
            }
            // Place the fill-ins, in the order of the pivot column.
            for (; k <= pivend; ++k) {
                const int i = irn(k);
                if (resume == 2) {
                    if (static_cast<long long>(dispr) + lenr(i) > la && !growth->reallocrequestedbutnotdone)
                        fatal("E-Reallocation does not solve row problem", base::prog_err_id);
                    resume = 0;
                } else {
                    info5(3) = std::max(info5(3), nered + 1 + lenr(i));
                    if (iw(i) < 0) {
                        iw(i) = -iw(i);
                        continue;
                    }
                    const float v = amult * a(k);
                    if (std::fabs(v) < droptol) {
                        ++dropped;
                        continue;
                    }
                    a(pos) = v;
                    irn(pos) = i;
                    if (std::vector<int>* hf = hinted(j); hf != nullptr && !hf->empty())
                        (*hf)[static_cast<std::size_t>(i)] = pos - iq(j);
                    ++pos;
                }
                const placement r = place_in_row(i);
                if (r == placement::failed) return;
                if (r == placement::suspended) {
                    suspend(2, i);
                    return;
                }
                ++lenr(i);
            }
            // Account for dropped fill-ins.
            info5(6) += dropped;
            nered -= dropped;
            for (int kk = pos; kk <= iq(j) + len + ifill - 1; ++kk) irn(kk) = 0;
            lenc(j) = len + ifill - dropped;
        }

        // ---- The pivot row's columns return to their count lists.
        for (int kk = ip(ipiv); kk <= ip(ipiv) + lenr(ipiv) - 1; ++kk) {
            const int c = jcn(kk);
            jcn(kk) = 0;
            if (lenc(c) > 0) {
                col_add(c);
                minc = std::min(minc, lenc(c));
            } else if (mode != 2) {
                order_empty_column(c);
            }
        }
        // ---- The pivot row is ordered.
        lenr(ipiv) = 0;
        iw(ipiv) = 0;
        irn(pivbeg) = 0;
        ++mord;
        ip(ipiv) = -mord;
        // ---- The other rows of the pivot column.
        nered -= (lenr0 - 1) + (lenc0 - 1) + 1;
        for (int kk = pivbeg + 1; kk <= pivend; ++kk) {
            const int i = irn(kk);
            iw(i) = 0;
            irn(kk) = 0;
            if (lenr(i) == 0) {
                ip(i) = nulli - m;
                ++nulli;
            } else if (rowlists) {
                row_add(i);
                minc = std::min(minc, lenr(i));
            }
        }
        iq(jpiv) = -position;
    }

    // ---- Results of the sparse phase. The factor length is formed in
    // 64 bits and held at the largest 4-byte integer when it is larger.
    const int nr = m - mord;
    const int nc = n - nord;
    info5(5) = mord + std::min(nr - nulli, nc - nullj);
    for (int q = 1; q <= std::min(nr, nc); ++q) {
        rinfo5 = rinfo5 + (static_cast<float>(nr - q + 1) +
                           2.0f * static_cast<float>(nc - q) * static_cast<float>(nr - q));
    }
    np = nord;
    {
        const long long lnr = nr, lnc = nc;
        const long long f = 2LL + nefact + 2LL * m + std::max(lnr * lnc, lnr + lnc);
        info5(4) = static_cast<int>(std::min<long long>(f, INT_MAX));
    }
    if (growing && m - mord >= 46340) {
        base::zv_to_out_n("t", 0, "\\\\n %%WARNING. May have integer overflow calculating INFO(4)\\\\n     since M-MORD=",
                          base::str_from_int(m - mord), " in routine MA50AG.");
        base::zvwrn("in", 1);
        base::set_errmes(growth->errmes, "W-May have integer overflow calculating INFO(4) in MA50AG");
    }
    info5(6) += ndrop;
    info5(7) = nr;

    // ---- Row positions; rows of the dense part in increasing index.
    {
        int q = mord;
        for (int i = 1; i <= m; ++i) {
            if (ip(i) >= 0) {
                ++q;
                ip(i) = q;
            } else {
                ip(i) = -ip(i);
            }
        }
    }
    // ---- Column positions, then inverted so that IQ(position) = column.
    {
        int q = nord;
        for (int c = 1; c <= n; ++c) {
            if (iq(c) < 0) {
                lastc(-iq(c)) = c;
            } else {
                ++q;
                lastc(q) = c;
                if (q == jlast) q = jlast + nullj;
            }
        }
        for (int q2 = 1; q2 <= n; ++q2) iq(q2) = lastc(q2);
    }
    // ---- Rank deficiency.
    if (info5(5) < std::min(m, n)) info5(1) += 1;
}

}  // namespace sparse
