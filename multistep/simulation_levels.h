// Levels values around a simulation and the cumulative results in the model's
// variable arrays.
//
// kylevc marks, once per run, which variables of the backsolved-variable list
// (the variables of status "b" or "c", in model order) have a levels partner,
// and counts their components (tlval). kyfnlv works out the post-simulation
// levels values from the pre-simulation ones and the cumulative results.
// kyetsp copies the cumulative results into the model's variable arrays at the
// start of the post-simulation job, so that post-simulation statements can read
// variables as data.
//
// The model-order columns (vcstat, ncp, vclev, vcwkst) are passed as the
// tables' value vectors (entry i of the model is element i-1); every other
// vector is 1-based in the same way. Every failure is a program error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace multistep {

// vclvc1(k) := "y" when the k-th listed variable has a levels partner (vclev
// not 0), else "n"; tlval := the components of the "y" variables. The list
// must end at numbvc: "E-Unexpected KBVC" (also before a write past mmnbvc).
void kylevc(int mmnvc,                              // in: capacity of the model-order columns
            int numvc,                              // in: variables in use
            std::span<const char> vcstat,           // in
            std::span<const std::int32_t> ncp,      // in
            std::span<const std::int32_t> vclev,    // in
            int mmnbvc,                             // in: capacity of vclvc1
            int numbvc,                             // in: listed variables
            std::span<char> vclvc1,                 // out
            int& tlval,                             // out
            std::string& errmes);

// pstlev := the post-simulation levels values of the "y" variables: for a
// percentage-change variable (R/100 + 1) * P (8-byte arithmetic, one rounding
// to 4 bytes), for a change variable R + P (4-byte), R the cumulative result
// (endsol, by result column) and P the pre-simulation value (prelev, by levels
// column). Only which = "post" with jstpst is accepted. levres is not used.
void kyfnlv(bool jstpst,                            // in
            std::string_view which,                 // in: "post"
            int mmnvc, int numvc,                   // in
            std::span<const std::int32_t> ncp,      // in
            std::span<const char> vcstat,           // in
            std::span<const std::int32_t> vclev,    // in
            int mmnbvc,                             // in
            std::span<const char> bvctp,            // in: "p" or "c" per listed variable
            int mbncol,                             // in: capacity of endsol
            std::span<const float> endsol,          // in
            int dlevres,                            // in
            std::span<const float> levres,          // in: not used
            int mmlval,                             // in: capacity of prelev and pstlev
            std::span<const float> prelev,          // in
            std::span<float> pstlev,                // out
            std::string& errmes);

// Copies each "c" or "b" variable's results from endsol into the variable's
// own array (in list order, endsol advancing by the component count); "B"
// variables are counted in the interpreting solver's results (vcwkst must
// equal the running start there) but nothing is copied for them.
void kyetsp(int mmnvc, int numvc,                   // in
            std::span<const char> vcstat,           // in
            std::span<const std::int32_t> vcwkst,   // in
            int mbncol,                             // in: capacity of endsol
            std::span<const float> endsol,          // in
            std::string& errmes);

}  // namespace multistep
