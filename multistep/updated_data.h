// kyextdat: the updated data at the end of a subinterval, made one from the
// versions the subinterval's multi-step calculations left (1 to 3, read from
// their UC5, UC6 and UC7 work files, header "NNNN" = the coefficient number).
// For each component of each updated coefficient the versions are
// extrapolated to an infinite number of steps (kyrex1); with three versions
// the result's convergence code and figures are judged (kytds), counted by
// code and by figures (dnpfig) and, when the run has several subintervals or
// uses automatic accuracy, carried in the value's figures-agree code of
// memory::jwinc5.datnfga. The values become the coefficient's updated values
// (kyvtcuv), are written to the subinterval's UC8 file (long name "Updated
// NAME end subint K") and range-tested (kind 'e'); a failed test under
// automatic accuracy clears contsi once every coefficient is done. With three
// calculations the convergence summary of all updated data is printed.
//
// The number of calculations, their steps (memory::jwinc5 nmstsl, mstsl) and
// the method and required figures (memory::jwinc1; reqf is clamped to
// 0 .. machf here) are the run's. The UC files are this run's own:
// a UC8 file left by a killed run is replaced; all of them are deleted when
// done, and on every stop, unless debug option 6 keeps them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace multistep {

void kyextdat(std::int32_t ksint,                // in: current subinterval, from 1
              std::int32_t nsint,                // in: number of subintervals
              std::int32_t mmres,                // in: number of convergence codes, must be 18
              std::span<std::int32_t> dsum,      // out: mmres counts, cleared to zeros
              std::int32_t mmfig,                // in: must be 20
              std::span<std::int32_t> dnpfig,    // out: figures distribution, indices 0 .. mmfig
              bool autacc,                       // in: automatic accuracy
              char udrtst,                       // in: range test of updated values: u, e, b, n or w
              double silen,                      // in: length of the subinterval
              float minsil,                      // in: the smallest subinterval length allowed
              char minsfl,                       // in: at the smallest length: c continue, s stop
              bool& rtsiok,                      // in/out: cleared by a failed range test
              bool& contsi,                      // out: false when a range test asks for a redo
              std::string& errmes);

// The number of values of the updated coefficients, all their components:
// the entries of memory::jwinc5.datnfga that kyextdat keeps.
std::int64_t updated_data_values(std::string& errmes);

}  // namespace multistep
