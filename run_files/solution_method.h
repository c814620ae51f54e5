// The solution-method and accuracy stretch of the run-file routine kyondf:
// scaling, automatic accuracy and its five settings, the range tests of updated
// and initial values, the method, Newton options, step numbers of the
// multi-step calculations and the number of subintervals. Each setting comes
// from its Command-file statement, or from the run driver's command-line word
// where one replaces it, and is echoed as it is decided. Faults end the run
// through error_stop under the name "KYONDF".
//
// The settings are held in the records below, passed by reference. The
// accuracy settings of the run live in one record, run_files::accuracy, which
// kyondf fills and the range checks and the rest of the run read; the run
// driver copies the others to the modules that own them (jwinc1, jwinc5,
// kyrun1 and the Newton records) when those exist.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "input/command_file.h"
#include "run_files/pass_state.h"

namespace run_files {

inline constexpr int dmstsl = 3;  // most multi-step calculations

// Solution-method words of the command line, collected by the run driver. A
// "set" flag is false when its word is absent.
struct method_command_line {
    bool solutionmethodsetcommandline = false;
    std::string solutionmethodcommandline;  // 6 characters
    bool numsubintsetcommandline = false;
    std::int32_t numsubintcommandline = 0;
    bool automaticaccuracysetcommandline = false;
    bool autaccfiguressetcommandline = false;
    std::int32_t autaccfigurescommandline = 0;
    bool autaccpercentsetcommandline = false;
    float autaccpercentcommandline = 0.0F;
    bool autacccriterionsetcommandline = false;
    std::string autacccriterioncommandline;  // 10 characters
    bool stepssetcommandline = false;
    std::string stepscommandline;  // 40 characters
    bool multistepcalcssetcommandline = false;
    std::string multistepcalcscommandline;  // 6 characters
    bool udcsetcommandline = false;
};

// Scaling, automatic accuracy and range tests, with their defaults.
struct accuracy_settings {
    bool scaleq = false;      // scale the equations before solving
    bool autacc = false;      // automatic accuracy (record kyrcw1)
    // Automatic accuracy as the run started it, set once by the run's set-up:
    // the approximate run of a complementarity simulation and the
    // post-simulation job switch autacc off, not this. A structurally
    // singular first step, which makes the run one step without automatic
    // accuracy, clears it.
    bool autac0 = false;
    std::int32_t accfig = 4;  // accuracy figures, 1 to the "machf" figure
    float accpc = 80.0F;      // accuracy percent, 0 to 100
    char acctst = 'd';        // criterion: d data, s solution, b both
    float minsil = 1.0E-6F;   // minimum subinterval length
    char minsfl = 's';        // minimum length fails: s stop, c continue
    char udrtst = 'b';        // updated values: u, e, b, n or w (record kyrcw2)
    char inrtst = 'y';        // initial values: y, n or w (record kyrcw2)
};
// The run's scaling, automatic accuracy and range-test settings, as kyondf
// decided them.
inline accuracy_settings accuracy;

// Automatic accuracy kept for the run, though autacc may be off for the
// moment: as the run started it, except in the post-simulation job, which
// runs without it.
inline bool automatic_accuracy_kept() { return accuracy.autac0 && !psimmod1.postsimjob; }

// Automatic accuracy as the step solver and the Solution file see it: in a
// complementarity simulation (whose approximate run switches autacc off) as
// the run started it, otherwise as it is now.
inline bool step_automatic_accuracy(bool complementarity) {
    return complementarity ? accuracy.autac0 : accuracy.autacc;
}

// Newton records newtl, newti and newtc as the run driver set them up.
struct newton_settings {
    bool nwtask = false;  // asked for by the NWT option
    bool nwtopt = false;  // NWT option given
    bool nwtyes = false;  // "NWT = yes ;" given
    bool nwmeth = false;  // the method word was newton
    char nwtucd = 'c';    // c: correction added to the shocks; u: usual shocks
    std::int32_t nwtcad = 2;  // corrections after each Euler step
    std::int32_t nwtext = 4;  // extra corrections after the last step
};

// The method and the multi-step calculations.
struct method_settings {
    std::string method = std::string(6, ' ');  // "gragg ", "euler ", "midpt ", "path  "
    std::int32_t nmstsl = 1;
    std::array<std::int32_t, dmstsl> mstsl{};
    bool extrap = false;
    std::int32_t nsint = 1;  // subintervals (in: 1 or what the options screen gave)
    bool usenwt = false;     // Newton corrections are used
};

// The first piece, read only in a simulation with a Command file: scaling,
// automatic accuracy, the five accuracy statements (only with automatic
// accuracy; without it udrtst becomes "w") and the updated-value range test.
void kyondf_accuracy(const method_command_line& words, accuracy_settings& acc, input::zvcm_module& cm,
                     std::string& errmes);

// The method, Newton, steps and subintervals statements, with their
// command-line replacements; needs acc.autacc from kyondf_accuracy.
void kyondf_method(const method_command_line& words, const accuracy_settings& acc, method_settings& ms,
                   newton_settings& nwt, input::zvcm_module& cm, std::string& errmes);

// The initial-value range test, read in every run with a Command file:
// inrtst becomes "w" unless automatic accuracy is on, then the statement may
// change it.
void kyondf_initial_range_test(bool iscmdf, accuracy_settings& acc, input::zvcm_module& cm, std::string& errmes);

// The three in the run-file routine's order: with pgdsim and a Command file,
// kyondf_accuracy then kyondf_method; then the initial-value range test.
void kyondf_settings(bool pgdsim, bool iscmdf, const method_command_line& words, accuracy_settings& acc,
                     method_settings& ms, newton_settings& nwt, input::zvcm_module& cm, std::string& errmes);

}  // namespace run_files
