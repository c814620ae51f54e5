// Convergence across subintervals: kycrmv compares, for each entry of the
// backsolved-variable solution vector, the largest rate of movement in the
// subinterval just finished with the average rate of the earlier ones, reports
// a convergence problem where an entry whose extrapolation oscillated and
// seemed to diverge (mvxtpc 'b') moved more than 20 times its previous
// average, and folds the subinterval into the running averages. kywmve lists,
// at the end of the run, every entry for which a problem was reported.
//
// Module state: memory::jwinc5 (tbcol, dimmv, mvmaxp, mvmaxc, mvmeap, mvmeac,
// mvsint, mvxtpc) and memory::jwinc1 (numbvc, bvcnam, bvcncp).
#pragma once

#include <cstdint>
#include <string>

namespace multistep {

// The threshold of a convergence problem (times the previous average).
inline constexpr float probvl = 20.0F;

// autacc: automatic accuracy is on; accok, accstp: kyacok's decision; nsint is
// not used; ksint: the subinterval just finished.
// sidone_before: the fraction of the simulation done BEFORE the subinterval
// just finished; silen_done: that subinterval's length. (The running averages
// are weighted by these, not by the position kyacok leaves behind, which has
// already moved on to the next subinterval.)
// Ends the run with "E-Insufficient accuracy" (user error) when autacc and
// accstp are true. Stops go through error_stop under the name "KYCRMV".
void kycrmv(bool autacc, bool accok, bool accstp, std::int32_t nsint, std::int32_t ksint, double sidone_before,
            double silen_done, std::string& errmes);

// The closing list of convergence problems, with one "convergence" warning;
// nothing when none was reported. Stops under the name "KYWMVE".
void kywmve(std::string& errmes);

}  // namespace multistep
