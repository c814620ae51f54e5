// The storage procedures of the Brantel model under its program's identity,
// without its groups, for tests that register the storage alone
// (register_model_procedures). Brantel's 194 coefficient arrays (the
// integer coefficients 1, 41 and 42 among them), its 97 updated-value arrays
// and its 85 variable arrays are exactly those that its tables give: the
// tables come from the Auxiliary Table file, written from the model's
// description, so the arrays' types and shapes are not written down again in
// code.
#pragma once

#include <memory>

#include "model/model_procedures.h"

namespace model {

std::unique_ptr<model_procedures> make_brantel_procedures();

}  // namespace model
