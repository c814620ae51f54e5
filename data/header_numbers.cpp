/*
 * Turns an item number into a fixed-width header name, and stops the run for a number outside 1 to
 * 9999.
 */
#include "data/header_numbers.h"

#include "base/reporters.h"
#include "base/termination.h"

namespace data {

std::string numbered_header_name(std::int64_t number, std::string_view what, std::string_view routine,
                                 std::string& errmes) {
    if (number < 1 || number > 9999) {
        base::set_errmes(errmes, "E-" + std::string(what) + " number " + std::to_string(number) +
                                     " does not fit a four-digit header name");
        const int kind = number < 1 ? base::prog_err_id : base::user_err_id;
        base::error_stop(routine, errmes, kind);
        // never go on with a name that another item may carry
        throw base::RunEnd{kind == base::prog_err_id ? 4 : 1, errmes};
    }
    std::string name = std::to_string(number);
    // 37 gets two zeros and becomes 0037. The range check above keeps the unsigned subtraction
    // from wrapping round.
    return std::string(4 - name.size(), '0') + name;
}

}  // namespace data
