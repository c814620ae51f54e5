// The result of one kind (the cumulative result or one subtotal) at the end
// of a subinterval: the two or three multi-step solutions extrapolated
// (kyrext), combined with the result at the end of the previous subinterval
// (kycbs2), reported on (kyexsl) and appended to the end-solution work file
// ENSUN (kypext).
//
// The end-solution work files are unformatted sequential files of this run
// (never inputs: they are opened with status "new", which replaces a file of
// that name left behind by a killed run). A result on them is a record pair:
//   ENSUN  header: four blanks, 4-byte subtotal number (0 cumulative);
//   PNSUN  header: four blanks, 4-byte subtotal number, 4-byte number of the
//          subinterval at whose end the values stand;
// then the tbcol values as counted real records with a lead text of four
// blanks and at most zvbnf1("mmrlr") values per record.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "memory/work_array.h"
#include "multistep/combine.h"
#include "multistep/extrapolation_report.h"

namespace multistep {

// kypext: the result of kind ksubto (1 the cumulative result, k + 1 subtotal
// k) at the end of subinterval ksint of nsint, into memory::jwinc5.endsol, and
// its record pair on ENSUN when that is open. The run driver calls it once per
// result kind in the closing pass of the subinterval, subtotals first and the
// cumulative result last, with ENSUN (and PNSUN, when open) rewound before the
// first call.
//   isextp: several calculations are extrapolated (nmstsl 2 or 3): kyrext,
//     then the previous result (from PNSUN when open, else endsol as the last
//     call left it, which is also copied into pndsol), kycbs2, the retained
//     XAC list from the CND work file, kyexsl, and files::kylg1.kpslx =
//     slxop.
//   cpsubtotapproxspecial: a subtotal of the approximate complementarity run
//     takes calculation 1 unextrapolated and is stored back into mstsol.
//   otherwise, with nmstsl 1 and kmstsl 2 (the single calculation done), the
//     result is mstsol(., ksubto, 1) itself.
// scpvoc (the run option) is set when a percentage change combines to -100
// or below. vsum/vnpfig: kyexsl's counts by code and by levels figures of the
// cumulative result with three calculations (the driver keeps them for the
// accuracy decision and the face numbers). Reads memory::jwinc5 (mstsol, nmstsl, mstsl, nsubto, tbcol,
// mbncol, endsol, pndsol), memory::jwinc1 (backsolved list, method), the run's
// files (files::kylg1/kyun1) and run_files::accuracy.autacc.
void kypext(bool isextp,                  // in: results extrapolated from several calculations
            std::int32_t nmstsl,          // in: number of multi-step calculations
            std::int32_t kmstsl,          // in: the run driver's calculation counter
            std::int32_t ksint,           // in: current subinterval
            std::int32_t nsint,           // in: number of subintervals
            std::int32_t ksubto,          // in: result kind, 1 .. nsubto + 1
            bool cpsubtotapproxspecial,   // in: subtotals of the approximate complementarity run
            bool& scpvoc,                 // in/out: a percentage change reached -100 or below
            code_counts& vsum,            // out: components per convergence code
            figure_counts& vnpfig,        // out: components per number of levels figures
            std::string& errmes);

// kyrext: extsol(1..tbcol) = the extrapolation of result kind ksubto from the
// nmstsl (2 or 3) calculations of mstsol (column, kind, calculation), one
// component at a time through kyrex1 (the third solution is 0 with two), each
// stored once in single precision. Prints the "(Extrapolating ...)" line
// (naming the kind when nsubto > 0). Stops: tbcol not the sum of the
// component counts ("E-TBCOL,BVCNCP problem"), nmstsl not 2 or 3 ("E-not
// implemented"), a fatal arithmetic problem.
void kyrext(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::int32_t tbcol,
            const memory::work_array<float, 3>& mstsol, std::int32_t nsubto, std::int32_t ksubto,
            const backsolved_list& list, std::span<float> extsol, std::string& errmes);

// kycbs2: endsol(1..tbcol) = this subinterval's result extsol combined with
// the result at the end of the previous subinterval (endsol on entry) by the
// variable's type: first subinterval extsol itself; "p" e + endsol +
// pndsol*e/100 (pndsol the previous cumulative result; 8-byte arithmetic,
// stored once), "c" endsol + e, "n" e. scpvoc is set when a percentage change
// reaches -100 or below. Stops: an unknown type, a fatal arithmetic problem.
void kycbs2(std::int32_t tbcol, std::span<float> endsol, std::span<const float> extsol,
            std::span<const float> pndsol, std::int32_t ksint, const backsolved_list& list, bool& scpvoc,
            std::string& errmes);

}  // namespace multistep
