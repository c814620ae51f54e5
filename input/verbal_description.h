// The verbal description of a simulation: the user's lines of free text (from
// the Command file statement "verbal description = ... ;", or typed at the
// terminal until a line "**end"), followed by lines the program adds on how
// the simulation was solved. The Solution-file writer stores desc(1..numdes).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/command_file.h"

namespace input {

inline constexpr int llverbaldesc = 79;

struct verbal_description_module {
    std::vector<std::string> desc;  // lines of 79 characters, blank-padded
    int mmdesc = 0;                 // lines allocated
    int numdes = 0;                 // lines in use
    bool allocated = false;
    void reset() { *this = verbal_description_module{}; }
};
inline verbal_description_module verbal_description;

// The solution-method settings that the automatic lines describe.
struct solution_method_summary {
    std::string method;          // method name (6 characters)
    int nmstsl = 1;              // number of multi-step calculations
    std::vector<int> mstsl;      // their numbers of steps
    int nsint = 1;               // number of subintervals
    bool autacc = false;         // automatic accuracy
};

// From the Command file (the statement is taken from the store).
void wqvdcf(zvcm_module& cm, const solution_method_summary& how, std::string& errmes);
// Typed at the terminal (or from the Stored-input file).
void vbdsc(const solution_method_summary& how, std::string& errmes);
// Appends the automatic lines to desc, whose first ndesc of mmdesc lines are in use.
void vbdsce(int mmdesc, int& ndesc, std::span<std::string> desc, const solution_method_summary& how,
            std::string& errmes);

}  // namespace input
