#include "multistep/step_solution.h"

#include <algorithm>
#include <cstddef>

#include "base/callinfo.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "data/value_copies.h"
#include "memory/solution_arrays.h"
#include "multistep/multistep_support.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"

namespace multistep {

namespace {

using detail::at;
using detail::stop;

// Column k (1-based) of a two-dimensional work array, as a span.
template <class T>
std::span<T> column_of(memory::work_array<T, 2>& a, std::int64_t k) {
    const std::int64_t n = a.extent(1);
    return std::span<T>(a.values()).subspan(static_cast<std::size_t>((k - 1) * n), static_cast<std::size_t>(n));
}

// The walk of fulsln over one kind of component of one variable: `count`
// values taken in order, either into all components (count == ncomp) or at the
// next `count` positions of `list`. take(k) supplies the value of the next one.
// False when a list or a value source runs out.
template <class Take>
bool place(std::int32_t count, std::int32_t ncomp, std::span<const std::int32_t> list, int mmlist,
           std::int64_t& listpos, std::int64_t start, std::span<float> fulsol, Take take) {
    if (count <= 0) return true;
    const bool all = count == ncomp;
    for (std::int32_t j = 1; j <= count; ++j) {
        std::int64_t cmp = j;
        if (!all) {
            ++listpos;
            if (listpos > mmlist || listpos > static_cast<std::int64_t>(list.size())) return false;
            cmp = list[at(listpos)];
            if (cmp < 1 || cmp > ncomp) return false;
        }
        float value = 0.0F;
        if (!take(value)) return false;
        fulsol[at(start + cmp)] = value;
    }
    return true;
}

}  // namespace

void fulsln(int numcvc, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> endcmp,
            std::span<const std::int32_t> excmp, std::span<const std::int32_t> shcmp, int mmlist,
            std::span<const std::int32_t> endlst, std::span<const std::int32_t> exlst,
            std::span<const std::int32_t> shlst, int mmxsh, int nshock, std::span<const float> shock, int mmnrow,
            std::span<const float> endsol, int mmncol, std::span<float> fulsol, std::string& errmes) {
    BRANTEL_CALLINFO("FULSLN");
    const auto n = static_cast<std::size_t>(numcvc < 0 ? 0 : numcvc);
    if (ncomp.size() < n || endcmp.size() < n || excmp.size() < n || shcmp.size() < n) {
        stop("FULSLN", errmes, "E-Variable list shorter than NUMCVC", base::prog_err_id);
        return;
    }
    std::int64_t endpos = 0;
    std::int64_t shockpos = 0;
    std::int64_t start = 0;
    std::int64_t endlpos = 0;
    std::int64_t exlpos = 0;
    std::int64_t shlpos = 0;
    const std::int64_t endcap = std::min<std::int64_t>(mmnrow, static_cast<std::int64_t>(endsol.size()));
    const std::int64_t shockcap =
        std::min<std::int64_t>({mmxsh, nshock, static_cast<std::int64_t>(shock.size())});
    const std::int64_t fulcap = std::min<std::int64_t>(mmncol, static_cast<std::int64_t>(fulsol.size()));
    auto from_endsol = [&](float& v) {
        if (++endpos > endcap) return false;
        v = endsol[at(endpos)];
        return true;
    };
    auto zero = [](float& v) {
        v = 0.0F;
        return true;
    };
    auto from_shock = [&](float& v) {
        if (++shockpos > shockcap) return false;
        v = shock[at(shockpos)];
        return true;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t nc = ncomp[i];
        if (nc < 0 || start + nc > fulcap) {
            stop("FULSLN", errmes, "E-FULSOL too short for the condensed variables", base::prog_err_id);
            return;
        }
        // Shocked components last: their shock overrides the zero of the
        // exogenous pass.
        if (!place(endcmp[i], nc, endlst, mmlist, endlpos, start, fulsol, from_endsol) ||
            !place(excmp[i], nc, exlst, mmlist, exlpos, start, fulsol, zero) ||
            !place(shcmp[i], nc, shlst, mmlist, shlpos, start, fulsol, from_shock)) {
            stop("FULSLN", errmes, "E-Component list, solution or shocks overrun", base::prog_err_id);
            return;
        }
        start += nc;
    }
}

void kyfssb(int mmshk, int tshock, std::span<const float> shock, int mmnrow, int totrow,
            std::span<const float> endsol, int mmncol, int totcol, std::span<float> fulsol, int mmsbt, int /*nsubto*/,
            int ksubto, const memory::work_array<char, 2>& shenv, std::string& errmes) {
    BRANTEL_CALLINFO("KYFSSB");
    if (totcol < 0 || totcol > mmncol || static_cast<std::size_t>(totcol) > fulsol.size() ||
        totcol > shenv.extent(1) || ksubto < 2 || ksubto > mmsbt + 1 || ksubto > shenv.extent(2)) {
        stop("KYFSSB", errmes, "E-TOTCOL or KSUBTO out of range", base::prog_err_id);
        return;
    }
    const std::int64_t endcap = std::min<std::int64_t>(mmnrow, static_cast<std::int64_t>(endsol.size()));
    const std::int64_t shockcap = std::min<std::int64_t>(mmshk, static_cast<std::int64_t>(shock.size()));
    int endcount = 0;
    int shockcount = 0;
    for (int k = 1; k <= totcol; ++k) {
        float value = 0.0F;
        const char status = shenv(k, 1);
        if (status == 'n') {
            if (++endcount > endcap) {
                stop("KYFSSB", errmes, "E-Solution column overrun", base::prog_err_id);
                return;
            }
            value = endsol[at(endcount)];
        } else if (status == 's') {
            ++shockcount;
            if (shenv(k, ksubto) == 's') {
                if (shockcount > shockcap) {
                    stop("KYFSSB", errmes, "E-Shock list overrun", base::prog_err_id);
                    return;
                }
                value = shock[at(shockcount)];
            }
        }
        fulsol[at(k)] = value;
    }
    base::tsteqi(endcount, totrow, "E 1 360", errmes);
    base::tsteqi(shockcount, tshock, "E 2 360", errmes);
}

void kyspdv(std::string_view action, int numvc, std::span<const char> vcstat, int dorig,
            std::span<const float> orig, int /*dfinal*/, std::span<float> /*final*/, bool /*echo1*/,
            std::string& errmes) {
    BRANTEL_CALLINFO("KYSPDV");
    if (action != "c" && action != "b") {
        stop("KYSPDV", errmes, "E-Unexpected ACTION", base::prog_err_id);
        return;
    }
    if (numvc < 0 || static_cast<std::size_t>(numvc) > vcstat.size()) {
        stop("KYSPDV", errmes, "E-Table sizes do not match", base::prog_err_id);
        return;
    }
    const std::int64_t origcap = std::min<std::int64_t>(dorig, static_cast<std::int64_t>(orig.size()));
    std::int64_t pos = 0;
    for (int v = 1; v <= numvc; ++v) {
        const char s = vcstat[at(v)];
        if (s != 'b' && s != 'c' && s != 'B') continue;
        std::int32_t n = 0;
        model_tables::kycvsiz("vc", v, n, errmes);
        const bool selected = s == 'c' || (action == "b" && s == 'b');
        // The position in final moves for every variable walked; final itself
        // is filled only by the interpreting solver, not here.
        if (!selected) continue;
        if (pos + n > origcap) {
            stop("KYSPDV", errmes, "E-Solution vector too short", base::prog_err_id);
            return;
        }
        data::ky1datcv("ky", "vc", v, dorig, orig, pos + 1, 0, {}, 1, errmes);
        pos += n;
    }
}

void kypbu(int kstepa, int kmstsl, int ksubto, std::string& errmes, const complementarity_step& cp) {
    BRANTEL_CALLINFO("KYPBU");
    if (cp.cpdoap || cp.cprdos || cp.cprsar) {
        stop("KYPBU", errmes, "E-Steps of runs with complementarities are not built yet", base::prog_err_id);
        return;
    }
    auto& j1 = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    if (kstepa == 1 && kmstsl == 1) base::inttot(j1.numbvc, j1.bvcncp.values(), j5.tbcol, errmes);
    if (ksubto < 1 || ksubto > j5.cumcol.extent(2)) {
        stop("KYPBU", errmes, "E-KSUBTO out of range", base::prog_err_id);
        return;
    }
    const std::span<const float> endsol = column_of(j5.cumcol, ksubto);
    std::span<float> fulsol(j5.fulsol.values());
    if (ksubto == 1) {
        fulsln(j1.numcvc, j1.cvcncp.values(), j1.endcmp.values(), j1.excmp.values(), j1.shcomp.values(), j5.mmlist,
               j5.endlst.values(), j5.exlst.values(), j5.shlst.values(), j5.mmshk, j5.tshock, j5.shock.values(),
               j5.mmnrow, endsol, j5.mbncol, fulsol, errmes);
    } else {
        kyfssb(j5.mmshk, j5.tshock, j5.shock.values(), j5.mmnrow, j1.totrow, endsol, j5.mbncol, j1.totcol, fulsol,
               j5.mmsbt, j5.nsubto, ksubto, j5.shenv, errmes);
    }
    const auto& vc = model_tables::vc;
    kyspdv("c", vc.numvc, vc.vcstat.values(), j5.mbncol, fulsol, 0, {}, j1.echo1, errmes);
}

}  // namespace multistep
