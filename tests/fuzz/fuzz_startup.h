// What the harnesses that read a run's inputs through start-up share (the
// Command file with its parameters and Stored-input lines, and the auxiliary
// files): the input and start-up layers back at their start, and a run in
// batch mode with the services that start-up registers.
#pragma once

namespace fuzz_support {

// The input and start-up layers back at their start. Call after
// reset_run_state.
void reset_input_and_startup();

// The services a run registers at start-up (the file layer, text files, the
// terminal reader, the manual-reference table, ...) installed again, and
// batch mode, as a run from a Command file: no recovery, no Stored-input
// file, no stored inputs, no LOG file.
void start_batch_run();

}  // namespace fuzz_support
