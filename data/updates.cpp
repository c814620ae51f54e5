// kyuda2 and kyuda2dbl: the updated values of one coefficient by the rule of
// the solution method (updates.h). Each generated update routine calls kyuda2
// once for its coefficient after filling the updated-value array with the
// changes of the step.
#include "data/updates.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/cell_blocks.h"
#include "base/debug_switches.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/data_work.h"

namespace data {

namespace {

[[noreturn]] void fail(std::string_view routine, std::string_view message_in, int kind, std::string& errmes,
                       std::optional<int> status = std::nullopt) {
    const std::string message(message_in);
    base::set_errmes(errmes, message);
    base::error_stop(routine, message, kind, status);
    throw base::RunEnd{4, message};
}

enum class rule { euler, midpoint, gragg_final };

// The saved values of the coefficient from its Data Work block, read into
// the caller's vector px, which the caller keeps from one update to the next
// so that the storage of the largest coefficient is taken once a run instead
// of once an update. Every value starts at zero, as in fresh storage, before
// the block is read into it.
template <class T>
std::span<const T> saved_values(std::string_view routine, int dwkun, std::int64_t dwkpos, std::int64_t n,
                                std::vector<T>& px, std::string& errmes) {
    constexpr std::int64_t most = (std::int64_t{1} << 62) - 1;
    try {
        if (n > most) throw std::length_error("too many entries");
        px.assign(static_cast<std::size_t>(n), T{});
    } catch (const std::bad_alloc&) {
        base::memory_ran_out(routine, "the saved values of the coefficient", base::bytes_of<T>(n));
    } catch (const std::length_error&) {
        base::memory_ran_out(routine, "the saved values of the coefficient", base::bytes_of<T>(n));
    }
    std::vector<float> single_dummy(1);
    std::vector<double> double_dummy(1);
    if constexpr (sizeof(T) == sizeof(float)) {
        rdvda(dwkun, dwkpos, n, true, n, px, false, 1, double_dummy, errmes);
    } else {
        rdvda(dwkun, dwkpos, n, false, 1, single_dummy, true, n, px, errmes);
    }
    return std::span<const T>(px.data(), static_cast<std::size_t>(n));
}

template <class T>
void update(std::string_view routine, int dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep,
            std::string_view method, std::int64_t totalsizecoeff, std::span<const T> cx, std::span<T> ux,
            bool pcshm, std::string_view udtype, std::vector<T>& saved, std::string& errmes) {
    // ---- check the arguments
    if (!pcshm) fail(routine, "E-Expect PCSHM true", base::prog_err_id, errmes);
    if (totalsizecoeff < 0 || cx.size() < static_cast<std::size_t>(totalsizecoeff) ||
        ux.size() < static_cast<std::size_t>(totalsizecoeff)) {
        fail(routine, "E-Value arrays shorter than the coefficient", base::prog_err_id, errmes);
    }

    // ---- choose the rule; midpoint and Gragg read the values saved last pass
    const std::string_view code = method.substr(0, 5);
    rule r = rule::euler;
    std::span<const T> px;
    if (kstep > 1 && (code == "gragg" || code == "midpt")) {
        px = saved_values<T>(routine, dwkun, dwkpos, totalsizecoeff, saved, errmes);
        r = kstep <= nstep ? rule::midpoint : rule::gragg_final;
    }
    const bool guard = base::kydebg.on(11) && udtype.substr(0, 1) == "p";

    // ---- apply it to every component; a NaN fails the sign test. Each
    // component is worked alone, so blocks spread over the threads give the
    // serial loop's values; a coefficient takes a block for each
    // values_per_block of its values at most, so that a small one stays on
    // the calling thread rather than wake the others for a few values.
    const T two = 2, half = 0.5, hundred = 100;
    constexpr std::int64_t values_per_block = std::int64_t{1} << 17;
    const int blocks = base::cell_block_count(totalsizecoeff, values_per_block);
    base::for_cell_blocks(totalsizecoeff, blocks, [&](const base::cell_block& b) {
        const auto first = static_cast<std::size_t>(b.first - 1);
        const auto end = static_cast<std::size_t>(b.last);
        switch (r) {
            case rule::euler:
                for (std::size_t i = first; i < end; ++i) {
                    const T s = cx[i] + ux[i];
                    ux[i] = !guard || s >= 0 ? s : cx[i] / hundred;
                }
                break;
            case rule::midpoint:
                // The guard tests the sum with the change once, not twice.
                for (std::size_t i = first; i < end; ++i) {
                    const bool keep = !guard || px[i] + ux[i] >= 0;
                    ux[i] = keep ? px[i] + two * ux[i] : cx[i] / hundred;
                }
                break;
            case rule::gragg_final:
                for (std::size_t i = first; i < end; ++i) {
                    const T s = ((cx[i] + px[i]) + ux[i]) * half;
                    ux[i] = !guard || s >= 0 ? s : cx[i] / hundred;
                }
                break;
        }
    });
}

}  // namespace

void kyuda2(int dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep, std::string_view method,
            std::int64_t totalsizecoeff, std::span<const float> cx, std::span<float> ux, bool pcshm,
            std::string_view udtype, std::vector<float>& saved, std::string& errmes) {
    BRANTEL_CALLINFO("KYUDA2");
    update<float>("KYUDA2", dwkun, dwkpos, kstep, nstep, method, totalsizecoeff, cx, ux, pcshm, udtype, saved,
                  errmes);
}

void kyuda2dbl(int dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep, std::string_view method,
               std::int64_t totalsizecoeff, std::span<const double> cx, std::span<double> ux, bool pcshm,
               std::string_view udtype, std::vector<double>& saved, std::string& errmes) {
    BRANTEL_CALLINFO("KYUDA2DBL");
    update<double>("KYUDA2DBL", dwkun, dwkpos, kstep, nstep, method, totalsizecoeff, cx, ux, pcshm, udtype,
                   saved, errmes);
}

}  // namespace data
