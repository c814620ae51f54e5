// kycmnz: after the equation routines of a pass, every nonzero of the pass
// into the LHS store, in a store large enough for the factorisation. Re-making
// the store loses its contents, so whatever must survive is first copied
// aside or written to the E2K work file and read back afterwards.
#include "equations/lhs_into_memory.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "equations/entry_filing.h"
#include "equations/submatrix_filing.h"
#include "files/unit_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/memory_figures.h"
#include "memory/sizing_reports.h"
#include "memory/work_array.h"

namespace equations {

namespace {

constexpr std::string_view routine = "KYCMNZ";

// The entries that were in memory, kept aside while the store is re-made
// (DEBG(125)).
struct saved_entries {
    std::vector<float> values;
    std::vector<std::int32_t> rows, cols;

    // False when the copies cannot be allocated.
    bool take(memory::kymnz_module& s, std::int32_t n) {
        const auto count = static_cast<std::size_t>(n);
        // One test covers all three arrays: 3*n items of 4 bytes, since the float values and the
        // two integer arrays have the same item size.
        if (!memory::may_allocate(3 * static_cast<std::int64_t>(n), sizeof(std::int32_t))) return false;
        // An allocation can fail after some copies are already made. The handler then resets the
        // object to empty, which frees them, and the caller takes the work file route.
        try {
            values.assign(s.eqcoef().begin(), s.eqcoef().begin() + n);
            rows.assign(s.eqrow().begin(), s.eqrow().begin() + n);
            cols.assign(s.eqcol().begin(), s.eqcol().begin() + n);
        } catch (const std::bad_alloc&) {
            *this = saved_entries{};
            return false;
        }
        return values.size() == count;
    }
};

// The throw ends the routine even if error_stop returns, so no loop goes on after a failed record.
// In this file RunEnd carries 2 for read, write and rewind failures, and 1 for a short file, an
// overflow or a failed allocation.
void write_stop(std::int32_t e2kun, int ios, std::string& errmes) {
    base::error_stop(routine, errmes, base::write_err_id, ios, e2kun);
    throw base::RunEnd{2, errmes};
}

// Appends store entries from..to (1-based) to the E2K work file.
void write_entries(memory::kymnz_module& s, std::int32_t from, std::int32_t to, std::int32_t e2kun,
                   std::string& errmes) {
    auto val = s.eqcoef();
    auto row = s.eqrow();
    auto col = s.eqcol();
    // Records go to the unit's current position, so the caller decides by an earlier rewind
    // whether they follow existing records or start the file. An empty range writes nothing.
    for (std::int32_t k = from; k <= to; ++k) {
        const auto at = static_cast<std::size_t>(k - 1);
        const int ios = write_nonzero_record(e2kun, {val[at], row[at], col[at]});
        if (ios != files::io_ok) write_stop(e2kun, ios, errmes);
    }
}

// Reads E2K records into store positions from..to (1-based).
void read_entries(memory::kymnz_module& s, std::int32_t from, std::int32_t to, std::int32_t e2kun,
                  std::string& errmes) {
    // Guards the array writes below: the store must hold position "to" before a record is placed.
    if (to > s.minmmnz) detail::internal_stop(routine, "E-LHS store smaller than EQNZ after reallocation", errmes);
    // The spans are fetched on each call because re-making the store can leave earlier ones
    // pointing at released memory.
    auto val = s.eqcoef();
    auto row = s.eqrow();
    auto col = s.eqcol();
    nonzero_record r;
    for (std::int32_t k = from; k <= to; ++k) {
        const int ios = read_nonzero_record(e2kun, r);
        // End of file means fewer records than the range asks for, and is reported apart from a
        // read failure.
        if (ios == files::io_end) {
            base::zveofe(e2kun, errmes);
            base::error_stop(routine, errmes, base::user_err_id);
            throw base::RunEnd{1, errmes};
        }
        if (ios != files::io_ok) {
            base::error_stop(routine, errmes, base::read_err_id, ios, e2kun);
            throw base::RunEnd{2, errmes};
        }
        const auto at = static_cast<std::size_t>(k - 1);
        val[at] = r.value;
        row[at] = r.row;
        col[at] = r.col;
    }
}

void rewind_e2k(std::int32_t e2kun, std::string& errmes) {
    const int ios = files::rewind_unit(e2kun);
    if (ios != files::io_ok) {
        base::error_stop(routine, errmes, base::read_err_id, ios, e2kun);
        throw base::RunEnd{2, errmes};
    }
}

// The room the factorisation needs: 2*eqnz + totrow, or 2*eqnz with
// DEBG(106); the overflow report and a stop when it does not fit 4 bytes.
std::int32_t room_needed(std::int32_t eqnz, std::int32_t totrow, bool exact, std::string_view name,
                         std::string& errmes) {
    // Computed in 64 bits so that the overflow can be seen. An eqnz of 1,000,000,000 with totrow
    // 200,000,000 needs 2,200,000,000, above 2,147,483,647, and stops; with exact set,
    // 2,000,000,000 still fits.
    const std::int64_t need = 2 * static_cast<std::int64_t>(eqnz) + (exact ? 0 : static_cast<std::int64_t>(totrow));
    if (need <= std::numeric_limits<std::int32_t>::max() && need >= std::numeric_limits<std::int32_t>::min()) {
        return static_cast<std::int32_t>(need);
    }
    base::zv_to_out_3("t", 0, "\\\\n  %% Integer overflow while calculating ", std::string(name), ".");
    base::zv_to_out_1("t", 0,
                      base::str("\\\\n  Overflow occurred because of large number of nonzeros. Zelvaro\\\\n  cannot "
                                "solve this system because the maximum array size has\\\\n  been exceeded."));
    base::zv_to_out_5("t", 0, "  [Must have 2*EQNZ+TOTROW <= 2^31-1, where \\\\n  EQNZ=", std::to_string(eqnz),
                      " and TOTROW=", std::to_string(totrow), ".]");
    base::set_errmes(errmes, "E-integer overflow");
    base::error_stop(routine, errmes, base::user_err_id);
    throw base::RunEnd{1, errmes};
}

bool begins_e(const std::string& errmes) { return !errmes.empty() && errmes.front() == 'E'; }

}  // namespace

void kycmnz(bool pgdsim, bool autacc, bool svef, std::int32_t nsint, bool use48, bool rcpu, std::int32_t totrow,
            std::int32_t e2kun, std::span<int> debg, std::string& errmes) {
    memory::kymnz_module& s = memory::kymnz;
    memory::kynzbg_record& big = memory::kynzbg;
    const memory::kystmnz_record& st = memory::kystmnz;
    const bool nzshm = memory::kymemwf.nzshm;
    // Switch numbers are 1-based, so on(125) reads debg[124]. A number beyond the span counts as
    // off.
    auto on = [&](int k) { return k >= 1 && static_cast<std::size_t>(k) <= debg.size() && debg[k - 1] != 0; };
    auto report = [&](std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t b1, std::int32_t b2,
                      std::int32_t b3) {
        memory::kytmem(autacc, nsint, pgdsim, svef, n1, n2, n3, b1, b2, b3, use48, big.lhsnzbig, errmes);
    };
    auto memory_note = [&](std::string_view when) {
        float rmbyte = 0.0F;
        memory::zvhmem(when, rmbyte, errmes);
    };

    // ---- 0
    float cpu0 = 0.0F;
    if (nzshm && rcpu) base::zvcpu(cpu0, errmes);

    // Both figures are taken before the store is re-made, because s.minmmnz changes with it. The
    // old value is still needed afterwards as the border between entries held in memory and those
    // in the work file.
    const std::int32_t eqnz = s.eqnz;
    const std::int32_t old_minmmnz = s.minmmnz;

    if (eqnz > old_minmmnz) {
        // ---- case A: the pass overflowed the store
        if (svef) {
            base::zv_to_out_3("t", 0, "  [Organising the ", std::to_string(eqnz),
                              " nonzeros on Equations file into memory.]");
        } else {
            base::zv_to_out_3("t", 0, "  [Organising LHS into memory - are ", std::to_string(eqnz), " nonzeros.]");
        }
        // keep the entries that are in memory
        saved_entries saved;
        // If the copies cannot be made, the switch is cleared in the caller's array. That sends
        // the save here and the refill further down along the same route; were they to differ,
        // entries would be lost or read twice.
        if (pgdsim && on(125) && !saved.take(s, old_minmmnz)) debg[124] = 0;
        const bool keep_aside = pgdsim && on(125);
        // The entries in memory are appended behind the overflow records already in the file, so
        // this must happen before the rewind and before the store is re-made.
        if (!keep_aside) write_entries(s, 1, old_minmmnz, e2kun, errmes);
        rewind_e2k(e2kun, errmes);
        if (on(95)) memory_note("before reallocation in KYCMNZ");

        const std::int32_t old1 = nzshm ? big.mmnzbig : s.mmnz;
        const std::int32_t old2 = nzshm ? big.mmnz1big : s.mmnz1;
        const std::int32_t old3 = nzshm ? big.mmnz2big : s.mmnz2;

        // new sizes
        if (!pgdsim) {
            // No factorisation follows without pgdsim, so room for the nonzeros alone is
            // requested.
            memory::allmnz("d", eqnz, eqnz, errmes);
            if (begins_e(errmes)) {
                report(eqnz, eqnz, eqnz, eqnz, eqnz, eqnz);
                // errmes is tested again because report receives it and may change it; the run
                // ends only if it still begins with E.
                if (begins_e(errmes)) {
                    base::error_stop(routine, errmes, base::user_err_id);
                    throw base::RunEnd{1, errmes};
                }
            }
        } else {
            const bool exact = on(106);
            // The three results are equal; only the name shown in an overflow message differs.
            std::int32_t use1 = room_needed(eqnz, totrow, exact, "MMNZUSE", errmes);
            std::int32_t use2 = room_needed(eqnz, totrow, exact, "MMNZ1USE", errmes);
            std::int32_t use3 = room_needed(eqnz, totrow, exact, "MMNZ2USE", errmes);
            std::string action = exact ? "d" : "e";
            if (!nzshm) {
                if (use1 == big.mmnzbig && use2 == big.mmnz1big && use3 == big.mmnz2big) action = "d";
            } else {
                // With nzshm the request does not fall below the largest sizes recorded so far: a
                // need of 500 against a recorded 800 asks for 800.
                use1 = std::max(use1, big.mmnzbig);
                use2 = std::max(use2, big.mmnz1big);
                use3 = std::max(use3, big.mmnz2big);
                // The kystmnz figures count only when the first two are positive. A third that is
                // 0 leaves use3 unchanged through the max.
                if (st.stmnz > 0 && st.stmnz1 > 0) {
                    use1 = std::max(use1, st.stmnz);
                    use2 = std::max(use2, st.stmnz1);
                    use3 = std::max(use3, st.stmnz2);
                }
                if (use48) {
                    // use3 has already been raised to at least big.mmnz2big, so it can equal the
                    // smallest only if the third array is that smallest one and need not grow.
                    // With recorded sizes 900, 700, 600, a need of 500 gives use3 600 and action
                    // "d"; a need of 650 does not match.
                    const std::int32_t smallest = std::min({big.mmnzbig, big.mmnz1big, big.mmnz2big});
                    if (use3 == smallest || (st.stmnz2 > 0 && use3 == st.stmnz2)) action = "d";
                } else if (use1 == big.mmnzbig && use2 == big.mmnz1big && use3 == big.mmnz2big) {
                    action = "d";
                }
            }
            memory::allmnz2(action, use1, use2, use3, errmes);
            if (begins_e(errmes)) report(use1, use2, use3, use1, use2, use3);
        }

        // growth bookkeeping
        bool grown = false;
        if (nzshm) {
            // Each of the three sizes is compared with its own record, and one increase is enough
            // to set grown.
            auto raise = [&](std::int32_t& biggest, std::int32_t now) {
                if (now > biggest) {
                    biggest = now;
                    grown = true;
                }
            };
            raise(big.mmnzbig, s.mmnz);
            raise(big.mmnz1big, s.mmnz1);
            raise(big.mmnz2big, s.mmnz2);
        } else {
            grown = s.mmnz > old1 || s.mmnz1 > old2 || s.mmnz2 > old3;
        }
        if (grown && (pgdsim || svef)) report(s.mmnz, s.mmnz1, s.mmnz2, big.mmnzbig, big.mmnz1big, big.mmnz2big);
        if (on(95)) memory_note("after reallocation in KYCMNZ");

        // refill: the copies first, or the overflow records first
        if (pgdsim && on(125)) {
            // The copies are written back without a bound of their own, so the new store has to
            // hold at least the old number of positions.
            if (old_minmmnz > s.minmmnz) {
                detail::internal_stop(routine, "E-LHS store smaller than EQNZ after reallocation", errmes);
            }
            auto val = s.eqcoef();
            auto row = s.eqrow();
            auto col = s.eqcol();
            // The copies return to their former positions and the file supplies the rest. With 100
            // old positions and 130 nonzeros, the 30 records land in 101 to 130.
            std::copy(saved.values.begin(), saved.values.end(), val.begin());
            std::copy(saved.rows.begin(), saved.rows.end(), row.begin());
            std::copy(saved.cols.begin(), saved.cols.end(), col.begin());
            read_entries(s, old_minmmnz + 1, eqnz, e2kun, errmes);
        } else {
            // Here the file holds the overflow records first, so entries can change position: in a
            // case of 100 and 130, the 30 overflow records take 1 to 30 and the former entries 31
            // to 130. Value, row and column move together.
            read_entries(s, 1, eqnz, e2kun, errmes);
        }
    } else if (pgdsim) {
        // ---- case B: everything fitted; the factorisation may need more room
        const bool exact = on(106);
        // Reached only with pgdsim; otherwise a store that holds every nonzero is left as it is.
        // With 400 nonzeros, 50 rows and exact off the need is 850, so a store of 600 is re-made
        // although the entries fit.
        const std::int32_t need = room_needed(eqnz, totrow, exact, "MMNZUSE", errmes);
        const std::string action = (exact || nzshm) ? "d" : "e";
        bool remake = false;
        if (nzshm) {
            // With nzshm each array is held to the larger of the need and its recorded size, so
            // one that falls short is enough.
            remake = s.mmnz < std::max(need, big.mmnzbig) || s.mmnz1 < std::max(need, big.mmnz1big) ||
                     s.mmnz2 < std::max(need, big.mmnz2big);
        } else {
            remake = s.minmmnz < need;
        }
        if (remake) {
            // All entries are in memory in this case, so the file can be overwritten from its
            // start. Without this rewind the records could land behind older ones, and the refill
            // would read those instead.
            rewind_e2k(e2kun, errmes);
            write_entries(s, 1, eqnz, e2kun, errmes);
            if (on(95)) memory_note("before reallocation in KYCMNZ");
            // The maximum keeps an array that already exceeds the need from being asked for at a
            // smaller size.
            const std::int32_t n1 = std::max(need, nzshm ? big.mmnzbig : s.mmnz);
            const std::int32_t n2 = std::max(need, nzshm ? big.mmnz1big : s.mmnz1);
            const std::int32_t n3 = std::max(need, nzshm ? big.mmnz2big : s.mmnz2);
            memory::allmnz2(action, n1, n2, n3, errmes);
            if (begins_e(errmes)) report(need, need, need, need, need, need);
            if (nzshm) {
                big.mmnzbig = std::max(big.mmnzbig, s.mmnz);
                big.mmnz1big = std::max(big.mmnz1big, s.mmnz1);
                big.mmnz2big = std::max(big.mmnz2big, s.mmnz2);
            }
            ++s.numnwalnz;
            // Made after every re-make in this branch, whereas the overflow branch reports its new
            // sizes only after growth.
            report(s.mmnz, s.mmnz1, s.mmnz2, big.mmnzbig, big.mmnz1big, big.mmnz2big);
            if (on(95)) memory_note("after reallocation in KYCMNZ");
            rewind_e2k(e2kun, errmes);
            // The records come back in the order they were written, so each entry regains its
            // position.
            read_entries(s, 1, eqnz, e2kun, errmes);
        }
    }

    // ---- closing
    if (nzshm && rcpu) {
        // The condition matches the one under which cpu0 was read, so the difference has a true
        // start time.
        float cpu1 = 0.0F;
        base::zvcpu(cpu1, errmes);
        base::zv_to_out_3("t", 0, "[CPU for putting nonzeros into memory (NZSHM case) is ",
                          base::s2c(base::str_from_re(cpu1 - cpu0, "F12.2")), " seconds.]");
    }
}

}  // namespace equations
