// The values of coefficients and variables as the data actions hand them out
// to the set routines and the range checks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace data {

// Copies every value of coefficient csvcno (csvctp "cs": its current values,
// or its updated values with copyupdatedvalues) or variable csvcno ("vc"), in
// component order, into outrealarray from position outrealarraystartpos, or
// into outintarray for an integer coefficient; dimoutrealarray and
// dimoutintarray are the vectors' declared lengths. It is kycuvtvsd
// (value_copies.h) without the 8-byte vector, and keeps its own name on the
// call-information stack.
void kycuvtv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
             std::int64_t dimoutrealarray, std::span<float> outrealarray, std::int64_t outrealarraystartpos,
             std::int64_t dimoutintarray, std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos,
             std::string& errmes);

}  // namespace data
