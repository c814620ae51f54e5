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
// cp: the complementarity runs of the simulation. The accurate run keeps the
// Solution-file top and CND work file of the approximate run (kyssim returns
// at once); in the approximate run a step being redone must not reach here.
struct simulation_start_complementarity {
    bool cpdoac = false;  // the accurate run is under way
    bool cpdoap = false;  // the approximate run is under way
    bool cprdos = false;  // the current step of the approximate run is being redone
};
void kyssim(std::string_view action, bool lhrhdn, char ssl, int npassa, bool autacc, std::string& errmes,
            const simulation_start_complementarity& cp = {});

// Copies the argument counts and argument sets of the condensed and
// backsolved variables into memory::jwinc1 (bvcnin, bvcstn, nbvcsn).
void kybvc1(std::string& errmes);

}  // namespace results
