// kysim3pr prepares the LHS store for the comparison of this step's LHS with
// the stored pattern: the stored pattern's rows go to the front of the store
// with zero values, this step's LHS moves up behind it, and with positions to
// classify the stored KEEP is read and the diagonal blocks of the permuted LHS
// tabulated in IWW. kysim3pm2 and kysim3pm1 answer, from those tables, where
// one position lies against the diagonal blocks.
#include "classic/kysim3.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/reporters.h"
#include "classic/debug_dumps.h"
#include "classic/kysim5.h"
#include "classic/pivot_records.h"
#include "classic/reuse_store.h"
#include "headers/har_format.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"

namespace classic {
namespace {

// kysim3pr lays both patterns out in one store and, when asked to classify, fills IWW with tables
// indexed by permuted position. kysim3pm1 then takes one new entry per call: it maps the row
// through KEEP, asks kysim3pm2 for the position and raises the matching counters. The three share
// IWW, KEEP and the offset blockskipiww, so the two later functions need a kysim3pr call that ran
// with a check flag on and ended without error, and nothing may overwrite those tables in between.
constexpr std::string_view reuse_pr_routine = "KYSIM3PR";

// DEBG(54): this step's LHS as it came (values, rows, column starts) on the
// run's old-LHS file in the scratch directory, which the check after a
// failed reuse reads back; DEBG(32) lists it too.
void reuse_pr_write_old_lhs(std::int32_t nc, std::int32_t n, std::string& errmes) {
    constexpr auto record_values = static_cast<std::int32_t>(headers::mmrlr);
    write_old_lhs_file(n, nc, record_values, record_values, errmes);
    if (base::failed(errmes) || !base::kydebg.on(32)) return;
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const auto coef = store.eqcoef();
    const auto row = store.eqrow();
    // The cap of 6000 applies to the entries; the column starts are listed for all n columns,
    // without the closing one.
    const std::int32_t shown = std::min<std::int32_t>(nc, 6000);
    reuse::say("DEBG(32) output from KYSIM3");
    reuse::say("EQCOEF:");
    for (std::int32_t k = 1; k <= shown; ++k) reuse::say(reuse::real(coef[static_cast<std::size_t>(k - 1)]));
    reuse::say("EQROW:");
    for (std::int32_t k = 1; k <= shown; ++k) reuse::say(reuse::num(row[static_cast<std::size_t>(k - 1)]));
    reuse::say("COLPTR:");
    for (std::int32_t k = 1; k <= n; ++k) reuse::say(reuse::num(j5.colptr(k)));
    reuse::say("End of DEBG(32) output from KYSIM3");
}

}  // namespace

// There are two ways to fail. A store too small for both patterns leaves errmes alone and returns
// gotostring 6499 for the caller to act on; the other failures are reported through errmes. The
// block offsets and ikeep1read are set only when one of the two check flags is on.
void kysim3pr(bool checknewpermutedpos, bool checkallnewpos, bool rcpu, bool& localcanreusepivots,
              std::int32_t lhsnz, bool& lhsnzorigset, std::int32_t& lhsnzorig, std::int32_t lhsnzpivot,
              std::int32_t totrow, int pwkun, std::int32_t copyskippos, std::string_view lhsath,
              std::string_view pivath, bool& ikeep1read, std::int32_t& numdiagblocks, std::int32_t& nkeep1,
              std::int32_t& iptrl, std::int32_t& iptru, std::int32_t& iptrd, std::int32_t& iptro,
              std::int32_t& nblock, std::int32_t& mblock, std::int32_t& blockskipiww, std::string& gotostring,
              std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM3PR");
    gotostring = "    ";
    localcanreusepivots = true;
    lhsnzorig = lhsnz;
    lhsnzorigset = true;
    auto& store = memory::kymnz;
    auto& j5 = memory::jwinc5;
    const std::int64_t nc = lhsnz, np = lhsnzpivot, n = totrow;
    const auto r = reuse_pr_routine;

    // This has to come before the move, because the entries are listed from position 1 and the
    // starts from COLPTR, and both are overwritten later.
    if (base::kydebg.on(54)) {
        reuse_pr_write_old_lhs(lhsnz, totrow, errmes);
        if (base::failed(errmes)) return;
    }

    // Room for both copies in each of the three arrays.
    auto coef = store.eqcoef();
    auto row = store.eqrow();
    auto col = store.eqcol();
    const std::int64_t mmnz48 = std::min<std::int64_t>({store.mmnz48, static_cast<std::int64_t>(coef.size()),
                                                        static_cast<std::int64_t>(row.size())});
    const std::int64_t eqcol_room = std::min<std::int64_t>(store.mmnz2, static_cast<std::int64_t>(col.size()));
    // With 100 stored and 120 current entries each array needs 220 places. Nothing has been moved
    // yet, so this step's LHS is still intact when the caller gets 6499.
    if (np + nc > mmnz48 || np + nc > eqcol_room) {
        reuse::say("(Unable to reuse pivots - MMNZ too small)");
        gotostring = "6499";
        return;
    }
    // The zero fill further down clears the first lhsnzpivot values, so the caller must pass an
    // offset of at least lhsnzpivot or moved values would be lost.
    if (copyskippos < 0 || copyskippos + nc > mmnz48 || copyskippos + nc > eqcol_room) {
        reuse::stop(r, "E-CopySkipPos outside the LHS store", base::prog_err_id, errmes);
        return;
    }

    // This step's LHS moves up by the offset, from the top down since the
    // two ranges may overlap.
    for (std::int64_t k = nc; k >= 1; --k) {
        // With three entries and an offset of 1 the moves are 3 to 4, 2 to 3, 1 to 2; starting at
        // 1 would overwrite entry 2 before it had moved.
        const auto from = static_cast<std::size_t>(k - 1), to = static_cast<std::size_t>(k - 1 + copyskippos);
        coef[to] = coef[from];
        row[to] = row[from];
        col[to] = col[from];
    }

    // This step's column starts.
    std::span<std::int32_t> iww = j5.iww.values();
    std::span<std::int32_t> colptr = j5.colptr.values();
    if (static_cast<std::int64_t>(iww.size()) < n + 1 || static_cast<std::int64_t>(colptr.size()) < n + 1) {
        reuse::stop(r, "E-IWW or COLPTR too small for the LHS", base::prog_err_id, errmes);
        return;
    }
    // COLPTR is about to receive the stored pattern's starts, so this step's are saved in IWW
    // first. They are not shifted: column j of the moved LHS begins at copyskippos + IWW(j). The
    // closing start lhsnz + 1 lets the last column be walked like the others.
    std::copy_n(colptr.begin(), n, iww.begin());
    iww[static_cast<std::size_t>(n)] = lhsnz + 1;

    // The stored pattern's rows and column starts, values 0.
    pwk::read_lhs_section(r, pwkun, lhsath, row, lhsnzpivot, colptr, totrow, errmes);
    if (base::failed(errmes)) return;
    std::fill_n(coef.begin(), np, 0.0F);

    if (!(checknewpermutedpos || checkallnewpos)) return;

    // The stored pivot information and the block tables of its permuted LHS.
    if (ikeep1read) {
        reuse::stop(r, "E-IKEEP1Read should never be true here", base::prog_err_id, errmes);
        return;
    }
    std::int32_t sizeeqrowread = -1;
    kysim5a(pwkun, totrow, lhsnzpivot, rcpu, pivath, true, nkeep1, numdiagblocks, sizeeqrowread, errmes);
    if (base::failed(errmes)) return;
    ikeep1read = true;
    std::span<std::int32_t> keep = j5.ikeep1.values();
    // These are the highest slots used below: IWW ends at blockskipiww + 4n = 6n + 1, KEEP at
    // mblock + 3 * numdiagblocks.
    if (static_cast<std::int64_t>(iww.size()) < 6 * n + 1 ||
        static_cast<std::int64_t>(keep.size()) < 6 * n + 1 + 3 * static_cast<std::int64_t>(numdiagblocks)) {
        reuse::stop(r, "E-IWW or KEEP too small for the block tables", base::prog_err_id, errmes);
        return;
    }
    // KEEP(n+p) names the column standing at permuted position p; the inverse goes behind the
    // column starts, in IWW(n+2..2n+1). With n = 3 and KEEP(4..6) = 2, 3, 1, IWW(5..7) becomes 3,
    // 1, 2. The range test keeps a damaged value from being used as an index.
    for (std::int32_t p = 1; p <= totrow; ++p) {
        const std::int32_t j = reuse::at(keep, n + p, r, "KEEP");
        if (j < 1 || j > totrow) {
            reuse::stop(r, "E-Pivot work file damaged", base::prog_err_id, errmes);
            return;
        }
        reuse::at(iww, n + 1 + j, r, "IWW") = p;
    }
    iptrl = 2 * totrow;
    iptru = 3 * totrow;
    iptrd = 4 * totrow;
    iptro = 5 * totrow + 1;
    nblock = 6 * totrow;
    mblock = 6 * totrow + 1;
    // For n = 5 this is 11, the last slot of the inverse permutation, so the block tables start at
    // 12. nblock is then 30 and mblock 31, which puts the size and the flag of block b side by
    // side at KEEP(30+3b) and KEEP(31+3b).
    blockskipiww = 2 * totrow + 1;

    // before counts the columns of the blocks already tabulated. With n = 5 and blocks of 2 and 3,
    // the second flagged negative, positions 1 and 2 get first 1, last 2, number 1, size 2, and
    // positions 3 to 5 get first -3, last 5, number 2, size 3.
    std::int64_t before = 0;
    for (std::int32_t b = 1; b <= numdiagblocks; ++b) {
        const std::int32_t size = reuse::at(keep, nblock + 3 * b, r, "KEEP");
        const bool triangular = reuse::at(keep, mblock + 3 * b, r, "KEEP") < 0;
        // Leaving here keeps a bad size from writing past its table of n slots.
        if (size < 0 || before + size > n) break;
        for (std::int64_t p = before + 1; p <= before + size; ++p) {
            // The minus sign is what marks a triangular block, so readers must take the absolute
            // value before comparing columns.
            reuse::at(iww, blockskipiww + p, r, "IWW") = static_cast<std::int32_t>(triangular ? -(before + 1) : before + 1);
            reuse::at(iww, blockskipiww + n + p, r, "IWW") = static_cast<std::int32_t>(before + size);
            reuse::at(iww, blockskipiww + 2 * n + p, r, "IWW") = b;
            reuse::at(iww, blockskipiww + 3 * n + p, r, "IWW") = size;
        }
        before += size;
    }
    // A smaller total would leave some positions without a block, their slots holding whatever IWW
    // held before.
    if (before != n) reuse::stop(r, "E-ColsBefore problem", base::prog_err_id, errmes);
}

// A diagonal block spans the same range of rows and columns, so the range stored for the row can
// be compared with the column. With blocks of 2 and 3, row 4 spans columns 3 to 5: column 2 is
// below and column 5 is in, while for row 1 column 3 is above. Number and size stay -1 unless the
// position is in a block.
void kysim3pm2(std::int32_t permutedrow, std::int32_t permutedcol, std::int32_t totrow, std::int32_t blockskipiww,
               std::string& posstring, std::int32_t& diagblocknumber, std::int32_t& diagblocksize,
               std::string& errmes) {
    (void)errmes;
    diagblocknumber = -1;
    diagblocksize = -1;
    std::span<std::int32_t> iww = memory::jwinc5.iww.values();
    const std::int64_t n = totrow;
    const std::int32_t first = std::abs(reuse::at(iww, blockskipiww + permutedrow, "KYSIM3PM2", "IWW"));
    if (permutedcol < first) {
        posstring = "below";
    } else if (permutedcol <= reuse::at(iww, blockskipiww + n + permutedrow, "KYSIM3PM2", "IWW")) {
        posstring = "in";
        diagblocknumber = reuse::at(iww, blockskipiww + 2 * n + permutedrow, "KYSIM3PM2", "IWW");
        diagblocksize = reuse::at(iww, blockskipiww + 3 * n + permutedrow, "KYSIM3PM2", "IWW");
    } else {
        posstring = "above";
    }
}

// Call it once for each new entry, as the counters are raised and never reset here. thisrow is an
// original row number while permutedcol is already permuted; KEEP turns the first into its
// permuted row and the second back into its original column.
void kysim3pm1(std::int32_t thisrow, std::int32_t permutedcol, std::int32_t totrow, std::int32_t blockskipiww,
               std::string& posstring, std::int32_t& numnewbelowdiag, std::int32_t& numnewindiag,
               std::int32_t& numnewabovediag, std::span<std::int32_t> numnewincol,
               std::span<std::int32_t> numnewindiagpermcol, std::span<std::int32_t> numnewoffdiagpermcol,
               std::int32_t numdiagblocks, std::span<std::int32_t> newfoundindiagblock, std::string& errmes) {
    constexpr std::string_view r = "KYSIM3PM1";
    std::span<std::int32_t> keep = memory::jwinc5.ikeep1.values();
    std::span<std::int32_t> iww = memory::jwinc5.iww.values();
    const std::int64_t n = totrow;
    const std::int32_t pr = reuse::at(keep, thisrow, r, "KEEP");
    const std::int32_t column = reuse::at(keep, n + permutedcol, r, "KEEP");
    // Counted by original column before the position is known, so it includes entries below the
    // blocks, which get no count per permuted column.
    ++reuse::at(numnewincol, column, r, "NumNewInCol");

    std::int32_t block = -1, size = -1;
    kysim3pm2(pr, permutedcol, totrow, blockskipiww, posstring, block, size, errmes);
    if (posstring == "below") {
        ++numnewbelowdiag;
    } else if (posstring == "above") {
        ++numnewabovediag;
        ++reuse::at(numnewoffdiagpermcol, permutedcol, r, "NumNewOffDiagPermCol");
    } else if (posstring == "in") {
        ++numnewindiag;
        ++reuse::at(numnewindiagpermcol, permutedcol, r, "NumNewInDiagPermCol");
        const std::int32_t b = reuse::at(iww, blockskipiww + 2 * n + pr, r, "IWW");
        if (b > numdiagblocks) {
            reuse::stop(r, "E-Block number beyond the diagonal blocks", base::prog_err_id, errmes);
            return;
        }
        ++reuse::at(newfoundindiagblock, b, r, "NewFoundInDiagBlock");
    } else {
        reuse::stop(r, "E-Unexpected PosString: " + posstring, base::prog_err_id, errmes);
        return;
    }

    // The counters are final by now; the rest only lists the entry.
    if (base::kydebg.on(147)) {
        reuse::say(" This entry would be in row " + reuse::num(pr) + " and col " + reuse::num(permutedcol) +
                   " of permuted matrix.");
        std::string where = posstring;
        if (posstring == "in") {
            const bool triangular = reuse::at(iww, blockskipiww + pr, r, "IWW") < 0;
            where = permutedcol == pr ? "in (on " : (permutedcol > pr ? "in (above " : "in (below ");
            where += triangular ? "diag in triangular)" : "diagonal)";
        }
        reuse::say(" This entry would be " + where + " diagonal blocks in permuted matrix.");
        if (posstring == "in")
            reuse::say(" This is diagonal block number " + reuse::num(block) + ", of size " + reuse::num(size) +
                       ".");
    }
}

}  // namespace classic
