// Auxiliary files written from a model description with the Brantel
// program's identity, as the tests write their fixture models for the Brantel
// program or for the library's readers.
#pragma once

#include <string>

#include "models/brantel/identity.h"
#include "tools/aux_writer.h"
#include "tools/model_description.h"

namespace test_support {

inline tools::AuxIdentity brantel_aux_identity() { return tools::AuxIdentity(model::brantel::brantel_identity); }

inline void write_brantel_axs(const tools::ModelDescription& d, const std::string& path,
                              const tools::AuxIdentity& id = brantel_aux_identity(),
                              tools::AuxReport* report = nullptr) {
    tools::write_axs(d, path, id, report);
}

inline void write_brantel_axt(const tools::ModelDescription& d, const std::string& path,
                              const tools::AuxIdentity& id = brantel_aux_identity()) {
    tools::write_axt(d, path, id, nullptr, model::brantel::brantel_identity);
}

}  // namespace test_support
