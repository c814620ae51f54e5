// Output of the kernels' message lines (see kernel_print.h).
#include "sparse/kernel_print.h"

#include <cstdio>

#include "base/format.h"
#include "base/output.h"
#include "base/str.h"

namespace sparse {

void kernel_line(int unit, const std::string& line) {
    if (unit <= 0) return;
    if (unit == 6) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return;
    }
    base::zv_to_out_1("f", unit, base::str(line));
}

std::string fi(long long v, int w) {
    char desc[16];
    std::snprintf(desc, sizeof desc, "I%d", w);
    return base::format_int(v, desc);
}

std::string fe(float v, int w, int d) {
    char desc[24];
    std::snprintf(desc, sizeof desc, "E%d.%d", w, d);
    return base::format_real(v, desc);
}

}  // namespace sparse
