#include "closure/complementarity_presets.h"

#include <algorithm>
#include <cstddef>

#include "base/callinfo.h"
#include "base/positions.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "input/messages.h"
#include "memory/work_arrays.h"

namespace closure {

using input::detail::say;
using input::detail::stop;

void kycpbc(int numvc, std::span<const std::string> vcnam, std::span<const char> vcstat, int numcvc,
            std::span<const std::string> cvcnam, std::span<const int> cvcncp, std::span<int> excmp,
            std::span<int> endcmp, int dsset, int sksset, std::span<char> subset, bool iscmdf, std::string& errmes) {
    BRANTEL_CALLINFO("KYCPBC");
    // The model's and the condensed variables' names and statuses serve the
    // complementarity variables' closure, which such models stop before.
    (void)numvc;
    (void)vcnam;
    (void)vcstat;
    (void)cvcnam;
    const int numcp = memory::jwcomp.numcp;
    if (numcp > 0 && !iscmdf) {
        say("\\\\n %% A Command file must be used when there are\\\\n  Complementarity statements in the model.\\\\n");
        stop("KYCPBC", errmes, "E-Command file must be used", base::user_err_id);
        return;
    }

    const int n = std::clamp(numcvc, 0, static_cast<int>(std::min(cvcncp.size(), std::min(excmp.size(), endcmp.size()))));
    int total = 0;
    base::inttot(n, cvcncp, total, errmes);
    if (failed(errmes)) return;
    // The marks must fit both the capacity named and the array handed over.
    if (sksset < 0 || dsset < sksset + total || static_cast<long long>(subset.size()) < sksset + total) {
        stop("KYCPBC", errmes, "E-DSSET not large enough", base::prog_err_id);
        return;
    }
    std::fill_n(subset.begin() + sksset, total, 'u');
    std::fill_n(excmp.begin(), n, 0);
    std::fill_n(endcmp.begin(), n, 0);
    if (numcp == 0) return;

    // The closure of the variables that complementarities add is not built.
    say("\\\\n %% This program cannot yet run a model with complementarities.");
    stop("KYCPBC", errmes, "E-Complementarities are not built yet", base::user_err_id);
}

}  // namespace closure
