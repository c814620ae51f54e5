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
    // The pass filed its equations in right-hand-side mode: its LHS holds
    // only the endogenous columns, so no Newton column gave the terms.
    bool terms_unavailable = false;
};

// The Newton error terms from the Newton variable's column of the LHS sorted
// by column (eqcoef and eqrow in column order, column j from colptr(j) to
// colptr(j+1) - 1 and the last column, totcol, to eqnz): newterr(row) is the
// sum of that column's entries in the row, 0 where it has none. The columns
// are the condensed variables' components in order (names cvcnam, component
// counts cvcncp, numcvc of them). False, with newterr untouched, when there
// is no "$del_Newton" of exactly one component. Pointers or rows outside the
// arrays stop the run with "E-Newton column outside the LHS" (program error).
bool kyrele_terms(int numcvc, std::span<const std::string> cvcnam, std::span<const std::int32_t> cvcncp,
                  std::span<const std::int32_t> colptr, std::int32_t totcol, std::span<const float> eqcoef,
                  std::span<const std::int32_t> eqrow, std::int32_t eqnz, std::int32_t totrow,
                  std::span<float> newterr, std::string& errmes);

// kyrele: reports the Newton error terms newterr (one per LHS row, totrow
// rows) of the condensed system. Nothing is written when the condensed
// variables (names cvcnam, component counts cvcncp, numcvc of them) hold no
// "$del_Newton" of exactly one component; only a line when the variable is
// missing. Rows whose term exceeds nwtres in magnitude are listed, named by
// row_label(row); then the sum of magnitudes, the norm and the row of the
// largest term (4-byte arithmetic). With when.terms_unavailable only the
// heading and a line saying so are written. Never stops the run.
void kyrele(const newton_report_when& when, int numcvc, std::span<const std::string> cvcnam,
            std::span<const std::int32_t> cvcncp, std::span<const float> newterr, std::int32_t totrow, float nwtres,
            const std::function<std::string(std::int32_t)>& row_label, std::string& errmes);

// kyrele with the run's own tables: the terms worked out into module
// jwinc5's newterr from the LHS of the pass (kyrele_terms) when the pass
// filed and sorted its whole LHS (fmrhsc false), then reported with the
// condensed variables of module jwinc1, the equation labels of the model
// (zveqn1) and the post-simulation flag of the run.
void kyrele(std::int32_t kstep, std::int32_t ksint, char newtan, std::int32_t totrow, float nwtres,
            std::string& errmes);

}  // namespace multistep
