// Checks of the LHS store's capacities: the value capacity against the row
// capacity (kytzz1), and the advice when the nonzeros read for the equations
// do not fit (fhinz).
#include <string>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "memory/lhs_nonzeros.h"

namespace memory {

namespace {
using base::say;
}  // namespace

// Equal capacities pass: with mmnz 1000, an mmnz1 of 1000 returns silently, while 999 prints both
// numbers and stops.
void kytzz1(std::string_view /*caller*/, std::int32_t mmnz1, std::int32_t mmnz, bool /*ecshm*/,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYTZZ1");
    if (mmnz1 >= mmnz) return;
    base::zv_to_out_n("t", 0, " %% MMNZ should be at least as large as MMNZ.  But MMNZ=", base::str_from_int(mmnz),
                      " and MMNZ1=", base::str_from_int(mmnz1), ".");
    base::set_errmes(errmes, "E-MMNZ1 less than MMNZ");
    base::error_stop("KYTZZ1", errmes, base::prog_err_id);
}

// The type is tested before the count, so a type other than "eq" stops as a program error even
// when the nonzeros would fit. A fitting count returns without output and leaves errmes untouched.
void fhinz(std::string_view type, int /*mainun*/, bool /*iswkun*/, int /*wkun*/, std::string_view psect,
           std::int32_t mmnz, std::string_view dname, std::int32_t actnz, bool /*smwrok*/, std::string& errmes) {
    BRANTEL_CALLINFO("FHINZ");
    if (type != "eq") {
        base::set_errmes(errmes, "E-Unexpected type");
        base::error_stop("FHINZ", errmes, base::prog_err_id);
        // Keeps the advice below from being printed for a wrong type, should error_stop come back
        // to here.
        return;
    }
    // A full store still fits: with mmnz 5000, 5000 nonzeros return here and 5001 go on to the
    // advice.
    if (actnz <= mmnz) return;
    // Trailing blanks would make a padded "jw  " miss the comparisons below and be reported as a
    // subroutine name.
    const std::string where(base::trim_right(psect));
    base::zv_to_out_n("t", 0, " ** There are ", base::str_from_int(actnz), " nonzeros in the Equations file.");
    say(" Not enough room in memory has been allocated for these nonzeros.");
    say("\\\\n To rectify this, you must change the PARAMETER '" + std::string(base::trim_right(dname)));
    // Every branch ends its text with "from", because the next message continues the sentence with
    // the present value.
    if (where == "main")
        say("  declared in the main program you are now running from");
    else if (where == "jw")
        say("  declared in Kalvid Include file JWINC from");
    else
        say("  declared in subroutine '" + where + "' (in the program you are now running) from");
    // The suggested minimum is actnz itself, the smallest capacity that passes the test above.
    base::zv_to_out_n("t", 0, "    its present value of ", base::str_from_int(mmnz), " to at least ",
                      base::str_from_int(actnz), ".");
    say("  If this program can carry out multi-step simulations, you will\\\\n   probably need to make this "
        "parameter twice as large as suggested above,");
    say(" and you will probably have to increase the value of the parameter MMNZ1 set");
    say("   in the same part of the code. MMNZ1 must be at least as large as MMNZ.\\\\n  If you will use MA48 "
        "routines, we suggest setting MMNZ1 equal to MMNZ.");
    // By this rule an MMNZ of 10000 goes with an MMNZ1 of about 12000, which also satisfies
    // kytzz1.
    say("  If you will use MA28 routines, as a rough rule of thumb, we suggest\\\\n   making MMNZ1 about 20 per "
        "cent larger than MMNZ.");
    if (where == "jw") {
        say("\\\\n    (Use a text editor to edit Include file JWINC.\\\\n     Then recompile and relink Kalvid "
            "following\\\\n     your machine-specific documentation.)");
    } else {
        say("\\\\n  Either use a text editor to edit this Myrax-generated program\\\\n    or rerun Myrax and choose "
            "Code option CDM.");
        say("  (In either case you must then recompile and relink the program.)");
    }
    // Filed under user_err_id, unlike the wrong type above, since changing the parameter cures it.
    base::set_errmes(errmes, "E-Must increase MMNZ");
    base::error_stop("FHINZ", errmes, base::user_err_id);
}

}  // namespace memory
