// The growing forms of the MA48 analysis and factorisation: ma48ag and ma48bg
// work on the LHS nonzero store and enlarge it whenever their block kernels
// ma50ag and ma50bg run short of room, so that neither fails for want of
// storage.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sparse/lhs_store.h"
#include "sparse/ma48.h"

namespace sparse {

// Analysis kernel for one block, growing form. Arguments 1-23 as ma50a;
// `debg` the run's debug switches (elements 109, 121, 122 and 136 read); the
// hold arrays carry a suspended analysis between calls (holdint50a(1) = 0
// before a block's first call). info5(1) = 11: suspended; lengthen A, IRN and
// JCN to at least holdint50a(57), keeping their contents, and call again with
// everything else as left (reallocrequestedbutnotdone true when the room was
// not given). `compressma48a` is the compression policy ("yes", "no", "few");
// the time of the compressions is added to `cpuforcompressions`.
void ma50ag(int m, int n, int ne, int la, std::span<float> a, std::span<int> irn, std::span<int> jcn,
            std::span<int> iq, const ma50_cntl& cntl5, const ma50_icntl& icntl5, std::span<int> ip,
            int& np, std::span<int> jfirst, std::span<int> lenr, std::span<int> lastr,
            std::span<int> nextr, std::span<int> iw, std::span<int> ifirst, std::span<int> lenc,
            std::span<int> lastc, std::span<int> nextc, ma50_info& info5, float& rinfo5, int mmdebg,
            std::span<const int> debg, std::span<int, 58> holdint50a, std::span<float, 11> holdreal50a,
            std::string_view compressma48a, bool reallocrequestedbutnotdone, float& cpuforcompressions,
            std::string& errmes);

// Analysis of the matrix in the store (EQCOEF as A, EQROW as IRN, EQCOL as
// JCN; the entries in elements 1..NE). JOB, KEEP, CNTL, ICNTL, IW, INFO and
// RINFO as ma48a; the five statistics of kyma48a1 and kyma48a2 come back in
// the arguments. Argument errors, out-of-range indices and duplicates met on
// the block triangular path end the run. The store may come back longer.
void ma48ag(int m, int n, int ne, int job, lhs_store& store, std::span<int> keep,
            const ma48_cntl& cntl, const ma48_icntl& icntl, std::span<int> iw, ma48_info& info,
            float& rinfo, int mmdebg_loc, std::span<const int> debg_loc, int& maxnzbeforediag,
            int& maxnzbeforediagblocknumber, int& maxnzbeforediagblocksize, int& totnztriangblocks,
            int& totnzoffdiagonal, std::string& errmes);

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
