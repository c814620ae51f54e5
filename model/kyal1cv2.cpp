// kyal1cv2 and kyal1c: allocate one coefficient on demand, or only refill it,
// and keep the coefficient table's bookkeeping (csisallocated, cssize, csdim,
// csmult). Needs the set sizes of the coefficient's arguments worked out.
#include <span>
#include <string>

#include "base/fixed_text.h"
#include "base/reporters.h"
#include "model/callbacks.h"
#include "model/checks.h"
#include "model/model_procedures.h"
#include "model_tables/argument_columns.h"
#include "model_tables/coefficient_sizes.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/lengths.h"
#include "model_tables/set_tables.h"

namespace model {

void kyal1c(std::int32_t csno, std::string& errmes) { kyal1cv2(true, true, csno, errmes); }

void kyal1cv2(bool doalloc, bool doinit, std::int32_t csno, std::string& errmes) {
    using model_tables::cs;
    using model_tables::st;
    constexpr int mmind = model_tables::lengths::mmind;

    if (!detail::in_table(csno, cs.numcs, cs.csisallocated, cs.cssize, cs.csdim, cs.csmult, cs.csnind,
                          cs.csstnp)) {
        detail::stop("KYAL1CV2", "E - csno out of range", base::prog_err_id, errmes);
        return;
    }
    model_procedures& procedures = registered_model_procedures();
    const std::span<const std::int32_t> ssz(st.ssz.values());

    // A refill changes values only.
    if (!doalloc) {
        if (!cs.csisallocated(csno)) {
            detail::stop("KYAL1CV2", "E-Expect CSNO to be allocated", base::prog_err_id, errmes);
            return;
        }
        procedures.ssal1c(false, doinit, csno, st.mmnst, ssz, errmes);
        return;
    }

    // An allocated coefficient is neither reallocated nor refilled.
    if (cs.csisallocated(csno)) return;
    if (!procedures.ssal1c(true, doinit, csno, st.mmnst, ssz, errmes)) return;

    // Number of elements (times the string length for a string coefficient).
    std::int64_t size = -1;
    model_tables::kycvsizi8("cs", csno, size, errmes);
    if (size < 0) return;  // the count stopped the run

    // Extents and index multipliers: the first argument varies fastest.
    const int n = cs.csnind(csno);
    const std::int64_t first = cs.csstnp(csno);
    if (n < 0 || n > mmind || (n > 0 && (first < 1 || first + n - 1 > cs.csstn.size()))) {
        detail::stop("KYAL1CV2", "E-Argument list out of range", base::prog_err_id, errmes);
        return;
    }
    model_tables::per_argument<std::int32_t> dim;
    model_tables::per_argument<std::int64_t> mult;
    dim.values.fill(1);
    mult.values.fill(1);
    for (int k = 1; k <= n; ++k) {
        const std::int32_t setno = cs.csstn(static_cast<int>(first) + k - 1);
        if (setno < 1 || static_cast<std::size_t>(setno) > ssz.size()) {
            detail::stop("KYAL1CV2", "E-Set number out of range", base::prog_err_id, errmes);
            return;
        }
        dim(k) = ssz[static_cast<std::size_t>(setno - 1)];
        if (k > 1 && __builtin_mul_overflow(mult(k - 1), static_cast<std::int64_t>(dim(k - 1)), &mult(k))) {
            base::memory_ran_out("KYAL1CV2", "coefficient " + std::string(base::trim_right(cs.csnam(csno))),
                                 INT64_MAX);
        }
    }
    for (int k = n + 1; k <= mmind; ++k) mult(k) = n > 0 ? mult(n) : 1;

    cs.csisallocated(csno) = true;
    cs.cssize(csno) = size;
    cs.csdim(csno) = dim;
    cs.csmult(csno) = mult;
}

}  // namespace model
