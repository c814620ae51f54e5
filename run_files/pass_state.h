// The run-wide pass state that the set, subset and data routines read while
// the passes run: module kyrun1 (which pass this is and the units and files
// of the data being read and written) and module psimmod1 (the post-simulation
// job). The run driver owns and sets them; the libraries above this one read
// them here, so that they need not reach up to the driver.
#pragma once

#include "run_files/data_files.h"

namespace run_files {

struct kyrun1_module {
    bool fstpas = false;                      // the first pass of the run is under way
    bool rcpueachact = false;                 // time each model action ("CPU = each-action ;")
    data_file_units units = starting_units(); // rdun, wrun, lfnord, lfnowr, rdfsno, wrfsno ...
    void reset() { *this = kyrun1_module{}; }

    // At start-up no file is open, and reads and writes take the first copy
    // of each data file (the starting data) until the passes choose another.
    static data_file_units starting_units() {
        data_file_units u;
        u.rdfsno = 1;
        u.wrfsno = 1;
        return u;
    }
};
inline kyrun1_module kyrun1;

// Post-simulation state: whether the model's post-simulation statements are
// done, which passes of that job run, and the pass now running (set by the
// pass loop). All false at the start of a run.
struct psimmod1_module {
    bool pgdopostsim = false;  // the model has post-simulation statements and they will be done
    bool dopostsim = false;    // the post-simulation job will run
    bool dopostsimpass1 = false, dopostsimpass2 = false, dopostsimpass3 = false;
    bool postsimjob = false;   // the post-simulation job is under way
    bool postsimpass1 = false, postsimpass2 = false, postsimpass3 = false;
    void reset() { *this = psimmod1_module{}; }
};
inline psimmod1_module psimmod1;

}  // namespace run_files
