#include "lu/wqrsos.h"

#include <cstddef>

#include "base/callinfo.h"
#include "base/output.h"
#include "base/str.h"

namespace lu {

// The kept matrix is read through the factors rather than divided and
// multiplied back in place: the round trip would not restore its 4-byte
// values, and the next solve or refinement relies on them. The factors are
// taken by equation and by variable in every kept form.
void wqrsos(int neq, const kept_lhs& lhs, std::string_view cldesc, std::span<float> rhs,
            std::span<const float> soln, const residual_out& out, int debg10, std::span<const float> eqf,
            std::span<const float> varf, std::string& errmes, const equation_namer& name) {
    const base::CallInfoScope scope(base::CallName{"WQRSOS"});
    for (std::size_t i = 0; i < static_cast<std::size_t>(neq); ++i) rhs[i] = rhs[i] / eqf[i];
    base::zv_to_out_1("t", 0, base::str("\\\\n [Above relates to scaled problem, below to original.]"));
    const unscaling unscale{eqf, varf};
    double sumresidrat = 0.0, maxresidrat = 0.0;
    wqrsid(neq, lhs, true, cldesc, rhs, soln, out, debg10, sumresidrat, maxresidrat, errmes, name, &unscale);
}

}  // namespace lu
