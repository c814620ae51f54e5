// Levels results of the Solution file: the pre-simulation levels values taken
// at the first step (kyorlv) and the levels headers written at the end of the
// run (wrlsl4).
//
// The bvc variables are the model variables of status "b" or "c", in model
// order (the variables of header VARS). Levels vectors hold the components of
// the bvc variables that have levels values ("y" in vclvc1), in that order;
// levres holds every bvc component, 1.0E10 marking one without levels value.
// Vectors are 1-based (entry i is element i-1). Every failure stops the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace results {

// The program's mark of a missing levels value.
inline constexpr float missing_levels_value = 1.0E10F;

// Fills pre (prelev or prelvi) with the pre-simulation levels values of the
// bvc variables that have them (their levels coefficient's current values, or
// their constant levels value) and, unless prevonly, levres over all bvc
// components. Reads the variable table (model_tables::vc).
void kyorlv(bool prevonly,                // in: fill pre only; levres is left as it was
            int mbncol,                   // in
            int dlevres,                  // in: capacity of levres (at least mbncol unless prevonly)
            std::span<float> levres,      // in/out
            int mmlval,                   // in: capacity of pre
            std::span<float> pre,         // out
            std::string& errmes);

// Writes the levels headers to the Solution file on unit slnun. writetype "ha"
// (Header Array headers) or "4b" (records); whichtowrite "A" (all: LV61, LVOK,
// PLEV, LEVB, LEVA), "v" (LVOK, PLEV), "L" (nothing in "ha"), "b" (LEVB) or
// "a" (LEVA).
void wrlsl4(int slnun,                                // in: Solution-file unit
            std::string_view writetype,               // in: "ha" or "4b"
            std::string_view whichtowrite,            // in: one letter
            int numbvc,                               // in
            std::span<const char> vclvc1,             // in: numbvc flags
            int mbncol,                               // in
            int tbcol,                                // in
            std::span<const float> endsol,            // in
            int mmlval,                               // in
            int tlval,                                // in
            std::span<const float> prelev,            // in
            std::span<const float> pstlev,            // in
            std::span<const std::int32_t> bvcncp,     // in: components of each bvc variable
            int tcnlst,                               // in
            int mmcomp,                               // in
            std::string& errmes);

}  // namespace results
