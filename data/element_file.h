// The element names of the sets fixed with the model, from the Auxiliary Table
// file into the element store, by way of the temporary EL2 element-name file:
// kyrfe writes the file at start-up, the extra-statement check may read it and
// add short names at further positions, kytem copies every name into the
// element store (stel, longstel) and deletes the file, and kymels settles
// every set's element-list state. The run driver calls the three once per run,
// in that order.
//
// The EL2 file is direct access, unformatted, one record of 52 characters per
// element position: the 12-character short name, then the 40-character long
// name. It is created exclusively (an existing file of the same name is left
// as it is and a temporary name is used instead) and registered for deletion,
// so that no run, stopped or not, leaves it behind.
#pragma once

#include <cstdint>
#include <string>

#include "model_tables/table_group.h"

namespace data {

// Length of a record of the EL2 file: a short name and its long name.
inline constexpr int el2_record_length = 52;

// Writes the names of the fixed sets to a new EL2 file, whose unit el2un
// receives. Reads header ELAD into elad (the sets' first positions in the
// element store), sets memory::jwinc1.tpstel to the number of names of the
// sets in state "f" (stelst, their sizes in szub), reads those names from
// headers STEL and LSTL, and writes record p to p + size - 1 for each set with
// a positive first position p and a positive size.
//
// Needs the AXT file open (with its header index) on axtun and the set table
// filled for numst sets (capacity mmnst). The headers are checked before
// anything is written: the sets in state "f" must lie one after another from
// position 1, in set order, inside the lists, and every other set with listed
// positions inside them too; a damaged file stops the run as a user error
// naming the file and the header. A file that cannot be opened stops the run
// at once with "E-EL2UN not open".
void kyrfe(int axtun,                                   // in: unit of the AXT file
           int mmnst, int numst,                         // in: capacity and count of the set table
           const model_tables::column<char>& stelst,     // in: element-list states
           model_tables::column<std::int32_t>& elad,     // out: first positions (stadd)
           const model_tables::column<std::int32_t>& szub,  // in: set sizes (stszub)
           int& el2un,                                   // out: unit of the EL2 file
           std::string& errmes);

// Allocates the element store for memory::jwinc1.tpstel names and fills it
// from the EL2 file on el2un: every record 1 to tpstel when the run has a
// preliminary pass and works out set elements at run time (jwinc1.dopre and
// runtel), otherwise the positions of the sets in state "f" (each checked
// against the capacity mmel first). Then closes the file with delete. A part
// of a record that holds only zero bytes (a long name that was never written)
// is blank. A unit with no file open is a program error ("E-EL2UN not open"),
// and nothing is closed.
void kytem(int mmnst, int numst,                         // in: capacity and count of the set table
           const model_tables::column<char>& stelst,     // in: element-list states
           const model_tables::column<std::int32_t>& elad,  // in: first positions (stadd)
           const model_tables::column<std::int32_t>& szub,  // in: set sizes (stszub)
           int& el2un,                                   // in: unit of the EL2 file
           std::string& errmes);

// Every element-list state of sets 1 to numst other than "u" becomes "k"
// (known); "u" stays.
void kymels(int mmnst, int numst,                        // in: capacity and count of the set table
            model_tables::column<char>& stelst,          // in/out: element-list states
            std::string& errmes);

}  // namespace data
