#include "data/next_pass_values.h"

#include "base/callinfo.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/termination.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/set_tables.h"

namespace data {

namespace {

[[noreturn]] void stop(std::string_view message, std::string& errmes) {
    errmes = std::string(message);
    base::error_stop("KYUTCA", message, base::prog_err_id);
    throw base::RunEnd{4, std::string(message)};
}

}  // namespace

void kyutca(std::int32_t csno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
            const std::array<std::int32_t, 15>& argeltno, bool ignorepostsimss, std::int32_t numsstouse,
            std::string& errmes) {
    using model_tables::cs;
    if (csno < 1 || csno > cs.numcs) stop("E-Invalid CSNO", errmes);
    if (cs.csiufm(csno) != 'y' || cs.cstp(csno) != 'r' || cs.cspostsim(csno) != 'n') {
        base::zv_to_out_n("t", 0, "Coefficient is \"", base::trim_right(cs.csnam(csno)), "\" - not updated");
        stop("E-Invalid CSNO", errmes);
    }
    // The copy goes through the value writer kywcvva ("arr-gaps" into flat
    // views of the current storage from kyctp), which is not part of the
    // program yet: stop rather than leave the current values as they are.
    (void)usearginfo;
    (void)argsetno;
    (void)argeltno;
    (void)ignorepostsimss;
    (void)numsstouse;
    stop("E-Copying updated values needs KYWCVVA, which is not built yet", errmes);
}

void kyutcall(std::string& errmes) {
    BRANTEL_CALLINFO("KYUTCAll");
    base::zv_to_out_n("t", 0, " [Copying all updated values for use in this pass.]");
    const std::array<std::int32_t, 15> unused{};
    for (std::int32_t j = 1; j <= model_tables::cs.numcs; ++j) {
        if (model_tables::cs.csiufm(j) == 'y') kyutca(j, false, unused, unused, true, model_tables::ss.numss, errmes);
    }
}

}  // namespace data
