// The input and start-up layers reset, and a run started in batch mode.
#include "tests/support/batch_run.h"

#include <string>

#include "base/run_switches.h"
#include "input/component_syntax.h"
#include "input/input.h"
#include "startup/command_file_options.h"
#include "startup/start.h"

namespace test_support {

void reset_input_and_startup() {
    input::reset_input();
    input::reset_component_parsers();
    startup::reset_startup();
    startup::cmf_options.reset();
}

void start_batch_run() {
    startup::register_startup_services();
    std::string errmes(base::llerrmes, ' ');
    base::zvsrec(false);
    base::zvsefo(false);
    base::zvssti("n", 0, errmes);
    base::zvssif(false, 0);
    base::zvslog(false, 0, "b", errmes);
}

}  // namespace test_support
