// Extending the stored MA48 pivot information in place for LHS entries that
// the stored pattern lacks, when every such entry lies inside a diagonal block
// or above the diagonal blocks of the stored block upper triangular form: the
// new entries go into the natural (column-ordered) LHS arrays, into the
// ordered storage MA48A built and into the map between the two, and the KEEP
// pointers move, so that MA48B with JOB=1 refactorises the extended matrix
// with the old pivot sequence.
//
// Working layout on entry (N = totrow, P = lhsnzpivot, n = numbernewentries):
// EQROW(1..P) rows and EQCOEF(1..P) values of the stored pattern in column
// order with COLPTR(1..N+1) (memory::jwinc5.colptr); the new entries' value,
// unpermuted row and unpermuted column at EQCOEF(newskipeqcoef+k),
// EQROW(newskipeqrow+k), EQCOL(newskipeqcol+k); IW (memory::jwinc5.iww) with
// the permuted position of column j at IW(N+1+j) and the per-row block tables
// from IW(blockskipiww+1). The per-column arrays are 1-based (element j at
// index j-1) and hold at least N values.
//
// On return, with NE = P + n: EQCOEF(1..NE) the values of the extended
// pattern in column order (each new entry at the end of its column),
// EQCOL(1..NE) the map into the ordered storage, EQCOL(n+P+1..n+P+NE) the row
// numbers of the extended pattern in column order, COLPTR updated, EQROW the
// extended ordered storage, KEEP (memory::jwinc5.ikeep1) with its pointers
// moved, and lhsnzpivot = NE.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace classic {

// The new entries, copied out of the LHS store before anything there moves.
struct kysim3m_new_entries {
    std::vector<float> values;            // value
    std::vector<std::int32_t> rows;       // unpermuted row
    std::vector<std::int32_t> cols;       // unpermuted column
    std::vector<std::int32_t> permcols;   // permuted position of the column, IW(N+1+column)
};

// Extends the pivot information of slot pivath (read back from the pivot work
// file on unit pwkun) by the numbernewentries new entries, in one pass over
// each array.
void kysim3m(std::int32_t numdiagblocks, std::int32_t& nkeep1, std::string_view pivath, bool rcpu,
             int pwkun, std::int32_t iptrd, std::int32_t iptro, std::int32_t mblock,
             std::int32_t blockskipiww, std::int32_t numbernewentries, std::int32_t& lhsnzpivot,
             std::int32_t numnewindiag, bool modifypivotinfoallabove, std::int32_t totrow,
             std::span<std::int32_t> eqcoladdindiag, std::span<std::int32_t> eqcoladdoffdiag,
             std::span<const std::int32_t> numnewincol, std::span<std::int32_t> wherenewincol,
             std::span<std::int32_t> wherenewinoffdiagcol, std::span<std::int32_t> wherenewindiagcol,
             std::span<const std::int32_t> numnewindiagpermcol,
             std::span<const std::int32_t> numnewoffdiagpermcol, std::int32_t newskipeqcoef,
             std::int32_t newskipeqrow, std::int32_t newskipeqcol, std::int32_t& eqcolskipforeqrow,
             std::string& errmes);

// The first stage of kysim3m: copies the new entries out of the store, sets
// eqcolskipforeqrow = n + P, makes EQCOL hold 2(n + P) values (allocated
// afresh when it is smaller; its contents are not kept) and puts the natural
// row copy EQROW(1..P) at EQCOL(n+P+1..n+2P). The caller then reads the
// stored pivot information into EQROW, EQCOL(1..P) and KEEP.
kysim3m_new_entries kysim3m_take_new_entries(std::int32_t numbernewentries, std::int32_t lhsnzpivot,
                                             std::int32_t totrow, std::int32_t newskipeqcoef,
                                             std::int32_t newskipeqrow, std::int32_t newskipeqcol,
                                             std::int32_t& eqcolskipforeqrow, std::string& errmes);

// The second stage of kysim3m, on the pivot information in memory
// (sizeeqrowread: the number of ordered row indices in EQROW): opens the gaps
// in the natural and the ordered storage, drops the new entries into them,
// moves the KEEP pointers and marks blocks that lose triangularity; with
// DEBG(108) or DEBG(90) it runs kysim3mi first (DEBG(108): instead).
void kysim3m_extend(std::int32_t sizeeqrowread, std::int32_t iptrd, std::int32_t iptro, std::int32_t mblock,
                    std::int32_t blockskipiww, std::int32_t& lhsnzpivot, std::int32_t numnewindiag,
                    bool modifypivotinfoallabove, std::int32_t totrow, std::span<std::int32_t> eqcoladdindiag,
                    std::span<std::int32_t> eqcoladdoffdiag, std::span<const std::int32_t> numnewincol,
                    std::span<std::int32_t> wherenewincol, std::span<std::int32_t> wherenewinoffdiagcol,
                    std::span<std::int32_t> wherenewindiagcol,
                    std::span<const std::int32_t> numnewindiagpermcol,
                    std::span<const std::int32_t> numnewoffdiagpermcol, std::int32_t eqcolskipforeqrow,
                    const kysim3m_new_entries& entries, std::string& errmes);

// The same extension, entry by entry (a debugging alternative, run under
// DEBG(108) or DEBG(90); with DEBG(90) alone it only checks and reports). The
// four lists give each new entry's value, unpermuted row, unpermuted column
// and permuted column. Expects the natural row copy from EQCOL(
// eqcolskipforeqrow+1) and the pivot information already in memory.
void kysim3mi(std::int32_t iptrd, std::int32_t iptro, std::int32_t mblock, std::int32_t blockskipiww,
              std::int32_t numbernewentries, std::int32_t& lhsnzpivot, std::int32_t totrow,
              std::int32_t eqcolskipforeqrow, std::span<const float> newvalues,
              std::span<const std::int32_t> newrows, std::span<const std::int32_t> newcols,
              std::span<const std::int32_t> newpermcols, std::string& errmes);

}  // namespace classic
