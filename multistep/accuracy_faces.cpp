#include "multistep/accuracy_faces.h"

#include "base/termination.h"

namespace multistep {

void kyface(std::string_view /*whencalled*/, std::int32_t nmstsl, std::string& errmes) {
    if (nmstsl != 3) return;
    errmes = "E-Accuracy face numbers of three calculations are not built yet";
    base::error_stop("KYFACE", errmes, base::prog_err_id);
}

}  // namespace multistep
