// Range-check and assertion warning summary.
#include "base/range_summary.h"

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/kybas1.h"
#include "base/output.h"
#include "base/termination.h"

namespace base {

// Zeroes the counts as well as setting the limits, so a call after warnings have been counted
// would drop them from the summary kyerwa prints.
void kyirwa(std::string& /*errmes*/) {
    BRANTEL_CALLINFO("KYIRWA");
    kyrcw1_record& c = kyrcw1;
    c.ninrw = 0;
    c.mxinrw = 5;
    c.nudrw = 0;
    c.mxudrw = 5;
    c.nexrw = 0;
    c.mxexrw = 5;
    kybas1_module& b = kybas1;
    // The assertion counters live in kybas1, so kyrcw1_record::reset does not touch them; they are
    // set here along with the range-check ones.
    b.naswn = 0;
    b.mxaswn = 5;
    b.mxassfailpos = 20;
}

void kyerwa(std::string& /*errmes*/) {
    BRANTEL_CALLINFO("KYERWA");
    const kyrcw1_record& c = kyrcw1;
    const kybas1_module& b = kybas1;
    // The first count is widened before the additions, so the sum of three 32-bit counts cannot
    // overflow.
    const long long total = static_cast<long long>(c.ninrw) + c.nudrw + c.nexrw;
    if (total > 0) {
        zv_to_out_1("t", 0,
                    str("\\\\n %%WARNING. There have been " + std::to_string(total) +
                        " range-check warnings.\\\\n  [Search for '%% Test that ' in your log \\\\n    file to see "
                        "the first few of each type of these warnings.]"));
        // Starts with one blank to indent the list; the blank after the last word is trimmed
        // below. With ninrw = 2, nudrw = 0 and nexrw = 1 the total is 3 and the text is " Initial
        // Extrapolated".
        std::string kinds = " ";
        if (c.ninrw > 0) kinds += "Initial ";
        if (c.nudrw > 0) kinds += "Updated ";
        if (c.nexrw > 0) kinds += "Extrapolated ";
        zv_to_out_1("t", 0,
                    str("  These warnings relate to the following types of values:\\\\n" +
                        std::string(trim_right(kinds))));
        // Called once for the paragraph, whatever the total.
        zvwrn("in", 1);
    }
    if (b.naswn > 0) {
        zv_to_out_1("t", 0,
                    str("\\\\n %%WARNING. There have been " + std::to_string(b.naswn) +
                        " warnings that an assertion failed.\\\\n  [Search for \"%% Assertion \" or \"%% This "
                        "assertion\"\\\\n in your log file to see the first few of these warnings.]"));
        zv_to_out_1("t", 0,
                    str(" The values of the Coefficients and Variables involved in  these assertion failures are "
                        "in Header Array file\\\\n  \"" +
                        std::string(trim_right(b.assertfailfilename)) + "\"."));
    }
}

}  // namespace base
