// Reading one untrusted byte string as a text data file, the way the array
// readers read one: the bytes become the file, opened formatted on a unit,
// and its sections are read in order, each how-much-data line by txphmd2
// and then the values by rdricvtx, until the end of the file or the first
// failure. A case is read four times, asking for single reals, double reals,
// integers and strings, since a reader always knows the type it wants.
// Between inputs every module that a read touches goes back to its start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/termination.h"

namespace text_fuzz {

// The kinds asked for, in the order of the passes.
enum pass { single_pass, double_pass, integer_pass, string_pass, passes };

struct read_outcome {
    std::array<int, passes> arrays_read{};                 // sections read whole
    std::array<std::optional<base::RunEnd>, passes> end;   // how each pass ended, when it did
};

// Most values the harness itself allocates for one section: a file may
// promise any size, and the readers' own checks are under test, not the
// memory of the machine.
inline constexpr std::int64_t max_values = std::int64_t{1} << 16;

// A private directory for the input file; TEMP points at it for the rest of
// the process. Call once.
void prepare(const std::string& directory);

// Every module back at its start, with the services a run registers at
// start-up installed again, in batch mode.
void reset_state();

// Writes the bytes to the input file and reads it in each pass.
read_outcome read_text_bytes(std::span<const std::uint8_t> bytes);

// A seed: a file and the number of its sections each pass reads whole.
struct seed_file {
    std::string name;
    std::array<int, passes> arrays;
};
// Writes the seed corpus into the directory.
std::vector<seed_file> write_seed_corpus(const std::string& directory);

}  // namespace text_fuzz
