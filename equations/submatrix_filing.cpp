// kyanz2w and kyanz2: one row of one submatrix into the LHS store, past its
// capacity into the E2K work file, and in right-hand-side mode the shocked
// components' entries into the step's right-hand sides. Also the work-file
// record, the overflow report kynztl and the submatrix reports. These run for
// every row of every submatrix: no call-stack entry, no allocation.
#include "equations/submatrix_filing.h"

#include "equations/entry_filing.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/callinfo.h"
#include "base/convert.h"
#include "base/facts.h"
#include "base/fixed_text.h"
#include "base/manref_lookup.h"
#include "base/output.h"
#include "base/reporters.h"
#include "base/termination.h"
#include "files/unit_runtime.h"
#include "memory/lhs_nonzeros.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"

namespace equations {

namespace {

// Bytes are taken from the low end upwards by shifting, so the file has the same layout whatever
// the machine's own byte order. For example, 0x01020304 is stored as 04 03 02 01.
void put_le32(std::byte* at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<std::byte>((v >> (8 * k)) & 0xFFU);
}
// Inverse of put_le32. Each byte is widened to unsigned before the shift, so moving the last one
// up by 24 bits cannot touch a sign bit.
std::uint32_t get_le32(const std::byte* at) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(at[k]) << (8 * k);
    return v;
}

}  // namespace

namespace detail {

// The text goes into the caller's errmes first, so that both error_stop and the RunEnd thrown
// below carry the same message.
void internal_stop(std::string_view routine, std::string_view text, std::string& errmes) {
    base::set_errmes(errmes, text);
    base::error_stop(routine, errmes, base::prog_err_id);
    throw base::RunEnd{4, errmes};  // error_stop does not return for kind 15300
}

// Built once for each row by kyanz2. The array sizes are checked here, so the work on single
// entries need not repeat it. totnz_in_ keeps the count as it stood before the row, which is why
// the write-error messages call their figure not quite up to date.
entry_filer::entry_filer(std::string_view routine, std::int32_t mmnz, std::span<float> eqcoef,
                         std::span<std::int32_t> eqrow, std::span<std::int32_t> eqcol, std::int32_t& totnz,
                         bool rhs_mode, std::int32_t kstep, std::int32_t ewkun, bool strhs, std::int32_t& strhnz,
                         std::string& errmes)
    : routine_(routine), mmnz_(mmnz), eqcoef_(eqcoef), eqrow_(eqrow), eqcol_(eqcol), totnz_(totnz),
      totnz_in_(totnz), v_(totnz), rhs_mode_(rhs_mode), strhs_(strhs), need_codes_(rhs_mode || strhs),
      ewkun_(ewkun), strhnz_(strhnz), errmes_(errmes), j5_(memory::jwinc5) {
    // the store: never more triples than the arrays hold
    if (mmnz < 0 || static_cast<std::size_t>(mmnz) > eqcoef.size() || static_cast<std::size_t>(mmnz) > eqrow.size() ||
        static_cast<std::size_t>(mmnz) > eqcol.size()) {
        internal_stop(routine_, "E-MMNZ larger than the LHS arrays", errmes);
    }
    // Component codes matter both for right-hand-side mode and for writing shocked entries to the
    // EWK file. In plain mode without strhs, SHENV may be unallocated.
    if (need_codes_) {
        if (!j5_.shenv.allocated()) internal_stop(routine_, "E-Closure table SHENV not allocated", errmes);
        ncomp_ = j5_.shenv.extent(1);
        shenv_ = j5_.shenv.values();
    }
    // The second dimension of SHENV, CUMCOL and MSTSOL has one column plus one for each of nsubto.
    // With nsubto = 2, three columns are required, matching the loop in add_shock.
    if (rhs_mode) {
        if (j5_.nsubto < 0 || j5_.shenv.extent(2) < 1 + j5_.nsubto || !j5_.cumcol.allocated() ||
            j5_.cumcol.extent(2) < 1 + j5_.nsubto || j5_.xshock.size() < ncomp_ || j5_.lhsmap.size() < ncomp_) {
            internal_stop(routine_, "E-Closure arrays smaller than SHENV", errmes);
        }
        // The extra right-hand sides are built in step 1 only. With nmstsl = 3 and kstep = 1 both
        // flags are set, with nmstsl = 2 only two_, and with kstep = 2 neither, so xshoc2 and
        // xshoc3 may then be too short without stopping the run.
        two_ = j5_.nmstsl >= 2 && kstep == 1;
        three_ = two_ && j5_.nmstsl >= 3;
        if ((two_ && j5_.xshoc2.size() < ncomp_) || (three_ && j5_.xshoc3.size() < ncomp_)) {
            internal_stop(routine_, "E-Closure arrays smaller than SHENV", errmes);
        }
    }
}

// Must run before the row's entries are filed: add_shock indexes CUMCOL and MSTSOL by r without a
// test of its own. Outside right-hand-side mode those arrays are not touched and nothing is
// checked.
void entry_filer::check_row(std::int32_t r) const {
    if (!rhs_mode_) return;
    if (r < 1 || r > j5_.cumcol.extent(1)) internal_stop(routine_, "E-LHS row outside the right-hand sides", errmes_);
    // Layers 2 and 3 of MSTSOL hold the second and third right-hand sides, so its third dimension
    // must reach the highest layer in use.
    if (two_ && (!j5_.mstsol.allocated() || j5_.mstsol.extent(1) < r || j5_.mstsol.extent(2) < 1 + j5_.nsubto ||
                 j5_.mstsol.extent(3) < (three_ ? 3 : 2))) {
        internal_stop(routine_, "E-MSTSOL too small for the multi-step right-hand sides", errmes_);
    }
}

void entry_filer::to_e2k(float x, std::int32_t r, std::int32_t col) {
    // entries counted but stored nowhere would be lost without a word
    if (!e2wk.use2un) internal_stop(routine_, "E-LHS store full and the E2K file not in use", errmes_);
    const int ios = write_nonzero_record(e2wk.e2kun, {x, r, col});
    if (ios != files::io_ok) {
        base::zv_to_out_3("t", 0, "At write error, TOTNZ=", std::to_string(totnz_in_),
                          " (may not be quite up-to-date)");
        base::set_errmes(errmes_, "E-Error writing the E2K work file");
        base::error_stop(routine_, errmes_, base::write_err_id, ios, e2wk.e2kun);
    }
}

// The component number p goes into the record's column field.
void entry_filer::to_ewk(float x, std::int32_t r, std::int32_t p) {
    const int ios = write_nonzero_record(ewkun_, {x, r, p});
    if (ios != files::io_ok) {
        base::zv_to_out_3("t", 0, "At write error, TOTNZ=", std::to_string(totnz_in_),
                          " (may not be quite up-to-date)");
        base::set_errmes(errmes_, "E-Error writing the EWK work file");
        base::error_stop(routine_, errmes_, base::write_err_id, ios, ewkun_);
    }
    // strhnz_ refers to the caller's counter, so it runs on over rows and submatrices, and it
    // moves only after a record has been written.
    ++strhnz_;
}

// Adds shock times coefficient to row r of the right-hand sides. With xshock(p) = 2 and x = 0.5,
// 1.0 is added to each column concerned. Values accumulate, since several shocked components can
// fall in one row.
void entry_filer::add_shock(float x, std::int32_t r, std::int32_t p) {
    const float s = j5_.xshock(p) * x;
    const float s2 = two_ ? j5_.xshoc2(p) * x : 0.0F;
    const float s3 = three_ ? j5_.xshoc3(p) * x : 0.0F;
    for (int jc = 1; jc <= 1 + j5_.nsubto; ++jc) {
        // Column 1 takes the entry without a test, so the caller must already know that p is
        // shocked there. Later columns take it only where their own code for p is 's'.
        if (jc > 1 && code(p, jc) != 's') continue;
        j5_.cumcol(r, jc) += s;
        if (two_) j5_.mstsol(r, jc, 2) += s2;
        if (three_) j5_.mstsol(r, jc, 3) += s3;
    }
}

}  // namespace detail

// Also sets the unit number back to 0, so a reset must come before the run driver copies the units
// in, not after.
void reset_e2wk() { e2wk = e2wk_record{}; }

int write_nonzero_record(int unit, const nonzero_record& r) {
    // Value in bytes 0 to 3, row in 4 to 7, column in 8 to 11. The real is copied bit for bit with
    // memcpy, so NaN and negative zero survive the trip through the file.
    std::array<std::byte, nonzero_record_bytes> b{};
    std::uint32_t bits = 0;
    std::memcpy(&bits, &r.value, 4);
    put_le32(b.data(), bits);
    put_le32(b.data() + 4, static_cast<std::uint32_t>(r.row));
    put_le32(b.data() + 8, static_cast<std::uint32_t>(r.col));
    return files::write_record(unit, b);
}

int read_nonzero_record(int unit, nonzero_record& r) {
    // Kept between calls so that its memory can be reused from record to record; each thread has
    // its own.
    thread_local std::vector<std::byte> payload;
    const int ios = files::read_record(unit, payload);
    if (ios != files::io_ok) return ios;
    // The length is tested before any field of r is assigned, which is what leaves r unchanged on
    // a damaged record.
    if (payload.size() != nonzero_record_bytes) return files::io_corrupt_record;
    const std::uint32_t bits = get_le32(payload.data());
    std::memcpy(&r.value, &bits, 4);
    r.row = static_cast<std::int32_t>(get_le32(payload.data() + 4));
    r.col = static_cast<std::int32_t>(get_le32(payload.data() + 8));
    return files::io_ok;
}

void kyanz2w(int mment, std::int32_t& nz, std::int32_t row, std::span<const float> ent,
             std::span<const std::int32_t> icn, std::int32_t nrowbf, std::int32_t ncolbf, std::int32_t& smnz,
             std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun, bool strhs, std::int32_t& strhnz,
             bool calcnewterrsubmatrix, std::string& errmes) {
    // eqnz is passed by reference as the running count, so each row continues where the previous
    // one ended. minmmnz is the limit because all three arrays can hold that many.
    memory::kymnz_module& s = memory::kymnz;
    kyanz2(mment, nz, row, ent, icn, s.minmmnz, s.eqcoef(), s.eqrow(), s.eqcol(), nrowbf, ncolbf, s.eqnz, smnz,
           kstep, rhsnz, ewkun, strhs, strhnz, calcnewterrsubmatrix, errmes);
}

void kyanz2(int mment, std::int32_t& nz, std::int32_t row, std::span<const float> ent,
            std::span<const std::int32_t> icn, std::int32_t mmnz, std::span<float> eqcoef,
            std::span<std::int32_t> eqrow, std::span<std::int32_t> eqcol, std::int32_t nrowbf, std::int32_t ncolbf,
            std::int32_t& totnz, std::int32_t& smnz, std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun,
            bool strhs, std::int32_t& strhnz, bool /*calcnewterrsubmatrix*/, std::string& errmes) {
    // An empty row returns before a filer is built, so none of the table checks run for it. A
    // negative count is set to 0 as well.
    if (nz <= 0) {
        nz = 0;
        return;
    }
    // Without this test the loop below could read past the end of ent or icn.
    if (nz > mment || static_cast<std::size_t>(nz) > ent.size() || static_cast<std::size_t>(nz) > icn.size()) {
        detail::internal_stop("KYANZ2", "E-NZ larger than the row buffers", errmes);
    }
    const bool rhs_mode = memory::jwinc1.fmrhsc;
    const bool kzc = memory::jwinc1.kzc;
    detail::entry_filer f("KYANZ2", mmnz, eqcoef, eqrow, eqcol, totnz, rhs_mode, kstep, ewkun, strhs, strhnz,
                          errmes);
    // Rows are numbered through all equations: with nrowbf = 40, row 3 of this equation is LHS row
    // 43.
    const std::int32_t r = nrowbf + row;
    f.check_row(r);
    for (std::int32_t k = 0; k < nz; ++k) {
        // Negative zero compares equal to zero and is dropped like any other zero unless kzc is
        // set.
        const float x = ent[static_cast<std::size_t>(k)];
        // NaN compares unequal to zero, so it counts as nonzero
        if (x == 0.0F && !kzc) continue;
        // icn counts from 1 within the variable, so with ncolbf = 100 an icn of 5 is component
        // 105.
        const std::int32_t p = ncolbf + icn[static_cast<std::size_t>(k)];
        if (rhs_mode) {
            f.rhs(x, r, p, false);
        } else {
            f.plain(x, r, p);
        }
    }
    // smnz and rhsnz are added to, not set, because the caller totals them over all rows of the
    // submatrix. In plain mode rhsnz is left alone.
    smnz += f.filed();
    f.finish();
    if (rhs_mode) rhsnz += f.rhs_count();
    // Tells the caller that the row buffers have been used up and can be filled again from the
    // start.
    nz = 0;
}

// This path ends the run, so it can afford the call-stack entry that the routines for single rows
// avoid.
void kynztl(std::string_view which, std::string& errmes) {
    base::CallInfoScope scope(base::CallName{"KYNZTL"});
    std::string text(20, ' ');
    int length = 0;
    base::zvbnfc("max int", text, length, errmes);
    bool isint = false;
    std::int32_t maxint = 0;
    // The buffer was filled with 20 blanks, so the trailing ones are trimmed before the text is
    // read back as an integer.
    base::zvctip(base::trim_right(text), isint, maxint, errmes);
    if (!isint) detail::internal_stop("KYNZTL", "E-Expect integer from max int call", errmes);
    std::string place;
    // Any other word is a mistake in the calling code and ends as an internal error, not as the
    // user error below.
    if (which == "eq") {
        place = "in the Equations Matrix";
    } else if (which == "lhs") {
        place = "on the LHS";
    } else {
        detail::internal_stop("KYNZTL", "E-Unexpected DescString: " + std::string(which), errmes);
    }
    base::zv_to_out_5("t", 0, "\\\\n %% It seems that there are more than ", std::to_string(maxint), " nonzeros ",
                      place, ".\\\\n   At present Zelvaro does not allow this.");
    base::manreftt("diz9.4.1.1", "See section 4.1.1 of ZAV-9.", errmes);
    base::set_errmes(errmes, "E-MMNZ too large");
    base::error_stop("KYNZTL", errmes, base::user_err_id);
    // Keeps the [[noreturn]] promise should error_stop ever come back. The code is 1 for this user
    // error, against 4 in internal_stop.
    throw base::RunEnd{1, errmes};
}

void fhecnz(std::int32_t n, std::string& /*errmes*/) {
    base::zv_to_out_3("t", 0, "    (Number of nonzeros is ", std::to_string(n), ".)");
}

// The wording depends on which counts are positive: 12 and 0 gives "12, all on the LHS", while 12
// and 3 names both numbers.
void kyenz2(std::int32_t lhsnz, std::int32_t rhsnz, std::string& /*errmes*/) {
    if (lhsnz > 0 && rhsnz == 0) {
        base::zv_to_out_3("t", 0, "    (Number of nonzeros is ", std::to_string(lhsnz), ", all on the LHS.)");
    } else if (lhsnz > 0 && rhsnz > 0) {
        base::zv_to_out_5("t", 0, "    (There are ", std::to_string(lhsnz), " nonzeros on the LHS and ",
                          std::to_string(rhsnz), " corresponding to shocks.)");
    } else if (lhsnz == 0 && rhsnz > 0) {
        base::zv_to_out_3("t", 0, "    (Number of nonzeros is ", std::to_string(rhsnz),
                          ", all corresponding to shocks.)");
    } else {
        // Reached when both counts are 0, so an empty submatrix still gets its line in the report.
        base::zv_to_out_1("t", 0, base::str("    (Number of nonzeros is 0.)"));
    }
}

}  // namespace equations
