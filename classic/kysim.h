// kysim: the classic step solver ("ZelvaroLU = no ;"). One call solves the
// linear system of one pass with the MA48 or MA28 kernels, reusing the pivot
// sequence of an earlier step through the pivot work file when the step's
// LHS pattern allows it, and otherwise running the same stages as the
// default step solver.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "classic/kysim_state.h"
#include "equations/organise.h"

namespace classic {

// Solves the step whose LHS kyeqb has organised (registered with kyeqb as
// the step solver of "ZelvaroLU = no ;").
void kysim(equations::kyeqb_arguments& a, const equations::kyeqb_pass_state& pass, std::string& errmes);

// Hands kyeqb the classic step solver beside the ones already registered; the
// program calls it at start-up after solver::register_step_solvers().
void register_classic_solver();

// At the first step with an old LU file open: the file must come from the
// chosen kernel (MA48, or MA28 with c.use28), else the advice and a user
// error; scaleq becomes whether the file holds scale factors.
void kysim_old_lu_agreement(kysim_call& c, std::string& errmes);

// The MA48 controls of the step: the defaults, full Markowitz search
// (ICNTL(4) = 0) after "Markowitz pivots in MA48 = yes ;", CNTL(1) = 1.0
// with DEBG(140).
void kysim_ma48_controls(kysim_call& c);

// On the MA28 path with refinement or the accuracy check: the c.lhnzor LHS
// entries copied to the top of the store (lhscst in eqcoef/eqcol, lhsrst in
// eqrow), which MA28 leaves alone; without either, lhscst and lhsrst lie just
// past the store (no copy). False after a stop on the store's sizes.
bool kysim_ma28_lhs_copy(kysim_call& c, std::string& errmes);

// Whether new LHS entries keep being added to the pattern sent to the
// analysis: never without reuse of pivots; otherwise the whole answer of
// "pivots keep adding MA48" (trailing blanks ignored) "no" or "yes" decides,
// and without such an answer it is on unless memory sharing is on.
bool keep_adding_policy(bool rupiv, std::string_view keepaddingrupivcmffile, bool nzshm);

// The step's position and options that decide which stored pivots to reuse.
struct pivot_source_step {
    bool rupiv = false, autacc = false, use48 = true, keepadding = false;
    bool rustp1 = false, isslave = false, likeserv1 = false, likeserv2 = false;
    std::int32_t kstepa = 1, kmstsl = 1, nmstsl = 1, ksinta = 1;
    std::int32_t lhsnz1 = 0;
    std::int32_t debg160 = 0;
};

// Redirects kysim_kept's pivath, lhsath and lhsnzpivot (and the PIV2/LH2
// validity) at the first step of the simulation, at the first step of a
// later subinterval (MA48, unless its LU comes back from the pivot work
// file) and at the second step of a later calculation or a redone subinterval: a
// later calculation always starts from the first step's pivots, as a
// servant does; at other steps they stay.
void choose_pivots_to_reuse(const pivot_source_step& p);

// The checks between passes on the total solution column: its sum of
// absolute values summed in 8-byte reals, its norm from 4-byte squares summed
// in 8-byte reals (both kept as 4-byte reals), then the Newton-correction
// lines or the variation warning against prevas, which takes the new sum.
void kysim_pass_checks(const kysim_call& c, float& prevas, std::string& errmes);

}  // namespace classic
