// The reuse test of the classic step solver: whether the pivot sequence of an
// earlier step, kept on the pivot work file, can serve this step's LHS.
//
// kysim3 runs once per step on the MA48 path, after the LHS is in the store
// (memory::kymnz, columns started by memory::jwinc5.colptr) and before the
// analysis or factorisation. It leaves the store holding one of: the stored
// pattern with this step's values (reuse as stored, nd48a false), the pattern
// extended for the new entries (modified pivot information, modifypivotinfo
// true), the stored pattern grown by the new entries sorted into column order,
// or this step's own LHS (both with nd48a true). After a new analysis is asked
// for or the pivots are modified, it records the step's LHS pattern on the
// pivot work file ("LH1 " / "LH2 " with "PIV1" / "PIV2" after it).
//
// Positions and counts are 1-based as the store is: element k of a span is
// entry k at index k-1. Every access is checked; an index out of range ends
// the run as a program error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic/kysim_state.h"

namespace classic {

// At most this many (equation block, condensed variable) submatrices are
// collected for growth by whole submatrices.
inline constexpr std::int32_t maxnewsubmat = 600;

// The switches, counters, lists and work arrays of one call of kysim3: the
// layout of the store for the comparison, the KEEP pointers and block tables,
// and the counts of new entries by position.
struct reuse_scan {
    // Switches.
    bool maymodifypivotinfo = false;            // new entries may be taken by modifying the pivots
    bool modifypivotinfoonlyifallabove = false; // ... only when none lies in a diagonal block
    bool checknewpermutedpos = false;           // classify new entries by permuted position
    bool checkallnewpos = false;                // go on through all entries after a new one
    bool justenlarginglhspositions = false;     // first step of a later subinterval
    bool rupivaddsubmatfornewentry = false;     // collect the submatrices of new entries
    bool storednewentriesok = false;            // every new entry so far is stored beside the LHS
    bool storedsubmatentriesok = true;          // every submatrix position fitted
    bool localcanreusepivots = true;            // no new entry found
    bool nomodifyasblocknolongertriang = false; // a triangular block would stop being triangular
    bool attemptreuse = false;                  // the comparison is being made
    bool islastlhsentry = false;                // the entry compared last is this step's last
    bool lhsnzorigset = false;                  // the working layout was prepared

    // Counters and offsets of the working layout.
    std::int32_t lhsnzorig = 0;          // NC: entries of this step's LHS
    std::int32_t copyskippos = 0;        // this step's LHS lies after this position
    std::int32_t newskipeqcoef = 0, newskipeqcol = 0, newskipeqrow = 0;  // new entries after these
    std::int32_t numbernewentries = 0;
    std::int32_t numnewabovediag = 0, numnewindiag = 0, numnewbelowdiag = 0;
    std::int32_t maxposuse = 0;          // MMNZ48 at entry (messages)
    std::int32_t eqcolskipforeqrow = 0;  // row copy of a modified pattern lies after this in EQCOL

    // The stored pivot information: KEEP's used length, block count, pointers.
    std::int32_t numdiagblocks = 0, nkeep1 = 0;
    std::int32_t iptrl = 0, iptru = 0, iptrd = 0, iptro = 0, nblock = 0, mblock = 0, blockskipiww = 0;

    // Submatrices of the new entries: equation block and condensed variable.
    std::int32_t numnewsubmat = 0;
    std::vector<std::int32_t> newsubmateqno, newsubmatcvcno;  // maxnewsubmat each

    // Work arrays of length totrow (newfoundindiagblock: of length numdiagblocks).
    std::vector<std::int32_t> lastcolumnfound, lastcolumnaddress;
    std::vector<std::int32_t> numnewincol, wherenewincol, wherenewinoffdiagcol, wherenewindiagcol;
    std::vector<std::int32_t> eqcoladdindiag, eqcoladdoffdiag, numnewindiagpermcol, numnewoffdiagpermcol;
    std::vector<std::int32_t> newfoundindiagblock;
};

// The reuse test of one step: reads c.args (kstepa, ksinta, lhsnz1,
// ludecomposetranspose, modifypivotinfocmffile), c.pass (rupiv, rcpu, ksint,
// kmstsl, mmi, mmr, cpdoap), c.canupv, c.pvfail, c.keepaddingtorupivlhsma48,
// kysim_kept (usedlu, lhsnzpivot, lhsath, pivath); sets c.nd48a,
// c.modifypivotinfo, c.modifypivotinfoallabove, c.use48ajob2, c.lhsnz,
// c.ikeep1read, c.nkeep1, c.numdiagblocks, c.args->lhsnz1, kysim_kept's
// lhsnzpivot and lhsath, and lu::kypiv2lh2.
void kysim3(kysim_call& c, std::string& errmes);

// Working layout for the comparison: this step's LHS (lhsnz = NC entries)
// moved up behind the stored pattern (lhsnzpivot = NP entries, read from the
// section lhsath of the pivot work file into EQROW and COLPTR, values 0),
// IWW(1..N+1) this step's column starts; with either check switch also KEEP
// (marker pivath), the inverse column permutation and the block tables in
// IWW. gotostring "6499" when the store cannot hold both copies.
void kysim3pr(bool checknewpermutedpos, bool checkallnewpos, bool rcpu, bool& localcanreusepivots,
              std::int32_t lhsnz, bool& lhsnzorigset, std::int32_t& lhsnzorig, std::int32_t lhsnzpivot,
              std::int32_t totrow, int pwkun, std::int32_t copyskippos, std::string_view lhsath,
              std::string_view pivath, bool& ikeep1read, std::int32_t& numdiagblocks, std::int32_t& nkeep1,
              std::int32_t& iptrl, std::int32_t& iptru, std::int32_t& iptrd, std::int32_t& iptro,
              std::int32_t& nblock, std::int32_t& mblock, std::int32_t& blockskipiww, std::string& gotostring,
              std::string& errmes);

// Classifies one new entry (unpermuted row thisrow, permuted column
// permutedcol) as "below", "in" or "above" the diagonal blocks of the stored
// permuted LHS (posstring) and counts it; the per-column arrays are indexed by
// column (numnewincol unpermuted, the other two permuted), newfoundindiagblock
// by block.
void kysim3pm1(std::int32_t thisrow, std::int32_t permutedcol, std::int32_t totrow, std::int32_t blockskipiww,
               std::string& posstring, std::int32_t& numnewbelowdiag, std::int32_t& numnewindiag,
               std::int32_t& numnewabovediag, std::span<std::int32_t> numnewincol,
               std::span<std::int32_t> numnewindiagpermcol, std::span<std::int32_t> numnewoffdiagpermcol,
               std::int32_t numdiagblocks, std::span<std::int32_t> newfoundindiagblock, std::string& errmes);

// Where the permuted position (permutedrow, permutedcol) lies against the
// diagonal blocks, from the block tables in IWW: posstring "below", "in" (with
// the block's number and size) or "above" (block number and size -1).
void kysim3pm2(std::int32_t permutedrow, std::int32_t permutedcol, std::int32_t totrow, std::int32_t blockskipiww,
               std::string& posstring, std::int32_t& diagblocknumber, std::int32_t& diagblocksize,
               std::string& errmes);

// The decision on the new entries: "6600" after modifying the stored pivot
// information (kysim3m), "6499" after growing the stored pattern by the new
// entries (sorted into column order) or giving back this step's own LHS.
void kysim3cl(std::int32_t totrow, std::int32_t& lhsnz, std::int32_t& lhsnzpivot, std::int32_t numbernewentries,
              std::int32_t kmstsl, std::int32_t kstepa, std::int32_t blockskipiww, std::int32_t iptro,
              std::int32_t iptrd, int pwkun, std::int32_t nblock, std::int32_t mblock, std::int32_t numdiagblocks,
              std::span<std::int32_t> newfoundindiagblock, bool keepaddingtorupivlhsma48, bool rcpu,
              std::string_view pivath, std::int32_t& nkeep1, std::int32_t lhsnzorig, bool checkallnewpos,
              std::int32_t maxnewsubmat, std::int32_t& numnewsubmat, std::span<std::int32_t> newsubmatcvcno,
              std::span<std::int32_t> newsubmateqno, bool rupivaddsubmatfornewentry, bool& storedsubmatentriesok,
              bool ludecomposetranspose, bool storednewentriesok, bool maymodifypivotinfo,
              bool nomodifyasblocknolongertriang, bool modifypivotinfoonlyifallabove, bool checknewpermutedpos,
              bool islastlhsentry, bool& modifypivotinfo, bool& modifypivotinfoallabove,
              std::int32_t numnewabovediag, std::int32_t numnewindiag, std::int32_t numnewbelowdiag,
              std::int32_t maxposuse, std::int32_t copyskippos, std::int32_t newskipeqcoef,
              std::int32_t newskipeqrow, std::int32_t newskipeqcol, std::span<std::int32_t> numnewincol,
              std::span<std::int32_t> wherenewincol, std::span<std::int32_t> wherenewinoffdiagcol,
              std::span<std::int32_t> wherenewindiagcol, std::span<std::int32_t> eqcoladdindiag,
              std::span<std::int32_t> eqcoladdoffdiag, std::span<std::int32_t> numnewindiagpermcol,
              std::span<std::int32_t> numnewoffdiagpermcol, std::int32_t& eqcolskipforeqrow,
              std::string& gotostring, std::string& errmes);

}  // namespace classic
