// Reading one untrusted byte string as a Header Array file, the way a run
// reads a data file: the bytes become a file, the central opener opens and
// indexes it, and every header's data is read. Between inputs every module
// that a read touches goes back to its starting state, so that many inputs
// run in one process without one seeing what another left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/termination.h"

namespace har_fuzz {

struct read_outcome {
    bool opened = false;               // the opener accepted and indexed the file
    int headers_read = 0;              // headers whose data was read in full
    std::optional<base::RunEnd> end;   // how the run ended, when it did
};

// A private directory for the input file and converted copies; TEMP points
// at it for the rest of the process. Call once.
void prepare(const std::string& directory);

// Every module back at its start, with the hooks a run registers at start-up
// installed again and pauses made instant.
void reset_state();

// Writes bytes to the input file, opens it as a Header Array file to be read,
// reads the data of every header, closes it, and resets the state.
read_outcome read_har_bytes(std::span<const std::uint8_t> bytes);

}  // namespace har_fuzz
