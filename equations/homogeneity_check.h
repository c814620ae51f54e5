// The homogeneity check of the linearised equations: kyhomot adds up, row by
// row of the first step's LHS matrix, each entry times the change its
// variable shows under a uniform 1 percent rise of all nominal (values and
// prices) or all real (values and quantities) variables, and reports the row
// sums to the LOG and to a Header Array file, the homogeneity report
// (<stem>-rhomo-check.har or <stem>-nhomo-check.har). It stops nothing for
// a non-zero row sum: the modeller reads the numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "headers/setel_info.h"

namespace equations {

// The row's ratio of its sum to the sum of its absolute terms (a 4-byte
// real; 0 for a row without terms, whose sum must then be 0).
float calcratio(double rowsum, float rowsumabsterms, std::string& errmes);

// Fills a header's set and element labelling from the flat per-dimension
// arrays (numslots entries each; entries beyond dim are unused): set names,
// element status letters, element numbers and element addresses into the
// element list `elements` (each name lenstrings characters). With
// convertstel the first numstrings names of the list become the record's
// element store.
void convoldbitstohaseteltinfo(bool coeffdimknown, std::int32_t dim, std::string_view csname,
                               std::int32_t numslots, bool setinfoknown, std::span<const std::string> setnames,
                               std::span<const std::string> elementstatus, std::span<const std::int32_t> elementnumbers,
                               std::span<const std::int32_t> elementaddresses, bool convertstel,
                               std::int32_t lenstrings, std::int64_t numstrings, std::span<const std::string> elements,
                               headers::tphasetandeltinfo& info, std::string& errmes);

// The check for homotypetocheck ('r' or 'n', module kybas1) on the eqnz
// nonzeros sorted by column (colptr(1..totcol) the column starts), rows 1 to
// totrow. prognv: the program's name and version for the report's creation
// information. Sets errmes to the "W-" warning when some variable has no
// Value/Price/Quantity type.
void kyhomot(std::int32_t eqnz, std::span<const float> eqcoef, std::span<const std::int32_t> eqrow,
             std::span<const std::int32_t> colptr, std::int32_t totrow, std::int32_t totcol, std::string_view prognv,
             std::string& errmes);

// The element name of an equation among the labels of the summary header
// (marker "..") or as the coefficient name of its own header (marker "@@"):
// names of at most 12 characters unchanged, longer ones shortened to their
// first 6 characters, the marker and their last 4.
std::string homogeneity_equation_label(std::string_view eqname, std::string_view marker);

}  // namespace equations
