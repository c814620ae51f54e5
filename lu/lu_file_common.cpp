// Pieces shared by the LU-file writer and readers.
#include "lu/lu_file_common.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/fixed_text.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "headers/xxnb_xxwt.h"

namespace lu::lu_file {

std::string run_write_form() { return base::pad_to(base::zvbas1_variables.programenvfilewritetype, 2); }

std::string file_write_form(int unit, std::string& errmes) {
    std::string wt;
    headers::zvflwt("rd", unit, wt, errmes);
    return base::pad_to(wt, 2);
}

namespace {

// Ends the run on any status but io_ok, so the writers below have no result for their callers to
// test.
void write_or_stop(std::string_view routine, int unit, std::span<const std::byte> payload) {
    const int status = headers::put_counted_record(unit, payload);
    if (status != files::io_ok) {
        base::error_stop(routine, "E-Error writing the LU file", base::write_err_id, status, unit);
    }
}

}  // namespace

void write_name_record(std::string_view routine, int unit, std::string_view name) {
    write_or_stop(routine, unit, files::as_bytes(base::pad_to(name, 4)));
}

// The value is copied as four raw bytes, so it must point to a 4-byte item such as an int32 or a
// float. Bytes 0 to 3 of the record stay blank and bytes 4 to 7 hold the value.
void write_value_record(std::string_view routine, int unit, const void* value) {
    std::vector<std::byte> payload(8, std::byte{' '});
    std::memcpy(payload.data() + 4, value, 4);
    write_or_stop(routine, unit, payload);
}

void read_value_record(std::string_view routine, int unit, void* value, std::string& errmes) {
    std::vector<std::byte> payload;
    const int status = headers::get_counted_record(unit, payload);
    if (status != files::io_ok) {
        read_failed(routine, unit, status, errmes);
        return;
    }
    // The length is tested before the copy, which reads up to byte 7. On a wrong length the
    // caller's value is left as it was.
    if (payload.size() != 8) {
        damaged(routine, unit, "a record of one value has the wrong length", errmes);
        return;
    }
    std::memcpy(value, payload.data() + 4, 4);
}

void read_failed(std::string_view routine, int unit, int status, std::string& errmes) {
    // An end of file has no status worth reporting and gets its own error id; other failures pass
    // the status on.
    if (status == files::io_end) {
        base::set_errmes(errmes, "E--END OF FILE DURING READ");
        base::error_stop(routine, errmes, base::end_in_read_err_id, std::nullopt, unit);
    } else {
        base::set_errmes(errmes, "E--READ ERROR");
        base::error_stop(routine, errmes, base::read_err_id, status, unit);
    }
    base::error_stop(routine, errmes, base::user_err_id);
}

// The text in what completes a sentence, so callers give a phrase without a capital or full stop.
// A unit whose name cannot be found is shown as "?". The message is printed before the stop, since
// error_stop ends the run.
void damaged(std::string_view routine, int unit, std::string_view what, std::string& errmes,
             std::string_view stop_text) {
    files::unit_inquiry q;
    std::string name = "?";
    if (files::inquire_unit(unit, q) == files::io_ok && q.named) name = q.full_name;
    base::zv_to_out_n("t", 0, "\\\\n %% The old LU file '", name, "' is damaged: ", what, ".");
    base::set_errmes(errmes, stop_text);
    base::error_stop(routine, errmes, base::user_err_id);
}

namespace {

// KEEP(k), 1-based.
std::int64_t at(std::span<const std::int32_t> keep, std::int64_t k) { return keep[static_cast<std::size_t>(k - 1)]; }

// KEEP(first..first+n-1) is a permutation of 1..n.
bool is_permutation(std::span<const std::int32_t> keep, std::int64_t first, int n) {
    std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
    for (std::int64_t k = first; k < first + n; ++k) {
        const std::int64_t v = at(keep, k);
        // The range test must come first because v indexes seen. With n values in 1..n and no
        // repeats, none can be missing: 2, 2, 1 fails at the second 2.
        if (v < 1 || v > n || seen[static_cast<std::size_t>(v)]) return false;
        seen[static_cast<std::size_t>(v)] = true;
    }
    return true;
}

// One diagonal block, starting at row k1, as the solve reads it. A triangular
// block divides by the first entry of each column, which must be there. A
// full block's factors lie after the first newne entries, from its start on:
// every range of entries the solve walks (the L and U parts of each column,
// the dense part and its pivots) must lie within the stored entries, and
// every row index read from them must lie within the block.
std::string check_block(int n, std::int64_t lunz, std::int64_t newne, std::span<const std::int32_t> keep,
                        std::span<const std::int32_t> irn, std::int64_t jb, std::int64_t k1) {
    // Widened to 64 bits so that products such as 6 * nn cannot overflow for a large n read from a
    // file.
    const std::int64_t nn = n;
    const std::int64_t nc = at(keep, 6 * nn + 3 * jb);
    const std::int64_t kind = at(keep, 6 * nn + 1 + 3 * jb);
    // A negative entry marks a triangular block; otherwise it is the number of pivots, and zero
    // leaves the whole block to the dense part.
    if (kind < 0) {
        for (std::int64_t j = k1; j < k1 + nc; ++j) {
            if (at(keep, 4 * nn + j) >= at(keep, 4 * nn + j + 1)) return "a column of a triangular block is empty";
        }
        return {};
    }
    const std::int64_t np = kind;
    if (np > nc) return "a diagonal block has more pivots than rows";
    // Block 1 has no stored start: its slot would be KEEP(6N+5), which holds the number of blocks.
    const std::int64_t start = jb == 1 ? 1 : at(keep, 6 * nn + 2 + 3 * jb);
    if (start < 1 || start > lunz) return "a diagonal block starts outside the factors";
    // With newne = 10 and start = 1 the base is 10, so the block's entry 1 is entry 11, at
    // irn[10].
    const std::int64_t base = newne + start - 1;  // the block's entry 1 is entry base+1
    const std::int64_t length = lunz - base;
    // At least two entries are needed because index(2) is read below as the row count of the dense
    // part.
    if (length < 2) return "a diagonal block starts outside the factors";
    auto index = [&](std::int64_t ii) -> std::int64_t { return irn[static_cast<std::size_t>(base + ii - 1)]; };
    // Entries lo..hi of the block: inside it, with row indices in 1..nc.
    auto range_ok = [&](std::int64_t lo, std::int64_t hi) {
        // An empty range passes wherever it lies, as no entry of it is read.
        if (lo > hi) return true;
        if (lo < 1 || hi > length) return false;
        for (std::int64_t ii = lo; ii <= hi; ++ii) {
            if (index(ii) < 1 || index(ii) > nc) return false;
        }
        return true;
    };
    auto iptrl = [&](std::int64_t j) { return at(keep, 2 * nn + k1 - 1 + j); };
    auto iptru = [&](std::int64_t j) { return at(keep, 3 * nn + k1 - 1 + j); };
    // The two pointer arrays hold ends, and the parts alternate. With iptru(1) = 2, iptrl(1) = 5
    // and iptru(2) = 6, column 1 owns entries 3 to 5 here and column 2 owns entry 6 in the next
    // loop.
    for (std::int64_t j = 1; j <= np; ++j) {
        if (!range_ok(iptru(j) + 1, iptrl(j))) return "a column of a diagonal block leaves its factors";
    }
    for (std::int64_t j = 2; j <= nc; ++j) {
        if (!range_ok(iptrl(j - 1) + 1, iptru(j))) return "a column of a diagonal block leaves its factors";
    }
    // The dense part has mf rows and one column for each of the nf columns without a pivot.
    const std::int64_t mf = index(2);
    const std::int64_t nf = nc - np;
    if (mf < 0 || mf > nc) return "the dense part of a diagonal block has a size out of range";
    // The solve takes the dense part and its pivots from here even when empty.
    const std::int64_t if1 = iptrl(nc) + 1;
    // With mf = 0 this still lets if1 be one past the last entry, but no further.
    if (if1 < 1 || if1 + mf - 1 > length) return "the dense part of a diagonal block leaves its factors";
    if (mf == 0) return {};
    if (!range_ok(if1, if1 + mf - 1)) return "the dense part of a diagonal block leaves its factors";
    if (nf == 0) return {};
    // For if1 = 20, mf = 3 and nf = 2 the row indices are entries 20 to 22, the pivots 23 and 24,
    // and the dense entries 20 to 25; all three ranges must fit.
    if (if1 + mf * nf - 1 > length) return "the dense part of a diagonal block leaves its factors";
    const std::int64_t first_pivot = if1 + mf;
    if (first_pivot + nf - 1 > length) return "the pivots of a diagonal block leave its factors";
    // Trailing pivots that are not positive lie beyond the rank and hold negated rows. Pivots 2,
    // 1, -3 with mf = nf = 3 give rank 2 and rows 2, 1, 3, which pass; -1, 2 with mf = nf = 2
    // gives rank 2 and fails at the first. A zero fails on either side of the rank.
    std::int64_t rank = std::min(mf, nf);
    while (rank > 0 && index(first_pivot + rank - 1) <= 0) --rank;
    for (std::int64_t i = 1; i <= nf; ++i) {
        const std::int64_t p = index(first_pivot + i - 1);
        const std::int64_t row = i <= rank ? p : -p;
        if (row < 1 || row > nc) return "a pivot of a diagonal block is out of range";
    }
    return {};
}

}  // namespace

// Returns an empty string for acceptable factors, otherwise a phrase fit for damaged. The order of
// the tests matters: each relies on the lengths and ranges established by those before it.
std::string check_ma48_factors(int n, std::int64_t lunz, std::span<const std::int32_t> keep, std::int64_t nk,
                               std::span<const std::int32_t> irn) {
    const std::int64_t nn = n;
    if (n < 1 || lunz < 0 || lunz > static_cast<std::int64_t>(irn.size())) return "its factor count is out of range";
    // KEEP(6N+5) is read next, so the array must reach at least that far.
    if (nk < 6 * nn + 5 || nk > static_cast<std::int64_t>(keep.size())) return "its KEEP array has the wrong length";
    const std::int64_t nb = at(keep, 6 * nn + 5);
    // Each block takes three elements after 6N+2, so the length must match exactly: N = 4 with 2
    // blocks needs 32.
    if (nb < 1 || nb > nn || nk != 6 * nn + 2 + 3 * nb) return "its number of diagonal blocks is out of range";
    if (!is_permutation(keep, 1, n)) return "its row permutation is not a permutation of the equations";
    if (!is_permutation(keep, nn + 1, n)) return "its column permutation is not a permutation of the variables";
    // Entry starts of the diagonal blocks' columns (4N+1..5N+1), then of the
    // off-diagonal columns (5N+2..6N+2): from 1, never decreasing, within the
    // stored entries.
    if (at(keep, 4 * nn + 1) != 1) return "its first column start is not 1";
    for (std::int64_t k = 4 * nn + 2; k <= 6 * nn + 2; ++k) {
        if (k == 5 * nn + 2) continue;  // the off-diagonal starts are checked from their own first
        if (at(keep, k) < at(keep, k - 1)) return "its column starts decrease";
    }
    // As neither run of starts decreases, testing its ends bounds everything between. A start may
    // be lunz + 1, one past the last entry, for an empty column at the end.
    if (at(keep, 5 * nn + 1) > lunz + 1 || at(keep, 5 * nn + 2) < 1 || at(keep, 6 * nn + 2) > lunz + 1) {
        return "its column starts leave the factors";
    }
    // KEEP(6N+2) is one past the last of these entries, so 11 there means 10 entries. The tests
    // above keep newne within irn.
    const std::int64_t newne = at(keep, 6 * nn + 2) - 1;
    for (std::int64_t k = 1; k <= newne; ++k) {
        const std::int64_t row = irn[static_cast<std::size_t>(k - 1)];
        if (row < 1 || row > nn) return "a row index is out of range";
    }
    // Keeps the columns of triangular blocks inside the first newne entries, whose row indices
    // have just been checked.
    if (at(keep, 5 * nn + 1) > at(keep, 6 * nn + 2)) return "its diagonal part runs past its entries";
    std::int64_t rows = 0;
    for (std::int64_t jb = 1; jb <= nb; ++jb) {
        const std::int64_t order = at(keep, 6 * nn + 3 * jb);
        if (order < 1 || order > nn) return "a diagonal block has an order out of range";
        rows += order;
    }
    // This must hold before any block is examined: check_block uses k1 and the block's order to
    // index KEEP by column, and the sum keeps those columns within 1..N.
    if (rows != nn) return "its diagonal block orders do not add up to the number of equations";
    std::int64_t k1 = 1;  // first row of the block
    // The step adds the order of the block just checked before jb moves on; orders 3 and 2 give
    // first rows 1 and 4.
    for (std::int64_t jb = 1; jb <= nb; k1 += at(keep, 6 * nn + 3 * jb), ++jb) {
        const std::string fault = check_block(n, lunz, newne, keep, irn, jb, k1);
        if (!fault.empty()) return fault;
    }
    return {};
}

}  // namespace lu::lu_file
