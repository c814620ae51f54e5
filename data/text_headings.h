// The comment heading written above the values of an array in text form (a
// text data file or the terminal): the array's name with its argument sets,
// a line of hyphens under it, its size and, when one is given, a label.
//
//
//    !
//    ! Values of SALES(REG,COM) - a real array of size 3x4
//    !-------------------------
//    !
//
// kyhwct serves arrays of at most 7 arguments and speaks of "an array";
// kyhwct2 serves up to 15 and names the value type (real, integer, string).
// Only comment lines are written; the "how much data" line and the values
// come from the caller. Lines go through zv_to_out_1 in mode "u": to unit
// txun exactly as built, or with txun 0 to the terminal and LOG file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "text_data/text_data.h"

namespace data {

// The set tables an argument text is built from: set names, one status
// letter per set ("k": element names known), the position of each set's
// first element name in stel, and the element names. Set s is entry s
// (1-based) of each.
struct heading_set_tables {
    std::span<const std::string> stnm;
    std::string_view stelst;
    std::span<const std::int32_t> elad;
    std::span<const std::string> stel;
};

// Views of the model's own set table and element names.
heading_set_tables model_heading_set_tables();
// The same views, with the set sizes, as the text data routines take them.
text_data::set_tables model_text_set_tables();
// The model's subset-map store for the text data routines (the first dssmp
// entries of ssmp, and the offsets of intertemporal subsets), with the
// caller's chain lengths and chain entries.
text_data::tricss_subsets model_subset_maps(const std::array<std::int32_t, 15>& nssmap,
                                            std::span<const std::int64_t> ssmpsk);
// A transfer of the block of an array of csdim dimensions (the caller's
// extents, the block's start and amounts) on unit with sizes known and
// dimensions not fixed, over the model's set tables; the caller sets the
// arrays and its options.
text_data::array_transfer model_array_transfer(std::string_view acttp, int unit, std::int32_t csdim,
                                               const text_data::dims15& dimarray, const text_data::dims15& stposarray,
                                               const text_data::dims15& amounts);

using heading_args15 = std::array<std::int32_t, 15>;

// Heading of an array with nind arguments (0: a single number; above 7
// stops). st is accepted and not used; num holds the argument sizes; the
// first character of setsep separates the argument items; wrlabel is the
// label (blank for none); stn/eln the set number and element number of each
// argument (element 0: the whole set; below 0: a free position "%k").
void kyhwct(std::int32_t txun, std::string_view csname, std::int32_t nind, const std::array<std::int32_t, 7>& st,
            const std::array<std::int32_t, 7>& num, std::string_view setsep, std::string_view wrlabel,
            const std::array<std::int32_t, 7>& stn, const std::array<std::int32_t, 7>& eln,
            const heading_set_tables& sets, std::string& errmes);

// The same for up to 15 arguments, with the value type csvcdatatype ('r',
// 'i' or 's'; any other stops) named in the heading.
void kyhwct2(std::int32_t txun, std::string_view csname, char csvcdatatype, std::int32_t nind,
             const heading_args15& num, std::string_view setsep, std::string_view wrlabel,
             const heading_args15& setnoarray, const heading_args15& eltnoarray, const heading_set_tables& sets,
             std::string& errmes);

}  // namespace data
