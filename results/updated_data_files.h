// The updated data files written at the end of a simulation (kywfudf): for
// each logical data file with an updated version, the updated values of the
// coefficients read from it, its creation information and history and the
// set-element headers it needs; then the file of updated terminal data and the
// file of updated FORMULA(INITIAL) data when they are asked for.
//
// The files were named and created by the data-file opener. The status of
// each updated version (afs(k, 2)) goes to "w" when it is opened here and to
// "k" when it is closed complete, so that the closing code of a run that
// stops before can tell a file left incomplete.
#pragma once

#include <string>
#include <string_view>

namespace results {

void kywfudf(std::string_view prognv,   // in: program identity (70 characters)
             bool extuf,                // in: a file of updated terminal data was named
             bool suvfi,                // in: FORMULA(INITIAL) data not saved to a logical file exist
             bool suvfiaskedbyuser,     // in: the Command file named a file for them
             std::string_view suifil,   // in: that file's name
             int axtun,                 // in: unit of the Auxiliary Table file
             std::string& errmes);

}  // namespace results
