// Writing the values of one coefficient or variable, whole or over a
// selection of its arguments, to a header of a Header Array file or into
// arrays the caller supplies, with the header's set and element labelling
// and long name.
//
// kywcvva decides what is common to every destination (current or updated
// values, the storage type, the part of the array, the header name, long
// name and labelling) and hands a flat view of the model's own storage to
// the Header Array writer. kywcuvv and kyccuvv are its two front ends: a
// whole array to a file with fixed options, and a whole array into caller
// arrays. The destinations "txt" and "ter" (a text file, the terminal) go to
// the text data writer; "dsp" to the Display-page writer (a string
// coefficient as text in row layout on the same unit).
//
// A selection gives per argument i a set argsetno(i) and an element number
// argeltno(i): 0 selects every element of that set, which is the argument's
// own set or a subset of it; above 0 selects that one element, counted
// within the argument's own set. Arrays hold 15 entries (one per argument
// position); entries past the object's arguments are not read.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/header_labels.h"

namespace data {

// Caps on the chains of subset declarations of one selection: the entries of
// ssdecn and ssmpsk shared by all arguments.
inline constexpr int subset_chain_capacity = 60;
using subset_chain_numbers = std::array<std::int32_t, subset_chain_capacity>;
using subset_chain_steps = std::array<std::int64_t, subset_chain_capacity>;

// Writes (or copies) coefficient csvcno (csvctp "cs") or variable csvcno
// ("vc"). writeto:
//   "har", "han"  header headin (first 40 characters) on the Header Array
//                 file open on unit thiswrun; labelled unless debug option
//                 233 is set;
//   "arr-gaps"    each selected value at its own position in a caller array
//                 of the extents of the argument sets, from its start position;
//   "arr-nogaps"  the selected values one after another from the start
//                 position (needs usearginfo);
//   "txt", "ter"  the comment heading (kyhwct2) when writetextarrayheading,
//                 on unit thiswrun or the terminal, then the selected values
//                 in the text data format (rwrictxss, layout txoo, separator
//                 datsep, element labels);
//   "dsp"         the Display file open on unit thiswrun: the selected part
//                 as pages of numbered tables (kydspss), with the page
//                 settings of kydspi and kydspl; a string coefficient as
//                 text in "row" layout on that unit.
// The caller array filled is the 8-byte one when copytooutarraydbl, the
// integer one when copytooutintarray, else the 4-byte one; each comes with
// its declared length, which must not exceed its span. speclname: blank for
// the default long name, "%none%" for none, else the long name itself.
// writereal lets an integer coefficient be copied into the 4-byte or 8-byte
// array. With writeupdatedvalues the coefficient's updated values are written
// (its current ones in post-simulation passes 2 and 3). Only the first
// numsstouse subset declarations are searched for subset chains (all of them
// without usearginfo), and with ignorepostsimss not the post-simulation ones.
void kywcvva(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             std::int32_t thiswrun, std::string_view headin, std::string_view speclname,
             bool writetextarrayheading, std::string_view txoo, std::string_view datsep, bool writereal,
             std::int64_t dimoutarray, std::span<float> outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool copytooutintarray, std::int64_t dimoutintarray,
             std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos, bool usearginfo,
             const argument_selection& argsetno, const argument_selection& argeltno, bool ignorepostsimss,
             std::int32_t numsstouse, std::string& errmes);

// The current values of a coefficient or variable (csvctp "cs", "vc") or the
// updated values of a coefficient ("uc"), whole, to writeto "har", "han",
// "txt", "ter" or "dsp" on unit wrun; text in "row" layout with ",".
void kywcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             std::string& errmes);

// Every component of a coefficient or variable into caller arrays; writeto
// "arr-gaps" or "arr-nogaps". The arrays as for kywcvva.
void kyccuvv(std::string_view csvctp, std::int32_t csvcno, bool writeupdatedvalues, std::string_view writeto,
             bool writereal, std::int64_t dimoutarray, std::span<float> outarray, std::int64_t outarraystartpos,
             bool copytooutarraydbl, std::int64_t dimoutarraydbl, std::span<double> outarraydbl,
             std::int64_t outarraydblstartpos, bool copytooutintarray, std::int64_t dimoutintarray,
             std::span<std::int32_t> outintarray, std::int64_t outintarraystartpos, std::string& errmes);

// The subset chains of a selection: for each of the nind arguments with
// element number 0 whose selected set localargsetno(i) differs from its own
// set fullargsetno(i), the chain of subset declarations from the selected set
// up to the own set. nssmap(i) := the chain's length, negative when the
// selected set is intertemporal, 0 otherwise; ssdecn := the declarations of
// all chains one after another; ssmpsk := for the same positions the offset
// ssmpst - 1 of the declaration's map in the subset-map store (non-
// intertemporal chains) or the declaration's number (intertemporal ones). A
// selected set that is not a subset of the own set stops the run.
void parse_subsets(std::int32_t nind, std::array<std::int32_t, 15>& nssmap, subset_chain_steps& ssmpsk,
                   subset_chain_numbers& ssdecn, bool ignorepostsimss, std::int32_t localnumsstouse,
                   const argument_selection& localargeltno, const argument_selection& localargsetno,
                   const argument_selection& fullargsetno, std::string& errmes);

}  // namespace data
