// Records and kernel groups of the pivot work file.
#include "lu/pivot_work_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/termination.h"
#include "files/unit_runtime.h"
#include "headers/counted_records.h"
#include "lu/lu_file_common.h"

namespace lu::pivot_work_file {

namespace {

// Moves pivots and MA48 factors between memory and a sequential unit, one counted record after
// another. A group is written in a fixed order, header, index arrays, KEEP and then the optional
// real arrays, and the reader walks the same order, so the two group routines must change
// together. Failures go through the helpers at the top, which report them and then throw
// base::RunEnd, with code 4 for a program error and 1 for input/output.
[[noreturn]] void program_error(std::string_view routine, std::string_view text) {
    base::error_stop(routine, text, base::prog_err_id);
    throw base::RunEnd{4, std::string(text)};
}

// The throw matters because error_stop can return when a handled context passes the stop over;
// without it the caller would go on after a failed record.
void check_write(std::string_view routine, int unit, int status) {
    if (status == files::io_ok) return;
    base::error_stop(routine, "E--WRITE ERROR", base::write_err_id, status, unit);
    throw base::RunEnd{1, "E--WRITE ERROR"};
}

std::vector<std::byte> read_record(std::string_view routine, int unit) {
    std::vector<std::byte> payload;
    const int status = headers::get_counted_record(unit, payload);
    if (status != files::io_ok) {
        std::string errmes;
        lu_file::read_failed(routine, unit, status, errmes);
        throw base::RunEnd{1, errmes};
    }
    return payload;
}

// Counted-record routines report a failure in errmes when they do not stop.
void check_errmes(std::string_view routine, const std::string& errmes) {
    // Only a text beginning with E stops the run; an empty one or a warning such as "W-..." lets
    // the caller go on.
    if (!errmes.empty() && errmes[0] == 'E') program_error(routine, errmes);
}

}  // namespace

void write_header(std::string_view routine, int unit, std::string_view name) {
    std::string rec(name.substr(0, 4));
    rec.resize(4, ' ');
    check_write(routine, unit, headers::put_counted_record(unit, files::as_bytes(rec)));
}

std::string read_header(std::string_view routine, int unit) {
    const std::vector<std::byte> payload = read_record(routine, unit);
    // A short record yields a short name without padding, so it cannot equal a 4-character header
    // when callers compare.
    std::string name(std::min<std::size_t>(payload.size(), 4), ' ');
    std::memcpy(name.data(), payload.data(), name.size());
    return name;
}

void write_value(std::string_view routine, int unit, std::int32_t value) {
    std::string rec(filler);
    rec.append(reinterpret_cast<const char*>(&value), sizeof value);
    check_write(routine, unit, headers::put_counted_record(unit, files::as_bytes(rec)));
}

std::int32_t read_value(std::string_view routine, int unit) {
    const std::vector<std::byte> payload = read_record(routine, unit);
    // Filler and integer make 8 bytes. The test must precede the copy, which would otherwise run
    // past the end of a shorter payload.
    if (payload.size() != filler.size() + 4) program_error(routine, "E-Pivot work file damaged");
    std::int32_t value = 0;
    std::memcpy(&value, payload.data() + filler.size(), sizeof value);
    return value;
}

void write_ma48_group(std::string_view routine, int unit, std::string_view ikp, const ma48_group_out& g,
                      std::int32_t mmi, std::int32_t mmr) {
    // Held in 64 bits so that 6 * n + 5 cannot overflow: n = 400000000 gives 2400000005, beyond
    // the 32-bit range.
    const std::int64_t n = g.n;
    const auto size = [](auto s) { return static_cast<std::int64_t>(s.size()); };
    // Requiring 6N+5 elements in ikeep1 here allows the block count to be picked up below, before
    // nk is known. eqcoef is measured only for a whole decomposition, as it is not written
    // otherwise.
    if (n < 1 || g.info4 < 0 || g.info4 > size(g.eqrow) ||
        (g.whole && g.info4 > size(g.eqcoef)) ||
        g.lhsnz < 0 || g.lhsnz > size(g.eqcol) || 6 * n + 5 > size(g.ikeep1)) {
        program_error(routine, "E-PWK group sizes problem");
    }
    std::string errmes;
    write_header(routine, unit, "MA48");
    headers::wr1i1b(unit, static_cast<std::int32_t>(g.eqrow.size()), g.eqrow, 1, g.info4, mmi, filler, errmes);
    check_errmes(routine, errmes);
    headers::wr1i1b(unit, static_cast<std::int32_t>(g.eqcol.size()), g.eqcol, 1, g.lhsnz, mmi, filler, errmes);
    check_errmes(routine, errmes);
    // The block count comes from KEEP itself: checked before the KEEP part.
    const std::int64_t nb = g.ikeep1[static_cast<std::size_t>(6 * n + 4)];
    // For N = 3 and NB = 2 the block count sits at index 22 and nk is 20 + 6 = 26. With NB at
    // least 1, nk is at least 6N+5, so the count is itself among the elements written and the
    // reader can recover it.
    const std::int64_t nk = 6 * n + 2 + 3 * nb;
    if (nb < 1 || nb > n || nk > size(g.ikeep1)) program_error(routine, "E-NumDiagBlocks problem");
    write_header(routine, unit, ikp);
    headers::wr1i1b(unit, static_cast<std::int32_t>(g.ikeep1.size()), g.ikeep1, 1, static_cast<std::int32_t>(nk), mmi,
                    filler, errmes);
    check_errmes(routine, errmes);
    // No record tells whether the real arrays follow, so the reader must be given the same whole
    // and scaled as the writer.
    if (!g.whole) return;
    headers::wr1r1b(unit, static_cast<std::int32_t>(g.eqcoef.size()), g.eqcoef, 1, g.info4, mmr, filler, errmes);
    check_errmes(routine, errmes);
    if (!g.scaled) return;
    if (n > size(g.rscal) || n > size(g.cscal)) program_error(routine, "E-PWK group sizes problem");
    headers::wr1r1b(unit, static_cast<std::int32_t>(g.rscal.size()), g.rscal, 1, g.n, mmr, filler, errmes);
    check_errmes(routine, errmes);
    headers::wr1r1b(unit, static_cast<std::int32_t>(g.cscal.size()), g.cscal, 1, g.n, mmr, filler, errmes);
    check_errmes(routine, errmes);
}

// The caller sets n, whole, scaled and the spans. The counts are filled in as the records arrive,
// so after a throw g may hold part of a group.
void read_ma48_group(std::string_view routine, int unit, std::string_view ikp, ma48_group_in& g) {
    const std::int64_t n = g.n;
    if (read_header(routine, unit) != "MA48") program_error(routine, "E-THEAD should be MA48");
    std::string errmes;
    std::string tfilpb(filler);
    const auto dim = [](auto s) { return static_cast<std::int32_t>(s.size()); };
    headers::rd1i1b(unit, dim(g.eqrow), g.eqrow, 1, g.n_irn, filler, tfilpb, errmes);
    check_errmes(routine, errmes);
    headers::rd1i1b(unit, dim(g.eqcol), g.eqcol, 1, g.n_jcn, filler, tfilpb, errmes);
    check_errmes(routine, errmes);
    if (read_header(routine, unit) != ikp) program_error(routine, "E-Expect " + std::string(ikp) + " here");
    headers::rd1i1b(unit, dim(g.ikeep1), g.ikeep1, 1, g.nk, filler, tfilpb, errmes);
    check_errmes(routine, errmes);
    // The first test makes sure KEEP(6N+5), the block count, was read.
    if (n < 1 || g.nk <= 6 * n + 4) program_error(routine, "E-N1 problem");
    const std::int64_t nb = g.ikeep1[static_cast<std::size_t>(6 * n + 4)];
    // Repeats the writer's sum from N and NB: with N = 3 and NB = 2, an nk other than 26 is
    // refused.
    if (g.nk != 6 * n + 2 + 3 * nb) program_error(routine, "nkeep1 is not equal n1");
    if (g.whole) {
        std::int32_t n_a = 0;
        headers::r1r1bd(unit, dim(g.eqcoef), "MMNZ48", g.eqcoef, 1, n_a, filler, tfilpb, errmes);
        check_errmes(routine, errmes);
        if (n_a != g.n_irn) program_error(routine, "n2 is not equal n3");
        if (g.scaled) {
            // Row factors come first, then column factors, as written, and each record must hold
            // exactly N values.
            for (std::span<float> scal : {g.rscal, g.cscal}) {
                std::int32_t count = 0;
                headers::r1r1bd(unit, dim(scal), "DSCAL", scal, 1, count, filler, tfilpb, errmes);
                check_errmes(routine, errmes);
                if (count != n) program_error(routine, "totrow is not equal n3");
            }
        }
    }
    // Nothing may index with what was read before its indices are known to lie
    // in range.
    if (!lu_file::check_ma48_factors(g.n, g.n_irn, g.ikeep1, g.nk, g.eqrow).empty()) {
        program_error(routine, "E-Pivot work file damaged");
    }
}

}  // namespace lu::pivot_work_file
