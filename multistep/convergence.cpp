// kycrmv and kywmve: the movement of each backsolved-variable entry compared
// across subintervals. See convergence.h.
#include "multistep/convergence.h"

#include <algorithm>
#include <cstddef>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "data/component_labels.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "multistep/multistep_support.h"

namespace multistep {

namespace {

// The arrays cover the entries 1 .. tbcol.
bool movement_arrays_cover(int tbcol) {
    // Sizes are compared in 64 bits. A negative tbcol is refused first, because every size test
    // would pass for it.
    const auto& jw = memory::jwinc5;
    const std::int64_t n = tbcol;
    return tbcol >= 0 && jw.mvmaxp.size() >= n && jw.mvmaxc.size() >= n && jw.mvmeap.size() >= n &&
           jw.mvmeac.size() >= n && jw.mvsint.size() >= n && jw.mvxtpc.size() >= n;
}

// The label of solution entry i: variable j of the backsolved list is the
// first whose component counts, added up, reach i, and the entry is its
// component i - (the counts before j). An entry beyond the last variable's
// components stops the run.
std::string movement_entry_label(std::string_view routine, int i, std::string& errmes) {
    const auto& lists = memory::jwinc1;
    // Taking the smaller of the two counts keeps the scan inside bvcncp even when numbvc claims
    // more variables than the table holds.
    const int numbvc = std::min<std::int64_t>(lists.numbvc, lists.bvcncp.size());
    std::int64_t before = 0;
    for (int j = 1; j <= numbvc; ++j) {
        const std::int64_t upto = before + lists.bvcncp(j);
        // With counts 3 and 4 and i = 5, upto is 3 on the first pass and 7 on the second, so j is
        // 2 and the component is 5 - 3 = 2. A variable without components leaves upto equal to
        // before, which i already exceeds, so it is passed over.
        if (upto >= i) {
            std::string label;
            std::int32_t length = 0;
            data::kycvac("vb", j, true, static_cast<std::int32_t>(i - before), 0, 0, 0, 0, 0, 0, 0, ",", false,
                         label, length, errmes);
            return label;
        }
        before = upto;
    }
    detail::stop(routine, errmes, "E-I,BVC problem", base::prog_err_id);
    return {};
}

}  // namespace

void kycrmv(bool autacc, bool accok, bool accstp, std::int32_t /*nsint*/, std::int32_t ksint, double sidone_before,
            double silen_done, std::string& errmes) {
    static const base::CallName name{"KYCRMV"};
    base::CallInfoScope scope(name);
    constexpr std::string_view routine = "KYCRMV";
    auto& jw = memory::jwinc5;
    const int tbcol = jw.tbcol;
    if (!movement_arrays_cover(tbcol)) {
        detail::stop(routine, errmes, "E-Movement arrays shorter than TBCOL", base::prog_err_id);
        return;
    }

    // There is no earlier movement to compare with, so the first subinterval seeds both the
    // maximum and the average. The values are copied rather than merged, so another call with
    // ksint 1 simply replaces them and needs no test for a redo.
    if (ksint == 1) {
        for (int i = 1; i <= tbcol; ++i) {
            jw.mvmaxp(i) = jw.mvmaxc(i);
            jw.mvmeap(i) = jw.mvmeac(i);
        }
    } else {
        // A subinterval to be redone is not merged.
        if (autacc && !accok && !accstp) return;
        // The weights are lengths of simulation, so a short subinterval shifts the average less
        // than a long one.
        const double weight = sidone_before + silen_done;
        for (int i = 1; i <= tbcol; ++i) {
            // The earlier average is held in a local because mvmeap(i) is overwritten at the end
            // of the pass.
            const float past = jw.mvmeap(i);
            const float moved = jw.mvmaxc(i);
            // An earlier average of 0.5 puts the limit at 10: a movement of 10 passes and 10.5 is
            // reported. After an average of zero, any positive movement of a 'b' entry is
            // reported.
            if (jw.mvxtpc(i) == 'b' && moved > probvl * past) {
                const std::string label = movement_entry_label(routine, i, errmes);
                base::zv_to_out_n("t", 0, " %%Convergence problem with ", label, ".");
                base::zv_to_out_n("t", 0, "  [This subinterval moved by ", base::str_from_re(moved),
                                  ". Previous average is ", base::str_from_re(past), ".]");
                // One number is kept per entry, so a later problem replaces an earlier one and
                // kywmve lists the latest subinterval.
                jw.mvsint(i) = ksint;
            }
            if (moved > past) jw.mvmaxp(i) = jw.mvmaxc(i);
            // With past 2 over 0.5 of the simulation and a new mean of 5 over 0.25, the result is
            // (1 + 1.25) / 0.75 = 3.
            jw.mvmeap(i) = static_cast<float>(
                (static_cast<double>(past) * sidone_before + static_cast<double>(jw.mvmeac(i)) * silen_done) /
                weight);
        }
    }
    // This comes after the loop so that the convergence problems of this subinterval are printed
    // before the run ends.
    if (autacc && accstp) detail::stop(routine, errmes, "E-Insufficient accuracy", base::user_err_id);
}

void kywmve(std::string& errmes) {
    static const base::CallName name{"KYWMVE"};
    base::CallInfoScope scope(name);
    constexpr std::string_view routine = "KYWMVE";
    const auto& jw = memory::jwinc5;
    const int tbcol = jw.tbcol;
    if (!movement_arrays_cover(tbcol)) {
        detail::stop(routine, errmes, "E-Movement arrays shorter than TBCOL", base::prog_err_id);
        return;
    }
    bool warned = false;
    for (int i = 1; i <= tbcol; ++i) {
        // Only entries for which kycrmv stored a subinterval number are listed.
        if (jw.mvsint(i) <= 0) continue;
        const std::string label = movement_entry_label(routine, i, errmes);
        // The heading is held back until the first such entry, so a run without problems prints
        // nothing and counts no warning.
        if (!warned) {
            warned = true;
            base::zv_to_out_1("t", 0,
                              "%%WARNING. One or more convergence problems have been reported;\\\\n search for "
                              "'%%Convergence problem' in your log file to see them.");
            base::zvwrn("in", 1, "convergence");
        }
        base::zv_to_out_n("t", 0, " %% ", label, " in subinterval number ", base::str_from_int(jw.mvsint(i)), ".");
    }
}

}  // namespace multistep
