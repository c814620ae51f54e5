// The classic interface of Header Array files: plain memory arrays read from
// and written as one header, by unit and header name. The letter after
// get/put is the memory type (c strings, i 4-byte integers, r 4-byte reals),
// the next the memory shape (m whole matrix, s block from a start row and
// column, v vector from a start element); a trailing c means the caller
// passes the sizes it expects, n that the routine returns the sizes found.
//
// Matrices are column-major rdim x cdim in one span; strings are elements of
// a fixed length, one after another. Indices are 1-based. No routine reads or
// writes outside the caller's array: a block that does not fit is refused
// (a header on file that is larger than the room is a user error naming the
// header and both sizes; a writer's block that leaves its array is a program
// error). A header with one dimension counts as one column.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace headers {

// An array of strings of `len` characters each, stored one after another.
struct fixed_strings {
    std::span<char> chars;
    std::int32_t len = 0;
    std::int64_t count() const { return len > 0 ? static_cast<std::int64_t>(chars.size()) / len : 0; }
};

// ---- readers -------------------------------------------------------------------
// lname receives the header's long name blank-padded or cut to its size (the
// whole name when it is empty).
void getcvc(int unit, std::string_view header, fixed_strings array, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t specns, std::int32_t spchl, std::string& lname, std::string& errmes);
void getcvn(int unit, std::string_view header, fixed_strings array, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t& nsread, std::int32_t& chl, std::string& lname, std::string& errmes);
void getisc(int unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t rowst, std::int32_t colst, std::int32_t specnr, std::int32_t specnc, std::string& lname,
            std::string& errmes);
void getimc(int unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t specnr, std::int32_t specnc, std::string& lname, std::string& errmes);
void getivn(int unit, std::string_view header, std::span<std::int32_t> array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nrread, std::int32_t& ncread, std::string& lname, std::string& errmes);
void getrsc(int unit, std::string_view header, std::span<float> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t rowst, std::int32_t colst, std::int32_t specnr, std::int32_t specnc, std::string& lname,
            std::string& errmes);
void getrmc(int unit, std::string_view header, std::span<float> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t specnr, std::int32_t specnc, std::string& lname, std::string& errmes);
void getrvn(int unit, std::string_view header, std::span<float> array, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t& nrread, std::int32_t& ncread, std::string& lname, std::string& errmes);

// ---- writers -------------------------------------------------------------------
void putcv(int unitnr, std::string_view header, fixed_strings arr, std::int32_t dimarr, std::int32_t arrst,
           std::int32_t nput, std::int32_t chl, std::string_view lname, std::string& errmes);
void putis(int unitnr, std::string_view header, std::span<const std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
           std::string_view lname, std::string& errmes);
void putim(int unit, std::string_view header, std::span<const std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t nrow, std::int32_t ncol, std::string_view lname, std::string& errmes);
void putiv(int unitnr, std::string_view header, std::span<const std::int32_t> arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nrow, std::int32_t ncol, std::string_view lname, std::string& errmes);
void putrs(int unitnr, std::string_view header, std::span<const float> arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           std::string& errmes);
void putrm(int unit, std::string_view header, std::span<const float> arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, std::string& errmes);
void putrv(int unitnr, std::string_view header, std::span<const float> arr, std::int32_t dimarr, std::int32_t arrst,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, std::string& errmes);

// One long text as a character header, cut into strings of maxlen characters
// (at most 10 strings; maxlen and the text's length not both above 1024).
void putcsha(std::string_view thisstring, int thisunit, std::string_view header, std::string_view longname,
             std::int32_t maxlen, std::string& errmes);

// The history header XXHS from the first nhist of the mmhist lines, each of
// exactly 60 characters.
void wrhist(int unit, std::int32_t mmhist, fixed_strings hist, std::int32_t nhist, std::string& errmes);

// putcv, written in the version-1 layout whatever the version policy says
// (for headers that readers scan record by record, such as XXWT).
void putcv_v1(int unitnr, std::string_view header, fixed_strings arr, std::int32_t dimarr, std::int32_t arrst,
              std::int32_t nput, std::int32_t chl, std::string_view lname, std::string& errmes);

}  // namespace headers
