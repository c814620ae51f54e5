// wqrlu: reads the LU decomposition of an old LU file back and checks it
// against the current run before anything uses it.
#include <cstdint>
#include <vector>

#include "base/callinfo.h"
#include "base/str.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "files/closers.h"
#include "headers/classic_access.h"
#include "headers/classic_headers.h"
#include "headers/counted_records.h"
#include "headers/har_files.h"
#include "lu/lu_file.h"
#include "lu/lu_file_common.h"

namespace lu {

namespace {

constexpr std::string_view routine = "WQRLU";
constexpr std::string_view filler = "    ";

using base::failed;

// A stop on the caller's request (a program error).
void stop(std::string_view text, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, base::prog_err_id);
}

// The file's own counts disagree: a damaged file, refused as a user error
// that names it, with the short text of the failed check.
void refuse(int unit, std::string_view what, std::string_view text, std::string& errmes) {
    lu_file::damaged(routine, unit, what, errmes, text);
}
constexpr std::string_view wrong_lengths = "its arrays do not have the lengths it states";
constexpr std::string_view wrong_keep = "its KEEP array has the wrong length";

// An "ha" header read as a vector: its number of values, which must form one
// column of `rows` values unless rows is any_rows (else the file is damaged).
constexpr std::int32_t any_rows = -1;
template <class T, class Reader>
bool read_vector(Reader reader, int unit, std::string_view header, std::span<T> array, std::int32_t dimarr,
                 std::int32_t& count, std::int32_t rows, std::string& errmes) {
    std::int32_t nr = 0;
    std::int32_t nc = 0;
    std::string lname;
    reader(unit, header, array, dimarr, 1, nr, nc, lname, errmes);
    if (failed(errmes)) return false;
    if (nc != 1 || (rows != any_rows && nr != rows)) {
        lu_file::damaged(routine, unit, "header " + std::string(header) + " has the wrong size", errmes);
        return false;
    }
    count = nr;
    return true;
}

bool read_reals(int unit, std::string_view header, std::span<float> array, std::int32_t dimarr, std::int32_t& count,
                std::int32_t rows, std::string& errmes) {
    return read_vector<float>(headers::getrvn, unit, header, array, dimarr, count, rows, errmes);
}

bool read_ints(int unit, std::string_view header, std::span<std::int32_t> array, std::int32_t dimarr,
               std::int32_t& count, std::int32_t rows, std::string& errmes) {
    return read_vector<std::int32_t>(headers::getivn, unit, header, array, dimarr, count, rows, errmes);
}

// Whether the next counted array of a "4b" file, left unread, holds `count`
// values (else the file is refused with text). Checked before the read, which
// takes a count beyond the declared length for a too small parameter: a
// damaged file would stop as an internal fault.
bool next_array_holds(int unit, std::int32_t count, std::string_view text, std::string& errmes) {
    std::int32_t stored = 0;
    headers::rhmd1v2(unit, true, true, stored, errmes);
    if (failed(errmes)) return false;
    if (stored == count) return true;
    refuse(unit, wrong_lengths, text, errmes);
    return false;
}

// The MA48 factors, KEEP's length and every index in them, then the number of
// LHS entries they were made from.
void read_ma48(int unit, bool ha, int nendog, std::span<std::int32_t> idisp, std::span<float> a, int dkeep1,
               std::string_view dnamkp, std::span<std::int32_t> ikeep1, int mmnz48, std::string_view dnam48,
               std::span<std::int32_t> irn, int lhsnz, std::string& errmes) {
    std::string tfilpb(4, ' ');
    std::int32_t lunz = 0;
    std::int32_t nk = 0;
    if (ha) {
        if (!read_reals(unit, "MA48", a, mmnz48, lunz, any_rows, errmes)) return;
        std::int32_t count = 0;
        if (!read_ints(unit, "IR48", irn, mmnz48, count, lunz, errmes)) return;
        if (!read_ints(unit, "IK48", ikeep1, dkeep1, nk, any_rows, errmes)) return;
    } else {
        lu_file::read_value_record(routine, unit, &lunz, errmes);
        if (failed(errmes)) return;
        std::int32_t n3 = 0;
        if (!next_array_holds(unit, lunz, "N3 /= lunz ", errmes)) return;
        headers::r1r1bd(unit, mmnz48, dnam48, a, 1, n3, filler, tfilpb, errmes);
        if (failed(errmes)) return;
        std::int32_t n2 = 0;
        if (!next_array_holds(unit, lunz, "N2 /= lunz ", errmes)) return;
        headers::r1i1bd(unit, mmnz48, dnam48, irn, 1, n2, filler, tfilpb, errmes);
        if (failed(errmes)) return;
        // KEEP holds 6N+2 values and 3 more a block, with at most N blocks.
        std::int32_t stored = 0;
        headers::rhmd1v2(unit, true, true, stored, errmes);
        if (failed(errmes)) return;
        if (stored > 9 * static_cast<std::int64_t>(nendog) + 2) {
            return refuse(unit, wrong_keep, "NIKeep1Read /=  6*NENDOG+2+3*nblock ", errmes);
        }
        headers::r1i1bd(unit, dkeep1, dnamkp, ikeep1, 1, nk, filler, tfilpb, errmes);
        if (failed(errmes)) return;
    }
    idisp[1] = lunz;
    const std::int64_t n = nendog;
    if (nk <= 6 * n + 4) return refuse(unit, wrong_keep, "E-NIKeep1Read error", errmes);
    if (nk != 6 * n + 2 + 3 * static_cast<std::int64_t>(ikeep1[static_cast<std::size_t>(6 * n + 4)])) {
        return refuse(unit, wrong_keep, "NIKeep1Read /=  6*NENDOG+2+3*nblock ", errmes);
    }
    // The file comes from outside the run: nothing may index with its
    // contents before they are known to lie in range.
    const std::string fault = lu_file::check_ma48_factors(nendog, lunz, ikeep1, nk, irn);
    if (!fault.empty()) return lu_file::damaged(routine, unit, fault, errmes);
    if (ikeep1[static_cast<std::size_t>(6 * n + 1)] - 1 != lhsnz) {
        base::zv_to_out_1("t", 0,
                          base::str("\\\\n %% Cannot use this LU file since the number of LHS nonzeros when\\\\n  LU "
                                    "decomp was calculated is different from the \\\\n   current number of LHS "
                                    "nonzeros.\\\\n"));
        base::set_errmes(errmes, "E-LHSNZ mismatch on LU file");
        base::error_stop(routine, errmes, base::user_err_id);
    }
}

// The MA28 factors (below position lhscst of a) and their pivot information.
void read_ma28(int unit, bool ha, bool all, int nendog, std::span<std::int32_t> idisp, int llicn,
               std::string_view name1, std::span<float> a, std::span<std::int32_t> icn, int dkeep1,
               std::string_view dnamkp, std::span<std::int32_t> ikeep1, int lhscst, std::string& errmes) {
    std::string tfilpb(4, ' ');
    const std::int32_t below = lhscst - 1;
    const std::int64_t five_n = 5 * static_cast<std::int64_t>(nendog);
    if (ha) {
        std::int32_t count = 0;
        if (!read_ints(unit, "MA28", idisp, 2, count, 2, errmes)) return;
        std::int32_t n3 = 0;
        if (all && !read_reals(unit, "AE28", a, below, n3, any_rows, errmes)) return;
        std::int32_t n2 = 0;
        if (!read_ints(unit, "IC28", icn, below, n2, all ? n3 : any_rows, errmes)) {
            return;
        }
        if (!read_ints(unit, "IK28", ikeep1, dkeep1, count, any_rows, errmes)) return;
        if (count != five_n) return refuse(unit, wrong_keep, "NIKeep1Read /= 5*NENDOG ", errmes);
        return;
    }
    headers::posfil(unit, "MA28", tfilpb, errmes);
    if (failed(errmes)) return;
    lu_file::read_value_record(routine, unit, &idisp[0], errmes);
    if (failed(errmes)) return;
    headers::rhmd1(unit, true, idisp[1], errmes);
    if (failed(errmes)) return;
    base::incpar(static_cast<long long>(llicn) + idisp[1] - lhscst + 1, llicn, name1, errmes);
    if (failed(errmes)) return;
    headers::posfil(unit, "MA28", tfilpb, errmes);
    if (failed(errmes)) return;
    std::int32_t n2 = 0;
    lu_file::read_value_record(routine, unit, &n2, errmes);
    if (failed(errmes)) return;
    if (n2 != idisp[0]) return refuse(unit, wrong_lengths, "n2 /= idisp(1) ", errmes);
    std::int32_t n3 = 0;
    if (all) {
        headers::r1r1bd(unit, below, "?LLICN", a, 1, n3, filler, tfilpb, errmes);
    } else {
        headers::skarb(unit, 1, filler, tfilpb, errmes);
    }
    if (failed(errmes)) return;
    headers::r1i1bd(unit, below, "?LLICN", icn, 1, n2, filler, tfilpb, errmes);
    if (failed(errmes)) return;
    if (n2 != idisp[1]) return refuse(unit, wrong_lengths, "N2 /= idisp(2) ", errmes);
    if (all && n3 != n2) return refuse(unit, wrong_lengths, "N2 /= N3 ", errmes);
    headers::r1i1bd(unit, dkeep1, dnamkp, ikeep1, 1, n2, filler, tfilpb, errmes);
    if (failed(errmes)) return;
    if (n2 != five_n) return refuse(unit, wrong_keep, "N2 /= 5*NENDOG ", errmes);
}

}  // namespace

bool lu_file_has_scale_factors(int unit, std::string_view wt, std::string& errmes) {
    files::zvrew(unit, errmes);
    if (failed(errmes)) return false;
    if (wt == "4b") {
        std::string tempch(4, ' ');
        bool found = false;
        headers::psfils(unit, "SCAL", tempch, found, errmes);
        return found;
    }
    return headers::file_has_header(unit, "RSCL");
}

void wqrlu(int oldnvu, std::string_view action, int nendog, std::span<std::int32_t> idisp, int llicn,
           std::string_view name1, std::span<float> a, std::span<std::int32_t> icn, int dkeep1,
           std::string_view dnamkp, std::span<std::int32_t> ikeep1, bool& use48, int mmnz48,
           std::string_view dnam48, std::span<std::int32_t> irn, bool& scaleq, int mmtend, std::string_view name2,
           std::span<float> rscal, std::span<float> cscal, int lhscst, int lhsnz, std::string& errmes) {
    BRANTEL_CALLINFO("WQRLU");
    const bool all = action == "all";
    if (!all && action != "pivot") return stop("E-Unexpected action", errmes);
    if (nendog < 1 || idisp.size() < 2) return stop("E-NENDOG/IDISP problem", errmes);
    files::zvrew(oldnvu, errmes);
    if (failed(errmes)) return;
    const std::string wt = lu_file::file_write_form(oldnvu, errmes);
    if (failed(errmes)) return;
    const bool ha = wt != "4b";
    if (ha) {
        use48 = headers::file_has_header(oldnvu, "MA48");
    } else {
        std::string tempch(4, ' ');
        headers::psfils(oldnvu, "MA48", tempch, use48, errmes);
        if (failed(errmes)) return;
    }

    // The headers the reads below take for granted: a file without them is
    // not an LU file of this program, refused before any read stops on it.
    if (ha) {
        const std::vector<std::string_view> needed =
            use48 ? std::vector<std::string_view>{"IR48", "IK48"}
                  : std::vector<std::string_view>{"MA28", "AE28", "IC28", "IK28"};
        for (const std::string_view header : needed) {
            if (!headers::file_has_header(oldnvu, header)) {
                return lu_file::damaged(routine, oldnvu, "it has no header " + std::string(header), errmes);
            }
        }
    } else if (!use48) {
        std::string tempch(4, ' ');
        bool found = false;
        headers::psfils(oldnvu, "MA28", tempch, found, errmes);
        if (failed(errmes)) return;
        if (!found) return lu_file::damaged(routine, oldnvu, "it holds no factors", errmes);
    }

    if (use48) {
        if (!all) return stop("E-cannot read pivots from MA48 LU file", errmes);
        read_ma48(oldnvu, ha, nendog, idisp, a, dkeep1, dnamkp, ikeep1, mmnz48, dnam48, irn, lhsnz, errmes);
    } else {
        read_ma28(oldnvu, ha, all, nendog, idisp, llicn, name1, a, icn, dkeep1, dnamkp, ikeep1, lhscst, errmes);
    }
    if (failed(errmes) || !all) return;

    // ---- the scale factors
    scaleq = lu_file_has_scale_factors(oldnvu, wt, errmes);
    if (failed(errmes)) return;
    if (scaleq) {
        if (ha) {
            if (!headers::file_has_header(oldnvu, "CSCL")) {
                return lu_file::damaged(routine, oldnvu, "it has no header CSCL", errmes);
            }
            std::int32_t count = 0;
            if (!read_reals(oldnvu, "RSCL", rscal, mmtend, count, nendog, errmes)) return;
            if (!read_reals(oldnvu, "CSCL", cscal, mmtend, count, nendog, errmes)) return;
        } else {
            std::string tfilpb(4, ' ');
            for (std::span<float> factors : {rscal, cscal}) {
                std::int32_t n3 = 0;
                if (!next_array_holds(oldnvu, nendog, "nendog /= N3 ", errmes)) return;
                headers::r1r1bd(oldnvu, mmtend, name2, factors, 1, n3, filler, tfilpb, errmes);
                if (failed(errmes)) return;
            }
        }
    }
    base::zv_to_out_1("t", 0, base::str("\\\\n  (Old LU decomposition read.)"));
    if (scaleq) base::zv_to_out_1("t", 0, base::str("  (Equations are scaled.)"));
}

}  // namespace lu
