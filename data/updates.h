// The update of one coefficient after the solution of a step: kyuda2 turns
// the changes that the coefficient's generated update routine has put into
// the updated-value array into updated values, by the rule of the solution
// method. With x(p) the value pass p produces and d(p) the change computed in
// pass p + 1:
//   Euler, and the first pass of every method    x(p + 1) = x(p) + d(p)
//   midpoint and Gragg, passes 2 .. n            x(p) = x(p - 2) + 2 d(p - 1)
//   Gragg's extra pass n + 1                     (x(n - 1) + x(n) + d(n)) / 2
// The value two passes back, x(p - 2), comes from the coefficient's block of
// the Data Work file (data_work.h), written at the end of the previous pass.
//
// With debug option 11 set, an update of kind "p" whose result fails its sign
// test takes one hundredth of the current value instead, so that the
// coefficient does not turn negative.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// Arithmetic in 4-byte reals, in the order the rules show. pcshm must be true
// ("E-Expect PCSHM true", program error under "KYUDA2"); cx and ux hold at
// least totalsizecoeff values. A block on the Data Work file that does not
// match stops inside rdvda. The midpoint and Gragg rules read the values of
// two passes back into `saved`, which the caller keeps from one update to the
// next (its storage is then taken once for the largest coefficient): two
// updates that run at once need a workspace each.
void kyuda2(int dwkun,                       // unit of the open Data Work file
            std::int64_t dwkpos,             // first record of the coefficient's block
            std::int32_t kstep,              // pass of the multi-step calculation, 1 for the first
            std::int32_t nstep,              // steps of the calculation
            std::string_view method,         // "euler", "midpt", "gragg" ...: first five characters
            std::int64_t totalsizecoeff,     // number of components
            std::span<const float> cx,       // current values, only read
            std::span<float> ux,             // changes in, updated values out
            bool pcshm,                      // must be true
            std::string_view udtype,         // update kind letter; "p" may be guarded
            std::vector<float>& saved,       // workspace: the values read back from the Data Work file
            std::string& errmes);            // message buffer

// The same for coefficients held in 8-byte reals (routine "KYUDA2DBL"), which
// reads 8-byte blocks. This program holds coefficients in 4-byte reals, so
// nothing calls it.
void kyuda2dbl(int dwkun, std::int64_t dwkpos, std::int32_t kstep, std::int32_t nstep, std::string_view method,
               std::int64_t totalsizecoeff, std::span<const double> cx, std::span<double> ux, bool pcshm,
               std::string_view udtype, std::vector<double>& saved, std::string& errmes);

}  // namespace data
