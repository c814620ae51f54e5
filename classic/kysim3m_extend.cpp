// The in-memory stages of extending stored MA48 pivot information by new LHS
// entries: taking the new entries out of the store, the one-pass extension of
// the natural storage, the ordered storage, the map and the KEEP pointers, and
// the entry-by-entry alternative kysim3mi kept for debugging.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/format.h"
#include "base/output.h"
#include "base/real_array_print.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "classic/checked_index.h"
#include "classic/kysim3.h"
#include "classic/kysim3m.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"

namespace classic {
namespace {

using base::say;

// Stops in the one-pass extension and its checks carry this name, those in the entry-by-entry pass
// the next one, so a message tells which of the two was running.
constexpr std::string_view modify_routine = "KYSIM3M";
constexpr std::string_view modify_routine_mi = "KYSIM3MI";

std::string modify_num(std::int64_t v) { return std::to_string(v); }

// Leaves the text in errmes as well as reporting it. Callers return straight after it, so no array
// is touched further even if the stop comes back.
void modify_stop(std::string_view routine, std::string_view text, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, base::prog_err_id);
}

// Where permuted column pc lies relative to the diagonal block of permuted
// row pr (kysim3pm2 on the block tables in IW): "below", "in" (with its block
// number) or "above".
std::string modify_position(std::int32_t blockskipiww, std::int32_t n, std::int32_t pr, std::int32_t pc,
                            std::int32_t& block, std::string& errmes) {
    std::string pos;
    std::int32_t size = -1;
    // The block number comes back through the reference and is used by callers only when the
    // answer is "in"; the size is dropped.
    kysim3pm2(pr, pc, n, blockskipiww, pos, block, size, errmes);
    return pos;
}

// The 20-character answer of the position test, as the stop texts show it.
std::string modify_pos20(std::string s) {
    // Shorter answers are padded with blanks and longer ones cut, so the stop text has a fixed
    // width.
    s.resize(20, ' ');
    return s;
}

// The views of the store and of jwinc5 that the stages read; taken afresh
// after every growth of the store.
struct modify_views {
    // The default initialisers bind each view when an object is created, so one made before a
    // reallocation must not be used after it. A const modify_views still allows its elements to be
    // written; const protects the views, not the arrays behind them. Indices are 1-based, and a
    // bad one surfaces as the index_fault caught by the outer functions.
    checked_array<float> eqcoef{memory::kymnz.eqcoef(), "EQCOEF"};
    checked_array<int> eqrow{memory::kymnz.eqrow(), "EQROW"};
    checked_array<int> eqcol{memory::kymnz.eqcol(), "EQCOL"};
    checked_array<std::int32_t> colptr{std::span<std::int32_t>(memory::jwinc5.colptr.values()), "COLPTR"};
    checked_array<std::int32_t> iw{std::span<std::int32_t>(memory::jwinc5.iww.values()), "IWW"};
    checked_array<std::int32_t> keep{std::span<std::int32_t>(memory::jwinc5.ikeep1.values()), "IKEEP1"};
};

// An integer array as lines of ten values (I10), for the debug listings.
void modify_print_ints(const checked_array<int>& a, std::int32_t count) {
    std::string line;
    for (std::int32_t k = 1; k <= count; ++k) {
        line += base::format_int(a(k), "I10");
        // The second condition flushes the last short line: 23 values print as 10, 10 and 3. A
        // count of zero prints nothing.
        if (k % 10 == 0 || k == count) {
            say(base::str(line));
            line.clear();
        }
    }
}

// Every map value of EQCOL(1..ne) must name a distinct position 1..ne.
void modify_check_permutation(const checked_array<int>& eqcol, std::int32_t ne, std::string& errmes) {
    say(base::str("Checking new EQCOL values are a permutation"));
    std::vector<std::int32_t> first(static_cast<std::size_t>(ne) + 1, 0);
    bool twice = false;
    for (std::int32_t i = 1; i <= ne; ++i) {
        const std::int32_t k = eqcol(i);
        // An out-of-range value ends the check at once because it cannot index the table, whereas
        // duplicates are collected so that each of them is listed before the stop.
        if (k < 1 || k > ne) {
            say(base::str("I=" + modify_num(i) + ". EQCOL(I) is out of range"));
            return modify_stop(modify_routine, "E-EQCOL permutation problem 1", errmes);
        }
        auto& seen = first[static_cast<std::size_t>(k)];
        if (seen != 0) {
            twice = true;
            say(base::str("K=" + modify_num(k) + ", I=" + modify_num(i)));
            say(base::str("CheckEqcolPerm(K)=" + modify_num(seen)));
            say(base::str("2 EQCOL values (I above and " + modify_num(seen) + ") map onto " + modify_num(k)));
        } else {
            seen = i;
        }
    }
    // NE values that all lie in 1..NE without a repeat must hit every position, so gaps need
    // looking for only when something was hit twice.
    if (!twice) return;
    for (std::int32_t k = 1; k <= ne; ++k) {
        if (first[static_cast<std::size_t>(k)] == 0) say(base::str("Nothing maps onto " + modify_num(k)));
    }
    modify_stop(modify_routine, "E-EQCOL is not a permutation", errmes);
}

// The one-pass extension (the body of kysim3m_extend after the optional
// entry-by-entry pass).
void modify_batch(const modify_views& v, std::int32_t iptrd, std::int32_t iptro, std::int32_t mblock,
                  std::int32_t blockskipiww, std::int32_t& lhsnzpivot, std::int32_t numnewindiag,
                  std::int32_t n, const checked_array<std::int32_t>& addin,
                  const checked_array<std::int32_t>& addoff, const checked_array<const std::int32_t>& newincol,
                  const checked_array<std::int32_t>& wherecol, const checked_array<std::int32_t>& whereoff,
                  const checked_array<std::int32_t>& wherein, const checked_array<const std::int32_t>& inperm,
                  const checked_array<const std::int32_t>& offperm, std::int32_t rowcopy,
                  const kysim3m_new_entries& e, std::string& errmes) {
    // The steps below depend on KEEP holding the old pointers until both storages have been moved:
    // the map shifts, the map positions of the new entries and the ordered gaps are all computed
    // from them. Only then are the pointers advanced and the new rows dropped in.
    const auto& debg = base::kydebg;
    const std::int32_t nnew = static_cast<std::int32_t>(e.values.size());
    const auto& keep = v.keep;

    // Shifts of the map values by unpermuted column: the new entries of the
    // permuted columns before each one, in the blocks and above them.
    std::int32_t inbefore = 0, offbefore = 0;
    for (std::int32_t p = 1; p <= n; ++p) {
        // KEEP(N+P) is the original column at permuted position P, so the shifts are summed in
        // permuted order but stored by original column, which is how the map loop below looks them
        // up. With new in-block counts 1, 0, 2 the in-block shifts for P = 1, 2, 3 are 0, 1, 1.
        const std::int32_t j = keep(n + p);
        addin(j) = inbefore;
        // The above-block part lies behind the whole in-block part, so it moves by every new
        // in-block entry plus the new above-block entries of earlier columns.
        addoff(j) = numnewindiag + offbefore;
        inbefore += inperm(p);
        offbefore += offperm(p);
    }

    // Natural-order gaps, last column first: values, row copy and map values
    // move straight to their final places.
    const std::int32_t abovestart = keep(iptrd + n + 1);
    std::int32_t m = 0;
    // Column N moves by the new entries of columns 1..N-1. Its own are left out because they go
    // behind its old entries.
    for (std::int32_t j = 1; j < n; ++j) m += newincol(j);
    // Going from the last entry to the first keeps unread entries intact, as targets never lie
    // below their source. With new counts 1, 2, 0 for three columns, column 3 moves by 3, column 2
    // by 1 and column 1 stays where it is.
    for (std::int32_t j = n; j >= 1; --j) {
        for (std::int32_t i = v.colptr(j + 1) - 1; i >= v.colptr(j); --i) {
            v.eqcoef(i + m) = v.eqcoef(i);
            v.eqcol(rowcopy + i + m) = v.eqcol(rowcopy + i);
            const std::int32_t to = v.eqcol(i);
            // The test uses the old map value. With the above part starting at 8, two new in-block
            // entries in all and one new above-block entry in an earlier permuted column, a value
            // of 9 becomes 9 + 2 + 1 = 12.
            v.eqcol(i + m) = to + (to >= abovestart ? addoff(j) : addin(j));
        }
        if (j > 1) m -= newincol(j - 1);
    }
    std::int32_t before = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
        before += newincol(j);
        // Old pointers 1, 3, 5, 6 with new counts 1, 2, 0 become 1, 4, 8, 9. This has to follow
        // the move above, which still reads the old column bounds.
        v.colptr(j + 1) += before;
    }
    // First free cell of each column, right behind its old entries. In the example above that is 3
    // for column 1 and 6 for column 2, whose two new entries take 6 and 7.
    for (std::int32_t j = 1; j <= n; ++j) wherecol(j) = v.colptr(j + 1) - newincol(j);

    // Final map positions of the new entries: the old end of each ordered
    // segment, moved by that segment's shift.
    inbefore = 0;
    offbefore = 0;
    for (std::int32_t p = 1; p <= n; ++p) {
        wherein(p) = keep(iptrd + p + 1) + inbefore;
        whereoff(p) = keep(iptro + p + 1) + numnewindiag + offbefore;
        inbefore += inperm(p);
        offbefore += offperm(p);
    }
    std::int32_t block = -1;
    for (std::int32_t k = 1; k <= nnew; ++k) {
        const auto ks = static_cast<std::size_t>(k - 1);
        const std::int32_t col = e.cols[ks];
        const std::int32_t pc = e.permcols[ks];
        // KEEP(1..N) turns an original row number into its permuted one; the natural row copy gets
        // the original number, the ordered storage the permuted one.
        const std::int32_t pr = keep(e.rows[ks]);
        const std::int32_t i = wherecol(col);
        v.eqcoef(i) = e.values[ks];
        v.eqcol(rowcopy + i) = e.rows[ks];
        const std::string pos = modify_position(blockskipiww, n, pr, pc, block, errmes);
        if (pos == "in") {
            // The map value is the ordered position reserved for this entry, and the cursor then
            // steps on so that the next new entry of the same segment lands behind it.
            v.eqcol(i) = wherein(pc)++;
        } else if (pos == "above") {
            v.eqcol(i) = whereoff(pc)++;
        } else {
            return modify_stop(modify_routine, "E-Unexpected PosString (2): " + modify_pos20(pos), errmes);
        }
        ++wherecol(col);
    }
    for (std::int32_t j = 1; j <= n; ++j) {
        // Each cursor must end exactly at the start of the next column; anything else means a gap
        // was left unfilled or overrun.
        if (wherecol(j) != v.colptr(j + 1)) {
            say(base::str("J=" + modify_num(j) + ", WhereNewInCol(J)=" + modify_num(wherecol(j))));
            say(base::str("COLPTR(J+1)=" + modify_num(v.colptr(j + 1))));
            return modify_stop(modify_routine, "E-WhereNewInCol problem", errmes);
        }
    }

    // Ordered gaps, last permuted column first: the above-block segments,
    // then the in-block segments (all above-block positions lie higher).
    std::int32_t shift = numnewindiag;
    for (std::int32_t p = 1; p < n; ++p) shift += offperm(p);
    for (std::int32_t p = n; p >= 1; --p) {
        for (std::int32_t i = keep(iptro + p + 1) - 1; i >= keep(iptro + p); --i) v.eqrow(i + shift) = v.eqrow(i);
        if (p > 1) shift -= offperm(p - 1);
    }
    // The in-block part starts at an unchanged position, so its shift counts only new in-block
    // entries of earlier permuted columns, 0 for the first.
    shift = 0;
    for (std::int32_t p = 1; p < n; ++p) shift += inperm(p);
    for (std::int32_t p = n; p >= 1; --p) {
        for (std::int32_t i = keep(iptrd + p + 1) - 1; i >= keep(iptrd + p); --i) v.eqrow(i + shift) = v.eqrow(i);
        if (p > 1) shift -= inperm(p - 1);
    }

    // The KEEP pointers.
    keep(iptro + 1) += numnewindiag;
    inbefore = 0;
    offbefore = 0;
    for (std::int32_t p = 2; p <= n + 1; ++p) {
        inbefore += inperm(p - 1);
        offbefore += offperm(p - 1);
        keep(iptrd + p) += inbefore;
        keep(iptro + p) += numnewindiag + offbefore;
    }
    for (std::int32_t p = 1; p <= n; ++p) {
        // Segment end minus its new entries, now from the moved pointers, gives the same cells as
        // the old end plus shift used for the map. The cursors have to be reset since the map loop
        // advanced them.
        wherein(p) = keep(iptrd + p + 1) - inperm(p);
        whereoff(p) = keep(iptro + p + 1) - offperm(p);
    }

    // The new entries' permuted rows into the ordered gaps.
    for (std::int32_t k = 1; k <= nnew; ++k) {
        const auto ks = static_cast<std::size_t>(k - 1);
        const std::int32_t pc = e.permcols[ks];
        const std::int32_t pr = keep(e.rows[ks]);
        const std::string pos = modify_position(blockskipiww, n, pr, pc, block, errmes);
        if (pos == "in") {
            // A permuted column smaller than the permuted row, such as column 3 in row 5, lies
            // below the diagonal, so a block marked triangular loses that mark. The negative
            // marker is replaced by the value in the cell before it.
            if (pc < pr && keep(mblock + 3 * block) < 0) {
                say(base::str("Block number " + modify_num(block) + " no longer triangular [2]"));
                keep(mblock + 3 * block) = keep(mblock + 3 * block - 1);
                say(base::str(" [Setting number rows in packed storage to " +
                              modify_num(keep(mblock + 3 * block)) + ".]"));
            }
            if (pc == pr && debg.on(152)) {
                say(base::str("KNewEntry=" + modify_num(k) + ", NewPermutedRow=" + modify_num(pr)));
                return modify_stop(modify_routine, "E-new entry on diagonal in permuted matrix [2]", errmes);
            }
            v.eqrow(wherein(pc)++) = pr;
        } else if (pos == "above") {
            v.eqrow(whereoff(pc)++) = pr;
        } else {
            return modify_stop(modify_routine, "E-Unexpected PosString (3): " + modify_pos20(pos), errmes);
        }
    }
    // As with the natural columns, each ordered segment must be filled exactly up to the start of
    // the next one, first for the in-block part and then for the above-block part.
    for (std::int32_t p = 1; p <= n; ++p) {
        if (wherein(p) != keep(iptrd + p + 1)) return modify_stop(modify_routine, "E-WhereNewInDiagCol problem", errmes);
    }
    for (std::int32_t p = 1; p <= n; ++p) {
        if (whereoff(p) != keep(iptro + p + 1))
            return modify_stop(modify_routine, "E-WhereNewInOffDiagCol problem", errmes);
    }
    // Raised only after the cursor checks have passed. A stop further up leaves the old count,
    // although the arrays may already have been moved.
    lhsnzpivot += nnew;
}

// The counts the caller hands over must agree with the new entries
// themselves, and each new entry must name a row and column of the matrix:
// everything after relies on it for its array bounds.
bool modify_entries_agree(const modify_views& v, std::int32_t n, std::int32_t blockskipiww,
                          std::int32_t numnewindiag, const checked_array<const std::int32_t>& newincol,
                          const checked_array<const std::int32_t>& inperm,
                          const checked_array<const std::int32_t>& offperm, const kysim3m_new_entries& e,
                          std::string& errmes) {
    // One extra element keeps the tallies 1-based; the other two tables start as copies of the
    // zeroed first one.
    std::vector<std::int32_t> col(static_cast<std::size_t>(n) + 1, 0), in(col), off(col);
    std::int32_t block = -1, totalin = 0;
    for (std::size_t k = 0; k < e.values.size(); ++k) {
        const std::int32_t r = e.rows[k], c = e.cols[k], pc = e.permcols[k];
        // Range tests come first so that the column is valid before it indexes IW. The permuted
        // column copied earlier must also still agree with the one in IW.
        if (r < 1 || r > n || c < 1 || c > n || pc < 1 || pc > n || v.iw(n + 1 + c) != pc) {
            modify_stop(modify_routine, "E-New entry outside the matrix", errmes);
            return false;
        }
        ++col[static_cast<std::size_t>(c)];
        const std::string pos = modify_position(blockskipiww, n, v.keep(r), pc, block, errmes);
        if (pos == "in") {
            ++in[static_cast<std::size_t>(pc)];
            ++totalin;
        } else if (pos == "above") {
            // An entry that is neither inside nor above the blocks adds to its column tally alone;
            // the one-pass extension stops when it meets such a position.
            ++off[static_cast<std::size_t>(pc)];
        }
    }
    // The total is compared as well as the counts per column because the above-block part is
    // shifted by numnewindiag while the in-block gaps come from the individual counts.
    bool agree = totalin == numnewindiag;
    for (std::int32_t j = 1; j <= n && agree; ++j) {
        const auto js = static_cast<std::size_t>(j);
        agree = newincol(j) == col[js] && inperm(j) == in[js] && offperm(j) == off[js];
    }
    if (!agree) modify_stop(modify_routine, "E-New entry counts disagree with the new entries", errmes);
    return agree;
}

}  // namespace

kysim3m_new_entries kysim3m_take_new_entries(std::int32_t numbernewentries, std::int32_t lhsnzpivot,
                                             std::int32_t totrow, std::int32_t newskipeqcoef,
                                             std::int32_t newskipeqrow, std::int32_t newskipeqcol,
                                             std::int32_t& eqcolskipforeqrow, std::string& errmes) {
    const base::CallInfoScope scope(base::CallName{"KYSIM3M"});
    kysim3m_new_entries e;
    auto& store = memory::kymnz;
    try {
        const std::int32_t nnew = numbernewentries, np = lhsnzpivot;
        if (nnew < 0 || np < 0 || totrow < 1) {
            modify_stop(modify_routine, "E-Negative entry count", errmes);
            return e;
        }
        // The new entries leave the store first: EQCOL may be allocated
        // afresh below, and EQROW is overwritten by the stored pivot
        // information afterwards.
        {
            // The inner scope ends these views before EQCOL may be reallocated.
            const modify_views v;
            e.values.resize(static_cast<std::size_t>(nnew));
            e.rows.resize(e.values.size());
            e.cols.resize(e.values.size());
            e.permcols.resize(e.values.size());
            for (std::int32_t k = 1; k <= nnew; ++k) {
                const auto ks = static_cast<std::size_t>(k - 1);
                e.values[ks] = v.eqcoef(newskipeqcoef + k);
                e.rows[ks] = v.eqrow(newskipeqrow + k);
                e.cols[ks] = v.eqcol(newskipeqcol + k);
                // The column is checked here because the next statement uses it as an index into
                // IW. Rows are only copied at this stage; modify_entries_agree checks their range
                // later.
                if (e.cols[ks] < 1 || e.cols[ks] > totrow) {
                    modify_stop(modify_routine, "E-New entry outside the matrix", errmes);
                    return e;
                }
                e.permcols[ks] = v.iw(totrow + 1 + e.cols[ks]);
            }
        }
        // The row copy starts behind the full length of the extended map, so the map can grow to n
        // + P values without reaching it. With 2 new entries and P = 100, the map may use 1..102
        // and the row copy 103..204.
        eqcolskipforeqrow = nnew + np;
        // Computed in 64 bits because doubling could overflow 32, and then tested because the
        // allocation takes a 32-bit size.
        const std::int64_t need = 2 * (static_cast<std::int64_t>(nnew) + np);
        if (need > INT32_MAX) {
            modify_stop(modify_routine, "E-EQCOL size beyond the integer range", errmes);
            return e;
        }
        if (store.mmnz2 < need) {
            store.renew_eqcol(modify_routine, static_cast<std::int32_t>(need), errmes);
            // Success is judged by the size actually reached, so a failed allocation returns
            // before anything is written to EQCOL.
            if (store.mmnz2 < need) return e;
            say(base::str(" [Reallocated EQCOL to have size " + modify_num(need) + ".]"));
        } else if (base::kydebg.on(48)) {
            const auto col = store.eqcol();
            // Overwriting all of EQCOL is possible here because the new columns have already been
            // copied out; after the row copy below it would destroy that copy.
            std::fill(col.begin(), col.end(), -120);
            say(base::str("[DEBG(48). Initialised all of EQCOL to -120.]"));
        }
        const modify_views v;
        // Must happen before the caller reads the stored pivot information, which replaces the
        // natural rows in EQROW by the ordered ones.
        for (std::int32_t k = 1; k <= np; ++k) v.eqcol(eqcolskipforeqrow + k) = v.eqrow(k);
    } catch (const index_fault& f) {
        modify_stop(modify_routine, index_fault_text(f), errmes);
    }
    return e;
}

void kysim3m_extend(std::int32_t sizeeqrowread, std::int32_t iptrd, std::int32_t iptro, std::int32_t mblock,
                    std::int32_t blockskipiww, std::int32_t& lhsnzpivot, std::int32_t numnewindiag,
                    bool modifypivotinfoallabove, std::int32_t totrow, std::span<std::int32_t> eqcoladdindiag,
                    std::span<std::int32_t> eqcoladdoffdiag, std::span<const std::int32_t> numnewincol,
                    std::span<std::int32_t> wherenewincol, std::span<std::int32_t> wherenewinoffdiagcol,
                    std::span<std::int32_t> wherenewindiagcol,
                    std::span<const std::int32_t> numnewindiagpermcol,
                    std::span<const std::int32_t> numnewoffdiagpermcol, std::int32_t eqcolskipforeqrow,
                    const kysim3m_new_entries& entries, std::string& errmes) {
    const base::CallInfoScope scope(base::CallName{"KYSIM3M"});
    const auto& debg = base::kydebg;
    const std::int32_t n = totrow;
    const auto nnew = static_cast<std::int32_t>(entries.values.size());
    const std::int32_t s = sizeeqrowread;
    try {
        const checked_array<std::int32_t> addin(eqcoladdindiag, "EqColAddInDiag");
        const checked_array<std::int32_t> addoff(eqcoladdoffdiag, "EqColAddOffDiag");
        const checked_array<const std::int32_t> newincol(numnewincol, "NumNewInCol");
        const checked_array<std::int32_t> wherecol(wherenewincol, "WhereNewInCol");
        const checked_array<std::int32_t> whereoff(wherenewinoffdiagcol, "WhereNewInOffDiagCol");
        const checked_array<std::int32_t> wherein(wherenewindiagcol, "WhereNewInDiagCol");
        const checked_array<const std::int32_t> inperm(numnewindiagpermcol, "NumNewInDiagPermCol");
        const checked_array<const std::int32_t> offperm(numnewoffdiagpermcol, "NumNewOffDiagPermCol");
        {
            const modify_views v;
            // Runs before anything moves, so inconsistent counts stop with the pivot information
            // still as it was read.
            if (!modify_entries_agree(v, n, blockskipiww, numnewindiag, newincol, inperm, offperm, entries,
                                      errmes))
                return;
            // Only a report: with DEBG(151) each permuted column whose first in-block entry is not
            // its diagonal is listed, and the extension goes on.
            if (debg.on(151)) {
                for (std::int32_t j = 1; j <= n; ++j) {
                    const std::int32_t r = v.eqrow(v.keep(iptrd + j));
                    if (r != j)
                        say(base::str(" ?? First entry of col " + modify_num(j) + " is in permuted row " +
                                      modify_num(r)));
                }
            }
        }
        // EQROW is enlarged only under DEBG(34) or when all new entries lie above the blocks. In
        // other cases the store must already be large enough, and the size test below stops if it
        // is not; that test, not notdone, also decides whether an enlargement was sufficient.
        if ((debg.on(34) || modifypivotinfoallabove) && memory::kymnz.mmnz < nnew + s) {
            say(base::str("[Increasing size of EQROW to at least " + modify_num(nnew + s) + ".]"));
            bool notdone = false;
            memory::kymnz.kysvramnz(modify_routine, "fr", false, nnew + s, notdone, errmes);
        }
        // New views are needed because the enlargement may have moved the arrays.
        const modify_views v;
        // The extension writes EQROW up to n + S and EQCOEF up to P + n.
        if (v.eqrow.size() < static_cast<std::int64_t>(nnew) + s ||
            v.eqcoef.size() < static_cast<std::int64_t>(nnew) + lhsnzpivot) {
            return modify_stop(modify_routine, "E-LHS store too small for the new entries", errmes);
        }
        // With DEBG(90) alone kysim3mi changes nothing, so the one-pass extension still finds the
        // unmodified state. With DEBG(108) alone kysim3mi does the extension and the one-pass
        // version has to be skipped, or the entries would be inserted twice.
        if (debg.on(108) || debg.on(90)) {
            kysim3mi(iptrd, iptro, mblock, blockskipiww, nnew, lhsnzpivot, n, eqcolskipforeqrow, entries.values,
                     entries.rows, entries.cols, entries.permcols, errmes);
        }
        if (!debg.on(108)) {
            modify_batch(v, iptrd, iptro, mblock, blockskipiww, lhsnzpivot, numnewindiag, n, addin, addoff,
                         newincol, wherecol, whereoff, wherein, inperm, offperm, eqcolskipforeqrow, entries,
                         errmes);
        }
        const std::int32_t ne = lhsnzpivot;
        if (debg.on(93)) {
            std::string ignored;
            say(base::str("lhsnzPivot=" + modify_num(ne) + ". New EQCOEF values are:"));
            base::zvtoar("t", 0, memory::kymnz.eqcoef(), 1, ne, 1, ignored);
            say(base::str("lhsnzPivot=" + modify_num(ne) + ". New EQROW values are:"));
            // The ordered storage ends just before KEEP(IPTRO+N+1), which need not equal
            // lhsnzPivot, so its length is taken from the pointer and capped at the array size.
            modify_print_ints(v.eqrow, std::min<std::int64_t>(v.eqrow.size(), v.keep(iptro + n + 1) - 1));
            say(base::str("lhsnzPivot=" + modify_num(ne) + ". New EQCOL values are:"));
            // Twice the count covers the map and the row copy that follows it.
            modify_print_ints(v.eqcol, static_cast<std::int32_t>(std::min<std::int64_t>(v.eqcol.size(), 2LL * ne)));
        }
        if (debg.on(94) && 2LL * ne <= memory::kymnz.mmnz2) modify_check_permutation(v.eqcol, ne, errmes);
    } catch (const index_fault& f) {
        modify_stop(modify_routine, index_fault_text(f), errmes);
    }
}

void kysim3mi(std::int32_t iptrd, std::int32_t iptro, std::int32_t mblock, std::int32_t blockskipiww,
              std::int32_t numbernewentries, std::int32_t& lhsnzpivot, std::int32_t totrow,
              std::int32_t eqcolskipforeqrow, std::span<const float> newvalues,
              std::span<const std::int32_t> newrows, std::span<const std::int32_t> newcols,
              std::span<const std::int32_t> newpermcols, std::string& errmes) {
    const base::CallInfoScope scope(base::CallName{"KYSIM3MI"});
    // With DEBG(90) on, the pass runs its tests and messages but writes to no array.
    const bool change = !base::kydebg.on(90);
    const std::int32_t n = totrow;
    say(base::str("KYSIM3MI. LhsnzPivot=" + modify_num(lhsnzpivot)));
    try {
        const checked_array<const float> vals(newvalues, "new values");
        const checked_array<const std::int32_t> rows(newrows, "new rows");
        const checked_array<const std::int32_t> cols(newcols, "new columns");
        const checked_array<const std::int32_t> pcs(newpermcols, "new permuted columns");
        const modify_views v;
        const auto& keep = v.keep;
        // Running count of entries, one higher after each insertion. lhsnzpivot receives it only
        // at the end, so a stop on the way leaves the caller's count unchanged.
        std::int32_t cur = lhsnzpivot;
        for (std::int32_t k = 1; k <= numbernewentries; ++k) {
            const std::int32_t j = cols(k), pc = pcs(k);
            if (j < 1 || j > n || pc < 1 || pc > n || rows(k) < 1 || rows(k) > n)
                return modify_stop(modify_routine_mi, "E-New entry outside the matrix", errmes);
            const std::int32_t pr = keep(rows(k));
            const std::int32_t q = v.colptr(j + 1);  // natural position: the end of column j
            if (change) {
                // Shifts the tail of the row copy by one cell, from the end backwards, to free
                // cell q; the pointers of later columns then follow. q was read before they moved
                // and stays the insertion point for the value and the map too.
                for (std::int32_t i = cur; i >= q; --i) v.eqcol(eqcolskipforeqrow + i + 1) = v.eqcol(eqcolskipforeqrow + i);
                v.eqcol(eqcolskipforeqrow + q) = rows(k);
                for (std::int32_t jj = j + 1; jj <= n + 1; ++jj) ++v.colptr(jj);
            }
            std::int32_t pos = 0;
            // IW(blockskipiww+N+PR) is the last permuted column of the row's block, so a larger
            // column lies above the blocks. Everything else is treated as inside, which relies on
            // the caller passing no entry from below the blocks.
            const bool above = pc > v.iw(blockskipiww + n + pr);
            if (above) {
                if (pr >= pc) return modify_stop(modify_routine_mi, "E-Expect entry above diag blocks", errmes);
                // The position just past the end of the column's segment, so the entry goes behind
                // those already there. Repeated insertion thus keeps the order of the list, as the
                // one-pass extension does.
                pos = keep(iptro + pc + 1);
            } else {
                pos = keep(iptrd + pc + 1);
                const std::int32_t b = v.iw(blockskipiww + 2 * n + pr);
                if (pc < pr && keep(mblock + 3 * b) < 0) {
                    if (change) keep(mblock + 3 * b) = 0;
                    say(base::str("Block number " + modify_num(b) + " no longer triangular [1]"));
                }
                if (pc == pr && base::kydebg.on(152)) {
                    say(base::str("KNewEntry=" + modify_num(k) + ", NewPermutedRow=" + modify_num(pr)));
                    return modify_stop(modify_routine_mi, "E-new entry on diagonal in permuted matrix [1]", errmes);
                }
            }
            // Checking ends here; what follows changes the store.
            if (!change) continue;
            for (std::int32_t i = cur; i >= q; --i) v.eqcoef(i + 1) = v.eqcoef(i);
            v.eqcoef(q) = vals(k);
            // Last occupied cell of the ordered storage, read before the pointers move.
            const std::int32_t ordered = keep(iptro + n + 1) - 1;
            for (std::int32_t i = ordered; i >= pos; --i) v.eqrow(i + 1) = v.eqrow(i);
            v.eqrow(pos) = pr;
            if (above) {
                for (std::int32_t p = pc + 1; p <= n + 1; ++p) ++keep(iptro + p);
            } else {
                for (std::int32_t p = pc + 1; p <= n + 1; ++p) ++keep(iptrd + p);
                // An in-block insertion pushes the whole above-block part, so its pointers all
                // move, starting with the first. An above-block insertion only moves the
                // above-block pointers of later columns.
                for (std::int32_t p = 1; p <= n + 1; ++p) ++keep(iptro + p);
            }
            for (std::int32_t i = cur; i >= q; --i) v.eqcol(i + 1) = v.eqcol(i);
            for (std::int32_t i = 1; i <= cur + 1; ++i) {
                // Map values at or past the insertion point follow the shifted rows: with pos = 6
                // a 6 becomes 7 and a 5 stays. Cell q is skipped because it still holds a leftover
                // from the shift and gets its own value next.
                if (i != q && v.eqcol(i) >= pos) ++v.eqcol(i);
            }
            v.eqcol(q) = pos;
            ++cur;
        }
        if (change) lhsnzpivot = cur;
    } catch (const index_fault& f) {
        modify_stop(modify_routine_mi, index_fault_text(f), errmes);
    }
}

}  // namespace classic
