// wqwlu: appends the LU part (U, the factors, the scale factors) to an LU file.
#include <algorithm>
#include <array>
#include <cstdint>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "headers/classic_access.h"
#include "headers/counted_records.h"
#include "lu/lu_file.h"
#include "lu/lu_file_common.h"

namespace lu {

namespace {

constexpr std::string_view routine = "WQWLU";

// Stores text in errmes first, then stops with that same string as a program error of this
// routine. Being void, it lets the checks in wqwlu leave with a single return stop(...).
void stop(std::string_view text, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, base::prog_err_id);
}

using base::failed;

}  // namespace

// Writes the parts in a fixed order: U, the MA48 or MA28 factors, then the scale factors if scaleq
// is set. The "ha" form gives each array a named record of its own; the other form writes one name
// record per part followed by its values, so there the order of the calls is the layout. Each part
// is checked just before it is written, so a stop can leave earlier parts already on the unit.
void wqwlu(int luunit, bool use48, float u, int nendog, std::span<const std::int32_t> idisp, int dima,
           std::span<const float> a, int dimicn, std::span<const std::int32_t> icn, int dimirn,
           std::span<const std::int32_t> irn, int mmtend, std::span<const std::int32_t> ikeep1, bool scaleq,
           int dscal, std::span<const float> rscal, std::span<const float> cscal, std::string& errmes) {
    BRANTEL_CALLINFO("WQWLU");
    int mmrli = 0;
    int mmrlr = 0;
    // Both lengths are looked up by name and handed on to the wr1i1b (mmrli) and wr1r1b (mmrlr)
    // calls. The "ha" form does not use them, but a failed lookup ends the call in either form.
    base::zvbnf1("mmrli", mmrli, errmes);
    if (failed(errmes)) return;
    base::zvbnf1("mmrlr", mmrlr, errmes);
    if (failed(errmes)) return;
    const bool ha = lu_file::run_write_form() == "ha";
    // Held in 64 bits so that products such as 6 * n cannot overflow before they are compared with
    // the room.
    const std::int64_t n = nendog;
    // idisp[1] is read for either kind of factors, so two elements must exist. n = 0 passes here;
    // the MA48 branch rejects it, while the MA28 branch accepts it.
    if (n < 0 || idisp.size() < 2) return stop("E-NENDOG/IDISP problem", errmes);

    // ---- U
    const std::array<float, 1> uval = {u};
    if (ha) {
        headers::putrv(luunit, "UVAL", uval, 1, 1, 1, 1, "Value of Harwell U parameter", errmes);
        if (failed(errmes)) return;
    } else {
        lu_file::write_name_record(routine, luunit, "UVAL");
        lu_file::write_value_record(routine, luunit, &uval[0]);
    }

    // ---- the factors
    const std::int32_t lunz = idisp[1];
    if (use48) {
        // KEEP's stored part runs to the block table's end; its block count
        // comes from KEEP itself, so it is checked against the room first.
        const std::int64_t dkeep = 10 * static_cast<std::int64_t>(mmtend) + 7;
        if (n < 1 || 6 * n + 5 > std::min<std::int64_t>(dkeep, static_cast<std::int64_t>(ikeep1.size()))) {
            return stop("E-NENDOG,DKEEP1 error", errmes);
        }
        const std::int64_t nb = ikeep1[static_cast<std::size_t>(6 * n + 4)];
        // With n = 4 and nb = 2, the count is read at index 28 (element 29) and nk = 26 + 6 = 32
        // elements are written. As nb is at least 1, nk is at least 6n + 5, so the count itself is
        // part of what is written.
        const std::int64_t nk = 6 * n + 2 + 3 * nb;
        if (nb < 1 || nb > n || nk > std::min<std::int64_t>(dkeep, static_cast<std::int64_t>(ikeep1.size()))) {
            return stop("E-NumDiagBlocks problem", errmes);
        }
        if (lunz < 0 || lunz > std::min(dima, dimirn)) return stop("E-LUNZ,DimA,DimIRN error", errmes);
        const auto nk32 = static_cast<std::int32_t>(nk);
        const auto dkeep32 = static_cast<std::int32_t>(std::min<std::int64_t>(dkeep, ikeep1.size()));
        if (ha) {
            headers::putrv(luunit, "MA48", a, dima, 1, lunz, 1, "A array - entries", errmes);
            if (failed(errmes)) return;
            headers::putiv(luunit, "IR48", irn, dimirn, 1, lunz, 1, "IRN array - row positions", errmes);
            if (failed(errmes)) return;
            headers::putiv(luunit, "IK48", ikeep1, dkeep32, 1, nk32, 1, "IKEEP1 array", errmes);
            if (failed(errmes)) return;
        } else {
            // After the name come lunz, the entries, the row positions and KEEP. lunz goes ahead
            // of the arrays because it gives the length of the first two.
            lu_file::write_name_record(routine, luunit, "MA48");
            lu_file::write_value_record(routine, luunit, &lunz);
            headers::wr1r1b(luunit, dima, a, 1, lunz, mmrlr, "    ", errmes);
            headers::wr1i1b(luunit, dimirn, irn, 1, lunz, mmrli, "    ", errmes);
            headers::wr1i1b(luunit, dkeep32, ikeep1, 1, nk32, mmrli, "    ", errmes);
        }
    } else {
        if (lunz < 0 || lunz > std::min(dima, dimicn)) return stop("E-LUNZ,DimA,DimICN error", errmes);
        // Five stretches of n elements are written here: n = 4 gives 20, which must fit both 5 *
        // mmtend and the span itself.
        const std::int64_t nk = 5 * n;
        const std::int64_t dkeep = std::min<std::int64_t>(5 * static_cast<std::int64_t>(mmtend), ikeep1.size());
        if (nk > dkeep) return stop("E-NENDOG,DKEEP1 error", errmes);
        const auto nk32 = static_cast<std::int32_t>(nk);
        const auto dkeep32 = static_cast<std::int32_t>(dkeep);
        if (ha) {
            headers::putiv(luunit, "MA28", idisp, 2, 1, 2, 1, "IDISP(1,2)", errmes);
            if (failed(errmes)) return;
            headers::putrv(luunit, "AE28", a, dima, 1, lunz, 1, "A array - entries", errmes);
            if (failed(errmes)) return;
            headers::putiv(luunit, "IC28", icn, dimicn, 1, lunz, 1, "ICN array - column positions", errmes);
            if (failed(errmes)) return;
            headers::putiv(luunit, "IK28", ikeep1, dkeep32, 1, nk32, 1, "IKEEP1 array", errmes);
            if (failed(errmes)) return;
        } else {
            lu_file::write_name_record(routine, luunit, "MA28");
            lu_file::write_value_record(routine, luunit, &idisp[0]);
            headers::wr1r1b(luunit, dima, a, 1, lunz, mmrlr, "    ", errmes);
            headers::wr1i1b(luunit, dimicn, icn, 1, lunz, mmrli, "    ", errmes);
            headers::wr1i1b(luunit, dkeep32, ikeep1, 1, nk32, mmrli, "    ", errmes);
        }
    }

    // ---- the scale factors
    if (!scaleq) return;
    // The same n is used for rows and columns, so the declared length and both spans must each
    // hold n values.
    if (n > std::min<std::int64_t>({dscal, static_cast<std::int64_t>(rscal.size()),
                                    static_cast<std::int64_t>(cscal.size())})) {
        return stop("E-NENDOG,DSCAL error", errmes);
    }
    const auto n32 = static_cast<std::int32_t>(n);
    if (ha) {
        headers::putrv(luunit, "RSCL", rscal, dscal, 1, n32, 1, "RSCAL array - row scaling values", errmes);
        if (failed(errmes)) return;
        headers::putrv(luunit, "CSCL", cscal, dscal, 1, n32, 1, "CSCAL array - column scaling values", errmes);
    } else {
        // One name covers both arrays here, row factors before column factors, where the "ha" form
        // names them separately.
        lu_file::write_name_record(routine, luunit, "SCAL");
        headers::wr1r1b(luunit, dscal, rscal, 1, n32, mmrlr, "    ", errmes);
        headers::wr1r1b(luunit, dscal, cscal, 1, n32, mmrlr, "    ", errmes);
    }
}

}  // namespace lu
