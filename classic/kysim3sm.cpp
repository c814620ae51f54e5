// kysim3sm: grows the stored LHS pattern by the whole submatrices (one
// equation block by one condensed variable) in which new entries were found,
// or, when the variable occurs once with whole-set arguments tied to the
// equation's ALL indices, by the positions that index correspondence allows.
#include "classic/kysim3sm.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/callinfo.h"
#include "base/debug_switches.h"
#include "base/output.h"
#include "base/positions.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "classic/checked_index.h"
#include "memory/interpreter_arrays.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"
#include "model_tables/coefficient_tables.h"
#include "model_tables/formula_tables.h"
#include "model_tables/set_tables.h"
#include "sparse/ma28.h"

namespace classic {
namespace {

using base::say;

// Each listed pair of equation and condensed variable becomes a block with a size and an offset,
// and kysim3sm picks one of two fillers for it: submat_add_special for the tied case,
// submat_add_whole otherwise. Both compare with the pattern in COLPTR and EQROW and append missing
// positions through submat_store, unsorted, behind the entries that came in. Sorting waits until
// the last pair is done, so COLPTR describes the incoming pattern during the whole loop. If the
// room runs out, nothing more is appended and storedsubmatentriesok comes back false.
constexpr std::string_view submat_routine = "KYSIM3SM";
constexpr int submat_most = 7;  // most ALL indices and arguments of the special case

std::string submat_num(std::int64_t v) { return std::to_string(v); }

std::string submat_trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void submat_stop(std::string_view text, int kind, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(submat_routine, errmes, kind);
}

// The store and the pattern's column starts, with the appending of one zero
// entry behind the l0 entries the call started with.
struct submat_store {
    checked_array<float> eqcoef{memory::kymnz.eqcoef(), "EQCOEF"};
    checked_array<int> eqrow{memory::kymnz.eqrow(), "EQROW"};
    checked_array<int> eqcol{memory::kymnz.eqcol(), "EQCOL"};
    checked_array<std::int32_t> colptr{std::span<std::int32_t>(memory::jwinc5.colptr.values()), "COLPTR"};
    // Length on entry; it stays fixed while added grows, so the next free position is l0 + added +
    // 1.
    std::int32_t l0 = 0;
    std::int32_t added = 0;  // numbernewentries2
    // Once off it stays off; later pairs are still visited, but neither filler appends for them.
    bool ok = true;          // storedsubmatentriesok

    // Whether the pattern (as it was before this call) has row r in column jc.
    bool has(std::int32_t r, std::int32_t jc) const {
        // The column ends just before COLPTR(jc+1), so COLPTR must hold its closing start behind
        // the last column. Entries appended during this call are not seen, so the caller must not
        // list the same pair twice.
        for (std::int32_t p = colptr(jc); p < colptr(jc + 1); ++p)
            if (eqrow(p) == r) return true;
        return false;
    }
    // Appends (r, jc) with value 0, or turns ok off when it does not fit.
    void append(std::int32_t r, std::int32_t jc, std::string_view kind, std::int32_t maxeqcoefposuse) {
        // Computed in 64 bits so that the sum cannot wrap before it is compared with the array
        // lengths. With l0 = 100 and two entries added, the next goes to 103.
        const std::int64_t pos = static_cast<std::int64_t>(l0) + added + 1;
        if (pos > eqcoef.size() || pos > eqcol.size() || pos > eqrow.size()) {
            ok = false;
            say(base::str(std::string(kind) + ". Setting StoredSubmatEntriesOk false. ThisEqCoefPos=" +
                          submat_num(pos) + ", MaxEqCoefPosUse=" + submat_num(maxeqcoefposuse) + "."));
            return;
        }
        // A zero leaves the LHS numerically unchanged; the entry only widens the pattern.
        eqcoef(pos) = 0.0F;
        eqcol(pos) = jc;
        eqrow(pos) = r;
        ++added;
    }
};

// The shape and place of one submatrix, and whether special case 1 holds
// (with the ALL index each argument is tied to).
struct submat_shape {
    // These describe the stored matrix, so with a transposed LHS the rows are the variable's
    // components and the columns the equation's.
    std::int32_t rows = 0, cols = 0, rowsbefore = 0, colsbefore = 0;
    bool special = false;
    // Slot a - 1 belongs to argument a; 0 or less means that the argument runs freely over its
    // set.
    std::array<std::int32_t, submat_most> eqallindexnumber{};
};

// Special case 1: the variable occurs once, its arguments range over their
// declared sets and at least one is tied to an ALL index of the equation.
bool submat_special_case(std::int32_t e, std::int32_t v, std::int32_t occurrences, std::int32_t s,
                         submat_shape& sh) {
    const auto& eq = model_tables::eq;
    const auto& vc = model_tables::vc;
    if (occurrences != 1) {
        say(base::str("[NOCC=" + submat_num(occurrences) + " so not SpecialCase.]"));
        return false;
    }
    const std::int32_t neqall = eq.eqnind(e);
    if (neqall == 0) {
        say(base::str("[NEQALL=" + submat_num(0) + " so not SpecialCase.]"));
        return false;
    }
    const std::int32_t nvarg = vc.vcnind(v);
    bool allargsok = true, foundall = false;
    // Sized by nvarg and not by the fixed seven, since that limit is tested only after the loop.
    std::vector<std::int32_t> tied(static_cast<std::size_t>(std::max(nvarg, 0)), -1);
    for (std::int32_t a = 1; a <= nvarg; ++a) {
        const std::int32_t pos = s - 1 + a;
        if (eq.vcoccsinfo(pos) != vc.vcstn(vc.vcstnp(v) + a - 1)) {
            if (allargsok)
                say(base::str("[Set AllArgsOk false due to arg number " + submat_num(a) + ", so not SpecialCase.]"));
            allargsok = false;
        }
        // Numbers up to neqall refer to the equation's ALL indices. With neqall = 2, the values 2
        // and 3 tie the first argument to ALL index 2 and leave the second untied.
        if (eq.vcoccinfo(pos) <= neqall) {
            tied[static_cast<std::size_t>(a - 1)] = eq.vcoccinfo(pos);
            foundall = true;
        }
    }
    if (!foundall) {
        say(base::str("[No EQALLs found in variable so not SpecialCase.]"));
        return false;
    }
    if (!allargsok) return false;
    // The counters and the zvparg calls work with exactly seven slots, so larger cases fall back
    // to the whole submatrix.
    if (neqall > submat_most || nvarg > submat_most) {
        say(base::str("[One of NEQALL and NVARG more than " + submat_num(submat_most) + ", so not SpecialCase.]"));
        return false;
    }
    sh.eqallindexnumber.fill(-1);
    for (std::int32_t a = 1; a <= nvarg; ++a) sh.eqallindexnumber[static_cast<std::size_t>(a - 1)] = tied[static_cast<std::size_t>(a - 1)];
    return true;
}

// Advances a counter of seven digits, the first the slowest, each running
// 1..limit; false after the last combination.
bool submat_next(std::array<std::int32_t, submat_most>& digit, const std::array<std::int32_t, submat_most>& limit) {
    // Works like an odometer: a digit at its limit returns to 1 and the carry moves left. With
    // limits 2, 3, 1, 1, 1, 1, 1 the first two digits go 1 1, 1 2, 1 3, 2 1, 2 2, 2 3; then the
    // result is false and all digits are 1 again, ready for reuse. Digits must start at 1 and
    // limits be at least 1.
    for (int j = submat_most - 1; j >= 0; --j) {
        if (digit[static_cast<std::size_t>(j)] < limit[static_cast<std::size_t>(j)]) {
            ++digit[static_cast<std::size_t>(j)];
            return true;
        }
        digit[static_cast<std::size_t>(j)] = 1;
    }
    return false;
}

// The positions of special case 1: every combination of ALL-index values and
// of the untied arguments' values.
void submat_add_special(std::int32_t e, std::int32_t v, const submat_shape& sh, bool transpose,
                        submat_store& st, std::int32_t& extra, std::int32_t maxeqcoefposuse, std::string& errmes) {
    const auto& eq = model_tables::eq;
    const auto& vc = model_tables::vc;
    const auto& ssz = model_tables::st.ssz;
    auto& b = memory::jwinc1b;
    const std::int32_t neqall = eq.eqnind(e), nvarg = vc.vcnind(v);
    b.neqall = neqall;
    std::array<std::int32_t, submat_most> colmax{};
    for (int j = 1; j <= submat_most; ++j) {
        const auto js = static_cast<std::size_t>(j - 1);
        // Slots beyond the real indices get size 1, so they add no combinations.
        b.allmax[js] = j <= neqall ? ssz(eq.eqstn(eq.eqstnp(e) + j - 1)) : 1;
        b.vcssz[js] = j <= nvarg ? ssz(vc.vcstn(vc.vcstnp(v) + j - 1)) : 1;
        // A tied argument gets limit 1 because its value follows the row; only free arguments are
        // varied.
        colmax[js] = (j <= nvarg && sh.eqallindexnumber[js] <= 0) ? b.vcssz[js] : 1;
    }
    const std::array<std::int32_t, submat_most> allmax = b.allmax;
    const std::array<std::int32_t, submat_most> vcssz = b.vcssz;
    // An empty set has no positions, but the do loops below run once before they test, so it must
    // be caught here.
    for (int j = 0; j < submat_most; ++j)
        if (allmax[static_cast<std::size_t>(j)] < 1 || colmax[static_cast<std::size_t>(j)] < 1) return;
    std::array<std::int32_t, submat_most> mjr{}, free{}, mjc{};
    // The outer counter runs over the equation's rows, the inner one over the free arguments. For
    // an equation over sets of 3 and 2 and a variable whose single argument is tied to the first,
    // that is 6 outer rounds with 1 inner round each, so 6 positions are looked at instead of 6 by
    // 3 = 18.
    mjr.fill(1);
    do {
        free.fill(1);
        do {
            for (int j = 1; j <= submat_most; ++j) {
                const auto js = static_cast<std::size_t>(j - 1);
                const std::int32_t tie = sh.eqallindexnumber[js];
                // With tie 2 and mjr starting 3, 1, the argument takes the value 1.
                mjc[js] = tie > 0 ? mjr[static_cast<std::size_t>(tie - 1)] : free[js];
            }
            std::int32_t row = base::zvparg("l", submat_most, submat_most, allmax, mjr, errmes);
            std::int32_t col = base::zvparg("f", submat_most, submat_most, vcssz, mjc, errmes);
            // So far row belongs to the equation and col to the variable. The offsets in sh
            // already follow the stored layout, so the swap must come before they are added.
            if (transpose) std::swap(row, col);
            const std::int32_t r = row + sh.rowsbefore, jc = col + sh.colsbefore;
            if (!st.ok) return;
            if (st.has(r, jc)) continue;
            // Counts the positions found missing, including one for which the append then finds no
            // room.
            ++extra;
            st.append(r, jc, "SpecialCase1", maxeqcoefposuse);
            if (st.ok) {
                say(base::str(" [SpecialCase1. New submatrix entry zero in row=" + submat_num(r) +
                              ", col=" + submat_num(jc) + ".]"));
            }
        } while (submat_next(free, colmax));
    } while (submat_next(mjr, allmax));
}

// Every position of the submatrix that the pattern lacks.
void submat_add_whole(const submat_shape& sh, submat_store& st, std::int32_t& extra, std::int32_t maxeqcoefposuse) {
    // One flag per row marks what a column already holds, so its entries are scanned once and not
    // once for each row.
    std::vector<char> rowsalreadyhere;
    try {
        rowsalreadyhere.assign(static_cast<std::size_t>(std::max(sh.rows, 0)), 0);
    } catch (const std::bad_alloc&) {
        base::memory_ran_out(submat_routine, "RowsAlreadyHere", base::bytes_of<char>(sh.rows));
    }
    for (std::int32_t j = 1; j <= sh.cols && st.ok; ++j) {
        std::fill(rowsalreadyhere.begin(), rowsalreadyhere.end(), 0);
        const std::int32_t jc = sh.colsbefore + j;
        for (std::int32_t p = st.colptr(jc); p < st.colptr(jc + 1); ++p) {
            // Rows are taken relative to the block: with rowsbefore = 10 and rows = 4, an entry in
            // row 12 marks the second row, while one in row 15 gives 5 and lies outside the block.
            const std::int32_t i = st.eqrow(p) - sh.rowsbefore;
            if (i >= 1 && i <= sh.rows) rowsalreadyhere[static_cast<std::size_t>(i - 1)] = 1;
        }
        for (std::int32_t i = 1; i <= sh.rows; ++i) {
            if (rowsalreadyhere[static_cast<std::size_t>(i - 1)] != 0) continue;
            // After the room is gone the rest of this column is still counted but not appended,
            // and then the outer loop ends.
            ++extra;
            if (st.ok) st.append(sh.rowsbefore + i, jc, "DoFullSubmatrix", maxeqcoefposuse);
        }
    }
}

}  // namespace

// The incoming entries must be in column order, with COLPTR(totrow + 1) closing the last column.
// lhsnz is raised only after all pairs are done, so an error before that leaves appended entries
// beyond the caller's count. Running out of room sets no errmes: the entries that did fit are
// still sorted in, and the caller has to look at storedsubmatentriesok.
void kysim3sm(std::int32_t maxnewsubmat, std::int32_t numnewsubmat,
              std::span<const std::int32_t> newsubmatcvcno, std::span<const std::int32_t> newsubmateqno,
              bool ludecomposetranspose, std::int32_t& lhsnz, std::int32_t maxeqcoefposuse,
              std::int32_t maxeqrowposuse, std::int32_t maxeqcolposuse, bool& storedsubmatentriesok,
              std::string& errmes) {
    (void)maxeqrowposuse;
    (void)maxeqcolposuse;
    const base::CallInfoScope scope(base::CallName{"KYSIM3SM"});
    const auto& eq = model_tables::eq;
    const auto& vc = model_tables::vc;
    const auto& j1 = memory::jwinc1;
    storedsubmatentriesok = true;
    errmes.clear();  // a stop below leaves its text here; nothing older may pass for one
    try {
        if (numnewsubmat < 0 || numnewsubmat > maxnewsubmat) {
            return submat_stop("E-NumNewSubmat problem", base::prog_err_id, errmes);
        }
        const checked_array<const std::int32_t> cvcno(newsubmatcvcno, "NewSubmatCVCNO");
        const checked_array<const std::int32_t> eqno(newsubmateqno, "NewSubmatEqNo");
        submat_store st;
        st.l0 = lhsnz;
        for (std::int32_t m = 1; m <= numnewsubmat; ++m) {
            const std::int32_t k = cvcno(m), e = eqno(m);
            // The model variable of condensed variable k.
            bool found = false;
            int v = 0;
            // k numbers the condensed variables and v those of the model, so the two are matched
            // by name; k serves the cvcnam and endcmp tables, v the VC tables and EQOCCINFO.
            base::gicfd(j1.cvcnam(k), vc.numvc, vc.vcnam.values(), 1, vc.numvc, found, v, errmes);
            if (!found) return submat_stop("E-NewEntryVCNO problem", base::prog_err_id, errmes);
            // Size and offsets of the submatrix.
            submat_shape sh;
            std::int32_t eqrows = 0, varcols = 0;
            // Only equations with status 'c' take up rows. With two of these before e, of 4 and 3
            // rows, and 5 components before k, the block starts at row 8 and column 6, or at row 6
            // and column 8 when transposed.
            for (std::int32_t f = 1; f < e; ++f)
                if (eq.eqstat(f) == 'c') eqrows += eq.neq(f);
            for (std::int32_t c = 1; c < k; ++c) varcols += j1.endcmp(c);
            sh.rows = ludecomposetranspose ? j1.endcmp(k) : eq.neq(e);
            sh.cols = ludecomposetranspose ? eq.neq(e) : j1.endcmp(k);
            sh.rowsbefore = ludecomposetranspose ? varcols : eqrows;
            sh.colsbefore = ludecomposetranspose ? eqrows : varcols;
            say(base::str("[New submatrix is of size " + submat_num(sh.rows) + " by " + submat_num(sh.cols) +
                          ".]\\\\n [Eq: " + submat_trim(eq.eqnam(e)) + ". Var: " + submat_trim(j1.cvcnam(k)) + ".]"));
            // The submatrix of v among the equation's triples.
            std::int32_t triples = 0;
            // Unlike the row count, this sum includes the earlier equations whatever their status.
            // With 4 triples before e, its second triple has at = 3 * (4 + 2 - 1) = 15 and lies in
            // EQOCCINFO(16..18): variable, number of occurrences, start of its arguments.
            for (std::int32_t f = 1; f < e; ++f) triples += eq.eqnsubmat(f);
            std::int32_t occurrences = 0, s = 0;
            bool have = false;
            for (std::int32_t t = 1; t <= eq.eqnsubmat(e) && !have; ++t) {
                const std::int32_t at = 3 * (triples + t - 1);
                if (eq.eqoccinfo(at + 1) != v) continue;
                have = true;
                occurrences = eq.eqoccinfo(at + 2);
                s = eq.eqoccinfo(at + 3);
            }
            if (!have) return submat_stop("E-Did not find submatrix", base::prog_err_id, errmes);
            sh.special = submat_special_case(e, v, occurrences, s, sh);
            std::int32_t extra = 0;
            if (sh.special) {
                submat_add_special(e, v, sh, ludecomposetranspose, st, extra, maxeqcoefposuse, errmes);
            } else {
                submat_add_whole(sh, st, extra, maxeqcoefposuse);
            }
            // Picks up a text that zvparg may have set in the special filler, before anything is
            // sorted.
            if (base::failed(errmes)) return;
            if (base::kydebg.on(147) && st.ok && extra > 0)
                say(base::str(" [Added an extra " + submat_num(extra) + " entries from this submatrix.]"));
            storedsubmatentriesok = st.ok;
        }
        say(base::str("NumberNewEntries2=" + submat_num(st.added)));
        // Back into column order, with COLPTR and EQCOL rebuilt.
        lhsnz = st.l0 + st.added;
        const std::int32_t n = j1.totrow;
        // mc20a uses the column numbers as indices, so all are checked first, including those the
        // caller brought.
        for (std::int32_t q = 1; q <= lhsnz; ++q) {
            if (st.eqcol(q) < 1 || st.eqcol(q) > n || st.eqrow(q) < 1)
                return submat_stop("E-LHS entry outside the matrix", base::prog_err_id, errmes);
        }
        (void)st.colptr(n + 1);
        // mc20a sorts values and rows in place and sets the starts of columns 1..n, but it uses up
        // EQCOL and does not write the closing start, hence the two steps after it. With n = 3 and
        // entries in columns 1, 3, 1 the starts become 1, 3, 3 and the closing one 4.
        if (lhsnz > 0)
            sparse::mc20a(n, lhsnz, memory::kymnz.eqcoef(), memory::kymnz.eqrow(),
                          memory::jwinc5.colptr.values(), memory::kymnz.eqcol(), 0);
        st.colptr(n + 1) = lhsnz + 1;
        for (std::int32_t j = 1; j <= n; ++j)
            for (std::int32_t q = st.colptr(j); q < st.colptr(j + 1); ++q) st.eqcol(q) = j;
    } catch (const index_fault& f) {
        // Index faults end as a stop with their text in errmes and do not reach the caller as
        // exceptions.
        submat_stop(index_fault_text(f), base::prog_err_id, errmes);
    } catch (const std::out_of_range&) {
        submat_stop("E-Model table index out of range", base::prog_err_id, errmes);
    }
}

}  // namespace classic
