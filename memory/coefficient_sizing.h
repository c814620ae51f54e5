// The coefficient sizes around the preliminary pass, in which the sets get
// their sizes: kybpre forgets every set-dependent size before that pass, and
// kyapr1 works the sizes and storage totals of the simulation part's
// coefficients out after it.
#pragma once

#include <string>

namespace memory {

// Before a preliminary pass: every coefficient's argument sizes (csdim) are
// 1, those of its own arguments -1 (not yet known); no subset map is stored
// (nssmp 0, ssmpst 0 for every subset).
void kybpre(std::string& errmes);

// After the preliminary pass (prelim true): didpre set; csdim of every
// coefficient of the simulation part from the set sizes; the element totals
// of its real and integer coefficients (jwinc4.tprcmdouble, tpicmdouble); the
// characters of its string-valued ones (jwinc4.tpchcsmem), each placed after
// the one before (cschwkst); the end of the subset maps (ssmpst(numss + 1));
// and the store of mapping values made afresh at the size of the domains of
// the mappings the generated program keeps, every value -1.
void kyapr1(bool prelim, bool& didpre, std::string& errmes);

}  // namespace memory
