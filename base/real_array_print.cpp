/*
 * Works out the last position from start, number and jump and stops the run when the walk would
 * pass the end of the array; otherwise one running position steps through the array, carrying on
 * from line to line, while the values go out in groups of five.
 */
#include "base/real_array_print.h"

#include <string>

#include "base/callinfo.h"
#include "base/format.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace base {

void zvtoar(std::string_view act, int unit, std::span<const float> array, int start, int number, int jump,
            std::string& errmes) {
    BRANTEL_CALLINFO("ZVTOAR");
    // The product is taken in 64 bits, so a large number and jump cannot wrap round and slip past
    // the bounds test.
    const std::int64_t finish = static_cast<std::int64_t>(start) + static_cast<std::int64_t>(number - 1) * jump;
    if (start < 1 || finish > static_cast<std::int64_t>(array.size())) {
        zv_to_out_1("t", 0, str("START=" + std::to_string(start) + ", FINISH=" + std::to_string(finish)));
        zv_to_out_1("t", 0, str("DimSingleArray=" + std::to_string(array.size())));
        set_errmes(errmes, "E-Bounds problem, SingleArray case");
        error_stop("ZVOARDIE", errmes, prog_err_id);
        return;
    }
    constexpr int ncol = 5;
    // Seven values give 6/5 + 1 = 2 lines, the last with 7 - 5 = 2 values; ten give 9/5 + 1 = 2
    // full lines.
    const int ntimes = (number - 1) / ncol + 1;
    std::int64_t at = start;
    for (int line = 1; line <= ntimes; ++line) {
        const int n = line < ntimes ? ncol : number - ncol * (ntimes - 1);
        std::string text;
        for (int k = 0; k < n; ++k, at += jump) {
            if (k > 0) text += ' ';
            text += format_real(array[static_cast<std::size_t>(at - 1)], "1PG15.8E2");
        }
        text.erase(text.find_last_not_of(' ') + 1);
        zv_to_out_1(act, unit, str(text));
    }
}

}  // namespace base
