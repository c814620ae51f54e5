// The pivot analysis of one square, non-triangular diagonal block for the
// block-triangular analysis: builds the block's lists, runs the own pivot
// search and returns the pivot order in the layout of the block factorisation
// kernels. For a singular block it also finds one set of linearly dependent
// columns, from which the singularity report names dependent variables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sparse/ma48.h"

namespace lu {

// The block has m = n rows and columns and ne entries in column-start form
// (block-local numbering): a(1..ne) values and irn(1..ne) rows, column after
// column; on entry iq(j) is the position of column j's first entry, the last
// column running to ne. The caller guarantees no duplicate and no row outside
// 1..m.
//
// On return ip(i) is the position of row i, iq(k) the column in position k,
// np the number of pivots of the sparse phase (positions np + 1 on form the
// dense part). Of cntl only cntl(2), the threshold pivoting parameter u, is
// read (clamped to 0..1; not a number acts as 1); la and icntl are not read.
// info(1..7) is 0 except info(1) = 1 for a singular block, info(3) = ne,
// info(5) = the rank found and info(7) = m - np; rinfo = 1.0E7. iblock is the
// block's number (1-based index of its saved pivots in m_ma50flo.pivs).
//
// When the search meets singular columns and lindepj has no value yet, the
// dependence analysis sets it: the column found dependent, followed by the
// pivot columns it depends on (block-local). ip, iq and np then describe the
// analysis's last run rather than a pivot order of the block.
void ma48interface(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t la, std::span<const float> a,
                   std::span<const std::int32_t> irn, std::span<std::int32_t> iq, const sparse::ma50_cntl& cntl,
                   const sparse::ma50_icntl& icntl, std::span<std::int32_t> ip, std::int32_t& np,
                   sparse::ma50_info& info, float& rinfo, std::int32_t iblock,
                   std::optional<std::vector<std::int32_t>>& lindepj);

}  // namespace lu
