// kythsim: the check of an automated homogeneity simulation. Every variable
// of the moving kind (values and prices for the nominal test, values and
// quantities for the real test) should have risen by 1 percent, every other
// variable not at all. The check writes a summary of the largest differences
// to the LOG, the expected results to a Values file (<stem><T>.val, header
// CUMS) and a Stored-input file for the sibling program wimtag2b, then lets
// the three sibling programs of the package (wimtag2b, brevix, qorlen; in the
// package directory) make a Solution file of expected results and compare it
// with the actual one; their comparison report is copied into the LOG. The
// sibling programs are started with an argument vector, never through a
// shell, and waited for; missing programs only skip the comparison.
#pragma once

#include <string>
#include <string_view>

namespace results {

// The expected result of a component the check does not work out.
inline constexpr float homogeneity_unknown_value = 999999.0F;

// The names of the files of the check, from the Solution file's name slnfil
// and the test letter ('r' or 'n').
struct homogeneity_simulation_files {
    std::string stem;      // slnfil without its default suffix
    std::string tag;       // "-rhomo" or "-nhomo"
    std::string slsuffix;  // the default Solution-file suffix
    std::string values;    // stem + tag + ".val"
    std::string sti;       // stem + tag + "-wimtag2.sti"
    std::string stilog;    // stem + tag + "-wimtag2.log"
    std::string expected;  // stem + tag + "-expected" + slsuffix
    std::string actualsol;    // stem + ".sol"
    std::string expectedsol;  // stem + tag + "-expected.sol"
    std::string report;       // stem + "-sl4-sol.cmh"
};
homogeneity_simulation_files homogeneity_file_names(std::string_view slnfil, char test, std::string& errmes);

// The check at the end of an automated homogeneity simulation: slnun is the
// unit of the open Solution file, slnop its open flag; on return the file is
// open again, positioned at its end. errmes takes the "W-" warning when a
// variable with results has no Value/Price/Quantity type.
void kythsim(int slnun, bool& slnop, std::string& errmes);

}  // namespace results
