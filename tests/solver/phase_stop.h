// Stops a run when it reaches a phase of the run driver: a test installs the
// driver's phase observer for its own scope, and the run then ends there as a
// run ends after an error (its files closed), with the message
// message(at). Used to look at a run's arrays just after a step is solved
// (stopped at the backsolve) without the phases that follow.
#pragma once

#include <functional>
#include <string>

#include "base/termination.h"
#include "driver/run_phases.h"

namespace phase_stop {

inline std::string message(driver::phase at) {
    return "E-Test stop before the " + std::string(driver::phase_name(at)) + " phase";
}

class stop_at {
public:
    explicit stop_at(driver::phase at) {
        driver::phase_observer = [at](driver::phase now, const driver::pass_loops&) {
            if (now == at) driver::stop_run(message(at), base::user_err_id);
        };
    }
    ~stop_at() { driver::phase_observer = nullptr; }
    stop_at(const stop_at&) = delete;
    stop_at& operator=(const stop_at&) = delete;
};

// The message of a run stopped just after its first step was solved.
inline const std::string after_first_solve = message(driver::phase::backsolve);


}  // namespace phase_stop
