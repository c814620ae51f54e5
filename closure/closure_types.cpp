/*
 * Gives the closure routines views of the run's module arrays rather than copies, so what they
 * write through closure_state lands in the run's own data. The views become invalid if those
 * arrays are resized.
 */
#include "closure/closure_types.h"

#include <algorithm>

#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"

namespace closure {

namespace {

// Limits n to between 0 and the array's size, so a negative or too large count gives an empty or
// shorter view, not one past the end.
template <class T>
std::span<T> first(std::vector<T>& v, int n) {
    return std::span<T>(v).first(static_cast<std::size_t>(std::clamp<long long>(n, 0, static_cast<long long>(v.size()))));
}

}  // namespace

closure_variables current_variables() {
    auto& jw = memory::jwinc1;
    const int n = jw.numcvc;
    auto& colbf = jw.colbfc.values();
    auto& ncomp = jw.cvcncp.values();
    int before = 0;
    // A running sum, refreshed on each call: component counts 3, 1, 4 give 0, 3, 4.
    for (int i = 0; i < n && i < static_cast<int>(colbf.size()) && i < static_cast<int>(ncomp.size()); ++i) {
        colbf[static_cast<std::size_t>(i)] = before;
        before += ncomp[static_cast<std::size_t>(i)];
    }
    closure_variables v;
    v.nvar = n;
    v.vname = first(jw.cvcnam.values(), n);
    v.ncomp = first(ncomp, n);
    v.colbf = first(colbf, n);
    v.ncol = jw.totcol;
    v.nequat = jw.totrow;
    v.levok = true;
    v.cvclvn = first(jw.cvclvn.values(), n);
    return v;
}

closure_state current_state() {
    auto& jw = memory::jwinc1;
    auto& j5 = memory::jwinc5;
    const int n = jw.numcvc;
    return closure_state{first(j5.env.values(), j5.mmncol),
                         first(jw.excmp.values(), n),
                         first(jw.endcmp.values(), n),
                         first(j5.exlst.values(), j5.mmlist),
                         j5.texlst,
                         first(j5.endlst.values(), j5.mmlist),
                         j5.tndlst,
                         j5.mmlist};
}

}  // namespace closure
