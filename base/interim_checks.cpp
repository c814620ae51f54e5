/*
 * Passes silently when the order holds; otherwise reports both values, then ends the run with a
 * message cut from the code.
 */
#include "base/interim_checks.h"

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"

namespace base::interim {

void tstlei(long long a, long long b, std::string_view code, std::string& errmes) {
    if (a <= b) return;
    zv_to_out_1("t", 0,
                str("\\\\n %% One integer with value " + std::to_string(a) +
                    "\\\\b  should not have been greater than " + std::to_string(b) + ".\\\\n"));
    // Padding keeps the substr offsets below within range for a short code.
    const std::string padded = pad_to(code, 7);
    // "E 3 110" gives "E- TYPE: 3  POSITION: 110".
    const std::string message =
        padded.substr(0, 1) + "- TYPE:" + padded.substr(1, 2) + "  POSITION:" + padded.substr(3, 4);
    // Must come before error_stop, which ends the run.
    set_errmes(errmes, message);
    error_stop("TSTLEI", message, prog_err_id);
}

}  // namespace base::interim
