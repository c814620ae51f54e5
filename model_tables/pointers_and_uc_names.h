// Run-file names and the pointer initialisers of module kybas1: the name of
// the updated-coefficients work file of a multi-step calculation, and the
// routines that point the first seven members of a pointer record at the
// module's one-element dummy arrays before a model callback points the member
// it needs at real storage.
#pragma once

#include <cstdint>
#include <string>

#include "base/kybas1.h"

namespace model_tables {

// Members 1 to 7 of the record (and pcvalues1) refer to the dummy array of
// their rank and type, every bound 1 to 1; members 8 to 15 are left alone.
void kyinitcp(base::tpcscpointers& cscp, std::string& errmes);
void kyinitipv3(base::tpcsvcipointers& cvip, std::string& errmes);
void kyinitspv3(base::tpcsvcrpointers& cvrp, std::string& errmes);
void kyinitdpv3(base::tpcsvcdpointers& cvdp, std::string& errmes);

// Name of the updated-coefficients work file of multi-step calculation kmstsl
// (1 to 4) in subinterval ksint: the Command file's root (its name up to the
// last "." of its last path component), "-", ksint, then "-" and kmstsl for
// calculations 1 to 3, and the suffix ".uc5" to ".uc8" (sim.cmf, 12, 2 gives
// sim-12-2.uc6; calculation 4 gives sim-12.uc8). filename receives the name
// cut or blank-padded to its size, or the whole name when it is empty. Any
// other kmstsl stops the run with "E-Unexpected KMSTSL".
void getucxfilename(std::int32_t kmstsl, std::int32_t ksint, std::string& filename, std::string& errmes);

}  // namespace model_tables
