/*
 * Rescales the full shocks to the part that belongs to one stretch of the simulation. kycpsi reads
 * them from the work file and checks their number, then partition_shocks walks them variable by
 * variable and overwrites each in place. The stretch is given by sidone, the fraction already
 * done, and silen, its length as a fraction of the whole.
 */
#include "multistep/subinterval_shocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "multistep/multistep_support.h"
#include "shocks/shock_work_file.h"

namespace multistep {

namespace {

void stop(std::string& errmes, std::string_view message, int kind) { detail::stop("KYCPSI", errmes, message, kind); }

}  // namespace

void partition_shocks(int numcvc, std::span<const std::int32_t> shcomp, std::span<const char> cvctp, int tshock,
                      std::span<float> shock, double sidone, double silen, std::string& errmes) {
    BRANTEL_CALLINFO("KYCPSI");
    const auto n = static_cast<std::size_t>(numcvc < 0 ? 0 : numcvc);
    if (shcomp.size() < n || cvctp.size() < n) {
        stop(errmes, "E-Variable list shorter than NUMCVC", base::prog_err_id);
        return;
    }
    if (tshock < 0 || static_cast<std::size_t>(tshock) > shock.size()) {
        stop(errmes, "E-TSHOCK exceeds the shock array", base::prog_err_id);
        return;
    }
    std::int64_t ndone = 0;
    bool overrun = false;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t count = shcomp[i];
        const char kind = cvctp[i];
        // The type is tested before the count, so an unknown type stops the run even for a
        // variable without shocks.
        if (kind != 'p' && kind != 'c' && kind != 'n') {
            stop(errmes, "E-Cannot shock this type of variable", base::user_err_id);
            return;
        }
        if (count < 0) {
            stop(errmes, "E-Negative count of shocked components", base::prog_err_id);
            return;
        }
        // Counts that run past tshock touch no value beyond it; the count
        // check below reports them.
        overrun = overrun || ndone + count > tshock;
        for (std::int32_t j = 0; j < count && !overrun; ++j) {
            float& value = shock[static_cast<std::size_t>(ndone + j)];
            const double p = value;
            if (kind == 'p') {
                // d is the level before the stretch, with the initial level as 100. For p = 10,
                // sidone = 0.5 and silen = 0.5, d is 105 and the result 500 / 105 = 4.762 percent,
                // since 1.05 * 1.04762 = 1.1. A shock of -200 at sidone 0.5 gives d = 0, where no
                // percentage change exists.
                const double d = p * sidone + 100.0;
                if (d == 0.0) {
                    base::zv_to_out_1("t", 0,
                                      base::str(std::string("\\\\n Error partitioning shock.\\\\n Levels value is zero "
                                                            "before this subinterval.")));
                    stop(errmes, "E-Partition shock error", base::user_err_id);
                    return;
                }
                value = static_cast<float>(((p * silen) * 100.0) / d);
            } else if (kind == 'c') {
                // A change is shared out by length alone: 8 over a quarter gives 2, wherever the
                // stretch starts. Type "n" values stay as read.
                value = static_cast<float>(p * silen);
            }
        }
        ndone += count;
    }
    // The 64-bit sum is capped before narrowing, so a huge total still shows up as a mismatch. Too
    // few shocks are caught here as well.
    base::tsteqi(static_cast<int>(std::min<std::int64_t>(ndone, INT32_MAX)), tshock, "E 1 150", errmes);
    if (!errmes.empty() && errmes.front() == 'E') base::error_stop("KYCPSI", errmes, base::user_err_id);
}

void kycpsi(int swkun, int numcvc, std::span<const std::int32_t> shcomp, std::span<const char> cvctp, int mmshk,
            int tshock, std::span<float> shock, double sidone, double silen, std::string& errmes) {
    BRANTEL_CALLINFO("KYCPSI");
    const std::size_t cap = std::min(shock.size(), static_cast<std::size_t>(mmshk < 0 ? 0 : mmshk));
    int nread = 0;
    // The rescaling overwrites shock, so each stretch must begin with a new read of the full
    // values. Rescaling the previous stretch's result would compound the fractions.
    shocks::read_swk_shocks(swkun, shocks::swk_shock_section, shock.first(cap), "MMSHK", nread, errmes);
    // The shock work file must give back exactly the shocks written to it.
    if (nread != tshock) {
        stop(errmes, "E-Count of shocks read from the shock work file is not TSHOCK", base::prog_err_id);
        return;
    }
    partition_shocks(numcvc, shcomp, cvctp, tshock, shock, sidone, silen, errmes);
}

}  // namespace multistep
