// kycpbc: the closure record emptied before the closure sources run, and the
// closure of the variables that complementarities add to a model preset:
// "$del_Comp" and the dummies exogenous, the expression and bound-difference
// variables endogenous. The closure routine completes the same record from
// the Command file's closure statements.
#include "closure/complementarity_presets.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/positions.h"
#include "base/termination.h"
#include "closure/closure_types.h"
#include "input/messages.h"
#include "memory/work_arrays.h"

namespace closure {

using input::detail::say;
using input::detail::stop;

namespace {

// Rows of the complementarity table that name the variables added to the
// model: the dummy, the expression and the two bound-difference variables.
constexpr int presets_cpelvn = 4;
constexpr int presets_cpdmvn = 7;
constexpr int presets_cpldvn = 9;
constexpr int presets_cpudvn = 11;

struct presets_variable {
    int row;         // row of cpint that holds its number
    bool exogenous;  // its preset closure
    bool optional;   // row 0 means the complementarity has no such variable
};

constexpr std::array<presets_variable, 4> presets_variables{{
    {presets_cpdmvn, true, false},
    {presets_cpelvn, false, false},
    {presets_cpldvn, false, true},
    {presets_cpudvn, false, true},
}};

}  // namespace

void kycpbc(int numvc, std::span<const std::string> vcnam, std::span<const char> vcstat, int numcvc,
            std::span<const std::string> cvcnam, std::span<const int> cvcncp, std::span<int> excmp,
            std::span<int> endcmp, int dsset, int sksset, std::span<char> subset, bool iscmdf, std::string& errmes) {
    BRANTEL_CALLINFO("KYCPBC");
    memory::jwcomp_module& jw = memory::jwcomp;
    const int numcp = jw.numcp;

    // Complementarities need a Command file.
    if (numcp > 0 && !iscmdf) {
        say("\\\\n %% A Command file must be used when there are\\\\n  Complementarity statements in the model.\\\\n");
        stop("KYCPBC", errmes, "E-Command file must be used", base::user_err_id);
        return;
    }

    // Every column unspecified, every count 0.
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

    // 6-7. One variable of the condensed system, whole, exogenous or
    // endogenous.
    const auto preset = [&](std::string_view name, bool exogenous) {
        bool found = false;
        int pos = 0;
        base::gicfd(name, n, cvcnam, 1, n, found, pos, errmes);
        if (failed(errmes)) return;
        if (!found || pos < 1 || pos > n) {
            stop("KYCPBC", errmes, "E-Comp variable not found in condensed", base::user_err_id);
            return;
        }
        int before = 0;
        base::inttot(pos - 1, cvcncp, before, errmes);
        if (failed(errmes)) return;
        const int ncomp = cvcncp[static_cast<std::size_t>(pos - 1)];
        excmp[static_cast<std::size_t>(pos - 1)] = exogenous ? ncomp : 0;
        endcmp[static_cast<std::size_t>(pos - 1)] = exogenous ? 0 : ncomp;
        std::fill_n(subset.begin() + sksset + before, ncomp, exogenous ? 'x' : 'n');
        say(" (All components of complementarity variable \"" +
            input::detail::trimmed(cvcnam[static_cast<std::size_t>(pos - 1)]) + "\"\\\\n  automatically set " +
            (exogenous ? "exogenous" : "endogenous") + ".)");
    };

    // "$del_Comp" once, then each complementarity's variables.
    preset("$del_Comp", true);
    if (failed(errmes)) return;
    if (numcp > jw.mmncp || static_cast<std::int64_t>(numcp) * memory::d1cpin > jw.cpint.size()) {
        stop("KYCPBC", errmes, "E-Complementarity table smaller than NUMCP", base::prog_err_id);
        return;
    }
    const int nvc = std::clamp(numvc, 0, static_cast<int>(std::min(vcnam.size(), vcstat.size())));
    for (int k = 1; k <= numcp; ++k) {
        for (const presets_variable& pv : presets_variables) {
            const std::int32_t number = jw.cpint_at(pv.row, k);
            if (number == 0 && pv.optional) continue;
            if (number < 1 || number > nvc) {
                stop("KYCPBC", errmes, "E-Unexpected complementarity variable number", base::prog_err_id);
                return;
            }
            const std::string name = input::detail::trimmed(vcnam[static_cast<std::size_t>(number - 1)]);
            // It must have been left in the condensed system.
            if (vcstat[static_cast<std::size_t>(number - 1)] != 'c') {
                say("%% System-initiated variables associated with\\\\n    complementarities must be left in the "
                    "condensed system..  But variable \"" +
                    name + "\" is not in the condensed system.");
                stop("KYCPBC", errmes, "E-Complementarity variable condensed out", base::user_err_id);
                return;
            }
            // 5-7.
            preset(name, pv.exogenous);
            if (failed(errmes)) return;
        }
    }
}

}  // namespace closure
