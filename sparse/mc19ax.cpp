// Row and column scaling of a sparse N x N matrix in coordinate form, by the
// same least-squares method as mc29a, with the package's messages: every entry
// whose indices are out of range is listed and the call fails with ifail = 3.
// The result flag is left in mc19b.ifail; errmes is not used.
#include <cmath>
#include <vector>

#include "base/output.h"
#include "base/callinfo.h"
#include "sparse/ma28.h"
#include "sparse/ma28_support.h"

namespace sparse {



void mc19ax(int n, int na, std::span<const float> a_in, std::span<const int> irn_in,
            std::span<const int> icn_in, std::span<float> r_out, std::span<float> c_out,
            std::span<float> w, std::string& /*errmes*/) {
    BRANTEL_CALLINFO("MC19AX");
    auto report_failure = [] {
        base::zv_to_out_n("t", 0, "\\\\n Error return ", ma28_detail::int_text(mc19b.ifail),
                          " from MC19.");
    };
    if (n < 1) {
        mc19b.ifail = 1;
        report_failure();
        return;
    }
    mc19b.ifail = 0;

    const one_based<const float> a(a_in);
    const one_based<const int> irn(irn_in);
    const one_based<const int> icn(icn_in);
    const one_based<float> r(r_out);
    const one_based<float> c(c_out);
    const one_based<float> rowcnt(ma28_detail::column(w, n, 1));
    const one_based<float> colcnt(ma28_detail::column(w, n, 2));
    const one_based<float> colsum(ma28_detail::column(w, n, 3));
    const one_based<float> dir(ma28_detail::column(w, n, 4));
    const one_based<float> rowmean(ma28_detail::column(w, n, 5));

    for (int i = 1; i <= n; ++i) {
        r(i) = 0.0f;
        c(i) = 0.0f;
        rowcnt(i) = 0.0f;
        colcnt(i) = 0.0f;
        colsum(i) = 0.0f;
        dir(i) = 0.0f;
    }
    if (na < 1) return;  // unit factors

    // sums of ln|a| over the non-zero entries; every bad entry is listed
    std::vector<ma28_detail::scaling_entry> used;
    used.reserve(static_cast<std::size_t>(na));
    for (int k = 1; k <= na; ++k) {
        if (a(k) == 0.0f) continue;
        const int i = irn(k);
        const int j = icn(k);
        if (i < 1 || i > n || j < 1 || j > n) {
            const std::string line = " MC19 ERROR. ELEMENT" + ma28_detail::int_field(k, 5) +
                                     " IS IN ROW" + ma28_detail::int_field(i, 5) + " AND COL" +
                                     ma28_detail::int_field(j, 5);
            base::zv_to_out_1("t", 0, base::str(ma28_detail::trim_right(line)));
            mc19b.ifail = 3;
            continue;
        }
        const float u = std::log(std::fabs(a(k)));
        rowcnt(i) = rowcnt(i) + 1.0f;
        colcnt(j) = colcnt(j) + 1.0f;
        r(i) = r(i) + u;
        colsum(j) = colsum(j) + u;
        used.push_back({i, j});
    }
    if (mc19b.ifail == 3) {
        report_failure();
        return;
    }

    const float sm = 0.1f * static_cast<float>(na);
    ma28_detail::curtis_reid_iterate(n, n, sm, used, r, c, rowcnt, colcnt, colsum, dir, rowmean);
}

}  // namespace sparse
