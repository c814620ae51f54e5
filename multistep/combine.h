// Adding up the steps of a multi-step calculation: each step's full solution
// is folded into the multi-step solution of its calculation and subtotal index
// by the rule of the solution method (Euler, midpoint, Gragg) and of the
// variable's type; movement statistics of the steps for the convergence check.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "memory/work_array.h"

namespace multistep {

// The backsolved-variable list and the set tables that name its components.
struct backsolved_list {
    int numbvc = 0;
    std::span<const std::int32_t> bvcncp;
    std::span<const char> bvctp;
    std::span<const std::string> bvcnam;
    std::span<const std::int32_t> bvcnin;
    std::span<const std::int32_t> bvcstn;
    std::string_view stelst;
    std::span<const int> ssz;
    std::span<const int> elad;
    std::span<const std::string> stel;
};

// The list of memory::jwinc1 with the run's component tables.
backsolved_list current_backsolved_list();

// The step counters of one call.
struct combine_step {
    int kmstsl = 1;  // calculation, 1..dmstsl
    int kstep = 1;   // step number (above nstep on Gragg's extra pass)
    int kstepa = 1;  // step within the calculation, 1 on its first
    int nstep = 1;
    int ksubto = 1;  // subtotal index
};

// The driver's call: module arrays of memory::jwinc5 (mstsol, lstsol, fulsol,
// cpmsol, tbcol), the method of memory::jwinc1, the list of
// current_backsolved_list(). scpvoc is the run option (set, never cleared).
void kycbsl(const combine_step& at, bool cprdos, bool& scpvoc, std::string& errmes);

// The same on explicit arrays.
void kycbsl(int mbncol, int& tbcol, int dmstsl, memory::work_array<float, 3>& mstsol, int kmstsl,
            std::span<const float> fulsol, int dim1_lstsol, memory::work_array<float, 2>& lstsol, bool cprdos,
            std::span<const float> cpmsol, const backsolved_list& list, std::string_view method, int kstep,
            int kstepa, int nstep, bool& scpvoc, int mmsbt, int ksubto, std::string& errmes);

// Whether percentage-change variable vcno (1-based in list) looks like a change
// variable at component cmpno (sol1 the cumulative value, sol2 the step
// value). On firing: warnch set, the warning printed and counted, and errmes
// "W-Should <name> be a Change variable?" (a note: callers stop on "E" only).
void kywnch(std::string_view vcname, double sol1, double sol2, bool& warnch, int vcno, int cmpno,
            const backsolved_list& list, std::string& errmes);

// Movement statistics of the step (memory::jwinc5 mvmaxc, mvmeac, mvxtpc,
// mvsint over tbcol columns of fulsol).
void kysmv(double silen, int nstep, int kstep, int kmstsl, int ksint, std::string& errmes);

// The same on explicit arrays.
void kysmv(int mbncol, int tbcol, std::span<const float> fulsol, int dimmv, std::span<float> mvmaxc,
           std::span<float> mvmeac, std::span<char> mvxtpc, std::span<std::int32_t> mvsint, double silen, int nstep,
           int kstep, int kmstsl, int ksint, std::string& errmes);

}  // namespace multistep
