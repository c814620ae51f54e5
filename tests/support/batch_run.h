// A run's input and start-up layers back at their start, and a run in batch
// mode with the services that start-up registers: what the tests and fuzz
// harnesses that read a run's inputs through start-up (the Command file with
// its parameters and Stored-input lines, the auxiliary files) share. Needs no
// test framework, so that the fuzz targets link it too.
#pragma once

namespace test_support {

// The input and start-up layers back at their start. In a harness that resets
// the run-wide state as well, call after that reset.
void reset_input_and_startup();

// The services a run registers at start-up (the file layer, text files, the
// terminal reader, the manual-reference table, ...) installed again, and
// batch mode, as a run from a Command file: no recovery, no Stored-input
// file, no stored inputs, no LOG file.
void start_batch_run();

}  // namespace test_support
