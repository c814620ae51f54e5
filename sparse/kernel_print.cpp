// Output of the kernels' message lines (see kernel_print.h).
#include "sparse/kernel_print.h"

#include <cstdio>

#include "base/format.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace sparse {

void kernel_line(int unit, const std::string& line) {
    if (unit <= 0) return;
    // Standard output is flushed after each line, so the text is out even if the run stops
    // abruptly afterwards.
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
    // The width becomes part of a Fortran descriptor: w = 5 gives I5, which sets 42 after three
    // blanks.
    std::snprintf(desc, sizeof desc, "I%d", w);
    return base::format_int(v, desc);
}

std::string fe(float v, int w, int d) {
    char desc[24];
    std::snprintf(desc, sizeof desc, "E%d.%d", w, d);
    return base::format_real(v, desc);
}

namespace {

debug_pause_reader& registered_pause() {
    // Built on first use, so registration works however early in start-up it happens.
    static debug_pause_reader reader;
    return reader;
}

}  // namespace

void set_debug_pause(debug_pause_reader reader) { registered_pause() = std::move(reader); }

void debug_pause(std::string& answer, std::string& errmes) {
    const debug_pause_reader& reader = registered_pause();
    if (!reader) {
        base::set_errmes(errmes, "E-Terminal reader not registered");
        base::error_stop("ZVINCS", errmes, base::prog_err_id);
        // error_stop can return in recovery contexts, and calling an empty std::function would
        // throw.
        return;
    }
    reader(answer, errmes);
}

}  // namespace sparse
