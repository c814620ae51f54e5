// The rebuild of model-language text from token cells (fhcndm2).
#include "extra_statements/compiler/expression_text.h"

#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace extra_statements {

void fhcndm2(std::string_view /*caller*/, int /*unit*/, int /*maxsiz*/, std::span<const std::string> /*array*/,
             int /*stpos*/, int /*endpos*/, std::string_view /*mode*/, int /*outun*/, const model_names& /*names*/,
             std::string& /*errmes*/) {
    // In progress.
    base::error_stop("FHCNDM2", "E-Text rebuild in progress", base::prog_err_id);
}

}  // namespace extra_statements
