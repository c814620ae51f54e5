// The "start with" statements that size the LHS nonzero store.
#include "startup/lhs_start_sizes.h"

#include <algorithm>
#include <cstdlib>

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/str.h"
#include "base/termination.h"
#include "input/statement_queries.h"

namespace startup {

namespace {

// The value of "<key> <integer> ;" (the integer is word 5), if the statement
// is there; the reader reports a repeated statement or a bad value itself.
bool start_value(std::string_view key, std::int32_t& value, input::zvcm_module& cm, std::string& errmes) {
    // The value is asked for as type "i", so only ival is read back; cval and rval just fill the
    // other result slots. When the statement is absent, value keeps what it held before, so
    // callers must test the returned flag first.
    bool found = false;
    std::string cval(base::llfnam, ' ');
    int ival = 0;
    float rval = 0.0f;
    input::cmpsc(key, "i", 5, found, cval, ival, rval, cm, errmes);
    if (found) value = ival;
    return found;
}

}  // namespace

void kysnz(std::string_view caller, bool use48, bool iscmdf, bool use48orig, bool nzshm, std::int32_t& stmnz,
           std::int32_t& stmnz1, std::int32_t& stmnz2, input::zvcm_module& cm, std::string& errmes) {
    BRANTEL_CALLINFO("KYSNZ");
    // An unknown program code stops the run before any of the three sizes is set.
    if (caller != "ky" && caller != "jw" && caller != "wq") {
        base::set_errmes(errmes, "E-Unexpected CALLER: " + std::string(caller));
        base::error_stop("KYSNZ", errmes, base::prog_err_id);
        return;
    }
    // Set before the iscmdf test, so that a run without a Command file returns with all three
    // marked as not given.
    stmnz = stmnz1 = stmnz2 = -1;
    if (!iscmdf) return;

    std::int32_t value = 0;
    const bool given2 = start_value("start with MMNZ2 =", value, cm, errmes);
    if (given2) stmnz2 = value;
    const bool given1 = start_value("start with MMNZ1 =", value, cm, errmes);
    if (given1) stmnz1 = value;
    const bool given = start_value("start with MMNZ =", value, cm, errmes);
    if (given) {
        stmnz = value;
        // MMNZ is also a floor for MMNZ1: MMNZ=500 alone gives stmnz1 500, while MMNZ=500 with
        // MMNZ1=800 leaves it at 800.
        stmnz1 = std::max(stmnz1, value);
    }

    if (given || given1 || given2) {
        if (given2 && use48orig) {
            base::zv_to_out_1("t", 0,
                              base::str("\\\\n(Ignoring \"start with mmnz2\" statement since are using original "
                                        "MA48 routines.)"));
            stmnz2 = std::max(stmnz, stmnz1);
        }
        // This default must be taken before the levelling below, while stmnz and stmnz1 can still
        // differ. With MMNZ=500, MMNZ1=800 and MA48, stmnz2 becomes 500, or 800 with the original
        // routines.
        if (!given2) {
            stmnz2 = use48 ? stmnz : stmnz1;
            if (use48orig) stmnz2 = std::max(stmnz, stmnz1);
        }
        if (use48) {
            // MA48 starts with MMNZ and MMNZ1 equal: 500 and 800 both become 800, and stmnz2 is
            // left alone.
            stmnz = stmnz1 = std::max(stmnz, stmnz1);
        } else {
            // Otherwise MMNZ1 and MMNZ2 are the equal pair: MMNZ=500 with MMNZ2=900 gives 500,
            // 900, 900.
            stmnz1 = stmnz2 = std::max(stmnz1, stmnz2);
        }
        base::zv_to_out_n("t", 0, nzshm ? "\\\\n (Will start with MMNZ=" : "\\\\n (Starting with MMNZ=",
                          std::to_string(stmnz), ", MMNZ1=", std::to_string(stmnz1), ", MMNZ2=",
                          std::to_string(stmnz2), ".)");
    }

    // Any other "start with" statement.
    int number = 0;
    input::cmgnck("start with", number, cm, errmes);
    if (number > 0) {
        // Statement numbers count from 1, hence the index number - 1; the sign of the stored entry
        // is dropped before use.
        input::cmsep("sm", number, std::abs(cm.cmst[static_cast<std::size_t>(number - 1)]), cm, errmes);
        base::zv_to_out_1("t", 0, base::str("\\\\n Unexpected statement."));
        base::set_errmes(errmes, "E-Unexpected \"start with\" statement");
        base::error_stop("KYSNZ", errmes, base::user_err_id);
    }
}

}  // namespace startup
