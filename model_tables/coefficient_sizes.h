// Sizes of coefficient and variable arrays: element counts in 8 and 4 bytes,
// bytes, the checks that an array can be indexed by 4-byte integers and is not
// larger than the build allows, the bytes of the allocated coefficients, sizes
// of tables of objects, and the records of the Data Work store that one
// coefficient needs. Sizes are valid once the set sizes (ssz) are known.
//
// A type argument csvctp is "cs" for a coefficient, "vc" for a variable;
// anything else stops with "E-bad csvctp (cs/vc)".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace model_tables {

// Element count: the product of the argument-set sizes (1 for a scalar),
// times cschlen for a string-valued coefficient.
void kycvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, std::string& errmes);
// Bytes: 4 per element for a variable; for a coefficient 8 or 4 ("r", by
// usedoublec), 4 ("i") or 1 ("s"). Another type letter leaves sizebytes alone.
void kycvsizbytes(std::string_view csvctp, std::int32_t csvcno, std::int64_t& sizebytes, std::string& errmes);
// Element count as a 4-byte integer, tested by kytarsz for a coefficient and
// for a variable of status "b", "c" or "B"; an untested count that does not
// fit, and a string-valued coefficient's count, are held at 2147483647.
void kycvsiz(std::string_view csvctp, std::int32_t csvcno, std::int32_t& size, std::string& errmes);
// The product of dimsizes(1..ndim) as a 4-byte integer; when it does not fit,
// the explanation, and a stop with "E-One array too large" (user error).
void kytarsz(std::int32_t ndim, std::span<const std::int32_t> dimsizes, std::string_view arraydescstring,
             std::int32_t& totalsize, std::string& errmes);
// The byte size of one array against the build's largest single array.
void kytarsz2(std::string_view csvctp, std::int32_t csvcno, std::string& errmes);
// Whether an array of totalsizebytes bytes is too large for this build, and
// the limit (0 when there is none: a 64-bit build).
void zvtoobigtoa(std::int64_t totalsizebytes, char datatp1, bool& sizetoobig, std::int64_t& maxsizeallowed,
                 std::string& errmes);
// Bytes held by an allocated coefficient, from cssize.
std::int64_t kycssizebytes(std::int32_t csno, std::string& errmes);
// Counts the bytes of all allocated coefficients into totprecsmemnow and
// totpostcsmemnow, and raises maxprecsmem and maxpostcsmem to them.
void kycsmem(std::string& errmes);
// Sizes of a table of objects: for object i (1..numob) with inclusion letter
// "y" the product of stsz over its argument sets, "n" 0.
void kyobsz(std::int32_t mmnob, std::int32_t numob, std::span<const std::int32_t> obnind, std::int32_t dobstn,
            std::span<const std::int32_t> obstn, std::span<const char> obinch, std::int32_t mmnst,
            std::span<const std::int32_t> stsz, std::span<std::int32_t> obsz, std::string& errmes);
// Records of the Data Work store for coefficient csno: (count - 1) / 180 + 2.
std::int64_t kycsmr(std::int32_t csno, std::string& errmes);

}  // namespace model_tables
