// Debug listings of the classic step solver's LHS and right-hand side, and
// the check that an LHS restored after an unsuccessful reuse of pivots equals
// the one saved before the attempt.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "classic/kysim_state.h"

namespace classic {

// With the LHS formed for factorisation: DEBG(101) stops the run, DEBG(170)
// lists colptr, eqcoef and eqrow.
void kysim_dump_lhs(kysim_call& c, std::string& errmes);

// DEBG(54): reads the old-LHS file behind the restored LHS (lhsnzpivot
// entries at positions 1..) and compares the two; errmes gets "E-OLH not
// reopened" when the file cannot be opened.
void kysim_check_restored_lhs(kysim_call& c, std::string& errmes);

// DEBG(206): lists the first column of cumcol before the solve.
void kysim_dump_rhs(const kysim_call& c);

// The old-LHS file of this run: a unique name in the run's scratch
// directory, the same for every call in the run.
std::string old_lhs_file_name();

// After a successful reuse of pivots: opens the old-LHS file again and
// deletes it, freeing its unit; errmes gets "E-OLH not reopened" when it
// cannot be opened.
void delete_old_lhs_file(std::string& errmes);

// Writes the old-LHS file (replacing it): three counted record groups with
// the filler "    ", the lhsnz values of eqcoef, their rows from eqrow and
// the totrow column starts colptr(1..totrow); mmr and mmi are the record
// limits. The reuse test calls it before it tries to reuse pivots.
void write_old_lhs_file(std::int32_t totrow, std::int32_t lhsnz, std::int32_t mmi, std::int32_t mmr,
                        std::string& errmes);

// Elements start, start+jump, ... (number of them, 1-based) of an integer
// array as plain lines of at most five values ("  " before and after each),
// in output mode act; elements outside the array stop the run with "E-Bounds
// problem, IntArray case".
void zvtoai(std::string_view act, int unit, std::span<const std::int32_t> array, int start, int number, int jump,
            std::string& errmes);

}  // namespace classic
