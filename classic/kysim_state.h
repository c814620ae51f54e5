// The classic step solver ("ZelvaroLU = no ;"): the values it keeps from step
// to step, the records it shares with the run driver, and the working values
// of one call of kysim that its stages (reuse test, analysis, factorisation,
// storage growth, modified equations, reports) read and change.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "solver/kysim_zv.h"

namespace classic {

// What kysim keeps from call to call: which record group of the pivot work
// file holds the pivots to reuse ("PIV1", "PIV2" or "????" for none), the LHS
// pattern that goes with them ("LH1 ", "LH2 " or "????") and its number of
// entries, and whether an old LU file was used at the first step.
struct kysim_kept_record {
    std::string pivath = "????";
    std::string lhsath = "????";
    std::int32_t lhsnzpivot = 0;
    bool usedlu = false;
    // Entries of the first step's LHS whose whole decomposition the pivot
    // work file keeps (automatic accuracy), for reading it back.
    std::int32_t lhsnzwhole = 0;
    void reset() { *this = kysim_kept_record{}; }
};
inline kysim_kept_record kysim_kept;

// The LHS was modified for a structural singularity in this run (orsing; the
// run driver reads it after the step and at the end of the run), and the
// Command file asked for that ("structurally singular solve modified
// equations = yes ;", stsgse).
struct orsng_record {
    bool orsing = false;
    bool stsgse = false;
    void reset() { *this = orsng_record{}; }
};
inline orsng_record orsng;

// The recordings of the LU alternatives test, one entry per pass (1..6 at
// indices 0..5).
struct lu_alternatives {
    std::int32_t lutestpass = 0;
    float lualtstarttime = 0.0F, lualtendtime = 0.0F;
    std::array<float, 6> cpu{};
    std::array<std::int32_t, 6> minmmnz{}, minmmnz1{}, minmmnz2{};
    int lhstrunit = 0;
};

// The working values of one call of kysim. The part shared with the default
// step solver (arguments, order, entry counts, kernel controls and results,
// the LHS copy for the solve) is the base; the rest is the classic path's.
struct kysim_call : solver::kysim_state {
    bool use28 = false;        // the MA28 path (not use48)
    bool reuslu = false;       // the first step's LU is read from the pivot work file
    // Reuse-of-pivots policy of the step.
    bool keepaddingtorupivlhsma48 = false;
    bool modifypivotinfo = false;
    bool modifypivotinfoallabove = false;
    bool use48ajob2 = false;
    // Analyses needed and done, and the outcome of reuse in this call.
    bool nd48a = false, nd28a = false;
    bool us48a = false, us28a = false;
    bool pvfail = false;       // a reuse failed in this call
    bool canupv = true;        // pivots may be reused in this attempt
    bool realnz = false;       // the analysis asked for a larger LHS store
    bool ikeep1read = false;   // KEEP was read from the pivot work file in this step
    bool lhs_formed = false;   // the LHS was formed (and copied for MA28) in this attempt
    // Which form of the LHS the storage growth must save.
    bool restorelhs48 = false, restorelhs28 = false;
    bool testlualternatives = false;
    lu_alternatives alternatives;
    std::int32_t job = 1;      // MA48 JOB
    std::int32_t iflag = 0;    // MA28 return flag
    std::int32_t strank = 0;   // structural rank found by the analysis
    std::int32_t numdiagblocks = 0, nkeep1 = 0;
    std::int32_t info3 = 0;    // INFO(3) of the latest analysis
    // CPU times and elapsed-time stamps of the LU decomposition and MA48B.
    float lucpu0 = 0.0F, bcpu0 = 0.0F;
    double luelapsed0 = 0.0, belapsed0 = 0.0;
};

// Puts what the classic step solver keeps between steps back to its start
// (the run's resets and the tests call it).
void reset_classic_solver();

}  // namespace classic
