// Analysis of the step's sparse matrix for the block-triangular factorisation:
// matching, strongly connected blocks, the own pivot search per block, and the
// permuted layout that sparse::ma48bg factorises. Reuses the matching and the
// block form of the previous call while m_ma50flo.attempt_reuse is on; on
// the pattern of the last analysis, with the structure it used, the permuted
// layout is copied from that analysis and only the values are placed.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "lu/ma48mod.h"
#include "sparse/ma48.h"

namespace lu {

// m = n rows and columns, ne entries given in a(1..ne), irn(1..ne),
// jcn(1..ne); la >= 2 ne the length of a and irn used; keep at least
// sparse::ma48_keep_length(m, n). info(1) codes: -1 (m or n < 1), -2 (ne < 1),
// -3 (la too small), -4 (structurally singular: unmatched rows in keep(1..),
// unmatched columns in keep(m+1..), info(10) the rank), -6 (job not 1..3);
// 0 success; 1 duplicates or out-of-range entries; 2/4/6 (+1) a block rank
// deficient / entries dropped. lindepj receives the input columns of a
// deficient block's dependent columns. Spans hold position 1 in element 0.
void ma48a_clean(int m, int n, int ne, int job, int la, std::span<float> a, std::span<int> irn,
                 std::span<int> jcn, std::span<int> keep, const sparse::ma48_cntl& cntl,
                 const sparse::ma48_icntl& icntl, sparse::ma48_info& info, float& rinfo,
                 std::optional<std::vector<int>>& lindepj);

}  // namespace lu
