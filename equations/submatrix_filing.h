// Filing the rows of one submatrix into the LHS store (memory::kymnz). Entries
// that fit go into the store's three arrays in filing order; entries past the
// store's smallest capacity (minmmnz) go, in the same order, to the E2K work
// file, from which kycmnz takes them back. In right-hand-side mode (fmrhsc)
// only endogenous components are filed, under their LHS column, and entries of
// shocked components are added into the step's right-hand sides at once.
// Nothing here grows the store or stops because it is full.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace equations {

// The E2K work file (COMMON block e2wk). The run driver copies e2kun and e2kop
// from run_files::opened_run_files and rewinds the file before a pass's
// equation routines run. use2un stays true: a store entry past the capacity
// that could be stored nowhere would be lost, so use2un false is an internal
// error wherever an entry would need the file.
struct e2wk_record {
    std::int32_t e2kun = 0;
    bool use2un = true;
    bool e2kop = false;
};
inline e2wk_record e2wk;
void reset_e2wk();

// One record of the E2K and EWK work files: the value (4-byte real), the LHS
// row and the column (4-byte integers), in this order, little-endian, as one
// unformatted sequential record of 12 bytes.
struct nonzero_record {
    float value = 0.0F;
    std::int32_t row = 0;
    std::int32_t col = 0;
};
inline constexpr std::size_t nonzero_record_bytes = 12;

// Writes one record on `unit`; returns the I/O status (files::io_ok when done).
int write_nonzero_record(int unit, const nonzero_record& r);
// Reads the next record of `unit`; returns the I/O status: files::io_end at
// the end of the file, files::io_corrupt_record for a record that is not 12
// bytes long (r is then unchanged).
int read_nonzero_record(int unit, nonzero_record& r);

// Files one row of one submatrix into memory::kymnz (the store of the run):
//   mment   in      capacity of the row buffers; nz <= mment
//   nz      in/out  number of entries in ent and icn; 0 on return
//   row     in      the row within the equation (1..rows of the equation)
//   ent     in      the entries' values
//   icn     in      their columns within the variable (1..its components)
//   nrowbf  in      LHS rows before the equation (rowbf of the equation)
//   ncolbf  in      components before the variable (colbf of the variable)
//   smnz    in/out  entries of this submatrix filed (on the LHS or past it)
//   kstep   in      step number within the current multi-step calculation
//   rhsnz   in/out  entries of this submatrix that went into right-hand sides
//   ewkun   in      unit of the EWK work file
//   strhs   in      write shocked components' entries to the EWK work file
//   strhnz  in/out  records written to the EWK work file in the pass
//   calcnewterrsubmatrix  in  false in every call of this program
//   errmes  in      the caller's message buffer, used when the run stops
// Switches read: memory::jwinc1 fmrhsc and kzc; memory::jwinc5 shenv,
// lhsmap, cumcol, mstsol, xshock, xshoc2, xshoc3, nmstsl, nsubto.
void kyanz2w(int mment, std::int32_t& nz, std::int32_t row, std::span<const float> ent,
             std::span<const std::int32_t> icn, std::int32_t nrowbf, std::int32_t ncolbf, std::int32_t& smnz,
             std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun, bool strhs, std::int32_t& strhnz,
             bool calcnewterrsubmatrix, std::string& errmes);

// The work of kyanz2w on an explicit store: mmnz is the number of triples the
// arrays may hold (at most their sizes; 0-based spans), totnz the running
// count (eqnz).
void kyanz2(int mment, std::int32_t& nz, std::int32_t row, std::span<const float> ent,
            std::span<const std::int32_t> icn, std::int32_t mmnz, std::span<float> eqcoef,
            std::span<std::int32_t> eqrow, std::span<std::int32_t> eqcol, std::int32_t nrowbf, std::int32_t ncolbf,
            std::int32_t& totnz, std::int32_t& smnz, std::int32_t kstep, std::int32_t& rhsnz, std::int32_t ewkun,
            bool strhs, std::int32_t& strhnz, bool calcnewterrsubmatrix, std::string& errmes);

// Reports that the count of nonzeros would pass the largest 4-byte integer
// and stops the run (user error, "E-MMNZ too large"). which: "eq" (Equations
// matrix, plain mode) or "lhs" (right-hand-side mode).
[[noreturn]] void kynztl(std::string_view which, std::string& errmes);

// The one-line report of a submatrix: plain mode, and right-hand-side mode.
void fhecnz(std::int32_t n, std::string& errmes);
void kyenz2(std::int32_t lhsnz, std::int32_t rhsnz, std::string& errmes);

// One submatrix described by statement records of the Auxiliary Statement
// file, at the place of the group driver's call: reads its records from axsun
// (positioned after "BEQS" by the run driver, then call after call), computes
// its entries from the coefficient or constant they name and files them as
// kyanz2w does. The records are read even when nothing is computed (doeq
// false, or smnd of the variable "n"), so that the file stays in step.
//   plainmode  in  not fmrhsc: file every entry under its component number;
//                  false: right-hand-side mode
//   kzc        in  file zero entries too
//   ndewk      in  must be false whenever an entry is filed
//   calcnewterr, delnewtvcno  in  false and 0 in every call of this program
//   expected_eqno  in  the equation the caller is building (0: not known); a
//                  record of another equation means the file and the model's
//                  code are out of step, and stops the run as a damaged file
// Defined in equations/stored_submatrices.cpp.
void kycsm2w(bool doeq, std::int32_t axsun, std::int32_t kstepa, bool echo1, std::int32_t ewkun, bool kzc,
             bool ndewk, bool plainmode, bool strhs, std::int32_t& strhnz, bool calcnewterr,
             std::int32_t delnewtvcno, std::string& errmes, std::int32_t expected_eqno = 0);

}  // namespace equations
