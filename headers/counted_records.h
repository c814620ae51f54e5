// One-dimensional arrays in counted records. Each record of an array holds an
// optional filler, the number of records of the array still to come (this one
// included), the array's total number of values, the number of values in the
// record, and those values (4-byte integers, 4-byte reals, or strings of the
// array's element length). Records hold at most mrecl-4 values with a filler
// and mrecl-3 without (strings: that many 4-byte units divided by the string
// length); an array of no values takes one record holding none.
//
// The unit holds an unformatted file open for sequential or stream access.
// Readers never store beyond element dimarr of the caller's array; every
// count read from the file is checked before it is used.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "headers/classic_access.h"

namespace headers {

// ---- writers: arr(arrst) .. arr(arrst+total-1) of arr(dimarr) ----------------
void wr1i1b(int unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, std::string& errmes);
void wr1r1b(int unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, std::string& errmes);
void wr1c1b(int unit, std::int32_t dimarr, fixed_strings arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, std::string& errmes);
void wr1i1(int unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, std::string& errmes);
void wr1r1(int unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, std::string& errmes);
void wr1c1(int unit, std::int32_t dimarr, fixed_strings arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, std::string& errmes);

// ---- readers: one array from the current position into arr(arrst) on ---------
// The "bd" readers report an array that is too small under the name dimnam.
void r1i1bd(int unit, std::int32_t dimarr, std::string_view dimnam, std::span<std::int32_t> arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, std::string& tfilpb, std::string& errmes);
void r1r1bd(int unit, std::int32_t dimarr, std::string_view dimnam, std::span<float> arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, std::string& tfilpb, std::string& errmes);
void r1c1bd(int unit, std::int32_t dimarr, std::string_view dimnam, fixed_strings arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, std::string& tfilpb, std::string& errmes);
void rd1i1b(int unit, std::int32_t dimarr, std::span<std::int32_t> arr, std::int32_t arrst, std::int32_t& total,
            std::string_view filpb, std::string& tfilpb, std::string& errmes);
void rd1i1(int unit, std::int32_t dimarr, std::span<std::int32_t> arr, std::int32_t arrst, std::int32_t& total,
           std::string& errmes);
void rd1r1(int unit, std::int32_t dimarr, std::span<float> arr, std::int32_t arrst, std::int32_t& total,
           std::string& errmes);
void rd1c1(int unit, std::int32_t dimarr, fixed_strings arr, std::int32_t arrst, std::int32_t& total,
           std::string& errmes);

// Skips nskip arrays (at least 1) with filler from the current position; the
// counters count down, so it may start at any record of an array.
void skarb(int unit, std::int32_t nskip, std::string_view filpb, std::string& tfilpb, std::string& errmes);

// ---- records of either access kind --------------------------------------------
// Writes one record (framed by its length before and after).
int put_counted_record(int unit, std::span<const std::byte> payload);
// Reads one record: files::io_ok, files::io_end, or an error status (a
// record whose lengths do not fit the file is an error).
int get_counted_record(int unit, std::vector<std::byte>& payload);

}  // namespace headers
