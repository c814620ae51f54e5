// What the run driver hands to the model's formula groups (the group drivers
// that carry out the model's statements before its equations) in each pass,
// beyond what the shared run modules hold: the per-statement flags
// (model_tables::ig.doig), echo1, prelim and the division defaults
// (memory::jwinc1), fstpas and rcpueachact (run_files::kyrun1) and the
// post-simulation pass flags (run_files::psimmod1) are read from their modules.
#pragma once

#include <cstdint>

namespace model {

struct formula_group_context {
    // Sets are checked against the model's tables (true for the whole run).
    bool sertab = true;
    // Unit of the Auxiliary Table file, from which the arithmetic reports read
    // a formula's expression.
    std::int32_t axtun = 0;

    // The range check of initial values that the last formula group makes:
    // the step, multi-step calculation and accepted subinterval counters, the
    // subinterval length, and the two results it hands back.
    std::int32_t kstepa = 1;
    std::int32_t kmstsl = 1;
    std::int32_t ksinta = 1;
    double silen = 1.0;
    bool ovok = true;
    bool contsi = true;
    // Cleared by the run driver at the start of every pass; set once the
    // range check has been made in the pass.
    bool range_checked = false;
};

}  // namespace model
