// Markers, LHS pattern sections and the MA48 and MA28 pivot information of
// the classic step solver's pivot work file.
#include "classic/pivot_records.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/str.h"
#include "base/termination.h"
#include "files/closers.h"
#include "files/unit_runtime.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "lu/lu_file_common.h"
#include "lu/step_records.h"

namespace classic::pwk {

namespace {

// Stores and fetches the sections of a pivot work file, a sequence of counted records found by
// four-character markers. A slot consists of LH1 or LH2, the row indices and the column starts,
// then PIV1 or PIV2, and behind that a kernel group headed MA48 or MA28. The LHS writer leaves the
// unit just after the PIV marker, which is where a group is written and where its reader must
// start. Within a section, reads have to follow the order of the writes, since arrays are told
// apart by position alone. Errors travel in errmes, and the work breaks off at the first one.
constexpr std::string_view pwkrec_lead = "    ";

// Reports text through error_stop and leaves it in errmes.
void pwkrec_stop(std::string_view routine, std::string_view text, int kind, std::string& errmes,
                 std::optional<int> ios = std::nullopt, std::optional<int> unit = std::nullopt) {
    base::set_errmes(errmes, text);
    // Texts without a leading E get one in errmes, so "totrow /= n1" is kept there as "E-totrow /=
    // n1", while "E-ROWKP problem" stays as it is. error_stop is given the text unchanged.
    if (errmes.empty() || errmes.front() != 'E') base::set_errmes(errmes, "E-" + errmes);
    base::error_stop(routine, text, kind, ios, unit);
}

// True means that the write failed, the opposite sense of the pwkrec_write_ and pwkrec_read_
// helpers below, which return true on success.
bool pwkrec_write_failed(std::string_view routine, int unit, int status, std::string& errmes) {
    if (status == files::io_ok) return false;
    pwkrec_stop(routine, "E--WRITE ERROR", base::write_err_id, errmes, status, unit);
    return true;
}

// Sizes are compared in 64 bits, because the other side is often a multiple of n such as 5n or 6n
// + 5; pwkrec_dim is for the header routines, which take 32-bit dimensions.
std::int64_t pwkrec_size(auto s) { return static_cast<std::int64_t>(s.size()); }
std::int32_t pwkrec_dim(auto s) { return static_cast<std::int32_t>(s.size()); }

// Counted integers arr(1..total) at the current position.
bool pwkrec_write_ints(int unit, std::span<const std::int32_t> arr, std::int32_t total, std::int32_t mmi,
                       std::string& errmes) {
    // The callers have tested total against the size of arr before they come here; the dimension
    // passed along is that of the whole span.
    headers::wr1i1b(unit, pwkrec_dim(arr), arr, 1, total, mmi, pwkrec_lead, errmes);
    return !base::failed(errmes);
}
bool pwkrec_write_reals(int unit, std::span<const float> arr, std::int32_t total, std::int32_t mmr,
                        std::string& errmes) {
    headers::wr1r1b(unit, pwkrec_dim(arr), arr, 1, total, mmr, pwkrec_lead, errmes);
    return !base::failed(errmes);
}
// Counted integers from the current position into arr (never beyond its end).
bool pwkrec_read_ints(int unit, std::span<std::int32_t> arr, std::int32_t& total, std::string& errmes) {
    // total is what the file says was stored, not what the caller asked for, so the callers
    // compare it with the count they expect. A caller that wants a tighter limit than its array
    // hands over a shortened span.
    std::string tfilpb(pwkrec_lead);
    headers::rd1i1b(unit, pwkrec_dim(arr), arr, 1, total, pwkrec_lead, tfilpb, errmes);
    return !base::failed(errmes);
}
bool pwkrec_read_reals(int unit, std::string_view dimnam, std::span<float> arr, std::int32_t& total,
                       std::string& errmes) {
    std::string tfilpb(pwkrec_lead);
    headers::r1r1bd(unit, pwkrec_dim(arr), dimnam, arr, 1, total, pwkrec_lead, tfilpb, errmes);
    return !base::failed(errmes);
}

// One record at the current position; end of file and read errors stop.
bool pwkrec_read_record(std::string_view routine, int unit, std::vector<std::byte>& payload, std::string& errmes) {
    // A false result goes with an error text in errmes: if read_failed left none, one is set here.
    // Callers can therefore return at once without a text of their own.
    const int status = headers::get_counted_record(unit, payload);
    if (status == files::io_ok) return true;
    lu::lu_file::read_failed(routine, unit, status, errmes);
    if (!base::failed(errmes)) base::set_errmes(errmes, "E-Read of the pivot work file failed");
    return false;
}

// For records that could be read but whose length or values cannot be right. It returns nothing,
// so that void readers can leave with it in a single return statement.
void pwkrec_damaged(std::string_view routine, std::string& errmes) {
    pwkrec_stop(routine, "E-Pivot work file damaged", base::prog_err_id, errmes);
}

// KEEP(from+1 .. from+n) holds each of 1..n once.
bool pwkrec_is_permutation(std::span<const std::int32_t> keep, std::int64_t from, std::int64_t n) {
    // n values within 1..n and without a repeat must be a permutation. One element more than n
    // lets a value serve directly as index, after its range test: for n = 3 the values 3, 1, 2
    // pass, while 3, 1, 3 fail at the third.
    std::vector<char> seen(static_cast<std::size_t>(n) + 1, 0);
    for (std::int64_t k = from; k < from + n; ++k) {
        const std::int64_t v = keep[static_cast<std::size_t>(k)];
        if (v < 1 || v > n || seen[static_cast<std::size_t>(v)] != 0) return false;
        seen[static_cast<std::size_t>(v)] = 1;
    }
    return true;
}

// What the factorisation addresses through the pivot information of an
// analysis (N = n, nkeep1 entries of KEEP, luno kept rows): the row and
// column permutations, the block orders adding up to N, and the column starts
// of the diagonal blocks and of the off-diagonal part running non-decreasing
// within the kept rows. The kept rows, when given, lie in 1..N.
bool pwkrec_analysis_ok(std::int64_t n, std::span<const std::int32_t> keep, std::int64_t nkeep1, std::int64_t luno,
                        std::span<const std::int32_t> rows) {
    // The entries are read with 1-based indices and no further test, so the caller must already
    // have established that nkeep1 is 6n + 2 + 3 times the number of blocks and that there is at
    // least one block.
    if (nkeep1 > static_cast<std::int64_t>(keep.size()) || luno < 0) return false;
    const auto at = [&](std::int64_t k) -> std::int64_t { return keep[static_cast<std::size_t>(k - 1)]; };
    if (!pwkrec_is_permutation(keep, 0, n) || !pwkrec_is_permutation(keep, n, n)) return false;
    const std::int64_t nb = at(6 * n + 5);
    std::int64_t total = 0;
    // Each order is held within 1..n before it is added, so a negative order cannot be balanced by
    // one too large: for n = 5 the orders 2 and 3 pass, while 7 and -2 do not, although they also
    // add up to 5.
    for (std::int64_t jb = 1; jb <= nb; ++jb) {
        const std::int64_t order = at(6 * n + 3 * jb);
        if (order < 1 || order > n) return false;
        total += order;
    }
    if (total != n) return false;
    // The starts for the diagonal blocks begin at entry 4n + 1, those for the off-diagonal part at
    // 5n + 2. The very last start, entry 6n + 2, is one beyond the kept rows.
    if (at(4 * n + 1) != 1 || at(5 * n + 2) < 1 || at(6 * n + 2) != luno + 1) return false;
    // Two runs of n + 1 starts lie next to each other. For n = 3 they are entries 13..16 and
    // 17..20, so entry 17 opens the second run and must not be compared with entry 16.
    for (std::int64_t k = 4 * n + 2; k <= 6 * n + 2; ++k) {
        if (k != 5 * n + 2 && at(k) < at(k - 1)) return false;
    }
    // The second run is already bounded by its last entry; this bounds the first one. Together
    // with the rising order, it keeps all starts within 1..luno + 1.
    if (at(5 * n + 1) > luno + 1) return false;
    for (const std::int32_t r : rows) {
        if (r < 1 || r > n) return false;
    }
    return true;
}

}  // namespace

// Any slot other than 1 is taken as the second. The trailing blank brings the marker to the four
// characters that write_marker stores.
std::string lhs_marker(int slot) { return slot == 1 ? "LH1 " : "LH2 "; }
std::string piv_marker(int slot) { return slot == 1 ? "PIV1" : "PIV2"; }
// The fourth character of pivath carries the slot over: "PIV2" gives "IKP2". A pivath shorter than
// four characters gives a blank in that place.
std::string keep_marker(std::string_view pivath) {
    return "IKP" + std::string(1, pivath.size() >= 4 ? pivath[3] : ' ');
}

// Rewinds first, so the search covers the file from its start wherever the unit stood. On success
// the next read or write takes place directly behind the marker.
void position_after(std::string_view routine, int unit, std::string_view marker, std::string& errmes) {
    (void)routine;
    files::zvrew(unit, errmes);
    if (base::failed(errmes)) return;
    std::string tempch(marker.size(), ' ');
    headers::posfil(unit, marker, tempch, errmes);
}

// False stands both for a marker that is absent and for a failure on the way; errmes tells the two
// apart.
bool find_marker(std::string_view routine, int unit, std::string_view marker, std::string& errmes) {
    (void)routine;
    files::zvrew(unit, errmes);
    if (base::failed(errmes)) return false;
    std::string tempch(marker.size(), ' ');
    bool found = false;
    headers::psfils(unit, marker, tempch, found, errmes);
    return found && !base::failed(errmes);
}

// The record is exactly four characters long: a longer marker is cut, a shorter one is filled with
// blanks. Unlike the array records, it carries no leading blanks. Failure shows only in errmes.
void write_marker(std::string_view routine, int unit, std::string_view marker, std::string& errmes) {
    std::string rec(marker.substr(0, std::min<std::size_t>(marker.size(), 4)));
    rec.resize(4, ' ');
    pwkrec_write_failed(routine, unit, headers::put_counted_record(unit, files::as_bytes(rec)), errmes);
}

// Gives back at most the first four characters, trailing blanks included, and fewer if the record
// is shorter. After a failed read the result is empty, so callers look at errmes before they
// compare the name.
std::string read_marker(std::string_view routine, int unit, std::string& errmes) {
    std::vector<std::byte> payload;
    if (!pwkrec_read_record(routine, unit, payload, errmes)) return {};
    std::string name(std::min<std::size_t>(payload.size(), 4), ' ');
    std::memcpy(name.data(), payload.data(), name.size());
    return name;
}

// ---- LHS pattern sections ------------------------------------------------------

void write_lhs_section(std::string_view routine, int unit, int slot, bool start_file, std::span<const std::int32_t> rows,
                       std::int32_t ne, std::span<const std::int32_t> colptr, std::int32_t n, std::int32_t mmi,
                       std::string& errmes) {
    // Only n column starts are stored; the one after the last column is left out, and
    // read_lhs_section sets it again from the number of entries.
    if (ne < 0 || n < 0 || ne > pwkrec_size(rows) || n > pwkrec_size(colptr)) {
        pwkrec_stop(routine, "E-PWK group sizes problem", base::prog_err_id, errmes);
        return;
    }
    const std::string lh = lhs_marker(slot);
    // Only slot 1 can begin the file, and then it writes its own marker. In the other cases the
    // marker must already be in the file, and the section is written over what follows it.
    if (slot == 1 && start_file) {
        files::zvrew(unit, errmes);
        if (base::failed(errmes)) return;
        write_marker(routine, unit, lh, errmes);
    } else {
        position_after(routine, unit, lh, errmes);
    }
    if (base::failed(errmes)) return;
    if (!pwkrec_write_ints(unit, rows, ne, mmi, errmes)) return;
    if (!pwkrec_write_ints(unit, colptr, n, mmi, errmes)) return;
    // The PIV marker closes the section and leaves the unit where the kernel group of this slot
    // has to be written next.
    write_marker(routine, unit, piv_marker(slot), errmes);
    if (base::failed(errmes)) return;
    // Slot 2's pivot information went with the section just replaced.
    if (slot != 1) lu::kypiv2lh2.piv2lh2valid = false;
}

// Fills rows with np entries and colptr with n + 1 starts, and accepts them only if they describe
// a matrix of order n. After an error the arrays may be partly overwritten, so they are of use
// only when errmes shows no failure.
void read_lhs_section(std::string_view routine, int unit, std::string_view lhsath, std::span<std::int32_t> rows,
                      std::int32_t np, std::span<std::int32_t> colptr, std::int32_t n, std::string& errmes) {
    // colptr needs one element more than is read, for the start set after the reads.
    if (np < 0 || n < 1 || np > pwkrec_size(rows) || n + 1 > pwkrec_size(colptr)) {
        pwkrec_stop(routine, "E-PWK group sizes problem", base::prog_err_id, errmes);
        return;
    }
    position_after(routine, unit, lhsath, errmes);
    if (base::failed(errmes)) return;
    std::int32_t n1 = 0;
    // The span is cut to np, so a longer record cannot run into the rest of the store; the count
    // is then compared with np to catch a shorter one.
    if (!pwkrec_read_ints(unit, rows.first(static_cast<std::size_t>(np)), n1, errmes)) return;
    if (n1 != np) {
        pwkrec_stop(routine, "lhsnzPivot /= n1", base::user_err_id, errmes);
        return;
    }
    if (!pwkrec_read_ints(unit, colptr.first(static_cast<std::size_t>(n)), n1, errmes)) return;
    if (n1 != n) {
        pwkrec_stop(routine, "totrow /= n1", base::user_err_id, errmes);
        return;
    }
    // The start that is not in the file: with np = 7 entries it is 8, so the last column, too,
    // ends at one before the next start.
    colptr[static_cast<std::size_t>(n)] = np + 1;
    // Later code addresses the store and the rows with these values.
    if (colptr[0] != 1) return pwkrec_damaged(routine, errmes);
    // The last round compares with np + 1, which bounds all starts from above, just as the test on
    // the first one bounds them from below. Equal neighbours are allowed and mean an empty column.
    for (std::int32_t j = 1; j <= n; ++j) {
        if (colptr[static_cast<std::size_t>(j)] < colptr[static_cast<std::size_t>(j - 1)]) {
            return pwkrec_damaged(routine, errmes);
        }
    }
    for (std::int32_t k = 0; k < np; ++k) {
        const std::int32_t r = rows[static_cast<std::size_t>(k)];
        if (r < 1 || r > n) return pwkrec_damaged(routine, errmes);
    }
}

// ---- MA48 pivot information ---------------------------------------------------

ma48_group_counts write_ma48_group(std::string_view routine, int unit, std::string_view pivath,
                                   const ma48_group_out& g, std::int32_t mmi, std::int32_t mmr, std::string& errmes) {
    // Filled step by step and returned on failure as well, so the caller has to look at errmes
    // before using the counts. On success luno, numdiagblocks and nkeep1 describe the group just
    // written.
    ma48_group_counts counts;
    const std::int64_t n = g.n;
    if (n < 1 || 6 * n + 5 > pwkrec_size(g.ikeep1) || g.lhsnz < 0 || g.lhsnz > pwkrec_size(g.eqcol)) {
        pwkrec_stop(routine, "E-PWK group sizes problem", base::prog_err_id, errmes);
        return counts;
    }
    write_marker(routine, unit, "MA48", errmes);
    if (base::failed(errmes)) return counts;
    // This is KEEP(6n + 2), one beyond the last kept row of the permuted matrix: a value of 41
    // means luno = 40.
    counts.luno = g.ikeep1[static_cast<std::size_t>(6 * n + 1)] - 1;
    // Summing duplicates can only lower the number of entries, so lhsnz = 42 with 40 kept rows is
    // possible, but more kept rows than entries is not.
    if (g.lhsnz < counts.luno) {
        pwkrec_stop(routine, "E-ROWKP problem", base::prog_err_id, errmes);
        return counts;
    }
    // A whole decomposition keeps the row indices of its factors too: they
    // follow those of the permuted matrix in IRN.
    const std::int32_t nirn = g.whole ? g.nfact : counts.luno;
    // The factors' rows come after the luno rows of the permuted matrix, so nfact has to include
    // these and may not be smaller than luno.
    if (counts.luno < 0 || nirn < counts.luno || nirn > pwkrec_size(g.eqrow)) {
        pwkrec_stop(routine, "E-PWK group sizes problem", base::prog_err_id, errmes);
        return counts;
    }
    if (!pwkrec_write_ints(unit, g.eqrow, nirn, mmi, errmes)) return counts;
    // The map from each original entry to its place among the kept rows; it has lhsnz values even
    // where duplicates share a place.
    if (!pwkrec_write_ints(unit, g.eqcol, g.lhsnz, mmi, errmes)) return counts;
    counts.numdiagblocks = g.ikeep1[static_cast<std::size_t>(6 * n + 4)];
    if (counts.numdiagblocks > n || counts.numdiagblocks < 1) {
        pwkrec_stop(routine, "E-NunDiagBlocks problem", base::prog_err_id, errmes);
        return counts;
    }
    // For n = 10 and 4 blocks this is 60 + 2 + 12 = 74. It is formed in 64 bits and tested against
    // the array before it is narrowed.
    const std::int64_t nk = 6 * n + 2 + 3 * static_cast<std::int64_t>(counts.numdiagblocks);
    if (nk > pwkrec_size(g.ikeep1)) {
        pwkrec_stop(routine, "E-PWK group sizes problem", base::prog_err_id, errmes);
        return counts;
    }
    counts.nkeep1 = static_cast<std::int32_t>(nk);
    // This inner marker lets a reader that wants only KEEP pass over the two arrays before it.
    write_marker(routine, unit, keep_marker(pivath), errmes);
    if (base::failed(errmes)) return counts;
    if (!pwkrec_write_ints(unit, g.ikeep1, counts.nkeep1, mmi, errmes)) return counts;
    // Without the factors the group ends with KEEP, which is enough for a new factorisation on the
    // same pivots.
    if (!g.whole) return counts;
    if (g.nfact < 0 || g.nfact > pwkrec_size(g.eqcoef) ||
        (g.scaled && (n > pwkrec_size(g.rscal) || n > pwkrec_size(g.cscal)))) {
        pwkrec_stop(routine, "E-PWK group sizes problem", base::prog_err_id, errmes);
        return counts;
    }
    if (!pwkrec_write_reals(unit, g.eqcoef, g.nfact, mmr, errmes)) return counts;
    if (!g.scaled) return counts;
    if (!pwkrec_write_reals(unit, g.rscal, g.n, mmr, errmes)) return counts;
    pwkrec_write_reals(unit, g.cscal, g.n, mmr, errmes);
    return counts;
}

// Expects the unit just after the PIV marker and leaves it behind KEEP, where read_ma48_factors
// goes on if the group holds a whole decomposition. With justikeep1 set, eqrow and eqcol are left
// untouched.
void read_ma48_group(std::string_view routine, int unit, std::string_view pivath, ma48_group_in& g,
                     std::string& errmes) {
    const std::int64_t n = g.n;
    // Stays -1 unless the kept rows are read, which is how the later test knows whether n2 means
    // anything.
    g.sizeeqrowread = -1;
    if (n < 1) return pwkrec_damaged(routine, errmes);
    const std::string thead = read_marker(routine, unit, errmes);
    if (base::failed(errmes)) return;
    if (thead != "MA48") {
        pwkrec_stop(routine, "E-THEAD should be MA48", base::prog_err_id, errmes);
        return;
    }
    const std::string ikp = keep_marker(pivath);
    std::int32_t n2 = 0;
    if (g.justikeep1) {
        std::string tempch(ikp.size(), ' ');
        // The search goes forward from the current position without a rewind, so it finds the KEEP
        // marker of this group.
        headers::posfil(unit, ikp, tempch, errmes);
        if (base::failed(errmes)) return;
    } else {
        if (!pwkrec_read_ints(unit, g.eqrow, n2, errmes)) return;
        g.sizeeqrowread = n2;
        std::int32_t n1 = 0;
        if (!pwkrec_read_ints(unit, g.eqcol, n1, errmes)) return;
        // The map must have one value for every entry of the present LHS; otherwise it was made
        // for another one.
        if (n1 != g.lhsnz) {
            pwkrec_stop(routine, "lhsnz /= n1", base::user_err_id, errmes);
            return;
        }
        const std::string khead = read_marker(routine, unit, errmes);
        if (base::failed(errmes)) return;
        if (khead != ikp) {
            pwkrec_stop(routine, "E-THEAD should be " + ikp, base::prog_err_id, errmes);
            return;
        }
    }
    std::int32_t n1 = 0;
    if (!pwkrec_read_ints(unit, g.ikeep1, n1, errmes)) return;
    // At least 6n + 5 entries must have been read before the number of blocks is taken from the
    // last of them.
    if (n1 <= 6 * n + 4) {
        pwkrec_stop(routine, "E-N1 problem", base::prog_err_id, errmes);
        return;
    }
    g.numdiagblocks = g.ikeep1[static_cast<std::size_t>(6 * n + 4)];
    const std::int64_t nkeep1 = 6 * n + 2 + 3 * static_cast<std::int64_t>(g.numdiagblocks);
    g.nkeep1 = static_cast<std::int32_t>(nkeep1);
    // Together with the test above, this equality also shows that there is at least one block: n1
    // of 6n + 5 or more cannot equal 6n + 2 plus three times zero or a negative number.
    if (nkeep1 != n1) {
        pwkrec_stop(routine, "nkeep1 /= n1", base::user_err_id, errmes);
        return;
    }
    // The equality holds for a group written without its factors, where exactly luno rows were
    // stored. With the factors the record has nfact rows, so the test is made only when the caller
    // asks for it.
    if (g.check_rowkp && g.sizeeqrowread >= 0 && g.ikeep1[static_cast<std::size_t>(6 * n + 1)] - 1 != n2) {
        pwkrec_stop(routine, "ikeep1(6*totrow+2)-1 /= n2", base::user_err_id, errmes);
        return;
    }
    // The factorisation indexes with KEEP, the kept rows and the map of the
    // entries: they must lie in range. When only KEEP was read, the rows in
    // the store are not the kept ones and only KEEP is checked.
    const std::int64_t luno = g.ikeep1[static_cast<std::size_t>(6 * n + 1)] - 1;
    if (g.justikeep1) {
        if (!pwkrec_analysis_ok(n, g.ikeep1, nkeep1, luno, {})) pwkrec_damaged(routine, errmes);
        return;
    }
    // Rows beyond the permuted matrix are those of a whole decomposition's
    // factors, which the solve addresses through KEEP.
    if (luno > n2 ||
        !pwkrec_analysis_ok(n, g.ikeep1, nkeep1, luno, g.eqrow.first(static_cast<std::size_t>(luno))) ||
        (n2 > luno && !lu::lu_file::check_ma48_factors(g.n, n2, g.ikeep1, nkeep1,
                                                        g.eqrow.first(static_cast<std::size_t>(n2)))
                           .empty())) {
        // luno is compared with n2 first, since only n2 rows were read and the first luno of them
        // are then tested. The factor rows are looked at only when there are more than luno; an
        // empty text from check_ma48_factors means that they passed.
        return pwkrec_damaged(routine, errmes);
    }
    for (std::int32_t k = 0; k < g.lhsnz; ++k) {
        // With luno = 40, a first value of -17 counts as 17 and passes; a later -17, or a 41
        // anywhere, is damage.
        std::int32_t to = g.eqcol[static_cast<std::size_t>(k)];
        // Only the first entry may carry the sign that says duplicates are summed.
        if (k == 0 && to < 0) to = -to;
        if (to < 1 || to > luno) return pwkrec_damaged(routine, errmes);
    }
}

// Continues right behind KEEP, so it must follow read_ma48_group with no other positioning in
// between. scaled has to match the way the group was written, because the file has no marker that
// tells whether scale factors follow.
void read_ma48_factors(std::string_view routine, int unit, std::int32_t n, std::int32_t nfact,
                       std::span<float> eqcoef, bool scaled, std::span<float> rscal, std::span<float> cscal,
                       std::string& errmes) {
    std::int32_t count = 0;
    if (!pwkrec_read_reals(unit, "MMNZ48", eqcoef, count, errmes)) return;
    if (count != nfact) {
        pwkrec_stop(routine, "n2 /= n3", base::prog_err_id, errmes);
        return;
    }
    if (!scaled) return;
    // Row factors first, then column factors, as write_ma48_group stored them; swapped, they would
    // pass the count test unnoticed, since both have n values.
    for (std::span<float> scal : {rscal, cscal}) {
        if (!pwkrec_read_reals(unit, "DSCAL", scal, count, errmes)) return;
        if (count != n) {
            pwkrec_stop(routine, "totrow /= n3", base::prog_err_id, errmes);
            return;
        }
    }
}

// ---- MA28 pivot information ---------------------------------------------------

void write_ma28_group(std::string_view routine, int unit, const ma28_group_out& g, std::int32_t mmi,
                      std::int32_t mmr, std::string& errmes) {
    // In 64 bits, so that 5n can be compared with the array size before it is narrowed for the
    // write. All sizes are tested before the marker goes out, so a refused group leaves the file
    // as it was.
    const std::int64_t n = g.n;
    if (n < 1 || g.idisp2 < 0 || g.idisp2 > pwkrec_size(g.icn) || 5 * n > pwkrec_size(g.ikeep) ||
        (g.whole && g.idisp2 > pwkrec_size(g.a)) ||
        (g.whole && g.scaled && (n > pwkrec_size(g.rscal) || n > pwkrec_size(g.cscal)))) {
        pwkrec_stop(routine, "E-PWK group sizes problem", base::prog_err_id, errmes);
        return;
    }
    write_marker(routine, unit, "MA28", errmes);
    if (base::failed(errmes)) return;
    // idisp1 gets a record of its own, the leading blanks followed by its bytes. idisp2 has none:
    // it is the count of the ICN array written next.
    std::string rec(pwkrec_lead);
    rec.append(reinterpret_cast<const char*>(&g.idisp1), sizeof g.idisp1);
    if (pwkrec_write_failed(routine, unit, headers::put_counted_record(unit, files::as_bytes(rec)), errmes)) return;
    if (!pwkrec_write_ints(unit, g.icn, g.idisp2, mmi, errmes)) return;
    if (!pwkrec_write_ints(unit, g.ikeep, static_cast<std::int32_t>(5 * n), mmi, errmes)) return;
    // ICN and IKEEP alone carry the pivot sequence; the values and scale factors belong only to a
    // whole decomposition.
    if (!g.whole) return;
    if (!pwkrec_write_reals(unit, g.a, g.idisp2, mmr, errmes)) return;
    if (!g.scaled) return;
    if (!pwkrec_write_reals(unit, g.rscal, g.n, mmr, errmes)) return;
    pwkrec_write_reals(unit, g.cscal, g.n, mmr, errmes);
}

// Gives the two limits without reading the arrays, and leaves the unit where ICN can be read from
// its beginning, as read_ma28_group does next.
void read_ma28_start(std::string_view routine, int unit, std::int32_t& idisp1, std::int32_t& idisp2,
                     std::string& errmes) {
    const std::string thead = read_marker(routine, unit, errmes);
    if (base::failed(errmes)) return;
    if (base::trim_right(thead) != "MA28") {
        // The file holds other pivot information than the step needs.
        base::say("\\\\n %% Unequal character variables should have been equal.\\\\n  Their values are \\\\b'" +
                  std::string(base::trim_right(thead)) + "' and \\\\b'MA28'.\\\\n");
        pwkrec_stop(routine, "E 1 928", base::user_err_id, errmes);
        return;
    }
    std::vector<std::byte> payload;
    if (!pwkrec_read_record(routine, unit, payload, errmes)) return;
    // The length must be exact, four blanks and the bytes of idisp1, before the number is copied
    // out from behind the blanks.
    if (payload.size() != pwkrec_lead.size() + sizeof idisp1) return pwkrec_damaged(routine, errmes);
    std::memcpy(&idisp1, payload.data() + pwkrec_lead.size(), sizeof idisp1);
    // Takes idisp2 from the head of the ICN array, whose count it is.
    headers::rhmd1v2(unit, true, true, idisp2, errmes);
}

// Expects the unit just after the PIV marker. The arrays of g must be large enough beforehand;
// idisp1 and idisp2 are filled from the file, and idisp2 is then the count that both ICN and the
// factor values have to match.
void read_ma28_group(std::string_view routine, int unit, ma28_group_in& g, std::string& errmes) {
    const std::int64_t n = g.n;
    if (n < 1 || 5 * n > pwkrec_size(g.ikeep)) return pwkrec_damaged(routine, errmes);
    read_ma28_start(routine, unit, g.idisp1, g.idisp2, errmes);
    if (base::failed(errmes)) return;
    std::int32_t count = 0;
    if (!pwkrec_read_ints(unit, g.icn, count, errmes)) return;
    if (count != g.idisp2) return pwkrec_damaged(routine, errmes);
    if (!pwkrec_read_ints(unit, g.ikeep, count, errmes)) return;
    // Five values for each of the n rows; another count means that the group belongs to a matrix
    // of a different order.
    if (count != 5 * n) return pwkrec_damaged(routine, errmes);
    // The values of ICN and IKEEP are checked by the refactorisation itself.
    if (!g.whole) return;
    if (!pwkrec_read_reals(unit, "LICN", g.a, count, errmes)) return;
    if (count != g.idisp2) return pwkrec_damaged(routine, errmes);
    if (!g.scaled) return;
    for (std::span<float> scal : {g.rscal, g.cscal}) {
        if (!pwkrec_read_reals(unit, "DSCAL", scal, count, errmes)) return;
        if (count != n) return pwkrec_damaged(routine, errmes);
    }
}

}  // namespace classic::pwk
