// Reading one untrusted byte string as the user's inputs of a run: the
// Command-file parameters of the command line, the Command file with its
// parameters put in and its statements stored and checked (the extra
// statements against Brantel's model tables, filled from its auxiliary
// files), the run-option statements taken from the store, and a short
// dialogue answered from a
// Stored-input file. Between inputs every module that a case touches goes
// back to its starting state, so that many inputs run in one process.
//
// The input is cut at its first two NUL bytes: the parameter words (one a
// line, such as "-p1=10.5"), the Command file, the Stored-input file; a part
// that is missing is empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/termination.h"

namespace cmf_fuzz {

struct case_parts {
    std::string parameters;    // command-line words, one a line
    std::string command_file;  // contents of the Command file
    std::string stored_input;  // contents of the Stored-input file
};

// Cuts the input into its three parts.
case_parts split_case(std::span<const std::uint8_t> bytes);
// The input that split_case cuts into these parts.
std::vector<std::uint8_t> join_case(const case_parts& parts);

struct read_outcome {
    int statements = 0;               // statements stored from the Command file
    bool extras_checked = false;      // its extra statements were checked in full
    bool options_read = false;        // the run-option statements were taken
    int answers = 0;                  // answers of the dialogue read in full
    std::optional<base::RunEnd> end;  // how the run ended, when it did
};

// A private directory for the files of a case; TEMP points at it for the
// rest of the process. Call once.
void prepare(const std::string& directory);

// Every module back at its start, with the services a run registers at
// start-up installed again and pauses made instant.
void reset_state();

// Runs one case and resets the state. Whether its end is a finding,
// fuzz_support::is_finding tells.
read_outcome run_case(std::span<const std::uint8_t> bytes);

}  // namespace cmf_fuzz
