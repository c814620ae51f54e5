// Automatic accuracy: after the multi-step calculations of a subinterval and
// the accuracy figures of its extrapolated results, kyacok accepts the
// subinterval or has it redone, chooses the length of the next subinterval
// (or of the redo), stops the run when a subinterval at the minimum length
// still fails and the settings say so, cuts the failed subinterval's records
// off the extrapolation accuracy (XAC) file, and appends one line per
// accepted subinterval to the AAL file. kyceps moves the solutions at the end
// of the current subinterval (work file ENSUN) into the file of the solutions
// at the end of the last accepted subinterval (work file PNSUN).
//
// Module state read: memory::jwinc5 (endsol, pndsol, tbcol), base::kydebg
// (options 55 and 75), files::kylg1/kyun1 (the XAC file, ENSUN and PNSUN),
// run_files::opened_run_files.doaal (the AAL file is written).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace multistep {

// The command line's forced failures ("aaflsi", "aaflsia", "aafllast"): each
// makes one chosen subinterval count as not accurate enough, at most once in a
// run (the "done" flags are kept by the caller from call to call).
struct forced_failure_settings {
    bool autaccfailsisetcommandline = false;      // fail subinterval number n ...
    std::int32_t autaccfailsiintegercommandline = 0;
    bool autaccfailsidone = false;                // ... once (in/out)
    bool autaccfailsiasetcommandline = false;     // fail the n-th subinterval begun
    std::int32_t autaccfailsiaintegercommandline = 0;
    bool autaccfaillastsisetcommandline = false;  // fail what would be the last subinterval ...
    bool autaccfaillastsidone = false;            // ... once (in/out)
};

// What kyacok reads besides the position in the simulation.
struct kyacok_arguments {
    std::int32_t ksint = 1;      // current subinterval (a redo keeps its number)
    std::int32_t ksinta = 1;     // subintervals begun, redone ones included
    char acctst = 'd';           // criterion: 'd' data, 's' solution, 'b' both
    std::int32_t accfig = 4;     // figures required
    float accpc = 80.0F;         // percentage of values that must reach accfig figures
    // Numbers of updated data values and of variable components whose
    // extrapolated results agree to exactly i figures, element i = 0 .. mmfig.
    std::span<const std::int32_t> dnpfig;
    std::span<const std::int32_t> vnpfig;
    // The subinterval may be judged at all: the range tests asked for no redo,
    // the complementarity check passed and the LHS was not singular.
    bool rtsiok = true;
    float minsil = 1.0E-6F;      // minimum subinterval length
    char minsfl = 's';           // at the minimum length: 's' stop, 'c' go on
    std::int32_t nsubto = 0;     // number of subtotals
    std::string_view method;     // "euler", "midpt", "gragg", "path", ...
    std::string_view aalfil;     // name of the AAL file (used when doaal)
};

// Accept or redo the subinterval just calculated.
// sidone, silen, sitot (in/out): fraction accepted so far, length of the
// current subinterval on entry and of the next one (or of the redo) on
// return, and sidone + silen.
// accok: in, the decision itself for the method "path"; out, accepted.
// accstp (out): the run must stop (minimum length reached with 's'); the
// convergence check (kycrmv) then ends the run.
// On rejection the end solution (jwinc5 endsol) is set back to the one at the
// end of the last accepted subinterval (pndsol), and the XAC file is cut back
// to the start of this subinterval's section. Every stop goes through
// error_stop under the name "KYACOK".
void kyacok(const kyacok_arguments& args, forced_failure_settings& forced, double& sidone, double& silen,
            double& sitot, bool& accok, bool& accstp, std::string& errmes);

// Copies the end-of-subinterval solutions from ENSUN to PNSUN (nsubto + 1
// record pairs, subtotals 1 .. nsubto then 0 for the cumulative one), leaving
// pndsol(1..tbcol) holding the cumulative solution. In subinterval 1 with
// accok false it writes zeros instead (subinterval number 0); in a later
// subinterval with autacc true and accok false there is nothing to do.
// kyacok calls it after an acceptance (autacc and accok true); the run driver
// calls it before the extrapolation of each subinterval (accok false).
// Stops go through error_stop under the name "KYCEPS".
void kyceps(std::int32_t mbncol, std::span<float> pndsol, int ensun, int pnsun, bool ensop, bool pnsop,
            std::int32_t tbcol, std::int32_t nsubto, bool autacc, bool accok, std::int32_t ksint,
            std::string& errmes);

}  // namespace multistep
