// The file layer's way of ending the run through the termination routine.
#include "files/file_text.h"

#include "base/reporters.h"
#include "base/termination.h"

namespace files {

void stop_run(std::string_view caller, std::string& errmes, std::string_view message_in, int kind, int iostatus,
              int unit, bool with_status, bool with_unit) {
    const std::string message(message_in);  // the message may be a view of errmes itself
    base::set_errmes(errmes, message);
    const std::optional<int> status = with_status ? std::optional<int>(iostatus) : std::nullopt;
    const std::optional<int> unit_nr = with_unit ? std::optional<int>(unit) : std::nullopt;
    base::error_stop(caller, message, kind, status, unit_nr);
    throw base::RunEnd{4, message};
}

}  // namespace files
