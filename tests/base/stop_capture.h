// Test helper: runs an action that is expected to end the run, and reports the
// exit status, the final message and what was written on standard output.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/run_state.h"
#include "base/run_switches.h"
#include "base/termination.h"

namespace stop_capture {

struct Stop {
    int exit_code = -1;  // -1 when the action did not end the run
    std::string message;
    std::string out;  // what was written on standard output
};

inline Stop stop_of(const std::function<void()>& action) {
    Stop stop;
    testing::internal::CaptureStdout();
    try {
        action();
    } catch (const base::RunEnd& end) {
        stop.exit_code = end.exit_code;
        stop.message = end.message;
    }
    stop.out = testing::internal::GetCapturedStdout();
    // a stop marks the run as stopping; leave a fresh run to the next case
    base::zvbas1_variables.reset();
    base::reset_run_switches();
    return stop;
}

}  // namespace stop_capture
