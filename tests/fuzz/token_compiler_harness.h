// Compiling one untrusted byte string as the token cells of a statement, the
// way the arithmetic-problem report recompiles a header of the Auxiliary
// Table file: the cells are walked with the next-token reader up to the
// assignment, then compiled by fhrwov2 in its search mode. The first three
// bytes choose the operation searched, its occurrence number and the kind of
// statement; every further 4 bytes are one cell. A compile that ends through
// error_stop is what the report turns into "E-Damaged Auxiliary Table file";
// a crash, a hang, a sanitizer report, an exception other than the run's end,
// or an end reported as success is a finding. Between inputs every module a
// compile touches goes back to its start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/termination.h"

namespace token_compiler_fuzz {

struct compile_outcome {
    bool compiled = false;               // the statement was compiled to its end, or the search found its occurrence
    bool found = false;                  // the searched occurrence was found
    std::optional<base::RunEnd> end;     // how the compile ended the run, when it did
};

// The header of a case: the operation searched (0 to 6, in the order of
// extra_statements::searched_operation_codes), its occurrence number, and
// the kind of statement (0 "fm", 1 "ud", 2 "bs", 3 "sm").
struct case_header {
    std::uint8_t operation = 0;
    std::uint8_t occurrence = 1;
    std::uint8_t kind = 0;
};

// Every module back at its start, in batch mode.
void reset_state();

// Compiles the bytes as described above.
compile_outcome compile_bytes(std::span<const std::uint8_t> bytes);

// The bytes of a case: its header and its cells.
std::vector<std::uint8_t> case_bytes(const case_header& header, const std::vector<std::string>& cells);

// A seed: a file, and whether its search finds the occurrence it names.
struct seed_file {
    std::string name;
    bool found;
};
// Writes the seed corpus into the directory: statements with sums,
// conditions, functions, powers and divisions, written with the token writer.
std::vector<seed_file> write_seed_corpus(const std::string& directory);

}  // namespace token_compiler_fuzz
