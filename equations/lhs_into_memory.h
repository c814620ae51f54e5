// Bringing a pass's nonzeros into memory: after the equation routines,
// kycmnz leaves all eqnz nonzeros of the pass in the three arrays of
// memory::kymnz, in a store large enough for the factorisation that follows.
// When the pass overflowed the store (case A) the store is re-made to hold
// everything and the overflow is read back from the E2K work file; when
// everything fitted but a simulating run needs more room (case B) the entries
// go through the E2K work file while the store is re-made.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace equations {

//   pgdsim  in      the model performs a simulation (room for the LU
//                   factorisation: 2*eqnz + totrow)
//   autacc, nsint   in  handed to the memory report
//   svef    in      an Equations file is saved (wording only)
//   use48   in      MA48 factorisation
//   rcpu    in      report CPU time (memory sharing only)
//   totrow  in      rows of the LHS
//   e2kun   in      unit of the E2K work file, positioned after the
//                   overflow records of the pass
//   debg    in/out  the debug options (400, element k is debg[k-1]);
//                   DEBG(125) is cleared when its copies cannot be made
//   errmes  in      the caller's message buffer
// Memory sharing (nzshm) is read from memory::kymemwf; the
// largest capacities from memory::kynzbg, the start capacities from
// memory::kystmnz. Errors name the routine "KYCMNZ".
void kycmnz(bool pgdsim, bool autacc, bool svef, std::int32_t nsint, bool use48, bool rcpu, std::int32_t totrow,
            std::int32_t e2kun, std::span<int> debg, std::string& errmes);

}  // namespace equations
