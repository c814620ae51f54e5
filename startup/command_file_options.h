// Run options given as statements of the Command file (kyopcf): read once,
// after the Command file is in the statement store, each applied to the
// variable the rest of the solver consults and echoed in parentheses so that
// the LOG shows what the run will do.
#pragma once

#include <string>
#include <string_view>

#include "startup/run_options.h"

namespace startup {

// The run options that only the Command file sets (held here until the
// records of their own subsystems exist), with their starting values.
struct command_file_options {
    bool rcpueachact = false;        // report the CPU time of each action
    bool solnisclosurepluszeros = false;
    bool analysepolclosure = false;
    bool nwtyes = false, nwtask = false;
    bool rnwterrinit = true, rnwterrsubint = false, rnwterrend = false, rnwtrnwterrall = false;
    float nwtres = 0.0f;             // Newton residual reporting threshold
    char tssl = 'n', tsup = 'n';
    bool sh0xok = false;
    bool dolev = true;
    bool wrcli = false, wrsvi = false, wrcdi = false, wrsmz = false;
    std::string clifil, svifil, cdifil, smzfil;
    bool randst = true;
    bool autshk = true;
    bool stsgse = false;             // solve modified equations if structurally singular
    bool nopostsimprocessing = false;
    bool ludecomposetranspose = false;
    std::string keepaddingrupivcmffile;  // "no", "yes" or blank
    std::string modifypivotinfocmffile;  // "no", "above", "yes" or blank
    // LU step solver.
    bool usezvlu = true;
    int lu_max_search = 256;
    float lu_eps_col = 0.05f;
    int lu_max_col_dense = 45000;
    float lu_reuse_u = -1.0f;        // -1: use the analysis threshold
    bool zvluoptimize = false;
    bool nzshm = false, csshm = false;
    bool markowitzpivots = false;
    bool use48orig = false;
    // Set elements, complementarities, initial values of coefficients.
    bool sertab = true;              // check set elements read in Myrax style
    bool cpalsc = true, cprpsc = true;
    int cpstar = -1;                 // Euler steps of the approximate run
    bool cprsar = true;
    float cpslmf = 0.005f;           // redo_step_min_fraction
    bool cpsbef = true, cpskac = false, cpsubtotonapprox = true;
    char cpapproxassubtotset = ' ';
    bool incflg = true;              // initialise coefficients when allocated
    float incfrl = 0.0f;             // to this value
    // Master and servants. The assertion action and the homogeneity check
    // go to module kybas1 (doasch, homotypetocheck), read by the data actions.
    bool ismaster = false;
    int numberslaves = 0, maxnumberslaves = 0;
    // Set by the run driver before the statements are read: this run is a
    // servant, which logs to its own LOG file and reads no servants
    // statement.
    bool isslave = false;
    std::string thisslavelogfile;
    // Thread counts for formulas, submatrices, backsolves and updates.
    int numthreadsforfm = 1, numthreadsforsm = 1, numthreadsforbs = 1, numthreadsforud = 1;
    void reset() { *this = command_file_options{}; }
};
inline command_file_options cmf_options;

// Reads the run-option statements of the Command file. caller "ky" or "jw".
// ismastersetcommandline and numberslavessetcommandline: -serv1 or -serv2 on
// the command line.
void kyopcf(std::string_view caller, std::string_view prognv, run_options& ro, command_file_options& co,
            bool ismastersetcommandline, int numberslavessetcommandline, std::string& errmes);

}  // namespace startup
