// The one entry through which the run driver has the complementarities of
// the model examined at five points of a simulation ("acc", "end-step",
// "end-subint", "end", "rep-states"), and the checks of the CPINFO headers'
// limits made before the simulation starts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace complementarity {

// The run values of one call; the model, closure, shock and levels tables
// are read from (and, at "acc", written back to) the program's tables:
// memory::jwcomp, the set, coefficient and variable tables, the condensed
// variables and closure lists, the shock list, prelev, and the shock work
// file on unit swkun.
struct kycpsc_args {
    std::string_view action;  // "acc", "end-step", "end-subint", "end", "rep-states"
    std::int32_t kstep = 0;   // step number within the multi-step calculation
    std::int32_t ksint = 0;   // subinterval counter (not used)
    std::int32_t nsint = 0;   // number of subintervals
    bool pgdocp = false;      // the simulation runs as approximate and accurate runs
    double sidone = 0.0;      // not used
    bool autacc = false;      // automatic accuracy is on
    bool* cpsiok = nullptr;   // the subinterval is acceptable; cleared on a problem with automatic accuracy
    bool pgdocpsim = false;   // passed on to the state routine
    bool wrslc = false;       // the SLC file is being written
    std::int32_t swkun = 0;   // unit of the shock work file
    bool cpalsc = true;       // "complementarity do_approx_run"
    // The levels values before what is judged (a variable's levels values in
    // variable order, as prelev holds them): the driver hands over the copy
    // taken at the start of the subinterval's approximate run for "acc" and
    // "end-subint", and the values at the start of the simulation for "end".
    std::span<const float> prelev;
};

// Examines every complementarity for the action; the W- texts of warnings
// are left in errmes.
void kycpsc(const kycpsc_args& a, std::string& errmes);

// The limits of the CPINFO headers, checked once the complementarity tables
// are read: when the SLC file will be written, a complementarity numbered
// 1000 or more (whose header name "C" + three digits cannot hold it) or one
// over 7 or more sets (one dimension more than a header can hold) stops the
// run before the simulation, not after it.
void check_cpinfo_limits(bool wrslc, std::string& errmes);

}  // namespace complementarity
