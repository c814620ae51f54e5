// kycuvtv: the copy of a coefficient's or variable's values into a 4-byte
// real vector (an integer vector for an integer coefficient), through
// kycuvtvsd.
#include "data/coefficient_values.h"

#include <array>

#include "base/callinfo.h"
#include "data/value_copies.h"

namespace data {

void kycuvtv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno, bool copyupdatedvalues,
             std::int64_t dimoutrealarray, std::span<float> outrealarray, std::int64_t outrealarraystartpos,
             std::int64_t dimoutintarray, std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos,
             std::string& errmes) {
    BRANTEL_CALLINFO("KYCUVTV");
    std::array<double, 1> unused{};
    kycuvtvsd(caller, csvctp, csvcno, copyupdatedvalues, dimoutrealarray, outrealarray, outrealarraystartpos, false,
              1, unused, 1, dimoutintarray, outintarray, outintarraystartpos, errmes);
}

}  // namespace data
