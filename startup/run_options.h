// The run options of the generated program: the run-options screen (kycop)
// gives each its starting value, shows the menu and takes the choices typed
// at the terminal or replayed from a Stored-input file; with a Command file
// named on the command line it prints the menu once and takes that file
// without a prompt. The Command-file option statements later change the same
// variables.
#pragma once

#include <string>
#include <string_view>

namespace startup {

// The variables the screen sets and that outlive it (held by the run driver
// until the records of their own subsystems exist).
struct run_options {
    bool ascpv = true;    // yes; no code of the screen changes it
    bool scpvoc = false;  // no; no code of the screen changes it
    int reqf = 0;         // required figures of agreement (RQF); 0 = unchanged default
    bool rcpu = true;     // report CPU times
    bool svslx = false;   // select variables for the accuracy file
    bool rupiv = true;    // reuse pivots
    bool itref = true;    // iterative refinement
    bool wrnens = true;   // warn how well equations are solved
    int dsppw = 132;      // Display-file page width
    int dsppl = 58;       // Display-file page length
    int dspdec = 6;       // figures after the decimal point
    bool dspanp = false;  // every display starts a new page
    bool dspoim = false;  // omit "identical" row messages
    bool d1drow = true;   // one-dimensional arrays shown as a row
    std::string wtmo = "row";  // order of terminal writes: "row" or "col"
    int nsint = 1;        // number of subintervals
    bool neltx = false;   // no element labels on row-order or column-order text files
    std::string chstel = "wynn";  // check-on-read: sets, elements, coefficients, exact matching
    bool kzc1 = false;    // keep zero coefficients in the first step
    bool kzc2 = false;    // keep them in steps 2, 3 and later
    bool iscmdf = false;  // a Command file is in use
    int cmdfun = 0;       // its unit
    char ceaa = ' ';      // echo all activity: blank default, "y", "n"
    bool tneq = false, tnds = false, tnwr = false, tnud = false, tnsm = false, tnas = false;
    bool use48 = true;    // MA48 (no: MA28)
    bool usenwt = false;  // Newton's method
    bool suvfi = false;   // save updated values of data set up by formula(initial)
    bool dsalls = false;  // displays at all steps
    bool wtalls = false;  // terminal writes at all steps
    bool svef = false;
    bool tlogop = true;   // the temporary LOG file is open
    bool kptlog = false;  // keep the temporary LOG file
};

// The run-options screen. caller: "ky" (or "jw"); prognv: the identity text;
// debg: the debug options, for DEB.
void kycop(std::string_view caller, std::string_view prognv, run_options& ro, std::string& errmes);

}  // namespace startup
