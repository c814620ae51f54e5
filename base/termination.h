// Fatal errors and the end of a run. Every way of ending the run goes through
// zvstop, which unwinds to main as a RunEnd exception carrying the exit status.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

// Error kinds given to error_stop.
inline constexpr int prog_err_id = 15300;           // internal program error
inline constexpr int user_err_id = 15500;           // already reported to the user
inline constexpr int inp_non_recov_err_id = 17000;  // bad input, cannot ask again
inline constexpr int int_write_err_id = 23200;
inline constexpr int end_in_read_err_id = 23500;
inline constexpr int write_err_id = 23600;
inline constexpr int read_err_id = 23700;
inline constexpr int alloc_err_id = 24200;
inline constexpr int dealloc_err_id = 24300;

// Thrown by zvstop; caught in main, which returns exit_code.
struct RunEnd {
    int exit_code;
    std::string message;
};

// Reports a fatal error and ends the run. Returns to the caller only where an
// error-handling context passes the error over, or for kind 17000 in recovery mode.
void error_stop(std::string_view caller, std::string_view errmes, int error_type,
                std::optional<int> iostatus = std::nullopt,
                std::optional<int> unit_nr = std::nullopt);

// Ends the run with the final message; its first characters decide the exit status.
[[noreturn]] void zvstop(std::string errmes);

}  // namespace base
