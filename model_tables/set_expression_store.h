// Storage of set expressions in module kybas1: the evaluation stacks, the
// per-set counts and the coded terms of every set's expression, the codes of
// the set operators, and the four Header Array headers that carry the coded
// expressions (NTSE, SXPA, NSSG, SSGA).
//
// Allocation ("kya...") sets the capacity and allocates; growth ("kyra...")
// keeps every existing entry and makes the capacity exactly newsize. An array
// already allocated, or memory that cannot be had, stops the run (kind 24200,
// status 5014, the caller's errmes); growth of an array not yet allocated, or
// to a size that would not hold the existing entries, is a program error.
#pragma once

#include <cstdint>
#include <string>

#include "base/kybas1.h"

namespace model_tables {

// Evaluation stacks: capacities 2, 2, 2 with uselowvalues, else 100, 20000,
// 100; allocates the four integer stacks, the two element stacks and the two
// operator stacks.
void kyasetexpstack(bool uselowvalues, std::string& errmes);
// Grow the four integer stacks, the two element stacks, the two operator
// stacks; newsize must exceed the capacity.
void kyrasetexpstack(std::int32_t newsize, std::string& errmes);
void kyrasetexpeltstack(std::int32_t newsize, std::string& errmes);
void kyrasetexpopstack(std::int32_t newsize, std::string& errmes);

// Allocate with dimarray entries (none for dimarray < 1); the two count arrays
// are set to 0 throughout.
void kyasetexparray(std::int32_t dimarray, std::string& errmes);
void kyasetsingletonarray(std::int32_t dimarray, std::string& errmes);
void kyantermssetexp(std::int32_t dimarray, std::string& errmes);
void kyanumsetsingleton(std::int32_t dimarray, std::string& errmes);
void kyantermnsing(std::int32_t dimarray, std::string& errmes);

// Grow the array named to newsize; new count entries are 0.
void kyrasetexparray(std::int32_t newsize, std::string& errmes);
void kyrasetsingletonarray(std::int32_t newsize, std::string& errmes);
void kyrantermssetexp(std::int32_t newsize, std::string& errmes);
void kyranumsetsingleton(std::int32_t newsize, std::string& errmes);
void kyrantermnsing(std::int32_t newsize, std::string& errmes);

// Writes NTSE, SXPA, NSSG and SSGA for sets 1..numst to the Header Array file
// on outunit.
void kywrsetexpinfo(std::int32_t numst, int outunit, std::string& errmes);
// Reads them back from the file on readunit when it has NTSE (allocating
// setexparray and setsingletonarray to what they hold, at least 1); otherwise
// every count of sets 1..numst is 0 and both arrays get one entry. The count
// arrays must already hold numst entries. Counts that are negative or do not
// add up to a 4-byte total are a user error naming the file.
void kyrdsetexpinfo(std::int32_t numst, int readunit, std::string& errmes);

// Operator code of "(", ")", "u", "i", "+", "-", "\" (lower-case letters
// only): -1 to -7. Any other character stops with "E-Unexpected ThisOp:" and
// the character.
std::int32_t kysetopasint(char thisop, std::string& errmes);
// The character of codes -7 to -1; any other stops with "E-Unexpected ThisOpInt".
char kysetopaschar(std::int32_t thisopint, std::string& errmes);
// True, with intasopchar its character, when thisint is one of the operator
// codes -7 to -1; false with a blank otherwise.
bool kyintissetop(std::int32_t thisint, char& intasopchar, std::string& errmes);

}  // namespace model_tables
