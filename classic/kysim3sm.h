// Growing the stored LHS pattern by whole submatrices: for every (condensed
// variable, equation block) pair in which a new LHS entry was found, every
// position of that submatrix that the pattern lacks is appended to the LHS
// store as a zero entry, so that later steps find the new entry's whole
// neighbourhood in place. Where the variable occurs once in the equation with
// whole-set arguments tied to the equation's ALL indices, only the positions
// that the index correspondence allows are added. The store is then sorted
// into column order again, with COLPTR and EQCOL rebuilt.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace classic {

// Adds the positions of the numnewsubmat submatrices listed in newsubmatcvcno
// (condensed variable numbers) and newsubmateqno (equation numbers), behind
// the lhsnz entries of the store; lhsnz comes back as the new entry count.
// storedsubmatentriesok is false when some position did not fit in the store
// (those that fitted stay). The three capacities are used in messages only.
void kysim3sm(std::int32_t maxnewsubmat, std::int32_t numnewsubmat,
              std::span<const std::int32_t> newsubmatcvcno, std::span<const std::int32_t> newsubmateqno,
              bool ludecomposetranspose, std::int32_t& lhsnz, std::int32_t maxeqcoefposuse,
              std::int32_t maxeqrowposuse, std::int32_t maxeqcolposuse, bool& storedsubmatentriesok,
              std::string& errmes);

}  // namespace classic
