// The single entry that turns the user's shocks into the run's shock state:
// shock statements from the Command file (or a terminal choice), the refusal
// of untyped variables in multi-step runs, removal of exactly zero shocks, the
// Newton slot, the shock work file and the complementarity flags.
#pragma once

#include <string>

namespace shocks {

struct kyshk_args {
    std::string caller = "ky";
    int swkun = 0;         // unit of the open shock work file
    bool szendn = false;   // sizes of the endogenous part known (must be true)
    int numucs = 0;        // user coefficients (handed to the statement reader)
    int npassa = 1;        // passes of the run
    int shun = 0;          // unit for a shock file
    bool pgdocp = false;   // complementarity runs in use
    int nsint = 1;         // subintervals
    bool ssinav = true;    // set and subset information available
    // A logical file left open for writing: closed here (keep), its status
    // in the file-status table set, then lfnowr = 0 and lffowr = ' '.
    int lfnowr = 0;
    char lffowr = ' ';
    int wrun = 0;
    int wrfsno = 0;
    bool wrshk = true;     // write the shock work file
    bool autshk = true;    // handed to the statement reader
    bool usenwt = false;   // Newton corrections in use
};

void kyshk(kyshk_args& args, std::string& errmes);

// On its own: drops shocks that are exactly 0.0
// (also -0.0) from the shock list unless every shock is zero; prints the
// number of non-zero shocks when it drops some.
void remove_zero_shocks(std::string& errmes);

// The Newton variable "$del_Newton" gets its one shock, 0.0, in
// column order.
void insert_newton_slot(std::string& errmes);

}  // namespace shocks
