/*
 * Overwrites a coefficient's current values with its updated ones, either for one coefficient or
 * in a loop over the whole coefficient table. The single-coefficient routine validates the number,
 * sizes the data, takes a view of the live storage in the precision in use and hands it to the
 * general writer; the loop only selects coefficients and calls it.
 */
#include "data/next_pass_values.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "base/kybas1.h"
#include "data/components.h"
#include "data/value_writes.h"
#include "model_tables/coefficient_sizes.h"

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

// The throw keeps the no-return promise even if error_stop comes back, so code after a failed
// check cannot run.
[[noreturn]] void kyutca_stop(std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop("KYUTCA", message, base::prog_err_id);
    throw base::RunEnd{4, std::string(message)};
}

}  // namespace

void kyutca(std::int32_t csno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
            const std::array<std::int32_t, 15>& argeltno, bool ignorepostsimss, std::int32_t numsstouse,
            std::string& errmes) {
    using model_tables::cs;
    // This range test must come first, because the next test indexes the coefficient tables with
    // csno.
    if (csno < 1 || csno > cs.numcs) kyutca_stop("E-Invalid CSNO", errmes);
    if (cs.csiufm(csno) != 'y' || cs.cstp(csno) != 'r' || cs.cspostsim(csno) != 'n') {
        base::zv_to_out_n("t", 0, "Coefficient is \"", base::trim_right(cs.csnam(csno)), "\" - not updated");
        kyutca_stop("E-Invalid CSNO", errmes);
    }
    // The updated values are written over the coefficient's own current
    // storage ("arr-gaps"): components outside a selection keep their values.
    std::int64_t size = 0;
    model_tables::kycvsizi8("cs", csno, size, errmes);
    // An empty coefficient still gets a length of 1.
    const std::int64_t n = std::max<std::int64_t>(size, 1);
    const bool usedoublec = base::kybas1.usedoublec;

    const flat_storage storage = coefficient_storage(csno, errmes);

    // Only the precision in use gets the true length: with 12 components and usedoublec false,
    // nreal is 12 and ndouble is 1, matching the one-element placeholder.
    const std::int64_t nreal = usedoublec ? 1 : n;
    const std::int64_t ndouble = usedoublec ? n : 1;
    std::array<float, 1> no_real{};
    std::array<double, 1> no_double{};
    std::array<std::int32_t, 1> no_int{};
    // The span refers directly to the coefficient's storage, so no copy back is needed after the
    // write.
    const std::span<float> real_view =
        usedoublec ? std::span<float>(no_real)
                   : std::span<float>(storage.r.first, static_cast<std::size_t>(storage.r.size()));
    const std::span<double> double_view =
        usedoublec ? std::span<double>(storage.d.first, static_cast<std::size_t>(storage.d.size()))
                   : std::span<double>(no_double);
    kywcvva("cs", csno, true, "arr-gaps", 0, "", "", false, "", "", false, nreal, real_view, 1, usedoublec, ndouble,
            double_view, 1, false, 1, no_int, 1, usearginfo, argsetno, argeltno, ignorepostsimss, numsstouse, errmes);
}

void kyutcall(std::string& errmes) {
    BRANTEL_CALLINFO("KYUTCAll");
    base::zv_to_out_n("t", 0, " [Copying all updated values for use in this pass.]");
    const std::array<std::int32_t, 15> unused{};
    for (std::int32_t j = 1; j <= model_tables::cs.numcs; ++j) {
        // Coefficients not flagged 'y' are skipped, since kyutca would stop the run on them; the
        // zero-filled arrays only fill the argument slots, as usearginfo is false.
        if (model_tables::cs.csiufm(j) == 'y') kyutca(j, false, unused, unused, true, model_tables::ss.numss, errmes);
    }
}

}  // namespace data
