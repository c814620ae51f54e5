// The classic step solver's gateway to the MA48 analysis (kysim5), the reader
// of the MA48 pivot information kept on the pivot work file (kysim5a), and
// the check of the kept MA28 pivot information (kysim4).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "classic/kysim_state.h"

namespace classic {

// A new analysis (c.nd48a: ma48ag, or ma48a when the published routines are
// asked for) with its storage needs, reports and times, or on a reuse step the
// kept pivot information read back (unless c.modifypivotinfo). Sets c.realnz
// (with memory::nwnz.nwmnz, nwmnz1) when the LHS store must grow before the
// analysis is repeated; under memory sharing brings the store back to the
// run's largest sizes.
void kysim5(kysim_call& c, std::string& errmes);

// Reads the MA48 pivot information of section pivath into EQROW, EQCOL and
// KEEP (only KEEP with justikeep1) from the pivot work file on pwkun.
void kysim5a(int pwkun, std::int32_t totrow, std::int32_t lhsnz, bool rcpu, std::string_view pivath, bool justikeep1,
             std::int32_t& nkeep1, std::int32_t& numdiagblocks, std::int32_t& sizeeqrowread, std::string& errmes);
// The same for the call c and kysim_kept.pivath, with or without justikeep1.
void kysim5a(kysim_call& c, bool justikeep1, std::int32_t& sizeeqrowread, std::string& errmes);
// The whole pivot information of kysim_kept.pivath for the call c.
void kysim5a(kysim_call& c, std::string& errmes);

// Whether the MA28 step needs a new MA28A analysis (nd28a), and otherwise
// IDISP of the kept factorisation (n2 = IDISP(2)).
void kysim4(std::int32_t kstepa, std::int32_t kmstsl, bool rupiv, bool canupv, int pwkun, std::int32_t lhscst,
            bool& nd28a, std::int32_t (&idisp)[2], std::int32_t& n2, std::string_view pivath, std::string& errmes);
// The same for the call c: sets c.nd28a and c.idisp.
void kysim4(kysim_call& c, std::string& errmes);

}  // namespace classic
