// kyorlv and wrlsl4: the pre-simulation levels values and the levels headers
// of the Solution file.
#include "results/levels_results.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/output.h"
#include "base/termination.h"
#include "data/value_copies.h"
#include "files/file_text.h"
#include "headers/classic_access.h"
#include "model_tables/coefficient_tables.h"

namespace results {

namespace {

bool is_bvc(char status) { return status == 'b' || status == 'c'; }

// Fills entries first .. first + g - 1 (1-based) of v with value, when they lie
// within its first `capacity` entries.
bool fill(std::span<float> v, int capacity, int first, int g, float value) {
    const int room = std::min(capacity, static_cast<int>(v.size()));
    if (first + g - 1 > room) return false;
    std::fill_n(v.begin() + (first - 1), g, value);
    return true;
}

// Copies coefficient csno's current values into v from entry first on.
void copy_coefficient(std::int32_t csno, int capacity, std::span<float> v, int first, std::string& errmes) {
    data::kycuvtvsd("ky", "cs", csno, false, capacity, v, first, false, 0, {}, 1, 0, {}, 1, errmes);
}

}  // namespace

void kyorlv(bool prevonly, int mbncol, int dlevres, std::span<float> levres, int mmlval, std::span<float> pre,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYORLV");
    if (!prevonly && dlevres < mbncol) files::stop_run("KYORLV", errmes, "E-DLEVRES problem", base::prog_err_id);
    const auto& vc = model_tables::vc;
    // The vectors hold exactly what they are said to: a walk that would leave
    // one is a program error, never a write past its end.
    auto room_stop = [&] { files::stop_run("KYORLV", errmes, "E-Levels values beyond MMLVAL or DLEVRES",
                                           base::prog_err_id); };
    int d = 0;
    int e = 0;
    for (int v = 1; v <= vc.numvc; ++v) {
        if (!is_bvc(vc.vcstat(v))) continue;
        const int g = vc.ncp(v);
        const std::int32_t lev = vc.vclev(v);
        if (lev < 0) {
            bool isok = false;
            float value = 0.0F;
            base::zvchtr(vc.vclevc(v), isok, value, errmes);
            if (!isok) files::stop_run("KYORLV", errmes, "E-VCLEVC conversion error", base::prog_err_id);
            if (!fill(pre, mmlval, d + 1, g, value)) room_stop();
            if (!prevonly && !fill(levres, dlevres, e + 1, g, value)) room_stop();
            d += g;
        } else if (lev > 0) {
            copy_coefficient(lev, mmlval, pre, d + 1, errmes);
            if (!prevonly) copy_coefficient(lev, dlevres, levres, e + 1, errmes);
            d += g;
        } else if (!prevonly && !fill(levres, dlevres, e + 1, g, missing_levels_value)) {
            room_stop();
        }
        if (!prevonly) e += g;
    }
}

void wrlsl4(int slnun, std::string_view writetype, std::string_view whichtowrite, int numbvc,
            std::span<const char> vclvc1, int /*mbncol*/, int /*tbcol*/, std::span<const float> /*endsol*/,
            int mmlval, int tlval, std::span<const float> prelev, std::span<const float> pstlev,
            std::span<const std::int32_t> bvcncp, int /*tcnlst*/, int /*mmcomp*/, std::string& errmes) {
    BRANTEL_CALLINFO("WRLSL4");
    const std::string which(whichtowrite.substr(0, 1));
    if (which != "A" && which != "L" && which != "b" && which != "a" && which != "v") {
        files::stop_run("WRLSL4", errmes, "E-Unexpected WhichToWrite:" + which, base::prog_err_id);
    }
    if (writetype != "ha" && writetype != "4b") {
        files::stop_run("WRLSL4", errmes, "E-Unexpected WriteType:" + std::string(writetype), base::prog_err_id);
    }
    if (writetype == "4b") {
        // The record form (debug option 184) is not built yet.
        files::stop_run("WRLSL4", errmes, "E-Levels results in the 4b form are not built yet", base::prog_err_id);
    }
    if (static_cast<int>(vclvc1.size()) < numbvc || static_cast<int>(bvcncp.size()) < numbvc ||
        static_cast<int>(std::min(prelev.size(), pstlev.size())) < std::max(tlval, 0)) {
        files::stop_run("WRLSL4", errmes, "E-Levels arrays shorter than NUMBVC or TLVAL", base::prog_err_id);
    }
    const bool all = which == "A";
    if (all) {
        const std::array<std::int32_t, 1> none{0};
        headers::putim(slnun, "LV61", none, 1, 1, 0, 0, "No data here. Just a marker on the file.", errmes);
    }
    if (all || which == "v") {
        std::string flags(vclvc1.begin(), vclvc1.begin() + numbvc);
        headers::putcv(slnun, "LVOK", headers::fixed_strings{flags, 1}, numbvc, 1, numbvc, 1,
                       "VCLVC1(NUMBVC) - which var [header VARS] have levels results available", errmes);
        // Each "y" variable's first position in LEVB and LEVA; 0 for the others.
        std::vector<std::int32_t> plev(static_cast<std::size_t>(std::max(numbvc, 1)), 0);
        int skip = 0;
        for (int i = 1; i <= numbvc; ++i) {
            if (vclvc1[static_cast<std::size_t>(i - 1)] != 'y') continue;
            plev[static_cast<std::size_t>(i - 1)] = skip + 1;
            skip += bvcncp[static_cast<std::size_t>(i - 1)];
        }
        if (skip != tlval) {
            base::zv_to_out_1("t", 0, "SKIP=" + std::to_string(skip) + ", TLVAL=" + std::to_string(tlval));
            files::stop_run("WRLSL4", errmes, "SKIP/TLVAL problem", base::prog_err_id);
        }
        headers::putiv(slnun, "PLEV", plev, std::max(numbvc, 1), 1, numbvc, 1,
                       "PLEV - pointer into LEVB/LEVA results for vars at header VARS", errmes);
    }
    const int dim = std::max(mmlval, 1);
    if (all || which == "b") {
        headers::putrv(slnun, "LEVB", prelev, dim, 1, tlval, 1,
                       "Pre-sim levels results for all levels variables (cond+backs, inc exog)", errmes);
    }
    if (all || which == "a") {
        headers::putrv(slnun, "LEVA", pstlev, dim, 1, tlval, 1,
                       "Post-sim levels results for all levels variables (cond+backs, inc exog", errmes);
    }
}

}  // namespace results
