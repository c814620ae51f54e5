// Reading one untrusted byte string as an old LU file, the way the step
// solver reads one at the first step: the bytes become the file, it is opened
// as an old unformatted file (its write form, "ha" or "4b", comes from the
// file itself), wqrnlu tells the kernel and the number of factor entries,
// and when the factors are MA48's and fit the store, wqrlu reads them into a
// store of fixed size for a model of `nendog` equations with `lhsnz` LHS
// entries. A read that succeeds is then used: one right-hand side is solved
// with the factors, given exactly the stored entries, so that the sanitizer
// build sees any use outside them. Between inputs every module that a case
// touches goes back to its starting state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/termination.h"

namespace lu_fuzz {

// A run the harness stands for: its number of equations and LHS entries,
// and the room of its store of factor entries.
struct model_size {
    int nendog = 0;
    int lhsnz = 0;
    int store_entries = 0;
};
// The model of the small seeds, and one of the size of a real run's, whose
// LU file is tens of kilobytes. The fuzz target reads every input as the old
// LU file of each.
inline constexpr model_size small_model{4, 7, 400};
inline constexpr model_size real_sized_model{1'000, 2'998, 20'000};
constexpr int nendog = small_model.nendog;
constexpr int lhsnz = small_model.lhsnz;
constexpr int store_entries = small_model.store_entries;

struct read_outcome {
    bool counted = false;             // wqrnlu gave the kernel and the entry count
    bool use48 = false;               // the file holds MA48 factors
    bool read = false;                // wqrlu read and accepted the factors
    bool scaleq = false;              // the file holds scale factors
    std::vector<float> x;             // the solution of the solve, when read
    std::optional<base::RunEnd> end;  // how the run ended, when it did
};

// A private directory for the file of a case; TEMP points at it for the rest
// of the process. Call once.
void prepare(const std::string& directory);

// Every module back at its start, with the services a run registers at
// start-up installed again and pauses made instant.
void reset_state();

// The right-hand side that every read for a model of n equations solves:
// 1, 2, ..., n.
std::vector<float> right_hand_side(int n = nendog);

// Runs one case, the input read as the old LU file of `model`, and resets
// the state. Whether its end is a finding, fuzz_support::is_finding tells.
read_outcome run_case(std::span<const std::uint8_t> bytes, const model_size& model = small_model);

}  // namespace lu_fuzz
