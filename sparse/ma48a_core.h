// The analysis driver shared by ma48a and its growing form ma48ag. The plain
// form works on the caller's arrays and keeps its statistics in kyma48a1 and
// kyma48a2; the growing form works on the LHS nonzero store, grows it through
// kysvramnz whenever a block's kernel suspends for want of room, stops the run
// on argument errors, out-of-range indices and duplicates of the block
// triangular path, and writes the statistics and its reports as ma48ag does.
#pragma once

#include <span>
#include <string>

#include "sparse/lhs_store.h"
#include "sparse/ma48.h"

namespace sparse {

// What the growing form adds.
struct ma48a_growth {
    lhs_store& store;
    std::span<const int> debg;  // the run's debug switches (element k at index k - 1)
    int& maxnzbeforediag;
    int& maxnzbeforediagblocknumber;
    int& maxnzbeforediagblocksize;
    int& totnztriangblocks;
    int& totnzoffdiagonal;
    std::string& errmes;
};

// growth == nullptr: the plain driver on A, IRN, JCN of length LA. With growth
// the store's arrays are used and LA, A, IRN, JCN are ignored.
void ma48a_core(int m, int n, int ne, int job, int la, std::span<float> a, std::span<int> irn,
                std::span<int> jcn, std::span<int> keep, const ma48_cntl& cntl,
                const ma48_icntl& icntl, std::span<int> iw, ma48_info& info, float& rinfo,
                ma48a_growth* growth);

}  // namespace sparse
