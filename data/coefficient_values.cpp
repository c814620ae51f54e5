// kycuvtv: the copy of coefficient and variable values belongs to the data
// actions. Until they exist, a set that needs such values (a ranked set) ends
// the run here with a message the user sees, never with made-up values.
#include "data/coefficient_values.h"

#include "base/output.h"
#include "base/termination.h"

namespace data {

void kycuvtv(std::string_view /*caller*/, std::string_view /*csvctp*/, std::int32_t /*csvcno*/,
             bool /*copyupdatedvalues*/, std::int64_t /*dimoutrealarray*/, std::span<float> /*outrealarray*/,
             std::int64_t /*outrealarraystartpos*/, std::int64_t /*dimoutintarray*/,
             std::span<std::int32_t> /*outintarray*/, std::int64_t /*outintarraystartpos*/, std::string& errmes) {
    base::zv_to_out_1("t", 0,
                      base::str("\\\\n %% This program cannot yet copy the values of a coefficient or variable:\\\\n"
                                "   a ranked set cannot be worked out."));
    errmes = "E-Ranking values of a coefficient or variable are not built yet";
    base::error_stop("KYCUVTV", errmes, base::user_err_id);
}

}  // namespace data
