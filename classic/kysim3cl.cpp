// kysim3cl decides what a step does with the LHS entries that the stored
// pattern lacks: modify the stored pivot information to take them ("6600"),
// or ask for a new analysis ("6499") of the stored pattern grown by them
// (sorted into column order, so that later steps find them in place) or of
// this step's own LHS given back as it came.
#include "classic/kysim3.h"

#include <algorithm>
#include <string>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/manref_lookup.h"
#include "base/reporters.h"
#include "classic/kysim3m.h"
#include "classic/kysim3sm.h"
#include "classic/reuse_store.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "sparse/ma28.h"

namespace classic {
namespace {

constexpr std::string_view reuse_cl_routine = "KYSIM3CL";

// EQCOL(k) = j for the entries of column j, from COLPTR.
void reuse_cl_columns_from_colptr(std::int32_t n, std::string& errmes) {
    auto col = memory::kymnz.eqcol();
    auto colptr = std::span<std::int32_t>(memory::jwinc5.colptr.values());
    // Column J owns positions COLPTR(J) to COLPTR(J+1)-1, so COLPTR(N+1) must be set before this
    // runs. Two equal neighbours mean an empty column: with N=3 and COLPTR = 1, 3, 3, 4 the loop
    // writes EQCOL(1..3) = 1, 1, 3.
    for (std::int32_t j = 1; j <= n; ++j) {
        const std::int32_t from = reuse::at(colptr, j, reuse_cl_routine, "COLPTR");
        const std::int32_t to = reuse::at(colptr, j + 1, reuse_cl_routine, "COLPTR");
        for (std::int32_t k = from; k < to; ++k) reuse::at(col, k, reuse_cl_routine, "EQCOL") = j;
        if (base::failed(errmes)) return;
    }
}

// The report of where the new entries lie (DEBG(151) adds the blocks).
void reuse_cl_position_report(std::int32_t numnewabovediag, std::int32_t numnewindiag, std::int32_t numnewbelowdiag,
                              std::int32_t nblock, std::int32_t mblock, std::int32_t numdiagblocks,
                              std::span<std::int32_t> newfoundindiagblock) {
    reuse::say("Are " + reuse::num(numnewabovediag) + " \"new\" entries above the diagonal blocks.");
    reuse::say("Are " + reuse::num(numnewindiag) + " \"new\" entries in the diagonal blocks.");
    reuse::say("Are " + reuse::num(numnewbelowdiag) + " \"new\" entries below the diagonal blocks.");
    // The three counts are always printed; the listing by block needs DEBG(151) and at least one
    // new entry inside a diagonal block.
    if (numnewindiag <= 0 || !base::kydebg.on(151)) return;
    std::span<std::int32_t> keep = memory::jwinc5.ikeep1.values();
    std::int32_t nontriangular = 0, total = 0;
    for (std::int32_t b = 1; b <= numdiagblocks; ++b) {
        const std::int32_t found = reuse::at(newfoundindiagblock, b, reuse_cl_routine, "NewFoundInDiagBlock");
        if (found <= 0) continue;
        const std::int32_t size = reuse::at(keep, nblock + 3 * b, reuse_cl_routine, "KEEP");
        // A negative KEEP(MBLOCK+3b) marks a block held as triangular. kysim3m_extend tests the
        // same cell when a new entry falls below the diagonal of such a block.
        const bool triangular = reuse::at(keep, mblock + 3 * b, reuse_cl_routine, "KEEP") < 0;
        reuse::say("[Found " + reuse::num(found) + " \"new\" entries in " +
                   (triangular ? "originally triangular" : "non-triangular") + " block number " + reuse::num(b) +
                   " size " + reuse::real(static_cast<float>(size)) + "]");
        if (!triangular) {
            // The closing totals cover non-triangular blocks only: with hits in a triangular block
            // of size 4 and a full block of size 7, the last line reports 1 block of total size 7.
            ++nontriangular;
            total += size;
        }
    }
    reuse::say("Found \"new\" entries in " + reuse::num(nontriangular) + " non-triangluar blocks of total size " +
               reuse::num(total));
}

}  // namespace

// Picks one of three ways, carries it out on the shared LHS store and names the caller's next step
// in gotostring. Modifying hands the work to kysim3m and answers "6600"; growing the stored
// pattern and giving back this step's LHS both rewrite EQCOEF, EQROW, EQCOL, COLPTR and lhsnz and
// answer "6499". After a failure errmes holds the text and gotostring stays blank, so errmes has
// to be tested first.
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
              std::string& gotostring, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM3CL");
    (void)kmstsl;
    (void)kstepa;
    const auto r = reuse_cl_routine;
    gotostring = "    ";
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    // Taken by value because lhsnzpivot and lhsnz are references that change further down; the
    // closing message still compares the two counts as they were on entry.
    const std::int32_t np = lhsnzpivot, nc = lhsnzorig, n = totrow;

    // Where the new entries lie.
    if (checknewpermutedpos) {
        // The position report is tied to the last LHS entry of the step; a call with position
        // checking on before that entry is a stop, not a partial report.
        if (!islastlhsentry) {
            reuse::stop(r, "E-Expect IsLastLHSEntry to be true", base::prog_err_id, errmes);
            return;
        }
        reuse_cl_position_report(numnewabovediag, numnewindiag, numnewbelowdiag, nblock, mblock, numdiagblocks,
                                 newfoundindiagblock);
    }

    // Whether the stored pivot information can take the new entries.
    enum class reuse_cl_way { modify, grow, give_back };
    reuse_cl_way way = storednewentriesok ? reuse_cl_way::grow : reuse_cl_way::give_back;
    // Modifying needs at least one new entry above or inside the diagonal blocks and none below
    // them, since an entry below would break the block upper triangular form that the old pivot
    // sequence rests on. For example, counts of 3 above, 2 inside and 0 below pass here, while 3,
    // 2 and 1 do not.
    if (storednewentriesok && maymodifypivotinfo && !nomodifyasblocknolongertriang &&
        (numnewabovediag > 0 || numnewindiag > 0) && numnewbelowdiag == 0) {
        // With 3 entries above and 2 inside, a false modifypivotinfoonlyifallabove gives
        // modification with modifypivotinfoallabove = false; a true one refuses, prints the note
        // below and leaves the way at grow. Unless modification is chosen, both output flags keep
        // the values the caller passed in.
        if (!modifypivotinfoonlyifallabove) {
            modifypivotinfo = true;
            modifypivotinfoallabove = numnewindiag == 0;
            way = reuse_cl_way::modify;
        } else if (numnewindiag == 0) {
            modifypivotinfo = true;
            modifypivotinfoallabove = true;
            way = reuse_cl_way::modify;
        } else {
            reuse::say("\\\\n [Not reusing pivots since are \"new\" entries in\\\\n   the diagonal blocks.]");
            // The manual reference is only informative, so its text goes to a local string and
            // errmes stays untouched.
            std::string ignored;
            base::manreftt("diz9.5.2", "[See section 5.2 of ZAV-9.]", ignored);
        }
    }
    // Growing also needs the caller's consent to keep adding to the stored pattern; without it the
    // step falls back to its own LHS.
    if (way == reuse_cl_way::grow && !keepaddingtorupivlhsma48) way = reuse_cl_way::give_back;

    if (way == reuse_cl_way::modify) {
        // kysim3m raises lhsnzpivot to the extended count itself; lhsnz is not changed on this
        // way.
        kysim3m(numdiagblocks, nkeep1, pivath, rcpu, pwkun, iptrd, iptro, mblock, blockskipiww, numbernewentries,
                lhsnzpivot, numnewindiag, modifypivotinfoallabove, totrow, eqcoladdindiag, eqcoladdoffdiag,
                numnewincol, wherenewincol, wherenewinoffdiagcol, wherenewindiagcol, numnewindiagpermcol,
                numnewoffdiagpermcol, newskipeqcoef, newskipeqrow, newskipeqcol, eqcolskipforeqrow, errmes);
        if (base::failed(errmes)) return;
        gotostring = "6600";
        return;
    }

    if (way == reuse_cl_way::grow) {
        // The stored pattern with its column numbers and the new entries
        // behind it, sorted into column order.
        reuse_cl_columns_from_colptr(n, errmes);
        if (base::failed(errmes)) return;
        auto coef = store.eqcoef();
        auto row = store.eqrow();
        auto col = store.eqcol();
        // Ascending order lets source and target overlap: as long as the skips are not below P,
        // each new entry is read before its cell is written.
        for (std::int32_t k = 1; k <= numbernewentries; ++k) {
            reuse::at(coef, np + k, r, "EQCOEF") = reuse::at(coef, newskipeqcoef + k, r, "EQCOEF");
            reuse::at(col, np + k, r, "EQCOL") = reuse::at(col, newskipeqcol + k, r, "EQCOL");
            reuse::at(row, np + k, r, "EQROW") = reuse::at(row, newskipeqrow + k, r, "EQROW");
        }
        lhsnz = np + numbernewentries;
        std::span<std::int32_t> colptr = j5.colptr.values();
        // One cell more than the number of columns is needed, for the end pointer set after the
        // sort.
        if (static_cast<std::int64_t>(colptr.size()) < n + 1) {
            reuse::stop(r, "E-COLPTR too small for the LHS", base::prog_err_id, errmes);
            return;
        }
        // The sort uses column numbers as indices into COLPTR, so a value outside 1..N has to be
        // caught before the call.
        for (std::int32_t k = 1; k <= lhsnz; ++k) {
            const std::int32_t j = col[static_cast<std::size_t>(k - 1)];
            if (j < 1 || j > n) {
                reuse::stop(r, "E-Column out of range", base::prog_err_id, errmes);
                return;
            }
        }
        // Sorts in place, moving values and rows together and filling COLPTR(1..N) with the column
        // starts.
        sparse::mc20a(n, lhsnz, coef, row, colptr, col, 0);
        // The end pointer closes column N and must be in place before EQCOL is rebuilt from
        // COLPTR. With P=4 and one new entry, lhsnz is 5 and COLPTR(N+1) becomes 6.
        colptr[static_cast<std::size_t>(n)] = lhsnz + 1;
        reuse_cl_columns_from_colptr(n, errmes);
        if (base::failed(errmes)) return;
        // Runs after the sort, when lhsnz and the arrays already describe the grown pattern.
        if (rupivaddsubmatfornewentry) {
            kysim3sm(maxnewsubmat, numnewsubmat, newsubmatcvcno, newsubmateqno, ludecomposetranspose, lhsnz,
                     maxposuse, maxposuse, maxposuse, storedsubmatentriesok, errmes);
            if (base::failed(errmes)) return;
        }
    } else {
        // This step's own LHS, as it came.
        if (checkallnewpos && !islastlhsentry) {
            reuse::stop(r, "E-Should not get here", base::prog_err_id, errmes);
            return;
        }
        lhsnz = nc;
        auto coef = store.eqcoef();
        auto row = store.eqrow();
        auto col = store.eqcol();
        // Moves the step's entries down over the stored pattern. With copyskippos = 2, entry 1
        // comes from 3, entry 2 from 4 and entry 3 from 5, so an overlapping source is read before
        // it is overwritten; running downwards would destroy it.
        for (std::int32_t k = 1; k <= nc; ++k) {
            reuse::at(coef, k, r, "EQCOEF") = reuse::at(coef, copyskippos + k, r, "EQCOEF");
            reuse::at(row, k, r, "EQROW") = reuse::at(row, copyskippos + k, r, "EQROW");
            reuse::at(col, k, r, "EQCOL") = reuse::at(col, copyskippos + k, r, "EQCOL");
        }
        std::span<std::int32_t> colptr = j5.colptr.values();
        std::span<std::int32_t> iww = j5.iww.values();
        // Column N ends with this step's last entry again, not the stored
        // pattern's, so that what follows sees a consistent LHS.
        for (std::int32_t j = 1; j <= n + 1; ++j) reuse::at(colptr, j, r, "COLPTR") = reuse::at(iww, j, r, "IWW");
    }

    reuse::say(np < nc ? "(Unable to reuse pivots - more LHS entries this time)"
                       : "(Unable to reuse pivots - one entry in new position)");
    // Growing and giving back share this label; by now lhsnz and the store hold whichever pattern
    // was chosen.
    gotostring = "6499";
}

}  // namespace classic
