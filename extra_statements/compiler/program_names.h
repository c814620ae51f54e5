// The name tables of this run's model (coefficients, variables, sets,
// element names, index names) as the token readers and the text rebuild take
// them. The spans look at the tables themselves: take them afresh for each
// use, since a table that grows moves its entries.
#pragma once

#include "extra_statements/compiler/token_readers.h"

namespace extra_statements {

model_names program_model_names();

}  // namespace extra_statements
