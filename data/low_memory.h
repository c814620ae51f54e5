// Low-memory handling of a data job's coefficients. The generated group
// drivers call kychmembefig before and kychmemaftig after each statement.
// Under low memory a coefficient is released once no later statement of the
// pass needs it; under minimum memory every coefficient a statement names is
// released after it, the first one stored first in a scratch Header Array file
// of its own, from which later statements read it back. kychmmtog sizes the
// evaluator's work arrays from the largest set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// Before statement thisigno: allocates the coefficient a read or formula
// assigns (under minimum memory with the values it last stored, so that a
// statement assigning part of it keeps the rest) and, under minimum memory,
// reads back every other coefficient of the statement that is not allocated
// (for a statement that assigns nothing, from its first entry).
void kychmembefig(std::int32_t thisigno, std::string& errmes);
// After statement thisigno: releases what the pass no longer needs.
void kychmemaftig(std::int32_t thisigno, std::string& errmes);
// action "w": stores coefficient thiscsno in its scratch file (replacing the
// file of an earlier store); "r": reads it back into its allocated array.
void kyrwcsscr(std::string_view action, std::int32_t thiscsno, std::string& errmes);
// Evaluator work arrays: dmmtog becomes the largest non-post-simulation set
// size (at least 1) when that is at most 100, and the arrays are re-made.
void kychmmtog(std::string& errmes);

// Whether coefficient csno has been stored in its scratch file in this run.
bool has_scratch_copy(std::int32_t csno);
// Forgets every stored scratch copy (start of a run; tests).
void reset_low_memory();

}  // namespace data
