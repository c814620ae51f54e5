// The shocks of one step. The shock work file holds the total shock of every
// shocked component over the whole simulation; before each step these routines
// turn the totals into the step's share (kypshk), add or put alone the unit
// shock of the Newton variable (kynwsh), and spread the shares over the
// columns of the condensed system together with the per-column shock codes,
// the subtotal codes, the map of endogenous columns and the cleared
// right-hand-side columns (kyprs), which the equation filer reads in
// right-hand-side mode.
//
// kyprs leaves the shock array holding the shares of the last calculation it
// formed (the second or third on the first step of a run with several
// multi-step calculations), not the totals: whoever needs the totals again
// reads them from the shock work file.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/debug_switches.h"
#include "memory/solution_arrays.h"
#include "memory/variable_lists.h"

namespace shocks {

// Where in the simulation the share is formed.
struct step_position {
    step_position() = default;
    // The position from the loop counters of the run, in the order of the
    // fields below.
    step_position(int kstep, int kstepa, int nstep, int ksint, int nsint, int nmstsl,
                  const std::array<int, memory::mmdmstsl>& mstsl, int kmstsl, bool autacc, double sidone, double silen)
        : kstep(kstep), kstepa(kstepa), nstep(nstep), ksint(ksint), nsint(nsint), nmstsl(nmstsl), mstsl(mstsl),
          kmstsl(kmstsl), autacc(autacc), sidone(sidone), silen(silen) {}

    int kstep = 1;   // step of the current calculation (1 for its first)
    int kstepa = 1;  // step counter of the run; first-step work when 1
    int nstep = 1;   // N: number of steps of the calculation whose share is formed
    int ksint = 1;   // S: current subinterval, from 1
    int nsint = 1;   // NS: number of subintervals
    // The multi-step calculations: how many, their step counts, the current one.
    int nmstsl = 1;
    std::array<int, memory::mmdmstsl> mstsl{1, 0, 0};
    int kmstsl = 1;
    // Automatic accuracy: the subinterval's length and the part done before
    // it, as fractions of the whole shock.
    bool autacc = false;
    double sidone = 0.0;
    double silen = 1.0;
};

// The complementarity state the partition formulas read.
struct complementarity_step {
    bool cpdoac = false;  // the accurate run of a complementarity model is under way
    bool cpvrsl = false;  // the share is formed from the sub-step quantities
    double cpslen = 0.0;  // CL: length of the current sub-step, fraction of the subinterval
    double cpsdon = 0.0;  // CD: part of the subinterval done before it
    std::string meth0;    // the run's method as the user chose it ("gragg" adds a pass)
};

// The shocked variables as the formulas see them: per variable its number of
// shocked components (shcomp), its type letter (cvctp: "p", "c" or "n") and
// its name (for messages).
struct shocked_variables {
    int numcvc = 0;
    std::span<const int> shcmp;
    std::span<const char> cvctp;
    std::span<const std::string> cvcnam;
};

// Replaces shock(1..tshock) (element k-1 is shock(k); its size is mmshk) in
// place by this step's share. On the first step of the first calculation in
// the first subinterval it first refuses percentage shocks the steps cannot
// apply (a levels value reaching zero; Gragg's last step too close to zero).
// A warning that debug option 223 lets pass is left in errmes as
// "W-Gragg not suitable this shock".
void kypshk(const step_position& pos, const complementarity_step& cp, const shocked_variables& vars, int tshock,
            std::span<float> shock, const base::kydebg_module& debg, std::string& errmes);

// action "add": shock(nbef+1) = 1.0 at the Newton variable "$del_Newton";
// "only": that value 1.0 and every other 0.0.
void kynwsh(std::string_view action, const shocked_variables& vars, int tshock, std::span<float> shock,
            std::string& errmes);

// The shocked variables of the condensed system (memory::jwinc1).
shocked_variables shocked_of(const memory::jwinc1_module& j1);

// Reads the total shocks of the shock work file's section ("SHOC" or "SHCI")
// into shock (a file holding more than shock.size() values stops naming
// "MMSHK"), tshock receiving their number, then makes them the step's values
// for the Newton code: "u" or "c" this step's share (kypshk), and with
// add_newton "c" adds the Newton unit shock; "n" with add_newton the Newton
// unit shock alone, without it the totals as read. False when errmes holds
// an error.
bool read_step_shares(int swkun, std::string_view section, char newtan, bool add_newton, const step_position& pos,
                      const complementarity_step& cp, const shocked_variables& vars, std::span<float> shock,
                      int& tshock, const base::kydebg_module& debg, std::string& errmes);

// What the caller of kyprs decides.
struct kyprs_request {
    int totrow = 0;
    int totcol = 0;
    int swkun = 0;      // the open shock work file
    int sbtun = 0;      // the open subtotal work file (read when nsubto > 0)
    step_position pos;  // its nmstsl and mstsl are taken from jwinc5
    // "u" an ordinary step, "c" an ordinary step plus the Newton unit shock,
    // "n" the Newton unit shock alone.
    char newtan = 'u';
    // Both false: only the shock codes (shenv) are set; either true: the
    // whole preparation.
    bool fmrhsc = false;
    bool strhs = false;
};

// The model variables for smnd: vcstat(j) "c" when variable j is in the
// condensed system; smnd(j) becomes "y" when it also has an endogenous or
// shocked component, else "n". numvc entries each.
struct model_variable_marks {
    int numvc = 0;
    std::span<const char> vcstat;
    std::span<char> smnd;
};

// Sets smnd of every variable by the rule above (the spans hold numvc entries
// each). False when more variables have status "c" than j1.numcvc (smnd then
// only partly set).
bool mark_needed_submatrices(const memory::jwinc1_module& j1, model_variable_marks marks);

// Prepares a calculation's steps from the shock work file and the subtotal
// work file: shenv, xshock, xshoc2, xshoc3, lhsmap, cumcol, mstsol (calculations
// 2 and 3), shock/tshock and sblist/tsubli (the last subtotal read) of j5,
// and smnd. Capacities are checked before anything is written.
void kyprs(const kyprs_request& req, const complementarity_step& cp, memory::jwinc1_module& j1,
           memory::jwinc5_module& j5, model_variable_marks marks, const base::kydebg_module& debg,
           std::string& errmes);

}  // namespace shocks
