#include "base/termination.h"

#include "base/output.h"

namespace base {

void error_stop(std::string_view caller, std::string_view errmes, int error_type,
                std::optional<int> /*iostatus*/, std::optional<int> /*unit_nr*/) {
    std::string message = (!errmes.empty() && errmes.front() == 'E')
                              ? std::string(errmes)
                              : "E-" + std::string(errmes);
    zv_to_out_1("t", 0, str(" "));
    zv_to_out_1("t", 0, str("(ERROR RETURN FROM ROUTINE:" + std::string(caller) + ")"));
    zv_to_out_1("t", 0, str("(" + message + ")"));
    if (error_type == prog_err_id) {
        throw RunEnd{4, message};
    }
    zvstop(message);
}

void zvstop(std::string errmes) {
    int code = 0;
    if (errmes.rfind("E2", 0) == 0) {
        code = 2;
    } else if (!errmes.empty() && errmes.front() == 'E') {
        code = 1;
    }
    throw RunEnd{code, std::move(errmes)};
}

}  // namespace base
