// Maximum matching of a square sparsity pattern, for a permutation that puts an
// entry on every diagonal position.
#pragma once

#include <span>

namespace lu {

// n: order of the pattern (in). icn (in, 1..licn): the column numbers of the
// entries, stored row after row, rows in order and without gaps. licn (in):
// number of entries. ip (in, 1..n): position in icn of each row's first entry;
// the last row runs to licn. lenr: row lengths, accepted and not read.
// iperm (out, 1..n): for each row i matched to column j, iperm(j) = i; entries
// of columns left free are not written (the caller clears them when it needs
// to read 0 there). numnz (out): the number of matched rows (the structural
// rank). The caller guarantees no duplicate entry. Spans hold position 1 in
// element 0.
//
// A structurally singular pattern is not an error. Memory exhaustion and array
// sizes beyond 4-byte integers stop the run; a pattern that breaks the layout
// above (positions out of order or out of range, column numbers outside 1..n,
// arrays shorter than the counts say) stops it as a program error.
void mc21a_interface(int n, std::span<const int> icn, int licn, std::span<const int> ip,
                     std::span<const int> lenr, std::span<int> iperm, int& numnz);

}  // namespace lu
