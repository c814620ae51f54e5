// A step of a simulation set up from a given matrix, closure and shocks, for
// the tests and the benchmark of the step solver: the object fills the records
// that kysim_opt reads (the LHS store memory::kymnz, the variable lists of
// memory::jwinc1, the solution arrays of memory::jwinc5, the shock work file
// on its unit, the Harwell parameter, the model's variable, set and equation
// tables that name the LHS's rows and columns) as the run driver and the
// equation code leave them before the step solver is called, so that
// solver::kysim_opt runs through its real code.
//
// The object owns everything it touched: its destructor closes the files it
// opened, removes its scratch directory and puts every record back to its
// start. Only one may exist at a time (the records are the run's one copy).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "equations/organise.h"
#include "lu/print_singularity_report.h"

namespace solver {

// An entry of the given matrix (1-based row and column).
struct harness_entry {
    std::int32_t row = 0;
    std::int32_t col = 0;
    float value = 0.0F;
};

// A variable of the condensed system: its components are consecutive columns
// of the given matrix. A variable of more than one component has an argument
// set of that size of its own (elements named by number).
struct harness_variable {
    std::string name;
    std::int32_t components = 1;
};

struct step_harness_input {
    // Equations (rows of the LHS, totrow) and the matrix over all the columns
    // of the condensed system (endogenous and exogenous); duplicates are kept.
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::vector<harness_entry> entries;
    // The variables; empty: one variable of one component per column, named
    // "x1", "x2", ...
    std::vector<harness_variable> variables;
    // Equation names, one per row; empty: "e1", "e2", ...
    std::vector<std::string> equations;
    // The closure: one letter per column, 'n' endogenous, 'x' exogenous.
    // Empty: the first `rows` columns endogenous, the others exogenous.
    std::string closure;
    // The total shock of each column (0 for none; only exogenous columns may
    // be shocked). Empty: no shocks.
    std::vector<float> shocks;
    // Subtotals: for each, the shocked columns whose shocks it keeps.
    std::vector<std::vector<std::int32_t>> subtotals;
    // Right-hand-side mode (jwinc1.fmrhsc): the LHS store holds only the
    // endogenous columns, renumbered 1.., and the right-hand sides of the
    // total and the subtotals are already in cumcol, as the equation filer
    // leaves them. Otherwise the store holds every column and the step solver
    // forms the right-hand sides from the shock work file.
    bool rhs_mode = true;
    // Capacities of the LHS store (mmnz = mmnz1 = mmnz2); 0: room for the
    // factorisation, 4 * entries + 4 * columns + 100.
    std::int32_t capacity = 0;
    // The Harwell pivot parameter (closure::kypf1.uma28).
    float uma28 = 0.1F;
    // The multi-step calculations of a subinterval (steps of each, at most 3).
    // A shock's share in a step of calculation m is its total over the
    // calculation's steps (the variables are of the change kind); in
    // right-hand-side mode the first step's right-hand sides of calculations
    // 2 and 3 are in mstsol, as the equation filer leaves them.
    std::vector<std::int32_t> multi_steps{1};
    // Entries whose value is zero are not filed, as the equation code leaves
    // out zero coefficients: a later step whose values are not zero there
    // gains those entries.
    bool drop_zero_entries = false;
};

class step_harness {
public:
    // Fills the records; stops (base::error_stop) on an input it cannot
    // represent (entry outside the matrix, closure of a wrong length, shock
    // on an endogenous column, endogenous columns other than the rows in
    // number, a subtotal of an unshocked column...).
    explicit step_harness(const step_harness_input& in);
    ~step_harness();
    step_harness(const step_harness&) = delete;
    step_harness& operator=(const step_harness&) = delete;

    // The arguments and the pass state of kyeqb's call of the step solver at
    // step k (kstep = kstepa = k) of multi-step calculation kmstsl in the
    // first subinterval: newtan 'u', npassa 1, the right-hand-side mode as
    // given, reuse pivots, refinement and accuracy warnings on.
    equations::kyeqb_arguments arguments(std::int32_t k = 1) const;
    equations::kyeqb_pass_state pass_state(std::int32_t k = 1, std::int32_t kmstsl = 1) const;

    // Puts the matrix back into the LHS store (as filed for a later step of
    // the first calculation: eqnz, values multiplied by `factors` entry by
    // entry when given, and in right-hand-side mode cumcol's right-hand sides
    // formed again), so that a further step can be solved with the same or
    // changed values.
    void refill(const std::vector<float>& factors = {});
    // As refill, with these values (one per given entry) in place of the
    // given ones, for this and the later fills.
    void refill_values(const std::vector<float>& values);

    // cumcol(1..totrow, j) (j = 1 the total, j = k + 1 subtotal k).
    std::vector<float> solution(std::int32_t j = 1) const;
    // The right-hand side b a step of the first calculation solves A x = -b
    // for (column j), formed from the given matrix and shocks in double.
    std::vector<double> right_hand_side(std::int32_t j = 1) const;

    // The endogenous columns of the given matrix in LHS order, and the LHS
    // (rows x endogenous columns, 1-based, in filing order) as given.
    const std::vector<std::int32_t>& endogenous() const { return endogenous_; }
    std::vector<harness_entry> lhs() const;
    std::int32_t order() const { return in_.rows; }
    const std::filesystem::path& scratch() const { return scratch_; }

    // Names of the LHS's rows (equations) and columns (endogenous
    // components), as the reports show them.
    lu::lhs_names names() const;

private:
    step_harness_input in_;
    std::vector<float> values_;  // the entries' values (the given ones at the start)
    std::vector<std::int32_t> endogenous_;  // LHS column -> given column
    std::vector<std::int32_t> lhs_column_;  // given column -> LHS column (0: exogenous)
    std::filesystem::path scratch_;
    int swkun_ = 0;

    void fill_tables();
    void fill_lists();
    void fill_arrays();
    void write_shock_file();
    void fill_store(const std::vector<float>& factors, bool first_step);
};

}  // namespace solver
