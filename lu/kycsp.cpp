/*
 * Takes the nonzeros of the first matrix column by column and searches the same column of the
 * second for an entry of the same row. kycsp drives the walk, and column_range supplies and checks
 * the bounds of both columns before their entries are read. Differences are printed as they are
 * met; the stop for unequal matrices comes at the twentieth or after the last column, so one run
 * can show several.
 */
#include "lu/kycsp.h"

#include <algorithm>
#include <cstddef>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"

namespace lu {
namespace {

constexpr int maxerrors = 20;

[[noreturn]] void stop(std::string_view text) {
    base::error_stop("KYCSP", text, 15300);
    throw base::RunEnd{4, std::string(text)};  // error_stop does not return
}

// Positions [first, last] of column j; checked against the arrays so that a
// bad pointer ends the run instead of reading outside them.
void column_range(int nrow, const column_matrix& m, int j, int& first, int& last) {
    const auto at = [&](int k) { return m.colpt[static_cast<std::size_t>(k - 1)]; };
    if (m.colpt.size() < static_cast<std::size_t>(nrow)) stop("E-Column pointers out of range");
    first = at(j);
    // No pointer follows the last column, so nz closes it. An empty column gives last = first - 1:
    // pointers 4 and 4 yield 4 and 3, which the test below accepts.
    last = j < nrow ? at(j + 1) - 1 : m.nz;
    const auto cap = static_cast<int>(std::min(m.coef.size(), m.row.size()));
    if (first < 1 || last > cap || last < first - 1) stop("E-Column pointers out of range");
}

}  // namespace

void kycsp(int nrow, const column_matrix& m1, const column_matrix& m2, std::string& errmes) {
    (void)errmes;
    const base::CallInfoScope scope(base::CallName{"KYCSP"});
    // Matrix 1 may hold more entries than matrix 2, since its stored zeros are skipped below.
    if (m1.nz < m2.nz) stop("E-NZ problem");
    int count = 0;
    for (int j = 1; j <= nrow; ++j) {
        int f1 = 0, l1 = 0, f2 = 0, l2 = 0;
        column_range(nrow, m1, j, f1, l1);
        column_range(nrow, m2, j, f2, l2);
        for (int k1 = f1; k1 <= l1; ++k1) {
            const float v = m1.coef[static_cast<std::size_t>(k1 - 1)];
            if (v == 0.0f) continue;
            const int r = m1.row[static_cast<std::size_t>(k1 - 1)];
            int found = 0;
            // Rows need not be sorted; the first position with row r wins, and 0 means absent.
            for (int k2 = f2; k2 <= l2 && found == 0; ++k2)
                if (m2.row[static_cast<std::size_t>(k2 - 1)] == r) found = k2;
            // The values must be equal exactly; there is no tolerance.
            if (found != 0 && m2.coef[static_cast<std::size_t>(found - 1)] == v) continue;
            const base::str sk1 = base::str_from_int(k1);
            const base::str sv = base::str_from_re(v);
            const base::str sr = base::str_from_int(r);
            const base::str sj = base::str_from_int(j);
            if (found != 0) {
                base::zv_to_out_7("t", 0, "\\\\n Entry number ", sk1,
                                  " in matrix 1 has a different value  in matrix 2.\\\\n This entry is equal to ", sv,
                                  " in matrix 1 but to ", base::str_from_re(m2.coef[static_cast<std::size_t>(found - 1)]),
                                  " in matrix 2.");
                base::zv_to_out_5("t", 0, " This entry is in row ", sr, " and column ", sj, " of both matrices.");
            } else {
                base::zv_to_out_5("t", 0, "\\\\n Entry number ", sk1,
                                  " in matrix 1 is not in matrix 2.\\\\n This entry is equal to ", sv, ".");
                base::zv_to_out_5("t", 0, " This entry is in row ", sr, " and column ", sj, " of matrix 1.");
            }
            if (++count >= maxerrors) stop("E-Matrices not equal");
        }
    }
    if (count > 0) stop("E-Matrices not equal");
}

}  // namespace lu
