// The Brantel solver program.
#include <exception>
#include <string>
#include <vector>

#include "base/termination.h"
#include "driver/driver.h"
#include "platform/interrupts.h"

int main(int argc, char** argv) {
    // SIGINT and SIGTERM end the run through the termination routine.
    platform::install_interrupt_handlers();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    try {
        driver::run(args);
    } catch (const base::RunEnd& end) {
        return end.exit_code;
    } catch (const std::exception& fault) {
        // A fault no routine anticipated (an entry outside its table, memory
        // that cannot be had) still ends the run through the termination
        // routine, as an internal program error, never as a crash.
        try {
            base::error_stop("ZAZUVI", std::string("E-Internal error: ") + fault.what(), base::prog_err_id);
        } catch (const base::RunEnd& end) {
            return end.exit_code;
        }
    }
    return 4;  // the run always ends through the termination routine
}
