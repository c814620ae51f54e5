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
// record's element-name store is made anew; without with_names it is left
// empty (a write that copies values needs no names) and the rest of the
// record, the checks and the stops are the same. A variable outside the
// condensed system is named on the terminal before the stop; every stop is a
// program error.
void kyhasecv(std::string_view csvctp,                   // in: "cs" or "vc"
              std::int32_t csvcno,                       // in
              bool usearginfo,                           // in
              const argument_selection& argsetno,        // in
              const argument_selection& argeltno,        // in
              headers::tphasetandeltinfo& hasetandeltinfo,  // out
              std::string& errmes,
              bool with_names = true);

// While an object of this type lives, kyhasecv lays out each set's element
// names once, at the first labelling that needs them, and copies them from
// there into every later labelling of the same set; the labellings are the
// same bytes as without it. For a run of writes of values, during which no
// set's elements change: the kept names are dropped when the last such
// object ends. One thread only.
class set_labels_kept {
public:
    set_labels_kept();
    ~set_labels_kept();
    set_labels_kept(const set_labels_kept&) = delete;
    set_labels_kept& operator=(const set_labels_kept&) = delete;
};

}  // namespace data
