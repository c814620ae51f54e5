// The two system headers that record how a file holding headers was written:
// XXWT, the write type ("ha": through the Header Array routines; "4b": the
// older form of header-name records each followed by counted records), and
// XXNB, the number of blanks that begin every record that is not a
// header-name record. Also the reader of counted character records on a file
// of either access kind, with the checks that catch a corrupted header.
//
// XXWT is always written in the version-1 layout, which the reader scans
// record by record. A "4b" file carries no XXWT: a file without XXWT among its
// first six headers reads as "4b".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "headers/classic_access.h"

namespace headers {

// action "wr": writes XXWT with thisfilewritetype ("ha" or "4b"); "rd": sets
// thisfilewritetype to the file's write type (blank-padded to its size, the
// whole code when it is empty) and leaves the file rewound.
void zvflwt(std::string_view action, int thisunit, std::string& thisfilewritetype, std::string& errmes);

// action "wr": writes XXNB holding numberofblanks; "rd": its value, or 4 when
// the file has no XXNB.
void zvflnb(std::string_view action, int thisunit, std::int32_t& numberofblanks, std::string& errmes);

// Reads the counted character records of one header from the current position
// into arr(arrst) on, each string lentor characters on file; total receives
// the number of strings of the header.
void xmrcbd(int unit, std::int32_t dimarr, std::string_view dimnam, fixed_strings arr, std::int32_t arrst,
            std::int32_t lentor, std::int32_t& total, std::string_view filpb, std::string& tfilpb,
            std::string& errmes);

}  // namespace headers
