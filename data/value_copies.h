// Whole arrays moved between the model's coefficient and variable arrays and
// the flat vectors that the solver keeps (solution vectors, levels values,
// work vectors of the range checks and of set building). A vector holds an
// array's values as one run in component order (column-major, the first
// argument fastest), from a 1-based start position the caller gives.
//
// kycuvtvsd copies a coefficient's current or updated values, or a
// variable's values, into a 4-byte, 8-byte or integer vector; kycuvtv (see
// coefficient_values.h) is the same without the 8-byte vector; ky1datcv sets
// a variable's values from a 4-byte vector. All checks come before anything
// is copied; every stop is a program error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/coefficient_values.h"

namespace data {

// Copies every component of coefficient csvcno (csvctp "cs": its current
// values, or its updated values when copyupdatedvalues) or of variable csvcno
// ("vc") into one vector from its start position on: the integer vector for
// an integer coefficient, else the 8-byte vector when copytodouble, else the
// 4-byte vector. The vectors not chosen are left as they were. Each vector
// comes with its declared length (dim...), which must not exceed its span.
// caller is "ky" (this program) or "jw".
void kycuvtvsd(std::string_view caller,            // in: "ky" or "jw"
               std::string_view csvctp,            // in: "cs" or "vc"
               std::int32_t csvcno,                // in: coefficient or variable number
               bool copyupdatedvalues,             // in: the coefficient's updated values
               std::int64_t dimoutrealarray,       // in: declared length of outrealarray
               std::span<float> outrealarray,      // in/out
               std::int64_t outrealarraystartpos,  // in
               bool copytodouble,                  // in: copy into outdoublearray
               std::int64_t dimoutdoublearray,     // in
               std::span<double> outdoublearray,   // in/out
               std::int64_t outdoublearraystartpos,
               std::int64_t dimoutintarray,        // in
               std::span<std::int32_t> outintarray,  // in/out
               std::int64_t outintarraystartpos,
               std::string& errmes);

// Sets every value of variable csvcno (csvctp "vc", caller "ky") from
// inrealarray(inrealarraystartpos ...) in component order. The integer vector
// is part of the interface and carries nothing.
void ky1datcv(std::string_view caller, std::string_view csvctp, std::int32_t csvcno,
              std::int64_t diminrealarray,                // in: declared length of inrealarray
              std::span<const float> inrealarray,         // in
              std::int64_t inrealarraystartpos,           // in
              std::int64_t diminintarray, std::span<const std::int32_t> inintarray,
              std::int64_t inintarraystartpos,            // not used
              std::string& errmes);

// The reverse of kycuvtvsd: sets every component of coefficient csvcno's
// current values (csvctp "cs"), its updated values ("uc", only for a real
// coefficient updated in the simulation) or variable csvcno's values ("vc")
// from one vector, in component order from its 1-based start position: the
// 8-byte vector when copyfromdouble, else the 4-byte one, each value
// converted to the precision the object is held in. Each vector comes with
// its declared length, which must not exceed its span and must hold every
// component from the start on. Every stop is a program error under "KYVTCUV".
void kyvtcuv(std::string_view csvctp,              // in: "cs", "uc" or "vc"
             std::int32_t csvcno,                  // in: coefficient or variable number
             bool copyfromdouble,                  // in: copy from indoublearray
             std::int64_t diminsinglearray,        // in: declared length of insinglearray
             std::span<const float> insinglearray,
             std::int64_t insinglestartpos,
             std::int64_t dimindoublearray,        // in: declared length of indoublearray
             std::span<const double> indoublearray,
             std::int64_t indoublestartpos,
             std::string& errmes);

}  // namespace data
