// Newton corrections: what each pass of a simulation does when the model
// carries the Newton variable "$del_Newton" (kynewt), and the report of the
// equations' Newton error terms (kyrele).
//
// The Newton variable's coefficient in each equation is that equation's error
// term; a correction pass shocks the variable by one, so that the step's
// solution removes the error. After an Euler step the run makes `newtca`
// corrections; the run driver counts them down (newtan "n" while a correction
// runs) and re-enters the data part for each without a new pass head.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "run_files/solution_method.h"

namespace multistep {

// What kynewt decides for a pass.
struct newton_choice {
    bool dostep = true;       // the pass takes the usual shocks
    char newtan = ' ';        // "u" usual shocks, "c" usual shocks plus a correction, "n" no usual step
    std::int32_t newtca = 0;  // Newton corrections to follow this pass
};

// The position and kind of the pass that kynewt looks at.
struct newton_pass {
    bool pgdsim = false;   // the program carries out a simulation
    bool usenwt = false;   // the run uses Newton corrections
    std::string_view method = "euler ";  // the solution method (6 characters, blank-padded)
    bool prelim = false;   // the preliminary pass
    bool isextp = false;   // the pass belongs to the closing calculation
    bool doeq = true;      // the pass builds and solves equations
    std::int32_t kstepa = 0, kmstsl = 1, nmstsl = 1, ksint = 1, nsint = 1;
};

// kynewt: the choice for one pass. With the settings' nwtask the answers are
// read at the terminal (or from the Stored-input file); otherwise they are the
// Command-file settings nwtucd, nwtcad and nwtext (the extra corrections only
// when the pass is the calculation's last so far, kstepa = npassa). npassa is
// raised by the corrections chosen. Newton corrections with a method other
// than Euler stop the run with "E - Newton solution needs Euler method".
newton_choice kynewt(const newton_pass& pass, std::int32_t& npassa, const run_files::newton_settings& nwt,
                     std::string& errmes);

// Which error-term report kyrele writes: its heading depends on these.
struct newton_report_when {
    std::int32_t kstep = 1;  // the pass
    std::int32_t ksint = 1;  // the subinterval
    char newtan = ' ';       // "n" during a correction pass
    bool postsimjob = false; // the post-simulation job (after the simulation)
};

// kyrele: reports the Newton error terms newterr (one per LHS row, totrow
// rows) of the condensed system. Nothing is written when the condensed
// variables (names cvcnam, component counts cvcncp, numcvc of them) hold no
// "$del_Newton" of exactly one component; only a line when the variable is
// missing. Rows whose term exceeds nwtres in magnitude are listed, named by
// row_label(row); then the sum of magnitudes, the norm and the row of the
// largest term (4-byte arithmetic). Never stops the run.
void kyrele(const newton_report_when& when, int numcvc, std::span<const std::string> cvcnam,
            std::span<const std::int32_t> cvcncp, std::span<const float> newterr, std::int32_t totrow, float nwtres,
            const std::function<std::string(std::int32_t)>& row_label, std::string& errmes);

// kyrele with the run's own tables: the condensed variables of module jwinc1,
// the error terms of module jwinc5, the equation labels of the model (zveqn1)
// and the post-simulation flag of the run.
void kyrele(std::int32_t kstep, std::int32_t ksint, char newtan, std::int32_t totrow, float nwtres,
            std::string& errmes);

}  // namespace multistep
