// The Brantel model's storage procedures.
#include "models/brantel/brantel.h"

#include "model/table_storage.h"
#include "models/brantel/identity.h"

namespace model {

namespace {

// The storage of the Brantel program's arrays, under its identity, without
// its groups.
class brantel_storage final : public table_storage {
public:
    const model_identity& identity() const override { return brantel::brantel_identity; }
};

}  // namespace

std::unique_ptr<model_procedures> make_brantel_procedures() { return std::make_unique<brantel_storage>(); }

}  // namespace model
