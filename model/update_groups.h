// What the run driver hands to the model's update groups (the drivers that
// compute the change of every updated coefficient after a step and add it to
// the updated values) in each updating pass, beyond what the shared run
// modules hold: echo1 and the solution method (memory::jwinc1) and
// rcpueachact (run_files::kyrun1) are read from their modules.
#pragma once

#include <cstdint>
#include <vector>

namespace model {

struct update_group_context {
    // Unit of the Data Work file, from which the midpoint and Gragg methods
    // read the values of the step before.
    std::int32_t dwkun = 0;
    // The run driver's step counter and the number of steps of the current
    // multi-step calculation.
    std::int32_t kstep = 0;
    std::int32_t nstep = 0;
    // Unit of the Auxiliary Table file, from which the arithmetic reports read
    // an update's expression.
    std::int32_t axtun = 0;
    // Go on with the subinterval (set true by the run driver before the
    // first group; the next group runs only while it stays true), and every
    // range test of the updated values passed. The update groups themselves
    // change neither: they hold no range test.
    bool contsi = true;
    bool rtsiok = true;
    // Workspace of the updates under the midpoint and Gragg methods: the
    // values of two passes back, read from the Data Work file, kept by the
    // run driver from one pass to the next so that its storage is taken once
    // a run. None: each update takes storage of its own.
    std::vector<float>* saved_values = nullptr;
};

}  // namespace model
