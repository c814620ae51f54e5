// What the harnesses that read a run's inputs through start-up share.
#include "tests/fuzz/fuzz_startup.h"

#include <string>

#include "base/run_switches.h"
#include "input/component_syntax.h"
#include "input/input.h"
#include "startup/command_file_options.h"
#include "startup/start.h"

namespace fuzz_support {

void reset_input_and_startup() {
    input::reset_input();
    input::reset_component_parsers();
    startup::reset_startup();
    startup::cmf_options.reset();
}

void start_batch_run() {
    // reset_run_state drops the file-layer hooks and the unit line writer, so the services must be
    // registered again after each such reset, not once per process.
    startup::register_startup_services();
    std::string errmes(base::llerrmes, ' ');
    base::zvsrec(false);
    base::zvsefo(false);
    // Unit 0 goes with "n"; the Command-file harness calls this again with "a" and its opened unit
    // before reading answers.
    base::zvssti("n", 0, errmes);
    base::zvssif(false, 0);
    base::zvslog(false, 0, "b", errmes);
}

}  // namespace fuzz_support
