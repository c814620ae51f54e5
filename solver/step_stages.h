// The stages of a step that the default step solver and the classic step
// solver run alike: the first-step columns of a later calculation, the sizes
// and the Equations-file re-read, the E work file of a redone subinterval,
// the right-hand sides, the LHS in the kernels' form (triples or wqflhm, the
// empty-row and empty-column check, transposition, scaling), the storage
// check and the LHS copy for the solve, the step's information lines, the
// new LU file, the solve of every column, the checks between passes and the
// shocks of the current calculation put back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/cpu_elapsed_mark.h"
#include "lu/kys3c.h"
#include "shocks/step_shocks.h"
#include "solver/kysim_zv.h"

namespace solver {

// The step's position and complementarity state as the shock partition reads them.
shocks::step_position step_position_of(const equations::kyeqb_arguments& a, const equations::kyeqb_pass_state& p);
shocks::complementarity_step complementarity_of(const equations::kyeqb_arguments& a,
                                                const equations::kyeqb_pass_state& p);

// The first step of a later multi-step calculation takes the columns solved
// for it at the first step of calculation 1 (cumcol from mstsol).
void copy_first_step_columns(const kysim_state& s, std::string& errmes);

// The sizes (MBNCOL at the very first step), the condensed-variable lists and,
// when the step needs it, the Equations file's LHS read into the store with
// its checks. False when the caller must return.
bool step_sizes_and_equations_file(kysim_state& s, std::string& errmes);

// The first step's LHS entries stored on the E work file, read back and
// sorted by column (a redone subinterval's first step).
void read_e_work_file(const kysim_state& s, std::string& errmes);

// The right-hand sides of the step (kysim1).
void step_right_hand_sides(const kysim_state& s, std::string& errmes);

// Sorts the lhsnz triples of the store into column order over n columns and
// writes the column numbers back; every row and column must lie in 1..n.
bool sort_by_column(std::int32_t n, std::int32_t lhsnz, std::string& errmes);

// The LHS arrays in the kernels' form: from the assembly's triples (with the
// empty-row and empty-column check) or by wqflhm, lhnzor set, the transpose
// when asked for, and the scaling when scaleq. False when the caller must
// return.
bool form_lhs_arrays(kysim_state& s, std::string& errmes);

// 2 x lhsnz must fit MMNZ, MMNZ1 and MMNZ2 ("E-MMNZ,1,2/LHSNZ problem").
bool lhs_storage_check(const kysim_state& s, std::string& errmes);

// The unfactorised LHS (as factorised, in the LHS's own orientation) copied
// for the solve's refinement and residuals.
void keep_lhs_copy(kysim_state& s);

// The step's information lines (pass, reallocations advice, the share of the
// simulation done under automatic accuracy).
void step_information(const kysim_state& s);

// Writes the decomposition in the store to the new LU file (unit saveun) with
// the factor counts in s.idisp, names the file, closes it and clears savelu.
void write_lu_file(kysim_state& s, bool use48, std::string& errmes);

// The factors in the store as the solve reads them: MA48's (row indices in
// eqrow) or MA28's (column indices in eqcol); error: the three error
// estimates of MA48C.
lu::lu_factors store_factors(kysim_state& s, bool use48, float* error);

// A CPU time and an elapsed-time stamp taken together.
using step_time_mark = base::cpu_elapsed_mark;

// With rcpu: the CPU seconds since the mark (cpu_text, the time in F12.2 and
// " seconds.]") and the elapsed time since it.
void step_time_lines(bool rcpu, const step_time_mark& from, const std::string& cpu_text,
                     std::string_view elapsed_text);

// Solves every column of the step with the given factors; lhs is the
// unfactorised LHS for refinement and residuals.
void solve_columns(kysim_state& s, const lu::lu_factors& factors, const lu::lhs_copy& lhs, std::string& errmes);

// The Newton-correction lines or the variation warning of the checks between
// passes, given the total column's sum of absolute values and norm; prevas
// then takes curas.
void pass_check_messages(const kysim_state& s, float curas, float curnm, float& prevas, std::string& errmes);

// The shock values of the current calculation put back in the shock array
// (first step of a calculation).
void restore_shocks(const kysim_state& s, std::string& errmes);

}  // namespace solver
