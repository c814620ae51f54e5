// Access to a coefficient's or variable's values through the pointer records
// that the model callbacks fill: flat one-dimensional views of the member of
// the object's rank, one value at given argument numbers or at a flat
// position, and the set information of an object's arguments as a Header
// Array header labels them. None of these keeps state.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/kybas1.h"

namespace model_tables {

// A flat view: lower bound 1, element k the k-th element in storage order.
using real_view = base::array_pointer<float, 1>;
using double_view = base::array_pointer<double, 1>;
using int_view = base::array_pointer<std::int32_t, 1>;

// Views of member pointerdim (1 to 14) of each of the three records, sharing
// their storage; a member that refers to nothing gives an empty view. Any other
// pointerdim stops with "Pointer Dim to large for Cflatten".
void flatten_ptr_array(const base::tpcsvcrpointers& cvrp, const base::tpcsvcdpointers& cvdp,
                       const base::tpcsvcipointers& cvip, real_view& r_ptr, double_view& d_ptr, int_view& i_ptr,
                       std::int32_t pointerdim);

// One value at the argument numbers argposarray(1..sizearrays) over the
// dimension sizes dimarray, column-major, from the one array whose flag is
// set (sizes are the arrays' element counts). The other two outputs are 0.
// Stops with "E-SizeArrays problem" for more than 15 dimensions (or fewer
// entries given than dimensions), "E-Problem with logicals" unless exactly one
// flag is set, "E-ArrPosition error" for a position outside the array.
void get1vria(bool usesinglearray, std::int32_t sizesinglearray, std::span<const float> singlearray,
              bool usedoublearray, std::int32_t sizedoublearray, std::span<const double> doublearray,
              bool useintarray, std::int32_t sizeintarray, std::span<const std::int32_t> intarray,
              std::int32_t sizearrays, std::span<const std::int32_t> dimarray,
              std::span<const std::int32_t> argposarray, float& singlevalue, double& doublevalue,
              std::int32_t& intvalue, std::string& errmes);

// The same at the 1-based flat position arrposition.
void get1vriap(bool usesinglearray, std::int64_t sizesinglearray, std::span<const float> singlearray,
               bool usedoublearray, std::int64_t sizedoublearray, std::span<const double> doublearray,
               bool useintarray, std::int64_t sizeintarray, std::span<const std::int32_t> intarray,
               std::int64_t arrposition, float& singlevalue, double& doublevalue, std::int32_t& intvalue,
               std::string& errmes);

// Header set information of an object's acdim arguments, whose set numbers are
// setnoarray(setstartpos ..): per argument j its set's size, name, j itself,
// element status letter and element address, and element number 0; entries
// acdim+1..dimoutputarrays get size 1, a blank name, 0, "u", 0, 0. Output
// strings keep their sizes (cut or blank-padded). Stops with
// "E-DimOutputArrays too small" when acdim > dimoutputarrays.
void zvreinf(std::int32_t acdim, std::int32_t setstartpos, std::span<const std::int32_t> setnoarray,
             std::span<const std::int32_t> setsizearray, std::span<const std::string> setnamearray,
             std::span<const char> setelementstatusarray, std::span<const std::int32_t> setelementaddressarray,
             std::int32_t dimoutputarrays, std::span<std::int32_t> hadimsizes, std::span<std::string> hasetnames,
             std::span<std::int32_t> hasetnumbers, std::span<std::string> haelementstatus,
             std::span<std::int32_t> haelementaddress, std::span<std::int32_t> haelementnumbers,
             std::string& errmes);

}  // namespace model_tables
