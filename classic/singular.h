// A structurally singular LHS on the classic path: the report of the
// variables that cannot be solved for and the equations that would not be
// used, and, at the first step when the Command file asks for it, the
// modified equations (kysing) that let the run do one Euler step.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "classic/kysim_state.h"

namespace classic {

// How the structurally singular stage ends: an error return to the caller
// (errmes holds the "E-" text of the kernel report), or the LHS has been
// modified and the step goes on to factorise it.
enum class singular_outcome { error_return, modified };

// The stage of kysim entered when the analysis finds the LHS structurally
// singular (c.strank the structural rank; the problem pairs are read from
// ikeep1 and iww as the analysis of c.use28 / MA48 left them).
singular_outcome kysim_structurally_singular(kysim_call& c, std::string& errmes);

// Writes "STSE" and "STSV" (the altered equations and variables) to the
// Solution file slnun, replaces every problem row rowno(i) by the single
// entry 1.0 in column colno(rowno(i)) (colno is indexed by row), sets
// rhs(rowno(i)) = newval and returns the new lhsnz.
void kysing(std::int32_t mmnz, std::span<float> eqcoef, std::span<int> eqrow, std::span<int> eqcol, int slnun,
            std::int32_t totrow, std::span<float> rhs, float newval, std::int32_t& lhsnz,
            std::span<const std::string> stsnge, std::span<const std::string> stsngv,
            std::span<const std::int32_t> colptr, std::int32_t nprob, std::span<const std::int32_t> rowno,
            std::span<const std::int32_t> colno, std::string& errmes);

}  // namespace classic
