// The LU decomposition of a step's LHS on the default path: the analysis
// (lu::ma48a_clean) and the storage-growing factorisation (sparse::ma48bg) of
// the matrix in the LHS store, with the handling of their return flags. The
// flag handling is shared with the tuning mode, which runs the same two
// kernels many times over.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lu/print_singularity_report.h"
#include "sparse/ma48.h"
#include "solver/kysim_zv.h"

namespace solver {

// The names of the LHS's rows (equations) and columns (variable components)
// as the user knows them, from the run's model tables and variable lists.
lu::lhs_names step_lhs_names();

// Lists one set of linearly dependent columns of the analysed matrix
// (lindepj, 1-based column numbers): variables, or equations when the
// transpose of the LHS was analysed (decomposetr).
void print_identified_lindep(std::span<const int> lindepj, bool decomposetr, const lu::lhs_names& names);

// The handling of a nonzero INFO(1) of the analysis: the dependent set (when
// lindepj came back), the kernel-flag messages (lu::wqiflg with kernel
// "ma48a", storage named by the LHS store's present capacities) and, for a
// structurally singular LHS, the singularity report built from keep (the
// analysis's KEEP array, n = order of the LHS). Returns true when the caller
// must return at once: the LHS is singular (lu::kysin1.lhsing set, errmes
// holding the stop text the singular-LHS handling passed over) or errmes
// begins with "E". INFO(1) = 0 returns false without a word.
bool check_analysis_flags(std::string_view caller, const sparse::ma48_info& info,
                          const std::optional<std::vector<int>>& lindepj, bool decomposetr, int n,
                          std::span<const std::int32_t> keep, std::string& errmes);

// The handling of a nonzero INFO(1) of the factorisation (lu::wqiflg with
// kernel "ma48b"). Returns true when errmes then begins with "E": the caller
// must return at once.
bool check_factor_flags(std::string_view caller, const sparse::ma48_info& info, std::string& errmes);

// Analysis and factorisation of the s.lhsnz entries in the LHS store, order
// s.n, with the messages, times and storage records of the step. Returns true
// when kysim_opt must leave at once (singular LHS or a passed-over stop).
bool factorize_matrix(kysim_state& s, std::string& errmes);

}  // namespace solver
