// Row and column scaling of a sparse M x N matrix in coordinate form: the
// natural logarithms R and C of factors that bring the scaled entries as close
// to magnitude 1 as possible in the least-squares sense of their logarithms,
// found by a conjugate-gradient iteration on the normal equations. Entries
// that are zero or out of range are skipped without comment.
#include <cmath>
#include <vector>

#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {



namespace ma28_detail {

void curtis_reid_iterate(int m, int n, float sm, std::span<const scaling_entry> used,
                         one_based<float> r, one_based<float> c, one_based<float> rowcnt,
                         one_based<float> colcnt, one_based<float> colsum, one_based<float> dir,
                         one_based<float> rowmean) {
    constexpr int max_iterations = 100;

    // Means of the rows and columns; an empty line counts as one entry.
    for (int i = 1; i <= m; ++i) {
        if (rowcnt(i) == 0.0f) rowcnt(i) = 1.0f;
        r(i) = r(i) / rowcnt(i);
        rowmean(i) = r(i);
    }
    for (int j = 1; j <= n; ++j) {
        if (colcnt(j) == 0.0f) colcnt(j) = 1.0f;
        colsum(j) = colsum(j) / colcnt(j);
    }
    for (const scaling_entry& e : used) r(e.row) = r(e.row) - colsum(e.col) / rowcnt(e.row);

    float e = 0.0f;
    float q = 1.0f;
    float s = 0.0f;
    for (int i = 1; i <= m; ++i) s = s + rowcnt(i) * (r(i) * r(i));

    bool skip_row_scale = false;  // leave the loop straight to the final sweep
    if (s > sm) {
        for (int iteration = 1; iteration <= max_iterations; ++iteration) {
            // Column half-step.
            for (const scaling_entry& en : used) c(en.col) = c(en.col) + r(en.row);
            float s1 = s;
            s = 0.0f;
            for (int j = 1; j <= n; ++j) {
                const float v = -c(j) / q;
                c(j) = v / colcnt(j);
                s = s + v * c(j);
            }
            float e1 = e;
            e = q * s / s1;
            q = 1.0f - e;
            if (s <= sm) e = 0.0f;
            for (int i = 1; i <= m; ++i) r(i) = r(i) * e * rowcnt(i);
            if (s <= sm) {
                skip_row_scale = true;
                break;
            }
            const float em = e * e1;

            // Row half-step.
            for (const scaling_entry& en : used) r(en.row) = r(en.row) + c(en.col);
            s1 = s;
            s = 0.0f;
            for (int i = 1; i <= m; ++i) {
                const float v = -r(i) / q;
                r(i) = v / rowcnt(i);
                s = s + v * r(i);
            }
            e1 = e;
            e = q * s / s1;
            const float q1 = q;
            q = 1.0f - e;
            if (s <= sm) q = 1.0f;

            // Update the column solution along the new direction.
            const float qm = q * q1;
            for (int j = 1; j <= n; ++j) {
                dir(j) = (em * dir(j) + c(j)) / qm;
                colsum(j) = colsum(j) + dir(j);
            }
            if (s <= sm) break;
            for (int j = 1; j <= n; ++j) c(j) = c(j) * e * colcnt(j);
        }
    }

    // Row logarithms from the column solution.
    if (!skip_row_scale) {
        for (int i = 1; i <= m; ++i) r(i) = r(i) * rowcnt(i);
    }
    for (const scaling_entry& en : used) r(en.row) = r(en.row) + colsum(en.col);
    for (int i = 1; i <= m; ++i) r(i) = r(i) / rowcnt(i) - rowmean(i);
    for (int j = 1; j <= n; ++j) c(j) = -colsum(j);
}

}  // namespace ma28_detail

void mc29a(int m, int n, int ne, std::span<const float> a_in, std::span<const int> irn_in,
           std::span<const int> icn_in, std::span<float> r_out, std::span<float> c_out,
           std::span<float> w, int lp, int& ifail) {
    // check the arguments
    ifail = 0;
    if (m < 1 || n < 1) {
        ifail = -1;
    } else if (ne <= 0) {
        ifail = -2;
    }
    if (ifail != 0) {
        if (lp > 0) {
            ma28_detail::write_to_unit(lp, "");
            ma28_detail::write_to_unit(lp, " **** Error return from MC29A ****");
            ma28_detail::write_to_unit(lp, " IFAIL =" + ma28_detail::int_field(ifail, 3));
        }
        return;
    }

    const one_based<const float> a(a_in);
    const one_based<const int> irn(irn_in);
    const one_based<const int> icn(icn_in);
    const one_based<float> r(r_out);
    const one_based<float> c(c_out);
    const std::size_t um = static_cast<std::size_t>(m);
    const std::size_t un = static_cast<std::size_t>(n);
    const one_based<float> rowcnt(w.subspan(0, um));
    const one_based<float> colcnt(w.subspan(um, un));
    const one_based<float> colsum(w.subspan(um + un, un));
    const one_based<float> dir(w.subspan(um + 2 * un, un));
    const one_based<float> rowmean(w.subspan(um + 3 * un, um));

    // zero the sums and counts
    for (int i = 1; i <= m; ++i) {
        r(i) = 0.0f;
        rowcnt(i) = 0.0f;
    }
    for (int j = 1; j <= n; ++j) {
        c(j) = 0.0f;
        colcnt(j) = 0.0f;
        colsum(j) = 0.0f;
        dir(j) = 0.0f;
    }

    // sums of ln|a| over the used entries: non-zero (a NaN counts) and in range
    std::vector<ma28_detail::scaling_entry> used;
    used.reserve(static_cast<std::size_t>(ne));
    for (int k = 1; k <= ne; ++k) {
        if (a(k) == 0.0f) continue;
        const int i = irn(k);
        const int j = icn(k);
        if (i < 1 || i > m || j < 1 || j > n) continue;
        const float u = std::log(std::fabs(a(k)));
        rowcnt(i) = rowcnt(i) + 1.0f;
        colcnt(j) = colcnt(j) + 1.0f;
        r(i) = r(i) + u;
        colsum(j) = colsum(j) + u;
        used.push_back({i, j});
    }

    const float sm = 0.1f * static_cast<float>(ne);
    ma28_detail::curtis_reid_iterate(m, n, sm, used, r, c, rowcnt, colcnt, colsum, dir, rowmean);
}

}  // namespace sparse
