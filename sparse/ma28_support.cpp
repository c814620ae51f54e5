/*
 * Resets the shared MA28 records, formats numbers for messages, and checks a stored factorisation
 * before it is reused. The layout check reads the positions in ma28g and the five columns of
 * IKEEP, so it must run while both still describe the same matrix.
 */
#include "sparse/ma28_support.h"

#include <cstdio>
#include <cstdlib>

#include "base/compiler_warnings.h"
#include "base/output.h"
#include "base/str.h"
#include "sparse/ma28.h"

namespace sparse {

void ma28_records_reset() {
    ma28e.reset();
    ma28f.reset();
    ma28g.reset();
    ma28h.reset();
    ma30e.reset();
    ma30f.reset();
    ma30g.reset();
    ma30h.reset();
    ma30i.reset();
    mc19b.reset();
    mc23b.reset();
    kyma28a.reset();
}

namespace ma28_detail {

std::string int_field(int value, int w) {
    BRANTEL_GCC_IGNORE_STRING_COPY  // g++ 12 wrongly sees this short string's copy overrun its bounds
    return base::str_from_int(value, "I" + std::to_string(w)).chars();
    BRANTEL_GCC_IGNORE_END
}

std::string int_text(int value) { return base::str_from_int(value).chars(); }

std::string real_text(float value) { return base::str_from_re(value).chars(); }

std::string trim_right(std::string text) {
    // A text of blanks only gives npos and is erased entirely.
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

bool ma28_layout_ok(int n, int licn, std::span<const int> icn, std::span<const int> ikeep,
                    bool check_indices) {
    const auto un = static_cast<std::size_t>(n);
    // Testing n first matters: a negative n makes un huge, and the || stops before un is used.
    if (n < 1 || ikeep.size() < 5 * un) return false;
    const int first = ma28g.idisp[0];
    const int last = ma28g.idisp[1];
    // last == first - 1 is accepted as an empty factor part.
    if (first < 1 || last < first - 1 || last > licn || static_cast<std::size_t>(licn) > icn.size()) {
        return false;
    }
    long long factor_total = 0;
    long long off_total = 0;
    // A negative LENOFF(1) marks a single block without off-diagonal entries; off_total then stays
    // 0, which forces first to be 1.
    const bool has_off = ikeep[4 * un] >= 0;
    for (std::size_t i = 0; i < un; ++i) {
        const int len = ikeep[i];
        const int len_l = ikeep[3 * un + i];
        const int len_off = ikeep[4 * un + i];
        const int row = ikeep[un + i];
        const int col = ikeep[2 * un + i];
        if (len < 0 || len_l < 0 || len_l > len) return false;
        // IP and IQ may carry a sign, so only the magnitude is range-checked.
        if (row == 0 || std::abs(row) > n || col == 0 || std::abs(col) > n) return false;
        factor_total += len;
        if (has_off) {
            if (len_off < 0) return false;
            off_total += len_off;
        }
    }
    // Off-diagonal entries fill positions 1 to first - 1, factors first to last: with idisp {4,
    // 10} the sums must be 3 and 7.
    if (factor_total != last - first + 1 || off_total != first - 1) return false;
    if (check_indices) {
        for (int p = 0; p < last; ++p) {
            if (icn[static_cast<std::size_t>(p)] < 1 || icn[static_cast<std::size_t>(p)] > n) return false;
        }
    }
    return true;
}

void write_to_unit(int unit, const std::string& line) {
    if (unit == 6) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        return;
    }
    base::zv_to_out_1("u", unit, base::str(line));
}

}  // namespace ma28_detail
}  // namespace sparse
