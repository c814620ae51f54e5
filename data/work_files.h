// Coefficient work files and pre-simulation values. kyrwcv writes or reads the
// values of a selection of coefficients on one Header Array file, one header
// per coefficient named by its number in four digits ("0012") with the
// coefficient's name as long name: the Update Work file ("u"), the UC5/6/7
// file of updated values ("U", written only), the Interval Work file ("b",
// subinterval 2 onwards) and, read only, the pre-simulation values on an SLC
// file ("b", subinterval 1: the current run's or an earlier run's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// act "w" write, "r" read; cfhtp "u", "U" or "b"; cfhun and cfhfil the unit
// and name of the file (not used for "U"); ksint and kmstsl the current
// subinterval and multi-step calculation; uwkop the Update Work file is open
// (set on writing it, cleared after reading it); usecsnud take only the
// coefficients that csnud selects (and, for "b", those with a set-mapping
// domain). A header missing from the file stops the run in kyrdpcu.
void kyrwcv(std::string_view act, std::string_view cfhtp, std::int32_t cfhun, std::string_view cfhfil,
            std::int32_t ksint, std::int32_t kmstsl, bool& uwkop, bool usecsnud, std::string& errmes);

}  // namespace data
