// The LHS nonzero store as the growing MA48 routines see it: three arrays (row
// indices, values, column indices) and the call that enlarges them. A growth
// may move the arrays, keeping every old element at its position, so a caller
// takes fresh views after every call that may grow the store and keeps no
// address or view across it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace sparse {

class lhs_store {
public:
    virtual ~lhs_store() = default;

    virtual std::span<int> eqrow() = 0;     // row indices (IRN of the MA48 drivers)
    virtual std::span<float> eqcoef() = 0;  // values (A)
    virtual std::span<int> eqcol() = 0;     // column indices (JCN)

    // Enlarges the arrays named by `dowhich` ("fr": EQROW and EQCOEF; "3": all
    // three) to at least `newminvalue` elements, or more by the run's growth
    // rate when `trymore` is true. `caller` is the calling routine in lower
    // case. On return the arrays concerned have at least `newminvalue`
    // elements with their old contents at their old positions; or
    // `reallocnotdone` is true with the store unchanged (allowed for the
    // caller "ma48ag" only); or the run has ended. Fatal texts go to `errmes`.
    virtual void kysvramnz(std::string_view caller, std::string_view dowhich, bool trymore,
                           int newminvalue, bool& reallocnotdone, std::string& errmes) = 0;
};

}  // namespace sparse
