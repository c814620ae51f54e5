// Reading one untrusted byte string as the two auxiliary files of the
// program, the way a run reads them: the files are put beside the program's
// path, the driver opens them (the statement file split at its loops), reads
// the statement file's header, sizes every model table from it and fills the
// tables from the table file (kyraxs, kyrxt1, kyrxt2 and the driver's own
// reads between them), then passes the fixed sets' element names from the
// table file through the temporary element-name file into the element store
// (kyrfe, kytem, kymels). Between inputs every module that a case touches goes
// back to its starting state, so that many inputs run in one process.
//
// The input is the statement file's length (4 bytes, little-endian), the
// statement file, and the table file in the rest; a length past the end
// gives the statement file all that follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/termination.h"

namespace aux_fuzz {

struct aux_pair {
    std::vector<std::uint8_t> axs;  // the Auxiliary Statement file
    std::vector<std::uint8_t> axt;  // the Auxiliary Table file
};

aux_pair split_case(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> join_case(const aux_pair& pair);

struct read_outcome {
    bool opened = false;              // both files opened and the loops split
    bool filled = false;              // every model table filled
    bool elements = false;            // the fixed sets' names in the element store
    std::optional<base::RunEnd> end;  // how the run ended, when it did
};

// A private directory for the files of a case (the program's path points
// into it); TEMP points at it for the rest of the process. Call once.
void prepare(const std::string& directory);

// The model tables, the solver's arrays and the driver's records back at
// their start (part of reset_state; the Command-file harness uses it too).
void reset_model_tables();

// Every module back at its start, with the services a run registers at
// start-up installed again and pauses made instant.
void reset_state();

// Runs one case and resets the state. Whether its end is a finding,
// fuzz_support::is_finding tells.
read_outcome run_case(std::span<const std::uint8_t> bytes);

}  // namespace aux_fuzz
