// The limits of the CPINFO headers, checked before the simulation so that a
// model the SLC file cannot describe stops at once rather than after all the
// work of the simulation.
#include "complementarity/kycpsc.h"

#include <cstdint>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/termination.h"
#include "input/messages.h"
#include "memory/work_arrays.h"
#include "model_tables/coefficient_tables.h"

namespace complementarity {

void check_cpinfo_limits(bool wrslc, std::string& errmes) {
    BRANTEL_CALLINFO("KYCPSC");
    if (!wrslc) return;
    const auto& jw = memory::jwcomp;
    if (jw.numcp >= 1000) {
        base::say("\\\\n %% The model has " + std::to_string(jw.numcp) +
                  " complementarities, but the CPINFO headers on the SLC file\\\\n   can be written for at most 999.");
        input::detail::stop("KYCPSC", errmes, "E-Too many complementarities for CPINFO headers", base::user_err_id);
        return;
    }
    const auto& cs = model_tables::cs;
    for (int kcp = 1; kcp <= jw.numcp; ++kcp) {
        const std::int32_t vcsn = memory::jwcomp.cpint_at(1, kcp);
        if (vcsn < 1 || vcsn > cs.csnind.size()) {
            input::detail::stop("KYCPSC", errmes, "E-Unexpected complementarity variable coefficient", base::prog_err_id);
            return;
        }
        if (cs.csnind(vcsn) >= 7) {
            const std::string name = input::detail::trimmed(jw.cpchar(kcp).substr(3, 20));
            base::say("\\\\n %% Complementarity " + name + " ranges over " + std::to_string(cs.csnind(vcsn)) +
                      " sets; its CPINFO header on the SLC file\\\\n   can have at most 6.");
            input::detail::stop("KYCPSC", errmes, "E-ACDIM=7 so cannot write CPINFO to SLC file", base::user_err_id);
            return;
        }
    }
}

}  // namespace complementarity
