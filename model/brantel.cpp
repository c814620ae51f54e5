// The Brantel model's storage procedures.
#include "model/brantel.h"

#include "model/table_storage.h"

namespace model {

std::unique_ptr<model_procedures> make_brantel_procedures() { return std::make_unique<table_storage>(); }

}  // namespace model
