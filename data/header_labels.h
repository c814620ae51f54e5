// The set and element labelling that goes with a coefficient or variable
// written to a Header Array file: the names of its argument sets, and per
// argument either the names of all its elements, the one element selected,
// or nothing when the set's element names are not known. A later read
// checks the labels on the file against the model's (check_on_read.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "headers/setel_info.h"

namespace data {

using argument_selection = std::array<std::int32_t, 15>;

// Fills hasetandeltinfo for coefficient csvcno (csvctp "cs") or variable
// csvcno ("vc"). With usearginfo, argument i is labelled with set
// argsetno(i), and with its element argeltno(i) alone when that is at least
// 1; without it every argument is labelled with its own set, whole. The
// record's element-name store is made anew. A variable outside the condensed
// system is named on the terminal before the stop; every stop is a program
// error.
void kyhasecv(std::string_view csvctp,                   // in: "cs" or "vc"
              std::int32_t csvcno,                       // in
              bool usearginfo,                           // in
              const argument_selection& argsetno,        // in
              const argument_selection& argeltno,        // in
              headers::tphasetandeltinfo& hasetandeltinfo,  // out
              std::string& errmes);

}  // namespace data
