// Test helper: scalar coefficients put straight into the coefficient table
// (values are set afterwards through the set fixture's helpers).
#pragma once

#include <string>

#include "base/fixed_text.h"
#include "model_tables/coefficient_tables.h"

namespace scalar_coefficients {

// Makes coefficient i (and numcs i) a scalar of type "r" or "i", not
// post-simulation, not taken from its updated values.
inline void add_scalar_coefficient(int i, const std::string& name, const std::string& label, char type) {
    auto& cs = model_tables::cs;
    cs.numcs = i;
    cs.csnam(i) = base::pad_to(name, 12);
    cs.cslb(i) = base::pad_to(label, 80);
    cs.cstp(i) = type;
    cs.csnind(i) = 0;
    cs.csstnp(i) = 1;
    cs.csiufm(i) = 'n';
    cs.cspostsim(i) = 'n';
}

}  // namespace scalar_coefficients
