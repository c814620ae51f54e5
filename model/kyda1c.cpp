// kyda1c: frees one coefficient through the model's free procedure, which
// clears its allocated flag. Nothing happens for a coefficient not allocated.
#include "model/callbacks.h"
#include "model/model_procedures.h"

namespace model {

void kyda1c(std::int32_t csno, std::string& errmes) { registered_model_procedures().ssda1c(csno, errmes); }

}  // namespace model
