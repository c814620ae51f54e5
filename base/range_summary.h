// Range-check and assertion warning counts and their end-of-run summary.
// kyirwa sets the counts and print limits once before the first pass; the
// range checks and assertion routines add to the counts; kyerwa prints one
// paragraph for range-check warnings and one for failed assertions. The
// assertion counts, their limits and the Assert Fail file's name are those of
// module kybas1 (base/kybas1.h), which the opening of the run's work files
// fills.
#pragma once

#include <cstdint>
#include <string>

namespace base {

// The range-check counts and print limits of global record kyrcw1. (The
// record's automatic-accuracy switch autacc is kept with the solution-method
// settings.)
struct kyrcw1_record {
    std::int32_t mxinrw = 0;  // initial-value warnings printed in full
    std::int32_t ninrw = 0;   // range-check warnings for initial values so far
    std::int32_t mxudrw = 0;  // updated-value warnings printed in full
    std::int32_t nudrw = 0;   // for updated values
    std::int32_t mxexrw = 0;  // extrapolated-value warnings printed in full
    std::int32_t nexrw = 0;   // for extrapolated values

    void reset() { *this = kyrcw1_record{}; }
};
inline kyrcw1_record kyrcw1;

void kyirwa(std::string& errmes);
void kyerwa(std::string& errmes);

}  // namespace base
