// kyctp: points the caller's pointer records at one coefficient's storage.
// Needs the coefficient allocated (kyal1c); leaves the four records on the
// dummies except the one member that refers to the coefficient.
#include <string>

#include "base/fixed_text.h"
#include "base/output.h"
#include "memory/character_stores.h"
#include "model/callbacks.h"
#include "model/checks.h"
#include "model/model_procedures.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/pointers_and_uc_names.h"

namespace model {

void kyctp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
           base::tpcsvcipointers& cvip, base::tpcscpointers& cscp, std::string& errmes) {
    using model_tables::cs;

    // Every member the model does not set refers to a harmless dummy.
    model_tables::kyinitspv3(cvrp, errmes);
    model_tables::kyinitdpv3(cvdp, errmes);
    model_tables::kyinitipv3(cvip, errmes);
    model_tables::kyinitcp(cscp, errmes);

    // Check the number and the allocation.
    if (!detail::in_table(csno, cs.numcs, cs.csisallocated, cs.cstp, cs.csnam, cs.cspostsim, cs.cschwkst,
                          cs.cssize)) {
        detail::stop("KYCTP", "E - csno out of range", base::prog_err_id, errmes);
        return;
    }
    if (!cs.csisallocated(csno)) {
        base::zv_to_out_n("t", 0, "\\\\n %% Coeff number ", std::to_string(csno), " ", "\"",
                          base::trim_right(cs.csnam(csno)), "\"", " is not allocated yet are about to use it.\\\\n");
        detail::stop("KYCTP", "E-Coeff not allocated", base::prog_err_id, errmes);
        return;
    }

    // A string-valued coefficient: its characters in the store of its part,
    // from its first character to the store's end, renumbered from 1.
    if (cs.cstp(csno) == 's') {
        auto& store = cs.cspostsim(csno) == 'n' ? memory::jwinc4.chcsmem : memory::psimmod2.chcsmemps;
        const std::int64_t start = cs.cschwkst(csno);
        const std::int64_t count = cs.cssize(csno) < 0 ? 0 : cs.cssize(csno);
        if (!store.allocated() || start < 1 || start - 1 + count > store.size()) {
            detail::stop("KYCTP", "E-String coefficient lies outside its character store", base::prog_err_id,
                         errmes);
            return;
        }
        cscp.pcvalues1.associate(store.values().data() + (start - 1), {store.size() - start + 1});
        return;
    }

    registered_model_procedures().ssctp(csno, cvrp, cvdp, cvip, cscp, errmes);
}

}  // namespace model
