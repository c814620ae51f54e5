// The growing forms of the MA48 factorisation: ma48bg works on the LHS nonzero
// store and enlarges it whenever its block kernel ma50bg runs short of room,
// so that the factorisation never fails for want of storage.
#pragma once

#include <span>
#include <string>

#include "sparse/lhs_store.h"
#include "sparse/ma48.h"

namespace sparse {

// Factorisation kernel for one block, growing form. Arguments 1-21 as ma50b;
// `debg` the run's debug switches (elements 20, 27 and 109 read); the hold
// arrays carry a suspended factorisation between calls (holdint50b(1) = 0
// before a block's first call). info5(1) = 11: suspended; enlarge FACT and
// IRNF to at least holdint50b(33) and call again with everything else as left.
void ma50bg(int m, int n, int ne, int job, std::span<const float> aa, std::span<const int> irna,
            std::span<const int> iptra, const ma50_cntl& cntl5, const ma50_icntl& icntl5,
            std::span<int> ip, std::span<const int> iq, int np, int lfact, std::span<float> fact,
            std::span<int> irnf, std::span<int> iptrl, std::span<int> iptru, std::span<float> w,
            std::span<int> iw, ma50_info& info5, float& rinfo5, int mmdebg,
            std::span<const int> debg, std::span<int, 34> holdint50b,
            std::span<float, 5> holdreal50b, std::string& errmes);

// Factorisation of the matrix in the store (EQCOEF as A, EQROW as IRN) with
// the pivot order of an earlier analysis. JOB 1, 2, 3 as ma48b, or 81 (JOB 1
// for a modified pivot sequence: a block that runs short returns INFO(1) = -7
// instead of growing); 81 is replaced by 1 on entry. JCN, KEEP, W, IW as ma48b.
void ma48bg(int m, int n, int ne, int& job, lhs_store& store, std::span<const int> jcn,
            std::span<int> keep, const ma48_cntl& cntl, const ma48_icntl& icntl,
            std::span<float> w, std::span<int> iw, ma48_info& info, float& rinfo,
            int mmdebg_loc, std::span<const int> debg_loc, std::string& errmes);

}  // namespace sparse
