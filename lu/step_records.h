// Records the step solvers share with the run driver and the end-of-run
// reports: whether the pivot work file holds valid second-step data, and the
// smallest LU storage sizes found in the run. Each record has one instance and
// a reset() that restores the values at the start of a run.
#pragma once

#include <cstdint>

namespace lu {

// The pivot work file holds valid data of the second step of the subinterval.
struct kypiv2lh2_record {
    bool piv2lh2valid = false;
    void reset() { *this = kypiv2lh2_record{}; }
};
inline kypiv2lh2_record kypiv2lh2;

// Smallest sizes of the LU storage (MMNZ, MMNZ1, MMNZ2) that the
// factorisations of the run needed.
struct wqnz2_record {
    std::int32_t minnz = 0, minnz1 = 0, minnz2 = 0;
    void reset() { *this = wqnz2_record{}; }
};
inline wqnz2_record wqnz2;

// Puts the records above back to their start.
inline void reset_step_records() {
    kypiv2lh2.reset();
    wqnz2.reset();
}

}  // namespace lu
