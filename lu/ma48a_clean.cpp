// Block-triangular analysis of the step's matrix with reuse of the previous
// matching and block form.
#include "lu/ma48a_clean.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "lu/m_ma50flo.h"
#include "lu/analysis_timing.h"
#include "lu/ma48interface.h"
#include "lu/mc21a_interface.h"
#include "lu/mem_pool.h"

namespace lu {
namespace ma48a_clean_detail {

using sparse::one_based;
using ivec = std::vector<int>;

constexpr const char* routine = "MA48A_CLEAN";

enum class outcome { done, redo_fresh };


// Whether the record describes what the structure analysis (column lists to
// compaction) would write now.
bool replay_fits(const structure_replay& rp, int m, int n, int ne, int minblk, one_based<int> IRN,
                 one_based<int> JCN) {
    const auto& mod = ma48mod;
    if (!rp.valid || rp.m != m || rp.n != n || rp.ne != ne || rp.minblk != minblk) return false;
    if (mod.diag_perm != rp.diag_perm || mod.strong_perm != rp.strong_perm || mod.block_starts != rp.block_starts ||
        mod.nblock_save != rp.nblock_save)
        return false;
    return std::equal(rp.irn_in.begin(), rp.irn_in.end(), IRN.data()) &&
           std::equal(rp.jcn_in.begin(), rp.jcn_in.end(), JCN.data());
}

// Makes ord(1..n) a permutation of 1..n: entries out of range or met before
// lose their value and the free values go, ascending, to them in order.
void complete_permutation(one_based<int> ord, int n) {
    ivec used(static_cast<std::size_t>(n) + 1, 0);
    ivec holes;
    for (int k = 1; k <= n; ++k) {
        const int v = ord(k);
        if (v >= 1 && v <= n && used[static_cast<std::size_t>(v)] == 0) used[static_cast<std::size_t>(v)] = 1;
        else holes.push_back(k);
    }
    int next = 1;
    for (int k : holes) {
        while (used[static_cast<std::size_t>(next)] != 0) ++next;
        used[static_cast<std::size_t>(next)] = 1;
        ord(k) = next;
    }
}

int clamp_int(std::int64_t v) { return v > INT_MAX ? INT_MAX : static_cast<int>(v); }

// One analysis after the argument checks. allow_reuse: the saved matching and block form
// may be used (the switch decides as well).
outcome analyse(int m, int n, int ne, int la, one_based<float> A, one_based<int> IRN, one_based<int> JCN,
                one_based<int> K, std::span<int> irn, std::span<const float> a, const sparse::ma48_cntl& cntl,
                const sparse::ma48_icntl& icntl, sparse::ma48_info& info, float& rinfo,
                std::optional<std::vector<int>>& lindepj, bool& used_reuse) {
    auto& mod = ma48mod;
    auto& flo = m_ma50flo;
    used_reuse = false;
    const bool lindepj_given = lindepj.has_value();

    // The counts cleared and the first storage sizes.
    for (int k = 1; k <= 12; ++k) info(k) = 0;
    info(3) = clamp_int(2 * static_cast<std::int64_t>(ne));
    info(4) = ne;
    info(10) = std::min(m, n);
    rinfo = 0.0f;
    sparse::ma50_cntl cntl5;
    for (int k = 1; k <= 4; ++k) cntl5(k) = cntl(k);
    sparse::ma50_icntl icntl5;
    for (int k = 1; k <= 5; ++k) icntl5(k) = icntl(k);
    icntl5(6) = 0;
    icntl5(7) = 0;
    const float tol = std::max(0.0f, cntl(4));
    const int minblk = std::max(icntl(6), 1);

    const std::size_t n1 = static_cast<std::size_t>(n) + 2;
    const std::size_t m1 = static_cast<std::size_t>(m) + 1;
    const sparse::keep_layout kl{m, n};
    const int nblock = kl.nblock();
    const int iptrd = kl.iptrd(), iptro = kl.iptro();
    int nb = 0;
    ivec bfirst, fold, bold;
    int front = 0, back = ne + 1;

    structure_replay& rp = mod.last_structure;
    // The saved matching is used for the zero-free diagonal and the saved block
    // form fits whenever the record matches: it was made on this pattern
    // with this structure, which fitted it then.
    const bool replay = flo.attempt_reuse && replay_fits(rp, m, n, ne, minblk, IRN, JCN);
    if (replay) {
        base::zv_to_out_1("t", 0, " Reusing permutations for zero free diagonal");
        used_reuse = true;
        info(10) = n;
        info(11) = rp.info11;
        info(12) = rp.info12;
        base::zv_to_out_1("t", 0, " Reusing strong connect permutations");
        nb = rp.nb;
        bfirst = rp.bfirst;
        fold = rp.fold;
        bold = rp.bold;
        front = rp.front;
        back = rp.back;
        for (int i = 1; i <= m; ++i) K(i) = rp.keep_rows[static_cast<std::size_t>(i - 1)];
        for (int p = 1; p <= n; ++p) K(m + p) = rp.keep_cols[static_cast<std::size_t>(p - 1)];
        for (int jb = 1; jb <= nb; ++jb) {
            K(nblock + 3 * jb) = rp.keep_table[static_cast<std::size_t>(2 * jb - 2)];
            K(nblock + 3 * jb + 1) = rp.keep_table[static_cast<std::size_t>(2 * jb - 1)];
        }
        K(kl.kblock() + 3) = rp.keep_nb;
        for (int j = 1; j <= n + 1; ++j) {
            K(iptrd + j) = rp.keep_iptrd[static_cast<std::size_t>(j - 1)];
            K(iptro + j) = rp.keep_iptro[static_cast<std::size_t>(j - 1)];
        }
        std::copy(rp.irn_low.begin(), rp.irn_low.end(), IRN.data());
        std::copy(rp.irn_high.begin(), rp.irn_high.end(), IRN.data() + (ne + back - 1));
        std::copy(rp.jcn_out.begin(), rp.jcn_out.end(), JCN.data());
        for (const int place : rp.zero_places) A(ne + place) = 0.0f;
        for (const int e : rp.value_order) {
            if (e > 0) A(ne + JCN(e)) = a[static_cast<std::size_t>(e - 1)];
            else A(ne + JCN(-e)) += a[static_cast<std::size_t>(-e - 1)];
        }
    } else {
        rp.valid = false;
        // the record of this call, filled as the steps go
        rp.irn_in.assign(IRN.data(), IRN.data() + ne);
        rp.jcn_in.assign(JCN.data(), JCN.data() + ne);
        rp.zero_places.clear();
        rp.value_order.clear();
        bool structure_fits = false;

        // Column lists, linked through jcn (latest entry first).
        ivec head(n1, 0);
        for (int k = 1; k <= ne; ++k) {
            const int r = IRN(k), c = JCN(k);
            if (r < 1 || r > m || c < 1 || c > n) {
                ++info(12);
                JCN(k) = 0;
            } else {
                JCN(k) = head[static_cast<std::size_t>(c)];
                head[static_cast<std::size_t>(c)] = k;
            }
        }

        // Pattern by columns in irn(ne+1 ...), duplicates counted.
        ivec start(n1, 0), len(n1, 0), mark(m1, 0);
        int nza = 0;
        for (int j = 1; j <= n; ++j) {
            start[static_cast<std::size_t>(j)] = nza + 1;
            for (int k = head[static_cast<std::size_t>(j)]; k != 0; k = JCN(k)) {
                const int r = IRN(k);
                if (mark[static_cast<std::size_t>(r)] == j) {
                    ++info(11);
                } else {
                    mark[static_cast<std::size_t>(r)] = j;
                    IRN(ne + (++nza)) = r;
                }
            }
            len[static_cast<std::size_t>(j)] = nza + 1 - start[static_cast<std::size_t>(j)];
        }
        const std::span<const int> icn = irn.subspan(static_cast<std::size_t>(ne), static_cast<std::size_t>(nza));

        // Zero-free diagonal. A saved matching is taken as it is, without
        // looking for its entries in the pattern: one that has gone stale shows
        // itself as a rank deficiency, and the caller then analyses once more
        // without reuse. Only a saved array that is no permutation of 1..n (it
        // cannot come from a complete matching of this order) is not used.
        bool reuse_diag = flo.attempt_reuse && static_cast<int>(mod.diag_perm.size()) == n;
        if (reuse_diag) {
            ivec seen(n1, 0);
            for (int r = 1; r <= n && reuse_diag; ++r) {
                const int c = mod.diag_perm[static_cast<std::size_t>(r - 1)];
                if (c < 1 || c > n || seen[static_cast<std::size_t>(c)] != 0) reuse_diag = false;
                else seen[static_cast<std::size_t>(c)] = 1;
            }
            if (!reuse_diag) flo.attempt_reuse = false;
        }
        ivec mat(n1, 0);
        int rank = 0;
        if (reuse_diag) {
            base::zv_to_out_1("t", 0, " Reusing permutations for zero free diagonal");
            used_reuse = true;
            for (int r = 1; r <= n; ++r) mat[static_cast<std::size_t>(r)] = mod.diag_perm[static_cast<std::size_t>(r - 1)];
            rank = n;
        } else {
            const analysis_timer timer(analysis_timing.matching);
            mc21a_interface(n, icn, nza, std::span<const int>(start).subspan(1, static_cast<std::size_t>(n)),
                            std::span<const int>(len).subspan(1, static_cast<std::size_t>(n)),
                            std::span<int>(mat).subspan(1, static_cast<std::size_t>(n)), rank);
            mod.diag_perm.assign(mat.begin() + 1, mat.begin() + 1 + n);
        }
        info(10) = rank;

        // A structurally singular matrix (rank below n).
        if (rank < n) {
            ivec matched(n1, 0);
            for (int r = 1; r <= n; ++r)
                if (mat[static_cast<std::size_t>(r)] != 0) matched[static_cast<std::size_t>(mat[static_cast<std::size_t>(r)])] = 1;
            int p = 0;
            for (int c = 1; c <= n; ++c)
                if (matched[static_cast<std::size_t>(c)] == 0) K(m + (++p)) = c;
            p = 0;
            for (int r = 1; r <= n; ++r)
                if (mat[static_cast<std::size_t>(r)] == 0) K(++p) = r;
            info(1) = -4;
            return outcome::done;
        }

        // Block triangular form on the matched column order.
        ivec st2(n1, 0), ln2(n1, 0);
        for (int j = 1; j <= n; ++j) {
            st2[static_cast<std::size_t>(j)] = start[static_cast<std::size_t>(mat[static_cast<std::size_t>(j)])];
            ln2[static_cast<std::size_t>(j)] = len[static_cast<std::size_t>(mat[static_cast<std::size_t>(j)])];
        }
        const std::span<const int> st2s = std::span<const int>(st2).subspan(1, static_cast<std::size_t>(n));
        const std::span<const int> ln2s = std::span<const int>(ln2).subspan(1, static_cast<std::size_t>(n));
        ivec ib;
        int num = 0;
        auto fresh_blocks = [&] {
            ivec ior(static_cast<std::size_t>(n)), ibw(static_cast<std::size_t>(n)), iw(3 * static_cast<std::size_t>(n));
            {
                const analysis_timer timer(analysis_timing.block_form);
                sparse::mc13d(n, icn, nza, st2s, ln2s, ior, ibw, num, iw);
            }
            mod.strong_perm = ior;
            mod.block_starts.assign(ibw.begin(), ibw.begin() + num);
            mod.nblock_save = num;
            ib = mod.block_starts;
            for (int p = 1; p <= n; ++p) K(m + p) = ior[static_cast<std::size_t>(p - 1)];
            flo.pivs.assign(static_cast<std::size_t>(num), pivot_save{});
            // whether a later analysis that reuses this structure on this
            // pattern finds it fitting, and may replay this one
            structure_fits = test_strong_connect(n, icn, nza, st2s, ln2s);
        };
        if (reuse_diag && flo.attempt_reuse && static_cast<int>(mod.strong_perm.size()) == n) {
            bool fits = false;
            {
                const analysis_timer timer(analysis_timing.block_form);
                fits = test_strong_connect(n, icn, nza, st2s, ln2s);
            }
            if (fits) {
                structure_fits = true;
                base::zv_to_out_1("t", 0, " Reusing strong connect permutations");
                num = mod.nblock_save;
                ib = mod.block_starts;
                for (int p = 1; p <= n; ++p) K(m + p) = mod.strong_perm[static_cast<std::size_t>(p - 1)];
            } else {
                base::zv_to_out_1("t", 0, " Failed reusing strong connect permutation: recomputing pivot structure");
                fresh_blocks();
                flo.attempt_reuse = false;
            }
        } else {
            fresh_blocks();
        }

        // Block sizes; runs of 1x1 blocks become triangular blocks
        // (negative sizes); blocks below minblk absorb their successors.
        ivec raw;
        for (int b = 1; b <= num; ++b) {
            const int size = (b < num ? ib[static_cast<std::size_t>(b)] : n + 1) - ib[static_cast<std::size_t>(b - 1)];
            if (size == 1 && !raw.empty() && raw.back() < 0) --raw.back();
            else raw.push_back(size == 1 ? -1 : size);
        }
        ivec sizes;
        int cur = raw.front();
        for (std::size_t b = 1; b < raw.size(); ++b) {
            if (std::abs(cur) < minblk) {
                cur = std::abs(cur) + std::abs(raw[b]);
            } else {
                sizes.push_back(cur);
                cur = raw[b];
            }
        }
        sizes.push_back(cur);
        nb = static_cast<int>(sizes.size());

        // Block table.
        for (int jb = 1; jb <= nb; ++jb) {
            K(nblock + 3 * jb) = std::abs(sizes[static_cast<std::size_t>(jb - 1)]);
            K(nblock + 3 * jb + 1) = sizes[static_cast<std::size_t>(jb - 1)];
        }
        K(kl.kblock() + 3) = nb;
        bfirst.assign(static_cast<std::size_t>(nb) + 2, 1);
        for (int jb = 1; jb <= nb; ++jb) bfirst[static_cast<std::size_t>(jb + 1)] = bfirst[static_cast<std::size_t>(jb)] + K(nblock + 3 * jb);

        // Permutations.
        for (int p = 1; p <= n; ++p) {
            const int r = K(m + p);
            K(r) = p;
            K(m + p) = mat[static_cast<std::size_t>(r)];
        }

        // Placement in a(ne+1 ...), irn(ne+1 ...): in-block entries from
        // the front, the others from the back. Every write is checked against the
        // other part, so that a placeholder never overwrites a placed entry.
        ivec rmark(m1, 0), rslot(m1, 0);
        fold.assign(n1, 0);  // front start, last back place used before each column
        bold.assign(n1, 0);
        for (int jb = 1; jb <= nb; ++jb) {
            const int j1 = bfirst[static_cast<std::size_t>(jb)], j2 = bfirst[static_cast<std::size_t>(jb + 1)] - 1;
            const bool triangular = K(nblock + 3 * jb + 1) < 0;
            for (int j = j1; j <= j2; ++j) {
                K(iptrd + j) = front + 1;
                K(iptro + j) = back - 1;
                fold[static_cast<std::size_t>(j)] = front + 1;
                bold[static_cast<std::size_t>(j)] = back;
                if (triangular) {
                    if (front + 1 >= back) return outcome::redo_fresh;
                    ++front;
                    A(ne + front) = 0.0f;
                    rp.zero_places.push_back(front);
                    IRN(ne + front) = j;
                    rmark[static_cast<std::size_t>(j)] = j;
                    rslot[static_cast<std::size_t>(j)] = front;
                }
                const int c = K(m + j);
                // The columns are met in the permuted order, each far from the
                // one before it: ask for the entries of the column two places on
                // while this one is placed.
                if (j + 2 <= n) {
                    const int k2 = head[static_cast<std::size_t>(K(m + j + 2))];
                    if (k2 != 0) {
                        __builtin_prefetch(&IRN(k2));
                        __builtin_prefetch(&JCN(k2));
                        __builtin_prefetch(&a[static_cast<std::size_t>(k2 - 1)]);
                    }
                }
                for (int k = head[static_cast<std::size_t>(c)]; k != 0;) {
                    const int next = JCN(k);
                    const int i = K(IRN(k));
                    int place;
                    if (rmark[static_cast<std::size_t>(i)] == j) {
                        place = rslot[static_cast<std::size_t>(i)];
                        A(ne + place) += a[static_cast<std::size_t>(k - 1)];
                        rp.value_order.push_back(-k);
                    } else {
                        if (front + 1 >= back) return outcome::redo_fresh;
                        place = (i >= j1 && i <= j2) ? ++front : --back;
                        A(ne + place) = a[static_cast<std::size_t>(k - 1)];
                        rp.value_order.push_back(k);
                        IRN(ne + place) = i;
                        rmark[static_cast<std::size_t>(i)] = j;
                        rslot[static_cast<std::size_t>(i)] = place;
                    }
                    JCN(k) = place;
                    k = next;
                }
            }
        }
        fold[static_cast<std::size_t>(n + 1)] = front + 1;
        bold[static_cast<std::size_t>(n + 1)] = back;
        K(iptrd + n + 1) = front + 1;
        K(iptro + n + 1) = back - 1;

        // Compaction (places become positions in irn(1..ne)).
        for (int p = 1; p <= front; ++p) IRN(p) = IRN(ne + p);
        for (int p = back; p <= ne; ++p) IRN(p) = IRN(ne + p);
        for (int p = front + 1; p < back; ++p) IRN(p) = 0;

        if (structure_fits) {
            rp.m = m;
            rp.n = n;
            rp.ne = ne;
            rp.minblk = minblk;
            rp.diag_perm = mod.diag_perm;
            rp.strong_perm = mod.strong_perm;
            rp.block_starts = mod.block_starts;
            rp.nblock_save = mod.nblock_save;
            rp.info11 = info(11);
            rp.info12 = info(12);
            rp.nza = nza;
            rp.front = front;
            rp.back = back;
            rp.nb = nb;
            rp.bfirst = bfirst;
            rp.fold = fold;
            rp.bold = bold;
            rp.keep_rows.assign(K.data(), K.data() + m);
            rp.keep_cols.assign(K.data() + m, K.data() + m + n);
            rp.keep_table.resize(2 * static_cast<std::size_t>(nb));
            for (int jb = 1; jb <= nb; ++jb) {
                rp.keep_table[static_cast<std::size_t>(2 * jb - 2)] = K(nblock + 3 * jb);
                rp.keep_table[static_cast<std::size_t>(2 * jb - 1)] = K(nblock + 3 * jb + 1);
            }
            rp.keep_nb = K(kl.kblock() + 3);
            rp.keep_iptrd.assign(K.data() + iptrd, K.data() + iptrd + n + 1);
            rp.keep_iptro.assign(K.data() + iptro, K.data() + iptro + n + 1);
            rp.irn_low.assign(IRN.data(), IRN.data() + ne + std::max(nza, front));
            rp.irn_high.assign(IRN.data() + (ne + back - 1), IRN.data() + 2 * static_cast<std::size_t>(ne));
            rp.jcn_out.assign(JCN.data(), JCN.data() + ne);
            rp.valid = true;
        }
    }

    // The record of the previous analysis cleared; a reuse is counted as tried.
    sparse::kyma48a1 = sparse::kyma48a1_record{0, -1, -1};
    const bool saved = flo.attempt_reuse;
    if (saved) used_reuse = true;
    bool reuse_worked = true;

    // Blocks from the last to the first.
    ivec roword(n1, 0), colord(n1, 0);
    int kd = 0;
    bool renumbered = false;
    std::int64_t info3 = info(3);
    for (int jb = nb; jb >= 1; --jb) {
        const int j1 = bfirst[static_cast<std::size_t>(jb)], j2 = bfirst[static_cast<std::size_t>(jb + 1)] - 1;
        if (K(nblock + 3 * jb + 1) < 0) {
            for (int j = j1; j <= j2; ++j) {
                if (std::fabs(A(ne + K(iptrd + j))) > tol) ++info(5);
                roword[static_cast<std::size_t>(j)] = j;
                colord[static_cast<std::size_t>(j)] = j;
            }
        } else {
            const int kp = K(iptrd + j1);
            const int nzb = K(iptrd + j2 + 1) - kp;
            const int nc = j2 - j1 + 1;
            const int nr = nb == 1 ? m : nc;
            for (int p = kp; p < kp + nzb; ++p) IRN(ne + p) = IRN(p) - (j1 - 1);
            for (int j = j1; j <= j2; ++j) colord[static_cast<std::size_t>(j)] = K(iptrd + j) - (kp - 1);
            auto& st = sparse::kyma48a1;
            if (nzb > st.maxnzbeforediag) st = sparse::kyma48a1_record{nzb, jb, nr};
            info(7) = std::max(info(7), nr);
            info(8) += nr;
            info(9) += nzb;
            sparse::ma50_info info5;
            float rinfo5 = 0.0f;
            int np = 0;
            const std::size_t off = static_cast<std::size_t>(ne + kp - 1);
            const analysis_timer timer(analysis_timing.block_search);
            ma48interface(nr, nc, nzb, la - ne - kp + 1, a.subspan(off, static_cast<std::size_t>(nzb)),
                          std::span<const int>(irn).subspan(off, static_cast<std::size_t>(nzb)),
                          std::span<int>(colord).subspan(static_cast<std::size_t>(j1), static_cast<std::size_t>(nc)),
                          cntl5, icntl5,
                          std::span<int>(roword).subspan(static_cast<std::size_t>(j1), static_cast<std::size_t>(nc)),
                          np, info5, rinfo5, jb, lindepj);
            K(nblock + 3 * jb + 1) = np;
            if (info5(5) != nr && !renumbered) {
                renumbered = true;
                // Only a list this call's block search filled is renumbered.
                if (!lindepj_given && lindepj.has_value())
                    for (int& c : *lindepj) c = K(m + c + j1 - 1);
            }
            // A singular block's orders describe the search's last run; they
            // are completed to permutations so that the layout stays whole.
            complete_permutation(one_based<int>(roword.data() + j1, static_cast<std::size_t>(nc)), nc);
            complete_permutation(one_based<int>(colord.data() + j1, static_cast<std::size_t>(nc)), nc);
            for (int j = j1; j <= j2; ++j) {
                roword[static_cast<std::size_t>(j)] += j1 - 1;
                colord[static_cast<std::size_t>(j)] += j1 - 1;
            }
            switch (info5(1)) {
            case 1: if (info(1) == 0 || info(1) == 4) info(1) += 2; break;
            case 2: if (info(1) == 0 || info(1) == 2) info(1) += 4; break;
            case 3: if (info(1) >= 0) info(1) = 6; break;
            case -3: info(1) = -3; break;
            default: break;
            }
            info(2) += info5(2);
            info3 = std::max<std::int64_t>(info3, static_cast<std::int64_t>(ne) + kp - 1 + info5(3));
            info(5) += info5(5);
            info(6) += info5(6);
            rinfo += rinfo5;
            ++kd;
            K(m + 2 * n + kd) = info5(4) - 2 * nr;
            K(m + n + kd) = info5(4);
        }
        reuse_worked = reuse_worked && flo.attempt_reuse;
        flo.attempt_reuse = saved;
    }
    info(3) = clamp_int(info3);
    // The block searches took their lists from the pools; every block goes
    // back, and the chunks stay for the next analysis: a step of the same
    // size then finds its list storage in place instead of asking the system
    // for it and faulting it in again.
    recycle_pools();

    // Whether the reuse of pivots worked, on the terminal.
    if (saved)
        base::zv_to_out_1("t", 0, reuse_worked ? " ReUse of pivots successful"
                                                : " Only part of previous pivots have been reused");

    // The storage the factorisation needs (info(4)) and the room asked for
    // (info(3)); too little room ends the analysis here.
    std::int64_t need = ne, s = ne;
    for (int k = kd; k >= 1; --k) {
        need = std::max(need, s + K(m + n + k));
        s += K(m + 2 * n + k);
    }
    info(4) = clamp_int(need);
    info(3) = std::max(info(3), info(4));
    if (info(1) == -3) return outcome::done;

    // Final order.
    for (int p = 1; p <= ne; ++p) IRN(ne + p) = IRN(p);
    int pos = 0;
    for (int j = 1; j <= n; ++j) {
        const int c = colord[static_cast<std::size_t>(j)];
        K(iptrd + j) = pos + 1;
        for (int p = fold[static_cast<std::size_t>(c)]; p < fold[static_cast<std::size_t>(c + 1)]; ++p) {
            IRN(++pos) = roword[static_cast<std::size_t>(IRN(ne + p))];
            IRN(ne + p) = pos;
        }
    }
    K(iptrd + n + 1) = pos + 1;
    const int nfront = pos;
    for (int j = 1; j <= n; ++j) {
        const int c = colord[static_cast<std::size_t>(j)];
        K(iptro + j) = pos + 1;
        for (int p = bold[static_cast<std::size_t>(c)] - 1; p >= bold[static_cast<std::size_t>(c + 1)]; --p) {
            IRN(++pos) = roword[static_cast<std::size_t>(IRN(ne + p))];
            IRN(ne + p) = pos;
        }
    }
    K(iptro + n + 1) = pos + 1;
    for (int p = pos + 1; p <= ne; ++p) IRN(p) = 0;

    // The row and column permutations in the final order.
    for (int i = 1; i <= m; ++i) K(i) = roword[static_cast<std::size_t>(K(i))];
    {
        ivec old(n1, 0);
        for (int j = 1; j <= n; ++j) old[static_cast<std::size_t>(j)] = K(m + j);
        for (int j = 1; j <= n; ++j) K(m + j) = old[static_cast<std::size_t>(colord[static_cast<std::size_t>(j)])];
    }

    // Each entry's final position in jcn, through the place map in irn(ne+1 ...).
    {
        const int keep_ne = IRN(ne);
        IRN(ne) = ne;
        for (int k = 1; k <= ne; ++k) JCN(k) = IRN(ne + JCN(k));
        IRN(ne) = keep_ne;
    }

    // The warnings in info(1): duplicates, entries out of range, and a rank that
    // info(10) bounds.
    if (info(11) > 0) {
        ++info(1);
        JCN(1) = -JCN(1);
    } else if (info(12) > 0) {
        ++info(1);
    }
    if (info(10) < info(5)) {
        info(5) = info(10);
        if (!(info(1) == 2 || info(1) == 3 || info(1) > 5)) info(1) += 2;
    }

    // The counts of entries in triangular blocks and beyond the front part, kept
    // for the factorisation.
    int tri = 0;
    for (int jb = 1; jb <= nb; ++jb)
        if (K(nblock + 3 * jb + 1) < 0) {
            const int j1 = bfirst[static_cast<std::size_t>(jb)], j2 = bfirst[static_cast<std::size_t>(jb + 1)] - 1;
            tri += K(iptrd + j2 + 1) - K(iptrd + j1);
        }
    sparse::kyma48a2 = sparse::kyma48a2_record{tri, pos - nfront};

    // The next analysis may reuse this one's matching and block form.
    flo.attempt_reuse = true;
    return outcome::done;
}

}  // namespace ma48a_clean_detail

void ma48a_clean(int m, int n, int ne, int job, int la, std::span<float> a, std::span<int> irn,
                 std::span<int> jcn, std::span<int> keep, const sparse::ma48_cntl& cntl,
                 const sparse::ma48_icntl& icntl, sparse::ma48_info& info, float& rinfo,
                 std::optional<std::vector<int>>& lindepj) {
    using namespace ma48a_clean_detail;
    analysis_timing.reset();
    const analysis_timer whole(analysis_timing.total);
    // The arguments checked.
    if (cplog9.cpstatechprevstep) m_ma50flo.attempt_reuse = false;
    if (m < 1 || n < 1) { info(1) = -1; return; }
    if (ne < 1) { info(1) = -2; return; }
    if (static_cast<std::int64_t>(la) < 2 * static_cast<std::int64_t>(ne)) {
        info(1) = -3;
        info(3) = clamp_int(2 * static_cast<std::int64_t>(ne));
        return;
    }
    if (job < 1 || job > 3) { info(1) = -6; return; }
    if (m != n || a.size() < static_cast<std::size_t>(la) || irn.size() < static_cast<std::size_t>(la) ||
        jcn.size() < static_cast<std::size_t>(ne) || keep.size() < sparse::ma48_keep_length(m, n)) {
        base::error_stop(routine, "E-Array lengths or order do not match the arguments", base::prog_err_id);
        throw base::RunEnd{4, "E-Array lengths or order do not match the arguments"};
    }
    try {
        const one_based<float> A(a.first(static_cast<std::size_t>(la)));
        const one_based<int> IRN(irn.first(static_cast<std::size_t>(la)));
        const one_based<int> JCN(jcn.first(static_cast<std::size_t>(ne)));
        const one_based<int> K(keep);
        const std::span<const float> ain = a.first(static_cast<std::size_t>(la));
        const std::span<int> irnl = irn.first(static_cast<std::size_t>(la));
        // A result built on a stale matching or block form is redone afresh
        // once, from the input pattern, which every analysis leaves in the
        // record of the structure it built (a replayed one found it there).
        const bool lindepj_given = lindepj.has_value();
        const bool may_reuse = m_ma50flo.attempt_reuse;
        bool used_reuse = false;
        outcome out = analyse(m, n, ne, la, A, IRN, JCN, K, irnl, ain, cntl, icntl, info, rinfo, lindepj, used_reuse);
        // A matrix that looks rank deficient under reuse may only have
        // outgrown the saved structure: in block triangular form a missing
        // diagonal means structural singularity, so a stale structure can
        // turn a structurally singular matrix into one that looks
        // numerically singular, without the lists of unmatched rows and
        // columns. One fresh analysis settles it.
        const bool deficient = out == outcome::redo_fresh || info(1) == -4 || info(1) == 2 || info(1) == 3 ||
                               info(1) == 6 || info(1) == 7 || (info(1) >= 0 && info(5) < n);
        if (may_reuse && used_reuse && deficient) {
            const structure_replay& input = ma48mod.last_structure;
            std::copy(input.irn_in.begin(), input.irn_in.end(), irn.begin());
            std::copy(input.jcn_in.begin(), input.jcn_in.end(), jcn.begin());
            if (!lindepj_given) lindepj.reset();
            m_ma50flo.attempt_reuse = false;
            ma48mod.strong_perm.clear();
            out = analyse(m, n, ne, la, A, IRN, JCN, K, irnl, ain, cntl, icntl, info, rinfo, lindepj, used_reuse);
        }
        if (out == outcome::redo_fresh) {
            base::error_stop(routine, "E-Front and back parts overlap after a fresh matching", base::prog_err_id);
            throw base::RunEnd{4, "E-Front and back parts overlap after a fresh matching"};
        }
    } catch (const std::bad_alloc&) {
        // Taken by one of the kernel's routines: named by the innermost one
        // that the failure unwound.
        const std::string where = base::callinfo_unwound_from();
        const std::string what = "the work arrays of " + (where.empty() ? std::string(routine) : where);
        base::memory_ran_out(routine, what, -1, " Allocation would exceed memory limit");
    }
}

}  // namespace lu
