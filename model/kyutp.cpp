// kyutp and kyvtp: point the caller's pointer records at one coefficient's
// updated-value array or one variable's array. Need the family allocated
// (ssaluc, ssalvc); every member they do not set refers to a dummy.
#include "model/callbacks.h"
#include "model/model_procedures.h"
#include "model_tables/pointers_and_uc_names.h"

namespace model {

void kyutp(std::int32_t csno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp, std::string& errmes) {
    model_tables::kyinitspv3(cvrp, errmes);
    model_tables::kyinitdpv3(cvdp, errmes);
    registered_model_procedures().ssutp(csno, cvrp, cvdp, errmes);
}

void kyvtp(std::int32_t vcno, base::tpcsvcrpointers& cvrp, base::tpcsvcdpointers& cvdp,
           base::tpcsvcipointers& cvip, base::tpcscpointers& cscp, std::string& errmes) {
    model_tables::kyinitspv3(cvrp, errmes);
    model_tables::kyinitdpv3(cvdp, errmes);
    model_tables::kyinitipv3(cvip, errmes);
    model_tables::kyinitcp(cscp, errmes);
    registered_model_procedures().ssvtp(vcno, cvrp, cvdp, errmes);
}

}  // namespace model
