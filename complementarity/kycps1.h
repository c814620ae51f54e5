// The state logic of one complementarity: each component's state before and
// after a step, a run or the whole simulation, and what follows from it for
// the caller's action (state changes and the step fraction at the end of an
// approximate step, the accurate run's closure and shocks, the comparison of
// the accurate run with the approximate one, the bound checks, the state
// array of the CPINFO header, the state-change summary).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace complementarity {

// The arguments of one call of kycps1, in the order the caller hands them
// over. Value arrays are 1-based in the caller's terms: entry (k1, ..., k7) of
// an array of extents d(1) x ... x d(7) is element
// (k1 - 1) + d(1) * ((k2 - 1) + d(2) * (...)) of the span.
struct kycps1_args {
    std::string_view action;      // "acc", "end-step", "end-subint", "end", "rep-states"
    std::string cpname;           // name of the complementarity (20 characters, blank-padded)
    std::int32_t cpno = 0;        // its number, 1..numcp
    std::int32_t numcp = 0;       // number of complementarities
    char cptp = ' ';              // type "L", "U", "B"
    char cplbtp = ' ';            // lower-bound type "s" scalar, "a" array
    char cpubtp = ' ';            // upper-bound type
    float cpstlv = 0.0F;          // scalar lower bound
    float cpstuv = 0.0F;          // scalar upper bound
    bool lblevv = false;          // the lower bound is the levels of a variable
    std::int32_t lbcvn = 0;       // its condensed number
    std::int32_t ldcvn = 0;       // condensed number of the lower-bound difference variable (0: none)
    bool ublevv = false;          // the same for the upper bound
    std::int32_t ubcvn = 0;
    std::int32_t udcvn = 0;
    std::array<std::int32_t, 7> d{1, 1, 1, 1, 1, 1, 1};  // extents of the value arrays
    std::array<std::int32_t, 7> n{1, 1, 1, 1, 1, 1, 1};  // sizes of the complementarity's dimensions
    std::span<const double> c1pre, e1pre, c1pst, e1pst;  // variable and expression, before and after
    std::span<const double> lbpre, ubpre, lbpst, ubpst;  // array bounds, before and after
    std::int32_t cpvcsn = 0;      // coefficient of the variable's levels (not used)
    std::int32_t cpecsn = 0;      // coefficient of the expression's levels (not used)
    std::int32_t cpvcvn = 0;      // condensed number of the complementarity variable
    std::int32_t cpecvn = 0;      // of the expression variable
    std::int32_t cpdcvn = 0;      // of the dummy variable
    std::string cpvcnm;           // name of the variable's levels coefficient (messages)
    char cpvltp = ' ';            // type letter of the variable ('p' percentage change)
    char cpeltp = ' ';            // type letter of the expression variable
    float cpepst = 0.0F;          // value the expression variable is to reach in the accurate run
    // Per condensed variable (1-based through span index v - 1): components,
    // LHS columns before its first column, and the closure counts, kept in
    // step with every flag changed at "acc".
    std::span<const std::int32_t> cvcncp, colbfc;
    std::span<std::int32_t> excmp, endcmp, shcomp;
    // Per LHS column j (span index j - 1): 'x'/'n' and 'y'/'n'.
    std::span<char> xnenv, shenv;
    // The shock list: values of the shocked columns in column order; tshock
    // of them used, room for shock.size().
    std::int32_t* tshock = nullptr;
    std::span<float> shock;
    // The state array (cpcst, one character per component) and the entries
    // of it used by the complementarities before this one.
    std::span<char> cpcst;
    std::int32_t cstsk = 0;
    std::int32_t kstep = 0;                 // step number within the approximate run (end-step)
    std::span<const std::int32_t> cmpwk1;   // per component, the matching component of the variable
    std::span<float> starr;                 // the CPINFO values (action "end")
    bool* cpacpr = nullptr;                 // in/out: a problem has been reported
    bool wrsmei = false;                    // end-subint: the subinterval summary heading was printed
    bool pgdocpsim = false;                 // end: the run handled the complementarities itself
    float cpeactol = 0.0F;                  // expression tolerance
    float cpbactol = 0.0F;                  // variable tolerance
};

// The state routine: works out the states of every component of one
// complementarity and acts on them for the action; the run state
// (complementarity::cp) carries cprdos, cprds2, cpslfr, cpslen, cpdoap,
// cpstatechthisstep and nstch between calls; "complementarity redo_steps"
// comes from startup::cmf_options. Stops through error_stop with routine
// name "KYCPS1"; warnings leave their W- text in errmes.
void kycps1(const kycps1_args& a, std::string& errmes);

}  // namespace complementarity
