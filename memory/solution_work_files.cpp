/*
 * Moves groups of large solution arrays between memory and sequential work files, so that their
 * space is free between uses. A writer rewinds its unit, puts out its arrays one after another and
 * may then release or shrink them. The matching reader takes the same arrays in the same order,
 * since position in the file is all these routines go by. It compares the count of values that
 * comes back with a stored or live counter and stops the run on a difference. Arrays and counters
 * are shared through jwinc5, use flags and units through kymemwf.
 */
#include "memory/solution_work_files.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "base/callinfo.h"
#include "base/facts.h"
#include "base/real_array_print.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "headers/counted_records.h"
#include "memory/memory_figures.h"
#include "memory/solution_arrays.h"

namespace memory {

using model_tables::allocate_group;
using model_tables::release_group;

namespace {

// The counts the last write of each file stored, so that every read can be
// checked against them (-1: nothing written yet in this run).
struct written_counts {
    // A writer sets its entry after putting out its arrays, so a read that comes before any write
    // in the run fails its check. The SIM file has no entry: kyarsimwk compares with the live
    // tlval, tbcol and totcol, which must therefore not change between its write and its read.
    std::int32_t sol1 = -1, mstsol = -1, mv = -1, fga = -1;
};
written_counts written;

// Compares five characters, case-sensitively, so the blank-padded "gragg " matches while "euler "
// and any text shorter than five characters do not. The writer and the reader of SOL1 both ask
// this to decide whether lstsol is in the file, so they must be given the same method.
bool first_five_is_gragg_or_midpt(std::string_view method) {
    const std::string_view five = method.substr(0, std::min<std::size_t>(5, method.size()));
    return five == "gragg" || five == "midpt";
}

std::int32_t record_limit(std::string_view fact, std::string& errmes) {
    int value = 0;
    // The limit comes back through value, which starts at 0 so that the result is defined even if
    // the lookup leaves it untouched.
    base::zvbnf1(fact, value, errmes);
    return value;
}

// A program error of a work-file routine; false so that the caller returns
// when an error context passes the stop over.
bool stop(std::string_view routine, std::string_view message, std::string& errmes) {
    base::set_errmes(errmes, message);
    base::error_stop(routine, errmes, base::prog_err_id);
    return false;
}

// Checks the count a read gave back against the one expected.
bool count_is(std::int32_t got, std::int32_t expected, std::string_view routine, std::string_view message,
              std::string& errmes) {
    // The short circuit calls stop on a mismatch alone; its false then becomes the result, and the
    // reader returns before using a wrong count.
    return got == expected || stop(routine, message, errmes);
}

int extent_of(const column<float>& c) { return static_cast<int>(c.values().size()); }

// The one-dimensional views of a column that the record writers and readers
// take (declared extent = the column's size).
template <class T>
std::span<const T> in(const column<T>& c) {
    return std::span<const T>(c.values());
}
template <class T>
std::span<T> out(column<T>& c) {
    // The view points into the column's own storage, so it has to be taken again after the column
    // is released or allocated anew.
    return std::span<T>(c.values());
}
headers::fixed_strings chars(column<char>& c) {
    // Width 1 makes each element a string of one character. The span is writable because the same
    // view serves the record writers and the readers.
    return headers::fixed_strings{std::span<char>(c.values()), 1};
}
std::int32_t size32(std::size_t n) { return static_cast<std::int32_t>(n); }

// Column (k, m) of mstsol, or column k of lstsol: dim1 contiguous values.
std::span<float> mstsol_column(std::int64_t k, std::int64_t m) {
    auto& a = jwinc5.mstsol;
    const std::int64_t e1 = a.extent(1), e2 = a.extent(2);
    // Calculation m is the outer index in memory and subtotal column k the inner one. With extents
    // e1 = 100 and e2 = 3, column k = 2 of m = 3 starts at ((3 - 1) * 3 + 1) * 100 = 700. The
    // files are ordered the other way round, k outer, so the array cannot be moved as one block.
    const auto at = static_cast<std::size_t>(((m - 1) * e2 + (k - 1)) * e1);
    return std::span<float>(a.values()).subspan(at, static_cast<std::size_t>(e1));
}
std::span<float> lstsol_column(std::int64_t k) {
    auto& a = jwinc5.lstsol;
    const std::int64_t e1 = a.extent(1);
    // Columns lie end to end: with a first extent of 100, column 3 starts at element 200. The view
    // covers the full extent, not just the values in use.
    return std::span<float>(a.values()).subspan(static_cast<std::size_t>((k - 1) * e1), static_cast<std::size_t>(e1));
}

// One column more than mmsbt; widening before the addition keeps the sum from overflowing.
std::int64_t solution_columns() { return static_cast<std::int64_t>(jwinc5.mmsbt) + 1; }

// Prints every tbcol-long column of mstsol (subtotal columns outer, the
// calculations inner).
void print_mstsol(std::string& errmes) {
    const auto& m = jwinc5;
    if (!m.mstsol.allocated() || m.tbcol < 1) return;
    for (std::int64_t k = 1; k <= solution_columns(); ++k) {
        for (std::int64_t c = 1; c <= m.dmstsl; ++c) {
            // The smaller of the two lengths keeps the print inside the column when mstsol has
            // been shrunk below tbcol.
            base::zvtoar("t", 0, mstsol_column(k, c), 1, std::min<std::int32_t>(m.tbcol, m.dim1_mstsol), 1, errmes);
        }
    }
}

// The four levels arrays, in file order.
std::array<column<float>*, 4> levels_arrays() {
    // The SIM writer and reader both loop over this list, which keeps their orders the same; a
    // change here alters the file layout on both sides at once.
    auto& m = jwinc5;
    return {&m.prelev, &m.pstlev, &m.prelvi, &m.pstlvi};
}

// Fixed-width codes of vnfga as one character buffer and back.
std::vector<char> fga_buffer(std::size_t n) { return std::vector<char>(n * llvnfga, ' '); }

}  // namespace

void kywdsimwk(std::int32_t totcol, bool dowrite, std::string& errmes) {
    BRANTEL_CALLINFO("KYWDSIMWK");
    constexpr std::string_view routine = "KYWDSIMWK";
    const auto& mw = kymemwf;
    if (!mw.usesimwk) return;
    auto& m = jwinc5;
    const int un = mw.simwkun;
    std::int32_t mmr = 0, mmi = 0, mmch = 0;
    if (dowrite) {
        mmr = record_limit("mmrlr", errmes);
        mmi = record_limit("mmrli", errmes);
        mmch = record_limit("mmrlch", errmes);
        files::zvrew(un, errmes);
        // Without levels values the four arrays are left out of the file altogether, and kyarsimwk
        // makes the same test before reading. A tlval that went from 0 to positive in between
        // would shift everything read after it.
        if (m.tlval > 0) {
            for (column<float>* c : levels_arrays()) headers::wr1r1(un, extent_of(*c), in(*c), 1, m.tlval, mmr, errmes);
        }
    }
    // Shrinking has to follow the writes above, as the levels values are gone from memory
    // afterwards.
    alllva(1, false, errmes);
    if (dowrite) {
        headers::wr1r1(un, extent_of(m.endsol), in(m.endsol), 1, m.tbcol, mmr, errmes);
        headers::wr1r1(un, extent_of(m.pndsol), in(m.pndsol), 1, m.tbcol, mmr, errmes);
    }
    // These two go before the remaining arrays are written, so their memory is free early. A
    // failed release ends the routine here, with the file incomplete.
    if (!release_group(routine, errmes, m.endsol, m.pndsol)) return;
    if (dowrite) {
        headers::wr1i1(un, size32(m.lhsmap.values().size()), in(m.lhsmap), 1, totcol, mmi, errmes);
        headers::wr1r1(un, extent_of(m.cpfsol), in(m.cpfsol), 1, totcol, mmr, errmes);
        headers::wr1c1(un, size32(m.cpxnap.values().size()), chars(m.cpxnap), 1, totcol, mmch, errmes);
        headers::wr1c1(un, size32(m.cpshap.values().size()), chars(m.cpshap), 1, totcol, mmch, errmes);
    }
    // Six of these arrays, env, bgset1, sbset1 and the three shock arrays, were not written.
    // kyarsimwk creates them again without reading them, so their contents do not survive the
    // round trip.
    release_group(routine, errmes, m.env, m.bgset1, m.sbset1, m.xshock, m.xshoc2, m.xshoc3, m.lhsmap, m.cpxnap,
                  m.cpshap, m.cpfsol);
}

void kyarsimwk(std::int32_t totcol, std::string& errmes) {
    BRANTEL_CALLINFO("KYARSIMWK");
    constexpr std::string_view routine = "KYARSIMWK";
    const auto& mw = kymemwf;
    if (!mw.usesimwk) return;
    auto& m = jwinc5;
    const int un = mw.simwkun;
    files::zvrew(un, errmes);
    // An extent of at least 1 keeps the levels arrays allocated even when tlval is 0 and nothing
    // is read into them.
    alllva(std::max(1, m.tlval), false, errmes);
    std::int32_t nhere = 0;
    if (m.tlval > 0) {
        for (column<float>* c : levels_arrays()) {
            headers::rd1r1(un, extent_of(*c), out(*c), 1, nhere, errmes);
            if (!count_is(nhere, m.tlval, routine, "E-NHERE,TLVAL problem", errmes)) return;
        }
    }
    allocate_group(routine, errmes, m.mbncol, m.endsol, m.pndsol);
    for (column<float>* c : {&m.endsol, &m.pndsol}) {
        headers::rd1r1(un, extent_of(*c), out(*c), 1, nhere, errmes);
        if (!count_is(nhere, m.tbcol, routine, "E-NHERE,TBCOL problem", errmes)) return;
    }
    // Arrays of extent mmncol, of which the four read below are filled up to totcol. The caller
    // must pass the same totcol as to kywdsimwk, or the count checks stop the run.
    allocate_group(routine, errmes, m.mmncol, m.xshock, m.xshoc2, m.xshoc3, m.lhsmap, m.env, m.bgset1, m.sbset1,
                   m.cpxnap, m.cpshap, m.cpfsol);
    headers::rd1i1(un, size32(m.lhsmap.values().size()), out(m.lhsmap), 1, nhere, errmes);
    if (!count_is(nhere, totcol, routine, "E-NHERE,TOTCOL problem", errmes)) return;
    headers::rd1r1(un, extent_of(m.cpfsol), out(m.cpfsol), 1, nhere, errmes);
    if (!count_is(nhere, totcol, routine, "E-NHERE,TOTCOL problem", errmes)) return;
    for (column<char>* c : {&m.cpxnap, &m.cpshap}) {
        headers::rd1c1(un, size32(c->values().size()), chars(*c), 1, nhere, errmes);
        if (!count_is(nhere, totcol, routine, "E-NHERE,TOTCOL problem", errmes)) return;
    }
}

void kywdsol1(std::int32_t ntowrite, std::string_view method, std::string& errmes) {
    BRANTEL_CALLINFO("KYWDSOL1");
    auto& m = jwinc5;
    const int un = kymemwf.sol1wkun;
    const std::int32_t mmr = record_limit("mmrlr", errmes);
    files::zvrew(un, errmes);
    headers::wr1r1(un, extent_of(m.fulsol), in(m.fulsol), 1, ntowrite, mmr, errmes);
    headers::wr1r1(un, extent_of(m.cpmsol), in(m.cpmsol), 1, ntowrite, mmr, errmes);
    if (first_five_is_gragg_or_midpt(method)) {
        for (std::int64_t k = 1; k <= solution_columns(); ++k) {
            const std::span<float> col = lstsol_column(k);
            headers::wr1r1(un, size32(col.size()), col, 1, ntowrite, mmr, errmes);
        }
        // lstsol is left allocated with extent 1 rather than missing. This must wait until the
        // loop has written its last column.
        dall_lstsol(errmes);
        all_lstsol(1, errmes);
    }
    written.sol1 = ntowrite;
    dall_sol1(errmes);
}

void kyarsol1(bool doread, std::int32_t& ntoread, std::string_view method, std::string& errmes) {
    BRANTEL_CALLINFO("KYARSOL1");
    constexpr std::string_view routine = "KYARSOL1";
    if (!kymemwf.usesol1wk) return;
    auto& m = jwinc5;
    const bool with_lstsol = first_five_is_gragg_or_midpt(method);
    dall_sol1(errmes);
    all_sol1(m.mbncol, errmes);
    if (with_lstsol) {
        // Drops the extent-1 array that kywdsol1 leaves behind before the full size is allocated.
        dall_lstsol(errmes);
        all_lstsol(m.mbncol, errmes);
    }
    // Without a read the arrays exist at full size but do not hold the stored solution, and
    // ntoread keeps the caller's value.
    if (!doread) return;
    const int un = kymemwf.sol1wkun;
    files::zvrew(un, errmes);
    std::int32_t nhere = 0;
    headers::rd1r1(un, extent_of(m.fulsol), out(m.fulsol), 1, nhere, errmes);
    if (!count_is(nhere, written.sol1, routine, "E-NHERE,NTOREAD problem", errmes)) return;
    headers::rd1r1(un, extent_of(m.cpmsol), out(m.cpmsol), 1, nhere, errmes);
    if (!count_is(nhere, written.sol1, routine, "E-NHERE,NTOREAD problem", errmes)) return;
    if (with_lstsol) {
        for (std::int64_t k = 1; k <= solution_columns(); ++k) {
            headers::rd1r1(un, m.dim1_lstsol, lstsol_column(k), 1, nhere, errmes);
            if (!count_is(nhere, written.sol1, routine, "E-NHERE,NTOREAD problem", errmes)) return;
        }
    }
    // Reached after all arrays have passed the check, so ntoread equals the count that kywdsol1
    // recorded.
    ntoread = nhere;
}

void kywdmstsol(std::int32_t ntowrite, std::int32_t debg123, std::string& errmes) {
    BRANTEL_CALLINFO("KYWDMSTSOL");
    // Printing comes first because the array is shrunk to extent 1 at the end, and it happens even
    // when no file is used.
    if (debg123 != 0) print_mstsol(errmes);
    if (!kymemwf.usemstsolwk) return;
    auto& m = jwinc5;
    const int un = kymemwf.mstsolwkun;
    const std::int32_t mmr = record_limit("mmrlr", errmes);
    files::zvrew(un, errmes);
    for (std::int64_t k = 1; k <= solution_columns(); ++k) {
        for (std::int64_t c = 1; c <= m.dmstsl; ++c) {
            const std::span<float> col = mstsol_column(k, c);
            headers::wr1r1(un, size32(col.size()), col, 1, ntowrite, mmr, errmes);
        }
    }
    written.mstsol = ntowrite;
    dall_mstsol(errmes);
    all_mstsol(1, errmes);
}

void kyarmstsol(bool doread, std::int32_t& ntoread, std::int32_t debg123, std::string& errmes) {
    BRANTEL_CALLINFO("KYARMSTSOL");
    constexpr std::string_view routine = "KYARMSTSOL";
    auto& m = jwinc5;
    if (kymemwf.usemstsolwk) {
        dall_mstsol(errmes);
        all_mstsol(m.mbncol, errmes);
        if (doread) {
            const int un = kymemwf.mstsolwkun;
            files::zvrew(un, errmes);
            std::int32_t nhere = 0;
            for (std::int64_t k = 1; k <= solution_columns(); ++k) {
                for (std::int64_t c = 1; c <= m.dmstsl; ++c) {
                    headers::rd1r1(un, m.dim1_mstsol, mstsol_column(k, c), 1, nhere, errmes);
                    if (!count_is(nhere, written.mstsol, routine, "E-NHERE,NTOREAD problem", errmes)) return;
                }
            }
            ntoread = nhere;
        }
    }
    // Placed after the read so that it shows the restored values; without the file it prints the
    // array as it stands in memory.
    if (debg123 != 0) print_mstsol(errmes);
}

void readpartmstsol(std::int32_t thissubto, std::int32_t thismstsl, std::int32_t dimworkarray,
                    std::span<float> workarray, std::string& errmes) {
    BRANTEL_CALLINFO("ReadPartMSTSOL");
    constexpr std::string_view routine = "ReadPartMSTSOL";
    const auto& m = jwinc5;
    // Both the stated extent and the real length of the span are checked, since the reader is told
    // dimworkarray and the copy below relies on room for tbcol values.
    if (dimworkarray < m.tbcol || static_cast<std::size_t>(std::max(dimworkarray, 0)) > workarray.size()) {
        stop(routine, "E-DimWorkArray is too small", errmes);
        return;
    }
    if (thissubto > m.nsubto + 1 || thissubto < 1 || thismstsl < 1 || thismstsl > m.dmstsl) {
        stop(routine, "E-ThisSubto or ThisMSTSL out of expected range", errmes);
        return;
    }
    if (kymemwf.usemstsolwk) {
        // The arrays in file order, each into the work array, up to the one
        // wanted; every one must hold the tbcol values of the columns in use
        // (the count is checked, not taken over).
        const int un = kymemwf.mstsolwkun;
        files::zvrew(un, errmes);
        // Position of the wanted array in file order, subtotal columns outer. With dmstsl = 3,
        // column 2 of calculation 1 is array (2 - 1) * 3 + 1 = 4, so four arrays are read. Each
        // overwrites the one before it, and the last stays in workarray.
        const std::int64_t last = (static_cast<std::int64_t>(thissubto) - 1) * m.dmstsl + thismstsl;
        std::int32_t nhere = 0;
        for (std::int64_t n = 1; n <= last; ++n) {
            headers::rd1r1(un, dimworkarray, workarray, 1, nhere, errmes);
            if (!count_is(nhere, m.tbcol, routine, "E-NHERE,TBCOL problem", errmes)) return;
        }
        return;
    }
    const std::span<const float> col = mstsol_column(thissubto, thismstsl);
    if (static_cast<std::size_t>(std::max(m.tbcol, 0)) > col.size()) {
        stop(routine, "E-DimWorkArray is too small", errmes);
        return;
    }
    std::copy_n(col.begin(), m.tbcol, workarray.begin());
}

void kywmvk(std::string& errmes) {
    BRANTEL_CALLINFO("KYWMVK");
    if (!kymemwf.usemvwk) return;
    auto& m = jwinc5;
    const int un = kymemwf.mvwkun;
    const std::int32_t mmr = record_limit("mmrlr", errmes);
    const std::int32_t mmi = record_limit("mmrli", errmes);
    const std::int32_t mmch = record_limit("mmrlch", errmes);
    files::zvrew(un, errmes);
    // kyrmvk repeats this order: four real arrays, then mvsint, then mvxtpc. Nothing is released
    // here, so the values also stay in memory.
    for (column<float>* c : {&m.mvmaxp, &m.mvmaxc, &m.mvmeap, &m.mvmeac}) {
        headers::wr1r1(un, extent_of(*c), in(*c), 1, m.tnummv, mmr, errmes);
    }
    headers::wr1i1(un, size32(m.mvsint.values().size()), in(m.mvsint), 1, m.tnummv, mmi, errmes);
    headers::wr1c1(un, size32(m.mvxtpc.values().size()), chars(m.mvxtpc), 1, m.tnummv, mmch, errmes);
    written.mv = m.tnummv;
}

void kywdmv(std::string& errmes) {
    BRANTEL_CALLINFO("KYWDMV");
    // The write must precede the release. When the MV file is not in use kywmvk writes nothing,
    // but dallmv is still called.
    kywmvk(errmes);
    dallmv(errmes);
}

void kyrmvk(std::string& errmes) {
    BRANTEL_CALLINFO("KYRMVK");
    constexpr std::string_view routine = "KYRMVK";
    if (!kymemwf.usemvwk) return;
    auto& m = jwinc5;
    const int un = kymemwf.mvwkun;
    files::zvrew(un, errmes);
    std::int32_t nhere = 0;
    for (column<float>* c : {&m.mvmaxp, &m.mvmaxc, &m.mvmeap, &m.mvmeac}) {
        headers::rd1r1(un, extent_of(*c), out(*c), 1, nhere, errmes);
        if (!count_is(nhere, written.mv, routine, "E-NHERE,TNUMMV problem", errmes)) return;
    }
    headers::rd1i1(un, size32(m.mvsint.values().size()), out(m.mvsint), 1, nhere, errmes);
    if (!count_is(nhere, written.mv, routine, "E-NHERE,TNUMMV problem", errmes)) return;
    headers::rd1c1(un, size32(m.mvxtpc.values().size()), chars(m.mvxtpc), 1, nhere, errmes);
    if (!count_is(nhere, written.mv, routine, "E-NHERE,TNUMMV problem", errmes)) return;
    // The counter is taken from the file, and equals the count of the last write because the
    // checks above have passed.
    m.tnummv = nhere;
}

void kyarmv(bool doread, std::string& errmes) {
    BRANTEL_CALLINFO("KYARMV");
    dallmv(errmes);
    // Sized from the tnummv still held in jwinc5, which must therefore outlive the release of the
    // arrays; with 0 records the extent is 1.
    allmv(std::max(1, jwinc5.tnummv), errmes);
    if (doread && kymemwf.usemvwk) kyrmvk(errmes);
}

void kywfga(std::string& errmes) {
    BRANTEL_CALLINFO("KYWFGA");
    if (!kymemwf.usefgawk) return;
    auto& m = jwinc5;
    const std::int32_t mmch = record_limit("mmrlch", errmes);
    const auto n = static_cast<std::size_t>(m.vnfga.values().size());
    std::vector<char> buffer = fga_buffer(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& code = m.vnfga.values()[i];
        // Code i fills positions i * llvnfga onwards. Shorter codes keep the buffer's trailing
        // blanks and longer ones are cut, so a code never runs into its neighbour.
        std::copy_n(code.begin(), std::min<std::size_t>(code.size(), llvnfga), buffer.begin() + i * llvnfga);
    }
    const int un = kymemwf.fgawkun;
    files::zvrew(un, errmes);
    headers::wr1c1(un, size32(n), headers::fixed_strings{std::span<char>(buffer), llvnfga}, 1, m.tvnfga, mmch,
                   errmes);
    written.fga = m.tvnfga;
}

void kyrfga(std::string& errmes) {
    BRANTEL_CALLINFO("KYRFGA");
    if (!kymemwf.usefgawk) return;
    auto& m = jwinc5;
    const auto n = static_cast<std::size_t>(m.vnfga.values().size());
    std::vector<char> buffer = fga_buffer(n);
    const int un = kymemwf.fgawkun;
    files::zvrew(un, errmes);
    std::int32_t nhere = 0;
    headers::rd1c1(un, size32(n), headers::fixed_strings{std::span<char>(buffer), llvnfga}, 1, nhere, errmes);
    if (!count_is(nhere, written.fga, "KYRFGA", "E-NHERE,TVNFGA problem", errmes)) return;
    // Bounded by the count read and by the array's extent; entries past either keep what they
    // held. Codes come back at the full width llvnfga, trailing blanks included.
    for (std::size_t i = 0; i < static_cast<std::size_t>(nhere) && i < n; ++i) {
        m.vnfga.values()[i].assign(buffer.begin() + i * llvnfga, buffer.begin() + (i + 1) * llvnfga);
    }
    m.tvnfga = nhere;
}

void kyarfga(bool doread, std::string& errmes) {
    BRANTEL_CALLINFO("KYARFGA");
    dalfga(errmes);
    // As in kyarmv, the counter left in jwinc5 gives the size, and at least one element is
    // allocated.
    allfga(std::max(1, jwinc5.tvnfga), errmes);
    if (doread && kymemwf.usefgawk) kyrfga(errmes);
}

// Puts the four counts back to -1, so a read needs a new write first. The files themselves are not
// touched.
void reset_solution_work_files() { written = written_counts{}; }

}  // namespace memory
