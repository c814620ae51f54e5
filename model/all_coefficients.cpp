// Every coefficient of the simulation part at once.
#include "model/all_coefficients.h"

#include "model/callbacks.h"
#include "model_tables/coefficient_tables.h"

namespace model {

void kyalanpcv2(bool doalloc, bool doinit, std::string& errmes) {
    const auto& cs = model_tables::cs;
    for (int csno = 1; csno <= cs.numcs; ++csno) {
        // Any mark other than 'n' leaves the coefficient out.
        if (cs.cspostsim(csno) != 'n') continue;
        if (doalloc) {
            // An existing coefficient is passed over and keeps its values; doinit plays no part on
            // this path.
            if (!cs.csisallocated(csno)) kyal1c(csno, errmes);
        } else {
            kyal1cv2(false, doinit, csno, errmes);
        }
    }
}

void kyalanpc(std::string& errmes) { kyalanpcv2(true, true, errmes); }

void kydaac(std::string& errmes) {
    const auto& cs = model_tables::cs;
    for (int csno = 1; csno <= cs.numcs; ++csno) {
        // cspostsim is not consulted, so an allocated coefficient is freed whatever its mark.
        if (cs.csisallocated(csno)) kyda1c(csno, errmes);
    }
}

}  // namespace model
