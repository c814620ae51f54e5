// The values of coefficients and variables as the data actions hand them out
// to the set routines.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace data {

// Copies the values of coefficient csvcno (csvctp "cs") or variable csvcno
// ("vc") into outrealarray from position outrealarraystartpos (the current
// values, or the updated ones with copyupdatedvalues); dimoutrealarray is the
// number of values wanted. The integer output is unused by the set routines.
// The copy belongs to the data actions, which are not built yet: until then
// every call ends the run with a user-visible error.
void kycuvtv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
             std::int64_t dimoutrealarray, std::span<float> outrealarray, std::int64_t outrealarraystartpos,
             std::int64_t dimoutintarray, std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos,
             std::string& errmes);

}  // namespace data
