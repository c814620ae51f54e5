// The default step solver: the state it keeps between the steps of a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "equations/organise.h"
#include "sparse/ma48.h"

namespace solver {

// The module of the default step solver.
struct kysim_zv_module {
    bool usezvlu = true;
    void reset() { *this = kysim_zv_module{}; }
};
inline kysim_zv_module kysim_zv;

// Puts all the state the step solvers keep between steps back to its start:
// this module, the singular-LHS flag, the step records, the pivot search's
// and the analysis's saved permutations and pivots, the MA48 records, the
// residual-warning count and the analysis timing. The run's resets and the
// tests call it.
void reset_step_solver();

// What the stages of one call of kysim_opt share (its locals). Filled by
// kysim_opt from its arguments and the run's records at the start of a call.
struct kysim_state {
    equations::kyeqb_arguments* args = nullptr;        // the call's in/out arguments
    const equations::kyeqb_pass_state* pass = nullptr;  // the step's position and run options
    std::int32_t n = 0;        // totrow: order of the LHS
    std::int32_t lhsnz = 0;    // entries of the LHS as factorised
    std::int32_t lhnzor = 0;   // entries of the LHS as formed, before any transposition
    bool veryfirststep = false;     // kstepa = 1 and kmstsl = 1
    bool firstcalcinsint = false;   // very first step and ksint = 1
    bool uselu = false;             // the step solves with the old LU file's decomposition
    bool uwfref = false;            // the LHS copy for refinement is on a work file (never, here)
    std::int32_t lhscst = 1, lhsrst = 1;
    sparse::ma48_cntl cntl{};
    sparse::ma48_icntl icntl{};
    sparse::ma48_info info{};
    float rinfo = 0.0F;
    std::int32_t idisp[2] = {0, 0};
    // Added for the stages: the redo of the old-LU-file stage was done once
    // in this call; the header of the shock values on the shock work file.
    bool redone = false;
    std::string shrdhd = "SHOC";
    // The unfactorised LHS (scaled as factorised) in the LHS's own
    // orientation (rows equations, columns variables): the solve reads it
    // for refinement and residuals. Filled when the LHS is formed.
    std::vector<float> copy_coef;
    std::vector<int> copy_row, copy_col;
};

// Solves the step whose LHS kyeqb has organised: right-hand sides, the LU
// decomposition (or a stored one), the solve of every column, the checks
// between passes and the step's shocks restored. Registered with kyeqb.
void kysim_opt(equations::kyeqb_arguments& a, const equations::kyeqb_pass_state& pass, std::string& errmes);

// The lines that open the solve of a pass: the nonzero count from the second
// pass on, and which pass (and subinterval) of the simulation begins.
void output_sim_info(const kysim_state& s);

// The checks between passes on the total solution column (cumcol column 1,
// rows 1..totrow): its sum of absolute values (4-byte sums) and norm, the
// Newton-correction report or the variation warning against prevas, which
// then takes the new sum. newtcn counts the consecutive Newton passes.
void kysim_pass_checks(const kysim_state& s, float& prevas, std::string& errmes);

}  // namespace solver

namespace solver {

// Hands kyeqb the step solver and the tear-case export; the program calls it
// at start-up.
void register_step_solvers();

}  // namespace solver
