// The LU decomposition of a step on the classic path: the reuse test, the
// MA48 analysis and factorisation or the MA28 analyse-and-factorise (or the
// refactorisation with stored pivots), the outcomes of a reuse, the pivot
// information written to the pivot work file, the new LU file, and the
// decomposition brought in from the pivot work file or an old LU file.
#pragma once

#include <string>

#include "classic/kysim_state.h"

namespace classic {

// How a factorisation attempt ended: the LU is in place; the store must grow
// and the step be redone; the LHS is structurally singular (the structural
// rank is in c.strank); or errmes holds an "E-" text and kysim returns.
enum class lu_outcome { done, grow, singular, error };

// The MA48 path from the analysis on: kysim5 (analysis or the stored pivots
// loaded), MA48B with the job the reuse allows, an unsuccessful reuse
// restored and redone from scratch, the storage requests of the analysis and
// of MA48B, and the pivot information written after a new analysis.
lu_outcome kysim_ma48_factorise(kysim_call& c, std::string& errmes);

// The MA28 path: MA28B with the stored pivots when kysim4 found them usable
// (falling back to MA28A when that fails), else MA28A, with the LHS copy
// checks, the minimum sizes and the storage requests.
lu_outcome kysim_ma28_factorise(kysim_call& c, std::string& errmes);

// The reuse test of the path (kysim3 or kysim4) that opens the factorisation.
void kysim_reuse_test(kysim_call& c, std::string& errmes);

// The factorisation after the reuse test: the opening lines, the path's
// factorisation, the minimum sizes and summary lines, the statistics report
// and the new LU file. The caller handles grow and singular.
lu_outcome kysim_factorise(kysim_call& c, std::string& errmes);

// The MA28 kernel group written to the pivot work file after MA28A or after
// an old MA28 LU file was read (when reuse of pivots or automatic accuracy at
// the first step asks for it).
void kysim_write_ma28_pivots(kysim_call& c, std::string& errmes);

// The first step's whole decomposition read back from the pivot work file
// (a redone subinterval).
void kysim_lu_from_pwk(kysim_call& c, std::string& errmes);

// The decomposition of an old LU file; grow when the store must be enlarged
// for it first.
lu_outcome kysim_lu_from_old_file(kysim_call& c, std::string& errmes);

}  // namespace classic
