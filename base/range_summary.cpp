// Range-check and assertion warning summary.
#include "base/range_summary.h"

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/termination.h"

namespace base {

void kyirwa(std::string& /*errmes*/) {
    BRANTEL_CALLINFO("KYIRWA");
    range_warning_counts_module& c = range_warning_counts;
    c.ninrw = 0;
    c.mxinrw = 5;
    c.nudrw = 0;
    c.mxudrw = 5;
    c.nexrw = 0;
    c.mxexrw = 5;
    c.naswn = 0;
    c.mxaswn = 5;
    c.mxassfailpos = 20;
}

void kyerwa(std::string& /*errmes*/) {
    BRANTEL_CALLINFO("KYERWA");
    const range_warning_counts_module& c = range_warning_counts;
    const long long total = static_cast<long long>(c.ninrw) + c.nudrw + c.nexrw;
    if (total > 0) {
        zv_to_out_1("t", 0,
                    str("\\\\n %%WARNING. There have been " + std::to_string(total) +
                        " range-check warnings.\\\\n  [Search for '%% Test that ' in your log \\\\n    file to see "
                        "the first few of each type of these warnings.]"));
        std::string kinds = " ";
        if (c.ninrw > 0) kinds += "Initial ";
        if (c.nudrw > 0) kinds += "Updated ";
        if (c.nexrw > 0) kinds += "Extrapolated ";
        zv_to_out_1("t", 0,
                    str("  These warnings relate to the following types of values:\\\\n" +
                        std::string(trim_right(kinds))));
        zvwrn("in", 1);
    }
    if (c.naswn > 0) {
        zv_to_out_1("t", 0,
                    str("\\\\n %%WARNING. There have been " + std::to_string(c.naswn) +
                        " warnings that an assertion failed.\\\\n  [Search for \"%% Assertion \" or \"%% This "
                        "assertion\"\\\\n in your log file to see the first few of these warnings.]"));
        zv_to_out_1("t", 0,
                    str(" The values of the Coefficients and Variables involved in  these assertion failures are "
                        "in Header Array file\\\\n  \"" +
                        std::string(trim_right(c.assertfailfilename)) + "\"."));
    }
}

}  // namespace base
