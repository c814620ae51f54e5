// kypext: the result of kind ksubto (1 the cumulative result, k + 1 subtotal
// k) at the end of the current subinterval, into endsol (memory::jwinc5), and
// its record pair on the end-solution work file ENSUN when that is open: a
// header record (four blanks, the 4-byte subtotal number ksubto - 1) and
// endsol(1..tbcol) as counted real records. The run driver calls it once per
// result kind in the closing pass of the subinterval, subtotals first and the
// cumulative result last.
//
// Only runs of one multi-step calculation are built: with nmstsl 1 and
// kmstsl 2 (the single calculation complete) the result is the calculation's
// solution itself, mstsol(1..tbcol, ksubto, 1). Extrapolation from two or
// three calculations, and anything else, stops the run as not built.
#pragma once

#include <cstdint>
#include <string>

namespace multistep {

void kypext(bool isextp,                  // in: results extrapolated from several calculations
            std::int32_t nmstsl,          // in: number of multi-step calculations
            std::int32_t kmstsl,          // in: the run driver's calculation counter
            std::int32_t ksint,           // in: current subinterval
            std::int32_t ksubto,          // in: result kind, 1 .. nsubto + 1
            bool cpsubtotapproxspecial,   // in: subtotals of the approximate complementarity run
            std::string& errmes);

}  // namespace multistep
