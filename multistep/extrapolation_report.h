// kyexsl: the extrapolation report of one result (the cumulative result or one
// subtotal) of one subinterval, after it has been extrapolated. With three
// multi-step calculations every retained component is judged (kytds), the
// components are counted by convergence code and figures, the worst accuracy
// seen over the subintervals is kept per column (memory::jwinc5.vnfga, and
// the mark "b" of memory::jwinc5.mvxtpc for a component that appears to
// diverge), and the convergence summary is printed (kywexs). When the
// extrapolation accuracy (XAC) file is open the extrapolation section of the
// result is written to it: the method line and code table (first
// subinterval), a section header, one line per variable and one line per
// retained component (its solutions, extrapolated value, code and figures).
// A subtotal is written to the XAC file and summarised only with debug
// option 164.
//
// Read from the modules: the multi-step solutions mstsol, nmstsl, mstsl,
// nsubto, tbcol, the shocked-component list shlst/tshlst and dvnfga
// (memory::jwinc5); the backsolved-variable list, shcomp, method and reqf
// (memory::jwinc1); the variable table (model_tables::vc); debug options 164
// and 193.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "multistep/extrapolate_value.h"

namespace multistep {

// Per-code counts (element code - 1) and per-levels-figure counts (element j
// is figure count j) of the cumulative result with three solutions, handed to
// the run driver.
using code_counts = std::array<std::int32_t, mmres>;
using figure_counts = std::array<std::int32_t, mmfig + 1>;

// slxun/slxop: the XAC file's unit and whether it is open. extsol: the
// extrapolated result of this subinterval (tbcol values). slxcmp: retained
// components per backsolved-list variable (numbvc entries); slxlst: the
// retained component numbers of the variables retained in part (tsxlst
// entries). ksint/nsint: current subinterval and number of subintervals;
// ksubto: result kind (1 cumulative, s + 1 subtotal s). autacc: automatic
// accuracy is on. vsum/vnpfig: out, set for the cumulative result with three
// solutions.
void kyexsl(int slxun, bool slxop, std::span<const float> extsol, std::span<const std::int32_t> slxcmp,
            std::int32_t tsxlst, std::span<const std::int32_t> slxlst, std::int32_t ksint, std::int32_t nsint,
            std::int32_t ksubto, bool autacc, code_counts& vsum, figure_counts& vnpfig, std::string& errmes);

}  // namespace multistep
