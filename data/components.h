// Single components of coefficients and variables: the value of one
// component given its argument indices (kyget1vri) or its component number
// (kycuv1v), and the folding of arguments 7 to N of an array of 8 to 12
// arguments into the seventh index of its seven-dimensional storage (kyca78
// ... kyca712). kyptrdim gives the rank of the pointer member through which an
// object's storage is read after kyctp, kyutp or kyvtp; coefficient_storage
// and variable_storage give flat views of a coefficient's current values and
// of a variable's values through that member.
//
// Components are numbered from 1 in column-major order, the first argument
// fastest. The argument index vector has 15 entries: entry j is the element
// number (1-based) of argument j within its set; entries beyond the array's
// arguments are 1. Nothing here keeps state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model_tables/coefficient_access.h"

namespace data {

using argument_indices = std::array<std::int32_t, 15>;

// pointerdim := 1 for a string coefficient and for an object of 0 or 1
// argument, else the number of arguments, but 7 for more than 7 arguments
// when maxdimptrkyprog is 7. csvctp "cs", "uc" (taken as "cs") or "vc".
void kyptrdim(std::string_view csvctp, std::int32_t csvcno, std::int32_t& pointerdim, std::string& errmes);

// Flat views of the storage of coefficient csno's current values: the pointer
// records that kyctp fills, read through their member of rank pointerdim
// (kyptrdim). The views share the model's storage, in component order; a kind
// of storage the coefficient does not have gives an empty view.
struct flat_storage {
    model_tables::real_view r;
    model_tables::double_view d;
    model_tables::int_view i;
    std::int32_t pointerdim = 1;
};
flat_storage coefficient_storage(std::int32_t csno, std::string& errmes);
// The same for coefficient csno's updated values (kyutp).
flat_storage updated_storage(std::int32_t csno, std::string& errmes);
// The same for variable vcno's values (kyvtp).
flat_storage variable_storage(std::int32_t vcno, std::string& errmes);

// The value of component argarray of coefficient csvcno (csvctp "cs") or
// variable csvcno ("vc"). On return isreal is true and realvalue holds it, or
// isdouble and doublevalue, or both are false and intvalue holds the value of
// an integer coefficient; the outputs of the other kinds are left alone. A
// string coefficient of at most one argument gives both flags false and
// writes nothing. Every index of the array's arguments must lie within its
// set ("E-Argument index out of range" otherwise, a program error).
void kyget1vri(std::int32_t csvcno,                  // in
               std::string_view csvctp,              // in: "cs" or "vc"
               const argument_indices& argarray,     // in
               bool& isreal, bool& isdouble,         // out
               float& realvalue, double& doublevalue, std::int32_t& intvalue,  // out
               std::string& errmes);

// The seventh index of the compressed layout: 1 + (i7-1) + (i8-1)*s(7) + ...
// over the sizes of the sets of arguments 7 to N of the array, which must
// have N arguments (8 for kyca78 ... 12 for kyca712); any other count stops
// the run as a program error.
std::int32_t kyca78(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8);
std::int32_t kyca79(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8,
                    std::int32_t i9);
std::int32_t kyca710(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8,
                     std::int32_t i9, std::int32_t i10);
std::int32_t kyca711(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8,
                     std::int32_t i9, std::int32_t i10, std::int32_t i11);
std::int32_t kyca712(std::string_view csvctp, std::int32_t csvcno, std::int32_t i7, std::int32_t i8,
                     std::int32_t i9, std::int32_t i10, std::int32_t i11, std::int32_t i12);

// The value of component compnumber of coefficient csvcno ("cs") or variable
// csvcno ("vc"): rvalue for a real array (an 8-byte value rounded to 4
// bytes), ivalue for an integer coefficient; both start at 0. "uc" takes the
// coefficient's argument sets and is then refused by kyget1vri.
void kycuv1v(std::string_view csvctp, std::int32_t csvcno, std::int32_t compnumber, float& rvalue,
             std::int32_t& ivalue, std::string& errmes);

}  // namespace data
