// The run driver's own messages and stops: a line on the terminal and LOG
// file, and a stop that puts the whole message into the driver's buffer and
// ends the run under the program's name.
#pragma once

#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "driver/driver.h"
#include "startup/identity.h"

namespace driver::detail {

using base::say;

[[noreturn]] inline void stop(std::string_view message, int kind = base::user_err_id) {
    base::set_errmes(zvmain1.errmes, message);
    base::error_stop(startup::program_name, base::trim_right(zvmain1.errmes), kind);
    base::zvstop(std::string(base::trim_right(zvmain1.errmes)));
}

}  // namespace driver::detail
