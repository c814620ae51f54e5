// Test helper: the registered model's updated-value and variable arrays made
// afresh at the present set sizes.
#pragma once

#include <string>

#include "model/model_procedures.h"
#include "model_tables/set_tables.h"

namespace update_arrays {

// Freed first: a second allocation would keep arrays of other sizes.
inline void reallocate_updated_and_variables(std::string& errmes) {
    auto& mp = model::registered_model_procedures();
    mp.ssdauc(errmes);
    mp.ssdavc(errmes);
    mp.ssaluc(model_tables::st.mmnst, model_tables::st.ssz.values(), errmes);
    mp.ssalvc(model_tables::st.mmnst, model_tables::st.ssz.values(), errmes);
}

}  // namespace update_arrays
