// ma50a: analysis of one block (an M by N matrix held by columns) by threshold
// Markowitz pivoting. Simulates the sparse elimination on the pattern and the
// values until the reduced matrix is dense enough, then leaves the rest to the
// dense phase of ma50b. Needs: the block by columns in A/IRN(1..NE) with column
// starts IQ; positions NE+1..LA free. Leaves: IP(i) = position of row i,
// IQ(k) = column in position k, NP = columns to eliminate in sparse storage,
// the forecasts in INFO5 and RINFO5. Keeps no state.
#include <algorithm>
#include <cmath>
#include <vector>

#include <cblas.h>

#include "sparse/kernel_print.h"
#include "sparse/ma48.h"

namespace sparse {

void ma50a(int m, int n, int ne, int la, std::span<float> a_in, std::span<int> irn_in,
           std::span<int> jcn_in, std::span<int> iq_in, const ma50_cntl& cntl5,
           const ma50_icntl& icntl5, std::span<int> ip_in, int& np, std::span<int> jfirst_in,
           std::span<int> lenr_in, std::span<int> lastr_in, std::span<int> nextr_in,
           std::span<int> iw_in, std::span<int> ifirst_in, std::span<int> lenc_in,
           std::span<int> lastc_in, std::span<int> nextc_in, ma50_info& info5, float& rinfo5) {
    // ---- A1: units and information.
    const int lp = icntl5(3) >= 1 ? icntl5(1) : 0;
    const int mp = icntl5(3) >= 2 ? icntl5(2) : 0;
    info5(1) = 0;
    info5(2) = 0;
    info5(3) = ne;
    info5(4) = ne;
    info5(5) = info5(6) = info5(7) = 0;
    rinfo5 = 0.0f;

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

    // ---- A2: checks.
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

    const one_based<float> a(a_in);
    const one_based<int> irn(irn_in), jcn(jcn_in), iq(iq_in), ip(ip_in), jfirst(jfirst_in),
        lenr(lenr_in), lastr(lastr_in), nextr(nextr_in), iw(iw_in), ifirst(ifirst_in),
        lenc(lenc_in), lastc(lastc_in), nextc(nextc_in);

    // ---- A4: parameters and counters.
    const float u = std::min(std::max(cntl5(2), 0.0f), 1.0f);
    const float droptol = cntl5(3);
    const float zerotol = cntl5(4);
    const int mode = icntl5(7);
    const bool rowlists = icntl5(4) <= 0;
    const int msrch = icntl5(4) == 0 ? n : icntl5(4);
    int jlast = n - icntl5(6);
    if (jlast < 1 || jlast > n) jlast = n;
    int nulli = 0, nullj = 0, mord = 0, nord = 0, ndrop = 0;

    // ---- A5: column counts.
    for (int j = 1; j < n; ++j) lenc(j) = iq(j + 1) - iq(j);
    lenc(n) = ne + 1 - iq(n);

    // ---- A6: initial drop.
    int nered = ne;
    if (droptol > 0.0f) {
        int k = 0;
        for (int j = 1; j <= n; ++j) {
            const int kb = iq(j);
            const int ke = kb + lenc(j) - 1;
            iq(j) = k + 1;
            for (int p = kb; p <= ke; ++p) {
                if (std::fabs(a(p)) >= droptol) {
                    ++k;
                    a(k) = a(p);
                    irn(k) = irn(p);
                } else {
                    ++info5(6);
                }
            }
            lenc(j) = k + 1 - iq(j);
        }
        nered = k;
    }

    // ---- A7: mode 2 keeps the recommended row order.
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

    // ---- A8-A11: the row file.
    for (int i = 1; i <= m; ++i) {
        iw(i) = 0;
        lenr(i) = 0;
        jfirst(i) = 0;
    }
    for (int k = 1; k <= nered; ++k) ++lenr(irn(k));
    ip(1) = lenr(1) + 1;
    for (int i = 2; i <= m; ++i) ip(i) = ip(i - 1) + lenr(i);
    int dispc = nered + 1;
    int dispr = nered + 1;
    for (int j = 1; j <= n; ++j) {
        for (int k = iq(j); k <= iq(j) + lenc(j) - 1; ++k) {
            const int i = irn(k);
            if (iw(i) == j) {
                info5(1) = -4;
                if (lp > 0) {
                    error_head();
                    kernel_line(lp, " Entry in row" + fi(i, 9) + " and column" + fi(j, 9) + " duplicated");
                }
                return;
            }
            iw(i) = j;
            --ip(i);
            jcn(ip(i)) = j;
        }
    }
    for (int i = 1; i <= m; ++i) iw(i) = 0;

    // Count lists: columns by JFIRST/NEXTC/LASTC, rows by IFIRST/NEXTR/LASTR.
    auto col_add = [&](int j) {
        const int h = jfirst(lenc(j));
        nextc(j) = h;
        lastc(j) = 0;
        if (h != 0) lastc(h) = j;
        jfirst(lenc(j)) = j;
    };
    auto col_remove = [&](int j) {
        const int l = lastc(j), nx = nextc(j);
        if (l != 0) nextc(l) = nx; else jfirst(lenc(j)) = nx;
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
    auto order_empty_column = [&](int j) {
        if (j <= jlast) {
            ++nord;
            iq(j) = -nord;
            if (nord == jlast) {
                nord = jlast + nullj;
                nullj = 0;
                jlast = n;
            }
        } else {
            ++nullj;
            iq(j) = -(jlast + nullj);
        }
        lastc(j) = 0;
        nextc(j) = 0;
    };

    // ---- A12: rows; empty rows take the last positions.
    if (rowlists) {
        for (int k = 1; k <= n; ++k) ifirst(k) = 0;
    }
    for (int i = m; i >= 1; --i) {
        if (lenr(i) == 0) {
            ip(i) = nulli - m;
            ++nulli;
        } else if (rowlists) {
            row_add(i);
        }
    }
    // ---- A13: columns.
    for (int j = n; j >= 1; --j) {
        if (lenc(j) == 0) {
            if (mode != 2) {
                order_empty_column(j);
            } else {
                lastc(j) = 0;
                nextc(j) = 0;
            }
        } else {
            col_add(j);
        }
    }

    // Largest absolute value of column j.
    auto col_max = [&](int j) -> float {
        const int kb = iq(j);
        const int idx = static_cast<int>(cblas_isamax(lenc(j), &a(kb), 1));
        return std::fabs(a(kb + idx));
    };

    // Compressions. Pointers of active rows or columns that own no items are
    // kept out of the compression (they may coincide with another's first
    // item) and are pointed at the end of the compressed file afterwards.
    auto compress_columns = [&] {
        ++info5(2);
        std::vector<int> idle;
        for (int j = 1; j <= n; ++j) {
            if (iq(j) > 0 && lenc(j) == 0) {
                idle.push_back(j);
                iq(j) = 0;
            }
        }
        ma50d(la, a_in, irn_in, iq_in, n, dispc, true);
        for (int j : idle) iq(j) = dispc;
    };
    auto compress_rows = [&] {
        ++info5(2);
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

    // Adds column j to the list of row i (A26 item 6). False on error -3.
    auto add_to_row = [&](int i, int j) -> bool {
        int kb = ip(i);
        const int len = lenr(i);
        const int pos = kb + len;
        if (pos < dispr) {
            if (jcn(pos) == 0) {
                jcn(pos) = j;
                return true;
            }
        } else if (pos == dispr && dispr <= la) {
            jcn(pos) = j;
            ++dispr;
            return true;
        }
        if (kb > 1 && jcn(kb - 1) == 0) {
            ip(i) = kb - 1;
            jcn(kb - 1) = j;
            return true;
        }
        if (len + dispr > la) {
            compress_rows();
            if (len + dispr > la) {
                info5(3) = std::max(info5(3), len + dispr);
                error_la();
                return false;
            }
        }
        kb = ip(i);
        for (int q = 0; q < len; ++q) {
            jcn(dispr + q) = jcn(kb + q);
            jcn(kb + q) = 0;
        }
        ip(i) = dispr;
        dispr += len;
        jcn(dispr) = j;
        ++dispr;
        return true;
    };

    // Removes column j from the list of row i (the last item fills the gap).
    auto remove_from_row = [&](int i, int j) {
        const int kb = ip(i);
        const int ke = kb + lenr(i) - 1;
        for (int p = kb; p <= ke; ++p) {
            if (jcn(p) == j) {
                jcn(p) = jcn(ke);
                jcn(ke) = 0;
                break;
            }
        }
        --lenr(i);
    };

    // ---- A14: main loop, one column ordered per pass.
    int minc = 1;
    int nefact = 0;
    for (int pivot = 1; pivot <= n; ++pivot) {
        const int nc = n - nord;
        const int nr = m - mord;
        // ---- A15: density switch.
        if (static_cast<float>(nered) >=
            (std::min(cntl5(1), 1.0f) * static_cast<float>(nc)) * static_cast<float>(nr))
            break;

        int ipiv = 0, jpiv = 0, ijpos = 0;
        float cpiv = 0.0f;
        enum class Found { pivot, zero_column, none } found = Found::none;

        if (mode == 2) {
            // ---- A16: the given column order.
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
                for (int k = iq(jpiv); k <= iq(jpiv) + lenc(jpiv) - 1; ++k) {
                    if (std::fabs(a(k)) < au) continue;
                    const int i = irn(k);
                    if (ipiv == 0 || nextr(i) < nextr(ipiv)) {
                        ipiv = i;
                        ijpos = k;
                    }
                }
                cpiv = static_cast<float>(lenc(jpiv) - 1) * static_cast<float>(lenr(ipiv) - 1);
                found = Found::pivot;
            }
        } else {
            // ---- A17: search set-up.
            auto row_list_empty = [&](int c) { return c > n || ifirst(c) == 0; };
            while (minc <= nr && jfirst(minc) == 0 && (!rowlists || row_list_empty(minc))) ++minc;
            cpiv = static_cast<float>(n) * static_cast<float>(m);
            float pivrat = 0.0f;
            int ncol = 0;
            bool stop = false;
            for (int len = minc; len <= nr && !stop; ++len) {
                // ---- A18: columns of count len.
                const float alen = static_cast<float>(len - 1);
                if (rowlists && alen * alen >= cpiv) break;
                int j = jfirst(len);
                for (int members = 1; members <= n && j != 0 && !stop; ++members, j = nextc(j)) {
                    if (j > jlast) continue;
                    const float maxent = col_max(j);
                    if (maxent <= zerotol) {
                        jpiv = j;
                        found = Found::zero_column;
                        stop = true;
                        break;
                    }
                    const float au = std::max(u * maxent, zerotol);
                    int kb = iq(j), ke = iq(j) + lenc(j) - 1;
                    if (mode == 1) {
                        int kd = 0;
                        for (int k = kb; k <= ke; ++k) {
                            if (irn(k) == j) {
                                kd = k;
                                break;
                            }
                        }
                        if (kd == 0) continue;
                        kb = ke = kd;
                    }
                    for (int k = kb; k <= ke; ++k) {
                        const float aa = std::fabs(a(k));
                        if (aa < au) continue;
                        const int i = irn(k);
                        const float cost = static_cast<float>(lenr(i) - 1) * alen;
                        if (cost < cpiv || (cost == cpiv && aa / maxent > pivrat)) {
                            cpiv = cost;
                            pivrat = aa / maxent;
                            ipiv = i;
                            jpiv = j;
                            ijpos = k;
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
                // ---- A19: rows of count len.
                if (len > nc) continue;
                const float rlen = static_cast<float>(len) * static_cast<float>(len - 1);
                if (rlen >= cpiv) break;
                int i = ifirst(len);
                for (int members = 1; members <= m && i != 0 && !stop; ++members, i = nextr(i)) {
                    int kb = ip(i), ke = ip(i) + lenr(i) - 1;
                    if (mode == 1) {
                        int kd = 0;
                        for (int k = kb; k <= ke; ++k) {
                            if (jcn(k) == i) {
                                kd = k;
                                break;
                            }
                        }
                        if (kd == 0) continue;
                        kb = ke = kd;
                    }
                    for (int k = kb; k <= ke; ++k) {
                        const int jj = jcn(k);
                        if (jj > jlast) continue;
                        const float cost = static_cast<float>(lenc(jj) - 1) * static_cast<float>(len - 1);
                        if (!(cost < cpiv)) continue;
                        const float maxent = col_max(jj);
                        int pos = iq(jj);
                        while (irn(pos) != i) ++pos;
                        if (maxent <= zerotol) {
                            jpiv = jj;
                            found = Found::zero_column;
                            stop = true;
                            break;
                        }
                        const float aa = std::fabs(a(pos));
                        if (aa >= u * maxent) {
                            cpiv = cost;
                            pivrat = aa / maxent;
                            ipiv = i;
                            jpiv = jj;
                            ijpos = pos;
                            if (cost <= rlen) {
                                found = Found::pivot;
                                stop = true;
                                break;
                            }
                        }
                    }
                }
            }
            // ---- A20: the held candidate, or no pivot.
            if (found == Found::none && pivrat > 0.0f) found = Found::pivot;
            if (found == Found::none) {
                info5(1) += 2;
                if (mp > 0) {
                    kernel_line(mp, " Warning message from MA50A: no suitable diagonal pivot");
                    kernel_line(mp, " found, so switched to full matrix processing.");
                }
                break;
            }
        }
        if (found == Found::zero_column) ipiv = 0;

        // ---- A21: order the pivot column (or zero column).
        nefact += lenc(jpiv);
        const int position = nord + 1;
        nord = position;
        if (nord == jlast) {
            nord = jlast + nullj;
            nullj = 0;
            jlast = n;
        }
        int pivbeg = iq(jpiv);
        int pivend = pivbeg + lenc(jpiv) - 1;

        // ---- A22: the rows of the pivot column leave their count lists.
        if (rowlists) {
            for (int k = pivbeg; k <= pivend; ++k) row_remove(irn(k));
        }

        if (ipiv == 0) {
            // ---- A23: zero column.
            if (droptol > 0.0f) ndrop += lenc(jpiv);
            if (lenc(jpiv) > 0) col_remove(jpiv);
            // ---- A25: its rows lose it.
            for (int k = pivbeg; k <= pivend; ++k) remove_from_row(irn(k), jpiv);
            // ---- A29.
            nered -= lenc(jpiv);
            for (int k = pivbeg; k <= pivend; ++k) {
                const int i = irn(k);
                iw(i) = 0;
                irn(k) = 0;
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

        // ---- A24: the pivot.
        const int lenr0 = lenr(ipiv);
        const int lenc0 = lenc(jpiv);
        nefact += lenr(ipiv) - 1;
        rinfo5 = rinfo5 + static_cast<float>(lenr(ipiv)) + 2.0f * cpiv;
        for (int k = ip(ipiv); k <= ip(ipiv) + lenr(ipiv) - 1; ++k) col_remove(jcn(k));
        std::swap(a(ijpos), a(pivbeg));
        std::swap(irn(ijpos), irn(pivbeg));
        const int lenpiv = lenc(jpiv) - 1;

        // ---- A25: offsets of the other rows; every row loses the pivot column.
        for (int k = pivbeg + 1; k <= pivend; ++k) iw(irn(k)) = k - pivbeg;
        for (int k = pivbeg; k <= pivend; ++k) remove_from_row(irn(k), jpiv);

        // ---- A26: eliminate, column by column of the pivot row.
        for (int off = 0; off < lenr(ipiv); ++off) {
            const int j = jcn(ip(ipiv) + off);
            // 1. Remove the pivot row from column j.
            int kb = iq(j);
            int ke = kb + lenc(j) - 1;
            int p = kb;
            while (irn(p) != ipiv) ++p;
            const float amult = -a(p) / a(pivbeg);
            a(p) = a(ke);
            irn(p) = irn(ke);
            irn(ke) = 0;
            --lenc(j);
            // 2. Update the entries in rows of the pivot column.
            if (lenpiv == 0) continue;
            int nmet = 0;
            for (int k = kb; k <= kb + lenc(j) - 1; ++k) {
                const int i = irn(k);
                if (iw(i) > 0) {
                    a(k) = a(k) + amult * a(pivbeg + iw(i));
                    ++nmet;
                    iw(i) = -iw(i);
                }
            }
            // 3. Drop small entries.
            if (droptol > 0.0f) {
                int kn = kb - 1;
                int dropped = 0;
                const int kend = kb + lenc(j) - 1;
                for (int k = kb; k <= kend; ++k) {
                    if (std::fabs(a(k)) < droptol) {
                        remove_from_row(irn(k), j);
                        ++dropped;
                    } else {
                        ++kn;
                        a(kn) = a(k);
                        irn(kn) = irn(k);
                    }
                }
                for (int k = kn + 1; k <= kend; ++k) irn(k) = 0;
                lenc(j) -= dropped;
                nered -= dropped;
                info5(6) += dropped;
            }
            // 4. Fill-ins.
            const int ifill = lenpiv - nmet;
            nered += ifill;
            info5(3) = std::max(info5(3), nered + lenc(j));
            if (ifill == 0) {
                for (int k = pivbeg + 1; k <= pivend; ++k) iw(irn(k)) = std::abs(iw(irn(k)));
                continue;
            }
            // 5. Room for ifill more entries.
            kb = iq(j);
            const int len = lenc(j);
            ke = kb + len - 1;
            bool placed = false;
            int pfirst = 0;  // first occupied slot after the column
            {
                const int lim = std::min(ke + ifill, dispc - 1);
                bool all_free = true;
                for (int k = ke + 1; k <= lim; ++k) {
                    if (irn(k) != 0) {
                        all_free = false;
                        pfirst = k;
                        break;
                    }
                }
                if (all_free) {
                    if (ke + ifill <= dispc - 1) {
                        placed = true;
                    } else if (ke + ifill <= la) {
                        dispc = ke + ifill + 1;
                        placed = true;
                    } else {
                        // The file's end: every slot up to LA is now free file space.
                        for (int k = dispc; k <= la; ++k) irn(k) = 0;
                        pfirst = la;
                        dispc = la + 1;
                    }
                }
            }
            if (!placed) {
                const int jmore = ke + ifill - pfirst + 1;
                if (kb - jmore >= 1) {
                    bool free_before = true;
                    for (int k = kb - jmore; k <= kb - 1; ++k) {
                        if (irn(k) != 0) {
                            free_before = false;
                            break;
                        }
                    }
                    if (free_before) {
                        for (int q = 0; q < len; ++q) {
                            a(kb - jmore + q) = a(kb + q);
                            irn(kb - jmore + q) = irn(kb + q);
                        }
                        for (int k = std::max(kb - jmore + len, kb); k <= ke; ++k) irn(k) = 0;
                        iq(j) = kb - jmore;
                        placed = true;
                    }
                }
            }
            if (!placed) {
                if (dispc + len + ifill > la + 1) {
                    compress_columns();
                    pivbeg = iq(jpiv);
                    pivend = pivbeg + lenc(jpiv) - 1;
                    if (dispc + len + ifill > la + 1) {
                        info5(3) = std::max(info5(3), dispc + len + ifill);
                        error_la();
                        return;
                    }
                }
                kb = iq(j);
                for (int q = 0; q < len; ++q) {
                    a(dispc + q) = a(kb + q);
                    irn(dispc + q) = irn(kb + q);
                    irn(kb + q) = 0;
                }
                iq(j) = dispc;
                dispc += len + ifill;
            }
            // 6. Place the fill-ins, in the order of the pivot column.
            int pos = iq(j) + len;
            int dropped = 0;
            for (int k = pivbeg + 1; k <= pivend; ++k) {
                const int i = irn(k);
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
                ++pos;
                if (!add_to_row(i, j)) return;
                ++lenr(i);
            }
            // 7. Account for dropped fill-ins.
            info5(6) += dropped;
            nered -= dropped;
            for (int k = pos; k <= iq(j) + len + ifill - 1; ++k) irn(k) = 0;
            lenc(j) = len + ifill - dropped;
        }

        // ---- A27: the pivot row's columns return to their count lists.
        for (int k = ip(ipiv); k <= ip(ipiv) + lenr(ipiv) - 1; ++k) {
            const int j = jcn(k);
            jcn(k) = 0;
            if (lenc(j) > 0) {
                col_add(j);
                minc = std::min(minc, lenc(j));
            } else if (mode != 2) {
                order_empty_column(j);
            }
        }
        // ---- A28: the pivot row is ordered.
        lenr(ipiv) = 0;
        iw(ipiv) = 0;
        irn(pivbeg) = 0;
        ++mord;
        ip(ipiv) = -mord;
        // ---- A29: the other rows of the pivot column.
        nered -= (lenr0 - 1) + (lenc0 - 1) + 1;
        for (int k = pivbeg + 1; k <= pivend; ++k) {
            const int i = irn(k);
            iw(i) = 0;
            irn(k) = 0;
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

    // ---- A30: results of the sparse phase.
    const int nr = m - mord;
    const int nc = n - nord;
    info5(5) = mord + std::min(nr - nulli, nc - nullj);
    for (int k = 1; k <= std::min(nr, nc); ++k) {
        rinfo5 = rinfo5 + (static_cast<float>(nr - k + 1) +
                           2.0f * static_cast<float>(nc - k) * static_cast<float>(nr - k));
    }
    np = nord;
    info5(4) = 2 + nefact + 2 * m + std::max(nr * nc, nr + nc);
    info5(6) += ndrop;
    info5(7) = nr;

    // ---- A31: row positions; rows of the dense part in increasing index.
    {
        int k = mord;
        for (int i = 1; i <= m; ++i) {
            if (ip(i) >= 0) {
                ++k;
                ip(i) = k;
            } else {
                ip(i) = -ip(i);
            }
        }
    }
    // ---- A32: column positions, then inverted so that IQ(position) = column.
    {
        int k = nord;
        for (int j = 1; j <= n; ++j) {
            if (iq(j) < 0) {
                lastc(-iq(j)) = j;
            } else {
                ++k;
                lastc(k) = j;
                if (k == jlast) k = jlast + nullj;
            }
        }
        for (int k2 = 1; k2 <= n; ++k2) iq(k2) = lastc(k2);
    }
    // ---- A33: rank deficiency.
    if (info5(5) < std::min(m, n)) info5(1) += 1;
}

}  // namespace sparse
