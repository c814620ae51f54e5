// Set mappings: integer coefficients whose value at each element of one set
// (the domain) is the position, counted from 1, of an element of another set
// (the codomain). kyrmpe reads such a mapping given by element names, from a
// Header Array file, from a text data file (its next array: strings of at
// most 12 characters), from the terminal, or from the terminal-reads file
// that keeps what was typed in the preliminary pass; kychmr checks a mapping once
// its values are known (every value in range; an ONTO mapping reaches every
// codomain element), at most once per run. Every failure ends the run.
#pragma once

#include <cstdint>
#include <string>

namespace data {

// Reads the values of the set mapping of READ statement igno by element
// names. actun: the unit of the file the READ names (replaced by the
// terminal-reads file's unit in the first pass of a terminal read);
// fullargsetno: the mapping's domain; argsetno: the set the READ runs over
// (the domain or a subset of it); argeltno: 0, or the one domain position
// read; numsstouse and ignorepostsimss: which declarations the subset chain
// may use. dftopt (3 characters) is set blank, and for a text data file
// receives the order its how-much-data line gives.
void kyrmpe(std::int32_t igno, int actun, std::int32_t fullargsetno, std::int32_t argsetno, std::int32_t argeltno,
            std::int32_t numsstouse, bool ignorepostsimss, std::string& dftopt, std::string& errmes);

// Checks set mapping csno when dothis is set and it has not been checked in
// this run.
void kychmr(bool dothis, std::int32_t csno, std::string& errmes);

}  // namespace data
