// The full solution of one step: the step solver's column for the cumulative
// result or for one subtotal becomes the step's value of every component of the
// condensed variables (endogenous from the solution, exogenous 0 or their
// shock), and those values go into the model's variable arrays for the
// backsolves.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "memory/work_array.h"

namespace multistep {

// The complementarity state of the step. During the approximate run of a
// model with complementarities the first attempt of a step keeps its full
// solution (jwinc5 cpfsol), its cumulative multi-step values (cpmsol) and,
// with cprsar, each subtotal's on the current-step subtotals file; a redo
// of the step scales those by cpslfr instead of solving again.
struct complementarity_step {
    bool cpdoap = false;  // the approximate run is under way
    bool cprdos = false;  // the current step is being redone
    bool cprsar = false;  // with cpdoap: the subtotals are kept on the current-step subtotals file
    double cpslfr = 1.0;  // fraction of the step solution on a redo
    int cstsun = 0;       // unit of the current-step subtotals work file
    bool cstsop = false;  // whether that file is open
};

// The state of the run as it stands: complementarity::cp (cpdoap, cprdos,
// cpslfr), the Command file's "complementarity redo_steps" (cprsar) and the
// current-step subtotals file of run_files::opened_run_files.
complementarity_step current_complementarity_step();

// One turn of the step: subtotal index ksubto (2..nsubto+1, then 1) of step
// kstepa of calculation kmstsl. Reads memory::jwinc1/jwinc5 (lists, shocks,
// shenv, cumcol) and writes jwinc5.fulsol (condensed part), jwinc5.tbcol on
// the first step of the first calculation, and the model's arrays of the
// condensed variables; with the complementarity state above it also writes
// jwinc5.cpfsol and cpmsol (first attempt, cumulative index), the
// current-step subtotals file (first attempt, subtotals) and, on a redo,
// jwinc5.mstsol(., ksubto, 1). The driver rewinds the current-step subtotals
// file before the turns of every step of the approximate run.
void kypbu(int kstepa, int kmstsl, int ksubto, std::string& errmes,
           const complementarity_step& cp = current_complementarity_step());

// The cumulative column: endsol (the endogenous values, condensed order) and
// shock (the shocks, condensed order) into fulsol over the condensed
// variables. The lists hold entries only for variables with some but not all
// components of their kind. A list, endsol or shock overrun stops the run
// (program error).
void fulsln(int numcvc, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> endcmp,
            std::span<const std::int32_t> excmp, std::span<const std::int32_t> shcmp, int mmlist,
            std::span<const std::int32_t> endlst, std::span<const std::int32_t> exlst,
            std::span<const std::int32_t> shlst, int mmxsh, int nshock, std::span<const float> shock, int mmnrow,
            std::span<const float> endsol, int mmncol, std::span<float> fulsol, std::string& errmes);

// One subtotal column (index ksubto > 1): endogenous values from endsol,
// shocks only where shenv(k, ksubto) is "s". Counts are checked against
// totrow ("E 1 360") and tshock ("E 2 360").
void kyfssb(int mmshk, int tshock, std::span<const float> shock, int mmnrow, int totrow,
            std::span<const float> endsol, int mmncol, int totcol, std::span<float> fulsol, int mmsbt, int nsubto,
            int ksubto, const memory::work_array<char, 2>& shenv, std::string& errmes);

// Values of orig into the model's variable arrays: action "c" the variables of
// status "c", "b" those of status "b" or "c"; "B" variables move only the
// position in final (which is not written here). Any other action: "E-Unexpected
// ACTION" (program error).
void kyspdv(std::string_view action, int numvc, std::span<const char> vcstat, int dorig,
            std::span<const float> orig, int dfinal, std::span<float> final, bool echo1, std::string& errmes);

}  // namespace multistep
