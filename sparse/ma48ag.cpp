// ma48ag: the growing form of the MA48 analysis driver ma48a. It analyses the
// matrix held in the LHS nonzero store (EQCOEF as A, EQROW as IRN, EQCOL as
// JCN) in the steps of ma48a; when a block's kernel ma50ag suspends for want
// of room, the store is enlarged through its kysvramnz and the kernel resumes
// where it stopped. Needs: the entries in elements 1..NE of the store and the
// controls of ma48i. Leaves: KEEP, EQROW and EQCOL for the factorisation, as
// ma48a does, the statistics in the arguments, and its reports.
#include <algorithm>

#include "base/callinfo.h"
#include "sparse/ma48a_core.h"
#include "sparse/ma48g.h"

namespace sparse {

void ma48ag(int m, int n, int ne, int job, lhs_store& store, std::span<int> keep,
            const ma48_cntl& cntl, const ma48_icntl& icntl, std::span<int> iw, ma48_info& info,
            float& rinfo, int mmdebg_loc, std::span<const int> debg_loc, int& maxnzbeforediag,
            int& maxnzbeforediagblocknumber, int& maxnzbeforediagblocksize, int& totnztriangblocks,
            int& totnzoffdiagonal, std::string& errmes) {
    const base::CallInfoScope scope(base::CallName{"MA48AG"});
    const std::size_t nd = std::min(debg_loc.size(), static_cast<std::size_t>(std::max(mmdebg_loc, 0)));
    ma48a_growth growth{store, debg_loc.first(nd), maxnzbeforediag, maxnzbeforediagblocknumber,
                        maxnzbeforediagblocksize, totnztriangblocks, totnzoffdiagonal, errmes};
    ma48a_core(m, n, ne, job, 0, {}, {}, {}, keep, cntl, icntl, iw, info, rinfo, &growth);
}

}  // namespace sparse
