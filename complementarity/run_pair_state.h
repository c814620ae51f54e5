// The run state of a simulation of a model with complementarities: which of
// the two runs of a subinterval is under way, the step lengths of the
// approximate run and its redo flags, the settings kept while the
// approximate run uses its own method, and the per-column closure and shock
// flags of the runs. One record for the whole run; the run driver, the state
// tracking and the step-length routines share it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace complementarity {

struct run_state {
    // cplog1: the accurate run, the approximate run is under way.
    bool cpdoac = false;
    bool cpdoap = false;
    // cplog1a: the first pass of the accurate run has been done (true from
    // the start in a servant).
    bool cpfstpasdoneaccrun = false;
    // cplog2: the current step of the approximate run must be redone; the
    // steps of the approximate run have variable lengths (cpslen).
    bool cprdos = false;
    bool cpvrsl = false;
    // cplog3: the step being redone changed no state, so it is lengthened.
    bool cprds2 = false;
    // The Command-file settings (cplog5..cplog8: "complementarity
    // redo_steps", "state/bound_error", "do_acc_run", "subtotals", and the
    // others of the "complementarity" statements) stay where the option
    // reader puts them, in startup::cmf_options.
    // cplog9: some state changed in the current step, in the previous step.
    bool cpstatechthisstep = false;
    bool cpstatechprevstep = false;
    // cpdbl1: fraction by which the current step is to be shortened.
    double cpslfr = 1.0;
    // cpdbl2: length of the current step of the approximate run (fraction of
    // the subinterval), part done before it, part done by its end.
    double cpslen = 0.0;
    double cpsdon = 0.0;
    double cpstot = 0.0;
    // cpdbl3: length of the previous accepted step.
    double cpslenpreviousstep = 0.0;
    // The normal step length of the approximate run (1 / number of steps).
    double cpslor = 0.0;
    // cpch1: the Command file's solution method, kept while the approximate
    // run uses Euler.
    std::string meth0;
    // cpch2: how the approximate solution enters the subtotals: 'f' first,
    // 'l' last, blank not at all.
    char cpch2 = ' ';
    // cpin1: the number of multi-step calculations and their step numbers.
    std::int32_t nmsts0 = 0;
    std::array<std::int32_t, 3> mstsl0{};
    // cinril: only the interpreting sibling program sets it.
    bool cinri = false;
    // The per-column closure and shock flags handed between the state
    // reports: xnenv 'x' exogenous or 'n' endogenous, shenv 'y' shocked or
    // 'n' not, one per LHS column.
    std::vector<char> xnenv;
    std::vector<char> shenv;
    // Components whose post state differs from their pre state, summed over
    // the complementarities of one call series of the state tracking.
    std::int32_t nstch = 0;
};

inline run_state cp;

}  // namespace complementarity
