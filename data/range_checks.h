// Range checks: the tests of a coefficient's values against its required
// range (one or two conditions such as GE 0 or LT 1) on initial, updated and
// extrapolated values. Failures are listed in the LOG file, counted in
// base::kyrcw1 (reported at the end of the run by base::kyerwa) and signalled
// to the callers through two flags:
//   rtsiok  the range tests are satisfied; a fatal failure sets it false;
//   contsi  continue with this subinterval; true once a coefficient passes,
//           false after a fatal failure under automatic accuracy (the
//           multi-step control then redoes the subinterval).
// The callers set both flags to true before a round of tests.
//
// The callers hand on automatic accuracy (autacc), the minimum-subinterval
// rule (minsil, minsfl) and the two option letters (udrtst, inrtst) from the
// run's accuracy settings, run_files::accuracy, which the run-file routine
// fills; kycuv reads automatic accuracy and the option letters from that
// record itself.
//
// A value that is not a number fails every condition: it is reported and
// counted like a value outside the range.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "run_files/solution_method.h"

namespace data {

// Tests the initial values of every coefficient that has a required range
// (kypcuv with when "s" for each). kstepa, kmstsl and ksinta are the run
// driver's pass counter, multi-step calculation and subinterval; postsimpass3
// is true in the third post-simulation pass; silen is the current subinterval
// length, minsil the minimum one. ovok is handed on as rtsiok.
void kycaiv(std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc, bool postsimpass3,
            double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& ovok, bool& contsi,
            std::string& errmes);

// Tests coefficient csno on its current values (when "s", initial values) or
// its updated values (when "u") when the test is due: initial values only in
// the first pass of the first calculation of the first subinterval (the third
// post-simulation pass for post-simulation coefficients), never for a
// coefficient whose csow is true, and never twice in one pass.
void kypcuv(std::int32_t csno, char when, std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc,
            bool postsimpass3, double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& rtsiok,
            bool& contsi, std::string& errmes);

// Tests the values rarray of coefficient csno (when "s" initial, "u" updated,
// "e" extrapolated) against its conditions. rarray holds the values in
// component order over the extents dimarray (1 beyond the coefficient's
// arguments); sizearray gives how many elements of each dimension are tested.
// errmes receives the warning text of a failure that is only listed.
void kycuv(std::int32_t csno, char when, const std::array<std::int32_t, 7>& dimarray, std::span<const float> rarray,
           const std::array<std::int32_t, 7>& sizearray, double silen, float minsil, char minsfl, bool& rtsiok,
           bool& contsi, std::string& errmes);

}  // namespace data
