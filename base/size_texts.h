// The short texts that messages, prompts and comment lines use to show the
// shape of an array or the place of one part of it:
//   size texts      the sizes joined by "x", such as 4x1x3 (zvcxsz family);
//   component texts one component or slice in the model's notation, such as
//                   (%1,"food",REG) (zvses family);
//   position texts  positions and ranges by number, such as (1-3, 2, %1)
//                   (zvcpsz family).
//
// Every text goes into the caller's fixed field (`chars`/`sech`: the
// std::string's size is the field length), left-adjusted and blank-padded, and
// the used length comes back in `lchar`/`lsech`. Numbers are plain decimal
// digits. Set information comes from the caller: set names `stnm`, one status
// letter per set `stelst` ("k": element names known), the position `elad` of
// each set's first element name in the element-name table `stel`; set s is
// entry s (1-based) of each, and element e of set s is stel(elad(s) + e - 1).
//
// Every failure stops the run through error_stop as an internal program error
// and leaves the message in `errmes`; if error_stop returns (a context that
// passes errors over), the routine returns at once with the text unfinished.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace base {

// ---------------------------------------------------------------------------
// Size texts
// ---------------------------------------------------------------------------

// Sizes d1..d(acdim) joined by "x". acdim above 7 stops; a negative acdim is
// replaced by the number of the last size that is not 1 (0 counts as not 1),
// or 0 when all are 1; an acdim of 0 gives "1" and becomes 1. The final acdim
// is returned in acdim.
void zvcxsz2(int& acdim, std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
             std::int32_t d6, std::int32_t d7, std::string& chars, int& lchar, std::string& errmes);

// As zvcxsz2 for acdim 0 to 7 only (anything else stops); sizes past acdim
// count as 1. acdim is not changed.
void zvcxsz(int acdim, std::int32_t d1, std::int32_t d2, std::int32_t d3, std::int32_t d4, std::int32_t d5,
            std::int32_t d6, std::int32_t d7, std::string& chars, int& lchar, std::string& errmes);

// As zvcxsz2 over the 15 sizes of dimarray (8 bytes each).
void zvcxsz2i8(int& acdim, std::span<const std::int64_t> dimarray, std::string& chars, int& lchar,
               std::string& errmes);

// As zvcxsz2 over the first dimsizearray entries of sizearray.
void zvcxsz3(int& acdim, int dimsizearray, std::span<const std::int32_t> sizearray, std::string& chars, int& lchar,
             std::string& errmes);
void zvcxsz3(int& acdim, int dimsizearray, std::span<const std::int64_t> sizearray, std::string& chars, int& lchar,
             std::string& errmes);

// ---------------------------------------------------------------------------
// Component texts
// ---------------------------------------------------------------------------

// "(" + one item per argument + ")", the items separated by the first
// character of sep (a blank when sep is empty). Argument i with element
// number e and set number s shows: e = 0 the set's name (trailing blanks
// removed, at least one character); e < 0 "%" and a counter 1, 2, ... over
// such arguments; e > 0 the element's name between double quotes when the
// set's status is "k", else the number e. actdim 0 gives a blank of length 1.
void zvses3(int actdim, std::string_view sep, std::span<const std::int32_t> stnarray,
            std::span<const std::int32_t> elnarray, int dimstnelnarrays, std::span<const std::string> stnm,
            std::string_view stelst, std::span<const std::int32_t> elad, std::span<const std::string> stel,
            std::string& sech, int& lsech, std::string& errmes);

// The same with 8-byte element numbers and element positions.
void zvses3i8(int actdim, std::string_view sep, std::span<const std::int32_t> stnarray,
              std::span<const std::int64_t> elnarray, int dimstnelnarrays, std::span<const std::string> stnm,
              std::string_view stelst, std::span<const std::int64_t> elad, std::span<const std::string> stel,
              std::string& sech, int& lsech, std::string& errmes);

// The same for at most 7 arguments given as scalars; actdim above 7 stops,
// and actdim 0 gives "(" of length 1.
void zvses2(int actdim, std::string_view sep, std::int32_t stn1, std::int32_t stn2, std::int32_t stn3,
            std::int32_t stn4, std::int32_t stn5, std::int32_t stn6, std::int32_t stn7, std::int32_t eln1,
            std::int32_t eln2, std::int32_t eln3, std::int32_t eln4, std::int32_t eln5, std::int32_t eln6,
            std::int32_t eln7, std::span<const std::string> stnm, std::string_view stelst,
            std::span<const std::int32_t> elad, std::span<const std::string> stel, std::string& sech, int& lsech,
            std::string& errmes);

// ---------------------------------------------------------------------------
// Position texts
// ---------------------------------------------------------------------------

// "(" + one item per dimension + ")", items separated by ", ". A dimension
// with start p and size n shows: p < 0 "%" and a counter 1, 2, ... over such
// dimensions (a free position); otherwise n = 1 p, n > 1 p-(p+n-1), n = 0 "0".
// acdim below 1 or a negative size stops.
void zvcpsz2(int acdim, std::span<const std::int32_t> startposarray, std::span<const std::int32_t> sizearray,
             int dimarrays, std::string& chars, int& lchar, std::string& errmes);

// The same with 8-byte starts and sizes.
void zvcpsz3(int acdim, std::span<const std::int64_t> startposarray, std::span<const std::int64_t> sizearray,
             int dimarrays, std::string& chars, int& lchar, std::string& errmes);

// The same for at most 7 dimensions given as scalars; acdim above 7 stops.
void zvcpsz(int acdim, std::int32_t s1, std::int32_t s2, std::int32_t s3, std::int32_t s4, std::int32_t s5,
            std::int32_t s6, std::int32_t s7, std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t n4,
            std::int32_t n5, std::int32_t n6, std::int32_t n7, std::string& chars, int& lchar,
            std::string& errmes);

}  // namespace base
