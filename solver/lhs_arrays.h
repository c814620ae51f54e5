// The step's right-hand sides, the LHS matrix in the kernels' form and its
// scaling.
//
// kysim1 forms the right-hand-side columns of a step from the shock work file
// and the stored LHS nonzeros of every column (exogenous ones included):
// cumcol for the current step and, on the first step of the first
// calculation, mstsol for the first steps of the second and third
// calculations. kystrh builds one such column from the per-column status
// letters (used when there are subtotals); wqcirh builds the total column
// from the per-variable shock lists (used when there are none).
//
// wqflhm keeps only the endogenous columns of the stored nonzeros, renumbers
// them, gives every entry its column number (wqcolp), reports empty rows and
// columns and stops when the matrix cannot be factorised. kysim2 scales the
// matrix in place; kyolhs gives the entries back their columns and unpermuted
// rows after the classic kernels reordered them.
//
// All of them work on the run's modules: memory::jwinc1 (condensed
// variables, totrow, totcol), memory::jwinc5 (lists, shocks, colptr, cumcol,
// mstsol, scaling arrays, iww, ikeep1) and memory::kymnz (eqcoef, eqrow,
// eqcol). Every stop goes through base::error_stop; under the driver's
// singular-LHS context the "LHS" stops return with errmes starting with "E",
// and the caller must return at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shocks/step_shocks.h"

namespace solver {

// What kysim1 needs besides the modules.
struct kysim1_args {
    // The right-hand sides were formed while the LHS was assembled (fmrhsc).
    bool lhrhdn = false;
    // The simulation is being redone from its first step.
    bool rustp1 = false;
    // "u" usual shocks, "c" usual shocks plus the Newton unit shock, "n" the
    // Newton unit shock alone.
    char newtan = 'u';
    // The step's position (kstep, kstepa, nstep, ksint, nsint, nmstsl, mstsl,
    // kmstsl, autacc, sidone, silen), passed on to the shock partition.
    shocks::step_position pos;
    // Complementarity state: cpdoac chooses the shock copy section "SHCI";
    // the rest goes to the shock partition.
    shocks::complementarity_step cp;
    // The open shock work file.
    int swkun = 0;
};

// Forms the step's right-hand sides into jwinc5 cumcol and mstsol; leaves
// jwinc5 shock/tshock holding the shares of the last partition made.
void kysim1(const kysim1_args& args, std::string& errmes);

// Right-hand-side column ksubto (1 the total, k+1 subtotal k) of calculation
// kmstsl: into jwinc5 cumcol(., ksubto) when kmstsl = 1, else into
// mstsol(., ksubto, kmstsl). Rows beyond totrow are not touched.
void kystrh(std::int32_t ksubto, std::int32_t kmstsl, std::string& errmes);

// Adds every shocked column times its shock into sbtcol(1..totrow) (set to 0
// first) from the per-variable shock lists (jwinc1 shcomp, jwinc5 shlst).
// nshcol is the component-position work array (at least mmcomp entries);
// nshuse returns the shock values used, numrhs 0.
void wqcirh(std::span<std::int32_t> nshcol, std::span<float> sbtcol, std::int32_t& nshuse, std::int32_t& numrhs,
            std::string& errmes);

// Scales the LHS matrix (kymnz eqcoef/eqrow/eqcol, lhsnz entries, order
// totrow) in place and leaves the multipliers in jwinc5 rscal and cscal.
void kysim2(std::int32_t totrow, std::int32_t lhsnz, std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta,
            std::string& errmes);

// The number of LHS entries wqflhm keeps (its lhsnz: the stored entries of
// the endogenous columns, from jwinc1 numcvc, cvcncp, endcmp, jwinc5 endlst
// and colptr), without changing the store: what a step that takes its
// decomposition from an old LU file, and so never calls wqflhm, has as lhsnz.
std::int32_t lhs_endogenous_count();

// Compacts the stored nonzeros to the endogenous columns (jwinc5 colptr
// renumbered, kymnz eqcol filled), reports the sizes and empty rows or
// columns, and sets lu::kysin1.lhsing when some row or column has no entries.
// caller: "ky" or "wq". lhsnz returns the number of entries kept.
void wqflhm(std::string_view caller, std::int32_t& lhsnz, std::string& errmes);

// icn(p) = i for p in colptr(i)..colptr(i+1)-1, i = 1..nendog; nz = lhsnz.
void wqcolp(std::string_view caller, std::int32_t& nz, std::int32_t lhsnz, std::int32_t nendog,
            std::span<const std::int32_t> colptr, std::span<std::int32_t> icn, std::string& errmes);

// After the classic kernels' analysis: kymnz eqcol(1..lhsnz) and
// eqrow(1..lhsnz) rebuilt from jwinc5 ikeep1 (order totrow). eqrow needs room
// for 2*lhsnz entries; ikeep1(2m+1..3m) is overwritten.
void kyolhs(std::int32_t lhsnz, std::int32_t totrow, std::string& errmes);

}  // namespace solver
