// The switches between the approximate and the accurate run of a subinterval
// (kycppr), the approximate run's closure and shocks rebuilt from the
// per-column flags of the first approximate run (kycpep), and the step
// lengths of the approximate run (kycprs). kycppr keeps the values it
// changes from its first call of the simulation; kycprs works on the step
// figures of the run state complementarity::cp.
#include "complementarity/runs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/str.h"
#include "base/termination.h"
#include "complementarity/run_pair_state.h"
#include "files/closers.h"
#include "input/component_lists.h"
#include "input/messages.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "run_files/solution_method.h"
#include "startup/command_file_options.h"

namespace complementarity {

namespace {

using input::detail::say;

// The values kycppr saves in the first subinterval and gives back for each
// accurate run: the total of the Command file's step numbers, the passes of
// the multi-step loop, extrapolation, writes and displays.
struct runs_kept_values {
    std::int32_t nstep = 0;
    std::int32_t nmstp0 = 0;
    bool extra0 = false;
    bool dowr0 = false;
    bool dods0 = false;
};
runs_kept_values runs_kept;

void runs_stop(std::string_view caller, std::string& errmes, std::string_view message, int kind) {
    input::detail::stop(caller, errmes, message, kind);
}

// A method field keeps its fixed width when it has one.
void runs_set_method(std::string& method, std::string_view value) {
    if (method.empty()) {
        method = std::string(value);
    } else {
        base::assign_fixed(method, value);
    }
}

std::string runs_real8(double value) { return base::str_from_re8(value).chars(); }

// The end of the approximate run so far plus the next step, clipped so that
// no step reaches beyond the end of the subinterval.
void runs_clip_total(run_state& c) {
    c.cpstot = c.cpsdon + c.cpslen;
    if (c.cpstot > 1.0) {
        c.cpslen = 1.0 - c.cpsdon;
        c.cpstot = 1.0;
    }
    if (c.cpstot >= 0.9999995) c.cpstot = 1.0;
}

}  // namespace

void reset_kycppr() { runs_kept = runs_kept_values{}; }

void kycppr(const kycppr_args& a, std::string& errmes) {
    BRANTEL_CALLINFO("KYCPPR");
    if (a.method == nullptr || a.nmstsl == nullptr || a.nmstps == nullptr || a.extrap == nullptr ||
        a.autacc == nullptr || a.svef == nullptr || a.dowr == nullptr || a.dods == nullptr) {
        runs_stop("KYCPPR", errmes, "E-Missing argument", base::prog_err_id);
        return;
    }
    const std::int32_t room = std::min<std::int32_t>(a.dmstsl, static_cast<std::int32_t>(a.mstsl.size()));
    const std::string_view which = base::trim_right(a.which);

    if (which == "approx") {
        if (room < 1) {
            runs_stop("KYCPPR", errmes, "E-DMSTSL too small", base::prog_err_id);
            return;
        }
        // The first subinterval: what complementarities cannot run with,
        // and the values kept for the accurate runs.
        if (a.ksinta == 1) {
            if (a.usoebc) {
                say("\\\\n %% Cannot use existing Equations and BCV file\\\\n   when model contains complementarities.");
                runs_stop("KYCPPR", errmes, "E-Using old Eq/BCV not allowed with complementarities",
                          base::user_err_id);
                return;
            }
            if (!a.dolev) {
                say("\\\\n %% You must calculate levels results \\\\n   when model contains complementarities.\\\\n"
                    "  Remove \"levels results = no ;\" statement from CMF file.");
                runs_stop("KYCPPR", errmes, "E-Ignoring levels results not allowed with complementarities",
                          base::user_err_id);
                return;
            }
            if (*a.nmstsl < 0 || *a.nmstsl > room) {
                runs_stop("KYCPPR", errmes, "E-Unexpected NMSTSL", base::prog_err_id);
                return;
            }
            std::int32_t nstep = 0;
            for (std::int32_t k = 0; k < *a.nmstsl; ++k) nstep += a.mstsl[static_cast<std::size_t>(k)];
            runs_kept.nstep = nstep;
            runs_kept.nmstp0 = *a.nmstps;
            runs_kept.extra0 = *a.extrap;
            runs_kept.dowr0 = *a.dowr;
            runs_kept.dods0 = *a.dods;
        }

        // One Euler calculation, without automatic accuracy or
        // extrapolation.
        runs_set_method(*a.method, "euler");
        *a.nmstsl = 1;
        a.mstsl[0] = a.cpstar >= 1 ? a.cpstar : runs_kept.nstep;
        *a.autacc = false;
        *a.extrap = false;

        // When the accurate run follows, one pass, and writes and displays
        // only when asked for at all steps.
        if (!a.cpskac) {
            *a.nmstps = 1;
            if (!a.wtalls) *a.dowr = false;
            if (!a.dsalls) *a.dods = false;
        }

        // The run's heading.
        say("\\\\n ===> Beginning approximate complementarity run (" + std::to_string(a.mstsl[0]) + "-step Euler).");
        return;
    }

    if (which == "accurate") {
        const run_state& c = cp;
        if (c.nmsts0 < 0 || c.nmsts0 > room || c.nmsts0 > static_cast<std::int32_t>(c.mstsl0.size())) {
            runs_stop("KYCPPR", errmes, "E-Unexpected NMSTS0", base::prog_err_id);
            return;
        }
        runs_set_method(*a.method, c.meth0);
        *a.nmstsl = c.nmsts0;
        *a.nmstps = runs_kept.nmstp0;
        for (std::int32_t k = 0; k < c.nmsts0; ++k) {
            a.mstsl[static_cast<std::size_t>(k)] = c.mstsl0[static_cast<std::size_t>(k)];
        }
        *a.autacc = run_files::accuracy.autac0;
        *a.extrap = runs_kept.extra0;
        *a.dowr = runs_kept.dowr0;
        *a.dods = runs_kept.dods0;
        *a.svef = false;
        say("\\\\n ===> Beginning accurate complementarity calculation.\\\\n");
        return;
    }

    runs_stop("KYCPPR", errmes, "E-Unexpected WHICH", base::prog_err_id);
}

void kycpep(std::string& errmes) {
    BRANTEL_CALLINFO("KYCPEP");
    memory::jwinc1_module& c1 = memory::jwinc1;
    memory::jwinc5_module& j5 = memory::jwinc5;
    const int numcvc = c1.numcvc;
    if (numcvc < 0 || numcvc > c1.cvcncp.size() || numcvc > c1.excmp.size() || numcvc > c1.endcmp.size() ||
        numcvc > c1.shcomp.size()) {
        runs_stop("KYCPEP", errmes, "E-Condensed-variable tables smaller than NUMCVC", base::prog_err_id);
        return;
    }
    std::int64_t total = 0;
    for (int v = 1; v <= numcvc; ++v) total += std::max(c1.cvcncp(v), 0);
    if (total > j5.cpxnap.size() || total > j5.cpshap.size()) {
        runs_stop("KYCPEP", errmes, "E-CPXNAP/CPSHAP smaller than the LHS columns", base::prog_err_id);
        return;
    }
    const std::span<const int> ncomp(c1.cvcncp.values().data(), static_cast<std::size_t>(numcvc));
    const auto list_room = [&](memory::column<std::int32_t>& list) {
        const std::size_t n = std::min(static_cast<std::size_t>(std::max(j5.mmlist, 0)), list.values().size());
        return std::span<int>(list.values().data(), n);
    };

    // The closure counts from the 'x'/'n' flags.
    int pos = 0;
    for (int v = 1; v <= numcvc; ++v) {
        int ex = 0;
        int en = 0;
        for (int j = 1; j <= c1.cvcncp(v); ++j) {
            const char ch = j5.cpxnap(pos + j);
            if (ch == 'x') {
                ++ex;
            } else if (ch == 'n') {
                ++en;
            } else {
                runs_stop("KYCPEP", errmes, std::string("E-Unexpected CPXNAP character ") + ch, base::prog_err_id);
                return;
            }
        }
        c1.excmp(v) = ex;
        c1.endcmp(v) = en;
        pos += std::max(c1.cvcncp(v), 0);
    }

    // The exogenous and endogenous lists (variables whose components all
    // share the flag are counted whole and not listed).
    const std::span<const char> xn(j5.cpxnap.values());
    input::ssctl('x', 1, xn, numcvc, ncomp, 0, c1.excmp.values(), "MMLIST", 0, list_room(j5.exlst), j5.texlst, errmes);
    input::ssctl('n', 1, xn, numcvc, ncomp, 0, c1.endcmp.values(), "MMLIST", 0, list_room(j5.endlst), j5.tndlst,
                 errmes);

    // The shocked components from the 'y'/'n' flags.
    pos = 0;
    for (int v = 1; v <= numcvc; ++v) {
        int sh = 0;
        for (int j = 1; j <= c1.cvcncp(v); ++j) {
            const char ch = j5.cpshap(pos + j);
            if (ch == 'y') {
                ++sh;
            } else if (ch != 'n') {
                runs_stop("KYCPEP", errmes, std::string("E-Unexpected CPSHAP character ") + ch, base::prog_err_id);
                return;
            }
        }
        c1.shcomp(v) = sh;
        pos += std::max(c1.cvcncp(v), 0);
    }
    const std::span<const char> sh(j5.cpshap.values());
    input::ssctl('y', 1, sh, numcvc, ncomp, 0, c1.shcomp.values(), "MMLIST", 0, list_room(j5.shlst), j5.tshlst,
                 errmes);
}

void kycprs(bool strhs, std::int32_t& strhnz, std::int32_t ewkun, std::int32_t nsubto, std::int32_t& lfnowr,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYCPRS");
    (void)nsubto;
    run_state& c = cp;
    const startup::command_file_options& co = startup::cmf_options;

    if (!c.cprdos) {
        // An accepted step: the next one takes the normal length.
        c.cprds2 = false;
        c.cpsdon = c.cpsdon + c.cpslen;
        if (c.cpsdon < 1.0) {
            c.cpslenpreviousstep = c.cpslen;
            c.cpslen = c.cpslor;
            runs_clip_total(c);
        }
        return;
    }

    // A step to be redone, f the length just done.
    const double f = c.cpslen;
    const double old_fraction = c.cpslfr;
    if (c.cprds2) {
        // The shortened step changed no state: lengthen it slightly, the more
        // the shorter it is.
        if (f >= 0.001) {
            c.cpslen = f * 1.01;
        } else if (f >= 0.0001) {
            c.cpslen = f * 1.08;
        } else if (f >= 0.00001) {
            c.cpslen = f * 1.15;
        } else {
            c.cpslen = f * 1.3;
        }
    } else if (base::kydebg.on(190)) {
        c.cpslen = f * c.cpslfr;
    } else {
        c.cpslen = f * std::max(c.cpslfr, static_cast<double>(co.cpslmf));
    }
    runs_clip_total(c);
    c.cpslfr = c.cpslen / f;
    if (c.cprds2) c.cpslfr = c.cpslfr * old_fraction;

    say("\\\\n (Redoing this step to change state more gradually.)");
    say(" Have completed " + runs_real8(c.cpsdon) + " of the approximate run so far.\\\\n Will have done " +
        runs_real8(c.cpstot) + " by the end of this (redone) step.");
    if (base::kydebg.on(188)) say("  [CPSLEN=" + runs_real8(c.cpslen) + ".]");

    if (strhs) {
        strhnz = 0;
        files::zvrew(ewkun, errmes);
    }
    if (co.cpskac) lfnowr = 0;
}

}  // namespace complementarity
