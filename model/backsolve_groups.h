// What the run driver hands to the model's backsolve group (the driver that
// computes the backsolved variables of a step from the condensed system's
// solution) in every result turn of a solving pass, beyond what the shared run
// modules hold: echo1 (memory::jwinc1) and rcpueachact (run_files::kyrun1) are
// read from their modules.
#pragma once

#include <cstdint>

namespace model {

struct backsolve_group_context {
    // Unit of the Auxiliary Table file, from which the arithmetic reports read
    // a backsolve's expression.
    std::int32_t axtun = 0;
};

}  // namespace model
