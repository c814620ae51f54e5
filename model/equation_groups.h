// What the run driver hands to the model's equation groups (the group drivers
// that build the submatrices of the model's equations) in the equations phase
// of each pass. The row buffers (mco, ent, icn, adr, lrw) are those of
// memory::jwinc5b and are read from there; the switches echo1, kzc and fmrhsc
// (memory::jwinc1), smnd, rowbf, colbf, ncp and ceqrinfo (the model tables),
// shenv (memory::jwinc5) and rcpueachact (run_files::kyrun1) are read from
// their modules too. The message buffer is the group's own argument.
#pragma once

#include <cstdint>

namespace model {

struct equation_group_context {
    // Unit of the equation work file, handed to kyanz2w and kycsm2w.
    std::int32_t ewkun = 0;
    // The run driver's step counter, handed through the submatrix routines to
    // kyanz2w as its kstep.
    std::int32_t kstep = 0;
    // kstepa of the run, handed to kycsm2w.
    std::int32_t kstepa = 0;
    // Unit of the Auxiliary Statement file (positioned just after its "BEQS"
    // record), from which kycsm2w reads the statement records.
    std::int32_t axsun = 0;
    // Unit from which the arithmetic reports read an action's expression.
    std::int32_t axtun = 0;
    // Handed to kyanz2w (through the submatrix routines) and kycsm2w.
    bool strhs = false;
    std::int32_t strhnz = 0;
    // Build the submatrices in this pass; false: no headings, no entries.
    bool doeq = true;
    // Handed to kycsm2w.
    bool ndewk = false;
    // Newton error terms are computed while the pass's equations are
    // organised (kept for the step that needs them; the group drivers pass
    // false to kycsm2w and to every submatrix routine).
    bool calcnewterr = false;
};

}  // namespace model
