// The Brantel solver program.
#include "base/termination.h"

int main() {
    try {
        base::error_stop("KY_PROGRAM",
                         "E-The run driver is not built yet: this program cannot run a simulation.",
                         base::user_err_id);
    } catch (const base::RunEnd& end) {
        return end.exit_code;
    }
    return 0;
}
