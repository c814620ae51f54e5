// What the classic step solver tells about the block triangular form of the
// LHS: after the MA48 analysis the block ends, the check of the diagonal
// entries and the listing of every block and pivot by name; after the
// factorisation the counts of entries in the diagonal and off-diagonal blocks
// before and after the LU decomposition. Nothing here changes a kernel
// result; iww is the only scratch.
#include "classic/lu_statistics.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/fixed_text.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "input/component_lists.h"
#include "lu/print_singularity_report.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "solver/factorize_matrix.h"
#include "sparse/ma28.h"
#include "sparse/ma48.h"

namespace classic {
namespace {

// Writes two kinds of text about the block triangular form, each behind debug switches: a
// diagnosis of the MA48 analysis and a summary after the factorisation. The diagnosis and the MA28
// form of the summary read the kernel's integer array through ikeep1 with 1-based indices, test
// the highest index first and then walk the blocks row by row; the MA48 form only prints figures
// gathered elsewhere. The scratch array iww is refilled for each purpose, with block ends or with
// an inverted row permutation, so its content counts only until the next refill. A structure that
// does not add up goes to lustats_stop, and the caller finds the reason in errmes.
constexpr std::string_view lustats_routine = "KYSIM";

using base::failed;
using base::say;

std::string lustats_num(std::int64_t v) { return base::str_from_int8(v).chars(); }

// Every call is followed by a return in its caller, so a report breaks off at the first fault and
// reads nothing more from an array found inconsistent.
void lustats_stop(std::string_view text, std::string& errmes) {
    // The whole text, whatever the caller held before.
    errmes.clear();
    base::set_errmes(errmes, text);
    base::error_stop(lustats_routine, errmes, base::prog_err_id);
}

// Entry k (1-based) of ikeep1 or iww, checked: an index outside the array is
// a fault of the program.
struct lustats_array {
    // The span refers to the shared array itself, so a write through a const lustats_array still
    // reaches iww. The call operator does not test its index; fits has to be asked first, as a
    // rule once for the highest index a routine will use.
    std::span<std::int32_t> v;
    bool fits(std::int64_t k) const { return k >= 1 && k <= static_cast<std::int64_t>(v.size()); }
    std::int32_t& operator()(std::int64_t k) const { return v[static_cast<std::size_t>(k - 1)]; }
};

// The name in a row's or column's label: the text before its first "(",
// cut to len characters.
std::string lustats_bare_name(const std::string& label, std::size_t len) {
    // A label such as "abc(x,y)" gives "abc"; one without a parenthesis is taken whole, less its
    // trailing blanks. With len 15 a name of 18 characters loses its last 3 and is looked up in
    // that cut form.
    const std::string_view text = base::trim_right(label);
    const std::size_t open = text.find('(');
    return std::string(text.substr(0, std::min(open == std::string_view::npos ? text.size() : open, len)));
}

// Looks for name among the first number entries of the table. Only found is kept from the search:
// the position and any error text are dropped, so a caller learns nothing but known or unknown.
bool lustats_known(const std::string& name, std::span<const std::string> table, int number) {
    bool found = false;
    int pos = 0;
    std::string ignored;
    // The count is held within the table: for 10 names a number of 12 becomes 10 and -1 becomes 0.
    // With 0 there is no search and the name is unknown.
    const int count = std::clamp(number, 0, static_cast<int>(table.size()));
    if (count > 0) base::gicfd(name, static_cast<int>(table.size()), table, 1, count, found, pos, ignored);
    return found;
}

// The compact list of the block ends iww(1..nd).
void lustats_block_ends(std::span<const std::int32_t> ends, std::int32_t nd, std::string& errmes) {
    say(" Diagonal blocks end at rows: ");
    input::prcmp(0, ends, nd, 0, 78, errmes);
}

// Reads what MA28 left in ikeep1: entries 1..n are the numbers of factor entries by row, and
// entries n+1..2n show the block boundaries by their sign. Besides writing, it refills iww and
// sets maxnzludiag and maxnzludiagblocknumber in kyma48b1, the same two fields that the MA48 form
// prints.
void lustats_ma28_report(const kysim_call& c, std::string& errmes) {
    const std::int64_t n = c.n;
    const lustats_array keep{memory::jwinc5.ikeep1.values()};
    const lustats_array iww{memory::jwinc5.iww.values()};
    // The highest index used below is 2n in KEEP and n in iww, so this one test covers the
    // accesses of the whole routine.
    if (n < 1 || !keep.fits(2 * n) || !iww.fits(n)) {
        lustats_stop("E-MA28 block arrays too short", errmes);
        return;
    }
    // The block ends.
    std::int32_t nd = 0;
    // A row whose second entry is not positive closes its block. Row n closes the last block
    // whatever its sign, so it is left to the line after the loop: with n = 5 and one mark at row
    // 2, the ends are 2 and 5 and nd is 2.
    for (std::int64_t r = 1; r <= n - 1; ++r)
        if (keep(n + r) <= 0) iww(++nd) = static_cast<std::int32_t>(r);
    iww(++nd) = static_cast<std::int32_t>(n);
    // The count taken from the signs must agree with the kernel's own number of blocks, which
    // bounds the walk over the blocks further down.
    if (nd != sparse::mc23b.num) {
        lustats_stop("numd is not equal nd", errmes);
        return;
    }
    // Debug option 102 lists the block ends.
    if (base::kydebg.on(102)) {
        lustats_block_ends(iww.v, nd, errmes);
        if (failed(errmes)) return;
    }
    // 3-4.
    const auto& s28 = sparse::kyma28a;
    const auto& idisp = sparse::ma28g.idisp;
    say("[Information about diagonal and off-diagonal blocks.] ----");
    say(" (Largest diagonal block is of order " + lustats_num(s28.maxdiagnumrows) + ". It has " +
        lustats_num(s28.maxdiagnumnz) + " nonzeros before LU decomp.)");
    say("   [This is diagonal block number " + lustats_num(s28.maxdiagblocknumber) + ".]");
    say(" (Total number of entries before LU in all diagonal blocks is " + lustats_num(s28.totdiagnumnz) + ".)");
    // The off-diagonal entries lie ahead of the factors in the store, so idisp[0] = 11 means 10 of
    // them.
    say(" (Total number of entries in all off-diagonal blocks is " + lustats_num(idisp[0] - 1) + ".)");
    // The diagonal blocks' entries must add up to what IDISP says.
    std::int64_t totnzdiag28 = 0;
    // With idisp holding 11 and 60, the row counts must add up to 60 - 11 + 1 = 50. The sum and
    // the difference are formed in 64 bits.
    for (std::int64_t r = 1; r <= n; ++r) totnzdiag28 += keep(r);
    if (totnzdiag28 != static_cast<std::int64_t>(idisp[1]) - idisp[0] + 1) {
        lustats_stop("E-TOTNZDIAG,IDISP problem", errmes);
        return;
    }
    say(" (Total number of nonzeros in diag blocks after LU decomp is " + lustats_num(totnzdiag28) + ".)");
    // The block with most factor entries; a tie keeps the first.
    auto& b1 = sparse::kyma48b1;
    std::int64_t maxnz = 0;
    // Stays -1 when no block has a factor entry.
    std::int32_t maxblock = -1;
    std::int64_t r = 1;
    for (std::int32_t block = 1; block <= sparse::mc23b.num && r <= n; ++block) {
        std::int64_t count = 0;
        // The inner loop goes on from the row where the block before it ended. On a mark r is
        // stepped before the break, so the next block starts at its own first row; the last block
        // ends by running past n.
        for (; r <= n; ++r) {
            count += keep(r);
            if (keep(n + r) < 0) {
                ++r;
                break;
            }
        }
        // Row counts 3, 4, 2, 2, 3 with a mark at row 2 give 7 for both blocks; as 7 is not
        // greater than 7, block 1 stays the largest.
        if (count > maxnz) {
            maxnz = count;
            maxblock = block;
        }
    }
    b1.maxnzludiag = static_cast<int>(maxnz);
    b1.maxnzludiagblocknumber = maxblock;
    // 7-8.
    say(" (Largest number of nonzeros in diagonal block after LU is " + lustats_num(b1.maxnzludiag) +
        ".)\\\\n   [This is diagonal block number " + lustats_num(b1.maxnzludiagblocknumber) + ".]");
    say("[End of info about diagonal and off-diagonal blocks.] ----");
}

void lustats_ma48_report(const kysim_call& c) {
    const auto& a1 = sparse::kyma48a1;
    const auto& a2 = sparse::kyma48a2;
    const auto& b1 = sparse::kyma48b1;
    say("[Information about diagonal and off-diagonal blocks.] ----");
    // INFO(7) to INFO(9) come from the analysis, so the lines built on them are left out when the
    // factorisation reused an earlier one.
    if (c.nd48a)
        say(" (Largest non-triangular diag block is of order " + lustats_num(c.info(7)) +
            ".)\\\\n (Sum of orders of all non-triangular diag blocks is " + lustats_num(c.info(8)) + ".)");
    say(" (Largest number of nonzeros in non-triang block before LU is " + lustats_num(a1.maxnzbeforediag) + ".)");
    say("   [This is diagonal block number " + lustats_num(a1.maxnzbeforediagblocknumber) + ". It has " +
        lustats_num(a1.maxnzbeforediagblocksize) + " rows.]");
    if (c.nd48a)
        say(" (Total number of entries before LU in all non-triang diag blocks is " + lustats_num(c.info(9)) + ".)");
    say(" (Largest number of nonzeros in non-triang block after LU is " + lustats_num(b1.maxnzludiag) +
        ".)\\\\n   [This is diagonal block number " + lustats_num(b1.maxnzludiagblocknumber) + ".]");
    say("    [This block had " + lustats_num(b1.nzbeforelargestnzlu) +
        " nonzeros before LU decomp.]\\\\n (Total number of nonzeros in LU decomp of all non-triang diag blocks is " +
        lustats_num(b1.totnzludiag) + ".)");
    say(" (Are " + lustats_num(a2.totnztriangblocks) + " nonzeros in triangular digaonal blocks and\\\\n   " +
        lustats_num(a2.totnzoffdiagonal) + " nonzeros in the off-diagonal blocks.)");
    say("[End of info about diagonal and off-diagonal blocks.] ----");
}

}  // namespace

// Does nothing unless an MA48 analysis ran and one of the three switches is on. The parts run in a
// fixed order, and a fault in the structure of KEEP leaves the routine, so the later parts are
// then not reached.
void kysim_block_diagnostics(kysim_call& c, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM");
    if (!c.us48a) return;
    const auto& debg = base::kydebg;
    if (!debg.on(102) && !debg.on(150) && !debg.on(110)) return;
    // Held in 64 bits because the indices are multiples of it: for n = 400,000,000 the value 6n +
    // 5 no longer fits 32 bits.
    const std::int64_t n = c.n;
    const lustats_array keep{memory::jwinc5.ikeep1.values()};
    const lustats_array iww{memory::jwinc5.iww.values()};
    // KEEP must hold its block part.
    if (n < 1 || !keep.fits(6 * n + 5)) {
        lustats_stop("E-KEEP shorter than its block part", errmes);
        return;
    }
    // The number of blocks sits in the gap between the entries of blocks 1 and 2: with n = 10,
    // block 1 uses 63 and 64, the count is at 65 and block 2 starts at 66.
    const std::int32_t nd = keep(6 * n + 5);
    // nd is bounded before the last index is derived from it: for n = 10 and nd = 4 that index is
    // 73, the packed entry of block 4.
    if (nd < 1 || nd > n || !keep.fits(6 * n + 3 * nd + 1) || !iww.fits(n)) {
        lustats_stop("E-NumDiagBlocks problem", errmes);
        return;
    }
    const auto order = [&](std::int32_t block) { return keep(6 * n + 3 * block); };
    // A negative value marks a triangular block; otherwise it is the number of rows in packed
    // storage.
    const auto packed = [&](std::int32_t block) { return keep(6 * n + 3 * block + 1); };
    // thisrow must still be the last row of the block before: after row 4, a block of order 3 is
    // shown as rows 5 and 7. stop decides only about the closing full stop.
    const auto block_head = [&](std::int32_t block, std::int64_t thisrow, bool stop) {
        say("Block number " + lustats_num(block) + ", size " + lustats_num(order(block)) + ".");
        say("Block begin/end at rows " + lustats_num(thisrow + 1) + " and " + lustats_num(thisrow + order(block)) +
            (stop ? "." : ""));
    };
    // The block ends.
    if (debg.on(102)) {
        say(" \\\\n There are " + lustats_num(nd) + " diagonal blocks.");
        std::int64_t curend = 0;
        // Running sum of the orders: 4, 3, 3 gives the ends 4, 7, 10, and the last one must be n.
        for (std::int32_t b = 1; b <= nd; ++b) {
            curend += order(b);
            iww(b) = static_cast<std::int32_t>(curend);
        }
        if (curend != n) {
            lustats_stop("E-CUREND,TOTROW problem", errmes);
            return;
        }
        lustats_block_ends(iww.v, nd, errmes);
        if (failed(errmes)) return;
    }
    // The diagonal entry of every pivot position.
    if (debg.on(150)) {
        const auto eqrow = memory::kymnz.eqrow();
        say("Beginning check on diag entries");
        std::int64_t thisrow = 0;
        for (std::int32_t b = 1; b <= nd; ++b) {
            block_head(b, thisrow, false);
            if (packed(b) < 0)
                say("Block number " + lustats_num(b) + ". Block is triangular");
            else
                say("Block number " + lustats_num(b) + ". Has " + lustats_num(packed(b)) + " rows in packed storage");
            for (std::int32_t k = 1; k <= order(b); ++k) {
                ++thisrow;
                // The sum of the orders is tested beforehand only under switch 102, so this part
                // guards its own index. With thisrow at most n, the column start read below is at
                // most entry 5n + 1.
                if (thisrow > n) {
                    lustats_stop("E-CUREND,TOTROW problem", errmes);
                    return;
                }
                bool found = false;
                // A column's entries run from its start to one before the next start, so equal
                // starts mean an empty column. Each p is tested against the store before eqrow is
                // read, and the rows are compared as pivot positions, not as original row numbers.
                for (std::int64_t p = keep(4 * n + thisrow); p < keep(4 * n + thisrow + 1) && !found; ++p)
                    found = p >= 1 && p <= static_cast<std::int64_t>(eqrow.size()) &&
                            eqrow[static_cast<std::size_t>(p - 1)] == thisrow;
                // A missing diagonal entry is only reported; the walk goes on to the next
                // position.
                if (!found) say("Diagonal entry not found in row/col " + lustats_num(thisrow));
            }
        }
        say("Ended check on diag entries");
    }
    // Every block and pivot by name.
    if (debg.on(110)) {
        // Turns the row permutation round: keep(i) is the pivot position of row i, while the
        // listing needs the row at a position. For keep = 3, 1, 2 iww becomes 2, 3, 1. This
        // overwrites the block ends, which have been written out by then.
        for (std::int64_t i = 1; i <= n; ++i) {
            const std::int32_t pos = keep(i);
            if (pos < 1 || pos > n) {
                lustats_stop("E-Row permutation out of range", errmes);
                return;
            }
            iww(pos) = static_cast<std::int32_t>(i);
        }
        std::int64_t totsizetriang = 0, totsizenontriang = 0, largestnontriang = 0;
        std::int32_t numnontriang = 0;
        for (std::int32_t b = 1; b <= nd; ++b) {
            if (packed(b) < 0) {
                totsizetriang += order(b);
            } else {
                totsizenontriang += order(b);
                ++numnontriang;
                largestnontriang = std::max<std::int64_t>(largestnontriang, order(b));
            }
        }
        say(" Are " + lustats_num(nd) + " diagonal blocks of which " + lustats_num(numnontriang) +
            " are non-triangular.");
        say(" Total size of non-triangular is " + lustats_num(totsizenontriang) + ". Largest is of size " +
            lustats_num(largestnontriang) + ".");
        say(" Total size of triangular blocks is " + lustats_num(totsizetriang) + ".");
        const lu::lhs_names names = solver::step_lhs_names();
        const auto& j1 = memory::jwinc1;
        const auto& vc = model_tables::vc;
        const auto& eq = model_tables::eq;
        std::int64_t thisrow = 0;
        for (std::int32_t b = 1; b <= nd; ++b) {
            block_head(b, thisrow, true);
            if (packed(b) < 0)
                say("Block number " + lustats_num(b) + ". Block is triangular.");
            else
                say("Block number " + lustats_num(b) + ". Non-triangular and has " + lustats_num(packed(b)) +
                    " rows in packed storage.");
            for (std::int32_t k = 1; k <= order(b); ++k) {
                ++thisrow;
                if (thisrow > n) {
                    lustats_stop("E-CUREND,TOTROW problem", errmes);
                    return;
                }
                // The row comes from the inverted permutation, but the column is read straight
                // from KEEP, whose second part already leads from position to column.
                std::int64_t relrowno = iww(thisrow);
                std::int64_t relcolno = keep(n + thisrow);
                // When the transpose was decomposed, the kernel's rows are columns of the LHS, so
                // the two numbers are exchanged before the names are fetched.
                if (c.args != nullptr && c.args->ludecomposetranspose) std::swap(relrowno, relcolno);
                const std::string varchar = names.column ? names.column(relcolno) : std::string();
                const std::string eqchar = names.row ? names.row(relrowno) : std::string();
                const std::string pivotvarname = lustats_bare_name(varchar, 15);
                const std::string pivoteqname = lustats_bare_name(eqchar, 20);
                // The variable must be in both cvcnam and vcnam and the equation in eqnam; the
                // first name not found ends the listing with its own message.
                if (!lustats_known(pivotvarname, j1.cvcnam.values(), j1.numcvc)) {
                    lustats_stop("E-Unknown CVC variable", errmes);
                    return;
                }
                if (!lustats_known(pivotvarname, vc.vcnam.values(), vc.numvc)) {
                    lustats_stop("E-Unknown variable", errmes);
                    return;
                }
                if (!lustats_known(pivoteqname, eq.eqnam.values(), eq.numeq)) {
                    lustats_stop("E-Unknown equation block", errmes);
                    return;
                }
                // k starts again at 1 in each block, so it is not the overall pivot position. The
                // full labels are shown; the bare names served only the tests.
                say("Block " + lustats_num(b) + ", pivot number " + lustats_num(k) + ". Eq: " +
                    std::string(base::trim_right(eqchar)) + ", Var: " + std::string(base::trim_right(varchar)));
            }
        }
    }
}

// When MA28 is in use but MA28A did not run, neither form applies and nothing is written. The MA48
// form makes no tests and so leaves errmes alone.
void kysim_lu_report(kysim_call& c, std::string& errmes) {
    BRANTEL_CALLINFO("KYSIM");
    if (base::kydebg.DEBG[1] <= 0) return;
    if (c.us28a) {
        lustats_ma28_report(c, errmes);
    } else if (!c.use28) {
        lustats_ma48_report(c);
    }
}

}  // namespace classic
