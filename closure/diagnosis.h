// The report of a closure that does not balance: the condensed system's
// variables and equations grouped by their argument types (the ordered list of
// their argument sets) and, type by type, the number of equations set against
// the number of endogenous components. A type where they differ is marked as a
// possible closure problem, and the report ends with the list of such types.
#pragma once

#include <span>
#include <string>

namespace closure {

// The condensed variables with their arguments and the closure. The argument
// set numbers of variable i follow those of variables 1..i-1 in stn.
struct enecl_variables {
    int numcvc = 0;
    std::span<const std::string> names;  // cvcnam
    std::span<const int> ncp;            // cvcncp
    std::span<const int> nin;            // cvcnin
    std::span<const int> stn;            // cvcstn
    std::span<const int> excmp;
    std::span<const int> endcmp;
    std::span<const int> exlst;
    std::span<const int> endlst;
};

// The equations of the model: only status 'c' takes part, but every equation
// holds its place in stn.
struct enecl_equations {
    int numeq = 0;
    std::span<const char> eqstat;
    std::span<const int> eqnind;
    std::span<const int> eqstn;
};

// The sets, by set number: names and sizes.
struct enecl_sets {
    std::span<const std::string> stnam;
    std::span<const int> ssz;
};

// Writes the report (mode "t").
void enecl(const enecl_variables& v, const enecl_equations& e, const enecl_sets& s, std::string& errmes);

// The same for the run's condensed variables (module jwinc1), closure lists
// (jwinc5), equation table and set table.
void enecl(std::string& errmes);

}  // namespace closure
