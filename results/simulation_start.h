// The start of a simulation: what of it the Solution file retains (closure,
// shocks, cumulatively-retained and XAC-retained components, the verbal
// description), the top and set block of the Solution file, the submatrix
// flags and the CND work file that hands the retained lists to the end of the
// simulation. Analyse-closure runs end inside kyssim.
#pragma once

#include <string>
#include <string_view>

namespace results {

// action: "all", "notstss" (everything but the set block) or "juststss" (the
// set block only). lhrhdn: read the shocks back from the shock work file
// first. ssl: 'n', 'a' or 'l' (for CINA). npassa: not used. autacc: the
// automatic-accuracy flag for the verbal description.
void kyssim(std::string_view action, bool lhrhdn, char ssl, int npassa, bool autacc, std::string& errmes);

// Copies the argument counts and argument sets of the condensed and
// backsolved variables into memory::jwinc1 (bvcnin, bvcstn, nbvcsn).
void kybvc1(std::string& errmes);

}  // namespace results
